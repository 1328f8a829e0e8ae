// How units choose their targets and walk: ranges, the target scores, the
// switch rule, step and path modes, the step from turn to arrival, and the
// grid's invariants over a whole battle.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "battlefield/base_map.h"
#include "battlefield/path/grid_view.h"
#include "battlefield/tank/base_tank.h"
#include "unit_fixture.h"
#include "utils/config/army_tables.h"

namespace {

using namespace battlefield::tank;
using battlefield::MapNode;
using test_support::UnitFixture;

constexpr int kTankHunter = 40;    // a tank whose mask wants tanks (0x4)
constexpr int kLowHpHunter = 41;   // low HP (0x2)
constexpr int kStrongHunter = 42;  // the higher attack (0x20)

// Adds three hunters to the fixture's tank rows. They must be pushed in the constructor, because
// open() writes the rows into the package and a row added later would not reach the loaded table.
class TargetingTest : public UnitFixture {
protected:
    TargetingTest() {
        test_support::TableRow hunter = tank(kTankHunter, 1, 0);
        // The column holds a bit number, not the mask itself: "2" gives 1 << 2 = 0x4, and below
        // "1" gives 0x2 and "5" gives 0x20.
        hunter.push_back({"targetMask", "2"});
        tanks.push_back(hunter);
        for (auto [id, bit] : {std::pair{kLowHpHunter, "1"}, std::pair{kStrongHunter, "5"}}) {
            test_support::TableRow row = tank(id, 1, 0);
            row.push_back({"targetMask", bit});
            tanks.push_back(row);
        }
    }

    MapNode* node(int i, int j) { return battle.map->getNode(i, j); }
    static std::pair<int, int> at(const _BaseTank* unit) {
        // A unit without a node reads as (-1, -1), which matches no cell, so a failed comparison
        // prints numbers instead of crashing on a null node.
        return unit->getNode() ? std::make_pair(unit->getNode()->i, unit->getNode()->j)
                               : std::make_pair(-1, -1);
    }
    static std::pair<int, int> at(const MapNode* n) {
        return n ? std::make_pair(n->i, n->j) : std::make_pair(-1, -1);
    }
    // Faces the chassis toward the cell, so that a move there needs no turn.
    static void face(_BaseTank* unit, const MapNode* n) {
        // rotate() sets the direction at once, where rotateTo() would queue frames. A moveTo()
        // toward the same cell then finds nothing to turn and reserves the cell inside the call.
        if (unit->getBody() != nullptr) unit->getBody()->getChassis()->rotate(n->i, n->j);
    }
};

using test_support::kAntiTankId;
using test_support::kTankId;

// One opponent of a search case. The defaults leave HP and attack as the table gives them, so a
// case spells out only the values its rule depends on.
struct Enemy {
    int tankId;
    int i, j;
    int fireMe;
    int hpLost = 0;
    int attack = -1;  // -1: as made
};
struct SearchCase {
    const char* name;
    int searcher;
    bool firstShotPending;
    std::vector<Enemy> enemies;
    int chosen;  // index into enemies
};

// Each case varies one rule of the score. Enemies at row 17 are 3 cells away and those at row 12
// are 8 away, the last row in view. In the final case row 11 is 9 away and unseen, while (0, 27)
// is 10 columns off but only 7 rows away, so it is the one chosen.
TEST_F(TargetingTest, SearchScoresTheEnemiesInView) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The searcher stands at (10, 20); vision 8 rows.
    const SearchCase cases[] = {
        {"a tank at 8 over an anti-tank gun at 3",
         kTankHunter,
         false,
         {{kAntiTankId, 10, 17, 0}, {kTankId, 10, 12, 0}},
         1},
        {"of two tanks the nearer",
         kTankHunter,
         false,
         {{kTankId, 10, 12, 0}, {kTankId, 10, 17, 0}},
         1},
        {"equal points and distance: the first listed",
         kTankHunter,
         false,
         {{kTankId, 7, 20, 0}, {kTankId, 10, 17, 0}},
         0},
        {"first shot pending: the nearest whatever the mask",
         kTankHunter,
         true,
         {{kTankId, 10, 12, 0}, {kAntiTankId, 10, 17, 0}},
         1},
        {"fire-me 0 never displaces fire-me 1",
         kTankHunter,
         false,
         {{kAntiTankId, 10, 12, 1}, {kTankId, 10, 17, 0}},
         0},
        {"fire-me 1 displaces fire-me 0 with more points",
         kTankHunter,
         false,
         {{kAntiTankId, 10, 17, 0}, {kTankId, 10, 12, 1}},
         1},
        {"low HP: below half of the maximum",
         kLowHpHunter,
         false,
         {{kTankId, 10, 17, 0, 150}, {kTankId, 10, 12, 0, 151}},
         1},
        {"the higher attack",
         kStrongHunter,
         false,
         {{kTankId, 10, 17, 0, 0, 50}, {kTankId, 10, 12, 0, 0, 60}},
         1},
        {"equal attack: the nearer",
         kStrongHunter,
         false,
         {{kTankId, 10, 12, 0, 0, 60}, {kTankId, 10, 17, 0, 0, 60}},
         1},
        {"out of the vision rows: not seen",
         kTankId,
         false,
         {{kTankId, 10, 11, 0}, {kTankId, 0, 27, 0}},
         1},
    };
    std::vector<_BaseTank*> placed;
    for (const SearchCase& c : cases) {
        // The last case's units must die first: still alive, they would be in view of the new
        // searcher and compete with the enemies listed here.
        for (_BaseTank* old : placed) old->enableState(STATE_DEAD);
        placed.clear();
        // Each case on cells of its own: earlier units stay as wrecks.
        _BaseTank* searcher = place(1, c.searcher, 10, 20);
        if (searcher == nullptr) {
            // the searcher's cell holds the last case's wreck: free it
            node(10, 20)->unit = nullptr;
            searcher = place(1, c.searcher, 10, 20);
        }
        ASSERT_NE(searcher, nullptr) << c.name;
        // A freshly placed unit still has its first shot pending, and in that state the nearest
        // enemy wins whatever the mask. Clearing it lets the mask decide.
        if (!c.firstShotPending) searcher->disableState(STATE_FIRST_SHOT);
        std::vector<_BaseTank*> enemies;
        for (const Enemy& e : c.enemies) {
            node(e.i, e.j)->unit = nullptr;  // a wreck of an earlier case
            _BaseTank* enemy = place(2, e.tankId, e.i, e.j);
            ASSERT_NE(enemy, nullptr) << c.name;
            enemy->setProperty(PROP_FIRE_ME, static_cast<float>(e.fireMe));
            // With 300 HP, a loss of 150 leaves exactly half and does not count as low; a loss of
            // 151 leaves 149 and does. So the damaged tank at 8 cells beats the one at 3.
            enemy->subHP(e.hpLost);
            if (e.attack >= 0) enemy->setProperty(PROP_ATK, static_cast<float>(e.attack));
            enemies.push_back(enemy);
        }
        EXPECT_EQ(searcher->searchEnemy(), enemies[static_cast<size_t>(c.chosen)]) << c.name;
        placed = enemies;
        placed.push_back(searcher);
        // Frees the shared cell for the next searcher. This one stays in placed and is killed when
        // the next case begins.
        node(10, 20)->unit = nullptr;
    }
}

// From (19, 20) with 8 rows of vision, the unit at row 28 is seen although it is 19 columns away,
// and the one at row 11 is missed by one row. The attack range limits both axes, so that same far
// column lies outside it.
TEST_F(TargetingTest, VisionTakesEveryColumnOfItsRowsAndAttackASquare) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, kTankId, 19, 20);
    unit->setProperty(PROP_RANGE, 4);
    _BaseTank* farColumn = place(2, kTankId, 0, 28);
    _BaseTank* farRow = place(2, kTankId, 19, 11);
    _BaseTank* corner = place(2, kTankId, 15, 16);
    _BaseTank* friendly = place(1, kTankId, 18, 20);
    EXPECT_TRUE(unit->isTankInVisionRange(farColumn));
    EXPECT_FALSE(unit->isTankInVisionRange(farRow));
    EXPECT_FALSE(unit->isTankInVisionRange(friendly));
    EXPECT_TRUE(unit->isTankInAttackRange(corner));  // a square, not a circle
    EXPECT_FALSE(unit->isTankInAttackRange(farColumn));
    const CellRect vision = unit->getVisionRange();
    EXPECT_EQ(vision.x, 0);
    EXPECT_EQ(vision.width, 19);
    EXPECT_EQ(vision.y, 12);
    // Width and height are the last index minus the first, not a count of cells: rows 12 to 28
    // give 16, though both end rows are in view.
    EXPECT_EQ(vision.height, 16);
    // Row 25 would see down to row 33, but the grid ends at row 29, so the height is 29 - 17 = 12
    // instead of 16.
    const CellRect low = place(1, kTankId, 3, 25)->getVisionRange();
    EXPECT_EQ(std::make_pair(low.y, low.height),
              std::make_pair(17, 29 - 17));  // cut at the last row
    const CellRect attack = unit->getAttackRange();
    // Columns 15 to 23 are cut at the last column, 19, which leaves a width of 4.
    EXPECT_EQ(std::make_pair(attack.x, attack.width), std::make_pair(15, 4));
    // The straight distance is cut to a whole number, 5.66 to 5. That is more than the range of 4,
    // yet the corner is in range, so the range test cannot be built on this distance.
    EXPECT_EQ(unit->getGridDistance(corner), 5);  // (int) sqrt(32)
}

// Every kind shoots within the square of its range; artillery also keeps a
// dead target in range (its frame step drops the dead first).
TEST_F(TargetingTest, EveryKindsAttackRangeIsTheSquareOfItsRangeToTheEdgeCells) {
    ASSERT_NO_FATAL_FAILURE(open());
    struct Edge {
        int di, dj;
        bool in;
    };
    // Offsets from the shooter, for a range of 4. Both axes must be within 4: (4, 4) is in
    // although it is the farthest corner, and (4, 5) is out because of one axis alone.
    const Edge edges[] = {{4, 0, true},   {-4, 0, true}, {0, 4, true},   {0, -4, true},
                          {4, 3, true},   {-3, 4, true}, {4, 4, true},   {-4, -4, true},
                          {4, -4, true},  {5, 0, false}, {0, -5, false}, {5, 5, false},
                          {-5, 4, false}, {4, 5, false}};
    struct Kind {
        const char* name;
        int tankId;
        bool deadInRange;
    };
    const Kind kinds[] = {{"tank", kTankId, false},
                          {"anti-tank gun", kAntiTankId, false},
                          {"special anti-tank gun", test_support::kAntiSpecialId, false},
                          {"artillery", test_support::kCannonId, true},
                          {"special artillery", test_support::kCannonSpecialId, true}};
    for (const Kind& kind : kinds) {
        _BaseTank* unit = place(1, kind.tankId, 10, 15);
        ASSERT_NE(unit, nullptr) << kind.name;
        unit->setProperty(PROP_RANGE, 4);
        for (const Edge& e : edges) {
            _BaseTank* t = place(2, kTankId, 10 + e.di, 15 + e.dj);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(unit->isTankInAttackRange(t), e.in)
                << kind.name << " at (" << e.di << ", " << e.dj << ")";
            t->enableState(STATE_DEAD);
            // Death can only take a target out of range, never bring one in: for artillery the
            // answer stays that of the square, for the other kinds it turns false.
            EXPECT_EQ(unit->isTankInAttackRange(t), e.in && kind.deadInRange)
                << kind.name << ", dead target at (" << e.di << ", " << e.dj << ")";
            // A wreck still holds its cell, and the next kind places its targets on the same
            // cells. The cell is freed only after the range check, which needs the target's
            // position.
            t->getNode()->unit = nullptr;
        }
        _BaseTank* friendly = place(1, kTankId, 11, 15);
        EXPECT_FALSE(unit->isTankInAttackRange(friendly)) << kind.name;
        EXPECT_FALSE(unit->isTankInAttackRange(nullptr)) << kind.name;
        friendly->getNode()->unit = nullptr;
        unit->getNode()->unit = nullptr;
        unit->enableState(STATE_DEAD);
    }
}

// The current target is 10 cells away. A rival at row 15 is 5 away, a gain of exactly 5, and the
// unit keeps its target; at row 16 it is 4 away, a gain of 6, and the unit switches. So the gain
// has to exceed five.
TEST_F(TargetingTest, ANewTargetMustBeFiveCellsNearerThanTheCurrentOne) {
    ASSERT_NO_FATAL_FAILURE(open());
    for (int row : {15, 16}) {
        _BaseTank* unit = place(1, kTankId, row - 10, 20);
        _BaseTank* current = place(2, kTankId, row - 10, 10);  // 10 away
        _BaseTank* nearer = place(2, kTankId, row - 10, row);
        unit->setTarget(current);
        unit->enableState(STATE_SEARCH);
        // A zero time step runs the search that the state asks for without letting clocks or
        // movement advance.
        unit->onUpdate(0);
        EXPECT_EQ(unit->getTarget(), row == 15 ? current : nearer) << "at " << 20 - row;
        // Vision covers every column, so units left alive here would be seen from the next round's
        // column and disturb its choice.
        for (_BaseTank* u : {unit, current, nearer}) u->enableState(STATE_DEAD);
    }
}

// Side 1 walks toward lower rows, so from (10, 20) the cell ahead is (10, 19). With that taken the
// unit tries (11, 19), and with that blocked too, (11, 20).
TEST_F(TargetingTest, StepModeTriesTheSideCellsInOrderAndWrecksBlockUntilTheyExplode) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, kTankId, 10, 20);
    _BaseTank* friendly = place(1, kTankId, 10, 19);
    ASSERT_NE(friendly, nullptr);
    EXPECT_EQ(at(unit->calcNextNode()), std::make_pair(11, 19));
    node(11, 19)->blocked = true;
    EXPECT_EQ(at(unit->calcNextNode()), std::make_pair(11, 20));

    // The friend becomes a wreck: it still blocks, for steps and for paths.
    node(11, 19)->blocked = false;
    friendly->enableState(STATE_DEAD);
    EXPECT_EQ(at(unit->calcNextNode()), std::make_pair(11, 19));
    battlefield::path::CellView cell;
    ASSERT_TRUE(battle.map->readCell(10, 19, cell));
    EXPECT_FALSE(cell.passable);
    // More than ten steps switches calcNextNode() from trying neighbours to planning a path, so
    // the wreck is checked in both modes.
    unit->setStepCount(11);
    unit->calcNextNode();
    for (const MapNode* n : unit->getPath()) EXPECT_NE(at(n), std::make_pair(10, 19));
    // Its secondary explosion opens the cell.
    unit->getPath().clear();
    // Back to step mode, with the planned path cleared above, so that the next cell comes from a
    // fresh look at the neighbours.
    unit->setStepCount(0);
    friendly->enableState(STATE_PASSABLE);
    EXPECT_EQ(at(unit->calcNextNode()), std::make_pair(10, 19));
    ASSERT_TRUE(battle.map->readCell(10, 19, cell));
    EXPECT_TRUE(cell.passable);
}

// A count of 10 still steps cell by cell and leaves the path empty; 11 is the first count that
// plans. Both give (5, 19) on open ground, so the path itself is what tells the modes apart.
TEST_F(TargetingTest, UnitsPlanPathsAfterTheirEleventhStep) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, kTankId, 5, 20);
    unit->setStepCount(10);
    EXPECT_EQ(at(unit->calcNextNode()), std::make_pair(5, 19));
    EXPECT_TRUE(unit->getPath().empty());
    unit->setStepCount(11);
    EXPECT_EQ(at(unit->calcNextNode()), std::make_pair(5, 19));
    ASSERT_FALSE(unit->getPath().empty());
    EXPECT_EQ(at(unit->getPath().front()), std::make_pair(5, 5));  // the goal first
    // The way from row 19 to row 5 has 15 cells. The one just returned has been taken off, which
    // leaves 14, with the goal at the front and the next step at the back.
    EXPECT_EQ(unit->getPath().size(), 14u);
    // A side 2 unit heads for the fifth row from the bottom.
    _BaseTank* enemy = place(2, kTankId, 8, 3);
    enemy->setStepCount(11);
    enemy->calcNextNode();
    ASSERT_FALSE(enemy->getPath().empty());
    EXPECT_EQ(at(enemy->getPath().front()), std::make_pair(8, 25));
}

TEST_F(TargetingTest, ADiagonalStepTakesOnePointFourOneFourTimesTheCellTime) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The frame length bounds the error of the measured time, so it must stay below the tolerance
    // of 0.005 used at the end.
    battle.h.setFrameStep(0.002);
    _BaseTank* unit = place(1, kTankId, 10, 20);
    place(2, kTankId, 0, 0);  // the battle goes on
    unit->setProperty(PROP_SPEED, 1.0f);
    MapNode* cell = node(11, 19);
    face(unit, cell);
    unit->moveTo(cell);
    ASSERT_EQ(cell->unit, unit);  // reserved at once: no turn
    const double start = battle.h.now();
    ASSERT_TRUE(battle.h.advanceUntil([&] { return unit->getNode() == cell; }, 5));
    // With a speed value of 1 a straight cell takes 1, so the diagonal takes 1.414. The unit
    // already faces the cell, so no turning time is included.
    EXPECT_NEAR(battle.h.now() - start, 1.414, 0.005);
    EXPECT_EQ(node(10, 20)->unit, nullptr);
    EXPECT_EQ(unit->getStepCount(), 1);
    EXPECT_TRUE(unit->hasState(STATE_SEARCH));
}

// A pause stops the battle's clocks, not the move under way: the unit ends
// its step and takes no other until the battle plays again.
TEST_F(TargetingTest, APausedBattleLetsAUnitFinishItsStepAndTakeNoOther) {
    ASSERT_NO_FATAL_FAILURE(open());
    battle.h.setFrameStep(0.01);
    _BaseTank* unit = place(1, kTankId, 10, 20);
    // The enemy is 15 rows away, far beyond range, so the unit has a reason to go on walking after
    // its first step.
    place(2, kTankId, 10, 5);
    unit->setProperty(PROP_SPEED, 1.0f);
    MapNode* cell = node(10, 19);
    face(unit, cell);
    unit->moveTo(cell);
    ASSERT_TRUE(unit->isMoving());
    battle.map->pause();
    ASSERT_TRUE(battle.h.advanceUntil([&] { return unit->getNode() == cell; }, 5));
    // Long enough for several more cells at this speed, so an unchanged step count shows that the
    // pause holds the unit back.
    battle.h.advance(5);
    EXPECT_EQ(unit->getNode(), cell);
    EXPECT_FALSE(unit->isMoving());
    EXPECT_EQ(unit->getStepCount(), 1);
    battle.map->play();
    ASSERT_TRUE(battle.h.advanceUntil([&] { return unit->getStepCount() > 1; }, 10));
}

// After the step to row 19, a target at row 15 is 4 away, just in range, and the unit stops. One
// at row 14 is 5 away, and it wants to move on.
TEST_F(TargetingTest, ATankStopsOnceItsTargetIsInRange) {
    ASSERT_NO_FATAL_FAILURE(open());
    for (int row : {15, 14}) {
        const int column = row == 15 ? 4 : 8;
        _BaseTank* unit = place(1, kTankId, column, 20);
        _BaseTank* target = place(2, kTankId, column, row);
        unit->setProperty(PROP_RANGE, 4);
        unit->setTarget(target);
        MapNode* cell = node(column, 19);
        face(unit, cell);
        unit->moveTo(cell);
        ASSERT_EQ(cell->unit, unit);
        // Drops the running walk and reports the arrival by hand, so the decision is tested
        // without waiting for the move. Left running, the walk could report a second arrival.
        unit->stopAllActions();
        unit->onMoveComplete();
        EXPECT_EQ(unit->getNode(), cell);
        EXPECT_EQ(unit->hasState(STATE_WANT_MOVE), row == 14) << "at " << 19 - row;
    }
}

// While a unit turns, its next cell is not yet reserved, so another may take it. The end of the
// turn must check again; on refusal the unit stays put, forgets the target, path and move node,
// and searches anew.
TEST_F(TargetingTest, ACellTakenDuringTheTurnRefusesTheStep) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, kTankId, 10, 20);
    _BaseTank* target = place(2, kTankId, 10, 10);
    unit->setTarget(target);
    // Gives the path something to lose; otherwise the check that it is emptied would pass from the
    // start.
    unit->getPath().push_back(node(10, 11));
    MapNode* cell = node(10, 19);
    face(unit, node(10, 21));  // a half turn ahead
    unit->moveTo(cell);
    ASSERT_TRUE(unit->isMoving());
    ASSERT_EQ(cell->unit, nullptr);
    ASSERT_NE(place(1, kTankId, 10, 19), nullptr);
    unit->onChassisRotateComplete();
    EXPECT_FALSE(unit->isMoving());
    EXPECT_EQ(unit->getMoveNode(), nullptr);
    EXPECT_EQ(unit->getTarget(), nullptr);
    EXPECT_TRUE(unit->getPath().empty());
    EXPECT_TRUE(unit->hasState(STATE_SEARCH));
    EXPECT_EQ(unit->getNode(), node(10, 20));
}

// Ten units a side meet at a wall on row 15 that is open only at columns 2, 7, 12 and 17, which
// forces them to crowd. After every frame each live unit must be the one its own cell names.
TEST_F(TargetingTest, EveryFrameOfABattleKeepsOneLiveUnitPerCellOnOpenGround) {
    ASSERT_NO_FATAL_FAILURE(open());
    battle.h.setFrameStep(1.0 / 30);
    using Entry = battlefield::_BattleMap::FormationEntry;
    std::vector<Entry> own, enemy;
    for (int cell = 0; cell < 10; ++cell) {
        own.push_back({nullptr, cell % 3 == 0 ? kAntiTankId : kTankId, 1, cell});
        enemy.push_back({nullptr, cell % 4 == 0 ? test_support::kCannonId : kTankId, 1, cell * 2});
    }
    battle.map->placeFormation(1, own);
    battle.map->placeFormation(2, enemy);
    // A wall across the middle with gaps.
    for (int i = 0; i < 20; ++i)
        if (i % 5 != 2) node(i, 15)->blocked = true;
    std::vector<_BaseTank*> units;
    for (engine::EngineObject* o : *battle.map->getTanks(0)) {
        auto* unit = static_cast<_BaseTank*>(o);
        unit->setProperty(PROP_SPEED, 0.2f);
        unit->go();
        units.push_back(unit);
    }
    ASSERT_EQ(units.size(), 20u);
    int moves = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        // One unit dies midway, so the later frames also run with a wreck on the field. Dead units
        // are skipped below, since the rule covers live ones.
        if (frame == 200) units[3]->selfDestroy();
        battle.h.frame();
        std::set<const MapNode*> cells;
        for (const _BaseTank* unit : units) {
            if (unit->isDead()) continue;
            const MapNode* n = unit->getNode();
            ASSERT_NE(n, nullptr);
            // insert() reports false when the cell is already in this frame's set, which means two
            // live units share it.
            ASSERT_TRUE(cells.insert(n).second) << "frame " << frame << " two units on a cell";
            ASSERT_EQ(n->unit, unit) << "frame " << frame;
            ASSERT_FALSE(n->blocked) << "frame " << frame;
            ASSERT_EQ(n->building, nullptr);
            if (const MapNode* next = unit->getMoveNode()) {
                ASSERT_FALSE(next->blocked);
                // Counts frames in which a unit has a next cell, not finished steps. It shows that
                // the checks on that cell really ran.
                ++moves;
            }
        }
    }
    EXPECT_GT(moves, 0);
    int steps = 0;
    for (const _BaseTank* unit : units) steps += static_cast<int>(unit->getStepCount());
    // Twenty units must finish more than twenty steps, so a battle stuck at its start cannot pass.
    EXPECT_GT(steps, 20);
}

}  // namespace
