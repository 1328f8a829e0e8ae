// The reader's Adler-32 gives zlib's value at every length, alignment and
// starting value, including the sums' worst case (all bytes 0xff).
#include <gtest/gtest.h>
#include <zlib.h>

#include "npk/npk_checksum.h"
#include "npk_fixture.h"

namespace npktest {
namespace {

TEST(Checksum, AgreesWithZlib) {
    const Bytes noise = noiseBytes(70000, 5);
    const Bytes ones(70000, 0xff);
    for (const Bytes* data : {&noise, &ones}) {
        for (std::size_t len : {0, 1, 31, 32, 33, 5535, 5536, 5537, 5552, 11072, 65536, 69000}) {
            for (std::size_t at : {0, 1, 7}) {
                for (std::uint32_t start : {1u, 0xfff0fff0u % 65521u, 0xfff0u << 16 | 0xfff0u}) {
                    SCOPED_TRACE(std::to_string(len) + " at " + std::to_string(at));
                    const std::uint8_t* p = data->data() + at;
                    EXPECT_EQ(npk::adler32(start, p, len),
                              ::adler32(start, p, static_cast<uInt>(len)));
                }
            }
        }
    }
}

}  // namespace
}  // namespace npktest
