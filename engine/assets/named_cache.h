// NamedCache: the name -> object table shared by the engine's caches
// (textures, sprite frames, animations, shader programs).
//
// The cache holds one reference per entry; the same object may sit under
// several names. Entries are kept in name order, so walks are deterministic.
// Releases happen after the table has changed, so a destructor that reaches
// back into the cache sees a consistent table.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::detail {

template <class T>
class NamedCache {
public:
    NamedCache() = default;
    NamedCache(const NamedCache&) = delete;
    NamedCache& operator=(const NamedCache&) = delete;
    ~NamedCache() { clear(); }

    T* find(const std::string& name) const {
        auto it = entries_.find(name);
        return it == entries_.end() ? nullptr : it->second;
    }

    // Retains the object; an entry of the same name is replaced.
    void put(const std::string& name, T* object) {
        object->retain();
        auto [it, added] = entries_.emplace(name, object);
        if (added) return;
        T* old = it->second;
        it->second = object;
        old->release();
    }

    bool remove(const std::string& name) {
        auto it = entries_.find(name);
        if (it == entries_.end()) return false;
        T* old = it->second;
        entries_.erase(it);
        old->release();
        return true;
    }

    // Removes every entry that holds the object; gives how many.
    size_t removeObject(const T* object) {
        return removeIf([object](T* held) { return held == object; });
    }

    // Removes the objects whose only references are this cache's entries;
    // gives how many entries went.
    size_t removeUnused() {
        std::unordered_map<const T*, unsigned> held;
        for (auto& [name, object] : entries_) ++held[object];
        return removeIf([&held](T* object) { return object->retainCount() == held[object]; });
    }

    void clear() {
        std::map<std::string, T*> old;
        old.swap(entries_);
        for (auto& [name, object] : old) object->release();
    }

    size_t size() const { return entries_.size(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (auto& [name, object] : entries_) out.push_back(name);
        return out;
    }

private:
    template <class Pred>
    size_t removeIf(Pred drop) {
        std::vector<T*> dropped;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (drop(it->second)) {
                dropped.push_back(it->second);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        for (T* o : dropped) o->release();
        return dropped.size();
    }

    std::map<std::string, T*> entries_;
};

}  // namespace engine::detail
