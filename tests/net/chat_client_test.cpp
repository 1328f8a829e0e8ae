// The chat connection against a scripted server over loopback.
#include "net/chat_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client_fixture.h"
#include "engine/base/values.h"
#include "game_server/frames.h"
#include "game_server/server_script.h"
#include "net/protocol/chat/chat_text_body.h"
#include "protocol/wire_bytes.h"
#include "utils/singleton.h"

namespace {

using net::ChatClient;
using nettest::kStartTime;
using nettest::Seen;
using nettest::setTime;
using test_support::frame;
using test_support::rawFrame;
using test_support::wireString;
namespace chatframes = test_support::chat;

// Held as std::string so that names are compared by content and not by pointer.
const std::string kConnected = ChatClient::CONNECTED_EVENT;
const std::string kDisconnected = ChatClient::DISCONNECTED_EVENT;

// Runs the ClientTest helpers on the chat singleton. Most tests subscribe with listenToAll before
// connecting, so that the connected event is logged as well.
class Chat : public nettest::ClientTest {
protected:
    ChatClient* chat() { return ChatClient::getInstance(); }

    // The events of the chat window, recorded.
    void listenToAll() {
        // The order matters: tests reach the connected listener as listeners[0] and the
        // disconnected one as listeners[1].
        for (const char* name :
             {ChatClient::CONNECTED_EVENT, ChatClient::DISCONNECTED_EVENT, "SMSG_OnRegister",
              "SMSG_OnText", "SMSG_OnNotice", "SMSG_OnPong"}) {
            listen(*chat(), name);
        }
    }

    // The base class has to be named in these wrappers, since each hides the inherited function it
    // calls.
    size_t connect() { return ClientTest::connect(chat(), kConnected); }
    int unread() { return ClientTest::unread(chat()); }
    int deliver(size_t connection, const std::string& bytes) {
        return ClientTest::deliver(chat(), connection, bytes);
    }
    // Leaves out the two connection events, so tests can count and index the server's messages
    // alone.
    std::vector<Seen> messages() const { return seenBut({kConnected, kDisconnected}); }
};

std::string hexOf(const std::string& bytes) {
    return wire_test::toHex(wire_test::ByteVec(bytes.begin(), bytes.end()));
}

// --- The singleton --------------------------------------------------------------

TEST_F(Chat, IsOneRegisteredInstanceUntilDestroyed) {
    // Other singletons may be registered already, so the test compares with this count and not
    // with fixed numbers.
    const size_t before = utils::Singleton::Private::registeredCount();
    ChatClient* first = ChatClient::getInstance();
    EXPECT_EQ(ChatClient::getInstancePtr(), first);
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), before + 1);
    first->destroy();
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), before);
    // A destroyed client is not the end of it: the next getInstance creates another.
    EXPECT_NE(ChatClient::getInstance(), nullptr);
}

// --- Sending ----------------------------------------------------------------------

TEST_F(Chat, ARegistrationOfAbcIsTheTwentyOneBytesTheServerReads) {
    listenToAll();
    const size_t conn = connect();
    EXPECT_EQ(chat()->sendRegister("abc", ""), 21);
    // The size 0x15 = 21 counts its own four bytes, and the id 2 follows. Strings carry a length
    // that includes their ending zero, so "abc" is 4 plus four bytes and the empty string is 1
    // plus a single zero: 4 + 4 + 8 + 5 = 21.
    const std::string expected = "15 00 00 00 02 00 00 00 04 00 00 00 61 62 63 00 01 00 00 00 00";
    // Read before any pump, while the frame still waits in the send queue. Looking at data +
    // readPos leaves it there to be sent.
    const net::Buffer& queue = chat()->sendQueue();
    EXPECT_EQ(hexOf(std::string(queue.data + queue.readPos, size_t(net::buffer_available(&queue)))),
              expected);

    ASSERT_TRUE(pumpUntil(chat(), [&] { return server.frameCount(conn) == 1; }));
    EXPECT_EQ(hexOf(server.frames(conn)[0].bytes), expected);
}

TEST_F(Chat, TheFirstPingAfterMoreThanSixtySecondsCarriesTheDecimalTime) {
    listenToAll();
    const size_t conn = connect();
    // Exactly sixty seconds is not yet enough. A ping sent here would become the first frame and
    // carry 1422057660.
    setTime(kStartTime + 60);
    pump(chat());
    setTime(kStartTime + 61);
    pump(chat());
    ASSERT_TRUE(pumpUntil(chat(), [&] { return server.frameCount(conn) == 1; }));
    const auto f = server.frames(conn)[0];
    EXPECT_EQ(f.id, chatframes::kPing);
    EXPECT_EQ(f.bytes, frame(chatframes::kPing, wireString("1422057661")));
    // Size 4, id 4, string length 4, ten digits and the ending zero make 23.
    EXPECT_EQ(f.size, 23);
    EXPECT_EQ(chat()->pingClock(), kStartTime + 61);
}

// --- Receiving ----------------------------------------------------------------------

TEST_F(Chat, AReceivedLineIsPostedAsATextOfTheFirstAndThirdStrings) {
    listenToAll();
    const size_t conn = connect();
    const std::string body = R"({"lv":3,"border":2,"text":"hello"})";
    // The middle string is sent with a recognisable text, yet it appears in no field of the
    // recorded event.
    deliver(conn, chatframes::onText("alice", "not for the client", body));
    pump(chat());
    pump(chat());
    ASSERT_EQ(messages().size(), 1u);
    const Seen line = messages()[0];
    EXPECT_EQ(line.name, "SMSG_OnText");
    EXPECT_EQ(line.kind, Seen::Text);
    EXPECT_EQ(line.username, "alice");
    EXPECT_EQ(line.text, body);
}

TEST_F(Chat, RegistrationResultsAndNoticesArePostedAsEngineValues) {
    listenToAll();
    const size_t conn = connect();
    const std::string notice = R"({"type":1,"value":"2","name":"x"})";
    // Three frames arrive as one block, so they have to be cut apart by their sizes and posted in
    // the order sent.
    deliver(conn,
            chatframes::onRegister(1) + chatframes::onRegister(0) + chatframes::onNotice(notice));
    pump(chat());
    pump(chat());
    const auto got = messages();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].name, "SMSG_OnRegister");
    EXPECT_EQ(got[0].kind, Seen::Integer);
    EXPECT_EQ(got[0].value, 1);
    EXPECT_EQ(got[1].kind, Seen::Integer);
    EXPECT_EQ(got[1].value, 0);
    EXPECT_EQ(got[2].name, "SMSG_OnNotice");
    EXPECT_EQ(got[2].kind, Seen::String);
    EXPECT_EQ(got[2].text, notice);
}

TEST_F(Chat, AMessageReadInOnePumpIsDecodedInTheNextAndPostedInTheOneAfter) {
    listenToAll();
    const size_t conn = connect();
    // deliver returns the number of the pump that read the bytes. If that is pump 5, pump 6
    // empties the receive queue without posting, and pump 7 posts.
    const int readIn = deliver(conn, chatframes::onRegister(0));
    pump(chat());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(unread(), 0);
    pump(chat());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].pump, readIn + 2);
}

TEST_F(Chat, PongsAndFramesThatDoNotDecodeAreDroppedAndTheNextFrameIsHandled) {
    listenToAll();
    const size_t conn = connect();
    const std::string text = chatframes::onText("a", "", "b");
    std::string extraByte = text + "!";
    // The size is stored low byte first and counts the whole frame. Raising it by one makes the
    // "!" belong to this frame; otherwise it would be taken for the start of the next. The frame
    // is short enough for the low byte alone.
    extraByte[0] = char(text.size() + 1);
    // The notice comes last on purpose: it is read correctly only if each frame before it was
    // skipped by exactly its own size.
    const std::string stream =
        chatframes::onPong("1422057600")                    // never posted
        + frame(0, wireString("x"))                         // no reader
        + frame(6, wireString("x"))                         // past the last id
        + extraByte                                         // a byte left over
        + frame(chatframes::kText, wireString("only one"))  // fields run past the end
        + frame(chatframes::kRegister, "")                  // nothing to read
        + chatframes::onNotice("still here");
    deliver(conn, stream);
    pump(chat());
    pump(chat());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].name, "SMSG_OnNotice");
    EXPECT_EQ(messages()[0].text, "still here");
    EXPECT_EQ(count("SMSG_OnPong"), 0u);
    EXPECT_TRUE(chat()->isOpen());
}

TEST_F(Chat, ALineSentWithQuotesAndBackslashesArrivesUnchanged) {
    // With this script the server answers a registration and sends the client's lines back.
    script("chat\n");
    listenToAll();
    connect();
    // Registration comes first, because the name given here is the one the returned line carries.
    ASSERT_GT(chat()->sendRegister("bob", ""), 0);
    net::protocol::chat::ChatTextBody line;
    line.lv = 7;
    line.border = 3;
    // Quotes, a backslash and a line break all need escaping in JSON, so the line survives only if
    // writing and reading agree on it.
    line.text = "say \"hi\" \\ then\nleave";
    ASSERT_GT(chat()->sendText(line.toJson()), 0);
    ASSERT_TRUE(pumpUntil(chat(), [&] { return count("SMSG_OnText") == 1; }));
    ASSERT_EQ(count("SMSG_OnRegister"), 1u);
    const Seen got = messages().back();
    EXPECT_EQ(got.username, "bob");
    net::protocol::chat::ChatTextBody back;
    EXPECT_TRUE(net::protocol::chat::ChatTextBody::read(got.text, back));
    EXPECT_EQ(back, line);
}

// --- Listeners --------------------------------------------------------------------

TEST_F(Chat, AListenerRemovedAndDestroyedDuringAPostIsNotCalledLaterInIt) {
    listenToAll();
    const size_t conn = connect();
    nettest::Listener& first = listen(*chat(), "SMSG_OnText");
    // Subscribed after first, so its turn in the same post would come later. It writes to the
    // shared log, where a call to it would raise the count.
    auto* second = new nettest::Listener(*chat(), "SMSG_OnText", seen, pumps);
    first.then = [&](engine::EngineObject*) {
        if (second) {
            second->release();  // gone, and unsubscribed by its destructor
            // The line posted next runs this function again, and the null keeps it from releasing
            // the listener twice.
            second = nullptr;
        }
    };
    deliver(conn, chatframes::onText("a", "", "b") + chatframes::onText("c", "", "d"));
    pump(chat());
    pump(chat());
    // listenToAll's listener and `first`, twice each; `second` never ran.
    EXPECT_EQ(count("SMSG_OnText"), 4u);
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(second, nullptr);
}

// --- Closing ------------------------------------------------------------------------

TEST_F(Chat, ALossWithLinesQueuedPostsThemThenTheDisconnectEvent) {
    listenToAll();
    const size_t conn = connect();
    // A second client on the same loop runs the pass that sees the loss, as
    // the game connection does between two chat pumps.
    nettest::TestClient other(pumps);
    ASSERT_TRUE(other.connect("127.0.0.1", server.port()));

    deliver(conn, chatframes::onText("a", "", "1") + chatframes::onText("b", "", "2") +
                      chatframes::onRegister(0));
    pump(chat());  // cuts the three frames and queues them
    EXPECT_EQ(unread(), 0);
    server.closeConnection(conn);
    // Only the other client is pumped here. The pass that notices the loss must itself post the
    // queued lines ahead of the disconnect event, as the chat window would otherwise get them
    // after it.
    ASSERT_TRUE(pumpEach({[&] { other.pump(); }}, [&] { return count(kDisconnected) == 1; }));
    // Further pumps would reveal a line or a disconnect event posted a second time.
    for (int i = 0; i < 3; ++i) pump(chat());
    EXPECT_EQ(names(), (std::vector<std::string>{kConnected, "SMSG_OnText", "SMSG_OnText",
                                                 "SMSG_OnRegister", kDisconnected}));
    EXPECT_EQ(seen[1].text, "1");
    EXPECT_EQ(seen[2].text, "2");
    EXPECT_FALSE(chat()->isOpen());
}

TEST_F(Chat, ARefusedConnectionIsRetriedFromItsDisconnectEventThreeTimesThenLeft) {
    test_support::ClosedPort refused;
    listenToAll();
    // What the chat window does: at most three reconnects after the first attempt.
    int losses = 0;
    listeners[1]->then = [&](engine::EngineObject*) {
        // The first attempt and three retries give four losses; the fourth starts no new attempt.
        if (++losses <= 3) {
            EXPECT_TRUE(chat()->connect("127.0.0.1", refused.port()));
        }
    };
    ASSERT_TRUE(chat()->connect("127.0.0.1", refused.port()));
    ASSERT_TRUE(pumpUntil(chat(), [&] { return count(kDisconnected) == 4; }));
    // Twenty idle pumps show that the client does not reconnect by itself.
    for (int i = 0; i < 20; ++i) pump(chat());
    EXPECT_EQ(names(),
              (std::vector<std::string>{kConnected, kDisconnected, kConnected, kDisconnected,
                                        kConnected, kDisconnected, kConnected, kDisconnected}));
    EXPECT_EQ(losses, 4);
    EXPECT_FALSE(chat()->isOpen());
}

TEST_F(Chat, AReconnectFromInsideTheDisconnectEventPingsAtItsFirstPumpAndWorks) {
    script("chat\n");
    listenToAll();
    const size_t first = connect();
    // Set after the first connection is up, so only the second one registers.
    listeners[0]->then = [&](engine::EngineObject*) { chat()->sendRegister("bob", ""); };
    listeners[1]->then = [&](engine::EngineObject*) {
        // Limits the reconnect to the first loss.
        if (count(kDisconnected) == 1) {
            EXPECT_TRUE(chat()->connect("127.0.0.1", server.port()));
        }
    };
    // Thirty seconds is too short for a regular ping, so a ping sent now can only come from the
    // cleared ping clock.
    setTime(kStartTime + 30);
    server.closeConnection(first);
    ASSERT_TRUE(pumpUntil(chat(), [&] { return count(kDisconnected) == 1; }));
    // The connect made inside the event has set the clock to 0, and no pump of the new attempt has
    // run yet.
    EXPECT_EQ(chat()->pingClock(), 0);
    pump(chat());  // the new attempt's first pump: a ping, whatever the time
    ASSERT_TRUE(server.waitForConnections(2));
    ASSERT_TRUE(pumpUntil(chat(), [&] { return count("SMSG_OnRegister") == 1; }));
    // Index 1 is the second connection. Its ping goes out ahead of the registration sent from the
    // connected event.
    const auto frames = server.frames(1);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, frame(chatframes::kPing, wireString("1422057630")));
    EXPECT_EQ(frames[1].id, chatframes::kRegister);
    EXPECT_EQ(count(kConnected), 2u);
}

TEST_F(Chat, DestroyingAnOpenClientClosesItWithoutPosting) {
    listenToAll();
    const size_t conn = connect();
    deliver(conn, chatframes::onText("a", "", "queued"));
    pump(chat());  // queued, not posted
    // The listeners outlive the client. Without this their destructors would unsubscribe from a
    // notification centre that no longer exists.
    for (auto& l : listeners) l->forgetCentre();
    chat()->destroy();
    // Neither the queued line nor a disconnect event is posted.
    EXPECT_EQ(names(), std::vector<std::string>{kConnected});
    EXPECT_TRUE(server.waitForPeerClosed(conn));
}

}  // namespace
