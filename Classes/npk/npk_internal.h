// Internals of the package reader; nothing outside Classes/npk includes this.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "npk/npk.h"
#include "npk/npk_cipher.h"
#include "npk/npk_format.h"

struct npk_entity_s {
    std::uint8_t record[npk::kRecordSize];  // as read from the table
    std::uint32_t dataOffset = 0;
    std::uint32_t storedSize = 0;
    std::uint32_t decodedSize = 0;
    std::uint32_t flags = 0;
    std::string name;
    npk_package_s* owner = nullptr;
    npk_entity_s* prev = nullptr;
    npk_entity_s* next = nullptr;
    npk_entity_s* bucketPrev = nullptr;
    npk_entity_s* bucketNext = nullptr;
};

struct npk_package_s {
    struct Bucket {
        npk_entity_s* first = nullptr;
        npk_entity_s* last = nullptr;
    };

    std::uint8_t header[npk::kHeaderSize] = {};  // count field: entities added so far
    std::int32_t version = 0;                    // as read, at most the last known one
    std::string name;                            // path or caller's name (progress reports)
    int fd = -1;
    bool callerOwnsFd = false;
    std::int64_t base = 0;    // where the package starts in its file
    std::int64_t length = 0;  // bytes of the package from `base`
    npk::Key key{};
    std::uint32_t tableOffset = 0;

    std::unique_ptr<npk_entity_s[]> entities;  // table order
    std::uint32_t count = 0;
    npk_entity_s* first = nullptr;
    npk_entity_s* last = nullptr;
    npk_entity_s* lastFound = nullptr;
    Bucket buckets[npk::kBucketCount];
    bool useBuckets = false;

    // One inflater per package, reset for each entry.
    z_stream inflater{};
    bool inflaterReady = false;
    // Stored bytes of inflated entries, reused from read to read.
    std::vector<std::uint8_t> scratch;

    ~npk_package_s();
};

namespace npk::detail {

// File operations through the installed hooks (or the system calls).
int ioOpen(const char* path);  // descriptor, or -1 with errno set
void ioClose(int fd);
std::int64_t ioSeek(int fd, std::int64_t offset, int origin);  // -1 on failure
// Reads exactly `len` bytes (in progress-reported chunks when a callback is
// installed). 1 or a negative code (not stored).
int ioReadAll(int fd, void* buffer, std::size_t len, int kind, const char* name);
// Seeks to `offset` and reads exactly `len` bytes, as ioReadAll.
int ioReadAt(int fd, std::int64_t offset, void* buffer, std::size_t len, int kind,
             const char* name);

// The bucket of a name: the zlib checksum of the letter-folded name, mod 257.
unsigned bucketOf(const char* name, std::size_t len);
bool equalsIgnoreCase(const char* a, const char* b, std::size_t len);

}  // namespace npk::detail
