/*
 * Checks what is drawn over and around a unit: its health bar, its buff icons, the effect on its
 * body and the pair of effects shown on the map. The tests place a real unit in a battle, call the
 * overlay directly and read back its value, position, frame or children. The timed effects are
 * driven by advancing the battle's clock, and the last test checks that a paused battle holds them
 * still.
 */
#include "battlefield/tank/component/overlays.h"

#include <gtest/gtest.h>

#include "battlefield/bullet/effect.h"
#include "unit_fixture.h"
#include "utils/config/unit_tables.h"

namespace {

using namespace battlefield::tank;
using component::_BloodBar;
using component::_BuffEffect;

class OverlaysTest : public test_support::UnitFixture {};

TEST_F(OverlaysTest, BarSubtractsWithinZeroAndMaximumGivingOldMinusNew) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 2, 20);
    ASSERT_NE(unit, nullptr);
    _BloodBar* bar = unit->getBloodBar();
    ASSERT_NE(bar, nullptr);
    struct Case {
        int take, value, result;
    };
    // Each case starts from 200 of 300. Taking 250 stops at 0 and gives 200 - 0 = 200; taking -500
    // stops at the maximum and gives 200 - 300 = -100. The result is what was really taken, not
    // what was asked.
    for (const Case& c :
         {Case{250, 0, 200}, Case{-500, 300, -100}, Case{0, 200, 0}, Case{50, 150, 50}}) {
        SCOPED_TRACE(c.take);
        bar->show(200, 300);
        EXPECT_EQ(bar->setValueSub(c.take), c.result);
        EXPECT_EQ(bar->getValue(), c.value);
        EXPECT_EQ(bar->getMax(), 300);
    }
    bar->show(200, 300);
    // A maximum below the current value pulls the value down with it, from 200 to 150, so the bar
    // never shows more than full.
    bar->setMax(150);
    EXPECT_EQ(bar->getMax(), 150);
    EXPECT_EQ(bar->getValue(), 150);
    // The fill shows the share: (width - 2) x value / maximum.
    bar->show(150, 300);
    EXPECT_FLOAT_EQ(bar->getFill()->getTextureRect().size.width, (52 - 2) * 0.5f);
}

TEST_F(OverlaysTest, SideChangeTurnsTheFillRedAndKeepsTheValue) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 2, 20);
    place(2, test_support::kTankId, 2, 5);
    // The unit is hurt first so that the bar is not full. A side change that rebuilt the bar at
    // its maximum would then show up as a value other than 200.
    unit->underAttack(0, 100, 0);
    _BloodBar* bar = unit->getBloodBar();
    EXPECT_EQ(bar->getFill()->getFrameName(), _BloodBar::kGreen);
    unit->changeSide();
    EXPECT_EQ(bar->getFill()->getFrameName(), _BloodBar::kRed);
    EXPECT_EQ(bar->getValue(), 200);
    EXPECT_EQ(unit->getHP(), 200);
}

TEST_F(OverlaysTest, IconsStandByTheirCountAndBodyEffectsReplaceByBuff) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 2, 20);
    _BuffEffect* icons = unit->getBuffEffect();
    ASSERT_NE(icons, nullptr);
    EffectData a{test_support::kFixtureEffect, 0, 0}, b{test_support::kFixtureEffect, 0, 0};
    icons->updateEffect(&a, &b);
    ASSERT_NE(icons->getFirstIcon(), nullptr);
    ASSERT_NE(icons->getSecondIcon(), nullptr);
    // Two icons stand on either side of the centre, at 17 and -16. When the second goes, the first
    // moves to 0.
    EXPECT_EQ(icons->getFirstIcon()->getPositionX(), 17);
    EXPECT_EQ(icons->getSecondIcon()->getPositionX(), -16);
    icons->updateEffect(&a, nullptr);
    EXPECT_EQ(icons->getFirstIcon()->getPositionX(), 0);
    EXPECT_EQ(icons->getSecondIcon(), nullptr);
    icons->updateEffect(nullptr, &b);  // a second without a first
    EXPECT_EQ(icons->getFirstIcon(), nullptr);
    EXPECT_EQ(icons->getSecondIcon(), nullptr);

    BuffConfig three, five;
    three.bodyEffect = {test_support::kFixtureEffect, 0, 0};
    five.bodyEffect = {test_support::kFixtureEffect, 0, 0};
    icons->updateBodyEffect(3, &three, false);
    battlefield::bullet::Effect* first = icons->getBodyEffect();
    ASSERT_NE(first, nullptr);
    icons->updateBodyEffect(5, &five, false);
    EXPECT_EQ(icons->getBodyEffectBuff(), 5);
    EXPECT_NE(icons->getBodyEffect(), nullptr);
    // The new buff's effect replaced the old one instead of joining it. The count can be 1 because
    // both icons were removed by the call before.
    EXPECT_EQ(icons->getChildrenCount(), 1u);
    // The last argument asks for removal. Buff 3 no longer owns the effect, so its removal changes
    // nothing; just the owner, buff 5, can take it away below.
    icons->updateBodyEffect(3, &three, true);
    EXPECT_EQ(icons->getBodyEffectBuff(), 5);
    EXPECT_NE(icons->getBodyEffect(), nullptr);
    icons->updateBodyEffect(5, &five, true);
    EXPECT_EQ(icons->getBodyEffect(), nullptr);
}

}  // namespace

namespace {

using battlefield::tank::_BaseTank;

class BuffEffectsTest : public test_support::UnitFixture {};

TEST_F(BuffEffectsTest, MapPairFollowsTheUnitWaitsItsDelayAndEndsTogether) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 5, 20);
    place(2, test_support::kTankId, 5, 5);
    battlefield::tank::component::Body* body = unit->getBody();
    const EffectData a{test_support::kFixtureEffect, 4, 6}, b{test_support::kFixtureEffect, 0, 0};
    body->showBuffEffect(a, b, 0.5f, nullptr);
    ASSERT_NE(body->getBuffEffectA(), nullptr);
    ASSERT_NE(body->getBuffEffectB(), nullptr);
    EXPECT_FALSE(body->getBuffEffectA()->isVisible());
    // 0.55 s is just past the 0.5 s delay, and short enough that the three-frame effect has not
    // yet run out.
    battle.h.advance(0.55);
    EXPECT_TRUE(body->getBuffEffectA()->isVisible());
    EXPECT_TRUE(body->getBuffEffectB()->isVisible());
    const engine::Point at = unit->getPosition();
    const float scale = body->getScale();
    // The effect's own x offset of 4 is scaled with the body before it is added to the unit's
    // position.
    EXPECT_FLOAT_EQ(body->getBuffEffectA()->getPositionX(), at.x + 4 * scale);
    // Three frames at 24 a second: A's end ends the pair.
    battle.h.advance(0.3);
    EXPECT_EQ(body->getBuffEffectA(), nullptr);
    EXPECT_EQ(body->getBuffEffectB(), nullptr);
}

}  // namespace

namespace {

class BodyPauseTest : public test_support::UnitFixture {};

TEST_F(BodyPauseTest, BuffEffectsHoldWhileTheBattleIsPaused) {
    ASSERT_NO_FATAL_FAILURE(open());
    battlefield::tank::_BaseTank* unit = place(1, test_support::kTankId, 5, 20);
    place(2, test_support::kTankId, 5, 5);
    battlefield::tank::component::Body* body = unit->getBody();
    const EffectData a{test_support::kFixtureEffect, 0, 0}, none{};
    body->showBuffEffect(a, none, 0, nullptr);
    ASSERT_NE(body->getBuffEffectA(), nullptr);
    battle.map->pause();
    const unsigned frame = body->getBuffEffectA()->getFrameIndex();
    // Three frames at 24 a second last 0.125 s, so half a second would have ended the effect, had
    // it not been held.
    battle.h.advance(0.5);
    ASSERT_NE(body->getBuffEffectA(), nullptr);
    EXPECT_EQ(body->getBuffEffectA()->getFrameIndex(), frame);
    battle.map->play();
    battle.h.advance(0.5);
    EXPECT_EQ(body->getBuffEffectA(), nullptr);  // it ran to its end
}

}  // namespace
