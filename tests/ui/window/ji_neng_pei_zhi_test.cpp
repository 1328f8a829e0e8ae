// The defence plan's generals (27) on its layout over the general screens'
// fixture, with the game client on the scripted game server: the plan's
// generals in the slot buttons with their names and skill icons, locked and
// hidden slots, choosing and unchoosing with the gaps closed and the PvP
// plan sent after each change, the refusals, the country filter and the
// cards built afresh at every opening.
#include "ui/window/ji_neng_pei_zhi.h"

#include "general_choice_fixture.h"

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/plan/plan_manager.h"

namespace general_screens_test {
namespace {

using ui::window::JiNengPeiZhi;

constexpr WindowId kWindow = WindowId::JiNengPeiZhi;
constexpr const char* kSkillIcon = "ui/icon/skill/6.png";

// The window is opened by each test and not by SetUp, so a test can first set the roster, the
// plan, the unlocked count and the VIP level that the opening reads.
class JiNengPeiZhiTest : public GeneralChoiceFixture<JiNengPeiZhi, false> {
protected:
    // The icon column has to be in the tables before open() loads them. Three unlocked slots and
    // VIP 3, equal to ShowThirdGeneral=3, leave the three slots usable; a test that wants locks
    // lowers these before it opens the window.
    void SetUp() override {
        Tables tables = generalTables();
        tables["SkillCfg"][0].emplace_back("releaseIcon", kSkillIcon);
        ASSERT_NO_FATAL_FAILURE(open(tables, ini() + "ShowThirdGeneral=3\n"));
        ASSERT_NO_FATAL_FAILURE(connect());
        game().setGeneralUnlock(3);
        vip(3);
    }
    // The check lets a test end with the window already closed.
    void TearDown() override {
        if (s.windows->isOpen(kWindow)) s.windows->close(kWindow);
    }

    // The cards are loaded here as well, so a test can reach them through card() and tapCard()
    // straight after this call.
    void openWindow() {
        ASSERT_TRUE(s.windows->open(kWindow));
        ASSERT_NO_FATAL_FAILURE(loadCards());
    }
    // Slots count from 0 in the tests and from 1 in the layout: slot(0) is "btn_jineng1".
    std::string slot(int k) { return "btn_jineng" + std::to_string(k + 1); }
    // A hidden label reads as "-", so text left over in an emptied slot does not pass for a name.
    std::string nameOf(int k) {
        auto* name = static_cast<engine::BitmapText*>(find(kWindow, slot(k) + "/font_name"));
        return name->isVisible() ? name->getStringValue() : std::string("-");
    }
    std::vector<std::string> names() { return {nameOf(0), nameOf(1), nameOf(2)}; }
};

TEST_F(JiNengPeiZhiTest, TheDefencePlansGeneralsShowTheirNamesAndSkillIcons) {
    // Record ids follow the roster's order from 11 up: here 11 is Anna, 12 Boris and 13 Clara,
    // while in roster({1, 3, 5}) 12 is Clara and 13 Emil.
    own(roster({1, 2, 3}));  // Anna and Clara have skill 6, Boris none
    plan({id(11), id(12), id(13)});
    openWindow();
    EXPECT_EQ(chosen(), (Ids{id(11), id(12), id(13)}));
    EXPECT_EQ(names(), (std::vector<std::string>{"Anna", "Boris", "Clara"}));
    auto* icon = static_cast<engine::ImageView*>(find(kWindow, slot(0) + "/img_icon"));
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getTextureName(), kSkillIcon);
    EXPECT_FALSE(shown(kWindow, slot(1) + "/img_icon")) << "no skill, no icon";
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(shown(kWindow, slot(k) + "/img_lock"));
        EXPECT_TRUE(find(kWindow, slot(k))->isTouchEnabled());
    }
    EXPECT_EQ(text(kWindow, "img_describe/txt_des"), "They defend you");
    EXPECT_FALSE(shown(kWindow, "vip_lock"));
    EXPECT_TRUE(shown(kWindow, "img_arrows2"));
}

TEST_F(JiNengPeiZhiTest, SlotsBeyondTheUnlockedCountAreLockedAndTheThirdNeedsItsVip) {
    own(roster({1, 3, 5}));
    plan({id(11), id(12)});
    // One unlocked slot drops the plan's second general from the choice. VIP 2 is one short of
    // ShowThirdGeneral=3, so the third slot is not locked like the second but hidden together with
    // its arrow, and the VIP sign takes its place.
    game().setGeneralUnlock(1);
    vip(2);
    openWindow();
    EXPECT_EQ(chosen(), (Ids{id(11), 0, 0})) << "the second general sits beyond the unlocked slot";
    EXPECT_TRUE(shown(kWindow, slot(1) + "/img_lock"));
    EXPECT_EQ(find(kWindow, slot(1))->getColor(), (engine::Color3{166, 166, 166}));
    EXPECT_FALSE(find(kWindow, slot(1))->isTouchEnabled());
    EXPECT_FALSE(shown(kWindow, slot(2)));
    EXPECT_FALSE(shown(kWindow, "img_arrows2"));
    EXPECT_TRUE(shown(kWindow, "vip_lock"));
}

TEST_F(JiNengPeiZhiTest, EmptyingASlotClosesTheGapAndSendsTheDefencePlan) {
    own(roster({1, 3, 5}));
    plan({id(11), id(12), id(13)});
    openWindow();
    tap(kWindow, slot(0));
    // 12 and 13 each move up one slot and the last slot is left empty and untouchable. chosen()
    // pads with 0 to three slots, while the plan that is stored and sent holds just the two ids.
    EXPECT_EQ(chosen(), (Ids{id(12), id(13), 0}));
    EXPECT_EQ(names(), (std::vector<std::string>{"Clara", "Emil", "-"}));
    EXPECT_FALSE(find(kWindow, slot(2))->isTouchEnabled());
    EXPECT_EQ(planGenerals(), (Ids{id(12), id(13)}));
    EXPECT_EQ(sentPlans(), (std::vector<Ids>{{id(12), id(13)}}));
}

TEST_F(JiNengPeiZhiTest, AGeneralWithoutASkillMovedUpShowsNoIconOfTheOneBefore) {
    own(roster({1, 3, 2}));  // Anna, Clara, Boris (no skill)
    plan({id(11), id(12), id(13)});
    openWindow();
    // Clara's icon stands in slot 1 before the tap. Boris then moves into that slot, so refilling
    // a slot has to hide the icon as well as set it.
    ASSERT_TRUE(shown(kWindow, slot(1) + "/img_icon"));
    tap(kWindow, slot(0));
    EXPECT_EQ(names(), (std::vector<std::string>{"Clara", "Boris", "-"}));
    EXPECT_TRUE(shown(kWindow, slot(0) + "/img_icon"));
    EXPECT_FALSE(shown(kWindow, slot(1) + "/img_icon"));
    EXPECT_FALSE(shown(kWindow, slot(2) + "/img_icon"));
}

TEST_F(JiNengPeiZhiTest, ACardChoosesIntoTheFirstFreeSlotAndASecondTouchUnchooses) {
    own(roster({1, 3, 5}));
    openWindow();
    EXPECT_EQ(chosen(), (Ids{0, 0, 0})) << "no defence plan yet";
    // 13 is touched first and takes slot 0, 11 takes slot 1. Unchoosing 13 moves 11 up to slot 0.
    // Each of the three touches sends the whole plan as it then stands, not the change.
    tapCard(id(13));
    tapCard(id(11));
    EXPECT_EQ(chosen(), (Ids{id(13), id(11), 0}));
    tapCard(id(13));
    EXPECT_EQ(chosen(), (Ids{id(11), 0, 0}));
    EXPECT_EQ(names(), (std::vector<std::string>{"Anna", "-", "-"}));
    EXPECT_EQ(sentPlans(), (std::vector<Ids>{{id(13)}, {id(13), id(11)}, {id(11)}}));
}

TEST_F(JiNengPeiZhiTest, EachRefusalToastsAndChangesNothing) {
    // The opening is handed over as a function, so the shared checks decide when the window opens.
    expectRefusals([&] { ASSERT_NO_FATAL_FAILURE(openWindow()); });
}

TEST_F(JiNengPeiZhiTest, TheCountryFilterPacksCardsAndLeavesTheirScale) {
    own(roster({1, 3, 5, 2}));  // countries 1, 3, 1, 2
    openWindow();
    // An unusual scale set by hand shows whether the filter's new layout touches it.
    card(id(13))->setScale(0.5f);
    tap(kWindow, "btn_country");
    s.h.advance(0.2);
    EXPECT_TRUE(window()->isBarOpen());
    tap(kWindow, "layer_btn/cbk_1");
    EXPECT_EQ(window()->getCountryFilter(), 1);
    // Country 1 keeps the first and the third card. They are packed 218 apart, so card 13 moves
    // from the third place to the second, x = 218 + 94 = 312, and the filtered cards are parked
    // far outside the list.
    EXPECT_EQ(card(id(11))->getPosition(), (engine::Point{94, 130}));
    EXPECT_EQ(card(id(13))->getPosition(), (engine::Point{218 + 94, 130}));
    EXPECT_EQ(card(id(13))->getScale(), 0.5f);
    for (RecordId parked : {id(12), id(14)})
        EXPECT_EQ(card(parked)->getPosition(), (engine::Point{-2000, -2000}));
}

TEST_F(JiNengPeiZhiTest, EveryOpeningBuildsItsCardsAfreshAndSkipsVanishedGenerals) {
    own(roster({1, 3}));
    // The unknown 99 leaves no hole: 12 takes slot 1 instead of slot 2.
    plan({id(11), id(99), id(12)});
    openWindow();
    EXPECT_EQ(chosen(), (Ids{id(11), id(12), 0})) << "99 is no general of the roster";
    EXPECT_EQ(window()->getCards().size(), 2u);
    tap(kWindow, "btn_exit");
    EXPECT_FALSE(s.windows->isOpen(kWindow));
    // The window object outlives its closing, so cards that were not cleared here would be added
    // to the next opening's: 2 + 3 instead of 3.
    EXPECT_TRUE(window()->getCards().empty());

    own(roster({1, 3, 5}));
    openWindow();
    EXPECT_EQ(window()->getCards().size(), 3u);
}

TEST_F(JiNengPeiZhiTest, ThePageHintsShowWhileTheListScrolls) {
    own(roster({1, 3, 5, 2, 6, 1}));
    openWindow();
    auto* scroll = static_cast<engine::ScrollView*>(find(kWindow, "scroll_list"));
    // The scroll takes 0.5 s. The hints are checked at 0.1 s, under way, and at 0.7 s, after its
    // end.
    scroll->scrollToRight(0.5f, false);
    s.h.advance(0.1);
    EXPECT_TRUE(shown(kWindow, "btn_page_prev"));
    EXPECT_TRUE(shown(kWindow, "btn_page_next"));
    s.h.advance(0.6);
    EXPECT_FALSE(shown(kWindow, "btn_page_prev"));
    EXPECT_FALSE(shown(kWindow, "btn_page_next"));
}

}  // namespace
}  // namespace general_screens_test
