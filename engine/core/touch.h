// Touch input: touches, delegates and the dispatcher.
//
// Locations are design points with y up, as every other position. A delegate
// is targeted (offered each touch alone, it may claim it) or standard (given
// the touches of an event together). One event is dispatched like this:
//   1. Order: targeted delegates first, then standard ones; each group by
//      priority ascending and, at equal priority, the newest registration
//      first.
//   2. Began: each touch of the event is offered to the targeted delegates in
//      that order; one whose touchBegan returns true claims it. A claimant
//      that swallows ends the offer, and the touch is left out of the set the
//      standard delegates get, for the whole of its life.
//   3. Moved, ended and cancelled: every claimant of a touch gets the call
//      for it; then the standard delegates get the event's touches that no
//      claimant swallowed, when there are any. Claims end with the touch.
//   4. A delegate registered during a dispatch takes part from the next
//      event; one removed during a dispatch is not called again.
//   5. A delegate that is a node is called only while it is on the stage: a
//      claimant that leaves the stage gets nothing more for that touch. A
//      delegate that is an EngineObject is held during each call.
// Touches are delivered while the director is paused. Only the host and the
// test's touch driver feed the dispatcher, between frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/core/delegate_list.h"

namespace engine {

class Touch : public EngineObject {
public:
    // Autoreleased; start, previous and current location all at `location`.
    static Touch* create(int id, const Point& location);

    int getId() const { return id_; }
    const Point& getLocation() const { return location_; }
    const Point& getPreviousLocation() const { return previous_; }
    const Point& getStartLocation() const { return start_; }
    // Location minus previous location.
    Point getDelta() const { return location_ - previous_; }
    // y down: (x, window height - y).
    Point getLocationInView() const;

    // The finger moved: the current location becomes the previous one.
    void moveTo(const Point& location);

private:
    Touch(int id, const Point& location)
        : id_(id), location_(location), previous_(location), start_(location) {}
    int id_;
    Point location_, previous_, start_;
};

// The touches of one event, in ascending id order.
using TouchSet = std::vector<Touch*>;

class TouchDelegate {
public:
    virtual ~TouchDelegate();
    // Targeted: true claims the touch.
    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
    // Standard.
    virtual void touchesBegan(const TouchSet&) {}
    virtual void touchesMoved(const TouchSet&) {}
    virtual void touchesEnded(const TouchSet&) {}
    virtual void touchesCancelled(const TouchSet&) {}
};

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // False (and nothing changes) for a null delegate or one already
    // registered in either group.
    bool addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    bool addStandardDelegate(TouchDelegate* delegate, int priority);
    bool removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* delegate) const;
    size_t delegateCount() const { return entries_.size(); }

    // One event each. The set need not be sorted; null entries are ignored.
    void touchesBegan(const TouchSet& touches);
    void touchesMoved(const TouchSet& touches);
    void touchesEnded(const TouchSet& touches);
    void touchesCancelled(const TouchSet& touches);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Entry {
        TouchDelegate* delegate;
        int priority;
        bool targeted;
        bool swallows;
        uint64_t order;  // registration number
        bool removed = false;
        std::vector<const Touch*> claims;
    };
    bool add(TouchDelegate* delegate, int priority, bool targeted, bool swallows);
    void dispatch(Phase phase, const TouchSet& touches);
    void offer(const std::vector<std::shared_ptr<Entry>>& order, Touch* touch);
    void follow(const std::vector<std::shared_ptr<Entry>>& order, Phase phase, Touch* touch);

    detail::DelegateList<Entry> entries_;  // dispatch order
    std::vector<const Touch*> swallowed_;  // touches kept from standard delegates
    uint64_t registrations_ = 0;
};

}  // namespace engine
