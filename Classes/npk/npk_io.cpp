// File access of the reader: the replaceable file operations, the progress
// callback with its chunked reads, and the (empty) critical section switch.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "npk/npk_internal.h"

namespace {

// Null open, close, read and seek members select the system call. A descriptor made by an open
// hook has to be understood by the close, read and seek in force later, so install them as a
// matching set before opening a package.
struct Hooks {
    npk_open_func open = nullptr;
    npk_close_func close = nullptr;
    npk_read_func read = nullptr;
    npk_write_func write = nullptr;
    npk_seek_func seek = nullptr;
    npk_tell_func tell = nullptr;
    npk_rewind_func rewind = nullptr;
    npk_commit_func commit = nullptr;
};
Hooks g_hooks;

npk_callback g_callback = nullptr;
// Bytes between two progress reports; zero or less means the whole read is one chunk.
int g_chunkSize = 0;
bool g_criticalSection = false;

// Reads up to `len` bytes; stops early only at the end of the file or on an error.
std::size_t readSome(int fd, std::uint8_t* p, std::size_t len) {
    std::size_t done = 0;
    while (done < len) {
        std::size_t n = 0;
        if (g_hooks.read != nullptr) {
            // Called in the manner of fread with an element size of 1, so the returned element
            // count is also a byte count.
            n = g_hooks.read(p + done, 1, len - done, fd);
            if (n > len - done) n = 0;  // a hook claiming more than asked is broken
        } else {
            const ssize_t r = ::read(fd, p + done, len - done);
            // A signal that interrupts the read before data arrives is no failure, so the same
            // range is tried again.
            if (r < 0 && errno == EINTR) continue;
            n = r > 0 ? static_cast<std::size_t>(r) : 0;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

int readExactly(int fd, std::uint8_t* p, std::size_t len) {
    // Cleared so that a permission error left by some earlier call is not blamed on this read.
    // Running into the end of the file leaves it 0 and gives the plain read error.
    errno = 0;
    if (readSome(fd, p, len) == len) return NPK_SUCCESS;
    return (errno == EACCES || errno == EPERM) ? NPK_ERROR_PermissionDenied
                                               : NPK_ERROR_FileReadError;
}

}  // namespace

namespace npk::detail {

int ioOpen(const char* path) {
    // The hook is asked for "rb+" while the system path opens read-only, so a hook has to accept
    // that mode string itself.
    if (g_hooks.open != nullptr) return g_hooks.open(path, "rb+");
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void ioClose(int fd) {
    if (g_hooks.close != nullptr) {
        g_hooks.close(fd);
    } else {
        ::close(fd);
    }
}

// Returns the new position counted from the start of the file, which callers compare with the
// position they wanted.
std::int64_t ioSeek(int fd, std::int64_t offset, int origin) {
    if (g_hooks.seek != nullptr) return g_hooks.seek(fd, static_cast<long>(offset), origin);
    return ::lseek(fd, static_cast<off_t>(offset), origin);
}

// The callback runs before each chunk and once more at the end; returning 0 cancels. With 10 bytes
// and a chunk of 4 it sees 0, 4, 8 and then 10 done. After a cancel the buffer may be partly or
// even wholly filled, and the file position stays where reading stopped.
int ioReadAll(int fd, void* buffer, std::size_t len, int kind, const char* name) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    // Copied once so that a callback which disables or replaces itself does not change this read
    // halfway.
    const npk_callback callback = g_callback;
    if (callback == nullptr) return readExactly(fd, p, len);

    const std::size_t chunk = g_chunkSize > 0 ? static_cast<std::size_t>(g_chunkSize) : len;
    const auto total = static_cast<NPK_SIZE>(len);
    std::size_t done = 0;
    while (done < len) {
        if (callback(0, kind, name, static_cast<NPK_SIZE>(done), total) == 0)
            return NPK_ERROR_CancelByUser;
        const std::size_t n = std::min(chunk, len - done);
        const int rc = readExactly(fd, p + done, n);
        if (rc != NPK_SUCCESS) return rc;
        done += n;
    }
    // Also reached for a read of zero bytes, which therefore still produces one report, 0 of 0.
    if (callback(0, kind, name, static_cast<NPK_SIZE>(done), total) == 0)
        return NPK_ERROR_CancelByUser;
    return NPK_SUCCESS;
}

int ioReadAt(int fd, std::int64_t offset, void* buffer, std::size_t len, int kind,
             const char* name) {
    // pread would bypass a seek or read hook and gives no progress, so either one forces the
    // two-step way. That way moves the file position, while pread leaves it alone; callers must
    // not rely on the position afterwards.
    if (g_hooks.seek != nullptr || g_hooks.read != nullptr || g_callback != nullptr) {
        if (ioSeek(fd, offset, SEEK_SET) != offset) return NPK_ERROR_FileReadError;
        return ioReadAll(fd, buffer, len, kind, name);
    }
    // Seek and read in one system call.
    auto* p = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < len) {
        const ssize_t r = ::pread(fd, p + done, len - done, static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR) continue;
        // Zero means the file ended before `len` bytes were read, which counts as a read error
        // here.
        if (r <= 0) {
            return (r < 0 && (errno == EACCES || errno == EPERM)) ? NPK_ERROR_PermissionDenied
                                                                  : NPK_ERROR_FileReadError;
        }
        done += static_cast<std::size_t>(r);
    }
    return NPK_SUCCESS;
}

}  // namespace npk::detail

extern "C" {

// Takes effect with the next read; one already running keeps the callback and chunk size it
// started with.
void npk_enable_callback(npk_callback callback, int chunkSize) {
    g_callback = callback;
    g_chunkSize = chunkSize;
}

void npk_disable_callback(void) {
    g_callback = nullptr;
    g_chunkSize = 0;
}

void npk_enable_criticalsection(void) { g_criticalSection = true; }
void npk_disable_criticalsection(void) { g_criticalSection = false; }

// For open, close, read and seek, passing null brings the system call back.
void npk_io_open_func(npk_open_func func) { g_hooks.open = func; }
void npk_io_close_func(npk_close_func func) { g_hooks.close = func; }
void npk_io_read_func(npk_read_func func) { g_hooks.read = func; }
void npk_io_write_func(npk_write_func func) { g_hooks.write = func; }
void npk_io_seek_func(npk_seek_func func) { g_hooks.seek = func; }
void npk_io_tell_func(npk_tell_func func) { g_hooks.tell = func; }
void npk_io_rewind_func(npk_rewind_func func) { g_hooks.rewind = func; }
void npk_io_commit_func(npk_commit_func func) { g_hooks.commit = func; }

}  // extern "C"
