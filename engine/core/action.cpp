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
    if (byAction_.count(action)) {
        detail::reportMisuse("action run while it is already running");
        return;
    }
    action->retain();
    target->retain();
    auto entry = std::make_shared<Entry>(Entry{action, target, frame_ + 1});
    entries_.push_back(entry);
    byAction_.emplace(action, entry);
    byTarget_[target].push_back(entry);
    if (paused) target->actionsPaused_ = true;
    action->startWithTarget(target);
}

void ActionManager::removeEntry(const std::shared_ptr<Entry>& entry) {
    if (entry->removed) return;
    entry->removed = true;
    entries_.erase(std::find(entries_.begin(), entries_.end(), entry));
    byAction_.erase(entry->action);
    auto own = byTarget_.find(entry->target);
    own->second.erase(std::find(own->second.begin(), own->second.end(), entry));
    if (own->second.empty()) byTarget_.erase(own);
    entry->action->stop();
    entry->action->release();
    entry->target->release();
}

void ActionManager::removeAction(Action* action) {
    auto it = byAction_.find(action);
    if (it == byAction_.end()) return;
    removeEntry(std::shared_ptr<Entry>(it->second));
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    std::vector<std::shared_ptr<Entry>> own = it->second;
    for (auto& entry : own) removeEntry(entry);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    for (auto& entry : it->second) {
        if (entry->action->getTag() == tag) {
            removeEntry(std::shared_ptr<Entry>(entry));
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return nullptr;
    for (auto& entry : it->second)
        if (entry->action->getTag() == tag) return entry->action;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? 0 : it->second.size();
}

void ActionManager::pauseTarget(Node* target) {
    if (target) target->actionsPaused_ = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (target) target->actionsPaused_ = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return target && target->actionsPaused_;
}

void ActionManager::update(TimeUnits step) {
    std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (auto& entry : snapshot) {
        if (entry->removed || entry->activeFrom > frame_) continue;
        Node* target = entry->target;
        if (target->actionsPaused_ || !target->isOnStage()) continue;
        // Held for the step: a callback may stop the action and release the node.
        Retained<Action> action(entry->action);
        Retained<Node> node(target);
        action->step(step);
        if (!entry->removed && action->isDone()) removeEntry(entry);
    }
}

void ActionManager::removeAllActions() {
    while (!entries_.empty()) {
        std::vector<std::shared_ptr<Entry>> all = entries_;
        for (auto& entry : all) removeEntry(entry);
    }
}

}  // namespace engine
