// The asset helper: the abstract reader of the resource packages, and
// assert::helper, the process-wide pointer to the active one through which the
// ini reader and the language table read their files.
//
// Everything a reader of files needs is inline or pure virtual here, so code
// that only reads through assert::helper needs no link to the asset library.
// The package helpers below are defined by the asset library itself.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

namespace tinyxml2 {
class XMLDocument;
}

namespace assert {

class AssertHelper {
public:
    // One loaded file: bytes from the C allocator, owned and freed by the
    // record, and their count. A record filled by loadData has a NUL after the
    // counted bytes; one filled by loadAssert or loadSound has none.
    class File {
    public:
        File() = default;
        File(const File&) = delete;
        File& operator=(const File&) = delete;
        File(File&& other) noexcept
            : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
        File& operator=(File&& other) noexcept {
            if (this != &other)
                assign(std::exchange(other.data_, nullptr), std::exchange(other.size_, 0));
            return *this;
        }
        ~File() { std::free(data_); }

        char* data() const { return data_; }
        std::uint32_t size() const { return size_; }

        // Takes ownership of `bytes` (from malloc), freeing what was held.
        void assign(char* bytes, std::uint32_t size) {
            std::free(data_);
            data_ = bytes;
            size_ = size;
        }
        // Gives the bytes up to the caller, who frees them with std::free.
        char* release() {
            size_ = 0;
            return std::exchange(data_, nullptr);
        }

    private:
        char* data_ = nullptr;
        std::uint32_t size_ = 0;
    };

    AssertHelper() = default;
    AssertHelper(const AssertHelper&) = delete;
    AssertHelper& operator=(const AssertHelper&) = delete;
    virtual ~AssertHelper() { AssertHelper::cleanup(); }

    // Seeds the 48-bit random generator and makes this the active helper.
    virtual bool initialize();
    // Stops being the active helper.
    virtual void cleanup();

    // The writable path, ending with its separator.
    virtual const char* getDocumentPath() = 0;
    // A file of the data package, with a NUL after its bytes.
    virtual bool loadData(const char* name, File& file) = 0;
    // A file of the art packages (first package that has it), raw bytes.
    virtual bool loadAssert(const char* name, File& file) = 0;
    // A file of the sound package, raw bytes.
    virtual bool loadSound(const char* name, File& file) = 0;

    std::string getPathForFilename(const char* name);
    void* openPackage(const char* name, int* key);
    void closePackage(void*& package);
    bool loadFile(File& file, void* package, const char* name, int mode);
    bool getXML(const char* name, tinyxml2::XMLDocument& document);
    // Why the last failed loadFile failed (the package reader's error text),
    // for a log line.
    const std::string& loadFailure() const { return loadFailure_; }

private:
    std::string loadFailure_ = "not found";
};

// The active asset helper; null until one is initialised and after cleanup.
inline AssertHelper* helper = nullptr;

inline bool AssertHelper::initialize() {
    // Seeded from the wall time (time()), not from the device clock.
    ::srand48(static_cast<long>(::time(nullptr)));
    helper = this;
    return true;
}

inline void AssertHelper::cleanup() {
    // Another helper made active since stays active.
    if (helper == this) helper = nullptr;
}

}  // namespace assert
