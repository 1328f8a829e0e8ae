// WidgetLayer: the UI layer, a Layer whose root is a Layout of the window
// size with touch disabled. Widgets shown on it are children of that root.
//
// Removing a widget always cleans it up: the actions and timers of the widget
// and its subtree are stopped for good, with no callbacks, and do not resume
// when the widget is added again.
//
// Touches: the layer is a targeted delegate at priority 0 (touch enabled,
// OneByOne, swallowing) that claims a touch only when a widget qualifies, so
// touches that hit no widget go on to the delegates behind it.
//  - Began: the search runs over the root's tree topmost first (reverse
//    child order at every level, children above their parent); the first
//    widget that is visible and enabled together with all its ancestors,
//    touch-enabled, whose hitTest accepts the point and which lies inside
//    every clipping ancestor claims it and gets kind 0. Touch-disabled
//    widgets are transparent: the search goes on into their children and
//    behind them.
//  - Moved: the claimant gets kind 1 wherever the finger is. When it lies in
//    an enabled, touch-enabled scroll or page view S (the nearest), and the
//    finger has moved the take-over distance from its start along an axis S
//    scrolls, the claimant gets kind 3 and S owns the rest of the touch,
//    scrolling by each move's delta. A claimant that is S itself scrolls
//    from the first move and also gets the kinds.
//  - Ended: kind 2 when the claimant's hitTest still accepts the point, else
//    kind 3; a scroll owner ends its drag (Stopped, or a page turn).
//  - Cancelled: kind 3.
// The layer follows one touch at a time (other fingers are not claimed) and
// holds the claimant until that touch ends; a claimant or owner that has
// left the stage meanwhile gets nothing more.
#pragma once

#include "engine/core/layer.h"
#include "engine/ui/layout.h"

namespace engine {

class WidgetLayer : public Layer {
public:
    // Autoreleased.
    static WidgetLayer* create();
    WidgetLayer();
    ~WidgetLayer() override;
    bool init() override;

    Layout* getRoot() const { return root_; }
    // Adds the widget as a child of the root.
    void addWidget(Widget* widget);
    // Removes a child of the root, with clean-up; nothing for other widgets.
    void removeWidget(Widget* widget);
    // Removes every child of the root, with clean-up.
    void clear();

    // The widget that claimed the touch being followed, or null.
    Widget* getClaimant() const { return claimant_.get(); }
    // The scroll or page view that took the touch over, or null.
    Widget* getScrollOwner() const { return owning_ ? scroller_.get() : nullptr; }
    // The widget that would claim a touch at the point (world space), or null.
    Widget* findClaimant(const Point& worldPoint);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    // Forgets the touch it followed: the dispatcher sends it nothing more.
    void onExit() override;

private:
    // Ended or cancelled: the claimant's last kind, the owner's drag end.
    void finishTouch(Touch* touch, bool cancelled);
    void endTouch(const Touch* touch);
    bool claimantLive() const { return claimant_ && claimant_->isOnStage(); }
    bool scrollerLive() const { return scroller_ && scroller_->isOnStage(); }

    Layout* root_ = nullptr;  // a child of this layer, held by it
    Retained<Widget> claimant_;
    Retained<Widget> scroller_;  // the nearest scroll container of the claimant
    const Touch* followed_ = nullptr;
    bool owning_ = false;  // the scroller took the touch over
    bool moved_ = false;
};

}  // namespace engine
