// The shared controls on the screen fixture: the army's tables written per
// test from named cells (generals, skills, tools, stages, tanks, effects and
// the VIP levels), the fixture texts of the keys the controls quote, the grey
// shader, and recording windows for what the controls open: the toast (0),
// the confirm dialog (18, whose answer a test gives), the chapter map (15),
// and the deployment (17) and preparation (14) windows with
// the mini card's redraw hooks. connect() puts the game client on the
// scripted game server, which decodes what the controls send.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "army/army_fixture.h"
#include "assert/resource_manager.h"
#include "asset_packages/asset_packages.h"
#include "engine/draw/shader.h"
#include "game/general/general_manager.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "screens/screen_fixture.h"
#include "ui/general_slot_hooks.h"
#include "ui/window/pending_window.h"
#include "windows/recording_window.h"

namespace controls_test {

using test_support::TableRow;
using Tables = std::map<std::string, std::vector<TableRow>>;
using Events = std::vector<std::string>;

using Toast = test_support::RecordingWindow<ui::WindowId::Notification, const char*, bool>;
using Confirm = test_support::RecordingWindow<ui::WindowId::Alert, const char*, int,
                                              engine::EngineObject*, engine::BoolHandler>;
// The chapter map (15) stays the registry's pending window; it keeps the
// arguments it was opened with.
using ChapterMap = ui::window::PendingWindow<ui::WindowId::ZhanYi, int, bool, int>;

// A window with a redraw hook of the mini card; counts the redraws.
template <ui::WindowId ID, class Hook, class... A>
class HookWindow : public test_support::RecordingWindow<ID, A...>, public Hook {
public:
    static inline HookWindow* instance = nullptr;
    static inline int redraws = 0;

    static HookWindow* create() {
        return ui::window::Private::createWindow<HookWindow>(
            [] { return engine::Layout::create(); });
    }
    void free() override { instance = nullptr; }
    void updateUnlockState() { ++redraws; }
    void updateGeneralShow() { ++redraws; }
};
using DeployWindow = HookWindow<ui::WindowId::JiangJunBuShu, ui::window::Private::UnlockStateOwner,
                                int, engine::EngineObject*, engine::IdListHandler>;
using PrewarWindow =
    HookWindow<ui::WindowId::ZhanQian, ui::window::Private::GeneralShowOwner, void*>;

// The texts of the keys the controls quote.
inline std::vector<std::pair<std::string, std::string>> controlTexts() {
    return {
        {"LevelLimit_Need", "Needs;level _"},
        {"LevelLimit", "Level _ needed"},
        {"VIPLevelLimit", "VIP _ needed"},
        {"Source_Not_Enouth", "Not enough"},
        {"UnlockGeneralNotice", "Unlock for _?"},
        {"CashName", " cash"},
        {"CoinName", " coins"},
        {"TankStageWar", "Stage "},
        {"MissionNotEnough", "Not reached yet"},
        {"general_a", "Anna"},
        {"general_b", "Boris"},
        {"skill_a", "Barrage"},
        {"skill_a_des", "Hits hard"},
        {"tool_name", "Crate"},
        {"tool_des", "Holds _ things"},
        {"stage_1", "First stage"},
        {"stage_2", "Second stage"},
        {"tank_a", "Panther"},
    };
}

// The rows the controls' tests share.
//   skill 6 "skill_a", cost 3;
//   general 1 "general_a": quality 2, country 1, skill 6, badge 2, level cap 30;
//   general 2 "general_b": quality 3, country 2, no skill, needs tank 2001;
//   tools: 11 cash 10, 12 coins 25000, 13 energy 20, 14 a card of general 1,
//   15 general 2, 16 a PvP border, 17 experience 100, 18 industry 1000,
//   19 PvP money 50, 20 robbery energy 5, 30 a consumable dropping in
//   stages 101 and 10101, 31 one dropping in 101, 999 (no row) and 102;
//   stages 101 (4 energy) and 102 (6) of chapter 1, boss stage 10101 (8);
//   tank 2001 "tank_a": class 2, kind 1, stage 2;
//   effects 4005 (three frames) and 4006 (two frames).
inline Tables controlTables() {
    auto tool = [](const char* id, const char* type, const char* value, const char* quality,
                   const char* drops = "", const char* corner = "") {
        return TableRow{{"c0", id},         {"c1", "tool_name"},
                        {"c2", "1"},        {"c3", type},
                        {"c4", value},      {"c5", quality},
                        {"c9", "tool_des"}, {"c10", std::string("ui/icon/tool/") + id + ".png"},
                        {"c11", corner},    {"c12", drops}};
    };
    return {
        {"SkillCfg",
         {{{"id", "6"},
           {"name", "skill_a"},
           {"describe", "skill_a_des"},
           {"cost", "3"},
           {"maxLevel", "10"}}}},
        {"GeneralCfg",
         {{{"id", "1"},
           {"name", "general_a"},
           {"maxLevel", "30"},
           {"quality", "2"},
           {"country", "1"},
           {"skill", "6"},
           {"hpGrowth", "100;10;0"},
           {"miniImage", "ui/GeneralCard/mini_1.png"},
           {"cardImage", "ui/GeneralCard/card_1.png"},
           {"stageBadge", "2"}},
          {{"id", "2"},
           {"name", "general_b"},
           {"maxLevel", "30"},
           {"quality", "3"},
           {"country", "2"},
           {"hpGrowth", "50;5;0"},
           {"miniImage", "ui/GeneralCard/mini_2.png"},
           {"cardImage", "ui/GeneralCard/card_2.png"},
           {"needTank", "2001"}}}},
        {"ToolCfg",
         {tool("11", "1", "10", "2"), tool("12", "2", "25000", "1"), tool("13", "11", "20", "2"),
          tool("14", "3", "1", "3"), tool("15", "5", "2", "3"), tool("16", "16", "2", "4"),
          tool("17", "12", "100", "2"), tool("18", "14", "1000", "2"), tool("19", "15", "50", "2"),
          tool("20", "13", "5", "2"),
          tool("30", "10", "0", "2", "101;10101", "ui/icon/corner/debris.png"),
          tool("31", "10", "0", "2", "101;999;102")}},
        {"TankCfg",
         {{{"id", "2001"},
           {"name", "tank_a"},
           {"country", "1"},
           {"type", "2"},
           {"kind", "1"},
           {"icon", "ui/icon/tank/2001.png"},
           {"stage", "2"}}}},
        {"EffectCfg",
         {{{"id", "4005"},
           {"frames", "1;3"},
           {"framePrefix", "effect/turn_"},
           {"sheetName", "effect/turn"},
           {"loop", "0"}},
          {{"id", "4006"},
           {"frames", "1;2"},
           {"framePrefix", "effect/burst_"},
           {"sheetName", "effect/burst"},
           {"loop", "0"}}}},
    };
}

// The stages of the drop list, as GameCfg text.
inline std::string controlStages() {
    std::string columns;
    for (int i = 0; i < 35; ++i) columns += (i ? "\t" : "") + std::string("c") + std::to_string(i);
    std::string dashes;
    for (int i = 0; i < 35; ++i) dashes += i ? "\t-" : "-";
    auto row = [](const char* id, const char* name, const char* energy, const char* boss) {
        std::string cells[35];
        cells[0] = id;
        cells[1] = name;
        cells[13] = "1";
        cells[16] = energy;
        cells[24] = boss;
        std::string line;
        for (int i = 0; i < 35; ++i) line += (i ? "\t" : "") + cells[i];
        return line + "\n";
    };
    return columns + "\n" + dashes + "\n" + row("101", "stage_1", "4", "0") +
           row("102", "stage_2", "6", "0") + row("10101", "stage_1", "8", "1");
}

class ControlsFixture : public ::testing::Test {
protected:
    static test_support::ScreenOptions optionsWith(
        std::vector<std::pair<std::string, std::string>> texts) {
        test_support::ScreenOptions options;
        options.texts = std::move(texts);
        return options;
    }

    explicit ControlsFixture(
        std::vector<std::pair<std::string, std::string>> texts = controlTexts())
        : s(optionsWith(std::move(texts))) {}

    ~ControlsFixture() override {
        if (server) server.reset();
    }

    // The tables and ini lines, the recording windows, then the screen
    // fixture; the random generators seeded after start-up.
    void open(const Tables& tables = controlTables(), const std::string& ini = "") {
        for (auto reset : {&Toast::reset, &Confirm::reset}) reset();
        DeployWindow::reset();
        PrewarWindow::reset();
        DeployWindow::redraws = 0;
        PrewarWindow::redraws = 0;
        ui::WindowManager::registerWindow<Toast>();
        ui::WindowManager::registerWindow<Confirm>();
        if (deploymentStandIn) ui::WindowManager::registerWindow<DeployWindow>();
        ui::WindowManager::registerWindow<PrewarWindow>();
        // The built map would fill in its own layout; these tests read the post.
        ui::WindowManager::registerWindow<ChapterMap>();
        Confirm::onPostArgs = [this](const char*, const int&, engine::EngineObject* const& target,
                                     const engine::BoolHandler& answer) {
            confirmTarget = target;
            confirmAnswer = answer;
        };
        s.assets.data["tables/GameCfg.txt"] = controlStages();
        test_support::loadArmyTables(
            s.assets, tables,
            ini +
                "\nSoundCfg=config/SoundCfg.txt\nGameCfg=tables/GameCfg.txt\n"
                "PowerHp=1\nGeneralPowerRatios=1\nPowerTotalRatios=1\n");
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadGameCfg());
        ASSERT_NO_FATAL_FAILURE(s.open());
        engine::ShaderCache::instance().addProgram(
            engine::ShaderProgram::createWithSources("grey.vsh", "grey.fsh"), "ShaderGray");
        s.h.seedRandom(7);
        s.takeEvents();
    }

    // The lottery effects' sheets (frames "effect/turn_0001.png" to 0003 and
    // "effect/burst_0001.png" to 0002, 60 x 40) in art packages that the
    // resource manager opens; the layouts stay those of the sample folder.
    void openEffectSheets() {
        test_support::PackageEntries art;
        auto sheet = [&](const std::string& base, int frames) {
            std::vector<engine::test::SheetFrame> list;
            for (int i = 1; i <= frames; ++i) {
                char name[64];
                std::snprintf(name, sizeof name, "%s_%04d.png", base.c_str(), i);
                list.emplace_back(name, engine::Rect(0, 0, 60, 40));
            }
            art.emplace_back(base + ".plist", test_support::sheetBytes(list));
            art.emplace_back(base + ".png", test_support::pngBytes(60 * frames, 40));
        };
        sheet("effect/turn", 3);
        sheet("effect/burst", 2);
        const std::string dir = h().writablePath();
        test_support::writePackage(dir + "data_cn.dat", assert::ResourceManager::dataTeaKey,
                                   {{"data.txt", "data"}});
        test_support::writePackage(dir + "assert1.dat", assert::ResourceManager::assertTeaKey, art);
        for (const char* name : {"assert2.dat", "assert3.dat", "assert4.dat"})
            test_support::writePackage(dir + name, assert::ResourceManager::assertTeaKey,
                                       {{std::string(name) + ".txt", "art"}});
        ASSERT_TRUE(assert::ResourceManager::getInstance()->initialize());
        h().assets().useDirectory(test_support::kSampleUiRoot);
        h().assets().registerTexture("effect/turn.png", 180, 40);
        h().assets().registerTexture("effect/burst.png", 120, 40);
        s.h.seedRandom(7);
    }

    // The game client on the scripted game server, logged in.
    void connect() {
        server = std::make_unique<test_support::GameServer>();
        net::GameClient* client = net::GameClient::getInstance();
        ASSERT_TRUE(client->connect("127.0.0.1", server->port()));
        ASSERT_TRUE(test_support::pumpClientUntil([&] {
            return client->isOpen() && !client->hasObserver(game::Game::getInstance(),
                                                            net::GameClient::CONNECTED_EVENT);
        }));
        ASSERT_TRUE(server->waitForConnections(1));
    }

    // The messages M the server has decoded, once everything the client
    // queued before has reached it (a marker the controls never send follows).
    template <class M>
    std::vector<std::unique_ptr<M>> received() {
        using Marker = net::protocol::game::SendLoadBagData;
        auto markers = [&] {
            size_t n = 0;
            for (const auto& frame : server->frames(0)) n += frame.id == Marker::kId;
            return n;
        };
        const size_t before = markers();
        net::GameClient::getInstance()->sendLoadBagData();
        EXPECT_TRUE(test_support::pumpClientUntil([&] { return markers() > before; }));
        return test_support::receivedFrames<M>(*server);
    }

    // The player's generals, by record id and general id.
    void giveGenerals(const std::vector<std::pair<std::string, int>>& generals, int level = 1) {
        net::protocol::game::OnGeneralData m;
        m.partial = 0;
        for (const auto& [id, generalId] : generals)
            m.generals.push_back(test_support::generalRecord(id, generalId, level));
        game::general::GeneralManager::getInstance()->update(m.generals);
    }

    // Answers the confirm dialog the last open gave.
    void answerConfirm(bool yes) {
        ASSERT_NE(confirmTarget, nullptr);
        (confirmTarget->*confirmAnswer)(yes);
    }

    // The texts of the toasts (window 0) opened since the last takeEvents.
    static std::vector<std::string> toasts() {
        std::vector<std::string> out;
        const std::string prefix = "0:post(\"";
        for (const std::string& event : test_support::windowEvents())
            if (event.rfind(prefix, 0) == 0) {
                const std::string rest = event.substr(prefix.size());
                out.push_back(rest.substr(0, rest.find('"')));
            }
        return out;
    }

    Events takeEvents() { return s.takeEvents(); }
    game::Game& game() { return *game::Game::getInstance(); }
    engine::test::Harness& h() { return s.h; }

    test_support::ScreenFixture s;
    // False for the tests of the deployment window itself.
    bool deploymentStandIn = true;
    std::unique_ptr<test_support::GameServer> server;
    engine::EngineObject* confirmTarget = nullptr;
    engine::BoolHandler confirmAnswer = nullptr;
};

}  // namespace controls_test
