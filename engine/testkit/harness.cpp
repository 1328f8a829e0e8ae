/*
 * Drives the engine for one test, mostly by forwarding to its singletons. The stepping calls all
 * end in frame(), which moves the director by one step, so they differ only in how they decide the
 * number of frames. Construction resets the engine, sets up the fakes and then counts the live
 * objects; destruction tears down in a fixed order and compares against that count.
 */
#include "engine/testkit/harness.h"

#include <gtest/gtest.h>

#include "engine/assets/files.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/base/random.h"
#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/keypad.h"
#include "engine/core/layer.h"
#include "engine/draw/text_metrics.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/device.h"
#include "engine/platform/store_sdk.h"
#include "engine/ui/lookup.h"
#include "engine/ui/text_field.h"

namespace engine::test {

// The scratch directory and the other members exist before this body runs, so its path can be
// handed to Files. Log capture begins after the reset and therefore misses lines the reset itself
// logs.
Harness::Harness() {
    detail::resetEngineState();
    engine::seedRandom(1);
    log_ = std::make_unique<LogCapture>();
    Director::instance();  // wires the fakes' frame stamps and the finish hook
    Files::instance().setWritablePath(scratch_.path());
    Device& dev = Device::instance();
    dev.setTimeZone("UTC");
    dev.setWallClock(kStartEpoch);
    dev.setWallClockOffset([] { return Director::instance()->elapsedSeconds(); });
    // Taken last, so objects made by the setup above, such as the director, are not counted as
    // leaks.
    baselineLive_ = EngineObject::liveCount();
}

Harness::~Harness() {
    touch_.forget();
    Director::instance()->stopRunningScene();
    // Drained once after the scene stops and again after the reset, since both can leave objects
    // waiting in a pool. Counting before the second drain could report those as leaks.
    drainPool();
    detail::resetEngineState();
    drainPool();
    size_t live = EngineObject::liveCount();
    // Compared before subtracting: the counts are unsigned, and fewer live objects than at the
    // start would wrap to a huge number.
    if (live > baselineLive_) {
        size_t left = live - baselineLive_;
        detail::engineLog("harness: %zu objects still alive at the end of the test", left);
        if (failOnLeaks_)
            ADD_FAILURE() << left << " engine objects still alive at the end of the test";
    }
}

// ---- clock ----

TimeUnits Harness::frameStepUnits() const {
    // The director's interval is read on each call, so a change to it takes effect from the next
    // frame unless a step was set here.
    return frameStep_ > 0 ? frameStep_ : Director::instance()->getAnimationIntervalUnits();
}

void Harness::frame() { Director::instance()->stepFrame(frameStepUnits()); }

void Harness::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void Harness::advance(double seconds) {
    // With an empty carry, advancing by one and a half steps runs one frame and keeps half a step;
    // the same call again runs two.
    carry_ += durationUnits(seconds);
    // The step is read again after each frame, because code run by the frame may have changed it.
    for (TimeUnits step = frameStepUnits(); carry_ >= step; step = frameStepUnits()) {
        carry_ -= step;
        frame();
    }
}

bool Harness::advanceUntil(const std::function<bool()>& done, double maxSeconds) {
    if (done()) return true;
    // The budget rounds up to whole frames: two and a half steps allow three. A budget of zero
    // runs none and leaves just the check above. The carry of advance() is not touched.
    TimeUnits budget = durationUnits(maxSeconds);
    for (TimeUnits spent = 0; spent < budget;) {
        spent += frameStepUnits();
        frame();
        if (done()) return true;
    }
    return false;
}

void Harness::setFrameStep(double seconds) {
    TimeUnits units = toUnits(seconds);
    // Zero in frameStep_ means that no step is set, so such values are refused and the earlier
    // step stays in force.
    if (units <= 0) {
        detail::engineLog("harness: frame step %g ignored", seconds);
        return;
    }
    frameStep_ = units;
}

uint64_t Harness::frameIndex() const { return Director::instance()->frameIndex(); }

double Harness::now() const { return Director::instance()->elapsedSeconds(); }

// ---- application and director ----

bool Harness::launch(Application& app) {
    // Stored before the callback runs, so background() and foreground() already reach this
    // application from inside it. Only the address is kept; the application must outlive those
    // calls.
    app_ = &app;
    return app.applicationDidFinishLaunching();
}

Application* Harness::application(const char* call) const {
    // A launched application takes precedence over the running one. With neither, the call is
    // logged by name and the callers do nothing.
    Application* app = app_ ? app_ : Application::instance();
    if (!app) detail::engineLog("harness: %s without an application", call);
    return app;
}

void Harness::background() {
    if (Application* app = application("background()")) app->applicationDidEnterBackground();
}

void Harness::foreground() {
    if (Application* app = application("foreground()")) app->applicationWillEnterForeground();
}

void Harness::pauseDirector() { Director::instance()->pause(); }
void Harness::resumeDirector() { Director::instance()->resume(); }
void Harness::runScene(Scene* scene) { Director::instance()->runWithScene(scene); }

void Harness::Keys::back() { Director::instance()->getKeypadDispatcher()->back(); }
void Harness::Keys::menu() { Director::instance()->getKeypadDispatcher()->menu(); }

void Harness::Typing::type(TextField* field, const std::string& text) {
    if (!field || !field->isAttached()) {
        ADD_FAILURE() << "typing into a field that is not attached";
        return;
    }
    // nextCodePoint moves i past one code point, so a character of several bytes goes in whole, as
    // one insert, instead of byte by byte.
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        nextCodePoint(text, i);
        field->insertText(text.substr(start, i - start));
    }
}

void Harness::Typing::erase(TextField* field) {
    if (!field || !field->isAttached()) {
        ADD_FAILURE() << "erasing in a field that is not attached";
        return;
    }
    field->deleteBackward();
}

Widget* Harness::find(Node* root, const std::string& path) { return findPath(root, path); }

bool Harness::writeLayout(const std::string& path, const std::string& json) {
    return Files::instance().writeData(path, json.data(), json.size());
}

// ---- platform fakes ----

AudioEngine& Harness::audio() { return AudioEngine::instance(); }
Device& Harness::device() { return Device::instance(); }
StoreSdk& Harness::sdk() { return StoreSdk::instance(); }

// ---- observation ----

PostRecorder Harness::record(NotificationCenter* centre, const std::vector<std::string>& names) {
    return PostRecorder(centre, names);
}

void Harness::seedRandom(unsigned seed) { engine::seedRandom(seed); }

size_t Harness::liveObjects() const { return EngineObject::liveCount(); }

// The current pool may be nested above the bottom one, so both are drained, the inner one first.
void Harness::drainPool() {
    PoolManager& pools = PoolManager::instance();
    pools.current().drain();
    pools.bottom().drain();
}

}  // namespace engine::test
