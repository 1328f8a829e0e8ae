// Each battle mode fought headless on the battle fixture against the
// scripted game server, the test playing the screens' part: the start
// request, the battle's start on the map, the frames to the stop, the busy
// spinner and the manager's finish; the script answers as the server would.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../battlefield/tank/unit_fixture.h"
#include "battlefield/base_map.h"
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
constexpr int kHardStage = 404;  // the fourth hard stage: one enemy tank
constexpr int kRewardTool = 501;
constexpr int kStartCoins = 1000;

template <class M>
test_support::ServerScript::Action send(const M& m) {
    std::string bytes(static_cast<size_t>(m.size()), '\0');
    EXPECT_EQ(m.toBuffer(bytes.data(), static_cast<int>(bytes.size())), m.size());
    test_support::ServerScript::Action a;
    a.id = M::kId;
    a.body = bytes.substr(8);
    return a;
}

// A plan text: tanks (tank id, cell).
std::string planText(int id, std::vector<std::pair<int, int>> tanks) {
    std::string text = R"({"ispve":1,"planid":)" + std::to_string(id) + R"(,"tankset":[)";
    for (size_t n = 0; n < tanks.size(); ++n)
        text += (n ? "," : "") + std::string(R"({"tankid":)") + std::to_string(tanks[n].first) +
                R"(,"postion":)" + std::to_string(tanks[n].second) + "}";
    return text + "]}";
}

// A stored army of one weak tank on cell 2.
boost::shared_ptr<proto::EnemyData> weakArmy(const std::string& userId) {
    auto e = net::protocol::makeRecord<proto::EnemyData>();
    e->id = userId;
    e->name = "Owner";
    auto t = net::protocol::makeRecord<proto::TankData>();
    t->userId = userId;
    t->tankId = kTankId;
    t->level = 1;
    t->extra6 = 2;
    e->tanks.push_back(t);
    return e;
}

boost::shared_ptr<proto::RaidData> stageReward(int stageId) {
    auto r = net::protocol::makeRecord<proto::RaidData>();
    r->stageId = stageId;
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
        battle.gameRows += mapRow(kPvpMap, "") + mapRow(kRobberyMap, "") +
                           mapRow(kConquestMap, "") + mapRow(kHardStage, "1;1;2_0");
        battle.ini +=
            "PVPMap=301\nRobberyMap=302\nConquestMap=303\nHardMax=10\nHardBoxNeedStar=3;8;40\n"
            "HardTankStage=1|1|1|1|9\nContinuStarScore=3\nGeneralToTankRatios=1\n"
            "RobberyEnergyBackTime=300\nPVPDefAdd=1\n"
            "TankDefAdd=1.0\nAntiAtkFirstRat=1.0\nArtilleryDamage=1.0\n";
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
        battle.loaders.push_back(&utils::ConfigManager::loadCountryCost);
        // Own tanks are strong, enemy tanks weak.
        for (TableRow& row : tanks)
            for (auto& [name, value] : row)
                if (name == "atk") value = "400";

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
    // VIP record, and the mode's records; the mode's answers.
    test_support::ServerScript script() {
        proto::OnLoginError login;
        login.userId = "5001";
        proto::OnPlayerData player;
        player.player->id = "5001";
        player.player->name = "Commander";
        player.player->level = 30;
        player.player->coin = kStartCoins;
        player.player->oil = 5;
        player.player->generalUnlock = 1;
        proto::OnTankData tanks;
        for (auto [id, tankId] : {std::pair{"1", kTankId}, {"2", kFastTankId}, {"3", kTankId}}) {
            auto t = net::protocol::makeRecord<proto::TankData>();
            t->id = id;
            t->userId = "5001";
            t->tankId = tankId;
            t->level = 10;
            tanks.tanks.push_back(t);
        }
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

        test_support::ServerScript s;
        s.builtin = test_support::ServerScript::Builtin::Game;
        s.onFrame[proto::SendDoLogin::kId] = {send(login), send(player), send(tanks), send(plans),
                                              send(vip)};
        for (const auto& a : loginMore) s.onFrame[proto::SendDoLogin::kId].push_back(a);
        for (const auto& [id, actions] : answers) s.onFrame[id] = actions;
        return s;
    }

    void logIn() {
        test_support::installScript(server, script());
        const char* vip = proto::_EMSG_ServerEvent::getName(proto::OnLoadVipData::kId);
        auto heard = battle.h.record(client(), {vip});
        game().initialize();
        ASSERT_TRUE(client()->connect("127.0.0.1", server.port()));
        ASSERT_TRUE(pumpUntil([&] { return heard.count(vip) > 0; }));
        // The mode's records follow the VIP record.
        ASSERT_TRUE(pumpUntil([&] { return loginDone == nullptr || loginDone(); }));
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

    // The window manager's start of the battle (the manager first), then
    // the loading window's run of the map; frames to the stop (1 won).
    template <class Manager>
    int fight(int type, int gameId, game::plan::Plan* plan, Manager* manager) {
        manager->start(plan, battle.map);
        listen({"Map::BATTLE_STOP"});
        battle.h.seedRandom(test_support::kBattleSeed);
        battle.map->runWithMap(type, gameId, plan);
        for (int frame = 0; frame < 60 * 600 && posts.empty(); ++frame) battle.h.frame();
        return posts.empty() ? 0 : posts.back().value;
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
    // The enemy tanks destroyed the result names: one per enemy unit dead.
    int enemyDead() const {
        int dead = 0;
        for (engine::EngineObject* o : *battle.map->getTanks(2))
            dead += static_cast<battlefield::tank::_BaseTank*>(o)->isDead();
        return dead;
    }

    static net::GameClient* client() { return net::GameClient::getInstance(); }
    static game::Game& game() { return *game::Game::getInstance(); }

    test_support::GameServer server;
    std::vector<test_support::ServerScript::Action> loginMore;
    std::map<int, std::vector<test_support::ServerScript::Action>> answers;
    std::function<bool()> loginDone;
};

TEST_F(ModeBattleTest, AConquestStageWonOpensItsChestAndCreditsOnlyTheItems) {
    proto::OnLoadConquestData run;
    run.conquest->progress = 3;
    run.conquest->refreshNum = 1;
    for (const char* id : {"61", "62", "63"}) run.conquest->enemies.push_back(weakArmy(id));
    auto used = net::protocol::makeRecord<proto::IdNumData>();
    used->id = kTankId;
    used->num = 1;
    run.conquest->tankUsed.push_back(used);
    loginMore = {send(run)};
    proto::OnStartConquest started;
    proto::OnConquestOver over;
    over.reward = stageReward(kConquestMap);
    answers[proto::SendStartConquest::kId] = {send(started)};
    answers[proto::SendConquestOver::kId] = {send(over)};
    auto* conquest = game::battles::ConquestManager::getInstance();
    loginDone = [conquest] { return conquest->isLoaded(); };
    ASSERT_NO_FATAL_FAILURE(logIn());

    // The wheel: the stage's enemy, the start request, the spinner.
    conquest->setEnemy();
    ASSERT_EQ(conquest->getEnemyData(), conquest->getEnemyDataList()[2]);
    spin();
    client()->sendStartConquest(
        game::plan::PlanManager::getInstance()->getPlanTanks(plan(2), true, 0));
    ASSERT_TRUE(pumpUntil([] { return !spinning(); }));

    const size_t planFrames = received<proto::SendPlayerPlan>().size();
    ASSERT_EQ(fight(4, kConquestMap, plan(2), conquest), 1);
    // The enemy stood on its record's cell.
    ASSERT_EQ(battle.map->getTanks(2)->count(), 1u);
    EXPECT_EQ(static_cast<battlefield::tank::_BaseTank*>(battle.map->getTanks(2)->objectAtIndex(0))
                  ->getGridIndex(),
              2);
    spin();
    conquest->finish(true);
    ASSERT_TRUE(waitFor<proto::SendConquestOver>(1));
    ASSERT_TRUE(pumpUntil([] { return StageResult::posted.size() == 1; }));

    EXPECT_EQ(conquest->getRewardStatus()[0], 1);
    EXPECT_EQ(conquest->getProgress(), 4);
    EXPECT_EQ(conquest->getTankUsedNum(kTankId), 2);
    EXPECT_EQ(conquest->getTankUsedNum(kFastTankId), 1);
    EXPECT_EQ(planTanks(2), std::vector<int>{kFastTankId});
    EXPECT_EQ(received<proto::SendPlayerPlan>().size(), planFrames + 1);
    const auto overs = received<proto::SendConquestOver>();
    EXPECT_EQ(overs[0]->result->score, 1);
    EXPECT_EQ(overs[0]->result->destroyedTanks, std::vector<int>{kTankId});
    EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, kRewardTool), 2);
    EXPECT_EQ(game().getCoin(), static_cast<unsigned>(kStartCoins));
    EXPECT_FALSE(spinning());
    const PveOverData& shown = StageResult::posted[0];
    EXPECT_EQ(shown.coin, 400);
    EXPECT_EQ(shown.items.size(), 1u);
    EXPECT_EQ(StageResult::maps[0], battle.map);
}

TEST_F(ModeBattleTest, AHardStageWonIsGradedAddsItsStarsAndCleansThePlan) {
    proto::OnHardData run;
    run.hard->progress = 4;
    run.hard->star = 1;
    run.hard->rewardStatus = {2, 0, 0};
    for (int stage : {401, 402, 403, kHardStage, 405}) {
        auto s = net::protocol::makeRecord<proto::StuffData>();
        s->id = stage;
        run.hard->missionInfo.push_back(s);
    }
    loginMore = {send(run)};
    proto::OnStartHard started;
    proto::OnHardOver over;
    over.reward = stageReward(kHardStage);
    answers[proto::SendStartHard::kId] = {send(started)};
    answers[proto::SendHardOver::kId] = {send(over)};
    auto* hard = game::battles::HardManager::getInstance();
    loginDone = [hard] { return !hard->isEnemyEmpty(); };
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NE(hard->getEnemyData(), nullptr);

    spin();
    client()->sendStartHard(
        utils::ConfigManager::getInstance()->getGameCfg(kHardStage)->rowDigest.text());
    ASSERT_TRUE(pumpUntil([] { return !spinning(); }));
    ASSERT_EQ(fight(6, kHardStage, plan(3), hard), 1);
    int units = 0, dead = 0;
    for (engine::EngineObject* o : *battle.map->getTanks(1)) {
        ++units;
        dead += static_cast<battlefield::tank::_BaseTank*>(o)->isDead();
    }
    ASSERT_EQ(units, 3);
    const int percent = (units - dead) * 100 / units;
    const int grade = percent >= 80 ? 5 : percent >= 50 ? 4 : percent >= 30 ? 3 : 2;
    spin();
    hard->finish(true);
    ASSERT_TRUE(waitFor<proto::SendHardOver>(1));
    ASSERT_TRUE(pumpUntil([] { return StageResult::posted.size() == 1; }));

    EXPECT_EQ(received<proto::SendHardOver>()[0]->result->score, grade);
    EXPECT_EQ(hard->getProgress(), 5);
    EXPECT_EQ(hard->getStar(), 1 + grade);
    EXPECT_EQ(hard->getMissionInfo(3)->value, grade);
    EXPECT_EQ(hard->getRewardStatus()[0], 2) << "taken stays taken";
    EXPECT_EQ(hard->getRewardStatus()[1], 1 + grade >= 8 ? 1 : 0);
    EXPECT_EQ(hard->getRewardStatus()[2], 0);
    EXPECT_TRUE(planTanks(3).empty()) << "the next stage takes none of these tanks";
    EXPECT_EQ(game::bag::BagManager::getInstance()->getNum(10, kRewardTool), 2);
    EXPECT_EQ(game().getCoin(), static_cast<unsigned>(kStartCoins));
    EXPECT_FALSE(spinning());
}

TEST_F(ModeBattleTest, ARobberyFoughtAgainstTheFoundArmyCreditsTheLootOnce) {
    proto::OnSearchRobbery found;
    found.company = net::protocol::makeRecord<proto::CompanyData>();
    found.company->id = "71";
    found.company->userId = "42";
    found.company->companyId = 1;
    found.company->time = "0";
    proto::OnSearchEnemyData enemy;
    enemy.enemy = weakArmy("42");
    enemy.found = 1;
    proto::OnRobberyStart started;
    proto::OnRobberyOver over;
    over.moneyType = 2;
    over.money = 250;
    over.stars = 1;
    answers[proto::SendSearchRobbery::kId] = {send(found)};
    answers[proto::SendSearchEnemyData::kId] = {send(enemy)};
    answers[proto::SendRobberyStart::kId] = {send(started)};
    answers[proto::SendRobberyOver::kId] = {send(over)};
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
    ASSERT_EQ(fight(5, kRobberyMap, plan(1), rob), 1);
    spin();
    rob->finish(true);
    ASSERT_TRUE(waitFor<proto::SendRobberyOver>(1));
    ASSERT_TRUE(pumpUntil([] { return RobberyResult::posted.size() == 1; }));

    const auto overs = received<proto::SendRobberyOver>();
    EXPECT_EQ(overs[0]->targetUserId, "42");
    EXPECT_EQ(overs[0]->result->score, 1);
    EXPECT_EQ(game().getCoin(), static_cast<unsigned>(kStartCoins + 250));
    EXPECT_EQ(rob->getSearchData()->id, static_cast<game::RecordId>(-1));
    EXPECT_EQ(rob->getSearchData()->config, nullptr);
    EXPECT_FALSE(spinning());
    const PveOverData& shown = RobberyResult::posted[0];
    EXPECT_EQ(shown.stageId, 0);
    EXPECT_EQ(shown.stars, 1);
    EXPECT_EQ(shown.experience, 2);
    EXPECT_EQ(shown.coin, 250);
}

TEST_F(ModeBattleTest, ALadderBattleMovesTheStarsLocallyThenTakesTheServersStanding) {
    proto::OnPlayerPvpInfo standing;
    standing.info->level = 1;
    standing.info->star = 2;
    standing.info->contineWin = 0;
    loginMore = {send(standing)};
    proto::OnPvpData opponent;
    opponent.pvp->user = net::protocol::makeRecord<proto::PvpUser>();
    opponent.pvp->user->userId = "88";
    opponent.pvp->user->name = "Rival";
    auto t = net::protocol::makeRecord<proto::PvpTankData>();
    t->tankId = kTankId;
    t->level = 1;
    t->position = 3;
    opponent.pvp->tanks.push_back(t);
    proto::OnPlayerPvpInfo after;
    after.info->level = 2;
    after.info->star = 1;
    after.info->score = 1200;
    answers[proto::SendSearchPvpDataByUserId::kId] = {send(opponent)};
    answers[proto::SendPvpOver::kId] = {send(after)};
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
    ASSERT_EQ(fight(2, kPvpMap, plan(1), pvp), 1);
    EXPECT_EQ(game::role::RoleManager::getInstance()->getVipDataPtr()->pvpTimes, attempts - 1);
    ASSERT_EQ(battle.map->getTanks(2)->count(), 1u);
    EXPECT_EQ(static_cast<battlefield::tank::_BaseTank*>(battle.map->getTanks(2)->objectAtIndex(0))
                  ->getGridIndex(),
              3);

    const char* update = game::Game::PVP_UPDATE;
    auto heard = battle.h.record(client(), {update});
    pvp->finish(battle.map, true);
    // The star rule, locally: the third star completes level 1.
    EXPECT_EQ(pvp->getLevel(), 2);
    EXPECT_EQ(pvp->getStar(), 1);
    EXPECT_EQ(pvp->getUserList()[0].attacked, 1);
    EXPECT_EQ(game::record::GameRecord::getInstance()->getPvpNum(), 1);
    EXPECT_EQ(game::record::GameRecord::getInstance()->getPvpWinNum(), 1);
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
