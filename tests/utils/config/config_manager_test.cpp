/*
 * Runs the configuration manager over small inis held in memory and compares its key lookups, its
 * list getters and its chat filter with expected values. A test must put its text into `assets`
 * before the first manager() call, which withIni() does in one step. The slot unlocks and the
 * line-up costs are asked for with no load call, whereas the country, conquest and hard-stage
 * lists are read after loadCountryCost() and the filter after loadShieldCfg(). The show()
 * overloads turn a record or list into text, so that one comparison covers all of it.
 */
#include "utils/config/config_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "config_tables/table_steps.h"
#include "utils/ini_reader.h"
#include "utils/singleton.h"

namespace {

using C = utils::ConfigManager;

class ConfigManagerTest : public test_support::ConfigFixture {
protected:
    // The manager over a "gamecfg.ini" of these lines.
    C& withIni(const std::string& ini) {
        // This must come before manager(), whose first call makes the instance. A second withIni()
        // in the same test would get back the manager already made.
        assets.data["gamecfg.ini"] = ini;
        return manager();
    }

    // The pointer must be null or lead to at least three ints. Null becomes a text of its own, so
    // a refused slot can be told from a slot of zeros.
    static std::string show(const int* triple) {
        if (triple == nullptr) return "null";
        return std::to_string(triple[0]) + " " + std::to_string(triple[1]) + " " +
               std::to_string(triple[2]);
    }
    static std::string show(const CostBaseAddData& cost) {
        return std::to_string(cost.moneyType) + " " + std::to_string(cost.price) + " " +
               std::to_string(cost.needLevel);
    }
    // An empty list gives "", and two entries read like "1 10 50, 2 3 20": the separator is added
    // only once the text holds an entry.
    static std::string show(const std::vector<TypeIdPercent>& list) {
        std::string text;
        for (const TypeIdPercent& e : list)
            text += (text.empty() ? "" : ", ") + std::to_string(e.type) + " " +
                    std::to_string(e.id) + " " + std::to_string(e.percent);
        return text;
    }
};

TEST_F(ConfigManagerTest, IsOneRegisteredInstanceThatDestroyClears) {
    assets.data["gamecfg.ini"] = "Energy=12\n";
    // The count is taken first and compared as a difference, so singletons registered earlier do
    // not upset the test.
    const std::size_t before = utils::Singleton::Private::registeredCount();
    C* manager = C::getInstance();
    EXPECT_EQ(C::getInstance(), manager);
    EXPECT_EQ(C::getInstancePtr(), manager);
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), before + 1);
    utils::Singleton::destroy();  // the registry's shut-down reaches it
    EXPECT_EQ(utils::Singleton::Private::registeredCount(), 0u);
    // `manager` must not be used after the registry's shut-down; a new getInstance() call is
    // needed to get a live instance.
    C* fresh = C::getInstance();
    EXPECT_NE(fresh, nullptr);
    // This test never calls manager(), so the fixture holds no pointer and its TearDown() would
    // not destroy this instance.
    fresh->destroy();
}

TEST_F(ConfigManagerTest, KeyLookupsReadTheIniAndAMissingKeyReadsZeroOrNull) {
    C& m = withIni("Energy=12\nRatio=0.25\nBig=4000000000\nName=abc\n");
    utils::IniReader& reader = m;  // the same lookups through the base
    EXPECT_STREQ(reader.get("Name"), "abc");
    EXPECT_EQ(m.getInteger("Energy"), 12);
    // 4000000000 is above the largest 32-bit signed value, 2147483647, so this passes only if the
    // text is read as unsigned.
    EXPECT_EQ(m.getUInteger("Big"), 4000000000u);
    EXPECT_EQ(m.getLong("Energy"), 12);
    EXPECT_EQ(m.getULong("Energy"), 12u);
    EXPECT_FLOAT_EQ(m.getFloat("Ratio"), 0.25f);
    EXPECT_DOUBLE_EQ(m.getDouble("Ratio"), 0.25);
    EXPECT_EQ(m.get("energy"), nullptr);  // keys compare exactly
    EXPECT_EQ(m.getInteger("Missing"), 0);
    EXPECT_EQ(m.getFloat("Missing"), 0.0f);
    EXPECT_EQ(m.getDouble("Missing"), 0.0);
}

TEST_F(ConfigManagerTest, WithoutAnIniFileEveryKeyIsMissing) {
    C& m = manager();
    EXPECT_EQ(m.get("TankCfg"), nullptr);
    // A slot from 2 to 4 whose key is missing still gives a triple of zeros; null is kept for
    // slots outside that range.
    EXPECT_EQ(show(m.getGenPortUnlockCfg(2)), "0 0 0");
    EXPECT_TRUE(m.getLineupUpgradeCost().empty());
}

TEST_F(ConfigManagerTest, GeneralSlotUnlocksReadLevelMoneyTypeAndPricePerSlot) {
    C& m = withIni("GeneralUnlock2=5\nGeneralUnlock3=20-2-300\nGeneralUnlock4=30--\n");
    EXPECT_EQ(show(m.getGenPortUnlockCfg(2)), "5 0 0");
    EXPECT_EQ(show(m.getGenPortUnlockCfg(3)), "20 2 300");
    // The pieces between and after the dashes are empty and read 0, just like the absent pieces of
    // "5".
    EXPECT_EQ(show(m.getGenPortUnlockCfg(4)), "30 0 0");
    EXPECT_EQ(show(m.getGenPortUnlockCfg(1)), "null");
    EXPECT_EQ(show(m.getGenPortUnlockCfg(5)), "null");
}

TEST_F(ConfigManagerTest, LineupCostGivesOneCostPerFormationLevelAboveTheFirst) {
    C& m = withIni("LineupCost=100;200\n");
    // Level 1 to 2 costs 100, level 2 to 3 costs 200: levels 1 to 3.
    EXPECT_EQ(m.getLineupUpgradeCost(), (std::vector<int>{100, 200}));
}

TEST_F(ConfigManagerTest, CountryCostsAreOneBasedAndZeroOutsideTheList) {
    C& m = withIni(
        "UnlockCountryCost=2;500;10|2;800.9;20.5|\n"
        "UpgradeCountryCost=1;100;5|1;200;8|1;300\n");
    ASSERT_TRUE(m.loadCountryCost());
    EXPECT_EQ(show(m.getUnlockCountryCost(1)), "2 500 10");
    // The fractions are cut off, not rounded: 800.9 gives 800 and 20.5 gives 20. The "|" at the
    // end of the line adds no third entry, which is why index 3 reads zeros below.
    EXPECT_EQ(show(m.getUnlockCountryCost(2)), "2 800 20");
    EXPECT_EQ(show(m.getUnlockCountryCost(0)), "0 0 0");
    EXPECT_EQ(show(m.getUnlockCountryCost(3)), "0 0 0");
    EXPECT_EQ(show(m.getUnlockCountryCost(-4)), "0 0 0");
    EXPECT_EQ(show(m.getUpgradeCountryCost(3)), "1 300 0");
    EXPECT_EQ(show(m.getUpgradeCountryCost(4)), "0 0 0");
    // Three upgrade costs lead from level 1 to 2, 2 to 3 and 3 to 4, so the highest level is the
    // number of entries plus one.
    EXPECT_EQ(m.getCountryMaxLevel(), 4);
}

TEST_F(ConfigManagerTest, ConquestListsAreOneBasedWhileHardStageListsAreZeroBased) {
    C& m = withIni(
        "SkillLevelAddProp=0.1;;0.25\n"
        "ConquestDrops=1_10_50|2_3_20;;5_1_100\n"
        "HardRewards=3_7_100;4_8_50|4_9_50\n"
        "HardBoxNeedStar=3;6;9\n"
        "HardTankStage=1;2|2;3||4\n");
    ASSERT_TRUE(m.loadCountryCost());
    EXPECT_FLOAT_EQ(m.getSkillLevelAddProp(1), 0.1f);
    EXPECT_FLOAT_EQ(m.getSkillLevelAddProp(2), 0.25f);  // tokenized: no empty entry
    EXPECT_EQ(m.getSkillLevelAddProp(3), 0.0f);
    EXPECT_EQ(m.getSkillLevelAddProp(0), 0.0f);
    EXPECT_EQ(show(m.getConquestDropList(1)), "1 10 50, 2 3 20");
    // Here ";" parts the lists, "|" the entries and "_" the pieces. The empty list in ";;" is
    // dropped, so 5_1_100 is list 2 and not 3.
    EXPECT_EQ(show(m.getConquestDropList(2)), "5 1 100");
    EXPECT_EQ(show(m.getConquestDropList(0)), "");
    EXPECT_EQ(show(m.getHardBox(0)), "3 7 100");
    EXPECT_EQ(show(m.getHardBox(1)), "4 8 50, 4 9 50");
    EXPECT_EQ(show(m.getHardBox(2)), "");
    EXPECT_EQ(show(m.getHardBox(-1)), "");
    EXPECT_EQ(m.getHardBoxNeedStar(0), 3);
    EXPECT_EQ(m.getHardBoxNeedStar(2), 9);
    EXPECT_EQ(m.getHardBoxNeedStar(3), 0);
    EXPECT_EQ(m.getHardBoxNeedStar(-1), 0);
    EXPECT_EQ(m.getHardNeedTankStages(0), (std::vector<int>{1, 2}));
    // The separators swap roles in this key: "|" parts the stages and ";" the ids within one. The
    // empty part of "||" is dropped, which puts 4 at index 2.
    EXPECT_EQ(m.getHardNeedTankStages(2), (std::vector<int>{4}));
    EXPECT_TRUE(m.getHardNeedTankStages(3).empty());
}

TEST_F(ConfigManagerTest, OutOfRangeListsAreOneSharedEmptyListAndMissingKeysLeaveListsEmpty) {
    C& m = withIni("Energy=1\n");
    EXPECT_TRUE(m.loadCountryCost());
    // With no upgrade costs the entries-plus-one rule still gives level 1.
    EXPECT_EQ(m.getCountryMaxLevel(), 1);
    const std::vector<TypeIdPercent>& a = m.getConquestDropList(1);
    const std::vector<TypeIdPercent>& b = m.getHardBox(7);
    EXPECT_TRUE(a.empty());
    // The addresses are compared, not the contents: two different getters return a reference to
    // the same empty list.
    EXPECT_EQ(&a, &b);
    EXPECT_TRUE(m.getHardNeedTankStages(0).empty());
}

TEST_F(ConfigManagerTest, TheChatFilterMasksEveryOccurrenceWithOneStarPerCharacter) {
    // The list mixes both line endings and has a blank line, so the matches below also show that
    // no carriage return stays in a word.
    assets.data["shield.txt"] = "\xE5\x9D\x8F\r\nabcd\n\nbad\n***\n";
    C& m = withIni("ShieldCfg=shield.txt\n");
    ASSERT_TRUE(m.loadShieldCfg());
    EXPECT_EQ(m.changeChatString("a\xE5\x9D\x8F b"), "a* b");  // one 3-byte character
    EXPECT_EQ(m.changeChatString("xabcdy"), "x**y");           // four bytes: two stars
    EXPECT_EQ(m.changeChatString("bad or bad"), "* or *");
    EXPECT_EQ(m.changeChatString("BAD"), "BAD");  // bytes compare exactly
    // The first three stars match the word "***" and become one star; with the fourth that leaves
    // "**", too short to match again.
    EXPECT_EQ(m.changeChatString("****"), "**");  // a word of stars ends
    EXPECT_EQ(m.changeChatString(nullptr), "");
}

TEST_F(ConfigManagerTest, AMissingWordListStillLoadsWithALogLineAndFiltersNothing) {
    C& m = withIni("ShieldCfg=gone.txt\n");
    EXPECT_TRUE(m.loadShieldCfg());
    // The whole log is compared, so one more line from making the manager or loading the list
    // would fail the test.
    EXPECT_EQ(
        log,
        (std::vector<std::string>{"Load config ShieldCfg failed: the chat filter has no words"}));
    EXPECT_EQ(m.changeChatString("bad"), "bad");
}

// The sample package's "gamecfg.ini" names a file for every table and gives
// the lists in the syntaxes they are read with.
TEST_F(ConfigManagerTest, TheSampleIniNamesEveryTableFileAndItsListsRead) {
    std::ifstream file(std::string(TANK_SOURCE_DIR) + "/sample/data_cn/gamecfg.ini");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    C& m = withIni(text.str());
    for (const test_support::TableStep& step : test_support::kTableSteps) {
        const char* name = m.get(step.key);
        // This has to be a fatal check, because building a std::string from a null pointer in the
        // next check is undefined.
        ASSERT_NE(name, nullptr) << step.key;
        // rfind() with position 0 can match only at the start, so a result of 0 means the value
        // begins with "config/".
        EXPECT_EQ(std::string(name).rfind("config/", 0), 0u) << step.key;
    }
    // The result is indexed without a null check, which holds only because the loop stays within
    // slots 2 to 4.
    for (int slot = 2; slot <= 4; ++slot) EXPECT_GT(m.getGenPortUnlockCfg(slot)[0], 0);
    EXPECT_FALSE(m.getLineupUpgradeCost().empty());
    ASSERT_TRUE(m.loadCountryCost());
    EXPECT_GT(m.getUnlockCountryCost(1).price, 0);
    EXPECT_GT(m.getCountryMaxLevel(), 1);
    EXPECT_GT(m.getSkillLevelAddProp(1), 0.0f);
    EXPECT_FALSE(m.getConquestDropList(1).empty());
    EXPECT_FALSE(m.getHardBox(0).empty());
    EXPECT_GT(m.getHardBoxNeedStar(0), 0);
    EXPECT_FALSE(m.getHardNeedTankStages(0).empty());
    EXPECT_GT(m.getInteger("EnergyAddTime"), 0);
}

}  // namespace
