// Start-up on the sample packages: the 48 steps, their events and timing, the
// order of the finish event's listeners, and the failure paths.
#include "app/initializer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "assert/lang_helper.h"
#include "assert/resource_manager.h"
#include "assert/sound_engine.h"
#include "config_tables/table_steps.h"
#include "engine/draw/label.h"
#include "engine/platform/store_sdk.h"
#include "game/root/game.h"
#include "game_server/game_server.h"
#include "game_server/server_script.h"
#include "net/game_client.h"
#include "startup_fixture.h"
#include "utils/config/config_manager.h"
#include "utils/config/load_steps.h"

namespace apptest {
namespace {

using engine::test::PostRecorder;

// The start-up steps in queue order: the code each reports and, for a
// configuration load, the key of its table ("" for the lists of
// "gamecfg.ini"); null for the steps that are not configuration loads.
struct ExpectedStep {
    int code;
    const char* key;
};
// clang-format off
const ExpectedStep kExpectedSteps[] = {
    {0, nullptr}, {2, nullptr},
    {4, "TankComponentCfg"}, {5, "EffectCfg"}, {6, "BuffCfg"}, {7, "BulletCfg"},
    {8, "SkillCfg"}, {9, "GeneralCfg"}, {10, "TankCfg"}, {11, "TankLevelsCfg"},
    {12, "ChatRoleCfg"}, {13, "BuildingCfg"}, {14, "ChapterCfg"}, {15, "PveRewardCfg"},
    {16, "MaterialCfg"}, {17, "ChestCfg"}, {18, "LoginRewardCfg"}, {19, "QuestionStageCfg"},
    {20, "QuestionCfg"}, {21, "LadderCfg"}, {22, "ChatCfg"}, {24, "ExperienceCfg"},
    {25, "GuideCfg"}, {26, "SoundCfg"}, {27, "TransactionCfg"}, {29, "GuideFirstCfg"},
    {30, "PVPRankRewardCfg"}, {28, "GameCfg"}, {23, "MissionCfg"}, {44, ""},
    {31, "ShieldCfg"}, {32, "LineupCfg"}, {33, "ShopCfg"}, {34, "SkillPoolCfg"},
    {35, "TradeCfg"}, {36, "VipCfg"}, {37, "ToolCfg"}, {38, "DescribeCfg"},
    {45, "UIInfoDataCfg"}, {46, "CompanyCfg"}, {47, "YuanZhengCfg"}, {48, "NoticeCfg"},
    {49, "CampaignCfg"}, {50, "BattleBuffCfg"},
    {40, nullptr}, {41, nullptr}, {42, nullptr}, {43, nullptr},
};
// clang-format on

std::vector<int> expectedCodes() {
    std::vector<int> codes;
    for (const ExpectedStep& step : kExpectedSteps) codes.push_back(step.code);
    return codes;
}

// The configuration loads of the expected steps, as "code key".
std::vector<std::string> expectedLoads() {
    std::vector<std::string> loads;
    for (const ExpectedStep& step : kExpectedSteps)
        if (step.key) loads.push_back(std::to_string(step.code) + " " + step.key);
    return loads;
}

std::string describeLoad(int code, const char* key) {
    return std::to_string(code) + " " + (key ? key : "");
}

std::vector<std::string> registeredKinds() {
    std::vector<std::string> kinds;
    for (size_t i = 0; i < utils::Singleton::Private::registeredCount(); ++i) {
        utils::Singleton::Base* s = utils::Singleton::Private::registeredAt(i);
        if (dynamic_cast<game::Game*>(s))
            kinds.push_back("Game");
        else if (dynamic_cast<utils::Initializer*>(s))
            kinds.push_back("Initializer");
        else if (dynamic_cast<assert::ResourceManager*>(s))
            kinds.push_back("ResourceManager");
        else if (dynamic_cast<utils::ConfigManager*>(s))
            kinds.push_back("ConfigManager");
        else if (dynamic_cast<assert::LangHelper*>(s))
            kinds.push_back("LangHelper");
        else if (dynamic_cast<assert::SoundEngine*>(s))
            kinds.push_back("SoundEngine");
        else if (dynamic_cast<net::GameClient*>(s))
            kinds.push_back("GameClient");
        else if (dynamic_cast<ui::WindowManager*>(s))
            kinds.push_back("WindowManager");
        else
            kinds.push_back("other");
    }
    return kinds;
}

std::vector<std::string> prefix(std::vector<std::string> all, size_t n) {
    all.resize(std::min(n, all.size()));
    return all;
}

TEST_F(StartupTest, TheWholeStartUpRunsItsStepsInOrderAndOpensTheLoginWindow) {
    launch();
    auto posts = h.record(
        sequencer(), {utils::Initializer::INIT_PROCESS_EVENT, utils::Initializer::INIT_ERROR_EVENT,
                      utils::Initializer::INIT_FINISH_EVENT});
    engine::Retained<ui::window::SplashScreen> splash(sequencer()->getSplash());
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->getParent(), rootLayer());

    // Inside the root scene's finish handler (the first listener) neither the
    // sequencer nor the splash screen has reacted yet.
    bool cleanupScheduledAtOpen = true;
    std::string splashTextAtOpen;
    Login::onPost = [&] {
        cleanupScheduledAtOpen =
            scheduler()->isScheduled(sequencer(), engine::handler(&utils::Initializer::cleanup));
        splashTextAtOpen = splash->getTipLabel()->getString();
    };

    ASSERT_TRUE(h.advanceUntil(
        [&] { return posts.count(utils::Initializer::INIT_FINISH_EVENT) > 0; }, 10.0));
    EXPECT_EQ(posts.count(utils::Initializer::INIT_ERROR_EVENT), 0u);
    std::vector<int> codes;
    for (const auto& post : posts.entries())
        if (post.name == utils::Initializer::INIT_PROCESS_EVENT) codes.push_back(post.intValue);
    EXPECT_EQ(codes, expectedCodes());
    EXPECT_EQ(sequencer()->getTotalStep(), 48);
    EXPECT_EQ(sequencer()->getCurrentStep(), 48);

    // Each step runs 0.01 s (one frame) after the report of the one before;
    // the finish event follows the last report the same way.
    const auto& entries = posts.entries();
    for (size_t i = 2; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].frame, entries[i - 1].frame + 1) << i;
    const uint64_t finished = entries.back().frame;

    EXPECT_TRUE(loopRunning());
    EXPECT_EQ(windowEvents(), (Events{"3:post(1)", "3:enter"}));
    EXPECT_TRUE(ui::WindowManager::getInstance()->isOpen(Login::WINDOW_ID));
    EXPECT_FALSE(cleanupScheduledAtOpen);
    EXPECT_NE(splashTextAtOpen, *splash->getText("loading_complete"));
    EXPECT_EQ(splash->getTipLabel()->getString(), *splash->getText("loading_complete"));
    EXPECT_EQ(splash->getPercentLabel()->getString(), "100%");

    EXPECT_EQ(splash->getParent(), rootLayer());  // removed 0.01 s later, not at once
    h.frame();
    EXPECT_EQ(h.frameIndex(), finished + 1);
    EXPECT_EQ(splash->getParent(), nullptr);
    EXPECT_EQ(sequencer()->getSplash(), nullptr);

    EXPECT_EQ(
        prefix(registeredKinds(), 8),
        (std::vector<std::string>{"Game", "Initializer", "ResourceManager", "ConfigManager",
                                  "LangHelper", "SoundEngine", "GameClient", "WindowManager"}));
}

// The configuration loads are declared once; the sequencer queues them and
// the table tests walk them, both in this order and with these codes.
TEST(StartupSteps, TheConfigurationLoadsAreTheStartUpTablesInOrder) {
    std::vector<std::string> declared;
    for (const utils::ConfigLoadStep& step : utils::kConfigLoadSteps)
        declared.push_back(describeLoad(step.code, step.key));
    EXPECT_EQ(declared, expectedLoads());

    std::vector<std::string> walked;
    for (const test_support::TableStep& step : test_support::kTableSteps)
        walked.push_back(describeLoad(step.code, step.key));
    std::vector<std::string> tables = expectedLoads();
    std::erase(tables, "44 ");
    EXPECT_EQ(walked, tables);
}

TEST_F(StartupTest, TheWindowLayersJoinTheRootLayerAndShutDownDestroysEverySingleton) {
    ASSERT_TRUE(startUp());
    MainScene* layer = rootLayer();
    ASSERT_NE(layer, nullptr);
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    EXPECT_EQ(windows->getUILayer()->getParent(), layer);
    EXPECT_EQ(windows->getBattleLayer()->getParent(), layer);
    shutDown();
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 0u);
    EXPECT_FALSE(scheduler()->isScheduled(layer, engine::handler(&MainScene::gameLoop)));
}

TEST_F(StartupTest, TheWindowStepRegistersEveryIdAndKeepsTheStandInsRegisteredFirst) {
    ASSERT_TRUE(startUp());
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    for (int id = 0; id < ui::kWindowCount; ++id) EXPECT_NE(windows->getWindow(id), nullptr) << id;
    // The recording windows of the fixture answer for their ids.
    EXPECT_EQ(dynamic_cast<Login*>(windows->getWindow(ui::WindowId::DengLuSDK)), Login::instance);
    EXPECT_EQ(dynamic_cast<Fatal*>(windows->getWindow(ui::WindowId::FatalError)), Fatal::instance);
    EXPECT_EQ(windows->getWindow(ui::kWindowCount), nullptr);
}

// The game connection and the sound engine are driven by nothing but the
// loop: server messages are posted only on its ticks, 0.1 s (six frames)
// apart, and the effect limit's window reopens as it ticks.
TEST_F(StartupTest, EveryTenthOfASecondTheLoopPumpsTheGameConnectionAndTheSoundEngine) {
    test_support::GameServer server;
    ASSERT_TRUE(server.listening());
    test_support::ServerScript script;
    std::string error;
    ASSERT_TRUE(test_support::ServerScript::parse("on connect send 6 s:\"2015-01-24 12:00:00\"\n",
                                                  ".", script, error))
        << error;
    test_support::installScript(server, script);
    ASSERT_TRUE(startUp());

    net::GameClient* client = net::GameClient::getInstance();
    auto posts = h.record(client, {net::GameClient::CONNECTED_EVENT, "SMSG_OnServerTime"});
    const uint64_t connectFrame = h.frameIndex();
    client->connect("127.0.0.1", server.port());
    h.frame();
    EXPECT_EQ(posts.entries().size(), 0u);  // a frame without a tick pumps nothing
    // Frames one by one, with real time for the server to answer.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (posts.count("SMSG_OnServerTime") == 0 && std::chrono::steady_clock::now() < limit) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(posts.names(),
              (std::vector<std::string>{net::GameClient::CONNECTED_EVENT, "SMSG_OnServerTime"}));
    const uint64_t connected = posts.entries()[0].frame;
    const uint64_t serverTime = posts.entries()[1].frame;
    // The loop was scheduled on the frame start-up finished (connectFrame), so
    // it ticks on every sixth frame after it.
    EXPECT_GT(connected, connectFrame);
    EXPECT_EQ((connected - connectFrame) % 6, 0u);
    // Read on one tick at the earliest after the connect, decoded on the next,
    // posted on the one after.
    EXPECT_EQ((serverTime - connected) % 6, 0u);
    EXPECT_GE(serverTime - connected, 18u);

    // Button clicks: three effects per 0.5 s window.
    assert::SoundEngine* sound = assert::SoundEngine::getInstance();
    sound->enable(1, true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sound->play(5)) << i;
    EXPECT_FALSE(sound->play(5));
    h.advance(0.7);
    EXPECT_TRUE(sound->play(5));
}

TEST_F(StartupTest, AMissingTableStopsTheQueueWithTheStepsError) {
    ASSERT_TRUE(writeDataPackageWithout(h.writablePath() + "data_cn.dat", "config/TankCfg.txt"));
    launch();
    auto posts = h.record(
        sequencer(), {utils::Initializer::INIT_PROCESS_EVENT, utils::Initializer::INIT_ERROR_EVENT,
                      utils::Initializer::INIT_FINISH_EVENT});
    ui::window::SplashScreen* splash = sequencer()->getSplash();
    ASSERT_TRUE(h.advanceUntil(
        [&] { return posts.count(utils::Initializer::INIT_ERROR_EVENT) > 0; }, 10.0));
    h.advance(1.0);
    EXPECT_EQ(posts.count(utils::Initializer::INIT_ERROR_EVENT), 1u);
    EXPECT_EQ(posts.entries().back().name, utils::Initializer::INIT_ERROR_EVENT);
    EXPECT_EQ(posts.entries().back().intValue, 10);
    EXPECT_EQ(posts.count(utils::Initializer::INIT_PROCESS_EVENT), 8u);
    EXPECT_EQ(posts.count(utils::Initializer::INIT_FINISH_EVENT), 0u);
    EXPECT_EQ(sequencer()->getCurrentStep(), 8);
    EXPECT_EQ(sequencer()->getTotalStep(), 48);
    EXPECT_FALSE(loopRunning());
    EXPECT_TRUE(windowEvents().empty());
    ASSERT_EQ(sequencer()->getSplash(), splash);
    EXPECT_EQ(splash->getTipLabel()->getString(), *splash->getText("init_error"));
    EXPECT_EQ(splash->getPercentLabel()->getString(), "17%");
}

TEST_F(StartupTest, AMissingPackageStopsAtTheResourceStepBeforeTheCoreSingletonsExist) {
    std::filesystem::remove(h.writablePath() + "assert3.dat");
    launch();
    auto posts = h.record(sequencer(), {utils::Initializer::INIT_PROCESS_EVENT,
                                        utils::Initializer::INIT_ERROR_EVENT});
    ASSERT_TRUE(h.advanceUntil(
        [&] { return posts.count(utils::Initializer::INIT_ERROR_EVENT) > 0; }, 10.0));
    EXPECT_EQ(posts.entries().back().intValue, 2);
    EXPECT_TRUE(h.log().contains("Initialize resource manager failed!"));
    EXPECT_EQ(registeredKinds(),
              (std::vector<std::string>{"Game", "Initializer", "ResourceManager"}));
    EXPECT_FALSE(loopRunning());
}

// Start-up never waits for the splash screen's texts.
class VersionFileTest : public StartupTest {
protected:
    void replaceVersionFile(const char* content) {
        std::filesystem::remove(h.writablePath() + "version.xml");
        if (!content) return;
        FILE* f = std::fopen((h.writablePath() + "version.xml").c_str(), "w");
        std::fputs(content, f);
        std::fclose(f);
    }
    void expectStartUpGoesOn() {
        ASSERT_TRUE(startUp());
        EXPECT_EQ(h.log().count("version.xml not read"), 1u);
        EXPECT_TRUE(ui::WindowManager::getInstance()->isOpen(Login::WINDOW_ID));
    }
};

TEST_F(VersionFileTest, AMissingVersionFileIsLoggedAndStartUpGoesOn) {
    replaceVersionFile(nullptr);
    expectStartUpGoesOn();
}

TEST_F(VersionFileTest, ABrokenVersionFileIsLoggedAndStartUpGoesOn) {
    replaceVersionFile("<version><lang><zh_CN>");
    expectStartUpGoesOn();
}

TEST_F(StartupTest, TheBackKeyDoesNothingBeforeThePackagesAreOpen) {
    launch();
    // The SDK is up once the first step reported; the packages open next.
    ASSERT_TRUE(h.advanceUntil([this] { return sequencer()->getCurrentStep() == 1; }, 5.0));
    ASSERT_TRUE(OvraSdk::s_inited);
    h.keys().back();
    for (const auto& call : engine::StoreSdk::instance().calls()) EXPECT_NE(call.op, "exitSdk");
    ASSERT_TRUE(h.advanceUntil([this] { return loopRunning(); }, 5.0));
    h.keys().back();
    EXPECT_EQ(engine::StoreSdk::instance().calls().back().op, "exitSdk");
}

}  // namespace
}  // namespace apptest
