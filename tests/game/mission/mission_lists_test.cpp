// Mission lists: the server's list merged into the held missions, acceptance,
// finishing (the one request sent), follow-ups, activity points and boxes.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game_server/game_server.h"
#include "mission_fixture.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"

namespace {

namespace proto = net::protocol::game;
using game::mission::MissionManager;
using mission_test::MissionFixture;
using mission_test::serverMission;
using test_support::GameServer;

// Tests how the mission manager builds and changes its list of held missions, using a local server
// where the requests sent matter. Each test first loads its own rows through loadMissions, which
// also logs in, then moves missions on by acceptance, by a server record or by the chatWorld hook,
// and reads back states, progress and events. Tests that check requests call connect before
// finishing a mission or claiming a box, then pump the client with framesArrive and compare the
// ids of the frames on the server's first connection.
class MissionListTest : public MissionFixture {
protected:
    // The game client connected to a local server that records what it gets.
    void connect() {
        ASSERT_TRUE(server.listening());
        net::GameClient* client = net::GameClient::getInstance();
        ASSERT_TRUE(client->connect("127.0.0.1", server.port()));
        // The deadline turns a connection that does not open into a failure after five seconds
        // instead of an endless loop.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Both ends are waited for: the client may be open before the server has counted the
        // connection, and the frame helpers read connection 0.
        while (!client->isOpen() || server.connectionCount() < 1) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit);
            client->run_once();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Pumps the client until the server holds n frames.
    bool framesArrive(size_t n) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // This waits for at least n frames, so a test that wants exactly n has to pump again
        // afterwards and compare the whole list.
        while (server.frameCount(0) < n) {
            // A plain false lets the caller's ASSERT_TRUE end the test itself, which an assertion
            // in here could not do.
            if (std::chrono::steady_clock::now() > limit) return false;
            net::GameClient::getInstance()->run_once();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::vector<int> frameIds() const {
        std::vector<int> ids;
        for (const auto& f : server.frames(0)) ids.push_back(f.id);
        return ids;
    }

    GameServer server;
};

TEST_F(MissionListTest, TheServerListMergesByIdAndOnlyNewMissionsAreTestedForCompletion) {
    loadMissions({{1, "CHAT_WORLD", "2"}, {2, "CHAT_WORLD", "2"}, {3, "SELL", "1"}});
    ASSERT_EQ(missions()->acceptMission(1), 1);
    EXPECT_TRUE(missions()->getMission(1)->localNew);
    auto r = recordMissionEvents();
    proto::OnUpdateMissionList list;
    // Mission 1 is already held, so the merge takes over the server's progress of 5 as it is,
    // above the target of 2, without clamping it or completing the mission.
    list.missions.push_back(serverMission(1, 0, {{0, 5}}, "1700000000"));
    // Mission 2 is new to the list, so its 3 is tested against the target of 2: the value is
    // clamped to 2, the mission completes and the single event is posted.
    list.missions.push_back(serverMission(2, 0, {{0, 3}}, "x"));
    list.missions.push_back(serverMission(99, 1, {}));  // no row: ignored
    list.missions.push_back(nullptr);
    post(list);
    EXPECT_TRUE(missions()->isListLoaded());
    ASSERT_EQ(missions()->getMissionList().size(), 2u);
    const auto* held = missions()->getMission(1);
    EXPECT_EQ(held->state, MissionManager::PROGRESS);  // targets met, still in progress
    EXPECT_EQ(values(1), std::vector<int>{5});
    EXPECT_FALSE(held->localNew);
    EXPECT_EQ(held->acceptTime, 1700000000);
    EXPECT_EQ(state(2), MissionManager::COMPLETE);
    EXPECT_EQ(values(2), std::vector<int>{2});
    EXPECT_EQ(missions()->getMission(2)->acceptTime, 0);  // non-numeric text
    EXPECT_EQ(missions()->getMission(2)->userId, kUserId);
    EXPECT_EQ(events(*r), std::vector<std::string>{"COMPLETE:2"});
    // The one complete mission, 2, is of type 0, so it is found with -1 and not when type 1 is
    // asked for.
    EXPECT_EQ(missions()->getCompletedMissionCount(-1), 1);
    EXPECT_EQ(missions()->getCompletedMissionCount(1), 0);
}

TEST_F(MissionListTest, AcceptanceRefusesHeldMissionsMissingRowsAndTooLowALevel) {
    loadMissions({{1, "CHAT_WORLD", "1"}, {2, "CHAT_WORLD", "1", 0, 0, 5}});
    auto r = recordMissionEvents();
    EXPECT_EQ(missions()->acceptMission(1), 1);
    EXPECT_EQ(missions()->acceptMission(1), 0);
    // The row of mission 2 asks for level 5, which the player has not reached here.
    EXPECT_EQ(missions()->acceptMission(2), 0);
    EXPECT_EQ(missions()->acceptMission(77), 0);
    // Refusals post nothing, so the three failed calls leave no trace after the first acceptance.
    EXPECT_EQ(events(*r), std::vector<std::string>{"ACCEPT:1"});
    EXPECT_EQ(missions()->getMainTaskMission(), missions()->getMission(1));
}

// Missions 2, 3 and 4 all name mission 1 as parent. Mission 2 fails on its level, 3 is taken, and
// 4 stays out although it could be accepted, because one follow-up is enough.
TEST_F(MissionListTest, FinishingAMainMissionAcceptsTheFirstAcceptableFollowUpAndSendsOnce) {
    loadMissions({{1, "CHAT_WORLD", "1"},
                  {2, "SELL", "1", 0, 1, 99},  // level too low
                  {3, "SELL", "1", 0, 1},
                  {4, "SELL", "1", 0, 1}});
    connect();
    missions()->acceptMission(1);
    EXPECT_FALSE(missions()->finishMission(1));  // in progress
    MissionManager::chatWorld();
    // Recording starts after the chat has completed mission 1, so COMPLETE:1 is not among the
    // events compared below.
    auto r = recordMissionEvents();
    EXPECT_TRUE(missions()->finishMission(1));
    EXPECT_FALSE(missions()->finishMission(1));  // already finished
    EXPECT_EQ(state(1), MissionManager::FINISHED);
    EXPECT_EQ(events(*r), (std::vector<std::string>{"FINISH:1", "ACCEPT:3"}));
    EXPECT_FALSE(missions()->isExist(2));
    EXPECT_FALSE(missions()->isExist(4));
    EXPECT_TRUE(missions()->isFinish(1));
    ASSERT_TRUE(framesArrive(1));
    // The pause and the extra pump give an unwanted second request time to arrive; without them
    // the refused second finish could send a frame that the comparison misses.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    net::GameClient::getInstance()->run_once();
    EXPECT_EQ(frameIds(), std::vector<int>{proto::SendFinishMission::kId});
    // The main task shown is the first not finished.
    EXPECT_EQ(missions()->getMainTaskMission(), missions()->getMission(3));
}

// A level opens the root main missions up to it; a type accepts every root
// mission of a type up to it; finishing a main or reputation mission opens
// its follow-up, a daily or event mission none.
TEST_F(MissionListTest, LevelsTypesAndFinishedParentsAcceptTheirMissions) {
    // These are the type numbers of MissionRow; missionRow writes them to the table one higher.
    enum Type { Main = 0, Daily = 1, Reputation = 2, Event = 3 };
    // id, conditions, targets, type, parent, level
    loadMissions({{1, "CHAT_WORLD", "1", Main, 0, 3},
                  {2, "CHAT_WORLD", "1", Main, 0, 5},
                  {3, "CHAT_WORLD", "1", Reputation},
                  {4, "CHAT_WORLD", "1", Reputation, 3},
                  {5, "CHAT_WORLD", "1", Daily},
                  {6, "CHAT_WORLD", "1", Main, 1},
                  {7, "CHAT_WORLD", "1", Event},
                  {8, "CHAT_WORLD", "1", Daily, 5},
                  {9, "CHAT_WORLD", "1", Event, 7}});
    auto held = [] {
        std::vector<int> ids;
        for (const auto* m : MissionManager::getInstance()->getMissionList()) ids.push_back(m->id);
        return ids;
    };
    auto level = [this](unsigned n) {
        proto::PlayerData data;
        data.level = static_cast<int>(n);
        game().update(data);
    };
    level(4);
    missions()->acceptMissionByLevel(4);
    // Level 4 covers mission 1 (level 3) but not 2 (level 5). Mission 6 has level 0 and is still
    // left out, because it has a parent.
    EXPECT_EQ(held(), std::vector<int>{1});
    level(5);
    MissionManager::levelUp(5);  // the level-up hook
    EXPECT_EQ(held(), (std::vector<int>{1, 2}));
    missions()->acceptMissionByType(Daily);
    EXPECT_EQ(held(), (std::vector<int>{1, 2, 5}));
    missions()->acceptMissionByType(Event);
    // The type is an upper bound: asking for Event also brings in mission 3, a reputation mission,
    // ahead of 7. Missions 4, 8 and 9 have parents and wait.
    EXPECT_EQ(held(), (std::vector<int>{1, 2, 5, 3, 7}));

    MissionManager::chatWorld();
    for (int id : {1, 3, 5, 7}) ASSERT_TRUE(missions()->finishMission(id)) << id;
    // Finished missions stay in the list. Finishing 1 adds 6 and finishing 3 adds 4, while 5 and 7
    // leave their children 8 and 9 out.
    EXPECT_EQ(held(), (std::vector<int>{1, 2, 5, 3, 7, 6, 4}));
}

TEST_F(MissionListTest, DailyPointsOpenAnActivityBoxOnceAndTheClaimIsSent) {
    // Box 500 opens for 250 coins.
    loadMissions({{1, "CHAT_WORLD", "1", 1, 0, 0, 0, 0, 15}},
                 "ActiveReward=10_0|40_500|60_0|80_0|100_0\n",
                 {{"MaterialCfg", {{{"c0", "500"}, {"c1", "0_250"}}}}});
    connect();
    proto::SignInData signIn;
    signIn.activePoints = 30;
    signIn.activeBoxes = {1, 0, 0};  // a short list leaves the rest as they are
    missions()->updateActive(signIn);
    EXPECT_EQ(missions()->getRewardStatus(0), 1);
    EXPECT_EQ(missions()->getRewardStatus(4), 0);
    // Indexes outside the five boxes, 5 and -1, answer 0 like a box not taken.
    EXPECT_EQ(missions()->getRewardStatus(5), 0);
    EXPECT_EQ(missions()->getRewardStatus(-1), 0);
    EXPECT_EQ(MissionManager::getActiveThreshold(1), 40);
    EXPECT_EQ(MissionManager::getActiveBox(1), 500);
    EXPECT_EQ(missions()->getActiveReward(1), -1);  // 30 points
    missions()->acceptMission(1);
    MissionManager::chatWorld();
    ASSERT_TRUE(missions()->finishMission(1));
    // The 15 points of the daily mission are added when it is finished: 30 + 15 = 45, which passes
    // the threshold of 40 for box 1.
    EXPECT_EQ(missions()->getCurActive(), 45);
    const unsigned coins = game().getCoin();
    EXPECT_EQ(missions()->getActiveReward(1), 500);
    EXPECT_EQ(game().getCoin(), coins + 250);
    // A second claim is refused and pays nothing, so the coins stay at the 250 gained once.
    EXPECT_EQ(missions()->getActiveReward(1), -1);
    EXPECT_EQ(game().getCoin(), coins + 250);
    EXPECT_EQ(missions()->getActiveReward(0), -1);  // taken before
    EXPECT_EQ(missions()->getActiveReward(5), -1);
    ASSERT_TRUE(framesArrive(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    net::GameClient::getInstance()->run_once();
    // Two frames in all: the refused claims, too few points, already taken or index out of range,
    // send no request.
    EXPECT_EQ(frameIds(),
              (std::vector<int>{proto::SendFinishMission::kId, proto::SendGetActiveReward::kId}));
    // Seven entries for five boxes: the surplus ones are not stored in the last box, and the
    // server's 0 for box 1 replaces the claim made above.
    signIn.activeBoxes = {0, 0, 0, 0, 0, 1, 1};
    missions()->updateActive(signIn);
    EXPECT_EQ(missions()->getRewardStatus(1), 0);
    EXPECT_EQ(missions()->getRewardStatus(4), 0);
}

// Four pairs are one short of the five boxes. The whole list is then passed over, so even index 0
// gives 0 and not its 10.
TEST_F(MissionListTest, AnActivityTableOfFourItemsLeavesEveryRewardAtZero) {
    loadMissions({}, "ActiveReward=10_1|20_2|30_3|40_4\n");
    missions();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(MissionManager::getActiveThreshold(i), 0);
        EXPECT_EQ(MissionManager::getActiveBox(i), 0);
    }
}

}  // namespace
