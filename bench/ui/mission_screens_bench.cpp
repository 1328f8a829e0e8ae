// The achievements window (70) opened over 100 achievements, its list built
// (every 0.01 s tick run back to back) and laid out, against the layout
// reader building the same 100 items from text. Both are timed in one loop,
// so that machine load moves them alike; the label gives the window's cost
// over the reader's beside the goal (1.5x) and the floor (2x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assert/lang_helper.h"
#include "bench/ui/bench_asset_hooks.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/ui/layout_reader.h"
#include "game/mission/mission_manager.h"
#include "game/root/game.h"
#include "memory_assets/memory_asset_helper.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"
#include "ui/window/cheng_jiu.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

using ui::window::ChengJiu;

// Both limits are only passed on to ratioLine for the label. A ratio above them does not fail the
// run; only the checks gathered in ok can do that.
constexpr double kGoal = 1.5, kFloor = 2.0;
constexpr int kAchievements = 100;
// The highest column filled in loadAchievements is 12, counted from 0, so the table needs at least
// 13 columns.
constexpr int kMissionColumns = 13;

// The file is read on the first call only and the bytes then live as long as the process. If it
// cannot be opened, the stream yields nothing and the string is empty, with no error raised at
// this point.
std::string& achievementsLayout() {
    static std::string bytes = [] {
        std::ifstream file(std::string(TANK_SAMPLE_UI_ROOT) + "/" + ChengJiu::FILE_NAME,
                           std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// The item template of the layout, 100 times, as the window clones it.
const std::string& itemsAsText() {
    static const std::string text = [] {
        const std::string& layout = achievementsLayout();
        // Finds the first "children" key in the whole text, then the first brace after it. This
        // relies on the root's own list being the first one written in the file.
        const size_t start = layout.find("{", layout.find("\"children\""));
        // The template is the root's first child: its object ends where the
        // braces balance again.
        size_t end = start;
        // For {"a":{}} the depth goes 1, 2, 1, 0, and the loop stops with end on the last brace
        // itself. Braces inside quoted strings are counted too, so the template's strings must not
        // hold an unpaired one.
        for (int depth = 0; end < layout.size(); ++end) {
            depth += layout[end] == '{' ? 1 : layout[end] == '}' ? -1 : 0;
            if (depth == 0) break;
        }
        // The extra 1 takes in the closing brace that end points at.
        const std::string item = layout.substr(start, end - start + 1);
        std::string items;
        for (int i = 0; i < kAchievements; ++i) items += (i ? "," : "") + item;
        return R"({"format": "layout/1", "root": {"class": "Layout", "children": [)" + items +
               "]}}";
    }();
    return text;
}

// 100 achievements over the five tabs, each with one condition and three
// rewards.
void loadAchievements(test_support::MemoryAssetHelper& assets) {
    // Each cell is a pair of column index and text, so a row lists just the columns it fills.
    std::vector<std::vector<std::pair<int, std::string>>> rows;
    for (int i = 0; i < kAchievements; ++i)
        rows.push_back({{0, std::to_string(3000 + i)},
                        {3, "3"},
                        {4, "Mission_Name"},
                        {5, "BUY_COIN"},
                        {6, "10"},
                        {7, "Mission_Desc"},
                        {10, "0_500|1_20|2_150"},
                        {12, std::to_string(1 + i % 5)}});
    // The ini entry names the table file, so both assets must be in place before loadMissionCfg
    // runs below, and the language table before LangHelper is initialized.
    assets.data["gamecfg.ini"] = "MissionCfg=mission.txt\n";
    assets.data["mission.txt"] = bench_hooks::table(kMissionColumns, rows);
    assets.data["language/zh_CN.tab"] = "Mission_Name\tOrders\nMission_Desc\tBuy coins\n";
    utils::ConfigManager::getInstance()->loadMissionCfg();
    assert::LangHelper::getInstance()->initialize("language/zh_CN.tab");
    // The records use the ids 3000 to 3099 of the table rows, so each one has its row. State
    // cycles through 0, 1, 2 and progress through 0 to 10: i = 25 gives id 3025, state 1, progress
    // 3, and tab 1 in the table.
    net::protocol::RecordList<net::protocol::game::MissionData> list;
    for (int i = 0; i < kAchievements; ++i) {
        auto m = net::protocol::makeRecord<net::protocol::game::MissionData>();
        m->missionId = 3000 + i;
        m->state = i % 3;
        auto c = net::protocol::makeRecord<net::protocol::game::CompleteData>();
        c->progress = i % 11;
        m->completes.push_back(c);
        list.push_back(m);
    }
    game::mission::MissionManager::getInstance()->update(list);
}

// The library may call this function several times while it settles the iteration count, so it
// builds its whole world at the start and takes it down at the end. Only the static layout and
// item texts carry over between calls.
void BM_AchievementsBesideTheirItemsAsText(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    engine::setStderrLogging(false);
    engine::detail::resetEngineState();
    bench_hooks::install(ChengJiu::FILE_NAME, achievementsLayout());
    test_support::MemoryAssetHelper assets;
    loadAchievements(assets);
    game::Game::getInstance();
    engine::Director::instance()->runWithScene(engine::Scene::create());
    engine::Layer* root = engine::Layer::create();
    engine::Director::instance()->getRunningScene()->addChild(root);
    ui::WindowManager::registerWindow<ChengJiu>();
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    // From here ok gathers every check and never turns true again once false. Because && stops
    // early, a failed step also keeps the later open calls from running.
    bool ok = windows->initialize(root);

    double readSeconds = 0, windowSeconds = 0;
    for (auto _ : state) {
        // Empties the pool before t0 is taken, so that releasing what an earlier pass left behind
        // is charged to neither side.
        engine::PoolManager::instance().current().drain();  // not timed
        const auto t0 = Clock::now();
        engine::Widget* items = engine::LayoutReader::instance().widgetFromText(itemsAsText());
        ok = ok && items;
        benchmark::DoNotOptimize(items);
        const auto t1 = Clock::now();
        ok = ok && windows->open(ChengJiu::WINDOW_ID);
        auto* window = static_cast<ChengJiu*>(windows->getWindow(ChengJiu::WINDOW_ID));
        if (window) {
            // The body is empty because each call does one step of the build and its result says
            // whether to go on.
            while (window->buildNextItem()) {
            }
            ok = ok && window->getItems().size() == kAchievements && window->isBuilt();
        }
        const auto t2 = Clock::now();
        // Closing after t2 keeps the teardown out of the window's time and lets the next pass open
        // the window anew.
        windows->close(ChengJiu::WINDOW_ID);  // not timed: the items go
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        windowSeconds += std::chrono::duration<double>(t2 - t1).count();
        // The reported time covers the read and the window together; the counters below split the
        // two.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    engine::PoolManager::instance().current().drain();
    if (!ok) state.SkipWithError("the window or the items' text did not build");
    const double n = static_cast<double>(state.iterations());
    // A ratio of the summed times, not a mean of the ratios of single passes, so one odd pass
    // weighs no more than its duration.
    const double ratio = windowSeconds / readSeconds;
    state.counters["items_text_us"] = readSeconds / n * 1e6;
    state.counters["window_us"] = windowSeconds / n * 1e6;
    state.counters["window_vs_text"] = ratio;
    state.SetLabel(bench_hooks::ratioLine("achievements of 100 / their items read from text", ratio,
                                          kGoal, kFloor));
    // The singletons go before the window table and the engine state, and logging comes back last,
    // so that the next call or benchmark starts afresh.
    utils::Singleton::destroy();
    ui::WindowManager::clearWindowTable();
    engine::detail::resetEngineState();
    engine::setStderrLogging(true);
}

BENCHMARK(BM_AchievementsBesideTheirItemsAsText)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace
