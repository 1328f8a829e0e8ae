// The main panel's first open (the window built from "ui/MainPanel.json",
// posted, entered: its listeners added, its bars drawn by updateInfo, its
// scenery started) against the layout reader's bare build of the same file;
// and a re-open of the cached panel (close, post, enter) against that first
// open. All three are timed in one loop, so that machine load moves them
// alike; the labels give each ratio beside its goal and floor:
//   first open / read    goal 1.5x, floor 2x
//   re-open / first open goal 1/10, floor 1/5
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "assert/lang_helper.h"
#include "bench/ui/bench_asset_hooks.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/ui/layout_reader.h"
#include "game/root/game.h"
#include "memory_assets/memory_asset_helper.h"
#include "ui/window/main_panel.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

// Each pass frees the cached panel, then times three spans in a row: a first open through the
// window manager, a bare read of the same layout, and a close followed by a second open. The first
// open serves twice, over the read in one ratio and under the re-open in the other. Before the
// loop a scene with a root layer is set up and handed to the window manager, which does all the
// opening and closing. Each ratio gets its own verdict in one label.
constexpr double kOpenGoal = 1.5, kOpenFloor = 2.0;
// Fractions of a first open, so smaller is better here too: 0.1 meets the goal and 0.2 is the most
// the floor allows.
constexpr double kReopenGoal = 1.0 / 10, kReopenFloor = 1.0 / 5;

// Kept in a static since the hook holds only a pointer to it; empty when the file cannot be
// opened.
std::string& layoutBytes() {
    static std::string bytes = [] {
        std::ifstream in(std::string(TANK_SAMPLE_UI_ROOT) + "/" + ui::window::MainPanel::FILE_NAME,
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

using bench_hooks::verdict;

void BM_MainPanelFirstOpenBesideTheLayoutRead(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    using ui::window::MainPanel;
    engine::setStderrLogging(false);
    engine::detail::resetEngineState();
    bench_hooks::install(MainPanel::FILE_NAME, layoutBytes());
    test_support::MemoryAssetHelper assets;
    assets.data["gamecfg.ini"] = "EnergyAddOnce=6\n";
    assets.data["language/zh_CN.tab"] = "NoName\tNameless\nNoticeSystem\tSystem\n";
    assert::LangHelper::getInstance()->initialize("language/zh_CN.tab");
    game::Game::getInstance()->setName("Ann");
    // The scene has to be running before getRunningScene() below can give the root layer a parent.
    engine::Director::instance()->runWithScene(engine::Scene::create());
    engine::Layer* root = engine::Layer::create();
    engine::Director::instance()->getRunningScene()->addChild(root);
    // Puts the panel's type in the window table, so that open() can make one from its id alone.
    ui::WindowManager::registerWindow<MainPanel>();
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    // initialize() stands first, so it runs whether or not the layout was read.
    bool ok = windows->initialize(root) && !layoutBytes().empty();

    double openSeconds = 0, readSeconds = 0, reopenSeconds = 0;
    for (auto _ : state) {
        // Drops the cached panel. Without this every pass after the first would time a re-open as
        // its first open.
        windows->freeWindow(MainPanel::WINDOW_ID);  // not timed
        // Lets the freed panel and the last bare build really go before the clock starts.
        engine::PoolManager::instance().current().drain();
        const auto t0 = Clock::now();
        const bool opened = windows->open(MainPanel::WINDOW_ID);
        const auto t1 = Clock::now();
        engine::Widget* bare =
            engine::LayoutReader::instance().widgetFromFile(MainPanel::FILE_NAME);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(bare);
        // Closing leaves the panel cached, so the next open reuses it. The close itself lies
        // between t2 and t3 and counts as part of the re-open.
        windows->close(MainPanel::WINDOW_ID);
        const bool reopened = windows->open(MainPanel::WINDOW_ID);
        const auto t3 = Clock::now();
        // Tested after the last clock reading, and the panel's instance must still be set after
        // the close and second open.
        ok = ok && opened && bare && reopened && MainPanel::instance;
        openSeconds += std::chrono::duration<double>(t1 - t0).count();
        readSeconds += std::chrono::duration<double>(t2 - t1).count();
        reopenSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
    }
    // Closes the panel the last pass left open, before the pool is drained.
    windows->closeAll();
    engine::PoolManager::instance().current().drain();
    if (!ok) state.SkipWithError("the main panel or its layout did not build");
    const double n = static_cast<double>(state.iterations());
    // A first open of 3 ms beside a read of 2 ms gives 1.5, just meeting its goal; a re-open of
    // 0.24 ms beside that open gives 0.08.
    const double open = openSeconds / readSeconds, reopen = reopenSeconds / openSeconds;
    state.counters["open_us"] = openSeconds / n * 1e6;
    state.counters["read_us"] = readSeconds / n * 1e6;
    state.counters["reopen_us"] = reopenSeconds / n * 1e6;
    state.counters["open_vs_read"] = open;
    state.counters["reopen_vs_open"] = reopen;
    char label[256];
    // The second ratio is printed upside down, as 0.08 reads better as 1/12.5, but its verdict is
    // taken from the ratio itself. A ratio of zero prints 0.0 instead of dividing by it.
    std::snprintf(label, sizeof label,
                  "first open / read = %.2fx (goal %.1fx, floor %.1fx): %s; re-open / first open "
                  "= 1/%.1f (goal 1/10, floor 1/5): %s",
                  open, kOpenGoal, kOpenFloor, verdict(open, kOpenGoal, kOpenFloor),
                  reopen > 0 ? 1 / reopen : 0.0, verdict(reopen, kReopenGoal, kReopenFloor));
    state.SetLabel(label);
    utils::Singleton::destroy();
    // The window table is cleared by its own call, apart from the singletons, so the registration
    // does not carry over to a later benchmark.
    ui::WindowManager::clearWindowTable();
    engine::detail::resetEngineState();
    engine::setStderrLogging(true);
}

// The library goes by the reported spans alone, so freeing the panel does not count towards the
// one-second minimum.
BENCHMARK(BM_MainPanelFirstOpenBesideTheLayoutRead)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace
