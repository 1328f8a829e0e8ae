// The busy spinner (53): it takes every touch, dimmed or not, its scan
// picture turns one full turn every 2 s, and its exit stops the turn.
#include "ui/window/jia_zai.h"

#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "popup_fixture.h"

namespace {

using test_support::Answers;
using ui::WindowId;
using ui::window::JiaZai;

class JiaZaiTest : public test_support::PopupTest {
protected:
    engine::Widget* scan() { return s.find(WindowId::JiaZai, "bg/saomiao"); }
};

TEST_F(JiaZaiTest, AButtonUnderTheSpinnerGetsNoTouchDimmedOrNot) {
    for (bool dim : {true, false}) {
        SCOPED_TRACE(dim);
        engine::Retained<Answers> answers(engine::autoreleased(new Answers));
        openDialog(answers.get());
        ASSERT_TRUE(ui::window::open<JiaZai>(dim));
        EXPECT_EQ(s.window(WindowId::JiaZai)->getRoot()->getBackgroundColorOpacity(),
                  dim ? JiaZai::kDimOpacity : 0);
        engine::Button* ok = dialogButton("btn_ok");
        s.h.touch().tap(ok);
        s.h.advance(0.5);
        EXPECT_TRUE(s.windows->isOpen(WindowId::Alert));
        EXPECT_EQ(ok->getColor(), ui::window::Alert::kReleasedTint);
        EXPECT_TRUE(Answers::got.empty());
        // Once the spinner is closed the dialog answers again.
        s.windows->close(WindowId::JiaZai);
        s.h.touch().tap(ok);
        s.h.advance(0.2);
        EXPECT_EQ(Answers::got, std::vector<bool>{true});
        Answers::got.clear();
    }
}

TEST_F(JiaZaiTest, TheScanPictureTurnsOnceEveryTwoSecondsUntilTheSpinnerCloses) {
    ASSERT_TRUE(ui::window::open<JiaZai>(true));
    EXPECT_EQ(scan()->getRotation(), 0);
    s.h.advance(1.0);
    EXPECT_FLOAT_EQ(scan()->getRotation(), 180);
    s.h.advance(1.0);
    EXPECT_FLOAT_EQ(scan()->getRotation(), 360);
    s.h.advance(3.0);
    EXPECT_FLOAT_EQ(scan()->getRotation(), 900);

    s.windows->close(WindowId::JiaZai);
    EXPECT_EQ(scan()->getNumberOfRunningActions(), 0u);
    const float stopped = scan()->getRotation();
    s.h.advance(1.0);
    EXPECT_EQ(scan()->getRotation(), stopped);

    // Open again: turning again, from where it stood.
    ASSERT_TRUE(s.windows->open(WindowId::JiaZai));
    s.h.advance(0.5);
    EXPECT_FLOAT_EQ(scan()->getRotation(), stopped + 90);
    EXPECT_EQ(scan()->getNumberOfRunningActions(), 1u);
}

}  // namespace
