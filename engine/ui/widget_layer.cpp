#include "engine/ui/widget_layer.h"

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

}  // namespace engine
