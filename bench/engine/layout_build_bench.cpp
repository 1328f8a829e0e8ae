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

namespace {

constexpr double kGoal = 3.0;

engine::Texture* textureHook(const char*) { return engine::Texture::create(64, 32); }

engine::SpriteFrame* frameHook(const char* name) {
    return engine::SpriteFrameCache::instance().insert(name, 48, 48);
}

// One cell of a list: a background, an icon, a name, a level, a button.
void appendCell(std::string& out, int i) {
    char cell[1024];
    std::snprintf(cell, sizeof cell,
                  R"({"class": "ImageView", "name": "cell_%d", "tag": %d, "position": [350, %d],
            "image": "ui/common/cell.png", "scale9": true, "capInsets": [8, 8, 16, 16],
            "children": [
              {"class": "ImageView", "name": "img_icon", "position": [40, 40],
               "image": "ui/icon/tank_%d.png"},
              {"class": "Text", "name": "txt_name", "position": [120, 60], "text": "Tank %d",
               "fontSize": 22, "color": [250, 195, 51]},
              {"class": "Text", "name": "txt_level", "position": [120, 24], "text": "Lv. %d",
               "fontSize": 18, "hAlign": "left"},
              {"class": "Button", "name": "btn_go", "tag": %d, "position": [600, 40],
               "normal": "btn_go.png", "pressed": "btn_go_on.png", "imageType": "frame",
               "text": "GO", "titleFontSize": 20}]})",
                  i, 100 + i, 840 - i * 90, i % 12, i, i % 60 + 1, 1000 + i);
    out += cell;
}

std::string mainPanel() {
    std::string out =
        R"({"format": "layout/1", "root": {"class": "Layout", "name": "root", "size": [1280, 720],
            "touchEnabled": true, "backgroundType": "solid", "backgroundColor": [0, 0, 0],
            "backgroundOpacity": 150, "children": [)";
    // Top bar: resources and buttons.
    for (int i = 0; i < 12; ++i) {
        char item[1024];
        std::snprintf(item, sizeof item,
                      R"({"class": "Button", "name": "btn_top_%d", "position": [%d, 690],
                          "normal": "top_%d.png", "imageType": "frame"},
                         {"class": "AtlasText", "name": "num_%d", "position": [%d, 690],
                          "charMap": "ui/digits.png", "itemWidth": 14, "itemHeight": 20,
                          "startChar": "0", "text": "%d"},)",
                      i, 60 + i * 100, i, i, 100 + i * 100, 1000 * i + 7);
        out += item;
    }
    // Four tabs, each a scroll view of cells.
    for (int tab = 0; tab < 4; ++tab) {
        char head[1024];
        std::snprintf(head, sizeof head,
                      R"({"class": "Layout", "name": "tab_%d", "visible": %s, "position": [0, 0],
                          "size": [1280, 640], "children": [
                          {"class": "CheckBox", "name": "chk_tab", "position": [%d, 600],
                           "background": "tab.png", "cross": "tab_on.png",
                           "imageType": "frame"},
                          {"class": "LoadingBar", "name": "bar", "image": "ui/bar.png",
                           "percent": %d, "size": [300, 16], "position": [900, 600]},
                          {"class": "ScrollView", "name": "scroll", "position": [40, 40],
                           "size": [700, 540], "innerSize": [700, 1000], "children": [)",
                      tab, tab == 0 ? "true" : "false", 100 + tab * 150, tab * 25);
        out += head;
        for (int i = 0; i < 13; ++i) {
            if (i) out += ",";
            appendCell(out, tab * 13 + i);
        }
        out += "]}]},";
    }
    out += R"({"class": "TextField", "name": "input", "placeholder": "name", "maxLength": 12,
               "position": [900, 100]}]}})";
    return out;
}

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
