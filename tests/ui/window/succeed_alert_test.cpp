// The success banner (64): its sound, the layout's text colour kept by a
// text alone, the decorations' flight, the second from the open, the fade
// and the root opaque again after the exit, and touches that pass below.
#include "ui/window/succeed_alert.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "popup_fixture.h"

namespace {

using ui::WindowId;
using ui::window::SucceedAlert;

// The colour the layout gives the banner's text, expected as long as no open has passed one.
const engine::Color3 kLayoutColor{255, 236, 140};

class SucceedAlertTest : public test_support::PopupTest {
protected:
    engine::Widget* widget(const char* name) { return s.find(WindowId::SucceedAlert, name); }
    engine::Text* text() { return static_cast<engine::Text*>(widget("text")); }
    // The window object and its root stay reachable after closing, which lets the fade test read
    // the opacity once the banner is gone.
    engine::Layout* root() { return s.window(WindowId::SucceedAlert)->getRoot(); }
    bool shown() { return s.windows->isOpen(WindowId::SucceedAlert); }
};

TEST_F(SucceedAlertTest, ATextAlonePlaysItsSoundAndKeepsTheColourItHas) {
    ASSERT_TRUE(ui::window::open<SucceedAlert>("Upgraded!"));
    EXPECT_EQ(text()->getStringValue(), "Upgraded!");
    EXPECT_EQ(text()->getColor(), kLayoutColor);
    EXPECT_EQ(s.effectsPlayed(), std::vector<std::string>{"sounds/sound_23.mp3"});

    const engine::Color3 red{255, 0, 0};
    ASSERT_TRUE(ui::window::open<SucceedAlert>("Red", 1.0f, red));
    // A colour passed at the open stays on the text widget, as the window is used again: the next
    // open with a text alone still finds red.
    EXPECT_EQ(text()->getColor(), red);
    EXPECT_EQ(widget("bg_text")->getOpacity(), 255);
    ASSERT_TRUE(ui::window::open<SucceedAlert>("Still red"));
    EXPECT_EQ(text()->getColor(), red);
    // Three opens, three sounds: replacing a banner that is still shown plays the sound too.
    EXPECT_EQ(s.effectsPlayed().size(), 3u);

    // (text, seconds) keeps nothing.
    ASSERT_TRUE(ui::window::open<SucceedAlert>("Dropped", 4.0f));
    EXPECT_EQ(text()->getStringValue(), "Still red");
}

TEST_F(SucceedAlertTest, TheDecorationsFlyTheirDistancesInAFifthOfASecond) {
    ASSERT_TRUE(ui::window::open<SucceedAlert>("Done"));
    // The plate grows in place, so its position serves as the origin for the offsets of all eight
    // pieces.
    const engine::Point plate = widget("bg_text")->getPosition();
    struct Piece {
        const char* name;
        engine::Point start, end;  // from the plate
    };
    const Piece pieces[] = {
        {"tank_t", {0, 15}, {0, 45}},        {"tank_b", {0, -20}, {0, -50}},
        {"tank_r", {25, 0}, {350, 0}},       {"tank_l", {-25, 0}, {-350, 0}},
        {"ring_tl", {-17, 37}, {-47, 37}},   {"ring_tr", {17, 37}, {47, 37}},
        {"ring_bl", {-17, -37}, {-47, -37}}, {"ring_br", {17, -37}, {47, -37}},
    };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(widget(p.name)->getPositionX(), plate.x + p.start.x);
        EXPECT_EQ(widget(p.name)->getPositionY(), plate.y + p.start.y);
    }
    EXPECT_EQ(text()->getScale(), 0);
    EXPECT_EQ(widget("bg_text")->getScaleX(), 0);
    // Twelve frames at 60 a second are the 0.2 s of the flight. tank_r goes from 25 to 350 right
    // of the plate, while a ring moves 30 sideways and keeps its height.
    s.h.frames(12);
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.name);
        EXPECT_FLOAT_EQ(widget(p.name)->getPositionX(), plate.x + p.end.x);
        EXPECT_FLOAT_EQ(widget(p.name)->getPositionY(), plate.y + p.end.y);
    }
    EXPECT_FLOAT_EQ(widget("bg_text")->getScaleX(), 1.0f);
    // Then the text pops: 1.02, 0.9, 1.0 in 0.35 s.
    s.h.frames(12);
    // The pop runs 12, 6 and 3 frames, that is 0.2, 0.1 and 0.05 s.
    EXPECT_FLOAT_EQ(text()->getScale(), 1.02f);
    s.h.frames(6);
    EXPECT_FLOAT_EQ(text()->getScale(), 0.9f);
    s.h.frames(3);
    EXPECT_FLOAT_EQ(text()->getScale(), 1.0f);
}

TEST_F(SucceedAlertTest, ASecondFromTheOpenThenTheWholeBannerFadesAndIsOpaqueAgainAfter) {
    ASSERT_TRUE(ui::window::open<SucceedAlert>("Done"));
    // Frame 60 is the end of the full second, still opaque. Frame 75 is inside the fade, and by
    // frame 90 the window has closed.
    s.h.frames(60);
    EXPECT_EQ(root()->getOpacity(), 255);
    s.h.frames(15);
    EXPECT_LT(root()->getOpacity(), 255);
    EXPECT_GT(root()->getOpacity(), 0);
    EXPECT_TRUE(shown());
    s.h.frames(15);
    EXPECT_FALSE(shown());
    // The root is reused by the next open, so a leftover opacity of 0 would make that banner
    // invisible.
    EXPECT_EQ(root()->getOpacity(), 255);

    // Replaced in the middle of its fade: opaque and a full second again.
    ASSERT_TRUE(ui::window::open<SucceedAlert>("First"));
    // Ten frames into the fade. If the old timing went on, the second banner would be gone about
    // 20 frames later; it is still opaque after 60.
    s.h.frames(70);
    ASSERT_TRUE(ui::window::open<SucceedAlert>("Second"));
    EXPECT_EQ(root()->getOpacity(), 255);
    s.h.frames(60);
    EXPECT_EQ(root()->getOpacity(), 255);
    s.h.frames(30);
    EXPECT_FALSE(shown());
}

TEST_F(SucceedAlertTest, ATouchOnTheBannerReachesTheWindowBelow) {
    EXPECT_TRUE(tapReachesTheDialogBelow([] { return ui::window::open<SucceedAlert>("Done"); }));
}

}  // namespace
