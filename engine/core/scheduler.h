// Scheduler: interval timers and per-frame updates, owned by the director.
//
// Firing rule. Each frame, every running timer adds the frame step to its
// accumulated time. Once that reaches the threshold (the delay before the
// first fire when it is > 0, the interval otherwise) the callback runs once
// with dt = the accumulated time, which then resets to 0. There is no
// remainder carry and no catch-up: at most one fire per timer per frame. At
// 60 Hz a 0.01 s timer fires every frame, 0.07 s every 5 frames, 0.1 s every 6
// and 1.0 s every 60; an interval of 0 fires every frame.
//
// Guarantees:
// - Timers run in registration order; updates by priority ascending, then
//   registration order (the update phase comes before the timer phase).
// - A target is retained while it has any timer or update. One whose last
//   entry goes during its own callback is released after the callback returns.
// - A callback may unschedule itself or others; a removed entry never runs
//   again, not even later in the same phase.
// - An entry added during frame N starts accumulating in frame N + 1.
// - Scheduling an existing (target, fn) pair again changes only its interval,
//   repeat count and delay; its accumulated time is kept.
// - A Node target's entries wait while the node is off the stage and run
//   again when it enters; the explicit pause (pauseTarget) is a separate flag.
//   Other targets do not depend on any stage.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/handlers.h"
#include "engine/core/clock.h"

namespace engine {

class Node;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Repeats every `interval` seconds until unscheduled.
    void schedule(EngineObject* target, TickHandler fn, float interval, bool paused = false);
    // Fires repeat + 1 times (kRepeatForever: until unscheduled); the first
    // fire once `delay` (when > 0) has passed, the later ones each `interval`.
    void schedule(EngineObject* target, TickHandler fn, float interval, unsigned repeat,
                  float delay, bool paused = false);
    // Fires once, `delay` seconds from now.
    void scheduleOnce(EngineObject* target, TickHandler fn, float delay);
    void unschedule(EngineObject* target, TickHandler fn);
    // Removes every timer and the update entry of the target.
    void unscheduleAll(EngineObject* target);
    bool isScheduled(const EngineObject* target, TickHandler fn) const;

    // Calls target->update(dt) every frame. Scheduling again changes the
    // priority and keeps the registration place.
    void scheduleUpdate(EngineObject* target, int priority, bool paused = false);
    void unscheduleUpdate(EngineObject* target);
    bool isUpdateScheduled(const EngineObject* target) const;

    // Explicit pause of every entry of the target. A `paused` argument of true
    // above does the same; false leaves the flag as it is. Nodes keep the flag
    // themselves; for other targets it lasts while the target has entries.
    void pauseTarget(EngineObject* target);
    void resumeTarget(EngineObject* target);
    bool isTargetPaused(const EngineObject* target) const;

    size_t timerCount() const { return timers_.size(); }
    size_t updateCount() const { return updates_.size(); }

    // Driven by the director's frame.
    void beginFrame(uint64_t frameIndex) { frame_ = frameIndex; }
    void runUpdates(TimeUnits step);
    void runTimers(TimeUnits step);
    // Drops every entry and releases every target (engine reset).
    void unscheduleEverything();

private:
    struct Record;
    struct Timer {
        Record* record;
        TickHandler fn;
        TimeUnits interval;
        TimeUnits delay;
        TimeUnits accumulated = 0;
        unsigned firesLeft;  // kRepeatForever: no limit
        bool delayPending;
        uint64_t activeFrom;
        bool removed = false;
    };
    struct Update {
        Record* record;
        int priority;
        uint64_t order;
        uint64_t activeFrom;
        bool removed = false;
    };
    struct Record {
        EngineObject* target;
        Node* node;           // the target as a node, or null
        bool paused = false;  // explicit pause of a target that is not a node
        std::vector<std::shared_ptr<Timer>> timers;
        std::shared_ptr<Update> update;
    };

    Record& recordFor(EngineObject* target, bool paused);
    Record* findRecord(const EngineObject* target) const;
    void dropRecordIfEmpty(Record* record);
    void removeTimer(const std::shared_ptr<Timer>& timer);
    void removeUpdate(Record* record);
    bool isPaused(const Record& record) const;

    // A phase walks the list itself. A change to the list during the walk
    // first moves the walk onto a copy of the list as it was when the phase
    // began (kept, with its capacity, for later frames), so the walk sees
    // exactly the entries of its start and a frame without changes copies
    // nothing.
    template <class Entry>
    struct Walk {
        std::vector<std::shared_ptr<Entry>>* list = nullptr;  // null: no walk
        std::vector<std::shared_ptr<Entry>> copy;
    };
    // Called before every change of the list.
    template <class Entry>
    static void keepWalk(Walk<Entry>& walk, std::vector<std::shared_ptr<Entry>>& list) {
        if (walk.list != &list) return;
        walk.copy.assign(list.begin(), list.end());
        walk.list = &walk.copy;
    }
    template <class Entry>
    static void endWalk(Walk<Entry>& walk) {
        walk.list = nullptr;
        walk.copy.clear();
    }

    std::unordered_map<const EngineObject*, std::unique_ptr<Record>> records_;
    std::vector<std::shared_ptr<Timer>> timers_;    // registration order
    std::vector<std::shared_ptr<Update>> updates_;  // priority, then registration order
    Walk<Timer> timerWalk_;
    Walk<Update> updateWalk_;
    uint64_t frame_ = 0;
    uint64_t nextOrder_ = 1;
};

}  // namespace engine
