// The countdown of the short-lived windows (the toast, the success banner):
// a 0.1 s tick on the director's scheduler that takes the elapsed time off
// the seconds left and, once they are gone, starts the window's fade-out
// once. The tick then has nothing more to do and stops itself.
//
// The scheduler holds the window while the tick runs; the window stops it
// in onExit.
#pragma once

#include "engine/base/handlers.h"
#include "engine/base/object.h"

namespace ui::window::Private {

class Countdown {
public:
    static constexpr float kTickSeconds = 0.1f;

    // Seconds left `seconds`, not fading; the tick starts anew (any running
    // one is removed first, so its phase goes too).
    void restart(engine::EngineObject* window, engine::TickHandler tick, float seconds);
    // Schedules the tick again: a running tick keeps its phase and the
    // seconds left.
    void resume(engine::EngineObject* window, engine::TickHandler tick);
    void stop(engine::EngineObject* window, engine::TickHandler tick);
    // One tick of dt: true when the time is up and the fade is to start now
    // (once per restart; the tick is stopped then).
    bool tick(engine::EngineObject* window, engine::TickHandler tick, float dt);

    float remaining() const { return remaining_; }
    bool closing() const { return closing_; }

private:
    float remaining_ = 0;
    bool closing_ = false;
};

}  // namespace ui::window::Private
