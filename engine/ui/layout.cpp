/*
 * Creates the panel anchored at its lower-left origin and stores its background settings, which a
 * clone takes over together with the clipping flag.
 */
#include "engine/ui/layout.h"

#include <algorithm>

namespace engine {

Layout* Layout::create() { return initialized(new Layout); }

Layout::Layout() { setAnchorPoint(Point::Zero); }

bool Layout::init() { return Widget::init(); }

void Layout::setBackgroundColorOpacity(int opacity) {
    // 300 is stored as 255 and -5 as 0.
    backgroundOpacity_ = std::clamp(opacity, 0, 255);
}

void Layout::setBackgroundImage(const std::string& name, TextureType type) {
    backgroundImage_ = name;
    backgroundImageType_ = type;
}

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copyFrom(Widget* other) {
    // The cast is unchecked, so other has to be a Layout.
    auto* from = static_cast<Layout*>(other);
    backgroundType_ = from->backgroundType_;
    backgroundColor_ = from->backgroundColor_;
    backgroundOpacity_ = from->backgroundOpacity_;
    backgroundImage_ = from->backgroundImage_;
    backgroundImageType_ = from->backgroundImageType_;
    clipping_ = from->clipping_;
    Widget::copyFrom(other);
}

}  // namespace engine
