// The frame of both server connections, read in place from the receive queue.
//
//   offset 0  int32  total frame size in bytes, these 8 header bytes included
//   offset 4  int32  message id
//   offset 8  body   (size - 8 bytes: the message's fields in declared order)
//
// All integers are little-endian. Frames follow one another on the stream with
// nothing between them. A frame whose id is 5 is a compressed container:
//
//   offset 8  uint32 byte count of the compressed data (not consulted)
//   offset 12 a zlib stream whose inflated bytes are complete frames end to end
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace net {

// Frames lie at any offset of the receive queue, so the header is packed: its
// fields may be read through the pointer the dispatch hook receives.
struct __attribute__((packed)) XPROTO_PACKET_HEADER {
    int32_t size;
    int32_t id;
};
static_assert(sizeof(XPROTO_PACKET_HEADER) == 8);
static_assert(std::endian::native == std::endian::little,
              "frames are read in place; a big-endian host needs byte swapping here");

inline constexpr int32_t kFrameHeaderSize = 8;
inline constexpr int32_t kContainerId = 5;
// Header plus the unused byte count before a container's zlib stream.
inline constexpr int32_t kContainerHeaderSize = 12;
// A size word above this closes the connection: the peer cannot make us buffer more.
inline constexpr int32_t kMaxFrameSize = 16 * 1024 * 1024;
// Inflated bytes of one container, nested containers included.
inline constexpr uint32_t kMaxInflatedSize = 16 * 1024 * 1024;
// Containers nested deeper than this are dropped.
inline constexpr int kMaxContainerDepth = 8;

// Reads a little-endian int32 at any alignment.
inline int32_t readInt32(const char* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace net
