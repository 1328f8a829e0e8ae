#include "game/pvp/pvp_manager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace game::pvp {

void PvpManager::addGeneralPropToTank(const TankConfig*, const std::vector<float>&,
                                      std::vector<float>&, int, int) const {
    // Hand-off: team 1 works on the running battle's plan, any other team on
    // the opponent's generals (land with the battle plans and the ladder);
    // neither is held yet, so nothing is added.
}

void PvpManager::addPopularity(int delta) {
    popularity_ =
        static_cast<int>(std::clamp<int64_t>(int64_t{popularity_} + delta, INT_MIN, INT_MAX));
}

void PvpManager::addPvpBorder(int side) {
    if (std::find(pvpBorderList_.begin(), pvpBorderList_.end(), side) == pvpBorderList_.end())
        pvpBorderList_.push_back(side);
}

}  // namespace game::pvp
