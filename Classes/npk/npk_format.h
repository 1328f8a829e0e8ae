// The package file format, shared by the reader and the packaging tool.
//
// All integers little-endian; offsets count from the first byte of the package.
//
// Header, 24 bytes at offset 0:
//    0  4  signature "NPK!" or "NPAK"
//    4  4  version (int32): 24..27; larger ones are read as 27
//    8  4  entry count (int32, not negative)
//   12  4  table offset
//   16  4  table end (version 27 and above)
//   20  4  unused
//
// Entry table: per entry a 28-byte record directly followed by its name:
//    0  4  data offset (uint32)
//    4  4  stored size (uint32)
//    8  4  decoded size (uint32)
//   12  4  flags
//   16  8  unused
//   24  2  name length N (uint16)
//   26  2  unused
//   28  N  name, no terminator, "/" as the separator
// The whole table is enciphered at once: TEA for versions 24 and 25, XXTEA
// from 26; the bytes past the last whole 8-byte block are masked from 25 on.
//
//   version  table                        data offsets
//   24..26   table offset .. end of file  below the table offset
//   27+      24 .. table end              anywhere
//
// Entry data is decoded as: TEA (when TEA and cipher-after-compress are set),
// XXTEA (when set), inflate (when zlib is set and the decoded size exceeds
// 255; smaller compressed entries are stored raw), TEA over the decoded bytes
// (when TEA is set without cipher-after-compress, its tail never masked). The
// deciphering before inflate masks the tail from version 25 on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "npk/npk.h"

namespace npk {

inline constexpr std::size_t kHeaderSize = 24;
inline constexpr std::size_t kRecordSize = 28;
inline constexpr std::size_t kKeySize = 16;
inline constexpr std::size_t kMaskSize = 7;
inline constexpr std::size_t kBucketCount = 257;
// Lookups go through the buckets once a package holds more entries than this.
inline constexpr std::size_t kLinearLookupLimit = 256;
// Requested names must be shorter than this.
inline constexpr std::size_t kMaxNameLength = 512;
// Compressed entries of at most this decoded size are stored raw.
inline constexpr std::uint32_t kRawStoredLimit = 255;

inline constexpr char kSignature[4] = {'N', 'P', 'K', '!'};
inline constexpr char kSignatureAlt[4] = {'N', 'P', 'A', 'K'};

inline constexpr std::int32_t kFirstVersion = 24;
inline constexpr std::int32_t kLastVersion = 27;

namespace header {
inline constexpr std::size_t signature = 0;
inline constexpr std::size_t version = 4;
inline constexpr std::size_t count = 8;
inline constexpr std::size_t tableOffset = 12;
inline constexpr std::size_t tableEnd = 16;
}  // namespace header

namespace record {
inline constexpr std::size_t dataOffset = 0;
inline constexpr std::size_t storedSize = 4;
inline constexpr std::size_t decodedSize = 8;
inline constexpr std::size_t flags = 12;
inline constexpr std::size_t nameLength = 24;
}  // namespace record

// The entry flag bits of npk.h.
namespace flag {
inline constexpr std::uint32_t xxtea = NPK_ENTITY_ENCRYPT_XXTEA;
inline constexpr std::uint32_t tea = NPK_ENTITY_ENCRYPT_TEA;
inline constexpr std::uint32_t zlib = NPK_ENTITY_COMPRESS_ZLIB;
inline constexpr std::uint32_t cipherAfterCompress = NPK_ENTITY_REVERSE;
}  // namespace flag

// Entry rules by flags, the reader's and the writer's.
inline constexpr bool teaAfterCompress(std::uint32_t flags) {
    return (flags & flag::tea) != 0 && (flags & flag::cipherAfterCompress) != 0;
}
inline constexpr bool teaBeforeCompress(std::uint32_t flags) {
    return (flags & flag::tea) != 0 && (flags & flag::cipherAfterCompress) == 0;
}
inline constexpr bool inflates(std::uint32_t flags, std::uint32_t decodedSize) {
    return (flags & flag::zlib) != 0 && decodedSize > kRawStoredLimit;
}

// Version rules (a version above the last is read as the last).
inline constexpr bool tableAfterHeader(std::int32_t version) { return version >= 27; }
inline constexpr bool tableUsesXxtea(std::int32_t version) { return version > 25; }
inline constexpr bool masksTail(std::int32_t version) { return version > 24; }
inline constexpr bool dataBelowTable(std::int32_t version) { return version < 27; }

inline std::uint32_t loadLE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
inline std::uint16_t loadLE16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
inline void storeLE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}
inline void storeLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

}  // namespace npk
