// The purchase popup (77): its four fillers, the refusals to open, OK,
// Cancel and the background, the purchases through the role manager, and the
// callback's contract (once, from the exit, the target held till then).
#include "ui/window/alert_buy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/pve/pve_manager.h"
#include "game/role/role_manager.h"
#include "popup_fixture.h"
#include "purchase_fixture.h"
#include "ui/typed_open.h"

namespace {

using purchase_test::Bought;
using test_support::Answers;
using ui::WindowId;
using ui::window::AlertBuy;
namespace proto = net::protocol::game;

// Opens the popup, presses its widgets by name and reads back what they show. Unless a test passes
// another target, the answers object receives the callback and notes each answer in the static
// list Answers::got.
class AlertBuyTest : public purchase_test::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        // The lists are static and outlive a test, so the answers of the test before would
        // otherwise be counted in this one.
        Answers::got.clear();
        Answers::aliveAt.clear();
        // The pool takes over the reference from new and the Retained holds its own. Once a test
        // resets answers and drains the pool, any reference left belongs to the popup.
        answers.reset(engine::autoreleased(new Answers));
    }

    // Returns whether the open was accepted. A null target goes together with a null callback, and
    // the true passed along asks for the title.
    bool openBuy(int type, int argument, Answers* target) {
        const bool shown = target
                               ? ui::window::open<AlertBuy>(type, argument, true, target,
                                                            engine::handler(&Answers::onAnswer))
                               : ui::window::open<AlertBuy>(type, argument, true, nullptr, nullptr);
        // Lets the opening animation run out, so that callers tap and measure a popup at rest.
        s.h.advance(0.5);
        return shown;
    }
    bool openBuy(int type, int argument = 0) { return openBuy(type, argument, answers.get()); }
    void tap(const char* name) {
        s.h.touch().tap(s.find(WindowId::AlertBuy, std::string("img_bg/") + name));
        // Time for the popup to leave; the answer comes from its exit, so a check straight after
        // the tap would be too early.
        s.h.advance(0.2);
    }
    engine::Widget* widget(const char* name) {
        return s.find(WindowId::AlertBuy, std::string("img_bg/") + name);
    }
    std::string text(const char* name) {
        // The cast is unchecked, so the name must belong to a Text widget; picture() needs an
        // ImageView in the same way.
        return static_cast<engine::Text*>(widget(name))->getStringValue();
    }
    std::string picture(const char* name) {
        return static_cast<engine::ImageView*>(widget(name))->getTextureName();
    }
    bool visible(const char* name) { return widget(name)->isVisible(); }
    bool shown() { return s.windows->isOpen(WindowId::AlertBuy); }
    size_t trades() { return received<proto::SendTrade>().size(); }
    // Dereferences the record without a check, so call it only after vip() has put one in place.
    game::role::RoleManager::VipData& counts() {
        return *game::role::RoleManager::getInstance()->getVipDataPtr();
    }

    engine::Retained<Answers> answers;
};

// All 5 purchases are used, so 5 - 5 leaves "0/5". The cash of 500 would cover the price of 60,
// which shows that the limit alone turns OK into a no.
TEST_F(AlertBuyTest, EnergyAtTheDailyLimitShowsNoneLeftAndOkToastsAndAnswersNo) {
    wallet(500, 0);
    vip({.energy = 5});
    ASSERT_TRUE(openBuy(AlertBuy::ENERGY));
    EXPECT_EQ(text("times"), "0/5");
    EXPECT_EQ(text("font_title"), "More energy");
    EXPECT_TRUE(visible("font_title"));
    EXPECT_EQ(text("goumai"), "Take it");
    EXPECT_EQ(text("item_num"), "30");
    EXPECT_EQ(text("num_gold"), "60");
    EXPECT_EQ(picture("buy_item"), "ui/common/icon_food.png");
    EXPECT_EQ(picture("icon"), "ui/AlertBuy/icon_tili.png");
    EXPECT_FALSE(s.find(WindowId::AlertBuy, "img_bg")->getScale() < 1.0f);
    // Drops the events of the opening, so that the toasts read below come from the tap.
    s.takeEvents();

    tap("btn_ok");
    EXPECT_FALSE(shown());
    EXPECT_EQ(toasts(), (std::vector<std::string>{"None left today"}));
    EXPECT_EQ(Answers::got, (std::vector<bool>{false}));
    EXPECT_EQ(trades(), 0u);
    EXPECT_EQ(game().getCash(), 500u);
}

TEST_F(AlertBuyTest, EachFillerShowsItsTitleButtonCountsPriceAndPictures) {
    struct Case {
        int type, argument;
        // A null text or picture means that its widget must be hidden: a boss reset brings no
        // item, and a raid purchase has no daily count.
        const char *title, *button, *times, *price, *itemNum, *buyItem, *icon;
    };
    // Counts show what is left: 1 energy purchase used gives 5 - 1, so "4/5", and 1 boss reset
    // used gives "1/2". For a raid the argument is the number of coupons, at 10 each, so 4 cost
    // 40.
    const Case cases[] = {
        {AlertBuy::ENERGY, 0, "More energy", "Take it", "4/5", "20", "30",
         "ui/common/icon_food.png", "ui/AlertBuy/icon_tili.png"},
        {AlertBuy::PVP, 0, "More duels", "Take it", "2/2", "15", "5",
         "ui/AlertBuy/icon_pvp_small.png", "ui/AlertBuy/icon_pvp.png"},
        {AlertBuy::PVE, 10101, "Boss again", "Reset it", "1/2", "10", nullptr, nullptr,
         "ui/AlertBuy/icon_chongzhi.png"},
        {AlertBuy::RAID, 4, "Too few coupons", "Take it", nullptr, "40", "4",
         "ui/BeiZhan/icon_coupon.png", "ui/AlertBuy/icon_saodang.png"},
    };
    // Cash first, then coins. The boss reset is paid in coins and the others in cash, so both must
    // be filled for isBuyable to hold in each case.
    wallet(500, 500);
    vip({.energy = 1, .boss = 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(openBuy(c.type, c.argument));
        EXPECT_EQ(text("font_title"), c.title);
        EXPECT_EQ(text("goumai"), c.button);
        EXPECT_EQ(visible("times"), c.times != nullptr);
        EXPECT_EQ(visible("font_left"), c.times != nullptr);
        if (c.times) {
            EXPECT_EQ(text("times"), c.times);
        }
        EXPECT_EQ(text("num_gold"), c.price);
        EXPECT_EQ(visible("item_num"), c.itemNum != nullptr);
        if (c.itemNum) {
            EXPECT_EQ(text("item_num"), c.itemNum);
        }
        EXPECT_EQ(visible("buy_item"), c.buyItem != nullptr);
        if (c.buyItem) {
            EXPECT_EQ(picture("buy_item"), c.buyItem);
        }
        EXPECT_EQ(picture("icon"), c.icon);
        EXPECT_TRUE(static_cast<AlertBuy*>(s.window(WindowId::AlertBuy))->isBuyable());
        tap("btn_cancel");
        EXPECT_FALSE(shown());
    }
    // Parentheses, not braces: this makes four entries of false, one for each Cancel in the loop.
    EXPECT_EQ(Answers::got, (std::vector<bool>(4, false)));
    // Without the title.
    ASSERT_TRUE(ui::window::open<AlertBuy>(AlertBuy::ENERGY, 0, false, nullptr, nullptr));
    EXPECT_FALSE(visible("font_title"));
}

TEST_F(AlertBuyTest, ARaidPurchaseIsLeftToTheCallerAndNeedsTheCashAtHand) {
    // Exactly the price of 3 coupons at 10 each: 30 is enough, and the 29 set further down is not.
    // The yes leaves the cash at 30 and sends no trade, since paying is up to whoever opened the
    // popup.
    wallet(30, 0);
    vip({});
    ASSERT_TRUE(openBuy(AlertBuy::RAID, 3));
    EXPECT_EQ(text("num_gold"), "30");
    EXPECT_EQ(text("item_num"), "3");
    EXPECT_FALSE(visible("times"));
    tap("btn_ok");
    EXPECT_EQ(Answers::got, (std::vector<bool>{true}));
    EXPECT_EQ(game().getCash(), 30u);
    EXPECT_EQ(trades(), 0u);

    wallet(29, 0);
    s.takeEvents();
    ASSERT_TRUE(openBuy(AlertBuy::RAID, 3));
    tap("btn_ok");
    EXPECT_EQ(Answers::got, (std::vector<bool>{true, false}));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"Too little cash"}));
}

TEST_F(AlertBuyTest, EnergyDuelsAndBossResetsAreBoughtThroughTheRoleManager) {
    struct Case {
        int type, argument;
        int tradeType, target;
        unsigned cashLeft, coinsLeft, energy;
        // Points at the counter this purchase must raise from 1 to 2, so that one loop can check
        // three different fields.
        int game::role::RoleManager::VipData::*count;
    };
    using VipData = game::role::RoleManager::VipData;
    // One purchase is already used, so the second price applies: energy costs 20 and leaves 480,
    // duels cost 30 instead of the first 15 and leave 470. The boss reset takes 10 coins, leaves
    // the cash at 500 and names its stage 10101 as the trade's target.
    const Case cases[] = {
        {AlertBuy::ENERGY, 0, 1, 0, 480, 100, 30, &VipData::energyBuys},
        {AlertBuy::PVP, 0, 2, 0, 470, 100, 0, &VipData::pvpBuys},
        {AlertBuy::PVE, 10101, 3, 10101, 500, 90, 0, &VipData::pveBuys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        wallet(500, 100);
        vip({.energy = 1, .pvp = 1, .boss = 1});
        Answers::got.clear();
        // The received trades pile up over the loop, so each case compares with the number from
        // before its own purchase.
        const size_t before = received<proto::SendTrade>().size();
        ASSERT_TRUE(openBuy(c.type, c.argument));
        tap("btn_ok");
        EXPECT_FALSE(shown());
        EXPECT_EQ(Answers::got, (std::vector<bool>{true}));
        const auto sent = received<proto::SendTrade>();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back()->tradeType, c.tradeType);
        EXPECT_EQ(sent.back()->target, c.target);
        EXPECT_EQ(game().getCash(), c.cashLeft);
        EXPECT_EQ(game().getCoin(), c.coinsLeft);
        EXPECT_EQ(game().getEnergy(), c.energy);
        EXPECT_EQ(counts().*c.count, 2);
    }
}

// The reason depends on when the cash falls short. The popup opened with 500 still lets OK
// through, and the role manager refuses; the one opened with 5 against a price of 15 gives its own
// toast. Both answer no, and neither sends a trade.
TEST_F(AlertBuyTest, APurchaseTheRoleManagerRefusesAnswersNoWithItsToast) {
    wallet(500, 0);
    vip({});
    ASSERT_TRUE(openBuy(AlertBuy::ENERGY));
    // The cash is gone before OK: the popup showed a purchase it cannot make.
    wallet(5, 0);
    s.takeEvents();
    tap("btn_ok");
    EXPECT_EQ(Answers::got, (std::vector<bool>{false}));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"The data is damaged."}));
    EXPECT_EQ(trades(), 0u);
    EXPECT_EQ(counts().energyBuys, 0);

    // Short of cash from the start: its own reason.
    s.takeEvents();
    ASSERT_TRUE(openBuy(AlertBuy::PVP));
    tap("btn_ok");
    EXPECT_EQ(Answers::got, (std::vector<bool>{false, false}));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"Too little cash"}));
}

TEST_F(AlertBuyTest, WithoutATargetAConfirmedPurchaseShowsTheBannerAfterThePopupLeft) {
    wallet(500, 0);
    vip({});
    ASSERT_TRUE(openBuy(AlertBuy::ENERGY, 0, nullptr));
    tap("btn_cancel");
    EXPECT_TRUE(banners().empty());

    ASSERT_TRUE(openBuy(AlertBuy::ENERGY, 0, nullptr));
    s.takeEvents();
    tap("btn_ok");
    // Kept in one list, because the two iterators compared below must point into the same vector.
    // Both are checked against end() first, as the order means nothing if either event is absent.
    const auto events = s.takeEvents();
    const auto close = std::find(events.begin(), events.end(), "CLOSE:77");
    const auto banner = std::find(events.begin(), events.end(), "64:post(\"Bought!\")");
    ASSERT_NE(close, events.end());
    ASSERT_NE(banner, events.end());
    EXPECT_LT(close, banner);
    EXPECT_EQ(counts().energyBuys, 1);
}

// Cancel is tinted and sounds on the press, but answers only when released on the button. A tap on
// the panel must stop there; if it went through to the background, the popup would close and
// answer no.
TEST_F(AlertBuyTest, CancelAndTheBackgroundAnswerNoAndThePanelTakesItsTouches) {
    wallet(500, 0);
    vip({});
    ASSERT_TRUE(openBuy(AlertBuy::ENERGY));
    auto* cancel = static_cast<engine::Button*>(widget("btn_cancel"));
    const engine::Point centre = cancel->convertToWorldSpace(
        {cancel->getContentSize().width / 2, cancel->getContentSize().height / 2});
    s.h.touch().down(centre);
    EXPECT_EQ(cancel->getColor(), AlertBuy::kPressedTint);
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    s.h.touch().up({5, 5});  // released off the button
    EXPECT_EQ(cancel->getColor(), AlertBuy::kReleasedTint);
    s.h.advance(0.3);
    EXPECT_TRUE(shown());

    s.h.touch().tap(s.find(WindowId::AlertBuy, "img_bg"));  // the panel itself
    s.h.advance(0.3);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(Answers::got.empty());

    s.h.touch().tapAt({10, 10});  // the dark background
    s.h.advance(0.3);
    EXPECT_FALSE(shown());
    EXPECT_EQ(Answers::got, (std::vector<bool>{false}));

    // A quick second OK buys nothing more.
    ASSERT_TRUE(openBuy(AlertBuy::ENERGY));
    engine::Widget* ok = widget("btn_ok");
    // No time is advanced between the two taps, so the second arrives before the exit could run.
    // The count and the single trade show that it is ignored.
    s.h.touch().tap(ok);
    s.h.touch().tap(ok);
    s.h.advance(0.3);
    EXPECT_EQ(Answers::got, (std::vector<bool>{false, true}));
    EXPECT_EQ(counts().energyBuys, 1);
    EXPECT_EQ(trades(), 1u);
}

// The popup is reused for the second open, so the first caller has to get its no before the new
// content replaces it. aliveAt notes how many targets lived at the moment of the call, and the 1
// shows that the popup had not let go too early.
TEST_F(AlertBuyTest, ASecondOpenAnswersTheFirstNoBeforeItShowsAndTheTargetIsHeldTillTheAnswer) {
    wallet(500, 0);
    vip({});
    ASSERT_TRUE(openBuy(AlertBuy::ENERGY));
    answers.reset();
    s.h.drainPool();
    EXPECT_EQ(Answers::live(), 1);  // the popup holds the target
    ASSERT_TRUE(openBuy(AlertBuy::RAID, 1, nullptr));
    EXPECT_EQ(Answers::got, (std::vector<bool>{false}));
    EXPECT_EQ(Answers::aliveAt, (std::vector<long>{1}));
    EXPECT_TRUE(shown());
    EXPECT_EQ(text("item_num"), "1");
    // The popup has given up the first target by now; the drain clears what the pool may still
    // hold, and none may be left.
    s.h.drainPool();
    EXPECT_EQ(Answers::live(), 0);
    // The raid popup answers nobody; closing it by other means buys nothing.
    s.windows->closeAll();
    EXPECT_EQ(Answers::got, (std::vector<bool>{false}));
    EXPECT_TRUE(banners().empty());
}

TEST_F(AlertBuyTest, WithoutTheVipRecordOrTheNextTradeRowThePopupIsRefusedAndNeverAnswers) {
    wallet(500, 0);
    EXPECT_FALSE(openBuy(AlertBuy::ENERGY));  // no VIP record yet
    // Six duels used means that the next price would come from row seven, which the table lacks.
    vip({.energy = 5, .pvp = 6});
    EXPECT_FALSE(openBuy(AlertBuy::PVP));  // no seventh trade row
    EXPECT_FALSE(openBuy(9));              // no such purchase
    EXPECT_EQ(toasts(), (std::vector<std::string>(3, "The data is damaged.")));
    EXPECT_FALSE(shown());
    // Closing everything would bring out a callback kept by a refused open, so the empty list
    // below shows that none was kept.
    s.windows->closeAll();
    EXPECT_TRUE(Answers::got.empty());
    // A layout without a named widget is refused with one line.
    s.windows->freeWindow(WindowId::AlertBuy);
    // freeWindow above drops the built popup, so the next open has to read this file, which has
    // img_bg but nothing inside it.
    s.writeLayout("ui/AlertBuy.json",
                  R"({"format": "layout/1", "root": {"class": "Layout", "children": [
                      {"class": "ImageView", "name": "img_bg"}]}})");
    // Starts the count afresh for this open. Many widgets are absent from the layout, yet one line
    // is expected, so the open must give up at the first.
    s.h.log().clear();
    EXPECT_FALSE(openBuy(AlertBuy::ENERGY));
    EXPECT_EQ(s.h.log().count("layout \"ui/AlertBuy.json\": widget"), 1u);
}

}  // namespace
