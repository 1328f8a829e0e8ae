// The pages of the tank upgrade screen that only show and hide so far.
#include "engine/ui/layout.h"
#include "ui/widget_binder.h"
#include "ui/window/tan_ke_sheng_ji.h"
#include "ui/window/tan_ke_sheng_ji_compnent.h"
#include "ui/window/tan_ke_sheng_ji_map.h"
#include "ui/window/tan_ke_sheng_ji_msg.h"

namespace ui::window {

namespace {

// Returns the named panel and reports through `built` whether the binder found it, so a page built
// this way depends on no other widget.
engine::Widget* panelOf(engine::Layout* root, const char* name, bool& built) {
    Private::WidgetBinder bind(root, TanKeShengJi::FILE_NAME);
    engine::Widget* panel = bind.need<engine::Widget>(name);
    built = bind.ok();
    return panel;
}

}  // namespace

// The helper writes built_ through its reference while its result becomes panel_, so isBuilt()
// answers for this one panel.
TanKeShengJiMsg::TanKeShengJiMsg(engine::Layout* root, TanKeShengJi* owner)
    : TankPage(root, owner) {
    panel_ = panelOf(root, PANEL, built_);
}

TanKeShengJiMap::TanKeShengJiMap(engine::Layout* root, TanKeShengJi* owner)
    : TankPage(root, owner) {
    panel_ = panelOf(root, PANEL, built_);
}

TanKeShengJiCompnent::TanKeShengJiCompnent(engine::Layout* root, TanKeShengJi* owner)
    : TankPage(root, owner) {
    panel_ = panelOf(root, PANEL, built_);
}

}  // namespace ui::window
