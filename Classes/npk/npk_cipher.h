// The two block ciphers of the package format, over byte ranges.
//
// A range of length L is taken as L / 8 independent 8-byte blocks, each two
// little-endian 32-bit words, enciphered with TEA (32 cycles) or XXTEA on a
// block of two words (32 rounds), both as published. The L % 8 bytes past the
// last block are either left in the clear or masked: byte j of a tail of t
// bytes (i = t - 1 - j) is XORed with (int32(k[i % 4]) % 255) & 0xff and with
// byte i of the cipher's 7-byte mask. Masking is its own inverse.
//
// Decoding runs several blocks side by side in vector lanes (AVX2 when the CPU
// has it), since entry reads spend most of their time here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace npk {

struct Key {
    std::uint32_t k[4];
};

// The four key words, read little-endian from 16 bytes.
Key keyFromBytes(const void* bytes16);

void tea_decode_buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail);
void xxtea_decode_buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail);
void tea_encode_buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail);
void xxtea_encode_buffer(std::uint8_t* data, std::size_t len, const Key& key, bool maskTail);

}  // namespace npk
