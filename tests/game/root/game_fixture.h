// A fresh engine, a scratch writable path, a configuration served from memory
// and the device pinned (wall clock, time zone, key store) for one test of
// the game root. The game root and every singleton are destroyed after it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/files.h"
#include "engine/platform/device.h"
#include "engine/testkit/fixture_writers.h"
#include "engine/testkit/harness.h"
#include "game/root/game.h"
#include "memory_assets/memory_asset_helper.h"
#include "utils/singleton.h"

namespace game_test {

// 2015-01-24 00:00:00 UTC.
inline constexpr int64_t kWallClock = 1422057600;

class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        engine::Files::instance().setWritablePath(dir.path());
        engine::Device& device = engine::Device::instance();
        device.setWallClock(kWallClock);
        device.setTimeZone("UTC");
        device.setKeyStoreKey(std::string(engine::Device::kKeyBytes, 'k'));
        assets.documentPath = dir.path();
    }
    ~GameFixture() override { utils::Singleton::destroy(); }

    // The configuration file; set before the first use of the game root.
    void config(const std::string& ini) { assets.data["gamecfg.ini"] = ini; }

    game::Game& game() { return *game::Game::getInstance(); }

    engine::test::Harness h;
    engine::test::TempDir dir;
    test_support::MemoryAssetHelper assets;
};

}  // namespace game_test
