/*
 * Tests the test harness itself: its frame clock, the fresh engine it sets up, its leak check, its
 * log capture, its recorder of posts and its count of live objects. Time is kept in whole units,
 * 600 000 to the second, and advance() runs as many full frame steps as fit and carries the rest
 * over. The tests with inner blocks check what happens when a harness or a recorder goes out of
 * scope.
 */
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/base/notification.h"
#include "engine/base/values.h"
#include "engine/core/scheduler.h"
#include "engine/testkit/harness.h"
#include "probes.h"

namespace {

using namespace engine;
using probes::Probe;

TEST(HarnessClock, AdvanceRunsWholeStepsAndCarriesTheRemainder) {
    test::Harness h;
    // 1 s is 600 000 units, and at 10 000 units a step that makes 60 frames.
    h.advance(1.0);
    EXPECT_EQ(h.frameIndex(), 60u);
    EXPECT_DOUBLE_EQ(h.now(), 1.0);
    h.advance(0.005);  // 3 000 units: no frame yet
    EXPECT_EQ(h.frameIndex(), 60u);
    h.advance(0.005);
    h.advance(0.005);
    h.advance(0.005);  // 12 000 units in all: one frame, 2 000 carried
    EXPECT_EQ(h.frameIndex(), 61u);
    h.advance(8000.0 / 600000);  // with the 2 000 carried: exactly one more frame
    EXPECT_EQ(h.frameIndex(), 62u);
    h.frames(3);
    EXPECT_EQ(h.frameIndex(), 65u);
}

TEST(HarnessClock, TheFrameStepFollowsTheDirectorUnlessSet) {
    test::Harness h;
    EXPECT_EQ(h.frameStepUnits(), 10000);
    Director::instance()->setAnimationInterval(1.0 / 30);
    h.advance(1.0);
    EXPECT_EQ(h.frameIndex(), 30u);
    // A step set here overrides the director's interval: 1 s at 0.1 s a step adds 10 frames to the
    // 30 already run.
    h.setFrameStep(0.1);
    h.advance(1.0);
    EXPECT_EQ(h.frameIndex(), 40u);
    EXPECT_DOUBLE_EQ(h.now(), 2.0);
}

TEST(HarnessClock, AdvanceUntilStopsAtTheFrameThePredicateHoldsOrAtTheLimit) {
    test::Harness h;
    EXPECT_TRUE(h.advanceUntil([&] { return h.frameIndex() >= 42; }, 10.0));
    EXPECT_EQ(h.frameIndex(), 42u);
    // The predicate is tried before any frame runs, so the index stays at 42.
    EXPECT_TRUE(h.advanceUntil([] { return true; }, 10.0));
    EXPECT_EQ(h.frameIndex(), 42u);
    // The limit of 0.5 s allows 30 frames, and 42 + 30 = 72.
    EXPECT_FALSE(h.advanceUntil([] { return false; }, 0.5));
    EXPECT_EQ(h.frameIndex(), 72u);
}

TEST(HarnessReset, EachHarnessStartsAFreshEngineWithRandomSeededOne) {
    std::srand(1);
    int first = std::rand();
    Scheduler* old;
    {
        test::Harness h;
        h.runScene(Scene::create());
        h.frames(5);
        old = Director::instance()->getScheduler();
        // Disturbs the generator, so that a matching first number later proves the new harness
        // seeded it again.
        std::srand(99);
    }
    test::Harness h;
    EXPECT_EQ(std::rand(), first);
    EXPECT_EQ(Director::instance()->getRunningScene(), nullptr);
    EXPECT_EQ(h.frameIndex(), 0u);
    (void)old;
    h.seedRandom(1);
    EXPECT_EQ(std::rand(), first);
}

TEST(HarnessReset, ObjectsStillAliveAtTheEndFailTheTestWhenAsked) {
    Node* leaked = nullptr;
    // The check happens as the harness is destroyed, so the harness lives in a block inside the
    // macro. The node pointer is declared outside, so that the node can outlive the harness and
    // still be deleted afterwards.
    EXPECT_NONFATAL_FAILURE(
        {
            test::Harness h;
            h.failOnLeaks();
            leaked = new Node;
        },
        "1 engine objects still alive");
    delete leaked;
}

TEST(HarnessObservation, TheLogCaptureSeparatesEngineLines) {
    test::Harness h;
    engine::log("game %d", 1);
    detail::engineLog("something odd");
    engine::log("game %d again", 2);
    // Engine messages carry the prefix "engine: " and appear here in order with the others;
    // systemLines() leaves them out.
    EXPECT_EQ(h.log().lines(), (std::vector<std::string>{"game 1", "engine: something odd", "game 2 again"}));
    EXPECT_EQ(h.log().systemLines(), (std::vector<std::string>{"game 1", "game 2 again"}));
    EXPECT_TRUE(h.log().contains("odd"));
    EXPECT_EQ(h.log().count("game"), 2u);
    h.log().clear();
    EXPECT_TRUE(h.log().lines().empty());
}

TEST(HarnessObservation, ThePostRecorderSeesPostsAfterEarlierObserversWithTheirPayload) {
    test::Harness h;
    Retained<NotificationCenter> centre(NotificationCenter::create());
    std::vector<std::string> order;
    struct Early : EngineObject {
        std::vector<std::string>* order;
        void on(EngineObject*) { order->push_back("early"); }
    };
    Retained<Early> early(new Early);
    // Gives up the hold that came with `new`, so that the Retained is the only owner and frees the
    // object at the end.
    early->release();
    early->order = &order;
    centre->addObserver(early.get(), handler(&Early::on), "A");
    {
        // Naming "A" twice must not record its posts twice. "C" is not in the list, so five posts
        // give four entries.
        test::PostRecorder recorder = h.record(centre.get(), {"A", "B", "A"});
        h.frames(2);
        centre->post("A", Integer::create(7));
        centre->post("C");
        h.frame();
        centre->post("B", String::create("text"));
        centre->post("A");
        centre->post("B", Array::create());
        ASSERT_EQ(recorder.entries().size(), 4u);
        EXPECT_EQ(recorder.names(), (std::vector<std::string>{"A", "B", "A", "B"}));
        EXPECT_EQ(recorder.entries()[0].frame, 2u);
        EXPECT_EQ(recorder.entries()[0].kind, test::PayloadKind::Integer);
        EXPECT_EQ(recorder.entries()[0].intValue, 7);
        EXPECT_EQ(recorder.entries()[1].frame, 3u);
        EXPECT_EQ(recorder.entries()[1].text, "text");
        EXPECT_EQ(recorder.entries()[2].kind, test::PayloadKind::None);
        EXPECT_EQ(recorder.entries()[3].kind, test::PayloadKind::Other);
        EXPECT_EQ(recorder.count("A"), 2u);
        EXPECT_EQ(order.size(), 2u);
    }
    // The recorder's observers went away with it at the end of the block, while the earlier
    // observer of "A" is still there.
    EXPECT_EQ(centre->observerCount("B"), 0u);
    EXPECT_EQ(centre->observerCount("A"), 1u);
}

TEST(HarnessObservation, CountedTracksLiveInstancesPerClass) {
    test::Harness h;
    EXPECT_EQ(test::Counted<Probe>::live(), 0);
    // The engine has objects of its own, so the test compares against this starting count and not
    // against zero.
    size_t before = h.liveObjects();
    probes::make<Probe>();
    probes::make<Probe>();
    EXPECT_EQ(test::Counted<Probe>::live(), 2);
    EXPECT_EQ(h.liveObjects(), before + 2);
    // Only the pool holds the two probes, so draining it destroys both.
    h.drainPool();
    EXPECT_EQ(test::Counted<Probe>::live(), 0);
}

}  // namespace
