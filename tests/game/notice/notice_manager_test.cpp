// Scheduled notices against the server clock, and the broadcast notices of
// the chat server, over loopback sessions.
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "connected_game.h"
#include "engine/platform/device.h"
#include "game/notice/notice_manager.h"
#include "game_server/frames.h"
#include "net/chat_client.h"
#include "net/protocol/messages.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace {

namespace proto = net::protocol::game;
using game::notice::NoticeManager;

// Both the notice manager and the chat client post under this one name, so a recorder or an
// observer check has to say which of the two centres it means.
constexpr const char* kNoticeEvent = "SMSG_OnNotice";

// Columns: id, daily, start, end, text key.
constexpr const char* kSchedule =
    "c0\tc1\tc2\tc3\tc4\n"
    "-\t-\t-\t-\t-\n"
    "1\t1\t08:00:00\t09:00:00\tN_MORNING\n"
    "2\t0\t2015-01-01 00:00:00\t2015-01-02 00:00:00\tN_PAST\n"
    "3\t1\t08:10:00\t08:40:00\tN_QUOTE\n"
    "4\t1\t23:00:00\t23:59:59\tN_LATE\n"
    "5\t0\tsoon\t2099-01-01 00:00:00\tN_BAD\n"
    "6\t0\t2015-01-24 08:00:00\t2015-01-24 09:00:00\tN_DATED\n";

// Fixture whose schedule and texts are in place before the session connects. A test then supplies
// the two inputs a check waits for, the server time and the ids already read, and each tick can
// take one due notice out of the schedule.
class NoticeTest : public game_test::ConnectedGame {
protected:
    NoticeTest() {
        // The table has to exist before the ini text names it, and the ini has to be set before
        // loadNoticeCfg looks the path up.
        assets.data["t/NoticeCfg.txt"] = kSchedule;
        config("NoticeCfg=t/NoticeCfg.txt\n");
        // An EXPECT is used because a fatal assertion returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(utils::ConfigManager::getInstance()->loadNoticeCfg());
        // N_PAST and N_BAD get no text because their rows are never shown. The underscore in
        // NoticePVP is the place where a player's name is put in.
        language(
            "N_MORNING\tGood morning\n"
            "N_QUOTE\tSay \"hi\" \\ now\n"
            "N_LATE\tLate\n"
            "N_DATED\tDated\n"
            "NoticePVP\t_ tops the ladder\n");
        connect();
    }

    void serverTime(const char* text) {
        proto::OnServerTime m;
        m.time = text;
        receive(m);
    }

    // An empty list still counts as an answer: after readIds({}) the checks run with nothing
    // marked as read.
    void readIds(std::vector<int> ids) {
        proto::OnNoticeData m;
        m.result = 1;  // not read
        m.noticeIds = std::move(ids);
        receive(m);
    }

    // A notice leaves the configuration's list once it is handled, so the ids left here, in table
    // order, show which rows a tick has taken.
    std::vector<int> schedule() const {
        std::vector<int> ids;
        for (const NoticeConfig* n : utils::ConfigManager::getInstance()->getNoticeList())
            ids.push_back(n->id);
        return ids;
    }

    std::vector<int> sentReads() {
        std::vector<int> ids;
        for (const auto& m : sent<proto::SendReadNotice>()) ids.push_back(m->noticeId);
        return ids;
    }

    NoticeManager& notices() { return *NoticeManager::getInstance(); }
};

TEST_F(NoticeTest, DueNoticesGoOneATickInTableOrderEachReadAndShown) {
    // At 08:30 rows 1 (08:00 to 09:00), 3 (08:10 to 08:40) and 6 (the same day, 08:00 to 09:00)
    // are due, while rows 2, 4 and 5 are not.
    serverTime("2015-01-24 08:30:00");
    ticks(3);
    EXPECT_TRUE(sentReads().empty());  // the read ids have not come yet
    readIds({99});
    EXPECT_EQ(schedule(), (std::vector<int>{1, 2, 3, 4, 5, 6}));  // an unknown id changes nothing

    auto posts = h.record(&notices(), {kNoticeEvent});
    ticks(1);
    ASSERT_EQ(posts.entries().size(), 1u);
    EXPECT_EQ(posts.entries()[0].text, R"({"type":0,"value":0,"name":"Good morning"})");
    EXPECT_EQ(schedule(), (std::vector<int>{2, 3, 4, 5, 6}));
    // Two notices are still due but three ticks run, so the last tick shows that nothing further
    // is posted once they are gone.
    ticks(1);
    ticks(1);
    ticks(1);
    EXPECT_EQ(posts.entries().size(), 3u);
    EXPECT_EQ(sentReads(), (std::vector<int>{1, 3, 6}));
    // The passed window, the bad time and the evening stay in the schedule.
    EXPECT_EQ(schedule(), (std::vector<int>{2, 4, 5}));

    std::vector<std::string> shown;
    // Other window calls are recorded as well, so only entries that begin with "82:post" are kept.
    // The recorder writes arguments without escaping, which is why the quotes around hi stand bare
    // in the expected text.
    for (const std::string& e : takeWindowEvents())
        if (e.rfind("82:post", 0) == 0) shown.push_back(e);
    EXPECT_EQ(shown, (std::vector<std::string>{"82:post(\"Good morning\", 0)",
                                               "82:post(\"Say \"hi\" \\ now\", 0)",
                                               "82:post(\"Dated\", 0)"}));
}

TEST_F(NoticeTest, ATextWithAQuoteArrivesAsValidJsonWithTheSameText) {
    serverTime("2015-01-24 08:35:00");
    // With 1 and 6 read, row 3 is the only one due at 08:35, so the single tick must post the text
    // that holds quotes and a backslash.
    readIds({1, 6});
    auto posts = h.record(&notices(), {kNoticeEvent});
    ticks(1);
    ASSERT_EQ(posts.entries().size(), 1u);
    rapidjson::Document json;
    json.Parse(posts.entries()[0].text.c_str());
    // This has to be fatal, because looking up a member in a document that failed to parse is
    // itself an error in rapidjson.
    ASSERT_FALSE(json.HasParseError()) << posts.entries()[0].text;
    EXPECT_STREQ(json["name"].GetString(), "Say \"hi\" \\ now");
    EXPECT_EQ(json["type"].GetInt(), 0);
}

TEST_F(NoticeTest, ADailyWindowEndingAtMidnightHoldsItsLastSecondOnly) {
    readIds({});
    // At midnight the date has moved on, so row 4 now means 23:00:00 to 23:59:59 of the 25th and
    // nothing is due.
    serverTime("2015-01-25 00:00:00");
    ticks(1);
    EXPECT_EQ(schedule(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The clock follows the latest message even backwards. The end second is part of the window,
    // so row 4 is due at 23:59:59 and is the one removed.
    serverTime("2015-01-24 23:59:59");
    ticks(1);
    EXPECT_EQ(schedule(), (std::vector<int>{1, 2, 3, 5, 6}));
}

TEST_F(NoticeTest, TheDateOfADailyWindowIsTheLocalDateOfTheServerClock) {
    // 08:30 in Shanghai is 00:30 UTC: the morning notice is due by local time.
    ASSERT_TRUE(engine::Device::instance().setTimeZone("Asia/Shanghai"));
    // The zone is set before this message so that its text is read as Shanghai time. With a UTC
    // reading of the window, 00:30 would lie before the 08:00 start and nothing would be sent.
    serverTime("2015-01-24 08:30:00");
    readIds({3, 6});
    ticks(1);
    EXPECT_EQ(sentReads(), std::vector<int>{1});
    // The device is a shared instance, so the zone is put back for the tests that follow.
    ASSERT_TRUE(engine::Device::instance().setTimeZone("UTC"));
}

TEST_F(NoticeTest, NothingIsCheckedWhileDisconnected) {
    serverTime("2015-01-24 08:30:00");
    readIds({});
    ASSERT_NO_FATAL_FAILURE(disconnect());
    // Row 1 is due and the ids have arrived, so the missing connection is all that holds these
    // three ticks back. The one tick after the reconnect takes one notice, from six to five.
    ticks(3);
    EXPECT_EQ(schedule().size(), 6u);
    ASSERT_NO_FATAL_FAILURE(reconnect());
    ticks(1);
    EXPECT_EQ(schedule().size(), 5u);
}

TEST(NoticeWindow, ATimeThatDoesNotReadIsNeverDue) {
    NoticeConfig notice;
    notice.start = "soon";
    notice.end = "2099-01-01 00:00:00";
    EXPECT_FALSE(NoticeManager::isDue(notice, 1422057600));
    // The date at the front reads well and, taken as UTC, equals the moment tested, so only the
    // trailing words keep the notice from being due.
    notice.start = "2015-01-24 00:00:00 and more";
    EXPECT_FALSE(NoticeManager::isDue(notice, 1422057600));
    notice.daily = true;
    notice.start = "25:00:00";
    notice.end = "26:00:00";
    // 25 * 3600 - 86400 is 3600, so the moment is 01:00, which is where 25:00:00 would land if the
    // hour were wrapped round instead of refused.
    EXPECT_FALSE(NoticeManager::isDue(notice, 1422057600 + 25 * 3600 - 86400));
}

// The chat server's broadcast notices, heard through the chat client.
class ChatNoticeTest : public NoticeTest {
protected:
    void chatConnect() {
        net::ChatClient* chat = net::ChatClient::getInstance();
        ASSERT_TRUE(chat->connect("127.0.0.1", chatServer.port()));
        // A successful connect only starts the session, so the client is pumped until it is open.
        // The server's side must be accepted as well before anything can be sent to session 0.
        ASSERT_TRUE(pumpChatUntil([&] { return chat->isOpen(); }));
        ASSERT_TRUE(chatServer.waitForConnections(1));
    }
    // Each poll runs the chat client once before it asks for the condition, so a wait on chat
    // traffic moves that traffic along itself.
    bool pumpChatUntil(const std::function<bool()>& done) {
        return pumpUntil([&] {
            net::ChatClient::getInstance()->run_once();
            return done();
        });
    }
    // The chat server broadcasts the notice; true once the chat client posted it.
    bool broadcast(const std::string& text) {
        // The recorder is set up before the send so that the post cannot slip past it.
        auto heard = h.record(net::ChatClient::getInstance(), {kNoticeEvent});
        chatServer.send(0, test_support::chat::onNotice(text));
        const bool posted = pumpChatUntil([&] { return heard.count(kNoticeEvent) > 0; });
        h.drainPool();  // the chat client's posted text
        return posted;
    }
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const std::string& e : takeWindowEvents())
            if (e.rfind("82:post", 0) == 0) out.push_back(e);
        return out;
    }
    test_support::GameServer chatServer;
};

TEST_F(ChatNoticeTest, TypesZeroAndOneOpenTheScrollingNoticeOthersNothing) {
    ASSERT_NO_FATAL_FAILURE(chatConnect());
    ASSERT_TRUE(broadcast(R"({"type":1,"value":0,"name":"Ace"})"));
    ASSERT_TRUE(broadcast(R"({"type":0,"value":0,"name":"Server restarts at 9"})"));
    // The chat client posts this text and the one that is not JSON too, so broadcast answers true
    // for both. It is the game's listener that opens no window for them.
    ASSERT_TRUE(broadcast(R"({"type":2,"value":5,"name":"Ace"})"));
    ASSERT_TRUE(broadcast("Server restarts at 9"));  // not JSON
    EXPECT_EQ(shown(), (std::vector<std::string>{"82:post(\"Ace tops the ladder\", 1)",
                                                 "82:post(\"Server restarts at 9\", 0)"}));
}

TEST_F(ChatNoticeTest, TheSessionsEndRemovesTheNoticeListenersOfBothCentres) {
    // The game object is the observer registered on both centres, so its address is the key for
    // the checks.
    const game::Game* g = &game();
    EXPECT_TRUE(net::ChatClient::getInstance()->hasObserver(g, kNoticeEvent));
    EXPECT_TRUE(notices().hasObserver(g, kNoticeEvent));
    ASSERT_NO_FATAL_FAILURE(disconnect());
    EXPECT_FALSE(net::ChatClient::getInstance()->hasObserver(g, kNoticeEvent));
    EXPECT_FALSE(notices().hasObserver(g, kNoticeEvent));
    ASSERT_NO_FATAL_FAILURE(chatConnect());
    // Events left over from the session's end are dropped here, so whatever shown returns
    // afterwards can only come from the broadcast.
    takeWindowEvents();
    ASSERT_TRUE(broadcast(R"({"type":0,"value":0,"name":"Unheard"})"));
    EXPECT_TRUE(shown().empty());
}

}  // namespace
