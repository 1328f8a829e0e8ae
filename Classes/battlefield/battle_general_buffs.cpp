// Where the commanders' skills hand buffs to units and areas.
#include "battlefield/battle_general.h"
#include "battlefield/tank/base_tank.h"

namespace battlefield {

bool BattleGeneral::addUnitBuff(tank::_BaseTank*, BuffConfig*, GeneralSet*, float) {
    return false;
}

void BattleGeneral::removeUnitBuffs(tank::_BaseTank*, bool) {}

void BattleGeneral::addAreaBuff(GeneralSet*, engine::Node*) {}

}  // namespace battlefield
