// The owner of every configuration record: records are made here,
// value-initialised (every field zero, empty or its declared default), and
// freed together when the store goes, never before. Table vectors and the
// rest of the program hold plain pointers into it.
//
// The store needs no record type to be complete where it is declared or
// destroyed: each block of records carries the deleter of its own type.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace utils::config {

class RecordStore {
public:
    RecordStore() = default;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // `count` value-initialised records in one block, for a table's rows;
    // null for none. They stay together until the store goes.
    template <class R>
    R* makeBlock(std::size_t count) {
        if (count == 0) return nullptr;
        Owned owned(new R[count](), [](void* block) { delete[] static_cast<R*>(block); });
        R* block = static_cast<R*>(owned.get());
        blocks_.push_back(std::move(owned));
        return block;
    }

private:
    using Owned = std::unique_ptr<void, void (*)(void*)>;
    std::vector<Owned> blocks_;
};

}  // namespace utils::config
