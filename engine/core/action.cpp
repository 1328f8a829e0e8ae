#include "engine/core/action.h"

#include <algorithm>
#include <new>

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

// ---- memory ----

namespace {

// Free blocks by size in steps of kGrain bytes, up to kClasses steps; larger
// actions use the heap. The lists are the thread's own; a thread's reaper
// returns them to the heap when the thread ends, and blocks freed after that
// go to the heap too.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 16;

struct FreeBlock {
    FreeBlock* next;
};

struct FreeLists {
    FreeBlock* heads[kClasses];
    bool ended;
};
// Trivially destructible: still there for the objects freed at the thread's end.
thread_local FreeLists freeLists{};

struct Reaper {
    ~Reaper() {
        freeLists.ended = true;
        for (FreeBlock*& head : freeLists.heads)
            while (head != nullptr) {
                FreeBlock* next = head->next;
                ::operator delete(head);
                head = next;
            }
    }
};
thread_local Reaper reaper;

// The sanitizers see every action come and go on the heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
#else
constexpr bool kRecycle = true;
#endif

std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* Action::operator new(std::size_t size) {
    const std::size_t c = classOf(size);
    if (!kRecycle || c == 0 || c > kClasses) return ::operator new(size);
    (void)&reaper;  // the thread's lists are returned when it ends
    FreeBlock*& head = freeLists.heads[c - 1];
    if (head != nullptr) {
        FreeBlock* block = head;
        head = block->next;
        return block;
    }
    return ::operator new(c* kGrain);
}

void Action::operator delete(void* p, std::size_t size) {
    const std::size_t c = classOf(size);
    if (!kRecycle || c == 0 || c > kClasses || freeLists.ended) {
        ::operator delete(p);
        return;
    }
    auto* block = static_cast<FreeBlock*>(p);
    block->next = freeLists.heads[c - 1];
    freeLists.heads[c - 1] = block;
}

// ---- ActionManager ----

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        detail::engineLog("action run without an action or a node ignored");
        return;
    }
    if (action->runEntry_ != nullptr) {
        detail::reportMisuse("action run while it is already running");
        return;
    }
    action->retain();
    target->retain();
    Entry* entry;
    if (spare_.empty()) {
        entry = &storage_.emplace_back();
    } else {
        entry = spare_.back();
        spare_.pop_back();
    }
    entry->slot = slots_.size();
    entry->order = nextOrder_++;
    entry->manager = this;
    entry->prev = target->lastAction_;
    entry->next = nullptr;
    (target->lastAction_ ? target->lastAction_->next : target->firstAction_) = entry;
    target->lastAction_ = entry;
    ++target->actionCount_;
    action->runEntry_ = entry;
    slots_.push_back(Slot{action, target, entry, frame_ + 1});
    ++live_;
    target->hasActions_ = true;
    if (paused)
        pauseTarget(target);  // the node's other actions wait too
    else
        slots_.back().waiting = waits(target);
    action->startWithTarget(target);
}

void ActionManager::removeEntry(Entry* entry) {
    Slot& slot = slots_[entry->slot];
    if (slot.removed) return;
    slot.removed = true;
    // Taken out first: the calls below may run actions and move the slots.
    Action* action = slot.action;
    Node* target = slot.target;
    --live_;
    action->runEntry_ = nullptr;
    (entry->prev ? entry->prev->next : target->firstAction_) = entry->next;
    (entry->next ? entry->next->prev : target->lastAction_) = entry->prev;
    entry->prev = entry->next = nullptr;
    if (--target->actionCount_ == 0) target->hasActions_ = false;
    action->stop();
    action->release();
    target->release();
    // Outside a frame nothing else sweeps.
    compactIfPiledUp();
}

void ActionManager::compactIfPiledUp() {
    // Flagged slots cost a skip each; sweep them once they pile up.
    if (slots_.size() - live_ > live_ / 4 + 8) compact();
}

void ActionManager::compact() {
    if (walking_ > 0) return;
    size_t kept = 0;
    for (size_t k = 0; k < slots_.size(); ++k) {
        if (slots_[k].removed) {
            spare_.push_back(slots_[k].entry);
            continue;
        }
        if (kept != k) slots_[kept] = slots_[k];
        slots_[kept].entry->slot = kept;
        ++kept;
    }
    slots_.resize(kept);
}

bool ActionManager::isRunning(const Action* action) const {
    if (action == nullptr) return false;
    for (const Slot& slot : slots_)
        if (slot.action == action && !slot.removed) return true;
    return false;
}

void ActionManager::removeAction(Action* action) {
    // The caller holds the action, so its own handle can be read.
    if (action && action->runEntry_ && action->runEntry_->manager == this)
        removeEntry(action->runEntry_);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (target == nullptr || target->lastAction_ == nullptr) return;
    // The actions the node has now, in run order: removing one may run code
    // that runs others on the node, which stay.
    const uint64_t last = target->lastAction_->order;
    ++walking_;
    while (target->firstAction_ != nullptr && target->firstAction_->order <= last)
        removeEntry(target->firstAction_);
    --walking_;
    compactIfPiledUp();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (target == nullptr) return;
    for (Entry* entry = target->firstAction_; entry != nullptr; entry = entry->next) {
        if (slots_[entry->slot].action->getTag() == tag) {
            removeEntry(entry);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (target == nullptr) return nullptr;
    for (const Entry* entry = target->firstAction_; entry != nullptr; entry = entry->next) {
        Action* action = slots_[entry->slot].action;
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return target ? target->actionCount_ : 0;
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

bool ActionManager::waits(const Node* target) {
    return target->actionsPaused_ || !target->isOnStage();
}

void ActionManager::targetStateChanged(const Node* target) {
    if (target == nullptr || target->firstAction_ == nullptr) return;
    const bool waiting = waits(target);
    for (const Entry* entry = target->firstAction_; entry != nullptr; entry = entry->next)
        slots_[entry->slot].waiting = waiting;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return target && target->actionsPaused_;
}

namespace {
constexpr size_t kPrefetchAhead = 6;
}  // namespace

void ActionManager::update(TimeUnits step) {
    // Actions run during the phase are appended and wait for the next frame,
    // so the walk stops at the slots that ran when it began. Removal only
    // flags, so indices stay valid while callbacks add and stop actions; a
    // reference into the slots does not (an added action may move them).
    const size_t count = slots_.size();
    ++walking_;
    for (size_t k = 0; k < count; ++k) {
        // The walk is bound by loading the actions and nodes it steps: ask
        // for those a few slots ahead that will step (a hint only).
        if (k + kPrefetchAhead < count) {
            const Slot& ahead = slots_[k + kPrefetchAhead];
            if (!ahead.removed && !ahead.waiting &&
                (ahead.quiet == 0 || ahead.owed + step >= ahead.quiet)) {
                __builtin_prefetch(ahead.action);
                __builtin_prefetch(ahead.target);
            }
        }
        Slot& slot = slots_[k];
        if (slot.removed || slot.waiting || slot.activeFrom > frame_) continue;
        TimeUnits dt = step;
        if (slot.quiet > 0) {
            dt += slot.owed;
            // Short of the end of its quiet time a step would only count time.
            if (dt < slot.quiet) {
                slot.owed = dt;
                continue;
            }
            slot.owed = 0;
        }
        // Held for the step: a callback may stop the action and release the node.
        Retained<Action> action(slot.action);
        Retained<Node> node(slot.target);
        action->step(dt);
        Slot& after = slots_[k];
        if (after.removed) continue;
        if (action->isDone())
            removeEntry(after.entry);
        else
            after.quiet = action->quietUnits();
    }
    --walking_;
    compactIfPiledUp();
}

void ActionManager::removeAllActions() {
    while (live_ > 0) {
        ++walking_;
        for (size_t k = 0; k < slots_.size(); ++k)
            if (!slots_[k].removed) removeEntry(slots_[k].entry);
        --walking_;
    }
    compact();
}

}  // namespace engine
