/*
 * Brings computed doubles into int range without an undefined conversion, and builds the number
 * part of a bonus text with the help of that truncation.
 */
#include "game/tank/prop_values.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "utils/config/army_tables.h"
#include "utils/lexical_cast.h"

namespace game::tank {

int truncToInt(double value) {
    // NaN would fail both range tests below and reach the cast, so it is caught first.
    if (std::isnan(value)) return 0;
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    if (value <= kMin) return std::numeric_limits<int>::min();
    if (value >= kMax) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

std::string propValueText(int prop, float value, bool percent) {
    if (percent) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.1f%%", static_cast<double>(value));
        return buffer;
    }
    // A value of 125 gives 12.5, shown as 12.
    if (prop == PROP_HP) value = static_cast<float>(truncToInt(value / 10));
    return utils::lexical_string_cast(value);
}

}  // namespace game::tank
