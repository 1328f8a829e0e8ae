// The tutorial overlay (32): its geometry per step (strips, light, pointer,
// girl), the button step's hole, the tap steps that complete and chain (with
// what the server is told), the battle-preparation window's callback and
// target sign, and the drag hooks.
#include "ui/window/xin_shou_yin_dao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/testkit/counted.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "tutorial_screens.h"
#include "ui/typed_open.h"
#include "utils/config/text_tables.h"

namespace {

using test_support::GuideRow;
using ui::WindowId;
using ui::window::Mask;
using ui::window::XinShouYinDao;
using Panel = test_support::ButtonScreen<WindowId::MainPanel>;

// The battle-preparation window: its tap-step callback notes the step it
// finds, and it counts the target signs asked of its grid.
class Prewar : public ui::window::Private::BaseWindow_1<void*>,
               public ui::window::Private::GuideTargetSign {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ZhanQian;
    // Cleared by free(). The callback test hands this pointer to the overlay as the target of
    // onGuideTap, so the window has to be open before the overlay is.
    static inline Prewar* instance = nullptr;
    static inline std::vector<int> callbackSteps;
    static inline int signs = 0;
    static Prewar* create() {
        return ui::window::Private::createWindow<Prewar>([] { return engine::Layout::create(); });
    }
    int getTag() const override { return ui::toInt(WINDOW_ID); }
    void free() override { instance = nullptr; }
    using BaseWindow_1::post;
    // Accepts any open, as the test passes a null pointer and needs the window shown all the same.
    bool post(void*) override { return true; }
    void addGuideTargetSign() override { ++signs; }
    // Stores the player's step at the moment of the call, not the step that was tapped. A recorded
    // 31 after a tap on step 30 therefore shows that the step had already moved on when the
    // callback ran.
    void onGuideTap() { callbackSteps.push_back(game::Game::getInstance()->getGuide()); }
};

// A callback target that counts its living objects, so a test can tell whether the overlay still
// holds a reference after an open it refused.
class Opener : public engine::EngineObject, public engine::test::Counted<Opener> {
public:
    void onTap() {}
};

// The tutorial table, its texts and the ini entry that points to the table. The rows cover the
// step types the tests need; ids such as 99, 100 and 999 are left out on purpose, since the tests
// use them as steps without a row.
test_support::ScreenOptions options() {
    test_support::ScreenOptions o;
    o.texts = {{"GUIDE_A", "Tap to go on"}, {"GUIDE_B", "And once more"}, {"GUIDE_C", "Drag"}};
    o.data = {{"config/GuideCfg.txt",
               test_support::guideTableText({
                   // Two tap steps, a button step and a tap step on the main panel.
                   {.id = 1,
                    .type = 2,
                    .next = 2,
                    .texts = "GUIDE_A",
                    .direction = 1,
                    .pointer = "300;400",
                    .hole = "200;100",
                    .origin = "100;50",
                    .side = 0,
                    .light = 1},
                   {.id = 2,
                    .type = 2,
                    .next = 3,
                    .texts = "GUIDE_B",
                    .direction = 3,
                    .pointer = "1100;500",
                    .hole = "160;120",
                    .origin = "1020;60",
                    .side = 2},
                   {.id = 3,
                    .type = 0,
                    .next = 4,
                    .texts = "",
                    .direction = 0,
                    .pointer = "900;600",
                    .hole = "160;120",
                    .origin = "1020;60",
                    .side = 1,
                    .light = 1,
                    .button = Panel::kButton},
                   {.id = 4, .type = 2, .next = 99, .texts = "GUIDE_A"},
                   // Holes across the edges, of no size, and a direction off the table.
                   {.id = 20,
                    .type = 0,
                    .direction = 2,
                    .pointer = "50;50",
                    .hole = "100;100",
                    .origin = "-10;-10"},
                   {.id = 21, .type = 0, .direction = 2, .hole = "0;80", .origin = "100;100"},
                   {.id = 22,
                    .type = 5,
                    .direction = 0,
                    .pointer = "1200;100",
                    .hole = "200;200",
                    .origin = "1200;650"},
                   {.id = 23,
                    .type = 2,
                    .direction = 7,
                    .pointer = "500;500",
                    .hole = "10;10",
                    .origin = "10;10"},
                   // A tap step, then a button step, on the battle preparation.
                   {.id = 30, .type = 5, .next = 31, .window = 14, .texts = "GUIDE_A"},
                   {.id = 31, .type = 0, .next = 0, .window = 14, .texts = "GUIDE_B", .button = 5},
                   // A drag step on the HUD, then a tap step elsewhere.
                   {.id = 40,
                    .type = 1,
                    .next = 41,
                    .window = 16,
                    .texts = "GUIDE_C",
                    .hole = "100;100",
                    .origin = "500;300",
                    .light = 1},
                   {.id = 41, .type = 2, .next = 0, .window = 20},
               })}};
    // The path must stay the same as the one the table is stored under above, or the steps have no
    // rows to load.
    o.ini = "GuideCfg=config/GuideCfg.txt\n";
    return o;
}

// One dark strip around the hole, given by its top left corner with y counted upwards: {1, 0, 720,
// 1280, 50} covers the screen's full width from y 720 down to y 670. The tag tells the side: 1
// above the hole, 2 left, 3 right, 4 below.
struct Strip {
    int tag;
    float left, top, width, height;
    bool operator==(const Strip&) const = default;
};

// Lets a failed comparison print the strips as readable numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Strip& s) {
    return out << "{" << s.tag << ": " << s.left << "," << s.top << " " << s.width << "x"
               << s.height << "}";
}

class OverlayTest : public test_support::TutorialScreenTest {
protected:
    OverlayTest() : TutorialScreenTest(options()) {}

    // The counters are static and outlive a single test, so they start from zero here. Both window
    // types are registered before a test opens them by their id.
    void SetUp() override {
        Panel::presses = 0;
        Prewar::callbackSteps.clear();
        Prewar::signs = 0;
        ui::WindowManager::registerWindow<Panel>();
        ui::WindowManager::registerWindow<Prewar>();
    }

    XinShouYinDao* overlay() {
        return static_cast<XinShouYinDao*>(s.window(WindowId::XinShouYinDao));
    }
    bool shown() { return s.windows->isOpen(WindowId::XinShouYinDao); }
    // Opens a step with no callback. The result is false when the step has no row.
    bool openStep(int step) { return ui::window::open<XinShouYinDao>(step, nullptr, nullptr); }
    engine::Widget* w(const std::string& path) { return s.find(WindowId::XinShouYinDao, path); }
    std::string text() {
        return static_cast<engine::Text*>(w("img_girl/img_bg/txt_1"))->getStringValue();
    }

    // Reads the strips in child order, and the vectors are compared in that order too, so the
    // expected lists must run by rising tag. Position is the top left corner because the strips
    // are anchored at {0, 1}.
    std::vector<Strip> strips() {
        std::vector<Strip> out;
        engine::Array* children = overlay()->getMaskLayer()->getChildren();
        for (unsigned i = 0; i < children->count(); ++i) {
            auto* m = dynamic_cast<Mask*>(children->objectAtIndex(i));
            if (!m) continue;
            out.push_back({m->getTag(), m->getPositionX(), m->getPositionY(), m->getSize().width,
                           m->getSize().height});
        }
        return out;
    }
    // Takes the children without filtering, unlike strips(). An expected list of four values
    // therefore also checks that the layer has exactly four children.
    std::vector<int> stripOpacities() {
        std::vector<int> out;
        engine::Array* children = overlay()->getMaskLayer()->getChildren();
        for (unsigned i = 0; i < children->count(); ++i)
            out.push_back(static_cast<engine::Node*>(children->objectAtIndex(i))->getOpacity());
        return out;
    }
    // Gives the indices of the visible arrows; an empty result means that the pointer shows none.
    std::vector<int> arrowsShown() {
        std::vector<int> on;
        for (int i = 0; i < 4; ++i)
            if (w("img_guidLocate/img_iconBg_" + std::to_string(i))->isVisible()) on.push_back(i);
        return on;
    }
};

// The hole's origin is measured from the top left of the 1280 x 720 screen, the strips from the
// bottom. Step 1 has origin 100;50 and size 200;100, so its hole spans x 100 to 300 and y 670 down
// to 570. The light is 20 larger each way, 220 x 120, around the hole's centre at 200, 620. The
// pointer's position is used as written, with y upwards.
TEST_F(OverlayTest, EachStepPlacesItsStripsLightPointerAndGirl) {
    // Step 100 has no row, so the overlay shows just what the test opens itself.
    ASSERT_NO_FATAL_FAILURE(start(100));
    struct Case {
        int step;
        std::vector<Strip> strips;
        // True for the tap steps of types 2 and 5, where the root takes the tap; false for button
        // steps, where the strips take it and leave the hole open.
        bool rootTouch;
        bool light;
        engine::Size lightSize;
        engine::Point lightAt;
        // The pointer at rest and at the far end of its bob, 40 px towards its direction: 0 left,
        // 1 up, 2 right, 3 down.
        engine::Point pointer, bobbed;
        std::vector<int> arrows;
    };
    // A strip whose width or height would not be positive is left out. Step 20 starts at -10;-10,
    // so the strips above and to the left would measure -10 and only tags 3 and 4 remain. Step 21
    // has a hole of width 0 and gets no strips at all; it also names no pointer and falls back to
    // the screen's centre, 640, 360.
    const std::vector<Case> cases = {
        {1,
         {{1, 0, 720, 1280, 50},
          {2, 0, 670, 100, 670},
          {3, 300, 670, 980, 670},
          {4, 100, 570, 200, 570}},
         true,
         true,
         {220, 120},
         {200, 620},
         {300, 400},
         {300, 440},
         {1}},
        {2,
         {{1, 0, 720, 1280, 60},
          {2, 0, 660, 1020, 660},
          {3, 1180, 660, 100, 660},
          {4, 1020, 540, 160, 540}},
         true,
         false,
         {},
         {},
         {1100, 500},
         {1100, 460},
         {3}},
        // Above and left of the screen: no top and no left strip.
        {20,
         {{3, 90, 730, 1190, 730}, {4, -10, 630, 100, 630}},
         false,
         false,
         {},
         {},
         {50, 50},
         {90, 50},
         {2}},
        {21, {}, false, false, {}, {}, {640, 360}, {680, 360}, {2}},
        // Right of and below the screen: no right and no bottom strip.
        {22,
         {{1, 0, 720, 1280, 650}, {2, 0, 70, 1200, 70}},
         true,
         false,
         {},
         {},
         {1200, 100},
         {1160, 100},
         {0}},
        // A direction outside 0 to 3: no arrow, no bob.
        {23,
         {{1, 0, 720, 1280, 10},
          {2, 0, 710, 10, 710},
          {3, 20, 710, 1260, 710},
          {4, 10, 700, 10, 700}},
         true,
         false,
         {},
         {},
         {500, 500},
         {500, 500},
         {}},
    };
    // The steps open one over the other with no close between them, so each pass also checks that
    // the strips, arrow and light of the step before are gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(openStep(c.step));
        EXPECT_EQ(strips(), c.strips);
        EXPECT_EQ(overlay()->getRoot()->isTouchEnabled(), c.rootTouch);
        for (const Strip& strip : c.strips) {
            auto* m = static_cast<Mask*>(overlay()->getMaskLayer()->getChildByTag(strip.tag));
            // Either the root or the strips take touches, not both. With both off a tap would go
            // through the overlay; with the strips on in a tap step they would take the tap that
            // completes it.
            EXPECT_EQ(m->isTouchEnabled(), !c.rootTouch);
            EXPECT_EQ(m->getOpacity(), XinShouYinDao::kStripOpacity);
            EXPECT_EQ(m->getAnchorPoint(), (engine::Point{0, 1}));
        }
        engine::Widget* light = w("img_light");
        EXPECT_EQ(light->isVisible(), c.light);
        if (c.light) {
            EXPECT_EQ(light->getSize(), c.lightSize);
            EXPECT_EQ(light->getPosition(), c.lightAt);
        }
        engine::Widget* pointer = w("img_guidLocate");
        EXPECT_TRUE(pointer->isVisible());
        EXPECT_EQ(pointer->getPosition(), c.pointer);
        EXPECT_EQ(arrowsShown(), c.arrows);
        // The bob takes 0.3 s out and 0.3 s back, so the pointer is at its far end here and home
        // again after the next advance.
        s.h.advance(0.3);
        EXPECT_EQ(pointer->getPosition(), c.bobbed);
        s.h.advance(0.3);
        EXPECT_EQ(pointer->getPosition(), c.pointer);
        if (c.light) {
            s.h.advance(0.4);
            EXPECT_EQ(light->getOpacity(), 0);  // 1.0 s in: faded in and out once
            // At 1.5 s the second fade in has just ended: the light takes 0.5 s each way and
            // repeats.
            s.h.advance(0.5);
            EXPECT_EQ(light->getOpacity(), 255);
        }
    }
}

// Side 0 puts the girl on the left, side 2 on the right with the pictures mirrored. Side 1 changes
// nothing, so what step 3 shows depends on the step opened before it.
TEST_F(OverlayTest, TheGirlStandsByTheSideAndASideOfOneKeepsThePreviousOne) {
    ASSERT_NO_FATAL_FAILURE(start(100));
    struct Case {
        int step;
        bool flipped;
        float girl, box, tail;
        const char* text;
    };
    // The order matters: step 3 comes once after step 2 and once after step 1, and must repeat the
    // placement of each. Its row has an empty text, which the label shows as a single space.
    for (const Case& c :
         {Case{2, true, 1145, -444, 365, "And once more"}, Case{3, true, 1145, -444, 365, " "},
          Case{1, false, 135, 87, -15, "Tap to go on"}, Case{3, false, 135, 87, -15, " "}}) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(openStep(c.step));
        auto* girl = static_cast<engine::ImageView*>(w("img_girl"));
        auto* box = static_cast<engine::ImageView*>(w("img_girl/img_bg"));
        auto* tail = static_cast<engine::ImageView*>(w("img_girl/img_bg/img_side"));
        for (engine::ImageView* image : {girl, box, tail})
            EXPECT_EQ(image->isFlippedX(), c.flipped);
        EXPECT_EQ(girl->getPositionX(), c.girl);
        EXPECT_EQ(girl->getPositionY(), 210);  // the layout's
        EXPECT_EQ(box->getPositionX(), c.box);
        EXPECT_EQ(tail->getPositionX(), c.tail);
        EXPECT_EQ(text(), c.text);
        // The box wobbles once and comes back straight.
        s.h.advance(0.05);
        // Early in the wobble the box is tilted; 0.4 s after the open it must be level again, or
        // the tilt would stay for as long as the step is shown.
        EXPECT_GT(box->getRotation(), 0);
        s.h.advance(0.35);
        EXPECT_FLOAT_EQ(box->getRotation(), 0);
    }
}

// The refusal is tried twice, with the overlay closed and with step 1 showing. In the second case
// the old step must not stay on screen, so the overlay closes and forgets its row.
TEST_F(OverlayTest, AStepWithoutARowIsRefusedAndNotShown) {
    ASSERT_NO_FATAL_FAILURE(start(100));
    EXPECT_FALSE(openStep(999));
    EXPECT_FALSE(shown());
    ASSERT_TRUE(openStep(1));
    EXPECT_FALSE(openStep(999));
    EXPECT_FALSE(shown());
    // The window object is still there after the close, which is why it can be asked for its step.
    EXPECT_EQ(overlay()->getStep(), nullptr);

    // A refused open keeps no target.
    engine::Retained<Opener> opener(engine::autoreleased(new Opener));
    EXPECT_FALSE(
        ui::window::open<XinShouYinDao>(999, opener.get(), engine::handler(&Opener::onTap)));
    // First the test's own reference goes, then the pool's. Whatever still lives after that could
    // be held only by the overlay.
    opener.reset();
    s.h.drainPool();
    EXPECT_EQ(Opener::live(), 0);
}

// The hole lies over the panel's button. Taps on the strips must not get to the panel, and a tap
// in the hole must press the button and complete the step.
TEST_F(OverlayTest, OnAButtonStepTheStripsTakeTapsAndTheHoleReachesTheButton) {
    ASSERT_NO_FATAL_FAILURE(start(3));
    ASSERT_TRUE(s.windows->open(WindowId::MainPanel));  // the tutorial shows step 3
    ASSERT_TRUE(shown());
    EXPECT_EQ(overlay()->getGuideId(), 3);
    // One point in each strip, in the order above, left, right and below. The hole spans x 1020 to
    // 1180 and y 660 down to 540.
    for (engine::Point strip : {engine::Point{640, 700}, {200, 300}, {1250, 600}, {1100, 100}}) {
        s.h.touch().tapAt(strip);
        EXPECT_EQ(Panel::presses, 0);
        EXPECT_TRUE(shown());
    }
    EXPECT_EQ(currentStep(), 3);
    s.h.touch().tapAt(Panel::kButtonAt);
    EXPECT_EQ(Panel::presses, 1);
    EXPECT_EQ(currentStep(), 4);
    // The server is told the step the player started at and then the one reached.
    EXPECT_EQ(guidesSent(2), (std::vector<int>{3, 4}));
}

// Follows the steps 1, 2, 3, 4 and 99 through taps, checking at each stop the player's step, the
// overlay and what was sent to the server.
TEST_F(OverlayTest, ATapCompletesATapStepAndReopensForTheNextTapStepOfTheWindow) {
    ASSERT_NO_FATAL_FAILURE(start(1));
    ASSERT_TRUE(s.windows->open(WindowId::MainPanel));
    ASSERT_TRUE(shown());
    EXPECT_EQ(text(), "Tap to go on");
    // Drops the events of the first open, so the next read holds only what the tap causes.
    s.takeEvents();

    // This point is far from step 1's hole. A tap step is completed by a tap anywhere, because the
    // root takes it.
    s.h.touch().tapAt({640, 300});
    EXPECT_EQ(currentStep(), 2);
    // The overlay closes before it opens for the next step; it is not changed in place.
    EXPECT_EQ(s.takeEvents(), (test_support::ScreenFixture::Events{"CLOSE:32", "OPEN:32"}));
    EXPECT_EQ(overlay()->getGuideId(), 2);
    EXPECT_EQ(text(), "And once more");
    EXPECT_EQ(strips().size(), 4u);
    // The left strip now reaches to x 1020, where step 2's hole begins, instead of step 1's 100,
    // so the geometry was built anew.
    EXPECT_EQ(strips()[1], (Strip{2, 0, 660, 1020, 660}));
    EXPECT_EQ(Panel::presses, 0);

    // A button step next: the tutorial manager opens the overlay for it.
    s.h.touch().tapAt({640, 300});
    EXPECT_EQ(currentStep(), 3);
    ASSERT_TRUE(shown());
    EXPECT_EQ(overlay()->getGuideId(), 3);
    EXPECT_FALSE(overlay()->getRoot()->isTouchEnabled());
    EXPECT_EQ(text(), " ");
    EXPECT_EQ(guidesSent(3), (std::vector<int>{1, 2, 3}));

    // The button completes it; step 4's next has no row: nothing more.
    s.h.touch().tapAt(Panel::kButtonAt);
    // The test opens step 4 itself, so the tap below has a tap step to complete.
    ASSERT_TRUE(openStep(4));
    s.h.touch().tapAt({640, 300});
    // The player moves on to 99 and the server hears of it even though that step has no row; the
    // overlay just has nothing to show and stays closed.
    EXPECT_EQ(currentStep(), 99);
    EXPECT_FALSE(shown());
    EXPECT_EQ(guidesSent(5), (std::vector<int>{1, 2, 3, 4, 99}));
}

// A tap on step 30 moves the player to 31, then runs the callback, asks the grid for its sign and
// shows step 31.
TEST_F(OverlayTest, ThePreparationCallbackRunsOnceAfterTheStepAndTheGridGetsItsSign) {
    ASSERT_NO_FATAL_FAILURE(start(30));
    ASSERT_TRUE(s.windows->open<void*>(WindowId::ZhanQian, nullptr));
    ASSERT_TRUE(ui::window::open<XinShouYinDao>(30, Prewar::instance,
                                                engine::handler(&Prewar::onGuideTap)));
    EXPECT_TRUE(overlay()->getRoot()->isTouchEnabled());
    s.h.touch().tapAt({640, 300});
    // 31 and not 30: the callback sees the step that follows the one completed.
    EXPECT_EQ(Prewar::callbackSteps, std::vector<int>{31});
    EXPECT_EQ(Prewar::signs, 1);
    ASSERT_TRUE(shown());
    EXPECT_EQ(overlay()->getGuideId(), 31);
    EXPECT_EQ(text(), "And once more");

    // The button step takes no tap, and the callback is spent.
    s.h.touch().tapAt({640, 300});
    // Opens the tap step again without a callback and then completes a step through the manager.
    // The list and the count stay as they were, so the first callback is not kept for later steps.
    ASSERT_TRUE(openStep(30));
    guide()->dealGuideDone();
    EXPECT_EQ(Prewar::callbackSteps, std::vector<int>{31});
    EXPECT_EQ(Prewar::signs, 1);
}

// Step 1 is a tap step, where the hooks must change nothing. Step 40 is the drag step, where they
// add the sliding hand, hide the overlay while the player drags and bring it back when the drag is
// cancelled.
TEST_F(OverlayTest, TheDragHooksActOnlyOnADragStep) {
    ASSERT_NO_FATAL_FAILURE(start(100));
    ASSERT_TRUE(openStep(1));
    // Taken once and used for step 40 as well, since opening another step keeps the same window
    // object.
    XinShouYinDao* o = overlay();
    o->addHand("ui/guide/drag_icon.png", {200, 200}, {600, 400});
    EXPECT_EQ(o->getHand(), nullptr);
    o->onMoveGuideTouchBegin();
    EXPECT_EQ(stripOpacities(), (std::vector<int>{200, 200, 200, 200}));
    EXPECT_TRUE(w("img_girl")->isVisible());

    ASSERT_TRUE(openStep(40));
    // The arguments are the dragged icon and the two ends of the slide. The hand becomes a child
    // of the root and carries the icon behind itself, half transparent.
    o->addHand("ui/guide/drag_icon.png", {200, 200}, {600, 400});
    engine::ImageView* hand = o->getHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getParent(), o->getRoot());
    EXPECT_EQ(hand->getZOrder(), XinShouYinDao::kHandZ);
    EXPECT_EQ(hand->getTextureName(), XinShouYinDao::HAND_IMAGE);
    ASSERT_EQ(hand->getChildrenCount(), 1u);
    auto* icon = static_cast<engine::ImageView*>(hand->getChildren()->objectAtIndex(0));
    EXPECT_EQ(icon->getTextureName(), "ui/guide/drag_icon.png");
    EXPECT_EQ(icon->getOpacity(), 180);
    EXPECT_EQ(icon->getZOrder(), -2);
    EXPECT_EQ(icon->getPosition(), (engine::Point{40, 40}));  // the hand is 80 x 80

    // The slide loops: 2 s to the end, 0.5 s there, back to the start.
    const engine::Point start{160, 160}, end{560, 360};
    EXPECT_EQ(hand->getPosition(), start);
    s.h.advance(2.0);
    EXPECT_EQ(hand->getPosition(), end);
    s.h.advance(0.5);
    // One frame past the 2.5 s loop, so that the next round has begun and the hand has left the
    // end.
    s.h.frame();
    EXPECT_NE(hand->getPosition(), end);
    s.h.advance(2.5);
    // After a full extra round there is still one action, so the loop repeats itself and does not
    // pile up new actions.
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);

    // The start of a drag clears the view: the strips turn fully transparent, the pictures hide,
    // and the hand stops as well as hides.
    o->onMoveGuideTouchBegin();
    EXPECT_EQ(stripOpacities(), (std::vector<int>{0, 0, 0, 0}));
    for (const char* hidden : {"img_guidLocate", "img_girl", "img_light"})
        EXPECT_FALSE(w(hidden)->isVisible()) << hidden;
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);

    o->onMoveGuideTouchCancel();
    EXPECT_EQ(stripOpacities(), (std::vector<int>{200, 200, 200, 200}));
    for (const char* back : {"img_guidLocate", "img_girl", "img_light"})
        EXPECT_TRUE(w(back)->isVisible()) << back;
    EXPECT_TRUE(hand->isVisible());
    // After a cancel the slide starts over from its first point and needs the full 2 s again; it
    // does not go on from where it stopped.
    EXPECT_EQ(hand->getPosition(), start);
    s.h.advance(2.0);
    EXPECT_EQ(hand->getPosition(), end);

    // A second hand replaces the first.
    o->addHand("ui/guide/drag_icon.png", {300, 300}, {340, 340});
    EXPECT_EQ(o->getHand()->getPosition(), (engine::Point{260, 260}));
    int hands = 0;
    engine::Array* rootChildren = o->getRoot()->getChildren();
    // Counts the root's children at the hand's own z order. A first hand that was merely hidden or
    // forgotten would make this two.
    for (unsigned i = 0; i < rootChildren->count(); ++i)
        hands += static_cast<engine::Node*>(rootChildren->objectAtIndex(i))->getZOrder() ==
                 XinShouYinDao::kHandZ;
    EXPECT_EQ(hands, 1);
}

// Step 1 has a light and step 2 has none. Showing the overlay again must bring back what the step
// had, not switch the light on for both.
TEST_F(OverlayTest, HideMaskHidesAndShowsTheWholeOverlay) {
    ASSERT_NO_FATAL_FAILURE(start(100));
    for (int step : {1, 2}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(openStep(step));
        const bool lit = step == 1;
        overlay()->hideMask(true);
        EXPECT_EQ(stripOpacities(), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_FALSE(overlay()->getRoot()->isVisible());
        for (const char* hidden : {"img_guidLocate", "img_girl", "img_light"})
            EXPECT_FALSE(w(hidden)->isVisible()) << hidden;
        overlay()->hideMask(false);
        EXPECT_EQ(stripOpacities(), (std::vector<int>{200, 200, 200, 200}));
        EXPECT_TRUE(overlay()->getRoot()->isVisible());
        EXPECT_TRUE(w("img_guidLocate")->isVisible());
        EXPECT_TRUE(w("img_girl")->isVisible());
        EXPECT_EQ(w("img_light")->isVisible(), lit);
    }
}

// Opacity runs from 0 to 255 and the drawn alpha from 0 to 1, so 200 is drawn as about 0.78. The
// second half checks that touches use the same top left anchor as the picture.
TEST_F(OverlayTest, AStripDrawsBlackAtItsOpacity) {
    ASSERT_NO_FATAL_FAILURE(start(100));
    engine::Retained<Mask> mask(Mask::create());
    mask->setOpacity(200);
    mask->draw();
    EXPECT_FLOAT_EQ(mask->drawnAlpha(), 200.0f / 255);
    mask->setSize({100, 50});
    mask->setPosition({10, 700});
    // The strip covers x 10 to 110 and y 700 down to 650. The first point is inside, the second 10
    // px below it and the third 10 px to its right.
    EXPECT_TRUE(mask->hitTest({60, 670}));
    EXPECT_FALSE(mask->hitTest({60, 640}));
    EXPECT_FALSE(mask->hitTest({120, 670}));
}

}  // namespace
