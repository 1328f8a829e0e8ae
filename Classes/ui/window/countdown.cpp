/*
 * Counts seconds down for a window that passes itself and its handler to each call; that handler
 * must pass the elapsed time to tick() and act when it returns true.
 */
#include "ui/window/countdown.h"

#include "engine/core/director.h"
#include "engine/core/scheduler.h"

namespace ui::window::Private {

namespace {

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

}  // namespace

void Countdown::restart(engine::EngineObject* window, engine::TickHandler tick, float seconds) {
    closing_ = false;
    remaining_ = seconds;
    scheduler()->unschedule(window, tick);
    scheduler()->schedule(window, tick, kTickSeconds);
}

void Countdown::resume(engine::EngineObject* window, engine::TickHandler tick) {
    scheduler()->schedule(window, tick, kTickSeconds);
}

void Countdown::stop(engine::EngineObject* window, engine::TickHandler tick) {
    scheduler()->unschedule(window, tick);
}

// With 0.25 seconds left and steps of 0.1, the third call reaches -0.05 and returns true; closing_
// then blocks a second true.
bool Countdown::tick(engine::EngineObject* window, engine::TickHandler tick, float dt) {
    remaining_ -= dt;
    if (remaining_ > 0 || closing_) return false;
    closing_ = true;
    stop(window, tick);
    return true;
}

}  // namespace ui::window::Private
