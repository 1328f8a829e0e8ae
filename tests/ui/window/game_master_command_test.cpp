// The tree's game-master box against the scripted game server: the local
// effects of the command table, what goes to the server, and the flag that
// gates both.
#include "ui/window/game_master_command.h"

#include <gtest/gtest.h>

#include "../controls/controls_fixture.h"

#include <climits>
#include <string>
#include <vector>

#include "game/bag/bag_manager.h"
#include "game/battles/rob_manager.h"
#include "game/root/game.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"

namespace {

namespace proto = net::protocol::game;
using ui::window::runGameMasterCommand;

class GameMasterCommandTest : public controls_test::ControlsFixture {
protected:
    void SetUp() override {
        // A fatal assertion inside a helper returns from that helper alone; the wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(
            open(controls_test::controlTables(), "MaxCoin=1000000\nMaxCash=1000000\n"));
        ASSERT_NO_FATAL_FAILURE(connect());
    }
    // Sets the player through a server message, flag included. Each call puts level, coin and cash
    // back to 3, 100 and 10, so cases don't build on each other's sums.
    void player(bool gm) {
        proto::OnPlayerData m;
        m.player->level = 3;
        m.player->coin = 100;
        m.player->cash = 10;
        m.player->gm = gm ? 1 : 0;
        ASSERT_TRUE(test_support::deliver(*server, m));
        ASSERT_EQ(game().isPlayerGM(), gm);
    }
    // Lists the commands received since the test began, so a caller interested in one command must
    // remember the earlier size.
    std::vector<std::string> sent() {
        std::vector<std::string> texts;
        for (const auto& m : received<proto::SendGMCommand>()) texts.push_back(m->command);
        return texts;
    }
    int tools() const { return game::bag::BagManager::getInstance()->getNum(3, 14); }
};

// coin, cash and tools are totals expected after the command, not differences: COIN_500 on a start
// of 100 gives 600.
struct GmCase {
    const char* text;
    bool done;          // banner due
    const char* sends;  // nullptr: nothing sent
    unsigned coin, cash;
    int tools;
};

TEST_F(GameMasterCommandTest, CommandsApplyTheirTableEffectAndGoToTheServerAsTyped) {
    // Spaces are dropped before both lookup and sending, so "C OIN_5 " adds 5 and arrives as
    // COIN_5. An empty value as in CASH_ adds nothing but is still sent. PL without an underscore
    // succeeds locally and sends nothing, while COIN without one is refused.
    const GmCase cases[] = {
        {"COIN_500", true, "COIN_500", 600, 10, 0},
        {"C OIN_5 ", true, "COIN_5", 105, 10, 0},
        {"CASH_", true, "CASH_", 100, 10, 0},
        {"TOOL_14_3", true, "TOOL_14_3", 100, 10, 3},
        {"TOOL_14", true, "TOOL_14", 100, 10, 1},
        {"TOOL_14_3_1", true, "TOOL_14_3_1", 100, 10, 1},  // a fourth piece: one tool
        {"FOO_1", true, "FOO_1", 100, 10, 0},
        {"PL_1", true, "PL_1", 100, 10, 0},
        {"PL", true, nullptr, 100, 10, 0},
        {"COIN", false, nullptr, 100, 10, 0},
        {"   ", false, nullptr, 100, 10, 0},
    };
    for (const GmCase& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NO_FATAL_FAILURE(player(true));
        // player() fills in no bag contents, so tools from the previous case are removed here;
        // otherwise the 3 from TOOL_14_3 would be counted again in the next case.
        game::bag::BagManager::getInstance()->deleteItem(3, 14);
        const size_t before = sent().size();
        EXPECT_EQ(runGameMasterCommand(c.text), c.done);
        const std::vector<std::string> all = sent();
        const std::vector<std::string> now(all.begin() + static_cast<long>(before), all.end());
        if (c.sends) {
            EXPECT_EQ(now, std::vector<std::string>{c.sends});
        } else {
            EXPECT_TRUE(now.empty());
        }
        EXPECT_EQ(game().getCoin(), c.coin);
        EXPECT_EQ(game().getCash(), c.cash);
        EXPECT_EQ(tools(), c.tools);
    }
}

TEST_F(GameMasterCommandTest, ANegativeValueWrapsAndOilStaysInRange) {
    ASSERT_NO_FATAL_FAILURE(player(true));
    game::battles::RobManager* rob = game::battles::RobManager::getInstance();
    rob->setEnergyRobbery(5);
    EXPECT_TRUE(runGameMasterCommand("OIL_7"));
    EXPECT_EQ(rob->getEnergyRobbery(), 12);
    EXPECT_TRUE(runGameMasterCommand("OIL_-5"));  // wraps to a huge unsigned amount
    // In 32 bits -5 becomes 4294967291. A plain 32-bit sum with 12 would come back round to 7; the
    // expected INT_MAX shows that the amount is capped instead.
    EXPECT_EQ(rob->getEnergyRobbery(), INT_MAX);
    EXPECT_TRUE(runGameMasterCommand("LEVEL_9"));
    EXPECT_EQ(game().getLevel(), 9u);
    // The server gets the typed text, so OIL_-5 goes out unchanged although the local amount was
    // capped.
    EXPECT_EQ(sent(), (std::vector<std::string>{"OIL_7", "OIL_-5", "LEVEL_9"}));
}

TEST_F(GameMasterCommandTest, WithoutTheServersFlagNothingRunsAndNothingIsSent) {
    ASSERT_NO_FATAL_FAILURE(player(false));
    // PL sends nothing even with the flag set, so its false result here is what shows that the
    // flag is tested before the command runs.
    for (const char* text : {"COIN_500", "TOOL_14_3", "PL"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(runGameMasterCommand(text));
    }
    EXPECT_EQ(game().getCoin(), 100u);
    EXPECT_EQ(tools(), 0);
    EXPECT_TRUE(sent().empty());
}

}  // namespace
