/*
 * Keeps two lists of entries, interval timers and per-frame updates, and walks each list once per
 * call of its phase. A record per target ties its entries together and owns the one reference that
 * keeps the target alive: it comes with the first entry and goes with the last. beginFrame has to
 * precede the phases, since frame_ decides which entries may run yet. Callbacks may change either
 * list, so each change calls keepWalk first, and the removed flag makes a running walk pass over
 * an entry.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/node.h"

namespace engine {
namespace {

// An infinite or NaN value becomes 0: an interval that fires every frame, or no delay.
TimeUnits secondsToDuration(float seconds) {
    return std::isfinite(seconds) ? durationUnits(seconds) : 0;
}

// repeat counts the fires after the first, so 0 gives 1 and 2 gives 3. kRepeatForever is tested
// apart because UINT_MAX + 1 would wrap to 0.
unsigned firesFor(unsigned repeat) {
    return repeat == Scheduler::kRepeatForever ? Scheduler::kRepeatForever : repeat + 1;
}

}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() { unscheduleEverything(); }

Scheduler::Record* Scheduler::findRecord(const EngineObject* target) const {
    auto it = records_.find(target);
    return it == records_.end() ? nullptr : it->second.get();
}

// A fresh record takes the reference that dropRecordIfEmpty or unscheduleEverything gives back.
// Callers must add an entry right away, or the empty record would go on holding its target.
Scheduler::Record& Scheduler::recordFor(EngineObject* target, bool paused) {
    Record* record = findRecord(target);
    if (!record) {
        auto fresh = std::make_unique<Record>();
        fresh->target = target;
        fresh->node = dynamic_cast<Node*>(target);
        record = fresh.get();
        records_.emplace(target, std::move(fresh));
        target->retain();
    }
    if (paused) {
        if (record->node)
            record->node->schedulerPaused_ = true;
        else
            record->paused = true;
    }
    return *record;
}

void Scheduler::dropRecordIfEmpty(Record* record) {
    if (!record->timers.empty() || record->update) return;
    // Copied out first, since the erase frees the record. The release comes last because it may
    // run a destructor that calls back into the scheduler.
    EngineObject* target = record->target;
    records_.erase(target);
    // A callback in progress holds its own reference, so this never deletes
    // the target under its own callback.
    target->release();
}

bool Scheduler::isPaused(const Record& record) const {
    if (record.node) return record.node->schedulerPaused_ || !record.node->isOnStage();
    return record.paused;
}

void Scheduler::schedule(EngineObject* target, TickHandler fn, float interval, bool paused) {
    schedule(target, fn, interval, kRepeatForever, 0, paused);
}

void Scheduler::scheduleOnce(EngineObject* target, TickHandler fn, float delay) {
    schedule(target, fn, 0, 0, delay, false);
}

void Scheduler::schedule(EngineObject* target, TickHandler fn, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (!target || !fn) {
        detail::engineLog("schedule without a target or a callback ignored");
        return;
    }
    Record& record = recordFor(target, paused);
    TimeUnits intervalUnits = secondsToDuration(interval);
    TimeUnits delayUnits = secondsToDuration(delay);
    // A known pair keeps its accumulated time: with 0.3 s gathered, a new interval of 0.2 s and no
    // delay fires in the next frame it runs.
    for (auto& timer : record.timers) {
        if (timer->fn != fn) continue;
        timer->interval = intervalUnits;
        timer->delay = delayUnits;
        timer->firesLeft = firesFor(repeat);
        timer->delayPending = delayUnits > 0;
        return;
    }
    auto timer = std::make_shared<Timer>(Timer{&record, fn, intervalUnits, delayUnits, 0,
                                               firesFor(repeat), delayUnits > 0, frame_ + 1});
    record.timers.push_back(timer);
    keepWalk(timerWalk_, timers_);
    timers_.push_back(std::move(timer));
}

// The argument must not refer into either list: the first erase would shift or destroy it, and the
// second find would then look for the wrong timer. Callers pass a copy.
void Scheduler::removeTimer(const std::shared_ptr<Timer>& timer) {
    timer->removed = true;
    Record* record = timer->record;
    auto& own = record->timers;
    own.erase(std::find(own.begin(), own.end(), timer));
    // Without the switch to a copy, the erase would disturb a walk: at k = 1, dropping entry 0
    // moves entry 2 into slot 1, and ++k then skips it.
    keepWalk(timerWalk_, timers_);
    timers_.erase(std::find(timers_.begin(), timers_.end(), timer));
    dropRecordIfEmpty(record);
}

void Scheduler::unschedule(EngineObject* target, TickHandler fn) {
    Record* record = findRecord(target);
    if (!record) return;
    for (auto& timer : record->timers) {
        if (timer->fn == fn) {
            removeTimer(std::shared_ptr<Timer>(timer));
            return;
        }
    }
}

void Scheduler::unscheduleAll(EngineObject* target) {
    Record* record = findRecord(target);
    if (!record) return;
    std::vector<std::shared_ptr<Timer>> timers = record->timers;
    // Read now, because without an update entry the last removeTimer frees the record.
    bool hasUpdate = record->update != nullptr;
    // The record goes with its last entry: the update entry, when there is one.
    for (auto& timer : timers) removeTimer(timer);
    if (hasUpdate) removeUpdate(record);
}

bool Scheduler::isScheduled(const EngineObject* target, TickHandler fn) const {
    const Record* record = findRecord(target);
    if (!record) return false;
    return std::any_of(record->timers.begin(), record->timers.end(),
                       [&](const auto& t) { return t->fn == fn; });
}

void Scheduler::scheduleUpdate(EngineObject* target, int priority, bool paused) {
    if (!target) {
        detail::engineLog("scheduleUpdate without a target ignored");
        return;
    }
    Record& record = recordFor(target, paused);
    std::shared_ptr<Update> entry = record.update;
    if (entry) {
        if (entry->priority == priority) return;
        keepWalk(updateWalk_, updates_);
        updates_.erase(std::find(updates_.begin(), updates_.end(), entry));
        entry->priority = priority;
    } else {
        entry = std::make_shared<Update>(Update{&record, priority, nextOrder_++, frame_ + 1});
        record.update = entry;
    }
    keepWalk(updateWalk_, updates_);
    // Ties go by order, which a priority change keeps. With (priority, order) entries (0,1),
    // (0,2), (5,3), moving the first to priority 5 gives (0,2), (5,1), (5,3).
    auto place =
        std::upper_bound(updates_.begin(), updates_.end(), entry, [](const auto& a, const auto& b) {
            if (a->priority != b->priority) return a->priority < b->priority;
            return a->order < b->order;
        });
    updates_.insert(place, entry);
}

void Scheduler::removeUpdate(Record* record) {
    std::shared_ptr<Update> entry = record->update;
    entry->removed = true;
    record->update.reset();
    keepWalk(updateWalk_, updates_);
    updates_.erase(std::find(updates_.begin(), updates_.end(), entry));
    dropRecordIfEmpty(record);
}

void Scheduler::unscheduleUpdate(EngineObject* target) {
    Record* record = findRecord(target);
    if (record && record->update) removeUpdate(record);
}

bool Scheduler::isUpdateScheduled(const EngineObject* target) const {
    const Record* record = findRecord(target);
    return record && record->update;
}

// A node carries the flag itself, so it can be paused before anything is scheduled; for another
// target without a record the call does nothing.
void Scheduler::pauseTarget(EngineObject* target) {
    if (auto* node = dynamic_cast<Node*>(target)) {
        node->schedulerPaused_ = true;
    } else if (Record* record = findRecord(target)) {
        record->paused = true;
    }
}

void Scheduler::resumeTarget(EngineObject* target) {
    if (auto* node = dynamic_cast<Node*>(target)) {
        node->schedulerPaused_ = false;
    } else if (Record* record = findRecord(target)) {
        record->paused = false;
    }
}

bool Scheduler::isTargetPaused(const EngineObject* target) const {
    if (auto* node = dynamic_cast<const Node*>(target)) return node->schedulerPaused_;
    const Record* record = findRecord(target);
    return record && record->paused;
}

void Scheduler::runUpdates(TimeUnits step) {
    float dt = toSeconds(step);
    updateWalk_.list = &updates_;
    // The walk's list holds every entry it may reach (see Walk), so a raw
    // pointer stays valid through the callback.
    for (size_t k = 0; k < updateWalk_.list->size(); ++k) {
        Update* entry = (*updateWalk_.list)[k].get();
        // removed has to be tested first, as the record of a removed entry may already be freed.
        if (entry->removed || entry->activeFrom > frame_ || isPaused(*entry->record)) continue;
        Retained<EngineObject> hold(entry->record->target);
        hold->update(dt);
    }
    endWalk(updateWalk_);
}

void Scheduler::runTimers(TimeUnits step) {
    timerWalk_.list = &timers_;
    for (size_t k = 0; k < timerWalk_.list->size(); ++k) {
        // Kept alive by the walk's list (see Walk) through the callback.
        Timer* timer = (*timerWalk_.list)[k].get();
        // A timer added in this frame's update phase is already in the list; its activeFrom of
        // frame_ + 1 makes it wait.
        if (timer->removed || timer->activeFrom > frame_ || isPaused(*timer->record)) continue;
        timer->accumulated += step;
        TimeUnits threshold = timer->delayPending ? timer->delay : timer->interval;
        // With an interval of 0.1 s and steps of 0.04 s the sums are 0.04, 0.08 and 0.12; the
        // third fires with dt 0.12.
        if (timer->accumulated < threshold) continue;
        float dt = toSeconds(timer->accumulated);
        // Settled before the callback, which may schedule the same pair again; done afterwards,
        // these writes would spoil the new delay and count. A timer on its last fire is still
        // reported by isScheduled during the call.
        timer->accumulated = 0;
        timer->delayPending = false;
        if (timer->firesLeft != kRepeatForever) --timer->firesLeft;
        Retained<EngineObject> hold(timer->record->target);
        (hold.get()->*(timer->fn))(dt);
        // A callback that scheduled the pair again gave it new fires.
        if (!timer->removed && timer->firesLeft == 0) {
            const std::shared_ptr<Timer> done = (*timerWalk_.list)[k];
            removeTimer(done);
        }
    }
    endWalk(timerWalk_);
}

void Scheduler::unscheduleEverything() {
    // Releasing a target may run destructors that unschedule (or schedule)
    // more; go on until nothing is left.
    while (!records_.empty()) {
        std::vector<EngineObject*> targets;
        for (auto& [target, record] : records_) {
            for (auto& timer : record->timers) timer->removed = true;
            if (record->update) record->update->removed = true;
            targets.push_back(record->target);
        }
        records_.clear();
        keepWalk(timerWalk_, timers_);
        keepWalk(updateWalk_, updates_);
        timers_.clear();
        updates_.clear();
        // All lists are empty by now, so a destructor that unschedules finds nothing, and one that
        // schedules makes new records for the next round of the loop.
        for (EngineObject* target : targets) target->release();
    }
}

}  // namespace engine
