// Byte builders for test frames: int32 size (header included), int32 id, body,
// little-endian. Containers are frames of id 5 holding a uint32 byte count
// and a zlib stream of complete frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace testsupport {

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

}  // namespace testsupport
