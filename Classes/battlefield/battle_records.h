// The records a battle is fought with, declared by the battle so that it
// needs nothing of the managers: a tank record (the game's roster keeps the
// same type, as game::tank::TankManager::TankData), the divisors and damage
// reductions of its battle values, a plan's tank sets and generals (the
// game's game::plan::Plan is one), and a commander as the battle places it.
// The game hands them in through the battle's source (battle_source.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "utils/config/general_tables.h"

struct GeneralConfig;
struct SkillConfig;
struct TankComponentConfig;
struct TankConfig;

namespace battlefield {

// The ids the server sends for users and records: the game's RecordId.
using RecordId = std::uint64_t;

// One component slot of a tank.
struct ComponentSet {
    int id = 0;  // -1 locked, 0 open and empty, above 0 the installed component's record id
    int level = 0;
    TankComponentConfig* config = nullptr;  // null when empty
    // The installed component's extra properties: partnerId is the one
    // tank id the property applies to (1 or more), else tankFilter (the
    // country) and tankType select the tanks (0 any).
    std::vector<GeneralHelp> extras;
};

// A tank: one of the player's roster, an enemy's, or a battle's own copy.
struct TankData {
    RecordId id = 0;
    RecordId userId = 0;  // the player's user id for the player's own tanks
    int tankId = 0;       // TankConfig id
    int level = 0;
    int cell = 0;  // formation cell (0-19) of an enemy tank; 0 in the roster
    std::array<ComponentSet, 4> slots{};
    int power = 0;  // the cached power
    bool isNew = false;
    TankConfig* config = nullptr;
    SkillConfig* skill = nullptr;  // the drawn skill; null when none
};

// A damage reduction against attackers of a country and tank type.
struct DamageReduceData {
    int country = 0;
    int tankType = 0;
    float percent = 0;
};

// The divisors of the battle's values for one tank (the "Ratios" keys,
// "TankPowerLevel"+n), read from the configuration file at once: a unit
// takes them as it binds, so that its frames read no key.
struct BattleRatios {
    float pierce = 0, hit = 0, aim = 0, atkRange = 0, atkSpeed = 0;
    float speed = 0;          // "RatiosSpeed": rotation speed and speed
    float rotationSpeed = 0;  // "RatiosRotationSpeed": the gun's speed
    float jump = 0, damageRange = 0;
    double powerLevel = 0;
};

// The formation grid: four rows of five cells, 0 to 19.
inline constexpr int kFormationCells = 20;

// A tank of a plan.
struct PlanTankSet {
    int tankId = 0;  // TankConfig id; one tank id may stand more than once
    int cell = -1;   // 0-19 on the grid; anything else is not yet placed
    int spare = 0;   // 0; -1 in the starting plan

    bool placed() const { return cell >= 0 && cell < kFormationCells; }
    bool operator==(const PlanTankSet&) const = default;
};

// What a battle reads of a plan: its tanks and its generals.
struct BattlePlan {
    std::vector<PlanTankSet> tankSets;
    std::vector<RecordId> generals;  // general record ids
};

// A commander of a side, as the battle places it.
struct Commander {
    int generalId = 0;  // GeneralConfig id
    int level = 0;
    int skillLevel = 0;
    int stage = 0;
    GeneralConfig* config = nullptr;
    SkillConfig* skill = nullptr;
};

}  // namespace battlefield
