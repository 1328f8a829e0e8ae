/*
 * Routes one finger's touch to a widget under a root layout that fills the window. touchBegan
 * searches the tree and stores the claimant, its nearest scroll container and the touch;
 * touchMoved reads that state to choose which of the two hears each move. Ending, cancelling and
 * leaving the stage all clear it through endTouch. The root exists only once init has succeeded,
 * so the search and the widget calls need that first.
 */
#include "engine/ui/widget_layer.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/touch.h"

namespace engine {

WidgetLayer* WidgetLayer::create() { return initialized(new WidgetLayer); }

WidgetLayer::WidgetLayer() = default;
WidgetLayer::~WidgetLayer() = default;

bool WidgetLayer::init() {
    if (!Layer::init()) return false;
    root_ = Layout::create();
    if (!root_) return false;
    root_->setSize(Director::instance()->getWinSize());
    root_->setTouchEnabled(false);
    addChild(root_);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void WidgetLayer::addWidget(Widget* widget) {
    if (!widget) {
        detail::engineLog("addWidget with a null widget ignored");
        return;
    }
    root_->addChild(widget);
}

void WidgetLayer::removeWidget(Widget* widget) {
    if (widget && widget->getParent() == root_) root_->removeChild(widget, true);
}

void WidgetLayer::clear() { root_->removeAllChildrenWithCleanup(true); }

namespace {

bool insideRect(Widget* widget, const Point& world) {
    const Point p = widget->convertToNodeSpace(world);
    const Size& size = widget->getSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

// Depth-bounded by the tree itself, which the layout reader bounds.
Widget* search(Node* node, const Point& point) {
    if (!node->isVisible()) return nullptr;
    auto* widget = dynamic_cast<Widget*>(node);
    if (widget && !widget->isEnabled()) return nullptr;
    // Tested before the children, so an item scrolled outside its container's rectangle can't be
    // hit even where its own hitTest would accept the point.
    if (widget && widget->isClippingContent() && !insideRect(widget, point)) return nullptr;
    std::vector<EngineObject*> children = node->getChildren()->snapshot();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Widget* found = search(static_cast<Node*>(*it), point)) return found;
    if (widget && widget->isTouchEnabled() && widget->hitTest(point)) return widget;
    return nullptr;
}

Widget* nearestScroller(Widget* claimant) {
    // Starts at the claimant itself, so a claimant that scrolls becomes its own scroller, the case
    // touchMoved tests for by comparing the two pointers.
    for (Node* at = claimant; at; at = at->getParent()) {
        auto* widget = dynamic_cast<Widget*>(at);
        if (widget && widget->isScrollContainer() && widget->isEnabled() &&
            widget->isTouchEnabled())
            return widget;
    }
    return nullptr;
}

}  // namespace

Widget* WidgetLayer::findClaimant(const Point& worldPoint) {
    // The search starts at the root and can't see what lies above it, so hidden ancestors of the
    // layer are ruled out here.
    for (Node* above = getParent(); above; above = above->getParent())
        if (!above->isVisible()) return nullptr;
    if (!isVisible()) return nullptr;
    return search(root_, worldPoint);
}

bool WidgetLayer::touchBegan(Touch* touch) {
    if (followed_) return false;  // one finger at a time
    Widget* claimant = findClaimant(touch->getLocation());
    if (!claimant) return false;
    claimant_.reset(claimant);
    scroller_.reset(nearestScroller(claimant));
    followed_ = touch;
    owning_ = false;
    moved_ = false;
    // Runs last, so a handler that calls getClaimant already finds this widget.
    claimant->onTouchBegan(touch->getLocation());
    return true;
}

void WidgetLayer::touchMoved(Touch* touch) {
    if (touch != followed_) return;
    moved_ = true;
    const Point& at = touch->getLocation();
    if (owning_) {
        if (scrollerLive()) scroller_->scrollByDrag(touch->getDelta());
        return;
    }
    if (scroller_ && scroller_.get() == claimant_.get()) {
        if (claimantLive()) claimant_->onTouchMoved(at);
        if (scrollerLive()) scroller_->scrollByDrag(touch->getDelta());
        return;
    }
    // Measured from the touch's start, not per move: three moves of 4 along one axis give 4, 8 and
    // 12, so with a distance of 10 only the third can take over. The scroll then begins with that
    // move's delta of 4, not 12.
    if (scroller_ && scroller_->reachesTakeOver(at - touch->getStartLocation())) {
        // Set before the cancel, so getScrollOwner answers inside the handler; it also keeps
        // finishTouch from sending the claimant a second closing kind.
        owning_ = true;
        if (claimantLive()) claimant_->onTouchCancelled(at);
        if (scrollerLive()) scroller_->scrollByDrag(touch->getDelta());
        return;
    }
    if (claimantLive()) claimant_->onTouchMoved(at);
}

void WidgetLayer::touchEnded(Touch* touch) { finishTouch(touch, false); }

void WidgetLayer::touchCancelled(Touch* touch) { finishTouch(touch, true); }

void WidgetLayer::finishTouch(Touch* touch, bool cancelled) {
    if (touch != followed_) return;
    // Local copies keep both widgets alive after endTouch clears the members, so the callbacks
    // below run with the layer already free for another touch.
    Retained<Widget> claimant = claimant_, scroller = scroller_;
    const bool owning = owning_, moved = moved_;
    endTouch(touch);
    const Point& at = touch->getLocation();
    if (!owning && claimant->isOnStage()) {
        if (cancelled)
            claimant->onTouchCancelled(at);
        else
            claimant->onTouchEnded(at, claimant->hitTest(at));
    }
    // A tap on a scroll container without any move ends no drag.
    const bool scrolled = owning || (scroller && scroller.get() == claimant.get() && moved);
    if (scrolled && scroller->isOnStage())
        scroller->scrollDragEnded(at - touch->getStartLocation());
}

void WidgetLayer::onExit() {
    endTouch(followed_);
    Layer::onExit();
}

void WidgetLayer::endTouch(const Touch* touch) {
    if (touch != followed_) return;
    followed_ = nullptr;
    owning_ = false;
    moved_ = false;
    claimant_.reset();
    scroller_.reset();
}

}  // namespace engine
