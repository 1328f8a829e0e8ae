#include "ui/window/tan_ke_sheng_ji_page.h"

#include "engine/ui/widget.h"
#include "ui/window/tan_ke_sheng_ji.h"

namespace ui::window::Private {

void TankPage::show(bool on) {
    if (panel_) panel_->setVisible(on);
}

void TankPage::update() {
    if (owner_ && panel_ && panel_->isVisible()) redraw();
}

int TankPage::tankId() const { return owner_ ? owner_->getTankId() : 0; }

}  // namespace ui::window::Private
