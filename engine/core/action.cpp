#include "engine/core/action.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/node.h"

namespace engine {

// ---- Action ----

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
    stopped_ = false;
    ++run_;
}

void Action::stop() {
    stopped_ = true;
    target_ = nullptr;
}

Action* Action::reverse() const {
    detail::engineLog("action has no reverse");
    return nullptr;
}

// ---- IntervalAction ----

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

TimeUnits IntervalAction::step(TimeUnits dt) {
    if (done_ || stopped_ || !target_) return dt;
    TimeUnits left = duration_ - elapsed_;
    TimeUnits leftover = 0;
    if (dt >= left) {
        leftover = dt - left;
        elapsed_ = duration_;
    } else {
        elapsed_ += dt;
    }
    float t =
        duration_ == 0
            ? 1.0f
            : static_cast<float>(static_cast<double>(elapsed_) / static_cast<double>(duration_));
    uint64_t run = run_;
    apply(t);
    if (stillRunning(run) && elapsed_ >= duration_) done_ = true;
    return leftover;
}

// ---- InstantAction ----

TimeUnits InstantAction::step(TimeUnits dt) {
    if (done_ || stopped_ || !target_) return dt;
    done_ = true;
    fire();
    return dt;
}

// ---- ActionManager ----

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        detail::engineLog("action run without an action or a node ignored");
        return;
    }
    auto [slot, added] = byAction_.try_emplace(action, nullptr);
    if (!added) {
        detail::reportMisuse("action run while it is already running");
        return;
    }
    action->retain();
    target->retain();
    Entry* entry;
    if (spare_.empty()) {
        entry = &storage_.emplace_back(Entry{action, target, frame_ + 1});
    } else {
        entry = spare_.back();
        spare_.pop_back();
        *entry = Entry{action, target, frame_ + 1};
    }
    slot->second = entry;
    entries_.push_back(entry);
    ++live_;
    byTarget_[target].push_back(entry);
    target->hasActions_ = true;
    if (paused) target->actionsPaused_ = true;
    targetStateChanged(target);
    action->startWithTarget(target);
}

void ActionManager::removeEntry(Entry* entry) {
    if (entry->removed) return;
    entry->removed = true;
    --live_;
    byAction_.erase(entry->action);
    auto own = byTarget_.find(entry->target);
    own->second.erase(std::find(own->second.begin(), own->second.end(), entry));
    if (own->second.empty()) {
        byTarget_.erase(own);
        entry->target->hasActions_ = false;
    }
    entry->action->stop();
    entry->action->release();
    entry->target->release();
    // Outside a frame nothing compacts; keep the flagged entries bounded.
    if (walking_ == 0 && entries_.size() > 2 * live_ + 64) compact();
}

void ActionManager::compact() {
    if (walking_ > 0) return;
    size_t kept = 0;
    for (Entry* entry : entries_) {
        if (entry->removed)
            spare_.push_back(entry);
        else
            entries_[kept++] = entry;
    }
    entries_.resize(kept);
}

void ActionManager::removeAction(Action* action) {
    auto it = byAction_.find(action);
    if (it == byAction_.end()) return;
    removeEntry(it->second);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    if (it->second.size() == 1) {
        removeEntry(it->second.front());
        return;
    }
    std::vector<Entry*> own = it->second;
    ++walking_;
    for (Entry* entry : own) removeEntry(entry);
    --walking_;
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (Entry* entry : it->second) {
        if (entry->action->getTag() == tag) {
            removeEntry(entry);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return nullptr;
    for (Entry* entry : it->second)
        if (entry->action->getTag() == tag) return entry->action;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? 0 : it->second.size();
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    target->actionsPaused_ = true;
    targetStateChanged(target);
}

void ActionManager::resumeTarget(Node* target) {
    if (!target) return;
    target->actionsPaused_ = false;
    targetStateChanged(target);
}

void ActionManager::targetStateChanged(const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    const bool waiting = target->actionsPaused_ || !target->isOnStage();
    for (Entry* entry : it->second) entry->waiting = waiting;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return target && target->actionsPaused_;
}

void ActionManager::update(TimeUnits step) {
    // Actions run during the phase are appended and wait for the next frame,
    // so the walk stops at the entries that ran when it began. Removal only
    // flags, so indices stay valid while callbacks add and stop actions.
    const size_t count = entries_.size();
    ++walking_;
    for (size_t k = 0; k < count; ++k) {
        Entry* entry = entries_[k];
        // The entry's own flags, so a waiting or quiet action costs no look at its node.
        if (entry->removed || entry->waiting || entry->activeFrom > frame_) continue;
        Node* target = entry->target;
        TimeUnits dt = step;
        if (entry->quiet > 0) {
            dt += entry->owed;
            // Short of the end of its quiet time a step would only count time.
            if (dt < entry->quiet) {
                entry->owed = dt;
                continue;
            }
            entry->owed = 0;
        }
        // Held for the step: a callback may stop the action and release the node.
        Retained<Action> action(entry->action);
        Retained<Node> node(target);
        action->step(dt);
        if (entry->removed) continue;
        if (action->isDone())
            removeEntry(entry);
        else
            entry->quiet = action->quietUnits();
    }
    --walking_;
    // Flagged entries cost a skip each; sweep them once they pile up.
    if (entries_.size() - live_ > live_ / 4 + 8) compact();
}

void ActionManager::removeAllActions() {
    while (live_ > 0) {
        std::vector<Entry*> all = entries_;
        ++walking_;
        for (Entry* entry : all) removeEntry(entry);
        --walking_;
    }
    compact();
}

}  // namespace engine
