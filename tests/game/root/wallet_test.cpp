// The wallet: caps, refusals and the one event per change.
#include <cstdint>
#include <string>
#include <vector>

#include "config_tables/table_fixtures.h"
#include "engine/testkit/post_recorder.h"
#include "game/root/game.h"
#include "game_fixture.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "utils/config/config_manager.h"

namespace {

using game::Game;
using game_test::GameFixture;

using Currency = Game::Currency;

// The recorders listen to these six events, so an empty record means that none of them was posted,
// not that the game was silent altogether.
const std::vector<std::string> kEvents = {Game::COIN_UPDATE,
                                          Game::CASH_UPDATE,
                                          Game::INDUSTRY_UPDATE,
                                          Game::PVP_MONEY_UPDATE,
                                          Game::SOLDIER_EXPERIENCE_UPDATE,
                                          Game::EXPERIENCE_UPDATE};

class WalletTest : public GameFixture {
protected:
    // Every currency at `n` through the player data.
    void fill(int n) {
        // The balances go in through update(), which neither applies the caps nor posts an event,
        // so a test can start above a cap. The other fields fall back to the defaults of
        // PlayerData, the general slot count among them.
        net::protocol::game::PlayerData data;
        data.coin = data.cash = data.industry = data.pvpMoney = data.soldierExperience = n;
        game().update(data);
    }
};

TEST_F(WalletTest, ACreditPastTheCapLeavesTheCapAndPostsOneUpdate) {
    config("MaxCoin=1000\nMaxCash=500\n");
    game().initialize();
    for (const Currency& c : Game::CURRENCIES) {
        // Either start is 100 below its cap, so a credit of 200 overshoots: 900 + 200 stops at
        // 1000 and 400 + 200 at 500.
        fill(c.capKey == std::string("MaxCoin") ? 900 : 400);
        // A new recorder for each currency keeps the events of the previous one out of the
        // comparison.
        auto events = h.record(game().eventCentre(), kEvents);
        const int64_t cap = c.capKey == std::string("MaxCoin") ? 1000 : 500;
        EXPECT_EQ(game().addMoney(c.type, 200), cap) << c.event;
        // The balance is read through the table's member pointer, which checks that the entry
        // names the field addMoney() changed.
        EXPECT_EQ(game().*c.balance, cap) << c.event;
        EXPECT_EQ(events.names(), std::vector<std::string>{c.event}) << c.event;
    }
}

// A balance the server set above the cap stays where it is on a credit; at
// or below the cap the sum is capped.
TEST_F(WalletTest, ACreditNeverLowersTheBalance) {
    config("MaxCoin=1000\nMaxCash=1000\n");
    game().initialize();
    struct Case {
        int balance;
        unsigned credit;
        int64_t want;
    };
    // The expected value is the larger of the old balance and the capped sum. 999 + 5 is cut to
    // 1000, 400 + 200 stays 600, and 5000 + 1 remains 5000 because cutting it would take money
    // away.
    const Case cases[] = {{5000, 1, 5000}, {1001, 500, 1001}, {1000, 1, 1000},
                          {999, 5, 1000},  {400, 200, 600},   {0, 4000, 1000}};
    for (const Currency& c : Game::CURRENCIES)
        for (const Case& k : cases) {
            fill(k.balance);
            auto events = h.record(game().eventCentre(), kEvents);
            EXPECT_EQ(game().addMoney(c.type, k.credit), k.want) << c.event << " " << k.balance;
            EXPECT_EQ(int64_t{game().*c.balance}, k.want) << c.event << " " << k.balance;
            // The event is posted even when the balance did not move, as with 5000 and a credit of
            // 1.
            EXPECT_EQ(events.names(), std::vector<std::string>{c.event}) << c.event;
        }
}

TEST_F(WalletTest, EachCurrencyHasItsCapItsEventAndItsOwnAddAndSub) {
    config("MaxCoin=1000\nMaxCash=500\n");
    game().initialize();
    fill(0);
    // Industry shares the coin cap, PvP money the cash cap.
    EXPECT_EQ(game().addCoin(2000), 1000);
    EXPECT_EQ(game().addIndustry(2000), 1000);
    EXPECT_EQ(game().addCash(2000), 500);
    EXPECT_EQ(game().addPvpMoney(2000), 500);
    // The calls return the new balance. Different debits from 1 to 4 leave four different
    // balances, so a method that touched the wrong currency would show.
    EXPECT_EQ(game().subCoin(1), 999);
    EXPECT_EQ(game().subIndustry(2), 998);
    EXPECT_EQ(game().subCash(3), 497);
    EXPECT_EQ(game().subPvpMoney(4), 496);
    EXPECT_EQ(game().getCoin(), 999u);
    EXPECT_EQ(game().getIndustry(), 998u);
    EXPECT_EQ(game().getCash(), 497u);
    EXPECT_EQ(game().getPvpMoney(), 496u);
    EXPECT_STREQ(Game::currency(MoneyType::Coin)->event, "Game::COIN_UPDATE");
    EXPECT_STREQ(Game::currency(MoneyType::Cash)->event, "Game::CASH_UPDATE");
    EXPECT_STREQ(Game::currency(MoneyType::Industry)->event, "Game::INDUSTRY_UPDATE");
    EXPECT_STREQ(Game::currency(MoneyType::PvpMoney)->event, "Game::PVP_MONEY_UPDATE");
}

TEST_F(WalletTest, ADebitBeyondTheBalanceIsRefusedAndChangesNothing) {
    config("");
    fill(50);
    auto events = h.record(game().eventCentre(), kEvents);
    for (const Currency& c : Game::CURRENCIES) {
        // One more than the balance is refused whole: nothing is taken, where a partial debit
        // would have left 0.
        EXPECT_EQ(game().subMoney(c.type, 51), Game::INVAILD_VALUE) << c.event;
        EXPECT_EQ(game().*c.balance, 50u) << c.event;
    }
    EXPECT_EQ(game().subSoldierExperience(51), Game::INVAILD_VALUE);
    EXPECT_EQ(game().getSoldierExperience(), 50u);
    EXPECT_TRUE(events.entries().empty());
}

TEST_F(WalletTest, ADebitOfTheWholeBalanceLeavesZeroAndPostsItsEvent) {
    config("");
    fill(50);
    for (const Currency& c : Game::CURRENCIES) {
        auto events = h.record(game().eventCentre(), kEvents);
        // A debit equal to the balance is allowed, and its result of 0 is a real balance and not a
        // refusal.
        EXPECT_EQ(game().subMoney(c.type, 50), 0) << c.event;
        EXPECT_EQ(game().*c.balance, 0u) << c.event;
        EXPECT_EQ(events.names(), std::vector<std::string>{c.event}) << c.event;
    }
}

TEST_F(WalletTest, ZeroAmountsAreRefusedByEveryAddAndSub) {
    config("");
    fill(50);
    auto events = h.record(game().eventCentre(), kEvents);
    for (const Currency& c : Game::CURRENCIES) {
        // A zero amount counts as a refusal and not as a change of nothing, so no event is posted
        // either.
        EXPECT_EQ(game().addMoney(c.type, 0), Game::INVAILD_VALUE) << c.event;
        EXPECT_EQ(game().subMoney(c.type, 0), Game::INVAILD_VALUE) << c.event;
        EXPECT_EQ(game().*c.balance, 50u) << c.event;
    }
    EXPECT_EQ(game().addSoldierExperience(0), Game::INVAILD_VALUE);
    EXPECT_EQ(game().subSoldierExperience(0), Game::INVAILD_VALUE);
    EXPECT_TRUE(events.entries().empty());
}

TEST_F(WalletTest, MoneyByTypeReachesTheCurrencyOfThatType) {
    config("");
    fill(10);
    for (const Currency& c : Game::CURRENCIES) {
        // The comparison includes the balance itself: 10 is enough for 10 and not for 11. Then 10
        // + 5 gives 15, and 15 - 3 gives 12.
        EXPECT_TRUE(game().checkMoney(c.type, 10)) << c.event;
        EXPECT_FALSE(game().checkMoney(c.type, 11)) << c.event;
        EXPECT_EQ(game().addMoney(c.type, 5), 15) << c.event;
        EXPECT_EQ(game().subMoney(c.type, 3), 12) << c.event;
        EXPECT_EQ(game().*c.balance, 12u) << c.event;
    }
}

TEST_F(WalletTest, ATypeOutsideTheCurrenciesIsNeverEnoughAndMovesNothing) {
    config("");
    fill(10);
    auto events = h.record(game().eventCentre(), kEvents);
    // No entry of the currency table has this value. Adding and subtracting then return 0 and not
    // INVAILD_VALUE, and checkMoney() is false even for an amount of 0.
    const MoneyType four = static_cast<MoneyType>(4);
    EXPECT_FALSE(game().checkMoney(four, 0));
    EXPECT_FALSE(game().checkMoney(four, 1));
    EXPECT_EQ(game().addMoney(four, 5), 0);
    EXPECT_EQ(game().subMoney(four, 5), 0);
    for (const Currency& c : Game::CURRENCIES) EXPECT_EQ(game().*c.balance, 10u) << c.event;
    EXPECT_TRUE(events.entries().empty());
}

TEST_F(WalletTest, WithoutCapsAmountsGrowUntilTheirRangeEndsWithoutWrapping) {
    config("");
    game().initialize();
    for (const Currency& c : Game::CURRENCIES) {
        // The first credit fits in 32 unsigned bits. The second would make 8000000000, and the
        // balance must stop at 4294967295; a wrapped sum would be 3705032704.
        EXPECT_EQ(game().addMoney(c.type, 4000000000u), 4000000000) << c.event;
        EXPECT_EQ(game().addMoney(c.type, 4000000000u), int64_t(UINT32_MAX)) << c.event;
    }
    // The result must come back as a positive number, although the amount is too large for a
    // signed 32-bit integer.
    EXPECT_EQ(game().addSoldierExperience(4000000000u), 4000000000);
}

TEST_F(WalletTest, SoldierExperienceHasNoCap) {
    // Caps of 100 are set so that 250 would be cut if either of them applied to soldier
    // experience.
    config("MaxCoin=100\nMaxCash=100\n");
    game().initialize();
    auto events = h.record(game().eventCentre(), kEvents);
    EXPECT_EQ(game().addSoldierExperience(250), 250);
    EXPECT_EQ(game().subSoldierExperience(50), 200);
    EXPECT_EQ(events.count(Game::SOLDIER_EXPERIENCE_UPDATE), 2u);
}

TEST_F(WalletTest, PlayerDataFillsThePlayersFieldsAndPostsNothing) {
    config("");
    net::protocol::game::PlayerData data;
    data.id = "42";
    data.name = "Major";
    data.gm = 1;
    data.guide = 7;
    data.level = 12;
    // The five balances all differ, so a value that lands in the wrong currency fails its check.
    data.coin = 900;
    data.cash = 30;
    data.industry = 5;
    data.missionId = 101;
    data.hardMissionId = 3;
    data.power = 4500;
    data.experience = 77;
    data.pvpMoney = 8;
    data.loginReward = 1;
    data.onlineDays = 4;
    // Five entries are sent but four are kept: indexes 0 to 3 read back 1 to 4, and index 4 reads
    // 0.
    data.soldiers = {1, 2, 3, 4, 5};
    data.soldierExperience = 60;
    data.generalUnlock = 2;
    auto events = h.record(game().eventCentre(), kEvents);
    game().update(data);
    EXPECT_STREQ(game().getName(), "Major");
    EXPECT_TRUE(game().isPlayerGM());
    EXPECT_EQ(game().getGuide(), 7);
    EXPECT_EQ(game().getLevel(), 12u);
    EXPECT_EQ(game().getCoin(), 900u);
    EXPECT_EQ(game().getCash(), 30u);
    EXPECT_EQ(game().getIndustry(), 5u);
    EXPECT_EQ(game().getMissionId(), 101u);
    EXPECT_EQ(game().getHardMissionId(), 3u);
    EXPECT_EQ(game().getPower(), 4500);
    EXPECT_EQ(game().getExperience(), 77);
    EXPECT_EQ(game().getPvpMoney(), 8u);
    EXPECT_TRUE(game().hasLoginReward());
    EXPECT_EQ(game().getOnLineDays(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game().getSoldier(i), i + 1);
    EXPECT_EQ(game().getSoldier(4), 0);
    EXPECT_EQ(game().getSoldierExperience(), 60u);
    EXPECT_EQ(game().getGeneralUnlock(), 2);
    // Filling the fields is not a wallet change, so none of the recorded events may be posted,
    // although the balances moved.
    EXPECT_TRUE(events.entries().empty());

    // A shorter soldier list leaves the missing entries as they were.
    data.soldiers = {9};
    // Entries are replaced by position: index 0 becomes 9, and index 1 still holds the 2 of the
    // earlier update.
    game().update(data);
    EXPECT_EQ(game().getSoldier(0), 9);
    EXPECT_EQ(game().getSoldier(1), 2);
}

TEST_F(WalletTest, TheTutorialStartOverridesMissionAndStepOnlyWhenConfigured) {
    net::protocol::game::PlayerData data;
    data.missionId = 101;
    data.guide = 7;
    // StartGuide switches the override on: mission 101 becomes 5 and step 7 becomes 0. A
    // configured step of 0 counts as a value and not as a missing one.
    config("StartGuide=1\nCurMission=5\nCurGuide=0\n");
    game().update(data);
    EXPECT_EQ(game().getMissionId(), 5u);
    EXPECT_EQ(game().getGuide(), 0);
}

TEST_F(WalletTest, WithoutTheTutorialStartTheServersMissionAndStepStay) {
    net::protocol::game::PlayerData data;
    data.missionId = 101;
    data.guide = 7;
    // The same overrides are present but switched off, so CurMission and CurGuide alone must have
    // no effect.
    config("StartGuide=0\nCurMission=5\nCurGuide=0\n");
    game().update(data);
    EXPECT_EQ(game().getMissionId(), 101u);
    EXPECT_EQ(game().getGuide(), 7);
}

class BoxTest : public GameFixture {
protected:
    BoxTest() {
        // The configuration text comes from serving the table fixtures, so it has to be set before
        // the two tables are loaded.
        config(test_support::serveTableFixtures(assets, {"MaterialCfg", "GuideCfg"}));
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(utils::ConfigManager::getInstance()->loadMaterialCfg());
        EXPECT_TRUE(utils::ConfigManager::getInstance()->loadGuideCfg());
    }
};

TEST_F(BoxTest, ABoxCreditsItsMoneyOnTheDeviceInListOrder) {
    auto events = h.record(game().eventCentre(), kEvents);
    EXPECT_EQ(game().openBox(2), 0);  // item 1001 x3, 500 coins, 20 cash
    EXPECT_EQ(game().getCoin(), 500u);
    EXPECT_EQ(game().getCash(), 20u);
    // The order follows the box's list, coins before cash. The item in front of them posts none of
    // the recorded events.
    EXPECT_EQ(events.names(), (std::vector<std::string>{Game::COIN_UPDATE, Game::CASH_UPDATE}));
}

TEST_F(BoxTest, ABoxWithoutARowCreditsNothing) {
    auto events = h.record(game().eventCentre(), kEvents);
    // Both a missing row and an empty one return 0, the same as a box that paid out, so the
    // balance and the events tell them apart.
    EXPECT_EQ(game().openBox(404), 0);
    EXPECT_EQ(game().openBox(3), 0);  // a row without rewards
    EXPECT_EQ(game().getCoin(), 0u);
    EXPECT_TRUE(events.entries().empty());
}

TEST_F(BoxTest, AStepWithATutorialRowResumesWhereTheRowSays) {
    net::protocol::game::PlayerData data;
    data.guide = 2;
    game().update(data);
    // The server's step 2 has a row in the tutorial table, and that row sends the player back to
    // step 1.
    EXPECT_EQ(game().getGuide(), 1);
    data.guide = 77;  // no row: the server's step stays
    game().update(data);
    EXPECT_EQ(game().getGuide(), 77);
}

TEST_F(WalletTest, TheNextGeneralSlotIsPaidAndReportedOnlyWhenAffordable) {
    // The last number is the price: slot 2 takes 100 coins and slot 3 takes 40 cash, as the
    // balances below show.
    config("GeneralUnlock2=3-2-100\nGeneralUnlock3=5-1-40\n");
    // A reference, so the later checks see the live queue. Nothing is connected in this test, so a
    // queued frame stays there to be counted.
    const net::Buffer& queue = net::GameClient::getInstance()->sendQueue();
    fill(150);  // coins and cash
    // With one slot open the next is slot 2, and 150 coins less 100 leave 50.
    game().setGeneralUnlock(1);
    EXPECT_TRUE(game().onGenPortUnlock());
    EXPECT_EQ(game().getGeneralUnlock(), 2);
    EXPECT_EQ(game().getCoin(), 50u);
    // One empty frame of id 66 queued for the server.
    ASSERT_EQ(queue.writePos - queue.readPos, 8u);
    // Two little-endian 32-bit numbers: the length 8, which includes this header, and the id 0x42,
    // which is 66. The explicit length keeps the NUL bytes in the comparison.
    EXPECT_EQ(std::string(queue.data + queue.readPos, 8), std::string("\x08\0\0\0\x42\0\0\0", 8));

    fill(39);
    // It must follow fill(), because update() also overwrites the slot count from the player data.
    game().setGeneralUnlock(2);
    EXPECT_FALSE(game().onGenPortUnlock());  // slot 3 costs 40 cash
    EXPECT_EQ(game().getGeneralUnlock(), 2);
    EXPECT_EQ(game().getCash(), 39u);
    // The refused purchase queued nothing: the 8 bytes are still those of the first one.
    EXPECT_EQ(queue.writePos - queue.readPos, 8u);
    // Exactly the price is enough, and the purchase leaves 0 cash.
    fill(40);
    game().setGeneralUnlock(2);
    EXPECT_TRUE(game().onGenPortUnlock());
    EXPECT_EQ(game().getCash(), 0u);
    // The next slot would be 5, for which the configuration has no entry, so the call returns
    // false.
    game().setGeneralUnlock(4);  // no slot 5
    EXPECT_FALSE(game().onGenPortUnlock());
}

}  // namespace
