// Number rules shared by the tank and general calculations: truncation of a
// computed power into an int, and the text of a property bonus.
#pragma once

#include <string>

namespace game::tank {

// Truncation toward zero; NaN gives 0 and values beyond the int range stop at
// its ends (a hostile table must not make an undefined conversion).
int truncToInt(double value);

// The value part of a bonus text: with `percent` the value formatted "%.1f"
// and "%"; else the float-to-text form, hit points (property 2) first divided
// by 10 and truncated to a whole number.
std::string propValueText(int prop, float value, bool percent);

}  // namespace game::tank
