// The battle modes fought on the battle fixture against the scripted game
// server (see mode_battle_test.cpp): the tables, the strong own tanks and
// the heavy enemy tank, the login script and its answers, and the fight on
// screen from the preparation window's start button through the curtain and
// the HUD to the HUD's end of the battle; or, for a battle the preparation
// window refuses, from the window manager's start to the map's stop. Shared
// with the tests that drive the same battles through their windows.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "../../battlefield/tank/unit_fixture.h"
#include "../mission/mission_fixture.h"
#include "battle/prewar_start.h"
#include "battlefield/base_map.h"
#include "battlefield/battle_general.h"
#include "game/bag/bag_manager.h"
#include "game/battles/conquest_manager.h"
#include "game/battles/hard_manager.h"
#include "game/battles/rob_manager.h"
#include "game/plan/plan_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/record/game_record.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "game_server/server_script.h"
#include "login/logged_in_game.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "utils/config/stage_tables.h"
#include "windows/prewar_window.h"
#include "windows/result_window.h"

namespace mode_battle_test {

namespace proto = net::protocol::game;
using test_support::kFastTankId;
using test_support::kTankId;
using test_support::PrewarWindow;
using test_support::TableRow;

// The busy spinner takes its dimming flag, as the real one does.
using Spinner = test_support::RecordingWindow<ui::WindowId::JiaZai, bool>;
using StageResult = test_support::ResultWindow<ui::WindowId::YuanZhengJieSuan>;
using RobberyResult = test_support::ResultWindow<ui::WindowId::LueDuoJieSuan>;

constexpr int kPvpMap = 301, kRobberyMap = 302, kConquestMap = 303;
constexpr int kHardStage = 404;       // the fourth hard stage: one enemy tank
constexpr int kHeavyHardStage = 406;  // a hard stage of one heavy tank
constexpr int kRewardTool = 501;
constexpr int kStartCoins = 1000;
// A tank no own unit outlasts.
constexpr int kHeavyTankId = 20;
// The enemy's commander, and one without a row.
constexpr int kEnemyGeneral = 601, kUnknownGeneral = 699;
// One mission per mode, a condition each for battles, victories and the
// mode's own count.
constexpr int kPvpMission = 1, kConquestMission = 2, kHardMission = 3, kRobberyMission = 4;

// How the own side fares.
enum class Fight { Won, Lost, NoOwnUnits };
// What the map's stop names: 1 won, 2 lost.
inline int stopOf(Fight f) { return f == Fight::Won ? 1 : 2; }

template <class M>
test_support::ServerScript::Action send(const M& m) {
    return test_support::sendAction(m);
}

// A plan text: tanks (tank id, cell).
inline std::string planText(int id, std::vector<std::pair<int, int>> tanks) {
    std::string text = R"({"ispve":1,"planid":)" + std::to_string(id) + R"(,"tankset":[)";
    for (size_t n = 0; n < tanks.size(); ++n)
        text += (n ? "," : "") + std::string(R"({"tankid":)") + std::to_string(tanks[n].first) +
                R"(,"postion":)" + std::to_string(tanks[n].second) + "}";
    return text + "]}";
}

// A stored army of one tank on cell 2 (weak, or the heavy one), commanded by
// the enemy's general; a general without a row is left out.
inline boost::shared_ptr<proto::EnemyData> army(const std::string& userId, int tankId = kTankId) {
    auto e = net::protocol::makeRecord<proto::EnemyData>();
    e->id = userId;
    e->name = "Owner";
    auto t = net::protocol::makeRecord<proto::TankData>();
    t->userId = userId;
    t->tankId = tankId;
    t->level = 1;
    t->extra6 = 2;
    e->tanks.push_back(t);
    for (int generalId : {kEnemyGeneral, kUnknownGeneral}) {
        auto g = net::protocol::makeRecord<proto::GeneralData>();
        g->id = "9" + std::to_string(generalId);
        g->generalId = generalId;
        g->level = 3;
        g->skillLevel = 2;
        e->generals.push_back(g);
    }
    return e;
}
inline boost::shared_ptr<proto::EnemyData> army(const std::string& userId, Fight f) {
    return army(userId, f == Fight::Lost ? kHeavyTankId : kTankId);
}

// The answer to a won stage: coins and experience shown, one item with a
// row credited; a lost stage's names nothing.
inline boost::shared_ptr<proto::RaidData> stageReward(int stageId, bool won = true) {
    auto r = net::protocol::makeRecord<proto::RaidData>();
    r->stageId = stageId;
    if (!won) return r;
    r->stars = 3;
    r->coin = 400;
    r->experience = 60;
    for (auto [id, num] : {std::pair{kRewardTool, 2}, std::pair{9999, 1}}) {
        auto item = net::protocol::makeRecord<proto::StuffData>();
        item->id = id;
        item->num = num;
        r->items.push_back(item);
    }
    return r;
}

// The ladder opponent "88" ("Rival", on step 2, side 6) with a stored army of
// one tank on cell 3.
inline void ladderOpponent(proto::OnPvpData& opponent, int tankId = kTankId) {
    opponent.pvp->user = net::protocol::makeRecord<proto::PvpUser>();
    opponent.pvp->user->userId = "88";
    opponent.pvp->user->name = "Rival";
    opponent.pvp->user->pvpLevel = 2;
    opponent.pvp->user->border = 6;
    auto t = net::protocol::makeRecord<proto::PvpTankData>();
    t->tankId = tankId;
    t->level = 1;
    t->position = 3;
    opponent.pvp->tanks.push_back(t);
}

class ModeBattleTest : public test_support::UnitFixture {
protected:
    void SetUp() override {
        auto mapRow = [](int id, const std::string& enemies) {
            return test_support::gameRow(id, test_support::kFixtureMap, 1, 0,
                                         {{5, enemies}, {28, "0"}, {34, "1"}});
        };
        // Hard stages of one tank on cell 2, commanded by the enemy's general.
        auto hardRow = [](int id, int tankId) {
            return test_support::gameRow(id, test_support::kFixtureMap, 1, 0,
                                         {{5, std::to_string(tankId) + ";1;2_0"},
                                          {25, std::to_string(kEnemyGeneral) + ";3;1;2|" +
                                                   std::to_string(kUnknownGeneral) + ";1;1;1"},
                                          {28, "0"},
                                          {34, "1"}});
        };
        battle.gameRows += mapRow(kPvpMap, "") + mapRow(kRobberyMap, "") +
                           mapRow(kConquestMap, "") + hardRow(kHardStage, kTankId) +
                           hardRow(kHeavyHardStage, kHeavyTankId);
        battle.ini +=
            "PVPMap=301\nRobberyMap=302\nConquestMap=303\nHardMax=10\nHardBoxNeedStar=3;6;40\n"
            "HardTankStage=1|1|1|1|9\nContinuStarScore=3\nGeneralToTankRatios=1\n"
            "RobberyEnergyBackTime=300\nPVPDefAdd=1\n"
            "TankDefAdd=1.0\nAntiAtkFirstRat=1.0\nArtilleryDamage=1.0\nRatiosAim=1\n"
            "TankPowerLevel1=1\n";
        auto table = [this](const char* key, const std::vector<TableRow>& rows,
                            bool (utils::ConfigManager::*loader)()) {
            battle.addTable(key, test_support::tableText(key, rows), loader);
        };
        table("ToolCfg", {{{"c0", std::to_string(kRewardTool)}, {"c3", "10"}, {"c5", "1"}}},
              &utils::ConfigManager::loadToolCfg);
        table("LadderCfg",
              {{{"c0", "1"}, {"c2", "3"}, {"c3", "2"}, {"c4", "l1.png"}, {"c5", "1"}},
               {{"c0", "2"}, {"c2", "3"}, {"c3", "0"}, {"c4", "l2.png"}, {"c5", "1"}}},
              &utils::ConfigManager::loadLadderCfg);
        table("VipCfg", {{{"c0", "0"}, {"c11", "2"}, {"c12", "5"}}},
              &utils::ConfigManager::loadVipCfg);
        table("CompanyCfg", {{{"c0", "1"}, {"c4", "4"}}}, &utils::ConfigManager::loadCompanyCfg);
        // The stages' generals are read with the game rows.
        battle.addTable(
            "GeneralCfg",
            test_support::tableText("GeneralCfg", {{{"id", std::to_string(kEnemyGeneral)}}}),
            &utils::ConfigManager::loadGeneralCfg, true);
        table("MissionCfg",
              {mission_test::missionRow({kPvpMission, "PVP;PVP_VICTORY", "5;5"}),
               mission_test::missionRow({kConquestMission, "CONQUEST;CONQUEST_VICTORY", "5;5"}),
               mission_test::missionRow({kHardMission, "HARD;HARD_VICTORY;HARD_STAR", "5;5;50"}),
               mission_test::missionRow(
                   {kRobberyMission, "ROBBERY;ROBBERY_VICTORY;ROBBERY_MONEY", "5;5;1000"})},
              &utils::ConfigManager::loadMissionCfg);
        battle.loaders.push_back(&utils::ConfigManager::loadCountryCost);
        // Own tanks are strong, enemy tanks weak.
        for (TableRow& row : tanks)
            for (auto& [name, value] : row)
                if (name == "atk") value = "400";
        // The heavy tank never misses (the others' rows name no aim).
        TableRow heavy = tank(kHeavyTankId, 1, 0);
        for (auto& [name, value] : heavy)
            if (name == "hp" || name == "atk") value = "1000000";
        heavy.push_back({"aim", "1000"});
        tanks.push_back(heavy);

        for (auto reset :
             {&Spinner::reset, &StageResult::reset, &RobberyResult::reset, &PrewarWindow::reset})
            reset();
        ui::WindowManager::registerWindow<Spinner>();
        ui::WindowManager::registerWindow<StageResult>();
        ui::WindowManager::registerWindow<RobberyResult>();
        if (onScreen) {
            test_support::registerBattleScreens(battle);
        } else {
            ui::WindowManager::registerWindow<PrewarWindow>();
        }

        shotsFlyAsBullets();
        battle.data.emplace_back("config/TankCfg.txt", test_support::tableText("TankCfg", tanks));
        battle.data.emplace_back("config/SkillCfg.txt",
                                 test_support::tableText("SkillCfg", skills));
        battle.data.emplace_back("config/SoundCfg.txt",
                                 test_support::tableText("SoundCfg", sounds));
        ASSERT_NO_FATAL_FAILURE(battle.open());
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadSoundCfg() && config->loadBulletCfg() && config->loadSkillCfg() &&
                    config->loadTankCfg());
    }
    ~ModeBattleTest() override {
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    // After the login: the player, three own tanks, PvE plans 1 to 3, the
    // VIP record, and the mode's records; the mode's answers. Logs in and
    // accepts a mission of each mode.
    void logIn() {
        test_support::LoginOptions o;
        o.player = net::protocol::makeRecord<proto::PlayerData>();
        proto::PlayerData& player = *o.player;
        player.name = "Commander";
        player.level = 30;
        player.coin = kStartCoins;
        player.oil = 5;
        player.generalUnlock = 1;
        o.tanks = {{.id = "1", .tankId = kTankId, .level = 10},
                   {.id = "2", .tankId = kFastTankId, .level = 10},
                   {.id = "3", .tankId = kTankId, .level = 10}};
        proto::OnPlanData plans;
        plans.plan->pvePlanId = 1;
        plans.plan->lineupLevel = 1;
        const std::vector<std::pair<int, int>> army = {
            {kTankId, 0}, {kFastTankId, 2}, {kTankId, 4}};
        plans.plan->plan1 = planText(1, army);
        plans.plan->plan2 = planText(2, army);
        plans.plan->plan3 = planText(3, army);
        proto::OnLoadVipData vip;
        vip.vip->pvpTimes = 5;
        o.more = {send(plans), send(vip)};
        o.more.insert(o.more.end(), loginMore.begin(), loginMore.end());
        o.answers = answers;
        o.done = loginDone;
        ASSERT_NO_FATAL_FAILURE(test_support::logIn(server, battle.h, o));
        for (int id : {kPvpMission, kConquestMission, kHardMission, kRobberyMission})
            game::mission::MissionManager::getInstance()->acceptMission(id);
    }

    bool pumpUntil(const std::function<bool()>& done) {
        return test_support::pumpClientUntil(done);
    }

    template <class M>
    std::vector<std::unique_ptr<M>> received() {
        return test_support::receivedFrames<M>(server);
    }
    template <class M>
    bool waitFor(size_t n) {
        return pumpUntil([&] { return received<M>().size() >= n; });
    }

    // The battle on screen: the preparation window opened with the writer's
    // record (or already opened by the writer when there is none), its start
    // button tapped once the opening slide has ended, "Left_Tank" confirmed
    // when asked; the start request and its reply, the curtain and the HUD,
    // up to the HUD's outcome, whose end (the spinner and the manager's
    // finish, or the type's result window) follows on its own. The enemy's
    // commanders are kept in sideTwo as the battle starts. The outcome (1
    // won, 2 lost), 0 when the battle did not start or end.
    int fightOnScreen(const ui::PrewarData* record = nullptr) {
        if (test_support::startFromPreparation(battle, record) == nullptr) return 0;
        keepSideTwo();
        ui::window::ZhanDou* hud = ui::window::ZhanDou::instance;
        if (!battle.h.advanceUntil([hud] { return hud->getOutcome() != 0; }, 600.0)) return 0;
        return hud->getOutcome();
    }
    bool shown(ui::WindowId id) const { return battle.windows->isOpen(id); }
    void keepSideTwo() {
        sideTwo.clear();
        if (auto* commanders = battlefield::BattleGeneral::existingInstance())
            for (const GeneralSet* g : commanders->getGeneralList(2))
                sideTwo.push_back({g->id, g->level, g->skillLevel});
    }

    // For a battle the preparation window refuses (a plan without tanks):
    // the window manager's start of the battle (the map, then the manager),
    // then the loading window's run of the map, whose commanders of side 2
    // are kept in sideTwo; frames to the stop (1 won, 2 lost, 0 none).
    int fight(int type, int gameId, game::plan::Plan* plan) {
        battle.startBattle(type, gameId, plan);
        if (battle.map == nullptr) return 0;
        listen({"Map::BATTLE_STOP"});
        battle.h.seedRandom(test_support::kBattleSeed);
        battle.map->runWithMap(type, gameId, plan);
        keepSideTwo();
        for (int frame = 0; frame < 60 * 600 && posts.empty(); ++frame) battle.h.frame();
        return posts.empty() ? 0 : posts.back().value;
    }
    // The enemy's one unit stood on its record's cell, and its general, at
    // the record's levels, commanded side 2.
    void expectEnemy(int cell) const {
        ASSERT_EQ(units(2), 1);
        EXPECT_EQ(
            static_cast<battlefield::tank::_BaseTank*>(battle.map->getTanks(2)->objectAtIndex(0))
                ->getGridIndex(),
            cell);
        EXPECT_EQ(sideTwo, (std::vector<std::array<int, 3>>{{kEnemyGeneral, 3, 2}}));
    }

    // The HUD's part at the stop of a battle fought without it: the spinner,
    // then the manager's finish.
    static void spin() { ui::WindowManager::getInstance()->open(ui::WindowId::JiaZai); }
    static bool spinning() {
        return ui::WindowManager::getInstance()->isOpen(ui::WindowId::JiaZai);
    }

    static game::plan::Plan* plan(int id) {
        return game::plan::PlanManager::getInstance()->getPlan(id, true);
    }
    static std::vector<int> planTanks(int id) {
        std::vector<int> tanks;
        if (game::plan::Plan* p = plan(id))
            for (const auto& set : p->tankSets) tanks.push_back(set.tankId);
        return tanks;
    }
    // The side's units on the map, and those dead.
    int units(int team) const { return static_cast<int>(battle.map->getTanks(team)->count()); }
    int dead(int team) const {
        int n = 0;
        for (engine::EngineObject* o : *battle.map->getTanks(team))
            n += static_cast<battlefield::tank::_BaseTank*>(o)->isDead();
        return n;
    }
    static std::vector<int> missionValues(int id) { return mission_test::missionValues(id); }

    static net::GameClient* client() { return net::GameClient::getInstance(); }
    static game::Game& game() { return *game::Game::getInstance(); }

    test_support::GameServer server;
    std::vector<test_support::ServerScript::Action> loginMore;
    std::map<int, std::vector<test_support::ServerScript::Action>> answers;
    std::function<bool()> loginDone;
    std::vector<std::array<int, 3>> sideTwo;  // id, level, skill level
    // Set before SetUp: the preparation window, the curtain, the HUD and the
    // confirmation are the real ones (fightOnScreen), else 14 is a stand-in.
    bool onScreen = false;
};

}  // namespace mode_battle_test
