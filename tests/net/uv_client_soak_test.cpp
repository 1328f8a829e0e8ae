// A long run through one loopback connection: frames in bursts both ways
// while the client pumps, bounded in time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "game_server/frames.h"
#include "transport_fixture.h"

namespace {

using test_support::frame;
using test_support::le32;
using Transport = nettest::TransportTest;

std::string serverFrame(int32_t i) {
    return frame(100 + i % 50, le32(i) + std::string(size_t(i % 40), char('a' + i % 26)));
}

std::string clientFrame(int32_t i) {
    return frame(7, le32(i) + std::string(468, char('A' + i % 26)));
}

TEST_F(Transport, AHundredThousandFramesInBurstsArriveOnceInOrderAndTheQueuesStayBounded) {
    constexpr int32_t kFrames = 100000;
    constexpr int32_t kBurst = 100;
    constexpr int32_t kClientFrames = 2000;
    constexpr int32_t kClientBacklog =
        40;  // 19,200 bytes: the send queue does not drain for ~600 pumps
    auto [c, conn] = connected();

    int32_t queued = 0, bursts = 0, clientSent = 0;
    for (; clientSent < kClientBacklog; ++clientSent)
        ASSERT_EQ(c.sendBytes(clientFrame(clientSent)), 480);
    uint32_t maxReceive = 0, maxSend = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (c.frameCount() < size_t(kFrames) || server.frameCount(conn) < size_t(kClientFrames)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "stalled with " << c.frameCount() << " frames";
        if (queued < kFrames && server.pendingBytes(conn) < 64 * 1024) {
            std::string burst;
            for (int32_t i = 0; i < kBurst; ++i) burst += serverFrame(queued++);
            // Every tenth burst travels as one container.
            server.send(conn, ++bursts % 10 == 0 ? test_support::container(burst) : burst);
        }
        if (clientSent < kClientFrames) c.sendBytes(clientFrame(clientSent++));
        c.pump();
        maxReceive = std::max(maxReceive, c.receiveQueue().capacity);
        maxSend = std::max(maxSend, c.sendQueue().capacity);
    }

    const auto frames = c.frames();
    ASSERT_EQ(frames.size(), size_t(kFrames));
    for (int32_t i = 0; i < kFrames; ++i) ASSERT_EQ(frames[size_t(i)].bytes, serverFrame(i)) << i;
    const auto delivered = server.frames(conn);
    ASSERT_EQ(delivered.size(), size_t(kClientFrames));
    for (int32_t i = 0; i < kClientFrames; ++i)
        ASSERT_EQ(delivered[size_t(i)].bytes, clientFrame(i)) << i;
    EXPECT_TRUE(c.isOpen());

    // Reads take up to 32 x 4 KiB per pass; nothing else accumulates.
    EXPECT_LE(maxReceive, 256u * 1024);
    // 1.9 MB went through the send queue; without reuse of its front it would hold most of it.
    EXPECT_LE(maxSend, 3u * 10024);
}

}  // namespace
