#include "game/pve/pve_manager.h"

namespace game::pve {

void PveManager::addGeneralPropToTank(const TankConfig*, const std::vector<float>&,
                                      std::vector<float>&, int, int) const {
    // Hand-off: with the running battle's plan, team 1 is the plan's generals
    // and any other team the stage's enemy general sets (lands with the
    // battle plans and the campaign); without a plan nothing is added.
}

}  // namespace game::pve
