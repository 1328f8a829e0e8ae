// ui::controls::LoadingBar: its pictures, the clamped value, an equal value
// ignored, and the head at the end of the fill until it hides above 99.
#include "ui/controls/loading_bar.h"

#include <gtest/gtest.h>

#include "engine/core/layer.h"
#include "engine/draw/clip_node.h"
#include "engine/draw/nine_slice.h"
#include "engine/draw/sprite.h"
#include "engine/testkit/harness.h"

namespace {

// The fixture registers all six pictures the bar is built from and keeps a running scene for it.
// Leaks are made to fail the test, so a bar must be released together with what it created.
class LoadingBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.failOnLeaks();
        for (const char* name : {"loading_bar/loading_bkgnd_0.png", "loading_bar/loading_bar_0.png",
                                 "loading_bar/loading_bar_2.png", "loading_bar/loading_text.png"})
            h.assets().registerTexture(name, 8, 22);
        h.assets().registerTexture("loading_bar/loading_bkgnd_1.png", 22, 22);
        h.assets().registerTexture("loading_bar/loading_bar_1.png", 22, 16);
        scene = engine::Scene::create();
        h.runScene(scene);
    }

    engine::test::Harness h;
    engine::Scene* scene = nullptr;
};

TEST_F(LoadingBarTest, ABarIsBuiltOnlyFromItsPictures) {
    ui::controls::LoadingBar* bar = ui::controls::LoadingBar::create();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getChildrenCount(), 6u);
    EXPECT_EQ(bar->getClip()->getChildrenCount(), 3u);
    EXPECT_FALSE(bar->getHead()->isVisible());
    engine::NineSliceSprite* stencil = bar->getStencil();
    // The filled part is cut out by a stencil that grows to the right from a fixed left edge. A
    // full bar is 578 wide, so centring it puts that edge at -578 / 2 = -289, and the height of 22
    // gives -11.
    EXPECT_EQ(stencil->getPosition().x, -289);
    EXPECT_EQ(stencil->getPosition().y, -11);
    EXPECT_EQ(stencil->getContentSize().width, 0);
    EXPECT_EQ(bar->getValue(), 0);
}

// A plain TEST with its own harness, because the fixture would register every picture. Only the
// two background pictures exist here, and create() returns null instead of a partly built bar.
TEST(LoadingBarPictures, ABarWithoutOneOfItsPicturesIsNotMade) {
    engine::test::Harness h;
    h.assets().registerTexture("loading_bar/loading_bkgnd_0.png", 8, 22);
    h.assets().registerTexture("loading_bar/loading_bkgnd_1.png", 22, 22);
    EXPECT_EQ(ui::controls::LoadingBar::create(), nullptr);
}

TEST_F(LoadingBarTest, TheValueIsClampedAndTheHeadRidesTheFillUntilTheEnd) {
    ui::controls::LoadingBar* bar = ui::controls::LoadingBar::create();
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    struct Case {
        int value, shown;
        float fill;
        bool head;
    };
    // The fill is 578 * value / 100, so 25 gives 144.5 and 99 gives 572.22. The rows run in order
    // on one bar: -5 follows 25, so its clamped 0 is a real change and the head becomes visible at
    // zero, although a new bar hides it.
    const Case cases[] = {
        {50, 50, 289, true},     {25, 25, 144.5f, true}, {-5, 0, 0, true},
        {99, 99, 572.22f, true}, {100, 100, 578, false}, {150, 100, 578, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bar->setValue(c.value);
        EXPECT_EQ(bar->getValue(), c.shown);
        EXPECT_NEAR(bar->getStencil()->getContentSize().width, c.fill, 0.01);
        EXPECT_EQ(bar->getStencil()->getContentSize().height, 22);
        EXPECT_EQ(bar->getHead()->isVisible(), c.head);
        if (c.head) {
            // The head sits at the right end of the fill, measured from the bar's centre: at 50
            // that is 289 - 289 = 0.
            EXPECT_NEAR(bar->getHead()->getPositionX(), c.fill - 289, 0.01);
        }
    }
    // The value shown again changes nothing.
    bar->setValue(40);
    // The head is hidden by hand as a marker: had the second setValue(40) redrawn the bar, the
    // head would be visible again.
    bar->getHead()->setVisible(false);
    bar->setValue(40);
    EXPECT_FALSE(bar->getHead()->isVisible());
}

}  // namespace
