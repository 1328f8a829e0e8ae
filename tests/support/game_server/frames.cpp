#include "game_server/frames.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace testsupport {

std::string le32(int32_t v) {
    const auto u = uint32_t(v);
    const char b[4] = {char(u & 0xff), char((u >> 8) & 0xff), char((u >> 16) & 0xff), char((u >> 24) & 0xff)};
    return std::string(b, 4);
}

int32_t readLe32(std::string_view bytes, size_t offset) {
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | uint8_t(bytes.at(offset + size_t(i)));
    return int32_t(u);
}

std::string rawFrame(int32_t size, int32_t id, std::string_view body) {
    std::string out = le32(size) + le32(id);
    out.append(body);
    return out;
}

std::string frame(int32_t id, std::string_view body) { return rawFrame(int32_t(8 + body.size()), id, body); }

std::string zlibCompress(std::string_view bytes) {
    uLongf length = compressBound(uLong(bytes.size()));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                  uLong(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib compress failed");
    }
    out.resize(length);
    return out;
}

std::string containerOfStream(std::string_view stream) {
    return frame(5, le32(int32_t(stream.size())) + std::string(stream));
}

std::string container(std::string_view frames) { return containerOfStream(zlibCompress(frames)); }

}  // namespace testsupport
