// ui::window::TanKeShengJiMap: page 3 of the tank upgrade screen
// ("panel_map"), the cells a tank affects. Its grid is drawn by a later
// page; until then it only shows and hides.
#pragma once

#include "ui/window/tan_ke_sheng_ji_page.h"

namespace ui::window {

class TanKeShengJiMap : public Private::TankPage {
public:
    static constexpr const char* PANEL = "panel_map";
    TanKeShengJiMap(engine::Layout* root, TanKeShengJi* owner);
};

}  // namespace ui::window
