// The battle preparation's tank list (window 14) filled with 100 roster
// tanks, every tick of its fill run back to back, against the layout reader
// building the same buttons (icon, border, name, level badge and level, type
// sign, highlight, count background and count) from text. Both are timed in
// one loop, so that machine load moves them alike; the label gives the
// list's cost over the reader's beside the goal (2x) and the floor (3x), and
// a redraw of the grid with 20 own and 20 enemy tanks beside it.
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
#include "engine/core/clock.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/ui/layout_reader.h"
#include "game/plan/plan_manager.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "memory_assets/memory_asset_helper.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"
#include "ui/prewar_data.h"
#include "ui/window/prewar/plan_tank.h"
#include "ui/window/prewar/pre_tank_set.h"
#include "ui/window/prewar/zhan_qian.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

using ui::window::prewar::PlanTank;
using ui::window::prewar::PreTankSet;
using ui::window::prewar::ZhanQian;

constexpr double kGoal = 2.0, kFloor = 3.0;
constexpr int kTanks = 100;
// The number of tanks on each side. It shapes both the stage's enemies and the saved plan, and the
// grid check in the loop expects it twice.
constexpr int kSide = 20;
constexpr int kStage = 7;
// The highest column filled in tankTable is 78, counted from 0, so 79 is the least that works.
constexpr int kTankColumns = 79;
constexpr int kStageColumns = 35;

// Read once per process and then shared by each call of the benchmark; a file that cannot be
// opened leaves it empty.
std::string& preparationLayout() {
    static std::string bytes = [] {
        std::ifstream file(std::string(TANK_SAMPLE_UI_ROOT) + "/" + ZhanQian::FILE_NAME,
                           std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// Gives the tanks the ids 1000 to 1099, which the roster, the enemies and the own plan all refer
// to. Column 3 cycles through 1, 2, 3, and the remaining cells are alike in each row.
std::string tankTable() {
    std::vector<std::vector<std::pair<int, std::string>>> rows;
    for (int i = 0; i < kTanks; ++i)
        rows.push_back({{0, std::to_string(1000 + i)},
                        {1, "tank_name"},
                        {2, "1"},
                        {3, std::to_string(1 + i % 3)},
                        {19, "3"},
                        {20, "2"},
                        {48, "plan/t"},
                        {49, "icon/t.png"},
                        {72, "0.8"},
                        {78, "1"}});
    return bench_hooks::table(kTankColumns, rows);
}

// A stage whose 20 enemies stand on the 20 cells.
std::string stageTable() {
    std::string enemies;
    // Builds "1000;1;0_0|1001;1;1_0|..." up to "1019;1;19_0": tank id, a fixed 1, then the cell as
    // number and row 0. The bar goes before each entry but the first.
    for (int i = 0; i < kSide; ++i)
        enemies += (i ? "|" : "") + std::to_string(1000 + i) + ";1;" + std::to_string(i) + "_0";
    return bench_hooks::table(
        kStageColumns, {{{0, std::to_string(kStage)}, {1, "STAGE"}, {2, "180"}, {5, enemies}}});
}

// What the list makes of a tank, as layout text.
const std::string& buttonsAsText() {
    // A button is one picture with eight children, so the text stands for 900 widgets in a scroll
    // view. It is a copy by hand of what the list makes and must be kept in step with it.
    static const std::string text = [] {
        std::string buttons;
        for (int i = 0; i < kTanks; ++i)
            buttons += std::string(i ? "," : "") +
                       R"({"class": "ImageView", "image": "icon/t.png", "touchEnabled": true,
                           "position": [121, 60], "children": [
                         {"class": "ImageView", "image": "ui/icon/tankBorder/tankBorder_unlock1.png"},
                         {"class": "Text", "text": "Tank name", "fontSize": 20},
                         {"class": "ImageView", "image": "ui/common/levelBg.png", "imageType": "frame"},
                         {"class": "Text", "text": "Lv.3", "fontSize": 18},
                         {"class": "ImageView", "image": "ui/icon/tankIcon/B_0001.png"},
                         {"class": "ImageView", "image": "ui/ZhanQian/d_001.png", "visible": false},
                         {"class": "ImageView", "image": "ui/misc/bg_count.png"},
                         {"class": "Text", "text": "x2", "fontSize": 22}]})";
        return R"({"format": "layout/1", "root": {"class": "ScrollView", "size": [1000, 130],
                   "direction": "horizontal", "children": [)" +
               buttons + "]}}";
    }();
    return text;
}

// Three pieces of work run in each pass: the text read, the list fill and the grid redraw. The
// first two make the ratio; the third is only reported beside it.
void BM_TankListBesideItsButtonsAsText(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    engine::setStderrLogging(false);
    engine::detail::resetEngineState();
    bench_hooks::install(ZhanQian::FILE_NAME, preparationLayout());
    test_support::MemoryAssetHelper assets;
    assets.data["gamecfg.ini"] = "TankCfg=tank.txt\nGameCfg=game.txt\nTankSetMax=40\n";
    assets.data["tank.txt"] = tankTable();
    assets.data["game.txt"] = stageTable();
    assets.data["language/zh_CN.tab"] = "tank_name\tTank name\n";
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    // The stage table is loaded only if the tank table was, and a failure of either ends in the
    // error after the loop.
    bool ok = config->loadTankCfg() && config->loadGameCfg();
    assert::LangHelper::getInstance()->initialize("language/zh_CN.tab");
    game::Game::getInstance();
    game::tank::TankManager* tanks = game::tank::TankManager::getInstance();
    // Each roster entry has its own id, "1" to "100", and its own tankId with a row in the table.
    // The size check after the loop would catch entries that were dropped or merged.
    for (int i = 0; i < kTanks; ++i) {
        auto tank = net::protocol::makeRecord<net::protocol::game::TankData>();
        tank->id = std::to_string(i + 1);
        tank->tankId = 1000 + i;
        tank->level = 3;
        tanks->update(*tank, true);
    }
    ok = ok && tanks->getTankDataList().size() == kTanks;
    std::vector<game::plan::PlanTankSet> own;
    // The own tanks are 1020 to 1039, apart from the enemies' 1000 to 1019, and stand on the same
    // cell numbers: i = 5 puts tank 1025 on cell 5, where the stage has enemy 1005.
    for (int i = 0; i < kSide; ++i) own.push_back({1000 + kSide + i, i, 0});
    // Saved before the window is created and posted, so the plan is there when the grid is first
    // drawn.
    game::plan::PlanManager::getInstance()->savePlanTank(1, own, true);
    engine::Director* director = engine::Director::instance();
    director->runWithScene(engine::Scene::create());

    ZhanQian* window = ZhanQian::create();
    // The loop drains the pool in each pass, so this reference is what carries the window through
    // to hold.reset().
    engine::Retained<ZhanQian> hold(window);
    // kStage must be the id of the row in stageTable, as that is where the enemies come from.
    ui::PrewarData prewar = ui::PrewarData::campaignStage(1, kStage, 0, false);
    ok = ok && window != nullptr && window->post(&prewar);
    // Each pointer is taken only if the one before it is not null, so a window that failed to
    // build ends with list null and ok false instead of a crash.
    PreTankSet* grid = window ? window->getPreTankSetView() : nullptr;
    PlanTank* list = grid ? grid->getPlanTank() : nullptr;
    ok = ok && list != nullptr;
    // With ok true, window, grid and list are all known to be non-null, which is why no further
    // tests are made here or in the loop.
    if (ok) grid->bind(window);
    // The frames are stepped by exactly the list's own tick, so that each one brings its next step
    // due without any real waiting.
    const engine::TimeUnits tick = engine::toUnits(PlanTank::kTick);

    double readSeconds = 0, listSeconds = 0, gridSeconds = 0;
    for (auto _ : state) {
        engine::PoolManager::instance().current().drain();  // not timed
        const auto t0 = Clock::now();
        engine::Widget* buttons = engine::LayoutReader::instance().widgetFromText(buttonsAsText());
        ok = ok && buttons;
        benchmark::DoNotOptimize(buttons);
        const auto t1 = Clock::now();
        if (ok) {
            // This call only starts the fill; the buttons come from the frames stepped below, so
            // both belong inside the timed span.
            list->updateTankListShow(true);
            // One button a tick, and one more tick that ends the fill.
            for (int i = 0; i <= kTanks; ++i) director->stepFrame(tick);
            // isFilling must be false as well: 100 buttons alone would not show that the fill had
            // ended.
            ok = ok && list->getButtons().size() == kTanks && !list->isFilling();
        }
        const auto t2 = Clock::now();
        if (ok) list->updateTankListShow(false);  // the buttons go, not timed
        // A second reading after the buttons are gone keeps their removal out of both the list's
        // and the grid's time.
        const auto t2b = Clock::now();
        if (ok) {
            grid->updateShow(true);
            // Assigned without "ok &&" because the branch is entered only while ok is true.
            ok = grid->getOwnSets().size() == kSide && grid->getEnemySets().size() == kSide;
        }
        const auto t3 = Clock::now();
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        listSeconds += std::chrono::duration<double>(t2 - t1).count();
        gridSeconds += std::chrono::duration<double>(t3 - t2b).count();
        // Ends at t2, so the redraw does not count in the reported time and shows up only in its
        // counter and in the label.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    if (ok) grid->unBind();
    engine::PoolManager::instance().current().drain();
    if (!ok) state.SkipWithError("the list, the grid or the buttons' text did not build");
    const double n = static_cast<double>(state.iterations());
    const double ratio = listSeconds / readSeconds;
    state.counters["buttons_text_us"] = readSeconds / n * 1e6;
    state.counters["list_us"] = listSeconds / n * 1e6;
    state.counters["grid_redraw_us"] = gridSeconds / n * 1e6;
    state.counters["list_vs_text"] = ratio;
    // Holds the short tail of the label; snprintf cuts a longer one instead of overrunning it.
    char extra[128];
    std::snprintf(extra, sizeof extra, "; grid redraw 20 + 20 tanks %.1f us",
                  gridSeconds / n * 1e6);
    state.SetLabel(bench_hooks::ratioLine("list of 100 / same buttons read", ratio, kGoal, kFloor) +
                   extra);
    hold.reset();
    utils::Singleton::destroy();
    engine::detail::resetEngineState();
    engine::setStderrLogging(true);
}

BENCHMARK(BM_TankListBesideItsButtonsAsText)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace
