// Opening a package: header, entry table, entity list, buckets; lookup by name.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "npk/npk_internal.h"

using npk::loadLE16;
using npk::loadLE32;

// Also runs for half-opened packages, so each resource is tested first: fd is still -1 when
// opening failed, and a descriptor lent by the caller is left open.
npk_package_s::~npk_package_s() {
    if (inflaterReady) inflateEnd(&inflater);
    if (fd >= 0 && !callerOwnsFd) npk::detail::ioClose(fd);
    key = npk::Key{};
}

namespace npk::detail {

// An Adler-32 sum over lower-cased ASCII letters. "A" counts as 97, so a and b both become 98;
// since 65536 mod 257 is 1, the bucket is 98 + 98 = 196. An empty name lands in bucket 1.
unsigned bucketOf(const char* name, std::size_t len) {
    constexpr std::uint32_t kMod = 65521;
    std::uint32_t a = 1, b = 0;
    for (std::size_t i = 0; i < len; ++i) {
        std::uint32_t c = static_cast<unsigned char>(name[i]);
        // Must fold exactly as equalsIgnoreCase does, or names that compare equal could fall into
        // different buckets and not be found.
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        a = (a + c) % kMod;
        b = (b + a) % kMod;
    }
    return ((b << 16) | a) % kBucketCount;
}

// Both sides must hold at least `len` bytes; the lookup compares the lengths first. Only ASCII
// letters are folded, other bytes must match exactly.
bool equalsIgnoreCase(const char* a, const char* b, std::size_t len) {
    for (std::size_t i = 0; i < len; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    return true;
}

}  // namespace npk::detail

namespace {

using npk::detail::ioReadAll;
using npk::detail::ioSeek;

// Codes other than these two, including 0 from an open hook that left errno alone, become the
// general open error.
int openErrorCode(int err) {
    if (err == ENOENT) return NPK_ERROR_FileNotFound;
    if (err == EEXIST) return NPK_ERROR_FileAlreadyExists;
    return NPK_ERROR_FileOpenError;
}

// Appends the entity to the package list and to its bucket chain, both in table order, so for
// duplicate names either kind of lookup finds the earliest entry. The lists hold the entity's
// address, so it must not move afterwards.
void addEntity(npk_package_s& pkg, npk_entity_s& e) {
    e.owner = &pkg;
    e.prev = pkg.last;
    if (pkg.last != nullptr)
        pkg.last->next = &e;
    else
        pkg.first = &e;
    pkg.last = &e;

    // Filled from the first entity on, so nothing has to be rebuilt when the package switches to
    // bucket lookup at its 257th entry.
    auto& bucket = pkg.buckets[npk::detail::bucketOf(e.name.data(), e.name.size())];
    e.bucketPrev = bucket.last;
    if (bucket.last != nullptr)
        bucket.last->bucketNext = &e;
    else
        bucket.first = &e;
    bucket.last = &e;

    ++pkg.count;
    if (pkg.count > npk::kLinearLookupLimit) pkg.useBuckets = true;
}

// Builds the entities from the deciphered table; every record and name must
// lie inside it.
int buildEntities(npk_package_s& pkg, const std::uint8_t* table, std::size_t tableLen,
                  std::uint32_t declared) {
    // Rejects an impossible count before memory is allocated for it: a table of 100 bytes has room
    // for at most 3 records, so a count of 4 fails here.
    if (declared > tableLen / npk::kRecordSize) return NPK_ERROR_NotValidPackage;
    // Allocated once at its final size, which keeps the addresses stored by addEntity valid.
    if (declared > 0) pkg.entities.reset(new npk_entity_s[declared]);
    std::size_t pos = 0;
    for (std::uint32_t i = 0; i < declared; ++i) {
        // The checks keep pos at or below tableLen, so this unsigned subtraction cannot wrap. An
        // entry with a 5-byte name moves pos from 0 to 28 and then to 33.
        if (tableLen - pos < npk::kRecordSize) return NPK_ERROR_NotValidPackage;
        npk_entity_s& e = pkg.entities[i];
        std::memcpy(e.record, table + pos, npk::kRecordSize);
        e.dataOffset = loadLE32(e.record + npk::record::dataOffset);
        e.storedSize = loadLE32(e.record + npk::record::storedSize);
        e.decodedSize = loadLE32(e.record + npk::record::decodedSize);
        e.flags = loadLE32(e.record + npk::record::flags);
        pos += npk::kRecordSize;
        // With a wrong key the data offsets come out as noise.
        if (npk::dataBelowTable(pkg.version) && e.dataOffset >= pkg.tableOffset)
            return NPK_ERROR_InvalidTeaKey;
        const std::size_t nameLen = loadLE16(e.record + npk::record::nameLength);
        if (tableLen - pos < nameLen) return NPK_ERROR_NotValidPackage;
        // The name has no terminator in the table, so its length must be passed along.
        e.name.assign(reinterpret_cast<const char*>(table + pos), nameLen);
        pos += nameLen;
        addEntity(pkg, e);
    }
    npk::storeLE32(pkg.header + npk::header::count, pkg.count);
    return NPK_SUCCESS;
}

// Expects the descriptor to stand at the start of the package, with fd, base, length and key
// already set. It may throw bad_alloc, which finishOpen catches.
int loadPackage(npk_package_s& pkg) {
    if (pkg.length < static_cast<std::int64_t>(npk::kHeaderSize))
        return NPK_ERROR_PackageIsNotReady;

    int rc =
        ioReadAll(pkg.fd, pkg.header, npk::kHeaderSize, NPK_PROCESSTYPE_HEADER, pkg.name.c_str());
    if (rc != NPK_SUCCESS) return rc;
    if (std::memcmp(pkg.header, npk::kSignature, 4) != 0 &&
        std::memcmp(pkg.header, npk::kSignatureAlt, 4) != 0)
        return NPK_ERROR_NotValidPackage;
    const auto version = static_cast<std::int32_t>(loadLE32(pkg.header + npk::header::version));
    if (version < npk::kFirstVersion) return NPK_ERROR_UnknownVersion;
    // A newer version, say 30, is handled by the rules of 27; the header bytes keep the original
    // number.
    pkg.version = version > npk::kLastVersion ? npk::kLastVersion : version;

    const auto declared = static_cast<std::int32_t>(loadLE32(pkg.header + npk::header::count));
    if (declared < 0) return NPK_ERROR_NotValidPackage;
    // Kept at zero while no entities exist; buildEntities writes the real count back.
    npk::storeLE32(pkg.header + npk::header::count, 0);

    pkg.tableOffset = loadLE32(pkg.header + npk::header::tableOffset);
    std::int64_t tableLen;
    if (npk::tableAfterHeader(pkg.version)) {
        // Held in 64 bits so that an end before the table offset gives a negative length below
        // instead of wrapping.
        const std::int64_t tableEnd = loadLE32(pkg.header + npk::header::tableEnd);
        if (tableEnd > pkg.length) return NPK_ERROR_PackageIsNotReady;
        tableLen = tableEnd - pkg.tableOffset;
        if (tableLen < 0) return NPK_ERROR_NotValidPackage;
        // The table is read on from the end of the header.
        if (tableLen > pkg.length - static_cast<std::int64_t>(npk::kHeaderSize))
            return NPK_ERROR_PackageIsNotReady;
    } else {
        if (pkg.tableOffset > pkg.length) return NPK_ERROR_PackageIsNotReady;
        tableLen = pkg.length - pkg.tableOffset;
        // Older tables lie behind the data and run to the end of the package: offset 900 in a
        // length of 1000 gives 100 bytes. The newer layout needs no seek because reading the
        // header left the position at byte 24.
        if (ioSeek(pkg.fd, pkg.base + pkg.tableOffset, SEEK_SET) != pkg.base + pkg.tableOffset)
            return NPK_ERROR_FileReadError;
    }

    std::vector<std::uint8_t> table(static_cast<std::size_t>(tableLen));
    rc = ioReadAll(pkg.fd, table.data(), table.size(), NPK_PROCESSTYPE_TABLE, pkg.name.c_str());
    if (rc != NPK_SUCCESS) return rc;
    // The whole table is deciphered in place before any record is parsed, as lengths and offsets
    // mean nothing until then.
    if (npk::tableUsesXxtea(pkg.version)) {
        npk::xxtea_decode_buffer(table.data(), table.size(), pkg.key, npk::masksTail(pkg.version));
    } else {
        npk::tea_decode_buffer(table.data(), table.size(), pkg.key, npk::masksTail(pkg.version));
    }
    return buildEntities(pkg, table.data(), table.size(), static_cast<std::uint32_t>(declared));
}

// Runs one open; on failure the handle (and its owned descriptor) is freed.
NPK_PACKAGE finishOpen(npk_package_s* pkg) {
    int rc;
    // Opening is offered through C functions, so running out of memory is turned into an error
    // code here.
    try {
        rc = loadPackage(*pkg);
    } catch (const std::bad_alloc&) {
        rc = NPK_ERROR_NotEnoughMemory;
    }
    if (rc != NPK_SUCCESS) {
        // Deleted before the error is recorded, so an error reported by a close hook cannot
        // replace the real cause.
        delete pkg;
        npk_error(rc);
        return nullptr;
    }
    return pkg;
}

// Null means out of memory and nothing else. Both callers have already refused a null key; a null
// name becomes an empty one.
npk_package_s* newPackage(const char* name, const int* key) {
    auto* pkg = new (std::nothrow) npk_package_s;
    if (pkg == nullptr) return nullptr;
    try {
        pkg->name = name != nullptr ? name : "";
    } catch (const std::bad_alloc&) {
        delete pkg;
        return nullptr;
    }
    pkg->key = npk::keyFromBytes(key);
    return pkg;
}

}  // namespace

extern "C" {

NPK_PACKAGE npk_package_open(const char* path, const int* key) {
    if (key == nullptr) {
        npk_error(NPK_ERROR_NeedTeaKey);
        return nullptr;
    }
    if (path == nullptr) {
        npk_error(NPK_ERROR_NotValidFileName);
        return nullptr;
    }
    npk_package_s* pkg = newPackage(path, key);
    if (pkg == nullptr) {
        npk_error(NPK_ERROR_NotEnoughMemory);
        return nullptr;
    }
    // Lets openErrorCode tell an error set by this open from an older one.
    errno = 0;
    pkg->fd = npk::detail::ioOpen(path);
    if (pkg->fd < 0) {
        // Read before the delete, since freeing memory may change errno.
        const int code = openErrorCode(errno);
        delete pkg;
        npk_error(code);
        return nullptr;
    }
    pkg->length = ioSeek(pkg->fd, 0, SEEK_END);
    // The length was found by seeking to the end, so the position has to go back to 0, where
    // loadPackage starts reading.
    if (pkg->length < 0 || ioSeek(pkg->fd, 0, SEEK_SET) != 0) {
        delete pkg;
        npk_error(NPK_ERROR_FileReadError);
        return nullptr;
    }
    return finishOpen(pkg);
}

// Opens a package embedded in a larger file. The descriptor stays the caller's on success and on
// failure, though its position is moved.
NPK_PACKAGE npk_package_open_with_fd(const char* name, int fd, int offset, int size,
                                     const int* key) {
    if (key == nullptr) {
        npk_error(NPK_ERROR_NeedTeaKey);
        return nullptr;
    }
    if (fd < 0) {
        npk_error(NPK_ERROR_FileOpenError);
        return nullptr;
    }
    npk_package_s* pkg = newPackage(name, key);
    if (pkg == nullptr) {
        npk_error(NPK_ERROR_NotEnoughMemory);
        return nullptr;
    }
    pkg->fd = fd;
    // Set before the first failure exit below, so that deleting pkg does not close the caller's
    // descriptor.
    pkg->callerOwnsFd = true;
    // The package starts `offset` bytes past the descriptor's position; later
    // seeks are relative to that start.
    pkg->base = ioSeek(fd, offset, SEEK_CUR);
    if (pkg->base < 0) {
        delete pkg;
        npk_error(NPK_ERROR_FileReadError);
        return nullptr;
    }
    if (size > 0) {
        pkg->length = size;
    } else {
        // Without a positive size the package runs to the end of the file: base 150 and end 1000
        // give a length of 850. Measuring moves the position, so it is set back to the base.
        const std::int64_t end = ioSeek(fd, 0, SEEK_END);
        if (end < pkg->base || ioSeek(fd, pkg->base, SEEK_SET) != pkg->base) {
            delete pkg;
            npk_error(NPK_ERROR_FileReadError);
            return nullptr;
        }
        pkg->length = end - pkg->base;
    }
    return finishOpen(pkg);
}

int npk_package_close(NPK_PACKAGE package) {
    if (package == nullptr) {
        npk_error(NPK_ERROR_PackageIsNull);
        return 0;
    }
    // Frees the entities too, so entity handles and their names must not be used after this.
    delete package;
    return NPK_SUCCESS;
}

NPK_ENTITY npk_package_get_entity(NPK_PACKAGE package, const char* name) {
    if (package == nullptr) {
        npk_error(NPK_ERROR_PackageIsNull);
        return nullptr;
    }
    if (name == nullptr) {
        npk_error(NPK_ERROR_SourceStringIsNull);
        return nullptr;
    }
    // Looks at no more than 512 bytes, so a name of 511 is the longest accepted and an overlong
    // one is not scanned to its end.
    const std::size_t len = strnlen(name, npk::kMaxNameLength);
    if (len >= npk::kMaxNameLength) {
        npk_error(NPK_ERROR_NotValidEntityName);
        return nullptr;
    }
    char wanted[npk::kMaxNameLength];
    // Only the requested name has its backslashes turned into "/"; stored names are compared as
    // they are. "UI\Main.png" thus finds "ui/main.png". The copy has no terminator, so `len` goes
    // with it.
    for (std::size_t i = 0; i < len; ++i) wanted[i] = name[i] == '\\' ? '/' : name[i];

    const bool viaBucket = package->useBuckets;
    npk_entity_s* e =
        viaBucket ? package->buckets[npk::detail::bucketOf(wanted, len)].first : package->first;
    // Follows the same kind of link to the end; bucketNext and next belong to different lists and
    // must not be mixed.
    for (; e != nullptr; e = viaBucket ? e->bucketNext : e->next) {
        if (e->name.size() == len && npk::detail::equalsIgnoreCase(e->name.data(), wanted, len)) {
            package->lastFound = e;
            return e;
        }
    }
    npk_error(NPK_ERROR_CannotFindEntity);
    return nullptr;
}

NPK_ENTITY npk_package_get_first_entity(NPK_PACKAGE package) {
    if (package == nullptr) {
        npk_error(NPK_ERROR_PackageIsNull);
        return nullptr;
    }
    // Null for an empty package, without recording an error.
    return package->first;
}

NPK_ENTITY npk_entity_next(NPK_ENTITY entity) {
    if (entity == nullptr) {
        npk_error(NPK_ERROR_EntityIsNull);
        return nullptr;
    }
    // Null after the last entity is the normal end of the walk and records no error, unlike a null
    // argument.
    return entity->next;
}

}  // extern "C"
