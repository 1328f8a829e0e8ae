// Memory of protocol records: every record is one block holding its shared
// pointer's control block and the record, and record lists keep their element
// storage in blocks too. Blocks come from free lists of equal-sized blocks.
//
// Decoding a tank list creates, and destroys once the message has been posted,
// a few thousand small records and lists at a time. The heap keeps only a
// handful of small blocks per size for quick reuse, so most of them would go
// through its slow paths both ways; the free lists keep released blocks for
// the next message instead.
//
// Threads: messages are created and destroyed on the engine thread only, so in
// the running game there is one set of lists. The lists are per thread all the
// same, so that a test or tool thread that builds records never races with
// another: a block released on another thread than the one that made it joins
// that thread's list (every block is its own heap allocation). A list keeps at
// most kMaxCachedBytes of blocks; a thread's lists are freed when it exits.
//
// Under AddressSanitizer a cached block is poisoned, so a record used after its
// release is still reported.
#pragma once

#include <bit>
#include <cstddef>
#include <memory>
#include <new>

#include <boost/shared_ptr.hpp>

#if defined(__SANITIZE_ADDRESS__)
#define NET_PROTOCOL_POOL_ASAN_ 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NET_PROTOCOL_POOL_ASAN_ 1
#endif
#endif
#if defined(NET_PROTOCOL_POOL_ASAN_)
#include <sanitizer/asan_interface.h>
#endif

namespace net::protocol {

namespace detail {

// The most bytes one free list keeps; blocks beyond are returned to the heap.
inline constexpr std::size_t kMaxCachedBytes = 256 * 1024;

// The free list of blocks of one size and alignment, one per thread.
template <std::size_t Size, std::size_t Align>
class BlockCache {
    static_assert(Size >= sizeof(void*) && Align >= alignof(void*));
    static constexpr std::size_t kMaxCachedBlocks = Size < kMaxCachedBytes ? kMaxCachedBytes / Size : 1;

public:
    static void* take() {
        List& list = list_;
        if (Node* n = list.head) {
            unpoison(n);
            list.head = n->next;
            --list.count;
            return n;
        }
        return fresh();
    }

    static void give(void* block) noexcept {
        List& list = list_;
        if (list.count >= kMaxCachedBlocks) {
            release(block);
            return;
        }
        if (!list.reaperArmed) armReaper(list);
        Node* n = static_cast<Node*>(block);
        n->next = list.head;
        list.head = n;
        ++list.count;
        poison(n);
    }

private:
    struct Node {
        Node* next;
    };
    // Constant-initialised and trivially destructible, so taking and giving
    // reach it without a guard; the reaper empties it at thread exit and
    // leaves it full (count at the maximum), so later releases go to the heap.
    struct List {
        Node* head = nullptr;
        std::size_t count = 0;
        bool reaperArmed = false;
    };
    struct Reaper {
        ~Reaper() {
            List& list = list_;
            while (Node* n = list.head) {
                unpoison(n);
                list.head = n->next;
                release(n);
            }
            list.count = kMaxCachedBlocks;
        }
    };

    // A thread's list is emptied at its exit once it has made or kept a block.
    static void armReaper(List& list) {
        static thread_local Reaper reaper;
        (void)reaper;
        list.reaperArmed = true;
    }

    static void* fresh() {
        List& list = list_;
        if (!list.reaperArmed) armReaper(list);
        if constexpr (Align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            return ::operator new(Size, std::align_val_t{Align});
        } else {
            return ::operator new(Size);
        }
    }

    static void release(void* block) noexcept {
        if constexpr (Align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            ::operator delete(block, std::align_val_t{Align});
        } else {
            ::operator delete(block);
        }
    }

    static void poison([[maybe_unused]] Node* n) noexcept {
#if defined(NET_PROTOCOL_POOL_ASAN_)
        ASAN_POISON_MEMORY_REGION(n, Size);
#endif
    }
    static void unpoison([[maybe_unused]] Node* n) noexcept {
#if defined(NET_PROTOCOL_POOL_ASAN_)
        ASAN_UNPOISON_MEMORY_REGION(n, Size);
#endif
    }

    static inline thread_local List list_{};
};

// Element storage of record lists: sizes up to kMaxPooledList bytes are
// rounded up to a power of two and kept in that size's list; larger ones use
// the heap directly.
inline constexpr std::size_t kMinPooledList = 16;
inline constexpr std::size_t kMaxPooledList = 4096;

template <std::size_t Bytes = kMinPooledList>
void* takeListBlock(std::size_t bytes) {
    if constexpr (Bytes < kMaxPooledList) {
        if (bytes > Bytes) return takeListBlock<Bytes * 2>(bytes);
    }
    return BlockCache<Bytes, kMinPooledList>::take();
}

template <std::size_t Bytes = kMinPooledList>
void giveListBlock(void* block, std::size_t bytes) noexcept {
    if constexpr (Bytes < kMaxPooledList) {
        if (bytes > Bytes) return giveListBlock<Bytes * 2>(block, bytes);
    }
    BlockCache<Bytes, kMinPooledList>::give(block);
}

}  // namespace detail

// The allocator of record lists (vectors of shared pointers to records).
template <class T>
struct ListAllocator {
    using value_type = T;
    static_assert(alignof(T) <= detail::kMinPooledList);

    ListAllocator() noexcept = default;
    template <class U>
    ListAllocator(const ListAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > detail::kMaxPooledList / sizeof(T)) return std::allocator<T>().allocate(n);
        return static_cast<T*>(detail::takeListBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n > detail::kMaxPooledList / sizeof(T)) {
            std::allocator<T>().deallocate(p, n);
        } else {
            detail::giveListBlock(p, n * sizeof(T));
        }
    }

    template <class U>
    bool operator==(const ListAllocator<U>&) const noexcept {
        return true;
    }
};

// Room at the front of a record's block for its shared pointer's control block.
inline constexpr std::size_t kControlRoom = 40;

namespace detail {

template <class R>
struct RecordBlock {
    static constexpr std::size_t kAlign = alignof(R) < alignof(void*) ? alignof(void*) : alignof(R);
    static constexpr std::size_t kRecordOffset = (kControlRoom + kAlign - 1) / kAlign * kAlign;
    using Cache = BlockCache<kRecordOffset + sizeof(R), kAlign>;
};

// The allocator handed to boost::shared_ptr for its control block: it returns
// the room kept at the front of the record's block, and gives the whole block
// back when the control block goes (after the record itself).
template <class T, class R>
struct ControlAllocator {
    using value_type = T;
    void* block;

    explicit ControlAllocator(void* b) noexcept : block(b) {}
    template <class U>
    ControlAllocator(const ControlAllocator<U, R>& other) noexcept : block(other.block) {}

    T* allocate(std::size_t n) {
        static_assert(sizeof(T) <= kControlRoom && alignof(T) <= RecordBlock<R>::kAlign,
                      "the control block does not fit the room kept for it");
        if (n != 1) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T*, std::size_t) noexcept { RecordBlock<R>::Cache::give(block); }

    template <class U>
    bool operator==(const ControlAllocator<U, R>& other) const noexcept {
        return block == other.block;
    }
};

struct DestroyRecord {
    template <class R>
    void operator()(R* record) const noexcept {
        record->~R();
    }
};

}  // namespace detail

// A new record constructed from args, in one block from the free lists.
//
// boost::make_shared and allocate_shared also give one block, but they copy
// the new pointer once inside, which costs an atomic increment and decrement
// per record; a shared pointer made from a deleter and an allocator that hands
// back the reserved room costs neither.
template <class R, class... A>
[[gnu::always_inline]] inline boost::shared_ptr<R> makeRecord(A&&... args) {
    using Block = detail::RecordBlock<R>;
    void* block = Block::Cache::take();
    R* record;
    try {
        record = ::new (static_cast<char*>(block) + Block::kRecordOffset) R(static_cast<A&&>(args)...);
    } catch (...) {
        Block::Cache::give(block);
        throw;
    }
    return boost::shared_ptr<R>(record, detail::DestroyRecord{},
                                detail::ControlAllocator<R, R>(block));
}

}  // namespace net::protocol
