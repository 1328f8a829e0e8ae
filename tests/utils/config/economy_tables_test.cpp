/*
 * Loads the item, box, chest, calendar, shop, trade and VIP tables from fixture files and compares
 * the rows found with expected values. Each test gets the manager, runs the loaders it needs and
 * only then queries them. EconomyTablesTest loads items without the army tables, while
 * ItemLinkTest loads generals, components and tanks before the items, since an item's link points
 * at their rows. The last two tests look at the log for warnings about the order of VIP levels,
 * one of them over a file of its own.
 */
#include "utils/config/economy_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_fixture.h"

namespace {

using C = utils::ConfigManager;
using net::protocol::game::BagTypeCode;
using net::protocol::game::RewardTypeCode;

class EconomyTablesTest : public test_support::TableFixtureTest {
protected:
    void SetUp() override {
        // The base set-up runs first, and the tables are served here, before a test body makes the
        // manager.
        TableFixtureTest::SetUp();
        serve({"ToolCfg", "MaterialCfg", "ChestCfg", "LoginRewardCfg", "TransactionCfg", "ShopCfg",
               "TradeCfg", "VipCfg"});
    }
};

TEST_F(EconomyTablesTest, AnItemRowFillsEveryColumnWithItsTypeAsABagCode) {
    C& m = manager();
    ASSERT_TRUE(m.loadToolCfg());
    const ToolConfig* t = m.getToolCfg(3001);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "COMP_DEBRIS");
    EXPECT_EQ(t->bagTab, 1);
    EXPECT_EQ(t->type, BagTypeCode::COMP_DEBRIS);
    // The type is an object and not a bare number: it compares with the named codes and also gives
    // its name as text.
    EXPECT_STREQ(t->type.name(), "COMP_DEBRIS");
    EXPECT_EQ(t->value, 101);
    EXPECT_EQ(t->quality, 2);
    EXPECT_EQ(t->sellPrice, 100);
    EXPECT_EQ(t->mixNum, 5);
    EXPECT_EQ(t->mixCost, 2000);
    EXPECT_EQ(t->describe, "COMP_DES");
    EXPECT_EQ(t->icon, "c101.png");
    EXPECT_TRUE(t->cornerImage.empty());
    EXPECT_EQ(t->dropStages, (std::vector<int>{101}));
    EXPECT_EQ(t->shopPrice.type, 1);
    EXPECT_FLOAT_EQ(t->shopPrice.value, 20.9f);
    EXPECT_EQ(t->shopNum, 2);
    // Row 3001 has no corner image, so another row shows that the column is read at all.
    EXPECT_EQ(m.getToolCfg(2001)->cornerImage, "corner.png");
    // An empty price cell stays zero: money type 0, which no wallet holds.
    const ToolConfig* cash = m.getToolCfg(1);
    EXPECT_EQ(cash->shopPrice.type, 0);
    EXPECT_EQ(cash->shopPrice.value, 0.0f);
    // An id without a row gives null, so a caller has to check before it uses the result.
    EXPECT_EQ(m.getToolCfg(5), nullptr);
}

// Items of types that link nothing, or that name no row, have a null link;
// ItemLinkTest loads the rows the other items link.
TEST_F(EconomyTablesTest, ItemsOfTypesThatLinkNothingOrNameNoRowHaveANullLink) {
    C& m = manager();
    ASSERT_TRUE(m.loadToolCfg());
    for (int id : {1, 4001, 4002, 4003, 4004}) {
        const ToolConfig* t = m.getToolCfg(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_TRUE(t->link.isNull()) << id;
    }
    // These checks show that the rows were read with the types meant, so the null links above do
    // not come from misread type cells.
    EXPECT_EQ(m.getToolCfg(4001)->type, BagTypeCode::GENERAL_EQUIP);
    EXPECT_EQ(m.getToolCfg(4002)->type, BagTypeCode::EXPEND);
    EXPECT_EQ(m.getToolCfg(4004)->type, BagTypeCode::PVP_BORDER);
}

class ItemLinkTest : public test_support::TableFixtureTest {
protected:
    // The item table over the general, component and tank tables, each
    // loaded in start-up order.
    C& loaded() {
        // The item table comes last because its links are pointers to general, component and tank
        // rows, which have to exist by then. Skills are likewise loaded before the generals that
        // link them.
        serve({"TankComponentCfg", "SkillCfg", "GeneralCfg", "TankCfg", "ToolCfg"});
        C& m = manager();
        // These are EXPECT and not ASSERT checks because a fatal GoogleTest assertion returns
        // without a value and so compiles only in a function returning void.
        EXPECT_TRUE(m.loadComponentCfg());
        EXPECT_TRUE(m.loadSkillCfg());
        EXPECT_TRUE(m.loadGeneralCfg());
        EXPECT_TRUE(m.loadTankCfg());
        EXPECT_TRUE(m.loadToolCfg());
        return m;
    }
};

TEST_F(ItemLinkTest, AnItemOfAGeneralComponentOrTankTypeLinksTheRowItsValueNames) {
    C& m = loaded();
    struct Case {
        int item;
        int general, component, tank;  // the ids the link holds; 0 for none
    };
    // Each case names exactly one id that is not 0. For item 5003 the link must hold component 201
    // and null for both the general and the tank.
    for (const Case& k : {Case{5001, 71, 0, 0}, Case{5002, 72, 0, 0}, Case{5003, 0, 201, 0},
                          Case{5004, 0, 202, 0}, Case{5005, 0, 0, 101}, Case{5006, 0, 0, 103}}) {
        const ToolConfig* t = m.getToolCfg(k.item);
        ASSERT_NE(t, nullptr) << k.item;
        // Without this check a row missing from the army tables would go unnoticed: the getter
        // would give null, the link would hold null, and the comparisons below would pass.
        ASSERT_FALSE(t->link.isNull()) << k.item;
        // Pointers are compared, so the link has to lead to the very row the getter returns and
        // not to a copy of it.
        EXPECT_EQ(t->link.general, k.general != 0 ? m.getGeneralCfg(k.general) : nullptr) << k.item;
        EXPECT_EQ(t->link.component, k.component != 0 ? m.getComponentCfg(k.component) : nullptr)
            << k.item;
        EXPECT_EQ(t->link.tank, k.tank != 0 ? m.getTankCfg(k.tank) : nullptr) << k.item;
    }
}

// Types 4 and 10 link nothing even when the value is the id of a row of
// another table; a missing row leaves the link null.
TEST_F(ItemLinkTest, OtherTypesAndMissingRowsLeaveTheLinkNullWithTheArmyTablesLoaded) {
    C& m = loaded();
    // With rows 71 and 101 known to be loaded, a null link below cannot be put down to empty army
    // tables.
    ASSERT_NE(m.getGeneralCfg(71), nullptr);
    ASSERT_NE(m.getTankCfg(101), nullptr);
    for (int id : {5007, 5008, 4003, 2001, 3001}) {
        const ToolConfig* t = m.getToolCfg(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_TRUE(t->link.isNull()) << id;
    }
}

TEST_F(EconomyTablesTest, TheItemOfATypeAndValueIsTheFirstSuchRow) {
    C& m = manager();
    ASSERT_TRUE(m.loadToolCfg());
    // Debris of general 1 combines into the general item of the same value.
    EXPECT_EQ(m.getToolIdByValueType(BagTypeCode::GENERAL, 1), 2002);
    // The value 1 occurs under two types, giving 2002 for the general and 2001 for its debris, so
    // both arguments take part in the search.
    EXPECT_EQ(m.getToolIdByValueType(BagTypeCode::GENERAL_DEBRIS, 1), 2001);
    // A pair without a row gives 0, so 0 has to be treated as "no item" and not as an id.
    EXPECT_EQ(m.getToolIdByValueType(BagTypeCode::COMPONENT, 101), 0);
    EXPECT_EQ(m.getToolIdByValueType(BagTypeCode::CASH, 11), 0);
}

TEST_F(EconomyTablesTest, ABoxEntryIsARewardKindAnAmountAndACountOfOneUnlessGiven) {
    C& m = manager();
    ASSERT_TRUE(m.loadMaterialCfg());
    const MaterialConfig* one = m.getMaterialConfig(1);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->rewards.size(), 1u);
    EXPECT_EQ(rewardTypeOf(one->rewards[0]), RewardTypeCode::TOOL);
    EXPECT_EQ(one->rewards[0].value, 1001);
    EXPECT_EQ(one->rewards[0].num, 1);
    const MaterialConfig* three = m.getMaterialConfig(2);
    ASSERT_EQ(three->rewards.size(), 3u);
    EXPECT_EQ(three->rewards[0].num, 3);
    EXPECT_EQ(rewardTypeOf(three->rewards[1]), RewardTypeCode::COIN);
    EXPECT_EQ(three->rewards[1].value, 500);
    EXPECT_EQ(rewardTypeOf(three->rewards[2]), RewardTypeCode::CASH);
    EXPECT_EQ(three->rewards[2].num, 7);
    // Row 3 exists but lists no rewards; that is an empty list, not a null row.
    EXPECT_TRUE(m.getMaterialConfig(3)->rewards.empty());
    // Kinds outside the reward codes are kept; the one opening the box skips them.
    const MaterialConfig* odd = m.getMaterialConfig(4);
    // An unknown kind has no name, so name() can be null and needs a check before it is used as
    // text.
    EXPECT_EQ(rewardTypeOf(odd->rewards[0]).name(), nullptr);
    // The unknown entry keeps its place in the list, so the tank stays at index 1.
    EXPECT_EQ(rewardTypeOf(odd->rewards[1]), RewardTypeCode::TANK);
}

TEST_F(EconomyTablesTest, ChestsAreFoundByIdOrByTheFirstRowOfACost) {
    C& m = manager();
    ASSERT_TRUE(m.loadChestCfg());
    EXPECT_EQ(m.getChestConfig(2)->cost, 300);
    EXPECT_EQ(m.getChestConfig(3)->value2, 9);
    // The two lookups return the same row object, not equal copies.
    EXPECT_EQ(m.getChestConfigByCost(100), m.getChestConfig(1));
    // The cost has to match exactly: 200 lies between the 100 of chest 1 and the 300 of chest 2
    // and finds neither.
    EXPECT_EQ(m.getChestConfigByCost(200), nullptr);
}

TEST_F(EconomyTablesTest, CalendarsAndTheMoneyTreeReadTheirLists) {
    C& m = manager();
    ASSERT_TRUE(m.loadLoginRewardCfg());
    ASSERT_TRUE(m.loadTransactionCfg());
    const LoginRewardConfig* week = m.getLoginRewardConfig(100);
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->dayRewards.size(), 7u);
    // The list counts from 0, so the seventh day is at index 6.
    EXPECT_EQ(week->dayRewards[6], 51);
    EXPECT_TRUE(week->totalRewards.empty());
    EXPECT_EQ(m.getLoginRewardConfig(1)->totalRewards, (std::vector<int>{21, 22, 23, 24}));
    const TransactionConfig* second = m.getTransactionConfig(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->value1, 9);
    EXPECT_EQ(second->cashCost, 10);
    EXPECT_EQ(second->coinGain, 6000);
    EXPECT_EQ(m.getTransactionConfig(3), nullptr);
}

TEST_F(EconomyTablesTest, ShopArticlesKeepTableOrderAndTheSignIsAnyNonZeroValue) {
    C& m = manager();
    ASSERT_TRUE(m.loadShopCfg());
    const std::vector<ShopItemConfig*>& shop = m.getShopItemList();
    // A fatal check, because the lines below index the list without testing its size.
    ASSERT_EQ(shop.size(), 3u);
    EXPECT_FALSE(shop[0]->hot);
    EXPECT_TRUE(shop[1]->hot);  // 7
    EXPECT_TRUE(shop[2]->hot);  // -1
    const ShopItemConfig* recharge = m.getShopItemConfig(2);
    EXPECT_EQ(recharge->kind, 3);
    EXPECT_EQ(recharge->price.type, 4);
    EXPECT_FLOAT_EQ(recharge->price.value, 6.0f);
    EXPECT_EQ(recharge->amount, 60);
    EXPECT_EQ(recharge->icon, "cash.png");
    EXPECT_EQ(recharge->bonus, 6);
    EXPECT_EQ(recharge->title, "SHOP_CASH");
    EXPECT_EQ(recharge->describe, "SHOP_CASH_DES");
    EXPECT_EQ(m.getShopItemConfig(3)->price.type, 0);  // empty price
}

TEST_F(EconomyTablesTest, PriceStepsReadEachPriceCellOnItsOwn) {
    C& m = manager();
    ASSERT_TRUE(m.loadTradeCfg());
    const TradeConfig* first = m.getTradeCfg(1);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->coinCost.value, 5.0f);
    EXPECT_FLOAT_EQ(first->energyCost.value, 10.0f);
    EXPECT_FLOAT_EQ(first->pvpCost.value, 20.0f);
    EXPECT_FLOAT_EQ(first->bossCost.value, 30.0f);
    EXPECT_EQ(first->refreshCost.type, 5);
    const TradeConfig* second = m.getTradeCfg(2);
    EXPECT_FLOAT_EQ(second->coinCost.value, 20.9f);
    EXPECT_EQ(second->energyCost.type, 0);  // empty: stays zero
    // An empty cell and an incomplete one differ: the first leaves the type 0, the second gives
    // -1. Code looking for a missing price has to allow for both.
    EXPECT_EQ(second->pvpCost.type, -1);    // one piece only: -1, 0
    EXPECT_EQ(second->pvpCost.value, 0.0f);
    EXPECT_EQ(second->bossCost.type, 1);  // an amount that is no number reads 0
    EXPECT_EQ(second->bossCost.value, 0.0f);
    EXPECT_EQ(m.getTradeCfg(3), nullptr);
}

TEST_F(EconomyTablesTest, VipLevelsAreFoundByLevelWithEveryColumn) {
    C& m = manager();
    ASSERT_TRUE(m.loadVipCfg());
    const VipConfig* one = m.getVipConfig(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->chargeNext, 300);
    EXPECT_EQ(one->value2, 1);
    EXPECT_TRUE(one->multiRaid);
    EXPECT_EQ(one->value4, 2);
    EXPECT_EQ(one->energyBuys, 3);
    EXPECT_EQ(one->coinBuys, 5);
    EXPECT_EQ(one->pvpBuys, 2);
    EXPECT_EQ(one->bossBuys, 2);
    EXPECT_EQ(one->value9, 3);
    EXPECT_EQ(one->chatLines, 20);
    EXPECT_EQ(one->companyMax, 2);
    EXPECT_EQ(one->oilMax, 12);
    EXPECT_EQ(one->reward, 61);
    EXPECT_EQ(one->privileges, (std::vector<std::string>{"VIP1_1", "VIP1_2"}));
    EXPECT_EQ(one->icon, "vip1.png");
    // This flag needs a value above 0, unlike the shop sign, where -1 counts as set.
    EXPECT_FALSE(m.getVipConfig(2)->multiRaid);  // -1: not above 0
    EXPECT_TRUE(m.getVipConfig(2)->privileges.empty());
    EXPECT_EQ(m.getVipConfig(3), nullptr);
    // The list has three rows although level 3 has none, so its size must not be used as a level
    // to look up.
    EXPECT_EQ(m.getVipCfgList().size(), 3u);
}

}  // namespace

namespace {

TEST_F(EconomyTablesTest, VipLevelsOutOfTableOrderLoadWithAWarning) {
    // Two heading lines, the column names and a line of dashes, stand before the data and are not
    // counted as rows in the warnings.
    const std::string header =
        "c0\tc1\tc2\tc3\tc4\tc5\tc6\tc7\tc8\tc9\tc10\tc11\tc12\tc13\tc14\tc15\n"
        "-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\n";
    // This replaces the served file and has to happen before manager() and the loader run. Row n
    // is expected to hold level n - 1: row 1 holds 0 and is in order, row 2 holds 2 instead of 1,
    // and row 3 holds 1 instead of 2. The rows stop after two columns, which does not fail the
    // load.
    assets.data["fixtures/VipCfg.txt"] = header + "0\t60\n2\t300\n1\t1000\n";
    C& m = manager();
    // Levels out of order are only reported; the load succeeds and keeps all three rows.
    ASSERT_TRUE(m.loadVipCfg());
    EXPECT_EQ(m.getVipCfgList().size(), 3u);
    std::vector<std::string> warnings;
    // Other log lines are allowed, so only those containing "not " are collected, in the order
    // they were logged.
    for (const std::string& line : log)
        if (line.find("not ") != std::string::npos) warnings.push_back(line);
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "Load config VipCfg: row 2 holds level 2, not 1; the VIP screens show the "
                  "levels in table order",
                  "Load config VipCfg: row 3 holds level 1, not 2; the VIP screens show the "
                  "levels in table order"}));
}

TEST_F(EconomyTablesTest, VipLevelsInTableOrderLoadQuietly) {
    C& m = manager();
    ASSERT_TRUE(m.loadVipCfg());
    // Quiet means only that no line mentions the VIP screens; the loader may log other things.
    for (const std::string& line : log) EXPECT_EQ(line.find("VIP screens"), std::string::npos);
}

}  // namespace
