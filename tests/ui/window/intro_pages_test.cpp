// The introduction picture (62), the secretary (37) and the information page
// (43): their entry animations, the close buttons they hold back until then,
// and how closing window 62 during its step resumes the tutorial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "tutorial_screens.h"
#include "ui/typed_open.h"
#include "ui/window/jie_shao.h"
#include "ui/window/mi_shu.h"
#include "ui/window/xin_shou_yin_dao.h"
#include "ui/window/xin_xi_jie_shao.h"

namespace battlefield {
// A declaration is enough, because only a null pointer of this type is handed to the window.
class _BattleMap;
}

namespace {

using ui::WindowId;
using ui::window::JieShao;
using ui::window::MiShu;
using ui::window::XinShouYinDao;
using ui::window::XinXiJieShao;

// Step 9 opens window 62 with picture 5, as its parameters "62;5" say, and leads on to step 10.
// Both steps belong to window 13, the main panel, which is where the tutorial looks for them.
test_support::ScreenOptions options() {
    test_support::ScreenOptions o;
    o.data = {{"config/GuideCfg.txt",
               test_support::guideTableText({
                   {.id = 9, .type = 3, .next = 10, .window = 13, .params = "62;5"},
                   {.id = 10, .type = 2, .next = 0, .window = 13, .hole = "10;10"},
               })}};
    o.ini = "GuideCfg=config/GuideCfg.txt\n";
    return o;
}

class IntroPagesTest : public test_support::TutorialScreenTest {
protected:
    IntroPagesTest() : TutorialScreenTest(options()) {}
    engine::Widget* w(WindowId id, const std::string& path) { return s.find(id, path); }
};

TEST_F(IntroPagesTest, ThePictureShowsAndItsCloseButtonWaitsForTheEntry) {
    // Step 100 has no row in the guide table, so the tutorial does not interfere with the window.
    ASSERT_NO_FATAL_FAILURE(start(100));
    // The argument picks the picture: 5 gives describe_5.png.
    ASSERT_TRUE(ui::window::open<JieShao>(5));
    auto* picture = static_cast<engine::ImageView*>(w(WindowId::JieShao, "img_describe"));
    auto* close = static_cast<engine::Button*>(w(WindowId::JieShao, "btn_close"));
    engine::Widget* girl = w(WindowId::JieShao, "img_girl");
    EXPECT_EQ(picture->getTextureName(), "ui/icon/describe/describe_5.png");
    EXPECT_FLOAT_EQ(picture->getScale(), 0.01f);
    EXPECT_EQ(girl->getPosition(), (engine::Point{-200, 230}));
    EXPECT_FALSE(close->isVisible());
    EXPECT_FALSE(close->isTouchEnabled());
    // At 0.2 s both movements are past their targets, the picture at 1.05 and the girl at 160.
    // They settle at 1.0 and 150 by 0.35 s, and only then does the close button appear.
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(picture->getScale(), 1.05f);
    EXPECT_EQ(girl->getPositionX(), 160);
    // Tapped by coordinates because the button is still hidden; the window must not close before
    // the entry has ended.
    s.h.touch().tapAt({990, 570});
    EXPECT_TRUE(s.windows->isOpen(WindowId::JieShao));
    s.h.advance(0.15);
    EXPECT_FLOAT_EQ(picture->getScale(), 1.0f);
    EXPECT_EQ(girl->getPositionX(), 150);
    EXPECT_TRUE(close->isVisible());
    s.h.touch().tap(close);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieShao));
    EXPECT_EQ(currentStep(), 100);  // not its step: it only closes
}

TEST_F(IntroPagesTest, ClosedDuringItsStepItCompletesItAndResumesOnTheMainPanel) {
    ASSERT_NO_FATAL_FAILURE(start(9));
    ASSERT_TRUE(s.windows->open(WindowId::MainPanel));  // the tutorial opens 62
    ASSERT_TRUE(s.windows->isOpen(WindowId::JieShao));
    EXPECT_EQ(
        static_cast<engine::ImageView*>(w(WindowId::JieShao, "img_describe"))->getTextureName(),
        "ui/icon/describe/describe_5.png");
    // Past the 0.35 s of the entry; before that the close button is hidden and the tap would do
    // nothing.
    s.h.advance(0.4);
    s.h.touch().tap(w(WindowId::JieShao, "btn_close"));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieShao));
    // Closing the window counts as completing step 9, so the tutorial moves to its next step by
    // itself.
    EXPECT_EQ(currentStep(), 10);
    EXPECT_EQ(guidesSent(2), (std::vector<int>{9, 10}));
    // The main panel is still open and step 10 belongs to it, so the guide window comes up for
    // that step at once.
    ASSERT_TRUE(s.windows->isOpen(WindowId::XinShouYinDao));
    EXPECT_EQ(static_cast<XinShouYinDao*>(s.window(WindowId::XinShouYinDao))->getGuideId(), 10);
}

TEST_F(IntroPagesTest, ClosedDuringItsStepWithTheHudOpenItResumesOnTheHudOnly) {
    ASSERT_NO_FATAL_FAILURE(start(9));
    // The battle HUD is opened first, with a null map, so that it is already there when the main
    // panel starts step 9.
    ASSERT_TRUE(s.windows->open<battlefield::_BattleMap*>(WindowId::ZhanDou, nullptr));
    ASSERT_TRUE(s.windows->open(WindowId::MainPanel));
    ASSERT_TRUE(s.windows->isOpen(WindowId::JieShao));
    s.h.advance(0.4);
    s.h.touch().tap(w(WindowId::JieShao, "btn_close"));
    // The step still advances; what the open HUD changes is the window on which the tutorial
    // resumes, not whether the step is completed.
    EXPECT_EQ(currentStep(), 10);
    // Step 10 belongs to the main panel, which the tutorial was not handed.
    EXPECT_FALSE(s.windows->isOpen(WindowId::XinShouYinDao));
    EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
}

TEST_F(IntroPagesTest, TheSecretarySlidesInBeforeHerCloseButtonWorks) {
    ASSERT_NO_FATAL_FAILURE(start(100));
    // The second round shows that each opening starts over: the girl is back outside and the
    // button hidden, although the first round left both in their final state.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(ui::window::open<MiShu>());
        engine::Widget* girl = w(WindowId::MiShu, "img_gril");
        engine::Widget* close = w(WindowId::MiShu, "btn_close");
        EXPECT_EQ(girl->getPosition(), (engine::Point{-300, 260}));  // minus her width
        EXPECT_FALSE(close->isVisible());
        // The girl has arrived at 0.5 s but the button is not active yet, so a tap at this moment
        // leaves the window open. It works after a further 0.1 s.
        s.h.advance(0.5);
        EXPECT_EQ(girl->getPosition(), (engine::Point{220, 260}));
        s.h.touch().tapAt({400, 520});
        EXPECT_TRUE(s.windows->isOpen(WindowId::MiShu));
        s.h.advance(0.1);
        EXPECT_TRUE(close->isVisible());
        EXPECT_TRUE(close->isTouchEnabled());
        // Press and release are sent apart to show that the press alone does not close the window.
        s.h.touch().down({400, 520});
        EXPECT_TRUE(s.windows->isOpen(WindowId::MiShu));
        s.h.touch().up({400, 520});
        EXPECT_FALSE(s.windows->isOpen(WindowId::MiShu));
    }
}

TEST_F(IntroPagesTest, AnyTapClosesTheInformationPageOnRelease) {
    ASSERT_NO_FATAL_FAILURE(start(100));
    // A child picture, a child text and the page itself: none of them may swallow the touch that
    // closes the window.
    for (const char* where : {"img_page/img_art", "img_page/txt_info", "img_page"}) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(ui::window::open<XinXiJieShao>());
        engine::Widget* target = w(WindowId::XinXiJieShao, where);
        // The centre is computed in the widget's own coordinates and turned into screen
        // coordinates, which the touch calls need.
        const engine::Point at = target->convertToWorldSpace(
            {target->getContentSize().width / 2, target->getContentSize().height / 2});
        s.h.touch().down(at);
        EXPECT_TRUE(s.windows->isOpen(WindowId::XinXiJieShao));
        s.h.touch().up(at);
        EXPECT_FALSE(s.windows->isOpen(WindowId::XinXiJieShao));
    }
    ASSERT_TRUE(ui::window::open<XinXiJieShao>());
    // A point near the corner of the screen, chosen without regard to a widget, closes the page
    // just as well.
    s.h.touch().tapAt({5, 5});
    EXPECT_FALSE(s.windows->isOpen(WindowId::XinXiJieShao));
}

}  // namespace
