// The Adler-32 checksum that ends an entry's zlib stream, computed apart from
// inflate (which the reader runs without its own check) because zlib's loop
// costs about a tenth of the inflate time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace npk {

// The same value as zlib's adler32(adler, data, len); AVX2 when the CPU has it.
std::uint32_t adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t len);

}  // namespace npk
