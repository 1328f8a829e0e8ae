/*
 * Drives the loading curtain frame by frame and pins its timeline: the callback on frame 78 and
 * the close 18 frames later. A small retained target counts its calls and notes how opaque the
 * curtain was, while its retain count shows how long the curtain holds on to it. The tests cover
 * one full showing, a showing without a target, a second open in the middle of the first, and a
 * layout that lacks a needed widget.
 */
#include "ui/window/loading.h"

#include <gtest/gtest.h>

#include "engine/ui/lookup.h"
#include "screens/screen_fixture.h"
#include "ui/typed_open.h"

namespace {

using ui::WindowId;
using ui::window::Loading;
using Events = std::vector<std::string>;

// Must be an engine object because the curtain retains its target and calls it through a member
// handler.
struct Caller : engine::EngineObject {
    int calls = 0;
    // The curtain's cover at the call.
    int coverOpacity = -1;
    void onCovered() {
        ++calls;
        // The opacity stays at -1 when there is no curtain, which no real opacity can equal.
        coverOpacity =
            ui::window::Loading::instance
                ? engine::seekByName(Loading::instance->getRoot(), "img_bg")->getOpacity()
                : -1;
    }
};

class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override { s.open(); }
    bool shown() { return s.windows->isOpen(WindowId::Loading); }
    // Frames until the predicate holds, at most 3 s of them; -1 when it never did.
    int framesUntil(const std::function<bool()>& done) {
        // A frame runs before the check, so the result is the number of frames spent, and 180 of
        // them at 60 a second make the 3 s.
        for (int frame = 1; frame <= 180; ++frame) {
            s.h.frame();
            if (done()) return frame;
        }
        return -1;
    }

    test_support::ScreenFixture s;
};

TEST_F(LoadingTest, TheCallbackRunsOnceCoveredAt1_3SecondsAndTheCurtainClosesAt1_6) {
    engine::Retained<Caller> caller(new Caller);
    // Gives up the reference from new and leaves the Retained as sole owner, so the counts below
    // read 1 when idle and 2 while the curtain holds the target.
    caller->release();
    ASSERT_TRUE(ui::window::open<Loading>(caller.get(), engine::handler(&Caller::onCovered)));
    EXPECT_TRUE(shown());
    EXPECT_TRUE(Loading::instance->getRoot()->isTouchEnabled());
    // The curtain holds its target while it is shown.
    EXPECT_EQ(caller->retainCount(), 2u);
    EXPECT_EQ(framesUntil([&] { return caller->calls > 0; }), 78);  // 1.3 s at 60 frames
    EXPECT_EQ(caller->coverOpacity, 255);
    EXPECT_TRUE(shown());
    EXPECT_EQ(framesUntil([&] { return !shown(); }), 18);  // 0.3 s more
    EXPECT_EQ(caller->calls, 1);
    EXPECT_EQ(caller->retainCount(), 1u);
    EXPECT_FALSE(Loading::instance->getRoot()->isTouchEnabled());
    s.h.advance(2.0);
    EXPECT_EQ(caller->calls, 1);
    EXPECT_EQ(s.takeEvents(), (Events{"OPEN:1", "CLOSE:1"}));
}

TEST_F(LoadingTest, WithoutATargetTheCurtainStillFadesAndCloses) {
    ASSERT_TRUE(ui::window::open<Loading>(nullptr, nullptr));
    // The whole timeline: 78 frames to the callback and 18 to the close, 1.6 s in all.
    EXPECT_EQ(framesUntil([&] { return !shown(); }), 96);
    ASSERT_TRUE(ui::window::open<Loading>());  // a shorter open shows it again
    EXPECT_EQ(framesUntil([&] { return !shown(); }), 96);
}

TEST_F(LoadingTest, ASecondOpenRestartsTheTimelineWithTheNewTarget) {
    engine::Retained<Caller> first(new Caller), second(new Caller);
    first->release();
    second->release();
    ASSERT_TRUE(ui::window::open<Loading>(first.get(), engine::handler(&Caller::onCovered)));
    // Stops 0.3 s short of the first callback. The 78 frames below are counted from the second
    // open, so the timeline has to start afresh.
    s.h.advance(1.0);
    ASSERT_TRUE(ui::window::open<Loading>(second.get(), engine::handler(&Caller::onCovered)));
    EXPECT_EQ(first->retainCount(), 1u);  // let go at the first showing's exit
    EXPECT_TRUE(Loading::instance->getRoot()->isTouchEnabled());
    EXPECT_EQ(framesUntil([&] { return second->calls > 0; }), 78);
    EXPECT_EQ(first->calls, 0);
    EXPECT_EQ(framesUntil([&] { return !shown(); }), 18);
    // The next showing takes the touches again.
    ASSERT_TRUE(ui::window::open<Loading>(nullptr, nullptr));
    EXPECT_TRUE(Loading::instance->getRoot()->isTouchEnabled());
}

TEST_F(LoadingTest, ACurtainWhoseLayoutLacksTheLogoIsRefused) {
    s.writeLayout("ui/Loading.json", R"({"format": "layout/1", "root": {"class": "Layout",
        "children": [{"class": "ImageView", "name": "img_bg"}]}})");
    // Drops earlier lines so that the log holds only what the refused open writes.
    s.h.log().clear();
    EXPECT_FALSE(ui::window::open<Loading>(nullptr, nullptr));
    EXPECT_EQ(s.h.log().lines(),
              (Events{"layout \"ui/Loading.json\": widget \"img_logo\" is missing"}));
}

}  // namespace
