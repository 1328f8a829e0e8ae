/*
 * Turns gestures into touch events for the director's dispatcher. They all come down to press,
 * slide and lift, which look fingers up by id in fingers_: press adds an entry, slide moves it and
 * lift removes it. Fingers passed in one call arrive as one event. An id in the wrong state fails
 * the test and is skipped, while the other fingers of the call still go out.
 */
#include "engine/testkit/touch_driver.h"

#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/core/touch.h"
#include "engine/testkit/harness.h"
#include "engine/ui/widget.h"

namespace engine::test {
namespace {

TouchDispatcher& dispatcher() { return *Director::instance()->getTouchDispatcher(); }

// The last part returns b itself, so rounding cannot leave the path short of its end. From 0 to
// 100 in 4 parts, part 1 gives 25.
Point between(const Point& a, const Point& b, int part, int parts) {
    const float t = static_cast<float>(part) / static_cast<float>(parts);
    return part == parts ? b : Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace

TouchDriver::~TouchDriver() = default;

void TouchDriver::press(const std::vector<Finger>& fingers) {
    TouchSet event;
    for (const Finger& f : fingers) {
        // Entries are added inside the loop, so an id given twice in one call is caught here too.
        if (fingers_.count(f.id)) {
            ADD_FAILURE() << "touch " << f.id << " is already down";
            continue;
        }
        Touch* touch = Touch::create(f.id, f.location);
        fingers_[f.id].reset(touch);
        event.push_back(touch);
    }
    if (!event.empty()) dispatcher().touchesBegan(event);
}

void TouchDriver::slide(const std::vector<Finger>& fingers) {
    TouchSet event;
    for (const Finger& f : fingers) {
        auto it = fingers_.find(f.id);
        if (it == fingers_.end()) {
            ADD_FAILURE() << "touch " << f.id << " moved without being down";
            continue;
        }
        // The Touch made by press is moved and sent again, so a finger keeps one object from press
        // to lift.
        it->second->moveTo(f.location);
        event.push_back(it->second.get());
    }
    if (!event.empty()) dispatcher().touchesMoved(event);
}

void TouchDriver::lift(const std::vector<Finger>& fingers, bool cancelled) {
    // Keeps the touches alive through the dispatch, since their entries in fingers_ are erased
    // before it. During the callbacks these ids already count as up.
    std::vector<Retained<Touch>> held;
    TouchSet event;
    for (const Finger& f : fingers) {
        auto it = fingers_.find(f.id);
        if (it == fingers_.end()) {
            ADD_FAILURE() << "touch " << f.id << " lifted without being down";
            continue;
        }
        held.push_back(it->second);
        // A cancelled touch stays where it last was; an ended one moves only if the location
        // differs.
        if (!cancelled && it->second->getLocation() != f.location) it->second->moveTo(f.location);
        event.push_back(it->second.get());
        fingers_.erase(it);
    }
    if (event.empty()) return;
    if (cancelled)
        dispatcher().touchesCancelled(event);
    else
        dispatcher().touchesEnded(event);
}

void TouchDriver::down(const Point& location, int id) { press({{id, location}}); }

void TouchDriver::move(const Point& location, int id) { slide({{id, location}}); }

void TouchDriver::up(const Point& location, int id) { lift({{id, location}}, false); }

void TouchDriver::cancel(int id) {
    // An unknown id gets a placeholder point, and lift then reports the failure before using it.
    auto it = fingers_.find(id);
    lift({{id, it == fingers_.end() ? Point{} : it->second->getLocation()}}, true);
}

// Both events fall in the same frame, as no frame runs between them.
void TouchDriver::tapAt(const Point& location) {
    down(location);
    up(location);
}

namespace {

Point centreOf(Widget* widget) {
    const Size& size = widget->getSize();
    return widget->convertToWorldSpace({size.width / 2, size.height / 2});
}

}  // namespace

void TouchDriver::tap(Widget* widget) {
    if (!widget) {
        ADD_FAILURE() << "tap on a null widget";
        return;
    }
    tapAt(centreOf(widget));
}

void TouchDriver::tapOff(Widget* widget) {
    if (!widget) {
        ADD_FAILURE() << "tapOff on a null widget";
        return;
    }
    down(centreOf(widget));
    // The point lies 20 units outside the widget's origin corner, measured in the widget's own
    // space. The release moves the touch there without a separate move event.
    up(widget->convertToWorldSpace({-20, -20}));
}

// Frames run before each move and none after the last, so the release shares a frame with the
// final move. With 4 steps and 2 frames between, 8 frames pass; with 0, the whole drag happens in
// one frame.
void TouchDriver::drag(const Point& from, const Point& to, int steps, int framesBetween) {
    if (steps < 1) steps = 1;
    down(from);
    for (int i = 1; i <= steps; ++i) {
        harness_.frames(framesBetween);
        move(between(from, to, i, steps));
    }
    up(to);
}

void TouchDriver::pinch(const Point& centre, float d0, float d1, int steps) {
    if (steps < 1) steps = 1;
    // Fingers 0 and 1 sit level with the centre, half the distance to each side: for x 100 and
    // distance 40, at 80 and 120. Both ids must be free when the pinch starts.
    auto fingersAt = [&](float d) {
        return std::vector<Finger>{{0, {centre.x - d / 2, centre.y}},
                                   {1, {centre.x + d / 2, centre.y}}};
    };
    press(fingersAt(d0));
    for (int i = 1; i <= steps; ++i) {
        harness_.frame();
        // The distance changes evenly, one frame per step: from 100 to 200 in 4 steps it is 125,
        // 150, 175 and 200. The last step takes d1 itself, so the lift happens exactly where the
        // fingers already are.
        const float d =
            i == steps ? d1 : d0 + (d1 - d0) * static_cast<float>(i) / static_cast<float>(steps);
        slide(fingersAt(d));
    }
    lift(fingersAt(d1), false);
}

}  // namespace engine::test
