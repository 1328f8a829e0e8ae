#include "net/protocol/record_pool.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "net/protocol/records.h"

namespace {

using namespace net::protocol;
using namespace net::protocol::game;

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
    maker.join();
    std::thread releaser([&] { made.clear(); });
    releaser.join();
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
    list.clear();
    list.shrink_to_fit();
    EXPECT_EQ(copy.size(), 1000u);
    EXPECT_EQ(copy[999]->id, 999);
}

#if defined(__SANITIZE_ADDRESS__)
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
