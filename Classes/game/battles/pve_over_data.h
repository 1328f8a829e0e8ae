// PveOverData: what a finished battle brought, as a battle-mode manager hands
// it to the result windows. A plain record, copied whole; each window keeps
// its own copy.
//
// Campaign, raid sweep, conquest and hard stage: the stage's GameConfig id,
// the server's grade (above 0: won), the experience and coins, and the
// reward items (tool id, count) in the server's order. A robbery result
// holds 0, the grade, the loot's MoneyType and the loot amount.
#pragma once

#include <cstdint>
#include <vector>

#include "utils/config/cells.h"

struct PveOverData {
    int32_t stageId = 0;
    int32_t stars = 0;
    int32_t experience = 0;
    int32_t coin = 0;
    std::vector<IdValue> items;
};
