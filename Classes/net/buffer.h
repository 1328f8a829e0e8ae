// Buffer: the growable byte queue of the transport (bytes to send, bytes received).
//
// The unread bytes lie between readPos and writePos, with
// readPos <= writePos <= capacity. A read that consumes the last unread byte
// returns both positions to 0, so a queue that drains is reused from the start
// of its block. Before the block grows, unread bytes are moved to its start
// when that alone makes the room, so traffic that never fully drains does not
// grow the block without bound. The block shrinks only through buffer_shrink;
// growth is in steps of at least 10024 bytes.
//
// Plain functions over a plain structure; no exceptions, failures are return
// values. A pointer into the block (from buffer_malloc or the pointer form of
// buffer_get) stays valid only until the next buffer_malloc or buffer_put.
#pragma once

#include <cstdint>

namespace net {

struct Buffer {
    char* data = nullptr;  // one block from the C heap, or null before first use
    uint32_t capacity = 0;
    uint32_t readPos = 0;
    uint32_t writePos = 0;
};

// Sets all four fields to 0 (the block, if any, is not freed).
void buffer_init(Buffer* b);
// Frees the block and sets all four fields to 0.
void buffer_free(Buffer* b);
// Drops the unread bytes, keeping the block.
void buffer_clear(Buffer* b);

// Frees the block when the queue is empty and the block holds more than
// `limit` bytes, so that one large burst is not kept for the queue's life
// (the next use makes a block of one growth step). True when it freed.
bool buffer_shrink(Buffer* b, unsigned int limit);

// Makes room for n more bytes at the write position and returns a pointer to
// it; the write position does not move. Null when the room cannot be made
// (the queue keeps its block and contents).
char* buffer_malloc(Buffer* b, unsigned int n);
// Advances the write position over n bytes already placed at the pointer
// buffer_malloc returned (at most up to the capacity); returns the count.
unsigned int buffer_commit(Buffer* b, unsigned int n);
// Appends n bytes; returns n, or 0 when no room could be made (nothing
// appended). src must not point into the queue's own block.
int buffer_put(Buffer* b, const char* src, unsigned int n);

// Consumes the next n unread bytes and returns a pointer to them; null when
// fewer than n (or no) bytes are unread, and then nothing is consumed.
char* buffer_get(Buffer* b, unsigned int n);
// Copies the next min(n, unread) bytes to dst and consumes them; returns the
// count, 0 when the queue is empty.
int buffer_get(Buffer* b, char* dst, unsigned int n);

// The number of unread bytes.
int buffer_available(const Buffer* b);

}  // namespace net
