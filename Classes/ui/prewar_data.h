// PrewarData: the record that opens the battle-preparation window (window
// 14), posted by pointer through its one-argument open and copied whole by
// the window. It says which plan is shown and fought with, which battle (if
// any) follows, and where the window returns when left without a battle.
#pragma once

#include <cstdint>

namespace ui {

// The preparation window's types (PrewarData::winType).
namespace ZhanQianWinType {
inline constexpr int32_t Campaign = 1;     // a campaign stage, started at once
inline constexpr int32_t PvpAttack = 2;    // against the PvP opponent
inline constexpr int32_t ModeBattle = 3;   // conquest, robbery or hard stage by battleType
inline constexpr int32_t AttackPlan = 4;   // the attack plan editor
inline constexpr int32_t DefencePlan = 5;  // the PvP defence plan editor
}  // namespace ZhanQianWinType

struct PrewarData {
    int32_t chapterId = 0;     // the campaign chapter to return to (type 1)
    int32_t gameId = 0;        // GameConfig id of the battle; below 1: plan editing
    int32_t planChoosed = 0;   // the plan shown and fought with
    int32_t winType = 0;       // ZhanQianWinType
    int32_t battleType = 0;    // BattleType; 0 when editing
    int32_t returnTarget = 0;  // the editors: 1 the main panel, other values the PvP ladder
    int32_t missionId = 0;     // the campaign mission to return to (type 1)
    bool focusCurrent = false;
};

}  // namespace ui
