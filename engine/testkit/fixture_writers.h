// Fixture files for tests: minimal PNG pictures, sprite sheets, tiled maps
// and scratch directories.
#pragma once

#include <cstdint>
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

// A tiled map as the editor saves it (fixed size, ids, counts and versions
// written, base64 wrapped in line breaks), from a short desc.
enum class TmxEncoding { Csv, Base64, Base64Zlib, Base64Gzip };

struct TmxTileset {
    unsigned firstGid = 1;
    std::string name = "ground";
    unsigned tileWidth = 0, tileHeight = 0;  // 0: the map's
    std::string image = "ground.png";        // relative to the map (or the .tsx)
    unsigned imageWidth = 256, imageHeight = 64;
    // Written to name + ".tsx" beside the map and named by source.
    bool external = false;
};

struct TmxLayer {
    std::string name;
    std::vector<uint32_t> gids;  // row by row from the top; empty: all 0
};

struct TmxObject {
    std::string name;
    float x = 0, y = 0, width = 0, height = 0;
    std::vector<std::pair<std::string, std::string>> properties;
};

struct TmxObjectGroup {
    std::string name;
    std::vector<TmxObject> objects;
};

struct TmxSpec {
    std::string orientation = "isometric";
    unsigned width = 20, height = 30, tileWidth = 64, tileHeight = 32;
    TmxEncoding encoding = TmxEncoding::Csv;
    std::vector<TmxTileset> tilesets{TmxTileset{}};
    std::vector<TmxLayer> layers;
    std::vector<TmxObjectGroup> objectGroups;
};

bool writeTmx(const std::string& path, const TmxSpec& desc);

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
