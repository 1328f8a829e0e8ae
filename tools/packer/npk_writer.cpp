/*
 * Turns named inputs into one package in two steps: an Image with all sizes and offsets is
 * computed first, then written out as bytes. Layout prepares each payload and fixes where it goes;
 * serialisation applies the table cipher and the stored-byte ciphers on the way out. The Image
 * keeps the values written into fields apart from the positions used for placing bytes, so a fault
 * can falsify a field without moving any data. Faults must therefore be applied after layout and
 * before serialisation, except the truncated file, which is cut from the finished bytes.
 */
#include "packer/npk_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

#include "npk/npk_cipher.h"
#include "npk/npk_format.h"

namespace packer {
namespace {

void fail(std::string* error, const std::string& why) {
    if (error != nullptr) *error = why;
}

// Reads the version from the options, not from image.version, because a fault may have falsified
// the latter. Ciphers and table placement thus stay those the image was laid out with.
std::int32_t layoutVersion(const Image& image) {
    return std::min(image.options.version, npk::kLastVersion);
}

// The same test decides whether layOut deflates an entry and which records the compression faults
// pick, so the two cannot disagree.
bool inflates(const Record& r) { return npk::inflates(r.flags, r.decodedSize); }

// Counts the real name bytes, not nameLength, which a fault may have raised beyond them.
std::size_t tableLength(const std::vector<Record>& records) {
    std::size_t len = 0;
    for (const Record& r : records) len += npk::kRecordSize + r.name.size();
    return len;
}

}  // namespace

// compressBound gives the worst-case size, so incompressible data still fits before the buffer is
// trimmed. An empty result can only mean failure, since even empty input yields a zlib stream with
// a header and checksum.
Bytes deflateBytes(const std::uint8_t* data, std::size_t len, int level) {
    uLongf outLen = compressBound(static_cast<uLong>(len));
    Bytes out(outLen);
    if (compress2(out.data(), &outLen, data, static_cast<uLong>(len), level) != Z_OK) return {};
    out.resize(outLen);
    return out;
}

// On failure the image may be left partly filled and must not be serialised. On success each field
// agrees with the position its bytes are written to.
bool layOut(const Options& options, const std::vector<Input>& inputs, Image& image,
            std::string* error) {
    if (options.version < npk::kFirstVersion || options.version > npk::kLastVersion) {
        fail(error, "version must be 24 to 27");
        return false;
    }
    const npk::Key key = npk::keyFromBytes(options.key.data());
    image = Image{};
    image.options = options;
    image.signature = options.signature;
    image.version = options.version;
    image.count = static_cast<std::int32_t>(inputs.size());
    image.records.reserve(inputs.size());

    for (const Input& in : inputs) {
        if (in.name.empty() || in.name.size() > std::numeric_limits<std::uint16_t>::max()) {
            fail(error, "entry name empty or longer than 65535 bytes: " + in.name.substr(0, 64));
            return false;
        }
        if (in.data.size() > std::numeric_limits<std::uint32_t>::max()) {
            fail(error, "entry larger than 4 GiB: " + in.name);
            return false;
        }
        Record r;
        r.name = in.name;
        r.nameLength = static_cast<std::uint16_t>(in.name.size());
        r.flags = in.flags;
        r.decodedSize = static_cast<std::uint32_t>(in.data.size());
        // Works on a copy, since the cipher below changes the bytes in place and the caller's
        // input must stay intact.
        Bytes data = in.data;
        if (npk::teaBeforeCompress(r.flags))
            npk::tea_encode_buffer(data.data(), data.size(), key, false);
        if (inflates(r)) {
            r.payload = deflateBytes(data.data(), data.size(), options.level);
            if (r.payload.empty()) {
                fail(error, "cannot compress " + in.name);
                return false;
            }
        } else {
            r.payload = std::move(data);
        }
        // Deflating incompressible data close to 4 GiB can push the payload past 32 bits and wrap
        // this value. The total below sums payload.size() instead, so such a package is still
        // rejected.
        r.storedSize = static_cast<std::uint32_t>(r.payload.size());
        image.records.push_back(std::move(r));
    }

    std::uint64_t dataSize = 0;
    for (const Record& r : image.records) dataSize += r.payload.size();
    const std::uint64_t table = tableLength(image.records);
    // The extra 1 leaves room for the padding byte. Passing this check is what makes the 32-bit
    // casts of offsets below lossless.
    if (npk::kHeaderSize + table + dataSize + 1 > std::numeric_limits<std::uint32_t>::max()) {
        fail(error, "package larger than 4 GiB");
        return false;
    }
    std::uint64_t at;
    if (npk::tableAfterHeader(options.version)) {
        image.tableOffset = npk::kHeaderSize;
        image.tableEnd = static_cast<std::uint32_t>(npk::kHeaderSize + table);
        image.tablePosition = image.tableOffset;
        at = image.tableEnd;
    } else {
        // Every data offset must lie below the table offset: empty entries
        // point at the start of the data region, and a data region with no
        // bytes at all gets one padding byte.
        const std::uint64_t padding = dataSize == 0 && !image.records.empty() ? 1 : 0;
        // With payloads of 10, 0 and 5 bytes after the 24-byte header, the offsets are 24, 24 and
        // 34 and the table starts at 39. If all entries are empty, they point at 24 and the table
        // starts at 25.
        image.tableOffset = static_cast<std::uint32_t>(npk::kHeaderSize + dataSize + padding);
        image.tableEnd = static_cast<std::uint32_t>(image.tableOffset + table);
        image.tablePosition = image.tableOffset;
        at = npk::kHeaderSize;
    }
    for (Record& r : image.records) {
        // Without this, an empty last entry would get an offset equal to the table's. When the
        // table comes first there is no such limit, and an empty entry takes the running offset.
        const bool empty = r.payload.empty() && !npk::tableAfterHeader(options.version);
        r.dataOffset = static_cast<std::uint32_t>(empty ? npk::kHeaderSize : at);
        r.position = r.dataOffset;
        at += r.payload.size();
    }
    return true;
}

// Leaves the image untouched: ciphers run on the table built here and on payload copies in the
// output, so one image can be serialised repeatedly.
Bytes serialize(const Image& image) {
    const std::int32_t version = layoutVersion(image);
    const npk::Key key = npk::keyFromBytes(image.options.key.data());
    const bool mask = npk::masksTail(version);

    // The table in the clear, then enciphered as one whole.
    Bytes table;
    table.reserve(tableLength(image.records));
    for (const Record& r : image.records) {
        std::uint8_t rec[npk::kRecordSize] = {};
        npk::storeLE32(rec + npk::record::dataOffset, r.dataOffset);
        npk::storeLE32(rec + npk::record::storedSize, r.storedSize);
        npk::storeLE32(rec + npk::record::decodedSize, r.decodedSize);
        npk::storeLE32(rec + npk::record::flags, r.flags);
        npk::storeLE16(rec + npk::record::nameLength, r.nameLength);
        table.insert(table.end(), rec, rec + npk::kRecordSize);
        table.insert(table.end(), r.name.begin(), r.name.end());
    }
    if (npk::tableUsesXxtea(version)) {
        npk::xxtea_encode_buffer(table.data(), table.size(), key, mask);
    } else {
        npk::tea_encode_buffer(table.data(), table.size(), key, mask);
    }

    const std::size_t tableAt = image.tablePosition;
    // The size comes from where bytes are really placed, not from header fields, so a false
    // tableEnd or tableOffset cannot change the file length. Gaps such as the padding byte stay
    // zero.
    std::size_t total = std::max(npk::kHeaderSize, tableAt + table.size());
    for (const Record& r : image.records)
        total = std::max<std::size_t>(total, std::size_t(r.position) + r.payload.size());

    Bytes out(total, 0);
    std::memcpy(out.data() + npk::header::signature, image.signature.data(), 4);
    npk::storeLE32(out.data() + npk::header::version, static_cast<std::uint32_t>(image.version));
    npk::storeLE32(out.data() + npk::header::count, static_cast<std::uint32_t>(image.count));
    npk::storeLE32(out.data() + npk::header::tableOffset, image.tableOffset);
    npk::storeLE32(out.data() + npk::header::tableEnd, image.tableEnd);
    std::copy(table.begin(), table.end(), out.begin() + static_cast<std::ptrdiff_t>(tableAt));

    for (const Record& r : image.records) {
        std::uint8_t* p = out.data() + r.position;
        std::copy(r.payload.begin(), r.payload.end(), p);
        // XXTEA must come before TEA when an entry has both, because the reader undoes them in the
        // opposite order.
        if ((r.flags & npk::flag::xxtea) != 0)
            npk::xxtea_encode_buffer(p, r.payload.size(), key, mask);
        if (npk::teaAfterCompress(r.flags)) npk::tea_encode_buffer(p, r.payload.size(), key, mask);
    }
    return out;
}

// An empty result is unambiguous as failure, since even a package without entries holds a header.
Bytes buildPackage(const Options& options, const std::vector<Input>& inputs, std::string* error) {
    Image image;
    if (!layOut(options, inputs, image, error)) return {};
    return serialize(image);
}

namespace {

struct FaultInfo {
    Fault fault;
    const char* name;
};

// Single source for both name lookups and for allFaults, whose order follows this one. A new fault
// needs a row here as well as a case in applyFault.
constexpr FaultInfo kFaults[] = {
    {Fault::shortFile, "short-file"},
    {Fault::badSignature, "bad-signature"},
    {Fault::oldVersion, "old-version"},
    {Fault::tablePastEnd, "table-past-end"},
    {Fault::nameLengthPastTable, "name-length-past-table"},
    {Fault::countTooLarge, "count-too-large"},
    {Fault::countNegative, "count-negative"},
    {Fault::rawStoredLarger, "raw-stored-larger"},
    {Fault::brokenZlib, "broken-zlib"},
    {Fault::decodedSizeMismatch, "decoded-size-mismatch"},
};

// The pointer refers into image.records and holds only until that vector is changed; null means no
// entry of the wanted kind.
Record* firstRecord(Image& image, bool wantInflating) {
    for (Record& r : image.records) {
        if (inflates(r) == wantInflating) return &r;
    }
    return nullptr;
}

// Computes the length serialize will produce without building the bytes, so the two calculations
// must be kept in step.
std::uint32_t imageSize(const Image& image) {
    std::uint64_t end = std::max<std::uint64_t>(
        std::uint64_t(image.tablePosition) + tableLength(image.records), npk::kHeaderSize);
    for (const Record& r : image.records)
        end = std::max<std::uint64_t>(end, std::uint64_t(r.position) + r.payload.size());
    return static_cast<std::uint32_t>(end);
}

}  // namespace

const char* faultName(Fault fault) {
    for (const FaultInfo& f : kFaults) {
        if (f.fault == fault) return f.name;
    }
    return "?";
}

// Leaves fault unchanged when the name is unknown.
bool faultFromName(const std::string& name, Fault& fault) {
    for (const FaultInfo& f : kFaults) {
        if (name == f.name) {
            fault = f.fault;
            return true;
        }
    }
    return false;
}

const std::vector<Fault>& allFaults() {
    static const std::vector<Fault> all = [] {
        std::vector<Fault> v;
        for (const FaultInfo& f : kFaults) v.push_back(f.fault);
        return v;
    }();
    return all;
}

bool applyFault(Image& image, Fault fault) {
    switch (fault) {
        // An image cannot describe a cut file, so nothing changes here and buildFaulty shortens
        // the bytes.
        case Fault::shortFile: return true;
        case Fault::badSignature: image.signature = {'N', 'P', 'K', '?'}; return true;
        case Fault::oldVersion: image.version = npk::kFirstVersion - 1; return true;
        case Fault::tablePastEnd: {
            // For a 100-byte package the header claims 108. Which field lies depends on the
            // layout: the table's end when it follows the header, its start when it follows the
            // data.
            const std::uint32_t beyond = imageSize(image) + 8;
            if (npk::tableAfterHeader(layoutVersion(image)))
                image.tableEnd = beyond;
            else
                image.tableOffset = beyond;
            return true;
        }
        case Fault::nameLengthPastTable: {
            if (image.records.empty()) return false;
            Record& r = image.records.back();
            // The last record's name ends exactly at the table's end, so any excess runs past it:
            // a 20-byte name claims 1020. The cap keeps the sum from wrapping in 16 bits.
            r.nameLength =
                static_cast<std::uint16_t>(std::min<std::size_t>(r.name.size() + 1000, 65535));
            return true;
        }
        case Fault::countTooLarge:
            image.count = static_cast<std::int32_t>(image.records.size()) + 1;
            return true;
        case Fault::countNegative: image.count = -1; return true;
        case Fault::rawStoredLarger: {
            Record* r = firstRecord(image, false);
            if (r == nullptr) return false;
            // A raw entry normally has equal sizes, so this makes the stored size the larger while
            // the payload keeps its length.
            r->storedSize = r->decodedSize + 8;
            return true;
        }
        case Fault::brokenZlib: {
            Record* r = firstRecord(image, true);
            if (r == nullptr) return false;
            // Flips four bytes in the middle, 50 to 53 of a 100-byte stream. A zlib stream has at
            // least 8 bytes, so the range stays inside. The ciphers run later, so the damage
            // survives deciphering.
            for (std::size_t i = r->payload.size() / 2; i < r->payload.size() / 2 + 4; ++i)
                r->payload[i] ^= 0x5a;
            return true;
        }
        case Fault::decodedSizeMismatch: {
            Record* r = firstRecord(image, true);
            if (r == nullptr) return false;
            // The payload was already deflated by layOut, so the stream stays valid and only the
            // announced size is off by one.
            r->decodedSize += 1;
            return true;
        }
    }
    return false;
}

Bytes buildFaulty(const Options& options, const std::vector<Input>& inputs, Fault fault,
                  std::string* error) {
    Image image;
    if (!layOut(options, inputs, image, error)) return {};
    if (!applyFault(image, fault)) {
        fail(error, std::string("the entries give no place for the fault ") + faultName(fault));
        return {};
    }
    Bytes bytes = serialize(image);
    // One byte less than the header; serialize returns at least a whole header, so this always
    // shortens.
    if (fault == Fault::shortFile) bytes.resize(npk::kHeaderSize - 1);
    return bytes;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Takes the size by seeking to the end, then reads everything in one call. An empty file counts as
// success; after a failed read, bytes may already have been resized.
bool readFile(const std::string& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    return static_cast<bool>(in) || bytes.empty();
}

}  // namespace packer
