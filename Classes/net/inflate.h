// Inflating the zlib streams of the server's compressed containers.
#pragma once

#include "net/xproto.h"

namespace net {

// Inflates one whole zlib stream (zlib header, deflate data, checksum) of len
// bytes into a block from the C heap, which the caller releases with free().
// True only when the stream ended properly and inflated to at most limit
// bytes; otherwise false, *out null and outlen 0 (a truncated or corrupt
// stream, a preset dictionary, running out of memory, or too much output).
bool zlib_uncompress(const char* src, int len, char** out, unsigned int& outlen,
                     unsigned int limit = kMaxInflatedSize);

}  // namespace net
