// The toast (0): one second from its own open, then a 0.5 s fade and the
// close; its sound; the forms of its open; an open refused while the
// fatal-error window shows; and touches that pass to the window below.
#include "ui/window/notification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "popup_fixture.h"

namespace {

using ui::WindowId;
using ui::window::Notification;
using Events = std::vector<std::string>;

// Every test goes through the real window manager, so what is checked is the widgets on the
// screen, the window events and the effects played.
class NotificationTest : public test_support::PopupTest {
protected:
    engine::Widget* plate() { return s.find(WindowId::Notification, "img_background"); }
    engine::Text* content() {
        return static_cast<engine::Text*>(
            s.find(WindowId::Notification, "img_background/txt_Content"));
    }
    bool shown() { return s.windows->isOpen(WindowId::Notification); }
    // Counts over every effect played since the test began. The number grows by one with a toast
    // that sounds and stays put with a quiet one; nothing resets it between opens.
    int toastSounds() {
        int n = 0;
        for (const std::string& played : s.effectsPlayed()) n += played == "sounds/sound_19.mp3";
        return n;
    }
};

TEST_F(NotificationTest, AToastHoldsASecondFadesHalfASecondAndCloses) {
    ASSERT_TRUE(ui::window::open<Notification>("Not enough coins", true));
    EXPECT_EQ(content()->getStringValue(), "Not enough coins");
    EXPECT_EQ(content()->getColor(), Notification::kTextColor);
    EXPECT_EQ(toastSounds(), 1);
    // A frame is a sixtieth of a second: 60 frames hold the full second, the 61st is the first of
    // the fade, and the 30 frames of the fade end at frame 90. The plate is checked on both sides
    // of the first edge, the window on both sides of the second (89 open, 90 closed).
    s.h.frames(60);
    EXPECT_EQ(plate()->getOpacity(), 255);
    s.h.frame();
    EXPECT_LT(plate()->getOpacity(), 255);
    s.h.frames(28);
    EXPECT_TRUE(shown());
    s.h.frame();
    EXPECT_FALSE(shown());
    EXPECT_EQ(s.takeEvents(), (Events{"OPEN:0", "CLOSE:0"}));
}

TEST_F(NotificationTest, ASecondToastReplacesTheFirstAtOnceAndLastsAFullSecond) {
    ASSERT_TRUE(ui::window::open<Notification>("first", true));
    s.h.frames(50);
    // Drops the first toast's OPEN:0, so that the next check sees the replacement alone.
    s.takeEvents();
    ASSERT_TRUE(ui::window::open<Notification>("second", true));
    EXPECT_EQ(s.takeEvents(), (Events{"CLOSE:0", "OPEN:0"}));
    EXPECT_EQ(content()->getStringValue(), "second");
    // The first toast would have begun its fade 10 frames after the second opened. Full opacity
    // after 60 shows that its timer went with it.
    s.h.frames(60);
    EXPECT_EQ(plate()->getOpacity(), 255);
    EXPECT_TRUE(shown());
    s.h.frames(30);
    EXPECT_FALSE(shown());
}

TEST_F(NotificationTest, TheFormsOfTheOpen) {
    // The text alone always plays the sound; (text, false) never does.
    ASSERT_TRUE(ui::window::open<Notification>("one"));
    EXPECT_EQ(toastSounds(), 1);
    ASSERT_TRUE(ui::window::open<Notification>("quiet", false));
    EXPECT_EQ(toastSounds(), 1);
    EXPECT_EQ(content()->getStringValue(), "quiet");

    // Time and colour of their own.
    const engine::Color3 green{20, 200, 40};
    ASSERT_TRUE(ui::window::open<Notification>("long", true, 2.0f, green));
    EXPECT_EQ(content()->getColor(), green);
    // Read before any frame has run, so the whole two seconds are still left.
    EXPECT_FLOAT_EQ(static_cast<Notification*>(s.window(WindowId::Notification))->getRemaining(),
                    2.0f);
    // Two seconds are 120 frames; the fade after them keeps its 30 frames whatever the hold.
    s.h.frames(120);
    EXPECT_EQ(plate()->getOpacity(), 255);
    s.h.frames(30);
    EXPECT_FALSE(shown());

    // (text, sound, seconds) keeps nothing.
    ASSERT_TRUE(ui::window::open<Notification>("kept", true));
    ASSERT_TRUE(ui::window::open<Notification>("dropped", true, 5.0f));
    EXPECT_EQ(content()->getStringValue(), "kept");
    // The three sounds are those of "one", "long" and "kept". The dropped open returns true, yet
    // adds no sound and leaves the text before it standing.
    EXPECT_EQ(toastSounds(), 3);
    EXPECT_EQ(content()->getColor(), Notification::kTextColor);
}

TEST_F(NotificationTest, TheTextIsShownAsItIsAndAnEmptyOneShowsAnEmptyPlateAsLong) {
    // The percent signs would be read as conversions if the text went through a format call on its
    // way to the label.
    ASSERT_TRUE(ui::window::open<Notification>("100%s %d %n", true));
    EXPECT_EQ(content()->getStringValue(), "100%s %d %n");
    ASSERT_TRUE(ui::window::open<Notification>("", true));
    EXPECT_EQ(content()->getStringValue(), "");
    EXPECT_TRUE(s.h.isShown(plate()));
    s.h.frames(89);
    EXPECT_TRUE(shown());
    s.h.frame();
    EXPECT_FALSE(shown());
}

TEST_F(NotificationTest, AToastRefusedWhileTheFatalErrorShowsRunsOutWithNoEffect) {
    ASSERT_TRUE(s.windows->open<const char*>(WindowId::FatalError, "broken"));
    EXPECT_FALSE(ui::window::open<Notification>("refused", true));
    // Two seconds outlast the 1.5 s life of a toast, so anything the refused open had started is
    // over by now.
    s.h.advance(2.0);
    EXPECT_FALSE(shown());
    s.windows->close(WindowId::FatalError);
    // With the error gone, the refused toast must not turn up late either.
    s.h.advance(1.0);
    EXPECT_FALSE(shown());

    // What the refused toast left does not cut the next one short.
    ASSERT_TRUE(ui::window::open<Notification>("next", true));
    EXPECT_EQ(plate()->getOpacity(), 255);
    s.h.frames(60);
    EXPECT_EQ(plate()->getOpacity(), 255);
    EXPECT_TRUE(shown());
    s.h.frames(30);
    EXPECT_FALSE(shown());
}

TEST_F(NotificationTest, ATouchOnTheToastReachesTheWindowBelow) {
    // The helper takes a plain function pointer, so this lambda can't capture anything.
    EXPECT_TRUE(tapReachesTheDialogBelow(
        [] { return ui::window::open<Notification>("over the dialog", true); }));
}

}  // namespace
