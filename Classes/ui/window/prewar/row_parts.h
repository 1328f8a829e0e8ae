// What the formation and battle-buff panels and choice windows show alike:
// the three property lines ("img_prop_0" to "img_prop_2", each with the
// labels "font_name" and "font_base") under a property panel, where a line
// without an entry reads the "NONE" text with its value hidden; and the
// parts of a choice row, its id as two digits and its choice sign.
#pragma once

#include <string>

struct BattleBuffConfig;
struct LineupConfig;
struct ProTypeValueModeInterval;

namespace engine {
class ImageView;
class Widget;
}  // namespace engine

namespace ui::window::Private {
class WidgetBinder;
}  // namespace ui::window::Private

namespace ui::window::prewar {

inline constexpr int kPropLines = 3;
inline constexpr const char* kNoneKey = "NONE";

// Checks the three lines and their labels under `panel` on the binder.
void needPropLines(Private::WidgetBinder& bind, engine::Widget* panel);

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

// The plan's own choice: one sign for attack plans, one for the PvP defence
// plan; an empty point elsewhere.
inline constexpr const char* kAttackSign = "ui/icon/lineup/lineup_attack.png";
inline constexpr const char* kDefenceSign = "ui/icon/lineup/lineup_defense.png";
inline constexpr const char* kNoSign = "ui/common/point.png";
void showChoiceSign(engine::ImageView* sign, bool chosen, bool isPve);

// A direct child widget of a row by name; null when there is none.
engine::Widget* rowPart(engine::Widget* row, const char* name);
// "%02d".
std::string twoDigits(int id);

}  // namespace ui::window::prewar
