/*
 * Verifies the order in which the director drives a frame and a scene change. Probe objects write
 * names into a shared event list, the harness advances frames one at a time, and the tests compare
 * the list with the expected sequence. A frame runs queued functions, actions, updates and timers,
 * then drains the pool; pausing or ending switches off parts of that sequence. Event lists are
 * declared before the harness because its teardown can still write to them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/base/engine_thread.h"
#include "engine/core/action.h"
#include "engine/core/application.h"
#include "engine/core/scheduler.h"
#include "engine/core/view.h"
#include "engine/testkit/harness.h"
#include "probes.h"

namespace {

using namespace engine;
using probes::Events;
using probes::Probe;
using probes::RecordingNode;
using probes::RecordingScene;

// Writes its name to the event list when the pool lets it go.
struct PoolMarker : EngineObject {
    explicit PoolMarker(Events* events) : events_(events) {}
    // The pool holds the only reference, so the destructor runs at the drain and its entry marks
    // that moment.
    ~PoolMarker() override { events_->push_back("drain"); }
    // Borrowed; the list must outlive the marker.
    Events* events_;
};

TEST(DirectorFrame, OneFrameRunsQueueActionsUpdatesTimersThenDrainsThePool) {
    Events events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    auto* node = probes::make<RecordingNode>(&events, "timer");
    scene->addChild(node);
    // Objects from make belong to the pool, so Retained keeps these two alive after the frame has
    // drained it.
    Retained<Probe> action(probes::make<Probe>(&events, "action"));
    Retained<Probe> update(probes::make<Probe>(&events, "update"));
    // The four kinds of work are registered in the reverse of the order in which they must run, so
    // the result can't simply follow registration.
    node->schedule(handler(&RecordingNode::tick), 0);
    Director::instance()->getScheduler()->scheduleUpdate(update.get(), 0);
    node->runAction(CallFunc::create(action.get(), handler(&Probe::call)));
    runOnEngineThread([&] {
        events.push_back("queue");
        (new PoolMarker(&events))->autorelease();
    });
    // Drops what the setup recorded, such as the node entering the running scene.
    events.clear();
    h.frame();
    EXPECT_EQ(events, (Events{"queue", "action", "update:update", "timer", "drain"}));
    EXPECT_EQ(h.frameIndex(), 1u);
    // One frame is a sixtieth of a second: 600000 / 60 = 10000 units.
    EXPECT_EQ(Director::instance()->elapsedUnits(), 10000);
}

TEST(DirectorFrame, PauseStopsEveryCallbackButTheClockQueueAndPoolGoOn) {
    Events events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    auto* node = probes::make<RecordingNode>(&events, "n");
    scene->addChild(node);
    node->schedule(handler(&RecordingNode::tick), 0);
    node->scheduleUpdate();
    Retained<Probe> probe(probes::make<Probe>(&events, "action"));
    // A single call would end after one run; repeating forever leaves an action waiting when the
    // director resumes.
    node->runAction(RepeatForever::create(CallFunc::create(probe.get(), handler(&Probe::call))));
    events.clear();
    h.pauseDirector();
    EXPECT_TRUE(Director::instance()->isPaused());
    runOnEngineThread([&] { events.push_back("queue"); });
    // Nobody retains this probe, so the live count falls by one if the pool is still drained
    // during the pause.
    auto* dropped = probes::make<Probe>();
    int liveBefore = static_cast<int>(test::Counted<Probe>::live());
    h.frames(5);
    // Five frames ran, yet the queued function appears once: the queue is emptied as it runs.
    EXPECT_EQ(events, (Events{"queue"}));
    EXPECT_EQ(test::Counted<Probe>::live(), liveBefore - 1);
    (void)dropped;
    // Time goes on during the pause, five frames of a sixtieth each.
    EXPECT_DOUBLE_EQ(h.now(), 5.0 / 60);
    h.resumeDirector();
    h.frame();
    // The list was not cleared, so "queue" is left from the pause and the other three come from
    // the resumed frame.
    EXPECT_EQ(events, (Events{"queue", "action", "n:update", "n"}));
}

TEST(DirectorScenes, RunEntersAtOnceAndReplaceExitsAndCleansUpTheOldSceneFirst) {
    Events events;
    test::Harness h;
    EXPECT_EQ(Director::instance()->getRunningScene(), nullptr);
    auto* first = probes::make<RecordingScene>(&events, "first");
    Director::instance()->runWithScene(first);
    EXPECT_EQ(events, (Events{"first:enter", "first:entered"}));
    EXPECT_EQ(Director::instance()->getRunningScene(), first);

    events.clear();
    auto* second = probes::make<RecordingScene>(&events, "second");
    Director::instance()->replaceScene(second);
    EXPECT_EQ(events, (Events{"first:exit", "first:cleanup", "second:enter", "second:entered"}));
    EXPECT_EQ(Director::instance()->getRunningScene(), second);
    // The old scene can still be read here because no frame has run since, so the pool has not let
    // it go.
    EXPECT_FALSE(first->isOnStage());
    EXPECT_EQ(second->getContentSize(), (Size{1280, 720}));
}

TEST(DirectorScenes, TheHarnessTakesTheRunningSceneOffTheStageAtTheEnd) {
    Events events;
    {
        test::Harness h;
        // Has to be switched on before the harness is destroyed at the end of this block, since
        // leaks can only be judged there.
        h.failOnLeaks();
        h.runScene(probes::make<RecordingScene>(&events, "s"));
        h.frame();
    }
    // The frame adds no entry; exit and cleanup come from the harness's destructor.
    EXPECT_EQ(events, (Events{"s:enter", "s:entered", "s:exit", "s:cleanup"}));
    EXPECT_EQ(test::Counted<RecordingScene>::live(), 0);
}

TEST(DirectorView, TheWindowIsTheDesignSizeAndThePolicyIsRecorded) {
    test::Harness h;
    Director* director = Director::instance();
    EXPECT_EQ(director->getWinSize(), (Size{1280, 720}));
    View* view = View::create();
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::NoBorder);
    director->setView(view);
    EXPECT_EQ(director->getWinSize(), (Size{960, 640}));
    EXPECT_EQ(director->getVisibleSize(), (Size{960, 640}));
    EXPECT_EQ(director->getVisibleOrigin(), Point::Zero);
    EXPECT_EQ(director->getView()->getResolutionPolicy(), ResolutionPolicy::NoBorder);
    // A new layer takes the window size at its creation, so it follows the view that was just set.
    EXPECT_EQ(Layer::create()->getContentSize(), (Size{960, 640}));

    director->setAnimationInterval(1.0 / 30);
    EXPECT_EQ(director->getAnimationIntervalUnits(), 20000);
    director->setAnimationInterval(0);
    // An interval of zero is refused and the last good one stays: 600000 / 30 = 20000 units.
    EXPECT_EQ(director->getAnimationIntervalUnits(), 20000);
    EXPECT_TRUE(h.log().contains("engine: animation interval 0 ignored"));
}

TEST(DirectorEnd, AfterEndFramesOnlyDrainThePool) {
    test::Harness h;
    // Retained here so that its trace can be read after the frames; it is also the one probe left
    // alive at the end.
    Retained<Probe> probe(probes::make<Probe>());
    Director::instance()->getScheduler()->schedule(probe.get(), handler(&Probe::tick), 0);
    h.frame();
    Director::instance()->end();
    EXPECT_TRUE(Director::instance()->hasEnded());
    bool queued = false;
    // Posted after the end, so it is never run.
    runOnEngineThread([&] { queued = true; });
    auto* dropped = probes::make<Probe>();
    (void)dropped;
    h.frames(3);
    // The single tick dates from the frame before end(); the three later frames add none and leave
    // the frame index at 1.
    EXPECT_EQ(probe->trace.frames.size(), 1u);
    EXPECT_FALSE(queued);
    EXPECT_EQ(h.frameIndex(), 1u);
    EXPECT_EQ(test::Counted<Probe>::live(), 1);
}

TEST(DirectorQueue, EntriesFromAnotherThreadRunAtTheStartOfTheNextFrameInOrder) {
    test::Harness h;
    std::vector<int> seen;
    std::atomic<bool> posted{false};
    std::thread poster([&] {
        // Each entry copies its own i but shares the vector. No lock is needed, because the
        // entries run later on the engine thread.
        for (int i = 0; i < 100; ++i)
            Director::runOnEngineThread([&seen, i] { seen.push_back(i); });
        posted = true;
    });
    // After the join all 100 entries are queued, so the empty vector below shows that posting
    // alone runs nothing.
    poster.join();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(seen.empty());
    h.frame();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
}

TEST(DirectorDraw, TheDrawPassIsOffByDefaultAndVisitsVisibleNodesInZOrder) {
    Events events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    auto* parent = probes::make<RecordingNode>(&events, "parent");
    auto* below = probes::make<RecordingNode>(&events, "below");
    auto* above = probes::make<RecordingNode>(&events, "above");
    auto* hidden = probes::make<RecordingNode>(&events, "hidden");
    // Children with a negative order are drawn before their parent and the others after it,
    // whatever order they were added in.
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    parent->addChild(hidden);
    // Visible itself, but an invisible parent takes its whole subtree out of the pass.
    hidden->addChild(probes::make<RecordingNode>(&events, "under-hidden"));
    hidden->setVisible(false);
    scene->addChild(parent);
    events.clear();
    h.frame();
    EXPECT_TRUE(events.empty());
    Director::instance()->setDrawPassEnabled(true);
    h.frame();
    EXPECT_EQ(events, (Events{"below:draw", "parent:draw", "above:draw"}));
}

// Logs the callbacks it receives. The director is paused and resumed by these overrides, as a game
// would do it, so the test sees the harness reach them.
struct App : Application {
    Events events;
    bool applicationDidFinishLaunching() override {
        events.push_back("launch");
        Director::instance()->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {
        events.push_back("background");
        Director::instance()->pause();
    }
    void applicationWillEnterForeground() override {
        events.push_back("foreground");
        Director::instance()->resume();
    }
};

TEST(DirectorApplication, TheHarnessDrivesTheApplicationCallbacks) {
    test::Harness h;
    {
        App app;
        // Constructing an application makes it the current instance and destroying it clears that
        // again, which is why it lives in an inner block.
        EXPECT_EQ(Application::instance(), &app);
        EXPECT_TRUE(h.launch(app));
        EXPECT_NE(Director::instance()->getRunningScene(), nullptr);
        h.background();
        EXPECT_TRUE(Director::instance()->isPaused());
        h.foreground();
        EXPECT_EQ(app.events, (Events{"launch", "background", "foreground"}));
    }
    EXPECT_EQ(Application::instance(), nullptr);
}

}  // namespace
