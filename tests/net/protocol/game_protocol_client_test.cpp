/*
 * Checks the game protocol client in both directions against bytes laid out by hand. Each sender
 * runs on a RecordingClient, which keeps the queued frames, the sizes of the blocks asked for and
 * the number of blocks still out, and can be told to refuse a block or a send. Readers get frames
 * put together by frame(), and the event that read returns belongs to the test, which deletes it.
 * The reader tests share a fixture that compares the count of live engine objects before and
 * after, so a rejected frame that leaves a half-built message behind fails too. One test follows a
 * message through the notification centre to a listener.
 */
#include "net/protocol/game_protocol_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/notification.h"
#include "net/protocol/message_ids.h"
#include "net/xproto.h"
#include "recording_client.h"
#include "settings/build_settings.h"
#include "wire_bytes.h"

namespace {

using namespace net::protocol;
using namespace net::protocol::game;
using protocol_test::RecordingClient;
using wire_test::Builder;
using wire_test::ByteVec;

// Copies by range, so zero bytes inside a frame are kept.
std::string text(const ByteVec& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Frames are compared as hex text so that a mismatch prints as readable bytes.
std::string hexOf(const std::string& s) { return wire_test::toHex(ByteVec(s.begin(), s.end())); }

// A frame from a body: size word (header included), id word, body.
std::string frame(int id, const ByteVec& body) {
    // The 8 covers the two header words: a body of one int gives a size word of 12.
    return text(Builder().i32(static_cast<int>(body.size()) + 8).i32(id).raw(body).bytes());
}

// ---- senders: frames written by hand from the message tables ----------------------

struct Golden {
    // Printed with a failure to tell which table row it came from.
    const char* what;
    // Calls one sender with fixed arguments and passes on its result, the frame size or -1.
    std::function<int(GameProtocolClient&)> send;
    // The whole frame, header included, as spaced hex bytes with the low byte of each word first.
    const char* hex;
};

// Encodes to 31 bytes after the header: stage, plan and stars, then a count of 1 and the general
// 7, four zero bytes for what is left at its default, and "ab" with its length word. With the
// header that makes 39, the 0x27 at the start of its golden frame.
PveResult samplePveResult() {
    PveResult r;
    r.stageId = 1005;
    r.planId = 1;
    r.stars = 5;
    r.generals = {7};
    r.configDigest = "ab";
    return r;
}

// Gives 16 bytes: the score, a zero word for what is left unset, a count of 1 and the tank 3.
PvpResult samplePvpResult() {
    PvpResult r;
    r.score = 1;
    r.destroyedTanks = {3};
    return r;
}

const std::vector<Golden>& goldenFrames() {
    // Both records are static because the lambdas take their addresses without capturing them, and
    // because the table that holds the lambdas lives on after this function returns.
    static const PveResult pve = samplePveResult();
    static const PvpResult pvp = samplePvpResult();
    // A text is a length word that counts the closing zero, then the characters and that zero:
    // "abc" is 04 00 00 00 61 62 63 00, which with the header makes 16 bytes. A list is a count
    // followed by its items. A message without fields is the bare header, 8 bytes.
    static const std::vector<Golden> table = {
        {"nickname abc", [](GameProtocolClient& c) { return c.sendPlayerNickName("abc"); },
         "10 00 00 00 19 00 00 00 04 00 00 00 61 62 63 00"},
        {"buy energy, empty body", [](GameProtocolClient& c) { return c.sendBuyEnergy(); },
         "08 00 00 00 25 00 00 00"},
        {"energy update, empty body",
         [](GameProtocolClient& c) { return c.sendUpdatePlayerEnergy(); },
         "08 00 00 00 11 00 00 00"},
        {"country data request, empty body",
         [](GameProtocolClient& c) { return c.sendLoadCountryData(); }, "08 00 00 00 2f 00 00 00"},
        {"record data request, empty body",
         [](GameProtocolClient& c) { return c.sendLoadRecordData(); }, "08 00 00 00 33 00 00 00"},
        {"raid: the count before the stage",
         [](GameProtocolClient& c) { return c.sendRaid(3, 1005); },
         "10 00 00 00 3c 00 00 00 03 00 00 00 ed 03 00 00"},
        {"login of account 7 on server 2 with a 10-character key",
         [](GameProtocolClient& c) { return c.sendDoLogin("7", "2", "TESTKEY789", "20150124"); },
         "30 00 00 00 01 00 00 00 02 00 00 00 37 00 02 00 00 00 32 00 "
         "0b 00 00 00 54 45 53 54 4b 45 59 37 38 39 00 "
         "09 00 00 00 32 30 31 35 30 31 32 34 00"},
        {"ping with the time as text",
         [](GameProtocolClient& c) { return c.sendPing("1700000000"); },
         "17 00 00 00 03 00 00 00 0b 00 00 00 31 37 30 30 30 30 30 30 30 30 00"},
        {"upgrade tank 101", [](GameProtocolClient& c) { return c.sendUpgradeTank(101); },
         "0c 00 00 00 07 00 00 00 65 00 00 00"},
        {"gold lottery on card 2", [](GameProtocolClient& c) { return c.sendGeneralLottery(4, 2); },
         "10 00 00 00 0b 00 00 00 04 00 00 00 02 00 00 00"},
        {"general upgrade with a list of texts",
         [](GameProtocolClient& c) {
             // Each text in the list has its own length word: 8 for the header, 7 for "12", 4 for
             // the count and 6 for each of "7" and "9" make 31, or 0x1f.
             return c.sendUpgradeGeneral("12", {"7", "9"});
         },
         "1f 00 00 00 2a 00 00 00 03 00 00 00 31 32 00 02 00 00 00 02 00 00 00 37 00 "
         "02 00 00 00 39 00"},
        {"general slot unlock, empty body",
         [](GameProtocolClient& c) { return c.sendUnlockGeneralSlot(); },
         "08 00 00 00 42 00 00 00"},
        {"unset component", [](GameProtocolClient& c) { return c.sendUnsetComponent(3, 1, 2); },
         "14 00 00 00 41 00 00 00 03 00 00 00 01 00 00 00 02 00 00 00"},
        {"campaign start with the stage as text",
         [](GameProtocolClient& c) { return c.sendPveStart("1005"); },
         "11 00 00 00 24 00 00 00 05 00 00 00 31 30 30 35 00"},
        {"ladder cancel", [](GameProtocolClient& c) { return c.sendPvpCancel("123"); },
         "10 00 00 00 20 00 00 00 04 00 00 00 31 32 33 00"},
        {"ladder refresh", [](GameProtocolClient& c) { return c.sendSearchPvpDatas(1); },
         "0c 00 00 00 1b 00 00 00 01 00 00 00"},
        {"campaign result record inline", [](GameProtocolClient& c) { return c.sendPveOver(&pve); },
         "27 00 00 00 12 00 00 00 ed 03 00 00 01 00 00 00 05 00 00 00 "
         "01 00 00 00 07 00 00 00 00 00 00 00 03 00 00 00 61 62 00"},
        {"ladder result after the opponent",
         [](GameProtocolClient& c) { return c.sendPvpOver("123", &pvp); },
         "20 00 00 00 1f 00 00 00 04 00 00 00 31 32 33 00 01 00 00 00 00 00 00 00 "
         "01 00 00 00 03 00 00 00"},
        {"conquest chest 2", [](GameProtocolClient& c) { return c.sendGetConquestReward(2); },
         "0c 00 00 00 4d 00 00 00 02 00 00 00"},
        {"conquest start with two tank ids",
         [](GameProtocolClient& c) {
             // One count and two ids after the header: 8 + 4 + 8 is 20, or 0x14.
             return c.sendStartConquest({101, 205});
         },
         "14 00 00 00 4b 00 00 00 02 00 00 00 65 00 00 00 cd 00 00 00"},
        {"robbery reward for record 12",
         [](GameProtocolClient& c) { return c.sendRobberyReward("12"); },
         "0f 00 00 00 52 00 00 00 03 00 00 00 31 32 00"},
        {"enemy search for an unsigned user id",
         [](GameProtocolClient& c) { return c.sendSearchEnemyData("4000000000", 1); },
         "1b 00 00 00 56 00 00 00 0b 00 00 00 34 30 30 30 30 30 30 30 30 30 00 01 00 00 00"},
        {"cumulative sign-in box 3", [](GameProtocolClient& c) { return c.sendSignIn(2, 3); },
         "10 00 00 00 3b 00 00 00 02 00 00 00 03 00 00 00"},
        {"questionnaire answers",
         [](GameProtocolClient& c) { return c.sendQuestionAnswer(5, "[2,1,3]"); },
         "18 00 00 00 1a 00 00 00 05 00 00 00 08 00 00 00 5b 32 2c 31 2c 33 5d 00"},
        {"boss reset trade", [](GameProtocolClient& c) { return c.sendTrade(3, 105); },
         "10 00 00 00 26 00 00 00 03 00 00 00 69 00 00 00"},
        {"last client id", [](GameProtocolClient& c) { return c.sendRefreshHardData(); },
         "08 00 00 00 67 00 00 00"},
    };
    return table;
}

TEST(ProtocolSenders, everyGoldenFrameIsQueuedWholeFromOneBlockOfExactlyItsSize) {
    for (const Golden& g : goldenFrames()) {
        SCOPED_TRACE(g.what);
        // A new client for each row, so the frames and block sizes below belong to this one send.
        RecordingClient client;
        const std::string expected = text(wire_test::hex(g.hex));
        // A sender reports the full frame size, header included, not the size of the body.
        EXPECT_EQ(g.send(client), static_cast<int>(expected.size()));
        ASSERT_EQ(client.frames.size(), 1u);
        EXPECT_EQ(hexOf(client.frames[0]), hexOf(expected));
        // One request of exactly the frame's size. A sender that asked for more, or took a second
        // block, would fail here even with the right bytes in the queue.
        EXPECT_EQ(client.allocSizes, std::vector<unsigned>{static_cast<unsigned>(expected.size())});
        // No block may stay with the sender once the call is over.
        EXPECT_EQ(client.blocksOut, 0);
    }
}

TEST(ProtocolSenders, theLoginCarriesTheBuildKeyAndTheVersionText) {
    // The test fixes the length of the key and not its characters, since the frame sizes below
    // depend on the length alone.
    const char* key = settings::client_key;
    EXPECT_EQ(std::strlen(key), 10u);
    EXPECT_STREQ(kLoginVersion, "20150124");
    RecordingClient client;
    // 8 for the header, 6 each for "7" and "2", 15 for the key of ten characters and 13 for the
    // version of eight make 48. Creating a player adds the name "abc" at 8 bytes, which gives 56.
    EXPECT_EQ(client.sendDoLogin("7", "2", key, kLoginVersion), 48);
    EXPECT_EQ(client.sendCreatePlayer("7", "2", key, kLoginVersion, "abc"), 56);
}

TEST(ProtocolSenders, aRefusedBlockQueuesNothingAndReportsMinusOne) {
    RecordingClient client;
    client.refuseAlloc = true;
    // One sender with a body and one without, as both need a block for their frame.
    EXPECT_EQ(client.sendPlayerNickName("abc"), -1);
    EXPECT_EQ(client.sendBuyEnergy(), -1);
    EXPECT_TRUE(client.frames.empty());
    EXPECT_EQ(client.blocksOut, 0);
}

TEST(ProtocolSenders, aSendThatQueuesNothingReportsMinusOneAndReleasesTheBlock) {
    RecordingClient client;
    // Here the block is granted and the send fails afterwards, so the sender still holds a block
    // of 12 bytes, header and one int, that it has to give back.
    client.refuseSend = true;
    EXPECT_EQ(client.sendUpgradeTank(101), -1);
    EXPECT_EQ(client.allocSizes, std::vector<unsigned>{12});
    EXPECT_EQ(client.blocksOut, 0);
}

TEST(ProtocolSenders, aMissingRecordOrAnOversizedFrameIsRefusedWithoutQueueing) {
    RecordingClient client;
    // A null record is reported as -1 like any other failed send; it is neither dereferenced nor
    // sent as an empty record.
    EXPECT_EQ(client.sendPveOver(nullptr), -1);
    EXPECT_EQ(client.sendPvpOver("123", nullptr), -1);
    EXPECT_EQ(client.blocksOut, 0);

    // The text alone is as long as the largest frame, so header, length word and closing zero take
    // the frame 13 bytes over the limit.
    const std::string huge(static_cast<std::size_t>(net::kMaxFrameSize), 'x');
    EXPECT_EQ(client.sendGMCommand(huge), -1);
    // The same sender still works after the refusal: 16 characters and a zero are 17 bytes, behind
    // a length word of 4 and a header of 8.
    EXPECT_EQ(client.sendGMCommand(huge.substr(0, 16)), 8 + 4 + 17);
    EXPECT_EQ(client.frames.size(), 1u);
    EXPECT_EQ(client.allocSizes.size(), 3u);  // the null records were sized, the huge text was not
}

// ---- readers --------------------------------------------------------------------------

class ProtocolReaders : public ::testing::Test {
protected:
    RecordingClient client;
    // Members are set up in the order they are declared, so the count is taken after the client
    // exists and before the test body runs.
    size_t liveBefore = engine::EngineObject::liveCount();
    // Runs after the test body, once its local objects are gone. What is still counted then is an
    // event or record that nobody released.
    void TearDown() override { EXPECT_EQ(engine::EngineObject::liveCount(), liveBefore); }
};

TEST_F(ProtocolReaders, aWellFormedFrameBecomesItsMessage) {
    // Id 8 carries a result code and a user id as text. 4000000000 does not fit a signed 32-bit
    // int, so the text form matters.
    const std::string bytes = frame(8, Builder().i32(0).str("4000000000").bytes());
    NetEvent* event = client.read(bytes);
    ASSERT_NE(event, nullptr);
    // The cast proves that the reader built the class belonging to id 8, and not merely some
    // event.
    auto* message = dynamic_cast<OnLoginError*>(event);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->code, 0);
    EXPECT_EQ(message->userId, "4000000000");
    EXPECT_STREQ(event->getEventId(), "SMSG_OnLoginError");
    delete event;
}

TEST_F(ProtocolReaders, aFrameIsAcceptedOnlyWhenItsFieldsFillExactlyItsSize) {
    // OnTankData with an empty list: result, the list count, partial.
    const std::string tanks = frame(11, Builder().i32(0).i32(0).i32(1).bytes());
    NetEvent* ok = client.read(tanks);
    ASSERT_NE(ok, nullptr);
    // The last field is right only if the empty list took up its count word and nothing more.
    EXPECT_EQ(static_cast<OnTankData*>(ok)->partial, 1);
    delete ok;

    // One byte more, with the size word raised to cover it: rejected, nothing leaks.
    std::string longer = frame(11, Builder().i32(0).i32(0).i32(1).bytes());
    longer.push_back('\0');
    // Patching the lowest byte is enough: the frame is now 8 + 12 + 1 = 21 bytes, and the other
    // three bytes of the size word are already zero.
    longer[0] = static_cast<char>(longer.size());
    EXPECT_EQ(client.read(longer), nullptr);

    // A size word that claims more than the fields hold, with the bytes present.
    EXPECT_EQ(client.read(tanks + std::string(4, '\0'), static_cast<unsigned>(tanks.size() + 4)),
              nullptr);
    // A size word shorter than the fields: the read runs past it and fails.
    EXPECT_EQ(client.read(tanks, static_cast<unsigned>(tanks.size() - 1)), nullptr);
    // Shorter than a header.
    EXPECT_EQ(client.read(tanks, 0), nullptr);
    // Both lengths lie below the 8 bytes of the two header words, so the id word must not be used.
    EXPECT_EQ(client.read(tanks, 7), nullptr);
}

TEST_F(ProtocolReaders, aFrameWhoseNestedRecordsRunPastItsEndIsRejectedAndReleased) {
    // A tank list that promises two tanks and holds one.
    TankData tank;
    tank.id = "100001";
    // Sized by the record itself, so that toBuffer has exactly the room it needs.
    std::string one(static_cast<std::size_t>(tank.size()), '\0');
    tank.toBuffer(one.data(), static_cast<int>(one.size()));
    // After the one tank just the last int is left, too little for the promised second. The first
    // tank is already decoded when the read fails, and the fixture's object count checks that it
    // is released.
    const ByteVec body =
        Builder().i32(0).i32(2).raw(ByteVec(one.begin(), one.end())).i32(0).bytes();
    EXPECT_EQ(client.read(frame(11, body)), nullptr);
}

TEST_F(ProtocolReaders, theSizeAndIdWordsAreReadButNotCompared) {
    // The reader is chosen by the id word; a size word that disagrees with the
    // length handed in does not matter, the length does.
    std::string bytes = frame(7, Builder().i32(6).bytes());
    // The size word now says 127 for a frame of 12 bytes.
    bytes[0] = 0x7f;
    NetEvent* event = client.read(bytes);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(static_cast<OnKickout*>(event)->reason, 6);
    delete event;

    // The handler is a pointer to a member function, picked by id and called on a client. Called
    // directly, it skips the choice by id, so the id word 38 in the frame has no effect and a
    // kick-out comes back.
    const GameProtocolClient::EventHandler kickout = GameProtocolClient::getEventHandler(7);
    const std::string other = frame(38, Builder().i32(6).bytes());  // id 38, read as a kick-out
    NetEvent* asKickout = (client.*kickout)(other.data(), static_cast<unsigned>(other.size()));
    ASSERT_NE(asKickout, nullptr);
    EXPECT_STREQ(asKickout->getEventId(), "SMSG_OnKickout");
    delete asKickout;
}

TEST_F(ProtocolReaders, onlyTheSeventyThreeServerIdsHaveAReader) {
    int readers = 0;
    // Goes well past the last id, 74, so a stray reader above the range is found too. Ids 1 to 74
    // without 4 make the 73 counted below.
    for (unsigned id = 0; id < 200; ++id) {
        const bool has = GameProtocolClient::getEventHandler(id) != nullptr;
        const bool expected = id >= 1 && id <= 74 && id != 4;
        EXPECT_EQ(has, expected) << "id " << id;
        readers += has;
    }
    EXPECT_EQ(readers, 73);
    // The largest unsigned value would be -1 as an int, so a bounds check on a signed number alone
    // would let it through.
    EXPECT_EQ(GameProtocolClient::getEventHandler(0xFFFFFFFFu), nullptr);
    EXPECT_NE(GameProtocolClient::getEventHandler(5),
              nullptr);  // the container id has its reader too

    // The frame itself is well formed; it is refused because id 4 has no reader. NullActionHandler
    // gives the same null when it is called directly.
    const std::string reserved = frame(4, Builder().i32(0).bytes());
    EXPECT_EQ(client.read(reserved), nullptr);
    EXPECT_EQ(client.NullActionHandler(reserved.data(), static_cast<unsigned>(reserved.size())),
              nullptr);
}

// ---- messages as engine objects -------------------------------------------------------

struct PlayerListener : engine::EngineObject {
    // The cast is unchecked, so this handler may be registered for the player data event alone.
    void onPlayer(engine::EngineObject* object) {
        ++calls;
        kept = static_cast<OnPlayerData*>(object)->player;
    }
    int calls = 0;
    // Shares the record with the message. Copying the pointer, not the record, is enough to keep
    // the data after the message is deleted.
    RecordPtr<PlayerData> kept;
};

TEST_F(ProtocolReaders, aPostedMessageReachesItsListenerAndACopiedRecordOutlivesIt) {
    // Declared first, so it is destroyed last, after the listener.
    engine::ScopedPool pool;
    engine::NotificationCenter* centre = engine::NotificationCenter::create();
    PlayerListener listener;
    // The listener is registered under the name for id 10, and the post below uses the name the
    // message reports. The listener is reached when the two agree.
    centre->addEventListener(_EMSG_ServerEvent::getName(10), &listener,
                             engine::handler(&PlayerListener::onPlayer));

    // A new message already holds a player record, so its fields can be set without creating one.
    OnPlayerData written;
    written.player->id = "4200017";
    written.player->level = 27;
    written.player->soldiers = {12, 9, 7, 4};
    std::string bytes(static_cast<std::size_t>(written.size()), '\0');
    // A message writes its whole frame, header included, which is why the bytes can go to read as
    // they are.
    ASSERT_EQ(written.toBuffer(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));

    NetEvent* message = client.read(bytes);
    ASSERT_NE(message, nullptr);
    centre->post(message->getEventId(), message);
    // Deleting right after the post is possible because listeners are called during the post; the
    // call count checked next would still be 0 if delivery were put off.
    delete message;

    EXPECT_EQ(listener.calls, 1);
    ASSERT_TRUE(listener.kept);
    EXPECT_EQ(listener.kept->id, "4200017");
    EXPECT_EQ(listener.kept->level, 27);
    EXPECT_EQ(listener.kept->soldiers, (IntList{12, 9, 7, 4}));
    listener.kept.reset();
    // The centre was given the address of a local object, so the registration is withdrawn before
    // that object goes out of scope.
    centre->removeAllObservers(&listener);
}

// ---- names ---------------------------------------------------------------------------

TEST(MessageNames, serverIdsOutsideTheSchemaHaveNoName) {
    // 4 is a gap inside the range, the next three lie outside it. 75 has a name but no reader: it
    // marks the end of the range.
    EXPECT_EQ(_EMSG_ServerEvent::getName(4), nullptr);
    EXPECT_EQ(_EMSG_ServerEvent::getName(0), nullptr);
    EXPECT_EQ(_EMSG_ServerEvent::getName(-1), nullptr);
    EXPECT_EQ(_EMSG_ServerEvent::getName(76), nullptr);
    EXPECT_STREQ(_EMSG_ServerEvent::getName(75), "SMSG_MAX");
    EXPECT_STREQ(_EMSG_ServerEvent::getName(10), "SMSG_OnPlayerData");
    EXPECT_STREQ(_EMSG_ServerEvent::getName(3), "SMSG_OnPong");
    EXPECT_STREQ(_EMSG_ServerEvent(74).name(), "SMSG_OnRefreshHardData");
    EXPECT_EQ(_EMSG_ServerEvent(4).name(), nullptr);
    // The wrapper returns the number it was built from.
    EXPECT_EQ(_EMSG_ServerEvent(9).value(), 9);
}

TEST(MessageNames, clientIdsRunFromTheLoginToTheLastWithTheLoginNamedApart) {
    // The login is the one client message whose name has no Send after the prefix.
    EXPECT_STREQ(_EMSG_ServerInterface::getName(1), "CMSG_DoLogin");
    EXPECT_STREQ(_EMSG_ServerInterface::getName(3), "CMSG_SendPing");
    EXPECT_STREQ(_EMSG_ServerInterface::getName(103), "CMSG_SendRefreshHardData");
    // One past the last real id, 103. The end marker has a name, the number after it has none.
    EXPECT_STREQ(_EMSG_ServerInterface::getName(104), "CMSG_MAX");
    EXPECT_EQ(_EMSG_ServerInterface::getName(105), nullptr);
    EXPECT_EQ(_EMSG_ServerInterface::getName(0), nullptr);
    EXPECT_EQ(_EMSG_ServerInterface::getName(-5), nullptr);
    EXPECT_STREQ(_EMSG_ServerInterface(25).name(), "CMSG_SendPlayerNickName");
}

}  // namespace
