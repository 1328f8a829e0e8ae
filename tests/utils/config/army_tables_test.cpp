/*
 * Runs the army table loaders of ConfigManager over small in-memory files and checks the records
 * that come out. A case takes its manager from m(), with the fixture's tables loaded, or calls the
 * loaders itself, which lets it choose their order or leave a table out. Records refer to each
 * other: a tank holds pointers to skill rows, and level rows write into tanks that are already
 * there. Load order is therefore checked next to cell syntax, lookups and failures.
 */
#include "utils/config/army_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "army_fixture.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace {

using C = utils::ConfigManager;

// Keeps the order of the list, so comparing these ids checks the order of the tanks too. Each
// pointer is dereferenced, so the list must hold no null.
std::vector<int> idsOf(const std::vector<TankConfig*>& tanks) {
    std::vector<int> ids;
    for (const TankConfig* t : tanks) ids.push_back(t->id);
    return ids;
}

// A TankCfg file of one row per map of column to cell.
std::string tankFile(const std::vector<std::map<int, std::string>>& rows) {
    std::string text = "h\nh\n";
    for (const auto& row : rows) {
        // Cells that the map leaves out stay empty. A column must lie in 0 to 78, because the
        // index below is not range checked.
        std::vector<std::string> cells(79);
        for (const auto& [column, cell] : row) cells[static_cast<std::size_t>(column)] = cell;
        std::string line;
        // The tab goes before each cell but the first, so a row has 78 tabs even when its last
        // cells are empty. It thus counts as a full row and not as a short one.
        for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
        text += line + "\n";
    }
    return text;
}

class ArmyTablesTest : public test_support::ArmyTablesFixture {
protected:
    // The ini lines supply values that the tank rows do not hold: the points that tank 101 names
    // by key, the second without a y, and the stage lists for hard stages 0 and 1.
    C& m() { return loaded("FirePoints101=10,20|30\nHardTankStage=1;2|3;4\n"); }
};

TEST_F(ArmyTablesTest, EveryTankColumnLandsInItsFieldWithItsCellSyntax) {
    C& c = m();
    const TankConfig* t = c.getTankCfg(101);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "tank_101");
    EXPECT_EQ(t->country, 1);
    EXPECT_EQ(t->type, 1);
    EXPECT_EQ(t->kind, 1);
    EXPECT_EQ(t->craterIds, (std::array<int, 5>{1, 2, 3, 4, 5}));  // a sixth is ignored
    EXPECT_EQ(t->range, 5);
    EXPECT_FLOAT_EQ(t->visionPoint.y, 8.0f);
    EXPECT_EQ(t->column8, 1);
    EXPECT_FLOAT_EQ(t->damageValue, 12.0f);  // an integer cell
    EXPECT_FLOAT_EQ(t->atk.base, 100.0f);
    EXPECT_FLOAT_EQ(t->def.base, 50.0f);
    EXPECT_FLOAT_EQ(t->hp.base, 1000.0f);
    EXPECT_FLOAT_EQ(t->hit.base, 80.0f);
    EXPECT_FLOAT_EQ(t->aim.base, 70.0f);
    EXPECT_FLOAT_EQ(t->pierce.base, 10.0f);
    EXPECT_FLOAT_EQ(t->jump.base, 5.0f);
    EXPECT_FLOAT_EQ(t->atkSpeed.base, 1.5f);
    EXPECT_FLOAT_EQ(t->speed.base, 2.0f);
    EXPECT_EQ(t->captainCost, 3);
    EXPECT_EQ(t->planMax, 2);
    EXPECT_FLOAT_EQ(t->rotationSpeed, 90.0f);
    EXPECT_FLOAT_EQ(t->firePoint.x, 4.0f);
    EXPECT_FLOAT_EQ(t->firePoint.y, -6.0f);  // y negated
    EXPECT_FLOAT_EQ(t->gunSpeed, 120.0f);
    EXPECT_EQ(t->passiveSkills, (std::vector<int>{35}));
    EXPECT_FLOAT_EQ(t->fireEllipse.x, 10.0f);  // both halved
    EXPECT_FLOAT_EQ(t->fireEllipse.y, 5.0f);
    EXPECT_EQ(t->turretImage, "tank/t101_turret.png");
    EXPECT_EQ(t->chassisImage, "tank/t101_body.png");
    EXPECT_FLOAT_EQ(t->smokeOffset.x, 4.0f);
    EXPECT_FLOAT_EQ(t->smokeOffset.y, -2.0f);
    EXPECT_EQ(t->spriteSheet1, "tank/t101");
    EXPECT_EQ(t->spriteSheet2, "tank/t101_fx");
    EXPECT_EQ(t->dustEffect.id, 2);
    EXPECT_FLOAT_EQ(t->dustEffect.y, -10.0f);
    EXPECT_EQ(t->moveSound, 12);
    EXPECT_EQ(t->column34.id, 1);
    EXPECT_EQ(t->column35, 35);
    EXPECT_EQ(t->column36, 36);
    EXPECT_EQ(t->column37.id, 2);
    ASSERT_EQ(t->wreckEffects.size(), 2u);
    EXPECT_FLOAT_EQ(t->wreckEffects[1].x, 5.0f);
    EXPECT_EQ(t->wreckFrame, "wreck_101_");
    EXPECT_EQ(t->column40.id, 3);
    EXPECT_EQ(t->deadSound, 13);
    EXPECT_EQ(t->deadEffectChance, 50);
    EXPECT_EQ(t->deadEffectName, "dead_101");
    EXPECT_FLOAT_EQ(t->deadEffectDelay, 0.5f);
    // Checks three fields in one number, a digit each: 1 + 2 * 10 + 3 * 100 = 321, so swapping two
    // of them would change the sum.
    EXPECT_EQ(t->deadEffectValue1 + t->deadEffectValue2 * 10 + t->deadEffectValue3 * 100, 321);
    EXPECT_EQ(t->planImage, "plan/t101.png");
    EXPECT_EQ(t->icon, "icon/t101.png");
    EXPECT_EQ(t->unlockCost.type, 2);
    EXPECT_FLOAT_EQ(t->unlockCost.value, 5000.0f);
    EXPECT_EQ(t->unlockNextLevel, 10);
    EXPECT_FLOAT_EQ(t->column52.add, 3.0f);
    ASSERT_EQ(t->column53.size(), 2u);
    EXPECT_EQ(t->column53[1].value, 4);
    ASSERT_EQ(t->upgradeCosts.size(), 2u);
    EXPECT_FLOAT_EQ(t->upgradeCosts[1].value, 200.0f);
    EXPECT_EQ(t->column55, 55);
    EXPECT_EQ(t->nextTanks, (std::vector<int>{102, 103}));
    EXPECT_EQ(t->needPrevious, 0);
    EXPECT_EQ(t->column58, "t58");
    EXPECT_EQ(t->firePointsKey, "FirePoints101");
    EXPECT_FLOAT_EQ(t->wreckValue, 2.5f);
    ASSERT_EQ(t->gridAffects.size(), 1u);
    EXPECT_EQ(t->gridAffects[0].cell, 3);
    EXPECT_EQ(t->gridAffects[0].affects.size(), 2u);
    EXPECT_EQ(t->targetMask, 10u);  // bits 1 and 3
    EXPECT_EQ(t->unlockExperience, (std::vector<int>{10, 20}));
    EXPECT_EQ(t->skillPool, (std::vector<int>{41, 42}));  // tokenized: no empty entry
    EXPECT_EQ(t->special, 0);
    EXPECT_EQ(t->exchangeImage, "ex/t101.png");
    EXPECT_EQ(t->stage, 0);
    EXPECT_EQ(t->unlockText1, "unlock_101_a");
    EXPECT_EQ(t->unlockText2, "unlock_101_b");
    EXPECT_EQ(t->skillSmokeEffect.id, 3);
    EXPECT_TRUE(t->turnMode);
    EXPECT_FLOAT_EQ(t->trackScale, 0.8f);
    EXPECT_EQ(t->column75, 75);
    EXPECT_FLOAT_EQ(t->column76.base, 2.0f);
    EXPECT_FLOAT_EQ(t->column76.add, 0.5f);
    EXPECT_EQ(t->needLevel, 3);
    EXPECT_EQ(t->lifeBarStyle, 5);
    EXPECT_FALSE(c.getTankCfg(102)->turnMode);  // only 1 turns the second way
}

// List 0 holds each tank in row order. List 5 is not only a country: 105 gets there by its
// country, but 103 by its kind 4 and 106 by its kind 3, although the country of 106 is 9. 107, of
// country 7, and the short row 108 appear in none of the lists 1 to 5.
TEST_F(ArmyTablesTest, ATankIsListedByItsKindAndCountry) {
    C& c = m();
    // kind 1 country 1, kind 2 country 3, kind 4, kind 0, kind 1 country 5,
    // kind 3 country 9, kind 2 country 7, a short row.
    EXPECT_EQ(idsOf(c.getTankListByCountry(0)),
              (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108}));
    EXPECT_EQ(idsOf(c.getTankListByCountry(1)), (std::vector<int>{101}));
    EXPECT_TRUE(c.getTankListByCountry(2).empty());  // 103 is special, 104 of kind 0
    EXPECT_EQ(idsOf(c.getTankListByCountry(3)), (std::vector<int>{102}));
    EXPECT_TRUE(c.getTankListByCountry(4).empty());
    EXPECT_EQ(idsOf(c.getTankListByCountry(5)), (std::vector<int>{103, 105, 106}));
    EXPECT_EQ(&c.getTankList(), &c.getTankListByCountry(0));
    // Numbers just outside 0 to 5 give a reference to one shared empty list, as the equal
    // addresses show, so a caller can loop over the result without checking the country first.
    const std::vector<TankConfig*>& below = c.getTankListByCountry(-1);
    EXPECT_TRUE(below.empty());
    EXPECT_EQ(&below, &c.getTankListByCountry(6));
}

// The row holds ids and the loader turns them into pointers to skill rows, so the checks compare
// addresses. A fraction in the cell is cut off.
TEST_F(ArmyTablesTest, TankSkillsResolveTruncatedIdsAndAnUnknownIdIsNull) {
    C& c = m();
    const TankConfig* t = c.getTankCfg(101);
    EXPECT_EQ(t->skill, c.getSkillCfg(31));
    EXPECT_EQ(t->skill2, nullptr);            // 0: no such skill row
    EXPECT_EQ(t->skill3, c.getSkillCfg(35));  // 35.9
    EXPECT_EQ(c.getTankCfg(102)->skill2, c.getSkillCfg(31));
    EXPECT_EQ(c.getTankCfg(103)->skill, nullptr);  // 99
    // Two null pointers would also pass the first comparison above, so this makes sure that skill
    // 31 was found before its id is read.
    ASSERT_NE(t->skill, nullptr);
    EXPECT_EQ(t->skill->id, 31);
}

// The row holds only the name of an ini key. In that key's value "|" parts the points and "," the
// coordinates, so 10,20|30 gives (10, 20) and (30, 0).
TEST_F(ArmyTablesTest, FirePointsComeFromTheIniKeyTheRowNames) {
    C& c = m();
    const std::vector<FloatPoint>& points = c.getTankCfg(101)->firePoints;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].x, 10.0f);
    EXPECT_FLOAT_EQ(points[0].y, 20.0f);
    EXPECT_FLOAT_EQ(points[1].x, 30.0f);
    EXPECT_FLOAT_EQ(points[1].y, 0.0f);                  // a missing y
    EXPECT_TRUE(c.getTankCfg(102)->firePoints.empty());  // no key named
    EXPECT_TRUE(c.getTankCfg(103)->firePoints.empty());  // a key the ini lacks
    EXPECT_EQ(c.getTankCfg(103)->firePointsKey, "NoSuchKey");
}

TEST_F(ArmyTablesTest, TheTargetMaskSetsOneBitPerNumberAndIgnoresNumbersItCannotHold) {
    assets.data["tanks.txt"] = tankFile({{{0, "1"}, {62, "1|3"}},
                                         {{0, "2"}, {62, ""}},
                                         {{0, "3"}, {62, "0||31"}},
                                         {{0, "4"}, {62, "40|-1|2|99999999999"}},
                                         {{0, "5"}, {62, "x|5"}}});
    assets.data["gamecfg.ini"] = "TankCfg=tanks.txt\n";
    C& c = manager();
    ASSERT_TRUE(c.loadTankCfg());
    EXPECT_EQ(c.getTankCfg(1)->targetMask, 10u);
    EXPECT_EQ(c.getTankCfg(2)->targetMask, 0u);
    EXPECT_EQ(c.getTankCfg(3)->targetMask, 0x80000001u);
    // 40, -1 and 99999999999 are skipped and only 2 counts: 1 << 2 = 4. Shifting a 32-bit value by
    // a negative number or by 32 and more is undefined in C++, so such numbers must not reach the
    // shift.
    EXPECT_EQ(c.getTankCfg(4)->targetMask, 4u);
    EXPECT_EQ(c.getTankCfg(5)->targetMask, 33u);  // "x" reads as bit 0
}

TEST_F(ArmyTablesTest, ALevelRowStoresItsCountIncrementsAndTheLastRepeatsBeyondIt) {
    C& c = m();
    const TankConfig* t = c.getTankCfg(101);
    // Count 3 with the increments 5 6 7 8: the first three are stored.
    EXPECT_EQ(t->atk.count, 3);
    EXPECT_EQ(t->atk.increments, (std::array<float, 10>{5, 6, 7}));
    EXPECT_FLOAT_EQ(t->atk.valueAt(0), 100.0f);
    EXPECT_FLOAT_EQ(t->atk.valueAt(2), 111.0f);
    // Three levels give 100 + 5 + 6 + 7 = 118, and levels 4 and 5 add the last increment again:
    // 118 + 7 + 7 = 132.
    EXPECT_FLOAT_EQ(t->atk.valueAt(5), 132.0f);
    EXPECT_FLOAT_EQ(t->atk.valueAt(-3), 100.0f);
    // Count 1 repeats its one increment; count 10 reads ten and no eleventh.
    const TankConfig* u = c.getTankCfg(102);
    EXPECT_EQ(u->jump.count, 1);
    EXPECT_FLOAT_EQ(u->jump.valueAt(4), 12.0f);
    EXPECT_EQ(u->atkSpeed.increments, (std::array<float, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Levels 1 to 9 add 1 to 9, which makes 45, and levels 10, 11 and 12 add 10 each. The total of
    // 75 leaves 0 for the base.
    EXPECT_FLOAT_EQ(u->atkSpeed.valueAt(12), 45.0f + 3 * 10.0f);
    // TankCfg alone gives the base and one zero step.
    EXPECT_EQ(u->atk.count, 1);
    EXPECT_FLOAT_EQ(u->atk.valueAt(9), 80.0f);
}

TEST_F(ArmyTablesTest, LevelRowsThatNameNoTankOrNoLevelledPropertyChangeNothing) {
    C& c = m();
    // Rows for tank 999, tank 0, type 5 (vision) and a row without a count
    // leave every property as TankCfg gave it: base, one step, no increment.
    auto untouched = [](const TankPropData& p) {
        return p.count == 1 && p.increments == std::array<float, 10>{};
    };
    const TankConfig* t = c.getTankCfg(101);
    for (const TankPropData* p : {&t->hit, &t->aim, &t->pierce, &t->jump, &t->atkSpeed, &t->speed})
        EXPECT_TRUE(untouched(*p));
    // 102 and 104 are left out because some of their properties do have level rows, and 108
    // because a short row does not get the count of 1. The inner loop runs over pointers to
    // members, so one check serves nine properties.
    for (int id : {103, 105, 106, 107})
        for (auto field : {&TankConfig::atk, &TankConfig::def, &TankConfig::hp, &TankConfig::hit,
                           &TankConfig::aim, &TankConfig::pierce, &TankConfig::jump,
                           &TankConfig::atkSpeed, &TankConfig::speed})
            EXPECT_TRUE(untouched(c.getTankCfg(id)->*field)) << id;
    // A short row has no property cells: nothing set at all.
    EXPECT_EQ(c.getTankCfg(108)->atk.count, 0);
    EXPECT_FLOAT_EQ(c.getTankCfg(108)->atk.valueAt(3), 0.0f);
}

// The record keeps the count as the row gave it, while usableCount holds it to 0 to 10, the size
// of the increment array. valueAt stays within that range too.
TEST_F(ArmyTablesTest, ACountOutsideOneToTenIsStoredButTheLevelRuleNeverReadsPastTheIncrements) {
    C& c = m();
    const TankConfig* t = c.getTankCfg(101);
    EXPECT_EQ(t->hp.count, 0);
    EXPECT_EQ(t->hp.usableCount(), 0);
    EXPECT_FLOAT_EQ(t->hp.valueAt(5), 1000.0f);
    // Count 12 after a row of count 2 (1, 2): the row stops after its count.
    EXPECT_EQ(t->def.count, 12);
    EXPECT_EQ(t->def.usableCount(), 10);
    EXPECT_EQ(t->def.increments, (std::array<float, 10>{1, 2}));
    // The ten usable slots hold 1, 2 and eight zeros, so the sum is 50 + 1 + 2 = 53. Levels 11 to
    // 20 repeat the tenth slot, which is zero.
    EXPECT_FLOAT_EQ(t->def.valueAt(20), 53.0f);
    EXPECT_EQ(c.getTankCfg(104)->speed.count, -1);
    EXPECT_FLOAT_EQ(c.getTankCfg(104)->speed.valueAt(7), 3.0f);

    // Built by hand to try counts far outside the range. At level 30 ten increments of 2 add 20
    // and the last one repeats twenty times for 40, so 1 + 20 + 40 = 61. The negative count leaves
    // just the base.
    TankPropData wild;
    wild.base = 1;
    wild.count = 1000000;
    wild.increments.fill(2);
    EXPECT_FLOAT_EQ(wild.valueAt(30), 61.0f);
    wild.count = -1000000;
    EXPECT_FLOAT_EQ(wild.valueAt(30), 1.0f);
}

// getUnlockFromTank looks backwards, for the tank whose nextTanks holds the id. 101 lists 102 and
// 103, so both lead back to it, while 101 has no tank before it and gives null.
TEST_F(ArmyTablesTest, TankQueriesFollowTheTreeAndTheHardStageLists) {
    C& c = m();
    EXPECT_EQ(c.getUnlockFromTank(102), c.getTankCfg(101));
    EXPECT_EQ(c.getUnlockFromTank(103), c.getTankCfg(101));
    EXPECT_EQ(c.getUnlockFromTank(104), c.getTankCfg(102));
    EXPECT_EQ(c.getUnlockFromTank(101), nullptr);
    // HardTankStage=1;2|3;4, compared with stage + 1.
    EXPECT_TRUE(c.isHardTankCanUse(101, 0));   // stage 0
    EXPECT_TRUE(c.isHardTankCanUse(102, 0));   // stage 1
    // Stage 2 is looked up as 3, which the list 1;2 lacks and the list 3;4 has, so the same tank
    // passes for hard stage 1.
    EXPECT_FALSE(c.isHardTankCanUse(103, 0));  // stage 2
    EXPECT_TRUE(c.isHardTankCanUse(103, 1));
    EXPECT_TRUE(c.isHardTankCanUse(104, 1));
    EXPECT_FALSE(c.isHardTankCanUse(101, 1));
    EXPECT_FALSE(c.isHardTankCanUse(101, 2));  // no such hard stage
    EXPECT_FALSE(c.isHardTankCanUse(101, -1));
    EXPECT_FALSE(c.isHardTankCanUse(999, 0));  // no such tank
}

TEST_F(ArmyTablesTest, ComponentsReadTheirPricesAndBonusesAndAShortRowKeepsZeros) {
    C& c = m();
    const TankComponentConfig* a = c.getComponentCfg(201);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "comp_201");
    EXPECT_EQ(a->column12, "t12");
    EXPECT_EQ(a->column2, 1);
    EXPECT_EQ(a->column8, 8);
    EXPECT_EQ(a->grade, 3);
    EXPECT_EQ(a->cost.type, 2);
    EXPECT_FLOAT_EQ(a->cost.value, 500.0f);
    EXPECT_EQ(a->cost2.type, 1);
    EXPECT_FLOAT_EQ(a->cost2.value, 20.0f);
    EXPECT_EQ(a->column4.type, 1);
    EXPECT_FLOAT_EQ(a->column4.add, 2.0f);
    EXPECT_EQ(a->icon, "comp/201.png");
    EXPECT_TRUE(a->percentBonus);
    EXPECT_EQ(a->column9, (std::vector<int>{1, 2}));
    // Three pieces and four: every country and type; five: country and type.
    ASSERT_EQ(a->addProps.size(), 3u);
    const CompontentAddProp& any = a->addProps[0];
    EXPECT_EQ(any.property, 0);
    EXPECT_FLOAT_EQ(any.base, 10.0f);
    EXPECT_FLOAT_EQ(any.growth, 2.0f);
    EXPECT_EQ(any.country + any.tankType, 0);
    EXPECT_EQ(a->addProps[1].country, 2);
    EXPECT_EQ(a->addProps[1].tankType, 1);
    EXPECT_EQ(a->addProps[2].property, 28);
    EXPECT_EQ(a->addProps[2].country + a->addProps[2].tankType, 0);

    const TankComponentConfig* b = c.getComponentCfg(202);
    EXPECT_EQ(b->cost.type, 0);    // an empty price stays zero
    EXPECT_EQ(b->cost2.type, -1);  // a price of one piece
    EXPECT_FALSE(b->percentBonus);
    EXPECT_TRUE(b->addProps.empty());
    const TankComponentConfig* s = c.getComponentCfg(203);
    // An empty cell of type, base and add reads as type -1, so the 0 shows that no reader ran for
    // the missing column.
    EXPECT_EQ(s->column4.type, 0);  // the cell is missing, not empty
    EXPECT_TRUE(s->name.empty());
    EXPECT_EQ(c.getComponentCfg(204), nullptr);
    EXPECT_EQ(c.getComponentCfg(201, 1), nullptr);
}

// The list keeps all three rows, while a lookup by id gives the row that came first. A later row
// with the same id must not take its place.
TEST_F(ArmyTablesTest, FormationsReadTheirBonusesAndCellsAndAnIdResolvesToItsFirstRow) {
    C& c = m();
    ASSERT_EQ(c.getLineupCfgList().size(), 3u);
    const LineupConfig* f = c.getLineupConfig(81);
    EXPECT_EQ(f, c.getLineupCfgList()[0]);
    EXPECT_EQ(f->text1, "lineup_81");
    EXPECT_EQ(f->text2, "lineup_81_des");
    EXPECT_EQ(f->text3, "lineup/81.png");
    EXPECT_EQ(f->value4 * 10 + f->value5, 12);
    ASSERT_EQ(f->bonuses.size(), 2u);
    EXPECT_EQ(f->bonuses[0].interval, 3);
    EXPECT_EQ(f->bonuses[0].tankType, 2);
    EXPECT_EQ(f->bonuses[1].interval, 1);
    ASSERT_EQ(f->cells.size(), 3u);  // "x" has one part
    EXPECT_EQ(f->cells[2].tankType, 3);
    EXPECT_EQ(f->cells[2].cell, 10);
    EXPECT_TRUE(c.getLineupConfig(82)->cells.empty());
    EXPECT_EQ(c.getLineupConfig(83), nullptr);
}

// A link is looked up while its row is read. Skills read with no bullets or buffs loaded get null
// links, but tanks and generals read after the skills find theirs.
TEST_F(ArmyTablesTest, SkillLinksResolveOnlyAgainstTablesLoadedBefore) {
    C& c = withFixtures();
    ASSERT_TRUE(c.loadSkillCfg());  // before bullets and buffs
    ASSERT_TRUE(c.loadTankCfg());
    ASSERT_TRUE(c.loadGeneralCfg());
    EXPECT_EQ(c.getSkillCfg(31)->bullet, nullptr);
    EXPECT_EQ(c.getSkillCfg(32)->buff, nullptr);
    EXPECT_NE(c.getTankCfg(101)->skill, nullptr);
    EXPECT_NE(c.getGeneralCfg(71)->skill, nullptr);
}

// Level rows need the tanks in place and tanks need the skills, so the order that links them is
// skills, tanks, levels. The loaders return true in the wrong order too, so the mistake shows only
// in the records: a null skill and the count of 1 that TankCfg alone gives.
TEST_F(ArmyTablesTest, LevelsAndSkillsLoadedAfterTheTanksReachNoTank) {
    C& c = withFixtures();
    ASSERT_TRUE(c.loadTankLevelsCfg());  // no tank rows to fill yet
    ASSERT_TRUE(c.loadTankCfg());        // nor skills to point at
    ASSERT_TRUE(c.loadSkillCfg());
    EXPECT_EQ(c.getTankCfg(101)->skill, nullptr);
    EXPECT_EQ(c.getTankCfg(101)->atk.count, 1);
}

// Covers two ways to fail: the ini names a file that cannot be found, or has no key for the table.
// The log is compared whole, so the start and failure lines must come in call order.
TEST_F(ArmyTablesTest, AMissingTableFileFailsItsLoaderAndLeavesNothingLoaded) {
    assets.data["gamecfg.ini"] = "TankCfg=gone.txt\nTankLevelsCfg=gone.txt\n";
    C& c = manager();
    EXPECT_FALSE(c.loadTankCfg());
    EXPECT_FALSE(c.loadTankLevelsCfg());
    EXPECT_FALSE(c.loadComponentCfg());  // no key
    EXPECT_FALSE(c.loadLineupCfg());
    EXPECT_TRUE(c.getTankList().empty());
    // Each failure names the file, or the key that names none, and why.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Load config TankCfg",
                       "Load config TankCfg failed: gone.txt: not found",
                       "Load config TankLevelsCfg",
                       "Load config TankLevelsCfg failed: gone.txt: not found",
                       "Load config TankComponentCfg",
                       "Load config TankComponentCfg failed: \"gamecfg.ini\" names no file for it",
                       "Load config LineupCfg",
                       "Load config LineupCfg failed: \"gamecfg.ini\" names no file for it",
                   }));
}

// The brackets show in the expected texts that a name went through the text source, and which key
// it was asked for, even for the NoName fallback.
std::string bracketed(const char* key) { return std::string("[") + key + "]"; }

TEST_F(ArmyTablesTest, PropertyNamesAreTheLanguageTextsOfTheirKeysAndNoNameOtherwise) {
    utils::setTextSource(bracketed);
    C& c = m();
    struct Case {
        int code;
        const char* text;
    };
    for (const Case& k :
         {Case{0, "[prop_atk]"}, Case{5, "[prop_vision]"}, Case{6, "[NoName]"},
          Case{9, "[prop_atkSpeed]"}, Case{14, "[prop_damageRange]"}, Case{15, "[NoName]"},
          Case{19, "[prop_rest_artilery]"}, Case{22, "[prop_def_artilery]"}, Case{23, "[NoName]"},
          Case{25, "[NoName]"}, Case{26, "[prop_def_terrarin]"}, Case{29, "[prop_fire_me]"},
          Case{30, "[NoName]"}, Case{-1, "[NoName]"}})
        EXPECT_EQ(c.getTankPropName(static_cast<PropTypeCode>(k.code)), k.text) << k.code;
    // Each comparison adds 1 or 0. The cases above only sample the codes, while the total also
    // notices a key that was added or lost between them.
    int named = 0;
    for (int code = 0; code < kPropTypeCount; ++code) named += propTypeLangKey(code) != nullptr;
    EXPECT_EQ(named, 25);
}

TEST_F(ArmyTablesTest, EachTankTypeHasItsIcon) {
    C& c = manager();
    EXPECT_STREQ(c.getTankTypeIconPath(TankType::Tank), "battle/ui/TankType/E_0001.png");
    EXPECT_STREQ(c.getTankTypeIconPath(TankType::AntiTankGun), "battle/ui/TankType/E_0002.png");
    EXPECT_STREQ(c.getTankTypeIconPath(TankType::Artillery), "battle/ui/TankType/E_0003.png");
    // A value outside the three types gives a null pointer and no default icon, so a caller must
    // check the result before using it.
    EXPECT_EQ(c.getTankTypeIconPath(static_cast<TankType>(0)), nullptr);
    EXPECT_EQ(c.getTankTypeIconPath(static_cast<TankType>(4)), nullptr);
}

TEST_F(ArmyTablesTest, MoneyTypesOneToThreeHaveTheirIconsAndNoOtherTypeHasOne) {
    C& c = manager();
    EXPECT_STREQ(c.getMoneyIcon(1), "battle/ui/TankType/H_0001.png");
    EXPECT_STREQ(c.getMoneyIcon(2), "battle/ui/TankType/H_0002.png");
    EXPECT_STREQ(c.getMoneyIcon(3), "battle/ui/TankType/H_0003.png");
    for (int type : {-1, 0, 4, 5}) EXPECT_EQ(c.getMoneyIcon(type), nullptr) << type;
}

}  // namespace
