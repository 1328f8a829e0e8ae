// Node: the base of every drawable, layer and widget.
//
// Children are ordered by z ascending, then by arrival; reorderChild gives a
// fresh arrival, so the child moves to the end of its z group. This order is
// the drawing and hit-test order (later is on top).
//
// Lifecycle. Adding a child to a parent on the stage makes it enter at once:
// onEnter() over the whole subtree, then onEnterTransitionDidFinish(). Base
// onEnter marks the node on stage, then enters its children (over a snapshot,
// skipping any that left meanwhile); its timers and actions run from then on.
// Removal on the stage calls onExit() while the child is still listed, then
// cleanup() when asked, then unlinks and releases it. Base onExit makes the
// children exit first, then marks the node off stage, which pauses its timers
// and actions. cleanup() stops the actions and removes the scheduler entries
// of the whole subtree; removal without clean-up only pauses them until the
// node enters again.
//
// isRunning() is virtual and answers isOnStage() by default; the engine itself
// only ever asks the non-virtual isOnStage(), so a subclass may redefine
// isRunning without breaking enter and exit or action scheduling.
//
// Transform: translate(position) . rotate(-rotation) . scale(sx, sy) .
// translate(-anchor . contentSize); rotation is in degrees, clockwise. The
// world is the space of the root of the tree (the running scene: design
// points).
//
// Subclasses that redefine one addChild overload bring the others back with
// `using Node::addChild;`.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "engine/base/values.h"

namespace engine {

class Action;
namespace detail {
struct ActionEntry;
}
class ShaderProgram;
class Touch;

class Node : public EngineObject {
public:
    static constexpr int kInvalidTag = -1;

    // Autoreleased.
    static Node* create();
    Node();
    ~Node() override;

    virtual bool init();

    // ---- children ----
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Never null; in child order.
    virtual Array* getChildren();
    virtual size_t getChildrenCount() const;
    // The first match in child order, or null.
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    Node* getParent() const { return parent_; }
    virtual void reorderChild(Node* child, int zOrder);
    void setZOrder(int zOrder);
    int getZOrder() const { return zOrder_; }
    uint64_t getOrderOfArrival() const { return arrival_; }

    // ---- identity ----
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Retained; the previous object is released.
    void setUserObject(EngineObject* object);
    EngineObject* getUserObject() const { return userObject_; }

    // ---- geometry ----
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point{x, y}); }
    void setPositionX(float x) { setPosition(Point{x, position_.y}); }
    void setPositionY(float y) { setPosition(Point{position_.x, y}); }
    const Point& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return anchor_; }
    Point getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale (equal to the y scale unless they were set apart).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // The content rectangle in the parent's space (axis-aligned).
    Rect getBoundingBox() const;

    // ---- look ----
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // The opacity times that of each ancestor that cascades, over 255.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3& color);
    const Color3& getColor() const { return color_; }
    Color3 getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Recorded: the program the node draws with (retained; null allowed)
    // and its cache key, "" without a program or for one never cached.
    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* getShaderProgram() const { return shader_; }
    const std::string& getShaderKey() const;
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // Recorded mirror flags.
    void setFlipX(bool flip) { flipX_ = flip; }
    bool isFlipX() const { return flipX_; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipY() const { return flipY_; }

    // ---- space ----
    Transform2D nodeToParentTransform() const;
    Transform2D nodeToWorldTransform() const;
    Transform2D worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    // Relative to the anchor point instead of the lower-left corner.
    Point convertToNodeSpaceAR(const Point& world) const;
    Point convertToWorldSpaceAR(const Point& local) const;
    // The touch's location in this node's space.
    Point convertTouchToNodeSpace(const Touch* touch) const;

    // ---- lifecycle ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void cleanup();
    // Called by the optional draw pass: visible nodes, children with z < 0
    // first, then the node, then the others.
    virtual void draw();
    virtual void visit();
    virtual bool isRunning() const { return onStage_; }
    bool isOnStage() const { return onStage_; }

    // ---- actions ----
    // Returns the action.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    // Explicit pause of the node's timers and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // ---- timers ----
    void schedule(TickHandler fn);  // every frame
    void schedule(TickHandler fn, float interval);
    void schedule(TickHandler fn, float interval, unsigned repeat, float delay);
    void scheduleOnce(TickHandler fn, float delay);
    void unschedule(TickHandler fn);
    bool isScheduled(TickHandler fn) const;
    // Every timer and the update entry.
    void unscheduleAllSelectors();
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();

private:
    friend class Scheduler;
    friend class ActionManager;

    void insertChild(Node* child);
    void detachChild(Node* child, bool cleanup);
    // Tells the action manager that the stage or pause state its actions wait on changed.
    void actionGateChanged();

    Node* parent_ = nullptr;
    Array* children_ = nullptr;
    int zOrder_ = 0;
    uint64_t arrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;
    EngineObject* userObject_ = nullptr;

    Point position_;
    Point anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3 color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    ShaderProgram* shader_ = nullptr;
    BlendFunc blend_;
    bool flipX_ = false;
    bool flipY_ = false;

    bool onStage_ = false;
    bool schedulerPaused_ = false;  // explicit pauses, independent of the stage
    bool actionsPaused_ = false;
    bool hasActions_ = false;  // kept by the action manager
    // The node's running actions in run order, kept by the action manager.
    detail::ActionEntry* firstAction_ = nullptr;
    detail::ActionEntry* lastAction_ = nullptr;
    size_t actionCount_ = 0;
};

namespace detail {

// A node held outside its holder's children list (a widget's renderer, a
// clip node's stencil): retains `next`, releases what the slot held, and
// puts them off and on the stage with the holder.
void replaceHeldNode(Node*& slot, Node* next, bool holderOnStage);

}  // namespace detail

// The usual factory body: `return initialized(new Thing(...));` gives the
// object autoreleased once its init() succeeds, or deletes it and gives null.
template <class T>
T* initialized(T* node) {
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    return autoreleased(node);
}

}  // namespace engine
