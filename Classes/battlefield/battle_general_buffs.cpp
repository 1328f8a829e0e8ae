// Where the commanders' skills hand buffs to units and areas.
#include "battlefield/battle_general.h"
#include "battlefield/buff/buff.h"
#include "battlefield/buff/buff_manager.h"
#include "battlefield/tank/base_tank.h"

namespace battlefield {

bool BattleGeneral::addUnitBuff(tank::_BaseTank* unit, BuffConfig* buff, GeneralSet* entry,
                                float delay) {
    buff::_Buff* list = unit != nullptr ? unit->getBuff() : nullptr;
    if (list == nullptr || entry == nullptr) return false;
    list->addBuff(buff, entry->skill, 0, static_cast<int>(entry->skillPercent), 100, entry, delay);
    // Refused by an immunity, it left no entry of this commander.
    for (const buff::BattleBuff* b : list->getBuffs())
        if (b->config == buff && b->general == entry) return true;
    return false;
}

void BattleGeneral::removeUnitBuffs(tank::_BaseTank* unit, bool harmful) {
    if (buff::_Buff* list = unit != nullptr ? unit->getBuff() : nullptr)
        list->removeBuffByGeneral(harmful);
}

void BattleGeneral::addAreaBuff(GeneralSet* entry, engine::Node* pointer) {
    if (auto* terrain = buff::BuffManager::existingInstance())
        terrain->addTerrarinBuff(entry, pointer);
}

}  // namespace battlefield
