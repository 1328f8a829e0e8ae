/*
 * Pins the conversion between seconds and whole time units, 600000 to the second, including
 * rounding and input that is negative, infinite or not a number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/clock.h"

namespace {

TEST(Clock, SecondsRoundToTheNearestUnit) {
    struct Case {
        double seconds;
        engine::TimeUnits units;
    };
    // The float inputs miss the exact fraction slightly, and rounding still brings them to the
    // double's count: 600000 / 24 = 25000.
    const Case cases[] = {
        {1.0 / 60.0, 10000},  {1.0f / 60.0f, 10000}, {1.0 / 24.0, 25000}, {0.041666668f, 25000},
        {0.01f, 6000},        {0.07f, 42000},        {0.1f, 60000},       {0.016f, 9600},
        {1.0, 600000},        {0.5 / 600000.0, 1},  // a half unit rounds away from zero
        {0.49 / 600000.0, 0}, {-0.01, -6000},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::toUnits(c.seconds), c.units) << c.seconds;
}

TEST(Clock, DurationsAreNeverNegativeAndNotANumberIsZero) {
    EXPECT_EQ(engine::durationUnits(-1.0), 0);
    EXPECT_EQ(engine::toUnits(std::nan("")), 0);
    // Infinity has no exact count; it must not turn into zero or a negative value.
    EXPECT_GT(engine::toUnits(std::numeric_limits<double>::infinity()), 0);
}

TEST(Clock, CallbackSecondsAreUnitsOverSixHundredThousand) {
    EXPECT_FLOAT_EQ(engine::toSeconds(10000), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(engine::toSeconds(50000), 5.0f / 60.0f);
    EXPECT_DOUBLE_EQ(engine::toSecondsExact(600000 * 60), 60.0);
}

}  // namespace
