#include "engine/assets/image.h"

#include <cstring>

#include "engine/base/log.h"

namespace engine {
namespace {

// PNG layout read here (all integers big-endian):
//   0  signature 89 50 4E 47 0D 0A 1A 0A
//   8  chunk length (13 for IHDR)
//  12  chunk type "IHDR"
//  16  width, 20 height (1 .. 2^31 - 1)
//  24  bit depth, colour type, compression, filter, interlace
constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kHeaderEnd = 8 + 8 + 13;

uint32_t readBigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

Image* Image::create() { return autoreleased(new Image()); }

bool Image::initWithData(const unsigned char* bytes, size_t len) {
    if (!bytes || len < kHeaderEnd || std::memcmp(bytes, kSignature, 8) != 0 ||
        readBigEndian(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        detail::engineLog("Image: not a PNG picture");
        return false;
    }
    uint32_t w = readBigEndian(bytes + 16);
    uint32_t h = readBigEndian(bytes + 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
        detail::engineLog("Image: bad PNG size");
        return false;
    }
    width_ = w;
    height_ = h;
    return true;
}

}  // namespace engine
