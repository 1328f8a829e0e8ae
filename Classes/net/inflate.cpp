#include "net/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace net {

bool zlib_uncompress(const char* src, int len, char** out, unsigned int& outlen,
                     unsigned int limit) {
    *out = nullptr;
    outlen = 0;
    if (src == nullptr || len < 0) return false;

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(src));
    zs.avail_in = uInt(len);

    // The block may reach limit + 1 bytes: producing that extra byte is how a
    // stream that inflates past the limit is told apart from one that ends at it.
    const size_t ceiling = size_t(limit) + 1;
    char* block = nullptr;
    size_t capacity = 0;
    size_t total = 0;
    bool ok = false;
    for (;;) {
        if (total == capacity) {
            if (capacity == ceiling) break;
            const size_t next = std::min(ceiling, std::max<size_t>(1024, capacity * 2));
            auto* grown = static_cast<char*>(std::realloc(block, next));
            if (grown == nullptr) break;
            block = grown;
            capacity = next;
        }
        zs.next_out = reinterpret_cast<Bytef*>(block + total);
        zs.avail_out = uInt(capacity - total);
        const int ret = inflate(&zs, Z_NO_FLUSH);
        total = capacity - zs.avail_out;
        if (ret == Z_STREAM_END) {
            ok = total <= limit;
            break;
        }
        // Z_NEED_DICT counts as a data error: containers carry no dictionary.
        if (ret != Z_OK && ret != Z_BUF_ERROR) break;
        // Room left over means the input ran out before the stream ended.
        if (zs.avail_out != 0) break;
    }
    inflateEnd(&zs);
    if (!ok) {
        std::free(block);
        return false;
    }
    *out = block;
    outlen = static_cast<unsigned int>(total);
    return true;
}

}  // namespace net
