// Writer of package files (tank::npk_writer): used by the npk_pack tool, the
// build's sample packages and the reader's tests.
//
// A package is first laid out as an Image (header fields and one Record per
// entry, with every offset and size computed), then serialised byte for byte
// as the Image says. Tests and the tool damage an Image (or the bytes) to get
// the malformed packages a reader must refuse.
//
// Entry pipeline, the reverse of the reader's:
//   data -> TEA (when TEA without cipher-after-compress; tail in the clear)
//        -> deflate (when zlib and more than 255 bytes; else stored raw) = payload
//   payload -> XXTEA (when set) -> TEA (when TEA with cipher-after-compress)
//        = stored bytes; both with the tail masked from version 25 on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace packer {

using Bytes = std::vector<std::uint8_t>;
using KeyBytes = std::array<std::uint8_t, 16>;

struct Options {
    std::int32_t version = 27;  // 24..27
    std::array<char, 4> signature{'N', 'P', 'K', '!'};
    KeyBytes key{};
    int level = 9;  // zlib level of compressed entries
};

struct Input {
    std::string name;  // "/" as the separator
    Bytes data;
    std::uint32_t flags = 0;
};

struct Record {
    std::uint32_t dataOffset = 0;
    std::uint32_t storedSize = 0;
    std::uint32_t decodedSize = 0;
    std::uint32_t flags = 0;
    std::uint16_t nameLength = 0;
    std::string name;
    Bytes payload;               // what the stored-byte ciphers are applied to
    std::uint32_t position = 0;  // where the stored bytes are written (fields may lie)
};

struct Image {
    Options options;  // the layout's version, key and level
    std::array<char, 4> signature{};
    std::int32_t version = 0;
    std::int32_t count = 0;
    std::uint32_t tableOffset = 0;
    std::uint32_t tableEnd = 0;
    std::uint32_t tablePosition = 0;  // where the table is written (header fields may lie)
    std::vector<Record> records;
};

// Lays out the entries in the given order. False (with a reason) for an empty
// or over-long name, an unsupported version or a package beyond 4 GiB.
bool layOut(const Options& options, const std::vector<Input>& inputs, Image& image,
            std::string* error = nullptr);
// The package bytes, exactly as the image says.
Bytes serialize(const Image& image);
// layOut + serialize; an empty result (and the reason) on failure.
Bytes buildPackage(const Options& options, const std::vector<Input>& inputs,
                   std::string* error = nullptr);

// The zlib stream (RFC 1950) of `data` as entries store it.
Bytes deflateBytes(const std::uint8_t* data, std::size_t len, int level);

// Deliberately malformed packages, each refused by the reader.
enum class Fault {
    shortFile,            // 23 bytes: open fails with -52
    badSignature,         // -9
    oldVersion,           // version 23: -255
    tablePastEnd,         // the table reaches past the end of the file: -52
    nameLengthPastTable,  // the last name runs past the table: -9
    countTooLarge,        // more entries than the table can hold: -9
    countNegative,        // -9
    rawStoredLarger,      // an entry stored as-is claims more stored than decoded bytes: read -18
    brokenZlib,           // a compressed entry's stream is damaged: read -30
    decodedSizeMismatch,  // a compressed entry inflates to another size: read -30
};
const char* faultName(Fault fault);
bool faultFromName(const std::string& name, Fault& fault);
const std::vector<Fault>& allFaults();

// Damages a laid-out image (faults that need a kind of entry the image lacks
// give false); shortFile is applied to the bytes by buildFaulty.
bool applyFault(Image& image, Fault fault);
// A package with `fault`; empty (and the reason) when it cannot be made.
Bytes buildFaulty(const Options& options, const std::vector<Input>& inputs, Fault fault,
                  std::string* error = nullptr);

bool writeFile(const std::string& path, const Bytes& bytes);
bool readFile(const std::string& path, Bytes& bytes);

}  // namespace packer
