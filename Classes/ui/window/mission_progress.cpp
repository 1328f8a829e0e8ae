/*
 * Turns a count and a target into a percentage and a label. missionProgress picks the pair out of
 * a mission and conditionProgress does the arithmetic in double, with the ratio turned over for
 * the types that count downwards.
 */
#include "ui/window/mission_progress.h"

#include <algorithm>

#include "utils/config/mission_condition.h"
#include "utils/config/text_tables.h"

namespace ui::window {

namespace {

bool countsDownwards(int conditionType) {
    return conditionType == game::mission::condition::PVP_LEVEL ||
           conditionType == game::mission::condition::PVP_RANK;
}

}  // namespace

ConditionProgress conditionProgress(int conditionType, int current, int target) {
    ConditionProgress result;
    result.text = std::to_string(current) + "/" + std::to_string(target);
    double ratio = 0.0;
    // Tested first because the target is the divisor of the last branch.
    if (target == 0) {
        ratio = 100.0;
    } else if (countsDownwards(conditionType)) {
        // A current of 50 against a target of 100 gives 200, which the clamp turns into 100.
        ratio = current > 0 ? 100.0 * target / current : 0.0;
    } else {
        ratio = 100.0 * current / target;
    }
    // Clamped before the cast: server counts may be huge or negative, and a
    // double out of int's range must never reach the conversion.
    result.percent = static_cast<int>(std::clamp(ratio, 0.0, 100.0));
    return result;
}

std::optional<ConditionProgress> missionProgress(
    const game::mission::MissionManager::MissionData& mission) {
    // The front() calls below need a config and two lists that are not empty.
    if (mission.config == nullptr || mission.comps.empty() || mission.config->conditions.empty()) {
        return std::nullopt;
    }
    return conditionProgress(mission.config->conditions.front().type, mission.comps.front().value,
                             mission.config->conditions.front().target);
}

}  // namespace ui::window
