// The battle-buff panel of the battle preparation (14): the plan's buff or
// the empty slot with its chasing arrows, hidden in the plan editors, its
// button offered from the unlock level on, and the buff choice it opens.
#include "ui/window/prewar/buff_set.h"

#include "lineup_buff_fixture.h"

namespace lineup_buff {
namespace {

using ui::window::prewar::BuffSet;

// The icon and the empty slot are both children of the button; which of them is visible tells what
// the panel found in the plan.
class BuffSetTest : public LineupBuffTest {
protected:
    engine::Widget* panel() { return widget("img_bg/msg_buff"); }
    engine::Widget* button() { return child(panel(), "img_btnBg"); }
    engine::Widget* icon() { return child(button(), "img_icon"); }
    engine::Widget* emptySlot() { return child(button(), "img_set"); }
    PrewarData campaign() { return PrewarData::campaignStage(1, kStage, 0, false); }
};

TEST_F(BuffSetTest, ThePlanEditorsHideThePanelAndItsButton) {
    for (const PrewarData& data : {PrewarData::mainPanelPlan(), PrewarData::ladderDefencePlan()}) {
        SCOPED_TRACE(data.winType);
        // The plan holds a real buff, so an empty plan can't be the reason for the hidden panel.
        setPlan(0, kCoinBuff);
        open(data);
        EXPECT_FALSE(panel()->isVisible());
        EXPECT_FALSE(button()->isTouchEnabled());
        // The window is closed and given half a second before the next round opens it afresh with
        // other data.
        s.windows->close(WindowId::ZhanQian);
        s.h.advance(0.5);
    }
}

TEST_F(BuffSetTest, TheButtonShowsFromTheUnlockLevel) {
    setPlan(0, 0);
    // The fixture logs in at level 20, above the unlock level of 10. Level 9 is the last one
    // locked, and level 10 below is the first one open.
    game::Game::getInstance()->setLevel(kUnlockLevel - 1);
    open(campaign());
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_FALSE(button()->isVisible());
    EXPECT_FALSE(button()->isTouchEnabled());
    // While locked, the panel itself stays and the lock picture stands in for the button.
    EXPECT_TRUE(child(panel(), "img_lock")->isVisible());
    s.windows->close(WindowId::ZhanQian);
    s.h.advance(0.5);

    game::Game::getInstance()->setLevel(kUnlockLevel);
    open(campaign());
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(button()->isVisible());
    EXPECT_TRUE(button()->isTouchEnabled());
    EXPECT_FALSE(child(panel(), "img_lock")->isVisible());
}

TEST_F(BuffSetTest, ThePlansBuffShowsItsButtonPictures) {
    // The buff's id, 13, is the start of both picture names checked below.
    setPlan(0, kCashBuff);
    open(campaign());
    ASSERT_NE(buffSet()->getBuff(), nullptr);
    EXPECT_FALSE(emptySlot()->isVisible());
    EXPECT_TRUE(icon()->isVisible());
    EXPECT_EQ(picture(icon()), "ui/icon/battlebuff/13_btn.png");
    EXPECT_EQ(picture(child(icon(), "img_name")), "ui/icon/battlebuff/13_name_small.png");
}

TEST_F(BuffSetTest, NoBuffOrOneWithoutItsRowShowsTheEmptySlot) {
    // Id 0 means no buff, while 19 is an id the buff table lacks. Both must end as a null buff,
    // not as an icon without a picture.
    for (int buff : {0, kBuffWithoutRow}) {
        SCOPED_TRACE(buff);
        setPlan(0, buff);
        open(campaign());
        EXPECT_EQ(buffSet()->getBuff(), nullptr);
        EXPECT_TRUE(emptySlot()->isVisible());
        EXPECT_FALSE(icon()->isVisible());
        s.windows->close(WindowId::ZhanQian);
        s.h.advance(0.5);
    }
}

TEST_F(BuffSetTest, TheArrowsLightInTurnAndStopWhenTheWindowCloses) {
    setPlan(0, 0);
    open(campaign(), 0);
    // Each arrow peaks 0.4 s after its own lead, one cycle 1.2 s.
    const std::vector<std::pair<double, int>> peaks = {{0.4, 0}, {0.2, 1}, {0.2, 2}, {0.8, 0}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buffSet()->getArrow(i)->getOpacity(), 0);
    // The waits add up to 0.4, 0.6, 0.8 and 1.6 s, so the leads are 0, 0.2 and 0.4 s and the last
    // entry is arrow 0 one cycle later. At 0.4 s arrow 1 is halfway up its rise, near 127 of 255,
    // which is why the unlit limit is 130.
    for (const auto& [after, lit] : peaks) {
        s.h.advance(after);
        SCOPED_TRACE(lit);
        for (int i = 0; i < 3; ++i) {
            const int opacity = buffSet()->getArrow(i)->getOpacity();
            if (i == lit)
                EXPECT_GE(opacity, 250);
            else
                EXPECT_LE(opacity, 130);
        }
    }
    s.windows->close(WindowId::ZhanQian);
    // Checked with no frame in between: the close itself must stop the actions, as they would
    // otherwise go on running on a closed window.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buffSet()->getArrow(i)->getNumberOfRunningActions(), 0u);
}

TEST_F(BuffSetTest, TheButtonOpensTheBuffChoice) {
    setPlan(0, 0);
    open(campaign());
    s.takeEvents();
    s.h.touch().tap(button());
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhenXingBuff));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
}

}  // namespace
}  // namespace lineup_buff
