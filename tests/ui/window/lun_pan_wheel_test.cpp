// The conquest wheel's geometry without its widgets: the look of a stage by
// its angle and the ring of nine filled from the shown stage.
#include "ui/window/lun_pan_wheel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "utils/config/stage_tables.h"

namespace {

namespace wheel = ui::window::wheel;

// Checks both directions: lookAt() from an angle to a place on the circle, and angleOf() back
// again.
TEST(LunPanWheel, aStageAtAnAngleStandsOnTheArcScaledAndShadedByIt) {
    struct Case {
        float degrees;
        engine::Point position;
        float scale;
        int shade;
    };
    // The circle has radius 400 around (-310, 360). At 60 degrees x is -310 + 200 = -110 and y is
    // 360 + 346.41. The shade loses 46 per 15 degrees, so at 90 it falls to about -20 and wraps to
    // 236.
    const Case cases[] = {
        {0, {90, 360}, 1.0f, 255},
        {60, {-110, 360 + 346.41f}, 0.76f, 71},
        {-60, {-110, 360 - 346.41f}, 0.76f, 71},
        {15, {-310 + 386.37f, 360 + 103.53f}, 0.94f, 209},
        // Past the ends the shade wraps modulo 256.
        {90, {-310, 760}, 0.64f, 236},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const wheel::Look look = wheel::lookAt(c.degrees);
        EXPECT_NEAR(look.position.x, c.position.x, 0.01f);
        EXPECT_NEAR(look.position.y, c.position.y, 0.01f);
        EXPECT_NEAR(look.scale, c.scale, 1e-5f);
        EXPECT_EQ(look.shade, c.shade);
    }
    // Slot 0 is the top at 60 degrees, slot 4 the centre at 0 and slot 8 the bottom at -60.
    for (int k = 0; k < wheel::kSlots; ++k)
        EXPECT_NEAR(wheel::angleOf(wheel::lookAt(wheel::slotAngle(k)).position),
                    60.0f - 15.0f * static_cast<float>(k), 1e-3f);
}

// Fifteen stages in a loop by their next and previous ids.
class RingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int id = 1; id <= 15; ++id) add(id, id % 15 + 1, id == 1 ? 15 : id - 1);
    }
    void add(int id, int next, int prev) {
        auto row = std::make_unique<YuanZhengConfig>();
        row->id = id;
        row->difficulty = 1 + id % 3;
        row->value3 = next;
        row->value4 = prev;
        // The table borrows the pointer and rows owns the record, so the pointer is taken before
        // the move empties row.
        table.push_back(row.get());
        rows.push_back(std::move(row));
    }
    std::vector<int> ring(int first) const {
        std::vector<int> ids;
        for (const YuanZhengConfig* stage : wheel::ringFrom(table, first)) ids.push_back(stage->id);
        return ids;
    }
    std::vector<std::unique_ptr<YuanZhengConfig>> rows;
    std::vector<YuanZhengConfig*> table;
};

TEST_F(RingTest, theFirstFourStagesPutTheLastFourAtTheTop) {
    struct Case {
        int centre;
        int first;
    };
    for (const Case& c : {Case{1, 12}, Case{2, 13}, Case{3, 14}, Case{4, 15}, Case{5, 1},
                          Case{9, 5}, Case{15, 11}}) {
        SCOPED_TRACE(c.centre);
        // The first stage is the centre minus 4, plus 15 when that falls below 1: centre 4 gives
        // 0, so 15.
        EXPECT_EQ(wheel::firstStage(c.centre), c.first);
        const std::vector<int> ids = ring(c.first);
        ASSERT_EQ(ids.size(), 9u);
        EXPECT_EQ(ids[wheel::kCentreSlot], c.centre);
    }
    EXPECT_EQ(ring(12), (std::vector<int>{12, 13, 14, 15, 1, 2, 3, 4, 5}));
    EXPECT_EQ(wheel::centreFromProgress(4, 15), 4);
    // Progress 16 means all are beaten; the centre is held at the last stage.
    EXPECT_EQ(wheel::centreFromProgress(16, 15), 15);
}

TEST_F(RingTest, aShortTableOrIdsThatNameNoStageFillTheRingAsFarAsTheyReach) {
    // Shortening the table drops pointers only; the records stay alive in rows.
    table.resize(5);  // stages 1 to 5; 5's next id names 6, which is gone
    EXPECT_EQ(ring(2), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_TRUE(ring(12).empty());
    EXPECT_EQ(wheel::findStage(table, 7), nullptr);
    add(40, 41, 39);
    // Next id 41 names no row, so the ring ends after its first stage.
    EXPECT_EQ(ring(40), (std::vector<int>{40}));
}

}  // namespace
