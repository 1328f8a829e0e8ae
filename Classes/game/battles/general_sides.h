// The generals' share in a battle's tank properties, as every battle-type
// manager holds it: the per-side sums of the generals' own properties (attack
// 0, defence 1, hit points 2), and the bonuses of one side's generals for one
// tank, each general with the partner bonuses whose partner fights on its
// side.
#pragma once

#include <unordered_map>
#include <vector>

#include "game/general/general_manager.h"

struct TankConfig;

namespace game::battles {

class GeneralSums {
public:
    // The enemy's sum for team 2, the player's for any other team; 0 for a
    // property without a sum.
    float getGeneralProperty(int team, int prop) const;

    std::unordered_map<int, float> ownProps;
    std::unordered_map<int, float> enemyProps;
};

// For each general of `side`, in order, the positions of its partner entries
// whose partner general is on the same side (itself included) are collected,
// and GeneralManager::addGeneralPropToTank adds its bonuses into `extra`.
void addSideGeneralsToTank(const TankConfig* config, const std::vector<float>& base,
                           std::vector<float>& extra,
                           const std::vector<general::GeneralManager::GeneralData*>& side,
                           int mapType);

}  // namespace game::battles
