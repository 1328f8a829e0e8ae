#include "engine/ui/layout.h"

namespace engine {

Layout* Layout::create() { return initialized(new Layout); }

Layout::Layout() { setAnchorPoint(Point::Zero); }

bool Layout::init() { return Widget::init(); }

}  // namespace engine
