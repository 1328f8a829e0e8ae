/*
 * Steps the scheduler frame by frame through a Harness and compares the frame numbers and dt
 * values that probes record with exact expectations. A frame lasts 1/60 s and a new harness counts
 * from 1, so a time of 0.1 s means six frames. Probes from make() are autoreleased and then live
 * on the scheduler's reference while they have an entry. A test that reads a probe after its last
 * entry may be gone holds it in a Retained.
 */
#include <gtest/gtest.h>

#include "engine/core/scheduler.h"
#include "engine/testkit/harness.h"
#include "probes.h"

namespace {

using engine::Director;
using engine::handler;
using engine::Scheduler;
using probes::Events;
using probes::Probe;
using probes::RecordingNode;

// Looks the scheduler up on each call, so no test carries a reference from one harness to the
// next.
Scheduler& scheduler() { return *Director::instance()->getScheduler(); }

// Returns fewer than n frames when the trace is shorter, so a missing callback shows up as a
// mismatch instead of a read past the end.
std::vector<uint64_t> firstFrames(const probes::Trace& trace, size_t n) {
    return {trace.frames.begin(),
            trace.frames.begin() + static_cast<long>(std::min(n, trace.frames.size()))};
}

TEST(SchedulerFiringRule, AnIntervalFiresOnceTheAccumulatedTimeReachesItWithoutCatchUp) {
    struct Case {
        float interval;
        std::vector<uint64_t> frames;  // within the first 12 frames at 60 Hz
        float dt;
    };
    // A fire hands over the whole accumulated time as dt and starts again from zero. For 0.07,
    // four frames give 0.067 and the fifth gives 0.083, so it fires at 5 and then at 10; carrying
    // the excess over would bring the second fire to 9. An interval below one frame fires once per
    // frame, not several times.
    const Case cases[] = {
        {0.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1.0f / 60},
        {0.01f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 1.0f / 60},
        {0.02f, {2, 4, 6, 8, 10, 12}, 2.0f / 60},
        {0.07f, {5, 10}, 5.0f / 60},
        {0.1f, {6, 12}, 6.0f / 60},
    };
    for (const Case& c : cases) {
        // A harness per case restarts the frame count and leaves the previous case's timer behind.
        engine::test::Harness h;
        auto* probe = probes::make<Probe>();
        scheduler().schedule(probe, handler(&Probe::tick), c.interval);
        h.frames(12);
        EXPECT_EQ(probe->trace.frames, c.frames) << c.interval;
        for (float dt : probe->trace.dts) EXPECT_FLOAT_EQ(dt, c.dt) << c.interval;
    }
}

TEST(SchedulerFiringRule, AOneSecondTimerFiresEverySixtyFramesWithDtOne) {
    engine::test::Harness h;
    auto* probe = probes::make<Probe>();
    scheduler().schedule(probe, handler(&Probe::tick), 1.0f);
    h.advance(3.0);
    EXPECT_EQ(probe->trace.frames, (std::vector<uint64_t>{60, 120, 180}));
    EXPECT_FLOAT_EQ(probe->trace.dts[0], 1.0f);
}

TEST(SchedulerFiringRule, RepeatAndDelayGiveRepeatPlusOneFiresTheFirstAfterTheDelay) {
    engine::test::Harness h;
    auto* probe = probes::make<Probe>();
    // The entry goes after the last fire, so this reference keeps the probe readable for the
    // checks below.
    engine::Retained<Probe> keep(probe);
    // Repeat 2 means three fires: the delay of 0.5 s ends at frame 30, then 0.1 s adds six frames
    // each time. The first dt is the delay, not the interval.
    scheduler().schedule(probe, handler(&Probe::tick), 0.1f, 2, 0.5f);
    h.advance(2.0);
    EXPECT_EQ(probe->trace.frames, (std::vector<uint64_t>{30, 36, 42}));
    EXPECT_FLOAT_EQ(probe->trace.dts[0], 0.5f);
    EXPECT_FALSE(scheduler().isScheduled(probe, handler(&Probe::tick)));

    auto* once = probes::make<Probe>();
    engine::Retained<Probe> keepOnce(once);
    // The harness has already run two seconds, so the expected frame is counted from here: 0.25 s
    // is 15 frames.
    uint64_t start = h.frameIndex();
    scheduler().scheduleOnce(once, handler(&Probe::tick), 0.25f);
    h.advance(2.0);
    EXPECT_EQ(once->trace.frames, (std::vector<uint64_t>{start + 15}));
}

TEST(SchedulerOrder, UpdatesRunByPriorityThenRegistrationAndBeforeTimersInRegistrationOrder) {
    Events events;
    engine::test::Harness h;
    auto* a = probes::make<Probe>(&events, "a");
    auto* b = probes::make<Probe>(&events, "b");
    auto* c = probes::make<Probe>(&events, "c");
    // The registration order differs from the priority order on purpose of the check: updates sort
    // by -1, 0, 5, while timers keep b, a, b:other and are not grouped by target.
    scheduler().schedule(b, handler(&Probe::tick), 0);
    scheduler().schedule(a, handler(&Probe::tick), 0);
    scheduler().schedule(b, handler(&Probe::other), 0);
    scheduler().scheduleUpdate(c, 5);
    scheduler().scheduleUpdate(a, 0);
    scheduler().scheduleUpdate(b, -1);
    h.frame();
    EXPECT_EQ(events, (Events{"b:update", "a:update", "c:update", "b", "a", "b:other"}));

    // Scheduling again moves to the new priority; equal priorities keep registration order.
    events.clear();
    // Moving b from -1 to 5 puts it behind c, which already held priority 5.
    scheduler().scheduleUpdate(b, 5);
    h.frame();
    EXPECT_EQ(events, (Events{"a:update", "c:update", "b:update", "b", "a", "b:other"}));
    EXPECT_FLOAT_EQ(a->trace.dts.back(), 1.0f / 60);
}

TEST(SchedulerChanges, ASelfUnschedulingTimerFiresExactlyOnce) {
    engine::test::Harness h;
    auto* probe = probes::make<Probe>();
    engine::Retained<Probe> keep(probe);
    // The hook runs inside the timer's own callback, so the entry is removed while the scheduler
    // is still processing it.
    probe->trace.hook = [&] { scheduler().unschedule(probe, handler(&Probe::tick)); };
    scheduler().schedule(probe, handler(&Probe::tick), 0.01f);
    h.advance(1.0);
    EXPECT_EQ(probe->trace.frames, (std::vector<uint64_t>{1}));
}

TEST(SchedulerChanges, ATimerThatCancelsItselfAndSchedulesAgainRunsOncePerFrame) {
    engine::test::Harness h;
    auto* probe = probes::make<Probe>();
    engine::Retained<Probe> keep(probe);
    int steps = 0;
    probe->trace.hook = [&] {
        scheduler().unschedule(probe, handler(&Probe::tick));
        // The first three fires schedule again and the fourth does not. Each new entry waits for
        // the next frame; running it in the same phase would record a frame twice.
        if (++steps < 4) scheduler().schedule(probe, handler(&Probe::tick), 0.01f);
    };
    scheduler().schedule(probe, handler(&Probe::tick), 0.01f);
    h.frames(10);
    EXPECT_EQ(probe->trace.frames, (std::vector<uint64_t>{1, 2, 3, 4}));
}

TEST(SchedulerChanges, AnEntryRemovedDuringThePhaseDoesNotRunAndOneAddedStartsNextFrame) {
    Events events;
    engine::test::Harness h;
    auto* a = probes::make<Probe>(&events, "a");
    auto* b = probes::make<Probe>(&events, "b");
    auto* c = probes::make<Probe>(&events, "c");
    // c has no entry until frame 2, so without this reference the pool could free it before the
    // hook uses it.
    engine::Retained<Probe> keepC(c);
    // In frame 2, b is still due after a and must be skipped. Both entries of c wait for frame 3,
    // where its update precedes the timers.
    a->trace.hook = [&] {
        if (probes::currentFrame() != 2) return;
        scheduler().unschedule(b, handler(&Probe::tick));
        scheduler().schedule(c, handler(&Probe::tick), 0);
        scheduler().scheduleUpdate(c, -10);
    };
    scheduler().schedule(a, handler(&Probe::tick), 0);
    scheduler().schedule(b, handler(&Probe::tick), 0);
    h.frames(3);
    EXPECT_EQ(events, (Events{"a", "b", "a", "c:update", "a", "c"}));
}

TEST(SchedulerChanges, ATimerScheduledAgainInsideItsLastFireKeepsFiring) {
    engine::test::Harness h;
    auto* probe = probes::make<Probe>();
    engine::Retained<Probe> keep(probe);
    // The frame is recorded before the hook runs, so the sizes seen are 1, 2 and 3, and the first
    // two schedule again. The scheduler must not drop the renewed entry when the finished fire
    // returns. 0.05 s is three frames.
    probe->trace.hook = [&] {
        if (probe->trace.frames.size() < 3)
            scheduler().scheduleOnce(probe, handler(&Probe::tick), 0.05f);
    };
    scheduler().scheduleOnce(probe, handler(&Probe::tick), 0.05f);
    h.frames(20);
    EXPECT_EQ(probe->trace.frames, (std::vector<uint64_t>{3, 6, 9}));
}

TEST(SchedulerChanges, SchedulingAPairAgainKeepsItsAccumulatedTime) {
    engine::test::Harness h;
    auto* probe = probes::make<Probe>();
    scheduler().schedule(probe, handler(&Probe::tick), 1.0f);
    h.frames(30);
    // Half the second has passed; starting over here would move the fire from frame 60 to 90.
    scheduler().schedule(probe, handler(&Probe::tick), 1.0f);
    h.frames(30);
    EXPECT_EQ(probe->trace.frames, (std::vector<uint64_t>{60}));

    // A new interval applies to the time already accumulated.
    h.frames(30);
    // The timer last fired at 60 and has gathered 30 frames by now. 0.75 s is 45 frames, so it
    // fires at 105 and not at 135.
    scheduler().schedule(probe, handler(&Probe::tick), 0.75f);
    h.frames(30);
    EXPECT_EQ(probe->trace.frames, (std::vector<uint64_t>{60, 105}));
    EXPECT_EQ(scheduler().timerCount(), 1u);
}

TEST(SchedulerRetention, ATargetIsHeldWhileScheduledAndReleasedWhenItsLastEntryGoes) {
    engine::test::Harness h;
    // Created without the pool, so the counts below hold just the creator's reference and the
    // scheduler's single one, however many entries the target has.
    auto* probe = new Probe;
    scheduler().schedule(probe, handler(&Probe::tick), 0.1f);
    scheduler().scheduleUpdate(probe, 0);
    EXPECT_EQ(probe->retainCount(), 2u);
    scheduler().unschedule(probe, handler(&Probe::tick));
    EXPECT_EQ(probe->retainCount(), 2u);
    scheduler().unscheduleUpdate(probe);
    EXPECT_EQ(probe->retainCount(), 1u);
    probe->release();
    EXPECT_EQ(engine::test::Counted<Probe>::live(), 0);
}

TEST(SchedulerRetention, AOneShotObjectOwnedOnlyByTheSchedulerLivesThroughItsCallback) {
    engine::test::Harness h;
    h.failOnLeaks();
    bool aliveAfterUnschedule = false;
    {
        auto* oneShot = probes::make<Probe>();
        // oneShot is captured by value because the block that declares it ends before the hook
        // runs.
        oneShot->trace.hook = [&, oneShot] {
            scheduler().unschedule(oneShot, handler(&Probe::tick));
            // Reads the probe after its last entry is gone, so the scheduler has to keep the
            // target alive until the callback returns.
            aliveAfterUnschedule =
                engine::test::Counted<Probe>::live() == 1 && oneShot->trace.frames.size() == 1;
        };
        scheduler().schedule(oneShot, handler(&Probe::tick), 0.5f);
    }
    h.frame();  // the pool lets go of the creator's reference
    EXPECT_EQ(engine::test::Counted<Probe>::live(), 1);
    h.advance(1.0);
    EXPECT_TRUE(aliveAfterUnschedule);
    EXPECT_EQ(engine::test::Counted<Probe>::live(), 0);
}

TEST(SchedulerPause, NodeEntriesWaitOffTheStageAndKeepTheirTimeWhenRemovedWithoutCleanUp) {
    engine::test::Harness h;
    engine::Scene* scene = probes::runningScene();
    auto* node = probes::make<RecordingNode>(nullptr, "n");
    // Frames 1 to 12 add no time off the stage. Frames 13 to 15 and 28 to 30 add three each, which
    // makes 0.1 s at frame 30.
    node->schedule(handler(&RecordingNode::tick), 0.1f);
    h.frames(12);
    EXPECT_TRUE(node->trace.frames.empty());

    scene->addChild(node);
    h.frames(3);
    // Keeps a reference across the gap between leaving the scene and joining it again.
    node->retain();
    node->removeFromParentAndCleanup(false);
    h.frames(12);
    EXPECT_TRUE(node->trace.frames.empty());
    scene->addChild(node);
    node->release();
    h.frames(3);
    EXPECT_EQ(node->trace.frames, (std::vector<uint64_t>{30}));

    engine::Retained<RecordingNode> hold(node);
    node->removeFromParent();  // with clean-up
    EXPECT_FALSE(node->isScheduled(handler(&RecordingNode::tick)));
}

TEST(SchedulerPause, ExplicitPauseAndStageAreIndependentFlags) {
    engine::test::Harness h;
    engine::Scene* scene = probes::runningScene();
    auto* node = probes::make<RecordingNode>(nullptr, "n");
    scene->addChild(node);
    node->schedule(handler(&RecordingNode::tick));
    // Leaving and re-entering the stage must not lift this pause; resumeTarget() does, after four
    // silent frames.
    scheduler().pauseTarget(node);
    h.frames(2);
    node->retain();
    node->removeFromParentAndCleanup(false);
    scene->addChild(node);
    node->release();
    h.frames(2);
    EXPECT_TRUE(node->trace.frames.empty());
    EXPECT_TRUE(scheduler().isTargetPaused(node));
    scheduler().resumeTarget(node);
    h.frame();
    EXPECT_EQ(node->trace.frames, (std::vector<uint64_t>{5}));
}

TEST(SchedulerPause, OtherTargetsIgnoreTheStageButHonourExplicitPause) {
    engine::test::Harness h;
    auto* probe = probes::make<Probe>();
    scheduler().schedule(probe, handler(&Probe::tick), 0);
    // The last argument starts the target paused, which also holds back the timer scheduled just
    // before. After the resume each frame is recorded twice, once by the update and once by the
    // timer.
    scheduler().scheduleUpdate(probe, 0, true);
    EXPECT_TRUE(scheduler().isTargetPaused(probe));
    h.frames(2);
    EXPECT_TRUE(probe->trace.frames.empty());
    scheduler().resumeTarget(probe);
    h.frames(2);
    EXPECT_EQ(probe->trace.frames, (std::vector<uint64_t>{3, 3, 4, 4}));
}

TEST(SchedulerPause, DirectorPauseStopsUpdatesAndTimersUntilResume) {
    engine::test::Harness h;
    auto* probe = probes::make<Probe>();
    scheduler().schedule(probe, handler(&Probe::tick), 0.05f);
    scheduler().scheduleUpdate(probe, 0);
    h.pauseDirector();
    h.frames(10);
    EXPECT_TRUE(probe->trace.frames.empty());
    h.resumeDirector();
    h.frames(3);
    // The ten paused frames are counted but add no time. The update runs at 11, 12 and 13, and the
    // 0.05 s timer needs those three frames, so 13 appears twice.
    EXPECT_EQ(firstFrames(probe->trace, 4), (std::vector<uint64_t>{11, 12, 13, 13}));
}

}  // namespace
