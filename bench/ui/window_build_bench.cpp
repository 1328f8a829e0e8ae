// A window built from the main-panel-sized layout of the engine benchmark,
// binding each of its named widgets at init (about 300 lookups, each under
// its nearest named parent, as a screen binds them), against the bare
// widgetFromFile of the same file; and re-opening the cached window (close,
// post, attach: the whole tree leaves and enters the stage) against building
// it. All three are timed in one loop, so that machine load moves them
// alike; the labels give each ratio beside its goal and floor:
//   build / read     goal 1.2x, floor 1.5x
//   reopen / build   goal 1/50, floor 1/20
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/ui/bench_asset_hooks.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "main_panel_layout.h"
#include "ui/base_window.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/singleton.h"

namespace {

constexpr double kBuildGoal = 1.2, kBuildFloor = 1.5;
constexpr double kReopenGoal = 1.0 / 50, kReopenFloor = 1.0 / 20;
constexpr const char* kFile = "ui/BenchPanel.json";

std::string& layoutBytes() {
    static std::string bytes = bench_layout::mainPanel();
    return bytes;
}

// The main panel as a screen: every named widget bound once, at init.
class BenchPanel : public ui::window::Private::BaseWindow {
public:
    static constexpr ui::WindowId WINDOW_ID = ui::WindowId::MainPanel;
    static constexpr const char* FILE_NAME = kFile;
    static inline BenchPanel* instance = nullptr;
    static BenchPanel* create() { return ui::window::Private::createWindow<BenchPanel>(); }

    bool init(engine::Layout* layout) override {
        if (!BaseWindow::init(layout)) return false;
        ui::window::Private::WidgetBinder bind(getRoot(), FILE_NAME);
        char name[32];
        for (int i = 0; i < bench_layout::kTopItems; ++i) {
            std::snprintf(name, sizeof name, "btn_top_%d", i);
            bound += bind.need<engine::Button>(name) != nullptr;
            std::snprintf(name, sizeof name, "num_%d", i);
            bound += bind.need<engine::AtlasText>(name) != nullptr;
        }
        for (int t = 0; t < bench_layout::kTabs; ++t) {
            std::snprintf(name, sizeof name, "tab_%d", t);
            auto* tab = bind.need<engine::Layout>(name);
            bound += bind.need<engine::CheckBox>("chk_tab", tab) != nullptr;
            bound += bind.need<engine::LoadingBar>("bar", tab) != nullptr;
            auto* scroll = bind.need<engine::ScrollView>("scroll", tab);
            bound += (tab != nullptr) + (scroll != nullptr);
            for (int i = 0; i < bench_layout::kCellsPerTab; ++i) {
                std::snprintf(name, sizeof name, "cell_%d", t * bench_layout::kCellsPerTab + i);
                auto* cell = bind.need<engine::ImageView>(name, scroll);
                bound += cell != nullptr;
                bound += bind.need<engine::ImageView>("img_icon", cell) != nullptr;
                bound += bind.need<engine::Text>("txt_name", cell) != nullptr;
                bound += bind.need<engine::Text>("txt_level", cell) != nullptr;
                bound += bind.need<engine::Button>("btn_go", cell) != nullptr;
            }
        }
        bound += bind.need<engine::TextField>("input") != nullptr;
        return bind.ok();
    }
    int getTag() const override { return ui::toInt(WINDOW_ID); }
    void free() override { instance = nullptr; }

    int bound = 0;
};

void BM_WindowBesideLayoutRead(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    engine::setStderrLogging(false);
    engine::detail::resetEngineState();
    bench_hooks::install(kFile, layoutBytes());
    engine::Director::instance()->runWithScene(engine::Scene::create());
    engine::Layer* root = engine::Layer::create();
    engine::Director::instance()->getRunningScene()->addChild(root);
    ui::WindowManager::registerWindow<BenchPanel>();
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    bool ok = windows->initialize(root);

    double readSeconds = 0, buildSeconds = 0, reopenSeconds = 0;
    int bound = 0;
    for (auto _ : state) {
        engine::PoolManager::instance().current().drain();  // not timed
        const auto t0 = Clock::now();
        engine::Widget* bare = engine::LayoutReader::instance().widgetFromFile(kFile);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(bare);
        BenchPanel* panel = BenchPanel::create();
        const auto t2 = Clock::now();
        ok = ok && bare && panel;
        // The first open attaches it; the timed one is a re-open of the
        // cached, shown window, as every open after the first.
        ok = ok && windows->open(BenchPanel::WINDOW_ID);
        const auto t3 = Clock::now();
        ok = ok && windows->open(BenchPanel::WINDOW_ID);
        const auto t4 = Clock::now();
        if (panel) bound = panel->bound;
        windows->freeWindow(BenchPanel::WINDOW_ID);
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        buildSeconds += std::chrono::duration<double>(t2 - t1).count();
        reopenSeconds += std::chrono::duration<double>(t4 - t3).count();
        state.SetIterationTime(std::chrono::duration<double>(t4 - t0).count());
    }
    engine::PoolManager::instance().current().drain();
    if (!ok) state.SkipWithError("the window did not build or open");
    const double n = static_cast<double>(state.iterations());
    const double buildRatio = buildSeconds / readSeconds;
    const double reopenRatio = reopenSeconds / buildSeconds;
    state.counters["widgets_bound"] = bound;
    state.counters["read_us"] = readSeconds / n * 1e6;
    state.counters["build_us"] = buildSeconds / n * 1e6;
    state.counters["reopen_us"] = reopenSeconds / n * 1e6;
    state.counters["build_vs_read"] = buildRatio;
    state.counters["reopen_vs_build"] = reopenRatio;
    char both[320];
    std::snprintf(both, sizeof both,
                  "build/read = %.2fx (goal %.1fx, floor %.1fx): %s; "
                  "reopen/build = 1/%.1f (goal 1/%.0f, floor 1/%.0f): %s",
                  buildRatio, kBuildGoal, kBuildFloor,
                  bench_hooks::verdict(buildRatio, kBuildGoal, kBuildFloor), 1 / reopenRatio,
                  1 / kReopenGoal, 1 / kReopenFloor,
                  bench_hooks::verdict(reopenRatio, kReopenGoal, kReopenFloor));
    state.SetLabel(both);
    utils::Singleton::destroy();
    ui::WindowManager::clearWindowTable();
    engine::detail::resetEngineState();
    engine::setStderrLogging(true);
}

BENCHMARK(BM_WindowBesideLayoutRead)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
