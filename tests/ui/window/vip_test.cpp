// The VIP window (75): one page per level with its privileges and reward
// button, the arrows that wrap, the reward panel laid out from the level's
// box and shown while its icon is held, the claim into the reward popup (23),
// the charge button to the shop, and nothing refreshed without VIP data.
#include "ui/window/vip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/lookup.h"
#include "engine/ui/page_view.h"
#include "engine/ui/text.h"
#include "net/protocol/messages.h"
#include "shop_fixture.h"
#include "ui/window/ling_jiang.h"
#include "utils/config/economy_tables.h"

namespace {

using controls_test::Events;
using ui::WindowId;
using ui::window::VIP;
using Posts = std::vector<std::string>;

// Fixture for the VIP window tests: SetUp opens the shop fixture with the VIP level table and a
// box table of known cells. The helpers then open window 75 and reach into its pages by widget
// name. A test calls giveVip first and openVip after it. A test that leaves giveVip out gets a
// window with nothing refreshed.
class VipTest : public shop_test::ShopFixture {
protected:
    // Boxes: 61 three coin cells, 62 a general card and coins, 63 one cash
    // cell; 64 a cell of an unknown type and a tool without a row.
    void SetUp() override {
        // The quality frames are given a fixed size of 100 by 100, and the panel sizes and icon
        // positions below are worked out from that width.
        for (int q = 1; q <= 5; ++q)
            s.h.assets().registerTexture("ui/icon/quality/quality_" + std::to_string(q) + ".png",
                                         100, 100);
        // In c1 the cells are split by '|' and the fields of a cell by '_', so "0_100|0_200|0_300"
        // is three cells of type 0. Row 64 has a type 9 cell and a tool 999, which both lead to no
        // icon.
        ASSERT_NO_FATAL_FAILURE(openShop({{"VipCfg", shop_test::vipLevels()},
                                          {"MaterialCfg",
                                           {{{"c0", "61"}, {"c1", "0_100|0_200|0_300"}},
                                            {{"c0", "62"}, {"c1", "4_1|0_50"}},
                                            {{"c0", "63"}, {"c1", "1_10"}},
                                            {{"c0", "64"}, {"c1", "9_1|5_999_1"}}}}}));
    }

    // The pop-in takes under 0.4 seconds, so the panel stands at full scale when this returns. The
    // events of the opening are dropped so that a test sees just what its own taps cause.
    bool openVip() {
        const bool shown = s.windows->open(WindowId::VIP);
        s.h.advance(0.4);
        takeEvents();
        return shown;
    }
    // An unchecked cast. It also works after the window is closed, which the last test uses to
    // look at what closing left behind.
    VIP* vip() { return static_cast<VIP*>(s.window(WindowId::VIP)); }
    engine::PageView* pages() { return vip()->getPageView(); }
    // Pages are counted from 0, and the index is the VIP level the page stands for.
    engine::Widget* page(int i) {
        return static_cast<engine::Widget*>(pages()->getPages()->objectAtIndex(i));
    }
    // The cast to T is unchecked, so the caller must name the class the widget really has.
    template <class T = engine::Widget>
    T* inPage(int i, const char* name) {
        return static_cast<T*>(engine::seekByName(page(i), name));
    }
    engine::Widget* arrow(const char* name) {
        return s.find(WindowId::VIP, std::string("img_bg/") + name);
    }
    std::string arrowText(const char* name) {
        return static_cast<engine::Text*>(engine::seekByName(arrow(name), "font_level"))
            ->getStringValue();
    }
    // The scroll is animated; 0.4 seconds let it settle, and the reward panel then belongs to the
    // new page.
    void turnTo(int index) {
        pages()->scrollToPage(index);
        s.h.advance(0.4);
    }
};

TEST_F(VipTest, EachLevelHasAPageWithItsPrivilegesAndItsRewardButtonByStatus) {
    // The player is at level 2 with 300 charged, and level 1's reward is already taken.
    giveVip(2, 300, 0, {{1, 1}});
    ASSERT_TRUE(openVip());
    ASSERT_EQ(pages()->getPages()->count(), 4u);
    struct Case {
        bool bright;
        const char* picture;
    };
    // One row per level: 0 has the claimable look, 1 is taken, 2 is open, and 3 lies above the
    // player's level and is locked.
    const Case cases[] = {{true, VIP::kClaimable},
                          {false, VIP::kTaken},
                          {true, VIP::kClaimable},
                          {false, VIP::kLocked}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(inPage<engine::Text>(i, "font_level")->getStringValue(),
                  "VIP" + std::to_string(i));
        EXPECT_EQ(inPage<engine::Text>(i, "font_describe")->getStringValue(), "Faster\nStronger");
        auto* button = inPage(i, "btn_reward");
        EXPECT_EQ(button->isBright(), cases[i].bright);
        EXPECT_EQ(
            static_cast<engine::ImageView*>(engine::seekByName(button, "img"))->getTextureName(),
            cases[i].picture);
        // Level 0 gives no reward, so its reward background is hidden and its icon takes no touch.
        EXPECT_EQ(inPage(i, "img_rewadBg")->isVisible(), i != 0);
        EXPECT_EQ(inPage(i, "img_iconBg")->isTouchEnabled(), i != 0);
        // Level 2 alone can be claimed: 0 has no reward, 1 is taken and 3 is locked.
        EXPECT_EQ(button->isTouchEnabled(), i == 2);
    }
    // The page of the player's level, and the progress panel.
    EXPECT_EQ(pages()->getCurPageIndex(), 2);
    EXPECT_EQ(arrowText("img_btnLeft"), "VIP1");
    EXPECT_EQ(arrowText("img_btnRight"), "VIP3");
    EXPECT_EQ(static_cast<engine::Text*>(s.find(WindowId::VIP, "img_progressBg/font_curCharge"))
                  ->getStringValue(),
              "300/1000");
}

TEST_F(VipTest, TheLastPagesRightArrowReadsVip0AndLeadsToTheFirstPage) {
    // Level 3 is the last of the four pages, so the window opens where the right arrow has to
    // wrap.
    giveVip(3, 2000);
    ASSERT_TRUE(openVip());
    ASSERT_EQ(pages()->getCurPageIndex(), 3);
    EXPECT_EQ(arrowText("img_btnRight"), "VIP0");
    EXPECT_EQ(arrowText("img_btnLeft"), "VIP2");
    s.h.touch().tap(arrow("img_btnRight"));
    // During the scroll the arrows are hidden and take no touch, so a second tap can't start
    // another turn halfway.
    EXPECT_FALSE(arrow("img_btnLeft")->isVisible());
    EXPECT_FALSE(arrow("img_btnRight")->isTouchEnabled());
    s.h.advance(0.4);
    EXPECT_EQ(pages()->getCurPageIndex(), 0);
    EXPECT_TRUE(arrow("img_btnRight")->isVisible());
    EXPECT_EQ(arrowText("img_btnLeft"), "VIP3");
    EXPECT_EQ(arrowText("img_btnRight"), "VIP1");
    // And back: from the first page the left arrow leads to the last.
    s.h.touch().tap(arrow("img_btnLeft"));
    s.h.advance(0.4);
    EXPECT_EQ(pages()->getCurPageIndex(), 3);
}

TEST_F(VipTest, ABoxOfThreeCoinCellsDrawsAPanel200HighWithIconsAt80) {
    giveVip(2, 300);
    ASSERT_TRUE(openVip());
    // The window opens on page 2, so the test turns to page 1 for the box with three cells.
    turnTo(1);
    const auto& icons = vip()->getRewardIcons();
    ASSERT_EQ(icons.size(), 3u);
    engine::Widget* panel = vip()->getRewardPanel();
    // Three icons 100 wide at 0.75: 225, and 60 more.
    EXPECT_EQ(panel->getSize(), (engine::Size{285, 200}));
    // The icons stand edge to edge around 0: each is 75 wide and the row 225, so the first centre
    // is at -112.5 + 37.5 = -75.
    const float xs[] = {-75, 0, 75};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(icons[i]->getScale(), 0.75f);
        EXPECT_FLOAT_EQ(icons[i]->getPositionX(), xs[i]);
        EXPECT_FLOAT_EQ(icons[i]->getPositionY(), 80);
    }
    engine::Widget* txt = engine::seekByName(panel, "img_txt");
    // The caption sits 15 in from the left edge, -142.5 + 15 = -127.5, and 15 below the top, 200 -
    // 15 = 185.
    EXPECT_FLOAT_EQ(txt->getPositionX(), -285.0f / 2 + 15);
    EXPECT_FLOAT_EQ(txt->getPositionY(), 185);

    // Held, the icon background shows the panel; released, it hides it.
    EXPECT_FALSE(panel->isVisible());
    engine::Widget* iconBg = inPage(1, "img_iconBg");
    const engine::Size size = iconBg->getSize();
    const engine::Point at = iconBg->convertToWorldSpace({size.width / 2, size.height / 2});
    s.h.touch().down(at);
    EXPECT_TRUE(panel->isVisible());
    // The panel is visible from the touch on, but starts at a hundredth of its size and grows to
    // full scale within 0.6 seconds.
    EXPECT_FLOAT_EQ(panel->getScale(), 0.01f);
    s.h.advance(0.6);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(iconBg->getColor(), (engine::Color3{166, 166, 166}));
    s.h.touch().up(at);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(iconBg->getColor(), (engine::Color3{255, 255, 255}));
}

TEST_F(VipTest, AGeneralCardRaisesThePanelAndShrinksTheCellsAfterIt) {
    // Level 2 opens on its own page, whose box 62 holds the card and the coins, so no turn is
    // needed.
    giveVip(2, 300);
    ASSERT_TRUE(openVip());
    const auto& icons = vip()->getRewardIcons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(vip()->getRewardPanel()->getSize().height, 220);
    EXPECT_FLOAT_EQ(icons[0]->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(icons[1]->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(icons[0]->getPositionY(), 110);
    EXPECT_FLOAT_EQ(icons[1]->getPositionY(), 90);
    const float card = icons[0]->getContentSize().width * 0.6f;
    // The row is a gap of 5, the card, and a coin cell of 100 x 0.6 = 60, but at least 85. A card
    // 100 wide would give 60 + 5 + 60 = 125 and a panel of 185.
    const float sum = std::max(card + 5 + 60.0f, 85.0f);
    EXPECT_FLOAT_EQ(vip()->getRewardPanel()->getSize().width, sum + 60);
    EXPECT_FLOAT_EQ(icons[0]->getPositionX(), -sum / 2 + 5 + card / 2);
    // The coins' centre lies half a card and half a coin cell (30) to the right of the card's
    // centre, so the two touch.
    EXPECT_FLOAT_EQ(icons[1]->getPositionX(), icons[0]->getPositionX() + card / 2 + 30);
}

TEST_F(VipTest, OneCellStandsAloneAndUnknownCellsDrawNothing) {
    giveVip(3, 2000);
    ASSERT_TRUE(openVip());
    ASSERT_EQ(vip()->getRewardIcons().size(), 1u);
    engine::Widget* panel = vip()->getRewardPanel();
    // One cell gets a panel of 180, not the 75 + 60 = 135 that the three-cell sum would give. The
    // caption then stands 30 from the left edge instead of 15.
    EXPECT_EQ(panel->getSize(), (engine::Size{180, 200}));
    EXPECT_EQ(vip()->getRewardIcons()[0]->getPosition(), (engine::Point{0, 80}));
    EXPECT_FLOAT_EQ(engine::seekByName(panel, "img_txt")->getPositionX(), -90 + 30);

    // The loaded row is changed in place, and the turn to page 1 reads it anew. With no icon to
    // draw, the icon list is emptied and the panel stays 180 by 200.
    utils::ConfigManager::getInstance()->getVipConfig(1)->reward = 64;
    turnTo(1);
    EXPECT_TRUE(vip()->getRewardIcons().empty());
    EXPECT_EQ(panel->getSize(), (engine::Size{180, 200}));
}

TEST_F(VipTest, ClaimingAnOpenLevelOpensTheRewardPopupWithItsBoxAndRefillsThePage) {
    ASSERT_NO_FATAL_FAILURE(connect());
    giveVip(2, 300, 0, {{1, 1}});
    ASSERT_TRUE(openVip());
    s.h.touch().tap(inPage(2, "btn_reward"));
    ASSERT_TRUE(s.windows->isOpen(WindowId::LingJiang));
    auto* popup = static_cast<ui::window::LingJiang*>(s.window(WindowId::LingJiang));
    EXPECT_EQ(popup->getRewards().size(), 2u);
    EXPECT_EQ(
        static_cast<engine::Text*>(s.find(WindowId::LingJiang, "img_bg/txt_2"))->getStringValue(),
        "Your VIP gift");
    // No time passes between the tap and this check: the status is already set to taken by then.
    EXPECT_EQ(game::role::RoleManager::getInstance()->getVipRewardStatus(2),
              game::role::RoleManager::REWARD_TAKEN);
    EXPECT_FALSE(inPage(2, "btn_reward")->isTouchEnabled());
    EXPECT_EQ(static_cast<engine::ImageView*>(engine::seekByName(inPage(2, "btn_reward"), "img"))
                  ->getTextureName(),
              VIP::kTaken);
    // A taken level does nothing, even when its button is reached.
    s.windows->close(WindowId::LingJiang);
    takeEvents();
    // The button is enabled by hand so that the tap reaches its handler, which must check the
    // status itself.
    inPage(2, "btn_reward")->setTouchEnabled(true);
    s.h.touch().tap(inPage(2, "btn_reward"));
    EXPECT_FALSE(s.windows->isOpen(WindowId::LingJiang));
}

TEST_F(VipTest, TheChargeButtonLeadsToTheShopAndCloseLeavesAtOnce) {
    giveVip(1, 80);
    ASSERT_TRUE(openVip());
    s.h.touch().tap(s.find(WindowId::VIP, "img_bg/img_progressBg/img_btnCharge"));
    EXPECT_FALSE(s.windows->isOpen(WindowId::VIP));
    EXPECT_TRUE(s.windows->isOpen(WindowId::Shop));
    s.windows->close(WindowId::Shop);
    ASSERT_TRUE(openVip());
    s.h.touch().tap(s.find(WindowId::VIP, "img_bg/img_closeBg/btn_close"));
    // No time is advanced after the tap, so closing waits for no animation.
    EXPECT_FALSE(s.windows->isOpen(WindowId::VIP));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
}

TEST_F(VipTest, WithoutVipDataNothingIsRefreshedOrBound) {
    ASSERT_TRUE(openVip());
    EXPECT_EQ(static_cast<engine::Text*>(s.find(WindowId::VIP, "img_progressBg/font_curCharge"))
                  ->getStringValue(),
              "0/0");
    // The claim button is enabled by hand; if a handler were bound to it, the tap would show up in
    // posts().
    inPage(1, "btn_reward")->setTouchEnabled(true);
    turnTo(1);
    takeEvents();
    s.h.touch().tap(inPage(1, "btn_reward"));
    EXPECT_EQ(posts(), Posts{});
}

TEST_F(VipTest, ThePanelPopsInTheLightBlinksAndLeavingDropsTheRewardIcons) {
    giveVip(2, 300);
    // Opened directly, because openVip would advance past the start of the pop-in.
    ASSERT_TRUE(s.windows->open(WindowId::VIP));
    engine::Widget* panel = s.find(WindowId::VIP, "img_bg");
    engine::Widget* light = s.find(WindowId::VIP, "img_bg/img_progressBg/img_btnCharge/img_light");
    EXPECT_FLOAT_EQ(panel->getScale(), 0.01f);
    s.h.advance(0.3);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(light->getNumberOfRunningActions(), 1u);
    s.h.advance(5);
    // Still one action after 5 seconds: the blink repeats without ending, and none pile up.
    EXPECT_EQ(light->getNumberOfRunningActions(), 1u);
    ASSERT_EQ(vip()->getRewardIcons().size(), 2u);
    s.windows->close(WindowId::VIP);
    // The icons go when the window closes, while the window object itself can still be reached.
    EXPECT_TRUE(vip()->getRewardIcons().empty());
    EXPECT_EQ(vip()->getRewardPanel()->getChildrenCount(), 1u);  // img_txt alone
    EXPECT_EQ(light->getNumberOfRunningActions(), 0u);
}

}  // namespace
