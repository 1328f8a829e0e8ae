// The run of the sequencer and its 48 steps, in queue order.
#include <boost/format.hpp>

#include "app/initializer.h"
#include "app/ovra_sdk_callback.h"
#include "app/splash_screen.h"
#include "assert/lang_helper.h"
#include "assert/resource_manager.h"
#include "assert/sound_engine.h"
#include "engine/base/log.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "sdk/channel_sdk.h"
#include "sdk/ovra_sdk.h"
#include "ui/window/window_registry.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/load_steps.h"

namespace utils {
namespace {

// The steps that are not configuration loads.
enum : int {
    kResourceManagerCode = 2,
    kLanguageCode = 40,
    kSoundEngineCode = 41,
    kWindowManagerCode = 42,
    kGameCode = 43,
};

constexpr const char* kLanguagePattern = "language/%1%.tab";
constexpr const char* kLanguageCodeName = "zh_CN";

using Run = void (Initializer::*)();
// One table row: the code listed for the step and the method that queueSteps wraps into a closure.
struct Step {
    int code;
    Run run;
};

// Queue order: these, the configuration loads of utils/config/load_steps.h,
// then the tail. A configuration step reports its code with the result of its
// load (true: the table was read and parsed).
constexpr Step kHeadSteps[] = {
    {Initializer::kOvraSdkStepCode, &Initializer::initOvraSdk},
    {kResourceManagerCode, &Initializer::initResourceManager},
};
constexpr Step kTailSteps[] = {
    {kLanguageCode, &Initializer::initLangauge},
    {kSoundEngineCode, &Initializer::initSoundEngine},
    {kWindowManagerCode, &Initializer::initWindowManager},
    {kGameCode, &Initializer::initGame},
};
// Stops the build when a step is added or dropped without updating the total: 2 head and 4 tail
// steps leave 42 configuration loads.
static_assert(std::size(kHeadSteps) + kConfigLoadStepCount + std::size(kTailSteps) == 48);

}  // namespace

void Initializer::launch(engine::Node* parentNode) {
    parent_ = parentNode;
    totalStep_ = 0;
    currentStep_ = 0;
    // Subscribed before the splash screen is added, since entering the stage is what makes it post
    // INIT_LAUNCH_EVENT; without a listener the queue would stay empty.
    subscribe();
    splash_.reset(ui::window::SplashScreen::create());
    if (splash_ && parent_) parent_->addChild(splash_.get());
}

void Initializer::onInitLaunch(engine::EngineObject*) {
    queueSteps();
    // Taken before the first run, which already pops a step: 48 here, 47 in the queue afterwards.
    totalStep_ = static_cast<int>(steps_.size());
    run_once(0);
}

void Initializer::queueSteps() {
    for (const Step& step : kHeadSteps)
        steps_.push_back([this, run = step.run] { (this->*run)(); });
    for (const ConfigLoadStep& step : kConfigLoadSteps) {
        // The code and the member pointer are copied into the closure, which runs long after this
        // loop. A load that returns false ends start-up, because onInitError drops the
        // subscriptions that would schedule the next step.
        steps_.push_back([this, code = step.code, load = step.load] {
            if ((ConfigManager::getInstance()->*load)())
                reportProcess(code);
            else
                reportError(code);
        });
    }
    for (const Step& step : kTailSteps)
        steps_.push_back([this, run = step.run] { (this->*run)(); });
}

void Initializer::initOvraSdk() {
    // A process whose SDK is already up reports the step at once instead of
    // waiting for an init result that will not come.
    if (OvraSdk::s_inited) {
        reportProcess(kOvraSdkStepCode);
        return;
    }
    ChannelSdk::setLogLevel(OvraSdk::s_loglevel);
    ChannelSdk::setOrientation(OvraSdk::s_orientation);
    ChannelSdk::setLogoutCallback(OvraSdkCallback::logout_callback);
    // No report is made here: init_callback gives it when the SDK answers, and the queue waits
    // until then.
    OvraSdkCallback::initSdk();
}

void Initializer::initResourceManager() {
    if (!assert::ResourceManager::getInstance()->initialize()) {
        engine::log("Initialize resource manager failed!");
        reportError(kResourceManagerCode);
        return;
    }
    // Called only so that these instances exist from here on. Singletons are destroyed newest
    // first, so those first created here go in the reverse of this order.
    ConfigManager::getInstance();
    assert::LangHelper::getInstance();
    assert::SoundEngine::getInstance();
    net::GameClient::getInstance();
    ui::WindowManager::getInstance();
    reportProcess(kResourceManagerCode);
}

void Initializer::initLangauge() {
    const std::string path = (boost::format(kLanguagePattern) % kLanguageCodeName).str();
    // Unlike a configuration load, a table that cannot be read (here language/zh_CN.tab) is only
    // logged: the step still reports success and start-up goes on.
    if (!assert::LangHelper::getInstance()->initialize(path.c_str()))
        engine::log("Language table %s not loaded", path.c_str());
    reportProcess(kLanguageCode);
}

void Initializer::initSoundEngine() {
    // parent_ is still set at this point, because cleanup clears it only after the finish event. A
    // failure is logged and does not stop start-up.
    if (!assert::SoundEngine::getInstance()->initialize(parent_))
        engine::log("Sound engine not initialized");
    reportProcess(kSoundEngineCode);
}

void Initializer::initWindowManager() {
    ui::window::registerWindows();
    // The hooks must be in place before the login window opens, which MainScene does on the finish
    // event.
    OvraSdkCallback::handLoginWindowHooks();
    if (!ui::WindowManager::getInstance()->initialize(parent_))
        engine::log("Window manager layers not created");
    reportProcess(kWindowManagerCode);
}

void Initializer::initGame() {
    game::Game::getInstance()->initialize();
    // The last report still schedules run_once once more; that call finds the queue empty and
    // posts INIT_FINISH_EVENT.
    reportProcess(kGameCode);
}

}  // namespace utils
