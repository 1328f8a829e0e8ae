// The formation panel of the battle preparation (14): the plan's formation
// pictures, its bonuses at the formation level, the quotas per tank type on
// the edited side, the panel kept hidden in every window type, and the reset
// that empties the side or deploys the plan along its formation.
#include "ui/window/prewar/lineup_set.h"

#include "lineup_buff_fixture.h"

#include "ui/window/prewar/zhen_xing_xuan_ze.h"

namespace lineup_buff {
namespace {

using ui::window::prewar::LineupSet;

class LineupSetTest : public LineupBuffTest {
protected:
    engine::Widget* panel() { return widget("img_bg/bg_btnLineup"); }
    std::vector<std::string> quotas() {
        std::vector<std::string> out;
        for (int t = 0; t < 3; ++t)
            out.push_back(
                label(child(child(panel(), "img_tankBg"), "img_tank_" + std::to_string(t)),
                      "font_limit"));
        return out;
    }
    void reset() {
        lineupSet()->onBtnReset(widget("img_bg/bg_btnLineup/btn_reset"),
                                engine::TouchEventType::Ended);
    }
};

TEST_F(LineupSetTest, TheFormationShowsItsPicturesBonusesAndQuotas) {
    plan({{kTank, 0, 0}}, kPair);
    plans()->setLineupLevel(12);
    open();
    EXPECT_EQ(picture(child(panel(), "img_name")), "ui/icon/lineup/name_92.png");
    EXPECT_EQ(picture(child(panel(), "img_propBg")), "ui/icon/lineup/92.png");
    // Level 12: attack 10 + 11 / 5 x 2, hit points 4 + 11 / 2 x 0.5 %.
    EXPECT_EQ(propLines(child(panel(), "img_propBg")),
              (Lines{{text("prop_atk"), "14"}, {text("prop_hp"), "6.5%"}, {text("NONE"), "-"}}));
    EXPECT_TRUE(child(panel(), "img_tankBg")->isVisible());
    EXPECT_EQ(quotas(), (std::vector<std::string>{"1/2", "0/1", "0/0"}));
}

TEST_F(LineupSetTest, NoFormationOrOneWithoutItsRowShowsTheEmptyState) {
    for (int lineup : {0, kLineupWithoutRow}) {
        SCOPED_TRACE(lineup);
        plan({{kTank, 0, 0}}, lineup);
        open();
        EXPECT_EQ(lineupSet()->getLineup(), nullptr);
        EXPECT_EQ(picture(child(panel(), "img_name")), LineupSet::kNoName);
        EXPECT_EQ(picture(child(panel(), "img_propBg")), LineupSet::kNoPicture);
        EXPECT_EQ(propLines(child(panel(), "img_propBg")),
                  (Lines{{text("NONE"), "-"}, {text("NONE"), "-"}, {text("NONE"), "-"}}));
        EXPECT_FALSE(child(panel(), "img_tankBg")->isVisible());
        s.windows->close(WindowId::ZhanQian);
        s.h.advance(0.5);
    }
}

TEST_F(LineupSetTest, TheQuotasFollowEveryChangeOfTheEditedSide) {
    plan({{kTank, 0, 0}, {kSingle, 1, 0}, {kGun, 5, 0}}, kPair);
    open();
    EXPECT_EQ(quotas(), (std::vector<std::string>{"2/2", "1/1", "0/0"}));
    drag(cell(1), dustbin());
    EXPECT_EQ(quotas(), (std::vector<std::string>{"1/2", "1/1", "0/0"}));
    // A tank the table lacks is not counted.
    plan({{kNoRow, 2, 0}, {kArtillery, 3, 0}}, kPair);
    ZhanQian::instance->updatePlanShow();
    EXPECT_EQ(quotas(), (std::vector<std::string>{"0/2", "0/1", "1/0"}));
}

TEST_F(LineupSetTest, ThePanelStaysHiddenInEveryWindowType) {
    const std::vector<std::pair<const char*, PrewarData>> kinds = {
        {"attack editor", PrewarData::mainPanelPlan()},
        {"defence editor", PrewarData::ladderDefencePlan()},
        {"campaign", PrewarData::campaignStage(1, kStage, 0, false)},
    };
    for (const auto& [name, data] : kinds) {
        SCOPED_TRACE(name);
        plan({{kTank, 0, 0}}, kPair);
        plan({{kTank, 0, 0}}, kPair, false);
        open(data);
        EXPECT_FALSE(panel()->isVisible());
        EXPECT_FALSE(widget("img_bg/bg_btnLineup/btn_lineup")->isTouchEnabled());
        EXPECT_FALSE(widget("img_bg/bg_btnLineup/btn_reset")->isTouchEnabled());
        // The quotas are kept current all the same.
        EXPECT_EQ(label(child(child(panel(), "img_tankBg"), "img_tank_0"), "font_limit"), "1/2");
        s.windows->close(WindowId::ZhanQian);
        s.h.advance(0.5);
    }
}

TEST_F(LineupSetTest, ResetWithoutAFormationEmptiesTheEditedSide) {
    plan({{kTank, 0, 0}, {kGun, 5, 0}});
    open();
    EXPECT_EQ(plansSentBy([&] { reset(); }), 1u);
    EXPECT_TRUE(grid()->getOwnSets().empty());
    EXPECT_TRUE(plans()->getPlan(1, true)->tankSets.empty());
    EXPECT_TRUE(sentPlans().back().tankSets.empty());
    EXPECT_TRUE(grid()->getOwnSprites().empty());
}

TEST_F(LineupSetTest, ResetWithAFormationDeploysAlongItsSlotsAndSendsThePlan) {
    plan({{kTank, 7, 0}}, kPair);
    open();
    EXPECT_EQ(plansSentBy([&] { reset(); }), 1u);
    const game::plan::Plan out = sentPlans().back();
    EXPECT_EQ(out.lineupId, kPair);
    // Two of the type-1 tank that may stand twice, then the gun.
    EXPECT_EQ(placed(out), (std::vector<std::pair<int, int>>{{kTank, 0}, {kTank, 1}, {kGun, 5}}));
    EXPECT_EQ(cells(grid()->getOwnSets()), cells(plans()->getPlan(1, true)->tankSets))
        << "the window redrew the deployed plan";
}

TEST_F(LineupSetTest, TheFormationButtonOpensTheChoiceWithTheWindowAndGrid) {
    plan({{kTank, 0, 0}}, kPair);
    open();
    // The hidden panel's button takes no touch; its handler still opens the choice.
    lineupSet()->onBtnLineup(widget("img_bg/bg_btnLineup/btn_lineup"),
                             engine::TouchEventType::Ended);
    ASSERT_TRUE(s.windows->isOpen(WindowId::ZhenXingXuanZe));
    auto* choice = ui::window::prewar::ZhenXingXuanZe::instance;
    EXPECT_EQ(choice->getWinType(), ui::ZhanQianWinType::AttackPlan);
    EXPECT_EQ(choice->getRows().size(), 4u);
}

}  // namespace
}  // namespace lineup_buff
