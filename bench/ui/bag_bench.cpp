// The bag (window 59) loading 200 stacks and 50 components, every tick of
// its load run back to back, against the layout reader building the same
// cells (a quality frame holding its background, picture, side frame, count
// badge with its number, new sign and selection frame) from text. Both are
// timed in one loop, so that machine load moves them alike; the label gives
// the window's cost over the reader's beside the goal (1.5x) and the floor
// (2x).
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
#include "engine/ui/layout_reader.h"
#include "game/bag/bag_manager.h"
#include "game/root/game.h"
#include "memory_assets/memory_asset_helper.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"
#include "ui/window/bei_bao.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

// Measures the bag window's whole load as a multiple of the time the layout reader needs for
// matching widgets. Setup runs in one direction: the tool table and language text go into memory
// assets, the config and language singletons load them, the bag manager takes a bag record, and
// only then is the window created. One window serves all iterations of a run; each iteration reads
// the text, then enters, ticks and exits the window. One flag gathers failures from both sides,
// and teardown clears the global state because the library may call the body several times.
constexpr double kGoal = 1.5, kFloor = 2.0;
constexpr int kTools = 20;  // consumables, 10 full stacks each
constexpr int kStacksEach = 10;
constexpr int kComponents = 50;
// 20 * 10 + 50 = 250: the number of cells written into the text and also the number the window
// must hold for the run to count.
constexpr int kCells = kTools * kStacksEach + kComponents;
constexpr int kComponentTool = 500;

std::string& bagLayout() {
    // The static keeps the file's bytes, so later calls of the benchmark body do not go back to
    // the disk.
    static std::string bytes = [] {
        std::ifstream file(std::string(TANK_SAMPLE_UI_ROOT) + "/" + ui::window::BeiBao::FILE_NAME,
                           std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// The cells' widgets as layout text: what the window makes per cell.
const std::string& cellsAsText() {
    static const std::string text = [] {
        std::string cells;
        // The comma goes before each cell but the first, as JSON allows none after the last
        // element.
        for (int i = 0; i < kCells; ++i)
            cells += std::string(i ? "," : "") +
                     R"({"class": "ImageView", "image": "ui/icon/quality/quality_2.png",
                         "position": [55, 300], "touchEnabled": true, "children": [
                       {"class": "ImageView", "image": "ui/junTuanBeiBao/obj_bg.png", "zOrder": -2},
                       {"class": "ImageView", "image": "ui/icon/tool/t.png", "zOrder": 2},
                       {"class": "ImageView", "image": "ui/icon/quality/side2.png", "zOrder": 3},
                       {"class": "ImageView", "image": "ui/junTuanBeiBao/number_bg.png",
                        "imageType": "frame", "position": [45, 50], "zOrder": 11, "children": [
                         {"class": "AtlasText", "charMap": "ui/font/money.png", "itemWidth": 12,
                          "itemHeight": 18, "startChar": "0", "text": "99"}]},
                       {"class": "ImageView", "image": "ui/common/new_bg.png", "imageType": "frame",
                        "position": [0, -30], "zOrder": 5, "visible": false, "children": [
                         {"class": "ImageView", "image": "ui/common/text_new.png",
                          "imageType": "frame"}]},
                       {"class": "ImageView", "image": "ui/junTuanBeiBao/obj_choose.png",
                        "zOrder": 10, "visible": false}]})";
        return R"({"format": "layout/1", "root": {"class": "ScrollView", "size": [650, 484],
                   "children": [)" +
               cells + "]}}";
    }();
    return text;
}

void loadBag(test_support::MemoryAssetHelper& assets) {
    std::vector<std::vector<std::pair<int, std::string>>> rows;
    // These rows get ids 100 to 119, the same ids the stacks below carry; the two loops must stay
    // in step.
    for (int i = 0; i < kTools; ++i)
        rows.push_back({{0, std::to_string(100 + i)},
                        {1, "tool"},
                        {2, "4"},
                        {3, "10"},
                        {5, "2"},
                        {6, "5"},
                        {10, "ui/icon/tool/t.png"}});
    // The one row that all 50 components point to through their toolId.
    rows.push_back({{0, std::to_string(kComponentTool)},
                    {1, "gear"},
                    {2, "3"},
                    {3, "7"},
                    {4, "0"},
                    {5, "3"},
                    {10, "ui/icon/tool/t.png"}});
    // BagItemMax is the 99 used for the stack counts below; change both together or the number of
    // cells no longer comes to kCells.
    assets.data["gamecfg.ini"] = "ToolCfg=tool.txt\nBagItemMax=99\n";
    assets.data["tool.txt"] = bench_hooks::table(15, rows);
    assets.data["language/zh_CN.tab"] = "tool\tCrate\n";
    utils::ConfigManager::getInstance()->loadToolCfg();
    assert::LangHelper::getInstance()->initialize("language/zh_CN.tab");
    namespace proto = net::protocol::game;
    proto::BagData bag;
    for (int i = 0; i < kTools; ++i) {
        auto stack = net::protocol::makeRecord<proto::StuffData>();
        stack->id = 100 + i;
        // 99 * 10 = 990 of each tool, which at 99 to a stack fills ten cells; 20 tools give 200.
        stack->num = 99 * kStacksEach;
        bag.expend.push_back(stack);
    }
    for (int i = 0; i < kComponents; ++i) {
        auto component = net::protocol::makeRecord<proto::StuffCompData>();
        // Ids 7000 to 7049 are distinct, so the components stay separate items though they share
        // one tool.
        component->id = 7000 + i;
        component->toolId = kComponentTool;
        bag.components.push_back(component);
    }
    game::bag::BagManager::getInstance()->update(bag);
}

void BM_BagLoadBesideItsCellsAsText(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    // Keeps log output to stderr from adding to the measured times.
    engine::setStderrLogging(false);
    engine::detail::resetEngineState();
    bench_hooks::install(ui::window::BeiBao::FILE_NAME, bagLayout());
    // Declared before the window's holder and local to the body, so the assets outlive the window
    // and the explicit teardown at the end.
    test_support::MemoryAssetHelper assets;
    loadBag(assets);
    // Called only for its effect: the game instance exists before the window is created and
    // posted.
    game::Game::getInstance();

    ui::window::BeiBao* window = ui::window::BeiBao::create();
    // Holds a reference for the whole run, since the pool is drained in each iteration while the
    // window is reused.
    engine::Retained<ui::window::BeiBao> hold(window);
    // A null window is not posted, and once ok is false the later checks cannot set it back to
    // true.
    bool ok = window != nullptr && window->post();
    double readSeconds = 0, windowSeconds = 0;
    for (auto _ : state) {
        // Lets go of what the previous iteration, or the setup, left in the pool, so that its
        // release is not charged to either side.
        engine::PoolManager::instance().current().drain();  // not timed
        const auto t0 = Clock::now();
        engine::Widget* cells = engine::LayoutReader::instance().widgetFromText(cellsAsText());
        ok = ok && cells;
        benchmark::DoNotOptimize(cells);
        const auto t1 = Clock::now();
        if (window) {
            // Entering starts a load and the ticks run it to its end without waiting for frames;
            // the exit below is timed too and readies the window to be entered again.
            window->onEnter();
            while (window->isLoading()) window->onLoadTick(ui::window::BeiBao::kTickSeconds);
            ok = ok && window->getCells().size() == kCells;
            window->onExit();
        }
        const auto t2 = Clock::now();
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        windowSeconds += std::chrono::duration<double>(t2 - t1).count();
        // The row's own time is both sides together; the split is in the counters.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    engine::PoolManager::instance().current().drain();
    // This marks the row as failed but does not return, so the cleanup below still runs.
    if (!ok) state.SkipWithError("the bag or the cells' text did not build");
    const double n = static_cast<double>(state.iterations());
    // Both sums cover the same iterations, so n cancels out: 0.5 s of reading and 0.6 s of window
    // time give 1.2, within the goal of 1.5.
    const double ratio = windowSeconds / readSeconds;
    state.counters["cells_text_us"] = readSeconds / n * 1e6;
    state.counters["bag_us"] = windowSeconds / n * 1e6;
    state.counters["bag_vs_text"] = ratio;
    state.SetLabel(bench_hooks::ratioLine(
        "bag of 200 stacks and 50 components / its cells read from text", ratio, kGoal, kFloor));
    // The window is released before the singletons and engine state it was built on are torn down.
    hold.reset();
    utils::Singleton::destroy();
    engine::detail::resetEngineState();
    engine::setStderrLogging(true);
}

BENCHMARK(BM_BagLoadBesideItsCellsAsText)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace
