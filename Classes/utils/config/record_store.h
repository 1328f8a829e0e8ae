// The owner of every configuration record: records are made here,
// value-initialised (every field zero, empty or its declared default), and
// freed together when the store goes, never before. Table vectors and the
// rest of the program hold plain pointers into it.
//
// The store needs no record type to be complete where it is declared or
// destroyed: each block of records carries the destroyer of its own type.
//
// The blocks of every table stand one after another in large regions mapped
// for the store, with huge pages asked for where the system has them: a first
// load meets fresh memory, and faulting the records in 4 KB at a time costs
// about as much as reading the rows that fill them. Where regions cannot be
// mapped (or under the sanitizers, which watch heap blocks), each block is a
// heap block of its own.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace utils::config {

namespace detail {

// Mapped memory that blocks are cut from, front to back.
class RecordRegions {
public:
    RecordRegions() = default;
    RecordRegions(const RecordRegions&) = delete;
    RecordRegions& operator=(const RecordRegions&) = delete;
    ~RecordRegions();

    // `bytes` of zeroed memory aligned for any record, valid until the
    // regions go; null when nothing can be mapped.
    void* take(std::size_t bytes) noexcept;

private:
    struct Region {
        char* base;
        std::size_t size;
    };
    std::vector<Region> regions_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace detail

class RecordStore {
public:
    RecordStore() = default;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;
    ~RecordStore() {
        for (const Block& b : blocks_) b.destroy(b.records, b.count);
    }

    // `count` value-initialised records in one block, for a table's rows;
    // null for none. They stay together until the store goes.
    template <class R>
    R* makeBlock(std::size_t count) {
        if (count == 0) return nullptr;
        // Room first, so that recording the block cannot throw once it is made.
        if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 8);
        R* block = nullptr;
        if (count <= kMostRecords / sizeof(R)) {
            if (void* memory = regions_.take(count * sizeof(R))) {
                block = static_cast<R*>(memory);
                std::size_t made = 0;
                try {
                    for (; made < count; ++made) ::new (block + made) R();
                } catch (...) {
                    destroyIn<R>(block, made);
                    throw;
                }
                blocks_.push_back({block, count, &destroyIn<R>});
                return block;
            }
        }
        block = new R[count]();
        blocks_.push_back({block, count, &deleteBlock<R>});
        return block;
    }

private:
    static constexpr std::size_t kMostRecords = std::size_t{1} << 40;

    struct Block {
        void* records;
        std::size_t count;
        void (*destroy)(void*, std::size_t) noexcept;
    };

    template <class R>
    static void destroyIn(void* records, std::size_t count) noexcept {
        R* const block = static_cast<R*>(records);
        for (std::size_t i = count; i > 0; --i) block[i - 1].~R();
    }
    template <class R>
    static void deleteBlock(void* records, std::size_t) noexcept {
        delete[] static_cast<R*>(records);
    }

    // Declared first, so that the regions go after the records in them.
    detail::RecordRegions regions_;
    std::vector<Block> blocks_;
};

}  // namespace utils::config
