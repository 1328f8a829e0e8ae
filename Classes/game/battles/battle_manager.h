// game::battles::BattleManager: the common base of the battle modes whose
// start the server confirms first (conquest, hard stages, robbery); each mode
// manager is a singleton whose base part is a BattleManager, so each mode has
// its own enemy and side sums.
//
// What it holds here is what the tank properties read: the side sums of the
// generals' own properties, the bonuses of each side's generals, and the
// enemy of the coming battle with its formation. The enemy is chosen, and the
// sums are filled when a battle starts, by the battle modes themselves; until
// then there is no enemy, the sums read 0 and no general adds anything.
#pragma once

#include <string>
#include <vector>

#include "engine/base/object.h"
#include "game/battles/general_sides.h"
#include "game/general/general_manager.h"
#include "game/root/record_id.h"
#include "game/tank/grid_affect.h"
#include "game/tank/tank_manager.h"

struct TankConfig;

namespace game::battles {

class BattleManager : public engine::EngineObject {
public:
    // The enemy of one battle; its tank and general records belong to it.
    struct EnemyData {
        EnemyData() = default;
        EnemyData(const EnemyData&) = delete;
        EnemyData& operator=(const EnemyData&) = delete;
        ~EnemyData();

        RecordId id = 0;  // all bits set for an enemy of a stage's configuration
        std::string name;
        int power = 0;
        int lineupId = 0;
        int lineupLevel = 0;
        std::vector<tank::TankManager::TankData*> tanks;
        std::vector<general::GeneralManager::GeneralData*> generals;
        std::vector<GridAffect> gridAffects;  // stays empty
    };

    ~BattleManager() override = default;

    // The current enemy, null when none.
    EnemyData* getEnemyData() const { return enemyData_; }
    // The side sum of an own property: the enemy's for team 2, the player's
    // for any other team; 0 when absent.
    float getGeneralProperty(int team, int prop) const {
        return sums_.getGeneralProperty(team, prop);
    }
    // The bonuses of one side's generals for one tank, into `extra`.
    void addGeneralPropToTank(const TankConfig* config, const std::vector<float>& base,
                              std::vector<float>& extra, int team, int mapType) const;

protected:
    BattleManager() = default;

    GeneralSums sums_;
    EnemyData* enemyData_ = nullptr;
};

}  // namespace game::battles
