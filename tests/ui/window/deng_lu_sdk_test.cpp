/*
 * Drives the login window against a scripted HTTP server, account service, game server and store
 * SDK. On opening, the window reads the server list and hands the chosen server to the game root;
 * the login button then checks its conditions, logs in or registers the channel account, and
 * connects. Replies must therefore be routed before the window opens, and a changed list needs a
 * fresh window. Simulated time is advanced to just before and just after each delay. The SDK's
 * login state is static and is reset around each test.
 */
#include "ui/window/deng_lu_sdk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "account_service/account_service.h"
#include "app/ovra_sdk_callback.h"
#include "assert/resource_manager.h"
#include "asset_packages/asset_packages.h"
#include "battlefield/bullet/effect.h"
#include "engine/base/values.h"
#include "engine/platform/device.h"
#include "engine/platform/store_sdk.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "http_server/http_server.h"
#include "net/game_client.h"
#include "screens/screen_fixture.h"
#include "sdk/ovra_sdk.h"
#include "server_list_bodies.h"
#include "settings/build_settings.h"
#include "ui/typed_open.h"
#include "ui/window/fatal_error.h"
#include "utils/config/config_manager.h"
#include "utils/md5.h"
#include "utils/singleton.h"

namespace {

using test_support::serverList;
using test_support::ServerRow;
using ui::WindowId;
using ui::window::DengLuSDK;

// The fire effect's row (48 frames: 2 s at 24 a second); its table is loaded
// only by the tests that want the effect.
constexpr int kFireFrames = 48;
// Id 7 is the one LoginFire names in the ini. "1;48" gives the first and last frame number, which
// are appended to the prefix to find the pictures in the sheet.
constexpr const char* kFireEffectRows =
    "id\tframes\tframePrefix\tsheetName\tloop\tanchor\toffset\n"
    "-\t-\t-\t-\t-\t-\t-\n"
    "7\t1;48\tfx/fire_\tfx/fire\t0\t0.5;0.5\t\n";

// Each key has its own sentence, so the toast's text tells a test which key the window chose.
test_support::ScreenOptions loginTexts() {
    test_support::ScreenOptions o;
    o.ini = "EffectCfg=config/EffectCfg.txt\nLoginFire=7\n";
    o.data = {{"config/EffectCfg.txt", kFireEffectRows}};
    o.texts = {{"HTTP_DISCONNECT", "No network."},
               {"SERVER_MAINTENANCE", "Down for maintenance."},
               {"LOGIN_FAILED", "Login failed."},
               {"INVALID_PASSWORD", "Bad password."},
               {"CREATE_PLAYER_FAILED", "No player made."}};
    return o;
}

class DengLuSDKTest : public ::testing::Test {
protected:
    // The flags and the account id of the SDK and the state of the device are shared by the whole
    // process, so they are put back before the window can read them. The front host and port send
    // the list request to the scripted HTTP server.
    void SetUp() override {
        OvraSdk::restoreDefaults();
        engine::Device::instance().setNetworkAvailable(true);
        ASSERT_NO_FATAL_FAILURE(s.open());
        // The application hands the window its hooks as start-up does.
        OvraSdkCallback::handLoginWindowHooks();
        game()->setFrontHost("127.0.0.1");
        game()->setFrontPort(http.port());
    }
    void TearDown() override { OvraSdk::restoreDefaults(); }

    static game::Game* game() { return game::Game::getInstance(); }
    // Call this before openLogin, since the window reads the list as it opens. A test that leaves
    // it out gets the account service's own list.
    void serve(const std::string& body) {
        test_support::HttpServer::Reply reply;
        reply.body = body;
        http.route("/server_list.php", reply);
    }
    // A list of one online server whose game server is the scripted one.
    ServerRow ownServer(int id = 1) {
        // The account requests go to http_port and the game connection to proxy_port, so a test
        // can break one of them and leave the other working.
        ServerRow r;
        r.id = std::to_string(id);
        r.http_port = std::to_string(http.port());
        r.proxy_port = std::to_string(tcp.port());
        return r;
    }
    // A non-zero readNews asks for the announcements first. The second spent here counts towards
    // the tank's firing time, so the timing tests begin at 1 s and not at 0.
    DengLuSDK* openLogin(int readNews = 0) {
        EXPECT_TRUE(ui::window::open<DengLuSDK>(readNews));
        s.h.advance(1.0);  // out of the black cover
        return DengLuSDK::instance;
    }
    engine::Widget* find(const std::string& path) { return s.find(WindowId::DengLuSDK, path); }
    std::string text(const std::string& path) {
        auto* t = dynamic_cast<engine::BitmapText*>(find(path));
        return t ? t->getStringValue() : "<none>";
    }
    // The toast on show, or "" when none is open.
    std::string toast() {
        if (!s.windows->isOpen(WindowId::Notification)) return "";
        auto* t = dynamic_cast<engine::Text*>(
            s.find(WindowId::Notification, "img_background/txt_Content"));
        return t ? t->getStringValue() : "<none>";
    }
    void tap(const std::string& path) { s.h.touch().tap(find(path)); }
    // The tank's shots so far (its sound, function 14).
    std::size_t shots() {
        // The total runs from the start of the test, so a second shot reads as 2. The comparison
        // adds 1 for a match and 0 otherwise.
        std::size_t n = 0;
        for (const std::string& f : s.effectsPlayed()) n += f == "sounds/sound_14.mp3";
        return n;
    }
    // Without this, the next check could read the toast left by the one before it.
    void closeToast() {
        s.windows->close(WindowId::Notification);
        s.h.frames(1);
    }

    test_support::ScreenFixture s{loginTexts()};
    test_support::HttpServer http;
    // Built on http and so declared after it: members are constructed in this order and destroyed
    // in reverse.
    test_support::AccountService accounts{http};
    test_support::GameServer tcp;
};

// One served list, the id saved beforehand, and what the window should make of them. The entry
// count is what the window keeps, which can be less than the rows served.
struct ListCase {
    const char* what;
    std::vector<ServerRow> rows;
    int savedId;                  // -1: no saved account
    // Empty when no server may be selected; the game root must then keep its old settings.
    std::optional<int> selected;  // the id handed to the game root
    bool red = false;             // the selection shown as not online
    std::size_t entries = 0;      // entries shown
};

// The port is derived from the id, so row 3 has 9003 and a test can tell which server reached the
// game root. Rows with the same id also share a port, and there the label tells them apart.
ServerRow row(int id, int state, const char* label = "S") {
    ServerRow r;
    r.id = std::to_string(id);
    r.state = std::to_string(state);
    r.label = std::string(label) + std::to_string(id);
    r.proxy_port = std::to_string(9000 + id);
    return r;
}

// A usable saved id wins whatever its state. Without one, the first server whose state is not 0 is
// taken, and if there is none nothing is selected.
TEST_F(DengLuSDKTest, TheListSelectsColoursAndHandsTheServerToTheGameRoot) {
    std::vector<ServerRow> twelve;
    for (int n = 1; n <= 12; ++n) twelve.push_back(row(n, 1));
    // Its element name differs from the others', yet it must still count as an entry and keep its
    // position in the list.
    ServerRow foreign = row(2, 1);
    foreign.element = "mirror";
    // A host that carries a port and a path of its own makes the window drop the row. An empty
    // chat port does the same to the row after it.
    ServerRow hostile = row(3, 1);
    hostile.proxy_host = "127.0.0.1:1/x";
    ServerRow noPort = row(4, 1);
    noPort.chat_port = "";
    // In the last case the saved id 3 belongs to the dropped row, so the choice falls to 5. In the
    // mixed case server 1 is passed over for its state 0, and server 2 is taken though its state 2
    // shows red.
    const ListCase cases[] = {
        {"twelve entries, ten kept", twelve, -1, 1, false, 10},
        {"a foreign element in its place", {row(1, 0), foreign}, -1, 2, false, 2},
        {"mixed states: 2 is red and choosable", {row(1, 0), row(2, 2), row(3, 1)}, -1, 2, true, 3},
        {"duplicate saved ids: the last wins", {row(5, 1, "A"), row(5, 2, "B")}, 5, 5, true, 2},
        {"a saved id absent", {row(1, 0), row(2, 1)}, 9, 2, false, 2},
        {"a saved id in maintenance is selected", {row(1, 1), row(2, 0)}, 2, 2, true, 2},
        {"every state 0 and no saved id", {row(1, 0), row(2, 0)}, -1, std::nullopt, false, 2},
        {"a hostile host and a missing port are skipped",
         {hostile, noPort, row(5, 1)},
         3,
         5,
         false,
         1},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The window is closed between cases so that the next open builds it anew and reads the
        // new list.
        s.windows->closeAll();
        game()->setServerId(c.savedId);
        // No row uses port 1, so finding it afterwards proves that the window handed nothing over.
        // It has to be set before the window opens.
        game()->setProxyPort(1);
        game()->saveAccount();
        serve(serverList(c.rows));
        DengLuSDK* w = openLogin();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->servers().size(), c.entries);
        // An entry panel carries its server as user data. With three servers, panels 1 to 3 have
        // some and the remaining ones must have none.
        for (int n = 1; n <= DengLuSDK::kEntries; ++n)
            EXPECT_EQ(find("panServerList/panServer" + std::to_string(n))->getUserData() != nullptr,
                      static_cast<std::size_t>(n) <= c.entries);
        EXPECT_EQ(find("panMethod/txt_cur_server")->isVisible(), c.selected.has_value());
        EXPECT_EQ(find("panServerList/txt_last_server")->isVisible(), c.selected.has_value());
        if (!c.selected) {
            EXPECT_EQ(game()->getProxyPort(), 1u);  // the root keeps its settings
            continue;
        }
        const ui::window::GameServer* chosen = nullptr;
        // There is no break, so with duplicate ids the last match stays: for the two rows with id
        // 5 that is "B5", the one the window must choose as well.
        for (const auto& server : w->servers())
            if (server->id == *c.selected) chosen = server.get();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(game()->getServerId(), *c.selected);
        EXPECT_EQ(game()->getServerName(), chosen->label);
        EXPECT_EQ(game()->getProxyPort(), chosen->proxy_port);
        EXPECT_EQ(text("panMethod/txt_cur_server"), chosen->label);
        EXPECT_EQ(find("panMethod/txt_cur_server")->getColor(),
                  c.red ? DengLuSDK::kOfflineColor : DengLuSDK::kOnlineColor);
        EXPECT_EQ(text("panServerList/txt_last_server"), chosen->label);
        const char* icon = c.red ? DengLuSDK::kOfflineIcon : DengLuSDK::kOnlineIcon;
        for (const char* path : {"panMethod/img_cur_state", "panServerList/img_last_state"}) {
            auto* state = dynamic_cast<engine::ImageView*>(find(path));
            ASSERT_NE(state, nullptr) << path;
            EXPECT_TRUE(state->isVisible()) << path;
            EXPECT_EQ(state->getTextureName(), icon) << path;
        }
        // Each entry in the list with its own state's colour and icon.
        for (std::size_t n = 0; n < c.entries; ++n) {
            const ui::window::GameServer& server = *w->servers()[n];
            const std::string entry = "panServerList/panServer" + std::to_string(n + 1);
            // State 1 alone counts as online. Both 0 and 2 give the offline colour and icon, even
            // though 2 can be chosen without a saved id and 0 cannot.
            const bool online = server.state == 1;
            EXPECT_EQ(text(entry + "/txt_server"), server.label);
            EXPECT_EQ(find(entry + "/txt_server")->getColor(),
                      online ? DengLuSDK::kOnlineColor : DengLuSDK::kOfflineColor);
            auto* state = dynamic_cast<engine::ImageView*>(find(entry + "/img_state"));
            ASSERT_NE(state, nullptr);
            EXPECT_EQ(state->getTextureName(),
                      online ? DengLuSDK::kOnlineIcon : DengLuSDK::kOfflineIcon);
        }
    }
}

// The buffer holds 4096 bytes including the closing zero, so 4095 characters are the longest body
// that is accepted.
TEST_F(DengLuSDKTest, ABodyMustFitTheBufferWithItsZero) {
    const std::string list = serverList({row(1, 1)});
    // An XML comment adds length without changing the list. Its marks take 4 + 3 = 7 characters,
    // so a list of 300 would get 3788 of filler to reach 4095.
    const std::string pad = "<!--" + std::string(4095 - list.size() - 7, 'x') + "-->";
    ASSERT_EQ((list + pad).size(), 4095u);
    serve(list + pad);
    EXPECT_EQ(openLogin()->servers().size(), 1u);

    s.windows->closeAll();
    // One harmless space makes it 4096, and the whole list is dropped rather than cut short.
    serve(list + pad + " ");
    EXPECT_TRUE(openLogin()->servers().empty());
    s.windows->closeAll();
    serve("not a list at all");
    EXPECT_TRUE(openLogin()->servers().empty());
    s.windows->closeAll();
    // Nothing listens on this port. A failed request ends like an unreadable body, with a window
    // that opens but offers no server.
    game()->setFrontPort(test_support::HttpServer::refusedPort());
    EXPECT_TRUE(openLogin()->servers().empty());
    EXPECT_FALSE(find("panMethod/txt_cur_server")->isVisible());
}

TEST_F(DengLuSDKTest, EveryOpenReadsTheListAfreshWithADistinctRequest) {
    serve(serverList({row(1, 1)}));
    openLogin();
    s.windows->closeAll();
    openLogin();
    // Exactly two, one for each open: the list is not kept from the first window, and no
    // announcements were asked for.
    const auto requests = http.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/server_list.php");
    EXPECT_FALSE(requests[0].query.empty());
}

// The order is network, then maintenance, then the SDK. The first tap meets both a missing network
// and a server in maintenance, so its toast shows which check comes first.
TEST_F(DengLuSDKTest, TheLoginButtonChecksInOrderEachWithItsToast) {
    serve(serverList({row(1, 0)}));  // the one server in maintenance
    openLogin();

    engine::Device::instance().setNetworkAvailable(false);
    tap("panMethod/btn_method1");
    EXPECT_EQ(toast(), "No network.");
    closeToast();

    engine::Device::instance().setNetworkAvailable(true);
    tap("panMethod/btn_method1");
    EXPECT_EQ(toast(), "Down for maintenance.");
    closeToast();

    // The window keeps the list it read on opening, so the online server appears only after a
    // reopen.
    s.windows->closeAll();
    serve(serverList({ownServer()}));
    openLogin();
    tap("panMethod/btn_method1");  // the SDK never initialised
    EXPECT_EQ(toast(), "No network.");
    // The application is asked to finish 2 s after the toast; 1.9 s and then 2.1 s bracket that
    // moment.
    s.h.advance(1.9);
    EXPECT_EQ(engine::Device::instance().finishRequested(), 0);
    s.h.advance(0.2);
    EXPECT_EQ(engine::Device::instance().finishRequested(), 1);
}

TEST_F(DengLuSDKTest, ALoggedInSdkRegistersTheChannelAccountLogsInAndConnects) {
    serve(serverList({ownServer(4)}));
    openLogin();
    // Setting the flags by hand skips the SDK's own login, so the tap goes straight to the account
    // login under "Ovra_" and the account id.
    OvraSdk::s_inited = true;
    OvraSdk::s_logined = true;
    OvraSdk::s_accountId = "777";
    tap("panMethod/btn_method1");

    EXPECT_NE(accounts.idOf("Ovra_777"), 0u);  // registered, then logged in
    // The one shared password, as its digest, on every account request.
    const std::string digest =
        utils::md5_hex(utils::md5_hex(utils::md5_hex(settings::channel_account_password)));
    std::vector<std::string> paths;
    for (const auto& request : http.requests()) {
        // The server list and any other requests came through the same HTTP server and are left
        // out of the comparison.
        if (request.path != "/user_login.php" && request.path != "/user_register.php") continue;
        paths.push_back(request.path);
        auto query = test_support::parseQuery(request.query);
        EXPECT_EQ(query["email"], "Ovra_777") << request.path;
        EXPECT_EQ(query["password"], digest) << request.path;
    }
    // The first login finds no such account, the registration creates it, and the second login
    // succeeds with the same credentials.
    EXPECT_EQ(paths, (std::vector<std::string>{"/user_login.php", "/user_register.php",
                                               "/user_login.php"}));
    EXPECT_TRUE(std::filesystem::exists(s.h.writablePath() + "account.dat"));
    EXPECT_EQ(game()->getEMail(), std::string("Ovra_777"));
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    // Both buttons stay locked while the connection is awaited, so a second tap cannot start
    // another login.
    EXPECT_FALSE(find("panMethod/btn_method1")->isTouchEnabled());
    EXPECT_FALSE(find("panMethod/btn_method2")->isTouchEnabled());
    EXPECT_TRUE(tcp.waitForConnections(1));
    EXPECT_EQ(toast(), "");
}

// A name needs three characters and a password six. Each call falls short in one of them alone,
// and both are turned away before any account is created.
TEST_F(DengLuSDKTest, LoginRefusesShortCredentialsAndWritesNothing) {
    serve(serverList({ownServer()}));
    DengLuSDK* w = openLogin();
    const std::string file = s.h.writablePath() + "account.dat";
    // Removed after the window opened, so that a file found at the end could only come from the
    // login calls.
    std::filesystem::remove(file);
    EXPECT_FALSE(w->login("ab", "123456"));
    EXPECT_EQ(toast(), "Bad password.");
    EXPECT_FALSE(w->login("abc", "12345"));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(accounts.accountCount(), 0u);
    EXPECT_TRUE(find("panMethod/btn_method1")->isTouchEnabled());
}

TEST_F(DengLuSDKTest, EachRefusalGivesItsToastButtonsBackAndTheFinish) {
    serve(serverList({ownServer()}));
    DengLuSDK* w = openLogin();
    // The account exists under another password, so the service refuses the login and the window
    // must not go on to register the name.
    accounts.addAccount("Ovra_9", "other-password");
    EXPECT_FALSE(w->login("Ovra_9", "408317"));  // wrong password: 5
    EXPECT_EQ(toast(), "Bad password.");
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_TRUE(find("panMethod/btn_method1")->isTouchEnabled());
    EXPECT_TRUE(find("panMethod/btn_method2")->isTouchEnabled());
    EXPECT_TRUE(std::filesystem::exists(s.h.writablePath() + "account.dat"));
    s.h.advance(2.1);
    EXPECT_EQ(engine::Device::instance().finishRequested(), 1);
}

// Each failure of the account login or the connect: its toast, both buttons
// back, the spinner closed, and the finish 2 s later (a finish ends the
// director, so one case a test).
struct FailureCase {
    // Also the name of the test instance, so it must be unique and made of letters, digits or
    // underscores.
    const char* what;
    int login;     // the account service's answer to the login
    int registry;  // and to the registration
    // The loopback address for the cases that should fail before connecting; the connect case has
    // a name that cannot be connected to.
    const char* proxyHost;
    const char* toast;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of FailureCase.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class DengLuSDKFailureTest : public DengLuSDKTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DengLuSDKFailureTest, EachFailureCodeGivesItsToastButtonsBackAndTheFinish) {
    const FailureCase& c = GetParam();
    auto answer = [](int code) {
        test_support::HttpServer::Reply reply;
        reply.body = "{\"error_code\":" + std::to_string(code) + ",\"user_id\":1001}";
        return reply;
    };
    // Fixed replies take the place of the account service's own, so the codes do not depend on
    // which accounts exist.
    http.route("/user_login.php", answer(c.login));
    http.route("/user_register.php", answer(c.registry));
    serve(serverList({ownServer()}));
    DengLuSDK* w = openLogin();
    // Set after the window opened, because opening hands the chosen server's settings to the game
    // root.
    game()->setProxyHost(c.proxyHost);
    EXPECT_FALSE(w->login("Ovra_12", "408317"));
    EXPECT_EQ(toast(), c.toast);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_TRUE(find("panMethod/btn_method1")->isTouchEnabled());
    EXPECT_TRUE(find("panMethod/btn_method2")->isTouchEnabled());
    EXPECT_EQ(tcp.connectionCount(), 0u);
    s.h.advance(1.9);
    EXPECT_EQ(engine::Device::instance().finishRequested(), 0);
    s.h.advance(0.2);
    EXPECT_EQ(engine::Device::instance().finishRequested(), 1);
}

// Login code 4 leads on to the registration, whose 3 then gives "No player made."; 5 has its own
// toast, while 2 and the unlisted 9 share the general one. Code 0 passes the account step, which
// leaves the connect as the part that fails.
INSTANTIATE_TEST_SUITE_P(
    Codes, DengLuSDKFailureTest,
    ::testing::Values(FailureCase{"WrongPassword", 5, 0, "127.0.0.1", "Bad password."},
                      FailureCase{"UnknownAndTheRegistrationRefused", 4, 3, "127.0.0.1",
                                  "No player made."},
                      FailureCase{"BadKey", 2, 0, "127.0.0.1", "Login failed."},
                      FailureCase{"UnknownCode", 9, 0, "127.0.0.1", "Login failed."},
                      FailureCase{"ConnectFailsAtOnce", 0, 0, "game.example", "No network."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

TEST_F(DengLuSDKTest, ALostAccountServiceIsADisconnect) {
    ServerRow r = ownServer();
    // The list itself still loads, since it comes from the front port; only the account requests
    // meet the refused one.
    r.http_port = std::to_string(test_support::HttpServer::refusedPort());
    serve(serverList({r}));
    EXPECT_FALSE(openLogin()->login("Ovra_1", "408317"));
    EXPECT_EQ(toast(), "No network.");
}

// The items are inserted as raw XML, so a test can use empty elements and names of its own choice.
void routeAnnouncements(test_support::HttpServer& http, const std::string& items) {
    test_support::HttpServer::Reply reply;
    reply.body = "<?xml version=\"1.0\"?><announcement>" + items + "</announcement>";
    http.route("/announcement.php", reply);
}

// Any element with text counts, whatever its name, and the empty note is skipped, which leaves
// three. The login background and the method panel stay hidden until the tap on the last one.
TEST_F(DengLuSDKTest, ThreeAnnouncementsNeedThreeTapsThenTheMethodPanelShows) {
    serve(serverList({ownServer()}));
    routeAnnouncements(http, "<item>One</item><note></note><item>Two</item><other>Three</other>");
    DengLuSDK* w = openLogin(1);
    EXPECT_EQ(w->announcements(), (std::vector<std::string>{"One", "Two", "Three"}));
    // Read again on each call, because a tap changes the text of the same widget.
    auto content = [&] {
        return dynamic_cast<engine::Text*>(find("layer_gonggao/txt_content_0"))->getStringValue();
    };
    EXPECT_TRUE(find("layer_gonggao")->isVisible());
    EXPECT_FALSE(find("img_loginBg")->isVisible());
    EXPECT_FALSE(find("panMethod")->isVisible());
    EXPECT_EQ(content(), "One");
    tap("layer_gonggao");
    EXPECT_EQ(content(), "Two");
    tap("layer_gonggao");
    EXPECT_EQ(content(), "Three");
    EXPECT_FALSE(find("panMethod")->isVisible());
    tap("layer_gonggao");
    EXPECT_FALSE(find("layer_gonggao")->isVisible());
    EXPECT_TRUE(find("panMethod")->isVisible());
    EXPECT_TRUE(find("img_loginBg")->isVisible());
    // One click sound for each tap, including the one that closes the panel.
    EXPECT_EQ(s.effectsPlayed(), (std::vector<std::string>(3, "sounds/sound_4.mp3")));
}

TEST_F(DengLuSDKTest, EmptyAnnouncementsOrAReopenAfterALogOutShowTheMethodPanelAtOnce) {
    serve(serverList({ownServer()}));
    routeAnnouncements(http, "<item></item><item/>");
    EXPECT_TRUE(openLogin(1)->announcements().empty());
    EXPECT_TRUE(find("panMethod")->isVisible());
    EXPECT_FALSE(find("layer_gonggao")->isVisible());

    s.windows->closeAll();
    routeAnnouncements(http, "<item>News</item>");
    // Marks where the second open begins: the first one did ask for the announcements, so only the
    // requests after this point are checked.
    const std::size_t before = http.requestCount();
    EXPECT_TRUE(openLogin(0)->announcements().empty());
    EXPECT_TRUE(find("panMethod")->isVisible());
    for (std::size_t n = before; n < http.requests().size(); ++n)
        EXPECT_NE(http.requests()[n].path, "/announcement.php");
}

// The effect table is not loaded here, so the window has no effect to wait for and times the next
// shot from the end of the recoil.
TEST_F(DengLuSDKTest, WithoutAFireEffectTheTankStillFiresEveryFewSeconds) {
    serve(serverList({ownServer()}));
    openLogin();  // 1 s in
    engine::Widget* self = find("img_bg/img_self");
    const engine::Point rest{200, 100};  // its place in the layout
    // 1 + 3.9 = 4.9 s, just short of the first shot; the next step passes 5 s.
    s.h.advance(3.9);
    EXPECT_EQ(shots(), 0u);
    s.h.advance(0.2);  // 5 s after the window came on the stage
    EXPECT_EQ(shots(), 1u);
    s.h.advance(0.15);  // in the recoil
    EXPECT_LT(self->getPosition().x, rest.x);
    // This reaches 10.15 s, more than 5 s after the window's first 5 s but less than 5 s after the
    // recoil ended, so there is still one shot.
    s.h.advance(4.9);
    EXPECT_EQ(shots(), 1u);
    s.h.advance(0.3);  // 5 s after the recoil
    EXPECT_EQ(shots(), 2u);

    s.h.advance(0.1);
    // Stopped during the second recoil, so the tank must be put back in its place. The 12 s that
    // follow would have had room for two more shots.
    DengLuSDK::instance->stopAction();
    EXPECT_EQ(self->getPosition(), rest);
    s.h.advance(12);
    EXPECT_EQ(shots(), 2u);
}

// With an effect the wait starts when the effect ends, not at the shot. The effect takes about 2
// s, so a wait counted from the shot would fire too early and fail the check at 4.9 s.
TEST_F(DengLuSDKTest, WithItsFireEffectTheTankFiresFiveSecondsAfterTheEffectEnded) {
    std::vector<engine::test::SheetFrame> frames;
    for (int n = 1; n <= kFireFrames; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "fx/fire_%04d.png", n);
        // The sheet has 16 cells of 16 pixels, 256 in all, and the frames share them: frame 17
        // gets x = 16, the same cell as frame 1.
        frames.emplace_back(name, engine::Rect(static_cast<float>(n % 16) * 16, 0, 16, 16));
    }
    // The sheet comes from an art package, as in play; the layouts and the
    // picture stay with the fixture's folder.
    const std::string dir = s.h.writablePath();
    test_support::writePackage(dir + "data_cn.dat", assert::ResourceManager::dataTeaKey,
                               {{"gamecfg.ini", "EffectCfg=config/EffectCfg.txt\n"},
                                {"config/EffectCfg.txt", kFireEffectRows}});
    test_support::writePackage(dir + "assert1.dat", assert::ResourceManager::assertTeaKey,
                               {{"fx/fire.plist", test_support::sheetBytes(frames)}});
    // The other art packages get one small entry each, so that the whole set is there before the
    // resource manager initialises.
    for (const char* name : {"assert2.dat", "assert3.dat", "assert4.dat"})
        test_support::writePackage(dir + name, assert::ResourceManager::assertTeaKey,
                                   {{std::string(name) + ".txt", "art"}});
    ASSERT_TRUE(assert::ResourceManager::getInstance()->initialize());
    s.h.seedRandom(1);  // the resource manager seeds from the wall time
    s.h.assets().useDirectory(test_support::kSampleUiRoot);
    s.h.assets().registerTexture("fx/fire.png", 256, 16);
    // Must come before the window opens, which is when the gun receives its effect as a child
    // node.
    ASSERT_TRUE(utils::ConfigManager::getInstance()->loadEffectCfg());
    serve(serverList({ownServer()}));
    openLogin();  // 1 s in
    engine::Node* gun = find("img_bg/img_gun");
    ASSERT_EQ(gun->getChildrenCount(), 1u);
    auto* fire = dynamic_cast<battlefield::bullet::Effect*>(
        static_cast<engine::Node*>(gun->getChildren()->objectAtIndex(0)));
    ASSERT_NE(fire, nullptr);
    s.h.advance(3.9);
    EXPECT_EQ(shots(), 0u);
    EXPECT_FALSE(fire->isRunning());
    s.h.advance(0.2);  // 5 s after the window came on the stage
    EXPECT_EQ(shots(), 1u);
    EXPECT_TRUE(fire->isRunning());
    const double shot = s.h.now();
    // The end is found by watching the effect, as the next wait is measured from it; the 5 s limit
    // stops the test from hanging on an effect that never ends.
    ASSERT_TRUE(s.h.advanceUntil([&] { return !fire->isRunning(); }, 5.0));
    const double ended = s.h.now();
    EXPECT_GT(ended - shot, 2.0);  // the effect played its 48 frames
    s.h.advance(4.9);
    EXPECT_EQ(shots(), 1u);
    s.h.advance(0.2);  // 5 s after the effect ended
    EXPECT_EQ(shots(), 2u);
    EXPECT_TRUE(fire->isRunning());

    // Called while the effect is playing, so it has to stop the effect as well as the coming
    // shots.
    DengLuSDK::instance->stopAction();
    EXPECT_FALSE(fire->isRunning());
    s.h.advance(12);
    EXPECT_EQ(shots(), 2u);
}

TEST_F(DengLuSDKTest, TheChannelLoginReachesTheAccountLoginHalfASecondAfterTheAnswer) {
    // The account service's own list and session check.
    test_support::AccountService::ListedServer listed;
    listed.id = 2;
    listed.gamePort = tcp.port();
    listed.chatPort = 9100;
    accounts.addServer(listed);
    openLogin();
    // Confirms that the listed server was read and chosen before the login begins.
    EXPECT_EQ(game()->getServerId(), 2);
    // Initialised but not logged in, so the tap has to go through the SDK's login and the session
    // check first.
    OvraSdk::s_inited = true;
    s.h.sdk().scriptLogin(0, "ok");
    tap("panMethod/btn_method1");
    s.h.frames(2);  // the SDK answers, the session is checked
    EXPECT_TRUE(OvraSdk::s_logined);
    EXPECT_EQ(OvraSdk::s_accountId, "5001");
    EXPECT_EQ(accounts.accountCount(), 0u);
    // 0.4 s is inside the delay and the further 0.2 s passes it, so the account must appear
    // between the two.
    s.h.advance(0.4);
    EXPECT_EQ(accounts.accountCount(), 0u);
    s.h.advance(0.2);
    EXPECT_NE(accounts.idOf("Ovra_5001"), 0u);
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_TRUE(tcp.waitForConnections(1));
}

// A closed SDK window leaves everything usable for another try, while a failed session check shows
// a toast and finishes the application 2 s later.
TEST_F(DengLuSDKTest, AClosedSdkWindowPostsNothingAndAFailedOneEndsTheApplication) {
    serve(serverList({ownServer()}));
    openLogin();
    OvraSdk::s_inited = true;
    s.h.sdk().scriptLogin(-600, "closed");
    tap("panMethod/btn_method1");
    s.h.advance(1.0);
    EXPECT_EQ(toast(), "");
    EXPECT_TRUE(find("panMethod/btn_method1")->isTouchEnabled());
    EXPECT_EQ(engine::Device::instance().finishRequested(), 0);

    // The verification fails: "LOGIN_FAILED", then the finish.
    test_support::HttpServer::Reply refused;
    // The reply is valid JSON without any of the fields of a session, so the verification fails
    // although the SDK itself reported success.
    refused.body = "{}";
    http.route("/ovra/VerifySession.php", refused);
    s.h.sdk().scriptLogin(0, "ok");
    tap("panMethod/btn_method1");
    // Covers the half second between the SDK's answer and the window's reaction to it.
    s.h.advance(0.7);
    EXPECT_EQ(toast(), "Login failed.");
    s.h.advance(2.1);
    EXPECT_EQ(engine::Device::instance().finishRequested(), 1);
    EXPECT_EQ(accounts.accountCount(), 0u);
}

// Losing the server while the spinner is up opens the error window over it. Its back button must
// close both and leave the login window with its buttons unlocked.
TEST_F(DengLuSDKTest, ADroppedConnectionWhileWaitingComesBackHereUsableAndARetryReconnects) {
    serve(serverList({ownServer()}));
    openLogin();
    OvraSdk::s_inited = true;
    OvraSdk::s_logined = true;
    OvraSdk::s_accountId = "31";
    tap("panMethod/btn_method1");
    ASSERT_TRUE(tcp.waitForConnections(1));
    // The game root sends its login request once connected; the server drops.
    ASSERT_TRUE(test_support::pumpClientUntil([&] { return tcp.frameCount(0) >= 1; }));
    tcp.closeConnection(0);
    ASSERT_TRUE(
        test_support::pumpClientUntil([&] { return s.windows->isOpen(WindowId::FatalError); }));
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    // Gives the error window time to come up before its button is tapped.
    s.h.advance(0.5);
    s.h.touch().tap(s.find(WindowId::FatalError, "img_background/btn_back"));
    s.h.advance(1.0);

    EXPECT_FALSE(s.windows->isOpen(WindowId::FatalError));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    ASSERT_TRUE(s.windows->isOpen(WindowId::DengLuSDK));
    EXPECT_TRUE(find("panMethod")->isVisible());
    EXPECT_TRUE(find("panMethod/btn_method1")->isTouchEnabled());
    EXPECT_TRUE(find("panMethod/btn_method2")->isTouchEnabled());

    tap("panMethod/btn_method1");
    // The count includes the dropped connection, so 2 means one new connection.
    EXPECT_TRUE(tcp.waitForConnections(2));
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
}

}  // namespace
