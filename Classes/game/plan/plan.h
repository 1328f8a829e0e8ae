// A battle plan: which tanks stand on which of the 20 formation cells, which
// generals lead them, the chosen formation (lineup) and the bought battle buff;
// and the plan's JSON text as the server keeps it.
//
// Plan text, one JSON object without white space, members in this order:
//   "ispve"      1 or 0
//   "planid"     the plan id
//   "lineupid"   LineupConfig id, 0 none
//   "buffid"     BattleBuffConfig id, 0 none
//   "tankset"    [{"tankid":TankConfig id,"postion":cell}, ...]  ("postion" as spelt)
//   "generalset" [{"generalid":"record id in decimal"}, ...]
// Numbers are decimal integers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "battlefield/battle_records.h"
#include "game/root/record_id.h"
#include "game/tank/grid_affect.h"

namespace game::plan {

// The formation grid: four rows of five cells, 0 to 19.
inline constexpr int kGridCells = battlefield::kFormationCells;

// A tank of a plan (TankConfig id, cell 0-19 or not placed, a spare value).
using PlanTankSet = battlefield::PlanTankSet;

// A plan is what a battle is fought with (its tank sets and its generals'
// record ids, battlefield::BattlePlan) and the rest the player chose.
struct Plan : battlefield::BattlePlan {
    int id = 0;
    int lineupId = 0;
    int buffId = 0;
    bool isPve = true;
    std::vector<GridAffect> gridAffects;  // always empty: the grid adds nothing
    int power = 0;                        // the last getPlanPower
};

// The longest plan text read; a longer one does not parse.
inline constexpr std::size_t kMaxPlanTextBytes = 64 * 1024;

// Reads one plan text after removing every backslash from it (the server
// sends the text with its quotes escaped). False, with `out` unspecified,
// when the text is empty, too long, not a JSON object, lacks an integer
// "planid" or "ispve", or has a member of the wrong type: "lineupid" and
// "buffid" must be integers when present (absent: 0), "tankset" and
// "generalset" arrays when present, each tank an object with integer
// "tankid" and "postion", each general an object with a string "generalid"
// (read as a decimal record id). Generals are kept as read: whether the
// player owns them is the manager's test.
bool readPlanText(std::string_view text, Plan& out);

// The plan's text, as above; every general of `plan` is written.
std::string writePlanText(const Plan& plan);

}  // namespace game::plan
