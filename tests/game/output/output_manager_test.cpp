// Coin production over a connected game client.
#include <string>

#include "connected_game.h"
#include "game/output/output_manager.h"
#include "net/protocol/records.h"

namespace {

namespace proto = net::protocol::game;
using game::Game;
using game::output::OutPutManager;

class OutputTest : public game_test::ConnectedGame {
protected:
    // The rate is stars times StarOutPut and the ceiling is level times LevelUpperLimit: 36 stars
    // give 3600 coins an hour, and level 3 gives 150.
    void start(int interval, unsigned stars, int level) {
        config("OutPutInterval=" + std::to_string(interval) +
               "\nStarOutPut=100\nLevelUpperLimit=50\n");
        connect();
        proto::PlayerData data;
        data.level = level;
        output().update(data, stars);
    }
    OutPutManager& output() { return *OutPutManager::getInstance(); }
};

TEST_F(OutputTest, EachStepAddsTheHoursRateForItsIntervalUpToTheCeiling) {
    start(60, 36, 3);  // 3600 coins an hour, ceiling 150
    EXPECT_EQ(output().getMaxOutPut(), 150u);
    output().run_once(0.1f);  // the first tick already produces
    EXPECT_EQ(output().getOutPut(), 60u);
    // 605 ticks of 0.1 are 60.5 seconds, half a second past the interval, so float rounding cannot
    // push the step out of the loop.
    for (int i = 0; i < 605; ++i) output().run_once(0.1f);
    EXPECT_EQ(output().getOutPut(), 120u);
    for (int i = 0; i < 605; ++i) output().run_once(0.1f);
    // A full step would reach 180, so only 30 of its 60 coins are added.
    EXPECT_EQ(output().getOutPut(), 150u);  // limited to the ceiling
    const int left = output().getLeftTime();
    for (int i = 0; i < 50; ++i) output().run_once(0.1f);
    EXPECT_EQ(output().getLeftTime(), left);  // stopped at the ceiling

    auto posts = h.record(game().eventCentre(), {Game::COIN_UPDATE});
    EXPECT_EQ(output().takeOutPut(), 150u);
    EXPECT_EQ(game().getCoin(), 150u);
    EXPECT_EQ(output().getOutPut(), 0u);
    EXPECT_EQ(posts.count(Game::COIN_UPDATE), 1u);
    EXPECT_EQ(output().takeOutPut(), 0u);
}

TEST_F(OutputTest, TheTimeLeftReadsAsWholeMinutesAndSeconds) {
    start(130, 1, 1);
    // This tick produces and starts a new interval of 130 seconds. The next takes 4.3 off, and the
    // fraction of the 125.7 left is dropped, not rounded.
    output().run_once(0.1f);
    output().run_once(4.3f);  // 125.7 s left
    int minutes = -1;
    int seconds = -1;
    output().getLeftTime(minutes, seconds);
    EXPECT_EQ(minutes, 2);
    EXPECT_EQ(seconds, 5);
    EXPECT_EQ(output().getLeftTime(), 125);
}

TEST_F(OutputTest, NothingIsProducedWhileDisconnectedAndTheRatesFollowTheirSources) {
    start(60, 36, 3);
    ASSERT_NO_FATAL_FAILURE(disconnect());
    output().run_once(0.1f);
    EXPECT_EQ(output().getOutPut(), 0u);
    // The star count is passed in, whereas onLevelChange takes no argument, so the game's own
    // level has to be updated before it is called. The results are 72 * 100 and 10 * 50.
    output().onStarNumChange(72);
    EXPECT_EQ(output().getOutPutPerHour(), 7200u);
    proto::PlayerData data;
    data.level = 10;
    game().update(data);
    output().onLevelChange();
    EXPECT_EQ(output().getMaxOutPut(), 500u);
}

}  // namespace
