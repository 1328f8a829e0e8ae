// Fixture files for tests: minimal PNG pictures, sprite sheets and scratch
// directories.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/geometry.h"

namespace engine::test {

// A PNG signature and an IHDR chunk (with its CRC), nothing else: enough for
// Image to read the size.
bool writePng(const std::string& path, unsigned width, unsigned height);

struct SheetFrame {
    SheetFrame(std::string name_, Rect rect_, bool rotated_ = false, Point offset_ = {},
               Size sourceSize_ = {})
        : name(std::move(name_)),
          rect(rect_),
          rotated(rotated_),
          offset(offset_),
          sourceSize(sourceSize_) {}

    std::string name;
    Rect rect;
    bool rotated;
    Point offset;
    Size sourceSize;  // zero: the rectangle's size
};

// A format-2 sheet plist; the metadata names textureFileName when given.
bool writeSheet(const std::string& path, const std::vector<SheetFrame>& frames,
                const std::string& textureFileName = "");

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes. path() ends with "/".
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + name
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

}  // namespace engine::test
