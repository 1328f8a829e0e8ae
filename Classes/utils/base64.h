// Base64 with the standard alphabet of RFC 4648 ("+", "/", "=" padding), on
// one line. Caller-owned buffers; results by return value.
#pragma once

#include <string>
#include <string_view>

namespace utils {

// Encodes `length` bytes into `out` followed by a NUL; returns `out`. Returns
// null and writes nothing when `length` is negative or above 1073741822, or
// when `capacity` is below (length + 2) / 3 * 4 + 1.
char* base64_encode(const unsigned char* in, int length, char* out, int capacity);
// The encoding of `bytes` as a string; empty when base64_encode refuses the length.
std::string base64_text(std::string_view bytes);

// Decodes `text` up to its NUL or its first "=", whichever comes first, and
// returns the number of bytes stored in `out`. At most `capacity` bytes are
// stored (the rest is decoded and dropped); no NUL is appended. A character
// outside the alphabet (white space and line breaks included) gives -1, and
// the bytes stored before it stay in `out`.
int base64_decode(const char* text, unsigned char* out, int capacity);

}  // namespace utils
