// Terrain buffs: the map's terrain objects read into the cells (blocking,
// buff rows, malformed and off-grid objects), a unit's terrain set on its
// cell, the reduce-by-defence share, the icons of a cell, and commanders'
// area buffs: their area, side, count-down and animations.
#include "battlefield/buff/buff_manager.h"

#include <gtest/gtest.h>

#include "battlefield/base_map.h"
#include "battlefield/bullet/effect.h"
#include "buff/buff_fixture.h"
#include "engine/core/node.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/string_helpers.h"

namespace {

using battlefield::MapNode;
using battlefield::buff::BuffManager;
using battlefield::buff::TerrarinBuff;
using battlefield::tank::_BaseTank;

constexpr int kTerrainStage = 203;
constexpr const char* kTerrainMap = "battle/map/terrain.tmx";
constexpr int kAreaSkill = 41;
constexpr int kAreaBuff = 120;  // an area buff: defence +20 for 3 s
constexpr int kCell = 32;       // "CellSide", the tile height too

// A terrain object whose TMX rectangle starts at the top-left of cell (i, j).
engine::test::TmxObject object(const std::string& id, int i, int j, float width = 0,
                               float height = 0) {
    // The position is given in whole cells, so cell (4, 10) becomes x = 128 and y = 320. An empty
    // id attaches no property, which is how the "no id" case is made.
    engine::test::TmxObject o;
    o.x = static_cast<float>(i * kCell);
    o.y = static_cast<float>(j * kCell);
    o.width = width;
    o.height = height;
    if (!id.empty()) o.properties = {{"id", id}};
    return o;
}

// The rows and the map have to be in place before the battle opens, because opening it is what
// reads them. The tests then look only at the cells and units that result.
class TerrainTest : public test_support::BuffFixture {
protected:
    void SetUp() override {
        battle.h.failOnLeaks();
        // In the property text the first number is the property code and the second the value; a 1
        // in the fourth place makes the value a percentage of the unit's basic value. Row 5
        // therefore adds 10 attack, and it is the only terrain row here with an icon.
        buffs.push_back(row(5, 1, 1, "0_10_0_0", "", {{"iconEffect", "1;0_0"}}));
        // Rows 6 and 7 both set the opacity, to 100 and to 50, so that a cell listing both shows
        // which one counts.
        buffs.push_back(row(6, 1, 1, "6_100_0_0", ""));
        buffs.push_back(row(7, 1, 1, "6_50_0_0", ""));
        // Marked harmful, with one flat part (attack 10) and one percentage part (50 % of the
        // basic defence), so the cut by terrain defence is checked on both kinds of value.
        buffs.push_back(row(8, 1, 1, "0_10_0_0;1_50_0_1", "", {{"harmful", "1"}}));
        buffs.push_back(
            row(kAreaBuff, 3, 1, "1_20_0_0", "3;0",
                {{"startEffect", "1;0_0"}, {"bodyEffect", "1;0_0"}, {"endEffect", "1;0_0"}}));
        skills.push_back({{"id", std::to_string(kAreaSkill)},
                          {"kind", "18"},
                          {"area", "2;2"},
                          {"buff", std::to_string(kAreaBuff)}});
        // As many ids as the table has rows and the blocking 0, and one more.
        const auto idList = [](size_t count) {
            // The text already holds five ids, so the loop starts at 5 and only pads: a count of 9
            // appends four more 5s. The repeats make the list long without adding different buffs.
            std::string ids = "5,6,7,8,0";
            for (size_t k = 5; k < count; ++k) ids += ",5";
            return ids;
        };
        // This has to follow the last row pushed above. The first test works the same limit out
        // again from the loaded table, so a row added after this point would make the map and the
        // expected log line disagree.
        const size_t most = buffs.size() + 1;
        engine::test::TmxSpec desc = test_support::battleMapSpec();
        // Width and height are measured from the cell's corner and the far edge counts: 64 from x
        // = 0 ends at x = 64, which is already column 2, so three columns are covered. A size of 0
        // covers just the starting cell.
        desc.objectGroups[0].objects = {
            object("0", 0, 0, 64),             // columns 0 to 2 of row 0, the far edge included
            object("5,0", 0, 2),               // blocks and adds 5
            object("x", 0, 4),                 // skipped
            object("5, x", 0, 6),              // 5; the piece that is not a number is skipped
            object("", 0, 8),                  // no "id": skipped
            object("6,7", 4, 10),              // two opacities
            object("8", 6, 10),                // reduced by terrain defence
            object("5", 19, 12, 64),           // past the right edge: column 19 only
            object("0", -40, 14),              // off the grid
            object("5", 2, 16, 0, 32 * 1000),  // far past the bottom
            object("5,5,5", 10, 2),            // an id counts once
            object(idList(most), 12, 2),       // as long as the table and 0: kept
            object(idList(most + 1), 14, 2),   // longer: left out
        };
        battle.addMap(kTerrainMap, desc);
        std::string stage = stageRow(kTerrainStage, true);
        // The stage row is made for the fixture's own map; swapping the path in its text points
        // this stage at the map added above.
        StringReplace(stage, test_support::kFixtureMap, kTerrainMap);
        battle.gameRows += stage;
        // Opens the battle last, once the tables, the map and the stage row are all registered. If
        // it fails, SetUp goes no further and the manager pointer stays null.
        ASSERT_NO_FATAL_FAILURE(openBuffs(kTerrainStage));
        manager = BuffManager::getInstance();
    }

    MapNode* cell(int i, int j) { return battle.map->getNode(i, j); }
    // Gives the ids in the order the cell stores them, so comparing with a list checks order and
    // duplicates as well as membership.
    std::vector<int> buffIds(int i, int j) {
        std::vector<int> ids;
        for (const BuffConfig* b : cell(i, j)->buffs) ids.push_back(b->id);
        return ids;
    }

    BuffManager* manager = nullptr;
};

// Each case reads one cell of the map built in SetUp. Some cells lie just beyond an object, such
// as (3, 0) after the blocked strip. Cell (0, 14) shows that an object far to the left is dropped
// and not moved to the nearest column, and (2, 29) that a height of 1000 cells is cut at the last
// row.
TEST_F(TerrainTest, TerrainObjectsBlockAndListTheirBuffsOnTheCellsTheyCover) {
    struct Case {
        int i, j;
        bool blocked;
        std::vector<int> buffs;
    };
    const Case cases[] = {
        {0, 0, true, {}},     {1, 0, true, {}},
        {2, 0, true, {}},     {3, 0, false, {}},
        {0, 2, true, {5}},    {0, 4, false, {}},
        {0, 6, false, {5}},   {0, 8, false, {}},
        {19, 12, false, {5}}, {0, 14, false, {}},
        {2, 16, false, {5}},  {2, 29, false, {5}},
        {10, 2, false, {5}},  {12, 2, true, {5, 6, 7, 8}},
        {14, 2, false, {}},
    };
    // At (12, 2) the list padded with 5s still gives 5, 6, 7, 8 once each, and its 0 blocks the
    // cell. At (14, 2) the list that is one id too long has no effect at all, so not even its 0
    // blocks.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.i << "," << c.j);
        EXPECT_EQ(cell(c.i, c.j)->blocked, c.blocked);
        EXPECT_EQ(buffIds(c.i, c.j), c.buffs);
    }
    // The limit is the number of loaded rows plus one for the blocking 0. The object at (14, 2)
    // carries one id more than that, which is the first count in the message.
    const size_t most = utils::ConfigManager::getInstance()->getBuffConfigCount() + 1;
    EXPECT_TRUE(battle.h.log().contains("battle: buff object \"\" lists " +
                                        std::to_string(most + 1) + " ids, more than the " +
                                        std::to_string(most) + " buffs; left out"));
    // A unit is not let onto a blocked cell.
    _BaseTank* unit = place(1, test_support::kTankId, 1, 1);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->isBlockedFor(cell(1, 0)));
}

// Cell (4, 10) lists 6 before 7. The result is 100 and not 50, so the later row neither overwrites
// the first nor wins by being lower. The second unit stands on a cell without buffs and shows the
// default.
TEST_F(TerrainTest, OfTwoRowsSettingTheOpacityTheEarlierWinsAndNoneLeaves255) {
    _BaseTank* shaded = place(1, test_support::kTankId, 4, 10);
    _BaseTank* plain = place(1, test_support::kTankId, 5, 10);
    EXPECT_FLOAT_EQ(shaded->getTerrainProps()[PROP_OPACITY], 100);
    EXPECT_FLOAT_EQ(shaded->getProperty(PROP_OPACITY), 100);
    EXPECT_FLOAT_EQ(plain->getTerrainProps()[PROP_OPACITY], 255);
    EXPECT_FLOAT_EQ(plain->getSpecialTerrainProps()[PROP_OPACITY], 255);
}

TEST_F(TerrainTest, ARowReducedByDefenceAppliesWhatTheTerrainDefenceLeaves) {
    _BaseTank* unit = place(1, test_support::kTankId, 6, 10);
    // The reference matters: the defence written through it has to reach the unit itself, not a
    // copy.
    std::vector<float>& basic = unit->getBasicProps();
    basic[PROP_DEF_TERRAIN] = 40;
    // The terrain set was already filled when the unit was placed, with a terrain defence that did
    // not yet hold the 40, so it has to be worked out again.
    manager->dealTerrarinBuff(unit, unit->getTerrainProps());
    // A terrain defence of 40 leaves 60 %, so the flat 10 becomes 6. The terrain set holds the
    // basic value plus the buff, not the buff alone.
    EXPECT_FLOAT_EQ(unit->getTerrainProps()[PROP_ATK], basic[PROP_ATK] + 10 * 0.6f);
    // The percentage is taken first and then cut: a basic defence of 100 would gain 50, of which
    // 30 remain, giving 130.
    EXPECT_FLOAT_EQ(unit->getTerrainProps()[PROP_DEF],
                    basic[PROP_DEF] + basic[PROP_DEF] * 50 / 100 * 0.6f);
}

TEST_F(TerrainTest, AUnitWithoutIconsOfItsOwnShowsItsCellsTerrainIcon) {
    _BaseTank* unit = place(1, test_support::kTankId, 0, 6);
    EXPECT_NE(unit->getBuffEffect()->getFirstIcon(), nullptr);
    EXPECT_EQ(unit->getBuffEffect()->getSecondIcon(), nullptr);
    const EffectData* first = nullptr;
    const EffectData* second = nullptr;
    // Asked with 1, the call puts the cell's icon in the second pointer and leaves the first null,
    // although the unit above shows the same cell's icon as its first.
    manager->getTerrarinBuffEffect(1, cell(0, 6), &first, &second);
    EXPECT_EQ(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, 1);
    // Both pointers are cleared so that the null checked after the next call cannot be confused
    // with what the previous call left in them.
    first = second = nullptr;
    manager->getTerrarinBuffEffect(3, cell(0, 6), &first, &second);
    EXPECT_EQ(second, nullptr);
}

// The cells' buff entries of a map are bounded: objects that reach exactly
// the bound are read whole; one entry more leaves the object out with a line,
// and a later object that adds no entry (it only blocks) is still read.
class TerrainBoundTest : public test_support::BuffFixture {};

// Uses its own small buff table and map, so the cell entries can be counted exactly: the 256 large
// objects fill the bound, and the three that follow try one entry, none and two.
TEST_F(TerrainBoundTest, TheMapsCellEntriesStopAtTheirBoundAndAnObjectPastItIsLeftOut) {
    buffs.push_back(row(5, 1, 1, "0_10_0_0", ""));
    buffs.push_back(row(6, 1, 1, "6_100_0_0", ""));
    constexpr size_t kBound = 65536;
    // Fifteen cells and not sixteen, because the far edge is included: 480 from x = 0 ends in
    // column 15. Each object therefore gives 256 entries, and 65536 / 256 = 256 objects reach the
    // bound exactly.
    constexpr float kSide = 15 * kCell;  // 16 x 16 cells
    engine::test::TmxSpec desc = test_support::battleMapSpec();
    std::vector<engine::test::TmxObject>& objects = desc.objectGroups[0].objects;
    // These objects all lie on the same cells with the same id. An id repeated within one object
    // counts once, but separate objects each add their own entry, so every covered cell ends up
    // with 256 entries of row 5.
    for (size_t k = 0; k < kBound / 256; ++k) objects.push_back(object("5", 0, 2, kSide, kSide));
    // The three extra objects stand in columns 17 to 19, clear of the filled columns 0 to 15, so
    // whatever they add would be seen on its own.
    objects.push_back(object("6", 18, 2));
    // The name is what tells the two refused objects apart in the log.
    objects.back().name = "one more";
    objects.push_back(object("0", 19, 2));
    objects.push_back(object("5,6", 17, 2));
    objects.back().name = "two more";
    battle.addMap(kTerrainMap, desc);
    std::string stage = stageRow(kTerrainStage, true);
    StringReplace(stage, test_support::kFixtureMap, kTerrainMap);
    battle.gameRows += stage;
    ASSERT_NO_FATAL_FAILURE(openBuffs(kTerrainStage));

    // Adds up the whole grid, so an entry placed on a wrong cell would be noticed too.
    size_t entries = 0;
    for (int i = 0; i < static_cast<int>(test_support::kFixtureColumns); ++i)
        for (int j = 0; j < static_cast<int>(test_support::kFixtureRows); ++j)
            entries += battle.map->getNode(i, j)->buffs.size();
    EXPECT_EQ(entries, kBound);
    // The first and the last covered cell, (0, 2) and (15, 17), are checked, which fixes the
    // extent of the area as well as the total.
    EXPECT_EQ(battle.map->getNode(0, 2)->buffs.size(), kBound / 256);
    EXPECT_EQ(battle.map->getNode(15, 17)->buffs.size(), kBound / 256);
    EXPECT_TRUE(battle.map->getNode(18, 2)->buffs.empty());
    EXPECT_TRUE(battle.map->getNode(17, 2)->buffs.empty());
    EXPECT_TRUE(battle.map->getNode(19, 2)->blocked);
    for (const char* name : {"one more", "two more"})
        EXPECT_EQ(battle.h.log().count(
                      std::string("battle: the map's buff objects give more than 65536 cell "
                                  "entries; \"") +
                      name + "\" left out"),
                  1u)
            << name;
}

// Adds a commander of side 1 whose skill covers two by two cells from (10, 20), with three units
// around that area. The terrain map of the base class stays in use.
class AreaBuffTest : public TerrainTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TerrainTest::SetUp());
        general.level = 0;
        general.side = 1;
        general.targetX = 10;
        general.targetY = 20;
        // The skill comes from the loaded table, so this can only run after the base SetUp has
        // opened the battle.
        general.skill = utils::ConfigManager::getInstance()->getSkillCfg(kAreaSkill);
        ASSERT_NE(general.skill, nullptr);
        // The three units mark the limits of the effect: one on the last cell of the area, one a
        // single column beyond it, and an enemy on its first cell.
        inside = place(1, test_support::kTankId, 11, 21);
        outside = place(1, test_support::kTankId, 12, 21);
        enemy = place(2, test_support::kTankId, 10, 20);
    }
    GeneralSet general;
    _BaseTank* inside = nullptr;
    _BaseTank* outside = nullptr;
    _BaseTank* enemy = nullptr;
};

TEST_F(AreaBuffTest, AnAreaBuffEndsInTheFirstFrameThatCountsItsDurationAndItsUnitsLoseIt) {
    const float def = inside->getProperty(PROP_DEF);
    TerrarinBuff* buff = manager->addTerrarinBuff(&general, nullptr);
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->id, 1);
    // From the commander's area cell, two by two.
    EXPECT_EQ((std::vector<int>{buff->i0, buff->j0, buff->i1, buff->j1}),
              (std::vector<int>{10, 20, 11, 21}));
    // For defence the special terrain set holds the area buff's addition alone, starting from 0,
    // and the unit's total property includes it.
    EXPECT_FLOAT_EQ(inside->getSpecialTerrainProps()[PROP_DEF], 20);
    EXPECT_FLOAT_EQ(inside->getProperty(PROP_DEF), def + 20);
    EXPECT_FLOAT_EQ(outside->getSpecialTerrainProps()[PROP_DEF], 0);
    EXPECT_FLOAT_EQ(enemy->getSpecialTerrainProps()[PROP_DEF], 0);
    // Five frames of 0.5 s count 2.5 s of the buff's 3 s, so it must still be there. The sixth
    // reaches 3 s, and that same frame removes the buff and takes the 20 defence back.
    for (int k = 0; k < 5; ++k) manager->tickTerrarinBuff(0.5f);
    ASSERT_EQ(manager->getTerrarinBuffs().size(), 1u);
    EXPECT_FLOAT_EQ(inside->getProperty(PROP_DEF), def + 20);
    manager->tickTerrarinBuff(0.5f);
    EXPECT_TRUE(manager->getTerrarinBuffs().empty());
    EXPECT_FLOAT_EQ(inside->getSpecialTerrainProps()[PROP_DEF], 0);
    EXPECT_FLOAT_EQ(inside->getProperty(PROP_DEF), def);
}

TEST_F(AreaBuffTest, AnOtherSideSkillAffectsTheEnemyAndAnAreaBuffNeedsItsRow) {
    // A copy is changed so that the loaded table row stays as it is. The commander points at this
    // copy, so the later changes to its buff are seen by the calls that follow.
    SkillConfig other = *general.skill;
    other.opposingSide = true;
    general.skill = &other;
    ASSERT_NE(manager->addTerrarinBuff(&general, nullptr), nullptr);
    EXPECT_FLOAT_EQ(enemy->getSpecialTerrainProps()[PROP_DEF], 20);
    EXPECT_FLOAT_EQ(inside->getSpecialTerrainProps()[PROP_DEF], 0);
    // Both refusals return null and add nothing: first a skill without a buff row, then one whose
    // row is of another kind. Only the buff from the first call is still listed at the end.
    other.buff = nullptr;
    EXPECT_EQ(manager->addTerrarinBuff(&general, nullptr), nullptr);
    other.buff = test_support::BuffFixture::buffRow(5);  // not an area buff
    EXPECT_EQ(manager->addTerrarinBuff(&general, nullptr), nullptr);
    EXPECT_EQ(manager->getTerrarinBuffs().size(), 1u);
}

TEST_F(AreaBuffTest, StartLoopAndEndAnimationsFollowEachOtherAndLeaveTheMapAtTheEnd) {
    engine::Node* area = engine::Node::create();
    engine::Node* sign = engine::Node::create();
    // The sign sits at the middle of the 64 by 32 area. The start animation is expected at (200,
    // 100), the area's own position.
    area->addChild(sign, 0, 1);
    area->setContentSize({64, 32});
    area->setPosition(200, 100);
    sign->setPosition(32, 16);
    TerrarinBuff* buff = manager->addTerrarinBuff(&general, area);
    ASSERT_NE(buff, nullptr);
    battlefield::bullet::Effect* start = buff->startEffect;
    ASSERT_NE(start, nullptr);
    // The three animations are linked in a ring through their user data: start to loop, loop to
    // end, and end back to start. Each pointer has to be checked before the next one is read
    // through it.
    auto* loop = static_cast<battlefield::bullet::Effect*>(start->getUserData());
    ASSERT_NE(loop, nullptr);
    auto* end = static_cast<battlefield::bullet::Effect*>(loop->getUserData());
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->getUserData(), start);
    EXPECT_EQ(start->getPosition(), (engine::Point{200, 100}));
    EXPECT_TRUE(start->isVisible());
    EXPECT_FALSE(loop->isVisible());
    EXPECT_FALSE(end->isVisible());
    battle.h.advance(0.3);  // the start animation's three frames
    EXPECT_FALSE(start->isVisible());
    EXPECT_TRUE(loop->isVisible());
    EXPECT_TRUE(loop->isRunning());
    // The parent is fetched while the end animation still exists, because the effects are gone by
    // the last check and only their parent can then be asked.
    engine::Node* batch = end->getParent();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getChildrenCount(), 3u);
    // With the 0.3 s already passed this makes 3.3 s: the 3 s of the buff and 0.3 s for the end
    // animation, which uses the same three-frame effect as the start.
    battle.h.advance(3.0);  // the buff ends and its end animation plays out
    EXPECT_TRUE(manager->getTerrarinBuffs().empty());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
}

}  // namespace
