// Layout: the panel widget, root of every window. It does not arrange its
// children; they keep the positions they are given. Anchor (0, 0).
#pragma once

#include "engine/ui/widget.h"

namespace engine {

class Layout : public Widget {
public:
    // Autoreleased.
    static Layout* create();
    Layout();
    bool init() override;
};

}  // namespace engine
