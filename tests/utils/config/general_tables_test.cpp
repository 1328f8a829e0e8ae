/*
 * Checks the general table, its links to skills, the formulas for level costs and property growth,
 * and the experience queries. Most tests take a manager from loaded() and read three generals: 71
 * has its columns filled, 72 has lists with missing pieces, and 73 is a short row. The last test
 * skips loaded() and instead points the ini at a missing file to see the loaders fail.
 */
#include "utils/config/general_tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "army_fixture.h"
#include "utils/config/config_manager.h"

namespace {

using C = utils::ConfigManager;

class GeneralTablesTest : public test_support::ArmyTablesFixture {};

TEST_F(GeneralTablesTest, AGeneralRowFillsEveryFieldAndLinksItsSkill) {
    C& c = loaded();
    const GeneralConfig* g = c.getGeneralCfg(71);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name, "gen_71");
    EXPECT_EQ(g->value2, 1);
    EXPECT_EQ(g->maxLevel, 30);
    EXPECT_EQ(g->generalType, 2);
    EXPECT_EQ(g->country, 3);
    EXPECT_EQ(g->quality, 3);
    EXPECT_FLOAT_EQ(g->value7.base, 2.0f);
    EXPECT_FLOAT_EQ(g->value7.add, 0.5f);
    EXPECT_EQ(g->values8, (std::array<int, 3>{1, 2, 3}));  // tokenized, three kept
    EXPECT_FLOAT_EQ(g->hpGrowth.growth2, 5.0f);
    EXPECT_EQ(g->hpGrowth.stageAdds, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(g->atkGrowth.base, 20.0f);
    EXPECT_EQ(g->atkGrowth.stageAdds, (std::vector<int>{5}));
    EXPECT_TRUE(g->defGrowth.stageAdds.empty());
    EXPECT_EQ(g->skill, c.getSkillCfg(32));
    // Needed beside the comparison above, which would also pass if the general's skill and the
    // looked-up row were both null.
    EXPECT_NE(g->skill, nullptr);
    EXPECT_EQ(g->value14, 4);
    EXPECT_EQ(g->text15, "t15");
    EXPECT_EQ(g->miniImage, "gen/mini_71.png");
    EXPECT_EQ(g->cardImage, "gen/card_71.png");
    EXPECT_EQ(g->text18, "t18");
    EXPECT_EQ(g->value19, 9);
    EXPECT_EQ(g->list20, (std::vector<int>{1, 2}));
    EXPECT_EQ(g->soldierProp1.tankType, 1);
    EXPECT_TRUE(g->soldierProp1.isPercent);
    EXPECT_EQ(g->soldierProp1.value, 100);
    EXPECT_EQ(g->soldierProp2.prop, -1);   // an empty cell: the reader's defaults
    EXPECT_EQ(g->soldierProp3.value8, 0);  // eight pieces: the ninth reads 0
    EXPECT_EQ(g->soldierProp3.value7, 7);
    EXPECT_EQ(g->baseExp, 50);
    EXPECT_EQ(g->needTank, 101);
    EXPECT_EQ(g->stageBadge, 2);
    EXPECT_EQ(c.getGeneralCfg(74), nullptr);
}

TEST_F(GeneralTablesTest, BondsAndRaisingCostsAreReadByPositionWithMissingPiecesZero) {
    C& c = loaded();
    const GeneralConfig* g = c.getGeneralCfg(71);
    // Fatal, because both entries are bound by index right below.
    ASSERT_EQ(g->helps.size(), 2u);
    const GeneralHelp& first = g->helps[0];
    EXPECT_EQ(first.partnerId, 72);
    EXPECT_EQ(first.tankType, 1);
    EXPECT_TRUE(first.isPercent);
    EXPECT_FLOAT_EQ(first.value, 500.0f);
    const GeneralHelp& second = g->helps[1];
    EXPECT_EQ(second.partnerId, 73);
    EXPECT_EQ(second.mapKind, 2);  // 2.9, truncated
    EXPECT_EQ(second.tankFilter, 3);
    EXPECT_EQ(second.propCode, 1);
    EXPECT_FALSE(second.isPercent);
    EXPECT_FLOAT_EQ(second.value, 25.5f);
    EXPECT_FLOAT_EQ(second.extra, 1.0f);
    ASSERT_EQ(g->upgradeCosts.size(), 2u);  // the empty last entry is dropped
    EXPECT_EQ(g->upgradeCosts[1].moneyType, 2);
    EXPECT_EQ(g->upgradeCosts[1].price, 2000);
    EXPECT_EQ(g->upgradeCosts[1].cardCount, 2);
    EXPECT_EQ(g->upgradeCosts[1].needLevel, 20);

    // Entries of two pieces: the rest reads 0, nothing beyond is read.
    const GeneralConfig* s = c.getGeneralCfg(72);
    ASSERT_EQ(s->helps.size(), 1u);
    EXPECT_EQ(s->helps[0].partnerId, 71);
    EXPECT_EQ(s->helps[0].mapKind, 1);
    EXPECT_EQ(s->helps[0].propCode, 0);
    EXPECT_FLOAT_EQ(s->helps[0].value, 0.0f);
    ASSERT_EQ(s->upgradeCosts.size(), 1u);
    EXPECT_EQ(s->upgradeCosts[0].price, 500);
    EXPECT_EQ(s->upgradeCosts[0].cardCount, 0);
    EXPECT_EQ(s->upgradeCosts[0].needLevel, 0);
    // An unknown skill id does not reject the row: the general loads with a null skill, so users
    // of the pointer have to check it.
    EXPECT_EQ(s->skill, nullptr);  // skill 99 is not in the table
}

TEST_F(GeneralTablesTest, TheLevelCostGivesTheExperienceOfEachLevelUp) {
    C& c = loaded();
    const GeneralLevelCost& cost = c.getGeneralCfg(71)->levelCost;  // 2;0.5;100;20
    EXPECT_EQ(cost.levelMoneyType, 2);
    EXPECT_FLOAT_EQ(cost.moneyPerExp, 0.5f);
    EXPECT_EQ(cost.expToNext(1), 100);  // level 1 to 2
    // Each level above the first adds 20 to the base of 100: 100 + 3 * 20 = 160.
    EXPECT_EQ(cost.expToNext(4), 160);  // level 4 to 5
    // "1;;2": empty pieces are dropped, so the 2 is the money per point.
    const GeneralLevelCost& dropped = c.getGeneralCfg(72)->levelCost;
    EXPECT_EQ(dropped.levelMoneyType, 1);
    EXPECT_FLOAT_EQ(dropped.moneyPerExp, 2.0f);
    // With the empty piece dropped only two values are left, so the experience base has none and
    // reads 0.
    EXPECT_EQ(dropped.expBase, 0);
    const GeneralLevelCost huge{0, 0, INT_MAX, INT_MAX};
    // The true result is far beyond an int and has to be held at the limit. Working it out in int
    // would be signed overflow, which is undefined, so the formula needs a wider type before it
    // narrows.
    EXPECT_EQ(huge.expToNext(INT_MAX), INT_MAX);
    // The level is not raised to 1 here, unlike in valueAt() below: a level far under 1 gives a
    // negative result, held at the lower limit.
    EXPECT_EQ(huge.expToNext(INT_MIN), INT_MIN);
}

TEST_F(GeneralTablesTest, AGeneralPropertyGrowsByLevelAndAStageBeyondItsListAddsNothing) {
    C& c = loaded();
    // Levels below 1 count as level 1, so -5 and 0 give the plain 100. Level 3 is two steps up,
    // each worth 10 + 5, which makes 130. The stage picks one entry of the list, counted from 1,
    // and does not sum them: stage 3 adds 3 for 133, not 1 + 2 + 3. Stages 0, -1, 4 and 1000 pick
    // nothing and leave 130.
    const GeneralPorp& hp = c.getGeneralCfg(71)->hpGrowth;  // 100;10;5|1;2;3
    struct Case {
        int level;
        int stage;
        float value;
    };
    for (const Case& k :
         {Case{0, 0, 100}, Case{1, 0, 100}, Case{-5, 0, 100}, Case{3, 0, 130}, Case{3, 1, 131},
          Case{3, 3, 133}, Case{3, 4, 130}, Case{3, -1, 130}, Case{3, 1000, 130}})
        EXPECT_FLOAT_EQ(hp.valueAt(k.level, k.stage), k.value) << k.level << " " << k.stage;
    EXPECT_FLOAT_EQ(c.getGeneralCfg(71)->defGrowth.valueAt(2, 1), 12.0f);  // no stage list
}

TEST_F(GeneralTablesTest, AShortGeneralRowReadsZerosAndEmptyTexts) {
    C& c = loaded();
    const GeneralConfig* g = c.getGeneralCfg(73);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name, "gen_73");
    EXPECT_EQ(g->maxLevel, 0);
    EXPECT_EQ(g->skill, nullptr);
    EXPECT_TRUE(g->helps.empty());
    EXPECT_TRUE(g->upgradeCosts.empty());
    // All parts of the cost are 0 in a short row, so a level-up needs 0 experience; callers must
    // not divide by this result.
    EXPECT_EQ(g->levelCost.expToNext(5), 0);
    EXPECT_TRUE(g->cardImage.empty());
}

TEST_F(GeneralTablesTest, ExperienceQueriesReadTheRowsOfAPlayerLevel) {
    C& c = loaded();
    // Rows: 1 (100), 2 (200), 5 (100), 5 (50), 10 (1000).
    ASSERT_NE(c.getExperienceCfg(5), nullptr);
    // Level 5 has two rows, and the lookup by level gives the first in table order, the one of
    // 100.
    EXPECT_EQ(c.getExperienceCfg(5)->exp, 100);
    EXPECT_EQ(c.getExperienceCfg(10)->maxGeneralLevel, 15);
    EXPECT_EQ(c.getExperienceCfg(3), nullptr);
    struct Case {
        int level;
        int experience;
        int threshold;
    };
    // The result is the threshold reached, not a yes or no, and 0 means no level-up. At level 5,
    // 100 experience reaches the first row and gives 100, 90 misses it but reaches the second and
    // gives 50, and 40 reaches neither.
    for (const Case& k : {Case{2, 199, 0}, Case{2, 200, 200}, Case{2, 500, 200}, Case{5, 100, 100},
                          Case{5, 90, 50}, Case{5, 40, 0}, Case{3, 1000, 0}})
        EXPECT_EQ(c.getIsUserLevelCanUp(k.level, k.experience), k.threshold)
            << k.level << " " << k.experience;
    EXPECT_EQ(c.getMaxExperienceByUserLevel(10), 1000);
    // A level without a row gives 1 here, while the captain value below gives 0.
    EXPECT_EQ(c.getMaxExperienceByUserLevel(3), 1);
    EXPECT_EQ(c.getCaptainValue(2), 12);
    EXPECT_EQ(c.getCaptainValue(3), 0);
}

TEST_F(GeneralTablesTest, AMissingGeneralTableFailsItsLoader) {
    // This replaces the whole ini, so its single key names a file that is not there and no other
    // table has a key. It has to be set before manager() is called.
    assets.data["gamecfg.ini"] = "GeneralCfg=gone.txt\n";
    C& c = manager();
    EXPECT_FALSE(c.loadGeneralCfg());
    EXPECT_FALSE(c.loadExperienceCfg());
    // The query can still be called after the failed load and answers as for a level without a
    // row.
    EXPECT_EQ(c.getMaxExperienceByUserLevel(1), 1);
}

}  // namespace
