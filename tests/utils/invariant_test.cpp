// The programmer-error check: silent when the fact holds; otherwise a debug
// or sanitizer build stops, a release build logs the place and goes on.
#include "utils/invariant.h"

#include <gtest/gtest.h>

#include "engine/testkit/log_capture.h"

namespace {

TEST(Invariant, AFactThatHoldsPassesWithoutALine) {
    engine::test::LogCapture log;
    EXPECT_TRUE(utils::invariant(true, "never shown"));
    EXPECT_TRUE(log.lines().empty());
}

#ifdef NDEBUG
TEST(Invariant, AReleaseBuildLogsTheFaultWithItsPlaceAndLetsTheCallerGoOn) {
    engine::test::LogCapture log;
    EXPECT_FALSE(utils::invariant(false, "index past the end"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("invariant failed: index past the end"));
    EXPECT_TRUE(log.contains("invariant_test.cpp:"));
}
#else
TEST(InvariantDeathTest, ADebugBuildStopsAtTheFault) {
    EXPECT_DEATH(utils::invariant(false, "index past the end"), "");
}
#endif

}  // namespace
