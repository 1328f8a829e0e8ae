// The tank list of the battle preparation (14): the fill, one button per
// tick, with its places and inner width; the type filters; a tap that flies
// the tank to its cell against a long press that shows its information; the
// full, grey and list-full rules; and the list's touches during a flight.
#include "ui/window/prewar/plan_tank.h"

#include "tank_panels_fixture.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/battles/conquest_manager.h"
#include "game/tank/tank_manager.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"

namespace tank_panels {
namespace {

using Placed = std::vector<std::pair<int, int>>;

// Drives the tank list with scripted touches and clock steps, then judges it by its buttons, its
// toasts and the plan frames that reached the scripted server. Each test logs in, stores a plan
// and opens the window, in that order, because the list is built from the roster and the plan that
// exist at opening. A button carries its tank id as tag, which ties what is shown to the roster. A
// placement is sent only when the tank's flight has landed, so the clock must advance before a
// sent plan is read.
class PlanTankTest : public TankPanelsTest {
protected:
    std::vector<int> shown() {
        std::vector<int> ids;
        for (engine::ImageView* b : list()->getButtons()) ids.push_back(b->getTag());
        return ids;
    }
    // A tap on a button, then the flight.
    void tap(int tankId) {
        // The 0.2 s cover the whole flight. Without them the placement would not have been sent
        // yet, and the next tap would fall into the flight and be ignored.
        s.h.touch().tap(button(tankId));
        s.h.advance(0.2);
    }
    // Tests that the mark exists as a child, not that it is visible; a button that is not full has
    // no such child. The button itself must already be made.
    bool full(int tankId) { return button(tankId)->getChildByTag(PlanTank::kFullTag) != nullptr; }
    // Reads the text even when the label is hidden, as it is on a full button, so a test of what
    // the player sees must check visibility too.
    std::string count(int tankId) {
        return static_cast<engine::Text*>(button(tankId)->getChildByTag(PlanTank::kCountTag))
            ->getStringValue();
    }
    std::string label(const std::string& path) {
        return static_cast<engine::Text*>(widget(path))->getStringValue();
    }
};

TEST_F(PlanTankTest, TheListFillsOneButtonPerTickInRosterOrder) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    plan({});
    // The 0 returns control before the first button is made; otherwise the single ticks below
    // could not be counted.
    open(PrewarData::mainPanelPlan(), 0);
    EXPECT_TRUE(list()->isFilling());
    s.h.frame();
    EXPECT_EQ(list()->getButtons().size(), 1u) << "one per tick";
    s.h.frame();
    EXPECT_EQ(list()->getButtons().size(), 2u);
    s.h.advance(0.2);
    EXPECT_FALSE(list()->isFilling());
    // The roster is strongest first; its tank without configuration gets no
    // button, and the width counts only the buttons.
    std::vector<int> roster;
    // Expected ids come from the manager's own order, so the test holds for whatever the strength
    // sorting yields, less the one tank that gets no button.
    for (const auto* t : game::tank::TankManager::getInstance()->getTankDataList())
        if (t->tankId != kNoRow) roster.push_back(t->tankId);
    EXPECT_EQ(shown(), roster);
    for (size_t k = 0; k < list()->getButtons().size(); ++k) {
        engine::ImageView* b = list()->getButtons()[k];
        // The first button is centred at 121 and each next one 242 further: 121, 363, 605. The
        // index is that of the button, so a skipped tank leaves no gap.
        EXPECT_EQ(b->getPosition().x, 121 + 242 * static_cast<float>(k));
        EXPECT_EQ(b->getPosition().y, 60);
        EXPECT_EQ(b->getName(), "btnTank_" + std::to_string(b->getTag()));
        EXPECT_EQ(b->getZOrder(), PlanTank::kButtonZ);
    }
    // The filter test gets 250 for a single button, so 1000 stands for four. The width per button
    // is a little more than the 242 step between them.
    EXPECT_EQ(list()->getRequestedInnerWidth(), 1000);
    EXPECT_EQ(count(kTank), "x2");
    EXPECT_EQ(count(kSingle), "x1");
    EXPECT_NE(button(kTank)->getChildByName("border"), nullptr);
}

TEST_F(PlanTankTest, TheFiltersOfferOwnedTypesAndNarrowTheList) {
    ASSERT_NO_FATAL_FAILURE(logIn({kTank, kSingle, kArtillery}));
    plan({});
    open();
    // Box 0 stands for all types and boxes 1 to 3 for one type each, the same numbers that
    // getTypeFilter returns.
    auto box = [&](int i) {
        return static_cast<engine::CheckBox*>(
            widget("img_bg/layer_tank/layer_btn/cbk_" + std::to_string(i)));
    };
    EXPECT_TRUE(box(0)->isVisible());
    EXPECT_TRUE(box(0)->getSelectedState());
    // The chosen box takes no touch, so a second tap cannot unselect it and leave the list without
    // a filter. The roles swap below once box 3 is tapped.
    EXPECT_FALSE(box(0)->isTouchEnabled());
    EXPECT_TRUE(box(1)->isVisible());
    EXPECT_FALSE(box(2)->isVisible()) << "no gun owned";
    EXPECT_TRUE(box(3)->isVisible());
    // Visible boxes close up: with box 2 hidden, box 3 stands two steps from box 0 instead of
    // three.
    EXPECT_EQ(box(3)->getPosition().x, box(0)->getPosition().x + 2 * PlanTank::kFilterStep);

    s.h.touch().tap(box(3));
    s.h.advance(0.2);
    EXPECT_EQ(list()->getTypeFilter(), 3);
    EXPECT_EQ(shown(), (std::vector<int>{kArtillery}));
    EXPECT_EQ(list()->getRequestedInnerWidth(), 250);
    EXPECT_TRUE(box(0)->isTouchEnabled());
    EXPECT_FALSE(box(0)->getSelectedState());
    EXPECT_FALSE(box(3)->isTouchEnabled());

    // Called directly because box 2 is hidden and cannot be tapped. It is the way to reach a
    // filter that no owned tank matches.
    list()->updateTankView(2);
    s.h.advance(0.2);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(list()->getRequestedInnerWidth(), 0) << "a filter matching nothing";
}

TEST_F(PlanTankTest, AnEmptyRosterMakesNoButtonsAndKeepsTheInnerSize) {
    ASSERT_NO_FATAL_FAILURE(logIn({}));
    plan({});
    open();
    EXPECT_TRUE(list()->getButtons().empty());
    EXPECT_FALSE(list()->isFilling());
    // The requested width is 0, yet the real inner container stays as wide as the scroll view. The
    // two values are separate, so both are checked.
    EXPECT_EQ(list()->getRequestedInnerWidth(), 0);
    EXPECT_EQ(list()->getScroll()->getInnerContainerSize().width,
              list()->getScroll()->getSize().width);
}

TEST_F(PlanTankTest, ATapFliesTheTankToItsCellAndALongPressShowsItsInformation) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    plan({});
    open();
    // The checks sit inside the lambda because the flying picture can be seen only between the
    // release and the landing. Held for 0.4 s, the touch stays under the 0.5 s of a long press and
    // still counts as a tap.
    size_t sent = plansSentBy([&] {
        s.h.touch().down(centre(button(kGun)));
        s.h.advance(0.4);
        s.h.touch().up(centre(button(kGun)));
        EXPECT_TRUE(widget("img_bg/layer_tank/img_tank")->isVisible()) << "in flight";
        s.h.advance(0.2);
    });
    EXPECT_EQ(sent, 1u);
    EXPECT_EQ(placed(sentPlans().back()), (Placed{{kGun, 0}}));
    EXPECT_FALSE(widget("img_bg/layer_tank/img_tank")->isVisible());
    // The label gives the copies still free to place, so it must follow the placement just made.
    EXPECT_EQ(count(kGun), "x1");
    const std::vector<std::string> played = s.effectsPlayed();
    EXPECT_NE(std::find_if(
                  played.begin(), played.end(),
                  [](const std::string& f) { return f.find("sound_22.mp3") != std::string::npos; }),
              played.end())
        << played.size();

    // Held 0.5 s: the information slides in and the release places nothing.
    sent = plansSentBy([&] {
        // 0.6 s pass the long-press limit and the next 0.3 s let the panel finish sliding. The
        // finger stays down meanwhile, since the release sends the panel back out.
        s.h.touch().down(centre(button(kTank)));
        s.h.advance(0.6);
        s.h.advance(0.3);
        EXPECT_FLOAT_EQ(widget("img_bg/layer_tank/info_bg")->getPositionX(), 0);
        s.h.touch().up(centre(button(kTank)));
        s.h.advance(0.3);
    });
    EXPECT_EQ(sent, 0u);
    EXPECT_FLOAT_EQ(widget("img_bg/layer_tank/info_bg")->getPositionX(), PlanTank::kInfoHiddenX);
    // The one set left is the gun from the first half; the long press added nothing.
    EXPECT_EQ(grid()->getOwnSets().size(), 1u);
}

TEST_F(PlanTankTest, TheInformationShowsEachRowInItsFormat) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    plan({});
    open();
    list()->showTankInfo(kTank);
    std::vector<float> base, bonus;
    game::tank::TankManager* tanks = game::tank::TankManager::getInstance();
    // Fills both vectors by property index. The size check below guards the fixed indexes that
    // follow, which would otherwise read past the end.
    tanks->getTankShowPropsDepart(tanks->getTankDataById(kTank), base, bonus);
    ASSERT_GE(base.size(), 30u);
    auto f = [](const char* format, double v) {
        char b[64];
        std::snprintf(b, sizeof b, format, v);
        return std::string(b);
    };
    const std::string info = "img_bg/layer_tank/info_bg/";
    EXPECT_EQ(label(info + "img_atk/txt_atk_v"), f("%.1f", base[0]));
    // Rows differ in scale: hit points are shown as a tenth of the stored value, while aim and
    // critical are fractions shown as percent, so 0.85 reads "85.0%".
    EXPECT_EQ(label(info + "img_hp/txt_hp_v"), f("%.1f", base[2] / 10.0));
    EXPECT_EQ(label(info + "img_aim/txt_aim_v"), f("%.1f%%", base[8] * 100.0));
    EXPECT_EQ(label(info + "img_critical/txt_base"), f("%.1f%%", base[12] * 100.0));
    EXPECT_EQ(label(info + "img_rotationSpeed/txt_base"), f("%.1f", base[10]));
    // The bonus text appears only for a bonus above zero; a zero bonus hides it.
    EXPECT_EQ(widget(info + "img_atk/txt_add")->isVisible(), bonus[0] > 0);
    EXPECT_EQ(label(info + "txt_name"), "text of tank_201");
    EXPECT_FALSE(widget(info + "txt_name")->isVisible()) << "its outline shows the name";
}

TEST_F(PlanTankTest, ATankAtItsMaximumOrWithoutAFreeSlotOfItsTypeIsFull) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    // This formation has type-1 slots on cells 0 and 1 and a type-2 slot on cell 5. The plan takes
    // one of the first and the only one of the second.
    plan({{kSingle, 0, 0}, {kGun, 5, 0}}, kLineup);
    open();
    EXPECT_TRUE(full(kSingle)) << "one per plan";
    EXPECT_TRUE(full(kGun)) << "the formation's one gun slot is taken";
    EXPECT_FALSE(button(kGun)->getChildByTag(PlanTank::kCountTag)->isVisible());
    EXPECT_FALSE(full(kTank));
    EXPECT_EQ(count(kTank), "x2");
    // A tap on a full button is dropped silently, unlike the refusals further down, which raise a
    // toast.
    EXPECT_EQ(plansSentBy([&] { tap(kSingle); }), 0u);
    EXPECT_TRUE(toasts().empty());
    // The type-1 tank goes to the free type-1 slot.
    EXPECT_EQ(plansSentBy([&] { tap(kTank); }), 1u);
    EXPECT_EQ(placed(sentPlans().back()), (Placed{{kSingle, 0}, {kGun, 5}, {kTank, 1}}));
}

TEST_F(PlanTankTest, AFullPlanGreysTheListAndRefusesWithItsToast) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    // Two tanks leave room for one more. The artillery fills the plan, and only then does the
    // colour drop from 255 to 166.
    plan({{kTank, 0, 0}, {kGun, 1, 0}});
    open();
    EXPECT_EQ(button(kArtillery)->getColor().r, 255);
    EXPECT_EQ(plansSentBy([&] { tap(kArtillery); }), 1u);
    for (engine::ImageView* b : list()->getButtons()) EXPECT_EQ(b->getColor().r, 166);
    EXPECT_TRUE(grid()->isTankListFull());
    // Reading the toasts also empties them, so this call drops earlier ones and the next check
    // sees just the refusal.
    toasts();
    EXPECT_EQ(plansSentBy([&] { tap(kTank); }), 0u);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"text of PlanTank_TankIsFull\""}));
}

TEST_F(PlanTankTest, NoFreeCellOfTheTypeKeepsTheCaptainKey) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    plan({{kTank, 0, 0}}, kLineup);
    // Slot 1 taken by a tank without configuration: the type-1 tank has a
    // copy left but no free slot.
    plans()->savePlanTank(1, {{kTank, 0, 0}, {kNoRow, 1, 0}}, true);
    open();
    // A full button would have stayed silent, so the toast shows that the tap passed that check
    // and failed at the search for a cell.
    EXPECT_EQ(plansSentBy([&] { tap(kTank); }), 0u);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"text of PlanTank_CaptainLimit\""}));
}

TEST_F(PlanTankTest, ASecondTapDuringTheFlightIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    plan({});
    open();
    EXPECT_EQ(plansSentBy([&] {
                  s.h.touch().tap(button(kTank));
                  // One frame starts the flight without ending it, which is the state the second
                  // tap must meet.
                  s.h.frame();
                  EXPECT_TRUE(list()->isFlying());
                  s.h.touch().tap(button(kGun));
                  s.h.advance(0.3);
              }),
              1u);
    EXPECT_EQ(placed(sentPlans().back()), (Placed{{kTank, 0}}));
    EXPECT_FALSE(list()->isFlying());
    // After the landing the list takes taps again.
    EXPECT_EQ(plansSentBy([&] { tap(kGun); }), 1u);
    EXPECT_EQ(placed(sentPlans().back()), (Placed{{kTank, 0}, {kGun, 1}}));
}

TEST_F(PlanTankTest, AConquestOrdersTheListByUsesAndRefusesATankUsedTwice) {
    ASSERT_NO_FATAL_FAILURE(logIn({kTank, kSingle, kGun, kArtillery}));
    // Uses before the run is opened: kTank 2, kGun 1, kSingle 3, and kArtillery has no record at
    // all, which must count as zero.
    proto::ConquestData run;
    for (auto [id, num] : {std::pair{kTank, 2}, std::pair{kGun, 1}, std::pair{kSingle, 3}}) {
        auto used = net::protocol::makeRecord<proto::IdNumData>();
        used->id = id;
        used->num = num;
        run.tankUsed.push_back(used);
    }
    // The uses must be in the manager before the window opens, because the list takes its order
    // from them while filling.
    game::battles::ConquestManager::getInstance()->update(run);
    plan({}, 0, true);
    plans()->savePlanTank(2, {}, true);
    open(PrewarData::conquestStage(kStage));
    // Used once counts as unused; twice or more goes behind.
    const std::vector<int> order = shown();
    ASSERT_EQ(order.size(), 4u);
    // Gives a tank's place in the list. The checks only split places 0 and 1 from 2 and 3, leaving
    // the order within each pair open.
    auto at = [&](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_LT(at(kGun), 2);
    EXPECT_LT(at(kArtillery), 2);
    EXPECT_GE(at(kTank), 2);
    EXPECT_GE(at(kSingle), 2);
    // A missing bar reads as "none" instead of failing on a null child, which lets the test assert
    // that a bar is absent.
    auto bar = [&](int tankId, const char* name) {
        auto* b = static_cast<engine::ImageView*>(button(tankId)->getChildByName(name));
        return b ? b->getTextureName() : std::string("none");
    };
    // One bar turns red per use: none for the artillery, the first for the gun, both for kTank.
    // The spent bar is added at two uses.
    EXPECT_EQ(bar(kArtillery, "bar_0"), "ui/misc/tankbarblue.png");
    EXPECT_EQ(bar(kArtillery, "bar_1"), "ui/misc/tankbarblue.png");
    EXPECT_EQ(bar(kGun, "bar_0"), "ui/misc/tankbarred.png");
    EXPECT_EQ(bar(kGun, "bar_1"), "ui/misc/tankbarblue.png");
    EXPECT_EQ(bar(kTank, "bar_1"), "ui/misc/tankbarred.png");
    EXPECT_EQ(bar(kTank, "bar_spent"), "ui/misc/tanknocont.png");
    EXPECT_EQ(bar(kGun, "bar_spent"), "none");
    toasts();
    s.h.touch().tap(button(kTank));
    s.h.advance(0.2);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"text of PlanTank_GameCountLimit\""}));
    EXPECT_TRUE(grid()->getOwnSets().empty());
}

TEST_F(PlanTankTest, TheDefenceEditorFliesTheEnemyFacingPictureToTheEnemyGrid) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    plan({}, 0, false);
    open(PrewarData::ladderDefencePlan());
    // Fetched before the tap, because its picture and scale are read at once after it, while the
    // tank is still in the air.
    auto* flying = static_cast<engine::ImageView*>(widget("img_bg/layer_tank/img_tank"));
    EXPECT_EQ(plansSentBy([&] {
                  s.h.touch().tap(button(kTank));
                  EXPECT_EQ(flying->getTextureName(), "plan/t201_1.png");
                  EXPECT_FLOAT_EQ(flying->getScale(), 0.8f);
                  s.h.advance(0.2);
              }),
              1u);
    // The placement belongs to the enemy grid alone. The sent frame must also carry isPve false,
    // or it would be taken for an attack plan.
    EXPECT_EQ(cells(grid()->getEnemySets()), (std::vector<int>{0}));
    EXPECT_TRUE(grid()->getOwnSets().empty());
    game::plan::Plan sent = sentPlans().back();
    EXPECT_FALSE(sent.isPve);
    EXPECT_EQ(placed(sent), (Placed{{kTank, 0}}));
}

}  // namespace
}  // namespace tank_panels
