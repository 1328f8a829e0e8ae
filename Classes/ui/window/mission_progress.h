// The progress of a mission as the mission and event screens show it: the
// first condition against its first progress entry, as a whole percentage
// and a "current/target" text.
//
// Level and rank conditions (PVP_LEVEL, PVP_RANK) count downwards: a rank
// of 400 against a target of 100 is a quarter of the way. Every other
// condition counts up. A target of 0 is met at once; a level or rank of 0
// or below (no rank yet) is no progress.
#pragma once

#include <optional>
#include <string>

#include "game/mission/mission_manager.h"

namespace ui::window {

struct ConditionProgress {
    int percent = 0;   // 0 to 100
    std::string text;  // "c/t"
};

// The rule itself, for one condition type, current count and target.
ConditionProgress conditionProgress(int conditionType, int current, int target);

// The mission's first condition and first progress entry; nothing when the
// mission has no config, no condition or no progress entry.
std::optional<ConditionProgress> missionProgress(
    const game::mission::MissionManager::MissionData& mission);

}  // namespace ui::window
