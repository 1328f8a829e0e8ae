// One screen test's world: a fresh engine (the harness), the sample UI
// layouts (sample/assert1, as the art package holds them) through the
// harness's directory hook, a fixture language table and sound table served
// as the data package, the game root, the window manager on a running scene
// with every registry row, and the window event log.
//
//   test_support::ScreenFixture s;
//   ui::WindowManager::registerWindow<Login>();   // stand-ins before open()
//   s.open();
//   ASSERT_TRUE(ui::window::open<ui::window::FatalError>("text"));
//   s.h.touch().tap(s.find(ui::WindowId::FatalError, "btn_back"));
//   EXPECT_EQ(s.takeEvents(), (Events{"CLOSE:34", ...}));
//
// Texts: the fixture table gives each key a text unlike the key (kScreenTexts;
// options.texts adds or replaces lines). Sounds: function f plays
// "sound_<f>.mp3", effects on, so effectsPlayed() shows what a screen played.
// Layouts: writeLayout(file, json) replaces one layout for this test (the
// sample folder is copied to the test's writable path first and the hook
// moves there). Every singleton and the window table are gone afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/platform/audio_engine.h"
#include "engine/testkit/harness.h"
#include "game/root/game.h"
#include "memory_assets/memory_asset_helper.h"
#include "ui/base_window.h"
#include "ui/window/window_registry.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"
#include "windows/recording_window.h"

namespace test_support {

// The sample art package's folder; its "ui/" holds the window layouts.
inline const char* const kSampleUiRoot = TANK_SAMPLE_UI_ROOT;

// The text of a sample layout ("ui/<Window>.json"), for a fixture that packs
// its own art package; a file missing fails the test.
inline std::string sampleLayout(const std::string& file) {
    std::ifstream in(std::string(kSampleUiRoot) + "/" + file);
    EXPECT_TRUE(in) << file;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fixture language table: key, text. A screen's tests add the keys its
// screen quotes.
inline const std::vector<std::pair<std::string, std::string>>& screenTexts() {
    static const std::vector<std::pair<std::string, std::string>> texts = {
        {"SERVER_DISCONNECT", "The server connection was lost."},
        {"Kickout", "Signed in on another device."},
        {"InternalError", "The server failed."},
        {"DataError", "The data is damaged."},
    };
    return texts;
}

// The sound functions a fixture plays: function f is "sound_<f>.mp3".
inline constexpr int kScreenSoundFunctions = 24;

struct ScreenOptions {
    // More language lines (or other texts for the fixture's keys).
    std::vector<std::pair<std::string, std::string>> texts;
    // Sound effects switched on.
    bool effects = true;
    // More files of the data package (name, text) and lines of its
    // "gamecfg.ini" (naming tables a test loads itself).
    std::vector<std::pair<std::string, std::string>> data;
    std::string ini;
};

class ScreenFixture {
public:
    using Events = std::vector<std::string>;

    explicit ScreenFixture(ScreenOptions options = {}) : options_(std::move(options)) {
        h.assets().useDirectory(kSampleUiRoot);
        windowEvents().clear();
    }

    ~ScreenFixture() {
        events.reset();
        utils::Singleton::destroy();
        ui::WindowManager::clearWindowTable();
        windowEvents().clear();
    }

    // The data package (language and sound tables), the game root, the
    // registry rows not registered yet, the window manager on a fresh scene
    // and the event log.
    void open() {
        std::string language;
        for (const auto& [key, text] : screenTexts()) language += key + "\t" + text + "\n";
        for (const auto& [key, text] : options_.texts) language += key + "\t" + text + "\n";
        assets.data["language/zh_CN.tab"] = language;
        std::string sounds = "id\tfile\tfunctionId\tmaxPlays\n-\t-\t-\t-\n";
        for (int f = 0; f < kScreenSoundFunctions; ++f)
            sounds += std::to_string(f + 1) + "\tsound_" + std::to_string(f) + ".mp3\t" +
                      std::to_string(f) + "\t9\n";
        assets.data["config/SoundCfg.txt"] = sounds;
        assets.data["gamecfg.ini"] = "SoundCfg=config/SoundCfg.txt\n" + options_.ini;
        for (const auto& [name, text] : options_.data) assets.data[name] = text;
        assets.documentPath = h.writablePath();

        ASSERT_TRUE(assert::LangHelper::getInstance()->initialize("language/zh_CN.tab"));
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadSoundCfg());
        assert::SoundEngine* sound = assert::SoundEngine::getInstance();
        sound->enable(1, options_.effects);
        sound->onUpdate(0.1f);  // opens the first effect window
        game::Game::getInstance()->initialize();

        ui::window::registerWindows();
        engine::Director::instance()->runWithScene(engine::Scene::create());
        root = engine::Layer::create();
        engine::Director::instance()->getRunningScene()->addChild(root);
        windows = ui::WindowManager::getInstance();
        ASSERT_TRUE(windows->initialize(root));
        events = std::make_unique<EventLog>(windows);
    }

    // Replaces the layout file (a path under "ui/") for this test.
    void writeLayout(const std::string& file, const std::string& json) {
        const std::string copy = h.writablePath() + "layouts/";
        if (!std::filesystem::exists(copy)) {
            std::filesystem::copy(kSampleUiRoot, copy, std::filesystem::copy_options::recursive);
            h.assets().useDirectory(copy);
        }
        ASSERT_TRUE(h.writeLayout(copy + file, json));
    }

    // The window events (windowEvents) since the last call.
    Events takeEvents() {
        Events taken = windowEvents();
        windowEvents().clear();
        return taken;
    }

    // The cached window of the id (built when needed).
    ui::window::Private::BaseWindow* window(ui::WindowId id) { return windows->getWindow(id); }
    // A widget of the window by path ("img_background/btn_back"); null when the
    // window cannot be built.
    engine::Widget* find(ui::WindowId id, const std::string& path) {
        ui::window::Private::BaseWindow* w = window(id);
        return w ? h.find(w->getRoot(), path) : nullptr;
    }

    // The files of the sound effects played so far, in order.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> files;
        for (const engine::AudioCall& call : engine::AudioEngine::instance().calls())
            if (call.op == "playEffect") files.push_back(call.path);
        return files;
    }

    engine::test::Harness h;
    MemoryAssetHelper assets;
    engine::Layer* root = nullptr;
    ui::WindowManager* windows = nullptr;
    std::unique_ptr<EventLog> events;

private:
    ScreenOptions options_;
};

}  // namespace test_support
