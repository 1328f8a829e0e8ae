// The system notice (82): a text that fits holds right after the pop-in,
// one wider than its strip scrolls first (120 px in 1.44 s for 100 px too
// wide), then the 3 s hold, the 0.6 s fade and the close; server texts of
// any length and form; and touches that pass to the window below.
#include "ui/window/xi_tong_ti_shi.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "popup_fixture.h"
#include "ui/stroke_label.h"

namespace {

using ui::WindowId;
using ui::window::XiTongTiShi;

// The pop-in (0.2 + 0.12 + 0.1 s and a 0.5 s pause) ends in this frame.
constexpr int kPopInFrames = 56;
// Hold and fade: 3.6 s.
constexpr int kHoldAndFadeFrames = 216;

class XiTongTiShiTest : public test_support::PopupTest {
protected:
    engine::Text* label(const char* path) {
        return static_cast<engine::Text*>(s.find(WindowId::XiTongTiShi, path));
    }
    StrokeLabel* textOutline() { return StrokeLabel::outlineOf(label("bg/scroll/txt_des")); }
    StrokeLabel* titleOutline() { return StrokeLabel::outlineOf(label("bg/txt_title")); }
    engine::Widget* panel() { return s.find(WindowId::XiTongTiShi, "bg"); }
    bool shown() { return s.windows->isOpen(WindowId::XiTongTiShi); }
    // Holds 3 s from now, then fades in 0.6 s and closes.
    void expectHoldFadeAndClose() {
        s.h.frames(180);
        EXPECT_EQ(panel()->getOpacity(), 255);
        EXPECT_EQ(textOutline()->getOpacity(), 255);
        s.h.frames(18);
        EXPECT_LT(panel()->getOpacity(), 255);
        EXPECT_LT(titleOutline()->getOpacity(), 255);
        s.h.frames(kHoldAndFadeFrames - 180 - 18 - 1);
        EXPECT_TRUE(shown());
        EXPECT_LT(textOutline()->getOpacity(), 20);
        s.h.frame();
        EXPECT_FALSE(shown());
    }
};

TEST_F(XiTongTiShiTest, TheLabelsShowAsOutlinesInTheNoticeColour) {
    ASSERT_TRUE(ui::window::open<XiTongTiShi>("Maintenance at noon", 1));
    for (const char* path : {"bg/txt_title", "bg/scroll/txt_des"}) {
        SCOPED_TRACE(path);
        engine::Text* text = label(path);
        EXPECT_FALSE(text->isVisible());
        EXPECT_EQ(text->getColor(), XiTongTiShi::kTextColor);
        StrokeLabel* outline = StrokeLabel::outlineOf(text);
        ASSERT_NE(outline, nullptr);
        EXPECT_TRUE(outline->isVisible());
        EXPECT_EQ(outline->getOutlineColor(), XiTongTiShi::kOutlineColor);
        EXPECT_EQ(outline->getStrokeWidth(), 2.0f);
    }
    EXPECT_EQ(textOutline()->getLabel()->getString(), "Maintenance at noon");
    EXPECT_FLOAT_EQ(panel()->getScale(), 0.01f);
}

TEST_F(XiTongTiShiTest, AFittingTextHoldsRightAfterThePopIn) {
    ASSERT_TRUE(ui::window::open<XiTongTiShi>("Short", 0));
    s.h.frames(kPopInFrames);
    EXPECT_FLOAT_EQ(panel()->getScale(), 1.0f);
    EXPECT_EQ(textOutline()->getPositionX(), -1);
    EXPECT_EQ(textOutline()->getNumberOfRunningActions(), 1u);  // the hold, not a scroll
    expectHoldFadeAndClose();
    EXPECT_EQ(textOutline()->getPositionX(), -1);
}

TEST_F(XiTongTiShiTest, ATextWiderThanItsStripScrollsFirst) {
    // 70 characters of 10 px: 100 px wider than the 600 px strip.
    ASSERT_TRUE(ui::window::open<XiTongTiShi>(std::string(70, 'N').c_str(), 1));
    EXPECT_EQ(label("bg/scroll/txt_des")->getSize().width, 700);
    s.h.frames(kPopInFrames);
    EXPECT_EQ(textOutline()->getPositionX(), -1);
    s.h.frames(43);  // half of the 1.44 s
    EXPECT_NEAR(textOutline()->getPositionX(), -1 - 119.0f * 43 / 86.4f, 1.0);
    s.h.frames(44);
    EXPECT_FLOAT_EQ(textOutline()->getPositionX(), -120);
    EXPECT_EQ(panel()->getOpacity(), 255);
    expectHoldFadeAndClose();
}

TEST_F(XiTongTiShiTest, ServerTextsOfAnyLengthAndFormAreShownAsTheyAre) {
    const std::string texts[] = {"", "%s%n%x %d", std::string(5000, 'x') + "\xff\xfe"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        ASSERT_TRUE(ui::window::open<XiTongTiShi>(text.c_str(), 0));
        EXPECT_EQ(label("bg/scroll/txt_des")->getStringValue(), text);
        EXPECT_EQ(textOutline()->getLabel()->getString(), text);
        const float overflow = label("bg/scroll/txt_des")->getSize().width - 600;
        const int scroll = overflow > 0 ? static_cast<int>((overflow + 20) * 0.012f * 60) + 1 : 0;
        s.h.frames(kPopInFrames + scroll);
        if (overflow > 0) {
            EXPECT_FLOAT_EQ(textOutline()->getPositionX(), -(overflow + 20));
        }
        expectHoldFadeAndClose();
    }
    // A (text) open keeps nothing.
    ASSERT_TRUE(ui::window::open<XiTongTiShi>("kept", 0));
    ASSERT_TRUE(ui::window::open<XiTongTiShi>("dropped"));
    EXPECT_EQ(label("bg/scroll/txt_des")->getStringValue(), "kept");
}

TEST_F(XiTongTiShiTest, ATouchOnTheNoticeReachesTheWindowBelow) {
    EXPECT_TRUE(
        tapReachesTheDialogBelow([] { return ui::window::open<XiTongTiShi>("Notice", 0); }));
}

}  // namespace
