// The coin exchange (76): its view from the VIP record and the trade table,
// the exchange behind the spinner, the server's answer and its result text,
// the coins flown and credited once, the VIP hint past the last purchase and
// the ways out.
#include "ui/window/dian_jin_shou.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/role/role_manager.h"
#include "purchase_fixture.h"
#include "ui/controls/fly_icons.h"
#include "ui/typed_open.h"

namespace {

using purchase_test::Bought;
using ui::WindowId;
using ui::window::DianJinShou;
namespace proto = net::protocol::game;

class DianJinShouTest : public purchase_test::PurchaseFixture {
protected:
    bool openExchange() {
        const bool shown = ui::window::open<DianJinShou>();
        // Half a second lets the panel finish popping in, so taps land on widgets at full size.
        // The result of the open is kept from before the wait.
        s.h.advance(0.5);
        return shown;
    }
    engine::Widget* widget(const char* path) { return s.find(WindowId::DianJinShou, path); }
    // The cast is unchecked, so the path must name an AtlasText here and a Text in text() below.
    std::string atlas(const char* path) {
        return static_cast<engine::AtlasText*>(widget(path))->getStringValue();
    }
    std::string text(const char* path) {
        return static_cast<engine::Text*>(widget(path))->getStringValue();
    }
    void tap(const char* path) {
        s.h.touch().tap(widget(path));
        s.h.advance(0.1);
    }
    // The helper returns void because ASSERT_TRUE needs that. A failed delivery only leaves this
    // function, and the test goes on to its next line.
    void reply(int result, int cost, int gain, int crit) {
        proto::OnTrade m;
        m.result = result;
        m.costType = 1;
        m.cost = cost;
        m.gain = gain;
        m.crit = crit;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    DianJinShou* exchange() { return static_cast<DianJinShou*>(s.window(WindowId::DianJinShou)); }
    bool shown() { return s.windows->isOpen(WindowId::DianJinShou); }
    bool resultShown() { return widget("pan_result")->isVisible(); }
    // Reading does not use the messages up: a test can read the list, tap again and still find the
    // first trade counted. The number therefore covers the whole test so far.
    size_t trades() { return received<proto::SendTrade>().size(); }
    int coinsBought() { return game::role::RoleManager::getInstance()->getVipDataPtr()->coinBuys; }
};

TEST_F(DianJinShouTest, TheViewShowsThePurchasesLeftTheNextPriceAndWhatOneGives) {
    wallet(100, 0);
    // One of three purchases is used, which leaves "2/3". The price shown is that of the second
    // purchase, 4 cash for 5000 coins.
    vip({.coins = 1});
    ASSERT_TRUE(openExchange());
    EXPECT_EQ(text("img_bg/font_times"), "2/3");
    EXPECT_EQ(atlas("change/atls_left"), "4");
    EXPECT_EQ(atlas("change/atls_right"), "5000");
    EXPECT_EQ(widget("change/atls_left")->getColor(), DianJinShou::kCashColour);
    EXPECT_EQ(widget("change/atls_right")->getColor(), DianJinShou::kCoinColour);
    EXPECT_TRUE(widget("change")->isVisible());
    EXPECT_TRUE(widget("change/btn_ok")->isEnabled());
    EXPECT_FALSE(widget("alert")->isVisible());
    // The hint's button is disabled as well as hidden, and the same holds for the OK button once
    // the hint takes over.
    EXPECT_FALSE(widget("alert/btn_chakan")->isEnabled());
    EXPECT_FALSE(resultShown());
    EXPECT_FLOAT_EQ(widget("img_bg")->getScale(), 1.0f);
}

TEST_F(DianJinShouTest, OkSendsOneTradeBehindTheSpinnerAndDebitsNothingYet) {
    wallet(100, 0);
    vip({});
    ASSERT_TRUE(openExchange());
    tap("change/btn_ok");
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_TRUE(exchange()->isWaiting());
    const auto sent = received<proto::SendTrade>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->tradeType, 0);
    EXPECT_EQ(sent[0]->target, 0);
    // The cash is still whole after sending. It goes down only when an answer with result 0 comes
    // in.
    EXPECT_EQ(game().getCash(), 100u);
    // Asked again while the answer is awaited: nothing more is sent.
    s.windows->close(WindowId::JiaZai);
    // With the spinner closed by hand the tap can reach the button, so it is the window's own
    // waiting state that keeps the count at one.
    tap("change/btn_ok");
    EXPECT_EQ(trades(), 1u);
}

TEST_F(DianJinShouTest, TheAnswerDebitsCountsAndShowsTheResultWithItsCritical) {
    struct Case {
        int crit;
        const char* line;
        engine::Color3 colour;
    };
    const Case cases[] = {
        {1, "Exchanged", DianJinShou::kPlainColour},
        {3, "Exchanged, lucky x3", DianJinShou::kCritColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crit);
        // The wallet is set anew in each pass, because closing the windows at the end of the
        // previous one credits its 5000 coins and the check below wants 0.
        wallet(100, 0);
        vip({});
        ASSERT_TRUE(openExchange());
        tap("change/btn_ok");
        reply(0, 2, 5000, c.crit);
        EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
        // The answer's cost is taken from the wallet: 100 - 2 = 98. The purchase is counted in the
        // same step, before the coins are collected.
        EXPECT_EQ(game().getCash(), 98u);
        EXPECT_EQ(coinsBought(), 1);
        EXPECT_TRUE(resultShown());
        EXPECT_TRUE(widget("pan_result")->isTouchEnabled());
        EXPECT_EQ(static_cast<engine::Layout*>(widget("pan_result"))->getBackgroundColorOpacity(),
                  180);
        EXPECT_EQ(text("pan_result/bgs/font_desc"), c.line);
        EXPECT_EQ(widget("pan_result/bgs/font_desc")->getColor(), c.colour);
        EXPECT_EQ(atlas("pan_result/bgs/atls_num"), "5000");
        // The gain is held as sent, also with a critical of 3: it stays 5000 and does not become
        // 15000. The critical changes only the line and its colour. The coins are not in the
        // wallet until they are collected.
        EXPECT_EQ(exchange()->getPendingAmount(), 5000);
        EXPECT_EQ(game().getCoin(), 0u);
        s.windows->closeAll();
    }
}

TEST_F(DianJinShouTest, CollectingFliesTheCoinsAndCreditsThemOnceOnLanding) {
    wallet(100, 0);
    vip({});
    ASSERT_TRUE(openExchange());
    tap("change/btn_ok");
    reply(0, 2, 5000, 1);
    tap("pan_result");
    // The pending amount is emptied as the flight starts, so the coins in the air can no longer be
    // collected by another tap.
    EXPECT_EQ(exchange()->getPendingAmount(), 0);
    EXPECT_EQ(game().getCoin(), 0u);  // still flying
    tap("pan_result");                // taken by nobody while it flies
    s.h.advance(2.0);
    EXPECT_EQ(game().getCoin(), 5000u);
    EXPECT_FALSE(resultShown());
    EXPECT_FALSE(widget("pan_result")->isTouchEnabled());
    // The view is refreshed after the landing. One purchase is now used, so "2/3" is left and the
    // next costs 4.
    EXPECT_EQ(text("img_bg/font_times"), "2/3");
    EXPECT_EQ(atlas("change/atls_left"), "4");
    s.windows->closeAll();
    // Closing credits coins that have not landed. These have, so the sum must stay the same.
    EXPECT_EQ(game().getCoin(), 5000u);
}

TEST_F(DianJinShouTest, CoinsNotYetLandedAreCreditedOnceWhenTheWindowLeaves) {
    // The coins can be in two places when the window leaves: still pending in the result panel, or
    // already taken from there and in flight. Both have to end in one credit.
    for (const bool flying : {false, true}) {
        SCOPED_TRACE(flying);
        wallet(100, 0);
        vip({});
        ASSERT_TRUE(openExchange());
        tap("change/btn_ok");
        reply(0, 2, 700, 1);
        if (flying) tap("pan_result");
        s.windows->closeAll();
        EXPECT_EQ(game().getCoin(), 700u);
        // This covers the time a flight would need. One that outlived the window and landed now
        // would make the sum 1400.
        s.h.advance(2.0);
        EXPECT_EQ(game().getCoin(), 700u);
    }
}

TEST_F(DianJinShouTest, AReplyCountsOnlyWhileTheRequestWaitsAndOnlyResultZeroPays) {
    struct Case {
        int result;
        std::vector<std::string> toasts;
    };
    // Results 1 to 3 each have their own toast. Any other value, such as 7 or -1, is refused
    // silently, and none of them touches cash or count.
    const Case cases[] = {
        {1, {"The data is damaged."}},
        {2, {"Too little cash"}},
        {3, {"None left today"}},
        {7, {}},
        {-1, {}},
    };
    wallet(100, 0);
    vip({});
    ASSERT_TRUE(openExchange());
    // Nothing asked: an answer changes nothing.
    reply(0, 2, 5000, 3);
    EXPECT_FALSE(resultShown());
    EXPECT_EQ(game().getCash(), 100u);
    EXPECT_EQ(coinsBought(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Dropping the events of the last pass keeps its toasts out of this comparison.
        s.takeEvents();
        // The tap makes the window wait again. Without it the answer would be ignored, like the
        // one above the loop.
        tap("change/btn_ok");
        reply(c.result, 2, 5000, 1);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
        EXPECT_FALSE(resultShown());
        EXPECT_EQ(game().getCash(), 100u);
        EXPECT_EQ(coinsBought(), 0);
    }
}

TEST_F(DianJinShouTest, AfterTheLastPurchaseTheVipHintReplacesTheExchangeAndOpensTheVipWindow) {
    wallet(100, 0);
    vip({.coins = 2});
    ASSERT_TRUE(openExchange());
    EXPECT_EQ(text("img_bg/font_times"), "1/3");
    tap("change/btn_ok");
    reply(0, 6, 5000, 1);
    tap("pan_result");
    // The hint is checked only after the flight, as the view is refreshed when the coins land.
    s.h.advance(2.0);
    EXPECT_EQ(text("img_bg/font_times"), "0/3");
    EXPECT_FALSE(widget("change")->isVisible());
    EXPECT_FALSE(widget("change/btn_ok")->isEnabled());
    EXPECT_TRUE(widget("alert")->isVisible());
    EXPECT_TRUE(widget("alert/btn_chakan")->isEnabled());
    s.takeEvents();
    tap("alert/btn_chakan");
    const auto events = s.takeEvents();
    const auto vip = std::find(events.begin(), events.end(), "OPEN:75");
    const auto close = std::find(events.begin(), events.end(), "CLOSE:76");
    ASSERT_NE(vip, events.end());
    ASSERT_NE(close, events.end());
    // Both iterators point into the same list, so the smaller one is the earlier event: the VIP
    // window opens before this one closes.
    EXPECT_LT(vip, close);
    EXPECT_FALSE(shown());
}

TEST_F(DianJinShouTest, TooLittleCashOrNoPriceToastsAndSendsNothing) {
    wallet(3, 0);
    // The second purchase costs 4 and the wallet holds 3, so the window refuses on its own,
    // without asking the server.
    vip({.coins = 1});  // 4 cash wanted
    ASSERT_TRUE(openExchange());
    tap("change/btn_ok");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"Too little cash"}));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    // A count the trade table has no row for.
    s.takeEvents();
    wallet(100, 0);
    vip({.coins = -1});
    ASSERT_TRUE(openExchange());
    tap("change/btn_ok");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"The data is damaged."}));
    // The count covers both refusals above, since messages are kept for the whole test.
    EXPECT_EQ(trades(), 0u);
}

TEST_F(DianJinShouTest, TheBackgroundClosesOnceAndThePanelKeepsItsTouches) {
    wallet(100, 0);
    vip({});
    ASSERT_TRUE(openExchange());
    // A tap on the panel must not fall through to the background, which would close the window.
    tap("img_bg");
    s.h.advance(0.2);
    EXPECT_TRUE(shown());
    const size_t played = s.effectsPlayed().size();
    s.takeEvents();
    s.h.touch().tapAt({10, 10});
    // The second tap comes while the window is already on its way out. It must not start another
    // close, which would show up as a second "CLOSE:76".
    s.h.touch().tapAt({10, 10});
    EXPECT_EQ(s.effectsPlayed().size(), played);
    s.h.advance(0.2);
    EXPECT_FALSE(shown());
    const auto events = s.takeEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "CLOSE:76"), 1);
}

}  // namespace

namespace {

TEST_F(DianJinShouTest, ALayoutWithoutANamedWidgetRefusesTheOpenWithOneLine) {
    s.writeLayout("ui/DianJinShou.json",
                  R"({"format": "layout/1", "root": {"class": "Layout", "children": [
                      {"class": "ImageView", "name": "img_bg"}]}})");
    // Clearing the log first means that only lines written by this open are counted.
    s.h.log().clear();
    EXPECT_FALSE(openExchange());
    // The layout lacks several widgets, such as "change" and "alert", but the open logs a single
    // line for them.
    EXPECT_EQ(s.h.log().count("layout \"ui/DianJinShou.json\": widget"), 1u);
}

}  // namespace
