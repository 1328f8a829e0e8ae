/*
 * Finds, reads and writes files for the engine through one shared object. Reads first resolve a
 * name against the resource roots in the order they were added, then load the whole file into a
 * malloc buffer. Writing, removing and creating directories take the path as given, without a root
 * search. Stored directories end in a slash, so a root and a name can simply be joined.
 */
#include "engine/assets/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/base/log.h"
#include "engine/base/singleton.h"

namespace engine {
namespace {

Files* g_files = nullptr;

// stat follows symbolic links, so a link to a regular file passes, while directories and devices
// do not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Files& Files::instance() {
    return detail::resettableInstance(g_files, [] { return new Files(); });
}

Files::Files() {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    // If the current directory cannot be read, a relative path stands in, so the writable path is
    // not left empty.
    writablePath_ = ec ? "./" : withSeparator(cwd.string());
}

std::string Files::withSeparator(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

void Files::setWritablePath(const std::string& dir) {
    if (dir.empty()) {
        detail::engineLog("Files: empty writable path ignored");
        return;
    }
    writablePath_ = withSeparator(dir);
}

void Files::setResourceRoots(const std::vector<std::string>& roots) {
    roots_.clear();
    for (const auto& root : roots) addResourceRoot(root);
}

void Files::addResourceRoot(const std::string& dir) {
    if (!dir.empty()) roots_.push_back(withSeparator(dir));
}

bool Files::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Accepts relative names with no ".." component. Whole components are compared, so "a/../b" and
// "a/.." fail but "a..b" passes.
bool Files::isResourceName(const std::string& name) {
    if (name.empty() || isAbsolutePath(name)) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(start, slash - start, "..") == 0) return false;
        start = slash + 1;
    }
    return true;
}

// The first root holding a regular file of that name wins. With no match the name comes back
// unchanged, so callers then try it relative to the current directory; a non-empty result does not
// prove that the file exists.
std::string Files::fullPathForFilename(const std::string& name) const {
    if (name.empty() || isAbsolutePath(name)) return name;
    for (const auto& root : roots_) {
        std::string candidate = root + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return name;
}

bool Files::isFileExist(const std::string& path) const {
    return isRegularFile(fullPathForFilename(path));
}

// The caller owns the buffer and must release it with free. On failure the result is null and size
// is left untouched; an empty file still gives a non-null buffer with size 0.
char* Files::getFileData(const std::string& path, bool textMode, unsigned long& size) const {
    std::string full = fullPathForFilename(path);
    if (full.empty()) return nullptr;
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // Read until the end rather than trusting the size: the file may change
    // while it is read.
    size_t capacity = static_cast<size_t>(st.st_size) + 1;
    size_t used = 0;
    char* buffer = static_cast<char*>(std::malloc(capacity));
    while (buffer) {
        // The spare byte lets an unchanged file finish without growing: 10 bytes get a capacity of
        // 11, and the next read returns 0. Only a file that grew fills the buffer, which then
        // doubles to 22.
        if (used == capacity) {
            char* grown = static_cast<char*>(std::realloc(buffer, capacity * 2));
            if (!grown) {
                std::free(buffer);
                buffer = nullptr;
                break;
            }
            buffer = grown;
            capacity *= 2;
        }
        ssize_t n = ::read(fd, buffer + used, capacity - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::free(buffer);
            buffer = nullptr;
            break;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!buffer) {
        detail::engineLog("Files: cannot read %s", full.c_str());
        return nullptr;
    }
    if (textMode) {
        // The terminator needs one byte beyond the data. It is not counted in size.
        if (used == capacity) {
            char* grown = static_cast<char*>(std::realloc(buffer, capacity + 1));
            if (!grown) {
                std::free(buffer);
                return nullptr;
            }
            buffer = grown;
        }
        buffer[used] = '\0';
    }
    size = used;
    return buffer;
}

// A file that cannot be read and an empty one both give an empty string.
std::string Files::getStringFromFile(const std::string& path) const {
    unsigned long size = 0;
    std::unique_ptr<char, decltype(&std::free)> data(getFileData(path, false, size), &std::free);
    return data ? std::string(data.get(), size) : std::string();
}

bool Files::writeData(const std::string& path, const void* bytes, size_t len, bool ownerOnly) {
    // Null bytes are allowed with length 0, which leaves an empty file.
    if (path.empty() || (len > 0 && !bytes)) return false;
    int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0644);
    if (fd < 0) {
        detail::engineLog("Files: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // The mode of open only applies to a new file.
    if (ownerOnly && ::fchmod(fd, 0600) != 0) {
        detail::engineLog("Files: cannot close %s to others", path.c_str());
        ::close(fd);
        return false;
    }
    const char* p = static_cast<const char*>(bytes);
    size_t left = len;
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped. A
        // zero result counts as failure, since retrying it could loop without end.
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    // Close runs even after a failed write, so the descriptor is released, and its own error also
    // fails the call.
    if (::close(fd) != 0) ok = false;
    if (!ok) detail::engineLog("Files: write of %s failed", path.c_str());
    return ok;
}

bool Files::removeFile(const std::string& path) {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool Files::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Success is judged by the directory being there, because create_directories returns false for
    // one that already exists.
    return std::filesystem::is_directory(path, ec);
}

}  // namespace engine
