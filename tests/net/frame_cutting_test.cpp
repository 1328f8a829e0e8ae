// Frame cutting and container opening through the transport-free seam: bytes
// are handed to the receive queue as a read would, then cut as a pump would.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game_server/frames.h"
#include "transport_client.h"

namespace {

using nettest::TestClient;
using test_support::container;
using test_support::containerOfStream;
using test_support::frame;
using test_support::rawFrame;

class FrameCutting : public ::testing::Test {
protected:
    std::atomic<int> pumps{0};
    TestClient client{pumps};

    // Returns what the cut reports, not whether a frame came out: an incomplete frame also gives
    // true and waits in the queue, while a bad size word gives false.
    bool feed(const std::string& bytes) {
        client.receive(bytes);
        return client.cutFrames();
    }
};

// Levels of 0 give the bytes back as they are; wrap(f, 2) is container(container(f)).
std::string wrap(std::string inner, int levels) {
    for (int i = 0; i < levels; ++i) inner = container(inner);
    return inner;
}

TEST_F(FrameCutting, TheStreamIsCutTheSameWhetherItArrivesByteByByteInOddChunksOrWhole) {
    const std::string big(300, 'q');
    // The last frame needs a body: eight unread bytes are not cut, so a bare frame(13) would stay
    // in the queue and the check for 0 unread bytes would fail.
    const std::string stream =
        frame(10, "alpha") + frame(11) + container(frame(20, "x") + frame(21, "yy") + frame(22)) +
        frame(12, big) + container(container(frame(30, "deep")) + frame(31, "after")) +
        frame(13, "end!");
    // Containers leave no entry of their own; their inner frames stand in their place. Frame 22 is
    // a bare eight-byte frame at the end of its container and is still cut, so the rule about
    // eight unread bytes holds for the receive queue and not inside a container.
    const std::vector<std::string> expected = {
        frame(10, "alpha"), frame(11),         frame(20, "x"),     frame(21, "yy"),  frame(22),
        frame(12, big),     frame(30, "deep"), frame(31, "after"), frame(13, "end!")};
    // A chunk below eight bytes cannot bring a whole header in one read, so size and id words
    // arrive split; the last size brings all frames in a single read.
    for (size_t chunk :
         {size_t(1), size_t(2), size_t(3), size_t(7), size_t(13), size_t(64), stream.size()}) {
        TestClient c(pumps);
        for (size_t at = 0; at < stream.size(); at += chunk) {
            c.receive(stream.substr(at, chunk));
            ASSERT_TRUE(c.cutFrames());
        }
        std::vector<std::string> got;
        for (const auto& e : c.frames()) got.push_back(e.bytes);
        EXPECT_EQ(got, expected) << "chunks of " << chunk;
        EXPECT_EQ(net::buffer_available(&c.receiveQueue()), 0);
    }
}

TEST_F(FrameCutting, AFrameIsNotCutBeforeItsLastByteArrives) {
    // The frame is 8 + 12 = 20 bytes, so the first feed stops at 19.
    const std::string f = frame(40, "twelve bytes");
    EXPECT_TRUE(feed(f.substr(0, f.size() - 1)));
    EXPECT_TRUE(client.frames().empty());
    EXPECT_TRUE(feed(f.substr(f.size() - 1)));
    EXPECT_EQ(client.frameIds(), std::vector<int32_t>{40});
}

TEST_F(FrameCutting, ExactlyEightUnreadBytesAreNotCutEvenWhenTheyFormAWholeFrame) {
    // The size word is 8 and nothing follows it, so the frame is complete and yet waits for a
    // ninth byte.
    EXPECT_TRUE(feed(frame(9)));
    EXPECT_TRUE(client.cutFrames());
    EXPECT_TRUE(client.frames().empty());
    EXPECT_EQ(net::buffer_available(&client.receiveQueue()), 8);
    // Twelve more bytes make 20 unread, and the waiting frame comes out ahead of the new one.
    EXPECT_TRUE(feed(frame(10, "abcd")));
    EXPECT_EQ(client.frameIds(), (std::vector<int32_t>{9, 10}));
}

TEST_F(FrameCutting, SizeWordsOutsideEightTo16MiBAreRejectedAfterTheFramesBeforeThem) {
    // 7 and the maximum plus one lie just outside the range; the negative values and the two int
    // limits would slip through an unsigned or overflowing comparison. Frame 1 comes out in each
    // case because a size word is judged when the cut reaches it.
    for (int32_t size : {7, 0, 1, -1, -8, INT_MIN, net::kMaxFrameSize + 1, INT_MAX}) {
        TestClient c(pumps);
        c.receive(frame(1, "ok") + rawFrame(size, 2, "body"));
        EXPECT_FALSE(c.cutFrames()) << size;
        EXPECT_EQ(c.frameIds(), std::vector<int32_t>{1}) << size;
    }
    // The bounds themselves are frames: 8 is cut, 16 MiB is waited for.
    EXPECT_TRUE(feed(rawFrame(8, 3) + "x"));
    // The "x" was the ninth byte that lets an eight-byte frame be cut; it stays behind as the
    // start of a next frame.
    EXPECT_EQ(client.frameIds(), std::vector<int32_t>{3});
    TestClient waiting(pumps);
    // The size is allowed and the frame merely incomplete, so the cut reports success and yields
    // nothing.
    waiting.receive(rawFrame(net::kMaxFrameSize, 4, "partial"));
    EXPECT_TRUE(waiting.cutFrames());
    EXPECT_TRUE(waiting.frames().empty());
}

TEST_F(FrameCutting, ContainersShorterThanTwelveBytesOrWithoutAStreamAreDropped) {
    // The containers are 8, 11 and 12 bytes long: two end before the twelfth byte, and the third
    // has all twelve but no stream after them.
    EXPECT_TRUE(
        feed(frame(5) + frame(5, "abc") + frame(5, test_support::le32(0)) + frame(7, "next")));
    EXPECT_EQ(client.frameIds(), std::vector<int32_t>{7});
}

TEST_F(FrameCutting, AContainerWhoseStreamDoesNotInflateDispatchesNothingAndTheNextFrameIsHandled) {
    // Cutting three bytes off this stream hits its four-byte checksum, after the compressed data.
    // The inner frames could be recovered, but none may be dispatched unless the stream ends
    // properly.
    const std::string stream =
        test_support::zlibCompress(frame(20, "a") + frame(21, "b") + frame(22, "c"));
    std::string corrupt = stream;
    corrupt[corrupt.size() / 2] ^= 0x5a;
    EXPECT_TRUE(feed(containerOfStream(stream.substr(0, stream.size() - 3)) + frame(23, "next") +
                     containerOfStream(corrupt) + containerOfStream("not a zlib stream") +
                     frame(24)));
    EXPECT_TRUE(client.cutFrames());  // the trailing 8-byte frame stays
    EXPECT_EQ(client.frameIds(), std::vector<int32_t>{23});
}

TEST_F(FrameCutting, ContainersAreOpenedEightDeepAndDroppedDeeper) {
    // Only the container is lost when the nesting is one level too deep: frame 51 behind it is
    // handled in both cases, and the cut still returns true.
    EXPECT_TRUE(feed(wrap(frame(50, "core"), net::kMaxContainerDepth) + frame(51, "next")));
    EXPECT_EQ(client.frameIds(), (std::vector<int32_t>{50, 51}));
    TestClient deeper(pumps);
    deeper.receive(wrap(frame(50, "core"), net::kMaxContainerDepth + 1) + frame(51, "next"));
    EXPECT_TRUE(deeper.cutFrames());
    EXPECT_EQ(deeper.frameIds(), std::vector<int32_t>{51});
}

TEST_F(FrameCutting, OneContainerInflatesTo16MiBAtMostNestedContainersIncluded) {
    // frameSize counts the eight-byte header, so the frame takes exactly that much room once
    // inflated. Zeros compress to a few kilobytes, which keeps the container itself far below the
    // frame limit.
    const auto zeros = [](size_t frameSize) { return std::string(frameSize - 8, '\0'); };
    // Exactly the cap: one frame of 16 MiB.
    EXPECT_TRUE(feed(container(frame(60, zeros(net::kMaxInflatedSize))) + frame(61, "next")));
    ASSERT_EQ(client.frameIds(), (std::vector<int32_t>{60, 61}));
    EXPECT_EQ(client.frames()[0].bytes.size(), net::kMaxInflatedSize);

    // One byte over the cap: the whole container is dropped, its first frame too.
    TestClient over(pumps);
    // 8 bytes for frame 62 plus the cap less 7 for frame 63 is the cap plus 1.
    over.receive(container(frame(62) + frame(63, zeros(net::kMaxInflatedSize - 7))) +
                 frame(64, "next"));
    EXPECT_TRUE(over.cutFrames());
    EXPECT_EQ(over.frameIds(), std::vector<int32_t>{64});

    // Two inner containers of 9 MiB each share the outer one's budget.
    TestClient nested(pumps);
    const size_t nine = 9u << 20;
    // The first 9 MiB leave less than 7 MiB, so the second inner container is dropped; frame 67
    // after it still fits and comes out.
    nested.receive(container(container(frame(65, zeros(nine))) + container(frame(66, zeros(nine))) +
                             frame(67)) +
                   frame(68, "next"));
    EXPECT_TRUE(nested.cutFrames());
    EXPECT_EQ(nested.frameIds(), (std::vector<int32_t>{65, 67, 68}));
}

TEST_F(FrameCutting, AnInflatedFrameWithABadSizeWordEndsTheContainerButNotTheConnection) {
    // The three containers break on a size below the header, a size of 100 past the end, and four
    // bytes that cannot hold a header. Frames ahead of the break are kept, frame 72 behind it is
    // lost, and cutting goes on after the container.
    EXPECT_TRUE(feed(container(frame(70) + rawFrame(4, 71, "abcd") + frame(72)) +
                     container(frame(73) + rawFrame(100, 74, "short")) +
                     container(frame(75) + "tail") + frame(76, "next")));
    EXPECT_EQ(client.frameIds(), (std::vector<int32_t>{70, 73, 75, 76}));
}

TEST_F(FrameCutting, TheReceiveQueueReturnsToItsStartWhenDrained) {
    EXPECT_TRUE(feed(frame(1, "a") + frame(2, "bb") + "\x0c"));
    // Frames of 9 and 10 bytes are consumed; the lone 0x0c is the first byte of the next size
    // word.
    EXPECT_EQ(client.receiveQueue().readPos, 19u);
    // Three zero bytes complete the size word to 12. They need the explicit length, since a string
    // built from the literal alone would stop at the first NUL.
    EXPECT_TRUE(feed(std::string("\0\0\0", 3) + test_support::le32(3) + "cccc"));
    EXPECT_EQ(client.frameIds(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(client.receiveQueue().readPos, 0u);
    EXPECT_EQ(client.receiveQueue().writePos, 0u);
}

TEST_F(FrameCutting, TrafficThatNeverDrainsKeepsTheReceiveQueueAtOneGrowthStep) {
    // 100-byte frames in reads that each end halfway through a frame: the queue never empties.
    std::string stream;
    // Each frame is 8 + 4 + 88 = 100 bytes and carries its index at offset 8.
    for (int32_t i = 0; i < 5000; ++i)
        stream += frame(100 + i % 7, test_support::le32(i) + std::string(88, 'p'));
    // Reads start at 0, 50, 150 and so on up to 499950. The first and last bring 50 bytes, the
    // others 100, so half a frame is left over after each read but the last.
    for (size_t at = 0; at < stream.size(); at = at == 0 ? 50 : at + 100) {
        client.receive(stream.substr(at, at == 0 ? 50 : 100));
        ASSERT_TRUE(client.cutFrames());
    }
    const auto frames = client.frames();
    ASSERT_EQ(frames.size(), 5000u);
    // The index in each body shows that no frame was lost, repeated or reordered while the queue
    // moved its bytes.
    for (int32_t i = 0; i < 5000; ++i)
        ASSERT_EQ(test_support::readLe32(frames[size_t(i)].bytes, 8), i);
    // The last read drained the queue, and a block of one growth step is kept even so.
    EXPECT_EQ(client.receiveQueue().capacity, 10024u);
}

TEST_F(FrameCutting, TheReceiveQueueGivesBackALargeFramesRoomOnceDrained) {
    // With its header the frame is 16 MiB, the largest size the cut accepts.
    const std::string big = frame(80, std::string(16 * 1024 * 1024 - 8, 'b'));
    // A part of the next frame behind it keeps the block; reading that frame frees it.
    EXPECT_TRUE(feed(big + frame(81, "n").substr(0, 5)));
    EXPECT_GE(client.receiveQueue().capacity, 16u * 1024 * 1024);
    EXPECT_TRUE(feed(frame(81, "n").substr(5)));
    EXPECT_EQ(client.frameIds(), (std::vector<int32_t>{80, 81}));
    // Unlike a block of one growth step, the large one is released on draining.
    EXPECT_EQ(client.receiveQueue().capacity, 0u);
    // The next frames start again in a block of one growth step.
    EXPECT_TRUE(feed(frame(82, "x") + frame(83, "y").substr(0, 5)));
    EXPECT_EQ(client.receiveQueue().capacity, 10024u);
}

}  // namespace
