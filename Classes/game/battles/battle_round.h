// The per-battle shape every battle-type manager shares: the side sums of the
// generals filled when a battle starts, the two recorders of the map's
// events (enemy units destroyed, own generals launched) and the battle buff
// a battle uses up.
#pragma once

#include <vector>

#include "engine/base/object.h"
#include "game/battles/general_sides.h"
#include "game/general/general_manager.h"
#include "net/protocol/records.h"

struct TankConfig;

namespace game::plan {
struct Plan;
}

namespace game::battles {

// One general as the side sums read it.
struct GeneralLevels {
    int generalId = 0;
    int level = 0;
    int stage = 0;
};

// The plan's generals that the roster holds, in plan order; none without a
// plan.
std::vector<GeneralLevels> ownGeneralLevels(const plan::Plan* plan);
std::vector<GeneralLevels> levelsOf(const std::vector<general::GeneralManager::GeneralData*>& side);

// Sets attack, defence and hit points of both sides to the sums of their
// generals' own properties times "GeneralToTankRatios".
void fillSums(GeneralSums& sums, const std::vector<GeneralLevels>& own,
              const std::vector<GeneralLevels>& enemy);

// "Map::BATTLE_DESTROY_TANK": an enemy unit's configuration id joins the
// result; own units are not recorded.
void recordDestroyedTank(net::protocol::game::PvpResult& result, engine::EngineObject* unit);
// "Map::BATTLE_LAUNCH_BLUE_GENERAL": the posted integer is the general's
// configuration id and joins the result as it is.
void recordLaunchedGeneral(net::protocol::game::PvpResult& result, engine::EngineObject* value);

// A battle buff bought for a battle is gone after it: the plan's buff is
// cleared and the plan saved. Nothing for a null plan or one without a buff.
void useUpBattleBuff(plan::Plan* plan);

// The bonuses of the plan's generals (those the roster holds) for one tank.
void addPlanGeneralsToTank(const TankConfig* config, const std::vector<float>& base,
                           std::vector<float>& extra, const plan::Plan& plan, int mapType);

}  // namespace game::battles
