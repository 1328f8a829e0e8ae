// CLoadingBar: the value on every tick of a roll and the tick it stops on,
// retargeting while rolling, stopRoll, and the cap at the end of the fill.
#include "ui/controls/c_loading_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/layer.h"
#include "engine/testkit/harness.h"
#include "engine/ui/layout.h"

namespace {

class CLoadingBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.failOnLeaks();
        scene = engine::Scene::create();
        h.runScene(scene);
        panel = engine::Layout::create();
        scene->addChild(panel);
        bar = ui::controls::CLoadingBar::create();
        ASSERT_NE(bar, nullptr);
        bar->ignoreContentAdaptWithSize(false);
        bar->setSize({200, 20});
        panel->addChild(bar);
    }
    // The values shown after each frame (one tick each at 60 frames a
    // second) until the roll stops, and the ticks it took.
    std::vector<int> rollToTheEnd(int limit = 200) {
        std::vector<int> shown;
        while (bar->isRoll() && static_cast<int>(shown.size()) < limit) {
            h.frame();
            shown.push_back(bar->getPercent());
        }
        return shown;
    }

    engine::test::Harness h;
    engine::Scene* scene = nullptr;
    engine::Layout* panel = nullptr;
    ui::controls::CLoadingBar* bar = nullptr;
};

TEST_F(CLoadingBarTest, ARollMovesOneStepATickAndStopsOneTickAfterTheTarget) {
    struct Case {
        int start, target, step;
        std::vector<int> shown;  // after each tick, the last one the stopping tick
    };
    const Case cases[] = {
        {10, 50, 2, {12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32,
                     34, 36, 38, 40, 42, 44, 46, 48, 50, 50}},
        {50, 9, 4, {46, 42, 38, 34, 30, 26, 22, 18, 14, 10, 9, 9}},
        {30, 30, 2, {30}},
        {95, 100, 10, {100, 100}},
        // A step below 1 still gets there; a target beyond the bar ends at its end.
        {97, 100, 0, {98, 99, 100, 100}},
        {98, 150, 1, {99, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " to " << c.target << " by " << c.step);
        bar->setPercent(c.start, false);
        bar->setDeltaPercent(c.step);
        bar->setPercent(c.target, true);
        EXPECT_TRUE(bar->isRoll());
        EXPECT_EQ(rollToTheEnd(), c.shown);
        EXPECT_FALSE(bar->isRoll());
        h.frames(3);  // no tick is left
        EXPECT_EQ(bar->getPercent(), c.shown.back());
    }
}

TEST_F(CLoadingBarTest, RetargetingWhileRollingGoesOnFromWhereTheBarIs) {
    bar->setPercent(10, false);
    bar->setPercent(50, true);
    h.frames(5);
    EXPECT_EQ(bar->getPercent(), 20);
    bar->setPercent(14, true);
    h.frame();
    EXPECT_EQ(bar->getPercent(), 18);
    EXPECT_EQ(rollToTheEnd(), (std::vector<int>{16, 14, 14}));
}

TEST_F(CLoadingBarTest, StopRollShowsTheTargetAtOnce) {
    bar->setPercent(0, false);
    bar->stopRoll();  // not rolling: nothing
    EXPECT_EQ(bar->getPercent(), 0);
    bar->setPercent(80, true);
    h.frames(2);
    bar->stopRoll();
    EXPECT_FALSE(bar->isRoll());
    EXPECT_EQ(bar->getPercent(), 80);
    h.frames(3);
    EXPECT_EQ(bar->getPercent(), 80);
}

TEST_F(CLoadingBarTest, TheCapFollowsTheFillAndHidesNearTheEndsOfTheBar) {
    engine::Widget* cap = engine::Widget::create();
    cap->setSize({40, 10});
    cap->setPosition(0, 7);
    panel->addChild(cap);
    bar->setUserData(cap);
    bar->setPosition(100.7f, 50);
    struct Case {
        engine::LoadingBarDirection direction;
        int percent;
        bool shown;
        float scaleX, x;
    };
    using D = engine::LoadingBarDirection;
    const Case cases[] = {
        {D::Left, 5, false, 0, 0},      // fill 10 px, less than half the cap
        {D::Left, 10, true, 0.5f, 23},  // fill 20 px: half width; 100 + 3 - 80
        {D::Right, 10, true, 0.5f, 177}, {D::Left, 75, true, 1, 153},  // 100 + 3 + 50
        {D::Right, 75, true, 1, 47},     {D::Left, 97, true, 1, 197},
        {D::Left, 98, false, 0, 0},      {D::Right, 100, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        cap->setVisible(!c.shown);
        bar->setDirection(c.direction);
        bar->setPercent(c.percent, false);
        EXPECT_EQ(cap->isVisible(), c.shown);
        if (!c.shown) continue;
        EXPECT_FLOAT_EQ(cap->getScaleX(), c.scaleX);
        EXPECT_EQ(cap->getPositionX(), c.x);
        EXPECT_EQ(cap->getPositionY(), 7);
    }
}

}  // namespace
