/*
 * Creates the engine's one director on first use, swaps its scenes and runs its frames. Scene
 * changes go through stopRunningScene() and runWithScene(), which between them hold one reference
 * to the running scene. Until end() is called, stepFrame() moves the clock, runs the posted
 * functions and hands the step to the action manager and the scheduler. The frame index is also
 * copied into an atomic, from which the platform fakes read it. reset() lets go of the scene, the
 * handlers and the view before it deletes the director.
 */
#include "engine/core/director.h"

#include <atomic>

#include "engine/assets/animation.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/core/action.h"
#include "engine/core/keypad.h"
#include "engine/core/layer.h"
#include "engine/core/scheduler.h"
#include "engine/core/touch.h"
#include "engine/core/view.h"
#include "engine/platform/device.h"
#include "engine/platform/frame_counter.h"

namespace engine {
namespace {

Director* g_director = nullptr;
// The frame index as the fakes stamp it on their records; the store SDK's
// helper thread reads it too.
std::atomic<int64_t> g_recordFrame{0};

}  // namespace

Director* Director::instance() {
    if (!g_director) {
        g_director = new Director;
        detail::addResetHook(&Director::reset);
    }
    return g_director;
}

void Director::reset() {
    Director* director = g_director;
    if (!director) return;
    // Everything is let go while the director can still be reached: exit and
    // clean-up handlers and destructors may ask for it.
    director->stopRunningScene();
    // The scene's own cleanup() has run by now; these calls drop what other objects still have
    // registered.
    director->actionManager_->removeAllActions();
    director->scheduler_->unscheduleEverything();
    director->keypad_->removeAllDelegates();
    director->touch_->removeAllDelegates();
    director->setView(nullptr);
    g_director = nullptr;
    g_recordFrame = 0;
    delete director;
}

Director::Director()
    : interval_(toUnits(1.0 / 60.0)),
      scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      keypad_(std::make_unique<KeypadDispatcher>()),
      touch_(std::make_unique<TouchDispatcher>()) {
    // The one place where the platform fakes meet the director: their records
    // carry its frame index, and finishing the application ends it.
    g_recordFrame = 0;
    setFrameCounter([] { return g_recordFrame.load(); });
    Device::setFinishHook([] {
        // The hook may still be set after reset() has deleted the director, hence the test.
        if (g_director) g_director->end();
    });
}

Director::~Director() = default;

void Director::setView(View* view) {
    // Retained first, so that setting the current view again cannot drop its last reference.
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

void Director::setAnimationInterval(double seconds) {
    TimeUnits units = toUnits(seconds);
    if (units <= 0) {
        detail::engineLog("animation interval %g ignored", seconds);
        return;
    }
    interval_ = units;
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize()
                 : Size{View::kDefaultWidth, View::kDefaultHeight};
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        detail::engineLog("runWithScene with a null scene ignored");
        return;
    }
    if (runningScene_) {
        // This clears runningScene_ and then calls back here. If an exit handler started another
        // scene meanwhile, the branch is taken again and that scene is replaced too.
        replaceScene(scene);
        return;
    }
    scene->retain();
    runningScene_ = scene;
    scene->onEnter();
    // onEnter() may have replaced and released this scene, so the pointers are compared before the
    // scene is asked anything.
    if (runningScene_ == scene && scene->isOnStage()) scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        detail::engineLog("replaceScene with a null scene ignored");
        return;
    }
    if (scene == runningScene_) return;
    // The old scene's exit or clean-up may release the last other reference to the new one.
    Retained<Scene> hold(scene);
    stopRunningScene();
    runWithScene(scene);
}

void Director::stopRunningScene() {
    Scene* old = runningScene_;
    if (!old) return;
    // Forgotten before its handlers run, so a stopRunningScene() from onExit() finds nothing and
    // returns instead of exiting the scene twice.
    runningScene_ = nullptr;
    if (old->isOnStage()) old->onExit();
    old->cleanup();
    old->release();
}

void Director::runOnEngineThread(std::function<void()> fn) {
    engine::runOnEngineThread(std::move(fn));
}

void Director::purgeCachedData() {
    // Frames first: the textures they held may then be unused too.
    AnimationCache::instance().purge();
    SpriteFrameCache::instance().removeUnusedSpriteFrames();
    TextureCache::instance().removeUnusedTextures();
}

void Director::stepFrame() { stepFrame(interval_); }

void Director::stepFrame(TimeUnits step) {
    if (ended_) {
        PoolManager::instance().bottom().drain();
        return;
    }
    // A negative step counts as zero: the clock stands still, but the frame index still goes up.
    if (step < 0) step = 0;
    elapsed_ += step;
    ++frameIndex_;
    g_recordFrame = static_cast<int64_t>(frameIndex_);
    scheduler_->beginFrame(frameIndex_);
    actionManager_->beginFrame(frameIndex_);

    detail::drainEngineThreadQueue();
    // Tested after the queue and once for all three phases: a posted function that calls pause()
    // skips them in this frame, while after a pause() from an action the other two are still
    // called.
    if (!paused_) {
        actionManager_->update(step);
        scheduler_->runUpdates(step);
        scheduler_->runTimers(step);
    }
    PoolManager::instance().bottom().drain();
    if (drawPass_ && runningScene_) {
        // A draw override may replace the scene while it is being visited.
        Retained<Scene> scene(runningScene_);
        scene->visit();
    }
}

}  // namespace engine
