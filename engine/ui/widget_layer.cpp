#include "engine/ui/widget_layer.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/core/director.h"

namespace engine {

WidgetLayer* WidgetLayer::create() { return initialized(new WidgetLayer); }

WidgetLayer::WidgetLayer() = default;
WidgetLayer::~WidgetLayer() = default;

bool WidgetLayer::init() {
    if (!Layer::init()) return false;
    root_ = Layout::create();
    if (!root_) return false;
    root_->setSize(Director::instance()->getWinSize());
    root_->setTouchEnabled(false);
    addChild(root_);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void WidgetLayer::addWidget(Widget* widget) {
    if (!widget) {
        detail::engineLog("addWidget with a null widget ignored");
        return;
    }
    root_->addChild(widget);
}

void WidgetLayer::removeWidget(Widget* widget) {
    if (widget && widget->getParent() == root_) root_->removeChild(widget, true);
}

void WidgetLayer::clear() { root_->removeAllChildrenWithCleanup(true); }

namespace {

Widget* search(Node* node, const Point& point) {
    if (!node->isVisible()) return nullptr;
    auto* widget = dynamic_cast<Widget*>(node);
    if (widget && !widget->isEnabled()) return nullptr;
    std::vector<EngineObject*> children = node->getChildren()->snapshot();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Widget* found = search(static_cast<Node*>(*it), point)) return found;
    if (widget && widget->isTouchEnabled() && widget->hitTest(point)) return widget;
    return nullptr;
}

}  // namespace

Widget* WidgetLayer::findClaimant(const Point& worldPoint) {
    for (Node* above = getParent(); above; above = above->getParent())
        if (!above->isVisible()) return nullptr;
    if (!isVisible()) return nullptr;
    return search(root_, worldPoint);
}

bool WidgetLayer::touchBegan(Touch* touch) {
    if (followed_) return false;  // one finger at a time
    Widget* claimant = findClaimant(touch->getLocation());
    if (!claimant) return false;
    claimant_.reset(claimant);
    followed_ = touch;
    return true;
}

void WidgetLayer::touchMoved(Touch*) {}

void WidgetLayer::onExit() {
    endTouch(followed_);
    Layer::onExit();
}

void WidgetLayer::touchEnded(Touch* touch) { endTouch(touch); }

void WidgetLayer::touchCancelled(Touch* touch) { endTouch(touch); }

void WidgetLayer::endTouch(const Touch* touch) {
    if (touch != followed_) return;
    followed_ = nullptr;
    claimant_.reset();
}

}  // namespace engine
