// libFuzzer target over the package reader: open, walk, look up and read.
//
// Input: one mode byte, then the package bytes.
//   bit 0  the entry table is given in the clear and enciphered here first
//          (with the test key, by the header's version), so that mutations
//          reach the entity parsing rather than dying in the cipher
//   bit 1  likewise each entry's stored bytes, by its flags
//   bit 2  read through a real descriptor (memfd, npk_package_open_with_fd)
//          instead of the memory file hooks
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_npk_key.h"
#include "npk/npk.h"
#include "npk/npk_cipher.h"
#include "npk/npk_format.h"

namespace {

// The memory file behind the hooks.
const std::uint8_t* g_data = nullptr;
std::size_t g_size = 0;
std::size_t g_pos = 0;

// All file state sits in the globals, so the handle is a fixed number that the other hooks ignore.
// Each open rewinds the one shared position.
int memOpen(const char*, const char*) {
    g_pos = 0;
    return 3;
}
int memClose(int) { return 0; }
// Returns a count of bytes, not of items as fread does, and a short one at the end: with 10 bytes
// left, a request for 4 items of 4 returns 10. A position at or past the end reads 0, and the
// comparison keeps the subtraction from wrapping.
std::size_t memRead(void* buf, std::size_t size, std::size_t count, int) {
    const std::size_t want = size * count;
    const std::size_t n = g_pos < g_size ? std::min(want, g_size - g_pos) : 0;
    if (n > 0) std::memcpy(buf, g_data + g_pos, n);
    g_pos += n;
    return n;
}
// A seek past the end is accepted, and memRead then gives nothing. A seek before the start returns
// -1 and leaves the position where it was.
long memSeek(int, long offset, int origin) {
    const long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? long(g_pos) : long(g_size);
    if (base + offset < 0) return -1;
    g_pos = std::size_t(base + offset);
    return long(g_pos);
}

// Enciphers the table in place, but first copies its clear bytes to clearTable, because
// encipherEntries must still read the records. Each early return leaves clearTable as it came,
// empty, and encipherEntries then does nothing.
void encipherTable(std::vector<std::uint8_t>& p, const npk::Key& key,
                   std::vector<std::uint8_t>& clearTable) {
    if (p.size() < npk::kHeaderSize) return;
    const auto version = static_cast<std::int32_t>(npk::loadLE32(p.data() + npk::header::version));
    if (version < npk::kFirstVersion) return;
    // A version above the last known one takes the last one's cipher and layout.
    const std::int32_t v = std::min(version, npk::kLastVersion);
    const std::uint32_t offset = npk::loadLE32(p.data() + npk::header::tableOffset);
    std::size_t at, len;
    if (npk::tableAfterHeader(v)) {
        const std::uint32_t end = npk::loadLE32(p.data() + npk::header::tableEnd);
        // Both fields are unsigned, so an end below the offset would wrap to a huge length.
        if (end < offset) return;
        // In this layout the header's offsets give only the table's length; its bytes start right
        // after the header.
        at = npk::kHeaderSize;
        len = std::min<std::size_t>(end - offset, p.size() - at);
    } else {
        if (offset > p.size()) return;
        at = offset;
        len = p.size() - offset;
    }
    clearTable.assign(p.begin() + std::ptrdiff_t(at), p.begin() + std::ptrdiff_t(at + len));
    if (npk::tableUsesXxtea(v))
        npk::xxtea_encode_buffer(p.data() + at, len, key, npk::masksTail(v));
    else
        npk::tea_encode_buffer(p.data() + at, len, key, npk::masksTail(v));
}

void encipherEntries(std::vector<std::uint8_t>& p, const npk::Key& key,
                     const std::vector<std::uint8_t>& table) {
    if (table.empty()) return;  // no table was found, so the header is short or refused
    const std::int32_t v =
        std::min(static_cast<std::int32_t>(npk::loadLE32(p.data() + npk::header::version)),
                 npk::kLastVersion);
    const bool mask = npk::masksTail(v);
    std::size_t pos = 0;
    // Handles at most 64 records. The name length is cut to what is left of the table, so pos
    // never passes the end and the subtraction cannot wrap: with 10 bytes left after a record and
    // a name length of 500, pos moves on by 10 and the loop ends.
    for (int i = 0; i < 64 && table.size() - pos >= npk::kRecordSize; ++i) {
        const std::uint8_t* r = table.data() + pos;
        const std::uint64_t off = npk::loadLE32(r + npk::record::dataOffset);
        const std::uint64_t len = npk::loadLE32(r + npk::record::storedSize);
        const std::uint32_t flags = npk::loadLE32(r + npk::record::flags);
        pos += npk::kRecordSize + std::min<std::size_t>(npk::loadLE16(r + npk::record::nameLength),
                                                        table.size() - pos - npk::kRecordSize);
        // The sum is taken in 64 bits, so two large 32-bit fields cannot wrap and slip under the
        // package size. Only this entry is skipped; the walk goes on.
        if (off + len > p.size()) continue;
        // With both ciphers set, XXTEA goes on first and TEA over it. An entry with the TEA flag
        // but not cipherAfterCompress gets no TEA here.
        if (flags & npk::flag::xxtea) npk::xxtea_encode_buffer(p.data() + off, len, key, mask);
        if ((flags & npk::flag::tea) && (flags & npk::flag::cipherAfterCompress))
            npk::tea_encode_buffer(p.data() + off, len, key, mask);
    }
}

void exercise(NPK_PACKAGE pkg) {
    std::string upper;
    int walked = 0;
    // The cap bounds the time one input can take, however many entities it yields.
    for (NPK_ENTITY e = npk_package_get_first_entity(pkg); e && walked < 4096;
         e = npk_entity_next(e), ++walked) {
        const char* name = npk_entity_get_name(e);
        upper.assign(name);
        // Looks each entity up under another spelling of its own name, so "ui/a.txt" is asked for
        // as "UI\A.TXT".
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            if (c == '/') c = '\\';
        }
        npk_package_get_entity(pkg, upper.c_str());
        int flags = 0;
        npk_entity_get_current_flag(e, &flags);
        npk_entity_is_ready(e);
        const NPK_SIZE size = npk_entity_get_size(e);
        const bool sizesHold = npk_entity_check(e) == 1;
        // The size comes from the input, so nothing above 1 MiB is allocated. Such entries still
        // get the partial reads below.
        if (size <= (1u << 20)) {
            std::vector<std::uint8_t> out(size);
            // A read the check refuses must fail too.
            if (npk_entity_read(e, out.data()) == 1 && !sizesHold) __builtin_trap();
        }
        const NPK_SIZE packed = npk_entity_get_packed_size(e);
        std::uint8_t part[24];
        // The cap of 24 is the size of part. The amount follows the packed size without taking off
        // the 8, so a packed size of 20 asks for 8 and 20, which together pass 20.
        npk_entity_read_partial(e, part, 8, int(std::min<NPK_SIZE>(packed, 24)));
        npk_entity_read_partial(e, part, 0, int(std::min<NPK_SIZE>(packed, 16)));
    }
    npk_package_get_entity(pkg, "UI\\TanKe.JSON");
    npk_package_get_entity(pkg, std::string(600, 'a').c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t mode = data[0];
    std::vector<std::uint8_t> package(data + 1, data + size);
    const npk::Key key = npk::keyFromBytes(kFuzzKey);
    if (mode & 1) {
        std::vector<std::uint8_t> table;
        encipherTable(package, key, table);
        // Needs the clear table from the step before, so bit 1 has no effect without bit 0: mode 3
        // enciphers both, mode 2 nothing.
        if (mode & 2) encipherEntries(package, key, table);
    }
    int words[4];
    std::memcpy(words, kFuzzKey, sizeof words);

    if (mode & 4) {
        const int fd = memfd_create("npk", 0);
        if (fd < 0) return 0;
        if (!package.empty() &&
            write(fd, package.data(), package.size()) != static_cast<ssize_t>(package.size())) {
            close(fd);
            return 0;
        }
        // The write left the descriptor's position at the end of the package.
        lseek(fd, 0, SEEK_SET);
        if (NPK_PACKAGE pkg = npk_package_open_with_fd("fuzz", fd, 0, 0, words)) {
            exercise(pkg);
            npk_package_close(pkg);
        }
        close(fd);
        return 0;
    }

    // The hooks read straight from this call's package, so it must stay unchanged and alive until
    // the package is closed.
    g_data = package.data();
    g_size = package.size();
    npk_io_open_func(memOpen);
    npk_io_close_func(memClose);
    npk_io_read_func(memRead);
    npk_io_seek_func(memSeek);
    if (NPK_PACKAGE pkg = npk_package_open("fuzz", words)) {
        exercise(pkg);
        npk_package_close(pkg);
    }
    // The hooks outlast this call but the bytes behind g_data do not, so they are taken out before
    // returning.
    npk_io_open_func(nullptr);
    npk_io_close_func(nullptr);
    npk_io_read_func(nullptr);
    npk_io_seek_func(nullptr);
    return 0;
}
