// The tank upgrade screen's component page: the four slots in each state,
// the level gate, opening a slot through the confirm dialog, the install
// dialog (58) with its list, selection and answers, and the component dialog
// (57) with its removal price, VIP gate and answers; each success redraws the
// screen once its dialog is gone.
#include "ui/window/tan_ke_sheng_ji.h"

#include "tank_upgrade_fixture.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/frame_cache.h"
#include "engine/draw/sprite.h"
#include "engine/ui/scroll_view.h"
#include "game/guide/guide_manager.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/window/an_zhuang_pei_jian.h"
#include "ui/window/pei_jian_xin_xi.h"
#include "ui/window/tan_ke_sheng_ji_compnent.h"
#include "ui/window/tan_ke_sheng_ji_pro.h"
#include "utils/config/config_manager.h"
#include "windows/recording_window.h"

namespace tank_upgrade_test {
namespace {

using test_support::SlotRecord;
using ui::window::AnZhuangPeiJian;
using ui::window::PeiJianXinXi;
using ui::window::TanKeShengJi;
using ui::window::TanKeShengJiPro;
using Slots = std::array<SlotRecord, 4>;

// Widget lookups such as shown, find and textOf take one of these ids first, so the same relative
// path can be looked up in the screen or in either dialog.
constexpr WindowId kScreen = WindowId::TanKeShengJi;
constexpr WindowId kInstall = WindowId::AnZhuangPeiJian;
constexpr WindowId kInfo = WindowId::PeiJianXinXi;
// The first field decides the slot's state: -1 is locked, 0 is open but empty, and a positive
// number is the id of the bag record fitted there. The second field is the component id, 0 when
// nothing is fitted.
constexpr SlotRecord kLocked{-1, 0, 1};
constexpr SlotRecord kEmpty{0, 0, 1};
// Bag record 1001 is component 51 (tool 60), sitting in slot 0.
constexpr SlotRecord kFitted{1001, 51, 1};

// The helpers are built around one pattern: set up wallet, bag and roster, open the screen, tap a
// slot, then look at the events, toasts and sent frames. Data has to be set before openScreen,
// because the slots are drawn from it at that point.
class TankComponentTest : public TankUpgradeFixture {
protected:
    void SetUp() override {
        TankUpgradeFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // check the registrations below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        // Glow frame names count from 1 up to and including kGlowFrames. They are made from the
        // slot class's own format string, so a renamed frame needs no change here.
        for (int i = 1; i <= TanKeShengJiPro::kGlowFrames; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, TanKeShengJiPro::GLOW_FRAME, i);
            engine::SpriteFrameCache::instance().insert(name, 40, 40);
        }
        engine::SpriteFrameCache::instance().insert("ui/junTuanBeiBao/obj_choose.png", 100, 100);
        for (int q = 1; q <= 5; ++q)
            h().assets().registerTexture("ui/icon/quality/quality_" + std::to_string(q) + ".png",
                                         100, 100);
    }

    // ASSERT macros return from the helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well. The events of opening are thrown away at the end, so that a later
    // takeEvents holds only what the test itself caused.
    void openScreen(int tankId) {
        ASSERT_TRUE(ui::window::open<TanKeShengJi>(tankId));
        s.h.advance(0.1);
        takeEvents();
    }
    // Slots count from 0 in the tests and in the sent frames, but from 1 in the layout: slot 0 is
    // img_imponent1 and slot 3 is img_imponent4.
    static std::string slotPath(int i) {
        return "panel_compnent/img_imponent" + std::to_string(i + 1);
    }
    engine::ImageView* slot(int i) { return widget<engine::ImageView>(kScreen, slotPath(i)); }
    bool shownIn(int i, const std::string& child) {
        return shown(kScreen, slotPath(i) + "/" + child);
    }
    // Reaches the slot through the screen's instance, so it may be called only while the screen
    // exists. Once freeWindow has run on the screen, that pointer is null.
    TanKeShengJiPro* slotObject(int i) {
        return TanKeShengJi::instance->getCompnentPage()->getSlot(i);
    }
    // Time moves on by 0.1 s after the tap, so the effects of the touch can run before the caller
    // looks for a dialog or an event.
    void tapSlot(int i) {
        s.h.touch().tap(slot(i));
        s.h.advance(0.1);
    }
    // Matches one whole event string exactly. It serves for opened windows such as "OPEN:58" and
    // equally for posted confirm questions, whose full text and arguments must agree.
    bool opened(const std::vector<std::string>& events, const std::string& event) {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    std::string banner() { return textOf(WindowId::SucceedAlert, "text"); }
    // Gives an empty list when the install dialog has no instance. A test that taps an entry then
    // fails on the bounds check in tapList instead of following a null pointer.
    std::vector<ui::controls::ToolItemIcon*> list() {
        return AnZhuangPeiJian::instance ? AnZhuangPeiJian::instance->getButtons()
                                         : std::vector<ui::controls::ToolItemIcon*>{};
    }
    void tapList(size_t k) {
        ASSERT_LT(k, list().size());
        s.h.touch().tap(list()[k]);
    }
    void install() { s.h.touch().tap(find(kInstall, "img_bg/btn1")); }
};

// Each case fixes the four slot records and the state every slot must show. The rule under test is
// that only the first locked slot of an owned tank offers a price: with slot 0 open and the rest
// locked, slot 1 shows 200 and slots 2 and 3 show a plain lock.
TEST_F(TankComponentTest, SlotsDrawTheirStateFromTheTankAndItsSlotPrices) {
    // What one slot shows: "price" with the price text and icon, "lock",
    // "set" (empty), "look" (installed), "none" (beyond the tank's slots).
    struct Want {
        // The price members matter only when the state is "price", and the defaults let the other
        // states be written as one word.
        const char* state;
        const char* price = "";
        const char* icon = "";
        engine::Color3 colour{};
    };
    struct Case {
        const char* name;
        int tank;
        bool owned;
        Slots slots;
        std::array<Want, 4> want;
    };
    const auto coin = ui::controls::lookOf(ui::controls::Resource::Coin);
    const auto industry = ui::controls::lookOf(ui::controls::Resource::Industry);
    const auto cash = ui::controls::lookOf(ui::controls::Resource::Cash);
    // Expected text colour when the price's money type is unknown. The icon then falls back to the
    // coin's, as the fourth case checks with its price of 5.
    const engine::Color3 red{255, 0, 0};
    const std::vector<Case> cases = {
        {"all locked",
         3001,
         true,
         {kLocked, kLocked, kLocked, kLocked},
         {{{"price", "100", coin.icon, coin.color}, {"lock"}, {"lock"}, {"lock"}}}},
        {"first open",
         3001,
         true,
         {kEmpty, kLocked, kLocked, kLocked},
         {{{"set"}, {"price", "200", industry.icon, industry.color}, {"lock"}, {"lock"}}}},
        {"one fitted, one empty",
         3001,
         true,
         {kFitted, kEmpty, kLocked, kLocked},
         {{{"look"}, {"set"}, {"price", "30", cash.icon, cash.color}, {"lock"}}}},
        {"an unknown money type",
         3001,
         true,
         {kEmpty, kEmpty, kEmpty, kLocked},
         {{{"set"}, {"set"}, {"set"}, {"price", "5", coin.icon, red}}}},
        {"two slot prices",
         3002,
         true,
         {kLocked, kLocked, kLocked, kLocked},
         {{{"price", "100", coin.icon, coin.color}, {"lock"}, {"none"}, {"none"}}}},
        {"not owned", 3002, false, {}, {{{"lock"}, {"lock"}, {"none"}, {"none"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A tank that is not owned has no slot records, so the roster is emptied and c.slots goes
        // unused. Its first slot must then show a lock, where the same tank when owned shows the
        // price of 100.
        if (c.owned)
            ASSERT_NO_FATAL_FAILURE(rosterWithSlots(c.tank, 1, c.slots));
        else
            ASSERT_NO_FATAL_FAILURE(roster({}));
        ASSERT_NO_FATAL_FAILURE(openScreen(c.tank));
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const std::string state = c.want[i].state;
            // Comparing each child's visibility with the state checks both ways: the right picture
            // is shown and the three others are hidden. A picture left over from another state
            // would fail here.
            EXPECT_EQ(shownIn(i, "icon"), state == "price");
            EXPECT_EQ(shownIn(i, "img_lock"), state == "lock");
            EXPECT_EQ(shownIn(i, "img_set"), state == "set");
            EXPECT_EQ(shownIn(i, "img_look"), state == "look");
            EXPECT_EQ(shownIn(i, "num"), state != "none");
            // A plain lock and a slot beyond the tank's count take no touches. The three touchable
            // states lead to the confirm question, the install dialog and the component dialog.
            EXPECT_EQ(slot(i)->isTouchEnabled(),
                      state == "price" || state == "set" || state == "look");
            EXPECT_EQ(slot(i)->getTextureName(), state == "none"
                                                     ? TanKeShengJiPro::NO_SLOT_BACKGROUND
                                                     : TanKeShengJiPro::BACKGROUND);
            EXPECT_EQ(slotObject(i)->isGlowing(), state == "look");
            if (state == "price") {
                EXPECT_EQ(textOf(kScreen, slotPath(i) + "/icon/txt_cost"), c.want[i].price);
                EXPECT_EQ(find(kScreen, slotPath(i) + "/icon/txt_cost")->getColor(),
                          c.want[i].colour);
                EXPECT_EQ(
                    widget<engine::ImageView>(kScreen, slotPath(i) + "/icon")->getTextureName(),
                    c.want[i].icon);
            }
        }
        // Closing the screen makes the next case go through a fresh open with its own roster,
        // since openScreen is what draws the slots.
        s.windows->close(kScreen);
    }
}

TEST_F(TankComponentTest, AnEmptySlotBeckonsAndAFittedOneGlowsInItsQualityFrame) {
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kFitted, kEmpty, kLocked, kLocked}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    auto* icon = widget<engine::ImageView>(kScreen, slotPath(0) + "/img_imponentIcon");
    EXPECT_EQ(icon->getTextureName(), "ui/icon/component/51.png");
    // The quality frame is the icon's single child, so a count of 1 also proves that drawing did
    // not add a second frame.
    ASSERT_EQ(icon->getChildrenCount(), 1u);
    auto* frame = dynamic_cast<engine::ImageView*>(icon->getChildren()->objectAtIndex(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTextureName(), "ui/icon/quality/quality_3.png");
    EXPECT_EQ(frame->getZOrder(), TanKeShengJiPro::kQualityZ);
    engine::Sprite* glow = slotObject(0)->getGlow();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getZOrder(), TanKeShengJiPro::kGlowZ);
    // The glow is an animation, so the test keeps the current frame pointer and expects a
    // different one 0.1 s later. A still picture would pass the null check but fail this.
    engine::SpriteFrame* first = glow->getDisplayFrame();
    s.h.advance(0.1);
    EXPECT_NE(glow->getDisplayFrame(), first);

    // The arrows fade in turn: the first at once, the third after 0.4 s.
    engine::Widget* arrow1 = find(kScreen, slotPath(1) + "/img_set/arrow1");
    engine::Widget* arrow3 = find(kScreen, slotPath(1) + "/img_set/arrow3");
    EXPECT_GT(arrow1->getOpacity(), 0);
    // About 0.2 s have passed since the screen opened, 0.1 in openScreen and 0.1 for the glow,
    // which is short of the third arrow's 0.4 s. The next step brings the total to about 0.6 s,
    // well past it.
    EXPECT_EQ(arrow3->getOpacity(), 0);
    s.h.advance(0.4);
    EXPECT_GT(arrow3->getOpacity(), 0);

    // A redraw that finds the slot empty drops the frame and the glow.
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kEmpty, kEmpty, kLocked, kLocked}));
    // Calls the redraw directly, without going through a dialog, so only the drawing from the
    // changed roster is tested.
    TanKeShengJi::instance->onUpgrade();
    EXPECT_EQ(icon->getChildrenCount(), 0u);
    EXPECT_FALSE(slotObject(0)->isGlowing());
    // Slot 1 was empty before and after the redraw. One running action shows that its fade was
    // replaced or kept, and not stacked on top of the old one.
    EXPECT_EQ(arrow3->getNumberOfRunningActions(), 1u);
}

TEST_F(TankComponentTest, AFittedSlotWithoutItsComponentRowIsEmptyOfIconAndUntouchable) {
    // Record id 1001 is positive, so the slot counts as fitted, but component 999 has no row to
    // take an icon or quality from. The slot must neither look fitted nor open the component
    // dialog.
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {{{1001, 999, 1}, kEmpty, kLocked, kLocked}}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    EXPECT_FALSE(shownIn(0, "img_look"));
    EXPECT_FALSE(slot(0)->isTouchEnabled());
    EXPECT_FALSE(slotObject(0)->isGlowing());
    EXPECT_EQ(
        widget<engine::ImageView>(kScreen, slotPath(0) + "/img_imponentIcon")->getTextureName(),
        TanKeShengJiPro::EMPTY_ICON);
}

TEST_F(TankComponentTest, BelowTheUnlockLevelEveryTouchGivesOnlyTheGatesToast) {
    // The fourth wallet value is the player's level, here 4, one below the level 5 that the toast
    // names.
    ASSERT_NO_FATAL_FAILURE(wallet({5000, 100, 1000, 4}));
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kFitted, kEmpty, kLocked, kLocked}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    // Slots 0, 1 and 2 are fitted, empty and priced, which covers the three touchable states. Slot
    // 3 is a plain lock and takes no touch.
    for (int i : {0, 1, 2}) {
        SCOPED_TRACE(i);
        tapSlot(i);
        const std::vector<std::string> gate = toasts();
        ASSERT_FALSE(gate.empty());
        // More than one toast is accepted, provided every one carries the gate's text. Any other
        // message would mean the touch got past the gate.
        for (const std::string& t : gate) EXPECT_EQ(t, "Opens at level 5");
        // rfind with start position 0 can match only at the beginning, so this is a prefix test:
        // no event may be a post to the confirm dialog.
        for (const std::string& e : takeEvents()) EXPECT_NE(e.rfind("18:", 0), 0u) << e;
    }
    EXPECT_FALSE(isOpen(kInstall));
    EXPECT_FALSE(isOpen(kInfo));
}

TEST_F(TankComponentTest, OpeningASlotAsksThenSendsOneFrameShowsTheBannerAndRedraws) {
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kLocked, kLocked, kLocked, kLocked}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    tapSlot(0);
    EXPECT_TRUE(opened(takeEvents(), "18:post(\"Open the slot for 100 coins?\", 2, ptr, ptr)"));
    ASSERT_NO_FATAL_FAILURE(answerConfirm(false));
    EXPECT_TRUE(received<proto::SendUnlockComponent>().empty());

    // No tap comes between the two answers, so this yes goes to the same question that was just
    // answered with no. The refusal must therefore have sent nothing and spoiled nothing.
    ASSERT_NO_FATAL_FAILURE(answerConfirm(true));
    EXPECT_EQ(received<proto::SendUnlockComponent>().size(), 1u);
    EXPECT_EQ(banner(), "Slot open");
    EXPECT_TRUE(shownIn(0, "img_set"));
    // Opening slot 0 makes slot 1 the first locked one, so the redraw must move the price on to
    // it, now 200 for the second slot.
    EXPECT_TRUE(shownIn(1, "icon"));
    EXPECT_EQ(textOf(kScreen, slotPath(1) + "/icon/txt_cost"), "200");
    EXPECT_EQ(textOf(kScreen, "panel_main/img_coinBg/txt_coin"), "4900");

    // The next slot's industry price is named as such and is too dear.
    ASSERT_NO_FATAL_FAILURE(wallet({5000, 100, 150}));
    takeEvents();
    tapSlot(1);
    EXPECT_TRUE(opened(takeEvents(), "18:post(\"Open the slot for 200 industry?\", 2, ptr, ptr)"));
    ASSERT_NO_FATAL_FAILURE(answerConfirm(true));
    EXPECT_EQ(toasts(), std::vector<std::string>{"Not enough"});
    // The received frames add up over the whole test, so a count still at 1 means the refused
    // attempt sent nothing.
    EXPECT_EQ(received<proto::SendUnlockComponent>().size(), 1u);

    // The slots opened meanwhile: nothing locked is left to open.
    tapSlot(1);
    // The order matters: the tap must come first, while slot 1 is still locked, so that the
    // question is already waiting when the roster changes. Changed earlier, the tap would meet an
    // empty slot and lead to the install dialog.
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kEmpty, kEmpty, kEmpty, kEmpty}));
    takeEvents();
    ASSERT_NO_FATAL_FAILURE(answerConfirm(true));
    EXPECT_EQ(toasts(), std::vector<std::string>{"The data is damaged."});
    EXPECT_EQ(received<proto::SendUnlockComponent>().size(), 1u);
}

TEST_F(TankComponentTest, TheInstallListHoldsTheFreeComponentsInRowsOfFive) {
    // Seven free components, one fitted and one without a component row.
    std::vector<BagComponent> bag;
    // Record ids run from 2000 to 2006, alternating between tools 60 and 61. Of the nine bag
    // records, these seven are the ones expected in the list.
    for (int k = 0; k < 7; ++k) bag.push_back({2000 + k, k % 2 ? 61 : 60});
    bag.push_back({1001, 60, true});
    bag.push_back({3000, 63});
    components(bag);
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kFitted, kEmpty, kLocked, kLocked}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    tapSlot(1);
    EXPECT_TRUE(opened(takeEvents(), "OPEN:58"));
    ASSERT_TRUE(isOpen(kInstall));
    auto* scroll = widget<engine::ScrollView>(kInstall, "img_right/scroll");
    // Buttons stand 128 apart both ways. Seven of them fill two rows, yet the container is 384
    // high, which is three rows. The first row sits 75 below its top at 309, and the second at 309
    // - 128 = 181.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 384.0f);
    const auto buttons = list();
    ASSERT_EQ(buttons.size(), 7u);
    // Each button carries its bag record id in the user data pointer, as a number and not as an
    // address. The first button holding 2000 also fixes where the list starts.
    EXPECT_EQ(buttons[0]->getUserData(), reinterpret_cast<void*>(2000));
    EXPECT_FLOAT_EQ(buttons[0]->getPositionX(), 65.0f);
    EXPECT_FLOAT_EQ(buttons[0]->getPositionY(), 309.0f);
    EXPECT_FLOAT_EQ(buttons[1]->getPositionX(), 193.0f);
    // The sixth button starts the second row, so its x is back at the first column's 65.
    EXPECT_FLOAT_EQ(buttons[5]->getPositionX(), 65.0f);
    EXPECT_FLOAT_EQ(buttons[5]->getPositionY(), 181.0f);
    // Two different signs: txt_nothing says the list is empty, while img_nothing says no component
    // has been chosen yet. With a filled list and no choice, only the second is shown.
    EXPECT_FALSE(shown(kInstall, "img_right/txt_nothing"));
    EXPECT_TRUE(shown(kInstall, "img_bg/img_nothing"));
    EXPECT_FALSE(shown(kInstall, "img_bg/img_des"));
    s.h.touch().tap(find(kInstall, "img_right/btn_close"));
    EXPECT_FALSE(isOpen(kInstall));

    // None free: the list says so.
    components({{1001, 60, true}, {3000, 63}});
    tapSlot(1);
    ASSERT_TRUE(isOpen(kInstall));
    EXPECT_TRUE(list().empty());
    EXPECT_TRUE(shown(kInstall, "img_right/txt_nothing"));
}

TEST_F(TankComponentTest, ASecondSelectionGivesTheFirstButtonBackAndShowsItsDetails) {
    components({{2000, 60, false, {{0, 0, 12}}}, {2001, 61}});
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kEmpty, kEmpty, kLocked, kLocked}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    tapSlot(0);
    install();
    EXPECT_EQ(toasts(), std::vector<std::string>{"Choose one first"});
    ASSERT_NO_FATAL_FAILURE(tapList(0));
    // The pointers are kept across the second tap, so the later checks look at the same buttons.
    // That holds only while a selection does not rebuild the list.
    const auto buttons = list();
    ASSERT_EQ(buttons.size(), 2u);
    // The chosen button stops taking touches, so it cannot be chosen twice. The next choice has to
    // switch it on again, or it could never be picked later.
    EXPECT_FALSE(buttons[0]->isTouchEnabled());
    EXPECT_TRUE(buttons[0]->getSelectedSign()->isVisible());
    EXPECT_EQ(textOf(kInstall, "img_bg/img_icon/txt_name"), "Scope");
    EXPECT_FALSE(shown(kInstall, "img_bg/img_nothing"));
    EXPECT_TRUE(shown(kInstall, "img_bg/img_des"));
    EXPECT_TRUE(shown(kInstall, "img_bg/img_des/txt_prop1"));
    EXPECT_TRUE(shown(kInstall, "img_bg/img_des/txt_prop2"));  // its one extra property
    EXPECT_FALSE(shown(kInstall, "img_bg/img_des/txt_prop3"));
    // Fits every tank: the tick at 0.7.
    auto* tick = widget<engine::ImageView>(kInstall, "img_bg/img_des/txt_prop1/ok_0");
    EXPECT_EQ(tick->getTextureName(), "ui/common/ok.png");
    EXPECT_FLOAT_EQ(tick->getScale(), 0.7f);
    EXPECT_EQ(find(kInstall, "img_bg/img_des/txt_prop1")->getColor(),
              (engine::Color3{166, 166, 166}));

    ASSERT_NO_FATAL_FAILURE(tapList(1));
    EXPECT_TRUE(buttons[0]->isTouchEnabled());
    EXPECT_FALSE(buttons[0]->getSelectedSign()->isVisible());
    EXPECT_FALSE(buttons[1]->isTouchEnabled());
    EXPECT_TRUE(buttons[1]->getSelectedSign()->isVisible());
    EXPECT_EQ(AnZhuangPeiJian::instance->getSelectedId(), 2001);
    EXPECT_EQ(textOf(kInstall, "img_bg/img_icon/txt_name"), "Plate");
}

TEST_F(TankComponentTest, AnInstallReportsBannersAndRedrawsTheScreenWithTheComponentInTheSlot) {
    components({{2000, 60}});
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kEmpty, kEmpty, kLocked, kLocked}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    tapSlot(1);
    ASSERT_NO_FATAL_FAILURE(tapList(0));
    takeEvents();
    install();
    s.h.advance(0.1);
    EXPECT_FALSE(isOpen(kInstall));
    const auto frames = received<proto::SendSetComponent>();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->tankId, 3001);
    EXPECT_EQ(frames[0]->slot, 1);
    EXPECT_EQ(frames[0]->componentId, 2000);
    EXPECT_EQ(banner(), "Installed");
    EXPECT_TRUE(shownIn(1, "img_look"));
    EXPECT_TRUE(slotObject(1)->isGlowing());
    // The slot in the tank's own data now holds the bag record id, 2000, and not the component id.
    // The same id travels in the frame's componentId.
    EXPECT_EQ(tanks().getTankDataById(3001)->slots[1].id, 2000);

    // Closed without an install: no banner, no redraw.
    components({{2001, 61}});
    // Slot 0 is still empty after the install into slot 1, so this tap opens the install dialog
    // again, this time only to be closed.
    tapSlot(0);
    takeEvents();
    s.h.touch().tap(find(kInstall, "img_right/btn_close"));
    EXPECT_FALSE(isOpen(kInstall));
    EXPECT_FALSE(opened(takeEvents(), "OPEN:64"));
}

TEST_F(TankComponentTest, EachInstallRefusalShowsItsTextAndChangesNothing) {
    struct Case {
        const char* name;
        std::vector<BagComponent> bag;
        int pick;  // list entry chosen
        int slot;  // slot touched
        // After the choice, before the install.
        std::function<void()> meanwhile;
        const char* toast;
    };
    const std::vector<Case> cases = {
        {"same kind in an earlier slot",
         {{1001, 60, true}, {2000, 62}},
         0,
         1,
         [] {},
         "Same kind fitted"},
        {"the choice went into a tank",
         {{2000, 60}},
         0,
         1,
         [] {
             components({{2000, 60, true}});
         },
         "No such component"},
        {"the slot got locked",
         {{2000, 60}},
         0,
         1,
         [this] {
             ASSERT_NO_FATAL_FAILURE(
                 rosterWithSlots(3001, 1, {kFitted, kLocked, kLocked, kLocked}));
         },
         "Slot locked"},
        {"the tank is gone",
         {{2000, 60}},
         0,
         1,
         [this] { ASSERT_NO_FATAL_FAILURE(roster({})); },
         "The data is damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        components(c.bag);
        ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kFitted, kEmpty, kLocked, kLocked}));
        ASSERT_NO_FATAL_FAILURE(openScreen(3001));
        tapSlot(c.slot);
        ASSERT_TRUE(isOpen(kInstall));
        ASSERT_NO_FATAL_FAILURE(tapList(static_cast<size_t>(c.pick)));
        c.meanwhile();
        takeEvents();
        install();
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_TRUE(isOpen(kInstall));
        // A refusal leaves the dialog open with result 0. Closing it afterwards must then count as
        // no success, so no banner follows.
        EXPECT_EQ(AnZhuangPeiJian::instance->getResult(), 0);
        s.windows->close(kInstall);
        EXPECT_FALSE(opened(takeEvents(), "OPEN:64"));
        s.windows->close(kScreen);
    }
    // Checked once after the loop: none of the four refused attempts sent a frame.
    EXPECT_TRUE(received<proto::SendSetComponent>().empty());
}

TEST_F(TankComponentTest, TheComponentDialogNamesAndPicturesTheRemovalPriceByItsMoney) {
    struct Case {
        int tool;
        int component;
        const char* price;
        ui::controls::Resource money;
    };
    // The tool in the bag record and the component in the slot must belong together: tool 60 is
    // component 51, removed for 25 cash, and tool 61 is component 52, removed for 1500 coins.
    const Case cases[] = {{60, 51, "25", ui::controls::Resource::Cash},
                          {61, 52, "1500", ui::controls::Resource::Coin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        components({{1001, c.tool, true}});
        ASSERT_NO_FATAL_FAILURE(
            rosterWithSlots(3001, 1, {{{1001, c.component, 1}, kEmpty, kLocked, kLocked}}));
        ASSERT_NO_FATAL_FAILURE(openScreen(3001));
        tapSlot(0);
        EXPECT_TRUE(opened(takeEvents(), "OPEN:57"));
        const auto look = ui::controls::lookOf(c.money);
        EXPECT_EQ(widget<engine::ImageView>(kInfo, "img_bg/btn1/icon")->getTextureName(),
                  look.icon);
        EXPECT_EQ(textOf(kInfo, "img_bg/btn1/txt_cost"), c.price);
        EXPECT_EQ(find(kInfo, "img_bg/btn1/txt_cost")->getColor(), look.color);
        EXPECT_EQ(PeiJianXinXi::instance->getRecordId(), 1001);
        s.windows->close(kInfo);
        s.windows->close(kScreen);
    }
}

TEST_F(TankComponentTest, BelowTheVipLevelKeepingToastsWhileDestroyingStillWorks) {
    components({{1001, 60, true}});
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kFitted, kEmpty, kLocked, kLocked}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    tapSlot(0);
    s.h.advance(0.5);
    takeEvents();
    // btn1 keeps the component and btn2 destroys it. The VIP gate stands before the question, so
    // the toast comes without any confirm, while btn2 is not gated.
    s.h.touch().tap(find(kInfo, "img_bg/btn1"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"Needs VIP 2"});
    takeEvents();
    s.h.touch().tap(find(kInfo, "img_bg/btn2"));
    EXPECT_TRUE(opened(takeEvents(), "18:post(\"Destroy it?\", 2, ptr, ptr)"));
    ASSERT_NO_FATAL_FAILURE(answerConfirm(true));
    s.h.advance(0.1);
    EXPECT_FALSE(isOpen(kInfo));
    const auto frames = received<proto::SendUnsetComponent>();
    ASSERT_EQ(frames.size(), 1u);
    // Mode 1 destroys the component, so its bag record must be gone at the end. Mode 2, used when
    // keeping it, leaves the record in the bag.
    EXPECT_EQ(frames[0]->mode, 1);
    EXPECT_EQ(banner(), "Removed");
    EXPECT_TRUE(shownIn(0, "img_set"));
    EXPECT_EQ(game::bag::BagManager::getInstance()->getBagCompItem(1001), nullptr);
}

TEST_F(TankComponentTest, ADialogThatOutlivesTheScreenStillInstallsAndShowsItsBanner) {
    components({{2000, 60}});
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kEmpty, kLocked, kLocked, kLocked}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    tapSlot(0);
    ASSERT_TRUE(isOpen(kInstall));
    ASSERT_NO_FATAL_FAILURE(tapList(0));
    // The screen and its slots' page go; the dialog still holds the slot.
    s.windows->freeWindow(kScreen);
    ASSERT_EQ(TanKeShengJi::instance, nullptr);
    takeEvents();
    install();
    s.h.advance(0.1);
    EXPECT_FALSE(isOpen(kInstall));
    EXPECT_EQ(banner(), "Installed");
    EXPECT_EQ(received<proto::SendSetComponent>().size(), 1u);
    EXPECT_EQ(tanks().getTankDataById(3001)->slots[0].id, 2000);
}

TEST_F(TankComponentTest, TheComponentRoadReportsEachButtonToTheTutorial) {
    using Overlay = test_support::RecordingWindow<WindowId::XinShouYinDao, int,
                                                  engine::EngineObject*, engine::VoidHandler>;
    // The overlay's records belong to the type and not to one object, so they are cleared before
    // it is registered as the tutorial window. This has to precede startGuid, which may open it.
    Overlay::reset();
    ui::WindowManager::registerWindow<Overlay>();
    ASSERT_TRUE(utils::ConfigManager::getInstance()->loadGuideCfg());
    game().setGuide(11);
    game::guide::GuideManager::getInstance()->startGuid();
    components({{2000, 60}});
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kEmpty, kLocked, kLocked, kLocked}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    // The guide starts at 11 and each right action moves it on by one: tap the slot 12, choose 13,
    // install 14, tap the fitted slot 15, close the dialog 16. A button that fails to report
    // leaves the number behind at its own step.
    tapSlot(0);
    EXPECT_EQ(game().getGuide(), 12);
    ASSERT_NO_FATAL_FAILURE(tapList(0));
    EXPECT_EQ(game().getGuide(), 13);
    install();
    s.h.advance(0.1);
    EXPECT_EQ(game().getGuide(), 14);
    tapSlot(0);
    EXPECT_EQ(game().getGuide(), 15);
    ASSERT_TRUE(isOpen(kInfo));
    s.h.touch().tap(find(kInfo, "img_bg/btn_close"));
    s.h.advance(0.1);
    EXPECT_FALSE(isOpen(kInfo));
    EXPECT_EQ(game().getGuide(), 16);
}

class TankComponentKeepTest : public TankComponentTest {
protected:
    // Set in the constructor because the test framework runs it before SetUp, so the value is in
    // place when the fixture is built. With 0, keeping a component is open to every VIP level.
    TankComponentKeepTest() { keepVip = 0; }
};

TEST_F(TankComponentKeepTest, KeepingAsksWithThePriceAndEachRemovalAnswerShowsItsText) {
    struct Case {
        const char* name;
        int coins;
        const char* toast;  // "" for the success
    };
    // The price is 1500 coins. With 100 the yes is refused and the dialog stays; with 5000 it is
    // paid and 3500 remain, the figure checked on the screen.
    const Case cases[] = {{"coins short", 100, "Not enough"}, {"paid", 5000, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(wallet({c.coins, 100, 1000}));
        components({{1001, 61, true}});
        ASSERT_NO_FATAL_FAILURE(
            rosterWithSlots(3001, 1, {{{1001, 52, 1}, kEmpty, kLocked, kLocked}}));
        ASSERT_NO_FATAL_FAILURE(openScreen(3001));
        tapSlot(0);
        s.h.advance(0.5);
        takeEvents();
        s.h.touch().tap(find(kInfo, "img_bg/btn1"));
        EXPECT_TRUE(opened(takeEvents(), "18:post(\"Keep it for 1500 coins?\", 2, ptr, ptr)"));
        ASSERT_NO_FATAL_FAILURE(answerConfirm(true));
        s.h.advance(0.1);
        if (*c.toast) {
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
            EXPECT_TRUE(isOpen(kInfo));
            s.windows->close(kInfo);
            EXPECT_FALSE(opened(takeEvents(), "OPEN:64"));
        } else {
            EXPECT_FALSE(isOpen(kInfo));
            EXPECT_EQ(banner(), "Removed");
            EXPECT_EQ(textOf(kScreen, "panel_main/img_coinBg/txt_coin"), "3500");
            const auto* kept = game::bag::BagManager::getInstance()->getBagCompItem(1001);
            ASSERT_NE(kept, nullptr);
            // Keeping takes the component out of the tank but not out of the bag: the record stays
            // and is free to be installed again.
            EXPECT_FALSE(kept->installed);
        }
        s.windows->close(kScreen);
    }
    const auto frames = received<proto::SendUnsetComponent>();
    // One frame for two attempts: the one short of coins sent nothing.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->mode, 2);
}

TEST_F(TankComponentKeepTest, PostedForAnEmptySlotItShowsNothingAndGetsOnlyTheManagersRefusal) {
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3001, 1, {kEmpty, kEmpty, kLocked, kLocked}));
    // Opened directly, since tapping an empty slot would lead to the install dialog. The two null
    // arguments take the place of the last parameters, and no success occurs in this test.
    ASSERT_TRUE(ui::window::open<PeiJianXinXi>(3001, 0, nullptr, nullptr));
    s.h.advance(0.5);
    takeEvents();
    // The dialog was given tank 3001 but holds 0, because the slot has nothing fitted to describe.
    EXPECT_EQ(PeiJianXinXi::instance->getTankId(), 0);
    EXPECT_FALSE(shown(kInfo, "img_bg/img_des/txt_prop1"));
    s.h.touch().tap(find(kInfo, "img_bg/btn1"));  // no component row: nothing asked
    EXPECT_TRUE(takeEvents().empty());
    // Destroying needs no price, so it still asks. The refusal comes only after the yes, and it
    // leaves the dialog open with no frame sent.
    s.h.touch().tap(find(kInfo, "img_bg/btn2"));
    ASSERT_NO_FATAL_FAILURE(answerConfirm(true));
    EXPECT_EQ(toasts(), std::vector<std::string>{"The data is damaged."});
    EXPECT_TRUE(isOpen(kInfo));
    EXPECT_TRUE(received<proto::SendUnsetComponent>().empty());
}

}  // namespace
}  // namespace tank_upgrade_test
