#include "engine/ui/widget.h"

namespace engine {

Widget* Widget::create() { return initialized(new Widget); }

Widget::Widget() {
    setAnchorPoint(Point{0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

Widget::~Widget() = default;

bool Widget::init() { return Node::init(); }

bool Widget::hitTest(const Point& worldPoint) {
    const Point p = convertToNodeSpace(worldPoint);
    const Size& size = getSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

void Widget::setWidgetEventListener(WidgetEventListener* listener) { listener_.reset(listener); }

void Widget::onEnter() {
    Node::onEnter();
    // Held for the call: the listener may replace itself.
    Retained<WidgetEventListener> listener = listener_;
    if (listener) listener->onWidgetEnter(this);
}

void Widget::onExit() {
    Retained<WidgetEventListener> listener = listener_;
    if (listener) listener->onWidgetExit(this);
    Node::onExit();
}

}  // namespace engine
