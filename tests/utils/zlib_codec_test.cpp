/*
 * Checks zlib_compress by inflating its output with zlib itself and comparing the result with the
 * input. The output block comes from the malloc family and belongs to the caller, who may pass
 * null or an existing block to be grown. Growth goes through a replaceable reallocation function,
 * which lets one test make it fail midway.
 */
#include "utils/zlib_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string inflateAll(const char* data, unsigned int length, std::size_t expected) {
    // The 16 spare bytes give a real buffer even when nothing is expected, and let slightly
    // overlong output show up as a mismatch.
    std::string out(expected + 16, '\0');
    // In and out: the capacity before the call, the number of bytes written after it.
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(data), length) != Z_OK) {
        return "<inflate failed>";
    }
    out.resize(size);
    return out;
}

// Incompressible enough to need several 1024-byte windows.
std::string noise(std::size_t n) {
    std::string text(n, '\0');
    std::uint32_t x = 12345;
    for (auto& c : text) {
        x = x * 1103515245u + 12345u;
        // Takes the top byte, since the low bits of such a generator repeat after short periods.
        // The fixed seed makes each run compress the same bytes.
        c = static_cast<char>(x >> 24);
    }
    return text;
}

TEST(ZlibCompress, ProducesACompleteStreamThatInflatesBack) {
    const std::string inputs[] = {"", "a", std::string(10000, 'x'), noise(5000)};
    for (const std::string& input : inputs) {
        for (int level : {-1, 0, 1, 9}) {
            char* out = nullptr;
            unsigned int length = 12345;
            ASSERT_TRUE(utils::zlib_compress(input.data(), static_cast<int>(input.size()), &out,
                                             length, level))
                << input.size() << " at level " << level;
            ASSERT_NE(out, nullptr);
            EXPECT_GT(length, 0u);
            EXPECT_EQ(static_cast<unsigned char>(out[0]) & 0x0f, 8);  // zlib header: deflate
            EXPECT_EQ(inflateAll(out, length, input.size()), input);
            std::free(out);
        }
    }
}

TEST(ZlibCompress, ReusesAGivenBlockFromItsStart) {
    // Far too small for the result, so the block has to grow and may move; only the updated
    // pointer may be freed.
    char* out = static_cast<char*>(std::malloc(4));
    std::memcpy(out, "old", 4);
    unsigned int length = 0;
    const std::string input = noise(3000);
    ASSERT_TRUE(
        utils::zlib_compress(input.data(), static_cast<int>(input.size()), &out, length, 6));
    EXPECT_EQ(inflateAll(out, length, input.size()), input);
    std::free(out);
}

TEST(ZlibCompress, ABadLevelFailsWithoutTouchingTheOutput) {
    char* out = nullptr;
    unsigned int length = 77;
    EXPECT_FALSE(utils::zlib_compress("abc", 3, &out, length, 42));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(length, 77u);
    // A negative input length is refused in the same way, with the length output left as it was.
    EXPECT_FALSE(utils::zlib_compress("abc", -1, &out, length, 6));
    EXPECT_EQ(length, 77u);
}

int g_growths = 0;
void* failOnSecondGrowth(void* block, std::size_t size) {
    // The first call really allocates. The second returns null and, like a failing realloc, leaves
    // the old block allocated, so the compressor has to free it.
    return ++g_growths >= 2 ? nullptr : std::realloc(block, size);
}

TEST(ZlibCompress, AFailedGrowthFreesTheBlockAndReportsFailure) {
    const auto previous = utils::detail::setCompressReallocate(&failOnSecondGrowth);
    g_growths = 0;
    char* out = nullptr;
    unsigned int length = 77;
    const std::string input = noise(5000);
    const bool ok =
        utils::zlib_compress(input.data(), static_cast<int>(input.size()), &out, length, 6);
    // Restored before the checks, so that later tests get the normal reallocation back whatever
    // the outcome here.
    utils::detail::setCompressReallocate(previous);
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, nullptr);  // freed, not leaked (the sanitizer tree checks)
    // Unlike a bad level, which leaves 77 in place, a failure midway resets the length along with
    // the pointer.
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(g_growths, 2);
}

}  // namespace
