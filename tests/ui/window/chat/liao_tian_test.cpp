// The world chat (39) against the scripted chat server's built-in and a game
// server: the connection it opens when built (registration, reconnection up
// to the cap, closed with the window at log-out), the send button, the lines
// sent and what each one counts, the rows of lines and notices with their
// times, and bodies from a hostile server.
#include "ui/window/chat/liao_tian.h"

#include <gtest/gtest.h>

// Before the server frames, whose test_support::game would hide ::game here.
#include "screens/screen_fixture.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config_tables/table_text.h"
#include "engine/base/values.h"
#include "engine/platform/device.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "game/mission/mission_manager.h"
#include "game/notice/notice_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/record/game_record.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/frames.h"
#include "game_server/game_server.h"
#include "game_server/server_script.h"
#include "net/chat_client.h"
#include "net/game_client.h"
#include "net/protocol/chat/chat_messages.h"
#include "net/protocol/chat/chat_text_body.h"
#include "net/protocol/messages.h"
#include "utils/config/economy_tables.h"
#include "utils/config/stage_tables.h"
#include "windows/recording_window.h"

namespace {

using namespace std::chrono_literals;
using test_support::GameServer;
using test_support::ServerScript;
using ui::WindowId;
using ui::window::chat::LiaoTian;
namespace chatp = net::protocol::chat;
namespace proto = net::protocol::game;

using Toast = test_support::RecordingWindow<WindowId::Notification, const char*, bool>;
using Login = test_support::RecordingWindow<WindowId::DengLuSDK, int>;

// This id links three places: the MissionCfg row in options(), the mission accepted in SetUp and
// the lookup in chatMission(). It must stay the same in all three or nothing gets counted.
constexpr int kChatMission = 501;

// Holds only what these tests read back: two texts and three small tables. The tables take effect
// when SetUp loads them, so a new table needs its data here, a line in the ini and a load call
// there.
test_support::ScreenOptions options() {
    test_support::ScreenOptions o;
    // The underscore in NoticePVP is the place of the notice's name: a notice named Ace reads "Ace
    // tops the ladder".
    o.texts = {{"ChatWordNumMax", "No more lines today"}, {"NoticePVP", "_ tops the ladder"}};
    // Row 7 matches the level SetUp gives the player. Row 20 supplies the icon expected when a
    // body has no readable level. The single ShieldCfg word is what the filter masks in the
    // hostile-body test.
    o.data = {{"config/LadderCfg.txt",
               "c0\tc1\tc2\tc3\tc4\tc5\tc6\n-\t-\t-\t-\t-\t-\t-\n"
               "20\tL20\t3\t21\tui/icon/ladder/20.png\t0\t0\n"
               "7\tL7\t3\t8\tui/icon/ladder/7.png\t0\t0\n"},
              {"config/ShieldCfg.txt", "bad\n"},
              // Mission 501: five world-chat lines.
              {"config/MissionCfg.txt",
               test_support::tableText("MissionCfg", {{{"c0", std::to_string(kChatMission)},
                                                       {"c1", "0"},
                                                       {"c2", "0"},
                                                       {"c3", "1"},
                                                       {"c5", "CHAT_WORLD"},
                                                       {"c6", "5"}}})}};
    // The left side is the table's name and the right side must repeat a path from o.data exactly.
    o.ini =
        "LadderCfg=config/LadderCfg.txt\nShieldCfg=config/ShieldCfg.txt\n"
        "MissionCfg=config/MissionCfg.txt\n";
    return o;
}

// A GameServer that runs only the chat built-in and answers registrations with a chosen result.
// The tests use 0 for an accepted registration and 1 for a refused one. The script is installed in
// the constructor, before a window can connect.
class ChatServer {
public:
    explicit ChatServer(int registerResult = 0) {
        ServerScript script = ServerScript::builtinOnly(ServerScript::Builtin::Chat);
        script.registerResult = registerResult;
        test_support::installScript(server, script);
    }
    // The frames of message M from the last connection.
    template <class M>
    std::vector<std::unique_ptr<M>> got() const {
        // After a reconnection the frames of the earlier connection are no longer in this answer,
        // so a test that counts frames across a loss has to read them before it.
        return test_support::receivedFrames<M>(server);
    }
    // Names in the order received. Comparing with a one-element list therefore also proves that
    // the connection registered once.
    std::vector<std::string> registered() const {
        std::vector<std::string> names;
        for (const auto& m : got<chatp::SendRegister>()) names.push_back(m->name);
        return names;
    }
    // Public because the tests drive it directly: they take its port, drop numbered connections
    // and send frames of their own.
    GameServer server;
};

// Each test gets a screen, a game server and a chat server of its own, with the game client
// already connected when the test body starts. The chat window is not built by SetUp, so that a
// test can first choose host, port, name and limits.
class LiaoTianTest : public ::testing::Test {
protected:
    LiaoTianTest() : s(options()) {}
    ~LiaoTianTest() override {
        // As a log-out does: the window closes its connection while the chat
        // client still exists.
        if (s.windows) s.windows->freeWindow(WindowId::LiaoTian);
        // existingInstance can give null, for instance when SetUp stopped before it asked for the
        // client, hence the check.
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    // The steps lean on each other: the tables are loaded before the mission is accepted, and the
    // time zone is set before the server time, which the row tests treat as device-local.
    void SetUp() override {
        Toast::reset();
        Login::reset();
        ui::WindowManager::registerWindow<Toast>();
        ui::WindowManager::registerWindow<Login>();
        // A fatal assertion inside a helper only returns from that helper. The wrapper stops SetUp
        // as well, so that the lines below never run on a screen that failed to open.
        ASSERT_NO_FATAL_FAILURE(s.open());
        // Device-local time is three hours east of UTC in every test here.
        ASSERT_TRUE(s.h.device().setTimeZone("XYZ-3"));
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadLadderCfg());
        ASSERT_TRUE(config->loadShieldCfg());
        ASSERT_TRUE(config->loadMissionCfg());
        ASSERT_EQ(game::mission::MissionManager::getInstance()->acceptMission(kChatMission), 1);
        // Two lines a day, just enough for the test that sends two. The role manager gets the
        // address of vip_, so a test changes the limit by writing to the field.
        vip_.chatLines = 2;
        game::role::RoleManager::getInstance()->getVipDataPtr()->vip = &vip_;
        // Level 7 has a row in LadderCfg, so the player's own line can show ui/icon/ladder/7.png.
        game::pvp::PvpManager::getInstance()->setLevel(7);
        ASSERT_TRUE(game::Game::getInstance()->updateServerTime("2015-01-24 20:05:00"));
        ASSERT_TRUE(gameServer.listening());
        // Sending a chat line also sends a mission update over this second connection. It has to
        // be open before the test body, or missionUpdates() would have nothing to count.
        net::GameClient* client = net::GameClient::getInstance();
        ASSERT_TRUE(client->connect("127.0.0.1", gameServer.port()));
        ASSERT_TRUE(test_support::pumpClientUntil([&] { return client->isOpen(); }));
        // Drops the events recorded during the set-up, so that a test sees only its own.
        s.takeEvents();
    }

    // The game root's chat endpoint and name, then the window built as the
    // main panel builds it: opened and closed at once.
    void build(const ChatServer& chat, const char* name = "Ann") {
        // Host, port and name have to be in place before open(), because the window connects while
        // it is being built. Closing it afterwards keeps the window and its connection; only
        // freeWindow ends them.
        game::Game* g = game::Game::getInstance();
        g->setChatHost("127.0.0.1");
        g->setChatPort(chat.server.port());
        g->setName(name);
        ASSERT_TRUE(s.windows->open(WindowId::LiaoTian));
        s.windows->close(WindowId::LiaoTian);
    }
    // After build() this reopens the window that already exists, so rows, connection and reconnect
    // count carry over.
    void show() { ASSERT_TRUE(s.windows->open(WindowId::LiaoTian)); }

    // Engine seconds, one pump of the chat window each, with the game client
    // pumped beside and real time for the servers, until done holds.
    bool pumpUntil(const std::function<bool()>& done) {
        // The limit is five seconds of real time. Engine time runs far ahead of it, one second for
        // about every 2 ms slept, so the limit says nothing about how many engine seconds have
        // passed.
        const auto limit = std::chrono::steady_clock::now() + 5s;
        // The condition is checked before the first pump. If it already holds, no time passes at
        // all, so a test that wants to show that nothing more happens must advance the clock
        // itself.
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            s.h.advance(1.0);
            net::GameClient::getInstance()->run_once();
            // The servers need real time to answer; advancing the engine clock alone gives them
            // none.
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    // Registered and allowed to chat.
    bool ready() {
        // The null check comes first because there is no instance until the window has been built.
        return pumpUntil([&] { return window() && window()->isChatEnabled(); });
    }

    // Null before the first open and again after the window is freed, as the log-out test checks.
    LiaoTian* window() { return LiaoTian::instance; }
    // Paths are relative to panel_chat. The typed helpers below cast without a check, so a path
    // must name a widget of exactly that kind.
    engine::Widget* find(const std::string& path) {
        return s.find(WindowId::LiaoTian, "panel_chat/" + path);
    }
    engine::Button* sendButton() { return static_cast<engine::Button*>(find("img_bg/btn_chat")); }
    engine::TextField* input() { return static_cast<engine::TextField*>(find("img_bg/txt_input")); }
    engine::ScrollView* list() {
        return static_cast<engine::ScrollView*>(find("img_bg/scroll_chat"));
    }
    void type(const std::string& line) { input()->setText(line); }
    void tapSend() { s.h.touch().tap(sendButton()); }

    // Reads the bodies back through the protocol's own reader. A body that does not read fails the
    // test but still adds an entry, so the size stays the number of frames sent on the last
    // connection.
    std::vector<chatp::ChatTextBody> sentBodies(const ChatServer& chat) const {
        std::vector<chatp::ChatTextBody> bodies;
        for (const auto& m : chat.got<chatp::SendText>()) {
            chatp::ChatTextBody body;
            EXPECT_TRUE(chatp::ChatTextBody::read(m->body, body)) << m->body;
            bodies.push_back(body);
        }
        return bodies;
    }
    // Checks every update while counting: kind 1, one line at a time. Inside pumpUntil it runs on
    // each pass, so one wrong frame is reported repeatedly.
    size_t missionUpdates() const {
        size_t n = 0;
        for (const auto& m : test_support::receivedFrames<proto::SendUpdateMission>(gameServer)) {
            EXPECT_EQ(m->kind, 1);
            EXPECT_EQ(m->count, 1);
            ++n;
        }
        return n;
    }

    // The world-chat mission's count.
    static int chatMission() {
        // The -1 stands for a mission that is not there or has other than one condition, which
        // keeps it apart from a real count of 0.
        const auto* m = game::mission::MissionManager::getInstance()->getMission(kChatMission);
        return m != nullptr && m->comps.size() == 1 ? m->comps[0].value : -1;
    }

    // The rows' y positions, oldest first.
    std::vector<float> rowYs() {
        // The whole vector is compared in the tests, so an extra row fails them as well as a wrong
        // position.
        std::vector<float> ys;
        for (engine::Widget* row : window()->getRows()) ys.push_back(row->getPositionY());
        return ys;
    }
    // The row has to exist already: wait with rows() before asking for row n - 1. Line rows keep
    // their parts under panel_msg, notice rows directly under the row.
    engine::Text* rowText(size_t row, const char* name) {
        return static_cast<engine::Text*>(s.h.find(window()->getRows().at(row), name));
    }
    engine::ImageView* rowImage(size_t row, const char* path) {
        return static_cast<engine::ImageView*>(s.h.find(window()->getRows().at(row), path));
    }

    // A line from the server as it would relay one.
    void relay(size_t connection, const std::string& name, const std::string& body) {
        // Sends from chat_ only, not from a second ChatServer a test may have made. Connections
        // are numbered from 0 in the order they were accepted.
        chat_.server.send(connection, test_support::chat::onText(name, "", body));
    }
    // Waits for at least n rows, so it does not prove that there are exactly n.
    bool rows(size_t n) {
        return pumpUntil([&] { return window()->getRows().size() >= n; });
    }

    // Members are destroyed in reverse order, but the destructor's body runs before that. The
    // window and the game client are therefore closed while both servers are still running.
    test_support::ScreenFixture s;
    // The role manager keeps a pointer to this, so it must not be replaced by a local of a test.
    VipConfig vip_;
    GameServer gameServer;
    ChatServer chat_;
};

TEST_F(LiaoTianTest, BuildingConnectsToTheChosenHostAndRegistersThePlayersName) {
    ASSERT_NO_FATAL_FAILURE(build(chat_, "Ann"));
    ASSERT_TRUE(ready());
    EXPECT_EQ(chat_.registered(), (std::vector<std::string>{"Ann"}));
    for (const auto& m : chat_.got<chatp::SendRegister>()) EXPECT_EQ(m->second, "");
    // The first connection is not a reconnection and leaves the count at 0.
    EXPECT_EQ(window()->getReconnectCount(), 0);
    EXPECT_EQ(sendButton()->getColor(), LiaoTian::kWhite);
    EXPECT_TRUE(sendButton()->isTouchEnabled());
    // The pump and the connection run on while the window is closed.
    EXPECT_FALSE(s.windows->isOpen(WindowId::LiaoTian));
}

TEST_F(LiaoTianTest, ARefusedRegistrationLeavesTheSendButtonGreyAndDead) {
    // The fixture's own chat_ runs here too but gets no connection, since build() points the game
    // at this one.
    ChatServer refusing(1);
    ASSERT_NO_FATAL_FAILURE(build(refusing));
    // First the request must have reached the server, then the button must be grey. The three
    // engine seconds after that show that the answer does not enable it later.
    ASSERT_TRUE(pumpUntil([&] { return !refusing.registered().empty(); }));
    ASSERT_TRUE(pumpUntil([&] { return sendButton()->getColor() == LiaoTian::kGrey; }));
    s.h.advance(3.0);
    EXPECT_FALSE(window()->isChatEnabled());
    EXPECT_FALSE(sendButton()->isTouchEnabled());
    ASSERT_NO_FATAL_FAILURE(show());
    type("hello");
    // The tap is made on the open window with text in the field, so only the disabled button can
    // be what holds the line back.
    tapSend();
    s.h.advance(2.0);
    EXPECT_TRUE(refusing.got<chatp::SendText>().empty());
}

TEST_F(LiaoTianTest, LossesReconnectAtOnceUpToTheCapThenTheChatGivesUp) {
    ASSERT_NO_FATAL_FAILURE(build(chat_));
    ASSERT_TRUE(ready());
    for (size_t loss = 1; loss <= 3; ++loss) {
        // Closed connections still count and keep their numbers. Loss 1 closes connection 0 and
        // waits for a total of 2; loss 3 closes connection 2 and waits for 4.
        chat_.server.closeConnection(loss - 1);
        ASSERT_TRUE(pumpUntil([&] { return chat_.server.connectionCount() == loss + 1; }))
            << "loss " << loss;
        // The count runs on over successful registrations: ready() held after the previous loss
        // and yet it is not back at 0.
        EXPECT_EQ(window()->getReconnectCount(), static_cast<int>(loss));
        ASSERT_TRUE(ready()) << "loss " << loss;
    }
    // The fourth loss raises the count to 4, past the cap of 3, and no fifth connection follows.
    chat_.server.closeConnection(3);
    ASSERT_TRUE(pumpUntil([&] { return window()->getReconnectCount() == 4; }));
    // Engine time for a further attempt to start, real time for it to reach the server, then
    // engine time again. Without the sleep an attempt could go unnoticed.
    s.h.advance(5.0);
    std::this_thread::sleep_for(50ms);
    s.h.advance(2.0);
    EXPECT_EQ(chat_.server.connectionCount(), 4u);
    EXPECT_FALSE(window()->isChatEnabled());
    EXPECT_EQ(sendButton()->getColor(), LiaoTian::kGrey);
}

TEST_F(LiaoTianTest, AFailedAttemptCountsOnceAndEveryAttemptGoesToTheSameClosedPort) {
    // Nothing listens on this port. The endpoint is set by hand because build() takes a
    // ChatServer.
    test_support::ClosedPort closed;
    game::Game* g = game::Game::getInstance();
    g->setChatHost("127.0.0.1");
    g->setChatPort(closed.port());
    ASSERT_TRUE(s.windows->open(WindowId::LiaoTian));
    // The first attempt and three more fail: the count stops one past the cap.
    ASSERT_TRUE(pumpUntil([&] { return window()->getReconnectCount() == 4; }));
    // Three more engine seconds would let a further attempt raise the count.
    s.h.advance(3.0);
    EXPECT_EQ(window()->getReconnectCount(), 4);
    EXPECT_FALSE(window()->isChatEnabled());
}

TEST_F(LiaoTianTest, AChatHostThatIsNoAddressLeavesTheChatOffWithoutAnAttempt) {
    game::Game* g = game::Game::getInstance();
    for (const char* host : {"", "chat.example", "999.1.1.1"}) {
        SCOPED_TRACE(host);
        g->setChatHost(host);
        // The port is one that does listen, so an attempt that got through would show in
        // connectionCount().
        g->setChatPort(chat_.server.port());
        ASSERT_TRUE(s.windows->open(WindowId::LiaoTian));
        s.h.advance(3.0);
        EXPECT_FALSE(window()->isChatEnabled());
        // A failed attempt would have counted, as the test above shows; 0 means that none was
        // made.
        EXPECT_EQ(window()->getReconnectCount(), 0);
        // The window reads the host when it is built, so it must be freed for the next host to be
        // tried.
        s.windows->freeWindow(WindowId::LiaoTian);
    }
    EXPECT_EQ(chat_.server.connectionCount(), 0u);
}

TEST_F(LiaoTianTest, ALineWithQuotesAndBackslashesGoesAsJsonAndComesBackIntact) {
    ASSERT_NO_FATAL_FAILURE(build(chat_));
    ASSERT_TRUE(ready());
    ASSERT_NO_FATAL_FAILURE(show());
    // Gives the player a border, so that the body's border is compared with a value set here.
    game::pvp::PvpManager::getInstance()->addPvpBorder(3);
    // A raw string: the quotes and backslashes are in the line exactly as written. Sent without
    // escaping they would end the JSON string early or form other characters.
    const std::string line = R"(say "hi" \ to C:\temp)";
    type(line);
    tapSend();
    // Sending leaves one space in the field, the same content that the send button later refuses
    // to send.
    EXPECT_EQ(input()->getStringValue(), " ");
    ASSERT_TRUE(rows(1));
    const auto bodies = sentBodies(chat_);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].text, line);
    // The level set in SetUp, which also picks the ladder icon checked at the end.
    EXPECT_EQ(bodies[0].lv, 7);
    EXPECT_EQ(bodies[0].border, game::pvp::PvpManager::getInstance()->getPvpBorder());
    EXPECT_EQ(rowText(0, "panel_msg/txt_chat")->getStringValue(), line);
    EXPECT_EQ(rowText(0, "panel_msg/txt_name")->getStringValue(), "Ann");
    EXPECT_FALSE(rowText(0, "panel_msg/txt_party")->isVisible());
    EXPECT_EQ(rowImage(0, "panel_msg/img_icon/ladder")->getTextureName(), "ui/icon/ladder/7.png");
}

TEST_F(LiaoTianTest, EachSentLineIsFollowedByTheMissionUpdateAndCountedTwice) {
    ASSERT_NO_FATAL_FAILURE(build(chat_));
    ASSERT_TRUE(ready());
    ASSERT_NO_FATAL_FAILURE(show());
    // The record's count is compared as a difference, the other two counters as absolute values.
    const int before = game::record::GameRecord::getInstance()->getGameRecord().chatNum;
    for (const char* line : {"one", "two"}) {
        type(line);
        tapSend();
    }
    // The lines go to the chat server and the updates to the game server over separate
    // connections, so one arriving does not mean the other has.
    ASSERT_TRUE(pumpUntil([&] { return missionUpdates() == 2 && sentBodies(chat_).size() == 2; }));
    // One line adds to both the game record and the VIP data, and the mission's count comes on
    // top. Two lines give 2 in each.
    EXPECT_EQ(game::record::GameRecord::getInstance()->getGameRecord().chatNum, before + 2);
    EXPECT_EQ(game::role::RoleManager::getInstance()->getVipDataPtr()->chatCount, 2);
    EXPECT_EQ(chatMission(), 2);
}

TEST_F(LiaoTianTest, OneSpaceIsNotSentAndKeptTwoSpacesAreSent) {
    ASSERT_NO_FATAL_FAILURE(build(chat_));
    ASSERT_TRUE(ready());
    ASSERT_NO_FATAL_FAILURE(show());
    type("");
    tapSend();
    type(" ");
    tapSend();
    EXPECT_EQ(input()->getStringValue(), " ");
    type("  ");
    tapSend();
    EXPECT_EQ(input()->getStringValue(), " ");
    // A single update shows that the earlier taps sent nothing; a line that was sent would have
    // brought its own.
    ASSERT_TRUE(pumpUntil([&] { return missionUpdates() == 1; }));
    const auto bodies = sentBodies(chat_);
    ASSERT_EQ(bodies.size(), 1u);
    // Two spaces arrive as two spaces: the text is not trimmed.
    EXPECT_EQ(bodies[0].text, "  ");
}

TEST_F(LiaoTianTest, TheDailyLimitToastsSendsNothingAndClearsTheInput) {
    // With a limit of 0 the very first line is already over it, so nothing needs to be sent
    // beforehand.
    vip_.chatLines = 0;
    ASSERT_NO_FATAL_FAILURE(build(chat_));
    ASSERT_TRUE(ready());
    ASSERT_NO_FATAL_FAILURE(show());
    s.takeEvents();
    type("over the limit");
    tapSend();
    EXPECT_EQ(input()->getStringValue(), " ");
    // The toast is looked for among the events since the takeEvents() above, with the text that
    // options() gives ChatWordNumMax.
    const auto events = s.takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "0:post(\"No more lines today\", true)"),
              events.end());
    s.h.advance(3.0);
    std::this_thread::sleep_for(50ms);
    s.h.advance(2.0);
    EXPECT_TRUE(chat_.got<chatp::SendText>().empty());
    EXPECT_EQ(missionUpdates(), 0u);
    // A refused line moves none of the counters: not the record, not the mission.
    EXPECT_EQ(game::record::GameRecord::getInstance()->getGameRecord().chatNum, 0);
    EXPECT_EQ(chatMission(), 0);
}

TEST_F(LiaoTianTest, TheSendButtonTintsGreyWhilePressedWithItsSound) {
    ASSERT_NO_FATAL_FAILURE(build(chat_));
    ASSERT_TRUE(ready());
    ASSERT_NO_FATAL_FAILURE(show());
    engine::Button* send = sendButton();
    // Presses the middle of the button and holds it. A full tap would release it again before the
    // colour could be checked.
    s.h.touch().down(send->convertToWorldSpace(
        {send->getContentSize().width / 2, send->getContentSize().height / 2}));
    EXPECT_EQ(send->getColor(), LiaoTian::kGrey);
    // back() on an empty list is undefined, so the test has to stop here if no sound was played.
    ASSERT_FALSE(s.effectsPlayed().empty());
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    // Cancelling instead of releasing restores the colour too.
    s.h.touch().cancel();
    EXPECT_EQ(sendButton()->getColor(), LiaoTian::kWhite);
}

TEST_F(LiaoTianTest, RowsStandByCountFourFillTheContainerTwoHangFromTheTop) {
    ASSERT_NO_FATAL_FAILURE(build(chat_));
    ASSERT_TRUE(ready());
    relay(0, "Ann", R"({"lv":7,"border":2,"text":"a"})");
    relay(0, "Bob", R"({"lv":7,"border":2,"text":"b"})");
    ASSERT_TRUE(rows(2));
    // Rows are 140 apart with the newest on top. Two rows need 280 of the 540, so the newest
    // stands at 540 - 140 = 400 and the older one at 260.
    EXPECT_EQ(rowYs(), (std::vector<float>{260, 400}));
    EXPECT_EQ(list()->getInnerContainerSize().height, 540);
    EXPECT_EQ(list()->getInnerContainerSize().width, list()->getSize().width);
    relay(0, "Cid", R"({"lv":7,"border":2,"text":"c"})");
    ASSERT_TRUE(rows(3));
    EXPECT_EQ(rowYs(), (std::vector<float>{120, 260, 400}));
    relay(0, "Dee", R"({"lv":7,"border":2,"text":"d"})");
    ASSERT_TRUE(rows(4));
    // Four rows need 4 * 140 = 560, more than 540, so the container grows. The newest stands at
    // 560 - 140 = 420 and the oldest at 0.
    EXPECT_EQ(rowYs(), (std::vector<float>{0, 140, 280, 420}));
    EXPECT_EQ(list()->getInnerContainerSize().height, 560);
}

TEST_F(LiaoTianTest, ALineShowsLocalPaddedTimeANoticeTheUnpaddedTimeEightHoursEastOfUtc) {
    // Server time 2015-01-24 20:05 device-local is 17:05 UTC.
    ASSERT_NO_FATAL_FAILURE(build(chat_));
    ASSERT_TRUE(ready());
    relay(0, "Ann", R"({"lv":7,"border":2,"text":"a"})");
    ASSERT_TRUE(rows(1));
    chat_.server.send(0, test_support::chat::onNotice(R"({"type":1,"value":0,"name":"Ace"})"));
    ASSERT_TRUE(rows(2));
    const std::string lineTime = rowText(0, "panel_msg/txt_time")->getStringValue();
    // The clock runs on during the test, so the next minute is accepted as well.
    EXPECT_TRUE(lineTime == "20:05" || lineTime == "20:06") << lineTime;
    // 1422057600 is midnight UTC on 2015-01-24. Nine hours and four minutes later is 09:04 UTC,
    // and three hours east of that is 12:04.
    EXPECT_EQ(LiaoTian::lineTime(1422057600 + 9 * 3600 + 4 * 60), "12:04");
    const std::string noticeTime = rowText(1, "txt_time")->getStringValue();
    // 17:05 UTC plus eight hours passes midnight and gives 1:5, with neither part padded.
    EXPECT_TRUE(noticeTime == "1:5" || noticeTime == "1:6") << noticeTime;
    // 16:07 UTC plus eight hours is 24:07, which must wrap to hour 0.
    EXPECT_EQ(LiaoTian::noticeTime(1422057600 + 16 * 3600 + 7 * 60), "0:7");
    EXPECT_EQ(rowText(1, "txt_des")->getStringValue(), "Ace tops the ladder");
    EXPECT_EQ(rowText(1, "txt_des")->getColor(), LiaoTian::kNoticeColor);
    EXPECT_FALSE(rowText(1, "txt_title")->isVisible());
}

TEST_F(LiaoTianTest, TheNoticeManagersBroadcastsAreRowsToo) {
    ASSERT_NO_FATAL_FAILURE(build(chat_));
    // Posting reaches the window directly: the row is there without a pump, without waiting for
    // registration and while the window is closed.
    game::notice::NoticeManager::getInstance()->post(
        "SMSG_OnNotice", engine::String::create(R"({"type":1,"value":0,"name":"Eve"})"));
    ASSERT_EQ(window()->getRows().size(), 1u);
    EXPECT_EQ(rowText(0, "txt_des")->getStringValue(), "Eve tops the ladder");
    // A notice that does not read is a row without text; another object none.
    game::notice::NoticeManager::getInstance()->post("SMSG_OnNotice",
                                                     engine::String::create("{\"type\":"));
    game::notice::NoticeManager::getInstance()->post("SMSG_OnNotice", engine::Integer::create(1));
    // Both posts add a row, the Integer too: the count goes from 1 to 3, and the two new rows
    // carry no text.
    ASSERT_EQ(window()->getRows().size(), 3u);
    EXPECT_EQ(rowText(1, "txt_des")->getStringValue(), "");
    EXPECT_EQ(rowText(2, "txt_des")->getStringValue(), "");
}

// One body and what its row must show: the filtered text and the names of the two textures.
struct BodyCase {
    const char* body;
    const char* text;
    const char* ladder;
    const char* border;
};

TEST_F(LiaoTianTest, HostileBodiesTakeTheDefaultsAndTheFilterMasksOnlyTheText) {
    ASSERT_NO_FATAL_FAILURE(build(chat_));
    ASSERT_TRUE(ready());
    // A level that does not read falls back to 20 and such a border to 1, also when the type is
    // wrong, as with "7" in quotes or 2.5. A whole number is used as it comes: the border goes
    // into the texture name even at -4 or 2147483647, while level 99 has no row in LadderCfg. The
    // filter puts one star for the whole word and leaves markup alone.
    const BodyCase cases[] = {
        {R"({"lv":7,"border":2,"text":"a bad word"})", "a * word", "ui/icon/ladder/7.png",
         "ui/icon/pvpBorder/img_z_side2.png"},
        // The filter word inside a member name breaks nothing.
        {R"({"lv":7,"bad":1,"border":2,"text":"x"})", "x", "ui/icon/ladder/7.png",
         "ui/icon/pvpBorder/img_z_side2.png"},
        {"not json at all", "", "ui/icon/ladder/20.png", "ui/icon/pvpBorder/img_z_side1.png"},
        {R"({"lv":"7","border":2.5,"text":5})", "", "ui/icon/ladder/20.png",
         "ui/icon/pvpBorder/img_z_side1.png"},
        {R"({"lv":99,"border":-4,"text":"<b>x</b>"})", "<b>x</b>", "",
         "ui/icon/pvpBorder/img_z_side-4.png"},
        {R"({"lv":7,"border":2147483647,"text":"big"})", "big", "ui/icon/ladder/7.png",
         "ui/icon/pvpBorder/img_z_side2147483647.png"},
        {"", "", "ui/icon/ladder/20.png", "ui/icon/pvpBorder/img_z_side1.png"},
    };
    size_t n = 0;
    for (const BodyCase& c : cases) {
        relay(0, "Mal", c.body);
        // Rows pile up over the cases, so the one just added is number n - 1.
        ASSERT_TRUE(rows(++n)) << c.body;
        EXPECT_EQ(rowText(n - 1, "panel_msg/txt_chat")->getStringValue(), c.text) << c.body;
        EXPECT_EQ(rowImage(n - 1, "panel_msg/img_icon/ladder")->getTextureName(), c.ladder)
            << c.body;
        EXPECT_EQ(rowImage(n - 1, "panel_msg/img_icon/border")->getTextureName(), c.border)
            << c.body;
    }
}

TEST_F(LiaoTianTest, TheTabsSwapVisibilityAndTouchAndRememberThePressedTag) {
    ASSERT_NO_FATAL_FAILURE(build(chat_));
    ASSERT_NO_FATAL_FAILURE(show());
    auto* tab1 = find("img_bg/btn_1");
    auto* tab2 = find("img_bg/btn_2");
    auto* light1 = find("img_bg/img_title_glb/img_light");
    auto* light2 = find("img_bg/img_title_party/img_light");
    // -1 until a tab is pressed, although the widgets already stand as if the first tab were
    // chosen.
    EXPECT_EQ(window()->getChosenTab(), -1);
    EXPECT_TRUE(tab1->isVisible());
    EXPECT_FALSE(tab1->isTouchEnabled());
    EXPECT_FALSE(light1->isVisible());
    EXPECT_FALSE(tab2->isVisible());
    EXPECT_TRUE(tab2->isTouchEnabled());
    EXPECT_TRUE(light2->isVisible());
    // The hidden tab is still the one that takes the tap.
    tab2->setVisible(true);
    s.h.touch().tap(tab2);
    // After the tap the four widgets of both tabs trade places, and the tag of the pressed button
    // is kept.
    EXPECT_EQ(window()->getChosenTab(), 2);
    EXPECT_FALSE(tab1->isVisible());
    EXPECT_TRUE(tab1->isTouchEnabled());
    EXPECT_TRUE(light1->isVisible());
    EXPECT_FALSE(light2->isVisible());
}

TEST_F(LiaoTianTest, CloseHidesThePanelAndTheBackgroundOpensTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(build(chat_));
    ASSERT_NO_FATAL_FAILURE(show());
    s.h.touch().tap(find("img_bg/img_chatBg"));
    // Tapping the background attaches the input field, so the player need not hit the field
    // itself.
    EXPECT_TRUE(input()->isAttached());
    s.h.touch().tap(find("btn_close"));
    EXPECT_FALSE(s.windows->isOpen(WindowId::LiaoTian));
    // The panel can still be found after closing: it is hidden, not freed, and opens again below.
    EXPECT_FALSE(s.find(WindowId::LiaoTian, "panel_chat")->isVisible());
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_TRUE(s.windows->isOpen(WindowId::LiaoTian));
}

TEST_F(LiaoTianTest, ALogOutClosesTheConnectionAndTheNextLoginRegistersItsNameAtItsHost) {
    ASSERT_NO_FATAL_FAILURE(build(chat_, "Ann"));
    ASSERT_TRUE(ready());
    // One loss first, so that the count is 1 at log-out and the 0 expected after the next login
    // means something.
    chat_.server.closeConnection(0);
    ASSERT_TRUE(
        pumpUntil([&] { return window()->getReconnectCount() == 1 && window()->isChatEnabled(); }));
    LiaoTian* first = window();

    game::Game::getInstance()->userLogout();
    EXPECT_EQ(LiaoTian::instance, nullptr);
    // Connection 1 is the one made after the loss, the only one still open at log-out.
    EXPECT_TRUE(chat_.server.waitForPeerClosed(1));
    (void)first;

    ChatServer other;
    ASSERT_NO_FATAL_FAILURE(build(other, "Bob"));
    ASSERT_TRUE(ready());
    EXPECT_EQ(other.registered(), (std::vector<std::string>{"Bob"}));
    EXPECT_EQ(window()->getReconnectCount(), 0);
    // The first connection and its replacement. The second login added none here, so it used the
    // new host's port.
    EXPECT_EQ(chat_.server.connectionCount(), 2u);
}

}  // namespace
