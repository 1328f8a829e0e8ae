// Each battle mode fought headless on the battle fixture against the
// scripted game server, the test playing the screens' part: the start
// request, the battle's start on the map, the frames to the stop, the busy
// spinner and the manager's finish; the script answers as the server would.
// The own side wins with strong tanks against a weak army, loses against an
// army of one heavy tank, or fights with no tanks at all.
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

namespace {

namespace proto = net::protocol::game;
using test_support::kFastTankId;
using test_support::kTankId;
using test_support::PrewarWindow;
using test_support::TableRow;

using Spinner = test_support::RecordingWindow<ui::WindowId::JiaZai>;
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
int stopOf(Fight f) { return f == Fight::Won ? 1 : 2; }

// A plan text: tanks (tank id, cell).
std::string planText(int id, std::vector<std::pair<int, int>> tanks) {
    std::string text = R"({"ispve":1,"planid":)" + std::to_string(id) + R"(,"tankset":[)";
    for (size_t n = 0; n < tanks.size(); ++n)
        text += (n ? "," : "") + std::string(R"({"tankid":)") + std::to_string(tanks[n].first) +
                R"(,"postion":)" + std::to_string(tanks[n].second) + "}";
    return text + "]}";
}

// A stored army of one tank on cell 2 (weak, or the heavy one), commanded by
// the enemy's general; a general without a row is left out.
boost::shared_ptr<proto::EnemyData> army(const std::string& userId, int tankId = kTankId) {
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
boost::shared_ptr<proto::EnemyData> army(const std::string& userId, Fight f) {
    return army(userId, f == Fight::Lost ? kHeavyTankId : kTankId);
}

// The answer to a won stage: coins and experience shown, one item with a
// row credited; a lost stage's names nothing.
boost::shared_ptr<proto::RaidData> stageReward(int stageId, bool won = true) {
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
              {{{"c0", "1"}, {"c2", "3"}, {"c3", "2"}, {"c5", "1"}},
               {{"c0", "2"}, {"c2", "3"}, {"c3", "0"}, {"c5", "1"}}},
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
        ui::WindowManager::registerWindow<PrewarWindow>();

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
        o.more = {test_support::sendAction(plans), test_support::sendAction(vip)};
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

    // The window manager's start of the battle (the map, then the manager),
    // then the loading window's run of the map, whose commanders of side 2
    // are kept in sideTwo; frames to the stop (1 won, 2 lost, 0 none).
    int fight(int type, int gameId, game::plan::Plan* plan) {
        battle.startBattle(type, gameId, plan);
        if (battle.map == nullptr) return 0;
        listen({"Map::BATTLE_STOP"});
        battle.h.seedRandom(test_support::kBattleSeed);
        battle.map->runWithMap(type, gameId, plan);
        sideTwo.clear();
        if (auto* commanders = battlefield::BattleGeneral::existingInstance())
            for (const GeneralSet* g : commanders->getGeneralList(2))
                sideTwo.push_back({g->id, g->level, g->skillLevel});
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

    // The HUD's part at the stop: the spinner, then the manager's finish.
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
};

// A mode's battle fought to each outcome of its table.
template <class Case>
class ModeOutcomeTest : public ModeBattleTest, public ::testing::WithParamInterface<Case> {};
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Conquest: stage 3 of a run whose chest 1 is taken; plan 2 names tank 1
// twice and tank 2 once, and tank 1 fought once before.
struct ConquestCase {
    const char* name;
    Fight fight;
    int progress;                // after the battle
    int chest0;                  // the chest of stage 3
    int tankUses, fastUses;      // tank 1's and tank 2's uses after
    std::vector<int> planAfter;  // plan 2's tanks after
    int items;                   // the reward tool credited by the answer
};
void PrintTo(const ConquestCase& c, std::ostream* os) { *os << c.name; }
using ConquestBattleTest = ModeOutcomeTest<ConquestCase>;

TEST_P(ConquestBattleTest, AStageFoughtCountsItsTanksOnceCleansThePlanAndMovesOnlyWhenWon) {
    const ConquestCase& c = GetParam();
    const bool won = c.fight == Fight::Won;
    proto::OnLoadConquestData run;
    run.conquest->progress = 3;
    run.conquest->refreshNum = 1;
    run.conquest->rewardStatus = {0, 2};
    run.conquest->enemies = {army("61"), army("62"), army("63", c.fight)};
    auto used = net::protocol::makeRecord<proto::IdNumData>();
    used->id = kTankId;
    used->num = 1;
    run.conquest->tankUsed.push_back(used);
    loginMore = {test_support::sendAction(run)};
    proto::OnStartConquest started;
    proto::OnConquestOver over;
    over.reward = stageReward(kConquestMap, won);
    answers[proto::SendStartConquest::kId] = {test_support::sendAction(started)};
    answers[proto::SendConquestOver::kId] = {test_support::sendAction(over)};
    auto* conquest = game::battles::ConquestManager::getInstance();
    loginDone = [conquest] { return conquest->isLoaded(); };
    ASSERT_NO_FATAL_FAILURE(logIn());
    if (c.fight == Fight::NoOwnUnits) plan(2)->tankSets.clear();
    plan(2)->buffId = 3;  // a battle buff bought for the battle

    // The wheel: the stage's enemy, the start request, the spinner.
    conquest->setEnemy();
    ASSERT_EQ(conquest->getEnemyData(), conquest->getEnemyDataList()[2]);
    spin();
    client()->sendStartConquest(
        game::plan::PlanManager::getInstance()->getPlanTanks(plan(2), true, 0));
    ASSERT_TRUE(pumpUntil([] { return !spinning(); }));

    const size_t planFrames = received<proto::SendPlayerPlan>().size();
    ASSERT_EQ(fight(4, kConquestMap, plan(2)), stopOf(c.fight));
    ASSERT_NO_FATAL_FAILURE(expectEnemy(2));
    EXPECT_EQ(dead(2), won ? 1 : 0);
    EXPECT_EQ(dead(1), won ? 0 : units(1)) << "lost when every own unit is dead";
    spin();
    conquest->finish(won);
    ASSERT_TRUE(waitFor<proto::SendConquestOver>(1));
    ASSERT_TRUE(pumpUntil([] { return StageResult::posted.size() == 1; }));

    EXPECT_EQ(conquest->getProgress(), c.progress);
    EXPECT_EQ(conquest->getRewardStatus(),
              (game::battles::ConquestManager::Chests{c.chest0, 2, 0, 0, 0}));
    EXPECT_EQ(conquest->getTankUsedNum(kTankId), c.tankUses);
    EXPECT_EQ(conquest->getTankUsedNum(kFastTankId), c.fastUses);
    EXPECT_EQ(planTanks(2), c.planAfter);
    EXPECT_EQ(received<proto::SendPlayerPlan>().size(), planFrames + 1);
    EXPECT_EQ(plan(2)->buffId, 0) << "won or lost, the battle buff is used up";
    const auto overs = received<proto::SendConquestOver>();
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_EQ(overs[0]->result->score, won ? 1 : 0);
    EXPECT_EQ(overs[0]->result->destroyedTanks,
              won ? std::vector<int>{kTankId} : std::vector<int>{});
    EXPECT_EQ(missionValues(kConquestMission), (std::vector<int>{1, won ? 1 : 0}));
    EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, kRewardTool), c.items);
    EXPECT_EQ(game().getCoin(), static_cast<unsigned>(kStartCoins));
    EXPECT_FALSE(spinning());
    const PveOverData& shown = StageResult::posted[0];
    EXPECT_EQ(shown.coin, won ? 400 : 0);
    EXPECT_EQ(shown.items.size(), won ? 1u : 0u);
    EXPECT_EQ(StageResult::maps[0], battle.map);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Outcomes, ConquestBattleTest, ::testing::Values(
    //           name          fight           progress chest0 uses  plan 2 after  items
    ConquestCase{"Won",        Fight::Won,        4, 1,     2, 1, {kFastTankId}, 2},
    ConquestCase{"Lost",       Fight::Lost,       3, 0,     2, 1, {kFastTankId}, 0},
    ConquestCase{"NoOwnUnits", Fight::NoOwnUnits, 3, 0,     1, 0, {},            0}),
    caseName<ConquestCase>);
// clang-format on

// Hard stages: stage 4 of a run with 1 star and chest 0 taken, fought with
// plan 3; the next stage allows none of its tanks. The screen finishes with
// the map's result, or claims a win the map did not give.
struct HardCase {
    const char* name;
    Fight fight;
    int stage;       // the fourth stage's row
    bool finishWon;  // what finish is told
};
void PrintTo(const HardCase& c, std::ostream* os) { *os << c.name; }
using HardBattleTest = ModeOutcomeTest<HardCase>;

TEST_P(HardBattleTest, AStageWonIsGradedAddsItsStarsAndCleansThePlanALossChangesNothing) {
    const HardCase& c = GetParam();
    const bool won = c.finishWon;
    proto::OnHardData run;
    run.hard->progress = 4;
    run.hard->star = 1;
    run.hard->rewardStatus = {2, 0, 0};
    for (int stage : {401, 402, 403, c.stage, 405}) {
        auto s = net::protocol::makeRecord<proto::StuffData>();
        s->id = stage;
        run.hard->missionInfo.push_back(s);
    }
    loginMore = {test_support::sendAction(run)};
    proto::OnStartHard started;
    proto::OnHardOver over;
    over.reward = stageReward(c.stage, won);
    answers[proto::SendStartHard::kId] = {test_support::sendAction(started)};
    answers[proto::SendHardOver::kId] = {test_support::sendAction(over)};
    auto* hard = game::battles::HardManager::getInstance();
    loginDone = [hard] { return !hard->isEnemyEmpty(); };
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NE(hard->getEnemyData(), nullptr);
    if (c.fight == Fight::NoOwnUnits) plan(3)->tankSets.clear();
    plan(3)->buffId = 3;
    const std::vector<int> planBefore = planTanks(3);
    const size_t planFrames = received<proto::SendPlayerPlan>().size();

    spin();
    client()->sendStartHard(
        utils::ConfigManager::getInstance()->getGameCfg(c.stage)->rowDigest.text());
    ASSERT_TRUE(pumpUntil([] { return !spinning(); }));
    ASSERT_EQ(fight(6, c.stage, plan(3)), stopOf(c.fight));
    ASSERT_NO_FATAL_FAILURE(expectEnemy(2));
    ASSERT_EQ(units(1), static_cast<int>(planBefore.size()));
    // The share of own units alive grades a win; none alive, none at all, 0.
    const int percent = units(1) > 0 ? (units(1) - dead(1)) * 100 / units(1) : 0;
    EXPECT_EQ(percent, c.fight == Fight::Won ? 100 : 0);
    const int grade = !won || percent == 0 ? 0
                      : percent >= 80      ? 5
                      : percent >= 50      ? 4
                      : percent >= 30      ? 3
                                           : 2;
    spin();
    hard->finish(won);
    ASSERT_TRUE(waitFor<proto::SendHardOver>(1));
    ASSERT_TRUE(pumpUntil([] { return StageResult::posted.size() == 1; }));

    const auto overs = received<proto::SendHardOver>();
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_EQ(overs[0]->result->score, grade);
    EXPECT_EQ(hard->getProgress(), won ? 5 : 4);
    EXPECT_EQ(hard->getStar(), 1 + grade);
    EXPECT_EQ(hard->getMissionInfo(3)->value, grade);
    EXPECT_EQ(hard->getRewardStatus()[0], 2) << "taken stays taken";
    EXPECT_EQ(hard->getRewardStatus()[1], 1 + grade >= 6 ? 1 : 0) << "reached: claimable";
    EXPECT_EQ(hard->getRewardStatus()[2], 0);
    // The next stage takes none of these tanks: a win cleans the plan.
    EXPECT_EQ(planTanks(3), won ? std::vector<int>{} : planBefore);
    EXPECT_EQ(plan(3)->buffId, won ? 0 : 3);
    EXPECT_EQ(received<proto::SendPlayerPlan>().size(), planFrames + (won ? 1 : 0));
    EXPECT_EQ(missionValues(kHardMission), (std::vector<int>{1, grade > 0 ? 1 : 0, grade}));
    EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, kRewardTool), won ? 2 : 0);
    EXPECT_EQ(game().getCoin(), static_cast<unsigned>(kStartCoins));
    EXPECT_FALSE(spinning());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, HardBattleTest,
                         ::testing::Values(HardCase{"Won", Fight::Won, kHardStage, true},
                                           HardCase{"Lost", Fight::Lost, kHeavyHardStage, false},
                                           HardCase{"WonWithoutOwnUnits", Fight::NoOwnUnits,
                                                    kHardStage, true}),
                         caseName<HardCase>);

// Robbery: the search finds company 71 of owner 42, whose army is fought;
// the answer's loot (none when lost) in coins.
struct RobberyCase {
    const char* name;
    Fight fight;
    int money, stars;  // the answer's loot and grade
};
void PrintTo(const RobberyCase& c, std::ostream* os) { *os << c.name; }
using RobberyBattleTest = ModeOutcomeTest<RobberyCase>;

TEST_P(RobberyBattleTest, ARobberyFoughtSendsItsResultOnceAndCreditsTheLootOnce) {
    const RobberyCase& c = GetParam();
    const bool won = c.fight == Fight::Won;
    proto::OnSearchRobbery found;
    found.company = net::protocol::makeRecord<proto::CompanyData>();
    found.company->id = "71";
    found.company->userId = "42";
    found.company->companyId = 1;
    found.company->time = "0";
    proto::OnSearchEnemyData enemy;
    enemy.enemy = army("42", c.fight);
    enemy.found = 1;
    proto::OnRobberyStart started;
    proto::OnRobberyOver over;
    over.moneyType = 2;
    over.money = c.money;
    over.stars = c.stars;
    answers[proto::SendSearchRobbery::kId] = {test_support::sendAction(found)};
    answers[proto::SendSearchEnemyData::kId] = {test_support::sendAction(enemy)};
    answers[proto::SendRobberyStart::kId] = {test_support::sendAction(started)};
    answers[proto::SendRobberyOver::kId] = {test_support::sendAction(over)};
    ASSERT_NO_FATAL_FAILURE(logIn());
    auto* rob = game::battles::RobManager::getInstance();

    ASSERT_TRUE(rob->searchCompany());
    ASSERT_TRUE(pumpUntil([rob] { return rob->getSearchData()->ownerId == 42; }));
    spin();
    client()->sendSearchEnemyData(game::recordIdText(rob->getSearchData()->ownerId), 1);
    ASSERT_TRUE(pumpUntil([] { return PrewarWindow::posted.size() == 1; }));
    EXPECT_EQ(PrewarWindow::posted[0].battleType, 5);
    EXPECT_EQ(PrewarWindow::posted[0].gameId, kRobberyMap);
    ASSERT_NE(rob->getEnemyData(), nullptr);

    spin();
    client()->sendRobberyStart("42");
    ASSERT_TRUE(pumpUntil([] { return !spinning(); }));
    ASSERT_EQ(fight(5, kRobberyMap, plan(1)), stopOf(c.fight));
    ASSERT_NO_FATAL_FAILURE(expectEnemy(2));
    spin();
    plan(1)->buffId = 3;
    const size_t planFrames = received<proto::SendPlayerPlan>().size();
    rob->finish(won);
    ASSERT_TRUE(waitFor<proto::SendRobberyOver>(1));
    // Won or lost, plan 1's battle buff is used up and the plan saved.
    ASSERT_TRUE(waitFor<proto::SendPlayerPlan>(planFrames + 1));
    EXPECT_EQ(plan(1)->buffId, 0);
    ASSERT_TRUE(pumpUntil([] { return RobberyResult::posted.size() == 1; }));

    const auto overs = received<proto::SendRobberyOver>();
    ASSERT_EQ(overs.size(), 1u);
    EXPECT_EQ(overs[0]->targetUserId, "42");
    EXPECT_EQ(overs[0]->result->score, won ? 1 : 0);
    EXPECT_EQ(game().getCoin(), static_cast<unsigned>(kStartCoins + c.money));
    EXPECT_EQ(missionValues(kRobberyMission), (std::vector<int>{1, won ? 1 : 0, c.money}));
    // The target can be robbed once.
    EXPECT_EQ(rob->getSearchData()->id, static_cast<game::RecordId>(-1));
    EXPECT_EQ(rob->getSearchData()->config, nullptr);
    EXPECT_FALSE(spinning());
    const PveOverData& shown = RobberyResult::posted[0];
    EXPECT_EQ(shown.stageId, 0);
    EXPECT_EQ(shown.stars, c.stars);
    EXPECT_EQ(shown.experience, 2);
    EXPECT_EQ(shown.coin, c.money);
    EXPECT_TRUE(shown.items.empty());
    EXPECT_EQ(RobberyResult::maps[0], battle.map);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RobberyBattleTest,
                         ::testing::Values(RobberyCase{"Won", Fight::Won, 250, 1},
                                           RobberyCase{"Lost", Fight::Lost, 0, 0}),
                         caseName<RobberyCase>);

TEST_F(ModeBattleTest, ALadderBattleMovesTheStarsLocallyThenTakesTheServersStanding) {
    proto::OnPlayerPvpInfo standing;
    standing.info->level = 1;
    standing.info->star = 2;
    standing.info->contineWin = 0;
    loginMore = {test_support::sendAction(standing)};
    proto::OnPvpData opponent;
    opponent.pvp->user = net::protocol::makeRecord<proto::PvpUser>();
    opponent.pvp->user->userId = "88";
    opponent.pvp->user->name = "Rival";
    auto t = net::protocol::makeRecord<proto::PvpTankData>();
    t->tankId = kTankId;
    t->level = 1;
    t->position = 3;
    opponent.pvp->tanks.push_back(t);
    for (int generalId : {kEnemyGeneral, 0}) {  // a general of id 0 is none
        auto g = net::protocol::makeRecord<proto::PvpGeneralData>();
        g->generalId = generalId;
        g->level = 3;
        g->skillLevel = 2;
        opponent.pvp->generals.push_back(g);
    }
    proto::OnPlayerPvpInfo after;
    after.info->level = 2;
    after.info->star = 1;
    after.info->score = 1200;
    answers[proto::SendSearchPvpDataByUserId::kId] = {test_support::sendAction(opponent)};
    answers[proto::SendPvpOver::kId] = {test_support::sendAction(after)};
    auto* pvp = game::pvp::PvpManager::getInstance();
    loginDone = [pvp] { return pvp->getStar() == 2; };
    ASSERT_NO_FATAL_FAILURE(logIn());

    net::protocol::RecordList<proto::PvpUser> candidates;
    candidates.push_back(net::protocol::makeRecord<proto::PvpUser>());
    candidates[0]->userId = "88";
    pvp->updateUserList(candidates);
    client()->sendSearchPvpDataByUserId("88");
    ASSERT_TRUE(pumpUntil([] { return PrewarWindow::posted.size() == 1; }));
    EXPECT_EQ(PrewarWindow::posted[0].battleType, 2);
    EXPECT_EQ(PrewarWindow::posted[0].gameId, kPvpMap);

    const int attempts = game::role::RoleManager::getInstance()->getVipDataPtr()->pvpTimes;
    ASSERT_EQ(fight(2, kPvpMap, plan(1)), 1);
    ASSERT_NO_FATAL_FAILURE(expectEnemy(3));
    EXPECT_EQ(game::role::RoleManager::getInstance()->getVipDataPtr()->pvpTimes, attempts - 1);

    const char* update = game::Game::PVP_UPDATE;
    auto heard = battle.h.record(client(), {update});
    plan(1)->buffId = 3;
    const size_t planFrames = received<proto::SendPlayerPlan>().size();
    pvp->finish(battle.map, true);
    ASSERT_TRUE(waitFor<proto::SendPlayerPlan>(planFrames + 1));
    EXPECT_EQ(plan(1)->buffId, 0);
    // The star rule, locally: the third star completes level 1.
    EXPECT_EQ(pvp->getLevel(), 2);
    EXPECT_EQ(pvp->getStar(), 1);
    EXPECT_EQ(pvp->getUserList()[0].attacked, 1);
    EXPECT_EQ(game::record::GameRecord::getInstance()->getPvpNum(), 1);
    EXPECT_EQ(game::record::GameRecord::getInstance()->getPvpWinNum(), 1);
    EXPECT_EQ(missionValues(kPvpMission), (std::vector<int>{1, 1}));
    ASSERT_TRUE(waitFor<proto::SendPvpOver>(1));
    ASSERT_TRUE(pumpUntil([&] { return heard.count(update) > 0; }));
    const auto overs = received<proto::SendPvpOver>();
    EXPECT_EQ(overs[0]->opponentId, "88");
    EXPECT_EQ(overs[0]->pvpResult->score, 1);
    EXPECT_EQ(overs[0]->pvpResult->destroyedTanks, std::vector<int>{kTankId});
    EXPECT_EQ(pvp->getScore(), 1200);
    EXPECT_EQ(heard.count(update), 1u);
}

}  // namespace
