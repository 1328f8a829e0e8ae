/*
 * Sends scripted touches through the harness to the director's TouchDispatcher and compares the
 * calls that arrive, in order, with an expected list. TouchLayer writes each call as a short
 * string into a list shared by the layers of one world, so the list shows the order between layers
 * too. The dispatcher knows two kinds of delegates: targeted ones get single touches and claim
 * them in touchBegan, standard ones get sets of touches. The later tests check the steps of the
 * touch driver itself and how WidgetLayer claims touches for its widgets. The Harness has to be
 * made before the scene and its layers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/touch.h"
#include "engine/testkit/harness.h"
#include "engine/ui/widget_layer.h"
#include "probes.h"

namespace {

using namespace engine;
using probes::Events;

// Joins the ids with commas in the order of the set, such as "0,1" for two fingers. That order is
// part of what the tests compare.
std::string ids(const TouchSet& touches) {
    std::string out;
    for (const Touch* t : touches) out += (out.empty() ? "" : ",") + std::to_string(t->getId());
    return out;
}

// A layer that records its touch calls as "name:kind ids".
struct TouchLayer : Layer {
    TouchLayer(Events* events, std::string name) : events_(events), name_(std::move(name)) {
        init();
    }
    // Records the call first, then runs the hook, then answers the claim, so the record stands
    // even when the hook removes a layer. An empty claims declines the touch, and a touch that is
    // declined brings no moved or ended call.
    bool touchBegan(Touch* t) override {
        note("began", std::to_string(t->getId()));
        if (onBegan) onBegan();
        return claims && claims(t);
    }
    void touchMoved(Touch* t) override { note("moved", std::to_string(t->getId())); }
    void touchEnded(Touch* t) override { note("ended", std::to_string(t->getId())); }
    void touchCancelled(Touch* t) override { note("cancelled", std::to_string(t->getId())); }
    // The form for standard delegates. It returns nothing, so a standard layer cannot claim or
    // swallow a touch.
    void touchesBegan(const TouchSet& s) override {
        note("began", ids(s));
        if (onBegan) onBegan();
    }
    void touchesMoved(const TouchSet& s) override { note("moved", ids(s)); }
    void touchesEnded(const TouchSet& s) override { note("ended", ids(s)); }
    void touchesCancelled(const TouchSet& s) override { note("cancelled", ids(s)); }
    // Both forms of callback write the same format, such as "left:began 0", so an expected list
    // reads alike for targeted and standard layers.
    void note(const char* kind, const std::string& which) {
        events_->push_back(name_ + ":" + kind + " " + which);
    }

    // Not owned. The layers of one world share it, which is what makes the order between them
    // visible.
    Events* events_;
    std::string name_;
    // Asked once for each touch, when it begins. Later calls for that touch follow from the
    // answer.
    std::function<bool(Touch*)> claims;
    // Runs in the middle of a dispatch, which lets a test change the set of delegates while the
    // dispatcher is walking through it.
    std::function<void()> onBegan;
};

// The running scene with recording layers on it.
struct World {
    Events events;
    Scene* scene = probes::runningScene();

    // Makes a layer that gets single touches. By default it claims every one; a test passes its
    // own function to decline or to choose by location.
    TouchLayer* targeted(
        const std::string& name, int priority, bool swallows,
        std::function<bool(Touch*)> claims = [](Touch*) { return true; }) {
        TouchLayer* layer = make(name);
        layer->setTouchMode(TouchMode::OneByOne);
        layer->setTouchPriority(priority);
        layer->setSwallowsTouches(swallows);
        layer->claims = std::move(claims);
        // Comes last: make() has already put the layer on the running scene, so enabling touch
        // registers it, with the mode, priority and swallowing set above.
        layer->setTouchEnabled(true);
        return layer;
    }
    // Leaves the touch mode at its default, under which the layer gets whole sets of touches.
    TouchLayer* standard(const std::string& name, int priority) {
        TouchLayer* layer = make(name);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        return layer;
    }
    // Adds the layer to the scene at once, because a layer off the stage is not registered. The
    // order of these calls is thus the order of registration, on which the rule for equal
    // priorities depends.
    TouchLayer* make(const std::string& name) {
        auto* layer = probes::make<TouchLayer>(&events, name);
        scene->addChild(layer);
        return layer;
    }
};

TouchDispatcher& dispatcher() { return *Director::instance()->getTouchDispatcher(); }

// Each case plays a short script and compares the whole list, so an extra call fails just as a
// missing one does.
TEST(TouchDispatch, FollowsTheOrderClaimAndSwallowRules) {
    struct Case {
        const char* what;
        std::function<void(World&, test::Harness&)> play;
        Events expected;
    };
    // Declines every touch, so a targeted layer records the beginning and leaves the touch to the
    // delegates after it.
    const auto none = [](Touch*) { return false; };
    const Case cases[] = {
        {"targeted first, priority ascending, newest first at equal priority",
         [&](World& w, test::Harness& h) {
             // Registered in mixed order on purpose: neither the order of these lines nor its
             // reverse gives the expected list. Even s0 comes after t5, because targeted layers go
             // before standard ones whatever their priority.
             w.standard("s99", 99);
             w.targeted("t5", 5, false, none);
             w.standard("s0", 0);
             w.targeted("t-1", -1, false, none);
             w.targeted("t5new", 5, false, none);
             h.touch().down({10, 10});
         },
         {"t-1:began 0", "t5new:began 0", "t5:began 0", "s0:began 0", "s99:began 0"}},
        {"a swallowing claimant keeps the touch from later delegates for its whole life",
         [&](World& w, test::Harness& h) {
             w.standard("s", 99);
             // Registered before "left" but asked after it, since 7 is above 1. It sees finger 1
             // only because "left" declines x = 200, and by swallowing that finger it keeps it
             // from "s".
             w.targeted("late", 7, true);
             w.targeted("left", 1, true, [](Touch* t) { return t->getLocation().x < 100; });
             h.touch().down({50, 0}, 0);
             h.touch().down({200, 0}, 1);
             // Finger 0 goes straight to its claimant. "late" is not asked again, although it
             // would claim any touch.
             h.touch().move({60, 0}, 0);
             h.touch().move({210, 0}, 1);
             h.touch().up({60, 0}, 0);
             h.touch().up({210, 0}, 1);
         },
         {"left:began 0", "left:began 1", "late:began 1", "left:moved 0", "late:moved 1",
          "left:ended 0", "late:ended 1"}},
        {"a claimant that does not swallow shares the touch",
         [&](World& w, test::Harness& h) {
             w.standard("s", 99);
             // Claims without swallowing, so the standard layer still gets the same touch, after
             // the targeted one.
             w.targeted("t", 0, false);
             h.touch().tapAt({1, 1});
         },
         {"t:began 0", "s:began 0", "t:ended 0", "s:ended 0"}},
        {"a delegate removed during a dispatch is not called again",
         [&](World& w, test::Harness& h) {
             TouchLayer* victim = w.standard("victim", 5);
             TouchLayer* first = w.targeted("first", 0, false, none);
             // "victim" is switched off before its turn in the same dispatch and must be passed
             // over. "first" declined the touch, so the lifting finger reaches nobody and the list
             // ends after one entry.
             first->onBegan = [victim] { victim->setTouchEnabled(false); };
             h.touch().tapAt({1, 1});
         },
         {"first:began 0"}},
        {"a delegate added during a dispatch takes part from the next event",
         [&](World& w, test::Harness& h) {
             TouchLayer* first = w.targeted("first", 0, false, none);
             first->onBegan = [&w, first] {
                 first->onBegan = nullptr;
                 w.standard("added", 1);
             };
             h.touch().down({1, 1});
             h.touch().up({1, 1});
         },
         {"first:began 0", "added:ended 0"}},
        {"a claimant that left the stage gets nothing more and the touch stays swallowed",
         [&](World& w, test::Harness& h) {
             w.standard("s", 99);
             TouchLayer* t = w.targeted("t", 0, true);
             h.touch().down({1, 1});
             // Taken off the stage while it holds finger 0. The move reaches neither it nor "s",
             // because the touch stays swallowed although its claimant is gone.
             t->removeFromParentAndCleanup(false);
             h.touch().move({2, 2});
             // Back on the stage before the finger lifts, but the old claim is not restored, so no
             // ended call comes for it. The tap after that is a new touch and is claimed in the
             // usual way.
             w.scene->addChild(t);
             h.touch().up({2, 2});
             h.touch().tapAt({3, 3});
         },
         {"t:began 0", "t:began 0", "t:ended 0"}},
        {"touches are delivered while the director is paused",
         [&](World& w, test::Harness& h) {
             w.targeted("t", 0, true);
             // Paused before the touch begins, so both the beginning and the end arrive while the
             // director stands still.
             h.pauseDirector();
             h.touch().tapAt({1, 1});
         },
         {"t:began 0", "t:ended 0"}},
        {"cancel reaches claimants and standard delegates",
         [&](World& w, test::Harness& h) {
             w.standard("s", 99);
             w.targeted("t", 0, false);
             h.touch().down({1, 1});
             // Cancelling reaches the same delegates as a normal end, and in the same order:
             // claimants before standard delegates.
             h.touch().cancel();
         },
         {"t:began 0", "s:began 0", "t:cancelled 0", "s:cancelled 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness for each case, so delegates, fingers and pause state do not carry over
        // into the next one.
        test::Harness h;
        World w;
        c.play(w, h);
        EXPECT_EQ(w.events, c.expected);
    }
}

TEST(TouchDispatch, LayersRegisterOnlyWhileOnTheStageAndWithTheirSettings) {
    test::Harness h;
    Events events;
    auto* layer = probes::make<TouchLayer>(&events, "l");
    // Enabled before the layer has a scene: the wish is kept, but nothing is registered until the
    // layer enters the stage.
    layer->setTouchEnabled(true);
    EXPECT_EQ(dispatcher().delegateCount(), 0u);
    Scene* scene = probes::runningScene();
    scene->addChild(layer);
    EXPECT_TRUE(dispatcher().hasDelegate(layer));
    layer->setTouchMode(TouchMode::OneByOne);  // registered anew, as targeted
    // A targeted layer needs this claim. Without it the tap would give "l:began 0" and no ended
    // call.
    layer->claims = [](Touch*) { return true; };
    h.touch().tapAt({5, 5});
    EXPECT_EQ(events, (Events{"l:began 0", "l:ended 0"}));
    // Leaving the stage takes the layer out of the dispatcher, without a call to
    // setTouchEnabled(false).
    layer->removeFromParent();
    EXPECT_EQ(dispatcher().delegateCount(), 0u);
    // A null delegate is refused with false instead of being stored.
    EXPECT_FALSE(dispatcher().addStandardDelegate(nullptr, 0));
}

TEST(TouchDispatch, TouchesCarryTheirLocationsAndConvertToNodeSpace) {
    test::Harness h;
    // A delegate that is not a node and so is registered by hand. It keeps the values of the
    // latest move, each one overwriting those of the move before.
    struct Grab : TouchDelegate {
        Point start, previous, location, delta, inView, local;
        Node* node = nullptr;
        void touchesMoved(const TouchSet& s) override {
            start = s[0]->getStartLocation();
            previous = s[0]->getPreviousLocation();
            location = s[0]->getLocation();
            delta = s[0]->getDelta();
            inView = s[0]->getLocationInView();
            local = node->convertTouchToNodeSpace(s[0]);
        }
    } grab;
    // Not part of any scene, so the conversion depends only on the position and scale set here.
    Retained<Node> node(Node::create());
    node->setPosition(100, 50);
    node->setScale(2);
    grab.node = node.get();
    dispatcher().addStandardDelegate(&grab, 0);
    h.touch().down({110, 60});
    h.touch().move({120, 70});
    // The second move sets the start and the previous location apart: the start stays (110, 60)
    // while the previous location becomes (120, 70).
    h.touch().move({140, 90});
    EXPECT_EQ(grab.start, (Point{110, 60}));
    EXPECT_EQ(grab.previous, (Point{120, 70}));
    EXPECT_EQ(grab.location, (Point{140, 90}));
    EXPECT_EQ(grab.delta, (Point{20, 20}));
    // View coordinates count y from the top: in a view 720 high, 720 - 90 = 630.
    EXPECT_EQ(grab.inView, (Point{140, 630}));
    // Undoes the position, then the scale: (140 - 100) / 2 = 20 and (90 - 50) / 2 = 20. It equals
    // the delta by coincidence.
    EXPECT_EQ(grab.local, (Point{20, 20}));
    h.touch().up({140, 90});
}

TEST(TouchDriver, PinchMovesBothFingersInEachEvent) {
    test::Harness h;
    struct Pinch : TouchDelegate {
        Events events;
        // Adds the horizontal distance between the two fingers when both are in the set. Had the
        // driver moved them one after the other, the entries would name single ids and show no
        // distance.
        void record(const char* kind, const TouchSet& s) {
            std::string e = std::string(kind) + " " + ids(s);
            if (s.size() == 2)
                e += " at " + std::to_string(int(s[1]->getLocation().x - s[0]->getLocation().x));
            events.push_back(e);
        }
        void touchesBegan(const TouchSet& s) override { record("began", s); }
        void touchesMoved(const TouchSet& s) override { record("moved", s); }
        void touchesEnded(const TouchSet& s) override { record("ended", s); }
    } pinch;
    dispatcher().addStandardDelegate(&pinch, 99);
    uint64_t before = h.frameIndex();
    // The distance grows from 100 to 200 in 5 steps of 20. Around x = 640 the fingers go from 590
    // and 690 to 540 and 740.
    h.touch().pinch({640, 360}, 100, 200, 5);
    EXPECT_EQ(pinch.events, (Events{"began 0,1 at 100", "moved 0,1 at 120", "moved 0,1 at 140",
                                    "moved 0,1 at 160", "moved 0,1 at 180", "moved 0,1 at 200",
                                    "ended 0,1 at 200"}));
    // One frame for each of the five moves; the beginning and the end take none.
    EXPECT_EQ(h.frameIndex() - before, 5u);
    EXPECT_EQ(h.touch().fingersDown(), 0u);
}

TEST(TouchDriver, DragMovesInEqualStepsWithFramesBetween) {
    test::Harness h;
    struct Drag : TouchDelegate {
        std::vector<std::pair<uint64_t, float>> moves;
        void touchesMoved(const TouchSet& s) override {
            // Stores the frame with the position, so the test sees the timing of the moves as well
            // as their size.
            moves.emplace_back(Director::instance()->frameIndex(), s[0]->getLocation().x);
        }
    } drag;
    dispatcher().addStandardDelegate(&drag, 0);
    // Four steps over 100 pixels are 25 each, with 2 frames for each step, so the moves fall on
    // frames 2, 4, 6 and 8. These are absolute numbers and rely on a new harness that starts at
    // frame 0.
    h.touch().drag({0, 0}, {100, 0}, 4, 2);
    EXPECT_EQ(drag.moves, (std::vector<std::pair<uint64_t, float>>{
                              {2, 25.0f}, {4, 50.0f}, {6, 75.0f}, {8, 100.0f}}));
}

// ---- the UI layer's claim ----

struct UiWorld {
    Events events;
    Scene* scene = probes::runningScene();
    WidgetLayer* ui = WidgetLayer::create();
    TouchLayer* battle = probes::make<TouchLayer>(&events, "battle");
    Widget* button = Widget::create();

    // Sets up the battle layer as a standard delegate, which hears whatever the UI layer does not
    // swallow. An empty event list therefore means that the UI layer took the touch.
    UiWorld() {
        scene->addChild(battle);
        battle->setTouchPriority(99);
        battle->setTouchEnabled(true);
        scene->addChild(ui, 2);
        button->setSize({100, 50});
        button->setPosition(200, 100);  // centred: (150, 75) to (250, 125)
        button->setTouchEnabled(true);
        ui->addWidget(button);
    }
};

// Each case changes one thing about the button or adds a panel, then presses and lifts one finger.
// The edge counts as inside: with the right side at x = 250, the point (250, 125) claims and (251,
// 100) does not.
TEST(WidgetLayerTouch, ClaimsAndSwallowsOnlyTouchesOnAQualifyingWidget) {
    struct Case {
        const char* what;
        std::function<void(UiWorld&)> arrange;
        Point at;
        bool claimed;
    };
    const Case cases[] = {
        {"on the widget", [](UiWorld&) {}, {200, 100}, true},
        {"on its edge", [](UiWorld&) {}, {250, 125}, true},
        {"beside it", [](UiWorld&) {}, {251, 100}, false},
        {"invisible", [](UiWorld& w) { w.button->setVisible(false); }, {200, 100}, false},
        {"touch disabled", [](UiWorld& w) { w.button->setTouchEnabled(false); }, {200, 100}, false},
        {"disabled", [](UiWorld& w) { w.button->setEnabled(false); }, {200, 100}, false},
        {"an invisible ancestor",
         [](UiWorld& w) {
             Widget* panel = Widget::create();
             w.ui->addWidget(panel);
             // The button is held while it has no parent, as removing it could drop the last
             // reference. Once the panel has it, the extra reference is given back.
             w.button->retain();
             w.button->removeFromParent();
             panel->addChild(w.button);
             w.button->release();
             // The button's own visible flag stays set, so the claim has to look at the ancestors
             // too.
             panel->setVisible(false);
         },
         {200, 100},
         false},
        {"a touch-disabled panel on top is transparent",
         [](UiWorld& w) {
             Widget* panel = Widget::create();
             panel->setSize({1280, 720});
             // With the anchor in its lower left corner the panel covers the area from (0, 0) to
             // (1280, 720), and with it the button.
             panel->setAnchorPoint({0, 0});
             w.ui->addWidget(panel);
         },
         {200, 100},
         true},
        {"a touch-enabled panel on top claims",
         [](UiWorld& w) {
             Widget* panel = Widget::create();
             panel->setSize({1280, 720});
             panel->setAnchorPoint({0, 0});
             // The difference from the case before: enabled, the panel claims. The touch at (600,
             // 600) is far from the button, so only the panel can be the claimant.
             panel->setTouchEnabled(true);
             w.ui->addWidget(panel);
         },
         {600, 600},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Harness h;
        UiWorld w;
        c.arrange(w);
        h.touch().down(c.at);
        EXPECT_EQ(w.ui->getClaimant() != nullptr, c.claimed);
        h.touch().up(c.at);
        // The claim lasts from the press to the lift of the finger, so it is gone here in every
        // case.
        EXPECT_EQ(w.ui->getClaimant(), nullptr);
        // A touch belongs wholly to one side: when it is claimed, the battle layer hears neither
        // its beginning nor its end.
        EXPECT_EQ(w.events, c.claimed ? Events{} : (Events{"battle:began 0", "battle:ended 0"}));
    }
}

TEST(WidgetLayerTouch, FollowsOneFingerAtATimeAndTheTopmostWidgetClaims) {
    test::Harness h;
    UiWorld w;
    Widget* top = Widget::create();
    top->setSize({20, 20});
    // The button's lower left corner is at (150, 75), so this widget covers the world points from
    // (190, 90) to (210, 110). The point (160, 80) used below lies in the button but outside it.
    top->setPosition(50, 25);  // in the button: the world point (200, 100)
    top->setTouchEnabled(true);
    w.button->addChild(top);  // children are above their parent
    EXPECT_EQ(w.ui->findClaimant({200, 100}), top);
    EXPECT_EQ(w.ui->findClaimant({160, 80}), w.button);
    h.touch().down({200, 100}, 0);
    h.touch().down({160, 80}, 1);  // a second finger passes the UI layer
    EXPECT_EQ(w.ui->getClaimant(), top);
    // The button lies under finger 1 and would qualify, yet the battle layer gets that finger
    // because the UI layer is still busy with finger 0.
    EXPECT_EQ(w.events, (Events{"battle:began 1"}));
    h.touch().up({200, 100}, 0);
    h.touch().up({160, 80}, 1);
}

}  // namespace
