#include "engine/core/layer.h"

#include "engine/core/director.h"

namespace engine {
namespace {

KeypadDispatcher& keypad() { return *Director::instance()->getKeypadDispatcher(); }

// Window-sized, anchored at the lower left.
void fitToWindow(Node& node) {
    node.setAnchorPoint(Point::Zero);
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

void Layer::onEnter() {
    Node::onEnter();
    if (keypadEnabled_) keypad().addDelegate(this);
}

void Layer::onExit() {
    if (keypadEnabled_) keypad().removeDelegate(this);
    Node::onExit();
}

}  // namespace engine
