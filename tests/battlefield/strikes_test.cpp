// Air strikes and bombardments: planes and bombs of an area, the damage's
// sweep, the shells' timing, the terrain buff left behind, the pause and the
// end of a battle during both.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "battlefield/battle_map.h"
#include "battlefield/buff/buff_manager.h"
#include "battlefield/skill/air_craft.h"
#include "battlefield/skill/air_craft_new.h"
#include "battlefield/skill/bomb_craft.h"
#include "commander_fixture.h"
#include "engine/ui/image_view.h"

namespace {

using battlefield::_BattleMap;
using battlefield::MapNode;
using battlefield::skill::_AirCraft;
using battlefield::skill::_AirCraftNew;
using battlefield::skill::_BombCraft;
using battlefield::tank::_BaseTank;
using test_support::kTankId;
using test_support::TableRow;

// Fills the skill, bullet, buff and general tables before a battle opens. A test then starts with
// the generals it needs, places units, and casts with aimAt(index, column, row), where the index
// is the general's place in the list given to start.
class StrikeTest : public test_support::CommanderFixture {
protected:
    StrikeTest() {
        // 70: a 3 x 4 air strike; 71: 6 x 2; 72: a one-shell bombardment of
        // 3 x 3 that leaves terrain buff 64; 73: the same without a buff chance.
        const TableRow strike = {{"kind", "4"},
                                 {"value", "100;0"},
                                 {"value6", "40"},
                                 {"bullet", "80"},
                                 {"opposingSide", "1"}};
        // Both rows begin as copies of the shared strike row and differ in id and area alone, so
        // differences between the two strikes' tests come from the area's shape.
        TableRow a = strike, b = strike;
        a.push_back({"id", "70"});
        a.push_back({"area", "3;4"});
        b.push_back({"id", "71"});
        b.push_back({"area", "6;2"});
        skill(a);
        skill(b);
        skill({{"id", "72"},
               {"kind", "14"},
               {"value", "100;0"},
               {"bullet", "81"},
               {"buff", "64"},
               {"auxValue", "50"},
               {"area", "3;3"},
               {"opposingSide", "1"}});
        skill({{"id", "73"},
               {"kind", "14"},
               {"value", "100;0"},
               {"bullet", "81"},
               {"area", "3;3"},
               {"opposingSide", "1"}});
        // value3 is the number of shells in a bombardment: 1 for bullet 81, 3 for bullet 82 below.
        // Bullet 80 serves the air strikes and has a speed and an image instead.
        bullets = {{{"id", "80"},
                    {"speed", "40"},
                    {"image", "battle/shell.png"},
                    {"explosionEffects", "1"},
                    {"craterKind", "1"}},
                   {{"id", "81"}, {"value3", "1"}, {"explosionEffects", "1"}, {"craterKind", "1"}}};
        // 74: a bombardment of one cell with three shells of 50.
        skill({{"id", "74"},
               {"kind", "14"},
               {"value", "50;0"},
               {"bullet", "82"},
               {"area", "1;1"},
               {"opposingSide", "1"}});
        bullets.push_back(
            {{"id", "82"}, {"value3", "3"}, {"explosionEffects", "1"}, {"craterKind", "1"}});
        buffs = {{{"id", "64"}, {"kind", "3"}, {"duration", "10;0"}}};
        // General 500 + id carries skill id, so start({570}) gives the 3 x 4 strike and
        // start({574}) the three-shell bombardment.
        for (int id = 70; id <= 74; ++id) general(500 + id, id);
    }

    // Gives the strike added last, or null once the list is empty, which is how tests see that a
    // strike has ended. The cast is unchecked: do not call this while an _AirCraft from launch()
    // is in the same list.
    _AirCraftNew* strike() {
        engine::Array* planes = battle.map->getPlanes();
        return planes->count() ? static_cast<_AirCraftNew*>(planes->snapshot().back()) : nullptr;
    }
    // Works as strike() does, for bombardments: the last one added, or null when none is left.
    // Tests compare it with null to see that a bombardment is over.
    _BombCraft* shells() {
        engine::Array* crafts = battle.map->getBombCrafts();
        return crafts->count() ? static_cast<_BombCraft*>(crafts->snapshot().back()) : nullptr;
    }
    // The frame (from now) at which each unit first lost HP, within n frames.
    std::map<_BaseTank*, int> hitFrames(const std::vector<_BaseTank*>& units, int n) {
        // A unit that is never hit has no entry, so callers check the size before they use at().
        // Units must start at full HP, since one already damaged would be recorded at frame 1. All
        // n frames are run even when every unit has been hit.
        std::map<_BaseTank*, int> hit;
        for (int f = 1; f <= n; ++f) {
            battle.h.frame();
            for (_BaseTank* u : units)
                if (!hit.count(u) && u->getHP() < u->getMaxHP()) hit[u] = f;
        }
        return hit;
    }
};

// The area is laid around the aimed cell: from 10 - 3/2 = 9 it spans three columns, from 10 - 4/2
// = 8 four rows. There is one plane for each row, so plane k belongs to row 8 + k.
TEST_F(StrikeTest, AThreeByFourStrikeSendsFourPlanesAlternatingBetweenTheFirstTwoColumns) {
    ASSERT_NO_FATAL_FAILURE(start({570}));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 10, 10);
    ASSERT_NO_FATAL_FAILURE(aimAt(0, 10, 10));  // area columns 9-11, rows 8-11
    _AirCraftNew* s = strike();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->getPlanes()->count(), 4u);
    // Every plane flies the same path from its own cell: the same offset.
    const int column[] = {9, 10, 9, 10};
    std::vector<engine::Point> offsets;
    for (int k = 0; k < 4; ++k) {
        auto* plane = static_cast<engine::Node*>(s->getPlanes()->objectAtIndex(k));
        // Taking away the position of the expected cell leaves the plane's lead over it. If a
        // plane had been sent to another column, its lead would differ from that of plane 0 by far
        // more than the half point allowed.
        offsets.push_back(plane->getPosition() -
                          battle.map->getNode(column[k], 8 + k)->getNodePosition());
    }
    for (int k = 1; k < 4; ++k) {
        EXPECT_NEAR(offsets[k].x, offsets[0].x, 0.5f) << k;
        EXPECT_NEAR(offsets[k].y, offsets[0].y, 0.5f) << k;
    }
    // Bombs on every second cell of each row.
    std::map<int, std::vector<int>> bombColumns;
    for (engine::EngineObject* o : s->getBombs()->snapshot()) {
        auto* bomb = static_cast<engine::Node*>(o);
        // A bomb's tag is the index of its plane and its user data is the cell it falls on.
        // Grouping by tag keeps the order of the bomb list, and the vectors compared below depend
        // on that order.
        bombColumns[bomb->getTag()].push_back(static_cast<MapNode*>(bomb->getUserData())->i);
    }
    // Planes 0 and 2 start at column 9 and bomb 9 and 11. Planes 1 and 3 start at column 10; their
    // next bomb would fall on 12, outside columns 9-11, so they carry one each.
    EXPECT_EQ(bombColumns[0], (std::vector<int>{9, 11}));
    EXPECT_EQ(bombColumns[1], (std::vector<int>{10}));
    EXPECT_EQ(bombColumns[2], (std::vector<int>{9, 11}));
    EXPECT_EQ(bombColumns[3], (std::vector<int>{10}));
}

TEST_F(StrikeTest, TheDamageReachesTheFirstColumnWhenTheFirstBombLandsThenOneColumnAnUpdate) {
    ASSERT_NO_FATAL_FAILURE(start({570}));
    place(1, kTankId, 5, 25);
    // One unit stands in each column of the area, all in the same row, so the frames of their hits
    // show the sweep. Column 12 is the first one outside and must stay unharmed.
    std::vector<_BaseTank*> row = {place(2, kTankId, 9, 9), place(2, kTankId, 10, 9),
                                   place(2, kTankId, 11, 9)};
    _BaseTank* outside = place(2, kTankId, 12, 9);
    ASSERT_NO_FATAL_FAILURE(aimAt(0, 10, 10));
    _AirCraftNew* s = strike();
    ASSERT_NE(s, nullptr);
    // The wait is read before any frame runs, because it is compared with the time counted from
    // the cast.
    const float wait = s->getFirstBombWait();
    EXPECT_LT(s->getColumnInterval(), 0);  // two bombs a plane: no interval
    // The first landing, seen as the first bomb leaving.
    const size_t bombs = s->getBombs()->count();
    int landing = 0;
    std::map<_BaseTank*, int> hit;
    // Runs until all three units are hit, or for 600 frames (10 s) at most. A landing of 0 stands
    // for not seen yet, which works because frames are counted from 1.
    for (int f = 1; f <= 600 && hit.size() < row.size(); ++f) {
        battle.h.frame();
        if (landing == 0 && s->getBombs()->count() < bombs) landing = f;
        for (_BaseTank* u : row)
            if (!hit.count(u) && u->getHP() < u->getMaxHP()) hit[u] = f;
    }
    ASSERT_EQ(hit.size(), 3u);
    // Frames become seconds at 60 a second, with a frame and a half of slack. The next check ties
    // the same hit to the bomb's disappearance, so both the announced wait and the visible landing
    // must agree with the damage.
    EXPECT_NEAR(hit[row[0]] / 60.0, wait, 1.5 / 60);
    EXPECT_LE(std::abs(hit[row[0]] - landing), 1);
    // The sweep takes one column an update, so the hits fall on successive frames: if column 9 is
    // hit at frame 100, column 10 is hit at 101 and column 11 at 102.
    EXPECT_EQ(hit[row[1]], hit[row[0]] + 1);
    EXPECT_EQ(hit[row[2]], hit[row[0]] + 2);
    EXPECT_EQ(outside->getHP(), outside->getMaxHP());
}

TEST_F(StrikeTest, AWideStrikeHitsOneMoreColumnEachInterval) {
    ASSERT_NO_FATAL_FAILURE(start({571}));
    place(1, kTankId, 5, 25);
    std::vector<_BaseTank*> row;
    // Six columns around the aimed cell begin at 10 - 6/2 = 7, so there is a unit in each of
    // columns 7 to 12, and row 10 is the second of the two rows.
    for (int i = 7; i <= 12; ++i) row.push_back(place(2, kTankId, i, 10));
    ASSERT_NO_FATAL_FAILURE(aimAt(0, 10, 10));  // columns 7-12, rows 9-10
    _AirCraftNew* s = strike();
    ASSERT_NE(s, nullptr);
    const float interval = s->getColumnInterval();
    // An interval no longer than a frame could not be told apart from the one-column-an-update
    // sweep of the narrow strike, so the timing below would prove nothing.
    ASSERT_GT(interval, 1.0f / 60);
    const std::map<_BaseTank*, int> hit = hitFrames(row, 900);
    ASSERT_EQ(hit.size(), row.size());
    // Each hit is measured from the first one, not from its neighbour, so small errors cannot add
    // up: column 12 is k = 5 and must come five intervals after column 7, within a frame and a
    // half.
    for (size_t k = 1; k < row.size(); ++k)
        EXPECT_NEAR((hit.at(row[k]) - hit.at(row[0])) / 60.0, k * interval, 1.5 / 60) << k;
    // The strike leaves when its planes are out; the pointer went with the last column.
    EXPECT_TRUE(battle.h.advanceUntil([&] { return strike() == nullptr; }, 30));
    EXPECT_EQ(battle.map->getSkillAreaLayer()->getChildrenCount(), 0u);
}

TEST_F(StrikeTest, AOneShellBombardmentHitsTheAreaOnceASecondAfterTheCastAndLeavesItsTerrainBuff) {
    ASSERT_NO_FATAL_FAILURE(start({572}));
    place(1, kTankId, 5, 25);
    // Two opposite corners and the centre of the 3 x 3 area are occupied, which shows that a
    // single shell damages the whole area and not just the aimed cell.
    std::vector<_BaseTank*> area = {place(2, kTankId, 9, 9), place(2, kTankId, 10, 10),
                                    place(2, kTankId, 11, 11)};
    _BaseTank* outside = place(2, kTankId, 13, 13);
    ASSERT_NO_FATAL_FAILURE(aimAt(0, 10, 10));
    ASSERT_NE(shells(), nullptr);
    EXPECT_EQ(shells()->getCells().size(), 9u);
    // The shell is due at frame 60, so 120 frames leave a second to spare and still record the
    // right frame if the hit came late.
    const std::map<_BaseTank*, int> hit = hitFrames(area, 120);
    ASSERT_EQ(hit.size(), 3u);
    for (_BaseTank* u : area) {
        EXPECT_NEAR(hit.at(u), 60, 1);
        EXPECT_EQ(u->getHP(), u->getMaxHP() - 100);
    }
    // Three further seconds give a second shell or a lingering hit time to show itself; the HP
    // must still be down by exactly 100.
    battle.h.advance(3);
    for (_BaseTank* u : area) EXPECT_EQ(u->getHP(), u->getMaxHP() - 100);  // once
    EXPECT_EQ(outside->getHP(), outside->getMaxHP());
    EXPECT_EQ(shells(), nullptr);  // over with its explosion
    const auto& terrain = battlefield::buff::BuffManager::getInstance()->getTerrarinBuffs();
    ASSERT_EQ(terrain.size(), 1u);
    // i0 and j0 are the lowest column and row of the area, 10 - 3/2 = 9 for both, not the aimed
    // cell itself.
    EXPECT_EQ(terrain[0]->i0, 9);
    EXPECT_EQ(terrain[0]->j0, 9);
    EXPECT_EQ(battle.map->getSkillAreaLayer()->getChildrenCount(), 0u);
}

TEST_F(StrikeTest, ABombardmentWithoutABuffChanceLeavesNoTerrainBuff) {
    ASSERT_NO_FATAL_FAILURE(start({573}));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 10, 10);
    ASSERT_NO_FATAL_FAILURE(aimAt(0, 10, 10));
    // Skill 73 has neither a buff nor an auxValue. Three seconds go well past the landing at 1 s,
    // and the bombardment is seen to be over, so the empty buff list is not just read too early.
    battle.h.advance(3);
    EXPECT_EQ(shells(), nullptr);
    EXPECT_TRUE(battlefield::buff::BuffManager::getInstance()->getTerrarinBuffs().empty());
}

TEST_F(StrikeTest, ABombardmentOfOneCellWithSeveralShellsHitsThatCellAgainAndEnds) {
    ASSERT_NO_FATAL_FAILURE(start({574}));
    place(1, kTankId, 5, 25);
    _BaseTank* target = place(2, kTankId, 10, 10);
    _BaseTank* beside = place(2, kTankId, 11, 10);
    ASSERT_NO_FATAL_FAILURE(aimAt(0, 10, 10));
    _BombCraft* b = shells();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->getCells().size(), 1u);
    ASSERT_EQ(b->getShellCount(), 3);
    // A shell at 1 s, then every 0.3 s, each on the one cell.
    std::vector<int> hits;
    // The HP is compared with the frame before, not with the maximum as in hitFrames, because here
    // every separate drop counts and not just the first.
    float last = target->getHP();
    for (int f = 1; f <= 180; ++f) {
        battle.h.frame();
        if (target->getHP() < last) hits.push_back(f);
        last = target->getHP();
    }
    ASSERT_EQ(hits.size(), 3u);
    // 0.3 s is 18 frames at 60 a second, so the three hits are expected near frames 60, 78 and 96,
    // all well within the 180 frames run.
    EXPECT_NEAR(hits[0], 60, 1);
    EXPECT_NEAR(hits[1] - hits[0], 18, 1);
    EXPECT_NEAR(hits[2] - hits[1], 18, 1);
    // Three shells of 50 take 150. The unit in the next column is untouched, so the later shells
    // do not stray from an area of one cell.
    EXPECT_EQ(target->getHP(), target->getMaxHP() - 150);
    EXPECT_EQ(beside->getHP(), beside->getMaxHP());
    EXPECT_EQ(shells(), nullptr);
    EXPECT_EQ(battle.map->getSkillAreaLayer()->getChildrenCount(), 0u);
}

TEST_F(StrikeTest, PausingFreezesPlanesBombsTheTimerAndTheStrikesClock) {
    ASSERT_NO_FATAL_FAILURE(start({570, 572}));
    place(1, kTankId, 5, 25);
    _BaseTank* target = place(2, kTankId, 10, 10);
    ASSERT_NO_FATAL_FAILURE(aimAt(0, 10, 10));
    ASSERT_NO_FATAL_FAILURE(aimAt(1, 10, 10));
    // Five frames put both attacks under way but stay far from the shell's landing at frame 60, so
    // the target still has full HP when the pause comes.
    battle.h.frames(5);
    _AirCraftNew* s = strike();
    ASSERT_NE(s, nullptr);
    battle.map->pause();
    // Positions are stored planes first, then bombs. The loop after the wait must walk the lists
    // in the same order, because k alone pairs an object with its old position.
    std::vector<engine::Point> before;
    for (engine::Array* list : {s->getPlanes(), s->getBombs()})
        for (engine::EngineObject* o : list->snapshot())
            before.push_back(static_cast<engine::Node*>(o)->getPosition());
    const float left = s->getTimeLeft();
    // Two seconds are twice the shell's delay. A timer that ignored the pause would have fired by
    // now and the target would have lost HP.
    battle.h.advance(2);
    EXPECT_FLOAT_EQ(s->getTimeLeft(), left);
    EXPECT_EQ(target->getHP(), target->getMaxHP());  // the shell's second did not pass
    size_t k = 0;
    for (engine::Array* list : {s->getPlanes(), s->getBombs()})
        for (engine::EngineObject* o : list->snapshot()) {
            EXPECT_EQ(static_cast<engine::Node*>(o)->getPosition(), before[k]) << k;
            ++k;
        }
    battle.map->play();
    // The five frames from before the pause count too: 5 + 60 = 65 frames of play pass the shell's
    // 60, so the damage must have arrived.
    battle.h.advance(1);
    EXPECT_LT(s->getTimeLeft(), left);
    EXPECT_LT(target->getHP(), target->getMaxHP());
}

TEST_F(StrikeTest, AStopDuringAStrikeAndABombardmentClearsEachOnce) {
    ASSERT_NO_FATAL_FAILURE(start({570, 572}));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 10, 10);
    ASSERT_NO_FATAL_FAILURE(aimAt(0, 10, 10));
    ASSERT_NO_FATAL_FAILURE(aimAt(1, 10, 10));
    battle.h.frames(5);
    _AirCraftNew* s = strike();
    _BombCraft* b = shells();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(b, nullptr);
    // Two children, one pointer for each cast. Having them there before the stop gives the later
    // count of 0 its meaning.
    EXPECT_EQ(battle.map->getSkillAreaLayer()->getChildrenCount(), 2u);
    battle.map->stop(1);
    EXPECT_EQ(s->getPlanes()->count(), 0u);
    EXPECT_EQ(s->getBombs()->count(), 0u);
    EXPECT_EQ(b->getTimer(), nullptr);
    EXPECT_EQ(battle.map->getSkillAreaLayer()->getChildrenCount(), 0u);
    // Once more, as the end of the battle may: nothing left to clear.
    s->clearAll();
    b->clearAll();
    // The battle stopped at frame 5, long before the shell's landing, yet one terrain buff is
    // there. It is exactly one because the second clearAll() does not add another.
    EXPECT_EQ(battlefield::buff::BuffManager::getInstance()->getTerrarinBuffs().size(), 1u);
    // Two seconds more carry the battle past the moment the shell would have landed, so anything
    // still scheduled for either attack would run here, before the reset.
    battle.h.advance(2);
    battle.map->reset();
}

// ---- the earlier air strike, which the battle never makes ----

class EarlierStrikeTest : public StrikeTest {
protected:
    EarlierStrikeTest() {
        // 75: 3 planes; 76: 8 planes. Both aim with sound 31 and loop 30.
        for (const char* id : {"75", "76"})
            skill({{"id", id},
                   {"kind", "4"},
                   {"value", "100;0"},
                   {"value6", "40"},
                   {"bullet", "80"},
                   {"area", id[1] == '5' ? "3;3" : "8;8"},
                   {"opposingSide", "1"},
                   {"aimSound", "31"},
                   {"castSound", "30"}});
        // As in the base fixture, general 500 + id carries the skill. Started as start({575,
        // 576}), index 0 is the three-plane strike and index 1 the eight-plane one.
        general(575, 75);
        general(576, 76);
    }

    // The general at `index` strikes (i, j), its pointer in the skill-area layer.
    engine::Retained<_AirCraft> launch(int index, int i, int j) {
        // The strike is built by hand here from the parts it needs: the map, the target cell, the
        // side, the general and a pointer already in the skill-area layer. The returned reference
        // keeps it alive after it leaves the battle's list, so tests can still read its counts and
        // call clearAll().
        GeneralSet* g = commanders->getGeneral(1, index, 100);
        engine::Sprite* pointer = engine::Sprite::create();
        pointer->setUserData(g);
        battle.map->getSkillAreaLayer()->addChild(pointer);
        engine::Retained<_AirCraft> s(engine::autoreleased(
            new _AirCraft(battle.map, battle.map->getNode(i, j), 1, g, pointer)));
        s->start();
        return s;
    }
    bool registered(const _AirCraft* s) {
        return battle.map->getPlanes()->containsObject(const_cast<_AirCraft*>(s));
    }
    // Finds the first effect played from the sound's file, or null if there is none. The result
    // points into the audio's list of calls, so take what you need from it before more sounds are
    // played.
    const engine::AudioCall* effectCall(int sound) {
        for (const engine::AudioCall& call : battle.h.audio().calls())
            if (call.op == "playEffect" &&
                call.path.find(test_support::soundFile(sound)) != std::string::npos)
                return &call;
        return nullptr;
    }
};

TEST_F(EarlierStrikeTest, ItsPlanesFlyAtTheFixedPatternAroundTheTargetCell) {
    ASSERT_NO_FATAL_FAILURE(start({575, 576}));
    place(1, kTankId, 5, 25);
    struct Case {
        int index, i, j;
        std::vector<std::pair<int, int>> cells;  // the cell of each plane sent
    };
    // Around (10, 10) the three planes take the offsets (-3, -3), (0, 0) and (-3, +3). At (1, 1)
    // those give (-2, -2) and (-2, 4), both off the map, so just the middle plane remains. In the
    // eight-plane pattern the target cell itself comes twice.
    const Case cases[] = {
        {0, 10, 10, {{7, 7}, {10, 10}, {7, 13}}},
        {1, 10, 15, {{2, 7}, {10, 15}, {2, 23}, {2, 15}, {18, 15}, {15, 7}, {15, 23}, {10, 15}}},
        // Near a corner the planes aimed off the map are not sent.
        {0, 1, 1, {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i * 100 + c.j);
        engine::Retained<_AirCraft> s = launch(c.index, c.i, c.j);
        ASSERT_EQ(s->getPlanes()->count(), c.cells.size());
        const engine::Point offset =
            static_cast<engine::Node*>(s->getPlanes()->objectAtIndex(0))->getPosition() -
            battle.map->getNode(c.cells[0].first, c.cells[0].second)->getNodePosition();
        // Planes start to the left of their cell and more than 400 points above it, which fits
        // their flight to the right and down. Plane 0 sets the offset that all the others must
        // share.
        EXPECT_LT(offset.x, 0);
        EXPECT_GT(offset.y, 400);
        for (size_t k = 0; k < c.cells.size(); ++k) {
            auto* plane = static_cast<engine::Node*>(s->getPlanes()->objectAtIndex(k));
            const engine::Point from =
                plane->getPosition() -
                battle.map->getNode(c.cells[k].first, c.cells[k].second)->getNodePosition();
            EXPECT_NEAR(from.x, offset.x, 0.5f) << k;
            EXPECT_NEAR(from.y, offset.y, 0.5f) << k;
        }
        // The strike is cleared at once so that its planes and pointer do not stay in the battle
        // while the next case is launched.
        s->clearAll();
    }
}

TEST_F(EarlierStrikeTest, ItsPlanesMoveBySpeedEachTickAndLeaveOnceTheyHaveFlownThePath) {
    ASSERT_NO_FATAL_FAILURE(start({575}));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 19, 1);  // the battle goes on
    engine::Retained<_AirCraft> s = launch(0, 10, 10);
    auto* plane = static_cast<engine::Node*>(s->getPlanes()->objectAtIndex(0));
    const engine::Point from = plane->getPosition();
    // The speed of 40 applies to each axis, so one tick covers the diagonal, 40 x 1.414 = 56.56
    // points. getFlown() adds up this diagonal length.
    const float step = 40 * 1.414f;
    battle.h.advance(0.5);
    // Whole ticks of the 1/24 s schedule (the frames of 1/60 s may stretch them).
    const float ticks = s->getFlown() / step;
    EXPECT_NEAR(ticks, std::round(ticks), 1e-3);
    EXPECT_GE(ticks, 10);
    EXPECT_LE(ticks, 12);
    EXPECT_NEAR(plane->getPosition().x - from.x, 40 * ticks, 0.5f);
    EXPECT_NEAR(plane->getPosition().y - from.y, -40 * ticks, 0.5f);
    // The path: 20 cells of 64 points, once and a half.
    ASSERT_FLOAT_EQ(s->getPathLength(), 1920);
    // 1920 / 56.56 is about 33.9, so the planes leave on tick 34, roughly 1.4 s after the start; 3
    // s is a generous limit.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return s->getPlanes()->count() == 0; }, 3));
    // These two bounds say that the planes left on the first tick past the path's end: 34 ticks
    // make 1923 points, while 33 make just 1866.
    EXPECT_GT(s->getFlown(), 1920);
    EXPECT_LE(s->getFlown() - step, 1920);
    EXPECT_TRUE(registered(s.get()));  // its bombs still fall
}

TEST_F(EarlierStrikeTest, EachBombHitsItsCellTwoSecondsAndFourTenthsAPlaneAfterTheRelease) {
    ASSERT_NO_FATAL_FAILURE(start({575}));
    place(1, kTankId, 5, 25);
    // The units stand on the three cells of the pattern around (10, 10), in the order of the
    // planes, so index k is also the plane's number. The one at (8, 8) lies between two targets
    // and shows that a bomb hits its own cell alone.
    std::vector<_BaseTank*> under = {place(2, kTankId, 7, 7), place(2, kTankId, 10, 10),
                                     place(2, kTankId, 7, 13)};
    _BaseTank* between = place(2, kTankId, 8, 8);
    engine::Retained<_AirCraft> s = launch(0, 10, 10);
    EXPECT_EQ(s->getBombs()->count(), 0u);
    // 1.1 s is 66 frames, just past the release. hitFrames counts from here, which is why 66 is
    // added to its results below.
    battle.h.advance(1.1);
    EXPECT_TRUE(s->isReleased());
    EXPECT_EQ(s->getBombs()->count(), 3u);
    const std::map<_BaseTank*, int> hit = hitFrames(under, 240);
    ASSERT_EQ(hit.size(), 3u);
    for (size_t k = 0; k < under.size(); ++k) {
        // 1 s to the release (on a tick of 1/24 s), then 2 + 0.4 k s.
        EXPECT_NEAR(66 + hit.at(under[k]), 60 * (3 + 0.4 * k), 3.5) << k;
        EXPECT_EQ(under[k]->getHP(), under[k]->getMaxHP() - 100) << k;
    }
    EXPECT_EQ(between->getHP(), between->getMaxHP());
}

TEST_F(EarlierStrikeTest, ItEndsAfterItsLastBombsThreeExplosionsAndClearsItsPointerAndSounds) {
    ASSERT_NO_FATAL_FAILURE(start({575}));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 19, 1);  // the battle goes on
    // Earlier sounds are forgotten first, so that effectCall() finds the ones this launch plays.
    battle.h.audio().clearCalls();
    engine::Retained<_AirCraft> s = launch(0, 10, 10);
    const engine::AudioCall* aim = effectCall(31);
    const engine::AudioCall* cast = effectCall(30);
    ASSERT_NE(aim, nullptr);
    ASSERT_NE(cast, nullptr);
    EXPECT_FALSE(aim->loop);
    EXPECT_TRUE(cast->loop);
    // The ids are copied out before time moves on. They name the two sounds in the stop calls
    // checked at the end.
    const int aimId = aim->result, castId = cast->result;
    EXPECT_EQ(battle.map->getSkillAreaLayer()->getChildrenCount(), 1u);

    // The last bomb (plane 2) lands 3.8 s after the start; its explosions
    // follow within 0.3 s.
    battle.h.advance(3.7);
    EXPECT_EQ(s->getBombs()->count(), 1u);
    EXPECT_TRUE(registered(s.get()));
    ASSERT_TRUE(battle.h.advanceUntil([&] { return !registered(s.get()); }, 0.7));
    EXPECT_EQ(s->getBombs()->count(), 0u);
    EXPECT_EQ(s->getPendingExplosions(), 0u);
    // Three bombs with three explosions each make 9. None may be pending when the strike leaves
    // the list, or its end would have cut some off.
    EXPECT_EQ(s->getExplosions(), 9);
    EXPECT_EQ(battle.map->getSkillAreaLayer()->getChildrenCount(), 0u);
    const std::vector<std::string> stops = stopped();
    // Each sound is stopped exactly once, by the id its play call returned. This holds for the
    // aiming sound too, although it does not loop.
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "stopEffect " + std::to_string(castId)), 1);
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "stopEffect " + std::to_string(aimId)), 1);
}

TEST_F(EarlierStrikeTest, PausingFreezesItsPlanesBombsAndClock) {
    ASSERT_NO_FATAL_FAILURE(start({575}));
    place(1, kTankId, 5, 25);
    _BaseTank* target = place(2, kTankId, 10, 10);
    engine::Retained<_AirCraft> s = launch(0, 10, 10);
    battle.h.advance(0.5);
    battle.map->pause();
    const float flown = s->getFlown();
    std::vector<engine::Point> planes;
    for (engine::EngineObject* o : s->getPlanes()->snapshot())
        planes.push_back(static_cast<engine::Node*>(o)->getPosition());
    // With the half second already played, this would make 1.5 s and pass the release at 1 s if
    // the strike's clock ran during the pause.
    battle.h.advance(1);
    EXPECT_FLOAT_EQ(s->getFlown(), flown);
    EXPECT_FALSE(s->isReleased());  // its second is not over
    for (size_t k = 0; k < planes.size(); ++k)
        EXPECT_EQ(static_cast<engine::Node*>(s->getPlanes()->objectAtIndex(k))->getPosition(),
                  planes[k]);
    battle.map->play();
    // 0.5 + 0.6 = 1.1 s of play, just past the release, so the second pause catches the bombs
    // early in their fall.
    battle.h.advance(0.6);
    ASSERT_TRUE(s->isReleased());
    std::vector<engine::Point> bombs;
    battle.map->pause();
    for (engine::EngineObject* o : s->getBombs()->snapshot())
        bombs.push_back(static_cast<engine::Node*>(o)->getPosition());
    ASSERT_FALSE(bombs.empty());
    // The target is under plane 1, whose bomb needs 2.4 s from the release. Five paused seconds
    // are more than double that, so a bomb that kept falling would have hit.
    battle.h.advance(5);
    for (size_t k = 0; k < bombs.size(); ++k)
        EXPECT_EQ(static_cast<engine::Node*>(s->getBombs()->objectAtIndex(k))->getPosition(),
                  bombs[k]);
    EXPECT_EQ(target->getHP(), target->getMaxHP());
    battle.map->play();
    // About 0.1 s of the fall was played before the pause; with 2.5 s more, the bomb passes its
    // 2.4 s and the damage arrives.
    battle.h.advance(2.5);
    EXPECT_LT(target->getHP(), target->getMaxHP());
}

TEST_F(EarlierStrikeTest, AStopDuringItClearsItOnce) {
    ASSERT_NO_FATAL_FAILURE(start({575}));
    place(1, kTankId, 5, 25);
    _BaseTank* target = place(2, kTankId, 10, 10);
    engine::Retained<_AirCraft> s = launch(0, 10, 10);
    // 1.2 s lies between the release at 1 s and the planes' departure at about 1.4 s, the short
    // span in which the strike has both planes and bombs to clear.
    battle.h.advance(1.2);  // planes in the air, bombs falling
    ASSERT_GT(s->getPlanes()->count(), 0u);
    ASSERT_GT(s->getBombs()->count(), 0u);
    battle.map->stop(1);
    EXPECT_EQ(s->getPlanes()->count(), 0u);
    EXPECT_EQ(s->getBombs()->count(), 0u);
    EXPECT_EQ(battle.map->getSkillAreaLayer()->getChildrenCount(), 0u);
    s->clearAll();  // once more: nothing left
    EXPECT_EQ(s->getPendingExplosions(), 0u);
    // The last bomb would have landed 3.8 s after the start, 2.6 s from the stop. Four seconds
    // cover that, so full HP shows that no hit was left scheduled.
    battle.h.advance(4);
    EXPECT_EQ(target->getHP(), target->getMaxHP());
    battle.map->reset();
    // Clearing once more after the reset is possible because s holds its own reference to the
    // strike.
    s->clearAll();
}

}  // namespace
