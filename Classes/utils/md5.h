// MD5 digests (RFC 1321) written as 32 lower-case hexadecimal digits.
// Plain functions over a caller-owned context; nothing is kept between calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace utils {

// Running state of one digest.
struct MD5_CTX {
    std::uint32_t count[2];    // message length in bits, low word first
    std::uint32_t state[4];    // chaining words A, B, C, D
    unsigned char buffer[64];  // the pending input block
    unsigned char digest[16];  // filled by MD5Final
};

// The digits digests are written with.
inline constexpr char RGB_DIGITS[] = "0123456789abcdef";

void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, const unsigned char* data, unsigned int length);
// Pads, appends the bit length and stores the digest in context->digest.
void MD5Final(MD5_CTX* context);
// Writes the 16 digest bytes to standard output as "%02x" each.
void MDPrint(MD5_CTX* context);

// Digest of the `length` bytes at `data` (NUL bytes included) into `out`:
// 32 digits and a NUL, so `out` holds at least 33 bytes.
void md5_string(const char* data, unsigned int length, char* out);
// The same digest as a string of 32 digits.
std::string md5_hex(std::string_view text);

// Digest of a whole file into `out` (33 bytes). A file that cannot be opened
// leaves `out` untouched and prints "<path> can't be opened." to stdout.
void md5_file(const char* path, char* out);

}  // namespace utils
