#include <gtest/gtest.h>

#include "engine/assets/frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/action.h"
#include "engine/core/layer.h"
#include "engine/draw/sprite.h"
#include "engine/testkit/harness.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/widget.h"
#include "engine/ui/widget_layer.h"
#include "probes.h"

namespace {

using namespace engine;
using probes::Events;

struct StageListener : WidgetEventListener, test::Counted<StageListener> {
    StageListener(Events* events, std::string name) : events(events), name(std::move(name)) {}
    void onWidgetEnter(Widget* w) override {
        events->push_back(name + ":widgetEnter:" + (w->isOnStage() ? "on" : "off"));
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
    events.clear();
    root->removeFromParent();
    EXPECT_EQ(events, (Events{"listener:widgetExit:on", "child:exit", "root:exit", "root:cleanup",
                              "child:cleanup"}));
}

TEST(Widget, HoldsOneListenerAndReleasesTheOneItReplaces) {
    Events events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    Retained<Widget> widget(Widget::create());
    auto* first = new StageListener(&events, "first");
    auto* second = new StageListener(&events, "second");
    widget->setWidgetEventListener(first);
    first->release();  // the widget holds the only references from here on
    widget->setWidgetEventListener(second);
    second->release();
    EXPECT_EQ(test::Counted<StageListener>::live(), 1);
    EXPECT_EQ(widget->getWidgetEventListener(), second);

    // Removing itself inside its own call still lets the call finish.
    second->onEnterHook = [&] {
        widget->setWidgetEventListener(nullptr);
        events.push_back("hook done");
    };
    scene->addChild(widget.get());
    EXPECT_EQ(events, (Events{"second:widgetEnter:on", "hook done"}));
    EXPECT_EQ(test::Counted<StageListener>::live(), 0);
    events.clear();
    widget->removeFromParent();
    EXPECT_TRUE(events.empty());
}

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
    Retained<Widget> keepA(a), keepB(b);
    layer->addWidget(a);
    layer->addWidget(b);
    EXPECT_EQ(a->getParent(), layer->getRoot());
    a->schedule(handler(&RecordingWidget::tick), 0);
    a->runAction(Sequence::create(
        {DelayTime::create(0.05f), CallFunc::create(a, handler(&RecordingWidget::call))}));
    h.frame();
    EXPECT_EQ(a->trace.frames.size(), 1u);

    events.clear();
    layer->removeWidget(a);
    EXPECT_EQ(events, (Events{"a:exit", "a:cleanup"}));
    layer->addWidget(a);
    h.advance(0.2);
    EXPECT_EQ(a->trace.frames.size(), 1u);  // neither the timer nor the action came back

    Widget* stranger = Widget::create();
    scene->addChild(stranger);
    layer->removeWidget(stranger);
    EXPECT_EQ(stranger->getParent(), scene);

    events.clear();
    layer->clear();  // in child order: a came back after b
    EXPECT_EQ(events, (Events{"b:exit", "b:cleanup", "a:exit", "a:cleanup"}));
    EXPECT_EQ(layer->getRoot()->getChildrenCount(), 0u);
}

TEST(ImageView, ShowsItsPictureThroughItsSpriteRendererAndKeepsItsSizeWhenOneIsMissing) {
    test::Harness h;
    TextureCache::instance().insert("ui/bomb.png", 40, 30);
    SpriteFrameCache::instance().insert("shell.png", 12, 8);
    ImageView* view = ImageView::create("ui/bomb.png");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isTouchEnabled());
    EXPECT_EQ(view->getSize(), (Size{40, 30}));
    auto* renderer = dynamic_cast<Sprite*>(view->getVirtualRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(view->getChildrenCount(), 0u);  // the renderer is not a child
    EXPECT_EQ(renderer->getTexture(), TextureCache::instance().textureForKey("ui/bomb.png"));
    EXPECT_EQ(renderer->getPosition(), (Point{20, 15}));

    view->loadTexture("shell.png", TextureType::Frame);
    EXPECT_EQ(renderer->getFrameName(), "shell.png");
    EXPECT_EQ(view->getSize(), (Size{12, 8}));
    EXPECT_EQ(view->getTextureType(), TextureType::Frame);

    view->loadTexture("gone.png", TextureType::Frame);
    EXPECT_EQ(view->getTextureName(), "gone.png");
    EXPECT_EQ(view->getSize(), (Size{12, 8}));
    EXPECT_TRUE(h.log().contains("ImageView: frame gone.png missing"));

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
    EXPECT_TRUE(renderer->isOnStage());
    view->removeFromParent();
    EXPECT_FALSE(renderer->isOnStage());
}

}  // namespace
