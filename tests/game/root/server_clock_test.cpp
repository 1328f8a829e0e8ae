// The server clock: the server's time text read as device-local time, then
// advanced by the device's own seconds.
#include <string>

#include "engine/platform/device.h"
#include "game_fixture.h"

namespace {

using game_test::GameFixture;
using game_test::kWallClock;

// The fixture leaves the configuration empty and moves the device's wall clock by hand, so the
// expected times are exact and no test waits for real seconds.
class ServerClockTest : public GameFixture {
protected:
    ServerClockTest() { config(""); }
    void setDeviceTime(int64_t t) { engine::Device::instance().setWallClock(t); }
};

TEST_F(ServerClockTest, BeforeAnyServerTimeTheClockIsTheDevicesTime) {
    EXPECT_EQ(game().getServerTime(), kWallClock);
    setDeviceTime(kWallClock + 5);
    EXPECT_EQ(game().getServerTime(), kWallClock + 5);
}

TEST_F(ServerClockTest, ThirtySecondsAfterTheServerTimeTheClockIsThatTimePlusThirty) {
    // 2015-01-24 12:00:00 in UTC+8 is 04:00:00 UTC.
    ASSERT_TRUE(engine::Device::instance().setTimeZone("Asia/Shanghai"));
    // The first accepted text fixes the clock at 1422072000, which is 04:00:00 UTC. Moving the
    // device 30 s on must then add 30, not read the text again.
    ASSERT_TRUE(game().updateServerTime("2015-01-24 12:00:00"));
    EXPECT_EQ(game().getServerTime(), 1422072000);
    setDeviceTime(kWallClock + 30);
    EXPECT_EQ(game().getServerTime(), 1422072000 + 30);
}

TEST_F(ServerClockTest, AServerAnHourAheadStaysAnHourAheadAMinuteLater) {
    ASSERT_TRUE(game().updateServerTime("2015-01-24 01:00:00"));
    setDeviceTime(kWallClock + 60);
    EXPECT_EQ(game().getServerTime(), kWallClock + 3600 + 60);
}

TEST_F(ServerClockTest, ATextThatDoesNotReadLeavesTheClockAsItWas) {
    ASSERT_TRUE(game().updateServerTime("2015-01-24 01:00:00"));
    // The last text needs its explicit length of 21: nineteen characters of a valid time, a NUL
    // and an x. Without the length the string would end at the NUL and read as a good time.
    for (const std::string& text :
         {std::string(), std::string("yesterday"), std::string("2015-01-24"),
          std::string("2015-01-24 01:00:00 extra"), std::string("2015-13-40 99:99:99"),
          std::string("2015-01-24 02:00:00\0x", 21)}) {
        EXPECT_FALSE(game().updateServerTime(text)) << text;
        // The earlier reading, one hour ahead, must survive each refusal.
        EXPECT_EQ(game().getServerTime(), kWallClock + 3600) << text;
    }
}

}  // namespace
