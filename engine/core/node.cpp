/*
 * Keeps a tree of nodes with their order, look, position and stage state. A parent holds its
 * children through its list, while parent_ is a plain back pointer, cleared on removal or when the
 * parent dies. Stage state flows down: onEnter() and onExit() pass from a node to its children,
 * and addChild() and detachChild() start them when a subtree joins or leaves the stage. Transforms
 * and displayed colors are worked out on request by walking up through parent_, with nothing
 * cached. Actions and timers are handed to the director's action manager and scheduler.
 */
#include "engine/core/node.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/core/touch.h"
#include "engine/draw/shader.h"

namespace engine {
namespace {

// Starts at 1, so an arrival of 0 marks a node that was never put into a list.
uint64_t g_nextArrival = 1;

Scheduler& scheduler() { return *Director::instance()->getScheduler(); }
ActionManager& actions() { return *Director::instance()->getActionManager(); }

// The children as they are now, each held for the walk: an enter or exit
// handler may remove (and release) a sibling.
std::vector<Retained<Node>> snapshotOf(const Array* children) {
    std::vector<Retained<Node>> held;
    if (!children) return held;
    held.reserve(children->count());
    for (EngineObject* child : *children) held.emplace_back(static_cast<Node*>(child));
    return held;
}

// Multiplies two bytes as fractions of 255, rounding down: 200 and 128 give 25600 / 255 = 100. A
// factor of 255 leaves the value as it is.
uint8_t scaleByte(uint8_t value, uint8_t factor) {
    return static_cast<uint8_t>(static_cast<unsigned>(value) * factor / 255u);
}

}  // namespace

Node* Node::create() { return initialized(new Node); }

Node::Node() = default;

Node::~Node() {
    if (children_) {
        // A child that someone else still holds outlives this node and must not keep a pointer to
        // it.
        for (EngineObject* child : *children_) static_cast<Node*>(child)->parent_ = nullptr;
        children_->release();
    }
    if (userObject_) userObject_->release();
    if (shader_) shader_->release();
}

bool Node::init() { return true; }

// ---- children ----

void Node::addChild(Node* child) {
    if (child)
        addChild(child, child->zOrder_, child->tag_);
    else
        addChild(child, 0, kInvalidTag);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        detail::engineLog("addChild with a null child ignored");
        return;
    }
    // A node is never moved implicitly: it has to be removed from its old parent first.
    if (child->parent_) {
        detail::reportMisuse("addChild of a node that already has a parent");
        return;
    }
    // Walks from this node up to the root. A cycle would make every later walk through parent_
    // endless.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            detail::reportMisuse("addChild of a node to itself or below itself");
            return;
        }
    }
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child);
    // Off the stage nothing more happens: the child enters later, when this node's onEnter()
    // reaches it.
    if (onStage_) {
        child->onEnter();
        if (child->parent_ == this && child->onStage_) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child) {
    if (!children_) Node::getChildren();  // this node's own list, not an override's
    child->arrival_ = g_nextArrival++;
    // After the last child of the same or a lower z: it is the newest arrival.
    size_t index = children_->count();
    // Searches from the end, so adding at the top z needs one comparison. With children at z 0, 0,
    // 5, a new child at z 0 passes the 5, stops at the second 0 and goes in at index 2.
    while (index > 0 &&
           static_cast<Node*>(children_->objectAtIndex(index - 1))->zOrder_ > child->zOrder_)
        --index;
    children_->insertObject(child, index);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The list may hold the last reference; this one keeps the child alive until the function
    // returns.
    Retained<Node> hold(child);
    // The handlers run while parent_ is still set, so they can reach the parent.
    if (child->onStage_) child->onExit();
    if (cleanup) child->cleanup();
    // An exit handler may have removed it already.
    if (child->parent_ != this) return;
    child->parent_ = nullptr;
    children_->removeObject(child);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        detail::engineLog("removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // Goes through the parent's virtual removeChild(), so a subclass that overrides it sees this
    // removal too.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Calls detachChild() directly, so an overridden removeChild() is not asked here. A child
    // added by an exit handler during the walk is not in the snapshot and stays.
    for (auto& child : snapshotOf(children_))
        if (child->parent_ == this) detachChild(child.get(), cleanup);
}

Array* Node::getChildren() {
    if (!children_) {
        // Made on first use and then held until the destructor releases it. The const lookups
        // treat a missing list as empty instead of making one.
        children_ = Array::create();
        children_->retain();
    }
    return children_;
}

size_t Node::getChildrenCount() const { return children_ ? children_->count() : 0; }

Node* Node::getChildByTag(int tag) const {
    if (!children_) return nullptr;
    for (EngineObject* child : *children_) {
        auto* node = static_cast<Node*>(child);
        if (node->tag_ == tag) return node;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (!children_) return nullptr;
    for (EngineObject* child : *children_) {
        auto* node = static_cast<Node*>(child);
        if (node->name_ == name) return node;
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    // Taking the child out of the list could otherwise delete it before it is put back. It stays
    // on the stage throughout, with no exit or enter.
    Retained<Node> hold(child);
    children_->removeObject(child);
    child->zOrder_ = zOrder;
    insertChild(child);
}

void Node::setZOrder(int zOrder) {
    // Even an unchanged z gives a fresh arrival here and moves the node to the end of its z group.
    // Without a parent only the number is stored, for a later addChild(child).
    if (parent_)
        parent_->reorderChild(this, zOrder);
    else
        zOrder_ = zOrder;
}

void Node::setUserObject(EngineObject* object) {
    // Retained before the release, in case both are the same object.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

// ---- geometry ----

void Node::setPosition(const Point& position) { position_ = position; }
void Node::setAnchorPoint(const Point& anchor) { anchor_ = anchor; }
void Node::setContentSize(const Size& size) { contentSize_ = size; }

void Node::setScale(float scale) {
    scaleX_ = scale;
    scaleY_ = scale;
}

void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }
void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

Point Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// ---- look ----

void Node::setVisible(bool visible) { visible_ = visible; }
void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }
void Node::setColor(const Color3& color) { color_ = color; }

uint8_t Node::getDisplayedOpacity() const {
    // Goes up one parent at a time and stops at the first one that does not cascade, even if nodes
    // above it do. Opacity 128 under a cascading root of 128 gives 128 * 128 / 255 = 64.
    if (parent_ && parent_->cascadeOpacity_)
        return scaleByte(opacity_, parent_->getDisplayedOpacity());
    return opacity_;
}

void Node::setShaderProgram(ShaderProgram* program) {
    if (program) program->retain();
    if (shader_) shader_->release();
    shader_ = program;
}

const std::string& Node::getShaderKey() const {
    // The result is a reference, so the empty key needs storage that outlives the call.
    static const std::string none;
    return shader_ ? shader_->getKey() : none;
}

Color3 Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    Color3 p = parent_->getDisplayedColor();
    return {scaleByte(color_.r, p.r), scaleByte(color_.g, p.g), scaleByte(color_.b, p.b)};
}

// ---- space ----

Transform2D Node::nodeToParentTransform() const {
    // The rightmost step acts first: the anchor moves to the origin, then come scale, rotation and
    // position, so the anchor point always lands on position_. With size 100 x 50, anchor (0.5,
    // 0.5) and position (200, 100), the local point (50, 25) maps to (0, 0) and then to (200,
    // 100).
    Point anchor = getAnchorPointInPoints();
    return Transform2D::translate(position_.x, position_.y)
        .multiply(Transform2D::rotate(-rotation_))
        .multiply(Transform2D::scale(scaleX_, scaleY_))
        .multiply(Transform2D::translate(-anchor.x, -anchor.y));
}

Transform2D Node::nodeToWorldTransform() const {
    Transform2D t = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().multiply(t);
    return t;
}

Transform2D Node::worldToNodeTransform() const { return nodeToWorldTransform().invert(); }

Point Node::convertToNodeSpace(const Point& world) const {
    return worldToNodeTransform().apply(world);
}

Point Node::convertToWorldSpace(const Point& local) const {
    return nodeToWorldTransform().apply(local);
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Point::Zero;
}

Point Node::convertToNodeSpaceAR(const Point& world) const {
    // A world point that lies on the anchor comes out as (0, 0).
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

// ---- lifecycle ----

void Node::onEnter() {
    // Set before the children enter: a child that one of their handlers adds here is not in the
    // snapshot and enters through addChild() instead.
    onStage_ = true;
    actionGateChanged();
    for (auto& child : snapshotOf(children_))
        if (child->parent_ == this && !child->onStage_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (auto& child : snapshotOf(children_))
        if (child->parent_ == this && child->onStage_) child->onEnterTransitionDidFinish();
}

void Node::onExit() {
    // The children exit while this node still counts as on stage.
    for (auto& child : snapshotOf(children_))
        if (child->parent_ == this && child->onStage_) child->onExit();
    onStage_ = false;
    actionGateChanged();
}

void Node::cleanup() {
    // Leaves the stage state alone; callers run onExit() first where it is due. The node lets go
    // of its own actions and timers before its children do.
    stopAllActions();
    unscheduleAllSelectors();
    for (auto& child : snapshotOf(children_))
        if (child->parent_ == this) child->cleanup();
}

void Node::draw() {}

void Node::visit() {
    // Hides the whole subtree, since the children are visited only from here.
    if (!visible_) return;
    std::vector<Retained<Node>> children = snapshotOf(children_);
    size_t i = 0;
    // The snapshot is sorted by z, so the negative ones form its front part and the second loop
    // goes on where this one stops.
    for (; i < children.size() && children[i]->zOrder_ < 0; ++i) children[i]->visit();
    draw();
    for (; i < children.size(); ++i) children[i]->visit();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        detail::engineLog("runAction with a null action ignored");
        return nullptr;
    }
    actions().addAction(action, this, false);
    return action;
}

// Not limited to this node: the action is passed without a target, unlike the removal by tag.
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const {
    return actions().numberOfRunningActionsInTarget(this);
}

void Node::pauseSchedulerAndActions() {
    // These flags are separate from onStage_, so leaving and entering the stage does not lift an
    // explicit pause.
    schedulerPaused_ = true;
    actionsPaused_ = true;
    actionGateChanged();
}

void Node::resumeSchedulerAndActions() {
    schedulerPaused_ = false;
    actionsPaused_ = false;
    actionGateChanged();
}

void Node::actionGateChanged() {
    // Enter and exit call this for every node of a subtree; those without actions skip the
    // manager.
    if (hasActions_) actions().targetStateChanged(this);
}

// ---- timers ----

void Node::schedule(TickHandler fn) { scheduler().schedule(this, fn, 0); }
void Node::schedule(TickHandler fn, float interval) { scheduler().schedule(this, fn, interval); }

void Node::schedule(TickHandler fn, float interval, unsigned repeat, float delay) {
    scheduler().schedule(this, fn, interval, repeat, delay);
}

void Node::scheduleOnce(TickHandler fn, float delay) { scheduler().scheduleOnce(this, fn, delay); }
void Node::unschedule(TickHandler fn) { scheduler().unschedule(this, fn); }
bool Node::isScheduled(TickHandler fn) const { return scheduler().isScheduled(this, fn); }
// Called by cleanup() as well, so a node that is cleaned up and added again has to schedule its
// handlers anew.
void Node::unscheduleAllSelectors() { scheduler().unscheduleAll(this); }
void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }
void Node::scheduleUpdateWithPriority(int priority) { scheduler().scheduleUpdate(this, priority); }
void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

namespace detail {

void replaceHeldNode(Node*& slot, Node* next, bool holderOnStage) {
    // Retained first, because next may be the node already in the slot. A null next just empties
    // the slot.
    if (next) next->retain();
    if (slot) {
        // Only exits the old node, without cleanup(), so its actions and timers are not removed
        // here.
        if (slot->isOnStage()) slot->onExit();
        slot->release();
    }
    slot = next;
    // Off the stage the new node is only stored, and the holder has to enter it later.
    if (slot && holderOnStage && !slot->isOnStage()) slot->onEnter();
}

}  // namespace detail

}  // namespace engine
