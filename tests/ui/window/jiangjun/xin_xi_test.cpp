// The general information (11) on its layout: figures, the experience bar
// and its head, the skill, the stage rows, the needed tank, the level and
// skill buttons with their callbacks, an unknown general and the close.
#include "ui/window/jiangjun/xin_xi.h"

#include "general_screens_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/draw/shader.h"
#include "engine/ui/loading_bar.h"
#include "ui/stroke_label.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"

namespace general_screens_test {
namespace {

using ui::window::jiangjun::XinXi;

// Gives the player a set of generals, opens the window for one of them and compares the layout
// with the manager's figures, the config and fixed strings. Recording windows are registered for
// the level and skill upgrades; the fixture keeps the arguments they are opened with, and answer()
// plays an upgrade's result back through the kept callback. To test a redraw, the owned generals
// are changed first and the result is answered afterwards, so the old text shows whether the
// window read them again.
constexpr WindowId kInfo = WindowId::XinXi;
// Counted from the window's root, so it goes with find(), text() and shown(). info() and tapInfo()
// put img_bg/ in front themselves and must not be given it.
const std::string kExp = "img_bg/bg_exp/";

using Growth = test_support::RecordingWindow<WindowId::JiangJunShengJi, RecordId,
                                             engine::EngineObject*, engine::IntHandler>;
using SkillUp = test_support::RecordingWindow<WindowId::JiNengShengJi, RecordId,
                                              engine::EngineObject*, engine::IntHandler>;

// Both upgrade windows report into the same three members, so answer() reaches whichever was
// opened last.
class XinXiTest : public GeneralScreensFixture {
protected:
    void SetUp() override {
        // The counters are static and outlast a test; without the reset, the checks on created
        // would depend on which tests ran before.
        Growth::reset();
        SkillUp::reset();
        ui::WindowManager::registerWindow<Growth>();
        ui::WindowManager::registerWindow<SkillUp>();
        // Captures this fixture, while the hooks it is assigned to are static. They are therefore
        // set anew for each test.
        auto keep = [this](const RecordId& id, engine::EngineObject* const& target,
                           const engine::IntHandler& callback) {
            openedFor = id;
            callbackTarget = target;
            this->callback = callback;
        };
        Growth::onPostArgs = keep;
        SkillUp::onPostArgs = keep;
        GeneralScreensFixture::SetUp();
    }

    XinXi* window() { return XinXi::instance; }
    // Opens the information of a general, past its pop-in.
    void show(RecordId id) {
        // Opening again without a close is allowed: several tests call this for a second general
        // while the first is still shown.
        ASSERT_TRUE(ui::window::open<XinXi>(id));
        s.h.advance(0.25);
        takeEvents();
    }
    std::string info(const std::string& path) { return text(kInfo, "img_bg/" + path); }
    void tapInfo(const std::string& path) { tap(kInfo, "img_bg/" + path); }

    // Calls the kept callback through locals: GCC's vptr check misreads a
    // member-pointer call on the fixture's own members.
    void answer(int result) {
        engine::EngineObject* target = callbackTarget;
        const engine::IntHandler handler = callback;
        (target->*handler)(result);
    }

    RecordId openedFor = 0;
    // Null until an upgrade window has opened. answer() calls through it unchecked, so a tap that
    // opens one has to come first.
    engine::EngineObject* callbackTarget = nullptr;
    engine::IntHandler callback = nullptr;
};

TEST_F(XinXiTest, TheFiguresComeFromTheManagerAtTheGeneralsLevelAndStage) {
    // The row holds the record id, general id, level, stage and experience; a sixth value, used
    // further down, is the skill level.
    own({{"21", 1, 5, 1, 30}});
    show(21);
    const auto* g = generals().getGeneralData(21);
    const auto hp = generals().getGeneralProperty(2, 1, 5, 1, g->config);
    // The label shows a tenth of the manager's value with the fraction cut off: 1234 would read
    // 123.
    EXPECT_EQ(info("txt_hp"), std::to_string(static_cast<int>(hp / 10)));
    char atk[32];
    // %g drops trailing zeros, so 12.0 reads 12 while 12.5 keeps its fraction.
    std::snprintf(atk, sizeof atk, "%g",
                  static_cast<double>(generals().getGeneralProperty(0, 1, 5, 1, g->config)));
    EXPECT_EQ(info("txt_atk"), atk);
    EXPECT_EQ(text(kInfo, kExp + "txt_level"), "Lv.5");
    // Level 5 needs 100 + 4 x 10 = 140; 30 of it is 21 %.
    EXPECT_EQ(text(kInfo, kExp + "txt_jindu"), "21%");
    // The window's own percent, the bar and the label must agree: 30 / 140 is 21.4 %, shown as 21.
    EXPECT_EQ(window()->getPercent(), 21);
    EXPECT_EQ(static_cast<engine::LoadingBar*>(find(kInfo, kExp + "exp_bar"))->getPercent(), 21);
    EXPECT_EQ(window()->getCard()->getId(), 21u);
    EXPECT_EQ(window()->getCard()->getZOrder(), XinXi::kCardZ);
}

// headShown turns on the fill: the head goes at 98 % and above, and also when the fill is too
// short to carry it. percentShown is about visibility alone, as the label's text is checked even
// when hidden.
struct BarCase {
    const char* what;
    int generalId, level, exp;
    const char* levelText;
    int percent;
    bool percentShown, headShown;
};

TEST_F(XinXiTest, TheExperienceBarItsHeadAndThePercent) {
    // Level 1 needs 100.
    const BarCase cases[] = {
        {"half", 1, 1, 50, "Lv.1", 50, true, true},
        {"97 % keeps the head", 1, 1, 97, "Lv.1", 97, true, true},
        {"98 % hides it", 1, 1, 98, "Lv.1", 98, true, false},
        {"a fill shorter than half the head", 1, 1, 2, "Lv.1", 2, true, false},
        {"the highest level", 1, 30, 0, "Lv.MAX", 100, false, false},
        {"a need of 0 shows 0 %", 5, 3, 40, "Lv.3", 0, true, false},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The same record id gets new figures in each case, so the window has to read them again
        // at the opening.
        own({{"21", c.generalId, c.level, 0, c.exp}});
        show(21);
        EXPECT_EQ(text(kInfo, kExp + "txt_level"), c.levelText);
        EXPECT_EQ(window()->getPercent(), c.percent);
        EXPECT_EQ(shown(kInfo, kExp + "txt_jindu"), c.percentShown);
        // At the highest level the hidden label still holds "100%". With a need of 0, the 40
        // experience give 0 % rather than a division by zero.
        EXPECT_EQ(text(kInfo, kExp + "txt_jindu"), std::to_string(c.percent) + "%");
        EXPECT_EQ(shown(kInfo, kExp + "bar_head"), c.headShown);
        s.windows->close(kInfo);
    }
    // The head at 50 %: at the bar's x + 2, full width.
    own({{"21", 1, 1, 0, 50}});
    show(21);
    engine::Widget* head = find(kInfo, kExp + "bar_head");
    engine::Widget* bar = find(kInfo, kExp + "exp_bar");
    // The sum is cut to a whole pixel: a bar at 100.7 puts the head at 102.
    EXPECT_FLOAT_EQ(head->getPositionX(),
                    static_cast<float>(static_cast<int>(bar->getPositionX() + 2)));
    EXPECT_FLOAT_EQ(head->getScaleX(), 1.0f);
}

TEST_F(XinXiTest, TheSkillPartAndAGeneralWithoutASkill) {
    // Record 22 gives only its general; general 2 has no skill.
    own({{"21", 1, 5, 0, 0, 2}, {"22", 2}});
    show(21);
    EXPECT_EQ(info("txt_skName"), "Barrage Lv.2");
    auto* config = utils::ConfigManager::getInstance();
    // Skill 6 at level 2, built with the config's own functions, so the check does not depend on
    // the table's wording.
    EXPECT_EQ(info("txt_skillDes"),
              config->addLineToDes(config->getSkillDescribe(config->getSkillCfg(6), 2)));
    EXPECT_FALSE(shown(kInfo, "img_bg/txt_passtive"));

    // Opened over general 21, so the skill text left from that general has to be replaced.
    show(22);
    // The name becomes a single space, not an empty string.
    EXPECT_EQ(info("txt_skName"), " ");
    EXPECT_EQ(info("txt_skillDes"), "No skill");
    // Its skill button does nothing.
    tapInfo("btn_up_skill");
    EXPECT_EQ(SkillUp::created, 0);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(XinXiTest, StageRowsReachedAndNotReachedInTheirColours) {
    own({{"21", 1, 12, 1}});
    show(21);
    const auto* g = generals().getGeneralData(21);
    const GeneralAddProp* bonus[] = {&g->config->soldierProp1, &g->config->soldierProp2,
                                     &g->config->soldierProp3};
    const char* levels[] = {"Lv.10", "Lv.20", "Lv.30"};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const std::string row = "img_bg/img_star_" + std::to_string(k) + "/";
        EXPECT_EQ(text(kInfo, row + "txt_level"), levels[k - 1]);
        const GeneralAddProp& b = *bonus[k - 1];
        EXPECT_EQ(text(kInfo, row + "txt"), generals().getGeneralAddPropDescribe(
                                                b.mapType, b.country, b.tankType, b.prop,
                                                static_cast<float>(b.value), b.isPercent, false));
        // Stage 1 reaches the first row. The stage decides and not the level: in the level
        // button's test, row 1 is reached at level 8 although it reads Lv.10.
        const bool reached = k <= 1;
        EXPECT_EQ(find(kInfo, row + "txt")->getColor(), reached ? XinXi::colGreen : XinXi::colGray);
        EXPECT_EQ(shown(kInfo, row + "ok"), reached);
        // The level label is greyed by the shader of its renderer, not by a colour, so the
        // programs are compared.
        EXPECT_EQ(find(kInfo, row + "txt_level")->getVirtualRenderer()->getShaderProgram() ==
                      engine::ShaderCache::instance().programForKey("ShaderGray"),
                  !reached);
    }
    engine::Widget* txt = find(kInfo, "img_bg/img_star_1/txt");
    // The mark follows the end of the drawn text: x 100, width 200 and scale 0.5 would put it at
    // 100 + 100 + 20 = 220.
    EXPECT_FLOAT_EQ(find(kInfo, "img_bg/img_star_1/ok")->getPositionX(),
                    txt->getPositionX() + txt->getContentSize().width * txt->getScaleX() + 20);
}

TEST_F(XinXiTest, TheNeededTankIsNamedInOutlinedCopies) {
    // General 1 needs no tank, general 2 needs one with a name, and general 4 needs one that has
    // no row.
    own({{"21", 1}, {"22", 2}, {"23", 4}});
    auto need = [&] { return static_cast<engine::Text*>(find(kInfo, "img_bg/txt_needTank")); };
    auto need2 = [&] { return static_cast<engine::Text*>(find(kInfo, "img_bg/txt_needTank2")); };
    show(22);
    EXPECT_EQ(need()->getStringValue(), "Needs Panther to fight");
    // The label itself stays hidden and keeps the string; the outlined copies are what the player
    // sees.
    EXPECT_FALSE(need()->isVisible());
    EXPECT_NE(StrokeLabel::outlineOf(need()), nullptr);
    EXPECT_NE(StrokeLabel::outlineOf(need2()), nullptr);
    // A tank without its row shows no name.
    show(23);
    EXPECT_EQ(need()->getStringValue(), "Needs  to fight");
    // No tank needed: no outlines.
    show(21);
    // General 21 is opened last on purpose: the outlines made for 22 and 23 have to be gone again.
    EXPECT_EQ(StrokeLabel::outlineOf(need()), nullptr);
    EXPECT_EQ(StrokeLabel::outlineOf(need2()), nullptr);
}

TEST_F(XinXiTest, TheLevelButtonOpensTheLevelUpWhoseResultRedrawsTheLevel) {
    own({{"21", 1, 5, 0, 30}, {"22", 1, 30}});
    show(21);
    tapInfo("btn_up_level");
    ASSERT_EQ(Growth::created, 1);
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiangJunShengJi));
    EXPECT_EQ(openedFor, 21u);
    EXPECT_EQ(callbackTarget, window());
    // Nothing upgraded: nothing redrawn.
    own({{"21", 1, 8, 1, 0}, {"22", 1, 30}});
    // The owned general is already at level 8 here, so a label still at Lv.5 proves that a result
    // of 0 reads nothing again.
    answer(0);
    EXPECT_EQ(text(kInfo, kExp + "txt_level"), "Lv.5");
    answer(1);
    EXPECT_EQ(text(kInfo, kExp + "txt_level"), "Lv.8");
    // The redraw covers the stage rows too: the stage went from 0 to 1 together with the level.
    EXPECT_TRUE(shown(kInfo, "img_bg/img_star_1/ok"));

    // At the highest level the button toasts.
    s.windows->close(WindowId::JiangJunShengJi);
    show(22);
    takeEvents();
    tapInfo("btn_up_level");
    EXPECT_EQ(toasts(), std::vector<std::string>{"Highest level"});
    // Still the one opening made for general 21.
    EXPECT_EQ(Growth::created, 1);
}

TEST_F(XinXiTest, TheSkillButtonOpensTheSkillUpUpToTheSkillsHighestLevel) {
    // Level 2 is the highest for general 3's skill, so record 22 has nothing left to raise, while
    // record 21 can go from 1 to 2.
    own({{"21", 1, 5, 0, 0, 1}, {"22", 3, 5, 0, 0, 2}});
    show(21);
    tapInfo("btn_up_skill");
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiNengShengJi));
    EXPECT_EQ(openedFor, 21u);
    own({{"21", 1, 5, 0, 0, 2}, {"22", 3, 5, 0, 0, 2}});
    answer(1);
    EXPECT_EQ(info("txt_skName"), "Barrage Lv.2");
    s.windows->close(WindowId::JiNengShengJi);

    show(22);
    takeEvents();
    tapInfo("btn_up_skill");
    EXPECT_EQ(toasts(), std::vector<std::string>{"Skill at its highest"});
    // The stage button is shown and has no action.
    tapInfo("btn_up_stage");
    EXPECT_TRUE(shown(kInfo, "img_bg/btn_up_stage"));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiangJunJinJi));
}

TEST_F(XinXiTest, AnUnknownGeneralLeavesTheViewAsItWas) {
    own({{"21", 1, 5, 0, 30}});
    show(21);
    // The open succeeds even for an id that is not owned. Only the drawing is left out, so the
    // card and level of 21 stay.
    ASSERT_TRUE(ui::window::open<XinXi>(RecordId{777}));
    s.h.advance(0.25);
    EXPECT_TRUE(s.windows->isOpen(kInfo));
    EXPECT_EQ(text(kInfo, kExp + "txt_level"), "Lv.5");
    EXPECT_EQ(window()->getCard()->getId(), 21u);
}

TEST_F(XinXiTest, TheCloseButtonAndTheBackgroundShrinkThePanelAndClose) {
    own({{"21", 1}});
    for (const char* where : {"close", "root"}) {
        SCOPED_TRACE(where);
        show(21);
        if (std::string(where) == "close")
            tapInfo("btn_close");
        else
            s.h.touch().tapAt({20, 20});
        EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
        // The tap only starts the shrinking; the window counts as open until that has run, within
        // 0.15 s.
        EXPECT_TRUE(s.windows->isOpen(kInfo));
        s.h.advance(0.15);
        EXPECT_FALSE(s.windows->isOpen(kInfo));
        // The window object can still be reached after the close, and its general id is back at 0.
        EXPECT_EQ(window()->getGeneralId(), 0u);
    }
    // Before the pop-in ends the buttons take no touch.
    ASSERT_TRUE(ui::window::open<XinXi>(RecordId{21}));
    tapInfo("btn_close");
    // As long as a close needs above, so one started by the tap would have shown by now.
    s.h.advance(0.15);
    EXPECT_TRUE(s.windows->isOpen(kInfo));
}

}  // namespace
}  // namespace general_screens_test
