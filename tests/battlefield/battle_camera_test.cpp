// The battle scene's camera and touches through the harness's touch driver,
// and the marks left on the map (shake, miss sign, craters, a unit's copy),
// over the battle fixture at 60 Hz.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battlefield/battle_map.h"
#include "battlefield/tank/base_tank.h"
#include "battlefield/tank/tank_factory.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/sprite_frame.h"
#include "engine/core/action.h"
#include "engine/draw/sprite.h"
#include "engine/tiled/tile_map.h"
#include "utils/config/army_tables.h"
#include "utils/config/cells.h"

namespace {

using battlefield::_BattleMap;
using battlefield::MapNode;
using test_support::BattleFixture;
using test_support::kFixtureStage;

// The tests call start() themselves instead of SetUp, because the battle type differs between them
// and one test needs a battle without a tiled map.
class BattleCameraTest : public ::testing::Test {
protected:
    // Drag bounds x [100, 1100], y [-300, 200]; the map at (500, 0), scale 1.
    void start(int type = 1) {
        // Left and width give the x bounds, 100 and 100 + 1000 = 1100; up and height give the y
        // bounds, -300 and -300 + 500 = 200. The settings are added before the battle opens.
        battle.ini +=
            "MapDragLeft=100\nMapDragUp=-300\nMapDragWidth=1000\nMapDragHeight=500\n"
            "BulletMissEffect=1\n";
        battle.open();
        map = battle.map;
        map->runWithMap(type, kFixtureStage);
        map->setScale(1);
        tiled = map->getTitleMap();
        // A fatal assertion leaves only this helper, not the calling test; it keeps the next line
        // from using a null map.
        ASSERT_NE(tiled, nullptr);
        tiled->setPosition(500, 0);
    }
    engine::Point position() const { return tiled->getPosition(); }

    BattleFixture battle;
    _BattleMap* map = nullptr;
    engine::TileMap* tiled = nullptr;
};

TEST_F(BattleCameraTest, ADragMovesTheMapOnlyOnceTheTouchIsTwelveUnitsFromItsStart) {
    start();
    engine::test::TouchDriver& touch = battle.h.touch();
    touch.down({600, 300});
    touch.move({611, 311});
    // The distance counts per axis: 11 in x and 11 in y are about 15.6 in a straight line, yet the
    // map stays.
    EXPECT_EQ(position(), engine::Point(500, 0));
    touch.move({612, 300});  // 12 in x: the map follows this move
    // The map follows the step from the last touch point, not from the start: (612, 300) - (611,
    // 311) = (1, -11). The moves below the threshold are thus not made up for with a jump.
    EXPECT_EQ(position(), engine::Point(501, -11));
    touch.up({612, 300});

    touch.down({600, 300});
    touch.move({600, 312});
    // Again the whole step counts: 12 in y brings -11 to 1. This drag starts from where the first
    // one left the map.
    EXPECT_EQ(position(), engine::Point(501, 1));
    // Held at the view bounds.
    touch.move({2600, -3000});
    // The step of (2000, -3312) would carry the map far outside, so each axis stops at its own
    // bound.
    EXPECT_EQ(position(), engine::Point(1100, -300));
    touch.up({2600, -3000});
}

TEST_F(BattleCameraTest, PinchingZoomsFromTheSecondMoveAndStaysStrictlyInsideItsRange) {
    start();
    struct Case {
        float scale, d0, d1, expected;
    };
    // Two steps: the first records the distance, the second zooms by the
    // change over 1000.
    const Case cases[] = {
        {1.19f, 60, 100, 1.19f},  // 1.21 refused
        {1.0f, 90, 100, 1.005f},  // outward
        {1.0f, 100, 60, 0.98f},   // inward
        {0.52f, 100, 60, 0.52f},  // 0.50 refused
    };
    for (const Case& c : cases) {
        // Set anew for each case, so no case builds on the zoom of the one before.
        map->setScale(c.scale);
        battle.h.touch().pinch({640, 360}, c.d0, c.d1, 2);
        EXPECT_FLOAT_EQ(map->getScale(), c.expected) << c.scale << " " << c.d0 << "->" << c.d1;
    }
    // A pinch's end is no single-touch end, and does not move the map.
    EXPECT_EQ(position(), engine::Point(500, 0));
}

TEST_F(BattleCameraTest, TheViewBoundsWidenWhenZoomedOutAndCentreWhenZoomedIn) {
    start();
    struct Case {
        float scale;
        int minX, maxX, minY, maxY;
    };
    // The span is the drag size times the scale. At 0.8 it is 800 by 400 and the upper bounds 1100
    // and 200 stay in place. At 1.1 it is 1100 by 550, and the extra 100 and 50 are shared equally
    // by both ends: 50 to 1150 and -325 to 225.
    const Case cases[] = {
        {1.0f, 100, 1100, -300, 200},
        {0.8f, 300, 1100, -200, 200},
        {1.1f, 50, 1150, -325, 225},
    };
    for (const Case& c : cases) {
        map->setScale(c.scale);
        const _BattleMap::ViewBounds b = map->getViewBounds();
        EXPECT_EQ(b.minX, c.minX) << c.scale;
        EXPECT_EQ(b.maxX, c.maxX) << c.scale;
        EXPECT_EQ(b.minY, c.minY) << c.scale;
        EXPECT_EQ(b.maxY, c.maxY) << c.scale;
    }
}

TEST_F(BattleCameraTest, FocusShowsAPointAtOnceOrByOneTaggedMoveThatTheNextReplaces) {
    start();
    // The map's position is (1289, 766) minus the point, so the point (689, 666) gives (600, 100).
    engine::Point p{153 + 1136 - 600, 1588 - 822 - 100};  // shown at (600, 100)
    map->setMapFocus(p, false);
    // The argument is also a result: setMapFocus overwrites the point with the map position it has
    // chosen, so a caller who still needs the point must keep a copy.
    EXPECT_EQ(p, engine::Point(600, 100));
    EXPECT_EQ(position(), engine::Point(600, 100));

    engine::Point far{-5000, -5000};  // held at the view bounds
    map->setMapFocus(far, true);
    // The raw result (6289, 5766) is cut to the bounds. The argument holds the goal at once, while
    // the map itself has not moved yet because no frame has run.
    EXPECT_EQ(far, engine::Point(1100, 200));
    EXPECT_EQ(position(), engine::Point(600, 100));
    ASSERT_NE(tiled->getActionByTag(_BattleMap::kFocusTag), nullptr);
    engine::Point again{153 + 1136 - 700, 1588 - 822};
    map->setMapFocus(again, true);
    // One running action means that the move to the far point is gone. If both ran, they would
    // pull the map to different goals.
    EXPECT_EQ(tiled->getNumberOfRunningActions(), 1u);
    battle.h.advance(1);
    EXPECT_EQ(position(), engine::Point(700, 0));
}

TEST_F(BattleCameraTest, AShakeRunsEightMovesFourTimesOnTheSceneAndEndsWhereItBegan) {
    start();
    // The shake moves the scene node and not the tiled map in it, so it is this position that has
    // to come back.
    const engine::Point at = map->getPosition();
    map->shack();
    map->shack();  // replaces the first
    // Without the replacement two shakes would overlap, and the second would take a shifted
    // position as its start.
    EXPECT_EQ(map->getNumberOfRunningActions(), 1u);
    battle.h.frame();
    EXPECT_NE(map->getPosition(), at);
    battle.h.advance(0.5);
    EXPECT_EQ(map->getActionByTag(_BattleMap::kShakeTag), nullptr);
    // Compared as floats with a tolerance, since the position has gone through many small moves.
    EXPECT_FLOAT_EQ(map->getPositionX(), at.x);
    EXPECT_FLOAT_EQ(map->getPositionY(), at.y);
}

// ---- craters and the miss sign ----

class CraterTest : public BattleCameraTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start());
        // The frames carry no picture, only the names by which a crater finds its frame. The list
        // follows the crater types from 1 to 6, so type 2 is crater_small.png and type 3 is
        // crater_mid.png.
        for (const char* name : {"crater_little.png", "crater_small.png", "crater_mid.png",
                                 "crater_big.png", "crater_huge.png", "crater_huger.png"})
            engine::SpriteFrameCache::instance().addSpriteFrame(engine::SpriteFrame::create(),
                                                                name);
        cell = map->getNode(5, 5);
        at = cell->getNodePosition();
    }
    // The shooters' units read their row while the map leaves, so the map
    // leaves before the row goes.
    ~CraterTest() override {
        // This body runs before record and shooterConfig are destroyed, whereas the battle, a
        // member of the base class, would go only after them. The pointer is then cleared because
        // the map has left the scene.
        if (battle.map != nullptr) battle.map->removeFromParentAndCleanup(true);
        battle.map = nullptr;
    }
    // A tank shooter's row and record, with the given crater kinds.
    battlefield::TankData* shooterRecord(const std::array<int, 5>& craters) {
        shooterConfig.type = 1;
        shooterConfig.craterIds = craters;
        record.config = &shooterConfig;
        return &record;
    }
    MapNode* cell = nullptr;
    engine::Point at;
    TankConfig shooterConfig;
    battlefield::TankData record;
};

TEST_F(CraterTest, ASecondCraterOnACellFadesTheFirstOverOneSecondAndTheSecondStaysFaded) {
    map->addCrater(2, at);
    // Retained, because the faded crater leaves its layer and is still examined afterwards.
    engine::Retained<engine::Sprite> first(cell->crater);
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first->getParent(), map->getCraterLayer());
    battle.h.advance(3);
    EXPECT_EQ(first->getOpacity(), 255);
    // The same place given as two numbers. The cell remembers only its newest crater, so from here
    // on the first one is reached through the retained pointer alone.
    map->addCrater(4, at.x, at.y);
    engine::Sprite* second = cell->crater;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.get());
    battle.h.advance(0.5);
    EXPECT_GT(first->getOpacity(), 0);
    EXPECT_LT(first->getOpacity(), 255);
    // 0.5 + 0.55 = 1.05 s, a few frames more than the fade of one second needs. The second crater
    // is still at full opacity then, since its own fade starts later.
    battle.h.advance(0.55);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getOpacity(), 255);
    battle.h.advance(5);  // 6.05 s: fading
    EXPECT_LT(second->getOpacity(), 255);
    battle.h.advance(5);  // 11.05 s: faded, still in the layer
    EXPECT_EQ(second->getOpacity(), 0);
    EXPECT_EQ(second->getParent(), map->getCraterLayer());
}

TEST_F(CraterTest, ATypeOutsideOneToSixMakesNoCraterButTheOldOneStillFades) {
    map->addCrater(1, at);
    engine::Retained<engine::Sprite> first(cell->crater);
    map->addCrater(7, at);
    // The cell forgets its old crater although no new one takes its place.
    EXPECT_EQ(cell->crater, nullptr);
    battle.h.advance(1.05);
    EXPECT_EQ(first->getParent(), nullptr);
    map->addCrater(0, at);
    EXPECT_EQ(map->getCraterLayer()->getChildrenCount(), 0u);
}

TEST_F(CraterTest, AMissShowsTheSignWhereTheShotFellAndADrawnCraterOfTheShooters) {
    engine::Retained<battlefield::tank::_BaseTank> shooter(
        battlefield::tank::_TankFactory::getInstance()->create(1, shooterRecord({0, 0, 3, 0, 0})));
    ASSERT_NE(shooter.get(), nullptr);
    engine::Retained<engine::Node> shot(engine::Node::create());
    for (int k = 0; k < 20; ++k) {
        // k runs through columns 0 to 9 of row 3 and then of row 4, so each miss falls on a fresh
        // cell; k = 13 gives (3, 4). The crater found there can only come from this miss.
        MapNode* where = map->getNode(k % 10, k / 10 + 3);
        shot->setPosition(where->getNodePosition());
        map->miss(shooter.get(), shot.get());
        ASSERT_NE(where->crater, nullptr);
        // The shooter's only entry that is not 0 is 3. The zeroes around it neither suppress the
        // crater nor change its type.
        EXPECT_EQ(where->crater->getFrameName(), "crater_mid.png");
    }
    // The signs end themselves.
    EXPECT_GT(map->getEffectLayer()->getChildByTag(1)->getChildrenCount(), 0u);
    battle.h.advance(1);
    EXPECT_EQ(map->getEffectLayer()->getChildByTag(1)->getChildrenCount(), 0u);

    // Without crater kinds only the sign shows.
    shooterConfig.craterIds = {0, 0, 0, 0, 0};
    // A cell the loop did not touch; one with an earlier crater would not show that this miss made
    // none.
    MapNode* bare = map->getNode(15, 20);
    shot->setPosition(bare->getNodePosition());
    map->miss(shooter.get(), shot.get());
    EXPECT_EQ(bare->crater, nullptr);
}

TEST_F(CraterTest, CraterEntriesTwoThenZeroesAlwaysGiveTypeTwo) {
    engine::Retained<battlefield::tank::_BaseTank> shooter(
        battlefield::tank::_TankFactory::getInstance()->create(1, shooterRecord({2, 0, 0, 0, 0})));
    engine::Retained<engine::Node> shot(engine::Node::create());
    shot->setPosition(at);
    // Repeated because one miss would not show that a zero entry is never drawn.
    for (int k = 0; k < 30; ++k) {
        map->miss(shooter.get(), shot.get());
        ASSERT_NE(cell->crater, nullptr);
        EXPECT_EQ(cell->crater->getFrameName(), "crater_small.png");
    }
}

// ---- free cells ----

TEST_F(BattleCameraTest, FreeCellsComeFromTheFirstRingThatHasAny) {
    start();
    // Cells are numbered row by row with 20 to a row, so (6, 4) is 4 * 20 + 6 = 86.
    const auto index = [](int i, int j) { return j * 20 + i; };
    // Ring 1 of (5, 5) blocked but one cell; radius 0 finds it alone.
    for (int x = 4; x <= 6; ++x)
        for (int y = 4; y <= 6; ++y) map->getNode(x, y)->blocked = !(x == 6 && y == 4);
    EXPECT_EQ(map->getNearNode(5, 5, 0), std::vector<int>{index(6, 4)});
    map->getNode(6, 4)->blocked = true;
    // Ring 2 entirely, columns outer, rows inner (the centre itself is blocked).
    const std::vector<int> ring2 = map->getNearNode(5, 5, 0);
    // The ring is the border of a 5 by 5 square: 25 - 9 = 16 cells.
    EXPECT_EQ(ring2.size(), 16u);
    EXPECT_EQ(ring2.front(), index(3, 3));
    EXPECT_EQ(ring2[1], index(3, 4));
    EXPECT_EQ(ring2.back(), index(7, 7));
    EXPECT_EQ(map->getNearNode(5, 5, 2), ring2);
    // A radius of 1 is a limit: with ring 1 full the search does not go on to ring 2, as it does
    // with radius 0.
    EXPECT_TRUE(map->getNearNode(5, 5, 1).empty());
    // At the corner only cells of the grid count, the free centre with them.
    EXPECT_EQ(map->getNearNode(0, 0, 1).size(), 4u);
}

// ---- aiming ----

TEST_F(BattleCameraTest, AnAimedPointerFollowsTheTouchScaledToTheMapAndTheTouchEndEndsTheAim) {
    start();
    engine::Retained<engine::Node> pointer(engine::Node::create());
    map->getSkillAreaLayer()->addChild(pointer.get());
    map->setSkillArea(pointer.get());
    engine::test::TouchDriver& touch = battle.h.touch();
    touch.down({640, 360});
    EXPECT_TRUE(map->isAiming());
    // Read after the touch went down, so whatever the touch itself did to the pointer is already
    // included.
    const engine::Point start = pointer->getPosition();
    touch.move({650, 370});
    // 10 units of touch become 10 * 3976 / 1280 = 31.0625 in x and 10 * 2016 / 720 = 28 in y. The
    // move is shorter than the 12 units a map drag needs, so aiming has no such threshold.
    EXPECT_FLOAT_EQ(pointer->getPositionX(), start.x + 10 * (3976.0f / 1280));
    EXPECT_FLOAT_EQ(pointer->getPositionY(), start.y + 10 * (2016.0f / 720));
    touch.up({650, 370});
    EXPECT_FALSE(map->isAiming());
}

TEST_F(BattleCameraTest, InTheTutorialBattleATouchEndKeepsTheAimAndOnlyACancelEndsIt) {
    start(3);
    engine::Retained<engine::Node> pointer(engine::Node::create());
    map->getSkillAreaLayer()->addChild(pointer.get());
    map->setSkillArea(pointer.get());
    engine::test::TouchDriver& touch = battle.h.touch();
    touch.down({640, 360});
    const engine::Point start = pointer->getPosition();
    touch.move({700, 400});  // the tutorial does not let the pointer move
    EXPECT_EQ(pointer->getPosition(), start);
    touch.up({700, 400});
    EXPECT_TRUE(map->isAiming());
    // The first touch has already ended, so the cancel needs a touch of its own.
    touch.down({640, 360});
    touch.cancel();
    EXPECT_FALSE(map->isAiming());
}

TEST_F(BattleCameraTest, WithoutATiledMapTouchesAreRefused) {
    // The battle is opened but never run with a map, so there is no tiled map yet. The touches go
    // straight to the map's handlers.
    battle.open();
    map = battle.map;
    engine::Touch* touch = engine::Touch::create(0, {100, 100});
    EXPECT_FALSE(map->touchBegan(touch));
    map->touchMoved(touch);  // nothing to move
}

}  // namespace
