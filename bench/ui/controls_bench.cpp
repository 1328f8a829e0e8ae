// 100 general cards and 100 item cells created and filled, against 100 bare
// builds of the card's layout ("ui/GeneralCard.json", the sample file)
// through the layout reader. The three are timed in one loop, so that
// machine load moves them alike; the label gives the card's cost over its
// layout's build beside the goal (1.3x) and the floor (1.6x), and the item
// cells' cost beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assert/lang_helper.h"
#include "bench/ui/bench_asset_hooks.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/ui/layout_reader.h"
#include "game/general/general_manager.h"
#include "memory_assets/memory_asset_helper.h"
#include "ui/controls/general_card.h"
#include "ui/controls/tool_item_icon.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

// Each pass times three batches back to back: bare layout builds, cards filled from the general
// table, and item cells filled from the tool table. The layout comes through the asset hooks from
// bytes read off disk once, and the tables from the memory assets that loadTables fills. Set-up
// goes in order: engine reset, hooks, tables, then the tool and the manager the batches use. Each
// batch adds to its own sum of seconds, and after the loop the sums become the counters and the
// labelled ratio.
constexpr double kGoal = 1.3, kFloor = 1.6;
constexpr int kBatch = 100;

// Read on the first call and kept for the whole process, which matters because install() stores
// only a pointer to these bytes. A file that cannot be opened yields an empty string rather than
// an error; the benchmark tests for that.
std::string& cardLayout() {
    static std::string bytes = [] {
        std::ifstream file(std::string(TANK_SAMPLE_UI_ROOT) + "/ui/GeneralCard.json",
                           std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// A skill, a general with it and an item of coins.
void loadTables(test_support::MemoryAssetHelper& assets) {
    // The file names given here are the keys the tables are stored under below, so renaming a
    // table means changing both.
    assets.data["gamecfg.ini"] =
        "SkillCfg=skill.txt\nGeneralCfg=general.txt\nToolCfg=tool.txt\n"
        "PowerHp=1\nGeneralPowerRatios=1\nPowerTotalRatios=1\n";
    // Each pair is a column number and its text; table() leaves the other columns empty. A column
    // must stay below the count given first, so 37 allows 0 to 36.
    assets.data["skill.txt"] =
        bench_hooks::table(37, {{{0, "6"}, {1, "skill"}, {17, "3"}, {22, "skill_des"}}});
    // Column 0 holds the id 1 that the card batch asks for, and the 6 in column 12 is the id of
    // the skill row above.
    assets.data["general.txt"] = bench_hooks::table(29, {{{0, "1"},
                                                          {1, "general"},
                                                          {3, "30"},
                                                          {5, "1"},
                                                          {6, "3"},
                                                          {9, "100;10;0"},
                                                          {12, "6"},
                                                          {16, "ui/GeneralCard/mini_1.png"},
                                                          {17, "ui/GeneralCard/card_1.png"},
                                                          {28, "2"}}});
    // The id 12 is the one the benchmark looks up with getToolCfg.
    assets.data["tool.txt"] = bench_hooks::table(15, {{{0, "12"},
                                                       {1, "tool"},
                                                       {2, "1"},
                                                       {3, "2"},
                                                       {4, "25000"},
                                                       {5, "2"},
                                                       {9, "tool_des"},
                                                       {10, "ui/icon/tool/12.png"},
                                                       {11, "ui/icon/corner/a.png"}}});
    // Key and text, parted by a tab, one pair a line. The keys are the strings the tables above
    // hold for names and descriptions.
    assets.data["language/zh_CN.tab"] =
        "general\tAnna\nskill\tBarrage\nskill_des\tHits & hard\ntool\tCrate\ntool_des\tHolds _\n";
    // The loads come after all the assets are in place, since they read what was stored above.
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    config->loadSkillCfg();
    config->loadGeneralCfg();
    config->loadToolCfg();
    assert::LangHelper::getInstance()->initialize("language/zh_CN.tab");
}

void BM_CardsBesideTheirLayout(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    engine::setStderrLogging(false);
    engine::detail::resetEngineState();
    bench_hooks::install(ui::controls::GeneralCard::FILE_NAME, cardLayout());
    test_support::MemoryAssetHelper assets;
    loadTables(assets);
    // Looked up once before the loop, so the cells' time holds no table lookup made here.
    ToolConfig* tool = utils::ConfigManager::getInstance()->getToolCfg(12);
    // The result is dropped: the call makes sure the manager exists before any clock is read.
    game::general::GeneralManager::getInstance();

    // Stays false once any step of any pass fails, so one bad widget among thousands still fails
    // the run.
    bool ok = tool != nullptr && !cardLayout().empty();
    double readSeconds = 0, cardSeconds = 0, cellSeconds = 0;
    for (auto _ : state) {
        // Lets go of the widgets the last pass left in the pool. It stands before t0, so freeing
        // them is charged to no batch.
        engine::PoolManager::instance().current().drain();  // not timed
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            engine::Widget* bare = engine::LayoutReader::instance().widgetFromFile(
                ui::controls::GeneralCard::FILE_NAME);
            ok = ok && bare;
            benchmark::DoNotOptimize(bare);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            ui::controls::GeneralCard* card = ui::controls::GeneralCard::create();
            ok = ok && card;
            // General 1 from the table; the flag alternates, so 50 cards of the batch get true and
            // 50 false.
            if (card) card->updateInfoNotSelfGen(1, i % 2 == 0, false);
            benchmark::DoNotOptimize(card);
        }
        const auto t2 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            ui::controls::ToolItemIcon* cell = ui::controls::ToolItemIcon::create();
            ok = ok && cell;
            // The count runs 0 to 4, 20 cells for each value, zero included.
            if (cell) cell->updateInfo(tool, i % 5, true, true);
            benchmark::DoNotOptimize(cell);
        }
        const auto t3 = Clock::now();
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        cardSeconds += std::chrono::duration<double>(t2 - t1).count();
        cellSeconds += std::chrono::duration<double>(t3 - t2).count();
        // The reported time spans all three batches, 300 widgets in all, and not the cards alone.
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
    }
    engine::PoolManager::instance().current().drain();
    if (!ok) state.SkipWithError("a card, a cell or the layout did not build");
    const double n = static_cast<double>(state.iterations());
    // Sums are divided, not averages, as the pass count would cancel out. With 0.30 s of cards
    // over 0.25 s of layouts the ratio is 1.20 and meets the goal; 0.375 s gives 1.50, within the
    // floor.
    const double ratio = cardSeconds / readSeconds;
    // Microseconds for a batch of 100, averaged over the passes: 0.5 s over 100 passes gives 5000,
    // or 50 for one build.
    state.counters["layouts_us"] = readSeconds / n * 1e6;
    state.counters["cards_us"] = cardSeconds / n * 1e6;
    state.counters["cells_us"] = cellSeconds / n * 1e6;
    state.counters["card_vs_layout"] = ratio;
    char extra[128];
    std::snprintf(extra, sizeof extra, "; 100 item cells = %.0f us", cellSeconds / n * 1e6);
    state.SetLabel(bench_hooks::ratioLine("100 cards / 100 layout builds", ratio, kGoal, kFloor) +
                   extra);
    // Taken down in the reverse of the set-up: the singletons made after the first reset go before
    // the engine state is reset again.
    utils::Singleton::destroy();
    engine::detail::resetEngineState();
    engine::setStderrLogging(true);
}

// Manual time makes the library count only what SetIterationTime reports, so the one-second
// minimum leaves out the drains.
BENCHMARK(BM_CardsBesideTheirLayout)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
