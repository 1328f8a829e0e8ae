// ui::window::TanKeShengJiMsg: the property panel of the tank upgrade screen
// ("img_tankMsgBg"), shown with the level page. Its rows are drawn by a
// later page; until then it only shows and hides.
#pragma once

#include "ui/window/tan_ke_sheng_ji_page.h"

namespace ui::window {

class TanKeShengJiMsg : public Private::TankPage {
public:
    static constexpr const char* PANEL = "img_tankMsgBg";
    TanKeShengJiMsg(engine::Layout* root, TanKeShengJi* owner);
};

}  // namespace ui::window
