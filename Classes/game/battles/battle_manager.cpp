#include "game/battles/battle_manager.h"

namespace game::battles {

BattleManager::EnemyData::~EnemyData() {
    tank::TankManager::cleanTankDataList(tanks);
    general::GeneralManager::cleanGeneralDataList(generals);
}

void BattleManager::addGeneralPropToTank(const TankConfig* config, const std::vector<float>& base,
                                         std::vector<float>& extra, int team, int mapType) const {
    if (team == 1) {
        // Hand-off: the player's side is the running battle's plan (its
        // general ids looked up in the roster); without a plan nothing is
        // added (lands with the battle plans and the battle modes).
        return;
    }
    if (enemyData_ != nullptr)
        addSideGeneralsToTank(config, base, extra, enemyData_->generals, mapType);
}

}  // namespace game::battles
