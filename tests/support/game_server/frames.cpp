/*
 * Builds outgoing frames bottom up and reads incoming ones back. le32 and readLe32 fix the byte
 * order, rawFrame puts the two header words before a body, and the schema builders pass wire
 * strings or integers through frame. Nothing here keeps state, so the order of calls is free.
 */
#include "game_server/frames.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace test_support {

std::string le32(int32_t v) {
    const auto u = uint32_t(v);
    const char b[4] = {char(u & 0xff), char((u >> 8) & 0xff), char((u >> 16) & 0xff),
                       char((u >> 24) & 0xff)};
    return std::string(b, 4);
}

// Starts at the highest byte and shifts down to the lowest, so 0f 00 00 00 gives 15. at() throws
// std::out_of_range when fewer than four bytes follow offset.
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

std::string frame(int32_t id, std::string_view body) {
    return rawFrame(int32_t(8 + body.size()), id, body);
}

std::string zlibCompress(std::string_view bytes) {
    // compressBound gives the worst case, so one call is enough; compress2 then lowers length to
    // the size really used.
    uLongf length = compressBound(uLong(bytes.size()));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                  reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib compress failed");
    }
    out.resize(length);
    return out;
}

std::string containerOfStream(std::string_view stream) {
    return frame(5, le32(int32_t(stream.size())) + std::string(stream));
}

std::string container(std::string_view frames) { return containerOfStream(zlibCompress(frames)); }

std::string wireString(std::string_view text) {
    // The count includes the NUL: "ab" becomes 03 00 00 00 61 62 00.
    std::string out = le32(int32_t(text.size() + 1));
    out.append(text);
    out.push_back('\0');
    return out;
}

bool readWireString(std::string_view bytes, size_t& offset, std::string& text) {
    // Offset is checked first, because the unsigned subtraction would wrap if it lay past the end.
    if (offset > bytes.size() || bytes.size() - offset < 4) return false;
    const int32_t n = readLe32(bytes, offset);
    if (n <= 0 || size_t(n) > bytes.size() - offset - 4 ||
        bytes[offset + 4 + size_t(n) - 1] != '\0')
        return false;
    text.assign(bytes.substr(offset + 4, size_t(n) - 1));
    offset += 4 + size_t(n);
    return true;
}

std::string_view frameBody(std::string_view frame) {
    return frame.size() < 8 ? std::string_view{} : frame.substr(8);
}

namespace game {
std::string pong(std::string_view time) { return frame(kPong, wireString(time)); }
}  // namespace game

namespace chat {
std::string onPong(std::string_view time) { return frame(kPing, wireString(time)); }
std::string onRegister(int32_t result) { return frame(kRegister, le32(result)); }
std::string onText(std::string_view username, std::string_view second, std::string_view body) {
    return frame(kText, wireString(username) + wireString(second) + wireString(body));
}
std::string onNotice(std::string_view text) { return frame(kNotice, wireString(text)); }
}  // namespace chat

}  // namespace test_support
