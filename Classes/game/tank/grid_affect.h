// GridAffect: the bonuses a plan or a stage lays on one formation cell. Kept
// for plans and stage configurations; the grid adds nothing to a tank.
#pragma once

#include <vector>

#include "utils/config/cells.h"

namespace game {

struct GridAffect {
    int cell = 0;
    std::vector<ProTypeValue> affects;
};

}  // namespace game
