#include "host_touch.h"

#include "engine/base/object.h"
#include "engine/core/director.h"
#include "engine/core/touch.h"
#include "engine/ui/lookup.h"
#include "engine/ui/widget.h"

namespace host {
bool tappable(const engine::Widget* widget) {
    if (widget == nullptr || !widget->isRunning() || !widget->isTouchEnabled()) return false;
    for (const engine::Node* node = widget; node != nullptr; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool tap(engine::Widget* widget) {
    if (!tappable(widget)) return false;
    const engine::Size& size = widget->getSize();
    return tapAt(widget, widget->convertToWorldSpace({size.width / 2, size.height / 2}));
}

bool tapAt(engine::Widget* widget, const engine::Point& world) {
    if (!tappable(widget)) return false;
    // A tap that closes the screen must not free the widget under it.
    engine::Retained<engine::Widget> held(widget);
    engine::Retained<engine::Touch> touch(engine::Touch::create(0, world));
    engine::TouchDispatcher& dispatcher = *engine::Director::instance()->getTouchDispatcher();
    dispatcher.touchesBegan({touch.get()});
    dispatcher.touchesEnded({touch.get()});
    return true;
}

bool tap(engine::Node* root, const std::string& path) {
    return root != nullptr && tap(engine::findPath(root, path));
}

}  // namespace host
