// Instant actions: callbacks and one-off node changes.
#include "engine/base/log.h"
#include "engine/core/action.h"
#include "engine/core/node.h"

namespace engine {

// Performs one effect per fire(): a member-function callback or a change to the target node. A
// callback's object is retained until the action is destroyed, so it outlives the wait before
// firing. The node changes use target_ unchecked, so a target must be set before fire().
CallbackAction::CallbackAction(EngineObject* target) : callTarget_(target) {
    if (callTarget_) callTarget_->retain();
}

CallbackAction::~CallbackAction() {
    if (callTarget_) callTarget_->release();
}

CallFunc* CallFunc::create(EngineObject* target, VoidHandler fn) {
    return autoreleased(new CallFunc(target, fn));
}

void CallFunc::fire() {
    // A null object or null handler makes the callback do nothing.
    if (callTarget_ && fn_) (callTarget_->*fn_)();
}

CallFuncN* CallFuncN::create(EngineObject* target, NodeHandler fn) {
    return autoreleased(new CallFuncN(target, fn));
}

void CallFuncN::fire() {
    // The handler receives the node the action runs on, not the object it is called on.
    if (callTarget_ && fn_) (callTarget_->*fn_)(target_);
}

Show* Show::create() { return autoreleased(new Show); }

void Show::fire() { target_->setVisible(true); }

Hide* Hide::create() { return autoreleased(new Hide); }

void Hide::fire() { target_->setVisible(false); }

Place* Place::create(const Point& position) { return autoreleased(new Place(position)); }

void Place::fire() { target_->setPosition(position_); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased(new RemoveSelf(cleanup)); }

void RemoveSelf::fire() { target_->removeFromParentAndCleanup(cleanup_); }

}  // namespace engine
