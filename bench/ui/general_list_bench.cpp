// The general list (window 9) filled with 100 generals, every tick of its
// load run back to back, against 100 bare general cards created and filled
// for the same generals. Both are timed in one loop, so that machine load
// moves them alike; the label gives the list's cost over the bare cards'
// beside the goal (1.3x) and the floor (1.6x).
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
#include "game/general/general_manager.h"
#include "game/root/game.h"
#include "memory_assets/memory_asset_helper.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/controls/general_card.h"
#include "ui/window/jiangjun/lie_biao.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

// Each pass first creates and fills a bare card for every owned general, then has one long-lived
// list window enter, load to the end and exit. Both sides walk the same GeneralManager data, which
// loadGenerals puts there from made-up records after loading the config tables they refer to. The
// window is created and posted once, before the loop, so its own construction is in neither time.
// The two sums of seconds give the counters and the ratio in the label.
constexpr double kGoal = 1.3, kFloor = 1.6;
constexpr int kGenerals = 100;

// A file that cannot be opened gives an empty string, not an error; the failure then shows only
// when a window or card does not build.
std::string sampleFile(const char* file) {
    std::ifstream in(std::string(TANK_SAMPLE_UI_ROOT) + "/" + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// Held in a static because the hooks keep a pointer to the string, not a copy of it.
const std::string& cardLayout() {
    static const std::string bytes = sampleFile(ui::controls::GeneralCard::FILE_NAME);
    return bytes;
}
const std::string& listLayout() {
    static const std::string bytes = sampleFile(ui::window::jiangjun::LieBiao::FILE_NAME);
    return bytes;
}

// A skill, two generals of other qualities and countries, and 100 of them owned.
void loadGenerals(test_support::MemoryAssetHelper& assets) {
    // No tool table is named, as only the skill and general tables are loaded here.
    assets.data["gamecfg.ini"] =
        "SkillCfg=skill.txt\nGeneralCfg=general.txt\n"
        "PowerHp=1\nGeneralPowerRatios=1\nPowerTotalRatios=1\n";
    assets.data["skill.txt"] =
        bench_hooks::table(37, {{{0, "6"}, {1, "skill"}, {17, "3"}, {22, "skill_des"}}});
    // Builds one table row where only the id, country and quality differ. The 6 in column 12 must
    // match the id of the skill row above.
    auto general = [](const char* id, const char* country, const char* quality) {
        return std::vector<std::pair<int, std::string>>{{0, id},
                                                        {1, "general"},
                                                        {3, "30"},
                                                        {5, country},
                                                        {6, quality},
                                                        {9, "100;10;0"},
                                                        {12, "6"},
                                                        {16, "ui/GeneralCard/mini_1.png"},
                                                        {17, "ui/GeneralCard/card_1.png"},
                                                        {28, "2"}};
    };
    // Ids 1 and 2, the two values that generalId takes below.
    assets.data["general.txt"] =
        bench_hooks::table(29, {general("1", "1", "3"), general("2", "2", "4")});
    assets.data["language/zh_CN.tab"] = "general\tAnna\nskill\tBarrage\nskill_des\tHits & hard\n";
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    config->loadSkillCfg();
    config->loadGeneralCfg();
    assert::LangHelper::getInstance()->initialize("language/zh_CN.tab");
    namespace proto = net::protocol::game;
    proto::OnGeneralData m;
    // Entry 0 gets id "1000", general 1 and level 1; entry 99 gets id "1099", general 2 and level
    // 10, as 99 % 30 is 9. The ids are all different, while the generals alternate and the levels
    // repeat after 30.
    for (int i = 0; i < kGenerals; ++i) {
        auto g = net::protocol::makeRecord<proto::GeneralData>();
        g->id = std::to_string(1000 + i);
        g->generalId = 1 + i % 2;
        g->level = 1 + i % 30;
        g->skillLevel = 1;
        m.generals.push_back(g);
    }
    // Comes after the config loads, so the general each record names is already in the tables.
    game::general::GeneralManager::getInstance()->update(m.generals);
}

void BM_GeneralListBesideBareCards(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    using ui::window::jiangjun::LieBiao;
    engine::setStderrLogging(false);
    engine::detail::resetEngineState();
    bench_hooks::install(ui::controls::GeneralCard::FILE_NAME, cardLayout());
    // Must follow install(), which replaces the whole list of served files; called the other way
    // round, the list's layout would be dropped.
    bench_hooks::serveAlso(LieBiao::FILE_NAME, listLayout());
    test_support::MemoryAssetHelper assets;
    game::Game::getInstance();
    loadGenerals(assets);
    auto* generals = game::general::GeneralManager::getInstance();

    LieBiao* window = LieBiao::create();
    // Holds a reference for the whole run. The pool is drained at the start of each pass, and
    // without this the window could go with it while the loop still uses it.
    engine::Retained<LieBiao> hold(window);
    // The tests run left to right, so post() is called only on a window that exists. It is called
    // this once, and each pass then enters and exits the same posted window.
    bool ok =
        window != nullptr && window->post() && generals->getGeneralDataList().size() == kGenerals;
    double cardSeconds = 0, listSeconds = 0;
    for (auto _ : state) {
        // Frees the bare cards of the last pass before the clock starts.
        engine::PoolManager::instance().current().drain();  // not timed
        const auto t0 = Clock::now();
        // Goes through the manager's own list, so the cards show the same 100 generals as the
        // window.
        for (const auto* general : generals->getGeneralDataList()) {
            ui::controls::GeneralCard* card = ui::controls::GeneralCard::create();
            ok = ok && card;
            if (card) card->updateInfo(general->id, false, true);
            benchmark::DoNotOptimize(card);
        }
        const auto t1 = Clock::now();
        if (window) {
            // Entering starts the load, and the loop then hands it tick after tick with no wait
            // between them. The time taken is thus the work of loading, not the pauses a player
            // would see.
            window->onEnter();
            while (window->isLoading()) window->onLoadTick(LieBiao::kTickSeconds);
            // Checked before the exit, while the window still has its cards; a load that ends
            // short of 100 fails the run.
            ok = ok && window->cards().size() == kGenerals;
            // Stands before t2, so leaving the window counts towards the list's time. It also
            // readies the window to be entered again in the next pass.
            window->onExit();
        }
        const auto t2 = Clock::now();
        cardSeconds += std::chrono::duration<double>(t1 - t0).count();
        listSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    engine::PoolManager::instance().current().drain();
    // Reported after the loop, so a failure in any pass marks the whole run.
    if (!ok) state.SkipWithError("the list or the cards did not build");
    const double n = static_cast<double>(state.iterations());
    // Below 1 would mean the list is cheaper than the bare cards. 1.3 or less meets the goal, 1.5
    // is within the floor and 1.7 is over it.
    const double ratio = listSeconds / cardSeconds;
    // The average for all 100 cards of a pass, in microseconds; divide by 100 for one card.
    state.counters["cards_us"] = cardSeconds / n * 1e6;
    state.counters["list_us"] = listSeconds / n * 1e6;
    state.counters["list_vs_cards"] = ratio;
    state.SetLabel(
        bench_hooks::ratioLine("general list of 100 / 100 bare card fills", ratio, kGoal, kFloor));
    // The window is let go while the singletons and the engine state still stand, since both are
    // taken down next.
    hold.reset();
    utils::Singleton::destroy();
    engine::detail::resetEngineState();
    engine::setStderrLogging(true);
}

BENCHMARK(BM_GeneralListBesideBareCards)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace
