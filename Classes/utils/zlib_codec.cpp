/*
 * Deflates a whole input in one call, draining the output through a 1024-byte stack window and
 * appending each portion to the caller's block. That block grows through a process-wide function
 * pointer, so a replacement stays in force for later calls until another is set.
 */
#include "utils/zlib_codec.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace utils {

namespace detail {
static void* systemRealloc(void* block, std::size_t size) { return std::realloc(block, size); }
static Reallocate g_reallocate = &systemRealloc;

// A replacement must return blocks that std::free accepts, since the failure path releases them
// that way.
Reallocate setCompressReallocate(Reallocate reallocate) {
    Reallocate previous = g_reallocate;
    g_reallocate = reallocate != nullptr ? reallocate : &systemRealloc;
    return previous;
}
}  // namespace detail

bool zlib_compress(const char* data, int length, char** out, unsigned int& outLength, int level) {
    if (out == nullptr || length < 0 || (data == nullptr && length > 0)) return false;

    z_stream stream;
    // Zeroed allocator fields make zlib use its default allocation functions.
    std::memset(&stream, 0, sizeof stream);
    if (deflateInit(&stream, level) != Z_OK) return false;

    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(length);

    constexpr unsigned int kWindow = 1024;
    unsigned char window[kWindow];
    unsigned int total = 0;
    int status;
    do {
        stream.next_out = window;
        stream.avail_out = kWindow;
        status = deflate(&stream, Z_FINISH);
        const unsigned int produced = kWindow - stream.avail_out;
        if (produced > 0) {
            char* grown = static_cast<char*>(detail::g_reallocate(*out, total + produced));
            if (grown == nullptr) {
                deflateEnd(&stream);
                // A failed realloc leaves the old block allocated, so it has to be freed here.
                std::free(*out);
                *out = nullptr;
                outLength = 0;
                return false;
            }
            *out = grown;
            std::memcpy(*out + total, window, produced);
            total += produced;
        }
    } while (stream.avail_out == 0 && status != Z_STREAM_ERROR);

    deflateEnd(&stream);
    outLength = total;
    return status == Z_STREAM_END;
}

}  // namespace utils
