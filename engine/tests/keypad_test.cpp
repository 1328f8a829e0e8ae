/*
 * Checks which objects the director's keypad dispatcher calls for a key, and in what order. The
 * layers under test write their name and the key into an Events list, next to the enter and exit
 * events their base records, so comparing that list shows both who was called and when. A layer is
 * registered only while it is on the stage and has its keypad enabled; a plain delegate is added
 * by hand. Keys are sent through the harness.
 */
#include <gtest/gtest.h>

#include "engine/core/keypad.h"
#include "engine/testkit/harness.h"
#include "probes.h"

namespace {

using namespace engine;
using probes::Events;

// Writes each key into the shared event list under the layer's own name, and lets a test run code
// in the middle of a delivery through onBack.
struct KeyLayer : probes::RecordingNodeOf<Layer> {
    using RecordingNodeOf::RecordingNodeOf;
    void keyBackClicked() override {
        // Recorded before onBack runs, so whatever onBack sets off comes later in the list, as
        // "b:exit" does after "a:back".
        trace.events->push_back(trace.name + ":back");
        if (onBack) onBack();
    }
    void keyMenuClicked() override { trace.events->push_back(trace.name + ":menu"); }
    std::function<void()> onBack;
};

KeypadDispatcher& keypad() { return *Director::instance()->getKeypadDispatcher(); }

TEST(Keypad, KeysReachOnStageLayersWithTheKeypadEnabledInRegistrationOrder) {
    Events events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    auto* first = probes::make<KeyLayer>(&events, "first");
    auto* second = probes::make<KeyLayer>(&events, "second");
    auto* silent = probes::make<KeyLayer>(&events, "silent");
    first->setKeypadEnabled(true);
    EXPECT_EQ(keypad().delegateCount(), 0u);  // not on the stage yet
    // second is the earlier child, but first registers on entering the stage and second only when
    // it is enabled below. The expected order therefore differs from the child order.
    scene->addChild(second);
    scene->addChild(first);
    scene->addChild(silent);
    second->setKeypadEnabled(true);
    events.clear();
    h.keys().back();
    h.keys().menu();
    EXPECT_EQ(events, (Events{"first:back", "second:back", "first:menu", "second:menu"}));

    // The scene's reference may be the last one, and first is added again further down, so the
    // test holds one of its own.
    Retained<KeyLayer> keep(first);
    first->removeFromParent();
    EXPECT_FALSE(keypad().hasDelegate(first));
    second->setKeypadEnabled(false);
    events.clear();
    h.keys().back();
    EXPECT_TRUE(events.empty());
    // first kept its enabled state while off the stage: entering again registers it without
    // another setKeypadEnabled call.
    scene->addChild(first);
    events.clear();
    h.keys().back();
    EXPECT_EQ(events, (Events{"first:back"}));
}

TEST(Keypad, ChangesDuringADeliveryTakeEffectFromTheNextKey) {
    Events events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    auto* a = probes::make<KeyLayer>(&events, "a");
    auto* b = probes::make<KeyLayer>(&events, "b");
    auto* c = probes::make<KeyLayer>(&events, "c");
    for (KeyLayer* layer : {a, b}) {
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
    }
    // Enabled off the stage, so c is not registered until onBack adds it to the scene.
    c->setKeypadEnabled(true);
    a->onBack = [&] {
        b->removeFromParent();  // exits: unregistered, not called in this delivery
        scene->addChild(c);     // registered: first called by the next key
        // The changes are for the first key only; left set, the second key would add c to the
        // scene again.
        a->onBack = nullptr;
    };
    events.clear();
    h.keys().back();
    EXPECT_EQ(events, (Events{"a:back", "b:exit", "b:cleanup", "c:enter", "c:entered"}));
    events.clear();
    h.keys().back();
    EXPECT_EQ(events, (Events{"a:back", "c:back"}));
}

TEST(Keypad, KeysAreDeliveredWhileTheDirectorIsPausedAndALayerMayRemoveItself) {
    test::Harness h;
    h.failOnLeaks();
    Events events;
    Scene* scene = probes::runningScene();
    auto* layer = probes::make<KeyLayer>(&events, "l");
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    h.frame();  // the scene now owns the layer alone
    layer->onBack = [&] { layer->removeFromParent(); };
    h.pauseDirector();
    h.keys().back();
    // No frame runs between the key and this check, so the layer has to be gone by the time the
    // delivery returns.
    EXPECT_EQ(test::Counted<probes::RecordingNodeOf<Layer>>::live(), 0);
    EXPECT_EQ(keypad().delegateCount(), 0u);
}

TEST(Keypad, ADelegateThatIsNotANodeIsCalledUntilItIsDestroyed) {
    Events events;
    test::Harness h;
    // Shows that a delegate needs no node behind it. Nothing below removes it by hand: leaving the
    // block must take it off the dispatcher, or the second menu key would call a destroyed object.
    struct Listener : KeypadDelegate {
        Events* events;
        void keyMenuClicked() override { events->push_back("menu"); }
    };
    {
        Listener listener;
        listener.events = &events;
        EXPECT_TRUE(keypad().addDelegate(&listener));
        // A second registration is refused, so one key still gives one "menu".
        EXPECT_FALSE(keypad().addDelegate(&listener));
        h.keys().menu();
    }
    EXPECT_EQ(keypad().delegateCount(), 0u);
    h.keys().menu();
    EXPECT_EQ(events, (Events{"menu"}));
}

}  // namespace
