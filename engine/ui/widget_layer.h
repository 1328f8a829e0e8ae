// WidgetLayer: the UI layer, a Layer whose root is a Layout of the window
// size with touch disabled. Widgets shown on it are children of that root.
//
// Removing a widget always cleans it up: the actions and timers of the widget
// and its subtree are stopped for good, with no callbacks, and do not resume
// when the widget is added again.
//
// Touches: the layer is a targeted delegate at priority 0 (touch enabled,
// OneByOne, swallowing) that claims a touch only when a widget qualifies, so
// touches that hit no widget go on to the delegates behind it. The search
// runs over the root's tree topmost first (reverse child order at every
// level, children above their parent); the first widget that is visible and
// enabled together with all its ancestors, touch-enabled, and whose hitTest
// accepts the point claims it. Touch-disabled widgets are transparent: the
// search goes on into their children and behind them. The layer follows one
// touch at a time and holds the claimant until that touch ends.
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
    // The widget that would claim a touch at the point (world space), or null.
    Widget* findClaimant(const Point& worldPoint);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    // Forgets the touch it followed: the dispatcher sends it nothing more.
    void onExit() override;

private:
    void endTouch(const Touch* touch);

    Layout* root_ = nullptr;  // a child of this layer, held by it
    Retained<Widget> claimant_;
    const Touch* followed_ = nullptr;
};

}  // namespace engine
