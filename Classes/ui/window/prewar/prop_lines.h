// The three property lines ("img_prop_0" to "img_prop_2", each with the
// labels "font_name" and "font_base") that the formation and battle-buff
// panels and windows show under a property panel. A line without an entry
// reads the "NONE" text with its value hidden.
#pragma once

#include <string>

struct BattleBuffConfig;
struct LineupConfig;
struct ProTypeValueModeInterval;

namespace engine {
class Widget;
}

namespace ui::window::prewar {

inline constexpr int kPropLines = 3;
inline constexpr const char* kNoneKey = "NONE";

// A formation bonus at the player's formation level (from 1): one step of
// growth per full interval of levels past the first; an interval below 1
// counts as 1.
float lineupBonusValue(const ProTypeValueModeInterval& entry, int formationLevel);
// "%.0f", or "%.1f" and a percent sign.
std::string propValueText(float value, bool percent);

// The formation's bonuses at the current formation level; null: no formation.
void showLineupProps(const LineupConfig* lineup, engine::Widget* panel);
// The buff's values as they stand; null: every line "NONE".
void showBuffProps(const BattleBuffConfig* buff, engine::Widget* panel);

}  // namespace ui::window::prewar
