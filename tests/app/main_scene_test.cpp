// The root scene once start-up has finished: the login results, the window
// music, the back key, background and foreground, with recording windows.
#include "app/main_scene.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/ovra_sdk_callback.h"
#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/device.h"
#include "engine/platform/store_sdk.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "startup_fixture.h"
#include "ui/give_up_offer.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace apptest {
namespace {

// The battle HUD: records the give-up offers it is asked for.
class BattleHud : public ui::window::Private::BaseWindow, public ui::window::Private::GiveUpOffer {
public:
    // The test that opens and closes this window reads its give-up count through the static
    // counter, because the window manager creates and frees the object itself.
    static constexpr ui::WindowId WINDOW_ID = ui::WindowId::ZhanDou;
    static inline BattleHud* instance = nullptr;
    // Static so that the count can still be read after the HUD has closed. It also carries over
    // from one test to the next, which is why SetUp() sets it back to zero.
    static inline int offers = 0;
    static BattleHud* create() {
        return ui::window::Private::createWindow<BattleHud>(
            [] { return engine::Layout::create(); });
    }
    int getTag() const override { return ui::toInt(WINDOW_ID); }
    void free() override { instance = nullptr; }
    void onGiveUp() override { ++offers; }
};

// A window that looks at the system as it is closed at shut-down.
class ShutDownWindow : public ui::window::Private::BaseWindow {
public:
    static constexpr ui::WindowId WINDOW_ID = ui::WindowId::ShiBingShengJi;
    static inline ShutDownWindow* instance = nullptr;
    // Static because the manager builds the window through create(), which leaves no place to pass
    // a hook in. A test that sets it must clear it again, since the lambda refers to that test's
    // locals.
    static inline std::function<void()> onClosed;
    static ShutDownWindow* create() {
        return ui::window::Private::createWindow<ShutDownWindow>(
            [] { return engine::Layout::create(); });
    }
    int getTag() const override { return ui::toInt(WINDOW_ID); }
    void free() override { instance = nullptr; }
    void onExit() override {
        if (onClosed) onClosed();
    }
};

// The newest singleton: the first one the registry destroys.
class ShutDownSingleton : public utils::Singleton::Of<ShutDownSingleton> {
    // The constructor is private, so the base template needs friendship to build the instance
    // inside getInstance().
    friend class utils::Singleton::Of<ShutDownSingleton>;
    ShutDownSingleton() = default;

public:
    static inline std::function<void()> onDestroyed;
    ~ShutDownSingleton() override {
        if (onDestroyed) onDestroyed();
    }
};

// Starts each test from a finished start-up with an empty event record. Tests then post network
// events on the client by hand and compare what the recording windows wrote, in the form "window
// id:action".
class MainSceneTest : public StartupTest {
protected:
    void SetUp() override {
        BattleHud::offers = 0;
        ui::WindowManager::registerWindow<BattleHud>();
        ui::WindowManager::registerWindow<ShutDownWindow>();
        ASSERT_TRUE(startUp());
        // Several tests compare the whole record with an exact list, so entries left by start-up
        // would make them fail.
        windowEvents().clear();
    }

    net::GameClient* connection() { return net::GameClient::getInstance(); }
    ui::WindowManager* windows() { return ui::WindowManager::getInstance(); }
    std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

    // Posted straight on the client, so no game server is needed. The tests check the outcome with
    // no frame in between, which relies on the observers running inside post().
    void connected() { connection()->post(net::GameClient::CONNECTED_EVENT); }
    void disconnected() { connection()->post(net::GameClient::DISCONNECTED_EVENT); }
    // A login result as the game connection posts it.
    void loginResult(int code) {
        // The message is deleted as soon as post() returns, so an observer has to copy what it
        // needs and must not keep the pointer. The user id is filled in for code 0 and left empty
        // for all other codes.
        auto* message = new net::protocol::game::OnLoginError;
        message->code = code;
        message->userId = code == 0 ? "1001" : "";
        connection()->post(message->getEventId(), message);
        delete message;
    }
    // Returns the record and empties it, so each comparison covers just what happened since the
    // previous call.
    Events takeEvents() {
        Events events = windowEvents();
        windowEvents().clear();
        return events;
    }
    int sdkCalls(const std::string& op) {
        int n = 0;
        for (const auto& call : engine::StoreSdk::instance().calls()) n += call.op == op;
        return n;
    }
};

TEST_F(MainSceneTest, LoginResultZeroClosesTheLoginWindowAndOpensTheMainPanel) {
    connected();
    loginResult(0);
    EXPECT_FALSE(windows()->isOpen(Login::WINDOW_ID));
    EXPECT_TRUE(windows()->isOpen(MainPanel::WINDOW_ID));
    // The order matters here: the login window (3) has left before the main panel (13) is created
    // and entered.
    EXPECT_EQ(takeEvents(), (Events{"3:exit", "13:post()", "13:enter"}));
}

// Result 2 neither closes the login window nor records an event, and it does not use up the
// listener: the 0 that follows is heard without a disconnect in between. The refusals tested below
// behave differently.
TEST_F(MainSceneTest, ResultTwoKeepsListeningUntilTheNextResult) {
    connected();
    loginResult(2);
    EXPECT_TRUE(windows()->isOpen(Login::WINDOW_ID));
    EXPECT_TRUE(takeEvents().empty());
    loginResult(0);
    EXPECT_TRUE(windows()->isOpen(MainPanel::WINDOW_ID));
}

TEST_F(MainSceneTest, RefusedLoginsReturnToAFreshLoginWindowAndShowTheirText) {
    // Codes 5 and 6 have their own texts. The others, including the negative one, stand for the
    // fallback LOGIN_FAILED.
    const std::vector<std::pair<int, const char*>> cases = {
        {5, "ACCOUNT_DISABLED"}, {6, "INVALID_ACCOUNT"}, {1, "LOGIN_FAILED"}, {3, "LOGIN_FAILED"},
        {4, "LOGIN_FAILED"},     {7, "LOGIN_FAILED"},    {-1, "LOGIN_FAILED"}};
    for (const auto& [code, key] : cases) {
        SCOPED_TRACE(code);
        // The previous round ended with closeAll(), so the login window has to be opened again for
        // "3:exit" to be recorded.
        windows()->open<int>(Login::WINDOW_ID, 1);
        connected();
        disconnected();                      // lets the root scene hear the next result
        windows()->close(Fatal::WINDOW_ID);  // the game root's notice of the lost connection
        takeEvents();
        loginResult(code);
        const std::string toast = "0:post(\"" + text(key) + "\", true)";
        // For code 5 the toast entry holds the ACCOUNT_DISABLED text. It comes after the new login
        // window has entered, so the window change cannot take the toast away with it.
        EXPECT_EQ(takeEvents(), (Events{"3:exit", "3:post(0)", "3:enter", toast, "0:enter"}));
        EXPECT_FALSE(windows()->isOpen(MainPanel::WINDOW_ID));
        windows()->closeAll();
        takeEvents();
    }
}

// With the game root's session handlers on too, a refusal logs out once.
TEST_F(MainSceneTest, ARefusedLoginLogsOutOnceBeforeItsToast) {
    connected();
    // Makes sure that the game root really listens to the same message as the root scene. Without
    // that second listener a single log-out would show nothing about the two working together.
    ASSERT_TRUE(connection()->hasObserver(game::Game::getInstance(), "SMSG_OnLoginError"));
    takeEvents();
    loginResult(6);
    const std::string toast = "0:post(\"" + text("INVALID_ACCOUNT") + "\", true)";
    // Exactly one exit, post and enter of window 3 is expected; a second log-out would add another
    // three entries.
    EXPECT_EQ(takeEvents(), (Events{"3:exit", "3:post(0)", "3:enter", toast, "0:enter"}));
}

// A refusal takes the root scene's listener off. The first result 0 is therefore ignored, and the
// same result opens the main panel once the disconnect has put the listener back.
TEST_F(MainSceneTest, AfterARefusalOnlyADisconnectLetsTheNextResultBeHeard) {
    connected();
    loginResult(5);
    windows()->closeAll();
    takeEvents();
    loginResult(0);
    EXPECT_FALSE(windows()->isOpen(MainPanel::WINDOW_ID));
    disconnected();
    loginResult(0);
    EXPECT_TRUE(windows()->isOpen(MainPanel::WINDOW_ID));
}

TEST_F(MainSceneTest, AKickOutAServerErrorOrADisconnectEachLetTheNextResultBeHeard) {
    // Three ways for a session to end, run through the same steps below, so that each must restore
    // the login listener by itself.
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"kick-out",
         [&] {
             net::protocol::game::OnKickout kick;
             kick.reason = 5;
             connection()->post(kick.getEventId(), &kick);
         }},
        {"server error",
         [&] {
             net::protocol::game::OnServerErrorMessage error;
             error.code = 9;
             connection()->post(error.getEventId(), &error);
         }},
        {"disconnect", [&] { disconnected(); }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        connected();
        loginResult(5);  // heard, and no longer listened to
        windows()->closeAll();
        loginResult(0);
        EXPECT_FALSE(windows()->isOpen(MainPanel::WINDOW_ID));
        end();
        windows()->close(Fatal::WINDOW_ID);
        loginResult(0);
        EXPECT_TRUE(windows()->isOpen(MainPanel::WINDOW_ID));
        // The main panel opened in this round would otherwise still be there when the next round
        // expects it to be closed.
        windows()->closeAll();
        takeEvents();
    }
}

// Leaving the stage: the game root's and the root scene's handlers go, then
// the windows close, then the singletons are destroyed, newest first.
TEST_F(MainSceneTest, ShutDownRemovesTheHandlersThenClosesTheWindowsThenDestroysTheSingletons) {
    connected();  // the root scene's and the game root's session handlers
    ASSERT_TRUE(windows()->open(ShutDownWindow::WINDOW_ID));
    MainScene* layer = rootLayer();
    game::Game* game = game::Game::getInstance();
    net::GameClient* client = connection();
    ASSERT_TRUE(client->hasObserver(layer, net::GameClient::DISCONNECTED_EVENT));
    ASSERT_TRUE(client->hasObserver(game, "SMSG_OnPlayerData"));
    // Its first use in this test, after start-up has created the others, makes it the newest
    // entry. The count on the next line already includes it.
    ShutDownSingleton::getInstance();
    const size_t registered = utils::Singleton::Private::registeredCount();

    // The defaults are the failing values: if the hook never ran, seen would stay false and both
    // listener flags would stay true, so the test could not pass by accident.
    struct AtWindowClose {
        bool seen = false;
        bool rootListens = true;
        bool gameListens = true;
        size_t registered = 0;
    } atClose;
    // Runs in the middle of shutDown(), while the client and the window manager can still be asked
    // for their observers. The unchanged singleton count, compared later, shows that destruction
    // has not begun at this point.
    ShutDownWindow::onClosed = [&] {
        atClose.seen = true;
        atClose.rootListens = client->hasObserver(layer, net::GameClient::CONNECTED_EVENT) ||
                              client->hasObserver(layer, net::GameClient::DISCONNECTED_EVENT) ||
                              client->hasObserver(layer, "SMSG_OnLoginError") ||
                              windows()->hasObserver(layer, ui::WindowManager::OPEN_WINDOW_EVENT);
        atClose.gameListens = client->hasObserver(game, "SMSG_OnPlayerData") ||
                              client->hasObserver(game, net::GameClient::DISCONNECTED_EVENT);
        atClose.registered = utils::Singleton::Private::registeredCount();
    };
    bool windowClosedFirst = false;
    size_t leftAtFirstDestroy = 0;
    // Called from the newest singleton's destructor. The count is expected to be one lower
    // already, so an entry leaves the registry before its object is destroyed: with 12 registered,
    // 11 would be read here.
    ShutDownSingleton::onDestroyed = [&] {
        windowClosedFirst = atClose.seen;
        leftAtFirstDestroy = utils::Singleton::Private::registeredCount();
    };

    shutDown();
    // Both hooks are static and capture this test's locals by reference, so they must not outlive
    // it. The checks below use the copied values, because the client and game pointers no longer
    // point to live objects.
    ShutDownWindow::onClosed = nullptr;
    ShutDownSingleton::onDestroyed = nullptr;
    ASSERT_TRUE(atClose.seen);
    EXPECT_FALSE(atClose.rootListens);
    EXPECT_FALSE(atClose.gameListens);
    EXPECT_EQ(atClose.registered, registered);
    EXPECT_TRUE(windowClosedFirst);
    EXPECT_EQ(leftAtFirstDestroy, registered - 1);  // the newest went first
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 0u);
}

TEST_F(MainSceneTest, WindowMusicFollowsTheWindowsOpenedOnceConnected) {
    assert::SoundEngine* sound = assert::SoundEngine::getInstance();
    sound->enable(0, true);
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    // The ids are looked up in the configuration, so the test depends on which function a window's
    // music belongs to and not on the numbers in the table.
    const int login = config->getSoundConfigByFunctionId(0)->id;
    const int hub = config->getSoundConfigByFunctionId(1)->id;
    const int ladder = config->getSoundConfigByFunctionId(2)->id;

    windows()->open(MainPanel::WINDOW_ID);  // not connected yet: the first screens are silent
    EXPECT_EQ(sound->getBackgroundMusicId(), -1);

    connected();
    // Counts the actual starts. The music id alone cannot tell music that goes on from the same
    // music started again, as both leave the same id.
    auto musicStarts = [] {
        int n = 0;
        for (const auto& call : engine::AudioEngine::instance().calls())
            n += call.op == "playBackgroundMusic";
        return n;
    };
    // Opened a second time on purpose: the first opening came before connected(), when the window
    // music was not yet followed.
    windows()->open(MainPanel::WINDOW_ID);
    EXPECT_EQ(sound->getBackgroundMusicId(), hub);
    const int started = musicStarts();
    windows()->open(ChapterMap::WINDOW_ID);  // the same music goes on
    EXPECT_EQ(musicStarts(), started);
    windows()->open(PvpLadder::WINDOW_ID);
    EXPECT_EQ(sound->getBackgroundMusicId(), ladder);
    windows()->open(BattleLoading::WINDOW_ID);
    // The battle loading window stops the music, and -1 is the id reported when there is none.
    EXPECT_EQ(sound->getBackgroundMusicId(), -1);
    windows()->open<int>(Login::WINDOW_ID, 0);
    EXPECT_EQ(sound->getBackgroundMusicId(), login);
    const int loginStarts = musicStarts();
    windows()->open<int>(Login::WINDOW_ID, 0);
    EXPECT_EQ(musicStarts(), loginStarts);
    windows()->open(PveResult::WINDOW_ID);  // other windows change nothing
    EXPECT_EQ(sound->getBackgroundMusicId(), login);
}

TEST_F(MainSceneTest, TheBackKeyOutsideABattleOpensTheSdksExitDialog) {
    ASSERT_TRUE(OvraSdk::s_inited);
    h.keys().back();
    EXPECT_EQ(sdkCalls("exitSdk"), 1);
    h.advance(1.0);  // the dialog answers "stay" by default
    EXPECT_EQ(engine::Device::instance().finishRequested(), 0);

    // Changes the dialog's scripted answer to the one for leaving; the same key press now leads to
    // a finish request.
    engine::StoreSdk::instance().scriptExit(-702);
    h.keys().back();
    h.advance(1.0);
    EXPECT_EQ(engine::Device::instance().finishRequested(), 1);
}

TEST_F(MainSceneTest, TheBackKeyInABattleOffersToGiveUpOnlyPastTheConfiguredMission) {
    // A plain node on the battle layer is enough for inBattle() to hold, so no real battle has to
    // be built.
    windows()->getBattleLayer()->addChild(engine::Node::create());
    ASSERT_TRUE(windows()->inBattle());
    const int giveUpUnlock = utils::ConfigManager::getInstance()->getInteger("GiveUpUnlock");
    game::Game* game = game::Game::getInstance();

    windows()->open(BattleHud::WINDOW_ID);
    // The limit itself does not count as past it. If GiveUpUnlock were 10, mission 10 would make
    // no offer and mission 11 would. The exit dialog stays shut in both cases, since the key still
    // belongs to the battle.
    game->setMissionId(giveUpUnlock);
    h.keys().back();
    EXPECT_EQ(BattleHud::offers, 0);
    EXPECT_EQ(sdkCalls("exitSdk"), 0);
    windows()->close(BattleHud::WINDOW_ID);

    // The loading curtain: the HUD is not open yet, so there is nothing to give up.
    game->setMissionId(giveUpUnlock + 1);
    h.keys().back();
    EXPECT_EQ(BattleHud::offers, 0);
    EXPECT_EQ(sdkCalls("exitSdk"), 0);

    windows()->open(BattleHud::WINDOW_ID);
    h.keys().back();
    EXPECT_EQ(BattleHud::offers, 1);
    EXPECT_EQ(sdkCalls("exitSdk"), 0);

    // With a battle result window open the key means leaving the game.
    for (int result : {20, 26}) {
        // The HUD is still open and the mission is past the limit, so the result window alone
        // turns the key from an offer into the exit dialog. Two windows give two exitSdk calls
        // while the offers stay at 1.
        windows()->open(result);
        h.keys().back();
        windows()->close(result);
    }
    EXPECT_EQ(BattleHud::offers, 1);
    EXPECT_EQ(sdkCalls("exitSdk"), 2);
}

TEST_F(MainSceneTest, BackgroundAndForegroundPauseAndResumeTheDirectorAndTheSound) {
    h.background();
    EXPECT_TRUE(engine::Director::instance()->isPaused());
    h.foreground();
    EXPECT_FALSE(engine::Director::instance()->isPaused());
    // Keeps just the pause and resume calls, in order, so music started earlier does not disturb
    // the comparison.
    std::vector<std::string> ops;
    for (const auto& call : engine::AudioEngine::instance().calls())
        if (call.op.find("pause") == 0 || call.op.find("resume") == 0) ops.push_back(call.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"pauseBackgroundMusic", "pauseAllEffects",
                                             "resumeBackgroundMusic", "resumeAllEffects"}));
}

}  // namespace
}  // namespace apptest
