// PrewarData: the record that opens the battle-preparation window (window
// 14), posted by pointer through its one-argument open and copied whole by
// the window. It says which plan is shown and fought with, which battle (if
// any) follows, and where the window returns when left without a battle.
//
// Each writer of the record has its named constructor below, so the values
// of one writer stand in one place.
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

    // Which plan list planChoosed names where the window shows or saves the
    // plan: the PvE plans, except in the defence plan editor (the PvP plans).
    // Starting a battle always takes the PvE plan.
    bool usesPvePlans() const { return winType != ZhanQianWinType::DefencePlan; }

    // The main panel's plan button: the attack plan editor, back to the panel.
    static PrewarData mainPanelPlan() { return editor(ZhanQianWinType::AttackPlan, 1); }
    // After a campaign battle whose result asks for the preparation window.
    static PrewarData afterCampaignBattle() { return editor(ZhanQianWinType::AttackPlan, 1); }
    // A campaign stage from the chapter map (window 15).
    static PrewarData campaignStage(int32_t chapterId, int32_t stageId, int32_t missionId,
                                    bool focusCurrent) {
        return {chapterId, stageId, 1, ZhanQianWinType::Campaign, 1, 2, missionId, focusCurrent};
    }
    // A hard stage (window 87).
    static PrewarData hardStage(int32_t stageId) {
        return {0, stageId, 3, ZhanQianWinType::ModeBattle, 6, 2, 0, false};
    }
    // A conquest stage (window 72) on the map of "ConquestMap".
    static PrewarData conquestStage(int32_t mapId) {
        return {0, mapId, 2, ZhanQianWinType::ModeBattle, 4, 0, 0, false};
    }
    // A robbery target found, on the map of "RobberyMap".
    static PrewarData robberyTarget(int32_t mapId) {
        return {0, mapId, 1, ZhanQianWinType::ModeBattle, 5, 0, 0, false};
    }
    // The PvP opponent's data arrived, on the map of "PVPMap".
    static PrewarData pvpAttack(int32_t mapId) {
        return {0, mapId, 1, ZhanQianWinType::PvpAttack, 2, 2, 0, false};
    }
    // The ladder's defence plan button: the defence plan editor, back to the ladder.
    static PrewarData ladderDefencePlan() { return editor(ZhanQianWinType::DefencePlan, 2); }
    // The change button of an editor: the other editor, returning where this one would.
    static PrewarData switchedEditor(const PrewarData& current) {
        return editor(current.winType == ZhanQianWinType::AttackPlan ? ZhanQianWinType::DefencePlan
                                                                     : ZhanQianWinType::AttackPlan,
                      current.returnTarget);
    }

private:
    static PrewarData editor(int32_t winType, int32_t returnTarget) {
        return {0, -1, 1, winType, 0, returnTarget, 0, false};
    }
};

}  // namespace ui
