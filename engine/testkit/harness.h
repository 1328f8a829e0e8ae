// Harness: the engine as one test drives it.
//
//   engine::test::Harness h;    // fresh engine, frame step 1/60 s, clock 0, seed 1,
//                               // TZ "UTC", wall clock 1 422 057 600, fresh writable dir
//   h.assets().useDirectory(fixtureDir);
//   h.assets().registerTexture("ui/common/bg4.png", 800, 500);
//   h.runScene(scene);          // or h.launch(app)
//   h.advance(0.5);             // 30 frames; h.frames(3); h.frame();
//   bool ok = h.advanceUntil([&] { return stopped; }, 600.0);
//
// Constructing a harness resets every engine singleton, seeds both random
// generators with 1, gives Files a fresh writable directory (removed with the
// harness), fixes the time zone to "UTC" and sets the device's wall clock to
// kStartEpoch plus the manual clock in whole seconds (rounded down; it goes on
// while the director is paused). The fakes stamp their records with the
// director's frame index and Device::finishApplication() ends the director,
// as in the host. Destroying the harness takes the running scene off the
// stage with clean-up, drains the pools, resets the engine again and logs the
// objects still alive (a failure with failOnLeaks()). One harness per test.
//
// Deliver keys and touches between frames, never from inside callbacks, and assert
// timings in frames. Declare what callbacks write to before the harness: the
// running scene leaves the stage (and runs its exit handlers) when the harness
// is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/testkit/directory_assets.h"
#include "engine/testkit/fixture_writers.h"
#include "engine/testkit/log_capture.h"
#include "engine/testkit/post_recorder.h"
#include "engine/testkit/touch_driver.h"
#include "engine/testkit/tree_dump.h"

namespace engine {
class Node;
class Application;
class AudioEngine;
class Device;
class NotificationCenter;
class Scene;
class StoreSdk;
class TextField;
class Widget;
}  // namespace engine

namespace engine::test {

class Harness {
public:
    // 2015-01-24 00:00 UTC: the wall clock at manual time 0.
    static constexpr int64_t kStartEpoch = 1422057600;

    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // ---- clock ----
    void frame();
    void frames(int n);
    // Runs whole frame steps; a remainder smaller than a step is carried to
    // the next call, so advance(1.0) at 1/60 is exactly 60 frames.
    void advance(double seconds);
    // Frames until done() holds (checked first, then after each frame) or
    // maxSeconds of frames have run; gives done().
    bool advanceUntil(const std::function<bool()>& done, double maxSeconds);
    // The step of the frames above; by default the director's animation interval.
    void setFrameStep(double seconds);
    TimeUnits frameStepUnits() const;
    uint64_t frameIndex() const;
    // The manual clock in seconds.
    double now() const;

    // ---- application and director ----
    // Calls applicationDidFinishLaunching; background() and foreground() then
    // call the other two callbacks of this application (by default the
    // running one).
    bool launch(Application& app);
    void background();
    void foreground();
    void pauseDirector();
    void resumeDirector();
    // Runs the scene, replacing the running one.
    void runScene(Scene* scene);

    // ---- input ----
    class Keys {
    public:
        void back();
        void menu();
    };
    Keys& keys() { return keys_; }
    // The keyboard typing into a field; the field must be attached.
    class Typing {
    public:
        // One insert (event) per code point.
        void type(TextField* field, const std::string& text);
        // One delete.
        void erase(TextField* field);
    };
    Typing& text() { return typing_; }
    // Fingers through the director's touch dispatcher.
    TouchDriver& touch() { return touch_; }

    // ---- observation ----
    PostRecorder record(NotificationCenter* centre, const std::vector<std::string>& names);
    LogCapture& log() { return *log_; }
    // findPath from the root: "img_bg/btn_close"; null (logged) on a miss.
    Widget* find(Node* root, const std::string& path);
    // One line per node (engine/testkit/tree_dump.h).
    std::string dump(Node* node) { return dumpTree(node); }
    // On the stage and visible with all its ancestors.
    bool isShown(Node* node) { return isShownNode(node); }
    void seedRandom(unsigned seed);
    size_t liveObjects() const;
    void drainPool();
    // Makes the objects still alive at the end of the test a test failure.
    void failOnLeaks(bool on = true) { failOnLeaks_ = on; }

    // ---- platform fakes and assets ----
    // The fakes themselves, with their scripting.
    AudioEngine& audio();
    Device& device();
    StoreSdk& sdk();
    // The load hooks over a fixture folder, and registered pictures.
    DirectoryAssets& assets() { return assets_; }
    // This test's writable directory (ends with "/").
    const std::string& writablePath() const { return scratch_.path(); }

    // ---- fixture files ----
    bool writePng(const std::string& path, unsigned width, unsigned height) {
        return test::writePng(path, width, height);
    }
    bool writeSheet(const std::string& path, const std::vector<SheetFrame>& frames,
                    const std::string& textureFileName = "") {
        return test::writeSheet(path, frames, textureFileName);
    }
    // A layout document (the text as given) at the path.
    bool writeLayout(const std::string& path, const std::string& json);
    bool writeTmx(const std::string& path, const TmxSpec& desc) {
        return test::writeTmx(path, desc);
    }

private:
    Application* application(const char* call) const;

    Application* app_ = nullptr;
    TempDir scratch_;
    DirectoryAssets assets_;
    std::unique_ptr<LogCapture> log_;
    Keys keys_;
    Typing typing_;
    TouchDriver touch_{*this};
    TimeUnits frameStep_ = 0;  // 0: the director's animation interval
    TimeUnits carry_ = 0;
    size_t baselineLive_ = 0;
    bool failOnLeaks_ = false;
};

}  // namespace engine::test
