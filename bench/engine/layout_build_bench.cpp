// Building a main-panel-sized layout (about 300 widgets of every common
// class, nested four deep, as the game's main panel and its popups are) with
// the layout reader, against parsing the same bytes with jsoncpp alone.
//
// Each iteration builds the tree from the bytes and then parses them, both
// timed apart; the tree is released outside the timing. The label gives the
// build's cost over the parse beside the goal: within 3x.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/assets/frame_cache.h"
#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/widget.h"
#include "main_panel_layout.h"

namespace {

constexpr double kGoal = 3.0;

engine::Texture* textureHook(const char*) { return engine::Texture::create(64, 32); }

engine::SpriteFrame* frameHook(const char* name) {
    return engine::SpriteFrameCache::instance().insert(name, 48, 48);
}

using bench_layout::mainPanel;

void BM_BuildBesideParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    engine::setStderrLogging(false);
    engine::detail::resetEngineState();
    engine::AssetHooks::setTextureHook(&textureHook);
    engine::AssetHooks::setFrameHook(&frameHook);
    const std::string bytes = mainPanel();
    double buildSeconds = 0, parseSeconds = 0;
    size_t widgets = 0;
    bool ok = true;
    for (auto _ : state) {
        engine::PoolManager::instance().current().drain();  // not timed
        const auto t0 = Clock::now();
        engine::Widget* root = engine::LayoutReader::instance().widgetFromText(bytes, "main.json");
        const auto t1 = Clock::now();
        Json::Value doc;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        ok = reader->parse(bytes.data(), bytes.data() + bytes.size(), &doc, &errors) && ok;
        benchmark::DoNotOptimize(doc);
        const auto t2 = Clock::now();
        ok = root != nullptr && ok;
        if (root && widgets == 0) {
            std::vector<engine::Node*> pending{root};
            while (!pending.empty()) {
                engine::Node* n = pending.back();
                pending.pop_back();
                ++widgets;
                for (engine::EngineObject* c : n->getChildren()->snapshot())
                    pending.push_back(static_cast<engine::Node*>(c));
            }
        }
        buildSeconds += std::chrono::duration<double>(t1 - t0).count();
        parseSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    engine::PoolManager::instance().current().drain();
    if (!ok) state.SkipWithError("the layout did not build or parse");
    const double ratio = buildSeconds / parseSeconds;
    const double n = static_cast<double>(state.iterations());
    state.counters["widgets"] = static_cast<double>(widgets);
    state.counters["layout_KB"] = static_cast<double>(bytes.size()) / 1e3;
    state.counters["build_us"] = buildSeconds / n * 1e6;
    state.counters["parse_us"] = parseSeconds / n * 1e6;
    state.counters["build_vs_parse"] = ratio;
    char label[96];
    std::snprintf(label, sizeof label, "build = %.2fx the jsoncpp parse (goal within 3x): %s",
                  ratio, ratio <= kGoal ? "meets" : "OVER");
    state.SetLabel(label);
    engine::detail::resetEngineState();
    engine::setStderrLogging(true);
}

BENCHMARK(BM_BuildBesideParse)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
