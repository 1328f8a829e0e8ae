// The registration list shared by the keypad and touch dispatchers.
//
// A dispatch walks a snapshot of the entries, so a removed entry is marked as
// well as unlinked: the walk then skips it. Every live dispatcher of a kind is
// kept in a registry, so that a delegate destroyed while registered can leave
// them all.
#pragma once

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine::detail {

template <class Entry>
class DelegateList {
public:
    using Entries = std::vector<std::shared_ptr<Entry>>;

    Entries& entries() { return entries_; }
    const Entries& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }

    template <class Delegate>
    bool contains(const Delegate* delegate) const {
        return find(delegate) != entries_.end();
    }
    template <class Delegate>
    bool remove(const Delegate* delegate) {
        auto it = find(delegate);
        if (it == entries_.end()) return false;
        (*it)->removed = true;
        entries_.erase(it);
        return true;
    }
    void clear() {
        for (auto& entry : entries_) entry->removed = true;
        entries_.clear();
    }

private:
    template <class Delegate>
    typename Entries::const_iterator find(const Delegate* delegate) const {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const auto& e) { return e->delegate == delegate; });
    }

    Entries entries_;
};

// Every live dispatcher of one kind.
template <class Dispatcher>
std::unordered_set<Dispatcher*>& liveDispatchers() {
    static auto* all = new std::unordered_set<Dispatcher*>;
    return *all;
}

}  // namespace engine::detail
