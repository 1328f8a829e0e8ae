/*
 * Looks up the per-side property sums and works out, for each general of a side, which of its
 * partners fight beside it before its bonuses are added to a tank.
 */
#include "game/battles/general_sides.h"

#include <algorithm>

#include "utils/config/general_tables.h"

namespace game::battles {

float GeneralSums::getGeneralProperty(int team, int prop) const {
    const auto& sums = team == 2 ? enemyProps : ownProps;
    // find leaves the map unchanged when the property is missing, where operator[] would insert an
    // entry.
    const auto it = sums.find(prop);
    return it != sums.end() ? it->second : 0.0f;
}

void addSideGeneralsToTank(const TankConfig* config, const std::vector<float>& base,
                           std::vector<float>& extra,
                           const std::vector<general::GeneralManager::GeneralData*>& side,
                           int mapType) {
    general::GeneralManager* generals = general::GeneralManager::getInstance();
    for (const general::GeneralManager::GeneralData* g : side) {
        if (g == nullptr || g->config == nullptr) continue;
        // Holds positions in helps, not general ids: with partners 7, 9 and 12, of which 7 and 12
        // are present, it becomes 0 and 2. The index therefore also advances past absent partners.
        std::vector<int> partners;
        int index = 0;
        for (const GeneralHelp& help : g->config->helps) {
            const bool present = std::any_of(side.begin(), side.end(), [&](const auto* other) {
                return other != nullptr && other->generalId == help.partnerId;
            });
            if (present) partners.push_back(index);
            ++index;
        }
        generals->addGeneralPropToTank(config, base, extra, g, std::move(partners), mapType);
    }
}

}  // namespace game::battles
