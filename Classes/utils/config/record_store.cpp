#include "utils/config/record_store.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define UTILS_CONFIG_HEAP_ONLY_ 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UTILS_CONFIG_HEAP_ONLY_ 1
#endif
#endif

namespace utils::config::detail {

#if defined(__linux__) && !defined(UTILS_CONFIG_HEAP_ONLY_) && defined(MAP_NORESERVE)

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// A region is reserved whole, and only the pages the records touch are
// backed; the sample tables grown tenfold fill about one.
constexpr std::size_t kRegionBytes = std::size_t{32} << 20;
constexpr std::size_t kAlign = alignof(std::max_align_t);
}  // namespace

RecordRegions::~RecordRegions() {
    for (const Region& r : regions_) ::munmap(r.base, r.size);
}

void* RecordRegions::take(std::size_t bytes) noexcept {
    bytes = (bytes + kAlign - 1) / kAlign * kAlign;
    if (static_cast<std::size_t>(end_ - next_) < bytes) {
        const std::size_t size =
            bytes > kRegionBytes ? (bytes + kHugePage - 1) / kHugePage * kHugePage : kRegionBytes;
        // One huge page more, to start the region on a huge page boundary.
        const std::size_t mapped = size + kHugePage;
        void* memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory == MAP_FAILED) return nullptr;
        char* const base = static_cast<char*>(memory);
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(base);
        char* const start = base + ((kHugePage - at % kHugePage) % kHugePage);
#if defined(MADV_HUGEPAGE)
        // Before the first touch, so that the pages come in whole; a refusal
        // leaves ordinary pages.
        (void)::madvise(start, size, MADV_HUGEPAGE);
#endif
        regions_.push_back({base, mapped});
        next_ = start;
        end_ = start + size;
    }
    void* block = next_;
    next_ += bytes;
    return block;
}

#else

RecordRegions::~RecordRegions() = default;
void* RecordRegions::take(std::size_t) noexcept { return nullptr; }

#endif

}  // namespace utils::config::detail
