/*
 * Launches an application and then drives the director from the calling thread. Each turn of the
 * loop tests the exits, sleeps if paced, and only then steps one frame, so a stop or end takes
 * effect before the next frame.
 */
#include "engine/platform/headless_runner.h"

#include <chrono>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/director.h"
#include "engine/platform/device.h"

namespace engine {
namespace {

// How far behind real time the paced loop may fall before it starts afresh.
constexpr int kMaxFramesBehind = 5;

std::chrono::steady_clock::duration stepDuration(TimeUnits units) {
    // Multiplying before dividing keeps a step shorter than a second from truncating to zero.
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::nanoseconds(units * 1000000000LL / kUnitsPerSecond));
}

}  // namespace

HeadlessRunner::Outcome HeadlessRunner::run(Application& app, const Options& options) {
    Device::instance().useRealClock();
    if (!app.applicationDidFinishLaunching()) return Outcome::LaunchFailed;

    Director* director = Director::instance();
    // Time already on the director's clock after launch does not count towards the limit.
    const TimeUnits start = director->elapsedUnits();
    const TimeUnits limit = durationUnits(options.timeLimitSeconds);
    auto deadline = std::chrono::steady_clock::now();
    for (;;) {
        if (director->hasEnded()) return Outcome::Ended;
        if (options.stop && options.stop->load()) return Outcome::Stopped;
        if (limit > 0 && director->elapsedUnits() - start >= limit) return Outcome::TimeLimit;
        TimeUnits step = director->getAnimationIntervalUnits();
        if (options.pacing == Pacing::RealTime) {
            // The deadline advances by whole steps, so one late wake-up shortens the next sleep.
            // With a 10 ms step, a lag of 30 ms is made up without sleeping.
            deadline += stepDuration(step);
            auto now = std::chrono::steady_clock::now();
            if (deadline > now)
                std::this_thread::sleep_until(deadline);
            else if (now - deadline > stepDuration(step) * kMaxFramesBehind)
                deadline = now;
        }
        director->stepFrame(step);
    }
}

}  // namespace engine
