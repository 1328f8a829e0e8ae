// The plan manager's powers: a plan's, a stage enemy's, and the game-master
// measurement over tank levels.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "game/general/general_manager.h"
#include "game/plan/plan_manager.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace game::plan {
namespace {

// Adds tank and general powers into one figure, for a player's plan or for a stage's enemy side,
// and sends the server the chosen plan's figure at ten tank levels. Both sums run in 64 bits and
// end in the clamp here, so an oversized total stops at the int limit instead of wrapping. The
// report reuses the plan sum, which also overwrites the power stored in the plan.
int clampToInt(int64_t sum) { return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX)); }

}  // namespace

int PlanManager::getPlanPower(Plan* plan) {
    if (plan == nullptr) return 0;
    const tank::TankManager* tanks = tank::TankManager::getInstance();
    int64_t sum = 0;
    // An id without tank data adds nothing, so a plan that names a missing tank still gets the sum
    // of the rest; the generals below follow the same rule.
    for (const PlanTankSet& set : plan->tankSets)
        if (const tank::TankManager::TankData* tank = tanks->getTankDataById(set.tankId))
            sum += tanks->getTankPower(tank, plan->gridAffects, set.cell, plan, 1.0f);
    const general::GeneralManager* generals = general::GeneralManager::getInstance();
    for (RecordId id : plan->generals)
        if (const general::GeneralManager::GeneralData* general = generals->getGeneralData(id))
            sum += generals->getGeneralPower(general);
    plan->power = clampToInt(sum);
    return plan->power;
}

int PlanManager::getGainstPowerByGame(const GameConfig* game) const {
    // A stage without enemy tanks counts as 0 even when it lists enemy generals, since this return
    // comes before their sum.
    if (game == nullptr || game->enemyTanks.empty()) return 0;
    calcGridAffect(game);
    // A stage lays no grid effects on its cells.
    std::vector<GridAffect> grid;
    const tank::TankManager* tanks = tank::TankManager::getInstance();
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    int64_t sum = 0;
    for (const TankSet& set : game->enemyTanks) {
        // User id 0: an enemy tank, so no formation or battle buff is added.
        tank::TankManager::TankData enemy;
        enemy.tankId = set.id;
        enemy.level = set.level;
        enemy.config = config->getTankCfg(set.id);
        sum += tanks->getTankPower(&enemy, grid, set.x, nullptr, game->enemyStrength);
    }
    const general::GeneralManager* generals = general::GeneralManager::getInstance();
    for (const GeneralSet& general : game->enemyGenerals)
        sum += generals->getGeneralPowerByCfgId(general.id, general.level, general.stage,
                                                general.skillLevel);
    return clampToInt(sum);
}

void PlanManager::makePlanPower() {
    tank::TankManager* tanks = tank::TankManager::getInstance();
    std::vector<int> powers;
    for (int level = 1; level <= 10; ++level) {
        // The level is set before the sum is taken: powers[0] belongs to level 1 and powers[9] to
        // level 10.
        tanks->updateTankLevel(level);
        powers.push_back(getPlanPower(getPlan(choosePvePlanId_, true)));
    }
    net::GameClient::getInstance()->sendPlayerPower(powers);
}

}  // namespace game::plan
