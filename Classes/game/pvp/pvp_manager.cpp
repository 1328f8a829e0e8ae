#include "game/pvp/pvp_manager.h"

namespace game::pvp {

void PvpManager::addGeneralPropToTank(const TankConfig*, const std::vector<float>&,
                                      std::vector<float>&, int, int) const {
    // Hand-off: team 1 works on the running battle's plan, any other team on
    // the opponent's generals (land with the battle plans and the ladder);
    // neither is held yet, so nothing is added.
}

}  // namespace game::pvp
