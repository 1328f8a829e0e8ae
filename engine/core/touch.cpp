/*
 * Delivers touch events to registered delegates and remembers between events who claimed which
 * touch. dispatch copies the entry list, passes each touch to offer when it begins and to follow
 * afterwards, then hands the unswallowed touches to the standard delegates as one set. Each
 * entry's claims and the dispatcher's swallowed_ outlive an event; both hold plain pointers that
 * have to go when the touch ends. Dispatchers add themselves to a shared set, through which a
 * dying delegate leaves all of them.
 */
#include "engine/core/touch.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/node.h"

namespace engine {
namespace {

auto& dispatchers() { return detail::liveDispatchers<TouchDispatcher>(); }

template <class V, class T>
void erase(V& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

template <class V, class T>
bool holds(const V& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// ---- Touch ----

Touch* Touch::create(int id, const Point& location) {
    return autoreleased(new Touch(id, location));
}

// Flips y: in a window 480 high, y = 100 becomes 380.
Point Touch::getLocationInView() const {
    return {location_.x, Director::instance()->getWinSize().height - location_.y};
}

void Touch::moveTo(const Point& location) {
    previous_ = location_;
    location_ = location;
}

// ---- TouchDelegate ----

TouchDelegate::~TouchDelegate() {
    // Entries hold raw delegate pointers, so one left behind would dangle.
    for (TouchDispatcher* dispatcher : dispatchers()) dispatcher->removeDelegate(this);
}

// ---- TouchDispatcher ----

TouchDispatcher::TouchDispatcher() { dispatchers().insert(this); }

TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
    dispatchers().erase(this);
}

bool TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    return add(delegate, priority, true, swallowsTouches);
}

bool TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    return add(delegate, priority, false, false);
}

bool TouchDispatcher::add(TouchDelegate* delegate, int priority, bool targeted, bool swallows) {
    if (!delegate || hasDelegate(delegate)) return false;
    auto entry = std::make_shared<Entry>(
        Entry{delegate, priority, targeted, swallows, ++registrations_, false, {}});
    // Targeted first, priority ascending, the newest first at equal priority.
    auto before = [](const Entry& a, const Entry& b) {
        if (a.targeted != b.targeted) return a.targeted;
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.order > b.order;
    };
    auto& entries = entries_.entries();
    // The list stays sorted by putting the new entry in front of the first one it precedes. With
    // targeted entries of priority 0 and 5, another of priority 5 has the higher order and lands
    // between them.
    auto at = std::find_if(entries.begin(), entries.end(),
                           [&](const auto& e) { return before(*entry, *e); });
    entries.insert(at, entry);
    return true;
}

// swallowed_ is left alone: a touch the delegate swallowed stays hidden from standard delegates
// until it ends.
bool TouchDispatcher::removeDelegate(TouchDelegate* delegate) { return entries_.remove(delegate); }

void TouchDispatcher::removeAllDelegates() {
    entries_.clear();
    swallowed_.clear();
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    return entries_.contains(delegate);
}

void TouchDispatcher::touchesBegan(const TouchSet& touches) { dispatch(Phase::Began, touches); }
void TouchDispatcher::touchesMoved(const TouchSet& touches) { dispatch(Phase::Moved, touches); }
void TouchDispatcher::touchesEnded(const TouchSet& touches) { dispatch(Phase::Ended, touches); }
void TouchDispatcher::touchesCancelled(const TouchSet& touches) {
    dispatch(Phase::Cancelled, touches);
}

namespace {

// May the delegate be called now: registered, and on the stage if a node.
bool callable(bool removed, TouchDelegate* delegate) {
    // Tested before the cast, since the delegate of a removed entry may already be destroyed.
    if (removed) return false;
    auto* node = dynamic_cast<Node*>(delegate);
    return !node || node->isOnStage();
}

}  // namespace

void TouchDispatcher::dispatch(Phase phase, const TouchSet& touches) {
    // Nulls and repeats are dropped before sorting: touches with ids 2, 1 and the same 2 again
    // become 1, 2.
    TouchSet sorted;
    for (Touch* touch : touches)
        if (touch && !holds(sorted, touch)) sorted.push_back(touch);
    if (sorted.empty()) return;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Touch* a, const Touch* b) { return a->getId() < b->getId(); });
    // The touches and the delegates are held for the whole event.
    std::vector<Retained<Touch>> held(sorted.begin(), sorted.end());
    // A copy of the list with shared entries: additions wait for the next event, while each
    // entry's removed flag is still read live.
    const std::vector<std::shared_ptr<Entry>> order = entries_.entries();

    for (Touch* touch : sorted) {
        if (phase == Phase::Began)
            offer(order, touch);
        else
            follow(order, phase, touch);
    }

    // Built before swallowed_ is cleaned; the other way round, standard delegates would get the
    // end of a touch whose start was kept from them.
    TouchSet remaining;
    for (Touch* touch : sorted)
        if (!holds(swallowed_, touch)) remaining.push_back(touch);
    // Done ahead of the early return, so no pointer stays behind to match a later Touch at the
    // same address.
    if (phase == Phase::Ended || phase == Phase::Cancelled)
        for (Touch* touch : sorted) erase(swallowed_, touch);
    if (remaining.empty()) return;

    for (const auto& entry : order) {
        if (entry->targeted || !callable(entry->removed, entry->delegate)) continue;
        TouchDelegate* delegate = entry->delegate;
        Retained<EngineObject> hold(dynamic_cast<EngineObject*>(delegate));
        switch (phase) {
            case Phase::Began: delegate->touchesBegan(remaining); break;
            case Phase::Moved: delegate->touchesMoved(remaining); break;
            case Phase::Ended: delegate->touchesEnded(remaining); break;
            case Phase::Cancelled: delegate->touchesCancelled(remaining); break;
        }
    }
}

void TouchDispatcher::offer(const std::vector<std::shared_ptr<Entry>>& order, Touch* touch) {
    for (const auto& entry : order) {
        if (!entry->targeted || !callable(entry->removed, entry->delegate)) continue;
        Retained<EngineObject> hold(dynamic_cast<EngineObject*>(entry->delegate));
        if (!entry->delegate->touchBegan(touch)) continue;
        // The claim holds even when the delegate went during its own call:
        // it then simply gets nothing more.
        if (!holds(entry->claims, touch)) entry->claims.push_back(touch);
        // A claim without swallowing lets the offer go on. If A claims, then B claims and
        // swallows, both follow the touch and C behind them is not asked.
        if (entry->swallows) {
            if (!holds(swallowed_, touch)) swallowed_.push_back(touch);
            return;
        }
    }
}

void TouchDispatcher::follow(const std::vector<std::shared_ptr<Entry>>& order, Phase phase,
                             Touch* touch) {
    const bool last = phase == Phase::Ended || phase == Phase::Cancelled;
    for (const auto& entry : order) {
        if (!entry->targeted || !holds(entry->claims, touch)) continue;
        // Given up before the call, so the claim is over whatever the delegate does in it.
        if (last) erase(entry->claims, touch);
        // Only the claim goes; swallowed_ keeps the touch, so standard delegates do not pick it up
        // midway.
        if (!callable(entry->removed, entry->delegate)) {
            // A claimant off the stage loses the claim for good.
            erase(entry->claims, touch);
            continue;
        }
        TouchDelegate* delegate = entry->delegate;
        Retained<EngineObject> hold(dynamic_cast<EngineObject*>(delegate));
        switch (phase) {
            case Phase::Moved: delegate->touchMoved(touch); break;
            case Phase::Ended: delegate->touchEnded(touch); break;
            case Phase::Cancelled: delegate->touchCancelled(touch); break;
            // dispatch sends Began to offer, so this case just completes the switch.
            case Phase::Began: break;
        }
    }
}

}  // namespace engine
