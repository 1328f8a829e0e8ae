// Lookups by field value over a table's rows in constant time: an index per
// (rows, field), built at the first lookup once the table has loaded and
// built again when the rows have changed since (in number or place). As with
// a scan, the first row in row order whose field equals the value wins.
//
// The indexes belong to the manager and are built from its lookups, which
// are const: like the lookups themselves they are for one thread at a time.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace utils::config {

class Lookups {
public:
    // The first row whose field equals `value`; null when none.
    template <class R, std::integral F, std::integral V>
    R* find(const std::vector<R*>& rows, F R::*field, const V& value) {
        ++finds_;
        Index<R, F>& index = indexOf(rows, field);
        R* row = index.find(static_cast<F>(value));
        // The same comparison as a scan, for a value that does not fit F.
        return row != nullptr && row->*field == value ? row : nullptr;
    }

    // Lookups so far, to show where they happen (a battle's frames make none).
    std::uint64_t count() const { return finds_; }

private:
    struct Base {
        virtual ~Base() = default;
        const void* rows = nullptr;
        std::uint64_t field = 0;
        const void* data = nullptr;  // the rows' storage when built
        std::size_t size = 0;        // and their number
    };

    // Open addressing over a power-of-two table at most half full.
    template <class R, class F>
    struct Index : Base {
        struct Slot {
            F key;
            R* row;  // null: empty
        };
        std::vector<Slot> slots;
        unsigned shift = 64;

        static std::size_t hash(F key, unsigned shift) {
            return static_cast<std::size_t>(
                (static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> shift);
        }

        void build(const std::vector<R*>& from, F R::*field) {
            const std::size_t capacity = std::bit_ceil(from.size() * 2 + 2);
            shift = 64 - static_cast<unsigned>(std::countr_zero(capacity));
            slots.assign(capacity, Slot{F{}, nullptr});
            const std::size_t mask = capacity - 1;
            for (R* row : from) {
                const F key = row->*field;
                for (std::size_t i = hash(key, shift);; i = (i + 1) & mask) {
                    Slot& s = slots[i];
                    if (s.row == nullptr) {
                        s = Slot{key, row};
                        break;
                    }
                    if (s.key == key) break;  // an earlier row keeps the value
                }
            }
        }

        R* find(F key) const {
            const std::size_t mask = slots.size() - 1;
            for (std::size_t i = hash(key, shift);; i = (i + 1) & mask) {
                const Slot& s = slots[i];
                if (s.row == nullptr) return nullptr;
                if (s.key == key) return s.row;
            }
        }
    };

    template <class R, class F>
    static std::uint64_t fieldKey(F R::*field) {
        static_assert(sizeof field <= sizeof(std::uint64_t));
        std::uint64_t key = 0;
        std::memcpy(&key, &field, sizeof field);
        return key;
    }

    template <class R, class F>
    Index<R, F>& indexOf(const std::vector<R*>& rows, F R::*field) {
        const std::uint64_t key = fieldKey(field);
        Base* found = nullptr;
        if (last_ != nullptr && last_->rows == &rows && last_->field == key) found = last_;
        for (std::size_t i = 0; found == nullptr && i < indexes_.size(); ++i)
            if (indexes_[i]->rows == &rows && indexes_[i]->field == key) found = indexes_[i].get();
        if (found == nullptr) {
            indexes_.push_back(std::make_unique<Index<R, F>>());
            found = indexes_.back().get();
            found->rows = &rows;
            found->field = key;
            found->size = ~std::size_t(0);
        }
        auto& index = static_cast<Index<R, F>&>(*found);
        if (index.data != rows.data() || index.size != rows.size()) {
            index.build(rows, field);
            index.data = rows.data();
            index.size = rows.size();
        }
        last_ = found;
        return index;
    }

    std::vector<std::unique_ptr<Base>> indexes_;
    Base* last_ = nullptr;
    std::uint64_t finds_ = 0;
};

}  // namespace utils::config
