/*
 * Keeps the queue as one malloc block and two offsets into it. A producer either calls
 * buffer_malloc, fills the room it returns and then calls buffer_commit, or leaves all three steps
 * to buffer_put. Both forms of buffer_get take bytes from the front and advance through consume.
 * The offsets are unsigned, so the subtractions here hold only while readPos <= writePos <=
 * capacity.
 */
#include "net/buffer.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace net {
namespace {

constexpr uint32_t kGrowthStep = 10024;

void consume(Buffer* b, uint32_t n) {
    b->readPos += n;
    // Only the offsets are reset, so the pointer buffer_get has just taken still finds its bytes
    // in place.
    if (b->readPos == b->writePos) b->readPos = b->writePos = 0;
}

}  // namespace

void buffer_init(Buffer* b) { *b = Buffer{}; }

void buffer_free(Buffer* b) {
    std::free(b->data);
    *b = Buffer{};
}

void buffer_clear(Buffer* b) { b->readPos = b->writePos = 0; }

bool buffer_shrink(Buffer* b, unsigned int limit) {
    if (b->readPos != b->writePos || b->capacity <= limit) return false;
    buffer_free(b);
    return true;
}

char* buffer_malloc(Buffer* b, unsigned int n) {
    // A request for 100 bytes grows the block by 10024, one for 20000 by 20000, so one growth is
    // enough for n.
    const uint32_t step = n >= kGrowthStep ? n : kGrowthStep;
    if (b->data == nullptr) {
        auto* block = static_cast<char*>(std::malloc(step));
        if (block == nullptr) return nullptr;
        b->data = block;
        b->capacity = step;
        b->readPos = b->writePos = 0;
        return b->data;
    }
    if (b->capacity - b->writePos >= n) return b->data + b->writePos;

    const uint32_t unread = b->writePos - b->readPos;
    // With capacity 10024, readPos 6000, writePos 10000 and n 100, the tail has 24 bytes but only
    // 4000 are unread, so moving them makes the room.
    if (b->capacity - unread >= n) {
        // The consumed front is enough: reuse it instead of growing. The
        // ranges may overlap, hence memmove.
        std::memmove(b->data, b->data + b->readPos, unread);
        b->readPos = 0;
        b->writePos = unread;
        return b->data + b->writePos;
    }
    // Tested before adding, since the 32-bit capacity would wrap.
    if (step > UINT32_MAX - b->capacity) return nullptr;
    auto* block = static_cast<char*>(std::realloc(b->data, size_t(b->capacity) + step));
    // On failure realloc leaves the old block allocated, so data must still point to it.
    if (block == nullptr) return nullptr;
    b->data = block;
    b->capacity += step;
    return b->data + b->writePos;
}

unsigned int buffer_commit(Buffer* b, unsigned int n) {
    const uint32_t room = b->capacity - b->writePos;
    if (n > room) n = room;
    b->writePos += n;
    return n;
}

int buffer_put(Buffer* b, const char* src, unsigned int n) {
    // The count is returned as an int, which bounds n.
    if (n == 0 || n > INT_MAX) return 0;
    char* dst = buffer_malloc(b, n);
    if (dst == nullptr) return 0;
    std::memcpy(dst, src, n);
    b->writePos += n;
    return int(n);
}

char* buffer_get(Buffer* b, unsigned int n) {
    const uint32_t unread = b->writePos - b->readPos;
    // The first test makes n == 0 on an empty queue give null too.
    if (unread == 0 || unread < n) return nullptr;
    char* p = b->data + b->readPos;
    consume(b, n);
    return p;
}

int buffer_get(Buffer* b, char* dst, unsigned int n) {
    const uint32_t unread = b->writePos - b->readPos;
    const uint32_t count = n < unread ? n : unread;
    if (count == 0) return 0;
    std::memcpy(dst, b->data + b->readPos, count);
    consume(b, count);
    return int(count);
}

int buffer_available(const Buffer* b) { return int(b->writePos - b->readPos); }

}  // namespace net
