/*
 * Checks the widget classes by driving them through a test harness: stage entry and exit, sizes
 * and positions, renderers, input events and the harness's own tree dump. A test creates the
 * Harness before any node, takes a running scene from it where stage behaviour matters, then acts
 * and compares recorded strings or getters. Recorders such as Events and CheckEvents are declared
 * before the harness, so they outlive it and can still be written to while it is torn down.
 */
#include <gtest/gtest.h>

#include "engine/assets/frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/action.h"
#include "engine/core/layer.h"
#include "engine/draw/sprite.h"
#include "engine/platform/device.h"
#include "engine/testkit/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "engine/ui/widget.h"
#include "engine/ui/widget_layer.h"
#include "probes.h"

namespace {

using namespace engine;
using probes::Events;

// Logs the stage callbacks of a widget into a shared Events list. Counted keeps the number of
// living instances, which shows when the widget lets go of a listener.
struct StageListener : WidgetEventListener, test::Counted<StageListener> {
    StageListener(Events* events, std::string name) : events(events), name(std::move(name)) {}
    void onWidgetEnter(Widget* w) override {
        // Whether the widget is on stage is read at the time of the call, so the log proves on
        // which side of the stage change the listener ran.
        events->push_back(name + ":widgetEnter:" + (w->isOnStage() ? "on" : "off"));
        // Runs last, after the entry is logged, because the hook may make the widget drop this
        // listener; no member is touched after it returns.
        if (onEnterHook) onEnterHook();
    }
    void onWidgetExit(Widget* w) override {
        events->push_back(name + ":widgetExit:" + (w->isOnStage() ? "on" : "off"));
    }
    Events* events;
    std::string name;
    std::function<void()> onEnterHook;
};

using RecordingWidget = probes::RecordingNodeOf<Widget>;

// Entering takes two passes, "enter" and then "entered", both parent first, with the listener
// between them. Leaving runs "exit" child first and then "cleanup" parent first. The listener is
// called before the first exit and so still sees the widget on stage.
TEST(Widget, TheStageListenerRunsAfterTheSubtreeEnteredAndBeforeItLeaves) {
    Events events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    auto* root = probes::make<RecordingWidget>(&events, "root");
    auto* child = probes::make<probes::RecordingNode>(&events, "child");
    root->addChild(child);
    root->setWidgetEventListener(probes::make<StageListener>(&events, "listener"));

    scene->addChild(root);
    EXPECT_EQ(events, (Events{"root:enter", "child:enter", "listener:widgetEnter:on",
                              "root:entered", "child:entered"}));
    // Drops the entries of the arrival so that the next comparison covers the removal alone.
    events.clear();
    root->removeFromParent();
    EXPECT_EQ(events, (Events{"listener:widgetExit:on", "child:exit", "root:exit", "root:cleanup",
                              "child:cleanup"}));
}

TEST(Widget, HoldsOneListenerAndReleasesTheOneItReplaces) {
    Events events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    // Holds the widget across removeFromParent, since the test goes on using it through this
    // handle.
    Retained<Widget> widget(Widget::create());
    auto* first = new StageListener(&events, "first");
    auto* second = new StageListener(&events, "second");
    widget->setWidgetEventListener(first);
    first->release();  // the widget holds the only references from here on
    widget->setWidgetEventListener(second);
    second->release();
    // One instance is left of two: replacing the listener released the first, whose last reference
    // was the widget's.
    EXPECT_EQ(test::Counted<StageListener>::live(), 1);
    EXPECT_EQ(widget->getWidgetEventListener(), second);

    // Removing itself inside its own call still lets the call finish.
    second->onEnterHook = [&] {
        // This lambda and its captures live inside the listener's own onEnterHook. If the widget
        // destroyed the listener right here, the next line would read captures that no longer
        // exist, so the widget has to keep the listener alive until the call returns. The live
        // count of 0 further down shows that it does let go afterwards.
        widget->setWidgetEventListener(nullptr);
        events.push_back("hook done");
    };
    scene->addChild(widget.get());
    EXPECT_EQ(events, (Events{"second:widgetEnter:on", "hook done"}));
    EXPECT_EQ(test::Counted<StageListener>::live(), 0);
    events.clear();
    widget->removeFromParent();
    // The listener is gone, so leaving the stage records nothing.
    EXPECT_TRUE(events.empty());
}

// A layout differs from a plain widget in its anchor: the lower-left corner instead of the centre.
// Code that positions both has to allow for that.
TEST(Widget, DefaultsOfWidgetsAndLayouts) {
    test::Harness h;
    Widget* widget = Widget::create();
    Layout* layout = Layout::create();
    EXPECT_EQ(widget->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(widget->getAnchorPoint().y, 0.5f);
    EXPECT_EQ(layout->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(layout->getAnchorPoint().y, 0.0f);
    EXPECT_FALSE(widget->isTouchEnabled());
    EXPECT_TRUE(widget->isEnabled());
    EXPECT_TRUE(widget->isCascadeOpacityEnabled());
    layout->setSize(Size{300, 200});
    EXPECT_EQ(layout->getContentSize().width, 300);
    EXPECT_EQ(layout->getSize().height, 200);
}

// The root covers the whole window, so with touch enabled it would claim touches anywhere on the
// screen and keep them from the layers behind.
TEST(WidgetLayer, ItsRootIsAWindowSizedLayoutWithTouchDisabled) {
    test::Harness h;
    WidgetLayer* layer = WidgetLayer::create();
    ASSERT_NE(layer->getRoot(), nullptr);
    EXPECT_EQ(layer->getRoot()->getParent(), layer);
    EXPECT_EQ(layer->getRoot()->getSize().width, 1280);
    EXPECT_EQ(layer->getRoot()->getSize().height, 720);
    EXPECT_FALSE(layer->getRoot()->isTouchEnabled());
}

TEST(WidgetLayer, RemovedWidgetsAreCleanedUpAndDoNotResumeWhenAddedAgain) {
    Events events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    WidgetLayer* layer = WidgetLayer::create();
    scene->addChild(layer);
    auto* a = probes::make<RecordingWidget>(&events, "a");
    auto* b = probes::make<RecordingWidget>(&events, "b");
    // Both widgets are removed and read again later, so the test needs references of its own
    // besides those of the parent.
    Retained<Widget> keepA(a), keepB(b);
    layer->addWidget(a);
    layer->addWidget(b);
    EXPECT_EQ(a->getParent(), layer->getRoot());
    // The interval of 0 ticks once per frame, hence the single entry after one frame.
    a->schedule(handler(&RecordingWidget::tick), 0);
    a->runAction(Sequence::create(
        {DelayTime::create(0.05f), CallFunc::create(a, handler(&RecordingWidget::call))}));
    h.frame();
    EXPECT_EQ(a->trace.frames.size(), 1u);

    events.clear();
    layer->removeWidget(a);
    // Cleanup on removal is what drops the timer and the action. An exit without it would leave
    // them attached to the widget.
    EXPECT_EQ(events, (Events{"a:exit", "a:cleanup"}));
    layer->addWidget(a);
    // The wait of 0.2 s is well past the action's delay of 0.05 s and spans several frames, so a
    // surviving timer or action would have had time to run.
    h.advance(0.2);
    EXPECT_EQ(a->trace.frames.size(), 1u);  // neither the timer nor the action came back

    Widget* stranger = Widget::create();
    scene->addChild(stranger);
    // A widget that is not under the layer's root is left where it is, even though it has a parent
    // in the same scene.
    layer->removeWidget(stranger);
    EXPECT_EQ(stranger->getParent(), scene);

    events.clear();
    layer->clear();  // in child order: a came back after b
    // Each child finishes both exit and cleanup before the next one starts. The root itself stays
    // and can be filled again.
    EXPECT_EQ(events, (Events{"b:exit", "b:cleanup", "a:exit", "a:cleanup"}));
    EXPECT_EQ(layer->getRoot()->getChildrenCount(), 0u);
}

TEST(ImageView, ShowsItsPictureThroughItsSpriteRendererAndKeepsItsSizeWhenOneIsMissing) {
    test::Harness h;
    // Puts pictures of known size into the two caches under their names, so that the view finds
    // them there.
    TextureCache::instance().insert("ui/bomb.png", 40, 30);
    SpriteFrameCache::instance().insert("shell.png", 12, 8);
    ImageView* view = ImageView::create("ui/bomb.png");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isTouchEnabled());
    EXPECT_EQ(view->getSize(), (Size{40, 30}));
    auto* renderer = dynamic_cast<Sprite*>(view->getVirtualRenderer());
    ASSERT_NE(renderer, nullptr);
    // Code that walks the children will not meet the renderer; it is reached through
    // getVirtualRenderer.
    EXPECT_EQ(view->getChildrenCount(), 0u);  // the renderer is not a child
    EXPECT_EQ(renderer->getTexture(), TextureCache::instance().textureForKey("ui/bomb.png"));
    // The renderer sits in the middle of the view: 40 / 2 = 20 and 30 / 2 = 15.
    EXPECT_EQ(renderer->getPosition(), (Point{20, 15}));

    // The type selects the lookup: Frame goes to the frame cache, while create above used the
    // texture cache. The view keeps the same renderer and takes the new picture's size.
    view->loadTexture("shell.png", TextureType::Frame);
    EXPECT_EQ(renderer->getFrameName(), "shell.png");
    EXPECT_EQ(view->getSize(), (Size{12, 8}));
    EXPECT_EQ(view->getTextureType(), TextureType::Frame);

    // A missing picture still changes the stored name, so getTextureName tells what was asked for
    // and not what is shown. The size stays at 12 x 8 and the log names the missing frame.
    view->loadTexture("gone.png", TextureType::Frame);
    EXPECT_EQ(view->getTextureName(), "gone.png");
    EXPECT_EQ(view->getSize(), (Size{12, 8}));
    EXPECT_TRUE(h.log().contains("ImageView: frame gone.png missing"));

    // Adapting has to be off before the size can differ from the picture's. The renderer is then
    // stretched to fit: 24 / 12 = 2 across and 24 / 8 = 3 up.
    view->ignoreContentAdaptWithSize(false);
    view->setSize({24, 24});
    EXPECT_EQ(renderer->getScaleX(), 2);
    EXPECT_EQ(renderer->getScaleY(), 3);
    view->setFlippedX(true);
    EXPECT_TRUE(renderer->isFlipX());
    view->setScale9Enabled(true);
    view->setCapInsets({1, 1, 2, 2});
    EXPECT_TRUE(view->isScale9Enabled());
    EXPECT_EQ(view->getCapInsets(), (Rect{1, 1, 2, 2}));

    Scene* scene = probes::runningScene();
    scene->addChild(view);
    // Since the renderer is not a child, the view has to pass stage entry and exit on to it
    // itself.
    EXPECT_TRUE(renderer->isOnStage());
    view->removeFromParent();
    EXPECT_FALSE(renderer->isOnStage());
}

TEST(Widget, PositionPercentFollowsTheParentSizeWhenSetOrAdded) {
    test::Harness h;
    Layout* parent = Layout::create();
    parent->setSize({400, 200});
    Widget* w = Widget::create();
    w->setPositionType(PositionType::Percent);
    // The percent is stored even without a parent and turned into a position once there is one:
    // 400 x 0.5 = 200 and 200 x 0.25 = 50.
    w->setPositionPercent({0.5f, 0.25f});
    EXPECT_EQ(w->getPosition(), (Point{0, 0}));  // no parent yet
    parent->addChild(w);
    EXPECT_EQ(w->getPosition(), (Point{200, 50}));
    parent->setSize({800, 400});  // applied when set, not on every resize
    EXPECT_EQ(w->getPosition(), (Point{200, 50}));
    // Setting the percent again is what picks up the parent's new size of 800 x 400.
    w->setPositionPercent({1, 1});
    EXPECT_EQ(w->getPosition(), (Point{800, 400}));

    Widget* absolute = Widget::create();
    absolute->setPosition(200, 100);
    EXPECT_EQ(absolute->getPositionPercent(), (Point{0, 0}));  // no parent
    parent->addChild(absolute);
    // The conversion also runs the other way when the widget is added: 200 / 800 and 100 / 400
    // both give 0.25.
    EXPECT_EQ(absolute->getPositionPercent(), (Point{0.25f, 0.25f}));
    Layout* empty = Layout::create();
    Widget* inEmpty = Widget::create();
    inEmpty->setPosition(5, 5);
    empty->addChild(inEmpty);
    // The division by a zero size is avoided and the percent stays 0.
    EXPECT_EQ(inEmpty->getPositionPercent(), (Point{0, 0}));  // a parent of size 0
}

TEST(Widget, SizeFollowsTheContentOnlyWhileAdapting) {
    test::Harness h;
    Text* text = Text::create();
    EXPECT_EQ(text->getFontSize(), 20);
    text->setText("Level 12");
    // The expected sizes in this test follow from 10 points per character and 25 per line at font
    // size 20: 8 characters give 80 x 25.
    EXPECT_EQ(text->getSize(), (Size{80, 25}));
    // The size is remembered but has no effect while the text adapts. It comes into force when
    // adapting is switched off below.
    text->setSize({300, 40});
    EXPECT_EQ(text->getSize(), (Size{80, 25}));  // still adapting
    text->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(text->getSize(), (Size{300, 40}));
    text->setText("longer text");
    EXPECT_EQ(text->getSize(), (Size{300, 40}));
    // Switching back measures the current text at once: 11 characters give 110 x 25.
    text->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(text->getSize(), (Size{110, 25}));
    // The height of 0 leaves the number of lines open. A width of 110 in lines of 50 needs three
    // lines, so the height is 3 x 25 = 75.
    text->setTextAreaSize({50, 0});  // wraps: 11 x 10 = 110 in lines of 50
    EXPECT_EQ(text->getSize(), (Size{50, 75}));
    EXPECT_EQ(text->getRenderer()->getPosition(), (Point{25, 37.5f}));
    EXPECT_EQ(text->getChildrenCount(), 0u);
    EXPECT_EQ(text->getVirtualRenderer(), text->getRenderer());
    text->setBright(false);
    EXPECT_FALSE(text->isBright());

    // A base widget and a layout have no renderer and keep their custom size.
    Widget* plain = Widget::create();
    plain->ignoreContentAdaptWithSize(true);
    plain->setSize({7, 8});
    EXPECT_EQ(plain->getSize(), (Size{7, 8}));
    // Without a renderer of its own, the widget returns itself, so callers get a node in either
    // case.
    EXPECT_EQ(plain->getVirtualRenderer(), plain);
}

// Logs touch, check box and text field events as "<source>:<number>". The touch and check handlers
// cast the sender to CheckBox to add its state at that moment, so they must be attached to check
// boxes only; onField leaves the sender alone.
struct CheckEvents : EngineObject {
    void onTouch(EngineObject* sender, TouchEventType kind) {
        events.push_back("touch:" + std::to_string(static_cast<int>(kind)) + ":" +
                         (static_cast<CheckBox*>(sender)->getSelectedState() ? "on" : "off"));
    }
    void onCheck(EngineObject* sender, CheckEvent e) {
        events.push_back("check:" + std::to_string(static_cast<int>(e)) + ":" +
                         (static_cast<CheckBox*>(sender)->getSelectedState() ? "on" : "off"));
    }
    void onField(EngineObject*, TextFieldEvent e) {
        events.push_back("field:" + std::to_string(static_cast<int>(e)));
    }
    Events events;
};

TEST(CheckBox, ATapSendsEndedThenTogglesThenSendsTheNewState) {
    CheckEvents events;
    test::Harness h;
    // The frame has to be registered before loadTextures asks for it, since the box takes its size
    // from it.
    h.assets().registerFrame("bg.png", 30, 30);
    Scene* scene = probes::runningScene();
    WidgetLayer* layer = WidgetLayer::create();
    scene->addChild(layer);
    CheckBox* box = CheckBox::create();
    box->loadTextures("bg.png", "", "", "", "", TextureType::Frame);
    box->setPosition(100, 100);
    layer->addWidget(box);
    EXPECT_TRUE(box->isTouchEnabled());
    EXPECT_EQ(box->getSize(), (Size{30, 30}));
    box->addTouchEventListener(&events, handler(&CheckEvents::onTouch));
    box->addEventListener(&events, handler(&CheckEvents::onCheck));
    h.touch().tap(box);
    h.touch().tap(box);
    h.touch().tapOff(box);
    // In a tap, touch 0 (began) and 2 (ended) both still carry the old state; the box toggles
    // after that and reports check 0 for on or 1 for off. The tap that ends off the box gives
    // touch 3 (cancelled), no check event and an unchanged state.
    EXPECT_EQ(events.events, (Events{"touch:0:off", "touch:2:off", "check:0:on", "touch:0:on",
                                     "touch:2:on", "check:1:off", "touch:0:off", "touch:3:off"}));
}

TEST(TextField, TypesThroughTheDeviceKeyboardOnlyWhileAttached) {
    CheckEvents events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    TextField* field = TextField::create();
    EXPECT_FALSE(field->isTouchEnabled());
    field->addEventListener(&events, handler(&CheckEvents::onField));
    field->setPlaceHolder("name");
    field->setMaxLength(4);
    scene->addChild(field);
    // While the field is empty the renderer shows the placeholder, but getStringValue stays empty,
    // as checked below.
    EXPECT_EQ(field->getRenderer()->getString(), "name");

    field->insertText("x");  // not attached: ignored
    EXPECT_EQ(field->getStringValue(), "");
    field->attachWithIME();
    EXPECT_TRUE(field->isAttached());
    EXPECT_EQ(h.device().keyboardField(), field);
    // The literal is split because "c" and "d" are hex digits: written in one piece, the escape
    // \xA5 would swallow them. The length limit counts code points, so the three-byte character
    // uses one of the four places.
    h.text().type(field,
                  "ab\xE6\x97\xA5"
                  "cd");  // five code points, four fit
    EXPECT_EQ(field->getStringValue(),
              "ab\xE6\x97\xA5"
              "c");
    field->setPasswordEnabled(true);
    // One star per code point, not per byte; the stored text is unchanged.
    EXPECT_EQ(field->getRenderer()->getString(), "****");
    // Erasing takes away one whole code point, here the "c".
    h.text().erase(field);
    EXPECT_EQ(field->getStringValue(), "ab\xE6\x97\xA5");
    field->detachWithIME();
    EXPECT_EQ(h.device().keyboardField(), nullptr);
    // Attaching logs 0, an insertion 2, an erasure 3 and detaching 1. There are five insertions
    // for four stored characters: the typed code point over the limit still sends its event. The
    // insertText before attaching sent none.
    EXPECT_EQ(events.events, (Events{"field:0", "field:2", "field:2", "field:2", "field:2",
                                     "field:2", "field:3", "field:1"}));

    // Leaving the stage closes the keyboard, without an event.
    field->attachWithIME();
    // Discards the event of attaching again, so that an empty list proves the removal was silent.
    events.events.clear();
    field->removeFromParent();
    EXPECT_EQ(h.device().keyboardField(), nullptr);
    EXPECT_FALSE(field->isAttached());
    EXPECT_TRUE(events.events.empty());
}

TEST(LoadingBar, ClampsItsPercentAndShowsThatShareFromItsSide) {
    test::Harness h;
    h.assets().registerTexture("bar.png", 200, 20);
    LoadingBar* bar = LoadingBar::create();
    EXPECT_FALSE(bar->isTouchEnabled());
    bar->setSize({100, 10});
    bar->loadTexture("bar.png");
    // The bar does not adapt by default, so the texture of 200 x 20 leaves the size alone. The
    // share is cut from the texture and then fitted to the bar.
    EXPECT_EQ(bar->getSize(), (Size{100, 10}));  // not adapting
    bar->setPercent(250);
    EXPECT_EQ(bar->getPercent(), 100);
    bar->setPercent(-3);
    EXPECT_EQ(bar->getPercent(), 0);
    bar->setPercent(25);
    // A quarter of the texture's width of 200 is 50, cut from the left edge.
    EXPECT_EQ(bar->getRenderer()->getTextureRect(), (Rect{0, 0, 50, 20}));
    bar->setDirection(LoadingBarDirection::Right);
    // From the right the cut starts at 200 - 50 = 150. On the bar of width 100 the share is 25
    // wide, so its centre lies at 100 - 12.5 = 87.5.
    EXPECT_EQ(bar->getRenderer()->getTextureRect(), (Rect{150, 0, 50, 20}));
    EXPECT_EQ(bar->getRenderer()->getPosition(), (Point{87.5f, 5}));
    bar->loadTexture("absent.png");
    EXPECT_EQ(bar->getTextureName(), "absent.png");
    EXPECT_TRUE(h.log().contains("LoadingBar: image absent.png missing"));
}

TEST(Harness, DumpsTreesAndTellsWhatIsShown) {
    test::Harness h;
    h.assets().registerTexture("ui/bg.png", 80, 40);
    Scene* scene = probes::runningScene();
    WidgetLayer* layer = WidgetLayer::create();
    scene->addChild(layer);
    ImageView* bg = ImageView::create("ui/bg.png");
    bg->setName("img_bg");
    bg->setTag(4);
    bg->setPosition(10, 20);
    Text* title = Text::create();
    title->setName("txt");
    title->setText("Hi");
    bg->addChild(title, 3);
    // The dump prints one line per node with children indented by two spaces. The child's z of 3
    // comes from addChild, its tag of -1 is the default, and "Hi" measures 20 x 25. The shader key
    // of the image is read from its renderer, so this text does not depend on which one it uses.
    EXPECT_EQ(h.dump(bg),
              "ImageView \"img_bg\" tag=4 pos=(10,20) size=(80,40) z=0 visible=1 opacity=255 "
              "color=(255,255,255) texture=ui/bg.png shader=" +
                  bg->getRenderer()->getShaderKey() +
                  "\n  Text \"txt\" tag=-1 pos=(0,0) size=(20,25) z=3 visible=1 opacity=255 "
                  "color=(255,255,255) shader=ShaderPositionTextureColor text=\"Hi\"\n");
    EXPECT_FALSE(h.isShown(title));  // off the stage
    layer->addWidget(bg);
    // Being shown needs both the stage and visible ancestors: title is never hidden itself, yet
    // hiding bg hides it too.
    EXPECT_TRUE(h.isShown(title));
    bg->setVisible(false);
    EXPECT_FALSE(h.isShown(title));
    // The path is made of node names below the given start node, so both names had to be set.
    EXPECT_EQ(h.find(layer->getRoot(), "img_bg/txt"), title);
}

}  // namespace
