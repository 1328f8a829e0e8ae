// The battle preparation (14) with its tank grid and tank list on the screen
// fixture, logged in to the scripted game server: tanks of the three types,
// a formation with slots, a campaign stage whose enemy cells need repair,
// and tutorial drag steps. Every test gets the tables fresh (the grid writes
// into the stage and step records).
#pragma once

#include <gtest/gtest.h>

// Before the server frames, whose test_support::game would hide ::game here.
#include "screens/screen_fixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_fixture.h"
#include "config_tables/table_fixtures.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/plan/plan.h"
#include "game/plan/plan_manager.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "login/logged_in_game.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "ui/prewar_data.h"
#include "ui/typed_open.h"
#include "ui/window/prewar/plan_tank.h"
#include "ui/window/prewar/pre_tank_set.h"
#include "ui/window/prewar/zhan_qian.h"
#include "utils/config/config_manager.h"
#include "windows/recording_window.h"

namespace tank_panels {

using ui::PrewarData;
using ui::WindowId;
using ui::window::prewar::PlanTank;
using ui::window::prewar::PreTankSet;
using ui::window::prewar::ZhanQian;
namespace proto = net::protocol::game;
using Toast = test_support::RecordingWindow<WindowId::Notification, const char*, bool>;
using Banner = test_support::RecordingWindow<WindowId::SucceedAlert, const char*>;
using Confirm = test_support::RecordingWindow<WindowId::Alert, const char*, int,
                                              engine::EngineObject*, engine::BoolHandler>;

// Tanks: type 1 (two per plan), type 1 (one per plan), type 2, type 3.
constexpr int kTank = 201;
constexpr int kSingle = 202;
constexpr int kGun = 203;
constexpr int kArtillery = 204;
constexpr int kNoRow = 299;  // in the roster, not in the table
// Formation 91: type 1 on cells 0 and 1, type 2 on 5, type 3 on 10.
constexpr int kLineup = 91;
// Stage 301: its enemy stands twice on cell 3 and once on cell 25.
constexpr int kStage = 301;
// Tutorial: 601 drags from cell 0 to 6, 602 into the dustbin, 603 waits for
// the clear button; 604 ends the chain.
constexpr int kDragStep = 601;
constexpr int kDustbinStep = 602;
constexpr int kClearStep = 603;
constexpr int kAfterSteps = 604;
// The plan saved after an action to tell when its frames are in.
constexpr int kMarkerPlan = 9;

inline std::string tankRow(int id, int type, int planMax, int kind = 0) {
    std::vector<std::string> cells(79);
    cells[0] = std::to_string(id);
    cells[1] = "tank_" + std::to_string(id);
    cells[2] = "1";
    cells[3] = std::to_string(type);
    cells[4] = std::to_string(kind);
    cells[19] = "3";
    cells[20] = std::to_string(planMax);
    cells[48] = "plan/t" + std::to_string(id);
    cells[49] = "icon/t" + std::to_string(id) + ".png";
    cells[72] = "0.8";
    cells[78] = "2";
    std::string row;
    for (size_t k = 0; k < cells.size(); ++k) row += (k ? "\t" : "") + cells[k];
    return row + "\n";
}

inline std::string tankTable() {
    const std::string fixture =
        test_support::readFileBytes(test_support::tableFixtureDir() / "TankCfg.txt");
    const size_t header = fixture.find('\n', fixture.find('\n') + 1) + 1;
    return fixture.substr(0, header) + tankRow(kTank, 1, 2, 1) + tankRow(kSingle, 1, 1) +
           tankRow(kGun, 2, 2) + tankRow(kArtillery, 3, 2);
}

inline std::string lineupTable() {
    return "id\ttext1\ttext2\ttext3\tvalue4\tvalue5\tbonuses\tcells\n-\t-\t-\t-\t-\t-\t-\t-\n" +
           std::to_string(kLineup) + "\tlineup_91\t\tlineup/91.png\t1\t2\t\t1_0;1_1;2_5;3_10\n";
}

inline std::string stageTable() {
    std::string text = "id\tname\ttimeLimit\tmapFile\n-\t-\t-\t-\n";
    return text + test_support::gameRow(kStage, test_support::kFixtureMap, 1, 0,
                                        {{5, "201;1;3_0|203;1;3_0|204;1;25_0"},
                                         {6, "battle/map/mapPic/stage.png"},
                                         {16, "0"}});
}

// Columns: 0 id, 1 type, 2 next, 3 parameters, 11 pointer, 12 hole size,
// 13 hole origin, 14 window, 15 button.
inline std::string guideStep(int id, int type, int next, const std::string& params, int button) {
    std::vector<std::string> cells(18);
    cells[0] = std::to_string(id);
    cells[1] = std::to_string(type);
    cells[2] = std::to_string(next);
    cells[3] = params;
    cells[11] = "640;360";
    // The hole leaves the dustbin reachable.
    cells[12] = "120;100";
    cells[13] = "0;360";
    cells[14] = "14";
    cells[15] = std::to_string(button);
    cells[16] = "0";
    cells[17] = "0";
    std::string row;
    for (size_t k = 0; k < cells.size(); ++k) row += (k ? "\t" : "") + cells[k];
    return row + "\n";
}

inline std::string guideTable() {
    std::string text;
    for (int c = 0; c < 18; ++c) text += (c ? "\tc" : "c") + std::to_string(c);
    text += "\n-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\n";
    return text + guideStep(kDragStep, 1, kAfterSteps, "0;6", 0) +
           guideStep(kDustbinStep, 1, kAfterSteps, "0;-1", 0) +
           guideStep(kClearStep, 0, kAfterSteps, "", PreTankSet::kClearButton);
}

inline test_support::ScreenOptions options() {
    test_support::ScreenOptions o;
    for (const char* key :
         {"Save_Success", "PlanTank_Empty", "Notice_ClearTank", "LineupGridDisable",
          "PlanTank_TankIsFull", "PlanTank_GameCountLimit", "PlanTank_CaptainLimit", "tank_201",
          "tank_202", "tank_203", "tank_204"})
        o.texts.emplace_back(key, std::string("text of ") + key);
    o.effects = true;
    o.data = {{"config/GameCfg.txt", stageTable()},
              {"config/TankCfg.txt", tankTable()},
              {"config/LineupCfg.txt", lineupTable()},
              {"config/GuideCfg.txt", guideTable()}};
    o.ini =
        "GameCfg=config/GameCfg.txt\nTankCfg=config/TankCfg.txt\nLineupCfg=config/LineupCfg.txt\n"
        "GuideCfg=config/GuideCfg.txt\nTankSetMax=3\nLineupUnlock=0\n";
    return o;
}

class TankPanelsTest : public ::testing::Test {
protected:
    explicit TankPanelsTest(test_support::ScreenOptions o = options()) : s(std::move(o)) {}
    ~TankPanelsTest() override {
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    void SetUp() override {
        for (auto reset : {&Toast::reset, &Banner::reset, &Confirm::reset}) reset();
        Confirm::onPostArgs = [this](const char*, int, engine::EngineObject* target,
                                     engine::BoolHandler callback) {
            confirmTarget = target;
            confirmCallback = callback;
        };
        ui::WindowManager::registerWindow<Toast>();
        ui::WindowManager::registerWindow<Banner>();
        ui::WindowManager::registerWindow<Confirm>();
        // The list's buttons are their icons.
        for (int id : {kTank, kSingle, kGun, kArtillery})
            s.h.assets().registerTexture("icon/t" + std::to_string(id) + ".png", 220, 110);
        ASSERT_NO_FATAL_FAILURE(s.open());
        ASSERT_NO_FATAL_FAILURE(
            s.writeLayout("ui/ZhanQian.json", test_support::sampleLayout("ui/ZhanQian.json")));
        const std::filesystem::path copy = s.h.writablePath() + "layouts/";
        std::filesystem::create_directories((copy / test_support::kFixtureMap).parent_path());
        std::ofstream(copy / test_support::kFixtureMap, std::ios::binary)
            << test_support::tmxBytes(test_support::battleMapSpec());
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadGameCfg());
        ASSERT_TRUE(config->loadTankCfg());
        ASSERT_TRUE(config->loadLineupCfg());
        ASSERT_TRUE(config->loadGuideCfg());
    }

    // Logs in with these roster tanks (TankConfig ids).
    void logIn(const std::vector<int>& roster = {kTank, kSingle, kGun, kArtillery, kNoRow}) {
        test_support::LoginOptions login;
        for (size_t k = 0; k < roster.size(); ++k)
            login.tanks.push_back({.id = std::to_string(k + 1), .tankId = roster[k], .level = 3});
        ASSERT_NO_FATAL_FAILURE(test_support::logIn(server, s.h, login));
        s.takeEvents();
    }

    static game::plan::PlanManager* plans() { return game::plan::PlanManager::getInstance(); }
    // The attack plan 1 (or the defence plan) holds these sets.
    static void plan(const std::vector<game::plan::PlanTankSet>& sets, int lineup = 0,
                     bool isPve = true) {
        plans()->savePlanTank(1, sets, isPve);
        plans()->getPlan(1, isPve)->lineupId = lineup;
    }

    ZhanQian* open(PrewarData data = PrewarData::mainPanelPlan(), double settle = 2.5) {
        EXPECT_TRUE(ui::window::open<ZhanQian>(&data));
        s.h.advance(settle);
        return ZhanQian::instance;
    }
    PreTankSet* grid() { return ZhanQian::instance->getPreTankSetView(); }
    PlanTank* list() { return grid()->getPlanTank(); }
    engine::Widget* widget(const std::string& path) { return s.find(WindowId::ZhanQian, path); }
    engine::Point cell(int n, bool own = true) {
        return grid()->convertGridPosToWorld(grid()->getGridPosition(n, own), own);
    }
    static engine::Point centre(engine::Widget* w) {
        const engine::Size size = w->getContentSize();
        return w->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    engine::Point dustbin() {
        engine::Widget* bin = grid()->getDustbin();
        const engine::Size size = bin->getContentSize();
        return bin->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    void drag(engine::Point from, engine::Point to) { s.h.touch().drag(from, to); }
    engine::ImageView* button(int tankId) {
        for (engine::ImageView* b : list()->getButtons())
            if (b->getTag() == tankId) return b;
        return nullptr;
    }
    // The cells the edited side shows, by set.
    static std::vector<int> cells(const std::vector<game::plan::PlanTankSet>& sets) {
        std::vector<int> out;
        for (const auto& set : sets) out.push_back(set.cell);
        return out;
    }

    // The frames of the edited plans the server decoded (markers left out),
    // once it has at least `atLeast` frames.
    std::vector<game::plan::Plan> sentPlans(size_t atLeast = 0) {
        test_support::pumpClientUntil([&] {
            return test_support::receivedFrames<proto::SendPlayerPlan>(server).size() >= atLeast;
        });
        std::vector<game::plan::Plan> out;
        for (const auto& frame : test_support::receivedFrames<proto::SendPlayerPlan>(server)) {
            if (frame->planId == kMarkerPlan) continue;
            game::plan::Plan p;
            EXPECT_TRUE(game::plan::readPlanText(frame->plan, p)) << frame->plan;
            p.power = frame->power;
            out.push_back(p);
        }
        return out;
    }
    // How many frames of plan 1 an action sent: a save of plan 2 follows
    // it, and the frames arrive in order.
    size_t plansSentBy(const std::function<void()>& action) {
        const size_t before = test_support::receivedFrames<proto::SendPlayerPlan>(server).size();
        action();
        plans()->savePlanTank(kMarkerPlan, {}, true);
        EXPECT_GE(plans()->savePlanToDataBase(kMarkerPlan, true), 0);
        size_t sent = 0;
        EXPECT_TRUE(test_support::pumpClientUntil([&] {
            const auto frames = test_support::receivedFrames<proto::SendPlayerPlan>(server);
            sent = 0;
            for (size_t k = before; k < frames.size(); ++k) {
                if (frames[k]->planId == kMarkerPlan) return true;
                ++sent;
            }
            return false;
        }));
        return sent;
    }
    // (tank id, cell) of a plan.
    static std::vector<std::pair<int, int>> placed(const game::plan::Plan& p) {
        std::vector<std::pair<int, int>> out;
        for (const auto& set : p.tankSets) out.emplace_back(set.tankId, set.cell);
        return out;
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const std::string& e : s.takeEvents())
            if (e.rfind("0:post(", 0) == 0) out.push_back(e.substr(7, e.find('"', 8) - 7 + 1));
        return out;
    }

    test_support::ScreenFixture s;
    test_support::GameServer server;
    // Answers the kept confirmation through locals: GCC's vptr check misreads
    // a member-pointer call on the fixture's own members.
    void confirm(bool yes) {
        engine::EngineObject* target = confirmTarget;
        const engine::BoolHandler handler = confirmCallback;
        (target->*handler)(yes);
    }

    engine::EngineObject* confirmTarget = nullptr;
    engine::BoolHandler confirmCallback = nullptr;
};

}  // namespace tank_panels
