// The transport against a scripted server over loopback.
#include "net/uv_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "game_server/frames.h"
#include "game_server/game_server.h"
#include "transport_fixture.h"

namespace {

using nettest::kStartTime;
using nettest::setTime;
using nettest::TestClient;
using test_support::container;
using test_support::containerOfStream;
using test_support::frame;
using test_support::rawFrame;
using Kind = TestClient::Event::Kind;

using Transport = nettest::TransportTest;

// Reduces the history to its kinds, so a test can compare the whole sequence of hooks and catch an
// extra or missing one.
std::vector<Kind> kinds(const TestClient& c) {
    std::vector<Kind> out;
    for (const auto& e : c.events) out.push_back(e.kind);
    return out;
}

// --- Writing ---------------------------------------------------------------

TEST_F(Transport, QueuedBytesLeaveAtMost512PerPump) {
    auto [c, conn] = connected();
    const std::string f = frame(77, std::string(1292, 'w'));
    ASSERT_EQ(f.size(), 1300u);
    EXPECT_EQ(c.sendBytes(f), 1300);

    // pump() raises the counter before its pass, so the next pump carries this number.
    const int first = pumps + 1;
    // The totals are cumulative: 512, 1024, then the full 1300. Waiting for each total before the
    // next pump keeps the bytes of one pump from being counted under the following one.
    for (size_t expected : {512u, 1024u, 1300u}) {
        c.pump();
        ASSERT_TRUE(server.waitForBytes(conn, expected));
        EXPECT_EQ(server.bytesReceived(conn), expected);
    }
    // TCP may hand the server one write in several chunks, so chunks are summed by pump number.
    // The last pump carries the remaining 1300 - 1024 = 276 bytes.
    std::map<int, size_t> perPump;
    for (const auto& chunk : server.chunks(conn)) perPump[chunk.pump] += chunk.bytes.size();
    EXPECT_EQ(perPump, (std::map<int, size_t>{{first, 512}, {first + 1, 512}, {first + 2, 276}}));
    EXPECT_EQ(net::buffer_available(&c.sendQueue()), 0);
    ASSERT_EQ(server.frames(conn).size(), 1u);
    EXPECT_EQ(server.frames(conn)[0].bytes, f);
}

// --- Cutting frames --------------------------------------------------------

TEST_F(Transport, AFrameSplitOverTwoReadsIsDispatchedAtThePumpAfterTheSecondRead) {
    auto [c, conn] = connected();
    const std::string f = frame(41, "split across two reads");
    // Ten bytes hold the 8-byte header and two bytes of body, so the size is known while the frame
    // is incomplete. The extra pump below must leave them in the queue.
    server.send(conn, f.substr(0, 10));
    ASSERT_TRUE(c.pumpUntil([&] { return unread(c) == 10; }));
    c.pump();
    server.send(conn, f.substr(10));
    ASSERT_TRUE(c.pumpUntil([&] { return unread(c) == int(f.size()); }));
    // The whole frame is now unread but not dispatched: a pump cuts what earlier reads left before
    // it reads again. That is why the frame is expected at readIn + 1.
    EXPECT_TRUE(c.frames().empty());
    const int readIn = pumps;
    c.pump();
    ASSERT_EQ(c.frames().size(), 1u);
    EXPECT_EQ(c.frames()[0].pump, readIn + 1);
    EXPECT_EQ(c.frames()[0].bytes, f);
}

TEST_F(Transport, TwoFramesReadTogetherAreDispatchedInOrderInOnePump) {
    auto [c, conn] = connected();
    const std::string a = frame(31, "first"), b = frame(32, "second");
    server.send(conn, a + b);
    // Waiting until both frames lie unread makes the next pump the one that must cut them, both in
    // the same pass.
    ASSERT_TRUE(c.pumpUntil([&] { return unread(c) == int(a.size() + b.size()); }));
    const int readIn = pumps;
    c.pump();
    const auto frames = c.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, a);
    EXPECT_EQ(frames[1].bytes, b);
    EXPECT_EQ(frames[0].pump, readIn + 1);
    EXPECT_EQ(frames[1].pump, readIn + 1);
}

TEST_F(Transport, ExactlyEightUnreadBytesAreNotCut) {
    auto [c, conn] = connected();
    // A frame without a body is exactly its 8-byte header, and it stays queued however often the
    // client pumps. The 12 bytes of frame 10 bring the unread count to 20, after which both are
    // cut, 9 first.
    server.send(conn, frame(9));
    ASSERT_TRUE(c.pumpUntil([&] { return unread(c) == 8; }));
    for (int i = 0; i < 3; ++i) c.pump();
    EXPECT_TRUE(c.frames().empty());
    server.send(conn, frame(10, "abcd"));
    ASSERT_TRUE(c.pumpUntil([&] { return c.frames().size() == 2; }));
    EXPECT_EQ(c.frameIds(), (std::vector<int32_t>{9, 10}));
}

TEST_F(Transport, FramesSplitAcrossManySmallWritesArriveWhole) {
    auto [c, conn] = connected();
    std::string stream;
    // Bodies grow from 0 to 117 bytes, so the frames are 8 to 125 bytes long. Pieces of 5 are
    // shorter than a header, so size words and ids get split as well as bodies.
    for (int32_t i = 0; i < 40; ++i)
        stream += frame(100 + i, std::string(size_t(i * 3), char('a' + i % 26)));
    server.sendInPieces(conn, stream, 5);
    ASSERT_TRUE(c.pumpUntil([&] { return c.frames().size() == 40; }));
    std::string joined;
    for (const auto& f : c.frames()) joined += f.bytes;
    EXPECT_EQ(joined, stream);
}

// --- Containers ------------------------------------------------------------

TEST_F(Transport, AContainerDispatchesItsFramesInOrderBeforeTheFrameAfterIt) {
    auto [c, conn] = connected();
    // Frame 30 sits two containers deep and must still come before its outer neighbour 31. A
    // container's contents are finished before the cutter moves on, which gives 20 to 23 and then
    // 30 to 32.
    server.send(conn, container(frame(20, "a") + frame(21, "bb") + frame(22, "ccc")) +
                          frame(23, "after") +
                          container(container(frame(30, "nested")) + frame(31, "outer")) +
                          frame(32, "last"));
    ASSERT_TRUE(c.pumpUntil([&] { return c.frames().size() == 7; }));
    EXPECT_EQ(c.frameIds(), (std::vector<int32_t>{20, 21, 22, 23, 30, 31, 32}));
    EXPECT_EQ(c.frames()[1].bytes, frame(21, "bb"));
    EXPECT_EQ(c.frames()[4].bytes, frame(30, "nested"));
}

TEST_F(Transport, ATruncatedZlibStreamDispatchesNothingAndTheConnectionStaysOpen) {
    auto [c, conn] = connected();
    const std::string stream =
        test_support::zlibCompress(frame(20, "a") + frame(21, "b") + frame(22, "c"));
    // The zlib stream is halved before it is wrapped, so the container frame itself is well formed
    // and the cutter can find frame 24 behind it. Frames that might be recovered from the first
    // half are not dispatched.
    server.send(conn, containerOfStream(stream.substr(0, stream.size() / 2)) + frame(24, "next"));
    ASSERT_TRUE(c.pumpUntil([&] { return !c.frames().empty(); }));
    server.send(conn, frame(25, "later"));
    ASSERT_TRUE(c.pumpUntil([&] { return c.frames().size() == 2; }));
    EXPECT_EQ(c.frameIds(), (std::vector<int32_t>{24, 25}));
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(c.count(Kind::Close), 0u);
}

TEST_F(Transport, HostileContainersAreDroppedAndTheConnectionStaysOpen) {
    auto [c, conn] = connected();
    std::string deep = frame(40, "too deep");
    // The loop runs kMaxContainerDepth + 1 times, one layer more than the limit.
    for (int i = 0; i <= net::kMaxContainerDepth; ++i) deep = container(deep);
    // The zeros compress to very little, so the container is small on the wire, but the frame
    // inside inflates to kMaxInflatedSize plus its 8-byte header, just over the limit.
    const std::string bomb = container(frame(41, std::string(net::kMaxInflatedSize, '\0')));
    server.send(conn, frame(5, "abc") + deep + bomb + frame(42, "next"));
    ASSERT_TRUE(c.pumpUntil([&] { return !c.frames().empty(); }));
    // None of the three leaves a trace: not the id 5 frame with the body abc, not the deep nest,
    // not the oversized one. Cutting resumes at 42.
    EXPECT_EQ(c.frameIds(), std::vector<int32_t>{42});
    EXPECT_TRUE(c.isOpen());
}

// --- Hostile size words ----------------------------------------------------

TEST_F(Transport, ASizeWordBelowEightNegativeOrAbove16MiBClosesTheConnection) {
    // The values sit on the edges: 7 is one less than a header, and kMaxFrameSize + 1 is one more
    // than the largest frame. INT_MIN would expose arithmetic that overflows on a negative size.
    for (int32_t size : {7, 0, -1, INT_MIN, net::kMaxFrameSize + 1}) {
        auto [c, conn] = connected();
        // rawFrame writes the given size word whatever the real length is. The good frame ahead of
        // it must still be dispatched before the connection closes.
        server.send(conn, frame(1, "ok") + rawFrame(size, 2, "rest"));
        ASSERT_TRUE(c.pumpUntil([&] { return c.count(Kind::Close) == 1; })) << size;
        EXPECT_EQ(c.frameIds(), std::vector<int32_t>{1}) << size;
        EXPECT_FALSE(c.isOpen());
        // Zero capacity means the queue's memory was released, not just emptied, so the bytes
        // after the bad size word cannot be cut later.
        EXPECT_EQ(c.receiveQueue().capacity, 0u);
        EXPECT_TRUE(server.waitForPeerClosed(conn)) << size;
    }
    EXPECT_TRUE(logged("net: frame size out of range, closing the connection"));
}

// --- Ping --------------------------------------------------------------------

TEST_F(Transport, APingGoesOutAfterMoreThanSixtySecondsAndMovesThePingClock) {
    setTime(kStartTime);
    auto [c, conn] = connected();
    EXPECT_EQ(c.pingClock(), kStartTime);

    // The limit is strict: at exactly 60 seconds nothing is sent, at 61 the ping goes out. Its
    // body is the time in decimal, 1422057600 + 61 = 1422057661.
    setTime(kStartTime + 60);
    c.pump();
    EXPECT_TRUE(c.pings.empty());
    setTime(kStartTime + 61);
    c.pump();
    EXPECT_EQ(c.pings, std::vector<int64_t>{kStartTime + 61});
    EXPECT_EQ(c.pingClock(), kStartTime + 61);
    ASSERT_TRUE(server.waitForFrames(conn, 1));
    EXPECT_EQ(server.frames(conn)[0].bytes, frame(3, "1422057661"));

    // The interval now counts from the ping at 61: 121 - 61 = 60 is still too early, 122 - 61 = 61
    // is enough.
    setTime(kStartTime + 121);
    c.pump();
    EXPECT_EQ(c.pings.size(), 1u);
    setTime(kStartTime + 122);
    c.pump();
    EXPECT_EQ(c.pings.size(), 2u);

    // Past 2038 the clock keeps counting.
    const int64_t year2100 = 4102444800;
    // 4102444800 is above 2147483647, the largest signed 32-bit value, so a clock narrowed to 32
    // bits would show up both here and in the frame text.
    setTime(year2100);
    c.pump();
    EXPECT_EQ(c.pingClock(), year2100);
    ASSERT_TRUE(server.waitForFrames(conn, 3));
    EXPECT_EQ(server.frames(conn)[2].bytes, frame(3, "4102444800"));
}

// --- Connecting and closing ----------------------------------------------------

TEST_F(Transport, AFailedConnectReportsConnectThenCloseAndDropsWhatWasQueued) {
    test_support::ClosedPort refused;
    TestClient& c = newClient();
    // The connect hook runs even though the connection fails, so a login queued there has to be
    // thrown away with the attempt.
    c.whenConnected = [&] { c.sendBytes(frame(1, "login")); };
    ASSERT_TRUE(c.connect("127.0.0.1", refused.port()));
    // connect() reports that the attempt was started; the refusal arrives in a later pump as the
    // close hook.
    EXPECT_TRUE(c.isOpen());
    ASSERT_TRUE(c.pumpUntil([&] { return c.count(Kind::Close) == 1; }));
    EXPECT_EQ(kinds(c), (std::vector<Kind>{Kind::Connect, Kind::Close}));
    EXPECT_FALSE(c.isOpen());
    // A finished close resets the ping clock and frees the send queue, taking the queued login
    // with it.
    EXPECT_EQ(c.pingClock(), 0);
    EXPECT_EQ(c.sendQueue().capacity, 0u);
}

TEST_F(Transport, ConnectWhileOpenReturnsTrueAndChangesNothing) {
    auto [c, conn] = connected();
    test_support::ClosedPort other;
    // Moving the clock by 30 seconds makes a restarted ping clock visible. The port passed below
    // refuses connections, so a real second attempt would also end in a close event.
    setTime(kStartTime + 30);
    EXPECT_TRUE(c.connect("127.0.0.1", other.port()));
    EXPECT_EQ(c.pingClock(), kStartTime);
    c.sendBytes(frame(60, "still here"));
    ASSERT_TRUE(c.pumpUntil([&] { return server.frameCount(conn) == 1; }));
    EXPECT_EQ(server.connectionCount(), 1u);
    EXPECT_EQ(kinds(c), std::vector<Kind>{Kind::Connect});
}

TEST_F(Transport, ConnectRefusesHostsThatAreNotDottedIPv4AndCallsNoHook) {
    TestClient& c = newClient();
    for (const char* host :
         {"localhost", "127.0.0", "::1", "", "1.2.3.4.5", "256.0.0.1", " 127.0.0.1"}) {
        EXPECT_FALSE(c.connect(host, server.port())) << host;
    }
    EXPECT_FALSE(c.connect(nullptr, server.port()));
    // Cut to 16 bits, 65536 + port would be the server's real port and the connection would
    // succeed, so the range has to be checked before narrowing.
    EXPECT_FALSE(c.connect("127.0.0.1", 65536 + server.port()));
    // A pump gives a hook that was merely postponed the chance to show itself.
    c.pump();
    EXPECT_TRUE(c.events.empty());
    EXPECT_FALSE(c.isOpen());
}

TEST_F(Transport, ACloseStartedByTheCallerCompletesAtTheNextPumpAndBlocksConnectUntilThen) {
    auto [c, conn] = connected();
    c.close();
    EXPECT_FALSE(c.isOpen());
    EXPECT_TRUE(c.isClosing());
    // While the close is pending the client is neither open nor free to connect, and no close hook
    // has run; the next pump settles all of this.
    EXPECT_FALSE(c.connect("127.0.0.1", server.port()));
    EXPECT_EQ(c.count(Kind::Close), 0u);
    const int closedIn = pumps + 1;
    c.pump();
    ASSERT_EQ(c.count(Kind::Close), 1u);
    EXPECT_EQ(c.events.back().pump, closedIn);
    EXPECT_FALSE(c.isClosing());
    EXPECT_TRUE(server.waitForPeerClosed(conn));

    // The same object can connect again once the close hook has run, and its event list carries
    // on, hence the second Connect.
    EXPECT_TRUE(c.connect("127.0.0.1", server.port()));
    ASSERT_TRUE(c.pumpUntil([&] { return c.count(Kind::Connect) == 2; }));
    EXPECT_TRUE(server.waitForConnections(2));
}

TEST_F(Transport, BytesQueuedWhileClosedNeverReachANewConnection) {
    TestClient& c = newClient();
    c.sendBytes(frame(90, "stale before the first connect"));
    ASSERT_TRUE(c.connect("127.0.0.1", server.port()));
    // Bytes queued after connect() has returned belong to the new connection and are kept, even
    // before the handshake is done. Those queued before the call are dropped.
    c.sendBytes(frame(91, "sent while connecting"));
    ASSERT_TRUE(c.pumpUntil([&] { return server.frameCount(0) == 1; }));

    c.close();
    // This pump completes the close; without it the connect below would be refused.
    c.pump();
    ASSERT_EQ(c.count(Kind::Close), 1u);
    c.sendBytes(frame(92, "stale after the close"));
    ASSERT_TRUE(c.connect("127.0.0.1", server.port()));
    c.sendBytes(frame(93, "fresh"));
    ASSERT_TRUE(c.pumpUntil([&] { return server.frameCount(1) == 1; }));
    // One more pump gives stale bytes a chance to arrive before the frames are counted.
    c.pump();
    EXPECT_EQ(server.frames(0).size(), 1u);
    EXPECT_EQ(server.frames(0)[0].id, 91);
    ASSERT_EQ(server.frames(1).size(), 1u);
    EXPECT_EQ(server.frames(1)[0].id, 93);
}

TEST_F(Transport, APeerThatClosesOrResetsEndsTheConnectionInsideThePump) {
    // The two rounds cover an orderly end of the stream and a reset; both must leave the client in
    // the same cleared state, with a single close event.
    for (bool reset : {false, true}) {
        auto [c, conn] = connected();
        c.sendBytes(frame(50, "unsent"));
        if (reset) {
            server.resetConnection(conn);
        } else {
            server.closeConnection(conn);
        }
        ASSERT_TRUE(c.pumpUntil([&] { return c.count(Kind::Close) == 1; })) << reset;
        EXPECT_EQ(kinds(c), (std::vector<Kind>{Kind::Connect, Kind::Close}));
        EXPECT_FALSE(c.isOpen());
        EXPECT_FALSE(c.isClosing());
        EXPECT_EQ(c.pingClock(), 0);
        EXPECT_EQ(c.sendQueue().capacity, 0u);
        EXPECT_EQ(c.receiveQueue().capacity, 0u);
    }
}

TEST_F(Transport, FramesWholeBeforeThePeersCloseAreDispatchedBeforeItAndAHalfFrameIsDropped) {
    auto [c, conn] = connected();
    // 4096 bytes, the whole read reserve: the read that takes them is full, so
    // libuv reads again at once and meets the end of the stream in the same pass.
    const std::string first = frame(50, std::string(100, 'a'));
    // The body fills what the other parts leave: 4096 - 100 - 8 - 11 - 8 = 3969. The frames then
    // take 108 and 3977 bytes, and the 11 bytes of the third hold its header and three of its
    // body.
    const std::string second = frame(51, std::string(net::kReadReserve - 100 - 8 - 11 - 8, 'b'));
    const std::string bytes = first + second + frame(52, "cut short").substr(0, 11);
    ASSERT_EQ(bytes.size(), net::kReadReserve);
    server.send(conn, bytes);
    server.closeConnection(conn);
    // The bytes and the end of the stream wait in the kernel together.
    ASSERT_TRUE(server.waitUntilSent(conn));
    // Sent does not yet mean received, so this pause lets the end of the stream reach the client's
    // socket before its first read.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(c.pumpUntil([&] { return c.count(Kind::Close) == 1; }));
    // Frames normally wait for the next pump, but here the close comes in the pass that read them,
    // so the whole ones are cut before the close hook runs.
    EXPECT_EQ(kinds(c), (std::vector<Kind>{Kind::Connect, Kind::Frame, Kind::Frame, Kind::Close}));
    EXPECT_EQ(c.frameIds(), (std::vector<int32_t>{50, 51}));
    EXPECT_EQ(c.frames().at(1).bytes, second);
    EXPECT_EQ(c.receiveQueue().capacity, 0u);
}

TEST_F(Transport, DestroyingAClientReleasesItsHandleWithoutCallingHooks) {
    enum Stage { Connected, Closing, Connecting };
    // Connecting last: the server may accept that connection late.
    for (Stage stage : {Connected, Closing, Connecting}) {
        const size_t index = server.connectionCount();
        auto c = std::make_unique<TestClient>(pumps);
        ASSERT_TRUE(c->connect("127.0.0.1", server.port()));
        // The Connecting round skips the pump, so its client is destroyed before any pass has
        // handled the result of the connect.
        if (stage != Connecting) {
            ASSERT_TRUE(c->pumpUntil(
                [&] { return server.connectionCount() > index && !c->events.empty(); }));
        }
        c->sendBytes(frame(1, "queued"));
        if (stage == Closing) c->close();
        // The subclass is gone when the transport waits for libuv: a hook called now would abort.
        c.reset();
        // In the Connecting round the server may not have accepted yet, so there might be no
        // connection at index to wait for.
        if (stage != Connecting) {
            EXPECT_TRUE(server.waitForPeerClosed(index));
        }
    }
}

// --- Two clients on the one loop -------------------------------------------------

TEST_F(Transport, AClientReconnectingInsideItsCloseHookDoesNotDisturbAnotherOnTheLoop) {
    auto [game, gameConn] = connected();
    test_support::ClosedPort refused;
    TestClient& chat = newClient();
    int reconnects = 0;
    // Connects again from inside the hook three times. With the first attempt that makes four
    // refused connections, and so four Connect and Close pairs.
    chat.whenClosed = [&] {
        if (reconnects < 3) {
            ++reconnects;
            EXPECT_TRUE(chat.connect("127.0.0.1", refused.port()));
        }
    };
    ASSERT_TRUE(chat.connect("127.0.0.1", refused.port()));

    int sent = 0;
    const auto step = [&] {
        if (sent < 200) {
            server.send(gameConn, frame(1000 + sent, "to the game"));
            game.sendBytes(frame(2000 + sent, "from the game"));
            ++sent;
        }
        game.pump();
        chat.pump();
    };
    // The predicate does the work: it sends and pumps both clients, and pumpUntil adds a game pump
    // of its own. It can run twice in one round, so step() stops sending at 200.
    ASSERT_TRUE(game.pumpUntil([&] {
        step();
        return sent == 200 && chat.count(Kind::Close) == 4 && game.frames().size() == 200 &&
               server.frameCount(gameConn) == 200;
    }));
    EXPECT_EQ(kinds(chat),
              (std::vector<Kind>{Kind::Connect, Kind::Close, Kind::Connect, Kind::Close,
                                 Kind::Connect, Kind::Close, Kind::Connect, Kind::Close}));
    EXPECT_FALSE(chat.isOpen());
    EXPECT_TRUE(game.isOpen());
    const auto received = game.frames();
    const auto delivered = server.frames(gameConn);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(received[size_t(i)].id, 1000 + i);
        ASSERT_EQ(delivered[size_t(i)].id, 2000 + i);
    }
    EXPECT_EQ(game.count(Kind::Close), 0u);
}

TEST_F(Transport, AReconnectStartedInsideTheCloseHookPingsAtItsFirstPump) {
    auto [game, gameConn] = connected();
    auto [chat, chatConn] = connected();
    bool reconnected = false;
    // The flag limits this to one reconnect, so a later close does not start another.
    chat.whenClosed = [&] {
        if (!reconnected) reconnected = chat.connect("127.0.0.1", server.port());
    };
    server.resetConnection(chatConn);
    // Only the game pumps: its passes run the chat connection's callbacks too.
    ASSERT_TRUE(game.pumpUntil([&] { return chat.count(Kind::Close) == 1; }));
    ASSERT_TRUE(reconnected);
    EXPECT_TRUE(chat.isOpen());
    // An ordinary connect starts the ping clock at the current time, but one made inside the close
    // hook is left with 0. The first pump therefore sees far more than 60 seconds gone and pings
    // at once.
    EXPECT_EQ(chat.pingClock(), 0);
    chat.pump();
    EXPECT_EQ(chat.pings, std::vector<int64_t>{kStartTime});
    ASSERT_TRUE(server.waitForConnections(3));
    // The reconnect is the server's third connection, index 2, and the ping is the first frame it
    // gets.
    ASSERT_TRUE(chat.pumpUntil([&] { return server.frameCount(2) == 1; }));
    EXPECT_EQ(server.frames(2)[0].id, 3);

    game.sendBytes(frame(7, "game still works"));
    server.send(gameConn, frame(8, "both ways"));
    ASSERT_TRUE(game.pumpUntil(
        [&] { return server.frameCount(gameConn) == 1 && game.frames().size() == 1; }));
    EXPECT_EQ(game.count(Kind::Close), 0u);
}

TEST_F(Transport, APumpStartedInsideAHookRunsNoNestedPassAndBothClientsCarryOn) {
    auto [game, gameConn] = connected();
    auto [chat, chatConn] = connected();
    // This hook runs while game is cutting frames, the close hook below inside the event-loop
    // pass. Pumping chat from either must not start a second pass within the first.
    game.whenFrame = [&](const TestClient::Event&) { chat.pump(); };
    game.whenClosed = [&] { chat.pump(); };
    chat.sendBytes(frame(70, "chat"));
    server.send(gameConn, frame(71, "game"));
    // The test pumps game alone here, so chat is pumped just from inside game's hook, and its
    // frame must still reach the server.
    ASSERT_TRUE(game.pumpUntil([&] { return server.frameCount(chatConn) == 1; }));
    server.send(chatConn, frame(72, "to chat"));
    server.closeConnection(gameConn);
    ASSERT_TRUE(game.pumpUntil([&] { return game.count(Kind::Close) == 1; }));
    ASSERT_TRUE(chat.pumpUntil([&] { return chat.frameCount() == 1; }));
    EXPECT_EQ(chat.frameIds(), std::vector<int32_t>{72});
    EXPECT_TRUE(chat.isOpen());
}

TEST_F(Transport, AClientDestroyedInsideAnotherClientsHookIsReleasedByALaterPass) {
    for (bool insidePass : {false, true}) {
        auto [game, gameConn] = connected();
        auto [chat, chatConn] = connected();
        TestClient* doomed = &chat;
        const auto destroyChat = [&] {
            // The slot is emptied rather than erased, so the loop and the other owners stay in
            // place; the teardown clears the null entry.
            for (auto& owned : clients) {
                if (owned.get() == doomed) owned.reset();
            }
        };
        if (insidePass) {
            game.whenClosed = destroyChat;  // runs inside the event-loop pass
            server.closeConnection(gameConn);
        } else {
            game.whenFrame = [&](const TestClient::Event&) {
                destroyChat();
            };  // runs while cutting
            server.send(gameConn, frame(1, "go"));
        }
        // chat no longer exists, so it is game's passes that must finish closing its handle before
        // the server sees the end.
        ASSERT_TRUE(game.pumpUntil([&] { return server.peerClosed(chatConn); }));
        game.pump();
        // game lives on until the teardown, while its hooks refer to locals of this round, so they
        // are removed before those go out of scope.
        game.whenClosed = nullptr;
        game.whenFrame = nullptr;
    }
}

}  // namespace
