// The PvP shop's grid of 30 goods rebuilt on a shop update (the window shown
// and listening, "Game::SHOP_UPDATE" posted), against the layout reader
// building the same widgets (a scroll view of 30 cells of the template's
// shape) from text. The two are timed in one loop, so that machine load moves
// them alike; the label gives the rebuild's cost over the read beside the
// goal (1.5x) and the floor (2x), and the shop (51) built over a 30-row shop
// table beside it.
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
#include "game/shop/shop_manager.h"
#include "memory_assets/memory_asset_helper.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"
#include "ui/window/pvp/pvp_shang_cheng.h"
#include "ui/window/shop.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

constexpr double kGoal = 1.5, kFloor = 2.0;
// Shared by the grid text, the tool and article tables and the stocked shop, so that the counts
// checked in the loop agree for both windows.
constexpr int kGoods = 30;

// Reads the file as raw bytes. One that cannot be opened gives an empty string, not an error.
std::string sampleLayout(const char* file) {
    std::ifstream in(std::string(TANK_SAMPLE_UI_ROOT) + "/" + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// The static keeps the bytes at a fixed place for the whole process, so the reference handed to
// bench_hooks stays valid across repeated calls of the benchmark.
std::string& pvpShopLayout() {
    static std::string bytes = sampleLayout(ui::window::pvp::PVPShangCheng::FILE_NAME);
    return bytes;
}
std::string& shopLayout() {
    static std::string bytes = sampleLayout(ui::window::Shop::FILE_NAME);
    return bytes;
}

// The grid the window builds, as layout text: 30 cells of the template's
// shape in a scroll view.
const std::string& gridText() {
    static const std::string text = [] {
        std::string cells;
        for (int i = 0; i < kGoods; ++i) {
            // The longest cells, those with a four-digit negative y and a three-digit cost, come
            // within a few characters of the 639 that fit. snprintf would cut a longer one and
            // leave broken JSON, so adding to the template means enlarging this buffer.
            char cell[640];
            // The cells stand in three columns 215 apart and rows 240 apart, going down. For i = 4
            // the position is [315, 117], the icon 104.png and the cost 50; the last cell, i = 29,
            // lies at [530, -1803]. The arguments must keep the order of the placeholders:
            // separator, x, y, tool id, cost.
            std::snprintf(
                cell, sizeof cell,
                "%s{\"class\": \"ImageView\", \"name\": \"item_temp\", \"position\": [%d, %d], "
                "\"size\": [200, 220], \"adaptSize\": false, \"touchEnabled\": true, "
                "\"children\": [{\"class\": \"ImageView\", \"name\": \"icon\", \"position\": "
                "[100, 130], \"size\": [100, 100], \"adaptSize\": false, \"children\": "
                "[{\"class\": \"ImageView\", \"image\": \"ui/icon/tool/%d.png\"}]}, "
                "{\"class\": \"AtlasText\", \"name\": \"cost\", \"position\": [100, 30], "
                "\"text\": \"%d\", \"color\": [251, 218, 138], \"charMap\": \"ui/font/money.png\", "
                "\"itemWidth\": 12, \"itemHeight\": 18, \"startChar\": \"0\"}, "
                "{\"class\": \"ImageView\", \"name\": \"img_sell\", \"position\": [100, 110], "
                "\"size\": [120, 60], \"adaptSize\": false, \"visible\": false}]}",
                i ? ", " : "", 100 + (i % 3) * 215, 357 - (i / 3) * 240, 100 + i, 10 * (i + 1));
            cells += cell;
        }
        return "{\"format\": \"layout/1\", \"root\": {\"class\": \"ScrollView\", \"name\": "
               "\"scroll_view\", \"size\": [680, 500], \"direction\": \"vertical\", "
               "\"innerSize\": [680, 500], \"children\": [" +
               cells + "]}}";
    }();
    return text;
}

// 30 goods of the PvP shop and 30 articles of the shop.
void loadTables(test_support::MemoryAssetHelper& assets) {
    // The ini text maps each table's key to a file name, and the three loaders at the end of this
    // function depend on it. Assets are therefore all set first and loaded after.
    assets.data["gamecfg.ini"] =
        "ToolCfg=tool.txt\nShopCfg=shop.txt\nTradeCfg=trade.txt\nShopRefreshMax=10\n"
        "MonthlyDay=30\n";
    std::vector<std::vector<std::pair<int, std::string>>> tools, articles;
    for (int i = 0; i < kGoods; ++i) {
        const std::string id = std::to_string(100 + i);
        // The ids run from 100 to 129. The icon path and the number in column 13 follow the same
        // formulas as gridText, so i = 4 has 104.png and "5;50" here and 104.png and 50 there;
        // change both sides together.
        tools.push_back({{0, id},
                         {1, "tool"},
                         {2, "1"},
                         {3, "10"},
                         {5, "2"},
                         {9, "tool_des"},
                         {10, "ui/icon/tool/" + id + ".png"},
                         {13, "5;" + std::to_string(10 * (i + 1))},
                         {14, "1"}});
        // Column 1 cycles through 1 to 4, and column 2 alternates between "2;500" for even i and
        // "1;10" for odd i, so the articles are not all alike.
        articles.push_back({{0, std::to_string(i + 1)},
                            {1, std::to_string(i % 4 + 1)},
                            {2, i % 2 ? "1;10" : "2;500"},
                            {3, "60"},
                            {4, "ui/Shop/a.png"},
                            {5, "1"},
                            {6, "6"},
                            {7, "title"},
                            {8, "describe"}});
    }
    // Each width is one more than the highest column filled: 14, 8 and 5 give 15, 9 and 6.
    assets.data["tool.txt"] = bench_hooks::table(15, tools);
    assets.data["shop.txt"] = bench_hooks::table(9, articles);
    assets.data["trade.txt"] = bench_hooks::table(6, {{{0, "1"}, {5, "1;20"}}});
    assets.data["language/zh_CN.tab"] =
        "tool\tCrate\ntool_des\tHolds _\ntitle\tPack x_\ndescribe\tNow;and _ more\n";
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    config->loadToolCfg();
    config->loadShopCfg();
    config->loadTradeCfg();
    assert::LangHelper::getInstance()->initialize("language/zh_CN.tab");
}

// Fills one shop, id 1, with the 30 tools of the table; the tool ids must match its rows. Goods 0,
// 7, 14, 21 and 28 are marked as bought, so the grid holds both kinds.
void stockShop() {
    namespace proto = net::protocol::game;
    net::protocol::RecordList<proto::ShopData> shops;
    auto shop = net::protocol::makeRecord<proto::ShopData>();
    shop->shopId = 1;
    for (int i = 0; i < kGoods; ++i) {
        auto goods = net::protocol::makeRecord<proto::GoodsData>();
        goods->toolId = 100 + i;
        goods->bought = i % 7 == 0;
        shop->goods.push_back(goods);
    }
    shops.push_back(shop);
    game::shop::ShopManager::getInstance()->update(shops);
}

void BM_PvpShopGridBesideTheLayoutRead(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    using ui::window::Shop;
    using ui::window::pvp::PVPShangCheng;
    engine::setStderrLogging(false);
    engine::detail::resetEngineState();
    bench_hooks::install(PVPShangCheng::FILE_NAME, pvpShopLayout());
    // Two windows are built in this benchmark, so the second layout is served beside the installed
    // one. Both must be in place before either window is made.
    bench_hooks::serveAlso(Shop::FILE_NAME, shopLayout());
    test_support::MemoryAssetHelper assets;
    loadTables(assets);
    // The costs run from 10 to 300, so 150 covers the first 15 goods and not the other 15.
    game::Game::getInstance()->addPvpMoney(150);
    stockShop();
    engine::Director::instance()->runWithScene(engine::Scene::create());
    engine::Layer* root = engine::Layer::create();
    engine::Director::instance()->getRunningScene()->addChild(root);
    ui::WindowManager::registerWindow<PVPShangCheng>();
    ui::WindowManager::registerWindow<Shop>();
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    // The window is opened only if initialize succeeded, and it then stays open for the whole
    // loop, since it must be listening when the update is posted.
    bool ok = windows->initialize(root) && windows->open(PVPShangCheng::WINDOW_ID);
    // Fetched once and used in each pass; this holds because the loop frees only the other window.
    auto* pvpShop = static_cast<PVPShangCheng*>(windows->getWindow(PVPShangCheng::WINDOW_ID));
    engine::NotificationCenter* events = game::Game::getInstance()->eventCentre();

    double gridSeconds = 0, readSeconds = 0, shopSeconds = 0;
    for (auto _ : state) {
        engine::PoolManager::instance().current().drain();  // not timed
        const auto t0 = Clock::now();
        // t1 is taken as soon as post returns, so the figure relies on the listeners doing their
        // work inside the call. If the rebuild were put off to a later frame, this would time
        // almost nothing.
        events->post(game::Game::SHOP_UPDATE);
        const auto t1 = Clock::now();
        engine::Widget* bare = engine::LayoutReader::instance().widgetFromText(gridText());
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(bare);
        // The shop is not opened anywhere here; asking for it by id is what makes it, and that is
        // the work timed between t2 and t3.
        auto* shop = static_cast<Shop*>(windows->getWindow(Shop::WINDOW_ID));
        const auto t3 = Clock::now();
        // The checks run after t3, so they add to none of the three times. The null tests come
        // first and guard the two getItems calls.
        ok = ok && bare && shop && pvpShop &&
             pvpShop->getItems().size() == static_cast<size_t>(kGoods) &&
             shop->getItems().size() == static_cast<size_t>(kGoods);
        // Frees the shop, not just closes it, so that the next pass has to build it again.
        windows->freeWindow(Shop::WINDOW_ID);
        gridSeconds += std::chrono::duration<double>(t1 - t0).count();
        readSeconds += std::chrono::duration<double>(t2 - t1).count();
        shopSeconds += std::chrono::duration<double>(t3 - t2).count();
        // Covers all three parts, the shop included, while the ratio below uses only the grid and
        // the read.
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
    }
    engine::PoolManager::instance().current().drain();
    if (!ok) state.SkipWithError("a window, its goods or the layout did not build");
    const double n = static_cast<double>(state.iterations());
    const double ratio = gridSeconds / readSeconds;
    state.counters["grid_us"] = gridSeconds / n * 1e6;
    state.counters["read_us"] = readSeconds / n * 1e6;
    state.counters["shop_us"] = shopSeconds / n * 1e6;
    state.counters["grid_vs_read"] = ratio;
    char extra[128];
    std::snprintf(extra, sizeof extra, "; shop of 30 articles built = %.0f us",
                  shopSeconds / n * 1e6);
    state.SetLabel(
        bench_hooks::ratioLine("30-goods grid / same widgets read", ratio, kGoal, kFloor) + extra);
    // The windows are closed while the singletons they may use still exist; the window table and
    // the engine state go after them.
    windows->closeAll();
    utils::Singleton::destroy();
    ui::WindowManager::clearWindowTable();
    engine::detail::resetEngineState();
    engine::setStderrLogging(true);
}

BENCHMARK(BM_PvpShopGridBesideTheLayoutRead)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace
