// Finding a control's named widgets in its layout once, when it is built.
// A widget that is missing, or of another class than the control needs,
// logs one line naming the layout file and the widget, and the control's
// init fails.
#pragma once

#include <string>

#include "engine/base/log.h"
#include "engine/ui/lookup.h"
#include "engine/ui/widget.h"

namespace ui::controls {

class LayoutParts {
public:
    LayoutParts(engine::Widget* root, const char* file) : root_(root), file_(file) {}

    // The first widget of that name below `parent` (depth first), or, with
    // `direct`, the direct child of that name.
    template <class W>
    W* need(engine::Widget* parent, const char* name, bool direct = false) {
        if (!parent) return nullptr;
        engine::Node* found = direct ? parent->getChildByName(name) : engine::seekByName(parent, name);
        W* widget = dynamic_cast<W*>(found);
        if (!widget) fail(name);
        return widget;
    }
    template <class W>
    W* need(const char* name) {
        return need<W>(root_, name);
    }

    // True while every widget asked for was found.
    bool ok() const { return ok_; }

private:
    void fail(const char* name) {
        ok_ = false;
        engine::log("layout %s: widget %s missing or of another class", file_, name);
    }

    engine::Widget* root_;
    const char* file_;
    bool ok_ = true;
};

}  // namespace ui::controls
