// The game connection against a scripted server over loopback.
#include "net/game_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client_fixture.h"
#include "engine/base/object.h"
#include "game_server/frames.h"
#include "game_server/server_script.h"
#include "net/chat_client.h"
#include "net/protocol/messages.h"

namespace {

using net::GameClient;
using nettest::kStartTime;
using nettest::Seen;
using nettest::setTime;
using test_support::frame;
using test_support::le32;
using test_support::wireString;
namespace gameframes = test_support::game;

const std::string kConnected = GameClient::CONNECTED_EVENT;
const std::string kDisconnected = GameClient::DISCONNECTED_EVENT;

// Server messages with small bodies, built by hand.
std::string kickout(int reason) { return frame(7, le32(reason)); }
std::string serverTime(const std::string& time) { return frame(6, wireString(time)); }
// A string goes out as a four-byte count that includes its NUL, then the characters: loginError(2,
// "1234567890123") is 8 + 4 + 4 + 14 = 30 bytes.
std::string loginError(int code, const std::string& userId) {
    return frame(8, le32(code) + wireString(userId));
}

// Binds the fixture's helpers to the game singleton. game() asks for the instance at each use, so
// the fixture keeps no pointer that could outlive it.
class Game : public nettest::ClientTest {
protected:
    GameClient* game() { return GameClient::getInstance(); }

    // The order of the names matters: tests reach a listener by its index, with 2 for the kick-out
    // and 4 for the login error. Call this before connect(), which waits for a connect event that
    // a listener must have recorded.
    void listenToAll() {
        for (const char* name :
             {GameClient::CONNECTED_EVENT, GameClient::DISCONNECTED_EVENT, "SMSG_OnKickout",
              "SMSG_OnServerTime", "SMSG_OnLoginError", "SMSG_OnPong", "SMSG_OnPlayerNickName"}) {
            listen(*game(), name);
        }
    }

    size_t connect() { return ClientTest::connect(game(), kConnected); }
    int unread() { return ClientTest::unread(game()); }
    int deliver(size_t connection, const std::string& bytes) {
        return ClientTest::deliver(game(), connection, bytes);
    }
    // What was posted apart from the two connection events, in posting order.
    std::vector<Seen> messages() const { return seenBut({kConnected, kDisconnected}); }
};

// --- Posting -------------------------------------------------------------------------

TEST_F(Game, AReplyReadInTickNIsDecodedInTickNPlusOneAndPostedInTickNPlusTwo) {
    script("on 25 send 38 i:0\n");  // a nickname request answered with result 0
    listenToAll();
    connect();
    // 8 bytes of header, 4 of string count, and "abc" with its NUL make 16.
    ASSERT_EQ(game()->sendPlayerNickName("abc"), 16);
    ASSERT_TRUE(pumpUntil(game(), [&] { return unread() > 0; }));
    // The pump that has just run read the reply without decoding it, so its number is N. If a pump
    // decoded what it had just read, unread() would be back at 0 and the wait above would time
    // out.
    const int n = pumps;
    pump(game());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(unread(), 0);  // decoded and queued
    pump(game());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].name, "SMSG_OnPlayerNickName");
    EXPECT_EQ(messages()[0].pump, n + 2);
}

TEST_F(Game, MessagesDecodedInOnePumpArePostedInArrivalOrderEachDestroyedAfterItsOwnPost) {
    listenToAll();
    const size_t conn = connect();
    // Taken after connecting, so that the differences below count messages alone.
    const size_t base = engine::EngineObject::liveCount();
    std::vector<size_t> liveAtPost;
    // Set after connect() because the connect event carries no object and would fail the null
    // check.
    for (auto& l : listeners) {
        l->then = [&](engine::EngineObject* object) {
            ASSERT_NE(object, nullptr);
            liveAtPost.push_back(engine::EngineObject::liveCount() - base);
        };
    }
    deliver(conn, kickout(7) + serverTime("2015-01-24 12:00:00") + loginError(0, "42"));
    pump(game());  // decodes all three
    // Decoding has created the three objects, and they stay queued until the next pump posts them.
    EXPECT_EQ(engine::EngineObject::liveCount() - base, 3u);
    pump(game());
    std::vector<std::string> order;
    for (const auto& s : messages()) order.push_back(s.name);
    EXPECT_EQ(order, (std::vector<std::string>{"SMSG_OnKickout", "SMSG_OnServerTime",
                                               "SMSG_OnLoginError"}));
    // Each post sees itself and the messages still queued behind it, never the one before.
    EXPECT_EQ(liveAtPost, (std::vector<size_t>{3, 2, 1}));
    EXPECT_EQ(engine::EngineObject::liveCount(), base);
}

TEST_F(Game, APostedMessageCarriesItsDecodedFields) {
    listenToAll();
    const size_t conn = connect();
    int code = -1;
    std::string userId;
    // Index 4 is SMSG_OnLoginError in listenToAll(). The fields are copied out during the post,
    // since the queue lets go of the message right after it.
    listeners[4]->then = [&](engine::EngineObject* object) {
        auto* m = dynamic_cast<net::protocol::game::OnLoginError*>(object);
        // A failed ASSERT leaves just this lambda; the test goes on, and code and userId keep
        // their starting values.
        ASSERT_NE(m, nullptr);
        code = m->code;
        userId = m->userId;
    };
    deliver(conn, loginError(2, "1234567890123"));
    pump(game());
    pump(game());
    EXPECT_EQ(code, 2);
    EXPECT_EQ(userId, "1234567890123");
}

TEST_F(Game, AMessageAListenerRetainedOutlivesThePumpUntilReleased) {
    listenToAll();
    const size_t conn = connect();
    engine::EngineObject* kept = nullptr;
    // Index 2 is SMSG_OnKickout. Without retain() the pointer would dangle once the post returns.
    listeners[2]->then = [&](engine::EngineObject* object) {
        kept = object;
        kept->retain();
    };
    deliver(conn, kickout(5));
    // Counted while the kick-out is still unread bytes, so the decoded object is the one that
    // makes base + 1.
    const size_t base = engine::EngineObject::liveCount();
    pump(game());
    pump(game());
    ASSERT_NE(kept, nullptr);
    // Still alive: the queue gave up only its own reference.
    EXPECT_EQ(engine::EngineObject::liveCount(), base + 1);
    EXPECT_EQ(dynamic_cast<net::protocol::game::OnKickout*>(kept)->reason, 5);
    // Drops the last reference, which destroys the message; without it the harness would report a
    // leak at the end of the test.
    kept->release();
    EXPECT_EQ(engine::EngineObject::liveCount(), base);
}

TEST_F(Game, PongsReservedAndUnknownIdsAndBadBodiesAreDroppedAndTheNextFrameHandled) {
    listenToAll();
    const size_t conn = connect();
    std::string extraByte = kickout(1) + "!";
    // Raises the size word from 12 to 13 so that the extra byte belongs to the frame. Left at 12,
    // this would be a valid kick-out followed by a stray byte that shifts the frames behind it.
    extraByte[0] = 13;
    const std::string stream = gameframes::pong("1422057600")                   // swallowed
                               + frame(gameframes::kReservedId, le32(0))        // id 4: no reader
                               + frame(gameframes::kLastServerId + 1, le32(0))  // past the last id
                               + frame(0, le32(0))                              // no such id
                               + extraByte                                      // a byte left over
                               + frame(8, le32(0))                              // a field missing
                               + kickout(9);
    // All frames go in one stream, so a frame that consumed too much or too little would spoil the
    // final kick-out.
    deliver(conn, stream);
    pump(game());
    pump(game());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].name, "SMSG_OnKickout");
    // A listener for SMSG_OnPong is registered, so a count of 0 means that the pong was not
    // posted.
    EXPECT_EQ(count("SMSG_OnPong"), 0u);
    EXPECT_TRUE(game()->isOpen());
}

// --- Ping ------------------------------------------------------------------------------

TEST_F(Game, TheFirstPingAfterMoreThanSixtySecondsIsTwentyThreeBytesWithTheDecimalTime) {
    listenToAll();
    const size_t conn = connect();
    // Exactly 60 seconds is not yet enough: the ping clock stays at the connection's start time.
    setTime(kStartTime + 60);
    pump(game());
    EXPECT_EQ(game()->pingClock(), kStartTime);
    setTime(kStartTime + 61);
    pump(game());
    // The first frame to arrive carries the time of second 61, which also shows that the pump at
    // second 60 sent nothing.
    ASSERT_TRUE(pumpUntil(game(), [&] { return server.frameCount(conn) == 1; }));
    const auto f = server.frames(conn)[0];
    // 8 bytes of header, 4 of string count, and ten digits with a NUL make 23.
    EXPECT_EQ(f.size, 23);
    EXPECT_EQ(f.id, gameframes::kPing);
    EXPECT_EQ(f.bytes, frame(gameframes::kPing, wireString("1422057661")));
    EXPECT_EQ(game()->pingClock(), kStartTime + 61);
}

// --- Connecting and closing ---------------------------------------------------------

TEST_F(Game, ARefusedConnectionPostsTheConnectEventThenTheDisconnectEvent) {
    test_support::ClosedPort refused;
    listenToAll();
    // connect() succeeds even though nobody listens on the port; the refusal shows up later,
    // through the pumps. The connect event is posted first here too, so it is no proof that a peer
    // accepted.
    ASSERT_TRUE(game()->connect("127.0.0.1", refused.port()));
    ASSERT_TRUE(pumpUntil(game(), [&] { return count(kDisconnected) == 1; }));
    EXPECT_EQ(names(), (std::vector<std::string>{kConnected, kDisconnected}));
    EXPECT_EQ(seen[0].kind, Seen::None);
    EXPECT_EQ(seen[1].kind, Seen::None);
}

TEST_F(Game, ALossWithMessagesQueuedPostsThemThenTheDisconnectEventAndFreesThem) {
    listenToAll();
    const size_t conn = connect();
    net::ChatClient* other = net::ChatClient::getInstance();  // another client on the loop
    ASSERT_TRUE(other->connect("127.0.0.1", server.port()));
    // Taken once the chat client exists, so that its own objects are part of the base.
    const size_t base = engine::EngineObject::liveCount();

    deliver(conn, kickout(1) + kickout(2) + kickout(3));
    pump(game());  // three messages queued
    EXPECT_EQ(engine::EngineObject::liveCount(), base + 3);
    server.closeConnection(conn);
    // Only the chat client is pumped. Its turn of the shared loop notices the game connection's
    // loss, and the loss itself must post the three queued messages, since no game pump runs to do
    // it.
    ASSERT_TRUE(pumpEach({[&] { pump(other); }}, [&] { return count(kDisconnected) == 1; }));
    EXPECT_EQ(engine::EngineObject::liveCount(), base);
    // More game pumps must not post the messages or the event a second time.
    for (int i = 0; i < 3; ++i) pump(game());
    EXPECT_EQ(names(), (std::vector<std::string>{kConnected, "SMSG_OnKickout", "SMSG_OnKickout",
                                                 "SMSG_OnKickout", kDisconnected}));
}

TEST_F(Game, FramesWholeBeforeThePeersClosePrecedeTheDisconnectEventAndAHalfFrameIsDropped) {
    // A kick-out and a server time, then 10 of the 12 bytes of a kick-out,
    // then the end of the stream, all in one answer.
    script(
        "on 25 send 7 i:5\n"
        "on 25 send 6 s:t\n"
        "on 25 raw x:0c000000070000000300\n"
        "on 25 close\n");
    listenToAll();
    connect();
    // This one request sets off all four script lines in order, so the two whole frames, the
    // partial one and the close follow each other directly.
    ASSERT_EQ(game()->sendPlayerNickName("abc"), 16);
    ASSERT_TRUE(pumpUntil(game(), [&] { return count(kDisconnected) == 1; }));
    // Gives a wrongly kept half frame or a repeated event the chance to show up.
    for (int i = 0; i < 3; ++i) pump(game());
    EXPECT_EQ(names(), (std::vector<std::string>{kConnected, "SMSG_OnKickout", "SMSG_OnServerTime",
                                                 kDisconnected}));
    EXPECT_FALSE(game()->isOpen());
}

TEST_F(Game, AListenerThatClosesStillSeesTheRestOfThePumpThenTheDisconnectEvent) {
    listenToAll();
    const size_t conn = connect();
    // Closes from inside the first of two posts of the same pump, while the server time is still
    // queued behind it.
    listeners[2]->then = [&](engine::EngineObject*) { game()->close(); };
    deliver(conn, kickout(1) + serverTime("t"));
    pump(game());
    pump(game());
    // The disconnect event follows the queued messages and may need further turns of the loop,
    // hence the wait.
    ASSERT_TRUE(pumpUntil(game(), [&] { return count(kDisconnected) == 1; }));
    EXPECT_EQ(names(), (std::vector<std::string>{kConnected, "SMSG_OnKickout", "SMSG_OnServerTime",
                                                 kDisconnected}));
}

TEST_F(Game, DestroyingAnOpenClientWithMessagesQueuedPostsNothing) {
    listenToAll();
    const size_t conn = connect();
    deliver(conn, kickout(1));
    // One pump decodes the kick-out but does not post it yet, so it is still queued when the
    // client goes.
    pump(game());
    // The client is the centre these listeners are subscribed to. TearDown normally clears the
    // listeners before the singletons; here the client goes first, and their destructors would
    // unsubscribe from a destroyed object.
    for (auto& l : listeners) l->forgetCentre();
    game()->destroy();
    EXPECT_EQ(names(), std::vector<std::string>{kConnected});
    // Destroying the client also closes its socket, as seen from the server's side.
    EXPECT_TRUE(server.waitForPeerClosed(conn));
}

// --- Both connections on one loop ------------------------------------------------------

TEST_F(Game,
       TheGameConnectionKeepsWorkingWhileTheChatOneIsRefusedAndRetriedFromItsDisconnectEvent) {
    script("on 25 send 38 i:0\n");  // a nickname request answered with result 0
    listenToAll();
    connect();

    test_support::ClosedPort refused;
    net::ChatClient* chat = net::ChatClient::getInstance();
    std::vector<std::string> chatEvents;
    // These references outlast later listen() calls, because the vector holds pointers and the
    // listeners themselves do not move.
    nettest::Listener& chatConnected = listen(*chat, net::ChatClient::CONNECTED_EVENT);
    nettest::Listener& chatLost = listen(*chat, net::ChatClient::DISCONNECTED_EVENT);
    int losses = 0;
    // Reconnects from within the disconnect event. Losses 1 to 3 each start a new attempt and the
    // fourth does not: with the first connect() below that makes four attempts.
    chatLost.then = [&](engine::EngineObject*) {
        if (++losses <= 3) {
            EXPECT_TRUE(chat->connect("127.0.0.1", refused.port()));
        }
    };
    ASSERT_TRUE(chat->connect("127.0.0.1", refused.port()));

    // A nickname request and its answer on every round while the chat
    // connection fails; the chat client is pumped once every ten game pumps.
    int answered = 0;
    // Runs until there are four losses and four answers; the limit of 40 rounds ends the test if
    // the chat retries stall.
    for (int round = 0; round < 40 && (losses < 4 || answered < 4); ++round) {
        // The answer is recognised by the count rising, since earlier rounds have left the same
        // name in the log.
        const size_t before = count("SMSG_OnPlayerNickName");
        ASSERT_EQ(game()->sendPlayerNickName("abc"), 16);
        ASSERT_TRUE(pumpEach({[&] {
                                 for (int i = 0; i < 10; ++i) pump(game());
                                 pump(chat);
                             }},
                             [&] { return count("SMSG_OnPlayerNickName") > before; }));
        ++answered;
    }
    // Every refused attempt posts one connect event and one disconnect event, so both counts are
    // four.
    EXPECT_EQ(chatConnected.calls, 4);
    EXPECT_EQ(chatLost.calls, 4);
    EXPECT_GE(answered, 4);
    EXPECT_TRUE(game()->isOpen());
    EXPECT_FALSE(chat->isOpen());
    EXPECT_EQ(count(kDisconnected), 0u);
}

}  // namespace
