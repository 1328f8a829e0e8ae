/*
 * Runs an application through the headless runner and checks why each run ended and how many
 * frames it took. Launch code may schedule an action on the director's scheduler; the run then
 * ends when that action finishes the application or sets the stop flag, or when the time limit is
 * reached. Apart from the paced test, runs go as fast as possible on the director's clock, so
 * their frame counts are exact.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/platform/device.h"
#include "engine/platform/headless_runner.h"
#include "engine/testkit/harness.h"
#include "probes.h"

namespace {

using namespace engine;
using Runner = HeadlessRunner;

// An application whose launch can be replaced by a test; with no function set, launching succeeds.
struct App : Application {
    std::function<bool()> launch;
    int launches = 0;
    bool applicationDidFinishLaunching() override {
        ++launches;
        return launch ? launch() : true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// A limit of 0 does not end the run: the first test uses it and still gets its 15 frames.
Runner::Options fast(double limit = 0) {
    Runner::Options options;
    options.pacing = Runner::Pacing::AsFastAsPossible;
    options.timeLimitSeconds = limit;
    return options;
}

class HeadlessRunnerTest : public ::testing::Test {
protected:
    // Runs fn at the frame `delay` seconds after launch.
    void at(float delay, std::function<void()> fn) {
        // The one probe holds one hook, so a second call would replace the action of the first.
        probe.trace.hook = std::move(fn);
        Director::instance()->getScheduler()->scheduleOnce(&probe, handler(&probes::Probe::tick),
                                                           delay);
    }
    // Declared before the harness and so destroyed after it, since the scheduler is given this
    // probe's address.
    probes::Probe probe;
    test::Harness h;
    App app;
};

TEST_F(HeadlessRunnerTest, ItLaunchesThenRunsFramesUntilTheApplicationFinishes) {
    app.launch = [&] {
        Director::instance()->runWithScene(Scene::create());
        // 0.25 s at 60 frames a second is frame 15.
        at(0.25f, [] { Device::instance().finishApplication(); });
        return true;
    };
    EXPECT_EQ(Runner::run(app, fast()), Runner::Outcome::Ended);
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(h.frameIndex(), 15u);
    EXPECT_TRUE(Director::instance()->hasEnded());
    EXPECT_EQ(Device::instance().finishRequested(), 1);
}

TEST_F(HeadlessRunnerTest, ItStopsAtTheTimeLimitOfTheDirectorsClock) {
    EXPECT_EQ(Runner::run(app, fast(0.5)), Runner::Outcome::TimeLimit);
    EXPECT_EQ(h.frameIndex(), 30u);
    Director::instance()->setAnimationInterval(0.1);
    // Ten frames of 0.1 s, from 30 to 40. Counting from the clock's zero would leave 0.5 s and
    // stop at 35.
    EXPECT_EQ(Runner::run(app, fast(1.0)),
              Runner::Outcome::TimeLimit);  // counted from this run's start
    EXPECT_EQ(h.frameIndex(), 40u);
}

TEST_F(HeadlessRunnerTest, ItStopsWhenTheStopFlagIsSet) {
    std::atomic<bool> stop{false};
    app.launch = [&] {
        at(0.1f, [&] { stop = true; });
        return true;
    };
    // The limit of 10 s merely keeps the test from running on if the flag were ignored.
    Runner::Options options = fast(10.0);
    options.stop = &stop;
    EXPECT_EQ(Runner::run(app, options), Runner::Outcome::Stopped);
    EXPECT_EQ(h.frameIndex(), 6u);
}

TEST_F(HeadlessRunnerTest, AFailedLaunchRunsNoFrame) {
    app.launch = [] { return false; };
    EXPECT_EQ(Runner::run(app, fast(1.0)), Runner::Outcome::LaunchFailed);
    EXPECT_EQ(h.frameIndex(), 0u);
}

TEST_F(HeadlessRunnerTest, PacedFramesFollowRealTimeAndSoDoesTheWallClock) {
    Runner::Options options;
    options.timeLimitSeconds = 0.1;  // six frames of 1/60 s
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Runner::run(app, options), Runner::Outcome::TimeLimit);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(h.frameIndex(), 6u);
    // Six frames have five gaps of about 16.7 ms, or 83 ms, so the bound holds even if the first
    // frame runs at once.
    EXPECT_GE(took, std::chrono::milliseconds(80));
    int64_t real = static_cast<int64_t>(std::time(nullptr));
    EXPECT_LE(std::abs(Device::instance().now() - real), 2);  // not the harness's manual clock
}

}  // namespace
