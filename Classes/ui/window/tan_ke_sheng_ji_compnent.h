// ui::window::TanKeShengJiCompnent: the component page of the tank upgrade
// screen ("panel_compnent"), shown with the level page: four slots over the
// images "img_imponent1" to "img_imponent4" (slots 0 to 3), owned by the page.
// update() redraws every slot from the tank manager; the slots' dialogs
// refresh the whole screen through updateMsg when they succeed.
#pragma once

#include <array>

#include "engine/base/object.h"
#include "ui/window/tan_ke_sheng_ji_page.h"

namespace ui::window {

class TanKeShengJiPro;

class TanKeShengJiCompnent : public Private::TankPage {
public:
    static constexpr const char* PANEL = "panel_compnent";
    static constexpr int kSlots = 4;

    TanKeShengJiCompnent(engine::Layout* root, TanKeShengJi* owner);
    ~TanKeShengJiCompnent() override;

    void bind();
    void clean();
    bool isVisable() const;
    // The screen's money bar, and the whole screen.
    void updateMoney();
    void updateMsg();

    TanKeShengJiPro* getSlot(int index) const;

private:
    void redraw() override;

    std::array<engine::Retained<TanKeShengJiPro>, kSlots> slots_;
};

}  // namespace ui::window
