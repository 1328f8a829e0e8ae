/*
 * Tests reference counting, autorelease pools, the engine thread queue and the reset hooks. Small
 * objects report their destruction through a counter owned by the test, which makes the moment of
 * deletion visible. The queue and hook tests record the order in which their callbacks run. The
 * live count, the queue and the hooks are shared by the process, so a test must leave nothing of
 * its own behind.
 */
#include <gtest/gtest.h>

#include "engine/base/engine_thread.h"
#include "engine/base/object.h"

namespace {

struct Probe : engine::EngineObject {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};

TEST(EngineObject, ReleaseToZeroDeletesAndLiveCountFollows) {
    int deaths = 0;
    // Compared as a difference, because other objects may already be alive.
    size_t before = engine::EngineObject::liveCount();
    auto* p = new Probe(&deaths);
    EXPECT_EQ(engine::EngineObject::liveCount(), before + 1);
    p->retain();
    EXPECT_EQ(p->retainCount(), 2u);
    p->release();
    EXPECT_EQ(deaths, 0);
    p->release();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(engine::EngineObject::liveCount(), before);
}

TEST(EngineObject, ObjectIdsIncrease) {
    engine::ScopedPool pool;
    int deaths = 0;
    auto* a = new Probe(&deaths);
    auto* b = new Probe(&deaths);
    EXPECT_LT(a->objectId(), b->objectId());
    a->autorelease();
    b->autorelease();
}

TEST(AutoreleasePool, ScopedPoolReleasesInOrderAndTwiceForTwoAutoreleases) {
    int deaths = 0;
    Probe* p;
    {
        engine::ScopedPool pool;
        p = new Probe(&deaths);
        // The count is now 2, enough to cover both pending releases. autorelease() itself lowers
        // nothing until the pool closes, when the two releases bring the count to 0 and delete the
        // object once.
        p->retain();
        p->autorelease();
        p->autorelease();  // two pending releases
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(AutoreleasePool, ObjectsAutoreleasedWhileDrainingAreDrainedToo) {
    struct Chain : engine::EngineObject {
        explicit Chain(int* d, int depth) : d_(d), depth_(depth) {}
        ~Chain() override {
            ++*d_;
            // Adds to the pool that is being drained at this moment. Depths 3, 2, 1 and 0 each die
            // once, which makes 4, so draining has to go on until no entries are left.
            if (depth_ > 0) (new Chain(d_, depth_ - 1))->autorelease();
        }
        int* d_;
        int depth_;
    };
    int deaths = 0;
    {
        engine::ScopedPool pool;
        (new Chain(&deaths, 3))->autorelease();
    }
    EXPECT_EQ(deaths, 4);
}

TEST(EngineThreadQueue, EntriesPostedWhileDrainingWaitForTheNextDrain) {
    std::vector<int> order;
    engine::runOnEngineThread([&] {
        order.push_back(1);
        // Posted during the first drain, so it must wait for the second. Without this rule an
        // entry that posts itself again would never let a drain finish.
        engine::runOnEngineThread([&] { order.push_back(3); });
    });
    engine::runOnEngineThread([&] { order.push_back(2); });
    EXPECT_EQ(engine::detail::drainEngineThreadQueue(), 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(engine::detail::drainEngineThreadQueue(), 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ResetHooks, RunNewestFirstAndOnlyOnce) {
    std::vector<int> order;
    engine::detail::addResetHook([&] { order.push_back(1); });
    engine::detail::addResetHook([&] { order.push_back(2); });
    engine::detail::resetEngineState();
    // Hooks are used up by the first reset, so the order stays {2, 1}. It also means that no later
    // reset calls these lambdas after the vector they refer to is gone.
    engine::detail::resetEngineState();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

}  // namespace
