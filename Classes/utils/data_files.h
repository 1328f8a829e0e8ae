// utils::DataFiles: the reader of the data package's files (the ini file,
// the configuration tables) as the configuration sees it, and
// utils::dataFiles, the active one. The asset layer's helper
// (assert::AssertHelper) is one and makes itself the active reader when it
// is initialised, so the configuration reads its files without knowing the
// asset layer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace utils {

class DataFiles {
public:
    // One loaded file: bytes from the C allocator, owned and freed by the
    // record, and their count. A record filled by loadData has a NUL after the
    // counted bytes; one filled by the asset layer's art or sound loads has none.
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

    virtual ~DataFiles() = default;

    // A file of the data package, with a NUL after its bytes.
    virtual bool loadData(const char* name, File& file) = 0;
    // Why the last failed load failed, for a log line.
    virtual const std::string& loadFailure() const = 0;
};

// The active reader; null until the asset layer's helper is initialised and
// after its cleanup.
inline DataFiles* dataFiles = nullptr;

}  // namespace utils
