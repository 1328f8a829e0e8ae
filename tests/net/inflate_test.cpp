/*
 * Runs zlib streams through net::zlib_uncompress and checks the result flag, the output buffer and
 * the reported length. Good streams are made with the test helper or with zlib itself, then cut,
 * altered or given a lower limit. Each case goes through inflateAll(), which owns the returned
 * buffer for the length of one call.
 */
#include "net/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>

#include "game_server/frames.h"

namespace {

struct Inflated {
    bool ok = false;
    std::string bytes;
    bool outNull = false;
};

// length starts at a nonzero value, so the check for 0 proves that a failure writes it.
Inflated inflateAll(const std::string& stream, unsigned int limit = net::kMaxInflatedSize) {
    char* out = nullptr;
    unsigned int length = 12345;
    Inflated r;
    r.ok = net::zlib_uncompress(stream.data(), int(stream.size()), &out, length, limit);
    r.outNull = out == nullptr;
    if (out != nullptr) r.bytes.assign(out, length);
    // The output is a malloc block that the caller must free; free(nullptr) does nothing after a
    // failure.
    std::free(out);
    if (!r.ok) {
        EXPECT_EQ(length, 0u);
    }
    return r;
}

// Bytes run through 0 to 250 in a mixed order and repeat after 251.
std::string sample(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(char((i * 131) % 251));
    return s;
}

TEST(ZlibUncompress, AWholeStreamInflatesToItsBytes) {
    // The sizes take in an empty stream, both sides of 1024 and a long output.
    for (size_t n :
         {size_t(0), size_t(1), size_t(1023), size_t(1024), size_t(1025), size_t(300000)}) {
        const std::string bytes = sample(n);
        const Inflated r = inflateAll(test_support::zlibCompress(bytes));
        EXPECT_TRUE(r.ok) << n;
        EXPECT_EQ(r.bytes, bytes) << n;
    }
}

TEST(ZlibUncompress, ABrokenStreamFailsWithNoOutput) {
    const std::string good = test_support::zlibCompress(sample(5000));
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x55;
    // The last byte belongs to the checksum, so the data inflates correctly and the comparison at
    // the end must fail.
    std::string badChecksum = good;
    badChecksum.back() ^= 1;
    const struct {
        const char* name;
        std::string stream;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"checksum cut", good.substr(0, good.size() - 2)},
        {"bad checksum", badChecksum},
        {"corrupt", flipped},
        {"not zlib", "hello, world"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        const Inflated r = inflateAll(c.stream);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.outNull) << c.name;
    }
}

TEST(ZlibUncompress, AStreamWithAPresetDictionaryFails) {
    const std::string text = "dictionary words dictionary words";
    z_stream zs{};
    ASSERT_EQ(deflateInit(&zs, Z_DEFAULT_COMPRESSION), Z_OK);
    // Marks the stream as needing a dictionary, which the reader is never given.
    ASSERT_EQ(deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>("words"), 5), Z_OK);
    std::string out(256, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = uInt(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    EXPECT_FALSE(inflateAll(out).ok);
}

TEST(ZlibUncompress, OutputIsCappedAtTheLimit) {
    const std::string bytes(5000, 'z');
    const std::string stream = test_support::zlibCompress(bytes);
    EXPECT_TRUE(inflateAll(stream, 5000).ok);
    EXPECT_EQ(inflateAll(stream, 5000).bytes, bytes);
    // One byte too many fails the call instead of returning the first 4999.
    EXPECT_FALSE(inflateAll(stream, 4999).ok);
    EXPECT_FALSE(inflateAll(stream, 0).ok);
    // A limit of 0 still admits a stream with no output.
    EXPECT_TRUE(inflateAll(test_support::zlibCompress(""), 0).ok);
}

}  // namespace
