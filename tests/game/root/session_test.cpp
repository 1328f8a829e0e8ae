// The game session against a loopback account service and the scripted game
// server: the login road, the session messages, and the ends of a connection.
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "account_service/account_service.h"
#include "engine/platform/store_sdk.h"
#include "game/plan/plan_manager.h"
#include "game/record/game_record.h"
#include "game/reward/reward_manager.h"
#include "game/tank/tank_manager.h"
#include "game_fixture.h"
#include "game_server/frames.h"
#include "game_server/game_server.h"
#include "game_server/server_script.h"
#include "http_server/http_server.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "sdk/ovra_sdk.h"
#include "settings/build_settings.h"

namespace {

namespace proto = net::protocol::game;
using game_test::Fatal;
using game_test::GameFixture;
using game_test::Login;
using test_support::AccountService;
using test_support::GameServer;
using test_support::HttpServer;

// The bytes of a server message.
template <class M>
std::string bytesOf(const M& m) {
    // The string is sized from size() before toBuffer() writes into it, and the check that both
    // lengths agree catches a message whose two methods have drifted apart.
    std::string bytes(static_cast<size_t>(m.size()), '\0');
    EXPECT_EQ(m.toBuffer(bytes.data(), static_cast<int>(bytes.size())), m.size());
    return bytes;
}

std::string loginReply(int code, const std::string& userId) {
    proto::OnLoginError m;
    m.code = code;
    m.userId = userId;
    return bytesOf(m);
}

std::string playerReply(const std::string& id, const std::string& name) {
    proto::OnPlayerData m;
    m.player->id = id;
    m.player->name = name;
    m.player->level = 12;
    m.player->coin = 900;
    m.player->cash = 30;
    return bytesOf(m);
}

// A client message received by the server, decoded.
template <class M>
std::unique_ptr<M> decoded(const GameServer::Frame& frame) {
    auto m = std::make_unique<M>();
    // Null means a wrong id or a body that was not consumed to its exact length, so leftover bytes
    // fail as well as missing ones. Callers check the pointer before they read fields.
    if (frame.id != M::kId || m->fromBuffer(frame.bytes.data(), frame.size) != frame.size)
        return nullptr;
    return m;
}

// One entry per line, the key and the text split by a tab. The toast and fatal error tests compare
// window events against these texts.
constexpr const char* kLanguage =
    "SERVER_DISCONNECT\tConnection lost\n"
    "Kickout\tLogged in elsewhere\n"
    "InternalError\tServer error\n"
    "CREATE_PLAYER_FAILED\tNo player\n";

class SessionTest : public GameFixture {
protected:
    // The servers are members and are already up when the body runs, so their ports can be read
    // here and handed to the game. Nothing relies on a fixed port number.
    SessionTest() : accounts(http) {
        config("");
        useWindows();
        language(kLanguage);
        game().setHttpHost("127.0.0.1");
        game().setHttpPort(http.port());
        game().setProxyHost("127.0.0.1");
        game().setProxyPort(server.port());
        game().setServerId(3);
        // The quotes in the name are deliberate test data: the reports to the channel must escape
        // them to remain valid JSON.
        game().setServerName("Local \"3\"");
        game().initialize();
        // What the server answers to each login request, by connection.
        server.setResponder([this](size_t connection, const GameServer::Frame& frame) {
            // A request other than the login gets this reply back with no bytes in it, so a test
            // that wants a further message sends it with server.send().
            GameServer::Reply reply;
            if (frame.id == proto::SendDoLogin::kId) {
                std::lock_guard<std::mutex> lock(mutex_);
                // The connection number picks the answer and the last one repeats. With a single
                // answer, connections 0, 1 and 2 all receive it; with two, connection 1 gets the
                // second.
                reply.bytes = connection < loginAnswers_.size() ? loginAnswers_[connection]
                                                                : loginAnswers_.back();
            }
            return reply;
        });
    }

    // The list must hold at least one answer, because the responder falls back on back(). The lock
    // is the one the responder takes, so it does not read a list that is being replaced.
    void answerLogins(std::vector<std::string> answers) {
        std::lock_guard<std::mutex> lock(mutex_);
        loginAnswers_ = std::move(answers);
    }

    // The login road of the login window: the account over HTTP, then the
    // game connection.
    void logIn(const char* email = "new@example.com") {
        // The account step must succeed before the game connection is opened. A failed ASSERT here
        // leaves just this helper, so a caller that must stop too wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(game().loginOrRegister(email, "secret"), 0);
        ASSERT_TRUE(
            net::GameClient::getInstance()->connect(game().getProxyHost(), game().getProxyPort()));
    }

    // Logged in to an account with no player here: the create-player request is sent.
    void logInWithoutAPlayer() {
        // Login result 2 with an empty user id is what makes the client ask for a player. The wait
        // ends once that request has reached the server on connection 0, so tests can send the
        // creation result right away.
        answerLogins({loginReply(2, "")});
        logIn();
        ASSERT_TRUE(tickUntil([&] { return framesWithId(0, proto::SendCreatePlayer::kId) == 1; }));
    }

    // Game ticks until done() holds; false after 5 s.
    bool tickUntil(const std::function<bool()>& done) {
        // The limit is real time from a clock that does not jump, while the game is told 0.1 s per
        // tick. Five real seconds can therefore hold thousands of ticks.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            // The condition is tested before the deadline, so one that already holds returns true
            // without running a tick.
            if (std::chrono::steady_clock::now() > limit) return false;
            game().run_once(0.1f);
            // The short sleep leaves the loopback servers time to work between ticks instead of
            // spinning on the processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A fixed number of ticks serves the checks that something does not happen, where there is no
    // condition to wait for.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            game().run_once(0.1f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Returns the JSON payloads submitted under one kind, in call order. The list grows with every
    // login of a test, so tests that log in again compare with a size taken earlier.
    std::vector<std::string> sdkData(const char* kind) const {
        std::vector<std::string> json;
        for (const engine::SdkCall& call : engine::StoreSdk::instance().calls())
            if (call.op == "submitExtendData" && call.args.size() == 2 && call.args[0] == kind)
                json.push_back(call.args[1]);
        return json;
    }

    size_t framesWithId(size_t connection, int id) const {
        size_t n = 0;
        // The comparison adds 0 or 1, so this counts the frames of that id on the connection.
        for (const auto& frame : server.frames(connection)) n += frame.id == id;
        return n;
    }

    // The order matters: members are built as declared, and the account service takes the HTTP
    // server in its constructor.
    HttpServer http;
    AccountService accounts;
    GameServer server;

private:
    std::mutex mutex_;
    // It starts with one empty answer so that back() is valid before answerLogins() is called;
    // until then a login request gets no bytes back.
    std::vector<std::string> loginAnswers_{std::string()};
};

TEST_F(SessionTest, AnUnknownAccountIsRegisteredLoggedInAndItsPlayerFillsTheGameRoot) {
    // The login result and the player data travel as one run of bytes, so the client has to split
    // them into two messages itself.
    answerLogins({loginReply(0, "5001") + playerReply("5001", "Commander")});
    logIn();
    EXPECT_EQ(accounts.accountCount(), 1u);
    ASSERT_TRUE(tickUntil([&] { return std::string(game().getName()) == "Commander"; }));

    EXPECT_EQ(server.connectionCount(), 1u);
    // This count guards the next line, which takes the connection's first frame to be the login
    // request.
    ASSERT_EQ(framesWithId(0, proto::SendDoLogin::kId), 1u);
    const auto login = decoded<proto::SendDoLogin>(server.frames(0).at(0));
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->accountId, std::to_string(accounts.idOf("new@example.com")));
    EXPECT_EQ(login->serverId, "3");
    EXPECT_EQ(login->clientKey, settings::client_key);
    EXPECT_EQ(login->version, "20150124");

    EXPECT_EQ(game().getUserId(), 5001u);
    EXPECT_TRUE(h.log().contains("UserId is 5001"));
    EXPECT_EQ(game().getLevel(), 12u);
    EXPECT_EQ(game().getCoin(), 900u);
    // The role id is a JSON string while the level and the zone id are bare numbers, and the
    // quotes in the server name arrive escaped. The whole text is compared, so a change in field
    // order fails too.
    EXPECT_EQ(sdkData("loginGameRole"),
              std::vector<std::string>{R"({"roleId":"5001","roleName":"Commander","roleLevel":12,)"
                                       R"("zoneId":3,"zoneName":"Local \"3\""})"});
}

TEST_F(SessionTest, LoginResultTwoSendsExactlyOneCreatePlayerWithTheLoginsTexts) {
    // A text unlike the e-mail address shows that the request's account name comes from this
    // static field.
    OvraSdk::s_accountName = "channel name";
    ASSERT_NO_FATAL_FAILURE(logInWithoutAPlayer());
    // The request has already been seen once; twenty more ticks give a repeated one the chance to
    // show up before the count is checked again.
    ticks(20);
    EXPECT_EQ(framesWithId(0, proto::SendCreatePlayer::kId), 1u);
    const auto frames = server.frames(0);
    // Frame 0 is the login and frame 1 the player creation, so the four shared texts can be
    // compared between the two requests.
    const auto login = decoded<proto::SendDoLogin>(frames.at(0));
    const auto create = decoded<proto::SendCreatePlayer>(frames.at(1));
    ASSERT_NE(login, nullptr);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->accountId, login->accountId);
    EXPECT_EQ(create->serverId, login->serverId);
    EXPECT_EQ(create->clientKey, login->clientKey);
    EXPECT_EQ(create->version, login->version);
    EXPECT_EQ(create->accountName, "channel name");
    // The reply carried an empty user id, and asking for a player does not assign one.
    EXPECT_EQ(game().getUserId(), 0u);
    // The account name is static and would otherwise carry over into later tests.
    OvraSdk::restoreDefaults();
}

TEST_F(SessionTest, ACreatedPlayerIsReportedToTheChannelAsValidJson) {
    ASSERT_NO_FATAL_FAILURE(logInWithoutAPlayer());
    proto::OnCreatePlayer created;
    created.result = 0;
    created.playerId = 77;
    created.name = "Ace \"The\" \\ One";
    server.send(0, bytesOf(created));
    ASSERT_TRUE(tickUntil([&] { return !sdkData("createGameRole").empty(); }));
    const std::string json = sdkData("createGameRole").at(0);
    EXPECT_EQ(
        json,
        R"({"roleId":"77","roleName":"Ace \"The\" \\ One","serverId":3,"serverName":"Local \"3\""})");
    // Parsing the text again proves more than the literal above: the escaped quotes and backslash
    // must read back as the player's original name.
    rapidjson::Document document;
    document.Parse(json.c_str());
    ASSERT_FALSE(document.HasParseError());
    EXPECT_STREQ(document["roleName"].GetString(), "Ace \"The\" \\ One");
    EXPECT_TRUE(h.log().contains("Player Created - Id:77 Name:Ace \"The\" \\ One"));
}

TEST_F(SessionTest, AFailedPlayerCreationShowsItsToast) {
    ASSERT_NO_FATAL_FAILURE(logInWithoutAPlayer());
    // Events left over from the login are dropped first, or the wait below could end on one of
    // them instead of the toast.
    takeWindowEvents();
    proto::OnCreatePlayer failed;
    failed.result = 1;
    server.send(0, bytesOf(failed));
    // The wait looks at the events without removing them; the takeWindowEvents() call that follows
    // reads and empties the list.
    ASSERT_TRUE(tickUntil([&] { return !test_support::windowEvents().empty(); }));
    // The text is the CREATE_PLAYER_FAILED entry of the test's language table, posted to window 0.
    // No role report may go with it.
    EXPECT_EQ(takeWindowEvents().at(0), "0:post(\"No player\", true)");
    EXPECT_TRUE(sdkData("createGameRole").empty());
}

TEST_F(SessionTest, AnExistingPlayerIsAPlayerCreatedNotAFailure) {
    ASSERT_NO_FATAL_FAILURE(logInWithoutAPlayer());
    takeWindowEvents();
    proto::OnCreatePlayer exists;
    // Result 2 takes the same path as result 0: the player is reported to the channel under
    // createGameRole and no toast is posted.
    exists.result = 2;
    exists.playerId = 78;
    exists.name = "Known";
    server.send(0, bytesOf(exists));
    ASSERT_TRUE(tickUntil([&] { return !sdkData("createGameRole").empty(); }));
    EXPECT_EQ(sdkData("createGameRole").at(0),
              R"({"roleId":"78","roleName":"Known","serverId":3,"serverName":"Local \"3\""})");
    EXPECT_TRUE(takeWindowEvents().empty());
}

TEST_F(SessionTest, EveryLoginReplyDeletesTheAnnouncementWhateverItsCode) {
    const std::string announcement = dir.path() + "/announcement.xml";
    auto writeAnnouncement = [&] {
        ASSERT_TRUE(engine::Files::instance().writeData(announcement, "<a/>", 4));
    };
    // The first file is written before the login, so the reply with code 2 is the one that removes
    // it. The loop then writes a new file for each further code.
    writeAnnouncement();
    ASSERT_NO_FATAL_FAILURE(logInWithoutAPlayer());
    EXPECT_FALSE(engine::Files::instance().isFileExist(announcement));
    // Codes 0 and 6 on the same connection: the handler stays through 0.
    for (int code : {0, 6}) {
        // Both codes run through the same lines, so the trace tells which one a failure belongs
        // to.
        SCOPED_TRACE(code);
        writeAnnouncement();
        server.send(0, loginReply(code, code == 0 ? "5001" : ""));
        ASSERT_TRUE(
            tickUntil([&] { return !engine::Files::instance().isFileExist(announcement); }));
    }
    // The id arrived with code 0. The later reply with code 6 and an empty id must not clear it.
    EXPECT_EQ(game().getUserId(), 5001u);
}

TEST_F(SessionTest, TheTutorialStepIsKeptAndReportedToTheServer) {
    // The login result alone is enough here: it sets the user id, and the step can be reported
    // without any player data having arrived.
    answerLogins({loginReply(0, "5001")});
    logIn();
    ASSERT_TRUE(tickUntil([&] { return game().getUserId() == 5001u; }));
    game().setGuide(7);
    EXPECT_EQ(game().getGuide(), 7);
    ASSERT_TRUE(tickUntil([&] { return framesWithId(0, proto::SendUpdateGuide::kId) == 1; }));
    std::unique_ptr<proto::SendUpdateGuide> sent;
    // The login request is among the frames too, so the report is picked out by its id. The wait
    // above ended on a count of one, so there is a single match.
    for (const auto& frame : server.frames(0))
        if (frame.id == proto::SendUpdateGuide::kId) sent = decoded<proto::SendUpdateGuide>(frame);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->guide, 7);
}

// The handlers of the session as the game client holds them.
struct HandlerState {
    // The flags change sides together: before a connection and after a session's end just this one
    // is set, and during a session the other three are.
    bool connect;
    bool disconnect;
    bool playerData;
    bool loginError;
};

class SessionEndTest : public SessionTest {
protected:
    // Asks the client about this game object's own handlers, so observers that others registered
    // for the same events do not count.
    HandlerState handlers() const {
        net::GameClient* c = net::GameClient::getInstance();
        const game::Game* g = game::Game::getInstance();
        return {c->hasObserver(g, net::GameClient::CONNECTED_EVENT),
                c->hasObserver(g, net::GameClient::DISCONNECTED_EVENT),
                c->hasObserver(g, "SMSG_OnPlayerData"), c->hasObserver(g, "SMSG_OnLoginError")};
    }
    // Call it once the end has been waited for, since it does not tick. It takes the window events
    // with it, so a second call would not find the same message again.
    void expectSessionEnded(const std::string& fatalText) {
        const HandlerState state = handlers();
        EXPECT_TRUE(state.connect);
        EXPECT_FALSE(state.disconnect);
        EXPECT_FALSE(state.playerData);
        EXPECT_FALSE(state.loginError);
        const auto events = takeWindowEvents();
        // The message is searched for rather than expected at a fixed place, because other window
        // events may come with it.
        EXPECT_NE(std::find(events.begin(), events.end(), "34:post(\"" + fatalText + "\")"),
                  events.end())
            << ::testing::PrintToString(events);
    }
    // Logged in and the player's data handled.
    void logInFully() {
        // The count is taken before the login because the kick-out test logs in several times, and
        // an old report would end the wait at once.
        const size_t reports = sdkData("loginGameRole").size();
        logIn();
        ASSERT_TRUE(tickUntil([&] { return sdkData("loginGameRole").size() > reports; }));
        const HandlerState state = handlers();
        // The connect handler is gone during the session; the checks for its return at the
        // session's end rest on this.
        EXPECT_FALSE(state.connect);
        EXPECT_TRUE(state.disconnect && state.playerData && state.loginError);
        // Clears the login's window events, so what a test finds later belongs to the end of the
        // session.
        takeWindowEvents();
    }
};

TEST_F(SessionEndTest, ALostConnectionRemovesTheHandlersShowsTheFatalErrorAndReArmsTheConnect) {
    answerLogins({loginReply(0, "5001") + playerReply("5001", "Commander")});
    logInFully();
    server.closeConnection(0);
    // Waits for both the fatal window and the removed handlers, so the checks do not run halfway
    // through the end of the session.
    ASSERT_TRUE(tickUntil([&] { return Fatal::instance != nullptr && !handlers().disconnect; }));
    expectSessionEnded("Connection lost");
}

TEST_F(SessionEndTest, AKickOutNamesItsReason) {
    // Reason 5 has its own text, while 6 and 0 both show the InternalError entry.
    for (const auto& [reason, text] : std::vector<std::pair<int, std::string>>{
             {5, "Logged in elsewhere"}, {6, "Server error"}, {0, "Server error"}}) {
        answerLogins({loginReply(0, "5001") + playerReply("5001", "Commander")});
        logInFully();
        // Every pass logs in over a new connection, so the kick goes to the newest one: index 0 on
        // the first pass, 1 on the second, 2 on the third.
        const size_t connection = server.connectionCount() - 1;
        proto::OnKickout kick;
        kick.reason = reason;
        server.send(connection, bytesOf(kick));
        ASSERT_TRUE(tickUntil([&] { return !handlers().playerData; })) << reason;
        expectSessionEnded(text);
        // The next pass connects again, so the client must first be neither open nor still
        // closing.
        net::GameClient::getInstance()->close();
        ASSERT_TRUE(tickUntil([&] {
            return !net::GameClient::getInstance()->isOpen() &&
                   !net::GameClient::getInstance()->isClosing();
        }));
        // The fatal window is closed as well, so the next pass starts without the one left by this
        // pass.
        ui::WindowManager::getInstance()->close(Fatal::WINDOW_ID);
    }
}

// The usual kick-out: the message, and the server's close right behind it.
TEST_F(SessionEndTest, AKickOutFollowedByTheServersCloseShowsTheKickOut) {
    answerLogins({loginReply(0, "5001") + playerReply("5001", "Commander")});
    logInFully();
    proto::OnKickout kick;
    kick.reason = 5;
    server.send(0, bytesOf(kick));
    // No tick runs between the kick and the close, so the client may find both waiting in the same
    // tick.
    server.closeConnection(0);
    ASSERT_TRUE(tickUntil([&] {
        return !net::GameClient::getInstance()->isOpen() &&
               !net::GameClient::getInstance()->isClosing();
    }));
    // Three more ticks give a late disconnect event the chance to post its own message before the
    // events are read.
    ticks(3);
    const auto events = takeWindowEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "34:post(\"Logged in elsewhere\")"),
              events.end())
        << ::testing::PrintToString(events);
    // The close must not add the general message, which would hide from the player why the session
    // ended.
    EXPECT_EQ(std::find(events.begin(), events.end(), "34:post(\"Connection lost\")"), events.end())
        << ::testing::PrintToString(events);
    EXPECT_TRUE(handlers().connect);
    EXPECT_FALSE(handlers().disconnect);
}

TEST_F(SessionEndTest, AFloodOfServerErrorsSendsOneProblemReport) {
    answerLogins({loginReply(0, "5001") + playerReply("5001", "Commander")});
    logInFully();
    proto::OnServerErrorMessage error;
    error.code = 1;
    error.message = "\xb4\xed\xce\xf3";  // GB2312
    std::string flood;
    // Twenty errors go out in a single send, so many can be waiting when the client handles the
    // first one.
    for (int i = 0; i < 20; ++i) flood += bytesOf(error);
    server.send(0, flood);
    ASSERT_TRUE(tickUntil([&] { return !handlers().playerData; }));
    ticks(10);
    // One report for twenty messages: the first ends the session and the rest add nothing. The
    // four GB2312 bytes arrive at the account service as six bytes of UTF-8.
    EXPECT_EQ(accounts.reports(), std::vector<std::string>{"\xe9\x94\x99\xe8\xaf\xaf"});
    expectSessionEnded("Connection lost");
}

TEST_F(SessionEndTest, AfterAReconnectEachHandlerRunsOncePerMessage) {
    answerLogins({loginReply(0, "5001") + playerReply("5001", "Commander"),
                  loginReply(0, "5001") + playerReply("5001", "Commander")});
    logInFully();
    server.closeConnection(0);
    // Connecting again needs the connect handler back in place and the old socket fully closed;
    // waiting for one of the two would leave a race.
    ASSERT_TRUE(tickUntil(
        [&] { return handlers().connect && !net::GameClient::getInstance()->isClosing(); }));
    const size_t reportsBefore = sdkData("loginGameRole").size();

    // This connects without a new account login, so the login request must be built from what the
    // first one left behind.
    ASSERT_TRUE(
        net::GameClient::getInstance()->connect(game().getProxyHost(), game().getProxyPort()));
    ASSERT_TRUE(tickUntil([&] { return sdkData("loginGameRole").size() > reportsBefore; }));
    ticks(20);
    // The second session is connection 1 on the server, and the count shows that the returned
    // connect handler ran once there.
    EXPECT_EQ(framesWithId(1, proto::SendDoLogin::kId), 1u);
    EXPECT_EQ(sdkData("loginGameRole").size(), reportsBefore + 1);
    net::GameClient* c = net::GameClient::getInstance();
    // The counts reveal a handler registered twice even when its effect is harmless: one left over
    // from the first session would make this 2.
    EXPECT_EQ(c->observerCount("SMSG_OnPlayerData"), 1u);
    EXPECT_EQ(c->observerCount(net::GameClient::DISCONNECTED_EVENT), 1u);
    EXPECT_EQ(c->observerCount(net::GameClient::CONNECTED_EVENT), 0u);
}

TEST_F(SessionEndTest, ALogOutHidesTheChannelsFloatingButtonAndReturnsToTheLoginWindow) {
    answerLogins({loginReply(0, "5001") + playerReply("5001", "Commander")});
    logInFully();
    // Remembers how many SDK calls the login made, so the loop below looks at those of the logout
    // alone.
    const size_t before = engine::StoreSdk::instance().calls().size();
    game().userLogout();
    const auto calls = engine::StoreSdk::instance().calls();
    std::vector<std::vector<std::string>> floatButton;
    for (size_t i = before; i < calls.size(); ++i)
        if (calls[i].op == "showFloatButton") floatButton.push_back(calls[i].args);
    // The last argument, false, is what hides the button, and the comparison of the whole list
    // also demands a single call.
    EXPECT_EQ(floatButton, (std::vector<std::vector<std::string>>{{"100", "30", "false"}}));
    EXPECT_TRUE(handlers().connect);
    EXPECT_FALSE(handlers().playerData);
    // No tick has run since userLogout(), so the connection is closed within the call itself.
    EXPECT_FALSE(net::GameClient::getInstance()->isOpen());
    const auto events = takeWindowEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "3:post(0)"), events.end())
        << ::testing::PrintToString(events);
}

// The root scene logs a refused login out (once); the game root changes nothing.
TEST_F(SessionEndTest, ARefusedLoginChangesNothingInTheGameRoot) {
    answerLogins({loginReply(5, "")});
    logIn();
    // Recording starts after the connect but before the first tick, so the reply is still to be
    // handled and cannot be missed.
    auto heard = h.record(net::GameClient::getInstance(), {"SMSG_OnLoginError"});
    ASSERT_TRUE(tickUntil([&] { return heard.count("SMSG_OnLoginError") > 0; }));
    const HandlerState state = handlers();
    // The connection has been made, so the connect handler is gone, yet the refusal leaves the
    // login handler and the open connection alone.
    EXPECT_FALSE(state.connect);
    EXPECT_TRUE(state.loginError);
    EXPECT_TRUE(net::GameClient::getInstance()->isOpen());
    const auto events = takeWindowEvents();
    EXPECT_EQ(std::find(events.begin(), events.end(), "3:post(0)"), events.end())
        << ::testing::PrintToString(events);
    EXPECT_EQ(game().getUserId(), 0u);
}

TEST_F(SessionTest, TheSessionKeepsTheServerClockAndHandsTheRecordsToTheirManagers) {
    proto::OnServerTime time;
    time.time = "2015-01-24 01:00:00";
    proto::OnPlanData plan;
    plan.plan->pvePlanId = 2;
    plan.plan->lineupLevel = 4;
    // The plan is JSON text inside the message. The key is spelled postion there, and its value 3
    // comes back below as the tank's cell.
    plan.plan->plan1 = R"({"ispve":1,"planid":2,"tankset":[{"tankid":7,"postion":3}]})";
    proto::OnGlobalConfig global;
    global.result = 1;  // not read: the payload counts
    global.config->pvpRatio = "1.5";
    proto::OnLoadCountryData country;
    country.country->defaultCountry = 3;
    proto::OnLoadRecordData record;
    record.record->pveWinNum = 9;
    // The record goes last on purpose: once its 9 wins are visible, the messages before it have
    // been handled too, and one wait covers them all.
    answerLogins({loginReply(0, "5001") + bytesOf(time) + bytesOf(plan) + bytesOf(global) +
                  bytesOf(country) + bytesOf(record)});
    logIn();
    const auto* book = game::record::GameRecord::getInstance();
    ASSERT_TRUE(tickUntil([&] { return book->getPveWinNum() == 9; }));
    EXPECT_EQ(game().getServerTime(), game_test::kWallClock + 3600);
    const game::plan::PlanManager* plans = game::plan::PlanManager::getInstance();
    EXPECT_EQ(plans->getChoosePvePlanId(), 2);
    EXPECT_EQ(plans->getLineupLevel(), 4);
    ASSERT_NE(plans->findPlan(2, true), nullptr);
    EXPECT_EQ(plans->findPlan(2, true)->tankSets.at(0).cell, 3);
    EXPECT_FLOAT_EQ(game::reward::RewardManager::getInstance()->getPvpRatio(), 1.5f);
    EXPECT_EQ(game::tank::TankManager::getInstance()->getDefaultCountry(), 3);
}

TEST_F(SessionTest, TheLocalGameServerScriptOfTheHostLogsAPlayerIn) {
    // Here the answers come from a script file and not from answerLogins(), so the values checked
    // below are those of game.txt.
    test_support::ServerScript script;
    std::string error;
    ASSERT_TRUE(test_support::ServerScript::load(TANK_SAMPLE_SERVER_DIR "/game.txt", script, error))
        << error;
    // The script has to be installed before the login, or the request would meet the fixture's
    // empty answer.
    test_support::installScript(server, script);
    logIn();
    ASSERT_TRUE(tickUntil([&] { return std::string(game().getName()) == "Commander"; }));
    EXPECT_EQ(game().getUserId(), 5001u);
    EXPECT_EQ(game().getLevel(), 5u);
    EXPECT_EQ(game().getCoin(), 1200u);
    EXPECT_EQ(game().getGeneralUnlock(), 1);
    EXPECT_EQ(game().getSoldier(3), 1);
}

}  // namespace
