// The block ciphers: published test vectors, blocks enciphered independently
// whatever the length of the range, and the tail rules.
#include <gtest/gtest.h>

#include <functional>

#include "npk/npk_cipher.h"
#include "npk/npk_format.h"
#include "npk_fixture.h"
#include "settings/build_settings.h"

namespace npktest {
namespace {

using Coder = void (*)(std::uint8_t*, std::size_t, const npk::Key&, bool);

// One row per block cipher, so the loops below put both ciphers through the same checks. The
// coders share one signature: bytes, length, key, and whether the tail left after the last whole
// 8-byte block is masked.
struct Cipher {
    const char* name;
    Coder encode;
    Coder decode;
    std::uint32_t zeroVector[2];  // all-zero key and block
    const unsigned char* mask;
};

const Cipher kCiphers[] = {
    {"tea",
     npk::tea_encode_buffer,
     npk::tea_decode_buffer,
     {0x41ea3a0a, 0x94baa940},
     settings::npk_mask_1},
    {"xxtea",
     npk::xxtea_encode_buffer,
     npk::xxtea_decode_buffer,
     {0x053704ab, 0x575d8c80},
     settings::npk_mask_2},
};

// Built from constexpr bytes during static initialisation, so it is ready before any test runs.
const npk::Key kTestKey = npk::keyFromBytes(kKey.data());

TEST(Cipher, AllZeroBlockMatchesThePublishedVector) {
    for (const Cipher& c : kCiphers) {
        SCOPED_TRACE(c.name);
        std::uint8_t block[8] = {};
        // The range is exactly one block, so there is no tail and the last argument has nothing to
        // act on.
        c.encode(block, 8, npk::Key{}, true);
        EXPECT_EQ(npk::loadLE32(block), c.zeroVector[0]);
        EXPECT_EQ(npk::loadLE32(block + 4), c.zeroVector[1]);
        c.decode(block, 8, npk::Key{}, true);
        // The OR of two words is zero only when both are zero.
        EXPECT_EQ(npk::loadLE32(block) | npk::loadLE32(block + 4), 0u);
    }
}

TEST(Cipher, KeyWordsAreReadLittleEndian) {
    const std::uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xf0, 0xde, 0xbc, 0x9a};
    const npk::Key k = npk::keyFromBytes(bytes);
    EXPECT_EQ(k.k[0], 0x04030201u);
    EXPECT_EQ(k.k[3], 0x9abcdef0u);
}

TEST(Cipher, EveryBlockIsEncipheredOnItsOwnWhateverTheRangeLength) {
    // Long ranges run several blocks side by side; they must agree block by block.
    for (const Cipher& c : kCiphers) {
        SCOPED_TRACE(c.name);
        for (std::size_t blocks : {1, 7, 8, 9, 16, 17, 63, 64, 65}) {
            // Three bytes past the last block give each range a tail, which the decode at the end
            // has to restore too.
            const Bytes clear = noiseBytes(blocks * 8 + 3, unsigned(blocks));
            Bytes whole = clear;
            c.encode(whole.data(), whole.size(), kTestKey, true);
            Bytes single = clear;
            // The single-block calls stop at the last whole block, so the tail of `single` stays
            // clear and is left out of the comparison.
            for (std::size_t b = 0; b < blocks; ++b)
                c.encode(single.data() + 8 * b, 8, kTestKey, false);
            EXPECT_TRUE(std::equal(single.begin(), single.begin() + blocks * 8, whole.begin()))
                << blocks;
            c.decode(whole.data(), whole.size(), kTestKey, true);
            EXPECT_EQ(whole, clear) << blocks;
        }
    }
}

TEST(Cipher, TailBytesAreClearOrMaskedWithTheKeyRemainderAndTheMask) {
    // Key word 1 is negative as a signed number: its remainder is negative too.
    ASSERT_LT(static_cast<std::int32_t>(kTestKey.k[1]), 0);
    for (const Cipher& c : kCiphers) {
        SCOPED_TRACE(c.name);
        for (std::size_t t = 1; t < 8; ++t) {
            const Bytes clear = textBytes(16 + t, unsigned(t));
            Bytes plain = clear, masked = clear;
            c.encode(plain.data(), plain.size(), kTestKey, false);
            c.encode(masked.data(), masked.size(), kTestKey, true);
            for (std::size_t j = 0; j < t; ++j) {
                // Mask and key are indexed from the end of the range: a tail of 3 uses i = 2, 1,
                // 0. With 7 bytes i starts at 6, and the key index wraps to words 2, 1, 0 before
                // going on with 3.
                const std::size_t i = t - 1 - j;
                const auto word = static_cast<std::int32_t>(kTestKey.k[i % 4]);
                // For i = 1 the word is 0xf3a84bd2, or -207074350; its remainder by 255 is -70,
                // which becomes the byte 186.
                const auto expected =
                    std::uint8_t(clear[16 + j] ^ std::uint8_t(word % 255) ^ c.mask[i]);
                EXPECT_EQ(plain[16 + j], clear[16 + j]);
                EXPECT_EQ(masked[16 + j], expected) << "tail " << t << " byte " << j;
            }
        }
    }
}

}  // namespace
}  // namespace npktest
