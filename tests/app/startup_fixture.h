// The whole application on the sample packages, for the shell's tests: the
// packages and "version.xml" in the test's writable path, the splash
// pictures as the resource root, recording windows in the id table, and the
// application delegate launched by the harness.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/initializer.h"
#include "app/main_scene.h"
#include "app/splash_screen.h"
#include "assert/resource_manager.h"
#include "engine/assets/files.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/testkit/harness.h"
#include "npk/npk.h"
#include "packer/npk_writer.h"
#include "sample/sample_packages.h"
#include "sdk/ovra_sdk.h"
#include "ui/window_manager.h"
#include "utils/singleton.h"
#include "windows/recording_window.h"

namespace apptest {

using Events = std::vector<std::string>;
using test_support::RecordingWindow;
using test_support::windowEvents;

using Toast = RecordingWindow<ui::WindowId::Notification, const char*, bool>;
using BattleLoading = RecordingWindow<ui::WindowId::BattleLoading>;
using Login = RecordingWindow<ui::WindowId::DengLuSDK, int>;
using MainPanel = RecordingWindow<ui::WindowId::MainPanel>;
using ChapterMap = RecordingWindow<ui::WindowId::ZhanYi>;
using PveResult = RecordingWindow<ui::WindowId::JieSuan>;
using PvpLadder = RecordingWindow<ui::WindowId::PVP>;
using PvpResult = RecordingWindow<ui::WindowId::PVPJieSuan>;
using Fatal = RecordingWindow<ui::WindowId::FatalError, const char*>;

// The list is built once, on first use, and shared by reference. StartupTest copies every name in
// it from the sample directory, so a name added here must exist there.
inline const std::vector<std::string>& packageNames() {
    static const std::vector<std::string> names = {"data_cn.dat", "assert1.dat", "assert2.dat",
                                                   "assert3.dat", "assert4.dat"};
    return names;
}

// The sample data package again, without one of its entries.
inline bool writeDataPackageWithout(const std::string& path, const std::string& skipped) {
    // The package is opened with the same key that the copy is written with further down, so the
    // result can be opened just like the original.
    NPK_PACKAGE package =
        npk_package_open((std::string(TANK_SAMPLE_PACKAGE_DIR) + "/data_cn.dat").c_str(),
                         assert::ResourceManager::dataTeaKey);
    if (!package) return false;
    std::vector<packer::Input> inputs;
    // Entries are visited in package order and collected in that order. A skipped name that does
    // not occur simply gives a full copy.
    for (NPK_ENTITY e = npk_package_get_first_entity(package); e; e = npk_entity_next(e)) {
        packer::Input input;
        input.name = npk_entity_get_name(e);
        if (input.name == skipped) continue;
        // The buffer gets its full size first, because the read writes straight into it.
        input.data.resize(npk_entity_get_size(e));
        int flags = 0;
        npk_entity_get_current_flag(e, &flags);
        input.flags = static_cast<std::uint32_t>(flags);
        // An empty entry has nothing to read but is still added to the copy. Any result other than
        // 1 ends the copying, and the package is closed before leaving.
        if (!input.data.empty() && npk_entity_read(e, input.data.data()) != 1) {
            npk_package_close(package);
            return false;
        }
        inputs.push_back(std::move(input));
    }
    npk_package_close(package);
    packer::Options options;
    // The number of bytes is taken from the writer's key, so the resource manager's key must be at
    // least that long.
    std::memcpy(options.key.data(), assert::ResourceManager::dataTeaKey, options.key.size());
    const packer::Bytes bytes = packer::buildPackage(options, inputs);
    // An empty result from the builder counts as failure and leaves the target file untouched.
    return !bytes.empty() && packer::writeFile(path, bytes);
}

// The constructor lays out packages, version file, SDK defaults and recording windows, but does
// not start anything, so a test can still change any of them before launch(). After launch() the
// harness's time drives start-up, and startUp() waits until the main scene's game loop is
// scheduled. The destructor takes the running scene down first and only then clears the window
// table and the SDK settings.
class StartupTest : public ::testing::Test {
protected:
    StartupTest() {
        // copy_file refuses to overwrite an existing file and throws, so the writable path must
        // not hold these packages yet.
        for (const std::string& name : packageNames())
            std::filesystem::copy_file(std::string(TANK_SAMPLE_PACKAGE_DIR) + "/" + name,
                                       h.writablePath() + name);
        std::filesystem::copy_file(TANK_SAMPLE_VERSION_FILE, h.writablePath() + "version.xml");
        engine::Files::instance().setResourceRoots({TANK_SAMPLE_RESOURCE_DIR});
        OvraSdk::restoreDefaults();
        // The event list and the window classes' records are shared by all tests of the process,
        // so what an earlier test left is cleared before this one records.
        windowEvents().clear();
        // The loop stores plain function pointers of one type, so each reset must be a static
        // function with the same signature.
        for (auto reset : {&Toast::reset, &BattleLoading::reset, &Login::reset, &MainPanel::reset,
                           &ChapterMap::reset, &PveResult::reset, &PvpLadder::reset,
                           &PvpResult::reset, &Fatal::reset})
            reset();
        ui::WindowManager::registerWindow<Toast>();
        ui::WindowManager::registerWindow<BattleLoading>();
        ui::WindowManager::registerWindow<Login>();
        ui::WindowManager::registerWindow<MainPanel>();
        ui::WindowManager::registerWindow<ChapterMap>();
        ui::WindowManager::registerWindow<PveResult>();
        ui::WindowManager::registerWindow<PvpLadder>();
        ui::WindowManager::registerWindow<PvpResult>();
        ui::WindowManager::registerWindow<Fatal>();
    }
    ~StartupTest() override {
        // The scene stops while the window table, the application delegate and the harness still
        // exist; members are destroyed only after this body has run.
        shutDown();
        ui::WindowManager::clearWindowTable();
        OvraSdk::restoreDefaults();
    }

    // The root scene leaves the stage: the system's shut-down.
    void shutDown() { engine::Director::instance()->stopRunningScene(); }

    // ASSERT_TRUE leaves only this function. A failed launch is recorded, but the calling test or
    // startUp() carries on unless it checks for the failure itself.
    void launch() { ASSERT_TRUE(h.launch(app)); }

    utils::Initializer* sequencer() { return utils::Initializer::getInstance(); }
    engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }
    MainScene* rootLayer() {
        engine::Scene* scene = engine::Director::instance()->getRunningScene();
        // Null is returned without a running scene, with an empty one, or when the first child is
        // of another class. The layer is found only as the scene's first child.
        if (!scene || scene->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<MainScene*>(
            static_cast<engine::Node*>(scene->getChildren()->objectAtIndex(0)));
    }
    bool loopRunning() {
        MainScene* layer = rootLayer();
        return layer && layer->isScheduled(engine::handler(&MainScene::gameLoop));
    }
    // Launches and runs start-up to its end; false when it stopped.
    bool startUp() {
        launch();
        // The scheduled game loop is the sign that start-up has finished. If it does not appear
        // within the limit of 10.0, the wait gives up and returns false.
        return h.advanceUntil([this] { return loopRunning(); }, 10.0);
    }

    engine::test::Harness h;
    // Declared after the harness, so it is destroyed before it.
    AppDelegate app;
};

}  // namespace apptest
