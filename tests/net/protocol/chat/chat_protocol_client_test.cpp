// The chat schema's names, senders and readers, without a connection.
#include "net/protocol/chat/chat_protocol_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "wire_bytes.h"

namespace {

using namespace net::protocol::chat;
using wire_test::Builder;
using wire_test::ByteVec;
using wire_test::chars;
using wire_test::hex;
using wire_test::len;
using wire_test::toHex;

// An endpoint whose transport is a list of the frames handed to it.
class Endpoint : public ChatProtocolClient {
public:
    // Records the frame before deciding, so a refused send is visible in sent as well. A return of
    // 0 stands for a transport that took nothing.
    int send(const char* data, unsigned int size) override {
        sent.emplace_back(data, data + size);
        return acceptSends ? int(size) : 0;
    }
    // Counts the request even when it is set to fail, so allocs and deallocs differ after a failed
    // one.
    char* alloc(unsigned int size) override {
        ++allocs;
        return failAlloc ? nullptr : static_cast<char*>(std::malloc(size));
    }
    void dealloc(char* data, unsigned int) override {
        ++deallocs;
        std::free(data);
    }

    // Runs the reader of the frame's id word over the whole frame.
    // Runs the reader of the frame's id word over the given size.
    std::unique_ptr<NetEvent> read(const ByteVec& frame, unsigned size) {
        // The id word lies at offset 4. A frame too short to hold it leaves the id at 0, which has
        // no reader, so the result is null.
        uint32_t id = 0;
        if (frame.size() >= 8) std::memcpy(&id, frame.data() + 4, 4);
        EventHandler reader = getEventHandler(id);
        if (reader == nullptr) return nullptr;
        // The reader hands back a new object that the caller owns, or null when it rejects the
        // frame. The size goes in separately so that a test can claim less than the frame holds.
        return std::unique_ptr<NetEvent>((this->*reader)(chars(frame), size));
    }
    std::unique_ptr<NetEvent> read(const ByteVec& frame) {
        return read(frame, unsigned(frame.size()));
    }

    std::vector<ByteVec> sent;
    bool acceptSends = true;
    bool failAlloc = false;
    int allocs = 0;
    int deallocs = 0;
};

// The size word counts its own eight-byte header: a body of one i32 gives 12.
ByteVec frameOf(int id, const Builder& body) {
    Builder out;
    out.i32(8 + len(body.bytes())).i32(id).raw(body.bytes());
    return out.bytes();
}

// --- Names ------------------------------------------------------------------------

TEST(ChatNames, EveryIdOfBothDirectionsHasItsNameAndOthersHaveNone) {
    // The index is the id. Ids 0 and 6 lie just outside the range, and 5 is the end marker, which
    // has a name although no message uses it.
    const char* client[] = {nullptr,         "CMSG_SendPing",   "CMSG_SendRegister",
                            "CMSG_SendText", "CMSG_SendNotice", "CMSG_MAX",
                            nullptr};
    const char* server[] = {nullptr,       "SMSG_OnPong",   "SMSG_OnRegister",
                            "SMSG_OnText", "SMSG_OnNotice", "SMSG_MAX",
                            nullptr};
    for (int id = 0; id <= 6; ++id) {
        SCOPED_TRACE(id);
        EXPECT_STREQ(_EMSG_ServerInterface::getName(id), client[id]);
        EXPECT_STREQ(_EMSG_ServerEvent::getName(id), server[id]);
    }
    EXPECT_EQ(_EMSG_ServerEvent::getName(-1), nullptr);
    EXPECT_EQ(_EMSG_ServerEvent(3).value(), 3);
    EXPECT_STREQ(_EMSG_ServerEvent(3).name(), "SMSG_OnText");
    EXPECT_STREQ(_REGISTER_ERROR_CODE::getName(0), "NO_ERROR");
    EXPECT_STREQ(_REGISTER_ERROR_CODE::getName(1), "ERROR");
    EXPECT_EQ(_REGISTER_ERROR_CODE::getName(2), nullptr);
}

TEST(ChatNames, AServerMessagesEventIdIsTheSameLiteralAsItsName) {
    // Comparing two const char pointers with EXPECT_EQ compares addresses and not text, so an
    // equal string stored elsewhere would fail. The checks with EXPECT_STREQ above compare the
    // text.
    EXPECT_EQ(OnPong().getEventId(), _EMSG_ServerEvent::getName(1));
    EXPECT_EQ(OnRegister().getEventId(), _EMSG_ServerEvent::getName(2));
    EXPECT_EQ(OnText().getEventId(), _EMSG_ServerEvent::getName(3));
    EXPECT_EQ(OnNotice().getEventId(), _EMSG_ServerEvent::getName(4));
}

// --- Senders ----------------------------------------------------------------------

TEST(ChatSenders, EachHandsOverOneFrameOfExactlyItsSize) {
    Endpoint e;
    // The header takes 8 bytes, "abc" takes 4 + 4 and the empty string 4 + 1, which makes 21. An
    // empty string still costs five bytes.
    EXPECT_EQ(e.sendRegister("abc", ""), 21);
    EXPECT_EQ(e.sendPing("1422057600"), 23);
    EXPECT_EQ(e.sendText(R"({"lv":1})"), 21);
    EXPECT_EQ(e.sendNotice(""), 13);
    ASSERT_EQ(e.sent.size(), 4u);
    EXPECT_EQ(toHex(e.sent[0]), "15 00 00 00 02 00 00 00 04 00 00 00 61 62 63 00 01 00 00 00 00");
    EXPECT_EQ(toHex(e.sent[1]), toHex(frameOf(1, Builder().str("1422057600"))));
    EXPECT_EQ(toHex(e.sent[2]), toHex(frameOf(3, Builder().str(R"({"lv":1})"))));
    EXPECT_EQ(toHex(e.sent[3]), toHex(frameOf(4, Builder().str(""))));
    EXPECT_EQ(e.allocs, 4);
    // Each block is given back after its send, so the frame must have been consumed or copied by
    // the time send() returns.
    EXPECT_EQ(e.deallocs, 4);
}

TEST(ChatSenders, NoBlockOrARefusedSendGivesMinusOne) {
    Endpoint noBlock;
    // Without a block there is nothing to encode into: no send is tried, and no null pointer is
    // handed to dealloc().
    noBlock.failAlloc = true;
    EXPECT_EQ(noBlock.sendText("x"), -1);
    EXPECT_TRUE(noBlock.sent.empty());
    EXPECT_EQ(noBlock.deallocs, 0);

    Endpoint full;  // a send queue that could not grow
    full.acceptSends = false;
    // The transport's 0 becomes -1 for the caller, and the block is given back all the same.
    EXPECT_EQ(full.sendRegister("abc", ""), -1);
    EXPECT_EQ(full.sent.size(), 1u);
    EXPECT_EQ(full.deallocs, 1);
}

TEST(ChatSenders, TheStaticEncoderStopsAtABufferTooShort) {
    // One byte less than the 21 the message needs.
    char buf[20];
    EXPECT_EQ(SendRegister::_size("abc", ""), 21);
    EXPECT_EQ(SendRegister::_toBuffer(buf, sizeof buf, "abc", ""), 0);
}

// --- Readers ------------------------------------------------------------------------

TEST(ChatReaders, OnlyTheFourServerIdsHaveReaders) {
    Endpoint e;
    for (unsigned id : {1u, 2u, 3u, 4u}) EXPECT_NE(e.getEventHandler(id), nullptr) << id;
    for (unsigned id : {0u, 5u, 6u, 75u, 0xffffffffu})
        EXPECT_EQ(e.getEventHandler(id), nullptr) << id;
    // The frame would be a valid register message, so the null comes from the handler and not from
    // the bytes.
    const ByteVec f = frameOf(2, Builder().i32(0));
    EXPECT_EQ(e.NullActionHandler(chars(f), unsigned(f.size())), nullptr);
}

TEST(ChatReaders, ALineDecodesItsThreeStrings) {
    Endpoint e;
    auto m = e.read(frameOf(3, Builder().str("alice").str("second").str(R"({"text":"hi"})")));
    // dynamic_cast of a null pointer is null, so a rejected frame and a message of another type
    // both fail at the next check.
    auto* text = dynamic_cast<OnText*>(m.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->username, "alice");
    EXPECT_EQ(text->extra2, "second");
    EXPECT_EQ(text->text, R"({"text":"hi"})");
}

TEST(ChatReaders, AFrameIsAcceptedOnlyWhenItsFieldsFillTheSizeExactly) {
    struct Case {
        const char* what;
        ByteVec frame;
        int size;  // what the reader is given (-1: the frame's length)
        bool accepted;
    };
    // Five body bytes where the message has one four-byte field; frameOf() counts the extra byte
    // in the size word, so size and frame agree.
    ByteVec extra = frameOf(2, Builder().i32(1).raw({0x00}));
    ByteVec wrongSizeWord = frameOf(2, Builder().i32(1));
    wrongSizeWord[0] = 99;  // read, not compared
    // The short size is 14 for a 19-byte frame: two bytes remain for a string that claims seven.
    // The count 0x7fffffff would overflow an int if it were added to an offset before the check.
    // The last frame has its whole id word, so a reader is found, and the claimed size of 6 must
    // make it refuse.
    const Case cases[] = {
        {"a register", frameOf(2, Builder().i32(1)), -1, true},
        {"a notice", frameOf(4, Builder().str("n")), -1, true},
        {"a pong", frameOf(1, Builder().str("1422057600")), -1, true},
        {"a size word that is not the size", wrongSizeWord, -1, true},
        {"a byte left over", extra, -1, false},
        {"a size short of the fields", frameOf(4, Builder().str("notice")), 14, false},
        {"a line missing its third string", frameOf(3, Builder().str("a").str("b")), -1, false},
        {"a string without its NUL", frameOf(4, Builder().i32(2).raw({'a', 'b'})), -1, false},
        {"a string count of 0", frameOf(4, Builder().i32(0)), -1, false},
        {"a negative string count", frameOf(4, Builder().i32(-5).raw({0, 0, 0, 0, 0})), -1, false},
        {"a string count past the frame", frameOf(4, Builder().i32(0x7fffffff)), -1, false},
        {"an empty register", frameOf(2, Builder()), -1, false},
        {"a header cut short", ByteVec{8, 0, 0, 0, 2, 0, 0, 0}, 6, false},
    };
    Endpoint e;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // -1 stands for the real length, so that just the cases about a wrong size need to spell
        // one out.
        const unsigned size = c.size < 0 ? unsigned(c.frame.size()) : unsigned(c.size);
        EXPECT_EQ(e.read(c.frame, size) != nullptr, c.accepted);
    }
}

TEST(ChatReaders, AServerMessageEncodesBackToItsFrame) {
    Endpoint e;
    // The strings take 6, 5 and 6 bytes after the header, 25 in all; the empty one in the middle
    // must survive as a count of 1 and a NUL.
    const ByteVec f = frameOf(3, Builder().str("u").str("").str("t"));
    auto m = e.read(f);
    auto* text = dynamic_cast<OnText*>(m.get());
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->size(), len(f));
    ByteVec back(f.size());
    // The buffer has exactly the size the message reported, so an encoder that needed one byte
    // more would fail here.
    EXPECT_EQ(text->toBuffer(reinterpret_cast<char*>(back.data()), len(back)), len(f));
    EXPECT_EQ(toHex(back), toHex(f));
}

}  // namespace
