// The shop (51): the articles built once from the shop table, the month
// card's text and gate, the slides, packs through the confirmation (one
// purchase frame, the debit, the goods credited when the icons land or once
// at a cut-off), recharges behind the 2 s mask (one frame, one charge, one
// cash credit, the banner), the VIP bar running across the levels, and the
// refusals.
#include "ui/window/shop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "net/protocol/messages.h"
#include "shop_fixture.h"
#include "ui/controls/fly_icons.h"
#include "utils/config/economy_tables.h"

namespace {

using controls_test::Events;
using ui::WindowId;
using ui::window::Shop;
using Posts = std::vector<std::string>;
namespace proto = net::protocol::game;

// The month card's item carries one of these two tints: white while it can be touched, grey while
// too many days are left.
const engine::Color3 kWhite{255, 255, 255};
const engine::Color3 kGrey{166, 166, 166};

using shop_test::vipLevels;
using test_support::TableRow;

// Builds one row of the shop table from its cells. The price is a "kind;amount" pair: "2;500" is
// 500 coins, "1;10" is 10 cash and "4;22" a recharge. The title is a text key, and the description
// key is derived from it by adding "_des", so a new title needs both texts in shopTexts(). The
// icon path follows from the id.
TableRow article(const char* id, const char* kind, const char* price, const char* amount,
                 const char* title, const char* hot = "0", const char* bonus = "0") {
    return {{"c0", id},
            {"c1", kind},
            {"c2", price},
            {"c3", amount},
            {"c4", std::string("ui/Shop/") + id + ".png"},
            {"c5", hot},
            {"c6", bonus},
            {"c7", title},
            {"c8", std::string(title) + "_des"}};
}

class ShopTest : public shop_test::ShopFixture {
protected:
    // Articles: 1 energy 60 for 500 coins; 2 coins 10000 for 10 cash (hot);
    // 3 a recharge of 220 with 20 more; 4 the month card (250).
    void SetUp() override {
        // The tables must be in place before the shop is opened, because its articles are built
        // from them and later opens do not rebuild them. MonthlyDay is the number that fills the
        // month card's description while the player has no card.
        ASSERT_NO_FATAL_FAILURE(
            openShop({{"ShopCfg",
                       {article("1", "1", "2;500", "60", "shop_energy"),
                        article("2", "2", "1;10", "10000", "shop_coin", "1"),
                        article("3", "3", "4;22", "220", "shop_cash", "0", "20"),
                        article("4", "4", "4;25", "250", "shop_month")}},
                      {"VipCfg", vipLevels()}},
                     "MonthlyDay=30\n"));
    }

    // Leaves the shop ready to be touched: 0.3 s outlasts the 0.2 s slide of the panels, and
    // taking the events drops what opening recorded, so a later posts() starts empty. Tests of the
    // slide itself open the window directly.
    bool openShopWindow() {
        const bool shown = s.windows->open(WindowId::Shop);
        s.h.advance(0.3);
        takeEvents();
        return shown;
    }
    // The window object outlives a close, so this pointer and the widgets under it can still be
    // read afterwards. Several tests rely on that to check the closed shop.
    Shop* shop() { return static_cast<Shop*>(s.window(WindowId::Shop)); }
    engine::Widget* item(int i) { return shop()->getItems().at(static_cast<size_t>(i)); }
    // The cast is unchecked: T has to match the widget laid out under that name, and the default
    // suits plain texts only.
    template <class T = engine::Text>
    T* part(int i, const char* name) {
        return static_cast<T*>(engine::seekByName(item(i), name));
    }
    template <class T = engine::Widget>
    T* find(const std::string& path) {
        return static_cast<T*>(s.find(WindowId::Shop, path));
    }
    engine::LoadingBar* bar() { return find<engine::LoadingBar>("img_progressBg/bar"); }
    std::string panelText(const char* path) {
        return find<engine::Text>(std::string("img_progressBg/") + path)->getStringValue();
    }
    engine::Widget* alert() { return find("panel_alert"); }
    void tapOk() { s.h.touch().tap(find("panel_alert/img_bg/btn_ok")); }
};

TEST_F(ShopTest, TheArticlesAreBuiltOnceInARowWithTheirTextsPricesAndSigns) {
    ASSERT_TRUE(openShopWindow());
    ASSERT_EQ(shop()->getItems().size(), 4u);
    auto* scroll = find<engine::ScrollView>("img_bg/scroll_item");
    // An article takes 248 points of width, so four give 992. Each stands at the middle of its own
    // slot: 124, then 124 + 248 = 372, and so on.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, 4 * 248.0f);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, scroll->getSize().height);
    const float xs[] = {124, 372, 620, 868};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(item(i)->getPositionX(), xs[i]);
        EXPECT_FLOAT_EQ(item(i)->getPositionY(), 110);
        EXPECT_EQ(item(i)->getParent(), scroll->getInnerContainer());
        // The sign follows the article's hot cell, which is "1" just for the second article.
        EXPECT_EQ(part<engine::Widget>(i, "img_sign")->isVisible(), i == 1);
    }
    EXPECT_EQ(part(0, "font_title")->getStringValue(), "Energy x60");
    // The description turns ";" into a line break and "_" into the bonus, not the amount. Article
    // 1 has bonus 0, hence "you up0", while article 3 has bonus 20 and reads "plus 20".
    EXPECT_EQ(part(0, "font_desc")->getStringValue(), "Fills\nyou up0");
    EXPECT_EQ(part(2, "font_desc")->getStringValue(), "Cash\nplus 20");
    EXPECT_EQ(part<engine::ImageView>(1, "img_icon")->getTextureName(), "ui/Shop/2.png");
    struct Cost {
        const char* text;
        const char* icon;
        engine::Color3 colour;
    };
    // Picture and number colour depend on the first half of the price: coins, cash and real money
    // in this order. The month card is left out, as it is priced like the recharge.
    const Cost costs[] = {{"500", "ui/common/aa_0001.png", {183, 200, 183}},
                          {"10", "ui/common/aa_0002.png", {251, 218, 138}},
                          {"22", "ui/Shop/icon_rmb.png", {255, 255, 255}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(part<engine::AtlasText>(i, "atls_costNum")->getStringValue(), costs[i].text);
        EXPECT_EQ(part<engine::AtlasText>(i, "atls_costNum")->getColor(), costs[i].colour);
        EXPECT_EQ(part<engine::ImageView>(i, "img_costIcon")->getTextureName(), costs[i].icon);
    }
    EXPECT_FALSE(find("img_item")->isVisible());
    // A second open builds nothing more.
    s.windows->close(WindowId::Shop);
    ASSERT_TRUE(openShopWindow());
    EXPECT_EQ(scroll->getInnerContainer()->getChildrenCount(), 4u);
}

TEST_F(ShopTest, ThePanelsSlideInAndATouchOutsideSlidesThemOutAndCloses) {
    // Opened without the helper, since its 0.3 s would skip the starting positions below and above
    // the screen.
    ASSERT_TRUE(s.windows->open(WindowId::Shop));
    EXPECT_EQ(find("img_bg")->getPosition(), (engine::Point{640, -450}));
    EXPECT_EQ(find("img_progressBg")->getPosition(), (engine::Point{640, 900}));
    s.h.advance(0.2);
    EXPECT_EQ(find("img_bg")->getPosition(), (engine::Point{640, 0}));
    EXPECT_EQ(find("img_progressBg")->getPosition(), (engine::Point{640, 500}));
    s.h.touch().tapAt({640, 680});
    // The second tap falls into the slide out. It must neither restart the slide nor close the
    // shop early: the window is still open after 0.1 s and gone after 0.2 s.
    s.h.touch().tapAt({640, 680});
    s.h.advance(0.1);
    EXPECT_TRUE(s.windows->isOpen(WindowId::Shop));
    s.h.advance(0.1);
    EXPECT_FALSE(s.windows->isOpen(WindowId::Shop));
    EXPECT_FLOAT_EQ(find("img_bg")->getPositionY(), -450);
}

TEST_F(ShopTest, TheMonthCardIsTouchableAtThreeDaysOrFewerAndTellsTheDaysLeft) {
    struct Case {
        int days;
        bool touchable;
        const char* text;
    };
    // Zero days shows the offer with the ini's 30 days, and a running card shows what is left.
    // Three is the last count at which the card can be renewed; at 5 it turns grey and
    // untouchable.
    const Case cases[] = {{0, true, "Daily\nfor 30 days"},
                          {2, true, "Card\n2 days left"},
                          {3, true, "Card\n3 days left"},
                          {5, false, "Card\n5 days left"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        // The record changes between two opens of the same window, so the card has to be redrawn
        // from the current days and not keep what it showed when it was built.
        giveVip(0, 0, c.days);
        ASSERT_TRUE(openShopWindow());
        EXPECT_EQ(part(3, "font_desc")->getStringValue(), c.text);
        EXPECT_EQ(item(3)->isTouchEnabled(), c.touchable);
        EXPECT_EQ(item(3)->getColor(), c.touchable ? kWhite : kGrey);
        s.windows->close(WindowId::Shop);
    }
}

TEST_F(ShopTest, APackTooDearSaysSoAndLeavesNothingPending) {
    // 100 coins do not cover the price of 500, and there is no cash for the second article. The
    // check comes before the confirmation, so no panel appears and no article is kept as being
    // bought.
    game().addCoin(100);
    ASSERT_TRUE(openShopWindow());
    s.h.touch().tap(item(0));
    EXPECT_EQ(posts(), (Posts{"0:post(\"Too few coins\", true)"}));
    EXPECT_EQ(shop()->getBuying(), 0);
    EXPECT_FALSE(alert()->isVisible());
    s.h.touch().tap(item(1));
    EXPECT_EQ(posts(), (Posts{"0:post(\"Too little cash\", true)"}));
    // The tap sound plays once per touched article, even when the purchase is refused.
    EXPECT_EQ(s.effectsPlayed(),
              (std::vector<std::string>{"sounds/sound_4.mp3", "sounds/sound_4.mp3"}));
}

TEST_F(ShopTest, OkSendsOnePurchaseDebitsAndTheEnergyArrivesWhenTheIconsLand) {
    ASSERT_NO_FATAL_FAILURE(connect());
    // 1200 coins would pay for two packs of 500. A second OK that got through would therefore show
    // as 200 coins left, rather than be hidden by a lack of money.
    game().addCoin(1200);
    ASSERT_TRUE(openShopWindow());
    const unsigned energy = game().getEnergy();
    s.h.touch().tap(item(0));
    ASSERT_TRUE(alert()->isVisible());
    EXPECT_EQ(shop()->getBuying(), 1);
    EXPECT_EQ(find<engine::Text>("panel_alert/img_bg/txt_buy")->getStringValue(), "60");
    EXPECT_EQ(find<engine::ImageView>("panel_alert/img_bg/img_buy")->getTextureName(),
              "ui/common/icon_food.png");
    EXPECT_EQ(find<engine::Text>("panel_alert/img_bg/txt_cost")->getStringValue(), "500");
    EXPECT_EQ(find<engine::ImageView>("panel_alert/img_bg/img_cost")->getTextureName(),
              "ui/common/aa_0001.png");
    auto* buy = find<engine::Text>("panel_alert/img_bg/txt_buy");
    EXPECT_FLOAT_EQ(find("panel_alert/img_bg/img_buy")->getPositionX(),
                    buy->getPositionX() + buy->getContentSize().width);
    // Items are ignored while the confirmation is up.
    s.h.touch().tap(item(1));
    EXPECT_EQ(shop()->getBuying(), 1);
    s.h.advance(0.5);

    tapOk();
    // The pending id is cleared by the first OK, and the repeated tap must change nothing: one
    // debit, 1200 - 500 = 700, and one frame further down.
    tapOk();
    EXPECT_EQ(game().getCoin(), 700u);
    EXPECT_EQ(shop()->getBuying(), 0);
    s.h.advance(0.5);
    // The debit is immediate but the credit waits for the flying icons. Half a second after OK
    // they are still on their way, and by two seconds they have landed.
    EXPECT_EQ(game().getEnergy(), energy);
    s.h.advance(1.5);
    EXPECT_EQ(game().getEnergy(), energy + 60);
    EXPECT_FALSE(alert()->isVisible());
    const auto frames = received<proto::SendBuyThingsByShopID>();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->shopItemId, 1);
    // Waiting on shows that the landing credits the pack once, not once per icon or again later.
    s.h.advance(2);
    EXPECT_EQ(game().getEnergy(), energy + 60);
}

TEST_F(ShopTest, CoinsInFlightAreCreditedOnceWhenTheShopClosesMidFlight) {
    game().addCash(25);
    ASSERT_TRUE(openShopWindow());
    const unsigned coins = game().getCoin();
    s.h.touch().tap(item(1));
    s.h.advance(0.5);
    tapOk();
    // The price of 10 is taken at OK: 25 - 10 = 15. The coins follow separately, so the player has
    // paid and not yet received anything when the shop closes.
    EXPECT_EQ(game().getCash(), 15u);
    s.h.advance(0.3);
    EXPECT_EQ(game().getCoin(), coins);
    // Closing in mid-flight must hand over the whole pack at once, or the paid goods would be
    // lost. The two seconds after it prove that the cut-off flight does not credit the 10000 a
    // second time.
    s.windows->close(WindowId::Shop);
    EXPECT_EQ(game().getCoin(), coins + 10000);
    s.h.advance(2);
    EXPECT_EQ(game().getCoin(), coins + 10000);
    // OK with too little money left says cash, and the panel stays.
    ASSERT_TRUE(openShopWindow());
    s.h.touch().tap(item(1));
    // The cash is taken away after the article passed its first check, leaving 0. OK has to check
    // the price again, refuse without crediting, and keep the panel up.
    game().subCash(15);
    tapOk();
    EXPECT_EQ(posts(), (Posts{"0:post(\"Too little cash\", true)"}));
    EXPECT_TRUE(alert()->isVisible());
    EXPECT_EQ(game().getCoin(), coins + 10000);
}

TEST_F(ShopTest, CancelHidesTheConfirmationAndClearsThePurchase) {
    game().addCash(25);
    ASSERT_TRUE(openShopWindow());
    s.h.touch().tap(item(1));
    s.h.advance(0.5);
    s.h.touch().tap(find("panel_alert/img_bg/btn_cancel"));
    // Money moves at OK and not when an article is picked, so cancelling has nothing to pay back:
    // the 25 cash are untouched.
    EXPECT_FALSE(alert()->isVisible());
    EXPECT_EQ(shop()->getBuying(), 0);
    EXPECT_EQ(game().getCash(), 25u);
}

TEST_F(ShopTest, ARechargeIsSentAndCreditedOnceTwoSecondsLaterAndTheBarRunsAcrossTheLevel) {
    ASSERT_NO_FATAL_FAILURE(connect());
    // Level 1 ends at 200 charged. With 80 the bar stands at 80 * 100 / 200 = 40 percent, and 200
    // - 80 = 120 is still missing.
    giveVip(1, 80);
    ASSERT_TRUE(openShopWindow());
    EXPECT_EQ(bar()->getPercent(), 40);
    EXPECT_EQ(panelText("font_curCharge"), "80/200");
    EXPECT_EQ(panelText("font_moreCharge"), "120");
    // "120" at 20 points is 30 wide: the text before it ends 5 short of it.
    EXPECT_FLOAT_EQ(find("img_progressBg/img_txtleft")->getPositionX(), 520 - 30 - 5);
    EXPECT_EQ(panelText("img_iconLeft/font_level"), "VIP1");
    EXPECT_EQ(panelText("img_iconRight/font_level"), "VIP2");
    const unsigned cash = game().getCash();

    s.h.touch().tap(item(2));
    EXPECT_TRUE(find("panel_mask")->isVisible());
    // The mask takes every touch: no second recharge, no close.
    s.h.touch().tap(item(2));
    s.h.touch().tapAt({640, 680});
    s.h.advance(1.9);
    EXPECT_EQ(game().getCash(), cash);
    EXPECT_TRUE(s.windows->isOpen(WindowId::Shop));
    // Drops the events so far, so that the banner is the one post left to compare.
    takeEvents();

    std::vector<int> percents;
    std::vector<std::string> levels;
    // Stops at the first frame in which the bar runs, so the loop below can record the animation
    // from its first step, 41 percent.
    s.h.advanceUntil([&] { return shop()->isBarRunning(); }, 0.2);
    EXPECT_FALSE(find("panel_mask")->isVisible());
    // The credit is amount plus bonus, 220 + 20 = 240. The bonus does not count towards VIP: the
    // total becomes 80 + 220 = 300, which passes 200 and gives level 2.
    EXPECT_EQ(game().getCash(), cash + 240);
    EXPECT_EQ(game::role::RoleManager::getInstance()->getVipLevel(), 2);
    EXPECT_EQ(posts(), (Posts{"64:post(\"Charged\")"}));
    while (shop()->isBarRunning()) {
        percents.push_back(bar()->getPercent());
        levels.push_back(panelText("img_iconLeft/font_level"));
        s.h.frame();
    }
    std::vector<int> expected;
    // The bar moves one percent a frame from 41 to 99, starts again at 0 and ends at 30, because
    // 300 of 1000 is 30 percent. That makes 90 frames.
    for (int p = 41; p <= 130; ++p) expected.push_back(p % 100);
    EXPECT_EQ(percents, expected);
    EXPECT_EQ(levels.front(), "VIP1");
    // Index 58 is 41 + 58 = 99 percent and index 59 is the wrap to 0. The label changes there,
    // although the player's record has held level 2 since the credit.
    EXPECT_EQ(levels[58], "VIP1");
    EXPECT_EQ(levels[59], "VIP2");
    EXPECT_EQ(bar()->getPercent(), 30);
    EXPECT_EQ(panelText("font_curCharge"), "300/1000");

    const auto frames = received<proto::SendBuyThingsByShopID>();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->shopItemId, 3);
    s.h.advance(3);
    EXPECT_EQ(game().getCash(), cash + 240);
}

TEST_F(ShopTest, ARootTouchEndsTheBarAnimationAtOnce) {
    giveVip(1, 80);
    ASSERT_TRUE(openShopWindow());
    s.h.touch().tap(item(2));
    // The mask ends at 2 s and the full run takes 90 frames, so at 2.2 s the bar is still on its
    // way. The touch must jump to the final 30 percent and also bring the labels to the new level.
    s.h.advance(2.2);
    ASSERT_TRUE(shop()->isBarRunning());
    EXPECT_NE(bar()->getPercent(), 30);
    s.h.touch().tapAt({640, 680});
    EXPECT_FALSE(shop()->isBarRunning());
    EXPECT_EQ(bar()->getPercent(), 30);
    EXPECT_EQ(panelText("img_iconLeft/font_level"), "VIP2");
}

TEST_F(ShopTest, TheMonthCardRechargeAddsTheDaysAndRedrawsTheCard) {
    giveVip(0, 0);
    ASSERT_TRUE(openShopWindow());
    // The fourth article lies at x 868 in the scroll, so it is brought into view before the tap.
    find<engine::ScrollView>("img_bg/scroll_item")->jumpToRight();
    s.h.touch().tap(item(3));
    s.h.advance(2.1);
    EXPECT_EQ(game::role::RoleManager::getInstance()->getVipDataPtr()->monthCardDays, 30);
    // The card is redrawn while the shop stays open. 30 days are more than three, so the same
    // article is now locked against another purchase.
    EXPECT_EQ(part(3, "font_desc")->getStringValue(), "Card\n30 days left");
    EXPECT_FALSE(item(3)->isTouchEnabled());
    EXPECT_EQ(game().getCash(), 250u);
}

TEST_F(ShopTest, ARechargeWithoutVipDataSaysDataErrorAndCreditsNothing) {
    // Connected on purpose: the empty frame list then shows that the recharge was refused, not
    // that there was nowhere to send it. No giveVip() is called, which leaves the player without a
    // VIP record.
    ASSERT_NO_FATAL_FAILURE(connect());
    game().addCoin(600);
    ASSERT_TRUE(openShopWindow());
    // Without VIP data the panel stays as laid out.
    EXPECT_EQ(panelText("font_curCharge"), "0/0");
    s.h.touch().tap(item(2));
    s.h.advance(2.1);
    EXPECT_EQ(posts(), (Posts{"0:post(\"Bad data\", true)"}));
    EXPECT_EQ(game().getCash(), 0u);
    EXPECT_EQ(shop()->getBuying(), 0);
    EXPECT_TRUE(received<proto::SendBuyThingsByShopID>().empty());
    // The shop stays usable.
    s.h.touch().tap(item(0));
    EXPECT_TRUE(alert()->isVisible());
}

TEST_F(ShopTest, ARechargeStillBehindTheMaskWhenTheShopLeavesIsDropped) {
    giveVip(1, 80);
    ASSERT_TRUE(openShopWindow());
    s.h.touch().tap(item(2));
    s.h.advance(1);
    // Unlike a pack in flight, a recharge that is still waiting has not been charged, so closing
    // discards it: neither the cash nor the total of 80 changes.
    s.windows->close(WindowId::Shop);
    s.h.advance(2);
    EXPECT_EQ(game().getCash(), 0u);
    EXPECT_EQ(game::role::RoleManager::getInstance()->getVipDataPtr()->chargeTotal, 80);
    ASSERT_TRUE(openShopWindow());
    EXPECT_FALSE(find("panel_mask")->isVisible());
    s.h.touch().tap(item(0));
    // The refusal is itself the proof that the article took the touch again: a leftover mask would
    // have swallowed it.
    EXPECT_EQ(posts(), (Posts{"0:post(\"Too few coins\", true)"}));
}

TEST_F(ShopTest, ALevelWhoseThresholdIsBelowOneShowsAFullBarAndTheTopLevelItsTotal) {
    // The loaded row is changed in place. A threshold of 0 cannot be divided by, so the bar is
    // shown full, but level 1 is not the top and keeps its "more" text.
    utils::ConfigManager::getInstance()->getVipConfig(1)->chargeNext = 0;
    giveVip(1, 80);
    ASSERT_TRUE(openShopWindow());
    EXPECT_EQ(bar()->getPercent(), 100);
    EXPECT_TRUE(find("img_progressBg/font_moreCharge")->isVisible());
    EXPECT_FALSE(find("img_progressBg/img_maxLevel")->isVisible());
    s.windows->close(WindowId::Shop);
    // Level 3 also has 0 as its next threshold. What differs is that no level follows it: the
    // total stands alone and everything about a next level is hidden.
    giveVip(3, 2500);
    ASSERT_TRUE(openShopWindow());
    EXPECT_EQ(bar()->getPercent(), 100);
    EXPECT_EQ(panelText("font_curCharge"), "2500");
    for (const char* hidden : {"font_moreCharge", "img_txtleft", "img_txtright", "img_iconRight"})
        EXPECT_FALSE(find(std::string("img_progressBg/") + hidden)->isVisible()) << hidden;
    EXPECT_TRUE(find("img_progressBg/img_maxLevel")->isVisible());
}

// Derives from the shared fixture and not from ShopTest, whose SetUp would already load four
// articles.
class ShopOfThreeTest : public shop_test::ShopFixture {};

TEST_F(ShopOfThreeTest, ThreeArticlesGiveAScrollWidthOf744) {
    ASSERT_NO_FATAL_FAILURE(openShop(
        {{"ShopCfg",
          {article("1", "1", "2;5", "6", "shop_energy"), article("2", "2", "1;1", "7", "shop_coin"),
           article("3", "3", "4;6", "60", "shop_cash")}}}));
    ASSERT_TRUE(s.windows->open(WindowId::Shop));
    auto* shop = static_cast<Shop*>(s.window(WindowId::Shop));
    auto* scroll = static_cast<engine::ScrollView*>(s.find(WindowId::Shop, "img_bg/scroll_item"));
    // 3 * 248 = 744: the width follows the number of articles and is not stretched to a minimum.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, 744);
    ASSERT_EQ(shop->getItems().size(), 3u);
    EXPECT_FLOAT_EQ(shop->getItems()[0]->getPositionX(), 124);
    EXPECT_FLOAT_EQ(shop->getItems()[1]->getPositionX(), 372);
    EXPECT_FLOAT_EQ(shop->getItems()[2]->getPositionX(), 620);
}

// The tutorial waits for the shop's buttons: step 1 for an article (51, 1),
// 3 for OK (51, 2), 5 for cancel (51, 3), 7 for the close (51, 0).
class ShopGuideTest : public ShopTest {
protected:
    // Replaces the parent's SetUp instead of extending it, so the shop has one article, at index
    // 0. The steps have odd ids and lead to id + 1, which has no row, so a finished step stays
    // visible as an even number until the test sets the next.
    void SetUp() override {
        auto step = [](int id, int button) {
            return TableRow{{"c0", std::to_string(id)},
                            {"c1", "0"},
                            {"c2", std::to_string(id + 1)},
                            {"c10", std::to_string(id)},
                            {"c14", "51"},
                            {"c15", std::to_string(button)},
                            {"c16", "0"}};
        };
        ASSERT_NO_FATAL_FAILURE(
            openShop({{"ShopCfg", {article("2", "2", "1;10", "10000", "shop_coin")}},
                      {"GuideCfg", {step(1, 1), step(3, 2), step(5, 3), step(7, 0)}}}));
        // openShop() does not load the guide table, so it is loaded here, before the tutorial
        // starts on it.
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadGuideCfg());
        game::guide::GuideManager::getInstance()->startGuid();
        game().addCash(100);
    }
};

TEST_F(ShopGuideTest, TheArticleOkCancelAndCloseTellTheTutorialTheirNumbers) {
    ASSERT_TRUE(openShopWindow());
    game().setGuide(1);
    s.h.touch().tap(item(0));
    EXPECT_EQ(game().getGuide(), 2);
    game().setGuide(3);
    s.h.advance(0.5);
    tapOk();
    EXPECT_EQ(game().getGuide(), 4);
    // Lets the coins land and the confirmation go, so that the article can be tapped again for the
    // cancel step.
    s.h.advance(2);
    game().setGuide(5);
    s.h.touch().tap(item(0));
    s.h.advance(0.5);
    s.h.touch().tap(find("panel_alert/img_bg/btn_cancel"));
    EXPECT_EQ(game().getGuide(), 6);
    game().setGuide(7);
    s.h.touch().tapAt({640, 680});
    s.h.advance(0.3);
    EXPECT_FALSE(s.windows->isOpen(WindowId::Shop));
    EXPECT_EQ(game().getGuide(), 8);
}

}  // namespace
