// HeadlessRunner: runs an Application without a screen.
//
// run() points the device's wall clock at real time, calls
// applicationDidFinishLaunching() and then steps the director's frames,
// either paced to the animation interval in real time or as fast as
// possible, until the director has ended (Director::end(), which
// Device::finishApplication() calls), the stop flag is set, or the time
// limit has passed. Then it returns; the engine is left as it is.
//
// The time limit counts the director's clock (frames x step), so it is real
// time when paced and simulated time otherwise. The stop flag may be set
// from a signal handler (std::atomic<bool> is lock-free here). When the
// runner falls more than a few frames behind real time it does not catch up
// with a burst of frames: it carries on from now.
#pragma once

#include <atomic>

namespace engine {

class Application;

class HeadlessRunner {
public:
    enum class Pacing { RealTime, AsFastAsPossible };
    enum class Outcome { Ended, Stopped, TimeLimit, LaunchFailed };

    struct Options {
        Pacing pacing = Pacing::RealTime;
        double timeLimitSeconds = 0;              // 0: none
        const std::atomic<bool>* stop = nullptr;  // borrowed; may be null
    };

    static Outcome run(Application& app, const Options& options);
};

}  // namespace engine
