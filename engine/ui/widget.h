// Widget: the base of every widget, a Node with a size, touch flags and the
// stage listener.
//
// Stage listener. A widget holds at most one WidgetEventListener: setting one
// retains it and releases the previous one; null removes it. When the widget
// enters the stage the listener's onWidgetEnter runs as the last step of
// onEnter, after the widget and its whole subtree have entered; when it leaves,
// onWidgetExit runs as the first step of onExit, before anything has left.
// The listener is held during each call, so it may replace itself.
//
// Defaults: anchor (0.5, 0.5) (a Layout uses (0, 0)), opacity and colour
// cascade to the children, touch disabled. The size is the content size.
// The UI layer reads the touch flags and hitTest to decide whether a widget
// claims a touch (see WidgetLayer). Widgets have no touch listeners, so a
// claim only keeps the touch from the delegates behind the UI layer.
#pragma once

#include "engine/base/object.h"
#include "engine/core/node.h"

namespace engine {

class Widget;

// Where a widget's picture comes from: an image file or a cached sprite frame.
enum class TextureType { File, Frame };

class WidgetEventListener : public EngineObject {
public:
    virtual void onWidgetEnter(Widget*) {}
    virtual void onWidgetExit(Widget*) {}
};

class Widget : public Node {
public:
    // Autoreleased.
    static Widget* create();
    Widget();
    ~Widget() override;
    bool init() override;

    void setSize(const Size& size) { setContentSize(size); }
    const Size& getSize() const { return getContentSize(); }
    // True: the size follows the content (texture or text); false: the size
    // set with setSize holds. Off for the base widget.
    virtual void ignoreContentAdaptWithSize(bool ignore) { ignoreContentSize_ = ignore; }
    bool isIgnoreContentAdaptWithSize() const { return ignoreContentSize_; }
    // The node that shows the widget's picture, outside the children list;
    // the widget itself for the base widget.
    virtual Node* getVirtualRenderer() { return this; }

    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Whether the point (world space) lies on the widget: by default inside
    // its rectangle (0, 0, w, h) in its own space, edges included.
    virtual bool hitTest(const Point& worldPoint);

    // Retained; the previous listener is released. Null removes it.
    void setWidgetEventListener(WidgetEventListener* listener);
    WidgetEventListener* getWidgetEventListener() const { return listener_.get(); }

    void onEnter() override;
    void onExit() override;

protected:
    bool ignoreContentSize_ = false;

private:
    Retained<WidgetEventListener> listener_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
};

}  // namespace engine
