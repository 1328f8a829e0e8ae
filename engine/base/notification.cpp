/*
 * Registers observers by name and calls them on a post. Each entry is shared between the centre's
 * list and the snapshots of running posts, so its removed flag reaches a post already under way.
 * Every target counts its registrations in observed_, which lets the EngineObject destructor skip
 * the search when there are none. A global set of centres makes that search possible.
 */
#include "engine/base/notification.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/log.h"

namespace engine {
namespace {

std::unordered_set<NotificationCenter*>& centres() {
    // Never destroyed, so centres released during exit still find it.
    static auto* all = new std::unordered_set<NotificationCenter*>;
    return *all;
}

}  // namespace

NotificationCenter* NotificationCenter::create() { return autoreleased(new NotificationCenter); }

NotificationCenter::NotificationCenter() { centres().insert(this); }

NotificationCenter::~NotificationCenter() {
    // post still touches the centre after its handlers return, so it must outlive them.
    if (postDepth_ > 0) detail::reportMisuse("notification centre destroyed during its own post");
    centres().erase(this);
    // Lowers the targets' counts; otherwise they would claim registrations that no centre holds.
    for (auto& [name, list] : observers_)
        for (auto& entry : list) unlink(*entry);
}

// Marks the entry and lowers the target's count; taking it out of the list is the caller's job.
// The early return keeps the count from falling twice.
void NotificationCenter::unlink(Entry& entry) {
    if (entry.removed) return;
    entry.removed = true;
    if (entry.target->observed_ > 0) --entry.target->observed_;
}

bool NotificationCenter::addObserver(EngineObject* target, ObjectHandler handler,
                                     const std::string& name, EngineObject* sender) {
    if (!target || !handler) return false;
    // A list made here gets its first entry below, since it cannot hold a duplicate; no empty list
    // stays in the map.
    EntryList& list = observers_[name];
    // The sender is not compared: a second registration with another sender is refused too.
    for (auto& entry : list)
        if (entry->target == target) return false;
    list.push_back(std::make_shared<Entry>(Entry{target, handler, sender}));
    ++target->observed_;
    return true;
}

bool NotificationCenter::removeObserver(EngineObject* target, const std::string& name) {
    auto it = observers_.find(name);
    if (it == observers_.end()) return false;
    EntryList& list = it->second;
    for (auto e = list.begin(); e != list.end(); ++e) {
        if ((*e)->target == target) {
            // Must come before erase, which may free the entry.
            unlink(**e);
            list.erase(e);
            if (list.empty()) observers_.erase(it);
            return true;
        }
    }
    return false;
}

int NotificationCenter::removeAllObservers(EngineObject* target) {
    return removeEntriesOf(target, false);
}

// Covers all names of this centre and drops lists that become empty. The target is only compared
// and counted down, never called, so this also works from its base destructor.
int NotificationCenter::removeEntriesOf(const EngineObject* target, bool destroyed) {
    int removed = 0;
    for (auto it = observers_.begin(); it != observers_.end();) {
        EntryList& list = it->second;
        for (auto e = list.begin(); e != list.end();) {
            if ((*e)->target != target) {
                ++e;
                continue;
            }
            if (destroyed)
                detail::engineLog("observer destroyed while registered for %s", it->first.c_str());
            unlink(**e);
            e = list.erase(e);
            ++removed;
        }
        it = list.empty() ? observers_.erase(it) : std::next(it);
    }
    return removed;
}

void NotificationCenter::post(const std::string& name, EngineObject* object) {
    auto it = observers_.find(name);
    if (it == observers_.end()) return;
    // Copies the pointers, not the entries. Handlers may change or erase the original list, so
    // neither it nor the iterator is used from here on.
    EntryList snapshot = it->second;
    ++postDepth_;
    for (auto& entry : snapshot) {
        if (entry->removed) continue;
        // A null sender accepts any object. An entry with sender X runs for post(name, X) but not
        // for post(name, Y) or post(name).
        if (entry->sender && entry->sender != object) continue;
        (entry->target->*(entry->handler))(object);
    }
    --postDepth_;
}

bool NotificationCenter::hasObserver(const EngineObject* target, const std::string& name) const {
    auto it = observers_.find(name);
    if (it == observers_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const auto& e) { return e->target == target; });
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    auto it = observers_.find(name);
    return it == observers_.end() ? 0 : it->second.size();
}

void NotificationCenter::dropDestroyedTarget(EngineObject* target) {
    for (NotificationCenter* centre : centres()) {
        centre->removeEntriesOf(target, true);
        // No registrations are left, so the other centres need no search.
        if (target->observed_ == 0) break;
    }
}

}  // namespace engine
