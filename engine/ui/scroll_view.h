// ScrollView: a clipped view over a larger inner container (a Layout).
//
// Children added to the view (addChild, removeChild, getChildren, lookups)
// are the inner container's. The inner size is at least the view size on
// each axis and its position is clamped: x in [viewW - innerW, 0], y in
// [viewH - innerH, 0]. It starts at the top left (y = viewH - innerH, x = 0)
// and goes back there when either size changes.
//
// Jumps move at once and send nothing; 0 % vertical is the top. Timed
// scrolls move linearly over t on the view's own per-frame timer, from the
// next frame: Scrolling (4) on each frame that moves, then Stopped (9).
// Drags (the UI layer hands the view its finger) move the container by each
// move's delta along the view's direction, clamped, with Scrolling on each
// move that moves it and Stopped when the finger lifts. An edge event
// (ToTop 0, ToBottom 1, ToLeft 2, ToRight 3) is sent once each time a drag
// or timed scroll arrives at an edge of an axis the view scrolls along. No
// inertia, bounce or overscroll; bounce, inertia and attenuation are recorded.
// Touch starts enabled; hit tests of the content are clipped to the view.
#pragma once

#include "engine/ui/layout.h"

namespace engine {

enum class ScrollDirection { Vertical, Horizontal, Both };

namespace detail {

// A linear move from one point to another over a duration.
struct Glide {
    Point from, to;
    float duration = 0, elapsed = 0;
    bool active = false;

    void start(const Point& a, const Point& b, float seconds);
    // The point after dt more; ends the glide when it arrives.
    Point step(float dt);
};

}  // namespace detail

// The base of scroll and page views: a clipped widget whose content lives in
// an inner container (a Layout, the view's one real child). Children added
// to the view, and the lookups, are the inner container's.
class ContentView : public Widget {
public:
    ~ContentView() override;
    bool init() override;
    Layout* getInnerContainer() const { return inner_; }

    using Widget::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Array* getChildren() override;
    size_t getChildrenCount() const override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;

    bool isScrollContainer() const override { return true; }
    bool isClippingContent() const override { return true; }

protected:
    ContentView();
    Layout* inner_ = nullptr;  // a child, held by the view
};

class ScrollView : public ContentView {
public:
    // Autoreleased.
    static ScrollView* create();
    ScrollView();
    ~ScrollView() override;
    bool init() override;

    void setDirection(ScrollDirection direction);
    ScrollDirection getDirection() const { return direction_; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    bool isScrolling() const { return glide_.active; }

    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    bool isAttenuated() const { return attenuated_; }

    // The handler gets (this, event). The target is not retained; a null
    // target clears the listener.
    void addEventListener(EngineObject* target, ScrollHandler handler);

    void setContentSize(const Size& size) override;
    bool reachesTakeOver(const Point& moved) const override;
    void scrollByDrag(const Point& delta) override;
    void scrollDragEnded(const Point& moved) override;

protected:
    Widget* createCloneInstance() override;
    void copyFrom(Widget* other) override;
    // The inner container's size or the view's changed.
    virtual void innerSizeChanged();
    void send(ScrollEvent event);

private:
    float minX() const;
    float minY() const;
    Point clamped(const Point& p) const;
    void jumpTo(const Point& p);
    void scrollTo(const Point& p, float seconds, bool attenuated);
    // Moves the container; edge events and Scrolling when it moved.
    void moveTo(const Point& p);
    void noteEdges(bool send);
    void stepScroll(float dt);

    Size requestedInner_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool bounce_ = false, inertia_ = false, attenuated_ = false;
    bool atEdge_[4] = {false, false, false, false};
    detail::Glide glide_;
    EngineObject* target_ = nullptr;
    ScrollHandler handler_ = nullptr;
};

}  // namespace engine
