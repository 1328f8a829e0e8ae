/*
 * Pins down how the notification centre delivers events, above all when subscriptions change while
 * a post is running. Listeners append their name and the kind of payload to a shared log, then run
 * an optional action that may add, remove, destroy or post again from inside the callback. The
 * expected log shows who was called and in what order. Most listeners live on the stack and are
 * unsubscribed before their test ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/notification.h"
#include "engine/base/values.h"

using namespace engine;

namespace {

// Logs first and acts second, so a call shows up in the log even if its action changes the
// subscriptions.
struct Listener : EngineObject {
    Listener(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void onEvent(EngineObject* object) {
        log_->push_back(name_ + (object ? ":obj" : ":null"));
        if (action) action();
    }
    std::vector<std::string>* log_;
    std::string name_;
    std::function<void()> action;
};

class NotificationTest : public ::testing::Test {
protected:
    // Declared before the centre so that the pool is already open when create() runs.
    ScopedPool pool;
    NotificationCenter* centre = NotificationCenter::create();
    std::vector<std::string> log;
};

TEST_F(NotificationTest, ListenersRunInRegistrationOrderAndNullPayloadArrivesAsNull) {
    Listener a(&log, "a"), b(&log, "b");
    centre->addEventListener("E", &b, handler(&Listener::onEvent));
    centre->addEventListener("E", &a, handler(&Listener::onEvent));
    centre->post("E");
    centre->post("E", Integer::create(1));
    centre->post("Other");
    EXPECT_EQ(log, (std::vector<std::string>{"b:null", "a:null", "b:obj", "a:obj"}));
    centre->removeAllObservers(&a);
    centre->removeAllObservers(&b);
}

TEST_F(NotificationTest, SecondSubscriptionOfTheSameTargetAndNameIsKeptOnce) {
    Listener a(&log, "a"), b(&log, "b");
    // addObserver takes the target first and the name last, the reverse of addEventListener. It
    // returns false for a duplicate and leaves the first entry in its place, so "a" is still
    // called once and before "b".
    EXPECT_TRUE(centre->addObserver(&a, handler(&Listener::onEvent), "E"));
    centre->addObserver(&b, handler(&Listener::onEvent), "E");
    EXPECT_FALSE(centre->addObserver(&a, handler(&Listener::onEvent), "E"));
    EXPECT_EQ(centre->observerCount("E"), 2u);
    centre->post("E");
    EXPECT_EQ(log, (std::vector<std::string>{"a:null", "b:null"}));
    centre->removeAllObservers(&a);
    centre->removeAllObservers(&b);
}

// A removal takes effect within the running post: "a" removes "c" before its turn comes, so "c" is
// never called. "b" may unsubscribe from inside its own callback.
TEST_F(NotificationTest, ListenerRemovedDuringAPostIsNotCalledLaterInThatPost) {
    Listener a(&log, "a"), b(&log, "b"), c(&log, "c");
    a.action = [&] { centre->removeEventListener("E", &c); };
    b.action = [&] { centre->removeEventListener("E", &b); };  // removes itself
    for (Listener* l : {&a, &b, &c}) centre->addEventListener("E", l, handler(&Listener::onEvent));
    centre->post("E");
    EXPECT_EQ(log, (std::vector<std::string>{"a:null", "b:null"}));
    centre->removeAllObservers(&a);
}

TEST_F(NotificationTest, ListenerAddedDuringAPostIsFirstCalledByTheNextPost) {
    Listener a(&log, "a"), b(&log, "b");
    a.action = [&] { centre->addEventListener("E", &b, handler(&Listener::onEvent)); };
    centre->addEventListener("E", &a, handler(&Listener::onEvent));
    centre->post("E");
    EXPECT_EQ(log, (std::vector<std::string>{"a:null"}));
    // Stops "a" from subscribing "b" again during the second post.
    a.action = nullptr;
    centre->post("E");
    EXPECT_EQ(log, (std::vector<std::string>{"a:null", "a:null", "b:null"}));
    centre->removeAllObservers(&a);
    centre->removeAllObservers(&b);
}

TEST_F(NotificationTest, TargetDestroyedDuringAPostIsDroppedAndSkipped) {
    // On the heap with a single reference, so the release in the killer's action really destroys
    // it in mid-post. The centre must not keep targets alive, or the victim would still be called
    // and counted.
    auto* victim = new Listener(&log, "v");
    Listener killer(&log, "k");
    killer.action = [&] { victim->release(); };
    centre->addEventListener("E", &killer, handler(&Listener::onEvent));
    centre->addEventListener("E", victim, handler(&Listener::onEvent));
    centre->post("E");
    EXPECT_EQ(log, (std::vector<std::string>{"k:null"}));
    EXPECT_EQ(centre->observerCount("E"), 1u);
    centre->removeAllObservers(&killer);
}

// The outer post calls "a", whose action posts again. The inner post runs "a" and "b" to its end,
// and only then does the outer one go on to "b", which gives a, a, b, b.
TEST_F(NotificationTest, NestedPostsEachUseTheirOwnSnapshot) {
    Listener a(&log, "a"), b(&log, "b");
    a.action = [&] {
        a.action = nullptr;
        centre->post("E");
    };
    centre->addEventListener("E", &a, handler(&Listener::onEvent));
    centre->addEventListener("E", &b, handler(&Listener::onEvent));
    centre->post("E");
    EXPECT_EQ(log, (std::vector<std::string>{"a:null", "a:null", "b:null", "b:null"}));
    centre->removeAllObservers(&a);
    centre->removeAllObservers(&b);
}

}  // namespace
