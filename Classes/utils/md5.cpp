// MD5 as RFC 1321 gives it: 64-byte blocks, four rounds of sixteen steps,
// little-endian words; the digest is A, B, C, D written little-endian.
#include "utils/md5.h"

#include <cstdio>
#include <cstring>

namespace utils {
namespace {

// n must stay within 1 to 31, as a shift by 32 is undefined; the steps use 4 to 23.
inline std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Bitwise choice: where a bit of x is 1 the result takes y's bit, elsewhere z's.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & y) | (~x & z);
}
// The same choice with z as the selector: x's bit where z is 1, y's where it is 0.
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & z) | (y & ~z);
}
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// The sine table: floor(abs(sin(i + 1)) * 2^32).
constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// One step: a = b + ((a + f(b, c, d) + x[k] + t) <<< s).
#define MD5_STEP(f, a, b, c, d, k, s, t) (a) = (b) + rotl((a) + f((b), (c), (d)) + x[k] + (t), (s))

// Mixes one 64-byte block into state. The block is only read, so it may be the context's buffer or
// the caller's own data.
void transform(std::uint32_t state[4], const unsigned char block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Built from single bytes, so neither the machine's byte order nor the block's alignment
        // matters: the bytes 80 00 00 00 (hex) give 0x00000080.
        x[i] = std::uint32_t(block[i * 4]) | (std::uint32_t(block[i * 4 + 1]) << 8) |
               (std::uint32_t(block[i * 4 + 2]) << 16) | (std::uint32_t(block[i * 4 + 3]) << 24);
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // Written out step by step (the words rotate through a, b, c, d), so
    // that every index, shift and constant is known where it is used.
    MD5_STEP(F, a, b, c, d, 0, 7, kT[0]);
    // Each step needs the word the previous one wrote, here a, as its second operand, so the steps
    // cannot be reordered.
    MD5_STEP(F, d, a, b, c, 1, 12, kT[1]);
    MD5_STEP(F, c, d, a, b, 2, 17, kT[2]);
    MD5_STEP(F, b, c, d, a, 3, 22, kT[3]);
    MD5_STEP(F, a, b, c, d, 4, 7, kT[4]);
    MD5_STEP(F, d, a, b, c, 5, 12, kT[5]);
    MD5_STEP(F, c, d, a, b, 6, 17, kT[6]);
    MD5_STEP(F, b, c, d, a, 7, 22, kT[7]);
    MD5_STEP(F, a, b, c, d, 8, 7, kT[8]);
    MD5_STEP(F, d, a, b, c, 9, 12, kT[9]);
    MD5_STEP(F, c, d, a, b, 10, 17, kT[10]);
    MD5_STEP(F, b, c, d, a, 11, 22, kT[11]);
    MD5_STEP(F, a, b, c, d, 12, 7, kT[12]);
    MD5_STEP(F, d, a, b, c, 13, 12, kT[13]);
    MD5_STEP(F, c, d, a, b, 14, 17, kT[14]);
    MD5_STEP(F, b, c, d, a, 15, 22, kT[15]);

    // In this round step i reads word (5i + 1) mod 16: i = 16 gives 1 and i = 17 gives 6.
    MD5_STEP(G, a, b, c, d, 1, 5, kT[16]);
    MD5_STEP(G, d, a, b, c, 6, 9, kT[17]);
    MD5_STEP(G, c, d, a, b, 11, 14, kT[18]);
    MD5_STEP(G, b, c, d, a, 0, 20, kT[19]);
    MD5_STEP(G, a, b, c, d, 5, 5, kT[20]);
    MD5_STEP(G, d, a, b, c, 10, 9, kT[21]);
    MD5_STEP(G, c, d, a, b, 15, 14, kT[22]);
    MD5_STEP(G, b, c, d, a, 4, 20, kT[23]);
    MD5_STEP(G, a, b, c, d, 9, 5, kT[24]);
    MD5_STEP(G, d, a, b, c, 14, 9, kT[25]);
    MD5_STEP(G, c, d, a, b, 3, 14, kT[26]);
    MD5_STEP(G, b, c, d, a, 8, 20, kT[27]);
    MD5_STEP(G, a, b, c, d, 13, 5, kT[28]);
    MD5_STEP(G, d, a, b, c, 2, 9, kT[29]);
    MD5_STEP(G, c, d, a, b, 7, 14, kT[30]);
    MD5_STEP(G, b, c, d, a, 12, 20, kT[31]);

    // Here the word is (3i + 5) mod 16: i = 32 gives 5 and i = 33 gives 8.
    MD5_STEP(H, a, b, c, d, 5, 4, kT[32]);
    MD5_STEP(H, d, a, b, c, 8, 11, kT[33]);
    MD5_STEP(H, c, d, a, b, 11, 16, kT[34]);
    MD5_STEP(H, b, c, d, a, 14, 23, kT[35]);
    MD5_STEP(H, a, b, c, d, 1, 4, kT[36]);
    MD5_STEP(H, d, a, b, c, 4, 11, kT[37]);
    MD5_STEP(H, c, d, a, b, 7, 16, kT[38]);
    MD5_STEP(H, b, c, d, a, 10, 23, kT[39]);
    MD5_STEP(H, a, b, c, d, 13, 4, kT[40]);
    MD5_STEP(H, d, a, b, c, 0, 11, kT[41]);
    MD5_STEP(H, c, d, a, b, 3, 16, kT[42]);
    MD5_STEP(H, b, c, d, a, 6, 23, kT[43]);
    MD5_STEP(H, a, b, c, d, 9, 4, kT[44]);
    MD5_STEP(H, d, a, b, c, 12, 11, kT[45]);
    MD5_STEP(H, c, d, a, b, 15, 16, kT[46]);
    MD5_STEP(H, b, c, d, a, 2, 23, kT[47]);

    // Here the word is 7i mod 16: i = 48 gives 0 and i = 49 gives 7.
    MD5_STEP(I, a, b, c, d, 0, 6, kT[48]);
    MD5_STEP(I, d, a, b, c, 7, 10, kT[49]);
    MD5_STEP(I, c, d, a, b, 14, 15, kT[50]);
    MD5_STEP(I, b, c, d, a, 5, 21, kT[51]);
    MD5_STEP(I, a, b, c, d, 12, 6, kT[52]);
    MD5_STEP(I, d, a, b, c, 3, 10, kT[53]);
    MD5_STEP(I, c, d, a, b, 10, 15, kT[54]);
    MD5_STEP(I, b, c, d, a, 1, 21, kT[55]);
    MD5_STEP(I, a, b, c, d, 8, 6, kT[56]);
    MD5_STEP(I, d, a, b, c, 15, 10, kT[57]);
    MD5_STEP(I, c, d, a, b, 6, 15, kT[58]);
    MD5_STEP(I, b, c, d, a, 13, 21, kT[59]);
    MD5_STEP(I, a, b, c, d, 4, 6, kT[60]);
    MD5_STEP(I, d, a, b, c, 11, 10, kT[61]);
    MD5_STEP(I, c, d, a, b, 2, 15, kT[62]);
    MD5_STEP(I, b, c, d, a, 9, 21, kT[63]);
    // The block's result is added to the earlier state, modulo 2^32, which chains the blocks: each
    // digest depends on all of them and on their order.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef MD5_STEP

// Writes 33 chars to out, the high half of each byte first: 0x3f takes entry 3 of the digit table,
// then entry 15.
void writeHex(const unsigned char digest[16], char* out) {
    for (int i = 0; i < 16; ++i) {
        out[i * 2] = RGB_DIGITS[digest[i] >> 4];
        out[i * 2 + 1] = RGB_DIGITS[digest[i] & 0x0f];
    }
    out[32] = '\0';
}

}  // namespace

// Must run before the first MD5Update, and again before a context is reused, since MD5Final does
// not reset it. count holds the message length in bits, low word first.
void MD5Init(MD5_CTX* context) {
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    std::memset(context->buffer, 0, sizeof context->buffer);
    std::memset(context->digest, 0, sizeof context->digest);
}

// Takes the message in pieces of any size. Between calls the buffer holds the bytes that do not
// yet fill a block, and their number is derived from count.
void MD5Update(MD5_CTX* context, const unsigned char* data, unsigned int length) {
    // Bits to bytes, then modulo 64: a count of 800 bits is 100 bytes, so 36 are waiting in the
    // buffer.
    unsigned int index = (context->count[0] >> 3) & 0x3f;
    const std::uint32_t bits = std::uint32_t(length) << 3;
    context->count[0] += bits;
    // An unsigned sum smaller than what was added has wrapped, so a carry goes to the high word.
    if (context->count[0] < bits) ++context->count[1];
    // These are the top three bits that the shift by 3 dropped: 0x20000000 bytes make bits 0 and
    // add 1 here.
    context->count[1] += std::uint32_t(length) >> 29;

    const unsigned int room = 64 - index;
    unsigned int i = 0;
    if (length >= room) {
        std::memcpy(&context->buffer[index], data, room);
        transform(context->state, context->buffer);
        // With 36 bytes waiting and a length of 100, room is 28; the block at 28 is hashed
        // straight from data, i becomes 92, and the last 8 bytes go to the start of the buffer.
        for (i = room; i + 63 < length; i += 64) transform(context->state, &data[i]);
        index = 0;
    }
    if (length > i) std::memcpy(&context->buffer[index], &data[i], length - i);
}

// Pads the message, appends its length and writes the digest. It changes state and count, so no
// more data may be added afterwards.
void MD5Final(MD5_CTX* context) {
    unsigned char bits[8];
    // Saved before padding, because MD5Update also counts the padding bytes, and the trailer must
    // give the length of the message alone.
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<unsigned char>(context->count[i / 4] >> ((i % 4) * 8));
    static const unsigned char kPadding[64] = {0x80};
    const unsigned int index = (context->count[0] >> 3) & 0x3f;
    // Brings the buffer to 56 bytes, leaving 8 for the length. With 3 bytes waiting it adds 53;
    // with 60 waiting the length no longer fits, so it adds 60 and spills into a second block.
    const unsigned int padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, kPadding, padLength);
    // These 8 bytes complete the block, so the last transform runs inside this call and state is
    // final after it.
    MD5Update(context, bits, 8);
    for (int i = 0; i < 16; ++i)
        context->digest[i] = static_cast<unsigned char>(context->state[i / 4] >> ((i % 4) * 8));
}

// Prints the stored digest, which is all zeros until MD5Final has filled it.
void MDPrint(MD5_CTX* context) {
    for (unsigned char byte : context->digest) std::printf("%02x", byte);
}

// out must have room for 33 chars: 32 digits and the NUL.
void md5_string(const char* data, unsigned int length, char* out) {
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const unsigned char*>(data), length);
    MD5Final(&context);
    writeHex(context.digest, out);
}

std::string md5_hex(std::string_view text) {
    char out[33];
    md5_string(text.data(), static_cast<unsigned int>(text.size()), out);
    return std::string(out, 32);
}

// When the file cannot be opened, out is left untouched, so the caller must not take it for a
// digest.
void md5_file(const char* path, char* out) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::printf("%s can't be opened.\n", path);
        return;
    }
    MD5_CTX context;
    MD5Init(&context);
    unsigned char chunk[1024];
    std::size_t got;
    // The digest does not depend on how the reads split the file. A full chunk is 16 whole blocks,
    // so only a short read leaves bytes waiting in the buffer.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        MD5Update(&context, chunk, static_cast<unsigned int>(got));
    }
    std::fclose(file);
    MD5Final(&context);
    writeHex(context.digest, out);
}

}  // namespace utils
