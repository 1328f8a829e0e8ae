// Lists of records (the RecordList<R> field type).
//
// A list holds plain pointers to its records (RecordRef<R>) and owns them
// itself, without a count per record: the records a decode reads into a list
// live in that decode's arena of R (record_pool.h), and the list holds one
// reference to the arena; a record appended as a shared pointer is kept by
// the list in a side list of its own. Copies of a list share its records, as
// copies of a vector of shared pointers do.
//
// An element is pointer-like (->, *, get(), a test for null); a pointer that
// owns the record beyond the list is share(i), which costs one count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "net/protocol/record_pool.h"

namespace net::protocol {

// One element of a record list: a pointer the list owns; null for a hole.
template <class R>
class RecordRef {
public:
    using element_type = R;

    RecordRef() noexcept = default;
    RecordRef(std::nullptr_t) noexcept {}
    explicit RecordRef(R* record) noexcept : record_(record) {}

    R* get() const noexcept { return record_; }
    R& operator*() const noexcept { return *record_; }
    R* operator->() const noexcept { return record_; }
    explicit operator bool() const noexcept { return record_ != nullptr; }
    friend bool operator==(RecordRef a, RecordRef b) noexcept { return a.record_ == b.record_; }
    friend bool operator==(RecordRef a, std::nullptr_t) noexcept { return a.record_ == nullptr; }

private:
    R* record_ = nullptr;
};

namespace detail {
struct RecordListAccess;
}

template <class R>
class RecordList {
public:
    using value_type = RecordRef<R>;
    using size_type = std::size_t;
    using reference = RecordRef<R>&;
    using const_reference = const RecordRef<R>&;
    using iterator = RecordRef<R>*;
    using const_iterator = const RecordRef<R>*;

    RecordList() noexcept = default;
    RecordList(std::initializer_list<boost::shared_ptr<R>> records) {
        reserve(records.size());
        for (const auto& r : records) push_back(r);
    }
    RecordList(const RecordList& other) : keep_(other.keep_) {
        if (other.hand_) hand_ = std::make_unique<Hand>(*other.hand_);
        reserve(other.size_);
        for (std::size_t i = 0; i < other.size_; ++i) items_[i] = other.items_[i];
        size_ = other.size_;
    }
    RecordList(RecordList&& other) noexcept
        : items_(std::exchange(other.items_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          borrowed_(std::exchange(other.borrowed_, false)),
          keep_(std::move(other.keep_)),
          hand_(std::move(other.hand_)) {}
    RecordList& operator=(const RecordList& other) {
        if (this != &other) *this = RecordList(other);
        return *this;
    }
    RecordList& operator=(RecordList&& other) noexcept {
        if (this != &other) {
            release();
            items_ = std::exchange(other.items_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
            borrowed_ = std::exchange(other.borrowed_, false);
            keep_ = std::move(other.keep_);
            hand_ = std::move(other.hand_);
        }
        return *this;
    }
    // Inlined: a record's lists go with it, most of them empty or borrowed.
    [[gnu::always_inline]] ~RecordList() {
        if (items_ && !borrowed_) deallocate(items_, capacity_);
    }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::size_t capacity() const noexcept { return capacity_; }

    const RecordRef<R>& operator[](std::size_t i) const noexcept { return items_[i]; }
    const RecordRef<R>& front() const noexcept { return items_[0]; }
    const RecordRef<R>& back() const noexcept { return items_[size_ - 1]; }
    const RecordRef<R>* data() const noexcept { return items_; }
    const_iterator begin() const noexcept { return items_; }
    const_iterator end() const noexcept { return items_ + size_; }

    // Lists are equal when they hold the same records (not equal copies).
    friend bool operator==(const RecordList& a, const RecordList& b) noexcept {
        if (a.size_ != b.size_) return false;
        for (std::size_t i = 0; i < a.size_; ++i)
            if (a.items_[i] != b.items_[i]) return false;
        return true;
    }

    // A pointer to element i that keeps the record alive on its own; null for
    // a hole.
    boost::shared_ptr<R> share(std::size_t i) const {
        R* record = items_[i].get();
        if (record == nullptr) return {};
        if (hand_)
            for (const auto& r : *hand_)
                if (r.get() == record) return r;
        return boost::shared_ptr<R>(keep_, record);
    }

    // Appends the record (or a hole, for a null pointer); the list keeps it.
    void push_back(const boost::shared_ptr<R>& record) {
        if (size_ == capacity_) grow(capacity_ ? capacity_ * 2 : 1);
        if (record) {
            if (!hand_) hand_ = std::make_unique<Hand>();
            hand_->push_back(record);
        }
        items_[size_++] = RecordRef<R>(record.get());
    }

    void reserve(std::size_t n) {
        if (n > capacity_) grow(n);
    }

    void clear() noexcept {
        if (fresh()) return;  // nothing to let go of
        size_ = 0;
        if (borrowed_) {  // the storage goes with the arena
            items_ = nullptr;
            capacity_ = 0;
            borrowed_ = false;
        }
        keep_.reset();
        hand_.reset();
    }

    void shrink_to_fit() {
        if (size_ == capacity_) return;
        RecordList smaller(*this);
        *this = std::move(smaller);
    }

private:
    friend struct detail::RecordListAccess;
    using Hand = std::vector<boost::shared_ptr<R>>;
    static constexpr std::size_t kPooledItems = detail::kMaxPooledList / sizeof(RecordRef<R>);

    // Nothing held and no storage, as when made with its record.
    [[gnu::always_inline]] bool fresh() const noexcept {
        return items_ == nullptr && keep_.use_count() == 0 && !hand_;
    }

    static RecordRef<R>* allocate(std::size_t n) {
        if (n > kPooledItems) return std::allocator<RecordRef<R>>().allocate(n);
        return static_cast<RecordRef<R>*>(detail::takeListBlock(n * sizeof(RecordRef<R>)));
    }
    static void deallocate(RecordRef<R>* p, std::size_t n) noexcept {
        if (n > kPooledItems) {
            std::allocator<RecordRef<R>>().deallocate(p, n);
        } else {
            detail::giveListBlock(p, n * sizeof(RecordRef<R>));
        }
    }

    // Moves the elements to room for n of them (n above the size).
    void grow(std::size_t n) {
        RecordRef<R>* next = allocate(n);
        for (std::size_t i = 0; i < size_; ++i) next[i] = items_[i];
        if (items_ && !borrowed_) deallocate(items_, capacity_);
        items_ = next;
        capacity_ = static_cast<std::uint32_t>(n);
        borrowed_ = false;
    }

    void release() noexcept {
        if (items_ && !borrowed_) deallocate(items_, capacity_);
        items_ = nullptr;
        borrowed_ = false;
        size_ = capacity_ = 0;
        keep_.reset();
        hand_.reset();
    }

    RecordRef<R>* items_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    bool borrowed_ = false;         // the storage is the arena's (of keep_)
    boost::shared_ptr<void> keep_;  // the decode arena of the records read into the list
    std::unique_ptr<Hand> hand_;    // records appended as shared pointers
};

namespace detail {

// What the codec needs of a list: filling it from a decode's arena.
struct RecordListAccess {
    // Empties the list and makes it hold `owner` (the arena its records will
    // come from) with room for n records; returns where they go.
    template <class R>
    [[gnu::always_inline]] static RecordRef<R>* startFrom(RecordList<R>& list,
                                                          RecordArena<R>& arena, std::size_t n) {
        // A list freshly made with its record (as in every decode) has nothing
        // to let go of.
        list.clear();
        list.keep_ = arena.owner();
        if (n <= list.capacity_) return list.items_;
        const std::size_t bytes = n * sizeof(RecordRef<R>);
        if (bytes > RecordArena<R>::kMaxIndexPiece) {
            list.grow(n);
            return list.items_;
        }
        if (list.items_) list.deallocate(list.items_, list.capacity_);
        list.items_ = static_cast<RecordRef<R>*>(arena.placeIndex(bytes));
        list.capacity_ = static_cast<std::uint32_t>(n);
        list.borrowed_ = true;
        return list.items_;
    }
    // Whether the list holds nothing and no storage, as when made with its record.
    template <class R>
    [[gnu::always_inline]] static bool fresh(const RecordList<R>& list) noexcept {
        return list.fresh();
    }

    // Room for filling a list freshly made with its record (as in every
    // decode) with n records: room for n records one after another that the
    // arena has at hand, and for their pointers. False, taking nothing, when
    // the list is not fresh or the arena would have to grow. The caller
    // constructs the records and their pointers, then hands them to adopt().
    template <class R>
    [[gnu::always_inline]] static bool roomForFresh(const RecordList<R>& list,
                                                    RecordArena<R>& arena, std::size_t n,
                                                    char*& records, RecordRef<R>*& out) noexcept {
        if (!fresh(list)) return false;
        void* index;
        if (!arena.takeRun(n, records, index)) return false;
        out = static_cast<RecordRef<R>*>(index);
        return true;
    }
    // Makes the fresh list hold the n records whose pointers are at out.
    template <class R>
    [[gnu::always_inline]] static void adopt(RecordList<R>& list, RecordArena<R>& arena,
                                             RecordRef<R>* out, std::size_t n) noexcept {
        // A fresh list's keep_ holds nothing, so its destruction does nothing
        // and the new reference is moved into its place: no release to allow
        // for, and the count is taken from the arena's reference rather than
        // read back from the list's just-written one.
        boost::shared_ptr<void> reference = arena.owner();
        ::new (static_cast<void*>(&list.keep_)) boost::shared_ptr<void>(std::move(reference));
        list.items_ = out;
        list.size_ = list.capacity_ = static_cast<std::uint32_t>(n);
        list.borrowed_ = true;
    }
    // Counts n more elements, written at end() into reserved room.
    template <class R>
    static void grownBy(RecordList<R>& list, std::size_t n) noexcept {
        list.size_ += static_cast<std::uint32_t>(n);
    }
    // Appends a record owned by the list's arena; room must be reserved.
    template <class R>
    [[gnu::always_inline]] static void appendReserved(RecordList<R>& list, R* record) noexcept {
        list.items_[list.size_++] = RecordRef<R>(record);
    }
};

}  // namespace detail

}  // namespace net::protocol
