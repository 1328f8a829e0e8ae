// WidgetLayer: the UI layer, a Layer whose root is a Layout of the window
// size with touch disabled. Widgets shown on it are children of that root.
//
// Removing a widget always cleans it up: the actions and timers of the widget
// and its subtree are stopped for good, with no callbacks, and do not resume
// when the widget is added again.
//
// Touches: the layer is to be a targeted delegate at priority 0 that claims a
// touch only when a widget is hit (and swallows what it claims); that joins
// with the touch dispatcher. Until then it dispatches nothing.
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

private:
    Layout* root_ = nullptr;  // a child of this layer, held by it
};

}  // namespace engine
