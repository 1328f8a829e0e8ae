// The lifetime rules of the army's record lists (tanks, generals), kept in
// one place: a full list from the server updates records in place by record
// id, so a record that stays keeps its address; records that vanished are
// retired and freed only when no battle runs, since a battle holds plain
// pointers to them.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/root/record_id.h"
#include "ui/window_manager.h"

namespace game {

// Deletes every record of the list, from the back, and empties it.
template <class R>
void deleteRecords(std::vector<R*>& list) {
    while (!list.empty()) {
        delete list.back();
        list.pop_back();
    }
}

// Frees the retired records unless a battle runs.
template <class R>
void freeRetired(std::vector<std::unique_ptr<R>>& retired) {
    if (!retired.empty() && !ui::WindowManager::getInstance()->inBattle()) retired.clear();
}

// `roster` becomes the records of the accepted server records of `list`, in
// order: build(server record, record to fill or null for a new one) gives the
// record; an old record whose record id comes again is reused (each at most
// once); the old records not reused are retired (freed when no battle runs).
template <class R, class List, class Accept, class Build>
void replaceInPlace(std::vector<R*>& roster, std::vector<std::unique_ptr<R>>& retired,
                    const List& list, Accept accept, Build build) {
    std::unordered_multimap<RecordId, R*> old;
    for (R* record : roster) old.emplace(record->id, record);
    std::vector<R*> next;
    next.reserve(list.size());
    for (const auto& source : list) {
        if (!source || !accept(*source)) continue;
        R* reused = nullptr;
        if (auto it = old.find(parseRecordId(source->id)); it != old.end()) {
            reused = it->second;
            old.erase(it);
        }
        next.push_back(build(*source, reused));
    }
    for (auto& entry : old) retired.emplace_back(entry.second);
    roster = std::move(next);
    freeRetired(retired);
}

}  // namespace game
