/*
 * Checks the ownership and reuse of pooled records, first for ones made directly with makeRecord
 * and then for ones produced by a decode. The decode tests build tanks, serialize them in
 * tankListBytes and read them back through decodeTanks, whose DecodeScope has closed by the time
 * the caller gets the list. Values are computed from the indices, so a record that was mixed up,
 * reused early or left stale shows as a wrong number. Threads are joined before the next step, so
 * containers pass between threads but are not used by two at once. The death tests at the end need
 * AddressSanitizer.
 */
#include "net/protocol/record_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "net/protocol/game_protocol_client.h"
#include "net/protocol/records.h"
#include "recording_client.h"

namespace {

using namespace net::protocol;
using namespace net::protocol::game;

// Comparing addresses shows that the block was reused, and writing 5 to num beforehand makes the
// later zero meaningful: without construction on reuse the old 5 could show through.
TEST(RecordPool, aReleasedRecordsBlockServesTheNextRecordOfItsType) {
    const void* first = nullptr;
    {
        auto record = makeRecord<IdNumData>();
        first = record.get();
        record->num = 5;
    }
    auto again = makeRecord<IdNumData>();
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(again->id, 0);
    EXPECT_EQ(again->num, 0);  // constructed afresh
}

// The copy is taken while the value is 7 and the source then changes to 8. Reading 7 from the copy
// shows that copying a tank copies its components and their properties too, not just the pointers
// to them.
TEST(RecordPool, recordsAreNestedNeverNullAndCopiesAreOwnedApart) {
    auto tank = makeRecord<TankData>();
    ASSERT_TRUE(tank->componentSlot0 && tank->componentSlot3);
    tank->componentSlot1->props.push_back(makeRecord<ComponentProData>());
    tank->componentSlot1->props[0]->value = 7;
    auto copy = makeRecord<TankData>(*tank);
    tank->componentSlot1->props[0]->value = 8;
    EXPECT_EQ(copy->componentSlot1->props[0]->value, 7);
    EXPECT_NE(copy->componentSlot1.get(), tank->componentSlot1.get());
}

TEST(RecordPool, aRecordMayBeReleasedOnAnotherThreadThanTheOneThatMadeIt) {
    std::vector<RecordPtr<TankData>> made;
    std::thread maker([&] {
        for (int i = 0; i < 100; ++i) made.push_back(makeRecord<TankData>());
    });
    // Joining here makes the maker's writes to the vector visible and ends its use of it before
    // the releaser clears it.
    maker.join();
    std::thread releaser([&] { made.clear(); });
    releaser.join();
    // A third thread, the one running the test, now makes a record, which must come out in its
    // default state after the cross-thread release.
    auto here = makeRecord<TankData>();
    EXPECT_EQ(here->tankId, 0);
}

TEST(RecordPool, listsKeepTheirElementsAcrossEverySizeAndBeyondThePooledOnes) {
    RecordList<IdNumData> list;
    for (int i = 0; i < 1000; ++i) {  // 16 KB of pointers: grows through every size and past them
        list.push_back(makeRecord<IdNumData>());
        list.back()->id = i;
    }
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(list[static_cast<std::size_t>(i)]->id, i);
    RecordList<IdNumData> copy = list;
    // Emptying the source and asking it to give up its storage shows that the copy does not depend
    // on the source's array.
    list.clear();
    list.shrink_to_fit();
    EXPECT_EQ(copy.size(), 1000u);
    EXPECT_EQ(copy[999]->id, 999);
}

// ---- records made by a decode ---------------------------------------------------------

// The wire form of a list of `count` tanks, tank i with id "10000<i>" and the
// extra properties 1 and 2 (values 100 i + 1, 100 i + 2) in slot 2.
std::string tankListBytes(int count) {
    RecordList<TankData> tanks;
    for (int i = 0; i < count; ++i) {
        // A new record is needed on each pass, since the list takes a pointer to it; one tank
        // declared outside the loop would be changed by later passes.
        auto tank = makeRecord<TankData>();
        tank->id = "10000" + std::to_string(i);
        tank->componentSlot2->id = i + 1;
        for (int p = 1; p <= 2; ++p) {
            auto prop = makeRecord<ComponentProData>();
            prop->property = p;
            prop->value = 100 * i + p;
            tank->componentSlot2->props.push_back(prop);
        }
        tanks.push_back(tank);
    }
    std::string bytes(static_cast<std::size_t>(XSIZE_OF(tanks)), '\0');
    // The buffer is exactly XSIZE_OF long, so an equal return value means that the computed size
    // and the bytes written agree. EXPECT is used because gtest's ASSERT macros need a function
    // returning void.
    EXPECT_EQ(XTO_BUFFER(tanks, bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    return bytes;
}

// Decodes a tank list as a message reader does, in a decode of its own.
RecordList<TankData> decodeTanks(const std::string& bytes) {
    // The scope ends when this function returns, so the records in the returned list have to
    // outlive the decode that made them.
    DecodeScope decode;
    RecordList<TankData> tanks;
    EXPECT_EQ(XFROM_BUFFER(tanks, bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    return tanks;
}

TEST(DecodedRecords, recordsKeptAtAnyDepthOutliveTheListAndEachOther) {
    RecordPtr<TankData> tank;
    RecordPtr<ComponentData> slot;
    RecordPtr<ComponentProData> prop;
    {
        RecordList<TankData> tanks = decodeTanks(tankListBytes(40));
        ASSERT_EQ(tanks.size(), 40u);
        // One record is kept from each depth, and each from a different tank: a tank, a component
        // and a property. Leaving the block then drops the list and its 40 tanks, with only these
        // three pointers remaining.
        tank = tanks.share(3);
        slot = tanks[17]->componentSlot2;
        prop = tanks[39]->componentSlot2->props.share(1);
    }
    EXPECT_EQ(tank->id, "100003");
    EXPECT_EQ(tank->componentSlot2->props[0]->value, 301);  // reached through the kept tank
    EXPECT_EQ(slot->id, 18);
    EXPECT_EQ(slot->props[1]->value, 1702);
    // Owners are released one at a time, with the survivors read after each step. The last one,
    // property 2 of tank 39, must still hold 100 * 39 + 2 = 3902.
    tank.reset();
    EXPECT_EQ(slot->props[0]->value, 1701);
    slot.reset();
    EXPECT_EQ(prop->value, 3902);
    EXPECT_EQ(prop->property, 2);
}

TEST(DecodedRecords, recordsOfAMessageOutliveItAndAFailedDecodeLeavesNothing) {
    protocol_test::RecordingClient client;
    const std::string list = tankListBytes(3);
    // OnTankData: size, id 11, result, the tank list, partial.
    auto frame = [&](const std::string& body) {
        // The size counts the 8 header bytes as well and is stored low byte first: a total of 300
        // gives 44 and 1. Only two size bytes are filled in, so a frame built here must stay below
        // 65536 bytes.
        std::string f(8, '\0');
        f[0] = static_cast<char>(8 + body.size());
        f[1] = static_cast<char>((8 + body.size()) >> 8);
        f[4] = 11;
        return f + body;
    };
    const std::string body = std::string(4, '\0') + list + std::string(4, '\0');
    RecordPtr<ComponentProData> kept;
    {
        game::NetEvent* message = client.read(frame(body));
        // The client also returns null for an id without a reader, so this first success shows
        // that id 11 has one and that the null expected below comes from the longer frame.
        ASSERT_NE(message, nullptr);
        kept = static_cast<OnTankData*>(message)->tanks[2]->componentSlot2->props.share(0);
        // The caller owns the message returned by read. Deleting it leaves kept as the one pointer
        // the test still holds into that decode.
        delete message;
    }
    EXPECT_EQ(kept->value, 201);
    // The same tanks with the frame one byte longer than its fields: the message
    // and every record it made are released.
    EXPECT_EQ(client.read(frame(body + std::string(1, '\0'))), nullptr);
    EXPECT_EQ(kept->value, 201);
}

TEST(DecodedRecords, aDecodedListMayBeReleasedOnAnotherThread) {
    const std::string bytes = tankListBytes(50);
    RecordList<TankData> tanks;
    std::thread decoder([&] { tanks = decodeTanks(bytes); });
    decoder.join();
    std::thread releaser([&] { tanks.clear(); });
    releaser.join();
    // The decoding thread has ended and its list was released elsewhere, so this fresh decode
    // checks that the pool still works. Tank 49 gives 100 * 49 + 2 = 4902.
    EXPECT_EQ(decodeTanks(bytes)[49]->componentSlot2->props[1]->value, 4902);
}

// Lists of integer records are read in runs of the arena's room (short ones
// record by record, longer ones in one copy); whatever list
// they are read into and however many chunks they span, they read the same.
TEST(DecodedRecords, integerListsReadTheSameIntoAnyListAtAnyLength) {
    for (int count : {1, 2, 7, 8, 9, 11, 31, 32, 100, 600, 1000}) {
        RecordList<IdNumData> sent;
        for (int i = 0; i < count; ++i) {
            auto e = makeRecord<IdNumData>();
            e->id = i;
            e->num = 7 * i + 1;
            sent.push_back(e);
        }
        std::string bytes(static_cast<std::size_t>(XSIZE_OF(sent)), '\0');
        XTO_BUFFER(sent, bytes.data(), static_cast<int>(bytes.size()));
        const int size = static_cast<int>(bytes.size());

        // The three lists differ in their state before the read: empty, already holding one
        // record, and filled by an earlier read. The size check below requires a read to replace
        // the contents: appending would leave count + 1 or 2 * count elements.
        RecordList<IdNumData> fresh, holding{makeRecord<IdNumData>()}, decodedTwice;
        {
            DecodeScope decode;
            EXPECT_EQ(XFROM_BUFFER(fresh, bytes.data(), size), size) << count;
            EXPECT_EQ(XFROM_BUFFER(holding, bytes.data(), size), size) << count;
            EXPECT_EQ(XFROM_BUFFER(decodedTwice, bytes.data(), size), size) << count;
            EXPECT_EQ(XFROM_BUFFER(decodedTwice, bytes.data(), size), size) << count;
        }
        for (const RecordList<IdNumData>* list : {&fresh, &holding, &decodedTwice}) {
            ASSERT_EQ(list->size(), static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                const auto& e = (*list)[static_cast<std::size_t>(i)];
                // ASSERT stops at the first mismatch, which avoids up to a thousand failure lines
                // for one bad list.
                ASSERT_EQ(e->id, i) << count;
                ASSERT_EQ(e->num, 7 * i + 1) << count;
            }
        }
    }
}

// A component (integers, then a list of integer records) is read without a
// call when its list is short and as made; any other case reads it the
// general way, to the same values, and short bytes fail either way.
TEST(DecodedRecords, componentsReadTheSameIntoAnyComponentAtAnyPropertyCount) {
    for (int count : {0, 1, 2, 7, 8, 9}) {
        ComponentData sent;
        sent.id = 5;
        sent.componentId = 300 + count;
        sent.level = 3;
        for (int i = 0; i < count; ++i) {
            auto p = makeRecord<ComponentProData>();
            p->property = i;
            p->value = 10 * i + 1;
            sent.props.push_back(p);
        }
        std::string bytes(static_cast<std::size_t>(sent.size()), '\0');
        sent.toBuffer(bytes.data(), static_cast<int>(bytes.size()));
        const int size = static_cast<int>(bytes.size());

        // The first three are read inside the scope below. The fourth is read after it closes,
        // with no DecodeScope opened by the test.
        ComponentData fresh, holding, decodedTwice, alone;
        holding.props.push_back(makeRecord<ComponentProData>());
        {
            DecodeScope decode;
            EXPECT_EQ(fresh.fromBuffer(bytes.data(), size), size) << count;
            EXPECT_EQ(holding.fromBuffer(bytes.data(), size), size) << count;
            EXPECT_EQ(decodedTwice.fromBuffer(bytes.data(), size), size) << count;
            EXPECT_EQ(decodedTwice.fromBuffer(bytes.data(), size), size) << count;
            // Tries each proper prefix, from 0 bytes to size - 1, on a new component so that
            // earlier attempts leave no state behind. A return of 0 means failure, whether the cut
            // falls in the integers or in the list.
            for (int cut = 0; cut < size; ++cut) {
                ComponentData shortOne;
                EXPECT_EQ(shortOne.fromBuffer(bytes.data(), cut), 0) << count << " " << cut;
            }
        }
        EXPECT_EQ(alone.fromBuffer(bytes.data(), size), size) << count;
        // The decoded properties are separate records from those in sent, so equality here has to
        // rest on their contents, not their addresses.
        for (const ComponentData* c : {&fresh, &holding, &decodedTwice, &alone})
            EXPECT_EQ(*c, sent) << count;
    }
}

// The decoded tanks stay alive while the new one is made. A count of 1 on both the tank and its
// nested component shows that no decode shares their ownership.
TEST(DecodedRecords, recordsMadeOutsideADecodeAreNotHeldByOne) {
    RecordList<TankData> tanks = decodeTanks(tankListBytes(2));
    auto alone = makeRecord<TankData>();
    EXPECT_EQ(alone.use_count(), 1);
    EXPECT_EQ(alone->componentSlot0.use_count(), 1);
}

#if defined(__SANITIZE_ADDRESS__)
// The raw pointer does not keep its record alive, so leaving the inner block releases the whole
// decode. The volatile read keeps the compiler from dropping the access, and the death must come
// with AddressSanitizer's poison report. The bytes are encoded beforehand, outside the statement
// expected to die.
TEST(RecordPoolDeathTest, aDecodedRecordReadAfterTheLastOfItsDecodeIsReleasedIsReported) {
    const std::string bytes = tankListBytes(30);
    EXPECT_DEATH(
        {
            const ComponentProData* stale = nullptr;
            {
                RecordList<TankData> tanks = decodeTanks(bytes);
                stale = tanks[20]->componentSlot2->props[1].get();
            }
            volatile int value = stale->value;
            (void)value;
        },
        "use-after-poison");
}

// Here a single record made without a decode is released. The expected report is use-after-poison,
// not heap-use-after-free, because the block stays with the pool and is marked unreadable there.
TEST(RecordPoolDeathTest, aRecordReadAfterItsReleaseIsReported) {
    EXPECT_DEATH(
        {
            const IdNumData* stale = nullptr;
            {
                auto record = makeRecord<IdNumData>();
                stale = record.get();
            }
            volatile int num = stale->num;
            (void)num;
        },
        "use-after-poison");
}
#endif

}  // namespace
