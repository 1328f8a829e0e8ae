// SlidingLayer with three pages: swipes just short of and at the turning
// distance, both ends, the pages' places after a turn, and a null page.
#include "tank/sliding_layer.h"

#include <gtest/gtest.h>

#include "engine/draw/sprite.h"
#include "engine/testkit/harness.h"

namespace {

class SlidingLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.failOnLeaks();
        scene = engine::Scene::create();
        h.runScene(scene);
        layer = SlidingLayer::create();
        scene->addChild(layer);
        for (engine::Sprite*& page : pages) {
            page = engine::Sprite::create();
            page->setPosition(500, 300);
            layer->addChild(page);
            layer->AddSprite(page);
        }
    }
    // A swipe along y 300 from x 640 by dx (negative: to the left).
    void swipe(float dx) { h.touch().drag({640, 300}, {640 + dx, 300}, 4); }
    bool showsAt(int page, float x) {
        return pages[page]->isVisible() && pages[page]->getPositionX() == x;
    }

    engine::test::Harness h;
    engine::Scene* scene = nullptr;
    SlidingLayer* layer = nullptr;
    engine::Sprite* pages[3] = {};
};

TEST_F(SlidingLayerTest, ASwipeOfFiftyPixelsTurnsOnePageWithinTheEnds) {
    struct Step {
        float dx;
        int page;
    };
    const Step steps[] = {
        {-49, 0}, {49, 0},   // short of the distance
        {50, 0},             // back from the first page
        {-50, 1}, {-80, 2},  // forward
        {-50, 2},            // past the last page
        {50, 1},  {300, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.dx);
        swipe(s.dx);
        EXPECT_EQ(layer->getCurrentPage(), s.page);
        EXPECT_TRUE(layer->hasMoved());
        EXPECT_TRUE(showsAt(s.page, 0));
        for (int neighbour : {s.page - 1, s.page + 1}) {
            if (neighbour < 0 || neighbour > 2) continue;
            EXPECT_FALSE(pages[neighbour]->isVisible());
            EXPECT_EQ(pages[neighbour]->getPositionX(), SlidingLayer::kAwayX);
        }
    }
}

TEST_F(SlidingLayerTest, PagesTwoAwayKeepTheirPlaceAndATapDoesNotMove) {
    h.touch().tapAt({640, 300});
    EXPECT_FALSE(layer->hasMoved());
    EXPECT_EQ(layer->getTouchStart().x, 640);
    EXPECT_TRUE(showsAt(0, 0));
    EXPECT_EQ(pages[2]->getPositionX(), 500);  // two away from page 0
    EXPECT_TRUE(pages[2]->isVisible());
    layer->resetPage();
    EXPECT_EQ(layer->getTouchStart().x, -1);
    EXPECT_EQ(layer->getTouchStart().y, -1);
}

TEST_F(SlidingLayerTest, ANullPageWritesAnAssertionLineAndIsNotAdded) {
    layer->AddSprite(nullptr);
    EXPECT_EQ(layer->getPageCount(), 3u);
    EXPECT_EQ(h.log().count("sliding_layer.cpp function:AddSprite line:"), 1u);
}

TEST(SlidingLayerWithoutPages, ALiftWithoutPagesDoesNothing) {
    engine::test::Harness h;
    engine::Scene* scene = engine::Scene::create();
    h.runScene(scene);
    SlidingLayer* layer = SlidingLayer::create();
    scene->addChild(layer);
    h.touch().drag({640, 300}, {500, 300}, 2);
    EXPECT_EQ(layer->getCurrentPage(), 0);
}

}  // namespace
