// ui::window::TanKeShengJiCompnent: the four component slots of the tank
// upgrade screen ("panel_compnent"), shown with the level page. Its slots
// are drawn by a later page; until then it shows and hides, and bind() and
// clean() attach nothing.
#pragma once

#include "ui/window/tan_ke_sheng_ji_page.h"

namespace ui::window {

class TanKeShengJiCompnent : public Private::TankPage {
public:
    static constexpr const char* PANEL = "panel_compnent";
    TanKeShengJiCompnent(engine::Layout* root, TanKeShengJi* owner);
    void bind() {}
    void clean() {}
};

}  // namespace ui::window
