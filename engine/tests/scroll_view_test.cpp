/*
 * Checks where ScrollView, PageView and ListView place their content and which events they send,
 * in order. Scroll positions are those of the inner container: y is 0 at the bottom and view
 * height minus inner height at the top, x is 0 at the left and view width minus inner width at the
 * right. Tests that need touches or timed movement attach the view to a running scene through
 * stage(); the others work on unattached views. The listener's lists are cleared between steps so
 * that each expectation covers one action.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/testkit/harness.h"
#include "engine/ui/list_view.h"
#include "engine/ui/page_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget_layer.h"
#include "probes.h"

namespace {

using namespace engine;

struct Events : EngineObject {
    // In the lists below, 1, 2 and 3 mark arrival at the bottom, left and right edge, 4 is a
    // scrolling step and 9 is Stopped.
    void onScroll(EngineObject*, ScrollEvent e) { scroll.push_back(static_cast<int>(e)); }
    void onPage(EngineObject* sender, PageEvent) {
        // The cast relies on this handler being registered with page views alone. Reading the
        // index here also checks that it is updated before the event goes out.
        pages.push_back(static_cast<PageView*>(sender)->getCurPageIndex());
        frames.push_back(probes::currentFrame());
    }
    std::vector<int> scroll;
    std::vector<int> pages;
    std::vector<uint64_t> frames;
};

// Returns a layer in a running scene, which owns it; widgets added to it take part in frames and
// touches.
WidgetLayer* stage(test::Harness& h) {
    Scene* scene = Scene::create();
    WidgetLayer* layer = WidgetLayer::create();
    scene->addChild(layer);
    h.runScene(scene);
    return layer;
}

ScrollView* view(ScrollDirection direction, Size size, Size inner) {
    ScrollView* v = ScrollView::create();
    v->setDirection(direction);
    v->setSize(size);
    // Set last, because the inner size is held to at least the view's size.
    v->setInnerContainerSize(inner);
    return v;
}

TEST(ScrollView, ClampsAndJumpsOnBothAxesWithoutEvents) {
    test::Harness h;
    Events events;
    ScrollView* v = view(ScrollDirection::Both, {200, 100}, {600, 400});
    v->addEventListener(&events, handler(&Events::onScroll));
    Layout* inner = v->getInnerContainer();
    // 100 - 400 = -300 vertically; the right edge used below is 200 - 600 = -400.
    EXPECT_EQ(inner->getPosition(), (Point{0, -300}));  // the top left
    v->jumpToBottom();
    EXPECT_EQ(inner->getPosition(), (Point{0, 0}));
    v->jumpToRight();
    EXPECT_EQ(inner->getPosition(), (Point{-400, 0}));
    v->jumpToPercentVertical(0);
    // Percent 0 is the top and 100 the bottom, and the other axis keeps its value. 50 gives half
    // of -300, and 25 horizontally gives a quarter of -400.
    EXPECT_EQ(inner->getPosition(), (Point{-400, -300}));
    v->jumpToPercentVertical(50);
    EXPECT_EQ(inner->getPositionY(), -150);
    v->jumpToPercentHorizontal(25);
    EXPECT_EQ(inner->getPositionX(), -100);
    v->jumpToPercentHorizontal(400);  // clamped
    EXPECT_EQ(inner->getPositionX(), -400);
    v->jumpToLeft();
    v->jumpToTop();
    EXPECT_EQ(inner->getPosition(), (Point{0, -300}));
    // None of the jumps above notifies the listener.
    EXPECT_TRUE(events.scroll.empty());

    // The inner size is at least the view's; a vertical view's percent jumps
    // work on the horizontal axis too.
    ScrollView* small = view(ScrollDirection::Vertical, {200, 100}, {50, 50});
    EXPECT_EQ(small->getInnerContainerSize(), (Size{200, 100}));
    EXPECT_EQ(small->getInnerContainer()->getPosition(), (Point{0, 0}));
    ScrollView* vertical = view(ScrollDirection::Vertical, {200, 100}, {400, 100});
    vertical->jumpToPercentHorizontal(100);
    EXPECT_EQ(vertical->getInnerContainer()->getPositionX(), -200);

    // Children are the inner container's.
    Widget* child = Widget::create();
    v->addChild(child);
    EXPECT_EQ(child->getParent(), inner);
    EXPECT_EQ(v->getChildrenCount(), 1u);
    v->removeChild(child);
    EXPECT_EQ(inner->getChildrenCount(), 0u);
}

TEST(ScrollView, DragsSendEdgeEventsOncePerArrivalAndStoppedAtTheEnd) {
    test::Harness h;
    Events events;
    WidgetLayer* layer = stage(h);
    ScrollView* v = view(ScrollDirection::Vertical, {100, 100}, {100, 300});
    v->addEventListener(&events, handler(&Events::onScroll));
    layer->addWidget(v);
    // Up by 250 in 5 moves of 50: four moves scroll (the last reaches the
    // bottom at 200), the fifth is clamped and sends nothing.
    h.touch().drag({50, 10}, {50, 260}, 5, 1);
    // The edge event comes before the scrolling event of the same move, so the fourth move adds 1
    // and then 4. The release adds 9.
    EXPECT_EQ(events.scroll, (std::vector<int>{4, 4, 4, 1, 4, 9}));
    EXPECT_EQ(v->getInnerContainer()->getPositionY(), 0);
    events.scroll.clear();
    h.touch().drag({50, 90}, {50, 40}, 1, 1);  // away from the bottom
    h.touch().drag({50, 40}, {50, 90}, 1, 1);  // and back: a new arrival
    // Leaving the bottom sends no edge event, but coming back to it sends 1 again.
    EXPECT_EQ(events.scroll, (std::vector<int>{4, 9, 1, 4, 9}));

    events.scroll.clear();
    ScrollView* across = view(ScrollDirection::Horizontal, {100, 100}, {200, 100});
    // Placed clear of the first view, so the touches below reach this one.
    across->setPosition(200, 0);
    across->addEventListener(&events, handler(&Events::onScroll));
    layer->addWidget(across);
    // The content can move just 100, so 240 stops at the right edge after one step; the next drag
    // of 100 brings it back to the left.
    h.touch().drag({290, 50}, {50, 50}, 1, 1);   // left by 240: clamped at the right edge
    h.touch().drag({205, 50}, {305, 50}, 1, 1);  // the finger may leave the view
    EXPECT_EQ(events.scroll, (std::vector<int>{3, 4, 9, 2, 4, 9}));
}

TEST(ScrollView, ATimedScrollSendsScrollingOnEachMovingFrameThenStopped) {
    test::Harness h;
    Events events;
    WidgetLayer* layer = stage(h);
    ScrollView* v = view(ScrollDirection::Vertical, {100, 100}, {100, 700});
    v->addEventListener(&events, handler(&Events::onScroll));
    layer->addWidget(v);
    // 0.1 s is six frames for a way of 600, so each frame moves 100 from -600 up to 0.
    v->scrollToBottom(0.1f, true);
    EXPECT_TRUE(v->isAttenuated());
    EXPECT_TRUE(events.scroll.empty());  // from the next frame
    h.frame();
    EXPECT_EQ(events.scroll, (std::vector<int>{4}));
    EXPECT_EQ(v->getInnerContainer()->getPositionY(), -500);  // a sixth of 600 per frame
    h.frames(5);
    // The first five frames send one scrolling event each; the sixth adds the edge event, its own
    // scrolling event and Stopped, eight in all.
    EXPECT_EQ(events.scroll, (std::vector<int>{4, 4, 4, 4, 4, 1, 4, 9}));
    EXPECT_EQ(v->getInnerContainer()->getPositionY(), 0);
    EXPECT_FALSE(v->isScrolling());
    h.frames(3);
    EXPECT_EQ(events.scroll.size(), 8u);

    // A scroll to where it is moves nothing: only Stopped.
    events.scroll.clear();
    // 100 percent is the bottom, where the view already rests, so there is no new arrival either.
    v->scrollToPercentVertical(100, 0.05f, false);
    h.advance(0.2);
    EXPECT_EQ(events.scroll, (std::vector<int>{9}));
}

TEST(PageView, ATurnSendsItsEventWhenItCompletesAlsoToTheCurrentPage) {
    test::Harness h;
    Events events;
    WidgetLayer* layer = stage(h);
    PageView* pages = PageView::create();
    // The page width has to be known for the positions: page 2 lies at 2 * 300 = 600.
    pages->setSize({300, 200});
    for (int i = 0; i < 3; ++i) pages->addPage(Layout::create());
    pages->addEventListener(&events, handler(&Events::onPage));
    layer->addWidget(pages);
    EXPECT_EQ(pages->getPage(2)->getPosition(), (Point{600, 0}));

    const uint64_t start = probes::currentFrame();
    pages->scrollToPage(1);
    // One frame short of the turn, the index still names the old page.
    h.frames(17);
    EXPECT_EQ(pages->getCurPageIndex(), 0);
    EXPECT_TRUE(events.pages.empty());
    h.frame();  // 18 frames = 0.3 s
    EXPECT_EQ(events.pages, (std::vector<int>{1}));
    EXPECT_EQ(events.frames.back(), start + 18);
    EXPECT_EQ(pages->getInnerContainer()->getPositionX(), -300);

    // A turn to the page already shown moves nothing but still reports its completion.
    pages->scrollToPage(1);  // the current page
    h.advance(0.3);
    EXPECT_EQ(events.pages, (std::vector<int>{1, 1}));
    pages->scrollToPage(9);  // clamped
    h.advance(0.3);
    EXPECT_EQ(events.pages, (std::vector<int>{1, 1, 2}));

    // A swipe of 50 points or more turns one page; a shorter one settles
    // back, with the event.
    events.pages.clear();
    h.touch().drag({200, 100}, {140, 100}, 3, 1);  // left 60 on the last page: clamped
    // Each wait lets the turn or the settling finish, so its event arrives before the next swipe.
    h.advance(0.3);
    h.touch().drag({100, 100}, {170, 100}, 3, 1);  // right 70: back one
    h.advance(0.3);
    h.touch().drag({100, 100}, {70, 100}, 3, 1);  // left 30: settles
    h.advance(0.3);
    // The clamped swipe reports page 2, the swipe of 70 turns to 1, and the one of 30 stays on 1.
    EXPECT_EQ(events.pages, (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(pages->getInnerContainer()->getPositionX(), -300);
}

TEST(ListView, StacksItemsWithTheMarginAndRestacksOnChanges) {
    test::Harness h;
    ListView* list = ListView::create();
    list->setSize({100, 100});
    list->setItemsMargin(5);
    // The parameter h is the item's height and hides the harness of the same name.
    auto item = [](float h) {
        Layout* l = Layout::create();
        l->setSize({100, h});
        return l;
    };
    Layout* a = item(40);
    Layout* b = item(60);
    Layout* c = item(20);
    list->pushBackItem(a);
    list->pushBackItem(b);
    list->insertItem(c, 1);
    // The order is a, c, b, so the height is 40 + 20 + 60 plus two margins of 5. Stacking starts
    // at the top: a at 130 - 40 = 90, c at 90 - 5 - 20 = 65, b at 65 - 5 - 60 = 0.
    EXPECT_EQ(list->getInnerContainerSize(), (Size{100, 130}));
    EXPECT_EQ(a->getPosition(), (Point{0, 90}));
    EXPECT_EQ(c->getPosition(), (Point{0, 65}));
    EXPECT_EQ(b->getPosition(), (Point{0, 0}));
    EXPECT_EQ(list->getItem(1), c);
    list->removeItem(0);
    EXPECT_EQ(list->getItems()->count(), 2u);
    // c, the margin and b need just 85, so the view's 100 applies and c sits at 100 - 20 = 80.
    EXPECT_EQ(list->getInnerContainerSize(), (Size{100, 100}));  // at least the view
    EXPECT_EQ(c->getPosition(), (Point{0, 80}));
    list->removeAllItems();
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);

    ListView* row = ListView::create();
    row->setSize({50, 30});
    Widget* w = Widget::create();  // anchor (0.5, 0.5)
    w->setSize({40, 10});
    row->pushBackItem(w);
    row->pushBackItem(item(30));
    // The items were added under the default direction, so this must place them anew from left to
    // right.
    row->setDirection(ScrollDirection::Horizontal);  // stacked again
    // Positions refer to the anchor: centred in a 40 by 10 widget at the left and top, that is 20
    // and 30 - 5 = 25. The next item starts at x 40.
    EXPECT_EQ(w->getPosition(), (Point{20, 25}));
    EXPECT_EQ(row->getItem(1)->getPosition(), (Point{40, 0}));
    EXPECT_EQ(row->getInnerContainerSize(), (Size{140, 30}));
}

}  // namespace
