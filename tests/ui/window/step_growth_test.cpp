// The stage advance (68) and the skill upgrade (69), twins over the general
// manager on their layouts: the cost entry, the candidates, the selection
// limit, each answer's toast, a success that closes and reports once, steps
// without a cost entry, and generals the manager does not know.
#include "ui/window/ji_neng_sheng_ji.h"
#include "ui/window/jiang_jun_jin_ji.h"

#include "jiangjun/general_screens_fixture.h"

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "game/root/money_type.h"
#include "ui/controls/general_card.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace general_screens_test {
namespace {

using ui::window::JiangJunJinJi;
using ui::window::JiNengShengJi;

// Takes the place of the screen that opens the window. It derives from EngineObject because the
// result handler is a member pointer called on such a target, and it keeps every result, so a
// second report would show up as a second entry.
class Opener : public engine::EngineObject {
public:
    void onResult(int result) { results.push_back(result); }
    std::vector<int> results;
};

class StepGrowthTest : public GeneralScreensFixture {
protected:
    void SetUp() override {
        GeneralScreensFixture::SetUp();
        // The test holds its own reference from here until TearDown() releases it, so the target
        // outlives the windows' callbacks.
        opener = new Opener();
        game().setLevel(10);
        // Enough for the steps tried here, of which the coin ones cost 1000 and the cash one 50.
        game().addMoney(MoneyType::Coin, 5000);
        game().addMoney(MoneyType::Cash, 500);
    }
    void TearDown() override { opener->release(); }

    // Opens either twin with the same arguments and waits until its cards are loaded, since pick()
    // needs them. A refused window returns false before growth() is read. The wait is checked with
    // EXPECT because a fatal assertion cannot be used in a function that returns a value.
    bool show(WindowId id, RecordId general) {
        auto* target = static_cast<engine::EngineObject*>(opener);
        const engine::IntHandler callback = engine::handler(&Opener::onResult);
        const bool opened = id == WindowId::JiangJunJinJi
                                ? ui::window::open<JiangJunJinJi>(general, target, callback)
                                : ui::window::open<JiNengShengJi>(general, target, callback);
        if (opened) {
            EXPECT_TRUE(s.h.advanceUntil([&] { return !growth(id)->isLoading(); }, 5.0));
            takeEvents();
        }
        return opened;
    }
    // Both windows derive from StepGrowth, which lets one test body drive the two of them. An id
    // other than the stage advance's gives the skill upgrade.
    static ui::window::Private::StepGrowth* growth(WindowId id) {
        if (id == WindowId::JiangJunJinJi) return JiangJunJinJi::instance;
        return JiNengShengJi::instance;
    }
    // Toggles a card by touch: a tap on a selected card takes it out again. A general without a
    // card fails here instead of passing a null widget to the touch.
    void pick(WindowId id, RecordId general) {
        GeneralCard* card = growth(id)->cardOf(general);
        ASSERT_NE(card, nullptr) << general;
        s.h.touch().tap(card);
    }
    engine::Button* upButton(WindowId id) {
        return static_cast<engine::Button*>(find(id, "img_up_bg/btn_up_stage"));
    }
    // General "1" (config 1) and five fodder generals "2".."6" (config 3).
    void ownWithFodder(int level, int stage, int skillLevel) {
        // Replaces the whole roster, so each case of a loop starts with the same six generals
        // whatever the case before used up. The columns of general 1 that vary are its level, its
        // stage and its skill level.
        own({{"1", 1, level, stage, 0, skillLevel},
             {"2", 3},
             {"3", 3},
             {"4", 3},
             {"5", 3},
             {"6", 3}});
    }

    Opener* opener = nullptr;
};

const WindowId kTwins[] = {WindowId::JiangJunJinJi, WindowId::JiNengShengJi};

TEST_F(StepGrowthTest, AStepNeedingTwoRefusesAThirdCardUntilOneIsUnselected) {
    for (WindowId id : kTwins) {
        SCOPED_TRACE(ui::toInt(id));
        ownWithFodder(6, 0, 1);
        ASSERT_TRUE(show(id, 1));
        EXPECT_EQ(text(id, "img_up_bg/txt_need_num"), "2");
        EXPECT_EQ(text(id, "img_up_bg/btn_up_stage/txt_num"), "1000");
        // Six generals are owned but five cards appear: the general being improved is not a
        // candidate for its own cost.
        EXPECT_EQ(growth(id)->cards().size(), 5u);
        pick(id, 2);
        pick(id, 3);
        EXPECT_EQ(text(id, "img_up_bg/txt_have_num"), "2");
        // A third card over the limit of two is refused with a toast and stays unselected; nothing
        // already chosen is pushed out.
        pick(id, 4);
        EXPECT_EQ(toasts(), std::vector<std::string>{"Enough chosen"});
        EXPECT_FALSE(growth(id)->cardOf(4)->isTopSelected());
        pick(id, 2);
        pick(id, 4);
        // The ids come in the order of picking: 2 and 3 were chosen, 2 was taken out, 4 was added,
        // which leaves 3, 4.
        EXPECT_EQ(growth(id)->getSelectedIds(), (std::vector<RecordId>{3, 4}));
        EXPECT_EQ(text(id, "img_up_bg/txt_have_num"), "2");
        s.windows->close(id);
        takeEvents();
    }
    // Closing a window without a success reports nothing to the opener.
    EXPECT_TRUE(opener->results.empty());
}

// One refused attempt. level, stage and skillLevel describe general 1, picks is the number of
// fodder cards tapped before the button, and toast is the single message expected.
struct AnswerCase {
    const char* what;
    WindowId window;
    int level, stage, skillLevel;
    int picks;
    bool broke;  // the wallet emptied
    const char* toast;
};

TEST_F(StepGrowthTest, EachRefusalHasItsToastAndNothingIsSpent) {
    // A case breaks one condition and meets the others, so its toast can have just one cause. For
    // a level that is too low there are still two cards and full money; for the highest skill the
    // level is 12 and three cards are chosen.
    const AnswerCase cases[] = {
        {"stage: money short", WindowId::JiangJunJinJi, 6, 0, 1, 2, true, "Not enough"},
        {"stage: too few cards", WindowId::JiangJunJinJi, 6, 0, 1, 1, false, "Too few cards"},
        {"stage: level too low", WindowId::JiangJunJinJi, 3, 0, 1, 2, false, "Needs level 5"},
        {"skill: money short", WindowId::JiNengShengJi, 6, 0, 1, 2, true, "Not enough"},
        {"skill: too few cards", WindowId::JiNengShengJi, 6, 0, 1, 0, false, "Too few cards"},
        {"skill: level too low", WindowId::JiNengShengJi, 3, 0, 1, 2, false, "Needs level 5"},
        {"skill: at its highest", WindowId::JiNengShengJi, 12, 0, 2, 3, false,
         "Skill at its highest"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        ownWithFodder(c.level, c.stage, c.skillLevel);
        const unsigned coins = game().getCoin();
        // The wallet is emptied before the window opens and refilled after the checks, so the
        // cases that follow have their coins.
        if (c.broke) game().subMoney(MoneyType::Coin, coins);
        ASSERT_TRUE(show(c.window, 1));
        // The fodder ids start at 2: two picks are generals 2 and 3, three picks add 4.
        for (int i = 0; i < c.picks; ++i) pick(c.window, RecordId(2 + i));
        s.h.touch().tap(upButton(c.window));
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_TRUE(s.windows->isOpen(c.window));
        // The choice survives a refusal, and the six generals are all still there.
        EXPECT_EQ(growth(c.window)->getSelectedCount(), c.picks);
        EXPECT_EQ(generals().getGeneralDataList().size(), 6u);
        if (c.broke) game().addMoney(MoneyType::Coin, coins);
        s.windows->close(c.window);
        takeEvents();
    }
    EXPECT_TRUE(opener->results.empty());
}

TEST_F(StepGrowthTest, ASuccessShowsTheBannerClosesAndReportsOnce) {
    struct Case {
        WindowId window;
        const char* banner;
    };
    for (const Case& c :
         {Case{WindowId::JiangJunJinJi, "Stage up"}, Case{WindowId::JiNengShengJi, "Upgraded"}}) {
        SCOPED_TRACE(c.banner);
        // The opener is shared by both cases. Without the clearing, the second would see the first
        // one's result beside its own.
        opener->results.clear();
        takeEvents();
        ownWithFodder(6, 0, 1);
        const unsigned coins = game().getCoin();
        ASSERT_TRUE(show(c.window, 1));
        pick(c.window, 2);
        pick(c.window, 3);
        s.h.touch().tap(upButton(c.window));
        EXPECT_EQ(banners(), std::vector<std::string>{c.banner});
        EXPECT_FALSE(s.windows->isOpen(c.window));
        // A single 1 means that the success was reported once, although the window also closes on
        // it.
        EXPECT_EQ(opener->results, std::vector<int>{1});
        EXPECT_EQ(game().getCoin(), coins - 1000);
        EXPECT_EQ(generals().getGeneralData(2), nullptr);
        // Looked up after the step, so the values are those the manager holds now.
        const auto* g = generals().getGeneralData(1);
        // The stage started at 0 and the skill at level 1, so one step up gives 1 for the stage
        // and 1 + 1 = 2 for the skill.
        EXPECT_EQ(c.window == WindowId::JiangJunJinJi ? g->stage : g->skillLevel,
                  1 + (c.window == WindowId::JiNengShengJi));
    }
}

TEST_F(StepGrowthTest, AStepWithoutItsCostEntryIsUnavailable) {
    struct Case {
        const char* what;
        WindowId window;
        int stage, skillLevel;
    };
    // Stages 0 and 1 have cost entries, so stage 2 lies past them; for the skill it is level 0
    // that has none. General 1 is level 12 here, which keeps the level requirement out of the
    // matter.
    const Case cases[] = {
        {"stage past the entries", WindowId::JiangJunJinJi, 2, 1},
        {"skill of level 0", WindowId::JiNengShengJi, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ownWithFodder(12, c.stage, c.skillLevel);
        ASSERT_TRUE(show(c.window, 1));
        // The window opens all the same, with no entry, a grey button that takes no touch, and
        // cards that cannot be selected.
        EXPECT_EQ(growth(c.window)->currentEntry(), nullptr);
        EXPECT_FALSE(upButton(c.window)->isTouchEnabled());
        EXPECT_EQ(upButton(c.window)->getColor(), (engine::Color3{166, 166, 166}));
        pick(c.window, 2);
        EXPECT_EQ(growth(c.window)->getSelectedCount(), 0);
        s.h.touch().tap(upButton(c.window));
        EXPECT_TRUE(s.windows->isOpen(c.window));
        EXPECT_EQ(generals().getGeneralDataList().size(), 6u);
        s.windows->close(c.window);
    }
}

TEST_F(StepGrowthTest, TheStageRowsAndTheSkillTexts) {
    ownWithFodder(12, 1, 1);
    ASSERT_TRUE(show(WindowId::JiangJunJinJi, 1));
    // Entry 1: cash.
    EXPECT_EQ(text(WindowId::JiangJunJinJi, "img_up_bg/btn_up_stage/txt_num"), "50");
    EXPECT_EQ(find(WindowId::JiangJunJinJi, "img_up_bg/btn_up_stage/txt_num")->getColor(),
              (engine::Color3{251, 218, 138}));
    // A reached star is coloured on its text and shows its ok mark; one not reached is coloured on
    // the picture itself. At stage 1 that splits stars 1 and 2.
    EXPECT_EQ(find(WindowId::JiangJunJinJi, "img_up_bg/img_star_1/txt")->getColor(),
              JiangJunJinJi::kReached);
    EXPECT_TRUE(shown(WindowId::JiangJunJinJi, "img_up_bg/img_star_1/ok"));
    EXPECT_EQ(find(WindowId::JiangJunJinJi, "img_up_bg/img_star_2")->getColor(),
              JiangJunJinJi::kNotReached);
    EXPECT_FALSE(shown(WindowId::JiangJunJinJi, "img_up_bg/img_star_2/ok"));
    s.windows->close(WindowId::JiangJunJinJi);

    ASSERT_TRUE(show(WindowId::JiNengShengJi, 1));
    auto* config = utils::ConfigManager::getInstance();
    // Skill 6 belongs to general 1. At skill level 1 the window shows the level 1 text as the
    // present one and level 2 as the next, both after addLineToDes().
    SkillConfig* skill = config->getSkillCfg(6);
    EXPECT_EQ(text(WindowId::JiNengShengJi, "img_up_bg/txt_jn_now"),
              config->addLineToDes(config->getSkillDescribe(skill, 1)));
    EXPECT_EQ(text(WindowId::JiNengShengJi, "img_up_bg/txt_jn_next"),
              config->addLineToDes(config->getSkillDescribe(skill, 2)));
}

TEST_F(StepGrowthTest, AGeneralTheManagerDoesNotKnowDoesNotOpenEither) {
    ownWithFodder(6, 0, 1);
    for (WindowId id : kTwins) {
        // General 77 is not in the roster. The refusal comes back as false, and show() then leaves
        // the window's instance alone.
        EXPECT_FALSE(show(id, 77));
        EXPECT_FALSE(s.windows->isOpen(id));
    }
}

}  // namespace
}  // namespace general_screens_test
