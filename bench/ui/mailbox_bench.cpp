// The mailbox (window 40) building tab 1 over 100 reward mails (every load
// tick run back to back, one frame of 0.01 s each, and the entries placed),
// against the layout reader building the same entries (the template's
// picture, its two labels and their outlined copies, three drop slots and the
// claim button) from text. Both are timed in one loop, so that machine load
// moves them alike; the label gives the window's cost over the reader's
// beside the goal (1.5x) and the floor (2x).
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
#include "game/mail/mail_manager.h"
#include "game/root/game.h"
#include "memory_assets/memory_asset_helper.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"
#include "ui/window/you_xiang.h"
#include "utils/singleton.h"

namespace {

// Each pass has the layout reader build all the entries from one long text, then has the mailbox
// window build its tab by stepping the director frame by frame. The text and the mails are made
// from the same count and the same titles, which keeps the two sides alike. One window lives
// through all passes: it is posted at the start of its turn and exited after the clock stops, so
// every pass fills an empty page. The two sums of seconds give the counters and the ratio.
constexpr double kGoal = 1.5, kFloor = 2.0;
constexpr int kMails = 100;

// The hook keeps a pointer to this string, so it lives in a static. A file that cannot be opened
// leaves it empty.
std::string& mailboxLayout() {
    static std::string bytes = [] {
        std::ifstream file(std::string(TANK_SAMPLE_UI_ROOT) + "/" + ui::window::YouXiang::FILE_NAME,
                           std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// The entries' widgets as layout text: what the window makes per mail.
const std::string& entriesAsText() {
    static const std::string text = [] {
        std::string entries;
        for (int i = 0; i < kMails; ++i) {
            // The quotes are part of the string, as it is pasted into the text as a whole value.
            // Numbering from 1 matches the titles loadMails gives.
            const std::string title = "\"Mail " + std::to_string(i + 1) + "\"";
            // A comma goes before every entry but the first. The entries stand 160 apart, counted
            // from the bottom: entry 0 is at (99 - 0) * 160 = 15840 and entry 99 at 0. With a
            // height of 150 that leaves a gap of 10 between neighbours.
            entries += std::string(i ? "," : "") +
                       R"({"class": "ImageView", "name": "img_reward", "size": [600, 150],
                    "adaptSize": false, "anchor": [0, 0], "position": [8, )" +
                       std::to_string((kMails - 1 - i) * 160) + R"(], "children": [
                  {"class": "Text", "name": "txt_title", "fontSize": 22, "visible": false,
                   "text": )" +
                       title + R"(},
                  {"class": "Text", "fontSize": 22, "color": [0, 0, 0], "text": )" +
                       title + R"(},
                  {"class": "Text", "name": "txt_content", "fontSize": 22, "visible": false,
                   "text": "Thanks"},
                  {"class": "Text", "fontSize": 22, "color": [0, 0, 0], "text": "Thanks"},
                  {"class": "Widget", "name": "drop1", "size": [90, 90], "visible": false},
                  {"class": "Widget", "name": "drop2", "size": [90, 90], "visible": false},
                  {"class": "Widget", "name": "drop3", "size": [90, 90], "visible": false},
                  {"class": "Button", "name": "btn_get", "size": [120, 60], "adaptSize": false,
                   "children": [{"class": "ImageView", "name": "img_txt", "size": [80, 30],
                                 "adaptSize": false}]}]})";
        }
        // The inner height of 16000 is 100 entries times 160. It is written out, so it has to
        // change along with kMails or the spacing.
        return R"({"format": "layout/1", "root": {"class": "ScrollView", "size": [620, 450],
                   "direction": "vertical", "innerSize": [620, 16000], "children": [)" +
               entries + "]}}";
    }();
    return text;
}

void loadMails(test_support::MemoryAssetHelper& assets) {
    // The text after the tab starts with a space, which belongs to it.
    assets.data["language/zh_CN.tab"] = "Before\t ago\n";
    assert::LangHelper::getInstance()->initialize("language/zh_CN.tab");
    namespace proto = net::protocol::game;
    net::protocol::RecordList<proto::MailData> mails;
    // Ids run from "1000" to "1099", all different. Type, state and summary are the same for every
    // mail, so each entry asks for the same work.
    for (int i = 0; i < kMails; ++i) {
        auto mail = net::protocol::makeRecord<proto::MailData>();
        mail->id = std::to_string(1000 + i);
        mail->type = 0;
        mail->state = 1;
        // The same title and summary as in the entries' text, so both sides lay out labels of
        // equal length.
        mail->title = "Mail " + std::to_string(i + 1);
        mail->summary = "Thanks";
        mails.push_back(mail);
    }
    // Fills the manager before the window is created; nothing in the loop changes the mails.
    game::mail::MailManager::getInstance()->update(mails);
}

void BM_MailboxTabBesideItsEntriesAsText(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    using ui::window::YouXiang;
    engine::setStderrLogging(false);
    engine::detail::resetEngineState();
    bench_hooks::install(YouXiang::FILE_NAME, mailboxLayout());
    test_support::MemoryAssetHelper assets;
    loadMails(assets);
    game::Game::getInstance();
    engine::Director* director = engine::Director::instance();
    // The window's load is driven by the director's frames, so the director is given an empty
    // scene to run before any frame is stepped.
    director->runWithScene(engine::Scene::create());

    YouXiang* window = YouXiang::create();
    // Keeps the window alive through the drain at the start of each pass; it is let go by
    // hold.reset() after the loop.
    engine::Retained<YouXiang> hold(window);
    bool ok = window != nullptr;
    // Turned into the engine's units once, so every step below passes exactly the same length of
    // time.
    const engine::TimeUnits tick = engine::toUnits(YouXiang::kLoadTickSeconds);
    double readSeconds = 0, windowSeconds = 0;
    for (auto _ : state) {
        // Frees the widgets that the reader built in the last pass, outside both timed parts.
        engine::PoolManager::instance().current().drain();  // not timed
        const auto t0 = Clock::now();
        // Takes the text directly rather than by file name, so the layout hook has no part in
        // finding it.
        engine::Widget* entries = engine::LayoutReader::instance().widgetFromText(entriesAsText());
        ok = ok && entries;
        benchmark::DoNotOptimize(entries);
        const auto t1 = Clock::now();
        if (window) {
            // Opens tab 1 afresh in every pass, as the exit at the end of the last one cleared its
            // entries.
            window->post(1);
            // One entry a tick, and one more tick that finds the page full.
            for (int i = 0; i <= kMails; ++i) director->stepFrame(tick);
            // 101 frames must have placed all 100 entries. If the window placed fewer in a pass,
            // the run fails instead of showing a flattering time.
            ok = ok && window->getEntries().size() == kMails;
        }
        const auto t2 = Clock::now();
        // Needed even though it is not timed: the next post() counts on an empty page.
        if (window) window->onExit();  // the entries go, not timed
        readSeconds += std::chrono::duration<double>(t1 - t0).count();
        windowSeconds += std::chrono::duration<double>(t2 - t1).count();
        // Ends at t2, so the exit is left out of the reported time as well as of the window's sum.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    engine::PoolManager::instance().current().drain();
    if (!ok) state.SkipWithError("the window or the entries' text did not build");
    const double n = static_cast<double>(state.iterations());
    // For example, 0.9 s for the window over 0.5 s for the reader is 1.80, past the goal of 1.5
    // but within the floor of 2.
    const double ratio = windowSeconds / readSeconds;
    // Average microseconds for the whole set of 100 entries, not for one.
    state.counters["entries_text_us"] = readSeconds / n * 1e6;
    state.counters["window_us"] = windowSeconds / n * 1e6;
    state.counters["window_vs_text"] = ratio;
    state.SetLabel(
        bench_hooks::ratioLine("100-mail tab / same entries read", ratio, kGoal, kFloor));
    // Drops the window before the managers and the engine state it was built on are taken down.
    hold.reset();
    utils::Singleton::destroy();
    engine::detail::resetEngineState();
    engine::setStderrLogging(true);
}

BENCHMARK(BM_MailboxTabBesideItsEntriesAsText)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace
