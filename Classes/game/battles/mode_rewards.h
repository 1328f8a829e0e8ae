// What the conquest and hard-stage managers share of a server's answer: the
// fixed chest states read from a server list, the reward items credited to
// the bag, and the stage result window.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "game/battles/battle_manager.h"
#include "net/protocol/records.h"
#include "utils/config/cells.h"

namespace battlefield {
class _BattleMap;
}

namespace game::battles {

// The chests a server list names: entries it lacks read 0, extra ones are
// ignored.
template <std::size_t N>
void copyChests(const net::protocol::IntList& states, std::array<int, N>& chests) {
    chests.fill(0);
    for (std::size_t i = 0; i < N && i < states.size(); ++i) chests[i] = states[i];
}

// Each item of the reward that has a ToolConfig and a positive count goes to
// the bag; returns those items in the reward's order.
std::vector<IdValue> creditItems(const net::protocol::game::RaidData& reward);

// A stage battle's answer: the items are credited, the stage id, grade,
// experience and coins shown with them in the stage result window (74),
// opened on the battle's map (null once the map is gone).
void openStageResult(const net::protocol::game::RaidData& reward, battlefield::_BattleMap* map);

// An enemy of the conquest list filled from a server record, as the battle
// enemy is (BattleManager::setEnemyDataNet).
void fillEnemyData(BattleManager::EnemyData& enemy, const net::protocol::game::EnemyData& record);

}  // namespace game::battles
