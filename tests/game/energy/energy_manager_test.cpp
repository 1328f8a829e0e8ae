// Energy driven through the game loop's tick over a loopback game session.
#include <string>
#include <vector>

#include "connected_game.h"
#include "engine/platform/device.h"
#include "game/energy/energy_manager.h"
#include "net/protocol/messages.h"
#include "utils/config/config_manager.h"

namespace {

namespace proto = net::protocol::game;
using game::Game;
using game::energy::EnergyManager;

// Runs the energy timer through game ticks and checks energy, quota, requests and the exit alarm.
// Each test calls start first, which writes the configuration and connects, then delivers the
// player data, which starts the timer from the server's energy, quota and countdown. When the
// countdown has run out, a step adds energy up to the maximum of 20 and takes the same amount from
// the quota. Purchases, grants and boxes are bound by neither the quota nor a cap on the result.
// The exit alarm needs logIn as well as missing energy.
class EnergyTest : public game_test::ConnectedGame {
protected:
    // "EnergyForDay" 20 (the timer's maximum), "EnergyAddForDay" 15.
    void start(int addTime, int addOnce) {
        config("EnergyForDay=20\nEnergyAddForDay=15\nEnergyAddTime=" + std::to_string(addTime) +
               "\nEnergyAddOnce=" + std::to_string(addOnce) + "\nMaterialCfg=t/MaterialCfg.txt\n");
        language("EnergyRestored\tEnergy is full\n");
        connect();
    }

    // A countdown of 0, the default, makes a step due on the next tick. A quota of 0 stops the
    // timer from adding.
    void playerData(int energy, int quota, int countdown = 0) {
        proto::OnPlayerData m;
        m.player->energy = energy;
        m.player->energyQuota = quota;
        m.player->energyTime = countdown;
        receive(m);
    }

    void logIn() {
        proto::OnLoginError m;
        m.code = 0;
        m.userId = "5001";
        receive(m);
    }

    // Ticks of 0.1 s until the energy changes; -1 when it has not after
    // `limit` ticks.
    int ticksToNextStep(int limit) {
        const unsigned before = game().getEnergy();
        for (int i = 1; i <= limit; ++i) {
            ticks(1);
            if (game().getEnergy() != before) return i;
        }
        return -1;
    }

    EnergyManager& energy() { return *EnergyManager::getInstance(); }
};

TEST_F(EnergyTest, StepsThreeHundredSecondsApartFillToTheMaximumWithinTheQuota) {
    start(300, 1);
    playerData(18, 10);
    auto posts = h.record(game().eventCentre(), {Game::ENERGY_UPDATE});

    ASSERT_EQ(ticksToNextStep(1), 1);  // the countdown had run out
    EXPECT_EQ(game().getEnergy(), 19u);
    EXPECT_EQ(energy().getEnergyQuota(), 9u);
    // 300 s at 0.1 s a tick are 3000 ticks; the tolerance absorbs rounding in the summed
    // countdown.
    const int apart = ticksToNextStep(3100);
    EXPECT_NEAR(apart, 3000, 2);
    EXPECT_EQ(game().getEnergy(), 20u);
    EXPECT_EQ(energy().getEnergyQuota(), 8u);
    // The third step finds nothing missing: no energy, no quota, no request.
    EXPECT_EQ(ticksToNextStep(3100), -1);
    EXPECT_EQ(energy().getEnergyQuota(), 8u);
    EXPECT_EQ(posts.count(Game::ENERGY_UPDATE), 2u);
    EXPECT_EQ(sent<proto::SendUpdatePlayerEnergy>().size(), 2u);
}

TEST_F(EnergyTest, ATickAppliesTheServersDataBeforeTheTimerRuns) {
    start(300, 1);
    ticks(10);  // before the player data nothing refills
    EXPECT_EQ(game().getEnergy(), 0u);
    proto::OnPlayerData m;
    m.player->energy = 10;
    m.player->energyQuota = 5;
    m.player->energyTime = 0;
    // Sent raw and not through receive, so the game's own tick has to pick the data up. Arrival
    // takes real time, hence the short sleeps and the 5 s limit.
    server.send(0, game_test::bytesOf(m));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (game().getEnergy() == 0 && std::chrono::steady_clock::now() < limit) {
        // One tick at a time, so the loop stops on the tick that brought the data. A step left for
        // the next tick would show 10 below, not 11.
        ticks(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The tick that brought the data also ran the step its countdown asked for.
    EXPECT_EQ(game().getEnergy(), 11u);
}

TEST_F(EnergyTest, AQuotaBelowTheStepAddsOnlyTheQuota) {
    // The step is 5 but only 3 are left, so 3 are added and the quota is empty. The wait of 3100
    // ticks, more than one interval, then brings nothing.
    start(300, 5);
    playerData(0, 3);
    ticks(1);
    EXPECT_EQ(game().getEnergy(), 3u);
    EXPECT_EQ(energy().getEnergyQuota(), 0u);
    EXPECT_EQ(ticksToNextStep(3100), -1);
    EXPECT_EQ(sent<proto::SendUpdatePlayerEnergy>().size(), 1u);
}

TEST_F(EnergyTest, EnergyAboveTheMaximumIsNeverLoweredAndRegistersNoAlarm) {
    start(1, 1);
    logIn();
    playerData(25, 10);
    // Ten intervals of 1 s. With a login made, the missing alarm comes from the energy alone.
    ticks(100);
    EXPECT_EQ(game().getEnergy(), 25u);
    EXPECT_EQ(energy().getEnergyQuota(), 10u);
    EXPECT_TRUE(sent<proto::SendUpdatePlayerEnergy>().empty());
    game().onGameFinish();
    EXPECT_TRUE(engine::Device::instance().alarms().empty());
}

TEST_F(EnergyTest, ARunOutCountdownWaitsWhileDisconnected) {
    start(300, 1);
    playerData(10, 10, 1);
    ticks(5);
    ASSERT_NO_FATAL_FAILURE(disconnect());
    ticks(50);
    EXPECT_EQ(game().getEnergy(), 10u);
    ASSERT_NO_FATAL_FAILURE(reconnect());
    // The step comes on the tick after the countdown has run out: five ticks use up 0.5 s and the
    // sixth adds.
    EXPECT_EQ(ticksToNextStep(10), 6);  // 0.5 s of countdown were left
    EXPECT_EQ(game().getEnergy(), 11u);
}

TEST_F(EnergyTest, BuyingAddsTenBelowTheMaximumOnly) {
    start(300, 1);
    playerData(20, 0, 100);
    auto posts = h.record(game().eventCentre(), {Game::ENERGY_UPDATE});
    EXPECT_FALSE(game().buyEnergy());
    EXPECT_TRUE(posts.entries().empty());
    EXPECT_EQ(game().subEnergy(5), 15u);
    // 15 + 10 goes past the maximum of 20, and no quota is needed. The two posts are the debit and
    // this purchase; the refused purchase posted nothing.
    EXPECT_TRUE(game().buyEnergy());
    EXPECT_EQ(game().getEnergy(), 25u);
    EXPECT_EQ(posts.count(Game::ENERGY_UPDATE), 2u);
    EXPECT_EQ(sent<proto::SendBuyEnergy>().size(), 1u);
}

TEST_F(EnergyTest, ARefusedDebitPostsNothingAndAGrantIsUncapped) {
    start(300, 1);
    playerData(3, 0, 100);
    auto posts = h.record(game().eventCentre(), {Game::ENERGY_UPDATE});
    EXPECT_EQ(game().subEnergy(4), 3u);
    EXPECT_TRUE(posts.entries().empty());
    EXPECT_EQ(game().subEnergy(0), 3u);
    EXPECT_EQ(game().addEnergy(40), 43u);
    EXPECT_EQ(posts.count(Game::ENERGY_UPDATE), 2u);
}

TEST_F(EnergyTest, TheScreensSeeFullAgainstEnergyAddForDay) {
    start(300, 1);
    playerData(16, 5, 120);
    EXPECT_TRUE(energy().isEnergyMax());               // 16 >= 15, though below 20
    // Once the screens see full, the 120 s really left are hidden and the whole interval is
    // returned.
    EXPECT_EQ(energy().getEnergyAddLeftTime(), 300u);  // the full interval
    EXPECT_NEAR(ticksToNextStep(1300), 1201, 2);       // the timer still adds
    game().subEnergy(10);
    EXPECT_FALSE(energy().isEnergyMax());
    // 7 energy is below 15, so the real countdown shows: 300 s less 0.5 s, cut to whole seconds.
    ticks(5);
    EXPECT_EQ(energy().getEnergyAddLeftTime(), 299u);
}

TEST_F(EnergyTest, TheExitAlarmCountsWholeStepsToTheMaximum) {
    start(360, 2);
    playerData(15, 0, 7);
    game().onGameFinish();  // no player logged in
    EXPECT_TRUE(engine::Device::instance().alarms().empty());
    logIn();
    game().onGameFinish();
    const auto alarms = engine::Device::instance().alarms();
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].id, EnergyManager::ALARM_ID);
    EXPECT_EQ(alarms[0].text, "Energy is full");
    // 5 are missing at 2 a step, so three steps of 360 s make 1080 s. The 7 s countdown and the
    // empty quota do not enter.
    EXPECT_EQ(alarms[0].fireAt, engine::Device::instance().now() + 1080);
    game().onGameStart();
    EXPECT_TRUE(engine::Device::instance().alarms().empty());
}

TEST_F(EnergyTest, NoAlarmWhenAStepAddsNothingOrNothingIsMissing) {
    start(360, 0);
    logIn();
    playerData(5, 0);
    game().onGameFinish();
    EXPECT_TRUE(engine::Device::instance().alarms().empty());
    EnergyManager::getInstance()->addEnergy(15);
    game().onGameFinish();
    EXPECT_TRUE(engine::Device::instance().alarms().empty());
}

TEST_F(EnergyTest, ABoxCreditsItsEnergyThroughTheGameRoot) {
    assets.data["t/MaterialCfg.txt"] = "c0\tc1\n-\t-\n7\t2_15|0_100|2_-3\n";
    start(300, 1);
    ASSERT_TRUE(utils::ConfigManager::getInstance()->loadMaterialCfg());
    playerData(18, 0, 100);
    auto posts = h.record(game().eventCentre(), {Game::ENERGY_UPDATE, Game::COIN_UPDATE});
    // The entries run in their order: 15 energy, 100 coins, then -3 energy, which posts but
    // changes nothing, so 18 + 15 stays 33.
    EXPECT_EQ(game().openBox(7), 0);
    EXPECT_EQ(game().getEnergy(), 33u);  // above the maximum: no cap
    EXPECT_EQ(game().getCoin(), 100u);
    EXPECT_EQ(posts.names(), (std::vector<std::string>{Game::ENERGY_UPDATE, Game::COIN_UPDATE,
                                                       Game::ENERGY_UPDATE}));
}

}  // namespace
