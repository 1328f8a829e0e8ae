/*
 * Checks the growing byte queue that net::Buffer and its free functions form. Bytes enter through
 * buffer_put, or are written into room from buffer_malloc and then counted by buffer_commit; they
 * leave through a copying or a pointer-returning buffer_get. The tests also look at readPos,
 * writePos and capacity, because reusing consumed space instead of growing cannot be seen from the
 * bytes alone. Queue pairs buffer_init with buffer_free, so a test that stops early still releases
 * its block.
 */
#include "net/buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using net::Buffer;

struct Queue {
    Buffer b;
    Queue() { net::buffer_init(&b); }
    ~Queue() { net::buffer_free(&b); }
    int put(const std::string& s) { return net::buffer_put(&b, s.data(), unsigned(s.size())); }
    // Passing a destination selects the copying buffer_get, which returns how many bytes it had.
    // The string is cut to that count, so asking for 100 with 8 unread gives 8 bytes.
    std::string take(unsigned n) {
        std::string out(n, '\0');
        out.resize(size_t(net::buffer_get(&b, out.data(), n)));
        return out;
    }
};

TEST(Buffer, BytesComeOutInTheOrderTheyWentIn) {
    Queue q;
    EXPECT_EQ(q.put("hello "), 6);
    EXPECT_EQ(q.put("world"), 5);
    EXPECT_EQ(net::buffer_available(&q.b), 11);
    EXPECT_EQ(q.take(3), "hel");
    EXPECT_EQ(q.take(100), "lo world");
    EXPECT_EQ(q.take(1), "");
}

TEST(Buffer, ThePointerReadConsumesOnlyWhenEnoughBytesAreUnread) {
    Queue q;
    EXPECT_EQ(net::buffer_get(&q.b, 1u), nullptr);
    q.put("abcdef");
    EXPECT_EQ(net::buffer_get(&q.b, 7u), nullptr);
    EXPECT_EQ(net::buffer_available(&q.b), 6);
    const char* p = net::buffer_get(&q.b, 4u);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, 4), "abcd");
    EXPECT_EQ(net::buffer_available(&q.b), 2);
}

TEST(Buffer, DrainingTheQueueReturnsBothPositionsToTheStart) {
    Queue q;
    q.put("abcdef");
    q.take(2);
    EXPECT_EQ(q.b.readPos, 2u);
    const char* p = net::buffer_get(&q.b, 4u);
    ASSERT_NE(p, nullptr);
    // The reset moves only the positions and leaves the bytes in place. The pointer is good until
    // the next put, which writes from offset 0 over them.
    EXPECT_EQ(std::string(p, 4), "cdef");  // still readable after the reset
    EXPECT_EQ(q.b.readPos, 0u);
    EXPECT_EQ(q.b.writePos, 0u);
    q.put("xy");
    EXPECT_EQ(std::string(q.b.data, 2), "xy");
}

TEST(Buffer, GrowsInStepsOfAtLeast10024Bytes) {
    Queue q;
    ASSERT_NE(net::buffer_malloc(&q.b, 10), nullptr);
    EXPECT_EQ(q.b.capacity, 10024u);
    EXPECT_EQ(q.b.writePos, 0u);  // making room does not move the write position
    q.put(std::string(10000, 'a'));
    q.put(std::string(100, 'b'));
    // 10000 + 100 bytes do not fit in 10024, and the request is smaller than the step, so a full
    // step is added: 10024 + 10024 = 20048.
    EXPECT_EQ(q.b.capacity, 20048u);
    q.put(std::string(30000, 'c'));
    // Here the request exceeds the step and is added itself: 20048 + 30000 = 50048.
    EXPECT_EQ(q.b.capacity, 50048u);
    EXPECT_EQ(q.take(10000), std::string(10000, 'a'));
    EXPECT_EQ(q.take(100), std::string(100, 'b'));
    EXPECT_EQ(q.take(30000), std::string(30000, 'c'));
}

TEST(Buffer, CommitAdvancesOverBytesPlacedAtTheWritePosition) {
    Queue q;
    q.put("ab");
    char* room = net::buffer_malloc(&q.b, 4096);
    ASSERT_NE(room, nullptr);
    room[0] = 'c';
    room[1] = 'd';
    EXPECT_EQ(net::buffer_commit(&q.b, 2), 2u);
    EXPECT_EQ(q.take(10), "abcd");
    // The take above emptied the queue, so the write position is back at 0 and the whole capacity
    // can be committed.
    net::buffer_malloc(&q.b, 1);
    EXPECT_EQ(net::buffer_commit(&q.b, q.b.capacity + 5), q.b.capacity);  // never past the block
}

TEST(Buffer, TrafficThatNeverDrainsReusesTheConsumedFrontInsteadOfGrowing) {
    Queue q;
    // 100 bytes in, 90 out, 20,000 times: 200,000 bytes pass while the queue never empties.
    uint32_t sequence = 0, expected = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string in;
        for (int i = 0; i < 25; ++i, ++sequence)
            in.append(reinterpret_cast<const char*>(&sequence), 4);
        ASSERT_EQ(q.put(in), 100);
        // The first round stops at 92 unread bytes. Each later one goes from 192 back to 92,
        // taking 25 records, so only reuse of the front keeps the capacity at one step.
        while (net::buffer_available(&q.b) >= 94) {  // leave a partial record behind
            const std::string out = q.take(4);
            uint32_t v;
            std::memcpy(&v, out.data(), 4);
            ASSERT_EQ(v, expected++);
        }
    }
    EXPECT_GT(net::buffer_available(&q.b), 0);
    EXPECT_EQ(q.b.capacity, 10024u);
}

TEST(Buffer, MovingUnreadBytesForwardKeepsThemIntactWhenTheRangesOverlap) {
    Queue q;
    std::string pattern;
    // 3000 is not a multiple of 26, so a byte copied from the wrong place does not match the
    // expected letter.
    for (int i = 0; i < 9000; ++i) pattern.push_back(char('a' + i % 26));
    q.put(pattern);
    q.take(3000);                   // 6000 unread from offset 3000: overlaps its target
    // The 2000 bytes exceed the 1024 at the end but fit once the unread bytes move to offset 0.
    q.put(std::string(2000, '#'));  // 1024 free at the end, 3000 at the front
    EXPECT_EQ(q.b.capacity, 10024u);
    EXPECT_EQ(q.b.readPos, 0u);
    EXPECT_EQ(q.take(6000), pattern.substr(3000));
    EXPECT_EQ(q.take(2000), std::string(2000, '#'));
}

TEST(Buffer, AQueueThatCannotGrowRefusesTheBytesAndKeepsItsContents) {
    Queue q;
    q.put("keep");
    // Room the 32-bit capacity cannot express.
    EXPECT_EQ(net::buffer_malloc(&q.b, UINT32_MAX - 100), nullptr);
    EXPECT_EQ(q.b.capacity, 10024u);
    EXPECT_EQ(q.take(10), "keep");
    EXPECT_EQ(net::buffer_put(&q.b, "x", 0), 0);
}

TEST(Buffer, ShrinkingFreesOnlyAnEmptyQueuesBlockAboveTheLimit) {
    Queue q;
    q.put(std::string(30000, 'x'));
    EXPECT_FALSE(net::buffer_shrink(&q.b, 1000));  // bytes unread
    q.take(30000);
    EXPECT_FALSE(net::buffer_shrink(&q.b, q.b.capacity));  // not above the limit
    EXPECT_TRUE(net::buffer_shrink(&q.b, 1000));
    EXPECT_EQ(q.b.data, nullptr);
    EXPECT_EQ(q.b.capacity, 0u);
    // A shrunk queue has no block, and the next put allocates one of the usual first size.
    EXPECT_EQ(q.put("z"), 1);
    EXPECT_EQ(q.b.capacity, 10024u);
}

TEST(Buffer, FreeAndClearLeaveAnEmptyQueue) {
    Queue q;
    q.put("abc");
    net::buffer_clear(&q.b);
    EXPECT_EQ(net::buffer_available(&q.b), 0);
    // Clearing keeps the block for reuse, while freeing gives it up.
    EXPECT_NE(q.b.data, nullptr);
    net::buffer_free(&q.b);
    EXPECT_EQ(q.b.data, nullptr);
    EXPECT_EQ(q.b.capacity, 0u);
    EXPECT_EQ(q.put("z"), 1);
}

}  // namespace
