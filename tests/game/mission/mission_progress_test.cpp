// Mission progress: the hooks' events, the update rules, completion, the
// online tick, the battle walks, past progress on acceptance, and the wallet
// reporting to the book and the missions before it tests the amount.
#include <string>
#include <vector>

#include "engine/base/values.h"
#include "game/pve/pve_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "mission_fixture.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"

namespace {

namespace proto = net::protocol::game;
using game::mission::MissionManager;
using mission_test::MissionFixture;
using mission_test::serverMission;

class MissionProgressTest : public MissionFixture {};

TEST_F(MissionProgressTest, ARefusedDebitStillCountsAndACappedCreditCountsInFull) {
    loadMissions({{1, "USE_CASH", "100"}, {2, "GAIN_COIN", "5000"}}, "MaxCoin=1000\nMaxCash=500\n");
    game().initialize();
    ASSERT_EQ(missions()->acceptMission(1), 1);
    ASSERT_EQ(missions()->acceptMission(2), 1);
    proto::PlayerData data;
    data.cash = 50;
    data.coin = 900;
    game().update(data);
    auto posts = h.record(game().eventCentre(), {game::Game::CASH_UPDATE});
    EXPECT_EQ(game().subCash(80), game::Game::INVAILD_VALUE);
    EXPECT_EQ(game().getCash(), 50u);
    EXPECT_TRUE(posts.names().empty());
    EXPECT_EQ(book()->getUseCashNum(), 80);
    EXPECT_EQ(values(1), std::vector<int>{80});

    EXPECT_EQ(game().addCoin(300), 1000);
    EXPECT_EQ(book()->getGainCoinNum(), 300);
    EXPECT_EQ(values(2), std::vector<int>{300});
    // Industry and PvP money count nowhere.
    game().addIndustry(5);
    EXPECT_EQ(book()->getGainCoinNum(), 300);
}

TEST_F(MissionProgressTest, UnlocksFromTheServerCompleteOnTheThirdWithOneEvent) {
    loadMissions({{1, "UNLOCK_TANK", "3"}, {2, "UNLOCK_TANK_COUNTRY_2;UNLOCK_TANK_TYPE_2", "1;2"}});
    missions()->acceptMission(1);
    missions()->acceptMission(2);
    auto r = recordMissionEvents();
    auto unlock = [&](int tankId) { postTanks({{tankId, 1}}, 1); };
    unlock(101);
    unlock(101);  // an owned tank still counts
    EXPECT_EQ(values(1), std::vector<int>{2});
    EXPECT_EQ(values(2), (std::vector<int>{0, 2}));
    unlock(102);
    EXPECT_EQ(state(1), MissionManager::COMPLETE);
    EXPECT_EQ(values(1), std::vector<int>{3});
    // The country condition met, the type condition clamped earlier.
    EXPECT_EQ(state(2), MissionManager::COMPLETE);
    EXPECT_EQ(events(*r), (std::vector<std::string>{"COMPLETE:1", "COMPLETE:2"}));
    unlock(101);
    EXPECT_EQ(values(1), std::vector<int>{3});
    EXPECT_EQ(r->entries().size(), 2u);
}

TEST_F(MissionProgressTest, EachKindFollowsItsRule) {
    loadMissions({{1, "UPGRADE_GENERAL_TO", "10"},
                  {2, "PVP_RANK", "100"},
                  {3, "PVP_LEVEL", "5"},
                  {4, "UPGRADE_TANK_101", "5"},
                  {5, "UPGRADE_TANK", "3"},
                  {6, "LEVEL_UP;UPGRADE_TANK_TYPE_2", "2;9"}});
    for (int id = 1; id <= 6; ++id) missions()->acceptMission(id);
    GeneralConfig* general = generalCfg(301);
    MissionManager::upgradeGeneral(general, 3, 7);
    MissionManager::upgradeGeneral(general, 1, 6);
    EXPECT_EQ(values(1), std::vector<int>{7});
    MissionManager::upgradeGeneral(general, 5, 12);
    EXPECT_EQ(values(1), std::vector<int>{10});
    EXPECT_EQ(state(1), MissionManager::COMPLETE);

    // Rank and level: only equality completes.
    for (int rank : {120, 80}) {
        book()->addPvpRank(rank);
        MissionManager::changePvpRank();
        EXPECT_EQ(state(2), MissionManager::PROGRESS) << rank;
    }
    proto::RecordData server;
    server.pvpRank = 100;
    server.pvpLevel = 6;
    book()->update(server);
    MissionManager::changePvpRank();
    EXPECT_EQ(state(2), MissionManager::COMPLETE);
    EXPECT_EQ(state(3), MissionManager::PROGRESS);
    server.pvpLevel = 5;
    book()->update(server);
    MissionManager::changePvpRank();
    EXPECT_EQ(state(3), MissionManager::COMPLETE);

    // A tank's upgrade sets its level; without a subject every upgrade adds one.
    MissionManager::upgradeTank(tankCfg(101), 4);
    MissionManager::upgradeTank(tankCfg(102), 9);
    EXPECT_EQ(values(4), std::vector<int>{4});
    EXPECT_EQ(values(5), std::vector<int>{2});

    // A met condition stays met and clamped while the other is open.
    MissionManager::levelUp(3);
    MissionManager::levelUp(1);
    EXPECT_EQ(values(6), (std::vector<int>{2, 1}));
    EXPECT_EQ(missions()->getMission(6)->comps[0].done, 1);
    EXPECT_EQ(state(6), MissionManager::PROGRESS);
}

TEST_F(MissionProgressTest, TheOnlineTickWaitsForTheListAndOffersOneUnitPerCall) {
    loadMissions({{1, "ONLINE_TIME", "100"}});
    missions()->acceptMission(1);
    for (int i = 0; i < 20; ++i) missions()->run_once(0.25f);
    EXPECT_EQ(values(1), std::vector<int>{0});
    missions()->update(net::protocol::RecordList<proto::MissionData>{});
    ASSERT_TRUE(missions()->isListLoaded());
    for (int i = 0; i < 4; ++i) missions()->run_once(0.25f);
    EXPECT_EQ(values(1), std::vector<int>{0});  // exactly 1.0 is not above it
    missions()->run_once(0.25f);
    EXPECT_EQ(values(1), std::vector<int>{1});
    missions()->run_once(30.0f);  // a long pause gives one unit
    EXPECT_EQ(values(1), std::vector<int>{2});
    // The game root ticks the missions.
    game().run_once(2.0f);
    EXPECT_EQ(values(1), std::vector<int>{3});
}

TEST_F(MissionProgressTest, ACampaignResultOffersItsKindsInOrderAndCountsDestroyedTanks) {
    loadMissions({{1, "PVE", "1"},
                  {2, "PVE_VICTORY", "1"},
                  {3, "PVE_VICTORY_11", "1"},
                  {4, "CHAPTER", "1"},
                  {5, "DESTROY_TANK", "2"},
                  {6, "DESTROY_TANK_102", "2"},
                  {7, "DESTROY_TANK_TYPE_3", "2"},
                  {8, "DESTROY_TANK_COUNTRY_2", "2"},
                  {9, "DESTROY_TANK_MIX_COUNTRY_TYPE_23", "2"},
                  {10, "LAUNCH_GENERAL", "1"},
                  {11, "LAUNCH_GENERAL_301", "1"},
                  {12, "LAUNCH_GENERAL_COUNTRY_2", "1"},
                  {13, "PVE_VICTORY_12", "1"}});
    for (int id = 13; id >= 1; --id) missions()->acceptMission(id);
    auto r = recordMissionEvents();
    proto::PveResult result;
    result.stageId = 11;
    result.stars = 5;
    result.destroyedTanks = {102, 999, 102};
    result.generals = {301, 998};
    MissionManager::pve(result);
    // Missions were accepted from 13 down, so the order of completion is the
    // order of the offers, not of the list.
    EXPECT_EQ(events(*r), (std::vector<std::string>{"COMPLETE:1", "COMPLETE:2", "COMPLETE:3",
                                                    "COMPLETE:4", "COMPLETE:5", "COMPLETE:6",
                                                    "COMPLETE:7", "COMPLETE:8", "COMPLETE:9",
                                                    "COMPLETE:10", "COMPLETE:11", "COMPLETE:12"}));
    EXPECT_EQ(state(13), MissionManager::PROGRESS);
    EXPECT_EQ(book()->getDestroyTank(0, 0, 102), 2);
    EXPECT_EQ(book()->getDestroyTank(0, 0, 999), 0);

    // A result of a stage without a row does nothing.
    r->clear();
    result.stageId = 77;
    MissionManager::pve(result);
    EXPECT_TRUE(r->entries().empty());
    EXPECT_EQ(book()->getDestroyTank(0, 0, 102), 2);
}

TEST_F(MissionProgressTest, PastProgressCompletesDuringAcceptanceBeforeTheAcceptEvent) {
    loadMissions({{1, "GAIN_COIN", "1000", 1, 0, 0, 1},
                  {2, "DESTROY_TANK_MIX_COUNTRY_TYPE_23;DESTROY_TANK_MIX_COUNTRY_TYPE_12", "9;9", 1,
                   0, 0, 1},
                  {3, "GAIN_COIN", "1000"},
                  {4, "PVP_VICTORY", "5", 1, 0, 0, 1},
                  {5, "UNLOCK_TANK_101;UNLOCK_TANK_102", "1;1", 1, 0, 0, 1}});
    book()->addCoin(1200);
    book()->addDestroyTank(102);
    book()->addDestroyTank(102);
    book()->addDestroyTank(101);
    book()->addPvpWin();
    auto r = recordMissionEvents();
    EXPECT_EQ(missions()->acceptMission(1), 1);
    EXPECT_EQ(values(1), std::vector<int>{1000});
    EXPECT_EQ(events(*r), (std::vector<std::string>{"COMPLETE:1", "ACCEPT:1"}));
    missions()->acceptMission(2);
    EXPECT_EQ(values(2), (std::vector<int>{2, 1}));
    missions()->acceptMission(3);  // past progress not counted
    EXPECT_EQ(values(3), std::vector<int>{0});
    missions()->acceptMission(4);
    EXPECT_EQ(values(4), std::vector<int>{1});
    // A tank subject counts 1 when owned, else nothing.
    postTanks({{101, 1}}, 0);
    missions()->acceptMission(5);
    EXPECT_EQ(values(5), (std::vector<int>{1, 0}));
}

TEST_F(MissionProgressTest, ACompletionListenerMayAcceptMissionsWhileTheEventIsOffered) {
    std::vector<mission_test::MissionRow> rows;
    for (int id = 1; id <= 3; ++id) rows.push_back({id, "CHAT_WORLD", "1"});
    for (int id = 10; id <= 40; ++id) rows.push_back({id, "CHAT_WORLD", "5"});
    loadMissions(rows);
    for (int id = 1; id <= 3; ++id) missions()->acceptMission(id);
    struct Acceptor : engine::EngineObject {
        int next = 10;
        void onComplete(engine::EngineObject*) {
            for (int i = 0; i < 10; ++i) MissionManager::getInstance()->acceptMission(next++);
        }
    } acceptor;
    missions()->addEventListener(MissionManager::COMPLETE_MISSION_EVENT, &acceptor,
                                 engine::handler(&Acceptor::onComplete));
    MissionManager::chatWorld();
    missions()->removeEventListener(MissionManager::COMPLETE_MISSION_EVENT, &acceptor);
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(state(id), MissionManager::COMPLETE);
    // Missions accepted during the walk do not take the event that was offered.
    for (int id = 10; id <= 39; ++id) EXPECT_EQ(values(id), std::vector<int>{0}) << id;
    EXPECT_EQ(missions()->getMissionList().size(), 33u);
}

TEST_F(MissionProgressTest, ServerProgressLongerThanTheConditionsIsWalkedToTheShorter) {
    loadMissions({{1, "CHAT_WORLD", "2"}, {2, "CHAT_WORLD;SELL", "1;1"}});
    net::protocol::RecordList<proto::MissionData> list;
    list.push_back(serverMission(1, 0, {{0, 1}, {0, 0}, {0, 0}}));
    list.push_back(serverMission(2, 0, {{0, 0}}));
    missions()->update(list);
    MissionManager::chatWorld();
    EXPECT_EQ(state(1), MissionManager::COMPLETE);
    EXPECT_EQ(values(1), (std::vector<int>{2, 0, 0}));
    // A shorter list is walked as far as it goes.
    EXPECT_EQ(state(2), MissionManager::COMPLETE);
    EXPECT_EQ(values(2), std::vector<int>{1});
}

}  // namespace

namespace {

TEST_F(MissionProgressTest, NamingThePlayerCompletesTheBeginnersGuide) {
    loadMissions({{1, "COMPLETE_BEGINNERS_GUIDE", "1"}});
    missions()->acceptMission(1);
    game().setName("Commander");
    EXPECT_EQ(state(1), MissionManager::COMPLETE);
}

}  // namespace

namespace {

TEST_F(MissionProgressTest, OpeningAGeneralSlotReportsTheSlotsOpenAndTheCoinsSpent) {
    loadMissions({{1, "GENERAL_SLOT;USE_COIN", "5;500"}}, "GeneralUnlock2=0-2-100\n");
    missions()->acceptMission(1);
    proto::PlayerData data;
    data.coin = 150;
    game().update(data);
    game().setGeneralUnlock(1);
    ASSERT_TRUE(game().onGenPortUnlock());
    EXPECT_EQ(values(1), (std::vector<int>{1, 100}));
}

// The VIP level is read from the role's record, so a mission that counts
// history starts from it and one that does not starts from nothing.
TEST_F(MissionProgressTest, AVipMissionCountingHistoryStartsFromTheVipLevel) {
    loadMissions({{1, "VIP", "3", 1, 0, 0, 1}, {2, "VIP", "3"}}, "",
                 {{"VipCfg", {{{"c0", "0"}}, {{"c0", "1"}}, {{"c0", "2"}}}}});
    ASSERT_TRUE(utils::ConfigManager::getInstance()->loadVipCfg());
    proto::OnLoadVipData vip;
    vip.vip->vipLevel = 2;
    post(vip);
    ASSERT_EQ(game::role::RoleManager::getInstance()->getVipLevel(), 2);
    missions()->acceptMission(1);
    missions()->acceptMission(2);
    EXPECT_EQ(values(1), std::vector<int>{2});
    EXPECT_EQ(values(2), std::vector<int>{0});
    EXPECT_EQ(state(1), state(2));  // neither reached 3
}

}  // namespace
