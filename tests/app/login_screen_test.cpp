// The login window (3) with the real root scene and game root on the sample
// packages: the channel SDK stand-in, the account service as the front
// server (server list, announcements, session check) and a scripted game
// server over loopback; the toast, spinner and fatal-error windows are the
// real ones too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "account_service/account_service.h"
#include "assert/lang_helper.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/root/game.h"
#include "game_server/game_server.h"
#include "game_server/server_script.h"
#include "http_server/http_server.h"
#include "net/game_client.h"
#include "startup_fixture.h"
#include "ui/window/deng_lu_sdk.h"

namespace apptest {
namespace {

using ui::WindowId;
using ui::window::DengLuSDK;

// Login result 0 for user 5001.
constexpr const char* kAcceptingScript = "game\non 1 send 8 i:0 s:\"5001\"\n";
// Login result 5: the account is disabled.
constexpr const char* kRefusingScript = "game\non 1 send 8 i:5 s:\"\"\n";
// No answer to a login request.
constexpr const char* kSilentScript = "game\n";
constexpr int kLoginRequest = 1;

class LoginScreenTest : public StartupTest {
protected:
    LoginScreenTest() {
        // The real screens, from the registry, instead of the recordings.
        for (WindowId id : {WindowId::DengLuSDK, WindowId::Notification, WindowId::FatalError})
            ui::WindowManager::unregisterWindow(id);
    }

    void SetUp() override {
        test_support::AccountService::ListedServer listed;
        listed.gamePort = tcp.port();
        listed.chatPort = test_support::HttpServer::refusedPort();
        accounts.addServer(listed);
        ASSERT_NO_FATAL_FAILURE(launch());
        game::Game::getInstance()->setFrontHost("127.0.0.1");
        game::Game::getInstance()->setFrontPort(http.port());
        ASSERT_TRUE(h.advanceUntil([this] { return loopRunning(); }, 10.0));
        ASSERT_TRUE(windows()->isOpen(WindowId::DengLuSDK));
        ASSERT_TRUE(OvraSdk::s_inited);
    }

    ui::WindowManager* windows() { return ui::WindowManager::getInstance(); }
    std::string accountFile() { return h.writablePath() + "account.dat"; }
    engine::Widget* find(WindowId id, const std::string& path) {
        auto* window = windows()->getWindow(id);
        return window ? h.find(window->getRoot(), path) : nullptr;
    }
    engine::Widget* login(const std::string& path) { return find(WindowId::DengLuSDK, path); }

    // The game server answers with the script from now on; the frames it
    // receives are counted, and whether the account file existed when the
    // last login request arrived.
    void script(const char* text) {
        test_support::ServerScript parsed;
        std::string error;
        ASSERT_TRUE(test_support::ServerScript::parse(text, "", parsed, error)) << error;
        test_support::installScript(tcp, parsed,
                                    [this](size_t, const test_support::GameServer::Frame& f) {
                                        if (f.id != kLoginRequest) return;
                                        fileAtLoginRequest = std::filesystem::exists(accountFile());
                                        ++loginRequests;
                                    });
    }

    // Frames, a little real time apart (the game server answers from its
    // own thread), until done() holds; false after 5 s.
    bool runUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            h.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Past the announcements, then the log-in button, as a player taps.
    void pressLogin() {
        h.advance(1.0);  // out of the black cover
        engine::Widget* news = login("layer_gonggao");
        for (int n = 0; n < 5 && news->isVisible(); ++n) h.touch().tap(news);
        ASSERT_TRUE(login("panMethod")->isVisible());
        h.touch().tap(login("panMethod/btn_method1"));
    }

    // The login window back on the stage as after a log-out: buttons on, no
    // spinner, nothing else over it.
    void expectUsableLoginWindow() {
        ASSERT_TRUE(windows()->isOpen(WindowId::DengLuSDK));
        ASSERT_NE(DengLuSDK::instance, nullptr);
        EXPECT_EQ(DengLuSDK::instance->readNews(), 0);
        EXPECT_FALSE(windows()->isOpen(WindowId::JiaZai));
        EXPECT_FALSE(windows()->isOpen(WindowId::FatalError));
        EXPECT_FALSE(windows()->isOpen(MainPanel::WINDOW_ID));
        EXPECT_TRUE(h.isShown(login("panMethod")));
        EXPECT_TRUE(login("panMethod/btn_method1")->isTouchEnabled());
        EXPECT_TRUE(login("panMethod/btn_method2")->isTouchEnabled());
        EXPECT_FALSE(net::GameClient::getInstance()->isOpen());
    }

    test_support::HttpServer http;
    test_support::AccountService accounts{http};
    test_support::GameServer tcp;
    std::atomic<bool> fileAtLoginRequest{false};
    std::atomic<int> loginRequests{0};
};

TEST_F(LoginScreenTest, AChannelAccountLogsInAndTheMainPanelOpens) {
    script(kAcceptingScript);
    ASSERT_FALSE(std::filesystem::exists(accountFile()));
    pressLogin();
    ASSERT_TRUE(runUntil([this] { return windows()->isOpen(MainPanel::WINDOW_ID); }));

    EXPECT_EQ(loginRequests.load(), 1);
    EXPECT_TRUE(fileAtLoginRequest.load());  // written before the request went
    EXPECT_NE(accounts.idOf("Ovra_5001"), 0u);
    EXPECT_EQ(game::Game::getInstance()->getEMail(), std::string("Ovra_5001"));
    EXPECT_EQ(game::Game::getInstance()->getUserId(), 5001u);
    EXPECT_FALSE(windows()->isOpen(WindowId::DengLuSDK));
    EXPECT_EQ(tcp.connectionCount(), 1u);
}

TEST_F(LoginScreenTest, ARefusedGameLoginComesBackUsableAndARetryReconnects) {
    script(kRefusingScript);
    pressLogin();
    ASSERT_TRUE(runUntil([this] { return windows()->isOpen(WindowId::Notification); }));
    EXPECT_EQ(loginRequests.load(), 1);
    auto* toast =
        dynamic_cast<engine::Text*>(find(WindowId::Notification, "img_background/txt_Content"));
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getStringValue(),
              assert::LangHelper::getInstance()->getString("ACCOUNT_DISABLED"));
    h.frames(2);
    expectUsableLoginWindow();
    windows()->close(WindowId::Notification);
    h.frames(1);

    script(kAcceptingScript);
    h.touch().tap(login("panMethod/btn_method1"));  // the SDK is logged in already
    ASSERT_TRUE(runUntil([this] { return windows()->isOpen(MainPanel::WINDOW_ID); }));
    EXPECT_EQ(tcp.connectionCount(), 2u);
    EXPECT_EQ(loginRequests.load(), 2);
    EXPECT_EQ(game::Game::getInstance()->getUserId(), 5001u);
}

TEST_F(LoginScreenTest, AConnectionDroppedWhileWaitingGoesThroughTheFatalErrorBackToTheWindow) {
    script(kSilentScript);
    pressLogin();
    ASSERT_TRUE(runUntil([this] { return loginRequests.load() == 1; }));
    EXPECT_TRUE(windows()->isOpen(WindowId::JiaZai));
    tcp.closeConnection(0);
    ASSERT_TRUE(runUntil([this] { return windows()->isOpen(WindowId::FatalError); }));

    h.advance(0.5);
    h.touch().tap(find(WindowId::FatalError, "img_background/btn_back"));
    h.advance(1.0);
    expectUsableLoginWindow();

    script(kAcceptingScript);
    h.touch().tap(login("panMethod/btn_method1"));
    ASSERT_TRUE(runUntil([this] { return windows()->isOpen(MainPanel::WINDOW_ID); }));
    EXPECT_EQ(tcp.connectionCount(), 2u);
}

}  // namespace
}  // namespace apptest
