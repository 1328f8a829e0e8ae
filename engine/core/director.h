// Director: the engine's singleton. It owns the view, the running scene, the
// scheduler, the action manager and the keypad and touch dispatchers, and
// runs frames.
//
// One frame (stepFrame, called only by the host and the test harness):
//   1. the clock advances by the step and the frame index goes up by one;
//   2. the engine-thread queue runs (entries posted before this frame);
//   3. unless paused: the action phase;
//   4. unless paused: the update phase (priority ascending, then registration);
//   5. unless paused: the timer phase (registration order);
//   6. the bottom autorelease pool drains;
//   7. when turned on (off by default): the draw pass over the visible tree.
// While paused, frames still advance the clock, run the queue and drain the
// pool, and keys and touches are still delivered. After end(), frames only drain the pool.
//
// The platform fakes stamp their records with the director's frame index,
// and Device::finishApplication() ends the director: the director wires both
// when it is made.
//
// Scenes enter and leave synchronously: runWithScene makes the scene enter at
// once (onEnter, then onEnterTransitionDidFinish); replaceScene makes the old
// one exit and cleans it up before the new one enters.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/geometry.h"
#include "engine/core/clock.h"

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TouchDispatcher;
class View;

class Director {
public:
    // Created on first use; forgotten by the engine reset.
    static Director* instance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Retained. Without a view the design size is 1280 x 720.
    void setView(View* view);
    View* getView() const { return view_; }

    // The frame step of the host and of the harness (default 1/60 s).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return toSecondsExact(interval_); }
    TimeUnits getAnimationIntervalUnits() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Null before the first scene runs.
    Scene* getRunningScene() const { return runningScene_; }
    // Takes the running scene off the stage with clean-up and forgets it
    // (host shut-down and the end of a test).
    void stopRunningScene();

    // The design size; the visible area is the whole of it.
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Point getVisibleOrigin() const { return Point::Zero; }

    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return keypad_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touch_.get(); }

    // Thread-safe: fn runs on the engine thread at the start of the next
    // frame, in posting order.
    static void runOnEngineThread(std::function<void()> fn);

    // Empties the animation cache, then drops the sprite frames and then the
    // textures that nothing but their cache holds.
    void purgeCachedData();

    // The draw pass of step 7 (tests turn it on to exercise draw overrides).
    void setDrawPassEnabled(bool on) { drawPass_ = on; }
    bool isDrawPassEnabled() const { return drawPass_; }

    void stepFrame();  // one animation interval
    void stepFrame(TimeUnits step);
    uint64_t frameIndex() const { return frameIndex_; }
    TimeUnits elapsedUnits() const { return elapsed_; }
    double elapsedSeconds() const { return toSecondsExact(elapsed_); }

private:
    Director();
    ~Director();
    static void reset();

    View* view_ = nullptr;
    Scene* runningScene_ = nullptr;
    TimeUnits interval_;
    bool displayStats_ = false;
    bool paused_ = false;
    bool ended_ = false;
    bool drawPass_ = false;
    uint64_t frameIndex_ = 0;
    TimeUnits elapsed_ = 0;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<KeypadDispatcher> keypad_;
    std::unique_ptr<TouchDispatcher> touch_;
};

}  // namespace engine
