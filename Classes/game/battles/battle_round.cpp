/*
 * Does the per-battle work of a battle mode as free functions that keep no state: the caller
 * passes in the sums, the result record and the plan. A plan stores only general ids, so they are
 * turned into roster records on each call. levelsOf reduces such records to the three numbers
 * fillSums needs, which lets both sides be summed the same way.
 */
#include "game/battles/battle_round.h"

#include "battlefield/tank/base_tank.h"
#include "engine/base/values.h"
#include "game/plan/plan.h"
#include "game/plan/plan_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"

namespace game::battles {

namespace {

std::vector<general::GeneralManager::GeneralData*> planGenerals(const plan::Plan& plan) {
    general::GeneralManager* roster = general::GeneralManager::getInstance();
    std::vector<general::GeneralManager::GeneralData*> side;
    for (RecordId id : plan.generals)
        if (general::GeneralManager::GeneralData* g = roster->getGeneralData(id)) side.push_back(g);
    return side;
}

}  // namespace

std::vector<GeneralLevels> ownGeneralLevels(const plan::Plan* plan) {
    if (plan == nullptr) return {};
    return levelsOf(planGenerals(*plan));
}

std::vector<GeneralLevels> levelsOf(const std::vector<general::GeneralManager::GeneralData*>& side) {
    std::vector<GeneralLevels> levels;
    for (const auto* g : side)
        if (g != nullptr) levels.push_back({g->generalId, g->level, g->stage});
    return levels;
}

// Each general adds its property times the ratio. With a ratio of 0.5 and two generals of 100 and
// 60 attack, a side gets 50 + 30 = 80.
void fillSums(GeneralSums& sums, const std::vector<GeneralLevels>& own,
              const std::vector<GeneralLevels>& enemy) {
    constexpr int kCodes[] = {PROP_HP, PROP_ATK, PROP_DEF};
    const float ratio = utils::ConfigManager::getInstance()->getFloat("GeneralToTankRatios");
    const general::GeneralManager* generals = general::GeneralManager::getInstance();
    auto fill = [&](std::unordered_map<int, float>& side, const std::vector<GeneralLevels>& list) {
        // Zeroing first makes the call replace the last battle's sums; a side without generals
        // ends at 0, and other codes in the map stay as they were.
        for (int code : kCodes) side[code] = 0;
        for (const GeneralLevels& g : list)
            for (int code : kCodes)
                side[code] +=
                    generals->getGeneralProperty(code, g.generalId, g.level, g.stage, nullptr) *
                    ratio;
    };
    fill(sums.ownProps, own);
    fill(sums.enemyProps, enemy);
}

void recordDestroyedTank(net::protocol::game::PvpResult& result, engine::EngineObject* unit) {
    const auto* tank = dynamic_cast<const battlefield::tank::_BaseTank*>(unit);
    // The cast also gives null for a null object or one that is not a tank.
    if (tank == nullptr || tank->getTeam() != 2 || tank->getConfig() == nullptr) return;
    result.destroyedTanks.push_back(tank->getConfig()->id);
}

void recordLaunchedGeneral(net::protocol::game::PvpResult& result, engine::EngineObject* value) {
    if (const auto* id = dynamic_cast<const engine::Integer*>(value))
        result.generals.push_back(id->getValue());
}

void useUpBattleBuff(plan::Plan* plan) {
    // A second call for the same plan stops here, so a used buff is not saved again.
    if (plan == nullptr || plan->buffId < 1) return;
    plan->buffId = 0;
    plan::PlanManager::getInstance()->savePlanToDataBase(plan);
}

void addPlanGeneralsToTank(const TankConfig* config, const std::vector<float>& base,
                           std::vector<float>& extra, const plan::Plan& plan, int mapType) {
    addSideGeneralsToTank(config, base, extra, planGenerals(plan), mapType);
}

}  // namespace game::battles
