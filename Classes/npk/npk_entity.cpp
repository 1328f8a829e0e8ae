// Entity accessors and the decode paths of an entry.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "npk/npk_checksum.h"
#include "npk/npk_internal.h"

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

bool compressed(const npk_entity_s& e) { return (e.flags & npk::flag::zlib) != 0; }

// Whether the package holds `len` bytes at `offset` within the entry's data.
bool insidePackage(const npk_entity_s& e, std::uint64_t offset, std::uint64_t len) {
    const std::uint64_t end = std::uint64_t(e.dataOffset) + offset + len;
    return end <= static_cast<std::uint64_t>(e.owner->length);
}

// deflate never gives more than 1032 bytes for one stored byte.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Whether the stored bytes can decode to the decoded size: the same size when
// they are not inflated, at most zlib's greatest ratio when they are.
bool plausibleSize(const npk_entity_s& e) {
    if (!npk::inflates(e.flags, e.decodedSize)) return e.storedSize == e.decodedSize;
    return e.decodedSize <= std::uint64_t(e.storedSize) * kMaxInflateRatio;
}

// The size checks of a whole read, made before anything is allocated for it.
int checkSizes(const npk_entity_s& e) {
    if (!plausibleSize(e)) return NPK_ERROR_NotValidEntity;
    // Stored bytes past the end of the file are a short read.
    if (!insidePackage(e, 0, e.storedSize)) return NPK_ERROR_FileReadError;
    return NPK_SUCCESS;
}

int readStored(npk_entity_s& e, void* into, std::uint32_t offset, std::uint32_t len) {
    npk_package_s& pkg = *e.owner;
    const std::int64_t at = pkg.base + e.dataOffset + offset;
    return npk::detail::ioReadAt(pkg.fd, at, into, len, NPK_PROCESSTYPE_ENTITY, e.name.c_str());
}

// The ciphers over the stored bytes, in decode order (before any inflate).
void decipherStored(const npk_entity_s& e, std::uint8_t* p, std::size_t len) {
    const npk_package_s& pkg = *e.owner;
    const bool mask = npk::masksTail(pkg.version);
    if (npk::teaAfterCompress(e.flags)) npk::tea_decode_buffer(p, len, pkg.key, mask);
    if ((e.flags & npk::flag::xxtea) != 0) npk::xxtea_decode_buffer(p, len, pkg.key, mask);
}

// The zlib stream is inflated with its header and trailer read by zlib but
// its checksum not computed there: zlib's Adler-32 loop costs about a tenth
// of the inflate time, the vector one here a fraction of that.
int inflateInto(npk_package_s& pkg, const std::uint8_t* in, std::uint32_t inLen, std::uint8_t* out,
                std::uint32_t outLen) {
    z_stream& zs = pkg.inflater;
    if (!pkg.inflaterReady) {
        zs = z_stream{};
        const int rc = inflateInit(&zs);
        if (rc != Z_OK)
            return rc == Z_MEM_ERROR ? NPK_ERROR_NotEnoughMemory : NPK_ERROR_FailToDecompress;
        pkg.inflaterReady = true;
    } else if (inflateReset(&zs) != Z_OK) {
        return NPK_ERROR_FailToDecompress;
    }
    if (inflateValidate(&zs, 0) != Z_OK) return NPK_ERROR_FailToDecompress;
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = inLen;
    zs.next_out = out;
    zs.avail_out = outLen;
    const int rc = inflate(&zs, Z_FINISH);
    if (rc != Z_STREAM_END || zs.total_out != outLen) return NPK_ERROR_FailToDecompress;
    // At the end of the stream zlib has taken exactly the 4-byte trailer last
    // (big-endian Adler-32 of the inflated bytes).
    const std::uint8_t* t = zs.next_in - 4;
    const std::uint32_t expected = std::uint32_t(t[0]) << 24 | std::uint32_t(t[1]) << 16 |
                                   std::uint32_t(t[2]) << 8 | std::uint32_t(t[3]);
    if (npk::adler32(1, out, outLen) != expected) return NPK_ERROR_FailToDecompress;
    return NPK_SUCCESS;
}

// The buffer the stored bytes of an inflated entry are read into: the
// package's own, kept between reads up to kScratchKept bytes.
constexpr std::size_t kScratchKept = std::size_t(4) << 20;

struct Scratch {
    npk_package_s& pkg;
    std::unique_ptr<std::uint8_t, FreeDeleter> own;

    std::uint8_t* get(std::size_t len) {
        if (len > kScratchKept) {
            own.reset(static_cast<std::uint8_t*>(std::malloc(len)));
            return own.get();
        }
        if (pkg.scratch.size() < len) pkg.scratch.resize(len);
        return pkg.scratch.data();
    }
};

int readEntity(npk_entity_s& e, std::uint8_t* out) {
    npk_package_s& pkg = *e.owner;
    const bool inflating = npk::inflates(e.flags, e.decodedSize);
    // Stored bytes that are not inflated land in the caller's buffer as they are.
    if (const int rc = checkSizes(e); rc != NPK_SUCCESS) return rc;

    Scratch scratch{pkg, nullptr};
    std::uint8_t* stored = out;
    if (inflating) {
        stored = scratch.get(e.storedSize > 0 ? e.storedSize : 1);
        if (stored == nullptr) return NPK_ERROR_NotEnoughMemory;
    }
    int rc = readStored(e, stored, 0, e.storedSize);
    if (rc != NPK_SUCCESS) return rc;
    decipherStored(e, stored, e.storedSize);
    if (inflating) {
        rc = inflateInto(pkg, stored, e.storedSize, out, e.decodedSize);
        if (rc != NPK_SUCCESS) return rc;
    }
    if (npk::teaBeforeCompress(e.flags)) npk::tea_decode_buffer(out, e.decodedSize, pkg.key, false);
    return NPK_SUCCESS;
}

int readPartial(npk_entity_s& e, std::uint8_t* out, int offset, int size) {
    if (compressed(e)) return NPK_ERROR_CantReadCompressedEntityPartially;
    if (offset < 0 || size < 0 || std::uint64_t(offset) + std::uint64_t(size) > e.storedSize)
        return NPK_ERROR_NotValidEntity;
    const auto off = static_cast<std::uint32_t>(offset);
    const auto len = static_cast<std::uint32_t>(size);
    const bool reachesEnd = off + len == e.storedSize;
    if ((e.flags & (npk::flag::tea | npk::flag::xxtea)) != 0 &&
        (off % 8 != 0 || (len % 8 != 0 && !reachesEnd)))
        return NPK_ERROR_InvalidAlignment;
    if (!insidePackage(e, off, len)) return NPK_ERROR_FileReadError;

    const int rc = readStored(e, out, off, len);
    if (rc != NPK_SUCCESS) return rc;
    // The same ciphers as a whole read, so that the bytes agree with it.
    decipherStored(e, out, len);
    if (npk::teaBeforeCompress(e.flags)) npk::tea_decode_buffer(out, len, e.owner->key, false);
    return NPK_SUCCESS;
}

NPK_SIZE nullEntitySize() {
    npk_error(NPK_ERROR_EntityIsNull);
    return 0;
}

// Runs a read; the result convention of the reads is 1 or 0.
template <class F>
int guardedRead(F&& f) {
    int rc;
    try {
        rc = f();
    } catch (const std::bad_alloc&) {
        rc = NPK_ERROR_NotEnoughMemory;
    }
    if (rc == NPK_SUCCESS) return 1;
    npk_error(rc);
    return 0;
}

}  // namespace

extern "C" {

NPK_SIZE npk_entity_get_size(NPK_ENTITY entity) {
    if (entity == nullptr) return nullEntitySize();
    return entity->decodedSize;
}

NPK_SIZE npk_entity_get_packed_size(NPK_ENTITY entity) {
    if (entity == nullptr) return nullEntitySize();
    return entity->storedSize;
}

NPK_SIZE npk_entity_get_offset(NPK_ENTITY entity) {
    if (entity == nullptr) return nullEntitySize();
    return entity->dataOffset;
}

const char* npk_entity_get_name(NPK_ENTITY entity) {
    if (entity == nullptr) {
        npk_error(NPK_ERROR_EntityIsNull);
        return nullptr;
    }
    return entity->name.c_str();
}

int npk_entity_get_current_flag(NPK_ENTITY entity, int* flags) {
    if (entity == nullptr) return npk_error(NPK_ERROR_EntityIsNull);
    if (flags != nullptr) *flags = static_cast<int>(entity->flags);
    return NPK_SUCCESS;
}

bool npk_entity_is_ready(NPK_ENTITY entity) {
    if (entity == nullptr) {
        npk_error(NPK_ERROR_EntityIsNull);
        return false;
    }
    return insidePackage(*entity, 0, entity->storedSize);
}

int npk_entity_check(NPK_ENTITY entity) {
    if (entity == nullptr) return guardedRead([] { return NPK_ERROR_EntityIsNull; });
    return guardedRead([&] { return checkSizes(*entity); });
}

int npk_entity_read(NPK_ENTITY entity, void* buffer) {
    if (entity == nullptr) return guardedRead([] { return NPK_ERROR_EntityIsNull; });
    // An empty entry may be read into no buffer at all.
    if (buffer == nullptr && entity->decodedSize > 0)
        return guardedRead([] { return NPK_ERROR_BufferIsNullPointer; });
    return guardedRead([&] { return readEntity(*entity, static_cast<std::uint8_t*>(buffer)); });
}

int npk_entity_read_partial(NPK_ENTITY entity, void* buffer, int offset, int size) {
    if (entity == nullptr) return guardedRead([] { return NPK_ERROR_EntityIsNull; });
    if (buffer == nullptr && size != 0)
        return guardedRead([] { return NPK_ERROR_BufferIsNullPointer; });
    return guardedRead(
        [&] { return readPartial(*entity, static_cast<std::uint8_t*>(buffer), offset, size); });
}

}  // extern "C"
