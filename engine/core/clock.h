// The engine's time base: integer units of 1/600 000 s.
//
// Every duration given in float seconds is rounded to the nearest unit, so
// 1/60 s is exactly 10 000 units, 1/24 s (also as the float 0.041666668) is
// 25 000, 0.01 s is 6 000 and 0.07 s is 42 000. Sixty frames of 1/60 s are
// exactly one second and frame counts in tests are exact. A callback's dt is
// units / 600 000 as a float.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

using TimeUnits = int64_t;

inline constexpr TimeUnits kUnitsPerSecond = 600000;

// Rounds to the nearest unit, halves away from zero. Not-a-number gives 0;
// values beyond about 15 000 years saturate.
inline TimeUnits toUnits(double seconds) {
    constexpr double kLimit = 9.0e18;
    if (std::isnan(seconds)) return 0;
    double units = std::round(seconds * static_cast<double>(kUnitsPerSecond));
    if (units >= kLimit) return static_cast<TimeUnits>(kLimit);
    if (units <= -kLimit) return -static_cast<TimeUnits>(kLimit);
    return static_cast<TimeUnits>(units);
}

// A duration: as toUnits, but never negative.
inline TimeUnits durationUnits(double seconds) {
    TimeUnits units = toUnits(seconds);
    return units < 0 ? 0 : units;
}

// The duration of what never completes. Sums and products of durations
// saturate at it instead of overflowing.
inline constexpr TimeUnits kForeverUnits = INT64_MAX;

inline TimeUnits addDurations(TimeUnits a, TimeUnits b) {
    return a > kForeverUnits - b ? kForeverUnits : a + b;
}

inline TimeUnits multiplyDuration(TimeUnits d, uint64_t times) {
    if (d == 0 || times == 0) return 0;
    if (times > static_cast<uint64_t>(kForeverUnits / d)) return kForeverUnits;
    return d * static_cast<TimeUnits>(times);
}

inline float toSeconds(TimeUnits units) {
    return static_cast<float>(static_cast<double>(units) / static_cast<double>(kUnitsPerSecond));
}

inline double toSecondsExact(TimeUnits units) {
    return static_cast<double>(units) / static_cast<double>(kUnitsPerSecond);
}

}  // namespace engine
