// utils::Initializer: the start-up sequencer. It brings the process from
// nothing to the point where the login window can open, by running a queue
// of 48 steps, one at a time, behind the splash screen.
//
// Run: launch(parent) subscribes the sequencer to its four events and puts
// the splash screen on the parent; the splash screen posts INIT_LAUNCH_EVENT
// once it is on the stage, which queues the steps and starts the first at
// once. Every step ends by posting INIT_PROCESS_EVENT (success) or
// INIT_ERROR_EVENT (failure) with its step code as an engine integer; the
// first step's report comes from the channel SDK's init result instead. After
// a success the next step runs 0.01 s later; after an error nothing runs any
// more. When the queue is empty INIT_FINISH_EVENT is posted and the splash
// screen is removed 0.01 s later.
//
// The sequencer's notification centre is also the hub of the channel login's
// result (OvraSdk::Ovra_ACCOUNT_LOGIN).
//
// Queue positions and step codes differ: the codes are those of the steps in
// initializer_steps.cpp and, for the configuration loads, of
// utils/config/load_steps.h (codes 1, 3 and 39 are unused).
//
// Engine thread only.
#pragma once

#include <deque>
#include <functional>

#include <boost/noncopyable.hpp>

#include "engine/base/notification.h"
#include "engine/base/object.h"
#include "engine/core/node.h"
#include "utils/singleton.h"

namespace ui::window {
class SplashScreen;
}

namespace utils {

class Initializer : public engine::NotificationCenter,
                    public Singleton::Of<Initializer>,
                    private boost::noncopyable {
    friend class Singleton::Of<Initializer>;

public:
    static constexpr const char* INIT_LAUNCH_EVENT = "UTILS::RESOURCEMANAGER::INIT_LAUNCH_EVENT";
    static constexpr const char* INIT_PROCESS_EVENT = "UTILS::RESOURCEMANAGER::INIT_PROCESS_EVENT";
    static constexpr const char* INIT_ERROR_EVENT = "UTILS::RESOURCEMANAGER::INIT_ERROR_EVENT";
    static constexpr const char* INIT_FINISH_EVENT = "UTILS::RESOURCEMANAGER::INIT_FINISH_EVENT";

    // The code of the channel SDK's step; the SDK's init result reports it.
    static constexpr int kOvraSdkStepCode = 0;

    ~Initializer() override;

    // Starts the run: the splash screen goes onto parentNode (not owned).
    void launch(engine::Node* parentNode);

    int getTotalStep() const { return totalStep_; }
    int getCurrentStep() const { return currentStep_; }

    void onInitLaunch(engine::EngineObject* object);
    void onInitProcess(engine::EngineObject* object);
    void onInitError(engine::EngineObject* object);
    void onInitFinish(engine::EngineObject* object);

    // Scheduled: the next step, and the removal of the splash screen.
    void run_once(float dt);
    void cleanup(float dt);

    // The steps that are not configuration loads (those are one table).
    void initOvraSdk();
    void initResourceManager();
    void initLangauge();
    void initSoundEngine();
    void initWindowManager();
    void initGame();

    // A step's report.
    void reportProcess(int code);
    void reportError(int code);

    ui::window::SplashScreen* getSplash() const { return splash_.get(); }

private:
    Initializer();
    void subscribe();
    void unsubscribe();
    void queueSteps();

    engine::Node* parent_ = nullptr;                     // borrowed: the root scene's layer
    engine::Retained<ui::window::SplashScreen> splash_;  // a child of parent_
    std::deque<std::function<void()>> steps_;
    int totalStep_ = 0;
    int currentStep_ = 0;
};

}  // namespace utils
