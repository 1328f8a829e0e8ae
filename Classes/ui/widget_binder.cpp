/*
 * Holds the binder's non-template parts: a search that gives null for a null parent, and the
 * failure step that clears ok_ and logs.
 */
#include "ui/widget_binder.h"

#include "engine/base/log.h"
#include "engine/ui/lookup.h"

namespace ui::window::Private {

engine::Widget* WidgetBinder::find(engine::Node* parent, const std::string& name) {
    return parent ? engine::seekByNameQuietly(parent, name) : nullptr;
}

void WidgetBinder::fail(const char* name, const char* why) {
    ok_ = false;
    engine::log("layout \"%s\": widget \"%s\" %s", file_ ? file_ : "?", name, why);
}

}  // namespace ui::window::Private
