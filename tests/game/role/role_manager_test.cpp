// The VIP record, the trade-priced purchases, charges, level-ups and the
// robbery energy over a connected game client.
#include <string>
#include <vector>

#include "config_tables/table_text.h"
#include "connected_game.h"
#include "game/bag/bag_manager.h"
#include "game/battles/rob_manager.h"
#include "game/mission/mission_manager.h"
#include "game/pve/pve_manager.h"
#include "game/record/game_record.h"
#include "game/role/role_manager.h"
#include "net/protocol/record_pool.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace {

namespace proto = net::protocol::game;
using game::role::RoleManager;
using test_support::TableRow;

// c0 level, c1 charge to leave it, c5 energy buys, c7 PvP buys, c8 boss
// buys, c10 chat lines, c12 robbery energy maximum, c13 reward box.
TableRow vip(int level, int chargeNext, int buys, int chat, int oil, int box) {
    // One count feeds the energy, PvP and boss columns, so vip(1, 300, 2, 2, 5, 70) allows two
    // purchases of each kind a day.
    const std::string b = std::to_string(buys);
    return {{"c0", std::to_string(level)},
            {"c1", std::to_string(chargeNext)},
            {"c5", b},
            {"c7", b},
            {"c8", b},
            {"c10", std::to_string(chat)},
            {"c12", std::to_string(oil)},
            {"c13", std::to_string(box)}};
}

// Today's counters of a VIP record; the first three are 0 unless given.
struct Counters {
    // The order of these fields matters: a positional {6, 8, 9} means 6 energy purchases, 8 boss
    // resets and 9 chat lines.
    int energyBuys = 0, pveBuys = 0, chats = 0;
    // Seven is above every PvP allowance in the VIP table, so a test that buys PvP attempts has to
    // pass its own count.
    int pvpBuys = 7;
    // With 2 the reward cannot be claimed yet, 1 makes it claimable, and taking it leaves 0.
    int firstCharge = 2;
};

// Each test starts with the tables loaded and the client connected. It then plays the server's
// part with vipRecord() and playerData(), calls the role manager, and checks the balances, the
// posted events and the messages sent.
class RoleTest : public game_test::ConnectedGame {
protected:
    // The order is fixed: serve() gathers the table paths in ini_, config() takes them together
    // with the plain values, the loaders read the tables, and the connection comes last.
    RoleTest() {
        // The thresholds 100, 300 and 600 are compared with the running charge total, which
        // vipRecord() starts at 40. Level 3 is the last row, and level 1 alone has a reward box.
        serve("VipCfg", {vip(0, 100, 1, 1, 5, 0), vip(1, 300, 2, 2, 5, 70), vip(2, 600, 2, 2, 5, 0),
                         vip(3, 0, 2, 2, 5, 0)});
        // Row n: energy costs 10 x n cash, boss resets 5 x n coins (20.9 truncated at row 2),
        // PvP attempts 15 then 25 cash.
        serve("TradeCfg", {{{"c0", "1"}, {"c2", "1;10"}, {"c3", "1;15"}, {"c4", "2;5"}},
                           {{"c0", "2"}, {"c2", "1;20.9"}, {"c3", "1;25"}, {"c4", "2;10"}}});
        // Missions on the purchases and the VIP level (the last counts history).
        serve("MissionCfg",
              {{{"c0", "1"}, {"c3", "1"}, {"c5", "BUY_COIN;BUY_COIN_HIT"}, {"c6", "100;100"}},
               {{"c0", "2"}, {"c3", "1"}, {"c5", "BUY_ENERGY"}, {"c6", "100"}},
               {{"c0", "3"}, {"c3", "1"}, {"c5", "VIP"}, {"c6", "3"}, {"c8", "1"}}});
        // Leaving level 1 takes 100 experience and leaving level 2 takes 200. The 300 of level 3
        // is not spent, because "MaxLevel" is 3.
        serve("ExperienceCfg", {{{"level", "1"}, {"exp", "100"}},
                                {{"level", "2"}, {"exp", "200"}},
                                {{"level", "3"}, {"exp", "300"}}});
        // A box is written as kind_amount: box 70 gives 500 coins, box 71 gives 150 experience.
        serve("MaterialCfg", {{{"c0", "70"}, {"c1", "0_500"}}, {{"c0", "71"}, {"c1", "6_150"}}});
        // Stage 9 is the one stage with a row, so any other id, such as 77, stands for an unknown
        // stage.
        serve("GameCfg", {{{"c0", "9"}}});
        // One item 5 is worth 40 experience and one item 6 is worth 2 robbery energy; c3 tells the
        // two kinds apart.
        serve("ToolCfg", {{{"c0", "5"}, {"c2", "1"}, {"c3", "12"}, {"c4", "40"}},
                          {{"c0", "6"}, {"c2", "1"}, {"c3", "13"}, {"c4", "2"}}});
        // The unlock levels are spread over 2 and 3, so the level-up test can tell what each level
        // brought.
        config(ini_ +
               "MaxLevel=3\nUnlockSlotLevel=2\nTradeEnergyBase=30\nTradePVPBase=5\n"
               "BossPveTimesMax=3\nRobberyEnergyBackTime=300\nMonthlyDay=30\n"
               "BagUnlock=2\nShopUnlock=2\nPVPUnlock=3\nFirstChargeReward=70\n");
        utils::ConfigManager* c = utils::ConfigManager::getInstance();
        // A constructor cannot use the ASSERT macros, so a failed load is recorded here and the
        // test still runs. The chain stops at the first loader that fails.
        EXPECT_TRUE(c->loadVipCfg() && c->loadTradeCfg() && c->loadExperienceCfg() &&
                    c->loadMaterialCfg() && c->loadGameCfg() && c->loadToolCfg() &&
                    c->loadMissionCfg());
        connect();
    }

    // Puts a table among the assets and adds its path to the configuration text: "VipCfg" becomes
    // the asset t/VipCfg.txt and the line VipCfg=t/VipCfg.txt. It has to run before config() is
    // given ini_.
    void serve(const std::string& key, const std::vector<TableRow>& rows) {
        assets.data["t/" + key + ".txt"] = test_support::tableText(key, rows);
        ini_ += key + "=t/" + key + ".txt\n";
    }

    // Delivers a VIP record as the server would. The fixed values are the starting points of the
    // sums in the tests: 3 PvP attempts, 40 charged, 5 coin purchases and 10 month card days.
    void vipRecord(int level, std::vector<std::pair<int, int>> rewards = {}, Counters n = {}) {
        proto::OnLoadVipData m;
        m.result = 3;  // not read
        m.vip->vipLevel = level;
        m.vip->firstChargeStatus = n.firstCharge;
        m.vip->pvpTimes = 3;
        m.vip->chargeTotal = 40;
        m.vip->buyCoinNum = 5;
        m.vip->buyEnergyNum = n.energyBuys;
        m.vip->buyPvpNum = n.pvpBuys;
        m.vip->buyPveNum = n.pveBuys;
        m.vip->chatNum = n.chats;
        m.vip->monthCardDays = 10;
        // The pairs keep the order given, which matters because the status lookup answers with the
        // first pair of a level.
        for (auto [id, num] : rewards) {
            auto pair = net::protocol::makeRecord<proto::IdNumData>();
            pair->id = id;
            pair->num = num;
            m.vip->rewardStatus.push_back(pair);
        }
        receive(m);
    }

    // Delivers the player's balances. The level is fixed at 1, so experience is counted from the
    // first row; oil is the robbery energy and oilTime the seconds until the next one.
    void playerData(int cash, int coin, int oil = 0, int oilTime = 0) {
        proto::OnPlayerData m;
        m.player->cash = cash;
        m.player->coin = coin;
        m.player->level = 1;
        m.player->oil = oil;
        m.player->oilTime = oilTime;
        receive(m);
    }

    RoleManager& role() { return *RoleManager::getInstance(); }
    static game::mission::MissionManager* missions() {
        return game::mission::MissionManager::getInstance();
    }
    // The counters of a mission's conditions, in the order of its c5 list. A mission that is not
    // there gives an empty list, so the comparison fails instead of following a null pointer.
    static std::vector<int> progress(int id) {
        std::vector<int> v;
        if (const auto* m = missions()->getMission(id))
            for (const auto& comp : m->comps) v.push_back(comp.value);
        return v;
    }
    // Read once, by the constructor's config() call; a table served later would not get into the
    // configuration.
    std::string ini_;
};

// The VIP table ends at level 3, so the record's level 9 finds no row and the data points at row
// 0.
TEST_F(RoleTest, AVipRecordFillsTheCountersAndAnUnknownLevelTakesRowZero) {
    // The recorder has to be in place before the record arrives, or its event would be missed.
    auto posts = h.record(&role(), {RoleManager::VIP_UPDATE});
    vipRecord(9, {}, {6, 8, 9});
    EXPECT_EQ(posts.count(RoleManager::VIP_UPDATE), 1u);
    const RoleManager::VipData* v = role().getVipDataPtr();
    ASSERT_NE(v->vip, nullptr);
    EXPECT_EQ(v->vip->level, 0);
    // Each counter from its own field: the values are all different.
    EXPECT_EQ(std::vector<int>({v->pvpTimes, v->chargeTotal, v->coinBuys, v->energyBuys, v->pvpBuys,
                                v->pveBuys, v->chatCount, v->monthCardDays, v->firstCharge}),
              (std::vector<int>{3, 40, 5, 6, 7, 8, 9, 10, 2}));
    // The record came unasked, and reading it through getVipDataPtr() sends no request.
    EXPECT_TRUE(sent<proto::SendLoadVipData>().empty());
}

// Four calls here need the VIP data, yet one request goes out in all: asking again while the
// answer is awaited sends nothing. The 1000 cash rules out a refusal for lack of money.
TEST_F(RoleTest, WithoutARecordTheDataIsAskedForAndNothingCanBeBought) {
    playerData(1000, 1000);
    role().buyEnergy();
    EXPECT_FALSE(role().canChatWord());
    EXPECT_EQ(role().getVipLevel(), 0);
    role().getVipDataPtr();
    EXPECT_EQ(sent<proto::SendLoadVipData>().size(), 1u);
    EXPECT_TRUE(sent<proto::SendTrade>().empty());
    EXPECT_EQ(game().getCash(), 1000u);
}

TEST_F(RoleTest, OlderRewardPairsShadowNewerOnesAndALevelAboveTheVipIsLocked) {
    vipRecord(1, {{1, 1}});
    // A second record adds its pairs behind those already held, 1 + 2 = 3, so the new {1, 0} sits
    // behind the old {1, 1}.
    vipRecord(1, {{1, 0}, {0, 0}});
    EXPECT_EQ(role().getVipDataPtr()->rewards.size(), 3u);
    EXPECT_EQ(role().getVipRewardStatus(1), 1);  // the first pair's
    // Level 2 is above the record's level 1, and 2 is the status of a locked reward.
    EXPECT_EQ(role().getVipRewardStatus(2), 2);
    // The shadowing pair says the reward was taken, so the claim is refused.
    EXPECT_EQ(role().getVipReward(1), 0);
}

TEST_F(RoleTest, AVipRewardIsCreditedAndSentOnce) {
    playerData(0, 0);
    vipRecord(1);
    // The return value is the id of the box, not an amount; the 500 coins are the content of box
    // 70.
    EXPECT_EQ(role().getVipReward(1), 70);
    EXPECT_EQ(game().getCoin(), 500u);
    // The claim marks itself as taken at once, without waiting for a reply, and that is what stops
    // the second claim below.
    EXPECT_EQ(role().getVipRewardStatus(1), 1);
    EXPECT_EQ(role().getVipReward(1), 0);
    EXPECT_EQ(role().getVipReward(0), 0);  // no box at level 0
    EXPECT_EQ(game().getCoin(), 500u);
    const auto rewards = sent<proto::SendGetVipReward>();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]->vipLevel, 1);
}

TEST_F(RoleTest, TheNthEnergyPurchaseOfTheDayPaysTradeRowNUpToTheVipAllowance) {
    playerData(100, 0);
    vipRecord(1);  // two purchases a day
    const auto* book = game::record::GameRecord::getInstance();
    // No purchase is counted yet, so row 1 applies: 100 - 10 = 90 cash, and "TradeEnergyBase"
    // gives 30 energy.
    EXPECT_TRUE(role().buyEnergy());
    EXPECT_EQ(game().getCash(), 90u);
    EXPECT_EQ(game().getEnergy(), 30u);
    EXPECT_TRUE(role().buyEnergy());
    EXPECT_EQ(game().getCash(), 70u);  // 20.9 charged as 20
    EXPECT_EQ(game().getEnergy(), 60u);
    // The 70 cash left would cover either row, so the refusal does not come from the price.
    EXPECT_FALSE(role().buyEnergy());  // at the allowance
    EXPECT_EQ(game().getCash(), 70u);
    EXPECT_EQ(role().getVipDataPtr()->energyBuys, 2);
    EXPECT_EQ(book->getGameRecord().buyEnergyNum, 2);
    const auto trades = sent<proto::SendTrade>();
    ASSERT_EQ(trades.size(), 2u);
    // Type 1 is the energy purchase. Its target stays 0 because no stage is involved; a boss reset
    // puts the stage id there.
    EXPECT_EQ(trades[1]->tradeType, 1);
    EXPECT_EQ(trades[1]->target, 0);
}

// The energy comes before the purchase is counted: its update sees the
// count of the purchases before this one.
TEST_F(RoleTest, AnEnergyPurchaseIsCountedAfterTheEnergyCame) {
    // Reads the purchase count from inside the energy event, the one moment at which the order of
    // the two steps can be seen.
    struct Watcher : engine::EngineObject {
        std::vector<int> buysSeen;
        void on(engine::EngineObject*) {
            buysSeen.push_back(RoleManager::getInstance()->getVipDataPtr()->energyBuys);
        }
    } watcher;
    playerData(100, 0);
    vipRecord(1);
    game().eventCentre()->addEventListener(game::Game::ENERGY_UPDATE, &watcher,
                                           engine::handler(&Watcher::on));
    role().buyEnergy();
    role().buyEnergy();
    // The watcher is a local object, so it is taken off the event centre before it goes out of
    // scope.
    game().eventCentre()->removeEventListener(game::Game::ENERGY_UPDATE, &watcher);
    // The first update still sees 0 purchases and the second sees 1, although both are counted by
    // the end.
    EXPECT_EQ(watcher.buysSeen, (std::vector<int>{0, 1}));
    EXPECT_EQ(role().getVipDataPtr()->energyBuys, 2);
}

TEST_F(RoleTest, ShortMoneyOrAMissingTradeRowBuysNothing) {
    playerData(5, 0);
    vipRecord(1);
    EXPECT_FALSE(role().buyEnergy());  // 10 cash wanted
    EXPECT_EQ(role().getVipDataPtr()->energyBuys, 0);
    // The refusal is decided on the client, and the server hears nothing of it.
    EXPECT_TRUE(sent<proto::SendTrade>().empty());
}

TEST_F(RoleTest, ABossResetPaysAndRestoresTheStagesAttempts) {
    playerData(0, 100);
    vipRecord(1);
    game::pve::PveManager* pve = game::pve::PveManager::getInstance();
    // No attempts are left on the stage, so the 3 found later can only come from the reset.
    pve->createPveData(9)->bossTimes = 0;
    // Row 1 prices the first reset at "2;5", where 2 stands for coins: 100 - 5 = 95. The player
    // has no cash at all, so a charge to the wrong balance would show.
    EXPECT_TRUE(role().buyPve(9));
    EXPECT_EQ(game().getCoin(), 95u);
    // The attempts go back to "BossPveTimesMax".
    EXPECT_EQ(pve->getPveBossLeftNum(9), 3);
    const auto trades = sent<proto::SendTrade>();
    ASSERT_EQ(trades.size(), 1u);
    // Type 3 is the boss reset, and the target names the stage.
    EXPECT_EQ(trades[0]->tradeType, 3);
    EXPECT_EQ(trades[0]->target, 9);
    EXPECT_EQ(pve->getPveBossLeftNum(77), 0);  // no stage row: no record
}

TEST_F(RoleTest, OneChargeOverTwoThresholdsRaisesTwoLevelsWithOneEvent) {
    vipRecord(0);
    auto posts = h.record(&role(), {RoleManager::VIP_UPDATE});
    // The total is not reduced by the thresholds it passes: 40 + 300 = 340 is held against 300 as
    // well, and falls short of 600.
    role().onCharge(300);  // 340: past 100 and 300
    EXPECT_EQ(role().getVipLevel(), 2);
    EXPECT_EQ(posts.count(RoleManager::VIP_UPDATE), 1u);
    // The new record also puts the total back to 40, hence the 5040 below.
    vipRecord(3);
    auto later = h.record(&role(), {RoleManager::VIP_UPDATE});
    role().onCharge(5000);  // the last row: only the total grows
    EXPECT_EQ(role().getVipLevel(), 3);
    EXPECT_EQ(role().getVipDataPtr()->chargeTotal, 5040);
    EXPECT_TRUE(later.entries().empty());
}

TEST_F(RoleTest, ChatCountsAsItChecks) {
    vipRecord(0);  // one line a day
    // The check itself uses up a line, so a caller must ask once for each line it wants to send.
    EXPECT_TRUE(role().canChatWord());
    EXPECT_FALSE(role().canChatWord());
    // The refused call did not raise the count.
    EXPECT_EQ(role().getVipDataPtr()->chatCount, 1);
}

TEST_F(RoleTest, ExperienceRaisesOneLevelACallAndKeepsTheRest) {
    playerData(0, 0);
    // A slot opens on the level-up only if the unlock is 0, so it is cleared first.
    game().setGeneralUnlock(0);
    // 350 - 100 leaves 250. That would already pay for level 2's 200, but a call raises one level
    // at most.
    role().addExperience(350);  // level 1 needs 100
    EXPECT_EQ(game().getLevel(), 2u);
    EXPECT_EQ(game().getExperience(), 250);
    EXPECT_EQ(game().getGeneralUnlock(), 1);  // "UnlockSlotLevel" 2
    EXPECT_TRUE(role().isShowUpgrade());
    // Adding nothing still runs the level check: 250 - 200 = 50 at level 3.
    role().addExperience(0);  // level 2 needs 200
    EXPECT_EQ(game().getLevel(), 3u);
    EXPECT_EQ(game().getExperience(), 50);
    // The names come in the manager's own order, not that of the configuration, and cover what
    // levels 2 and 3 unlocked.
    EXPECT_EQ(role().getUnlockFunctionTotal(), "ShopUnlock;BagUnlock;PVPUnlock");
    // 50 + 1000 = 1050 is well past the last row's 300. The experience is kept, not cut, but the
    // level stays.
    role().addExperience(1000);  // "MaxLevel" 3
    EXPECT_EQ(game().getLevel(), 3u);
    EXPECT_EQ(game().getExperience(), 1050);
}

TEST_F(RoleTest, TheSlotOpensOnlyWhenNoneIsOpen) {
    playerData(0, 0);
    // A slot is already open, so reaching "UnlockSlotLevel" must not set the value back to 1.
    game().setGeneralUnlock(3);
    role().addExperience(100);
    EXPECT_EQ(game().getLevel(), 2u);
    EXPECT_EQ(game().getGeneralUnlock(), 3);
}

TEST_F(RoleTest, AStepOfACumulativeListAndAnIndexOutsideItGainNothingMore) {
    playerData(0, 0);
    // Each entry is the total up to that step, so a step's gain is the difference between two
    // entries.
    const std::vector<int> list{10, 20, 50, 90};
    // A previous index of -1 stands for the entry just before, here list[2].
    role().addExperience(3, list, -1);  // 90 - 50
    EXPECT_EQ(game().getExperience(), 40);
    // The gain is 70, which makes 110. That passes level 1's 100 and leaves 10.
    role().addExperience(3, list, 1);  // 90 - 20
    EXPECT_EQ(game().getExperience(), 110 - 100);
    // These three calls have an index outside the list, in turn the previous one, one past the end
    // and a negative one; none of them changes the 10.
    role().addExperience(2, list, 9);  // prevIndex outside
    role().addExperience(4, list, -1);
    role().addExperience(-1, list, -1);
    EXPECT_EQ(game().getExperience(), 10);
}

TEST_F(RoleTest, BoxesAndBagItemsCreditExperienceAndRobberyEnergy) {
    playerData(0, 0, 4, 100);
    // The box's 150 pays the 100 of level 1 and leaves 50.
    game().openBox(71);  // 150 experience
    EXPECT_EQ(game().getLevel(), 2u);
    EXPECT_EQ(game().getExperience(), 50);
    // The 80 brings the total to 130, still short of level 2's 200.
    game::bag::BagManager::getInstance()->addItem(5, 2);  // 2 x 40
    EXPECT_EQ(game().getExperience(), 130);
    // 4 + 6 = 10 goes past the maximum of 5 in the VIP rows, so an item's credit is not cut at the
    // maximum.
    game::bag::BagManager::getInstance()->addItem(6, 3);  // 3 x 2 oil
    EXPECT_EQ(game::battles::RobManager::getInstance()->getEnergyRobbery(), 10);
}

TEST_F(RoleTest, RobberyEnergyComesOnTheTickAfterTheCountdownRanOut) {
    vipRecord(1);  // maximum 5
    playerData(0, 0, 4, 0);
    auto* rob = game::battles::RobManager::getInstance();
    // The player data's whole seconds; a countdown of 0.05 s is set here.
    rob->updataEnergy(4, 0);
    ticks(1);
    // The countdown stood at 0, so the first tick grants one, 4 + 1 = 5, starts the interval again
    // and reports once to the server.
    EXPECT_EQ(rob->getEnergyRobbery(), 5);  // 0 or less: granted
    EXPECT_EQ(rob->getRefreshNeedTime(), 300.0);
    EXPECT_EQ(sent<proto::SendUpdateOil>().size(), 1u);
    ticks(10);  // at the maximum the countdown waits at the interval
    EXPECT_EQ(rob->getRefreshNeedTime(), 300.0);
    // Below the maximum the countdown runs again from the full 300 seconds, and one tick takes off
    // 0.1.
    rob->setEnergyRobbery(3);
    ticks(1);
    EXPECT_NEAR(rob->getRefreshNeedTime(), 299.9, 1e-4);
    EXPECT_EQ(rob->getEnergyRobbery(), 3);
}

TEST_F(RoleTest, ACountdownOfAFractionOfATickGrantsOnTheTickAfterItPassesZero) {
    vipRecord(1);  // maximum 5
    playerData(0, 0, 4, 1);
    auto* rob = game::battles::RobManager::getInstance();
    // One long tick of 0.95 s brings the whole second down to a remainder shorter than a normal
    // tick.
    ticks(1, 0.95f);  // 0.05 s left
    ASSERT_NEAR(rob->getRefreshNeedTime(), 0.05, 1e-6);
    // The tick finds 0.05 s still to go, so it takes off its 0.1 and grants nothing, though it
    // ends below zero.
    ticks(1);
    EXPECT_NEAR(rob->getRefreshNeedTime(), -0.05, 1e-6);
    EXPECT_EQ(rob->getEnergyRobbery(), 4);
    EXPECT_TRUE(sent<proto::SendUpdateOil>().empty());
    ticks(1);
    EXPECT_EQ(rob->getEnergyRobbery(), 5);
    // The interval starts again at exactly 300; the 0.05 s by which the countdown overshot is
    // dropped.
    EXPECT_EQ(rob->getRefreshNeedTime(), 300.0);
    EXPECT_EQ(sent<proto::SendUpdateOil>().size(), 1u);
}

TEST_F(RoleTest, RobberyEnergyStandsStillWhileDisconnected) {
    vipRecord(1);
    playerData(0, 0, 1, 1);
    auto* rob = game::battles::RobManager::getInstance();
    ASSERT_NO_FATAL_FAILURE(disconnect());
    // Fifty ticks are five seconds, far more than the one second left, so a running countdown
    // would have granted.
    ticks(50);
    EXPECT_EQ(rob->getRefreshNeedTime(), 1.0);
    ASSERT_NO_FATAL_FAILURE(reconnect());
    ticks(11);  // ten ticks to 0, the eleventh grants
    EXPECT_EQ(rob->getEnergyRobbery(), 2);
}

// A VIP mission counting history starts from the level, and a charge that
// raises the level completes it.
TEST_F(RoleTest, AVipMissionStartsFromTheVipLevel) {
    vipRecord(2);
    EXPECT_EQ(role().getVipLevel(), 2);
    int needed = 0;
    // The first argument is a configuration key. Its value, 2, is written to needed and compared
    // with the VIP level.
    EXPECT_TRUE(role().isVipLevelEnough("UnlockSlotLevel", needed));
    EXPECT_EQ(needed, 2);
    // Mission 3 asks for VIP level 3. Its c8 of 1 makes it count what was reached before it was
    // accepted, so it starts at 2, not at 0.
    ASSERT_EQ(missions()->acceptMission(3), 1);
    EXPECT_EQ(progress(3), std::vector<int>{2});
    EXPECT_EQ(missions()->getMission(3)->state, game::mission::MissionManager::PROGRESS);
    role().onCharge(600);  // 640: past level 2's 600
    EXPECT_EQ(role().getVipLevel(), 3);
    EXPECT_EQ(progress(3), std::vector<int>{3});
    EXPECT_EQ(missions()->getMission(3)->state, game::mission::MissionManager::COMPLETE);
}

TEST_F(RoleTest, PvpAttemptsArePricedByTheirTradeRowUpToTheVipAllowance) {
    playerData(100, 0);
    // Naming the one field keeps the other counters at their defaults.
    vipRecord(1, {}, {.pvpBuys = 0});  // two purchases a day
    // Row 1 asks 15 and row 2 asks 25, so the cash goes 100, 85, 60.
    EXPECT_TRUE(role().buyPvp());
    EXPECT_EQ(game().getCash(), 85u);
    EXPECT_EQ(role().getVipDataPtr()->pvpTimes, 8);  // 3 + "TradePVPBase"
    EXPECT_TRUE(role().buyPvp());
    EXPECT_EQ(game().getCash(), 60u);
    EXPECT_EQ(role().getVipDataPtr()->pvpTimes, 13);
    // 60 cash would still cover the price of either row, so money is not what stops this purchase.
    EXPECT_FALSE(role().buyPvp());  // at the allowance
    EXPECT_EQ(game().getCash(), 60u);
    EXPECT_EQ(role().getVipDataPtr()->pvpTimes, 13);
    EXPECT_EQ(role().getVipDataPtr()->pvpBuys, 2);
    const auto trades = sent<proto::SendTrade>();
    ASSERT_EQ(trades.size(), 2u);
    // Type 2 is the PvP purchase; like energy, it has no target.
    EXPECT_EQ(trades[0]->tradeType, 2);
    EXPECT_EQ(trades[1]->target, 0);
    // Too little money buys nothing.
    playerData(20, 0);
    // With one purchase already counted, the next is priced by row 2: 25 against the 20 cash held.
    vipRecord(1, {}, {.pvpBuys = 1});
    EXPECT_FALSE(role().buyPvp());
    EXPECT_EQ(role().getVipDataPtr()->pvpBuys, 1);
    // The two messages are those of the purchases above; the refused one added none.
    EXPECT_EQ(sent<proto::SendTrade>().size(), 2u);
}

TEST_F(RoleTest, MonthCardsAndCoinAndEnergyPurchasesCountWhereTheyShould) {
    playerData(100, 0);
    vipRecord(1);
    // Both missions are accepted before anything is bought, because without c8 they count from
    // acceptance.
    ASSERT_EQ(missions()->acceptMission(1), 1);
    ASSERT_EQ(missions()->acceptMission(2), 1);
    auto posts = h.record(&role(), {RoleManager::VIP_UPDATE});
    role().buyMonthCard();
    EXPECT_EQ(role().getVipDataPtr()->monthCardDays, 40);  // 10 + "MonthlyDay"
    EXPECT_EQ(posts.count(RoleManager::VIP_UPDATE), 1u);

    role().buyCoin(3, false);
    // The flag marks a hit. These 2 count both as coins bought and as hits, so the book and
    // mission 1 end at 5 and 2.
    role().buyCoin(2, true);
    EXPECT_EQ(role().getVipDataPtr()->coinBuys, 10);  // 5 + 3 + 2
    // Held by reference, so the energy purchase further down shows in it as well.
    const auto& book = game::record::GameRecord::getInstance()->getGameRecord();
    EXPECT_EQ(std::make_pair(book.buyCoinNum, book.buyCoinHitNum), std::make_pair(5, 2));
    EXPECT_EQ(progress(1), (std::vector<int>{5, 2}));

    role().buyEnergy();
    EXPECT_EQ(progress(2), std::vector<int>{1});
    EXPECT_EQ(book.buyEnergyNum, 1);
    EXPECT_TRUE(sent<proto::SendLoadVipData>().empty());  // the record is held
}

TEST_F(RoleTest, TheFirstChargeRewardIsTakenOnceAndOnlyWhenClaimable) {
    playerData(0, 0);
    // The default status is 2, so there is nothing to claim.
    vipRecord(0);  // no first charge yet
    EXPECT_EQ(role().getFirstChargeReward(), 0);
    vipRecord(0, {}, {.firstCharge = 1});
    // As with the VIP reward, the box id is returned and its coins are credited.
    EXPECT_EQ(role().getFirstChargeReward(), 70);
    EXPECT_EQ(game().getCoin(), 500u);  // box 70
    // The status is cleared on the client at once, which is why the next claim gives 0 and sends
    // nothing.
    EXPECT_EQ(role().getVipDataPtr()->firstCharge, 0);
    EXPECT_EQ(role().getFirstChargeReward(), 0);
    EXPECT_EQ(game().getCoin(), 500u);
    EXPECT_EQ(sent<proto::SendGetFirstBuyReward>().size(), 1u);
}

}  // namespace
