// Files: the ordinary file lookup and the writable path.
//
// Relative names are searched under the resource roots, in order, exactly in
// case (case-insensitive names belong to the package reader, not here).
// Absolute names are used unchanged. A relative name that no root holds is
// used as given, relative to the working directory.
//
// Buffers returned by getFileData come from std::malloc; the caller releases
// them with std::free. Engine thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Files {
public:
    static Files& instance();

    // Always ends with "/". Starts as the working directory; the test harness
    // and the runner set their own.
    const std::string& getWritablePath() const { return writablePath_; }
    // Adds the separator when it is missing; an empty path is ignored.
    void setWritablePath(const std::string& dir);

    void setResourceRoots(const std::vector<std::string>& roots);
    void addResourceRoot(const std::string& dir);
    const std::vector<std::string>& getResourceRoots() const { return roots_; }

    // Absolute names unchanged; else the first root holding the file; else
    // the name unchanged.
    std::string fullPathForFilename(const std::string& name) const;
    // A regular file at the looked-up path.
    bool isFileExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path);
    // A name that stays inside the resource roots: not empty, not absolute,
    // no ".." part.
    static bool isResourceName(const std::string& name);

    // The whole file, or null (size untouched): regular files only, opened
    // without waiting (a FIFO or device named as an asset gives null at
    // once). Text mode appends a NUL that size does not count.
    char* getFileData(const std::string& path, bool textMode, unsigned long& size) const;
    // Empty when missing.
    std::string getStringFromFile(const std::string& path) const;

    // Creates or replaces the file at path (used as given, not looked up) and
    // flushes it to the disk; an owner-only file is mode 0600 (an existing one
    // is closed to others too), any other 0644.
    bool writeData(const std::string& path, const void* bytes, size_t len, bool ownerOnly = false);
    bool removeFile(const std::string& path);
    // Creates the directory and its missing parents; true when it exists.
    bool createDirectory(const std::string& path);

private:
    Files();
    static std::string withSeparator(const std::string& dir);

    std::string writablePath_;
    std::vector<std::string> roots_;
};

}  // namespace engine
