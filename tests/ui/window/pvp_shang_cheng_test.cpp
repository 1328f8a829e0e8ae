// The PvP goods shop (86): the grid of three columns from the template, the
// costs' colours against the PvP money, the icons' scale by kind, the sold
// look; a quick tap asks and OK buys (one purchase frame), a hold shows the
// information, hold times adding up over taps; the refresh behind the
// spinner until the server's shop record redraws, and its limit.
#include "ui/window/pvp/pvp_shang_cheng.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/shop/shop_manager.h"
#include "net/protocol/messages.h"
#include "shop_fixture.h"
#include "ui/controls/tool_item_icon.h"
#include "utils/config/economy_tables.h"

namespace {

using controls_test::Confirm;
using controls_test::Events;
using Posts = std::vector<std::string>;
using controls_test::Toast;
using shop_test::Banner;
using shop_test::Spinner;
using ui::WindowId;
using ui::window::pvp::PVPShangCheng;
namespace proto = net::protocol::game;

// Gold and dark red mark a cost within or beyond the player's means when the grid is drawn, while
// white and red do the same after a purchase. The refresh price uses gold and red. Grey tints a
// sold cell, a pressed cell and the spent refresh button.
const engine::Color3 kGold{251, 218, 138};
const engine::Color3 kDarkRed{135, 35, 35};
const engine::Color3 kWhite{255, 255, 255};
const engine::Color3 kRed{255, 0, 0};
const engine::Color3 kGrey{166, 166, 166};

// An item of the PvP shop: its type, value, price in PvP money and count.
using test_support::TableRow;

// The price goes into c13 behind a fixed "5;", so "300" becomes "5;300". The count in c14 is how
// many pieces one purchase gives, one unless the caller says otherwise.
TableRow good(const char* id, const char* type, const char* value, const char* price,
              const char* count = "1") {
    return {{"c0", id},
            {"c1", "tool_name"},
            {"c2", "1"},
            {"c3", type},
            {"c4", value},
            {"c5", "2"},
            {"c9", "tool_des"},
            {"c10", "ui/icon/tool/x.png"},
            {"c13", std::string("5;") + price},
            {"c14", count}};
}

// The buffer is sized from the message's own size(), and toBuffer has to fill exactly that many
// bytes. EXPECT is used because ASSERT cannot return from a function that yields a value.
template <class M>
std::string bytesOf(const M& m) {
    std::string bytes(static_cast<size_t>(m.size()), '\0');
    EXPECT_EQ(m.toBuffer(bytes.data(), static_cast<int>(bytes.size())), m.size());
    return bytes;
}

class PvpShopTest : public shop_test::ShopFixture {
protected:
    // Tools 40 to 46: 40 costs 100 (2 a purchase), 41 a general card for
    // 300, 42 a PvP border for 50, 43 to 46 cost 100, 200, 400, 800.
    // Refreshes: 2 a day, the first for 20 cash, the second for 500.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openWith({"1;20", "1;500"})); }

    // Each price becomes the row of one refresh, in order. An empty list never touches the
    // TradeCfg entry, so no such table is passed on, and that is how the suite without prices gets
    // its state.
    void openWith(std::vector<std::string> refreshPrices) {
        controls_test::Tables tables;
        tables["ToolCfg"] = controls_test::controlTables()["ToolCfg"];
        // The goods are appended to the shared tool rows, which stay available to the rest of the
        // fixture.
        for (TableRow row : {good("40", "10", "0", "100", "2"), good("41", "5", "1", "300"),
                             good("42", "16", "2", "50"), good("43", "10", "0", "100"),
                             good("44", "10", "0", "200"), good("45", "10", "0", "400"),
                             good("46", "10", "0", "800")})
            tables["ToolCfg"].push_back(row);
        // The ids count from 1, so "1;20" is row 1, the price of the first refresh, and "1;500" is
        // row 2.
        int n = 0;
        for (const std::string& price : refreshPrices)
            tables["TradeCfg"].push_back({{"c0", std::to_string(++n)}, {"c5", price}});
        ASSERT_NO_FATAL_FAILURE(openShop(tables, "ShopRefreshMax=2\n"));
    }

    // Fills one message with a single shop of id 1. The order of the goods is the order of the
    // cells in the grid, and refreshCount is the number of refreshes already used.
    static void shopRecord(proto::OnShopData& m, const std::vector<std::pair<int, bool>>& goods,
                           int refreshCount = 0) {
        m.result = 0;
        auto shop = net::protocol::makeRecord<proto::ShopData>();
        shop->shopId = 1;
        shop->refreshCount = refreshCount;
        for (const auto& [tool, bought] : goods) {
            auto entry = net::protocol::makeRecord<proto::GoodsData>();
            entry->toolId = tool;
            entry->bought = bought ? 1 : 0;
            shop->goods.push_back(entry);
        }
        m.shops.push_back(shop);
    }
    // Puts the goods straight into the shop manager, with no connection needed. The refresh test
    // sends the same record through the server instead.
    static void stock(const std::vector<std::pair<int, bool>>& goods, int refreshCount = 0) {
        proto::OnShopData m;
        shopRecord(m, goods, refreshCount);
        game::shop::ShopManager::getInstance()->update(m.shops);
    }
    // Tool 43, at index 3, is the one already bought, so tests that look for the sold cell check
    // for 3.
    static std::vector<std::pair<int, bool>> sevenGoods() {
        return {{40, false}, {41, false}, {42, false}, {43, true},
                {44, false}, {45, false}, {46, false}};
    }

    // Waits out the pop-in, then throws away the events of the opening, so that the next posts()
    // holds just what the test itself sets off.
    bool openShopWindow() {
        const bool shown = s.windows->open(WindowId::PVPShangCheng);
        s.h.advance(0.4);
        takeEvents();
        return shown;
    }
    PVPShangCheng* shop() { return static_cast<PVPShangCheng*>(s.window(WindowId::PVPShangCheng)); }
    // at() throws when the grid is shorter than the test expects, instead of reading past its end.
    engine::Widget* item(int i) { return shop()->getItems().at(static_cast<size_t>(i)); }
    engine::AtlasText* cost(int i) {
        return static_cast<engine::AtlasText*>(engine::seekByName(item(i), "cost"));
    }
    engine::Widget* sold(int i) { return engine::seekByName(item(i), "img_sell"); }
    engine::Widget* information() { return s.find(WindowId::PVPShangCheng, "bg/bg_tool"); }
    engine::Button* refreshButton() {
        return static_cast<engine::Button*>(s.find(WindowId::PVPShangCheng, "bg/btn_refresh"));
    }
    engine::AtlasText* refreshPrice() {
        return static_cast<engine::AtlasText*>(
            s.find(WindowId::PVPShangCheng, "bg/btn_refresh/txt"));
    }
    // Touches are given in world coordinates, so the middle of the widget's own box is converted
    // before use.
    static engine::Point centreOf(engine::Widget* widget) {
        const engine::Size& size = widget->getSize();
        return widget->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    // A touch held on cell i for `seconds`, then released.
    void hold(int i, double seconds) {
        // The point is worked out once, so press and release land on the same spot.
        const engine::Point at = centreOf(item(i));
        s.h.touch().down(at);
        s.h.advance(seconds);
        s.h.touch().up(at);
    }
    // Collects the colours in cell order, which lets a test compare the whole grid with one list.
    std::vector<engine::Color3> costColours() {
        std::vector<engine::Color3> colours;
        for (size_t i = 0; i < shop()->getItems().size(); ++i)
            colours.push_back(cost(static_cast<int>(i))->getColor());
        return colours;
    }
};

TEST_F(PvpShopTest, SevenGoodsLayOutInRowsOfThreeWithTheirCostsIconsAndSoldLook) {
    game().addPvpMoney(250);
    stock(sevenGoods());
    ASSERT_TRUE(openShopWindow());
    ASSERT_EQ(shop()->getItems().size(), 7u);
    // Columns are 215 apart and rows 240 apart, going down. Cell 5 has 5 % 3 = 2 and 5 / 3 = 1, so
    // it sits at 530, 117, and cell 6 starts the third row at 100, -123.
    const float xs[] = {100, 315, 530};
    const float ys[] = {357, 117, -123};
    auto* grid = s.find(WindowId::PVPShangCheng, "bg/scroll_view");
    const char* costs[] = {"100", "300", "50", "100", "200", "400", "800"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(item(i)->getPositionX(), xs[i % 3]);
        EXPECT_FLOAT_EQ(item(i)->getPositionY(), ys[i / 3]);
        EXPECT_TRUE(item(i)->isVisible());
        EXPECT_TRUE(item(i)->isTouchEnabled());
        EXPECT_EQ(item(i)->getParent(),
                  static_cast<engine::ScrollView*>(grid)->getInnerContainer());
        EXPECT_EQ(cost(i)->getStringValue(), costs[i]);
        EXPECT_EQ(sold(i)->isVisible(), i == 3);
        EXPECT_EQ(item(i)->getColor(), i == 3 ? kGrey : kWhite);
    }
    // With 250 in hand the costs 100, 50, 100 and 200 are gold, and 300, 400 and 800 are dark red.
    // The sold cell at index 3 is coloured by its price like the others.
    EXPECT_EQ(costColours(), (std::vector<engine::Color3>{kGold, kDarkRed, kGold, kGold, kGold,
                                                          kDarkRed, kDarkRed}));
    // The icons: the good's count, a general card at 0.8, a border at 0.33.
    auto icon = [&](int i) {
        engine::Widget* holder = engine::seekByName(item(i), "icon");
        return static_cast<ui::controls::ToolItemIcon*>(holder->getChildren()->objectAtIndex(0));
    };
    EXPECT_EQ(icon(0)->getToolCfg()->id, 40);
    EXPECT_EQ(icon(0)->getNum(), 2);
    EXPECT_FLOAT_EQ(icon(0)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(icon(1)->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(icon(2)->getScale(), 0.33f);
    // The template stays hidden; the refresh price of the first refresh.
    EXPECT_FALSE(s.find(WindowId::PVPShangCheng, "item_temp")->isVisible());
    EXPECT_EQ(refreshPrice()->getStringValue(), "20");
    // The 20 cash is not there yet, so the price is red.
    EXPECT_EQ(refreshPrice()->getColor(), kRed);
    game().addCash(20);
    // The window is opened again while still open, which colours the price against the new cash.
    // Exactly 20 for a price of 20 counts as enough.
    s.windows->open(WindowId::PVPShangCheng);
    EXPECT_EQ(refreshPrice()->getColor(), kGold);
}

TEST_F(PvpShopTest, AQuickTapAsksAndOkBuysOnceWithTheBannerTheSoldLookAndRecolouredCosts) {
    // The connection has to stand before the purchase, as the test counts the frames the server
    // receives.
    ASSERT_NO_FATAL_FAILURE(connect());
    game().addPvpMoney(350);
    stock(sevenGoods());
    ASSERT_TRUE(openShopWindow());
    s.h.touch().tap(item(1));
    // Reading posts() also empties the record, so each later check lists only what happened since
    // the one before. The number ahead of the colon is the window's id.
    EXPECT_EQ(posts(), Posts{"18:post(\"Pay 300 honour for it?\", 2, ptr, ptr)"});
    EXPECT_EQ(shop()->getChosenTool(), 41);
    // Asking costs nothing: the 300 are taken when OK is answered, which leaves 350 - 300 = 50.
    EXPECT_EQ(game().getPvpMoney(), 350u);
    answerConfirm(true);
    EXPECT_EQ(posts(), Posts{"64:post(\"Exchanged\")"});
    EXPECT_EQ(game().getPvpMoney(), 50u);
    EXPECT_TRUE(sold(1)->isVisible());
    EXPECT_EQ(item(1)->getColor(), kGrey);
    // With 50 left only the cost of 50 at index 2 is affordable and turns white. The other six
    // turn red, the sold cells among them.
    EXPECT_EQ(costColours(),
              (std::vector<engine::Color3>{kRed, kRed, kWhite, kRed, kRed, kRed, kRed}));
    const auto frames = received<proto::SendBuyShopGoods>();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->shopType, 1);
    EXPECT_EQ(frames[0]->toolId, 41);

    // Bought: a tap only says so.
    s.h.touch().tap(item(1));
    EXPECT_EQ(posts(), Posts{"0:post(\"Sold out\", true)"});
    // The release has to put a sold cell back to grey, not to the white of a cell still on offer.
    EXPECT_EQ(item(1)->getColor(), kGrey);
    // The count is still one, so the tap on the sold cell sent nothing.
    EXPECT_EQ(received<proto::SendBuyShopGoods>().size(), 1u);
}

TEST_F(PvpShopTest, TheAnswersOfAPurchaseThatDoesNotGoThrough) {
    // 150 covers tool 40 at 100 but not tool 41 at 300, so one stock serves the different answers.
    game().addPvpMoney(150);
    stock(sevenGoods());
    ASSERT_TRUE(openShopWindow());
    // Cancel: nothing.
    s.h.touch().tap(item(0));
    // Drops the question itself, leaving the check below with only what the answer causes.
    takeEvents();
    answerConfirm(false);
    EXPECT_EQ(posts(), Posts{});
    // Too little PvP money.
    s.h.touch().tap(item(1));
    takeEvents();
    answerConfirm(true);
    EXPECT_EQ(posts(), Posts{"0:post(\"Not enough\", true)"});
    // Sold meanwhile (the shop state answers not found).
    s.h.touch().tap(item(0));
    takeEvents();
    // Buys tool 40 behind the window's back while its question is still open, taking 150 to 50.
    // The OK that follows finds the good already bought.
    ASSERT_EQ(game::shop::ShopManager::getInstance()->buyGoods(1, 40),
              game::shop::ShopManager::DONE);
    answerConfirm(true);
    EXPECT_EQ(posts(), Posts{"0:post(\"Bad data\", true)"});
    // Still 50: the late OK did not charge a second time.
    EXPECT_EQ(game().getPvpMoney(), 50u);
}

TEST_F(PvpShopTest, AHoldShowsTheInformationAndItsReleaseOnlyHidesIt) {
    stock(sevenGoods());
    ASSERT_TRUE(openShopWindow());
    const engine::Point at = centreOf(item(4));
    s.h.touch().down(at);
    // The information needs half a second of holding: at 0.45 s it is still hidden and the cell
    // merely shows its pressed grey, at 0.55 s it is up.
    s.h.advance(0.45);
    EXPECT_FALSE(information()->isVisible());
    EXPECT_EQ(item(4)->getColor(), kGrey);
    s.h.advance(0.1);
    EXPECT_TRUE(information()->isVisible());
    // Showing the information sets the hold time back to zero, so the next touch starts its count
    // afresh.
    EXPECT_FLOAT_EQ(shop()->getHoldTime(), 0.0f);
    EXPECT_EQ(
        static_cast<engine::Text*>(engine::seekByName(information(), "txt_name"))->getStringValue(),
        "Crate");
    // The panel opens over the cell held: its place is the scroll view's position plus the cell's
    // position within the grid.
    const engine::Point place =
        s.find(WindowId::PVPShangCheng, "bg/scroll_view")->getPosition() + item(4)->getPosition();
    EXPECT_FLOAT_EQ(information()->getPositionX(), place.x);
    EXPECT_FLOAT_EQ(information()->getPositionY(), place.y);
    // Time for the information's own pop-in to reach full scale.
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(information()->getScale(), 1.0f);
    s.h.touch().up(at);
    EXPECT_FALSE(information()->isVisible());
    EXPECT_EQ(item(4)->getColor(), kWhite);
    // A release that ends a hold must not count as a tap, or looking at a good would also ask to
    // buy it.
    EXPECT_EQ(posts(), Posts{});
}

TEST_F(PvpShopTest, QuickTapsAddUpTheirHoldTimes) {
    stock(sevenGoods());
    ASSERT_TRUE(openShopWindow());
    hold(0, 0.3);
    EXPECT_FALSE(information()->isVisible());
    // The release leaves the 0.3 s standing, since only showing the information clears the hold
    // time. It still counts as a tap, so the question comes up.
    EXPECT_NEAR(shop()->getHoldTime(), 0.3f, 1e-4);
    EXPECT_EQ(posts(), Posts{"18:post(\"Pay 100 honour for it?\", 2, ptr, ptr)"});
    // The question is closed and its events dropped before the second touch, so that an empty
    // posts() at the end proves no new one was asked.
    s.windows->close(WindowId::Alert);
    takeEvents();
    // The second hold of 0.3 s passes 0.5 s in all: the information, no question.
    const engine::Point at = centreOf(item(0));
    s.h.touch().down(at);
    // 0.3 s carried over plus 0.3 s now makes 0.6 s, past the limit although neither touch reached
    // it alone.
    s.h.advance(0.3);
    EXPECT_TRUE(information()->isVisible());
    s.h.touch().up(at);
    EXPECT_EQ(posts(), Posts{});
}

TEST_F(PvpShopTest, ARefreshSendsOneRequestBehindTheSpinnerAndTheShopRecordRedraws) {
    ASSERT_NO_FATAL_FAILURE(connect());
    game().addCash(100);
    game().addPvpMoney(150);
    stock(sevenGoods());
    ASSERT_TRUE(openShopWindow());
    s.h.touch().tap(refreshButton());
    EXPECT_EQ(posts(), Posts{"18:post(\"Refresh the goods?\", 2, ptr, ptr)"});
    answerConfirm(true);
    EXPECT_EQ(posts(), Posts{"53:post(false)"});
    // The first refresh costs 20, taken from the 100 as soon as OK is answered, before the server
    // has replied.
    EXPECT_EQ(game().getCash(), 80u);
    const auto frames = received<proto::SendRefreshShop>();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->shopType, 1);

    // A purchase recoloured the costs white and red; the record redraws them.
    s.h.touch().tap(item(0));
    answerConfirm(true);
    // The purchase took 100 of the 150. The 50 left falls short of tool 41's 300 and just covers
    // tool 42's 50.
    EXPECT_EQ(cost(1)->getColor(), kRed);
    EXPECT_EQ(cost(2)->getColor(), kWhite);
    takeEvents();
    proto::OnShopData update;
    // Two goods instead of seven show that the grid is rebuilt from the record, and the count of 1
    // says that the first refresh has been used.
    shopRecord(update, {{44, false}, {42, false}}, 1);
    server->send(0, bytesOf(update));
    // The record arrives over the connection, so the client is pumped until the spinner closes
    // instead of advancing a fixed time.
    ASSERT_TRUE(
        test_support::pumpClientUntil([&] { return !s.windows->isOpen(WindowId::JiaZai); }));
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:53", "53:exit"}));
    ASSERT_EQ(shop()->getItems().size(), 2u);
    EXPECT_EQ(cost(0)->getStringValue(), "200");
    // Redrawn cells return to the first pair of colours: with 50 in hand, 200 is dark red and 50
    // is gold.
    EXPECT_EQ(costColours(), (std::vector<engine::Color3>{kDarkRed, kGold}));
    // One refresh used moves the price on to the second row, 500. The 80 cash left is too little,
    // hence the red.
    EXPECT_EQ(refreshPrice()->getStringValue(), "500");
    EXPECT_EQ(refreshPrice()->getColor(), kRed);
}

TEST_F(PvpShopTest, AtTheLimitTheButtonIsGreyAndATapSaysSoWithoutARequest) {
    ASSERT_NO_FATAL_FAILURE(connect());
    game().addCash(1000);
    // One of the two refreshes is already used, so the next is the last one and costs 500, which
    // the 1000 cash covers.
    stock(sevenGoods(), 1);
    ASSERT_TRUE(openShopWindow());
    EXPECT_EQ(refreshPrice()->getStringValue(), "500");
    // The last refresh of the day greys the button at once.
    s.h.touch().tap(refreshButton());
    answerConfirm(true);
    EXPECT_EQ(refreshButton()->getColor(), kGrey);
    // At the limit there is no next refresh to price, so the text falls to 0.
    EXPECT_EQ(refreshPrice()->getStringValue(), "0");
    takeEvents();
    s.h.touch().tap(refreshButton());
    EXPECT_EQ(posts(), Posts{"0:post(\"No refresh left\", true)"});
    EXPECT_EQ(refreshButton()->getColor(), kGrey);
    // The one request comes from the tap before the limit. The refused tap added none.
    EXPECT_EQ(received<proto::SendRefreshShop>().size(), 1u);
    // A window opened at the limit shows it too.
    s.windows->close(WindowId::PVPShangCheng);
    // A count of 2 equals ShopRefreshMax, so the shop is at its limit from the moment it opens.
    stock(sevenGoods(), 2);
    ASSERT_TRUE(openShopWindow());
    EXPECT_EQ(refreshButton()->getColor(), kGrey);
    EXPECT_EQ(refreshPrice()->getStringValue(), "0");
}

TEST_F(PvpShopTest, ARefreshShortOfCashSaysSo) {
    // No cash is added, so the first refresh's price of 20 cannot be paid. The shortage shows up
    // only after the question is answered with OK.
    stock(sevenGoods());
    ASSERT_TRUE(openShopWindow());
    s.h.touch().tap(refreshButton());
    takeEvents();
    answerConfirm(true);
    EXPECT_EQ(posts(), Posts{"0:post(\"Too little cash\", true)"});
}

// Runs the same shop with no refresh prices at all, by replacing the base SetUp with one that
// passes an empty list.
class PvpShopWithoutPricesTest : public PvpShopTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openWith({})); }
};

TEST_F(PvpShopWithoutPricesTest, WithoutATradeRowThePriceKeepsItsTextAndARefreshIsDataError) {
    // Plenty of cash rules out a shortage as the cause, so the answer below can only come from the
    // missing price row.
    game().addCash(1000);
    stock(sevenGoods());
    ASSERT_TRUE(openShopWindow());
    EXPECT_EQ(refreshPrice()->getStringValue(), "0");
    EXPECT_EQ(refreshPrice()->getColor(), kGold);
    s.h.touch().tap(refreshButton());
    takeEvents();
    answerConfirm(true);
    EXPECT_EQ(posts(), Posts{"0:post(\"Bad data\", true)"});
    // A refresh that cannot be priced must not charge anything.
    EXPECT_EQ(game().getCash(), 1000u);
}

TEST_F(PvpShopTest, ThePanelPopsInAndTheCloseShrinksItAwayAndDropsTheGrid) {
    stock(sevenGoods());
    // Opened directly, as openShopWindow would advance past the animation. The scale runs from 0
    // to 1.05 at 0.1 s and has settled at 1 by 0.4 s.
    ASSERT_TRUE(s.windows->open(WindowId::PVPShangCheng));
    engine::Widget* panel = s.find(WindowId::PVPShangCheng, "bg");
    EXPECT_FLOAT_EQ(panel->getScale(), 0.0f);
    s.h.advance(0.1);
    EXPECT_NEAR(panel->getScale(), 1.05f, 1e-4);
    s.h.advance(0.3);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    // The pointer is taken while the window is open and read again after the close, when the same
    // scroll view must have lost its cells.
    auto* grid =
        static_cast<engine::ScrollView*>(s.find(WindowId::PVPShangCheng, "bg/scroll_view"));
    EXPECT_EQ(grid->getInnerContainer()->getChildrenCount(), 7u);
    s.h.touch().tap(s.find(WindowId::PVPShangCheng, "bg/btn_close"));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    // The close takes between 0.05 s and 0.15 s: the window is still open at the first mark and
    // gone at the second.
    s.h.advance(0.05);
    EXPECT_TRUE(s.windows->isOpen(WindowId::PVPShangCheng));
    s.h.advance(0.1);
    EXPECT_FALSE(s.windows->isOpen(WindowId::PVPShangCheng));
    EXPECT_EQ(grid->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_TRUE(shop()->getItems().empty());
}

}  // namespace
