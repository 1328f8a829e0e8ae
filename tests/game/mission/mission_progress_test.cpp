// Mission progress: the hooks' events, the update rules, completion, the
// online tick, the battle walks, past progress on acceptance, and the wallet
// reporting to the book and the missions before it tests the amount.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/values.h"
#include "game/pve/pve_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "mission_fixture.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"
#include "utils/config/army_tables.h"

namespace {

namespace proto = net::protocol::game;
using game::mission::MissionManager;
using mission_test::MissionFixture;
using mission_test::serverMission;

// Tests how events in the game become progress on held missions. A test loads mission rows,
// accepts them, then triggers a hook, a wallet change, a server message or a tick, and compares
// the values, states and events that result. Missions that count history are the exception: the
// book, the roster or the role record must be filled before acceptance, because that is when their
// starting value is read. The two table-driven tests near the end go through many condition kinds,
// one for the hooks and one for the starting values.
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
    // Recording starts after the wallet has been filled, so an update posted below could come only
    // from the refused debit.
    auto posts = h.record(game().eventCentre(), {game::Game::CASH_UPDATE});
    // 80 is asked of 50 cash. The wallet refuses and posts nothing, but the spending is reported
    // before the amount is tested, so the book and mission 1 both show the full 80.
    EXPECT_EQ(game().subCash(80), game::Game::INVAILD_VALUE);
    EXPECT_EQ(game().getCash(), 50u);
    EXPECT_TRUE(posts.names().empty());
    EXPECT_EQ(book()->getUseCashNum(), 80);
    EXPECT_EQ(values(1), std::vector<int>{80});

    // 900 + 300 would be 1200, so the wallet stops at the cap of 1000. The book and mission 2 take
    // the 300 asked for, not the 100 that fitted.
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
    // With partial set to 1 the message counts as an unlock; the same helper with 0 delivers a
    // roster, as the acceptance test further down uses it.
    auto unlock = [&](int tankId) { postTanks({{tankId, 1}}, 1); };
    unlock(101);
    unlock(101);  // an owned tank still counts
    EXPECT_EQ(values(1), std::vector<int>{2});
    // Tank 101 is of country 1 and type 2, so both unlocks went to the second condition and none
    // to the first.
    EXPECT_EQ(values(2), (std::vector<int>{0, 2}));
    // Tank 102 is of country 2. This one message brings mission 1 to its third unlock and meets
    // the last open condition of mission 2, so both complete here, in list order.
    unlock(102);
    EXPECT_EQ(state(1), MissionManager::COMPLETE);
    EXPECT_EQ(values(1), std::vector<int>{3});
    // The country condition met, the type condition clamped earlier.
    EXPECT_EQ(state(2), MissionManager::COMPLETE);
    EXPECT_EQ(events(*r), (std::vector<std::string>{"COMPLETE:1", "COMPLETE:2"}));
    // A complete mission takes no more progress: the value stays at 3 and no further event is
    // posted.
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
    // The hook gets the levels gained and the level reached. UPGRADE_GENERAL_TO looks at the
    // second and keeps the highest: 7 stays when 6 follows, and 12 is then clamped to the target
    // of 10.
    MissionManager::upgradeGeneral(general, 3, 7);
    MissionManager::upgradeGeneral(general, 1, 6);
    EXPECT_EQ(values(1), std::vector<int>{7});
    MissionManager::upgradeGeneral(general, 5, 12);
    EXPECT_EQ(values(1), std::vector<int>{10});
    EXPECT_EQ(state(1), MissionManager::COMPLETE);

    // Rank and level: only equality completes.
    for (int rank : {120, 80}) {
        // 120 and 80 lie on either side of the target of 100, so a comparison by at least or by at
        // most would complete the mission on one of them.
        book()->addPvpRank(rank);
        MissionManager::changePvpRank();
        EXPECT_EQ(state(2), MissionManager::PROGRESS) << rank;
    }
    proto::RecordData server;
    server.pvpRank = 100;
    server.pvpLevel = 6;
    // The book has to be updated before the hook runs, because changePvpRank takes no argument and
    // offers the rank and the level that the book holds.
    book()->update(server);
    MissionManager::changePvpRank();
    EXPECT_EQ(state(2), MissionManager::COMPLETE);
    // Level 6 is past the target of 5 and still does not complete the mission; the exact 5 below
    // does.
    EXPECT_EQ(state(3), MissionManager::PROGRESS);
    server.pvpLevel = 5;
    book()->update(server);
    MissionManager::changePvpRank();
    EXPECT_EQ(state(3), MissionManager::COMPLETE);

    // A tank's upgrade sets its level; without a subject every upgrade adds one.
    MissionManager::upgradeTank(tankCfg(101), 4);
    // Tank 102 is not the subject of mission 4, which stays at the 4 set for tank 101. Mission 5
    // has no subject and counts upgrades, so two calls give 2 whatever the levels are.
    MissionManager::upgradeTank(tankCfg(102), 9);
    EXPECT_EQ(values(4), std::vector<int>{4});
    EXPECT_EQ(values(5), std::vector<int>{2});

    // A met condition stays met and clamped while the other is open.
    MissionManager::levelUp(3);
    MissionManager::levelUp(1);
    // Level 3 was clamped to the target of 2, and the later level 1 does not pull it back. The 1
    // beside it comes from the upgrade of tank 101, which is of type 2.
    EXPECT_EQ(values(6), (std::vector<int>{2, 1}));
    EXPECT_EQ(missions()->getMission(6)->comps[0].done, 1);
    EXPECT_EQ(state(6), MissionManager::PROGRESS);
}

TEST_F(MissionProgressTest, TheOnlineTickWaitsForTheListAndOffersOneUnitPerCall) {
    loadMissions({{1, "ONLINE_TIME", "100"}});
    missions()->acceptMission(1);
    // Five seconds pass before the server's list has arrived. They are not saved up either: the
    // four ticks after the list still give 0.
    for (int i = 0; i < 20; ++i) missions()->run_once(0.25f);
    EXPECT_EQ(values(1), std::vector<int>{0});
    // An empty list is enough to mark the list as loaded, and it leaves the mission accepted
    // locally in place.
    missions()->update(net::protocol::RecordList<proto::MissionData>{});
    ASSERT_TRUE(missions()->isListLoaded());
    // 0.25 has an exact binary form, so four ticks add up to exactly 1.0 and the boundary can be
    // tested without rounding.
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
    // Accepting from 13 down makes the list order the reverse of the ids, so completion in rising
    // order cannot come from walking the list.
    for (int id = 13; id >= 1; --id) missions()->acceptMission(id);
    auto r = recordMissionEvents();
    proto::PveResult result;
    result.stageId = 11;
    result.stars = 5;
    // Tank 102 is listed twice and brings each of the DESTROY_TANK missions to its target of 2.
    // 999 has no row and is skipped without stopping the walk, so the second 102 still counts.
    result.destroyedTanks = {102, 999, 102};
    result.generals = {301, 998};
    MissionManager::pve(result);
    // Missions were accepted from 13 down, so the order of completion is the
    // order of the offers, not of the list.
    EXPECT_EQ(events(*r), (std::vector<std::string>{"COMPLETE:1", "COMPLETE:2", "COMPLETE:3",
                                                    "COMPLETE:4", "COMPLETE:5", "COMPLETE:6",
                                                    "COMPLETE:7", "COMPLETE:8", "COMPLETE:9",
                                                    "COMPLETE:10", "COMPLETE:11", "COMPLETE:12"}));
    // Mission 13 names stage 12, and the battle was won on stage 11.
    EXPECT_EQ(state(13), MissionManager::PROGRESS);
    EXPECT_EQ(book()->getDestroyTank(0, 0, 102), 2);
    EXPECT_EQ(book()->getDestroyTank(0, 0, 999), 0);

    // A result of a stage without a row does nothing.
    r->clear();
    // The result still lists the destroyed tanks, but an unknown stage stops the hook before
    // anything is counted, so the book stays at 2 for tank 102.
    result.stageId = 77;
    MissionManager::pve(result);
    EXPECT_TRUE(r->entries().empty());
    EXPECT_EQ(book()->getDestroyTank(0, 0, 102), 2);
}

TEST_F(MissionProgressTest, PastProgressCompletesDuringAcceptanceBeforeTheAcceptEvent) {
    // The last number of a row is countHistory. Missions 1 and 3 share condition and target and
    // differ in it, which is what separates 1000 from 0 below; their types differ too.
    loadMissions({{1, "GAIN_COIN", "1000", 1, 0, 0, 1},
                  {2, "DESTROY_TANK_MIX_COUNTRY_TYPE_23;DESTROY_TANK_MIX_COUNTRY_TYPE_12", "9;9", 1,
                   0, 0, 1},
                  {3, "GAIN_COIN", "1000"},
                  {4, "PVP_VICTORY", "5", 1, 0, 0, 1},
                  {5, "UNLOCK_TANK_101;UNLOCK_TANK_102", "1;1", 1, 0, 0, 1}});
    // The book is filled directly while no mission is held, so whatever the missions show below
    // was read at acceptance.
    book()->addCoin(1200);
    book()->addDestroyTank(102);
    book()->addDestroyTank(102);
    book()->addDestroyTank(101);
    book()->addPvpWin();
    auto r = recordMissionEvents();
    EXPECT_EQ(missions()->acceptMission(1), 1);
    EXPECT_EQ(values(1), std::vector<int>{1000});
    // The 1200 coins on record are clamped to 1000 and complete the mission while it is being
    // accepted, so a listener sees COMPLETE before ACCEPT.
    EXPECT_EQ(events(*r), (std::vector<std::string>{"COMPLETE:1", "ACCEPT:1"}));
    missions()->acceptMission(2);
    // The two digits are country and type: 23 matches tank 102, destroyed twice, and 12 matches
    // tank 101, destroyed once.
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
    // These missions share the condition of the first three but need 5, so a stray event would
    // show as a value of 1 without completing them.
    for (int id = 10; id <= 40; ++id) rows.push_back({id, "CHAT_WORLD", "5"});
    loadMissions(rows);
    for (int id = 1; id <= 3; ++id) missions()->acceptMission(id);
    // Each completion accepts ten more missions, so the list grows while the chat event is still
    // being offered to it. Three completions use up the ids 10 to 39, and 40 is left over.
    struct Acceptor : engine::EngineObject {
        int next = 10;
        void onComplete(engine::EngineObject*) {
            for (int i = 0; i < 10; ++i) MissionManager::getInstance()->acceptMission(next++);
        }
    } acceptor;
    missions()->addEventListener(MissionManager::COMPLETE_MISSION_EVENT, &acceptor,
                                 engine::handler(&Acceptor::onComplete));
    MissionManager::chatWorld();
    // The listener is a local object, so it has to be removed before it goes out of scope while
    // the manager lives on.
    missions()->removeEventListener(MissionManager::COMPLETE_MISSION_EVENT, &acceptor);
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(state(id), MissionManager::COMPLETE);
    // Missions accepted during the walk do not take the event that was offered.
    for (int id = 10; id <= 39; ++id) EXPECT_EQ(values(id), std::vector<int>{0}) << id;
    // The 3 missions accepted first and the 30 accepted by the listener.
    EXPECT_EQ(missions()->getMissionList().size(), 33u);
}

TEST_F(MissionProgressTest, ServerProgressLongerThanTheConditionsIsWalkedToTheShorter) {
    loadMissions({{1, "CHAT_WORLD", "2"}, {2, "CHAT_WORLD;SELL", "1;1"}});
    net::protocol::RecordList<proto::MissionData> list;
    // Three progress entries for a single condition: only the first has a condition to move it, so
    // the chat gives 1 + 1 = 2 and the others stay at 0.
    list.push_back(serverMission(1, 0, {{0, 1}, {0, 0}, {0, 0}}));
    // One progress entry for two conditions: the SELL condition has no entry, and the chat alone
    // completes the mission.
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
    // No hook is called here: setting the name is itself what reports the guide as done.
    game().setName("Commander");
    EXPECT_EQ(state(1), MissionManager::COMPLETE);
}

}  // namespace

namespace {

TEST_F(MissionProgressTest, OpeningAGeneralSlotReportsTheSlotsOpenAndTheCoinsSpent) {
    loadMissions({{1, "GENERAL_SLOT;USE_COIN", "5;500"}}, "GeneralUnlock2=0-2-100\n");
    missions()->acceptMission(1);
    proto::PlayerData data;
    // 150 coins cover the 100 that opening the slot costs. The one call moves both conditions: the
    // slots open, and the coins spent through the wallet.
    data.coin = 150;
    game().update(data);
    game().setGeneralUnlock(1);
    ASSERT_TRUE(game().onGenPortUnlock());
    EXPECT_EQ(values(1), (std::vector<int>{1, 100}));
}

// Each hook reaches the held missions of its kinds with its value: a change
// per (condition, change) pair, or the value itself for the kinds that set or
// keep the maximum. Conditions not named by a case are not looked at.
TEST_F(MissionProgressTest, EachHookReachesTheMissionsOfItsKinds) {
    // An expected value of 0 is a check too: it shows that the hook leaves a neighbouring kind
    // alone, such as another quality or country.
    struct Expect {
        const char* condition;
        int value;
        bool absolute = false;  // the value itself, not a change
    };
    struct HookCase {
        const char* name;
        std::function<void()> hook;
        std::vector<Expect> expected;
    };
    // The rows are looked up when a hook runs, not when the cases are built, because the tables
    // are loaded after the array below. The cases capture these helpers by reference, so the
    // helpers must be declared first and outlive them.
    auto component = [] { return utils::ConfigManager::getInstance()->getComponentCfg(201); };
    auto stage = [](int id) { return utils::ConfigManager::getInstance()->getGameCfg(id); };
    // The score decides the battle: 0 is a loss and anything above it used here is a win. For a
    // hard stage it is also the number of stars, so 4 gives HARD_STAR 4.
    auto result = [](int score) {
        proto::PvpResult r;
        r.score = score;
        return r;
    };
    const HookCase cases[] = {
        {"slot opened",
         [] { MissionManager::unlockComponent(nullptr); },
         {{"UNLOCK_COMPONENT", 1}}},
        {"component level",
         [&] { MissionManager::upgradeComponent(component(), 3); },
         {{"UPGRADE_COMPONENT", 1}, {"UPGRADE_COMPONENT_201", 3}}},
        {"component installed",
         [] { MissionManager::setComponent(4); },
         {{"SET_COMPONENT", 1}, {"SET_COMPONENT_QUALITY_4", 1}, {"SET_COMPONENT_QUALITY_5", 0}}},
        {"component destroyed",
         [&] { MissionManager::unsetComponent(1, component()); },
         {{"UNSET_COMPONENT", 1}, {"UNSET_COMPONENT_QUALITY_4", 1}, {"UNSET_COMPONENT_KEEP", 0}}},
        {"component kept",
         [&] { MissionManager::unsetComponent(2, component()); },
         {{"UNSET_COMPONENT", 1}, {"UNSET_COMPONENT_KEEP", 1}}},
        {"components sold", [] { MissionManager::saleComponent(3); }, {{"SALE_COMPONENT", 3}}},
        {"components gained",
         [&] { MissionManager::getComponent(component(), 2); },
         {{"GET_COMPONENT", 2},
          {"GET_COMPONENT_201", 2},
          {"GET_COMPONENT_QUALITY_4", 2},
          {"GET_COMPONENT_QUALITY_5", 0}}},
        {"country upgraded",
         [this] {
             proto::OnLoadCountryData m;
             // Country 1 is at level 2 and country 3 at level 5. The kind without a subject takes
             // the highest level, 5, and UPGRADE_COUNTRY_1 takes its own 2. Country 3 does not
             // move, because the hook names country 1.
             m.country->countryLevel1 = 2;
             m.country->countryLevel3 = 5;
             post(m);
             MissionManager::upgradeCountry(1);
         },
         {{"UPGRADE_COUNTRY", 5, true}, {"UPGRADE_COUNTRY_1", 2, true}, {"UPGRADE_COUNTRY_3", 0}}},
        {"coin lottery",
         [] { MissionManager::lotteryGeneral(2, 8); },
         {{"LOTTERY", 8}, {"LOTTERY_COIN", 8}, {"LOTTERY_CASH", 0}, {"LOTTERY_EXP", 0}}},
        {"cash lottery",
         [] { MissionManager::lotteryGeneral(1, 1); },
         {{"LOTTERY", 1}, {"LOTTERY_CASH", 1}, {"LOTTERY_COIN", 0}}},
        {"experience lottery",
         [] { MissionManager::lotteryGeneral(3, 1); },
         {{"LOTTERY", 1}, {"LOTTERY_EXP", 1}}},
        {"free lottery",
         [] { MissionManager::lotteryGeneral(0, 1); },
         {{"LOTTERY", 1}, {"LOTTERY_COIN", 0}, {"LOTTERY_CASH", 0}, {"LOTTERY_EXP", 0}}},
        {"general level",
         [this] { MissionManager::upgradeGeneral(generalCfg(301), 2, 6); },
         {{"UPGRADE_GENERAL", 2},
          {"UPGRADE_GENERAL_COUNTRY_2", 2},
          {"UPGRADE_GENERAL_QUALITY_3", 2},
          {"UPGRADE_GENERAL_MIX_COUNTRY_QUALITY_23", 2},
          {"UPGRADE_GENERAL_COUNTRY_1", 0},
          {"UPGRADE_GENERAL_TO_COUNTRY_2", 6, true},
          {"UPGRADE_GENERAL_TO_QUALITY_3", 6, true},
          {"UPGRADE_GENERAL_TO_MIX_COUNTRY_QUALITY_23", 6, true}}},
        {"general stage",
         [this] { MissionManager::upgradeGeneralStage(generalCfg(301)); },
         {{"GENERAL_STAGE", 1},
          {"GENERAL_STAGE_COUNTRY_2", 1},
          {"GENERAL_STAGE_QUALITY_3", 1},
          {"GENERAL_STAGE_MIX_COUNTRY_QUALITY_23", 1},
          {"GENERAL_STAGE_COUNTRY_1", 0}}},
        {"general obtained",
         [this] { MissionManager::obtainGeneral(generalCfg(302)); },
         {{"OBTAIN_GENERAL_COUNTRY_1", 1},
          {"OBTAIN_GENERAL_QUALITY_1", 1},
          {"OBTAIN_GENERAL_MIX_COUNTRY_QUALITY_11", 1},
          {"OBTAIN_GENERAL_COUNTRY_2", 0}}},
        {"coins bought",
         [] { MissionManager::buyCoin(5, false); },
         {{"BUY_COIN", 5}, {"BUY_COIN_HIT", 0}}},
        {"coins bought with a hit",
         [] { MissionManager::buyCoin(2, true); },
         {{"BUY_COIN", 2}, {"BUY_COIN_HIT", 2}}},
        {"energy bought", [] { MissionManager::buyEnergy(1); }, {{"BUY_ENERGY", 1}}},
        {"sale", [] { MissionManager::sellGainMoney(40); }, {{"SELL", 40}}},
        {"general skill",
         [this] { MissionManager::upgradeSkillGeneral(generalCfg(301), 1); },
         {{"UPGRADE_SKILL_GENERAL", 1}, {"UPGRADE_SKILL_TANK", 0}}},
        {"tank skill",
         [this] { MissionManager::upgradeSkillTank(tankCfg(101), 2); },
         {{"UPGRADE_SKILL_TANK", 2}, {"UPGRADE_SKILL_GENERAL", 0}}},
        {"VIP level", [] { MissionManager::upgradeVip(3); }, {{"VIP", 3, true}}},
        {"world chat", [] { MissionManager::chatWorld(); }, {{"CHAT_WORLD", 1}}},
        {"raid battle won",
         [&] { MissionManager::pve(stage(11), true); },
         {{"PVE", 1}, {"PVE_VICTORY", 1}, {"PVE_VICTORY_11", 1}, {"PVE_VICTORY_12", 0}}},
        {"raid battle lost",
         [&] { MissionManager::pve(stage(12), false); },
         {{"PVE", 1}, {"PVE_VICTORY", 0}, {"PVE_VICTORY_12", 0}}},
        {"raid battle of no row",
         [] { MissionManager::pve(nullptr, true); },
         {{"PVE", 1}, {"PVE_VICTORY", 1}, {"PVE_VICTORY_11", 0}}},
        {"stars", [] { MissionManager::pveStar(3); }, {{"GAIN_PVE_STAR", 3}}},
        {"robbery money", [] { MissionManager::robberyMoney(250); }, {{"ROBBERY_MONEY", 250}}},
        {"hard stage won",
         [&] { MissionManager::hard(result(4)); },
         {{"HARD", 1}, {"HARD_VICTORY", 1}, {"HARD_STAR", 4}}},
        {"hard stage lost",
         [&] { MissionManager::hard(result(0)); },
         {{"HARD", 1}, {"HARD_VICTORY", 0}, {"HARD_STAR", 0}}},
        {"conquest lost",
         [&] { MissionManager::conquest(result(0)); },
         {{"CONQUEST", 1}, {"CONQUEST_VICTORY", 0}}},
        {"robbery won",
         [&] { MissionManager::robbery(result(1)); },
         {{"ROBBERY", 1}, {"ROBBERY_VICTORY", 1}}},
        {"ladder won", [&] { MissionManager::pvp(result(1)); }, {{"PVP", 1}, {"PVP_VICTORY", 1}}},
    };
    // One held mission per condition named, none met before the end.
    std::map<std::string, int> ids;
    // A condition named by several cases gets one mission, since emplace reports an insertion only
    // the first time. The size is read before the insertion, so ids run from 1. The target of
    // 100000 is out of reach, because a completed mission would stop taking progress and spoil the
    // later cases.
    std::vector<mission_test::MissionRow> rows;
    for (const HookCase& c : cases)
        for (const Expect& e : c.expected)
            if (ids.emplace(e.condition, static_cast<int>(ids.size()) + 1).second)
                rows.push_back({ids[e.condition], e.condition, "100000"});
    loadMissions(rows, "",
                 {{"TankComponentCfg", {{{"id", "201"}, {"name", "c"}, {"grade", "4"}}}}});
    // The expectations for quality 4 rest on the grade of component 201, so the row is checked
    // before any hook uses it.
    ASSERT_NE(component(), nullptr);
    ASSERT_EQ(component()->grade, 4);
    for (const auto& [condition, id] : ids)
        ASSERT_EQ(missions()->acceptMission(id), 1) << condition;
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Progress carries over from case to case: UNSET_COMPONENT goes from 0 to 1 when a
        // component is destroyed and from 1 to 2 when one is kept. Both cases expect a change of
        // 1, so the value before the hook is needed.
        std::map<std::string, int> before;
        for (const Expect& e : c.expected) before[e.condition] = values(ids[e.condition]).at(0);
        c.hook();
        for (const Expect& e : c.expected) {
            // A mission that is not held has no values, and at(0) throws then, so a missing
            // mission cannot pass for a progress of 0.
            const int now = values(ids[e.condition]).at(0);
            // For kinds that set a level or keep the highest one, the difference would depend on
            // earlier cases, so the value itself is compared.
            EXPECT_EQ(e.absolute ? now : now - before[e.condition], e.value) << e.condition;
        }
    }
}

// A mission that counts history starts from what the book, the roster and
// the player already hold: the server's record here, one distinct value per
// field.
TEST_F(MissionProgressTest, EachKindCountingHistoryStartsFromItsRecord) {
    struct Start {
        const char* condition;
        int value;
    };
    // Each condition is paired with the number placed in the one counter or list it should read.
    // As the counters differ from each other, a kind that reads the wrong one shows up as a wrong
    // number.
    const Start starts[] = {
        {"PVE", 15},
        {"PVE_VICTORY", 1},
        {"PVP", 16},
        {"PVP_VICTORY", 2},
        {"PVP_RANK", 17},
        {"PVP_LEVEL", 18},
        {"GAIN_COIN", 3},
        {"GAIN_CASH", 4},
        {"USE_CASH", 5},
        {"USE_COIN", 6},
        {"LOTTERY", 19},
        {"LOTTERY_CASH", 20},
        {"LOTTERY_COIN", 21},
        {"LOTTERY_EXP", 22},
        {"CHAT_WORLD", 23},
        {"BUY_ENERGY", 24},
        {"BUY_COIN", 25},
        {"BUY_COIN_HIT", 26},
        {"UPGRADE_SKILL_GENERAL", 27},
        {"UPGRADE_SKILL_TANK", 28},
        {"SELL", 29},
        {"SET_COMPONENT", 30},
        {"ROBBERY", 31},
        {"ROBBERY_VICTORY", 32},
        {"ROBBERY_MONEY", 33},
        {"CONQUEST", 34},
        {"CONQUEST_VICTORY", 35},
        // Keyed lists: tank 102 is of country 2 and type 3; group 23 is
        // country 2, quality 3.
        {"DESTROY_TANK", 8},
        {"DESTROY_TANK_102", 8},
        {"DESTROY_TANK_101", 0},
        {"DESTROY_TANK_TYPE_3", 8},
        {"DESTROY_TANK_COUNTRY_2", 8},
        {"DESTROY_TANK_MIX_COUNTRY_TYPE_23", 8},
        {"DESTROY_TANK_MIX_COUNTRY_TYPE_32", 0},
        {"GENERAL_STAGE", 9},
        {"GENERAL_STAGE_COUNTRY_2", 9},
        {"GENERAL_STAGE_QUALITY_3", 9},
        {"GENERAL_STAGE_MIX_COUNTRY_QUALITY_23", 9},
        {"GENERAL_STAGE_COUNTRY_1", 0},
        {"UPGRADE_GENERAL", 10},
        {"UPGRADE_GENERAL_COUNTRY_2", 10},
        {"UPGRADE_GENERAL_QUALITY_3", 10},
        {"UPGRADE_GENERAL_MIX_COUNTRY_QUALITY_23", 10},
        {"UPGRADE_GENERAL_TO", 11},
        {"UPGRADE_GENERAL_TO_COUNTRY_2", 11},
        {"UPGRADE_GENERAL_TO_QUALITY_3", 11},
        {"UPGRADE_GENERAL_TO_MIX_COUNTRY_QUALITY_23", 11},
        {"OBTAIN_GENERAL", 1},
        {"OBTAIN_GENERAL_301", 1},
        {"OBTAIN_GENERAL_COUNTRY_2", 1},
        {"OBTAIN_GENERAL_QUALITY_3", 1},
        {"OBTAIN_GENERAL_MIX_COUNTRY_QUALITY_23", 1},
        {"OBTAIN_GENERAL_302", 0},
        {"UNSET_COMPONENT", 14},
        {"UNSET_COMPONENT_QUALITY_4", 14},
        {"UNSET_COMPONENT_QUALITY_5", 0},
        {"UPGRADE_COMPONENT_QUALITY_4", 13},
        // Not counted: they start from nothing.
        {"SET_COMPONENT_QUALITY_4", 0},
        {"UNSET_COMPONENT_KEEP", 0},
        {"SALE_COMPONENT", 0},
        {"LAUNCH_GENERAL", 0},
        {"COMPLETE_BEGINNERS_GUIDE", 0},
    };
    std::vector<mission_test::MissionRow> rows;
    int id = 0;
    // Ids follow the order of the table from 1, and the acceptance loop below counts the same way,
    // so both must walk the table in the same order. The final 1 switches history on.
    for (const Start& s : starts) rows.push_back({++id, s.condition, "100000", 0, 0, 0, 1});
    loadMissions(rows);
    proto::OnLoadRecordData m;
    proto::RecordData& r = *m.record;
    mission_test::numberCounters(r);
    // Adds one keyed count to a list of the record. What the key means depends on the list, as the
    // calls below show.
    auto entry = [](net::protocol::RecordList<proto::IdNumData>& list, int key, int num) {
        auto e = net::protocol::makeRecord<proto::IdNumData>();
        e->id = key;
        e->num = num;
        list.push_back(e);
    };
    // Keyed by general id. The kinds by country and quality find general 301 through its row,
    // country 2 and quality 3, and 302 without an entry gives 0.
    entry(r.gainGenerals, 301, 1);
    // Keyed by tank id: this single entry gives 8 to the total, to tank 102, to type 3, to country
    // 2 and to the pair 23. The reversed pair 32 gets 0.
    entry(r.destroyTanks, 102, 8);
    // The three general lists are keyed by a country and quality group, so 23 answers for country
    // 2, for quality 3 and for the pair, and country 1 finds nothing.
    entry(r.generalStageUps, 23, 9);
    entry(r.generalLevelUps, 23, 10);
    entry(r.generalLevels, 23, 11);
    // The two component lists are keyed by quality: 4 is found, and quality 5 starts from 0.
    entry(r.componentUpgrades, 4, 13);
    entry(r.unsetComponents, 4, 14);
    // The record must arrive before the missions are accepted, because acceptance is the moment
    // the starting value is taken from it.
    post(m);
    id = 0;
    for (const Start& s : starts) {
        ASSERT_EQ(missions()->acceptMission(++id), 1) << s.condition;
        // The targets are far above the recorded numbers, so the values are seen without clamping.
        EXPECT_EQ(values(id), std::vector<int>{s.value}) << s.condition;
    }
}

// The VIP level is read from the role's record, so a mission that counts
// history starts from it and one that does not starts from nothing.
TEST_F(MissionProgressTest, AVipMissionCountingHistoryStartsFromTheVipLevel) {
    loadMissions({{1, "VIP", "3", 1, 0, 0, 1}, {2, "VIP", "3"}}, "",
                 {{"VipCfg", {{{"c0", "0"}}, {{"c0", "1"}}, {{"c0", "2"}}}}});
    // loadMissions serves the VIP table but does not load it, so the test does so itself before
    // the level arrives.
    ASSERT_TRUE(utils::ConfigManager::getInstance()->loadVipCfg());
    proto::OnLoadVipData vip;
    vip.vip->vipLevel = 2;
    post(vip);
    // Checks the level at its source first, so a wrong starting value below points to the
    // acceptance and not to the message.
    ASSERT_EQ(game::role::RoleManager::getInstance()->getVipLevel(), 2);
    missions()->acceptMission(1);
    missions()->acceptMission(2);
    EXPECT_EQ(values(1), std::vector<int>{2});
    EXPECT_EQ(values(2), std::vector<int>{0});
    // With 2 and 0 against a target of 3, both missions are still in progress.
    EXPECT_EQ(state(1), state(2));  // neither reached 3
}

}  // namespace
