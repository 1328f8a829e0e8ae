// TouchDriver: fingers on the screen for a test, through the director's real
// touch dispatcher, so claims, swallowing and pass-through behave as in play.
//
//   h.touch().tapAt({100, 200});                  // down and up, one event each
//   h.touch().tap(button);                        // at the widget's world centre
//   h.touch().drag({0, 0}, {100, 0}, 5, 1);       // down, 5 moves a frame apart, up
//   h.touch().pinch({640, 360}, 100, 200, 5);     // two fingers, one event per step
//
// Each call delivers at once; drag and pinch run frames between their events.
// Deliver touches between frames, never from inside callbacks. A finger that
// moves or lifts without being down, or goes down twice, is a test failure.
// Fingers still down when the harness goes are forgotten without events.
#pragma once

#include <map>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/core/touch.h"

namespace engine {
class Widget;
}

namespace engine::test {

class Harness;

class TouchDriver {
public:
    explicit TouchDriver(Harness& harness) : harness_(harness) {}
    ~TouchDriver();
    TouchDriver(const TouchDriver&) = delete;
    TouchDriver& operator=(const TouchDriver&) = delete;

    void down(const Point& location, int id = 0);
    void move(const Point& location, int id = 0);
    void up(const Point& location, int id = 0);
    void cancel(int id = 0);
    // Down and up at the point, finger 0, no frame between.
    void tapAt(const Point& location);
    // Down and up at the widget's world centre.
    void tap(Widget* widget);
    // Down at the widget's world centre, up outside it (left of its lower
    // left corner), with no move between.
    void tapOff(Widget* widget);
    // Down at `from`; then `steps` moves in equal parts to `to`, each after
    // `framesBetween` frames; then up at `to`. Finger 0.
    void drag(const Point& from, const Point& to, int steps = 5, int framesBetween = 1);
    // Fingers 0 and 1 on a horizontal line through the centre, d0 apart: both
    // down in one event; then `steps` events, a frame apart, that move both
    // to distances in equal parts up to d1; then both up in one event.
    void pinch(const Point& centre, float d0, float d1, int steps);

    // The fingers that are down.
    size_t fingersDown() const { return fingers_.size(); }
    // Forgets every finger without events (the harness's reset).
    void forget() { fingers_.clear(); }

private:
    struct Finger {
        int id;
        Point location;
    };
    void press(const std::vector<Finger>& fingers);
    void slide(const std::vector<Finger>& fingers);
    void lift(const std::vector<Finger>& fingers, bool cancelled);

    Harness& harness_;
    std::map<int, Retained<Touch>> fingers_;
};

}  // namespace engine::test
