/*
 * Checks the way from layout JSON to a widget tree, and then what is done with such a tree:
 * finding widgets in it and cloning it. The first test reads the every-class fixture through the
 * harness's asset hooks and compares the result field by field. Faulty layouts are passed in as
 * text and must give null and a single log line. The lookup tests search by name, tag and slash
 * path, and the clone test compares the dumps of source and copy. Pictures have to be registered
 * before the fixture is read, because several widgets take their size from them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/hooks.h"
#include "engine/core/action.h"
#include "engine/draw/label.h"
#include "engine/draw/sprite.h"
#include "engine/testkit/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/list_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/lookup.h"
#include "engine/ui/page_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "probes.h"

namespace {

using namespace engine;

// The trailing slash matters: file names are appended to this string directly.
const std::string kLayouts = std::string(ENGINE_TEST_FIXTURES) + "/layouts/";

// The pictures the every-class fixture names.
void registerPictures(test::Harness& h) {
    h.assets().useDirectory(kLayouts);
    // The sizes registered here come back in the assertions: 400 x 250 for img_bg, 40 x 40 for the
    // close button and 30 x 30 for the check box.
    h.assets().registerTexture("ui/panel.png", 400, 250);
    h.assets().registerTexture("ui/cell.png", 100, 50);
    h.assets().registerTexture("ui/digits.png", 140, 20);
    h.assets().registerTexture("ui/bar.png", 100, 10);
    for (const char* frame : {"btn_close.png", "btn_close_on.png", "btn_close_off.png"})
        h.assets().registerFrame(frame, 40, 40);
    for (const char* frame :
         {"chk_bg.png", "chk_bg_on.png", "chk_cross.png", "chk_bg_off.png", "chk_cross_off.png"})
        h.assets().registerFrame(frame, 30, 30);
}

// Finds a widget by its slash path and casts it to the class the test expects; a class derived
// from T passes as well. Both checks record a failure without stopping, so the message with the
// path is out before the caller uses the null.
template <class T>
T* get(Node* root, const std::string& path) {
    Widget* w = findPath(root, path);
    EXPECT_NE(w, nullptr) << path;
    auto* typed = dynamic_cast<T*>(w);
    EXPECT_NE(typed, nullptr) << path << " has another class";
    return typed;
}

TEST(LayoutReader, AFixtureWithEveryClassAndFieldReadsIntoTheTreeItDescribes) {
    test::Harness h;
    registerPictures(h);
    // Package names ignore ASCII case.
    Widget* root = LayoutReader::instance().widgetFromFile("EVERY_Class.JSON");
    ASSERT_NE(root, nullptr);

    auto* layout = dynamic_cast<Layout*>(root);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getSize(), (Size{1280, 720}));
    EXPECT_TRUE(root->isTouchEnabled());
    EXPECT_EQ(layout->getBackgroundColorType(), BackgroundColorType::Solid);
    EXPECT_EQ(layout->getBackgroundColor(), (Color3{0, 0, 0}));
    EXPECT_EQ(layout->getBackgroundColorOpacity(), 150);
    EXPECT_TRUE(layout->isClippingEnabled());
    EXPECT_EQ(layout->getBackgroundImage(), "ui/bg.png");

    auto* bg = get<ImageView>(root, "img_bg");
    EXPECT_EQ(bg->getTag(), 3);
    EXPECT_EQ(bg->getZOrder(), 2);
    EXPECT_EQ(bg->getPosition(), (Point{640, 360}));
    EXPECT_EQ(bg->getSize(), (Size{400, 250}));  // the picture's: it adapts
    EXPECT_EQ(bg->getTextureName(), "ui/panel.png");
    EXPECT_TRUE(bg->isScale9Enabled());
    EXPECT_EQ(bg->getCapInsets(), (Rect{4, 4, 8, 8}));
    EXPECT_TRUE(bg->isFlippedX());
    EXPECT_EQ(bg->getOpacity(), 200);
    EXPECT_EQ(bg->getColor(), (Color3{10, 20, 30}));
    EXPECT_FALSE(bg->isTouchEnabled());

    auto* close = get<Button>(root, "img_bg/btn_close");
    EXPECT_EQ(close->getTag(), 5);
    EXPECT_TRUE(close->isTouchEnabled());
    // No pressing or drawing is needed for this: the size is that of the registered frames.
    EXPECT_EQ(close->getSize(), (Size{40, 40}));
    EXPECT_EQ(close->getRenderer()->getFrameName(), "btn_close.png");
    EXPECT_EQ(close->getPressedTexture(), "btn_close_on.png");
    EXPECT_EQ(close->getDisabledTexture(), "btn_close_off.png");
    EXPECT_EQ(close->getTextureType(), TextureType::Frame);
    EXPECT_EQ(close->getTitleText(), "X");
    EXPECT_EQ(close->getTitleFontSize(), 18);
    EXPECT_EQ(close->getTitleColor(), (Color3{250, 195, 51}));
    EXPECT_EQ(close->getCapInsets(), (Rect{1, 2, 3, 4}));

    auto* title = get<Text>(root, "txt_title");
    EXPECT_EQ(title->getStringValue(), "TITLE");
    EXPECT_EQ(title->getFontName(), "Arial");
    // Five narrow characters at 24 points are 5 x 12 = 60 wide, and one line is 24 x 1.25 = 30
    // high.
    EXPECT_EQ(title->getSize(), (Size{60, 30}));
    EXPECT_EQ(title->getTextHorizontalAlignment(), TextHAlignment::Center);
    EXPECT_EQ(title->getTextVerticalAlignment(), TextVAlignment::Bottom);
    EXPECT_EQ(title->getRenderer()->getFontSize(), 24);

    auto* area = get<Text>(root, "txt_area");
    EXPECT_EQ(area->getSize(), (Size{22, 25}));
    EXPECT_EQ(area->getPositionType(), PositionType::Percent);
    EXPECT_EQ(area->getPosition(), (Point{100, 125}));  // against img_bg's 400 x 250
    // The fractions stay readable after they are applied: 0.25 x 400 and 0.5 x 250 gave the
    // position above.
    EXPECT_EQ(area->getPositionPercent(), (Point{0.25f, 0.5f}));
    EXPECT_EQ(get<Text>(root, "txt_fixed")->getSize(), (Size{300, 40}));

    auto* scroll = get<ScrollView>(root, "scroll");
    EXPECT_EQ(scroll->getSize(), (Size{700, 380}));
    EXPECT_EQ(scroll->getInnerContainerSize(), (Size{700, 900}));
    // The y axis points up, so showing the top of the content first means an offset of view height
    // less content height: 380 - 900 = -520.
    EXPECT_EQ(scroll->getInnerContainer()->getPosition(), (Point{0, -520}));
    EXPECT_TRUE(scroll->isBounceEnabled());
    EXPECT_TRUE(scroll->isInertiaScrollEnabled());
    auto* cell = get<ImageView>(scroll, "item_temp");
    // Children listed under a scroll view in the JSON are attached to its inner container, yet a
    // lookup that starts at the scroll view still finds them.
    EXPECT_EQ(cell->getParent(), scroll->getInnerContainer());
    EXPECT_FALSE(cell->isVisible());

    auto* box = get<CheckBox>(root, "chk");
    EXPECT_TRUE(box->getSelectedState());
    EXPECT_FALSE(box->isBright());
    EXPECT_EQ(box->getSize(), (Size{30, 30}));
    EXPECT_EQ(box->getTexture(4), "chk_cross_off.png");

    auto* bmp = get<BitmapText>(root, "bmp");
    EXPECT_EQ(bmp->getSize(), (Size{24, 24}));  // advances 11 + 13, line height 24
    auto* atlas = get<AtlasText>(root, "atlas");
    EXPECT_EQ(atlas->getStringValue(), "1234");
    // Four characters of 14 make the 56.
    EXPECT_EQ(atlas->getSize(), (Size{56, 20}));
    EXPECT_EQ(atlas->getRenderer()->getStartChar(), '0');

    auto* input = get<TextField>(root, "input");
    EXPECT_EQ(input->getStringValue(), "secr");  // at most 4
    // The mask affects only what is drawn: one asterisk for each character kept, while
    // getStringValue returns the text itself.
    EXPECT_EQ(input->getRenderer()->getString(), "****");
    EXPECT_EQ(input->getPlaceHolder(), "name");
    EXPECT_EQ(input->getFontSize(), 16);
    EXPECT_TRUE(input->isTouchEnabled());

    auto* bar = get<LoadingBar>(root, "bar");
    EXPECT_EQ(bar->getPercent(), 100);
    EXPECT_EQ(bar->getDirection(), LoadingBarDirection::Right);
    // Twice the width of the registered 100 x 10 picture, so this size is not the picture's.
    EXPECT_EQ(bar->getSize(), (Size{200, 10}));
    EXPECT_TRUE(bar->isScale9Enabled());

    auto* list = get<ListView>(root, "list");
    ASSERT_EQ(list->getItems()->count(), 2u);
    // Items run from the top down. With y pointing up, the second one sits 60 lower than the
    // first.
    EXPECT_EQ(list->getItem(0)->getPosition(), (Point{0, 150}));
    EXPECT_EQ(list->getItem(1)->getPosition(), (Point{0, 90}));
    EXPECT_TRUE(list->getItem(1)->isFlipY());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(list->getScaleX(), 2);
    EXPECT_EQ(list->getScaleY(), 3);
    EXPECT_EQ(list->getRotation(), 90);

    auto* pages = get<PageView>(root, "pages");
    ASSERT_EQ(pages->getPages()->count(), 2u);
    EXPECT_EQ(pages->getPage(1)->getName(), "page1");
    // Pages lie side by side, so page 1 starts one page width of 300 to the right.
    EXPECT_EQ(pages->getPage(1)->getPosition(), (Point{300, 0}));
    EXPECT_EQ(pages->getPage(1)->getSize(), (Size{300, 200}));

    EXPECT_EQ(get<Widget>(root, "plain")->getSize(), (Size{5, 6}));
    // Unknown keys: once per key and file, with the path of the first.
    EXPECT_EQ(h.log().count("unknown field"), 2u);
    // The message spells the file name as the caller did, not as it is on disk, and counts
    // children from 0.
    EXPECT_TRUE(
        h.log().contains("layout EVERY_Class.JSON: unknown field root.children[8].typo ignored"));

    // Each read builds a fresh tree, and warns afresh.
    h.log().clear();
    Widget* again = LayoutReader::instance().widgetFromFile("every_class.json");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, root);
    EXPECT_EQ(h.log().count("unknown field"), 2u);
    // Equal dumps from two separate trees show that the second read took nothing from the first
    // and that the spelling of the name made no difference.
    EXPECT_EQ(h.dump(again), h.dump(root));
}

TEST(LayoutReader, TheEngineFileLookupStaysExactInCase) {
    test::Harness h;
    // Without the hooks the reader falls back on the engine's own file lookup, which is why the
    // full path is given here instead of a package name.
    AssetHooks::clearAll();
    EXPECT_NE(LayoutReader::instance().widgetFromFile(kLayouts + "every_class.json"), nullptr);
    h.log().clear();
    // Differs from the name that was just read only in the case of its letters, and that is enough
    // for the exact lookup to miss it.
    EXPECT_EQ(LayoutReader::instance().widgetFromFile(kLayouts + "EVERY_CLASS.json"), nullptr);
    EXPECT_EQ(h.log().count("engine: "), 1u);
    EXPECT_TRUE(h.log().contains("EVERY_CLASS.json: file not found"));
}

struct BadLayout {
    const char* what;
    std::string json;
    const char* logged;  // the path and reason in the one line
};

TEST(LayoutReader, BadLayoutsGiveNullAndOneLineNamingTheFileAndPath) {
    // Each pass wraps the text so far in one more widget, so the innermost of 71 ends up 70 levels
    // below the outermost. The text is well formed, which leaves the depth as the only reason to
    // refuse it.
    std::string deep = "{\"class\": \"Widget\"}";
    for (int i = 0; i < 70; ++i) deep = "{\"class\": \"Widget\", \"children\": [" + deep + "]}";
    // Each row expects the path of the offending value, with children counted from 0: the Button
    // that is the second page is root.children[1]. Values are not converted to fit, so the string
    // "5" is no integer tag. A fault in a child or in one field fails the whole layout; no partial
    // tree is returned.
    const BadLayout cases[] = {
        {"malformed JSON", "{\"format\": \"layout/1\", \"root\": {", "document: malformed JSON"},
        {"not an object", "[1, 2]", "document: an object is expected"},
        {"no format", "{\"root\": {\"class\": \"Layout\"}}", "format: no format"},
        {"a wrong format", "{\"format\": \"layout/2\", \"root\": {\"class\": \"Layout\"}}",
         "format: format layout/2 is not layout/1"},
        {"no root", "{\"format\": \"layout/1\"}", "root: no root"},
        {"no class", "{\"format\": \"layout/1\", \"root\": {\"name\": \"a\"}}", "root: no class"},
        {"an unknown class",
         "{\"format\": \"layout/1\", \"root\": {\"class\": \"Layout\", \"children\": "
         "[{\"class\": \"Sprite\"}]}}",
         "root.children[0].class: unknown class Sprite"},
        {"a field of the wrong type",
         "{\"format\": \"layout/1\", \"root\": {\"class\": \"Layout\", \"tag\": \"5\"}}",
         "root.tag: an integer is expected"},
        {"a position that is not a pair",
         "{\"format\": \"layout/1\", \"root\": {\"class\": \"Layout\", \"position\": [1]}}",
         "root.position: [a, b] is expected"},
        {"an opacity out of range",
         "{\"format\": \"layout/1\", \"root\": {\"class\": \"Layout\", \"opacity\": 300}}",
         "root.opacity: the number is out of range"},
        {"a negative size",
         "{\"format\": \"layout/1\", \"root\": {\"class\": \"Layout\", \"size\": [-1, 5]}}",
         "root.size: a negative size"},
        {"an unknown choice",
         "{\"format\": \"layout/1\", \"root\": {\"class\": \"ScrollView\", \"direction\": "
         "\"up\"}}",
         "root.direction: vertical | horizontal | both is expected"},
        {"children that are not an array",
         "{\"format\": \"layout/1\", \"root\": {\"class\": \"Layout\", \"children\": {}}}",
         "root.children: an array is expected"},
        {"a page that is not a Layout",
         "{\"format\": \"layout/1\", \"root\": {\"class\": \"PageView\", \"children\": "
         "[{\"class\": \"Layout\"}, {\"class\": \"Button\"}]}}",
         "root.children[1]: a page must be a Layout"},
        {"a start character that is not one",
         "{\"format\": \"layout/1\", \"root\": {\"class\": \"AtlasText\", \"startChar\": "
         "\"01\"}}",
         "root.startChar: one character is expected"},
        {"nesting without bound", "{\"format\": \"layout/1\", \"root\": " + deep + "}",
         "nested too deeply"},
    };
    for (const BadLayout& c : cases) {
        // A new harness for each row, so the line count below covers this row's messages only.
        test::Harness h;
        // The text is already in memory; the second argument serves as the file name in the log
        // line.
        EXPECT_EQ(LayoutReader::instance().widgetFromText(c.json, "ui/bad.json"), nullptr)
            << c.what;
        EXPECT_EQ(h.log().lines().size(), 1u) << c.what;
        EXPECT_TRUE(h.log().contains("engine: layout ui/bad.json: ")) << c.what;
        EXPECT_TRUE(h.log().contains(c.logged)) << c.what << ": " << h.log().lines().front();
    }
}

// Adds nothing to LoadingBar except a type of its own, so the cast in the test tells whether the
// registered factory made the widget.
struct CustomBar : LoadingBar {
    static CustomBar* create() { return initialized(new CustomBar); }
};

TEST(LayoutReader, ARegisteredClassTakesTheFieldsOfTheClassItIs) {
    test::Harness h;
    // The name in the JSON selects the factory, but the fields follow from what the factory
    // returns. The object is a LoadingBar, so percent and direction are applied, while fontSize is
    // no field of that class and is reported as unknown.
    LayoutReader::instance().registerClass("CLoadingBar", [] { return CustomBar::create(); });
    Widget* w = LayoutReader::instance().widgetFromText(
        R"({"format": "layout/1", "root": {"class": "CLoadingBar", "percent": 30,
            "direction": "right", "fontSize": 3}})");
    auto* bar = dynamic_cast<CustomBar*>(w);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 30);
    EXPECT_EQ(bar->getDirection(), LoadingBarDirection::Right);
    EXPECT_TRUE(h.log().contains("unknown field root.fontSize ignored"));
}

TEST(Lookup, IsScopedByTheParentWhichIsNotItselfTested) {
    test::Harness h;
    // Both img_des and lbl occur twice, so the name alone cannot tell which widget was found; the
    // tags 1 to 4 can.
    Widget* root = LayoutReader::instance().widgetFromText(R"({"format": "layout/1", "root":
        {"class": "Layout", "name": "root", "children": [
          {"class": "Widget", "name": "img_des", "tag": 1, "children": [
            {"class": "Widget", "name": "img_des", "tag": 2},
            {"class": "Widget", "name": "lbl", "tag": 3}]},
          {"class": "ScrollView", "name": "scroll", "children": [
            {"class": "Widget", "name": "lbl", "tag": 4}]}]}})");
    ASSERT_NE(root, nullptr);
    Widget* outer = seekByName(root, "img_des");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->getTag(), 1);
    // outer carries the name too, but a search starts below the widget it is given. If it tested
    // that widget as well, this would return tag 1.
    EXPECT_EQ(seekByName(outer, "img_des")->getTag(), 2);
    EXPECT_EQ(seekByName(root, "lbl")->getTag(), 3);       // pre-order, child order
    EXPECT_EQ(findPath(root, "scroll/lbl")->getTag(), 4);  // through the inner container
    EXPECT_EQ(seekByTag(root, 4)->getName(), "lbl");
    EXPECT_EQ(h.find(root, "img_des/lbl")->getTag(), 3);

    // A plain node between passes the search through.
    Node* plain = Node::create();
    Widget* deep = Widget::create();
    deep->setName("deep");
    plain->addChild(deep);
    outer->addChild(plain);
    EXPECT_EQ(seekByName(root, "deep"), deep);

    h.log().clear();
    EXPECT_EQ(seekByName(outer, "nope"), nullptr);
    // Each step of a path searches only below the widget found by the step before. The tree does
    // have an img_des, but not under scroll, so the path fails and the log names that step.
    EXPECT_EQ(findPath(root, "scroll/img_des"), nullptr);
    EXPECT_EQ(seekByName(nullptr, "x"), nullptr);
    EXPECT_TRUE(h.log().contains("engine: widget nope not found under img_des"));
    EXPECT_TRUE(h.log().contains("engine: widget img_des not found under scroll"));
    // The null parent is reported too, which makes three lines for three failed lookups.
    EXPECT_EQ(h.log().lines().size(), 3u);
}

// A widget with something to schedule. It overrides createCloneInstance so that clone() starts
// from another TimedWidget, on which the tick handler can be asked for; tick itself has nothing to
// do.
struct TimedWidget : Widget {
    TimedWidget() { init(); }
    void tick(float) {}
    Widget* createCloneInstance() override { return probes::make<TimedWidget>(); }
};

// Counts the touch events that reach it, so the test can tell a copied listener from one that
// stayed behind.
struct Listener : EngineObject {
    void onTouch(EngineObject*, TouchEventType) { ++touches; }
    int touches = 0;
};

TEST(Clone, CopiesPropertiesAndWidgetChildrenButNoListenersUserDataActionsOrPlainNodes) {
    test::Harness h;
    registerPictures(h);
    Widget* root = LayoutReader::instance().widgetFromFile("every_class.json");
    ASSERT_NE(root, nullptr);
    auto* scroll = get<ScrollView>(root, "scroll");
    // Moves the inner container from -520 to 0. The copy is expected at 0 further down, so a clone
    // takes the state of the live tree and not that of the file.
    scroll->jumpToBottom();
    auto* pages = get<PageView>(root, "pages");
    Widget* copy = root->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_FALSE(copy->isOnStage());
    // The dumps cover the tree as a whole; the checks after this one read single values through
    // the typed getters.
    EXPECT_EQ(h.dump(copy), h.dump(root));
    auto* scrollCopy = get<ScrollView>(copy, "scroll");
    EXPECT_EQ(scrollCopy->getInnerContainer()->getPosition(), (Point{0, 0}));
    EXPECT_EQ(get<TextField>(copy, "input")->getStringValue(), "secr");
    EXPECT_EQ(get<Button>(copy, "img_bg/btn_close")->getPressedTexture(), "btn_close_on.png");
    EXPECT_EQ(get<PageView>(copy, "pages")->getPages()->count(), pages->getPages()->count());
    EXPECT_EQ(get<Text>(copy, "txt_area")->getPosition(), (Point{100, 125}));

    // What is not copied.
    Listener listener;
    auto* button = get<Button>(root, "img_bg/btn_close");
    button->addTouchEventListener(&listener, handler(&Listener::onTouch));
    int data = 7;
    button->setUserData(&data);
    button->setUserObject(Node::create());
    button->runAction(RepeatForever::create(DelayTime::create(1)));
    button->addChild(Sprite::create());
    button->setWidgetEventListener(autoreleased(new WidgetEventListener));
    // clone() is declared to return a Widget; the source is a Button, so the copy is one too.
    Button* buttonCopy = static_cast<Button*>(button->clone());
    EXPECT_EQ(buttonCopy->getUserData(), nullptr);
    EXPECT_EQ(buttonCopy->getUserObject(), nullptr);
    EXPECT_EQ(buttonCopy->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(buttonCopy->getChildrenCount(), 0u);
    EXPECT_EQ(buttonCopy->getWidgetEventListener(), nullptr);
    auto* timed = probes::make<TimedWidget>();
    timed->schedule(handler(&TimedWidget::tick), 1);
    Widget* timedCopy = timed->clone();
    EXPECT_FALSE(timedCopy->isScheduled(handler(&TimedWidget::tick)));
    // The same touch goes first to the copy and then to the source. The count that rises on the
    // second shows that the listener was working, and that the zero before it means it was not
    // copied.
    buttonCopy->onTouchBegan({0, 0});
    EXPECT_EQ(listener.touches, 0);
    button->onTouchBegan({0, 0});
    EXPECT_EQ(listener.touches, 1);
    // listener is a local that is destroyed before h, so the button must not be left pointing at
    // it.
    button->addTouchEventListener(nullptr, nullptr);
}

}  // namespace
