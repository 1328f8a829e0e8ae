/*
 * Extends a running Adler-32 value over a byte range, so a caller starts from 1 and may feed the
 * data in pieces. On x86-64 the CPU is asked once whether it has AVX2; if so, the bytes are summed
 * 32 at a time, otherwise zlib does the work in bounded lengths. Both paths give the same value.
 */
#include "npk/npk_checksum.h"

#include <zlib.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define NPK_ADLER_AVX2 1
#endif

namespace npk {
namespace {

#if defined(NPK_ADLER_AVX2)
constexpr std::uint32_t kBase = 65521;
// Bytes summed before the sums are reduced: the most 32-byte steps whose
// sums cannot overflow 32 bits (zlib's NMAX, 5552, rounded down).
constexpr std::size_t kBlock = 5536;

// Folds the eight lanes in halves, eight to four to two to one; the total wraps modulo 2^32.
__attribute__((target("avx2"))) std::uint32_t sumLanes(__m256i v) {
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4e));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xb1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(s));
}

// Per 32-byte step: s2 grows by 32 * s1 plus each byte times its distance
// from the end of the step, s1 by the byte sum.
__attribute__((target("avx2"))) std::uint32_t adlerAvx2(std::uint32_t adler, const std::uint8_t* p,
                                                        std::size_t len) {
    std::uint32_t s1 = adler & 0xffff, s2 = adler >> 16;
    const __m256i weights =
        _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                         13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    while (len >= 32) {
        const std::size_t n = (len < kBlock ? len : kBlock) & ~std::size_t(31);
        __m256i v1 = zero, v1Before = zero, v2 = zero;
        for (std::size_t i = 0; i < n; i += 32) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
            // Adding v1 before it takes this step's bytes counts earlier bytes once per later
            // step. With n = 64 the first 32 bytes enter v1Before once, and the factor 32 below
            // turns that into their extra weight in s2.
            v1Before = _mm256_add_epi32(v1Before, v1);
            v1 = _mm256_add_epi32(v1, _mm256_sad_epu8(bytes, zero));
            // A pair sums to at most 255 * (32 + 31) = 16065, so the signed 16-bit results never
            // saturate.
            v2 =
                _mm256_add_epi32(v2, _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
        }
        const std::uint64_t sum2 =
            std::uint64_t(s2) + std::uint64_t(s1) * n + 32ull * sumLanes(v1Before) + sumLanes(v2);
        s1 = static_cast<std::uint32_t>((std::uint64_t(s1) + sumLanes(v1)) % kBase);
        s2 = static_cast<std::uint32_t>(sum2 % kBase);
        p += n;
        len -= n;
    }
    // At most 31 bytes remain, too few to overflow the sums, so one reduction at the end is
    // enough.
    for (; len > 0; --len) {
        s1 += *p++;
        s2 += s1;
    }
    return (s2 % kBase) << 16 | (s1 % kBase);
}

bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

}  // namespace

std::uint32_t adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t len) {
#if defined(NPK_ADLER_AVX2)
    if (haveAvx2()) return adlerAvx2(adler, data, len);
#endif
    // zlib takes lengths in uInt.
    while (len > 0) {
        const uInt n = len > (1u << 30) ? (1u << 30) : static_cast<uInt>(len);
        // Without the leading :: the call would find this function instead of zlib's and recurse.
        adler = static_cast<std::uint32_t>(::adler32(adler, data, n));
        data += n;
        len -= n;
    }
    return adler;
}

}  // namespace npk
