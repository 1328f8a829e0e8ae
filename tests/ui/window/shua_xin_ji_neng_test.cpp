// The skill re-roll (window 55) opened by the tank upgrade screen: the pools
// and their prices, the paid draw, the rolling text (its pace, the pool's
// order, the drawn skill from step 15), keep and cancel, and the answers
// that end a roll in the choice state.
#include "ui/window/shua_xin_ji_neng.h"

#include "tank_upgrade_fixture.h"

#include <map>

#include "ui/window/tan_ke_sheng_ji.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace tank_upgrade_test {
namespace {

using ui::window::ShuaXinJiNeng;
using ui::window::TanKeShengJi;

constexpr WindowId kDialog = WindowId::ShuaXinJiNeng;

// The text expected on the rolling line for a skill. The inner call takes the config row and level
// 1, and the outer overload takes that result, so the tests compare with the config's own output
// and hold no literal descriptions.
std::string describe(int skillId) {
    utils::ConfigManager* c = utils::ConfigManager::getInstance();
    return c->getSkillDescribe(c->getSkillDescribe(c->getSkillCfg(skillId), 1));
}

// The tanks of the roster differ in their pools: 3001 has two, 3004 has one, and 3005 has one that
// names a skill without a config row.
class ShuaXinJiNengTest : public TankUpgradeFixture {
protected:
    void SetUp() override {
        TankUpgradeFixture::SetUp();
        // A fatal assertion inside a helper returns from that helper alone. The wrapper stops
        // SetUp too, so no test runs on a half-built roster.
        ASSERT_NO_FATAL_FAILURE(roster({{3001, 3}, {3004, 1}, {3005, 1}}));
    }
    // The upgrade screen has to open first, because its instance is the owner handed to the
    // dialog. Opening takes 0.3 s, and takeEvents() then drops what it produced, so a test's
    // checks concern its own actions.
    void openDialog(int tankId) {
        ASSERT_TRUE(ui::window::open<TanKeShengJi>(tankId));
        ASSERT_TRUE(ui::window::open<ShuaXinJiNeng>(
            tankId, static_cast<engine::EngineObject*>(TanKeShengJi::instance)));
        s.h.advance(0.3);
        takeEvents();
    }
    ShuaXinJiNeng* dialog() { return ShuaXinJiNeng::instance; }
    engine::Button* button(const std::string& path) {
        return widget<engine::Button>(kDialog, "img_bg/" + path);
    }
    std::string rolling() { return textOf(kDialog, "img_bg/scroll/txt"); }
    void draw(const char* pool) { s.h.touch().tap(button(pool)); }
    // Plays the server's reply to a draw. The default unlock of 0 marks an answer meant for this
    // dialog; 1 marks the skill unlock's answer, which the dialog ignores.
    void answer(int result, int skillId, int unlock = 0) {
        proto::OnLotteryTankSkill m;
        m.result = result;
        m.skillId = skillId;
        m.unlock = unlock;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    // Frames until the roll stops (at most 10 s); the text of each step.
    std::map<int, std::string> rollToTheEnd() {
        // Written again on every frame, so a step keeps its last text. The step at which the drawn
        // skill lands is recorded too, since the dialog still counts as rolling there. A roll that
        // outlasts the 600 frames is not reported here; the caller's own checks have to notice it.
        std::map<int, std::string> steps;
        for (int frame = 0; frame < 600 && dialog()->isRolling(); ++frame) {
            steps[dialog()->getStep()] = rolling();
            s.h.frame();
        }
        return steps;
    }
    // The idle state before a draw and after a cancelled or broken one: the pool buttons and the
    // background take touches, keep and cancel do not. secondPool tells whether the tank has a
    // second pool, since btn2 is dead without one.
    void expectChoiceState(bool secondPool) {
        EXPECT_TRUE(dialog()->isReady());
        EXPECT_FALSE(dialog()->isRolling());
        EXPECT_TRUE(button("btn1")->isTouchEnabled());
        EXPECT_EQ(button("btn2")->isTouchEnabled(), secondPool);
        EXPECT_FALSE(button("scroll_now/img_now/btnOk")->isTouchEnabled());
        EXPECT_FALSE(button("scroll_now/img_now/btnCancel")->isTouchEnabled());
        EXPECT_TRUE(find(kDialog, "panel")->isTouchEnabled());
        EXPECT_EQ(rolling(), "Draw a skill");
    }
};

TEST_F(ShuaXinJiNengTest, PostShowsEachPoolsPriceInItsMoney) {
    ASSERT_NO_FATAL_FAILURE(openDialog(3001));
    ASSERT_NO_FATAL_FAILURE(expectChoiceState(true));
    EXPECT_EQ(textOf(kDialog, "img_bg/btn1/txt"), "1000");
    EXPECT_EQ(widget<engine::Text>(kDialog, "img_bg/btn1/txt")->getColor(),
              ShuaXinJiNeng::kCoinColour);
    EXPECT_EQ(widget<engine::ImageView>(kDialog, "img_bg/btn1/icon")->getTextureName(),
              ShuaXinJiNeng::COIN_PICTURE);
    EXPECT_EQ(textOf(kDialog, "img_bg/btn2/txt"), "50");
    EXPECT_EQ(widget<engine::Text>(kDialog, "img_bg/btn2/txt")->getColor(),
              ShuaXinJiNeng::kIndustryColour);
    EXPECT_EQ(widget<engine::ImageView>(kDialog, "img_bg/btn2/icon")->getTextureName(),
              ShuaXinJiNeng::INDUSTRY_PICTURE);
    // Both windows go, the dialog before its owner, so that openDialog() can build a new pair for
    // the next tank.
    s.windows->close(kDialog);
    s.windows->close(WindowId::TanKeShengJi);

    ASSERT_NO_FATAL_FAILURE(openDialog(3004));  // one pool
    ASSERT_NO_FATAL_FAILURE(expectChoiceState(false));
}

TEST_F(ShuaXinJiNengTest, StepsSlowDownByAHundredthOfASecond) {
    // A step n lasts 0.10 + n / 100 seconds: 0.11 for step 1, 0.25 for step 15. Steps 1 to 14 add
    // up to 2.45 s, well inside the 10 s that rollToTheEnd() allows.
    EXPECT_FLOAT_EQ(ShuaXinJiNeng::stepSeconds(1), 0.11f);
    EXPECT_FLOAT_EQ(ShuaXinJiNeng::stepSeconds(15), 0.25f);
    ASSERT_NO_FATAL_FAILURE(openDialog(3001));
    draw("btn1");
    EXPECT_EQ(dialog()->getStep(), 1);
    // At 0.10 s step 1 still has a hundredth to run; at 0.13 s its 0.11 s are over.
    s.h.advance(0.1);
    EXPECT_EQ(dialog()->getStep(), 1);
    s.h.advance(0.03);
    EXPECT_EQ(dialog()->getStep(), 2);
}

TEST_F(ShuaXinJiNengTest, ThePoolCyclesInOrderAndTheAnswerLandsAtStepFifteen) {
    ASSERT_NO_FATAL_FAILURE(openDialog(3001));
    draw("btn1");
    EXPECT_FALSE(dialog()->isReady());
    // The price, 1000 of 5000 coins, is gone with the tap, before the server has answered.
    EXPECT_EQ(game().getCoin(), 4000u);
    std::map<int, std::string> steps;
    // The answer is held back until step 3, so the first steps roll without a known result.
    while (dialog()->getStep() < 3) {
        steps[dialog()->getStep()] = rolling();
        s.h.frame();
    }
    ASSERT_NO_FATAL_FAILURE(answer(0, 8));
    EXPECT_EQ(dialog()->getDrawnSkill(), 8);
    // merge() moves over just the keys that are missing. The first loop stopped before recording
    // step 3, so the two maps share no step.
    steps.merge(rollToTheEnd());
    const auto draws = received<proto::SendLotteryTankSkill>();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->tankId, 3001);
    EXPECT_EQ(draws[0]->poolIndex, 0);
    EXPECT_EQ(draws[0]->unlock, 0);
    const int pool[] = {6, 7, 8};
    // Step 1 gives index 0 (skill 6), step 4 gives 3 % 3 = 0 and starts over, step 14 gives 13 % 3
    // = 1 (skill 7). at() throws for a step that was not recorded, so a skipped step fails the
    // test as well.
    for (int step = 1; step < 15; ++step)
        EXPECT_EQ(steps.at(step), describe(pool[(step - 1) % 3])) << step;
    EXPECT_EQ(steps.rbegin()->first, 15);
    EXPECT_EQ(dialog()->getStep(), 15);
    EXPECT_EQ(rolling(), describe(8));
    EXPECT_TRUE(dialog()->isReady());
    EXPECT_TRUE(button("scroll_now/img_now/btnOk")->isTouchEnabled());
    EXPECT_TRUE(button("scroll_now/img_now/btnCancel")->isTouchEnabled());
    EXPECT_FALSE(button("btn1")->isTouchEnabled());
    EXPECT_FALSE(find(kDialog, "panel")->isTouchEnabled());
}

TEST_F(ShuaXinJiNengTest, ALateAnswerLandsAtTheNextStep) {
    ASSERT_NO_FATAL_FAILURE(openDialog(3001));
    draw("btn1");
    while (dialog()->getStep() < 17) s.h.frame();
    // By pool order step 18 would show index 17 % 3 = 2, skill 8. Answering with 7 makes the
    // landed text differ from the cycle's.
    ASSERT_NO_FATAL_FAILURE(answer(0, 7));
    rollToTheEnd();
    EXPECT_EQ(dialog()->getStep(), 18);
    EXPECT_EQ(rolling(), describe(7));
}

TEST_F(ShuaXinJiNengTest, KeepSendsTheNewSkillAndRedrawsTheOwner) {
    ASSERT_NO_FATAL_FAILURE(openDialog(3001));
    const std::string coins = "panel_main/img_coinBg/txt_coin";
    draw("btn1");
    ASSERT_NO_FATAL_FAILURE(answer(0, 8));
    rollToTheEnd();
    s.h.advance(0.3);
    // The draw is paid, yet the owner still shows the old amount; it is redrawn when the skill is
    // kept.
    EXPECT_EQ(textOf(WindowId::TanKeShengJi, coins), "5000");
    s.h.touch().tap(button("scroll_now/img_now/btnOk"));
    EXPECT_EQ(textOf(WindowId::TanKeShengJi, coins), "4000");
    const auto changes = received<proto::SendChangeTankSkill>();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->tankId, 3001);
    EXPECT_EQ(changes[0]->skillId, 8);
    // The tank has its new skill as soon as the tap is handled, while the dialog needs up to 0.2 s
    // more to close.
    EXPECT_EQ(tanks().getTankDataById(3001)->skill->id, 8);
    s.h.advance(0.2);
    EXPECT_FALSE(isOpen(kDialog));
    EXPECT_TRUE(isOpen(WindowId::TanKeShengJi));
}

TEST_F(ShuaXinJiNengTest, CancelKeepsTheOldSkillAndReturnsToTheChoice) {
    ASSERT_NO_FATAL_FAILURE(openDialog(3001));
    draw("btn2");
    ASSERT_NO_FATAL_FAILURE(answer(0, 6));
    rollToTheEnd();
    s.h.advance(0.3);
    s.h.touch().tap(button("scroll_now/img_now/btnCancel"));
    ASSERT_NO_FATAL_FAILURE(expectChoiceState(true));
    // The tank had no skill before the draw, so a cancelled draw leaves it with none, and no
    // change is sent.
    EXPECT_EQ(tanks().getTankDataById(3001)->skill, nullptr);
    EXPECT_TRUE(received<proto::SendChangeTankSkill>().empty());
    EXPECT_EQ(game().getIndustry(), 950u);  // the draw stays paid
    // The box travels back after the cancel, so its resting height is read once the move has had
    // time to end.
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(find(kDialog, "img_bg/scroll_now/img_now")->getPositionY(),
                    200 + ShuaXinJiNeng::kBoxRaise);
    // and can draw again
    draw("btn1");
    EXPECT_TRUE(dialog()->isRolling());
}

TEST_F(ShuaXinJiNengTest, ARollThatCannotGoOnEndsInTheChoiceState) {
    struct Case {
        const char* name;
        int tank;
        int result;
        int skill;
        std::vector<std::string> toasts;
    };
    // Of the three breaks, the error answer alone shows a toast; the two missing rows end the roll
    // silently. In the last case the answered skill 7 has its row, and it is the pool of tank 3005
    // that cannot be shown.
    const std::vector<Case> cases = {
        {"error answer", 3001, 1, 0, {"The data is damaged."}},
        {"drawn skill without its row", 3001, 0, 99, {}},
        {"pool skill without its row", 3005, 0, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openDialog(c.tank));
        draw("btn1");
        ASSERT_NO_FATAL_FAILURE(answer(c.result, c.skill));
        rollToTheEnd();
        EXPECT_EQ(toasts(), c.toasts);
        // Tank 3001 is the one here with a second pool, so btn2 comes back for it and stays dead
        // for 3005.
        ASSERT_NO_FATAL_FAILURE(expectChoiceState(c.tank == 3001));
        EXPECT_TRUE(received<proto::SendChangeTankSkill>().empty());
        s.windows->close(kDialog);
        s.windows->close(WindowId::TanKeShengJi);
    }
}

TEST_F(ShuaXinJiNengTest, ADrawThatCannotBePaidStaysInTheChoice) {
    // 999 coins are one short of the first pool's 1000, so the draw is refused locally and no
    // message leaves.
    ASSERT_NO_FATAL_FAILURE(wallet({999, 100, 1000}));
    ASSERT_NO_FATAL_FAILURE(openDialog(3001));
    draw("btn1");
    EXPECT_EQ(toasts(), std::vector<std::string>{"Not enough"});
    ASSERT_NO_FATAL_FAILURE(expectChoiceState(true));
    EXPECT_TRUE(received<proto::SendLotteryTankSkill>().empty());
}

TEST_F(ShuaXinJiNengTest, TheBackgroundClosesOnlyInTheChoiceState) {
    ASSERT_NO_FATAL_FAILURE(openDialog(3001));
    draw("btn1");
    // A point on the background. The same tap is ignored during the roll and closes the dialog
    // once the error answer has brought back the choice.
    s.h.touch().tapAt({20, 20});
    s.h.advance(0.2);
    EXPECT_TRUE(isOpen(kDialog));
    // The skill unlock's answer is not this window's.
    ASSERT_NO_FATAL_FAILURE(answer(0, 7, 1));
    EXPECT_EQ(dialog()->getDrawnSkill(), 0);
    ASSERT_NO_FATAL_FAILURE(answer(1, 0));
    rollToTheEnd();
    s.h.touch().tapAt({20, 20});
    s.h.advance(0.2);
    EXPECT_FALSE(isOpen(kDialog));
    EXPECT_TRUE(isOpen(WindowId::TanKeShengJi));
}

}  // namespace
}  // namespace tank_upgrade_test
