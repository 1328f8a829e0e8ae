/*
 * Gives nodes a size policy, percent positions, touch and stage events, and cloning. The optional
 * renderer is held beside the child list, so its stage calls, cleanup and release are passed on by
 * hand here. Size changes meet in updateSize, which picks the renderer's size or customSize_ and
 * calls the virtual setContentSize, where the renderer is centred. Cloning makes an instance of
 * the same class, copies its state and then its child widgets.
 */
#include "engine/ui/widget.h"

#include <vector>

namespace engine {

Widget* Widget::create() { return initialized(new Widget); }

Widget::Widget() {
    setAnchorPoint(Point{0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

Widget::~Widget() {
    if (renderer_) renderer_->release();
}

bool Widget::init() { return Node::init(); }

// ---- size ----

void Widget::setSize(const Size& size) {
    customSize_ = size;
    // Remembers that a size was given. While ignoreContentSize_ is on and there is a renderer, the
    // new size is only stored for later.
    customSizeSet_ = true;
    updateSize();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    // Without a size of its own the widget keeps the one it has.
    if (!ignore && !customSizeSet_) customSize_ = getContentSize();
    ignoreContentSize_ = ignore;
    updateSize();
}

void Widget::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (renderer_) layoutRenderer();
}

Size Widget::contentRendererSize() const {
    return renderer_ ? renderer_->getContentSize() : Size::Zero;
}

void Widget::updateSize() {
    // Without a renderer the custom size is used even when adaptation is on.
    setContentSize(ignoreContentSize_ && renderer_ ? contentRendererSize() : customSize_);
}

void Widget::layoutRenderer() {
    const Size& own = getContentSize();
    // The centre of the widget: (50, 20) for a size of 100x40. Callers check that there is a
    // renderer.
    renderer_->setPosition(own.width / 2, own.height / 2);
}

void Widget::setRenderer(Node* renderer) {
    detail::replaceHeldNode(renderer_, renderer, isOnStage());
}

bool Widget::useRenderer(Node* renderer) {
    // A null renderer leaves the current one in place; subclasses use the result to fail their
    // init.
    if (!renderer) return false;
    setRenderer(renderer);
    return true;
}

// ---- position ----

void Widget::setPositionPercent(const Point& percent) {
    positionPercent_ = percent;
    applyPositionPercent();
}

void Widget::applyPositionPercent() {
    // Without a parent there is nothing to measure against; addChild calls this again once there
    // is one.
    if (positionType_ != PositionType::Percent || !getParent()) return;
    const Size& parent = getParent()->getContentSize();
    // The values are fractions, not hundredths: (0.5, 0.25) in a 200x100 parent gives (100, 25).
    setPosition(positionPercent_.x * parent.width, positionPercent_.y * parent.height);
}

Point Widget::getPositionPercent() const {
    if (positionType_ == PositionType::Percent) return positionPercent_;
    const Size parent = getParent() ? getParent()->getContentSize() : Size::Zero;
    // For an absolute position the fraction is worked out: x = 50 in a parent 200 wide gives 0.25.
    // A parent with no extent on an axis gives 0 instead of a division by zero.
    return {parent.width != 0 ? getPositionX() / parent.width : 0,
            parent.height != 0 ? getPositionY() / parent.height : 0};
}

void Widget::addChild(Node* child, int zOrder, int tag) {
    Node::addChild(child, zOrder, tag);
    // The parent test passes over a child that Node::addChild did not take.
    if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->getParent() == this)
        widget->applyPositionPercent();
}

void Widget::addWidgets(const std::vector<Widget*>& widgets) {
    // Goes through the virtual addChild, so containers place the widgets in their own way.
    for (Widget* w : widgets) addChild(w, w->getZOrder(), w->getTag());
}

// ---- touch ----

bool Widget::hitTest(const Point& worldPoint) {
    // Testing in the widget's own space takes its position, scale and rotation into account. The
    // borders count as inside.
    const Point p = convertToNodeSpace(worldPoint);
    const Size& size = getSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

void Widget::addTouchEventListener(EngineObject* target, TouchHandler handler) {
    touchTarget_ = target;
    touchHandler_ = target ? handler : nullptr;
}

void Widget::sendTouchEvent(TouchEventType kind) {
    if (touchTarget_ && touchHandler_) (touchTarget_->*touchHandler_)(this, kind);
}

void Widget::onTouchBegan(const Point& point) {
    // Both points start equal, so touchMove_ is valid before the first move. The points are stored
    // before the event, for handlers to read.
    touchStart_ = touchMove_ = point;
    sendTouchEvent(TouchEventType::Began);
}

void Widget::onTouchMoved(const Point& point) {
    touchMove_ = point;
    sendTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(const Point& point, bool inside) {
    touchEnd_ = point;
    // Lifting the finger outside the widget counts as a cancel, so a handler can treat Ended as a
    // click.
    sendTouchEvent(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::onTouchCancelled(const Point& point) {
    touchEnd_ = point;
    sendTouchEvent(TouchEventType::Canceled);
}

// ---- stage ----

void Widget::setWidgetEventListener(WidgetEventListener* listener) { listener_.reset(listener); }

void Widget::onEnter() {
    Node::onEnter();
    // The test avoids entering a renderer twice if it is already on stage.
    if (renderer_ && !renderer_->isOnStage()) renderer_->onEnter();
    // Held for the call: the listener may replace itself.
    Retained<WidgetEventListener> listener = listener_;
    if (listener) listener->onWidgetEnter(this);
}

void Widget::onExit() {
    Retained<WidgetEventListener> listener = listener_;
    // The reverse of onEnter: the listener is told while the widget and its renderer are still on
    // stage.
    if (listener) listener->onWidgetExit(this);
    if (renderer_ && renderer_->isOnStage()) renderer_->onExit();
    Node::onExit();
}

void Widget::cleanup() {
    if (renderer_) renderer_->cleanup();
    Node::cleanup();
}

// ---- clone ----

Widget* Widget::createCloneInstance() { return Widget::create(); }

void Widget::copyFrom(Widget* other) {
    setName(other->getName());
    setTag(other->getTag());
    setZOrder(other->getZOrder());
    setAnchorPoint(other->getAnchorPoint());
    setPosition(other->getPosition());
    setScaleX(other->getScaleX());
    setScaleY(other->getScaleY());
    setRotation(other->getRotation());
    setVisible(other->isVisible());
    setOpacity(other->getOpacity());
    setColor(other->getColor());
    setFlipX(other->isFlipX());
    setFlipY(other->isFlipY());
    touchEnabled_ = other->touchEnabled_;
    setEnabled(other->enabled_);
    bright_ = other->bright_;
    positionType_ = other->positionType_;
    // Only stored: a fresh clone has no parent, and addChild applies the percentage later.
    positionPercent_ = other->positionPercent_;
    customSize_ = other->customSize_;
    customSizeSet_ = other->customSizeSet_;
    ignoreContentSize_ = other->ignoreContentSize_;
    // Subclasses copy their content first; this size is the final one.
    Node::setContentSize(other->getContentSize());
    if (renderer_) {
        // Node::setContentSize was called directly, so the centring done by Widget::setContentSize
        // has to be repeated here.
        layoutRenderer();
        if (other->renderer_) {
            renderer_->setFlipX(other->renderer_->isFlipX());
            renderer_->setFlipY(other->renderer_->isFlipY());
        }
    }
}

void Widget::copyChildrenFrom(Widget* other) {
    std::vector<Widget*> copies;
    // getChildren is virtual, so a scroll view yields its container's children.
    for (EngineObject* object : other->getChildren()->snapshot()) {
        auto* child = dynamic_cast<Widget*>(object);
        // Children that are not widgets, or whose clone failed, are left out.
        if (Widget* copy = child ? child->clone() : nullptr) copies.push_back(copy);
    }
    // Added in one call, so a container that overrides addWidgets can arrange them once.
    addWidgets(copies);
}

Widget* Widget::clone() {
    // Subclasses cast the source to their own type in copyFrom, so each needs its own
    // createCloneInstance.
    Widget* copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->copyFrom(this);
    // Follows copyFrom so that children placed by percentage are measured against the final size.
    copy->copyChildrenFrom(this);
    return copy;
}

}  // namespace engine
