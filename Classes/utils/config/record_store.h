// The owner of every configuration record: records are made here,
// value-initialised (every field zero, empty or its declared default), and
// freed together when the store goes, never before. Table vectors and the
// rest of the program hold plain pointers into it.
//
// The store needs no record type to be complete where it is declared or
// destroyed: each record carries the deleter of its own type.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace utils::config {

class RecordStore {
public:
    RecordStore() = default;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    template <class R>
    R* make() {
        Owned owned(new R(), [](void* record) { delete static_cast<R*>(record); });
        R* record = static_cast<R*>(owned.get());
        records_.push_back(std::move(owned));
        return record;
    }

    std::size_t size() const { return records_.size(); }
    // Room for `count` more records, so that a table's records are taken in
    // without the list growing row by row (it still grows geometrically).
    void reserveMore(std::size_t count) {
        const std::size_t wanted = records_.size() + count;
        if (wanted > records_.capacity()) records_.reserve(std::max(wanted, 2 * records_.capacity()));
    }

private:
    using Owned = std::unique_ptr<void, void (*)(void*)>;
    std::vector<Owned> records_;
};

}  // namespace utils::config
