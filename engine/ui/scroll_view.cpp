/*
 * Places a clipped inner container in answer to jumps, finger drags and timed glides, and reports
 * movement to one listener. ContentView forwards child calls to that container; ScrollView
 * positions it through jumpTo or moveTo, which both clamp the point and refresh the atEdge_ flags,
 * but only moveTo sends events. A timed scroll stores its end points in glide_ and stepScroll
 * feeds moveTo each frame, while a drag stops the glide and calls moveTo itself. Size changes go
 * through innerSizeChanged, which keeps the size rule that the clamp depends on.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace detail {

// Overwrites a glide in progress; nothing moves until the next step.
void Glide::start(const Point& a, const Point& b, float seconds) {
    from = a;
    to = b;
    duration = seconds;
    elapsed = 0;
    active = true;
}

Point Glide::step(float dt) {
    elapsed += dt;
    // A duration of zero or less arrives on the first step. Going from x 0 to -100 over 0.5 s, 0.1
    // s elapsed gives t = 0.2 and x = -20.
    const float t = duration > 0 ? std::min(1.0f, elapsed / duration) : 1.0f;
    if (t >= 1) {
        active = false;
        // Returns the exact end point, since noteEdges compares with == and a rounded value could
        // miss the edge.
        return to;
    }
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

}  // namespace detail

// ---- ContentView ----

ContentView::ContentView() { setAnchorPoint(Point::Zero); }

ContentView::~ContentView() = default;

bool ContentView::init() {
    if (!Widget::init()) return false;
    inner_ = Layout::create();
    if (!inner_) return false;
    // The qualified call is needed: this class's own addChild would try to add the container to
    // itself.
    Widget::addChild(inner_, 0, kInvalidTag);
    setTouchEnabled(true);
    return true;
}

void ContentView::addChild(Node* child, int zOrder, int tag) {
    inner_->addChild(child, zOrder, tag);
}
void ContentView::removeChild(Node* child, bool cleanup) { inner_->removeChild(child, cleanup); }
void ContentView::removeAllChildrenWithCleanup(bool cleanup) {
    inner_->removeAllChildrenWithCleanup(cleanup);
}
Array* ContentView::getChildren() { return inner_->getChildren(); }
size_t ContentView::getChildrenCount() const { return inner_->getChildrenCount(); }
Node* ContentView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
Node* ContentView::getChildByName(const std::string& name) const {
    return inner_->getChildByName(name);
}

// ---- ScrollView ----

ScrollView* ScrollView::create() { return initialized(new ScrollView); }

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() = default;

bool ScrollView::init() { return ContentView::init(); }

void ScrollView::setDirection(ScrollDirection direction) {
    direction_ = direction;
    innerSizeChanged();  // back to the top left
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // Kept as requested, so a view that grows past it and shrinks again gets this size back.
    requestedInner_ = size;
    innerSizeChanged();
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getSize(); }

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // The container does not exist until init has created it.
    if (inner_) innerSizeChanged();
}

void ScrollView::innerSizeChanged() {
    const Size& view = getContentSize();
    // A request of 300x50 in a 200x100 view gives 300x100. The container is never smaller than the
    // view, so minX() and minY() stay at or below 0.
    inner_->setSize({std::max(requestedInner_.width, view.width),
                     std::max(requestedInner_.height, view.height)});
    // The old end point was clamped to the old range. The timer, if scheduled, removes itself on
    // its next step.
    glide_.active = false;
    jumpTo({0, minY()});
}

float ScrollView::minX() const { return getContentSize().width - inner_->getSize().width; }
// A 200 high view over a 500 high container gives -300: y = -300 shows the top, y = 0 the bottom.
float ScrollView::minY() const { return getContentSize().height - inner_->getSize().height; }

// std::clamp needs its low bound at or below the high one, which innerSizeChanged ensures.
Point ScrollView::clamped(const Point& p) const {
    return {std::clamp(p.x, minX(), 0.0f), std::clamp(p.y, minY(), 0.0f)};
}

void ScrollView::noteEdges(bool sendEvents) {
    const Point& p = inner_->getPosition();
    const bool vertical = direction_ != ScrollDirection::Horizontal;
    const bool horizontal = direction_ != ScrollDirection::Vertical;
    // The order must match the ScrollEvent values 0 to 3, because the index is cast to the event
    // below. When the container is as high as the view, top and bottom are both true.
    const bool now[4] = {vertical && p.y == minY(), vertical && p.y == 0, horizontal && p.x == 0,
                         horizontal && p.x == minX()};
    for (int e = 0; e < 4; ++e) {
        const bool arrived = now[e] && !atEdge_[e];
        // Updated on silent jumps too, so a later drag reports an edge only after leaving it and
        // coming back.
        atEdge_[e] = now[e];
        if (arrived && sendEvents) send(static_cast<ScrollEvent>(e));
    }
}

void ScrollView::jumpTo(const Point& p) {
    inner_->setPosition(clamped(p));
    noteEdges(false);
}

void ScrollView::moveTo(const Point& p) {
    const Point target = clamped(p);
    // A drag pushing against an edge clamps to the same point and sends nothing.
    if (target == inner_->getPosition()) return;
    inner_->setPosition(target);
    // A handler may drop the last reference to the view between the two sends.
    Retained<ScrollView> hold(this);
    noteEdges(true);
    send(ScrollEvent::Scrolling);
}

void ScrollView::jumpToTop() { jumpTo({inner_->getPositionX(), minY()}); }
void ScrollView::jumpToBottom() { jumpTo({inner_->getPositionX(), 0}); }
void ScrollView::jumpToLeft() { jumpTo({0, inner_->getPositionY()}); }
void ScrollView::jumpToRight() { jumpTo({minX(), inner_->getPositionY()}); }
void ScrollView::jumpToPercentVertical(float percent) {
    // With minY() = -300, 25 % gives -300 * 0.75 = -225. Values outside 0 to 100 end at an edge
    // through the clamp.
    jumpTo({inner_->getPositionX(), minY() * (1 - percent / 100)});
}
void ScrollView::jumpToPercentHorizontal(float percent) {
    jumpTo({minX() * percent / 100, inner_->getPositionY()});
}

void ScrollView::scrollTo(const Point& p, float seconds, bool attenuated) {
    attenuated_ = attenuated;
    // Clamping the end here keeps the glide from spending part of its time pressed against an
    // edge.
    glide_.start(inner_->getPosition(), clamped(p), seconds);
    // A scroll started while another runs reuses the timer already scheduled.
    if (!isScheduled(handler(&ScrollView::stepScroll))) schedule(handler(&ScrollView::stepScroll));
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
    scrollTo({inner_->getPositionX(), minY()}, seconds, attenuated);
}
void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    scrollTo({inner_->getPositionX(), 0}, seconds, attenuated);
}
void ScrollView::scrollToLeft(float seconds, bool attenuated) {
    scrollTo({0, inner_->getPositionY()}, seconds, attenuated);
}
void ScrollView::scrollToRight(float seconds, bool attenuated) {
    scrollTo({minX(), inner_->getPositionY()}, seconds, attenuated);
}
void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    scrollTo({inner_->getPositionX(), minY() * (1 - percent / 100)}, seconds, attenuated);
}
void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    scrollTo({minX() * percent / 100, inner_->getPositionY()}, seconds, attenuated);
}

void ScrollView::stepScroll(float dt) {
    Retained<ScrollView> hold(this);
    // A drag or a size change ended the glide between frames; the timer goes without a Stopped
    // event.
    if (!glide_.active) {
        unschedule(handler(&ScrollView::stepScroll));
        return;
    }
    moveTo(glide_.step(dt));
    // True while the glide is under way, and also when a handler called by moveTo has just started
    // a new scroll, which then keeps the timer.
    if (glide_.active) return;
    unschedule(handler(&ScrollView::stepScroll));
    send(ScrollEvent::Stopped);
}

// Each axis is tested alone, so a sideways drag never takes over a vertical view, and a diagonal
// one needs the full distance on one axis.
bool ScrollView::reachesTakeOver(const Point& moved) const {
    const bool vertical = std::fabs(moved.y) >= kTakeOverDistance;
    const bool horizontal = std::fabs(moved.x) >= kTakeOverDistance;
    switch (direction_) {
        case ScrollDirection::Vertical: return vertical;
        case ScrollDirection::Horizontal: return horizontal;
        case ScrollDirection::Both: return vertical || horizontal;
    }
    return false;
}

void ScrollView::scrollByDrag(const Point& delta) {
    // The finger wins over a running glide; Stopped then comes from scrollDragEnded.
    glide_.active = false;
    Point p = inner_->getPosition();
    if (direction_ != ScrollDirection::Vertical) p.x += delta.x;
    if (direction_ != ScrollDirection::Horizontal) p.y += delta.y;
    moveTo(p);
}

// Sent even when the drag never moved the container.
void ScrollView::scrollDragEnded(const Point&) { send(ScrollEvent::Stopped); }

void ScrollView::addEventListener(EngineObject* target, ScrollHandler handler) {
    target_ = target;
    handler_ = target ? handler : nullptr;
}

void ScrollView::send(ScrollEvent event) {
    if (target_ && handler_) (target_->*handler_)(this, event);
}

// ---- clone ----

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copyFrom(Widget* other) {
    auto* from = static_cast<ScrollView*>(other);
    direction_ = from->direction_;
    bounce_ = from->bounce_;
    inertia_ = from->inertia_;
    requestedInner_ = from->requestedInner_;
    ContentView::copyFrom(other);  // the view size
    // The base copy sets the size through Node::setContentSize, which skips this class's override,
    // so the container must be fitted here.
    innerSizeChanged();
    // Must come last, since innerSizeChanged goes back to the top left. The listener and a running
    // glide are not copied.
    jumpTo(from->inner_->getPosition());
}

}  // namespace engine
