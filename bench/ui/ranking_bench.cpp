// The PvP ranking (window 31) drawn for 100 players, against the layout
// reader building the same rows' widgets (a row picture holding its body,
// badge, name, title frame, step icon, value plate, value icon and value)
// from text. Both are timed in one loop, so that machine load moves them
// alike; the label gives the window's cost over the reader's beside the
// goal (1.5x) and the floor (2x).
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
#include "game/rank/rank_manager.h"
#include "game/root/game.h"
#include "memory_assets/memory_asset_helper.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"
#include "ui/window/pvp/pai_hang.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

constexpr double kGoal = 1.5, kFloor = 2.0;
// Sets the number of rows in the text and of players in the manager alike; the check in the loop
// expects exactly this many rows from the window.
constexpr int kPlayers = 100;

// Kept in a static so that repeated calls of the benchmark read the disk once. A file that cannot
// be opened leaves the string empty.
std::string& rankingLayout() {
    static std::string bytes = [] {
        std::ifstream file(
            std::string(TANK_SAMPLE_UI_ROOT) + "/" + ui::window::pvp::PaiHang::FILE_NAME,
            std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// The rows' widgets as layout text: what the window makes per row.
const std::string& rowsAsText() {
    // Each row is one picture with eight children, nine widgets in all, so 100 rows make 900
    // widgets plus the root. If the window's row changes shape, this text must follow, or the
    // ratio compares unlike things.
    static const std::string text = [] {
        std::string rows;
        for (int i = 0; i < kPlayers; ++i) {
            // The first three places get a badge picture, the rest a number drawn from a character
            // map: i = 2 still takes the picture, i = 3 the text "4". All three pictures use the
            // same file.
            const std::string badge =
                i < 3
                    ? R"({"class": "ImageView", "image": "ui/PaiHang/01.png", "imageType": "frame"})"
                    : R"({"class": "AtlasText", "charMap": "ui/font/paihang.png", "itemWidth": 30,
                            "itemHeight": 38, "startChar": "0", "text": ")" +
                          std::to_string(i + 1) + "\"}";
            // The comma is wrapped in std::string because two character pointers cannot be added.
            // The badge is spliced in between two commas that belong to the raw strings around it,
            // so it must be exactly one object.
            rows +=
                std::string(i ? "," : "") +
                R"({"class": "ImageView", "image": "ui/PaiHang/sbg_left.png", "imageType": "frame",
                       "anchor": [0, 0.5], "children": [
                     {"class": "ImageView", "image": "ui/PaiHang/sbg.png", "imageType": "frame"},)" +
                badge + R"(,
                     {"class": "Text", "text": "Player", "fontSize": 34, "color": [0, 128, 128]},
                     {"class": "ImageView", "image": "ui/PaiHang/titleBg.png", "imageType": "frame"},
                     {"class": "ImageView", "image": "l1.png", "scale": 0.4},
                     {"class": "ImageView", "image": "ui/common/bg_number.png", "imageType": "frame"},
                     {"class": "ImageView", "image": "ui/PaiHang/icon.png", "imageType": "frame"},
                     {"class": "AtlasText", "charMap": "ui/font/money.png", "itemWidth": 12,
                      "itemHeight": 18, "startChar": "0", "text": "1000"}]})";
        }
        return R"({"format": "layout/1", "root": {"class": "Layout", "children": [)" + rows + "]}}";
    }();
    return text;
}

void loadRanking(test_support::MemoryAssetHelper& assets) {
    assets.data["gamecfg.ini"] = "LadderCfg=ladder.txt\n";
    // One data row stands below a line of column names and a line of dashes. It begins with 1, the
    // pvpLevel each player gets below, and names l1.png, the step picture that the text version
    // uses as well.
    assets.data["ladder.txt"] = "c0\tc1\tc2\tc3\tc4\n-\t-\t-\t-\t-\n1\tL1\t3\t0\tl1.png\n";
    assets.data["language/zh_CN.tab"] = "NoRange\tNo place\n";
    utils::ConfigManager::getInstance()->loadLadderCfg();
    assert::LangHelper::getInstance()->initialize("language/zh_CN.tab");
    // The list is already in falling order without ties: rankValue runs from 5000 for "Player 1"
    // down to 4901 for "Player 100".
    net::protocol::RecordList<net::protocol::game::PvpUser> players;
    for (int i = 0; i < kPlayers; ++i) {
        auto player = net::protocol::makeRecord<net::protocol::game::PvpUser>();
        player->userId = std::to_string(9000 + i);
        player->name = "Player " + std::to_string(i + 1);
        player->pvpLevel = 1;
        player->rankValue = 5000 - i;
        players.push_back(player);
    }
    // The manager must hold the players before the window is posted, as post is given no list of
    // its own.
    game::rank::RankManager::getInstance()->update(players);
}

// The window is created once, ahead of the loop, and each pass posts the same one again. So
// window_us is the cost of redrawing the ranking and leaves out creating the window.
void BM_RankingBesideItsRowsAsText(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    engine::setStderrLogging(false);
    engine::detail::resetEngineState();
    // The layout has to be installed under the window's file name before create() is called.
    bench_hooks::install(ui::window::pvp::PaiHang::FILE_NAME, rankingLayout());
    test_support::MemoryAssetHelper assets;
    loadRanking(assets);
    game::Game::getInstance();

    ui::window::pvp::PaiHang* window = ui::window::pvp::PaiHang::create();
    // Holds a reference to the window until hold.reset() below, because the pool is drained at the
    // start of each pass while the loop goes on using the same window.
    engine::Retained<ui::window::pvp::PaiHang> hold(window);
    bool ok = window != nullptr;
    double readSeconds = 0, windowSeconds = 0;
    for (auto _ : state) {
        engine::PoolManager::instance().current().drain();  // not timed
        const auto t0 = Clock::now();
        engine::Widget* rows = engine::LayoutReader::instance().widgetFromText(rowsAsText());
        ok = ok && rows;
        benchmark::DoNotOptimize(rows);
        const auto t1 = Clock::now();
        // With no window this step is left out; ok is already false then, so the run ends with the
        // error below instead of a ratio that looks valid.
        if (window) {
            window->post();
            // Asking for exactly 100 rows after each post also proves that a redraw replaces the
            // old rows: if they were added to, the second pass would find 200.
            ok = ok && window->getRows().size() == kPlayers;
        }
        const auto t2 = Clock::now();
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        windowSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    // The window was not added to a scene here, so onExit is called by hand, while the singletons
    // still exist.
    if (window) window->onExit();  // its listener and rows go
    engine::PoolManager::instance().current().drain();
    if (!ok) state.SkipWithError("the window or the rows' text did not build");
    const double n = static_cast<double>(state.iterations());
    const double ratio = windowSeconds / readSeconds;
    // Seconds over all passes become microseconds per pass: 0.5 s over 1000 passes gives 500.
    state.counters["rows_text_us"] = readSeconds / n * 1e6;
    state.counters["window_us"] = windowSeconds / n * 1e6;
    state.counters["window_vs_text"] = ratio;
    state.SetLabel(
        bench_hooks::ratioLine("ranking of 100 / its rows read from text", ratio, kGoal, kFloor));
    // The last reference kept here is given up before the singletons and the engine state are torn
    // down.
    hold.reset();
    utils::Singleton::destroy();
    engine::detail::resetEngineState();
    engine::setStderrLogging(true);
}

// Manual time makes the library count the durations given to SetIterationTime, so the drains do
// not count toward the one second minimum.
BENCHMARK(BM_RankingBesideItsRowsAsText)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace
