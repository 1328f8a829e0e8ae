/*
 * Checks where net::clockNow() takes its seconds from: the device's wall clock with its offset
 * until setClock() installs a function, and the device again after setClock(nullptr).
 */
#include <gtest/gtest.h>

#include "engine/base/engine_thread.h"
#include "engine/platform/device.h"
#include "net/clock.h"

namespace {

int64_t fixedNow() { return 42; }

TEST(NetClock, TheDefaultClockIsTheDeviceClockAndASetClockTakesOver) {
    engine::detail::resetEngineState();
    engine::Device::instance().setWallClock(1422057600);
    EXPECT_EQ(net::clockNow(), 1422057600);
    engine::Device::instance().setWallClockOffset([] { return 61.5; });
    // 61.5 seconds of offset move the whole-second result by 61.
    EXPECT_EQ(net::clockNow(), 1422057661);
    net::setClock(&fixedNow);
    EXPECT_EQ(net::clockNow(), 42);
    net::setClock(nullptr);
    EXPECT_EQ(net::clockNow(), 1422057661);
    engine::detail::resetEngineState();
}

}  // namespace
