/*
 * Checks which widget gets a touch and what it is told, by sending simulated touches through the
 * harness to a WidgetLayer with a second touch layer behind it. The main test runs a table of
 * cases: each builds widgets with box, touches them, and is judged by the recorder's event list
 * and by the number of touches that reached the layer behind. That number shows whether a touch
 * was swallowed or let through. In the lists, 0 is began, 1 moved, 2 ended and 3 cancelled.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/texture_cache.h"
#include "engine/core/layer.h"
#include "engine/draw/sprite.h"
#include "engine/testkit/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget_layer.h"
#include "probes.h"

namespace {

using namespace engine;
using probes::Events;

// Records "<name>:<kind>" for every touch event of the widgets it listens to.
struct Recorder : EngineObject {
    void onTouch(EngineObject* sender, TouchEventType kind) {
        events.push_back(static_cast<Node*>(sender)->getName() + ":" +
                         std::to_string(static_cast<int>(kind)));
        // Called after the event is logged, so a hook that removes the widget cannot lose the
        // entry.
        if (hook) hook(static_cast<Widget*>(sender), kind);
    }
    void listen(Widget* w) { w->addTouchEventListener(this, handler(&Recorder::onTouch)); }
    Events events;
    std::function<void(Widget*, TouchEventType)> hook;
};

// A multi-touch layer behind the UI layer, as the battle scene.
struct Behind : Layer {
    static Behind* create() { return initialized(new Behind); }
    bool init() override {
        if (!Layer::init()) return false;
        // The priority has to place this layer after the WidgetLayer, because the cases expect it
        // to receive nothing when a widget claims the touch.
        setTouchPriority(99);
        setTouchEnabled(true);
        return true;
    }
    // Adds the number of touches and not of calls, as one call can carry several fingers.
    void touchesBegan(const TouchSet& touches) override { began += touches.size(); }
    size_t began = 0;
};

struct Stage {
    Scene* scene = nullptr;
    WidgetLayer* layer = nullptr;
    Behind* behind = nullptr;
};

// Needs a living harness, since it creates nodes and runs the scene. The widget layer gets z 2 and
// so lies above the other one. Callers add their widgets afterwards, when the scene is already
// running.
Stage makeStage(test::Harness& h) {
    Stage s;
    s.scene = Scene::create();
    s.behind = Behind::create();
    s.layer = WidgetLayer::create();
    s.scene->addChild(s.behind);
    s.scene->addChild(s.layer, 2);
    h.runScene(s.scene);
    return s;
}

// A touch-enabled widget of the size at the position (lower-left anchor).
template <class T = Widget>
T* box(const char* name, Node* parent, Point at, Size size) {
    T* w = T::create();
    w->setName(name);
    w->setAnchorPoint(Point::Zero);
    w->setPosition(at);
    w->setSize(size);
    // A widget with a renderer, such as a Button, would otherwise follow its content's size. No
    // picture is loaded here, so the touch area would not be the requested one.
    w->ignoreContentAdaptWithSize(false);
    w->setSize(size);
    w->setTouchEnabled(true);
    parent->addChild(w);
    return w;
}

// One row of the table. A row gets its own recorder, harness and stage, so the cases cannot affect
// each other.
struct TouchCase {
    const char* what;
    // Builds the widgets on the layer's root, listening with the recorder.
    std::function<void(test::Harness&, Stage&, Recorder&)> act;
    Events expected;
    // Touches that began and were not claimed by a widget.
    size_t behindBegan;
};

TEST(WidgetTouch, RulesOfClaimsThroughTheRealDispatcher) {
    const TouchCase cases[] = {
        {"the topmost sibling wins",
         [](test::Harness& h, Stage& s, Recorder& r) {
             r.listen(box("under", s.layer->getRoot(), {0, 0}, {100, 100}));
             r.listen(box("over", s.layer->getRoot(), {50, 50}, {100, 100}));
             // (60,60) lies in both boxes and goes to the one added later; (10,10) lies in "under"
             // alone.
             h.touch().tapAt({60, 60});
             h.touch().tapAt({10, 10});
         },
         {"over:0", "over:2", "under:0", "under:2"},
         0},
        {"a child lies above its parent",
         [](test::Harness& h, Stage& s, Recorder& r) {
             Widget* parent = box("parent", s.layer->getRoot(), {0, 0}, {100, 100});
             r.listen(parent);
             r.listen(box("child", parent, {10, 10}, {20, 20}));
             // The point is inside both, and the parent, though listened to, gets no copy of the
             // child's events.
             h.touch().tapAt({15, 15});
         },
         {"child:0", "child:2"},
         0},
        {"a root with touch off lets touches through to the layer behind",
         [](test::Harness& h, Stage& s, Recorder& r) {
             Widget* toast = box("toast", s.layer->getRoot(), {0, 0}, {1280, 720});
             // The covering widget neither claims the touch nor stops it, so the layer behind
             // counts one.
             toast->setTouchEnabled(false);
             r.listen(toast);
             h.touch().tapAt({640, 360});
         },
         {},
         1},
        {"a full-screen root with touch on swallows them",
         [](test::Harness& h, Stage& s, Recorder& r) {
             r.listen(box("spinner", s.layer->getRoot(), {0, 0}, {1280, 720}));
             h.touch().tapAt({640, 360});
         },
         {"spinner:0", "spinner:2"},
         0},
        {"a touch-disabled widget is transparent to those behind it",
         [](test::Harness& h, Stage& s, Recorder& r) {
             r.listen(box("back", s.layer->getRoot(), {0, 0}, {100, 100}));
             box("glass", s.layer->getRoot(), {0, 0}, {100, 100})->setTouchEnabled(false);
             h.touch().tapAt({50, 50});
         },
         {"back:0", "back:2"},
         0},
        {"a disabled ancestor blocks",
         [](test::Harness& h, Stage& s, Recorder& r) {
             Widget* panel = box("panel", s.layer->getRoot(), {0, 0}, {100, 100});
             // With touch off, the panel could not claim the touch anyway, which leaves its
             // disabled state as the reason why "inner" gets nothing. The touch is not swallowed
             // either: the layer behind counts it.
             panel->setTouchEnabled(false);
             panel->setEnabled(false);
             r.listen(box("inner", panel, {0, 0}, {50, 50}));
             h.touch().tapAt({10, 10});
         },
         {},
         1},
        {"an invisible ancestor blocks",
         [](test::Harness& h, Stage& s, Recorder& r) {
             Widget* panel = box("panel", s.layer->getRoot(), {0, 0}, {100, 100});
             // The inner widget is still visible by its own flag; the check has to go up through
             // its ancestors.
             panel->setVisible(false);
             r.listen(box("inner", panel, {0, 0}, {50, 50}));
             h.touch().tapAt({10, 10});
         },
         {},
         1},
        {"a point outside a clipping ancestor misses",
         [](test::Harness& h, Stage& s, Recorder& r) {
             auto* clip = box<Layout>("clip", s.layer->getRoot(), {0, 0}, {100, 100});
             // Keeps the clip itself from claiming the second tap or swallowing the first. "wide"
             // spans x from 50 to 250, of which only the part up to 100 can be touched.
             clip->setTouchEnabled(false);
             clip->setClippingEnabled(true);
             r.listen(box("wide", clip, {50, 0}, {200, 50}));
             h.touch().tapAt({150, 10});  // on "wide", outside the clip
             h.touch().tapAt({60, 10});
         },
         {"wide:0", "wide:2"},
         1},
        {"a drag off a button ends cancelled",
         [](test::Harness& h, Stage& s, Recorder& r) {
             auto* button = box<Button>("btn", s.layer->getRoot(), {100, 100}, {50, 50});
             r.listen(button);
             r.hook = [](Widget* w, TouchEventType kind) {
                 if (kind == TouchEventType::Began) {
                     // The button has to switch to its pressed state before it calls the listener.
                     EXPECT_EQ(static_cast<Button*>(w)->getDisplayedState(), ButtonState::Pressed);
                 }
             };
             h.touch().tapOff(button);
             EXPECT_EQ(button->getDisplayedState(), ButtonState::Normal);
         },
         {"btn:0", "btn:3"},
         0},
        {"moves reach the claimant wherever the finger is",
         [](test::Harness& h, Stage& s, Recorder& r) {
             r.listen(box("btn", s.layer->getRoot(), {0, 0}, {50, 50}));
             // Both moves are reported although the finger leaves the box of 50 x 50. The release
             // outside makes the end a 3 and not a 2.
             h.touch().drag({10, 10}, {400, 400}, 2, 1);
         },
         {"btn:0", "btn:1", "btn:1", "btn:3"},
         0},
        {"a drag past the take-over distance in a scroll view cancels the button and scrolls",
         [](test::Harness& h, Stage& s, Recorder& r) {
             auto* scroll = box<ScrollView>("scroll", s.layer->getRoot(), {0, 0}, {200, 200});
             scroll->setInnerContainerSize({200, 600});
             // The scroll view is listened to as well, and the expected list has no entry from it:
             // taking over sends it no touch event.
             r.listen(scroll);
             // The content is 600 high in a view of 200. With its top in view the inner container
             // sits at 200 - 600 = -400, so the button at 500 covers y from 100 to 200 and the
             // touch at (100,100) lands on it.
             r.listen(box<Button>("btn", scroll, {0, 500}, {200, 100}));
             const float y0 = scroll->getInnerContainer()->getPositionY();
             h.touch().down({100, 100});
             h.touch().move({100, 105});  // 5 points: still the button's
             h.touch().move({100, 115});  // 15 points: the view takes over
             h.touch().move({100, 135});
             EXPECT_EQ(s.layer->getScrollOwner(), scroll);
             h.touch().up({100, 135});
             // The take-over move and the next one scrolled; the first did not.
             EXPECT_EQ(scroll->getInnerContainer()->getPositionY(), y0 + 30);
         },
         {"btn:0", "btn:1", "btn:3"},
         0},
        {"a move across the scroll axis does not take over",
         [](test::Harness& h, Stage& s, Recorder& r) {
             auto* scroll = box<ScrollView>("scroll", s.layer->getRoot(), {0, 0}, {200, 200});
             scroll->setInnerContainerSize({200, 600});
             r.listen(box<Button>("btn", scroll, {0, 500}, {200, 100}));
             h.touch().down({100, 100});
             // These 40 points are more than the 15 that took over in the case above, but they run
             // sideways in a view that scrolls vertically. The finger is still on the button at
             // the end, so the touch ends with 2.
             h.touch().move({140, 100});
             h.touch().up({140, 100});
         },
         {"btn:0", "btn:1", "btn:2"},
         0},
        {"a second finger is ignored",
         [](test::Harness& h, Stage& s, Recorder& r) {
             r.listen(box("a", s.layer->getRoot(), {0, 0}, {100, 100}));
             r.listen(box("b", s.layer->getRoot(), {200, 0}, {100, 100}));
             h.touch().down({10, 10}, 0);
             // While "a" holds the first finger, the second is not claimed by "b" and passes on to
             // the layer behind, which counts it.
             h.touch().down({210, 10}, 1);
             h.touch().up({210, 10}, 1);
             h.touch().up({10, 10}, 0);
         },
         {"a:0", "a:2"},
         1},
        {"a claimant whose window closes in its own handler gets nothing more",
         [](test::Harness& h, Stage& s, Recorder& r) {
             Widget* window = box("window", s.layer->getRoot(), {0, 0}, {300, 300});
             window->setTouchEnabled(false);
             r.listen(box("btn", window, {0, 0}, {50, 50}));
             WidgetLayer* layer = s.layer;
             r.hook = [layer, window](Widget*, TouchEventType kind) {
                 // Takes the claimant off the stage in the middle of its own event. The layer has
                 // to forget it at that point, or the move and the release below would still be
                 // sent to it. The touch stays swallowed, so the layer behind counts 0.
                 if (kind == TouchEventType::Began) layer->removeWidget(window);
             };
             h.touch().down({10, 10});
             h.touch().move({12, 12});
             h.touch().up({12, 12});
             EXPECT_EQ(s.layer->getClaimant(), nullptr);
         },
         {"btn:0"},
         0},
        {"a system cancel sends cancelled",
         [](test::Harness& h, Stage& s, Recorder& r) {
             r.listen(box("btn", s.layer->getRoot(), {0, 0}, {50, 50}));
             h.touch().down({10, 10});
             // The finger is still over the widget, where a normal release would have given 2.
             h.touch().cancel();
         },
         {"btn:0", "btn:3"},
         0},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the harness and so destroyed after it, because the widgets keep the
        // recorder as their listener.
        Recorder recorder;
        test::Harness h;
        Stage stage = makeStage(h);
        c.act(h, stage, recorder);
        EXPECT_EQ(recorder.events, c.expected);
        EXPECT_EQ(stage.behind->began, c.behindBegan);
        // The hook may hold plain pointers to nodes of this stage. Clearing it before the harness
        // is destroyed keeps an event sent during the teardown from using them.
        recorder.hook = nullptr;
    }
}

TEST(WidgetTouch, TouchPositionsAreRecordedInWorldSpace) {
    test::Harness h;
    Stage s = makeStage(h);
    Widget* w = box("w", s.layer->getRoot(), {100, 100}, {100, 100});
    h.touch().down({110, 120});
    h.touch().move({130, 140});
    h.touch().up({150, 160});
    // The widget stands at (100,100), so a local position would read (10,20) here.
    EXPECT_EQ(w->getTouchStartPos(), (Point{110, 120}));
    EXPECT_EQ(w->getTouchMovePos(), (Point{130, 140}));
    EXPECT_EQ(w->getTouchEndPos(), (Point{150, 160}));
}

TEST(WidgetTouch, ADisabledButtonShowsItsDisabledPictureAndIgnoresTouches) {
    test::Harness h;
    h.assets().registerTexture("n.png", 40, 20);
    h.assets().registerTexture("d.png", 40, 20);
    Stage s = makeStage(h);
    Button* button = Button::create();
    button->loadTextures("n.png", "", "d.png");
    // Both pictures have the same size, so changing the state does not move the touch area.
    EXPECT_EQ(button->getSize(), (Size{40, 20}));
    s.layer->addWidget(button);
    button->setPosition(100, 100);
    button->setEnabled(false);
    EXPECT_EQ(button->getDisplayedState(), ButtonState::Disabled);
    EXPECT_EQ(button->getRenderer()->getTexture()->getKey(), "d.png");
    h.touch().tap(button);
    // A disabled button does not swallow the tap; it reaches the layer behind.
    EXPECT_EQ(s.behind->began, 1u);
    button->setEnabled(true);
    // Enabling brings the normal picture back without loading the textures again.
    EXPECT_EQ(button->getRenderer()->getTexture()->getKey(), "n.png");
}

}  // namespace
