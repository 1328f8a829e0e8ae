// The tank tree (window 4) built for one country of 100 tanks (the placement
// and the nodes the window makes of it), against the layout reader building
// the same number of buttons, labels and pictures from text; the placement
// alone is timed beside them. All three run in one loop, so that machine load
// moves them alike; the label gives the tree's cost over the reader's beside
// the goal (1.5x) and the floor (2x).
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
#include "engine/base/object.h"
#include "engine/ui/layout_reader.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "memory_assets/memory_asset_helper.h"
#include "ui/window/tan_ke_jie_suo.h"
#include "ui/window/tank_tree_layout.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

using ui::window::TanKeJieSuo;

constexpr double kGoal = 1.5, kFloor = 2.0;
constexpr int kTanks = 100;
// Columns up to 78 are filled, so 80 leaves the last one without a value of its own.
constexpr int kTankColumns = 80;

// Read from disk on the first call and kept for the process; an unreadable file gives an empty
// string.
std::string& treeLayout() {
    static std::string bytes = [] {
        std::ifstream file(std::string(TANK_SAMPLE_UI_ROOT) + "/" + TanKeJieSuo::FILE_NAME,
                           std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// Country 1: a premium tank on each of the ten tiers that can be wide, and
// 90 main-line tanks, three types on each of 30 tiers.
std::string tankTable() {
    std::vector<std::vector<std::pair<int, std::string>>> rows;
    // Captures rows by reference and appends one row to it. The two int pairs are easy to swap:
    // type goes to column 3, kind to column 4 and tier to column 57.
    auto tank = [&](int id, int type, int kind, int tier) {
        rows.push_back({{0, std::to_string(id)},
                        {1, "tank_name"},
                        {2, "1"},
                        {3, std::to_string(type)},
                        {4, std::to_string(kind)},
                        {49, "ui/icon/tank/2001.png"},
                        {50, "3;500"},
                        {57, std::to_string(tier)},
                        {78, "1"}});
    };
    // Makes ids 1000 to 1009, one for each tier: tier 4 gives tank 1004 of type 2. The second
    // argument block differs from the next line by kind 1 against 2.
    for (int tier = 0; tier < 10; ++tier) tank(1000 + tier, 1 + tier % 3, 1, tier);
    // Dividing by 3 gives the tier and the remainder gives the type, so i = 50 is tank 2050 of
    // type 3 on tier 16. Tiers 0 to 9 thus hold four tanks each and tiers 10 to 29 three, 100 in
    // all.
    for (int i = 0; i < kTanks - 10; ++i) tank(2000 + i, 1 + i % 3, 2, i / 3);
    return bench_hooks::table(kTankColumns, rows);
}

// What the window makes of a placement, as layout text: each tank a button
// holding its name, type sign, lock and frame; each line, tile and number
// picture a picture.
std::string treeAsText(const ui::window::TankTreeLayout& placed) {
    std::string items;
    // The comma depends on whether anything was added yet, not on a loop index, so it stays right
    // across the four loops even when one of the lists is empty.
    auto add = [&](const std::string& item) { items += (items.empty() ? "" : ",") + item; };
    for (size_t i = 0; i < placed.tanks.size(); ++i)
        add(R"({"class": "Button", "normal": "ui/icon/tank/2001.png", "children": [
              {"class": "Text", "text": "Tank name", "fontSize": 20},
              {"class": "ImageView", "image": "ui/icon/tankIcon/B_0001.png"},
              {"class": "ImageView", "image": "ui/misc/button/lock.png"},
              {"class": "ImageView", "image": "ui/icon/tankBorder/tankBorder_lock1.png"}]})");
    for (size_t i = 0; i < placed.lines.size(); ++i)
        add(R"({"class": "ImageView", "image": "ui/common/arrow_line.png", "imageType": "frame"})");
    for (size_t i = 0; i < placed.tiles.size(); ++i)
        add(R"({"class": "ImageView", "image": "ui/misc/bg/iii_0001.png"})");
    // One number stands for two pictures, its background and its digit, so a single add carries
    // two objects with their own comma between them.
    for (size_t i = 0; i < placed.numbers.size(); ++i)
        add(R"({"class": "ImageView", "image": "ui/misc/num_bg.png"},
               {"class": "ImageView", "image": "ui/misc/j_0001.png"})");
    return R"({"format": "layout/1", "root": {"class": "Layout", "children": [)" + items + "]}}";
}

// Times the read, the window's rebuild and the bare placement in turn. The window places the tanks
// itself during its rebuild, so placement_us shows a share of tree_us and is not to be added to
// it.
void BM_TankTreeBesideItsNodesAsText(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    engine::setStderrLogging(false);
    engine::detail::resetEngineState();
    bench_hooks::install(TanKeJieSuo::FILE_NAME, treeLayout());
    test_support::MemoryAssetHelper assets;
    assets.data["gamecfg.ini"] = "TankCfg=tank.txt\n";
    assets.data["tank.txt"] = tankTable();
    assets.data["language/zh_CN.tab"] = "tank_name\tTank name\n";
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    bool ok = config->loadTankCfg();
    assert::LangHelper::getInstance()->initialize("language/zh_CN.tab");
    game::Game::getInstance();
    game::tank::TankManager* tanks = game::tank::TankManager::getInstance();
    // Checks the table before anything is timed: a row that was lost or put under another country
    // would make the tree smaller and the ratio meaningless.
    ok = ok && config->getTankListByCountry(1).size() == kTanks;

    TanKeJieSuo* window = TanKeJieSuo::create();
    engine::Retained<TanKeJieSuo> hold(window);
    // The first build happens here, outside the loop, so the passes measure rebuilding a tree that
    // is already shown.
    ok = ok && window != nullptr && window->post(1);
    ui::window::TankTreeInput input;
    // Stores the address of the manager's own list, not a copy, so the input may be used only
    // until Singleton::destroy below.
    input.tanks = &config->getTankListByCountry(1);
    input.country = 1;
    input.homeCountry = 1;
    input.viewWidth = 1280;
    input.viewHeight = 640;
    // The placement asks for each tank's state through this function. It captures the manager's
    // pointer, so it too is valid only while the singletons live. No tank was given to the manager
    // in this benchmark.
    input.state = [tanks](int id) { return tanks->getUserTankState(id); };
    // Built once ahead of the loop, so that the timed part is the reading alone and not the
    // joining of strings.
    const std::string text = treeAsText(ui::window::layOutTankTree(input));

    double readSeconds = 0, windowSeconds = 0, placeSeconds = 0;
    // Filled in each pass but tested once after the loop, where only the last value counts; the
    // input is the same in each pass.
    size_t placedTanks = 0;
    for (auto _ : state) {
        engine::PoolManager::instance().current().drain();  // not timed
        const auto t0 = Clock::now();
        engine::Widget* nodes = engine::LayoutReader::instance().widgetFromText(text);
        ok = ok && nodes;
        benchmark::DoNotOptimize(nodes);
        const auto t1 = Clock::now();
        if (window) {
            // Rebuilds country 1, the one the text was made from. Finding exactly 100 buttons each
            // time also shows that the old ones were replaced and not added to.
            window->updateTankView(1);
            ok = ok && window->getTankButtons().size() == kTanks;
        }
        const auto t2 = Clock::now();
        // The same input as for the text, now placed for its own sake; DoNotOptimize keeps the
        // compiler from treating the unused result as dead work.
        const ui::window::TankTreeLayout placed = ui::window::layOutTankTree(input);
        benchmark::DoNotOptimize(placed.tanks.data());
        placedTanks = placed.tanks.size();
        const auto t3 = Clock::now();
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        windowSeconds += std::chrono::duration<double>(t2 - t1).count();
        placeSeconds += std::chrono::duration<double>(t3 - t2).count();
        // Takes in all three parts, while the ratio below leaves the separate placement out.
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
    }
    // Called by hand, as the window was not added to a scene here, and before the pool is drained
    // and the singletons go.
    if (window) window->onExit();
    engine::PoolManager::instance().current().drain();
    if (!ok || placedTanks != kTanks) state.SkipWithError("the tree or its text did not build");
    const double n = static_cast<double>(state.iterations());
    const double ratio = windowSeconds / readSeconds;
    state.counters["nodes_text_us"] = readSeconds / n * 1e6;
    state.counters["tree_us"] = windowSeconds / n * 1e6;
    state.counters["placement_us"] = placeSeconds / n * 1e6;
    state.counters["tree_vs_text"] = ratio;
    char extra[128];
    std::snprintf(extra, sizeof extra, "; placement alone %.1f us", placeSeconds / n * 1e6);
    state.SetLabel(
        bench_hooks::ratioLine("tree of 100 / its nodes read from text", ratio, kGoal, kFloor) +
        extra);
    // The window is released first, then the singletons, then the engine state, so that nothing is
    // torn down while the window may still need it.
    hold.reset();
    utils::Singleton::destroy();
    engine::detail::resetEngineState();
    engine::setStderrLogging(true);
}

// The one second minimum is counted in the time given to SetIterationTime; draining the pool at
// the start of a pass does not count toward it.
BENCHMARK(BM_TankTreeBesideItsNodesAsText)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace
