/*
 * Holds what the pages of the screen share: showing the panel, guarding a redraw, and finding the
 * tank to draw.
 */
#include "ui/window/tan_ke_sheng_ji_page.h"

#include "engine/ui/widget.h"
#include "game/tank/tank_manager.h"
#include "ui/window/tan_ke_sheng_ji.h"
#include "utils/config/config_manager.h"

namespace ui::window::Private {

void TankPage::show(bool on) {
    if (panel_) panel_->setVisible(on);
}

void TankPage::update() {
    if (owner_ && panel_ && panel_->isVisible()) redraw();
}

int TankPage::tankId() const { return owner_ ? owner_->getTankId() : 0; }

const battlefield::TankData* TankPage::shownTank(battlefield::TankData& unowned,
                                                 bool lockSlots) const {
    const int id = tankId();
    // An owned tank without configuration gives null here and does not fall through to the level-1
    // record.
    if (const auto* owned = game::tank::TankManager::getInstance()->getTankDataById(id))
        return owned->config ? owned : nullptr;
    TankConfig* config = utils::ConfigManager::getInstance()->getTankCfg(id);
    if (!config) return nullptr;
    // Starts from a fresh record, so nothing the caller left in it survives.
    unowned = battlefield::TankData{};
    unowned.id = static_cast<battlefield::RecordId>(-1);
    unowned.userId = 0;
    unowned.tankId = id;
    unowned.level = 1;
    unowned.config = config;
    // A negative slot id is the value the slot drawing treats as locked.
    if (lockSlots)
        for (battlefield::ComponentSet& slot : unowned.slots) slot.id = -1;
    return &unowned;
}

}  // namespace ui::window::Private
