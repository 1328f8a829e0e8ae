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
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"

namespace utils {
namespace {

// The steps of the table below that are not configuration loads.
enum : int {
    kResourceManagerCode = 2,
    kLanguageCode = 40,
    kSoundEngineCode = 41,
    kWindowManagerCode = 42,
    kGameCode = 43,
};

constexpr const char* kLanguagePattern = "language/%1%.tab";
constexpr const char* kLanguageCodeName = "zh_CN";

struct Step {
    int code;
    void (Initializer::*run)();  // or a configuration load:
    bool (ConfigManager::*load)();
};

// Queue order. A configuration step reports its code with the result of its
// load (true: the table was read and parsed).
constexpr Step kSteps[] = {
    {Initializer::kOvraSdkStepCode, &Initializer::initOvraSdk, nullptr},
    {kResourceManagerCode, &Initializer::initResourceManager, nullptr},
    {4, nullptr, &ConfigManager::loadComponentCfg},
    {5, nullptr, &ConfigManager::loadEffectCfg},
    {6, nullptr, &ConfigManager::loadBuffCfg},
    {7, nullptr, &ConfigManager::loadBulletCfg},
    {8, nullptr, &ConfigManager::loadSkillCfg},
    {9, nullptr, &ConfigManager::loadGeneralCfg},
    {10, nullptr, &ConfigManager::loadTankCfg},
    {11, nullptr, &ConfigManager::loadTankLevelsCfg},
    {12, nullptr, &ConfigManager::loadChatRoleCfg},
    {13, nullptr, &ConfigManager::loadBuildingCfg},
    {14, nullptr, &ConfigManager::loadChapterCfg},
    {15, nullptr, &ConfigManager::loadPveRewardCfg},
    {16, nullptr, &ConfigManager::loadMaterialCfg},
    {17, nullptr, &ConfigManager::loadChestCfg},
    {18, nullptr, &ConfigManager::loadLoginRewardCfg},
    {19, nullptr, &ConfigManager::loadQuestionStageCfg},
    {20, nullptr, &ConfigManager::loadQuestionCfg},
    {21, nullptr, &ConfigManager::loadLadderCfg},
    {22, nullptr, &ConfigManager::loadChatCfg},
    {24, nullptr, &ConfigManager::loadExperienceCfg},
    {25, nullptr, &ConfigManager::loadGuideCfg},
    {26, nullptr, &ConfigManager::loadSoundCfg},
    {27, nullptr, &ConfigManager::loadTransactionCfg},
    {29, nullptr, &ConfigManager::loadGuideGameShowCfg},
    {30, nullptr, &ConfigManager::loadPvpRankRewardCfg},
    {28, nullptr, &ConfigManager::loadGameCfg},
    {23, nullptr, &ConfigManager::loadMissionCfg},
    {44, nullptr, &ConfigManager::loadCountryCost},
    {31, nullptr, &ConfigManager::loadShieldCfg},
    {32, nullptr, &ConfigManager::loadLineupCfg},
    {33, nullptr, &ConfigManager::loadShopCfg},
    {34, nullptr, &ConfigManager::loadSkillPoolCfg},
    {35, nullptr, &ConfigManager::loadTradeCfg},
    {36, nullptr, &ConfigManager::loadVipCfg},
    {37, nullptr, &ConfigManager::loadToolCfg},
    {38, nullptr, &ConfigManager::loadDescribeCfg},
    {45, nullptr, &ConfigManager::loadUIInfoCfg},
    {46, nullptr, &ConfigManager::loadCompanyCfg},
    {47, nullptr, &ConfigManager::loadYuanZhengCfg},
    {48, nullptr, &ConfigManager::loadNoticeCfg},
    {49, nullptr, &ConfigManager::loadCampaignCfg},
    {50, nullptr, &ConfigManager::loadBattleBuffCfg},
    {kLanguageCode, &Initializer::initLangauge, nullptr},
    {kSoundEngineCode, &Initializer::initSoundEngine, nullptr},
    {kWindowManagerCode, &Initializer::initWindowManager, nullptr},
    {kGameCode, &Initializer::initGame, nullptr},
};
static_assert(std::size(kSteps) == 48);

}  // namespace

void Initializer::launch(engine::Node* parentNode) {
    parent_ = parentNode;
    totalStep_ = 0;
    currentStep_ = 0;
    subscribe();
    if (splash_) splash_->release();
    splash_ = ui::window::SplashScreen::create();
    if (!splash_) return;
    splash_->retain();
    if (parent_) parent_->addChild(splash_);
}

void Initializer::onInitLaunch(engine::EngineObject*) {
    queueSteps();
    totalStep_ = static_cast<int>(steps_.size());
    run_once(0);
}

void Initializer::queueSteps() {
    for (const Step& step : kSteps) {
        if (step.run) {
            steps_.push_back([this, run = step.run] { (this->*run)(); });
        } else {
            steps_.push_back([this, code = step.code, load = step.load] {
                if ((ConfigManager::getInstance()->*load)())
                    reportProcess(code);
                else
                    reportError(code);
            });
        }
    }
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
    OvraSdkCallback::initSdk();
}

void Initializer::initResourceManager() {
    if (!assert::ResourceManager::getInstance()->initialize()) {
        engine::log("Initialize resource manager failed!");
        reportError(kResourceManagerCode);
        return;
    }
    ConfigManager::getInstance();
    assert::LangHelper::getInstance();
    assert::SoundEngine::getInstance();
    net::GameClient::getInstance();
    ui::WindowManager::getInstance();
    reportProcess(kResourceManagerCode);
}

void Initializer::initLangauge() {
    const std::string path = (boost::format(kLanguagePattern) % kLanguageCodeName).str();
    if (!assert::LangHelper::getInstance()->initialize(path.c_str()))
        engine::log("Language table %s not loaded", path.c_str());
    reportProcess(kLanguageCode);
}

void Initializer::initSoundEngine() {
    if (!assert::SoundEngine::getInstance()->initialize(parent_))
        engine::log("Sound engine not initialized");
    reportProcess(kSoundEngineCode);
}

void Initializer::initWindowManager() {
    if (!ui::WindowManager::getInstance()->initialize(parent_))
        engine::log("Window manager layers not created");
    reportProcess(kWindowManagerCode);
}

void Initializer::initGame() {
    game::Game::getInstance()->initialize();
    reportProcess(kGameCode);
}

}  // namespace utils
