// Memory of protocol records. A record made on its own is one block holding
// its shared pointer's control block and the record; the records a message
// decode makes are laid out in arenas instead, one per record type, whose
// records share one control block (see "decode arenas" below). Record lists
// (record_list.h) keep their element pointers in blocks too. Blocks come from free lists of
// equal-sized blocks.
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
// The reference counts themselves are not atomic (see the root CMakeLists.txt):
// a record may move to another thread, but never be shared by two.
//
// Under AddressSanitizer a cached block is poisoned, so a record used after its
// release (or, for a decoded record, after the release of the last record of
// its arena) is still reported.
#pragma once

#include <bit>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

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
    static constexpr std::size_t kMaxCachedBlocks =
        Size < kMaxCachedBytes ? kMaxCachedBytes / Size : 1;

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
            return ::operator new (Size, std::align_val_t{Align});
        } else {
            return ::operator new(Size);
        }
    }

    static void release(void* block) noexcept {
        if constexpr (Align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            ::operator delete (block, std::align_val_t{Align});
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

// Inlined whole: a decode takes and gives one block per list it reads.
template <std::size_t Bytes = kMinPooledList>
[[gnu::always_inline]] inline void* takeListBlock(std::size_t bytes) {
    if constexpr (Bytes < kMaxPooledList) {
        if (bytes > Bytes) return takeListBlock<Bytes * 2>(bytes);
    }
    return BlockCache<Bytes, kMinPooledList>::take();
}

template <std::size_t Bytes = kMinPooledList>
[[gnu::always_inline]] inline void giveListBlock(void* block, std::size_t bytes) noexcept {
    if constexpr (Bytes < kMaxPooledList) {
        if (bytes > Bytes) return giveListBlock<Bytes * 2>(block, bytes);
    }
    BlockCache<Bytes, kMinPooledList>::give(block);
}

// A block of `bytes` for an object made and released often (a message): from
// the free lists up to their largest size, else from the heap.
inline void* takeBlock(std::size_t bytes) {
    return bytes <= kMaxPooledList ? takeListBlock(bytes) : ::operator new(bytes);
}
inline void giveBlock(void* block, std::size_t bytes) noexcept {
    if (bytes <= kMaxPooledList) {
        giveListBlock(block, bytes);
    } else {
        ::operator delete(block);
    }
}

}  // namespace detail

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

// Constructs an R at `at` from args; with none, default-initialised: every
// member of a record has its initial value declared, and value-initialising
// would first zero the whole record as well.
template <class R, class... A>
[[gnu::always_inline]] inline R* construct(void* at, A&&... args) {
    if constexpr (sizeof...(A) == 0) {
        return ::new (at) R;
    } else {
        return ::new (at) R(static_cast<A&&>(args)...);
    }
}

struct DestroyRecord {
    template <class R>
    void operator()(R* record) const noexcept {
        record->~R();
    }
};

// A record with its own control block, in one block from the free lists.
//
// boost::make_shared and allocate_shared also give one block, but they copy
// the new pointer once inside, which costs an extra increment and decrement of
// the count per record; a shared pointer made from a deleter and an allocator
// that hands back the reserved room costs neither.
template <class R, class... A>
[[gnu::always_inline]] inline boost::shared_ptr<R> makePooled(A&&... args) {
    using Block = RecordBlock<R>;
    void* block = Block::Cache::take();
    R* record;
    try {
        record = construct<R>(static_cast<char*>(block) + Block::kRecordOffset,
                              static_cast<A&&>(args)...);
    } catch (...) {
        Block::Cache::give(block);
        throw;
    }
    return boost::shared_ptr<R>(record, DestroyRecord{}, ControlAllocator<R, R>(block));
}

// ---- decode arenas ------------------------------------------------------------
//
// While a decode is open on a thread (DecodeScope), the records it makes of one
// type are laid out one after another in chunks of an arena, and every pointer
// to them shares the arena's single control block (boost::shared_ptr's
// aliasing constructor). A nested record then costs a bump of the arena's
// cursor and one count; the records of a list cost no count at all (the list
// holds the arena once, and its element pointers sit in the arena's list
// storage), so that releasing the message is a walk over the chunks instead
// of a control block per record with its two counts and two virtual calls.
//
// The arena lives as long as any pointer to any of its records, so a record a
// listener keeps stays valid (and keeps the rest of its arena's memory). The
// arena of a type holds the pointers to the nested records of the next types;
// since no record type contains itself, directly or through others (checked
// where records are declared), these references never form a cycle: releasing
// the last pointer into the outer arena destroys its records, which releases
// the next arena, and so on.
//
// The decode holds one reference to each arena it opened and drops it when the
// scope closes; the arena goes at once if nothing it made was kept.

// Chunk sizes: the first chunk of an arena holds a list of a hundred small
// records (the usual longest list of a message other than a roster), so that
// such a message takes no chunk of its own; each next one twice the last, up
// to the largest list block.
inline constexpr std::size_t kFirstChunk = 1024;
inline constexpr std::size_t kMaxChunk = kMaxPooledList;

// An arena the open decode holds, on the thread's list of them.
struct OpenArena {
    OpenArena* nextOpen = nullptr;
    void (*close)(OpenArena*) noexcept = nullptr;
};

struct DecodeState {
    OpenArena* open = nullptr;
    bool active = false;
};
inline thread_local DecodeState decodeState_{};

template <class R>
class RecordArena : private OpenArena {
    struct Chunk {
        Chunk* prev;
        std::size_t bytes;
        char* filled;  // the end of its records, once a later chunk is in use
    };
    static constexpr std::size_t kHeader =
        (sizeof(Chunk) + alignof(R) - 1) / alignof(R) * alignof(R);
    static_assert(alignof(R) <= kMinPooledList && kHeader + sizeof(R) <= kMaxChunk,
                  "a record must fit an arena chunk");
    static constexpr std::size_t kFirstChunkBytes =
        kHeader + sizeof(R) < kFirstChunk ? kFirstChunk : kHeader + sizeof(R);

public:
    // Not "= default": that would zero the first chunks.
    RecordArena() noexcept
        : indexNext_(reinterpret_cast<char*>(firstIndex_)),
          indexEnd_(reinterpret_cast<char*>(firstIndex_) + sizeof(firstIndex_)) {}
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    ~RecordArena() {
        char* filled = next_;
        for (Chunk* c = last_; c != nullptr;) {
            if constexpr (!std::is_trivially_destructible_v<R>) {
                char* const first = reinterpret_cast<char*>(c) + kHeader;
                for (char* at = filled; at != first;) {
                    at -= sizeof(R);
                    std::launder(reinterpret_cast<R*>(at))->~R();
                }
            }
            Chunk* const prev = c->prev;
            if (prev != nullptr) giveListBlock(c, c->bytes);  // the first is inside the arena
            c = prev;
            if (c) filled = c->filled;
        }
        for (Chunk* c = lastIndex_; c != nullptr;) {
            Chunk* const prev = c->prev;
            giveListBlock(c, c->bytes);
            c = prev;
        }
    }

    // The most bytes of one piece of list storage the arena gives.
    static constexpr std::size_t kMaxIndexPiece = 1024;

    // Room for `bytes` (a multiple of 8, at most kMaxIndexPiece) of a record
    // list's element pointers, valid as long as the arena.
    [[gnu::always_inline]] void* placeIndex(std::size_t bytes) {
        if (static_cast<std::size_t>(indexEnd_ - indexNext_) < bytes) growIndex();
        void* at = indexNext_;
        indexNext_ += bytes;
        return at;
    }

    // Room for n records one after another and for their n element pointers,
    // both from the chunks in use; false, taking nothing, when either falls
    // short (the caller then goes the way that grows the arena).
    [[gnu::always_inline]] bool takeRun(std::size_t n, char*& records, void*& index) noexcept {
        const std::size_t recordBytes = n * sizeof(R);
        const std::size_t indexBytes = n * sizeof(void*);
        if (static_cast<std::size_t>(end_ - next_) < recordBytes ||
            static_cast<std::size_t>(indexEnd_ - indexNext_) < indexBytes)
            return false;
        records = next_;
        next_ += recordBytes;
        index = indexNext_;
        indexNext_ += indexBytes;
        return true;
    }

    // Makes room for takeRun(n) where one chunk can hold the n records and one
    // piece of list storage their pointers.
    [[gnu::noinline]] void makeRoom(std::size_t n) {
        const std::size_t recordBytes = n * sizeof(R);
        if (recordBytes <= kMaxChunk - kHeader)
            while (static_cast<std::size_t>(end_ - next_) < recordBytes) grow(recordBytes);
        const std::size_t indexBytes = n * sizeof(void*);
        if (indexBytes <= kMaxIndexPiece &&
            static_cast<std::size_t>(indexEnd_ - indexNext_) < indexBytes)
            growIndex();
    }

    // The arena of R of the open decode on this thread, opening it on first
    // use; null when no decode is open.
    [[gnu::always_inline]] static RecordArena* current() {
        if (RecordArena* a = open_) return a;
        return decodeState_.active ? open() : nullptr;
    }

    // The arena of R of the open decode on this thread if it is open yet.
    [[gnu::always_inline]] static RecordArena* opened() noexcept { return open_; }

    template <class... A>
    [[gnu::always_inline]] boost::shared_ptr<R> make(A&&... args) {
        return boost::shared_ptr<R>(self_, place(static_cast<A&&>(args)...));
    }

    // A new record owned by the arena alone (a record list holds it through
    // one reference to the arena for all its records).
    template <class... A>
    [[gnu::always_inline]] R* place(A&&... args) {
        if (static_cast<std::size_t>(end_ - next_) < sizeof(R)) grow();
        R* record = construct<R>(next_, static_cast<A&&>(args)...);
        next_ += sizeof(R);
        return record;
    }

    // Hands f the room of n records one after another, to construct one in
    // each, in as few runs of the cursor as the chunks allow (one when they fit
    // the chunk in use). The cursor moves ahead of the construction, so only
    // for records the arena never destroys.
    template <class F>
    [[gnu::always_inline]] void placeEach(std::size_t n, F&& f) {
        static_assert(std::is_trivially_destructible_v<R>);
        for (;;) {
            const std::size_t room = static_cast<std::size_t>(end_ - next_);
            std::size_t run = n;
            if (room < n * sizeof(R)) {
                if (room < sizeof(R)) {
                    grow();
                    continue;
                }
                run = room / sizeof(R);
            }
            char* at = next_;
            next_ += run * sizeof(R);
            n -= run;
            for (char* const stop = next_; at != stop; at += sizeof(R)) f(static_cast<void*>(at));
            if (n == 0) return;
        }
    }

    // A reference to the arena, for what holds records made by place().
    const boost::shared_ptr<RecordArena>& owner() const noexcept { return self_; }

private:
    [[gnu::noinline]] static RecordArena* open() {
        boost::shared_ptr<RecordArena> self = makePooled<RecordArena>();
        RecordArena* a = self.get();
        a->self_ = std::move(self);
        a->close = &closeArena;
        DecodeState& state = decodeState_;
        a->nextOpen = state.open;
        state.open = a;
        open_ = a;
        return a;
    }

    static void closeArena(OpenArena* base) noexcept {
        RecordArena* a = static_cast<RecordArena*>(base);
        open_ = nullptr;
        boost::shared_ptr<RecordArena> decodesReference = std::move(a->self_);
    }

    // A new chunk, twice the last one or more so as to hold `need` bytes of
    // records, up to the largest (the first is always the arena's own).
    [[gnu::noinline]] void grow(std::size_t need = sizeof(R)) {
        Chunk* c;
        std::size_t bytes;
        if (last_ == nullptr) {
            c = reinterpret_cast<Chunk*>(firstChunk_);
            bytes = sizeof(firstChunk_);
        } else {
            bytes = last_->bytes * 2 < kMaxChunk ? last_->bytes * 2 : kMaxChunk;
            while (bytes < kMaxChunk && bytes - kHeader < need) bytes *= 2;
            c = static_cast<Chunk*>(takeListBlock(bytes));
        }
        *c = Chunk{last_, bytes, nullptr};
        if (last_) last_->filled = next_;
        last_ = c;
        next_ = reinterpret_cast<char*>(c) + kHeader;
        end_ = next_ + (bytes - kHeader) / sizeof(R) * sizeof(R);
    }

    [[gnu::noinline]] void growIndex() {
        const std::size_t bytes = kMaxChunk;
        Chunk* c = static_cast<Chunk*>(takeListBlock(bytes));
        *c = Chunk{lastIndex_, bytes, nullptr};
        lastIndex_ = c;
        indexNext_ = reinterpret_cast<char*>(c) + sizeof(Chunk);
        indexEnd_ = reinterpret_cast<char*>(c) + bytes;
    }

    Chunk* last_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    // Chunks of list storage (element pointers), apart from the records.
    Chunk* lastIndex_ = nullptr;
    char* indexNext_ = nullptr;
    char* indexEnd_ = nullptr;
    boost::shared_ptr<RecordArena> self_;  // the open decode's reference
    // The first chunk comes with the arena, so that a decode of a record or
    // two costs no chunk of its own.
    alignas(kMinPooledList) unsigned char firstChunk_[kFirstChunkBytes];
    // And so does the first piece of list storage, which holds the pointers
    // of such a list of a hundred records.
    alignas(kMinPooledList) unsigned char firstIndex_[kMaxIndexPiece];
    static inline thread_local RecordArena* open_ = nullptr;
};

}  // namespace detail

// Opens a decode on this thread for its lifetime: the records made meanwhile go
// to arenas (one per record type) instead of a block each. A scope inside an
// open one changes nothing. Closing it never invalidates a record.
class DecodeScope {
public:
    DecodeScope() noexcept : owner_(!detail::decodeState_.active) {
        if (owner_) detail::decodeState_.active = true;
    }
    ~DecodeScope() {
        if (!owner_) return;
        detail::DecodeState& state = detail::decodeState_;
        state.active = false;
        while (detail::OpenArena* a = state.open) {
            state.open = a->nextOpen;
            a->close(a);
        }
    }
    DecodeScope(const DecodeScope&) = delete;
    DecodeScope& operator=(const DecodeScope&) = delete;

private:
    bool owner_;
};

// A new record constructed from args: in the open decode's arena of its type,
// else in a block of its own.
template <class R, class... A>
[[gnu::always_inline]] inline boost::shared_ptr<R> makeRecord(A&&... args) {
    if (auto* arena = detail::RecordArena<R>::current())
        return arena->make(static_cast<A&&>(args)...);
    return detail::makePooled<R>(static_cast<A&&>(args)...);
}

}  // namespace net::protocol
