// The first-recharge page (67): the gift's worth, the first eight cells of
// its box in their containers (tanks in 6, generals in 7), the scroll width,
// the reward button by the first-charge status and its lack of action, and
// the window that cannot be built without its box.
#include "ui/window/shou_chong_li.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "shop_fixture.h"
#include "ui/controls/tool_item_icon.h"
#include "utils/config/economy_tables.h"

namespace {

using ui::WindowId;
using ui::window::ShouChongLi;
using Posts = std::vector<std::string>;

class FirstRechargeTest : public shop_test::ShopFixture {
protected:
    // Boxes: 41 nine cells (coin, cash, energy, experience, a consumable, a
    // tank, a general, general debris, coin); 43 a general item and a tank
    // item; 44 cells of an unknown type and of rows that do not exist.
    void openWith(const std::string& box) {
        // A table given to openShop() replaces the controls' table of that key. The tool rows are
        // therefore copied first and the tank item 50 added, or the other items of the boxes would
        // have no row.
        controls_test::Tables tables;
        tables["ToolCfg"] = controls_test::controlTables()["ToolCfg"];
        tables["ToolCfg"].push_back({{"c0", "50"},
                                     {"c1", "tool_name"},
                                     {"c2", "1"},
                                     {"c3", "9"},
                                     {"c4", "2001"},
                                     {"c5", "2"}});
        // Cells are separated by "|" and their parts by "_": the type, then an amount ("0_100") or
        // an id with an optional count ("5_30_2"). The ninth cell of box 41 has the striking
        // amount 999, so it would be noticed if it were drawn.
        tables["MaterialCfg"] = {
            {{"c0", "41"}, {"c1", "0_100|1_20|2_5|6_30|5_30_2|3_2001|4_1|5_14_1|0_999"}},
            {{"c0", "42"}, {"c1", ""}},
            {{"c0", "43"}, {"c1", "5_15_1|5_50_1"}},
            {{"c0", "44"}, {"c1", "9_1_1|5_999_1|3_7_1|4_99_1|1_7"}}};
        ASSERT_NO_FATAL_FAILURE(
            openShop(tables, "FirstChargeWorth=60 yuan\nFirstChargeReward=" + box + "\n"));
    }
    ShouChongLi* page() { return static_cast<ShouChongLi*>(s.window(WindowId::ShouChongLi)); }
    engine::Widget* container(int i) {
        return s.find(WindowId::ShouChongLi, "img_bg/img_item_" + std::to_string(i));
    }
    int cellsIn(int i) { return static_cast<int>(container(i)->getChildrenCount()); }
    // Needs a container with a cell in it. The cast is unchecked and takes the first child to be
    // the icon.
    ui::controls::ToolItemIcon* cellIn(int i) {
        return static_cast<ui::controls::ToolItemIcon*>(
            container(i)->getChildren()->objectAtIndex(0));
    }
    engine::Widget* reward() { return s.find(WindowId::ShouChongLi, "img_bg/btn_reward"); }
};

TEST_F(FirstRechargeTest, ANineCellBoxShowsEightTanksInSixGeneralsInSeven) {
    ASSERT_NO_FATAL_FAILURE(openWith("41"));
    ASSERT_TRUE(s.windows->open(WindowId::ShouChongLi));
    // The ninth cell is dropped, not squeezed in. Tank and general are sixth and seventh in the
    // box but go to containers 6 and 7.
    EXPECT_EQ(page()->getCells().size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(cellsIn(i), 1) << i;
    EXPECT_EQ(cellIn(6)->getType(), ui::controls::ToolItemIcon::kTypeTank);
    EXPECT_EQ(cellIn(7)->getType(), ui::controls::ToolItemIcon::kTypeGeneral);
    EXPECT_EQ(cellIn(4)->getToolCfg()->id, 30);
    // The general debris is the eighth cell, yet it lands in container 5: cells other than tanks
    // and generals fill the containers from 0 in box order, without leaving gaps for the two
    // cards.
    EXPECT_EQ(cellIn(5)->getToolCfg()->id, 14);
    EXPECT_EQ(cellIn(0)->getValueLabel()->getStringValue(), "100");
    EXPECT_EQ(cellIn(3)->getValueLabel()->getStringValue(), "30");
    EXPECT_EQ(cellIn(0)->getPosition(), (engine::Point{0, 0}));
    auto* scroll =
        static_cast<engine::ScrollView*>(s.find(WindowId::ShouChongLi, "img_bg/scroll_list"));
    // 8 * 115 + 100 + 20 = 1040 points of scroll width for the eight containers.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, 8 * 115 + 100 + 20);
    auto* worth = static_cast<engine::Text*>(s.find(WindowId::ShouChongLi, "img_bg/font_value"));
    EXPECT_EQ(worth->getStringValue(), "60 yuan");
    EXPECT_EQ(worth->getColor(), (engine::Color3{251, 218, 138}));
}

TEST_F(FirstRechargeTest, ItemsOfGeneralsAndTanksShowAsTheirCards) {
    ASSERT_NO_FATAL_FAILURE(openWith("43"));
    ASSERT_TRUE(s.windows->open(WindowId::ShouChongLi));
    EXPECT_EQ(page()->getCells().size(), 2u);
    // Both cells are written as items (type 5), but they are placed by what they stand for, so the
    // ordinary containers stay empty from the first one on.
    EXPECT_EQ(cellsIn(0), 0);
    EXPECT_EQ(cellIn(7)->getType(), ui::controls::ToolItemIcon::kTypeGeneral);
    EXPECT_EQ(cellIn(6)->getType(), ui::controls::ToolItemIcon::kTypeTank);
}

TEST_F(FirstRechargeTest, CellsOfAnUnknownTypeOrIdDrawNothing) {
    ASSERT_NO_FATAL_FAILURE(openWith("44"));
    ASSERT_TRUE(s.windows->open(WindowId::ShouChongLi));
    // Four of the five cells cannot be resolved and are skipped without ending the loop. The last
    // one, 7 cash, is drawn in container 0, so a skipped cell does not use up a container.
    ASSERT_EQ(page()->getCells().size(), 1u);
    EXPECT_EQ(cellsIn(0), 1);
    EXPECT_EQ(cellIn(0)->getValueLabel()->getStringValue(), "7");
    for (int i = 1; i < 8; ++i) EXPECT_EQ(cellsIn(i), 0) << i;
}

TEST_F(FirstRechargeTest, WithoutItsBoxThePageIsNotBuiltAndDoesNotOpen) {
    // Two ways to have no gift: 99 has no row in the box table, and 42 has a row with no cells.
    // Both must fail the build, so that open() returns false and no window is left behind.
    for (const char* box : {"99", "42"}) {
        SCOPED_TRACE(box);
        ASSERT_NO_FATAL_FAILURE(openWith(box));
        EXPECT_FALSE(s.windows->open(WindowId::ShouChongLi));
        EXPECT_EQ(s.window(WindowId::ShouChongLi), nullptr);
        EXPECT_TRUE(s.h.log().contains("the box of \"FirstChargeReward\" is missing or empty"));
    }
}

TEST_F(FirstRechargeTest, TheRewardButtonShowsTheStatusAndDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_NO_FATAL_FAILURE(openWith("41"));
    struct Case {
        int status;
        bool shown;
        const char* picture;
    };
    // Status 0 hides the button and makes it untouchable. The other two show it with different
    // pictures.
    const Case cases[] = {{0, false, ""},
                          {1, true, ShouChongLi::kClaimPicture},
                          {2, true, ShouChongLi::kChargePicture}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The page is not closed between the passes, so opening it again has to show the new
        // status on a page that is already up.
        giveVip(0, 0, 0, {}, c.status);
        ASSERT_TRUE(s.windows->open(WindowId::ShouChongLi));
        // Lets the pop-in finish, so that the button is at its final size when it is tapped.
        s.h.advance(0.5);
        EXPECT_EQ(reward()->isVisible(), c.shown);
        EXPECT_EQ(reward()->isTouchEnabled(), c.shown);
        if (c.shown) {
            EXPECT_EQ(static_cast<engine::ImageView*>(engine::seekByName(reward(), "img_txt"))
                          ->getTextureName(),
                      c.picture);
            const unsigned cash = game().getCash();
            // Clears what opening recorded. The tap then has to leave no post, no cash, no change
            // of status and the page still open.
            takeEvents();
            s.h.touch().tap(reward());
            EXPECT_EQ(posts(), Posts{});
            EXPECT_EQ(game().getCash(), cash);
            EXPECT_EQ(game::role::RoleManager::getInstance()->getFirstChargeStatus(), c.status);
            EXPECT_TRUE(s.windows->isOpen(WindowId::ShouChongLi));
        }
    }
}

TEST_F(FirstRechargeTest, ThePanelPopsInAndCloseLeavesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(openWith("41"));
    ASSERT_TRUE(s.windows->open(WindowId::ShouChongLi));
    engine::Widget* panel = s.find(WindowId::ShouChongLi, "img_bg");
    s.h.advance(0.2);
    // The panel overshoots to 1.05 at 0.2 s and settles at 1 within the next 0.3 s.
    EXPECT_NEAR(panel->getScale(), 1.05f, 1e-4);
    s.h.advance(0.3);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    s.h.touch().tap(s.find(WindowId::ShouChongLi, "img_bg/btn_close"));
    // Checked without advancing time: this page has no closing animation to wait for, unlike the
    // shop with its slide.
    EXPECT_FALSE(s.windows->isOpen(WindowId::ShouChongLi));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
}

}  // namespace
