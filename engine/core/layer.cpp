/*
 * Makes window-sized scenes and layers, and keeps a layer's key and touch registrations in step
 * with its flags. Off the stage the setters only store their value; onEnter() registers by the
 * stored flags and onExit() takes the registrations back. On the stage a changed setting acts at
 * once.
 */
#include "engine/core/layer.h"

#include "engine/core/director.h"

namespace engine {
namespace {

KeypadDispatcher& keypad() { return *Director::instance()->getKeypadDispatcher(); }
TouchDispatcher& touches() { return *Director::instance()->getTouchDispatcher(); }

// Window-sized, anchored at the lower left.
void fitToWindow(Node& node) {
    node.setAnchorPoint(Point::Zero);
    // The size is read once, at init: a view set later does not resize the node.
    node.setContentSize(Director::instance()->getWinSize());
}

}  // namespace

Scene* Scene::create() { return initialized(new Scene); }

bool Scene::init() {
    fitToWindow(*this);
    return true;
}

Layer* Layer::create() { return initialized(new Layer); }

bool Layer::init() {
    fitToWindow(*this);
    return true;
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_) return;
    keypadEnabled_ = enabled;
    if (!isOnStage()) return;
    if (enabled)
        keypad().addDelegate(this);
    else
        keypad().removeDelegate(this);
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (!isOnStage()) return;
    if (enabled)
        registerTouch();
    else
        unregisterTouch();
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == touchMode_) return;
    touchMode_ = mode;
    touchSettingsChanged();
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    touchSettingsChanged();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == swallowsTouches_) return;
    swallowsTouches_ = swallows;
    touchSettingsChanged();
}

void Layer::registerTouch() {
    // The swallow flag goes only with a targeted registration; in AllAtOnce mode it is just
    // stored.
    if (touchMode_ == TouchMode::OneByOne)
        touches().addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    else
        touches().addStandardDelegate(this, touchPriority_);
}

void Layer::unregisterTouch() { touches().removeDelegate(this); }

void Layer::touchSettingsChanged() {
    if (!touchEnabled_ || !isOnStage()) return;
    unregisterTouch();
    registerTouch();
}

void Layer::onEnter() {
    Node::onEnter();
    // The base has entered the children by now, so a child layer that registers while entering
    // comes before this one in key order. If a child's handler has already enabled the keypad
    // here, the second add is refused as a duplicate.
    if (keypadEnabled_) keypad().addDelegate(this);
    if (touchEnabled_) registerTouch();
}

void Layer::onExit() {
    // The reverse of onEnter(): the layer stops listening before its children exit.
    if (touchEnabled_) unregisterTouch();
    if (keypadEnabled_) keypad().removeDelegate(this);
    Node::onExit();
}

}  // namespace engine
