/*
 * Enciphers and deciphers byte ranges in place with TEA or XXTEA, taking each 8 bytes as a block
 * of its own with no chaining, which is what lets blocks run side by side in any grouping. The
 * four public functions go through one template that hands the whole blocks to a kernel chosen for
 * the host and then, if asked, masks the up to 7 bytes left over. The round functions are written
 * once for scalar words and vector lanes, so every route has to give the same bytes.
 */
#include "npk/npk_cipher.h"

#include <cstring>

#include "npk/npk_format.h"
#include "settings/build_settings.h"

namespace npk {
namespace {

// Multiples wrap modulo 2^32: after 32 encoding rounds the sum is 0xC6EF3720, which is where
// decoding starts.
constexpr std::uint32_t kDelta = 0x9E3779B9u;
constexpr int kRounds = 32;  // TEA cycles; XXTEA rounds for two words (6 + 52 / 2)

// A tail has at most 7 bytes, so its mask index runs from 0 to 6 and stays inside the array.
static_assert(sizeof(settings::npk_mask_1) == kMaskSize, "npk_mask_1 must be 7 bytes");
static_assert(sizeof(settings::npk_mask_2) == kMaskSize, "npk_mask_2 must be 7 bytes");

// One kernel for scalar words and for vector lanes of words (each lane its own
// block; scalar arguments broadcast over the lanes). It runs C independent
// pairs round by round, so that their dependency chains overlap: a single
// pair is bound by the latency of its rounds, not by the arithmetic.
#define NPK_INLINE inline __attribute__((always_inline))
// The chains must live in registers, so their loop is always unrolled.
#define NPK_CHAINS(c) _Pragma("GCC unroll 8") for (int c = 0; c < C; ++c)

// Runs teaEncode backwards. v1 goes first because encoding changed it last, from the v0 still at
// hand; only then is the v1 that v0's step used available again. The sum is lowered after use
// since encoding raises it before use.
template <int C, class W>
NPK_INLINE void teaDecode(W* v0, W* v1, const Key& key) {
    std::uint32_t sum = kDelta * kRounds;
    for (int i = 0; i < kRounds; ++i) {
        NPK_CHAINS(c)
        v1[c] -= ((v0[c] << 4) + key.k[2]) ^ (v0[c] + sum) ^ ((v0[c] >> 5) + key.k[3]);
        NPK_CHAINS(c)
        v0[c] -= ((v1[c] << 4) + key.k[0]) ^ (v1[c] + sum) ^ ((v1[c] >> 5) + key.k[1]);
        sum -= kDelta;
    }
}

template <int C, class W>
NPK_INLINE void teaEncode(W* v0, W* v1, const Key& key) {
    std::uint32_t sum = 0;
    for (int i = 0; i < kRounds; ++i) {
        sum += kDelta;
        NPK_CHAINS(c)
        v0[c] += ((v1[c] << 4) + key.k[0]) ^ (v1[c] + sum) ^ ((v1[c] >> 5) + key.k[1]);
        NPK_CHAINS(c)
        v1[c] += ((v0[c] << 4) + key.k[2]) ^ (v0[c] + sum) ^ ((v0[c] >> 5) + key.k[3]);
    }
}

// XXTEA's mixing step; on a block of two words z and y are the same word.
#define NPK_XXTEA_MIX(z, sum, k) \
    ((((z) >> 5) ^ ((z) << 2)) + (((z) >> 3) ^ ((z) << 4))) ^ (((sum) ^ (z)) + ((k) ^ (z)))

template <int C, class W>
NPK_INLINE void xxteaDecode(W* v0, W* v1, const Key& key) {
    std::uint32_t sum = kDelta * kRounds;
    for (int i = 0; i < kRounds; ++i) {
        // Bits 2 and 3 of the sum rotate the choice of key word. For the sum 0x9E3779B9,
        // encoding's first round and decoding's last, e is 2, so v0 is mixed with key.k[2] and v1
        // with key.k[3].
        const std::uint32_t e = (sum >> 2) & 3;
        NPK_CHAINS(c) v1[c] -= NPK_XXTEA_MIX(v0[c], sum, key.k[1 ^ e]);
        NPK_CHAINS(c) v0[c] -= NPK_XXTEA_MIX(v1[c], sum, key.k[0 ^ e]);
        sum -= kDelta;
    }
}

template <int C, class W>
NPK_INLINE void xxteaEncode(W* v0, W* v1, const Key& key) {
    std::uint32_t sum = 0;
    for (int i = 0; i < kRounds; ++i) {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        NPK_CHAINS(c) v0[c] += NPK_XXTEA_MIX(v1[c], sum, key.k[0 ^ e]);
        NPK_CHAINS(c) v1[c] += NPK_XXTEA_MIX(v0[c], sum, key.k[1 ^ e]);
    }
}

enum class Op { teaDecode, teaEncode, xxteaDecode, xxteaEncode };

// The operation is fixed at compile time, so the block loops carry no branch on it.
template <Op op, int C, class W>
NPK_INLINE void apply(W* v0, W* v1, const Key& key) {
    if constexpr (op == Op::teaDecode) teaDecode<C>(v0, v1, key);
    if constexpr (op == Op::teaEncode) teaEncode<C>(v0, v1, key);
    if constexpr (op == Op::xxteaDecode) xxteaDecode<C>(v0, v1, key);
    if constexpr (op == Op::xxteaEncode) xxteaEncode<C>(v0, v1, key);
}

// Used where the vector extension or a little-endian host is lacking; words are assembled by
// loadLE32 and storeLE32 instead of being copied raw.
template <Op op>
void blocksScalar(std::uint8_t* p, std::size_t blocks, const Key& key) {
    for (std::size_t b = 0; b < blocks; ++b, p += 8) {
        std::uint32_t v0 = loadLE32(p), v1 = loadLE32(p + 4);
        apply<op, 1>(&v0, &v1, key);
        storeLE32(p, v0);
        storeLE32(p + 4, v1);
    }
}

#if defined(__GNUC__) && defined(__ORDER_LITTLE_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define NPK_VECTOR_LANES 1

constexpr std::size_t kLanes = 8;
typedef std::uint32_t Lanes __attribute__((vector_size(kLanes * 4)));
#if defined(__clang__)
// In both forms indices 0 to 7 pick from a and 8 to 15 from b, so the index lists below serve
// either compiler.
#define NPK_SHUFFLE(a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define NPK_SHUFFLE(a, b, ...) __builtin_shuffle(a, b, Lanes{__VA_ARGS__})
#endif

// Deciphers groups of C x 8 blocks, each vector pair holding eight blocks;
// returns the number of blocks done.
template <Op op, int C>
NPK_INLINE std::size_t blocksLanes(std::uint8_t* p, std::size_t blocks, const Key& key) {
    constexpr std::size_t kGroup = kLanes * C;
    const std::size_t groups = blocks / kGroup;
    for (std::size_t g = 0; g < groups; ++g, p += kGroup * 8) {
        Lanes v0[C], v1[C];
        NPK_CHAINS(c) {
            Lanes a, b;
            std::memcpy(&a, p + c * 64, 32);
            std::memcpy(&b, p + c * 64 + 32, 32);
            // Memory alternates v0 and v1 of successive blocks. a holds blocks 0 to 3 and b blocks
            // 4 to 7, so the even positions gather eight v0 words and the odd ones their v1
            // partners.
            v0[c] = NPK_SHUFFLE(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
            v1[c] = NPK_SHUFFLE(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
        }
        apply<op, C>(v0, v1, key);
        NPK_CHAINS(c) {
            // The inverse shuffle: lane 0 of v0, lane 0 of v1, lane 1 of v0 and so on, restoring
            // the block order in memory.
            const Lanes a = NPK_SHUFFLE(v0[c], v1[c], 0, 8, 1, 9, 2, 10, 3, 11);
            const Lanes b = NPK_SHUFFLE(v0[c], v1[c], 4, 12, 5, 13, 6, 14, 7, 15);
            std::memcpy(p + c * 64, &a, 32);
            std::memcpy(p + c * 64 + 32, &b, 32);
        }
    }
    return groups * kGroup;
}

// Whole groups in place; the last partial group is run padded in a scratch
// group, which costs less than running its blocks one by one.
template <Op op, int C>
NPK_INLINE void blocksVector(std::uint8_t* p, std::size_t blocks, const Key& key) {
    const std::size_t done = blocksLanes<op, C>(p, blocks, key);
    const std::size_t rest = blocks - done;
    if (rest == 0) return;
    // With C = 4 a group is 32 blocks, so 100 blocks leave 4 here after 96. The zero padding is
    // run too, but blocks do not influence each other, and only rest * 8 bytes are copied back, so
    // nothing past the range is written.
    alignas(32) std::uint8_t group[kLanes * C * 8] = {};
    std::memcpy(group, p + done * 8, rest * 8);
    blocksLanes<op, C>(group, kLanes * C, key);
    std::memcpy(p + done * 8, group, rest * 8);
}

#if defined(__x86_64__)
#define NPK_AVX2 1
// The kernels are always_inline so that they are compiled inside this function, under its avx2
// target. Call it only after haveAvx2() has said yes.
template <Op op>
__attribute__((target("avx2"))) void blocksAvx2(std::uint8_t* p, std::size_t blocks,
                                                const Key& key) {
    blocksVector<op, 4>(p, blocks, key);
}

bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif
#endif

template <Op op>
void blocks(std::uint8_t* p, std::size_t blocks, const Key& key) {
#if defined(NPK_AVX2)
    if (haveAvx2()) return blocksAvx2<op>(p, blocks, key);
#endif
#if defined(NPK_VECTOR_LANES)
    blocksVector<op, 2>(p, blocks, key);
#else
    blocksScalar<op>(p, blocks, key);
#endif
}

void maskTailBytes(std::uint8_t* tail, std::size_t t, const Key& key,
                   const unsigned char (&mask)[kMaskSize]) {
    for (std::size_t j = 0; j < t; ++j) {
        // Key and mask are indexed from the end of the tail: with t = 6, byte 0 takes i = 5, hence
        // key.k[1] and mask[5], and the last byte takes key.k[0] and mask[0].
        const std::size_t i = t - 1 - j;
        // The remainder must be taken signed. For a key word of 0xFFFFFFFF, -1 % 255 is -1 and the
        // byte becomes 0xFF, whereas an unsigned remainder would be 0.
        const std::int32_t word = static_cast<std::int32_t>(key.k[i % 4]);
        tail[j] ^= static_cast<std::uint8_t>(word % 255);
        tail[j] ^= mask[i];
    }
}

template <Op op>
void buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail,
            const unsigned char (&mask)[kMaskSize]) {
    // A length of 20 gives two blocks and a tail of 4 bytes at offset 16; a length under 8 is all
    // tail. Without maskTail the tail is left untouched.
    const std::size_t t = len % 8;
    blocks<op>(data, len / 8, key);
    if (t > 0 && maskTail) maskTailBytes(data + (len - t), t, key, mask);
}

}  // namespace

// Needs 16 readable bytes; the pointer is not checked.
Key keyFromBytes(const void* bytes16) {
    const auto* b = static_cast<const std::uint8_t*>(bytes16);
    return Key{{loadLE32(b), loadLE32(b + 4), loadLE32(b + 8), loadLE32(b + 12)}};
}

// The range must start on a block boundary of the enciphered data and, when the tail is masked,
// end where that data ends, since the mask depends on the tail's length. readPartial's alignment
// check keeps to this.
void tea_decode_buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail) {
    buffer<Op::teaDecode>(data, len, key, maskTail, settings::npk_mask_1);
}

void xxtea_decode_buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail) {
    buffer<Op::xxteaDecode>(data, len, key, maskTail, settings::npk_mask_2);
}

// An entry with both ciphers over its stored bytes is decoded TEA first, then XXTEA, so encoding
// one has to apply XXTEA first and TEA second.
void tea_encode_buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail) {
    buffer<Op::teaEncode>(data, len, key, maskTail, settings::npk_mask_1);
}

void xxtea_encode_buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail) {
    buffer<Op::xxteaEncode>(data, len, key, maskTail, settings::npk_mask_2);
}

}  // namespace npk
