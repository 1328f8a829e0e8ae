#include "npk/npk_cipher.h"

#include <cstring>

#include "npk/npk_format.h"
#include "settings/build_settings.h"

namespace npk {
namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;
constexpr int kRounds = 32;  // TEA cycles; XXTEA rounds for two words (6 + 52 / 2)

static_assert(sizeof(settings::npk_mask_1) == kMaskSize, "npk_mask_1 must be 7 bytes");
static_assert(sizeof(settings::npk_mask_2) == kMaskSize, "npk_mask_2 must be 7 bytes");

// One kernel for a scalar word and for vector lanes of words (each lane its
// own block); scalar arguments broadcast over the lanes.
template <class W>
inline __attribute__((always_inline)) void teaDecode(W& v0, W& v1, const Key& key) {
  std::uint32_t sum = kDelta * kRounds;
  for (int i = 0; i < kRounds; ++i) {
    v1 -= ((v0 << 4) + key.k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + key.k[3]);
    v0 -= ((v1 << 4) + key.k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + key.k[1]);
    sum -= kDelta;
  }
}

template <class W>
inline __attribute__((always_inline)) void teaEncode(W& v0, W& v1, const Key& key) {
  std::uint32_t sum = 0;
  for (int i = 0; i < kRounds; ++i) {
    sum += kDelta;
    v0 += ((v1 << 4) + key.k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + key.k[1]);
    v1 += ((v0 << 4) + key.k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + key.k[3]);
  }
}

// XXTEA's mixing step, added to or taken from `v`; on a block of two words z
// and y are the same word.
template <bool add, class W>
inline __attribute__((always_inline)) void xxteaMix(W& v, const W& z, std::uint32_t sum,
                                                    std::uint32_t k) {
  const W mix = (((z >> 5) ^ (z << 2)) + ((z >> 3) ^ (z << 4))) ^ ((sum ^ z) + (k ^ z));
  if constexpr (add) v += mix;
  else v -= mix;
}

template <class W>
inline __attribute__((always_inline)) void xxteaDecode(W& v0, W& v1, const Key& key) {
  std::uint32_t sum = kDelta * kRounds;
  for (int i = 0; i < kRounds; ++i) {
    const std::uint32_t e = (sum >> 2) & 3;
    xxteaMix<false>(v1, v0, sum, key.k[1 ^ e]);
    xxteaMix<false>(v0, v1, sum, key.k[0 ^ e]);
    sum -= kDelta;
  }
}

template <class W>
inline __attribute__((always_inline)) void xxteaEncode(W& v0, W& v1, const Key& key) {
  std::uint32_t sum = 0;
  for (int i = 0; i < kRounds; ++i) {
    sum += kDelta;
    const std::uint32_t e = (sum >> 2) & 3;
    xxteaMix<true>(v0, v1, sum, key.k[0 ^ e]);
    xxteaMix<true>(v1, v0, sum, key.k[1 ^ e]);
  }
}

enum class Op { teaDecode, teaEncode, xxteaDecode, xxteaEncode };

template <Op op, class W>
inline __attribute__((always_inline)) void apply(W& v0, W& v1, const Key& key) {
  if constexpr (op == Op::teaDecode) teaDecode(v0, v1, key);
  if constexpr (op == Op::teaEncode) teaEncode(v0, v1, key);
  if constexpr (op == Op::xxteaDecode) xxteaDecode(v0, v1, key);
  if constexpr (op == Op::xxteaEncode) xxteaEncode(v0, v1, key);
}

template <Op op>
void blocksScalar(std::uint8_t* p, std::size_t blocks, const Key& key) {
  for (std::size_t b = 0; b < blocks; ++b, p += 8) {
    std::uint32_t v0 = loadLE32(p), v1 = loadLE32(p + 4);
    apply<op>(v0, v1, key);
    storeLE32(p, v0);
    storeLE32(p + 4, v1);
  }
}

#if defined(__GNUC__) && defined(__ORDER_LITTLE_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define NPK_VECTOR_LANES 1

constexpr std::size_t kLanes = 8;
typedef std::uint32_t Lanes __attribute__((vector_size(kLanes * 4)));

// Deciphers groups of eight blocks in the lanes of one vector pair; returns
// the number of blocks done (a multiple of eight).
template <Op op>
inline __attribute__((always_inline)) std::size_t blocksLanes(std::uint8_t* p, std::size_t blocks,
                                                              const Key& key) {
  const std::size_t groups = blocks / kLanes;
  for (std::size_t g = 0; g < groups; ++g, p += kLanes * 8) {
    std::uint32_t w[kLanes * 2];
    std::memcpy(w, p, sizeof w);
    Lanes v0, v1;
    for (std::size_t i = 0; i < kLanes; ++i) {
      v0[i] = w[2 * i];
      v1[i] = w[2 * i + 1];
    }
    apply<op>(v0, v1, key);
    for (std::size_t i = 0; i < kLanes; ++i) {
      w[2 * i] = v0[i];
      w[2 * i + 1] = v1[i];
    }
    std::memcpy(p, w, sizeof w);
  }
  return groups * kLanes;
}

template <Op op>
void blocksGeneric(std::uint8_t* p, std::size_t blocks, const Key& key) {
  const std::size_t done = blocksLanes<op>(p, blocks, key);
  blocksScalar<op>(p + done * 8, blocks - done, key);
}

#if defined(__x86_64__)
#define NPK_AVX2 1
template <Op op>
__attribute__((target("avx2"))) void blocksAvx2(std::uint8_t* p, std::size_t blocks,
                                                const Key& key) {
  const std::size_t done = blocksLanes<op>(p, blocks, key);
  blocksScalar<op>(p + done * 8, blocks - done, key);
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
  blocksGeneric<op>(p, blocks, key);
#else
  blocksScalar<op>(p, blocks, key);
#endif
}

void maskTailBytes(std::uint8_t* tail, std::size_t t, const Key& key,
                   const unsigned char (&mask)[kMaskSize]) {
  for (std::size_t j = 0; j < t; ++j) {
    const std::size_t i = t - 1 - j;
    const std::int32_t word = static_cast<std::int32_t>(key.k[i % 4]);
    tail[j] ^= static_cast<std::uint8_t>(word % 255);
    tail[j] ^= mask[i];
  }
}

template <Op op>
void buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail,
            const unsigned char (&mask)[kMaskSize]) {
  const std::size_t t = len % 8;
  blocks<op>(data, len / 8, key);
  if (t > 0 && maskTail) maskTailBytes(data + (len - t), t, key, mask);
}

}  // namespace

Key keyFromBytes(const void* bytes16) {
  const auto* b = static_cast<const std::uint8_t*>(bytes16);
  return Key{{loadLE32(b), loadLE32(b + 4), loadLE32(b + 8), loadLE32(b + 12)}};
}

void tea_decode_buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail) {
  buffer<Op::teaDecode>(data, len, key, maskTail, settings::npk_mask_1);
}

void xxtea_decode_buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail) {
  buffer<Op::xxteaDecode>(data, len, key, maskTail, settings::npk_mask_2);
}

void tea_encode_buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail) {
  buffer<Op::teaEncode>(data, len, key, maskTail, settings::npk_mask_1);
}

void xxtea_encode_buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail) {
  buffer<Op::xxteaEncode>(data, len, key, maskTail, settings::npk_mask_2);
}

}  // namespace npk
