// Widget: the base of every widget, a Node with a size, touch flags, touch
// listeners, a renderer and the stage listener.
//
// Stage listener. A widget holds at most one WidgetEventListener: setting one
// retains it and releases the previous one; null removes it. When the widget
// enters the stage the listener's onWidgetEnter runs as the last step of
// onEnter, after the widget, its renderer and its whole subtree have entered;
// when it leaves, onWidgetExit runs as the first step of onExit, before
// anything has left. The listener is held during each call, so it may
// replace itself.
//
// Defaults: anchor (0.5, 0.5) (a Layout uses (0, 0)), opacity and colour
// cascade to the children, touch disabled, enabled, bright. The size is the
// content size. The UI layer (WidgetLayer) decides which widget claims a
// touch and calls the claimant's onTouch... steps, which record the touch
// positions and send the kinds to the touch listener. Listener targets are
// not retained.
//
// Renderer. A widget that shows a picture or a text owns a renderer node
// outside its children list (getVirtualRenderer); it enters, leaves and is
// cleaned up with the widget and sits at the widget's centre. With
// ignoreContentAdaptWithSize(true) the size follows the renderer's content;
// otherwise the custom size set with setSize holds.
//
// Position percent (fractions of the parent's size) is applied against the
// parent's current size when it is set and when the widget is added to a
// widget parent.
//
// clone() gives a new widget of the same class (createCloneInstance) with
// the properties copied (copyFrom) and every widget child cloned; listeners,
// user data, actions, timers and plain child nodes are not copied.
#pragma once

#include <vector>

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "engine/core/node.h"

namespace engine {

class Widget;

// Where a widget's picture comes from: an image file or a cached sprite frame.
enum class TextureType { File, Frame };
enum class PositionType { Absolute, Percent };

class WidgetEventListener : public EngineObject {
public:
    virtual void onWidgetEnter(Widget*) {}
    virtual void onWidgetExit(Widget*) {}
};

class Widget : public Node {
public:
    // The distance a finger moves along a scrolling axis before the scroll
    // container takes the touch over.
    static constexpr float kTakeOverDistance = 10;

    // Autoreleased.
    static Widget* create();
    Widget();
    ~Widget() override;
    bool init() override;

    // ---- size ----
    // The custom size; the widget's size unless it adapts to its content.
    void setSize(const Size& size);
    const Size& getSize() const { return getContentSize(); }
    const Size& getCustomSize() const { return customSize_; }
    // True: the size follows the content (texture or text); false: the size
    // set with setSize holds. Off for the base widget.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreContentSize_; }
    // The node that shows the widget's picture, outside the children list;
    // the widget itself when it has none.
    virtual Node* getVirtualRenderer() { return renderer_ ? renderer_ : this; }

    // ---- position ----
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    // Stored, and applied against the parent's size when there is a parent.
    void setPositionPercent(const Point& percent);
    // The stored percent for a Percent widget; else the position over the
    // parent's size (0 on an axis of size 0 or without a parent).
    Point getPositionPercent() const;
    // Places a Percent widget against its parent's current size.
    void applyPositionPercent();

    // ---- touch ----
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Recorded only.
    void setBright(bool bright) { bright_ = bright; }
    bool isBright() const { return bright_; }
    // Whether the point (world space) lies on the widget: by default inside
    // its rectangle (0, 0, w, h) in its own space, edges included.
    virtual bool hitTest(const Point& worldPoint);
    // The handler gets (this, kind). The target is not retained; a null
    // target clears the listener.
    void addTouchEventListener(EngineObject* target, TouchHandler handler);
    // World points of the touch followed.
    const Point& getTouchStartPos() const { return touchStart_; }
    const Point& getTouchMovePos() const { return touchMove_; }
    const Point& getTouchEndPos() const { return touchEnd_; }

    // The UI layer's steps for a touch this widget claimed (world points).
    // Subclasses extend them and call the base, which records the position
    // and sends the kind.
    virtual void onTouchBegan(const Point& point);
    virtual void onTouchMoved(const Point& point);
    // Ended: `inside` when hitTest still accepts the point (kind 2, else 3).
    virtual void onTouchEnded(const Point& point, bool inside);
    virtual void onTouchCancelled(const Point& point);

    // Scroll containers (ScrollView, PageView) take touches over.
    virtual bool isScrollContainer() const { return false; }
    // Whether a finger `moved` away from its start has gone far enough along
    // an axis this container scrolls.
    virtual bool reachesTakeOver(const Point& /*moved*/) const { return false; }
    // The finger that this container owns moved by `delta`, or lifted after
    // `moved` from its start.
    virtual void scrollByDrag(const Point& /*delta*/) {}
    virtual void scrollDragEnded(const Point& /*moved*/) {}
    // Whether hit tests of the content are clipped to this widget's
    // rectangle.
    virtual bool isClippingContent() const { return false; }

    // ---- stage ----
    // Retained; the previous listener is released. Null removes it.
    void setWidgetEventListener(WidgetEventListener* listener);
    WidgetEventListener* getWidgetEventListener() const { return listener_.get(); }

    // ---- structure ----
    // Autoreleased, without a parent and off the stage.
    Widget* clone();

    using Node::addChild;
    // A Percent widget child is placed against this widget's size.
    void addChild(Node* child, int zOrder, int tag) override;
    // addChild for each, with its own z and tag, in order; list and page
    // views arrange their items or pages once for all of them.
    virtual void addWidgets(const std::vector<Widget*>& widgets);
    void setContentSize(const Size& size) override;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    // A blank widget of the same class.
    virtual Widget* createCloneInstance();
    // The properties of `other`, which has this widget's class.
    virtual void copyFrom(Widget* other);
    // The clones of the widget children of `other` (scroll and page views
    // take them as content, items or pages).
    virtual void copyChildrenFrom(Widget* other);

    // Held, not a child; null for none.
    void setRenderer(Node* renderer);
    // For init(): the renderer made, or false when it could not be.
    bool useRenderer(Node* renderer);
    Node* renderer() const { return renderer_; }
    // The size of what the renderer shows; the adapting size.
    virtual Size contentRendererSize() const;
    // Size after a change of content, size or adaptation: the content's when
    // adapting, else the custom size; then places the renderer.
    void updateSize();
    // Places the renderer for the current size: at the centre by default.
    virtual void layoutRenderer();

    void sendTouchEvent(TouchEventType kind);

    bool ignoreContentSize_ = false;

private:
    Retained<WidgetEventListener> listener_;
    Node* renderer_ = nullptr;  // held
    Size customSize_;
    bool customSizeSet_ = false;
    PositionType positionType_ = PositionType::Absolute;
    Point positionPercent_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    EngineObject* touchTarget_ = nullptr;
    TouchHandler touchHandler_ = nullptr;
    Point touchStart_, touchMove_, touchEnd_;
};

}  // namespace engine
