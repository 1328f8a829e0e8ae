/*
 * Checks how a part of a unit turns through 32 direction frames of 11.25 degrees. rotate() sets a
 * frame at once, while rotateTo() queues the frames of the shorter way, which onUpdate() then
 * shows one after another before the completion is reported. The tests drive onUpdate() by hand,
 * so they see each frame without running the battle. Frames count from 0 but picture names from 1,
 * so frame 30 is picture 0031.
 */
#include "battlefield/tank/component/component.h"

#include <gtest/gtest.h>

#include "unit_fixture.h"
#include "utils/config/army_tables.h"

namespace {

using namespace battlefield::tank;
using component::Chassis;
using component::Component;
using component::kFrameDegrees;

// A part that counts its completions.
class Counted : public Component {
public:
    // The part is autoreleased, so the caller adds it to a unit straight away, and the unit keeps
    // it alive.
    static Counted* make(_BaseTank* unit) {
        auto* part = new Counted();
        part->init(unit, 100, "units/t_body");
        part->autorelease();
        return part;
    }
    void onRotateComplete() override { ++completions; }
    int completions = 0;
};

class TurningTest : public test_support::UnitFixture {};

TEST_F(TurningTest, TurnsTheShortWayFrameByFrameAndReportsOnce) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 2, 20);
    Counted* part = Counted::make(unit);
    unit->addChild(part);
    part->rotate(2 * kFrameDegrees);
    part->rotateTo(30 * kFrameDegrees);
    // From frame 2 to frame 30 the way down through 0 takes 4 frames and the way up 28, so the
    // queue wraps past 0.
    EXPECT_EQ(part->getPendingFrames(), (std::deque<int>{1, 0, 31, 30}));
    std::vector<int> shown;
    for (int k = 0; k < 4; ++k) {
        part->onUpdate(0.1f);
        shown.push_back(part->getCurrentFrame());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 31, 30}));
    EXPECT_EQ(part->getFrameName(), "units/t_body0031.png");
    EXPECT_EQ(part->completions, 1);

    // No frame to turn: reported inside the call.
    part->rotateTo(30 * kFrameDegrees + 1);
    // One degree past frame 30 is less than half of 11.25, so it rounds to the frame already
    // shown. The turn is empty and completes without an update.
    EXPECT_EQ(part->completions, 2);
    EXPECT_TRUE(part->getPendingFrames().empty());
}

// A turret re-aimed at its target on every frame (a target out of range)
// keeps turning from the frame it shows, at its own pace, and reports once
// it faces the target.
TEST_F(TurningTest, AReAimOnEveryFrameContinuesTheTurnUnderWay) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 2, 20);
    for (const float dt : {0.1f, 0.05f}) {
        SCOPED_TRACE(dt);
        Counted* part = Counted::make(unit);
        unit->addChild(part);
        part->rotate(0.0f);
        std::vector<int> shown;
        for (int frame = 0; frame < 40; ++frame) {
            part->onUpdate(dt);
            // At 0.05 a frame stays up for more than one update, so only changes are recorded and
            // both paces give the same list.
            if (shown.empty() || shown.back() != part->getCurrentFrame())
                shown.push_back(part->getCurrentFrame());
            // Leaves before aiming again: a rotateTo() toward the frame already shown reports at
            // once and would count a second completion.
            if (part->completions > 0) break;
            part->rotateTo(8 * kFrameDegrees);
        }
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(part->completions, 1);
        EXPECT_FLOAT_EQ(part->getAngle(), 8 * kFrameDegrees);
    }
}

// Side 1 starts on frame 28 and side 2 on frame 12, which are 16 frames or half a turn apart. Body
// and turret start alike.
TEST_F(TurningTest, SidesStartFacingTheirEnemy) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* blue = place(1, test_support::kTankId, 2, 20);
    _BaseTank* red = place(2, test_support::kTankId, 2, 5);
    EXPECT_EQ(blue->getBody()->getChassis()->getCurrentFrame(), 28);
    EXPECT_EQ(blue->getBody()->getTurret()->getCurrentFrame(), 28);
    EXPECT_EQ(blue->getBody()->getChassis()->getFrameName(), "units/t_body0029.png");
    EXPECT_EQ(red->getBody()->getChassis()->getCurrentFrame(), 12);
    EXPECT_EQ(red->getBody()->getTurret()->getFrameName(), "units/t_turret0013.png");
}

TEST_F(TurningTest, ShortSheetKeepsItsFrameForDirectionsItLacks) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kShortSheetId, 2, 20);
    Chassis* chassis = unit->getBody()->getChassis();
    EXPECT_EQ(chassis->getFrameCount(), 10u);
    // The direction is tracked even when the sheet has no picture for it; only the picture shown
    // stays behind.
    EXPECT_EQ(chassis->getCurrentFrame(), 28);
    EXPECT_EQ(chassis->getFrameName(), "units/s_body0001.png");  // frame 28 is missing
    chassis->rotate(5 * kFrameDegrees);
    EXPECT_EQ(chassis->getFrameName(), "units/s_body0006.png");
    chassis->rotateTo(20 * kFrameDegrees);
    // The turn from 5 to 20 takes 15 frames, so 20 updates finish it. Pictures follow up to frame
    // 9, named 0010, and stay there.
    for (int k = 0; k < 20; ++k) chassis->onUpdate(1);
    EXPECT_EQ(chassis->getCurrentFrame(), 20);
    EXPECT_EQ(chassis->getFrameName(), "units/s_body0010.png");  // the last it has
}

TEST_F(TurningTest, FastTurningTankDrivesOffOnShortTurnsOnly) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* fast = place(1, test_support::kFastTankId, 2, 20);
    Chassis* chassis = fast->getBody()->getChassis();
    // The property is in thousandths of the unit that getSpeed() returns.
    const float normal = fast->getProperty(PROP_ROTATION_SPEED) / 1000;
    chassis->rotate(0.0f);
    chassis->rotateTo(3 * kFrameDegrees);
    EXPECT_FALSE(chassis->isReportingTurn());  // the step started at once
    EXPECT_FLOAT_EQ(chassis->getSpeed(), 0.05f);
    EXPECT_EQ(chassis->getPendingFrames().size(), 3u);
    // Back to frame 0, so the second turn is a full 8 frames and not the rest of the first.
    chassis->rotate(0.0f);
    chassis->rotateTo(8 * kFrameDegrees);
    EXPECT_TRUE(chassis->isReportingTurn());
    EXPECT_FLOAT_EQ(chassis->getSpeed(), normal);
    EXPECT_EQ(chassis->getPendingFrames().size(), 8u);

    // A tank without the flag turns at its own speed whatever the turn.
    Chassis* plain = place(1, test_support::kTankId, 6, 20)->getBody()->getChassis();
    plain->rotate(0.0f);
    plain->rotateTo(3 * kFrameDegrees);
    EXPECT_TRUE(plain->isReportingTurn());
}

// The chassis angle is 45 minus the direction: a direction of 90 gives -45 and one of 180 gives
// -135, so results may be negative and are not wrapped into 0 to 360.
TEST_F(TurningTest, AngleTowardACellRoundsToADirectionFrame) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 5, 20);
    const Chassis* chassis = unit->getBody()->getChassis();
    EXPECT_FLOAT_EQ(chassis->angleFromNode(5, 20), 45);  // its own cell
    EXPECT_FLOAT_EQ(chassis->angleFromNode(8, 20), 45);  // along the columns: 0 degrees
    EXPECT_FLOAT_EQ(chassis->angleFromNode(5, 17), 45 - 8 * kFrameDegrees);  // up: 90
    EXPECT_FLOAT_EQ(chassis->angleFromNode(2, 20), 45 - 16 * kFrameDegrees);
    // A half rounds up, which settles an angle lying exactly between two frames.
    EXPECT_EQ(component::toRounding(2.5), 3);
    EXPECT_EQ(component::toRounding(2.49), 2);
}

}  // namespace
