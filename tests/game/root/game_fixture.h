// A fresh engine, a scratch writable path, a configuration served from memory
// and the device pinned (wall clock, time zone, key store) for one test of
// the game root. The game root and every singleton are destroyed after it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert/lang_helper.h"
#include "engine/assets/files.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/platform/device.h"
#include "engine/testkit/fixture_writers.h"
#include "engine/testkit/harness.h"
#include "game/root/game.h"
#include "memory_assets/memory_asset_helper.h"
#include "ui/window_manager.h"
#include "utils/singleton.h"
#include "windows/recording_window.h"

namespace game_test {

// 2015-01-24 00:00:00 UTC.
inline constexpr int64_t kWallClock = 1422057600;

using Toast = test_support::RecordingWindow<ui::WindowId::Notification, const char*, bool>;
using Login = test_support::RecordingWindow<ui::WindowId::DengLuSDK, int>;
using Fatal = test_support::RecordingWindow<ui::WindowId::FatalError, const char*>;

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
    ~GameFixture() override {
        utils::Singleton::destroy();
        ui::WindowManager::clearWindowTable();
        test_support::windowEvents().clear();
    }

    // The configuration file; set before the first use of the game root.
    void config(const std::string& ini) { assets.data["gamecfg.ini"] = ini; }

    // The language table (key TAB text lines).
    void language(const std::string& table) {
        assets.data["language/zh_CN.tab"] = table;
        ASSERT_TRUE(assert::LangHelper::getInstance()->initialize("language/zh_CN.tab"));
    }

    // A running scene with the window manager over recording windows of the
    // toast, the login window and the fatal-error window.
    void useWindows() {
        for (auto reset : {&Toast::reset, &Login::reset, &Fatal::reset}) reset();
        test_support::windowEvents().clear();
        ui::WindowManager::registerWindow<Toast>();
        ui::WindowManager::registerWindow<Login>();
        ui::WindowManager::registerWindow<Fatal>();
        engine::Director::instance()->runWithScene(engine::Scene::create());
        engine::Layer* root = engine::Layer::create();
        engine::Director::instance()->getRunningScene()->addChild(root);
        ASSERT_TRUE(ui::WindowManager::getInstance()->initialize(root));
    }

    // The window events recorded since the last call.
    std::vector<std::string> takeWindowEvents() {
        std::vector<std::string> events = test_support::windowEvents();
        test_support::windowEvents().clear();
        return events;
    }

    game::Game& game() { return *game::Game::getInstance(); }

    engine::test::Harness h;
    engine::test::TempDir dir;
    test_support::MemoryAssetHelper assets;
};

}  // namespace game_test
