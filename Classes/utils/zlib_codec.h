// zlib compression into a block that grows in steps of 1024 bytes.
#pragma once

#include <cstddef>

namespace utils {

// Compresses `length` bytes into one complete zlib stream at `level` (-1
// default, 0 to 9). `*out` is null or a block from the C allocator; it is
// grown to hold the stream, which is written from its start, and
// `outLength` receives the stream's size. Returns true when the stream was
// completed.
//   - a compressor that does not initialise (a bad level, say): false, and
//     neither `*out` nor `outLength` is touched;
//   - a block that cannot grow: false, the block is freed, `*out` is null and
//     `outLength` 0;
//   - a stream that does not reach its end: false, what was produced stays.
bool zlib_compress(const char* data, int length, char** out, unsigned int& outLength, int level);

namespace detail {
// The reallocation zlib_compress grows its block with (std::realloc unless
// replaced); tests replace it to see a failed growth. Returns the previous one.
using Reallocate = void* (*)(void* block, std::size_t size);
Reallocate setCompressReallocate(Reallocate reallocate);
}  // namespace detail

}  // namespace utils
