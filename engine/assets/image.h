// Image: the size of a PNG picture, read from its header.
//
// Only the 8-byte signature and the IHDR chunk that must follow it are read
// (the pixels are never decoded: nothing is drawn). Any other data gives
// false.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/object.h"

namespace engine {

class Image : public EngineObject {
public:
    static Image* create();

    bool initWithData(const unsigned char* bytes, size_t len);
    uint32_t getWidth() const { return width_; }
    uint32_t getHeight() const { return height_; }

private:
    uint32_t width_ = 0;
    uint32_t height_ = 0;
};

}  // namespace engine
