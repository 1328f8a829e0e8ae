// Byte builders for test frames: int32 size (header included), int32 id, body,
// little-endian. Containers are frames of id 5 holding a uint32 byte count
// and a zlib stream of complete frames.
//
// Written independently of the client's codec, so that a server built on them
// cannot inherit a mistake from the code under test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

std::string le32(int32_t v);
int32_t readLe32(std::string_view bytes, size_t offset = 0);

// A well-formed frame: its size word is 8 + body.size().
std::string frame(int32_t id, std::string_view body = {});
// A frame whose size word is given as is (for malformed frames).
std::string rawFrame(int32_t size, int32_t id, std::string_view body = {});

std::string zlibCompress(std::string_view bytes);
// A container frame whose stream inflates to frames (the concatenated frames).
std::string container(std::string_view frames);
// A container around an already compressed (or damaged) stream.
std::string containerOfStream(std::string_view stream);

// A wire string: int32 length + 1, the bytes, one NUL.
std::string wireString(std::string_view text);
// Reads the wire string at offset and moves offset past it; false (offset
// unchanged) when it runs past the end or lacks its NUL.
bool readWireString(std::string_view bytes, size_t& offset, std::string& text);
// The body of a frame (everything after its 8 header bytes).
std::string_view frameBody(std::string_view frame);

// The game schema's ping and pong: one string, the decimal time.
namespace game {
inline constexpr int32_t kPing = 3;  // client to server
inline constexpr int32_t kPong = 3;  // server to client
inline constexpr int32_t kReservedId = 4;
inline constexpr int32_t kLastServerId = 74;
std::string pong(std::string_view time);
}  // namespace game

// The chat schema: the same four ids both ways (1 ping / pong, 2 register,
// 3 text, 4 notice).
namespace chat {
inline constexpr int32_t kPing = 1;
inline constexpr int32_t kRegister = 2;
inline constexpr int32_t kText = 3;
inline constexpr int32_t kNotice = 4;
std::string onPong(std::string_view time);
std::string onRegister(int32_t result);
std::string onText(std::string_view username, std::string_view second, std::string_view body);
std::string onNotice(std::string_view text);
}  // namespace chat

}  // namespace test_support
