// The game root's own life cycle, endpoints and unlock texts.
#include <string>

#include "engine/platform/device.h"
#include "game_fixture.h"
#include "net/protocol/records.h"

namespace {

using game_test::GameFixture;

// Exercises the game root alone, with no server connection: its alarm handling at the start, money
// caps, endpoint text, unlock lists, fly-icon counts and level limits. Each fixture test serves
// its configuration through config() before it first calls game(), because the root must find that
// text on first use. FunctionLimitTest does this in its constructor and adds windows, texts and a
// player level. The icon counts come from a static function, so that test needs no fixture.
class GameRootTest : public GameFixture {};

TEST_F(GameRootTest, TheGameStartCancelsThePendingEnergyAlarm) {
    config("");
    engine::Device& device = engine::Device::instance();
    device.registerAlarm(0, "EnergyRestored", game_test::kWallClock + 600);
    // A second alarm with another id tells cancelling one alarm apart from clearing the list: only
    // id 3 may remain.
    device.registerAlarm(3, "other", game_test::kWallClock + 600);
    game().onGameStart();
    ASSERT_EQ(device.alarms().size(), 1u);
    EXPECT_EQ(device.alarms()[0].id, 3);
}

TEST_F(GameRootTest, MissingMoneyCapsLeaveEveryAmountUncapped) {
    config("OtherKey=5\n");
    game().initialize();
    EXPECT_EQ(game().getMaxCoin(), 0);
    EXPECT_EQ(game().getMaxCash(), 0);
}

TEST_F(GameRootTest, AFreshRootHasNoServerAndNoPlayer) {
    config("");
    EXPECT_EQ(game().getServerId(), -1);
    EXPECT_EQ(game().getUserId(), 0u);
    EXPECT_EQ(game().getGeneralUnlock(), 1);
    EXPECT_STREQ(game().getProxyHost(), "");
}

TEST_F(GameRootTest, EndpointSettersCopyTheirText) {
    config("");
    std::string host = "10.0.0.1";
    game().setProxyHost(host.c_str());
    game().setChatHost(host.c_str());
    // Changing the source string after both calls would show through a setter that had kept the
    // pointer instead of copying the characters.
    host = "changed";
    EXPECT_STREQ(game().getProxyHost(), "10.0.0.1");
    EXPECT_STREQ(game().getChatHost(), "10.0.0.1");
    // A null host is accepted and reads back as empty text, not as null.
    game().setProxyHost(nullptr);
    EXPECT_STREQ(game().getProxyHost(), "");
}

TEST_F(GameRootTest, UnlockedFunctionsAreNamedInTheirFixedOrder) {
    // AddCash stands first in the file but last in the expected text, so the order cannot come
    // from the file. Levels match exactly: ShopUnlock=6 is absent from the list for 5, and the
    // list for 6 holds nothing else.
    config("AddCash=5\nPVPUnlock=5\nBagUnlock=5\nShopUnlock=6\nGeneralLotteryGoldUnlock=5\n");
    EXPECT_EQ(game().getUnlockFunction(5), "GeneralLotteryGoldUnlock;PVPUnlock;BagUnlock;AddCash");
    EXPECT_EQ(game().getUnlockFunction(6), "ShopUnlock");
    EXPECT_EQ(game().getUnlockFunction(7), "");
}

TEST_F(GameRootTest, WithoutUnlockKeysOnlyLevelZeroNamesThemAll) {
    config("");
    EXPECT_EQ(game().getUnlockFunction(1), "");
    // A missing key counts as level 0, so level 0 matches every name. Only the start and end of
    // the long list are compared.
    const std::string all = game().getUnlockFunction(0);
    EXPECT_EQ(all.rfind("GeneralLotteryGoldUnlock;TankComponentUpgradeUnlock;", 0), 0u);
    // The distance from the last match to the end equals the suffix length, 16, when the text ends
    // with that suffix.
    EXPECT_EQ(all.size() - all.rfind(";AddCoin;AddCash"), std::string(";AddCoin;AddCash").size());
}

TEST(FlyIcons, TheIconCountGrowsWithTheAmountByEachCodesSteps) {
    using game::FlyIconCode;
    struct Case {
        FlyIconCode code;
        int amount;
        int icons;
    };
    // Most neighbouring amounts sit on either side of a step: 999 coins give 2 icons and 1000 give
    // 4. Energy gives 4 at both amounts, and the two codes made by a cast give 2.
    const Case cases[] = {
        {FlyIconCode::Coin, 999, 2},
        {FlyIconCode::Coin, 1000, 4},
        {FlyIconCode::Coin, 4999, 4},
        {FlyIconCode::Coin, 5000, 6},
        {FlyIconCode::Coin, 9999, 6},
        {FlyIconCode::Coin, 10000, 10},
        {FlyIconCode::Cash, 9, 2},
        {FlyIconCode::Cash, 10, 4},
        {FlyIconCode::Cash, 20, 6},
        {FlyIconCode::Cash, 100, 10},
        {FlyIconCode::Energy, 1, 4},
        {FlyIconCode::Energy, 100000, 4},
        {FlyIconCode::Experience, 99, 2},
        {FlyIconCode::Experience, 100, 4},
        {FlyIconCode::Experience, 200, 6},
        {FlyIconCode::Experience, 1000, 10},
        {FlyIconCode::Kind14, 9, 2},
        {FlyIconCode::Kind14, 10, 3},
        {FlyIconCode::Kind14, 20, 5},
        {FlyIconCode::Kind15, 49, 2},
        {FlyIconCode::Kind15, 50, 3},
        {FlyIconCode::Kind15, 100, 5},
        {static_cast<FlyIconCode>(11), 500, 2},
        {static_cast<FlyIconCode>(3), 100000, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::Game::getFlyIconNum(c.code, c.amount), c.icons)
            << static_cast<int>(c.code) << " " << c.amount;
}

class FunctionLimitTest : public GameFixture {
protected:
    // The configuration comes before game().update(), the first use of the root. Clearing the
    // events last leaves each test only the toasts it causes itself.
    FunctionLimitTest() {
        config("");
        useWindows();
        language("FunctionUnable\tNot yet\nFunctionUnable_1\tOpens at level _ (_)\n");
        net::protocol::game::PlayerData data;
        data.level = 10;
        game().update(data);
        takeWindowEvents();
    }
};

TEST_F(FunctionLimitTest, ALevelReachedPassesWithoutAToast) {
    EXPECT_TRUE(game().checkFunctionLimit(0));
    // The limit is inclusive: a level 10 player passes a requirement of 10.
    EXPECT_TRUE(game().checkFunctionLimit(10));
    EXPECT_TRUE(takeWindowEvents().empty());
}

TEST_F(FunctionLimitTest, ANegativeLevelIsNeverReachedAndSaysSo) {
    EXPECT_FALSE(game().checkFunctionLimit(-1));
    EXPECT_EQ(takeWindowEvents(),
              (std::vector<std::string>{"0:post(\"Not yet\", true)", "0:enter"}));
}

TEST_F(FunctionLimitTest, ALevelAboveThePlayersNamesTheLevelNeeded) {
    EXPECT_FALSE(game().checkFunctionLimit(11));
    const auto events = takeWindowEvents();
    ASSERT_FALSE(events.empty());
    // Both underscores in FunctionUnable_1 are replaced by the required level, 11, not by the
    // player's level, 10.
    EXPECT_EQ(events[0], "0:post(\"Opens at level 11 (11)\", true)");
}

}  // namespace
