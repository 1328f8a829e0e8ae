// The PvP ladder: the standing and its star rule, the candidates, the
// opponent's army and the rank rewards.
#include <string>
#include <tuple>
#include <vector>

#include "config_tables/table_text.h"
#include "connected_game.h"
#include "game/pvp/pvp_manager.h"
#include "net/protocol/record_pool.h"
#include "utils/config/config_manager.h"
#include "windows/prewar_window.h"

namespace {

namespace proto = net::protocol::game;
using game::pvp::PvpManager;
using test_support::PrewarWindow;

class PvpTest : public game_test::ConnectedGame {
protected:
    PvpTest() {
        // id, stars to rise, next level, stars can be lost: 1 the lowest,
        // 2 keeps its stars, 4 the top.
        serve("LadderCfg", {{{"c0", "1"}, {"c2", "3"}, {"c3", "2"}, {"c5", "1"}},
                            {{"c0", "2"}, {"c2", "5"}, {"c3", "3"}, {"c5", "0"}},
                            {{"c0", "3"}, {"c2", "5"}, {"c3", "4"}, {"c5", "1"}},
                            {{"c0", "4"}, {"c2", "5"}, {"c3", "0"}, {"c5", "1"}}});
        // id, kind (1 the rank), bounds.
        serve("PVPRankRewardCfg", {{{"c0", "1"}, {"c1", "1"}, {"c2", "10;5"}},
                                   {{"c0", "2"}, {"c1", "2"}, {"c2", "3"}},
                                   {{"c0", "3"}, {"c1", "1"}, {"c2", "5;10"}},
                                   {{"c0", "4"}, {"c1", "1"}, {"c2", ""}}});
        // ini_ already holds the two table paths that serve() appended, so both serve() calls must
        // come before this line. ContinuStarScore=3 makes the third win in a row worth two stars,
        // and PVPMap=301 comes back as the gameId of the preparation window.
        config(ini_ + "PVPMap=301\nContinuStarScore=3\n");
        utils::ConfigManager* c = utils::ConfigManager::getInstance();
        // The && stops at the first failure, so the reward table is not loaded when the ladder
        // table fails.
        EXPECT_TRUE(c->loadLadderCfg() && c->loadPvpRankRewardCfg());
        // The list of posted windows is static and outlives a test, while the army test expects
        // exactly one entry in it.
        PrewarWindow::reset();
        ui::WindowManager::registerWindow<PrewarWindow>();
        connect();
    }

    // Registers a table twice under one key: as an asset and as a config line naming its path.
    // "LadderCfg" gives the asset t/LadderCfg.txt and the line LadderCfg=t/LadderCfg.txt. The
    // lines collect in ini_ until config() takes them.
    void serve(const std::string& key, const std::vector<test_support::TableRow>& rows) {
        assets.data["t/" + key + ".txt"] = test_support::tableText(key, rows);
        ini_ += key + "=t/" + key + ".txt\n";
    }

    // Hands a standing straight to the manager without a server message. Every call replaces the
    // whole standing, so leaving out wins or rank sets them back to 0, and the owned borders
    // become 3 and 5 again.
    static void standing(int level, int star, int wins = 0, int rank = 0) {
        proto::PvpInfo info;
        info.level = level;
        info.star = star;
        info.contineWin = wins;
        info.rank = rank;
        info.borders = {3, 5};
        pvp().updateUserPvpInfo(info);
    }

    // Static because standing() is static and calls it.
    static PvpManager& pvp() { return *PvpManager::getInstance(); }

    // An opponent of user id 777 with a lineup of two values, two generals
    // (the second without a configuration id) and one tank with one
    // component.
    static proto::PvpData opponent(const std::string& name = "Rival") {
        proto::PvpData data;
        auto user = net::protocol::makeRecord<proto::PvpUser>();
        user->userId = "777";
        user->name = name;
        user->pvpLevel = 3;
        user->border = 6;
        // Two values where the manager keeps four; the army test expects the other two places to
        // read -1.
        user->lineup = {11, 2};
        data.user = user;
        data.power = 900;
        data.extra2 = 4;
        data.lineupId = 11;
        data.lineupLevel = 2;
        auto g = net::protocol::makeRecord<proto::PvpGeneralData>();
        g->id = "5001";
        g->generalId = 21;
        g->level = 7;
        g->stage = 2;
        g->skillLevel = 3;
        g->prop1 = 1;
        g->prop2 = 2;
        g->prop3 = 3;
        data.generals.push_back(g);
        // Configuration id 0 marks a general to be left out, so two generals are sent and one is
        // expected to arrive.
        auto none = net::protocol::makeRecord<proto::PvpGeneralData>();
        none->generalId = 0;
        data.generals.push_back(none);
        auto t = net::protocol::makeRecord<proto::PvpTankData>();
        t->tankId = 1001;
        t->skillId = 4;
        t->level = 9;
        t->position = 25;  // off the grid: the battle set-up places it
        // The component has no configuration id but does have a level, which must still reach the
        // first slot.
        auto component = net::protocol::makeRecord<proto::ComponentData>();
        component->componentId = 0;
        component->level = 6;
        t->components.push_back(component);
        data.tanks.push_back(t);
        return data;
    }

    std::string ini_;
};

TEST_F(PvpTest, TheLadderStarRuleAsATable) {
    struct Case {
        int level, star, delta, wantLevel, wantStar;
    };
    // A rise drops the surplus: at level 3, 4 stars plus 2 reach the 5 needed, and the result is
    // level 4 with 1 star, not 2. A fall also lands on 1 star, even at level 2, whose own stars
    // cannot be lost.
    const Case cases[] = {
        {1, 1, 1, 1, 2},                     // within the level
        {1, 2, 1, 2, 1},                     // rising: star 1 of the next level
        {3, 4, 2, 4, 1},                     // rising by the win bonus
        {4, 4, 1, 4, 5},                     // the top level fills and stays
        {4, 5, 2, 4, 5},  {2, 0, -1, 2, 0},  // stars cannot be lost here
        {2, 3, -1, 2, 3}, {3, 0, -1, 2, 1},  // a loss at 0 falls to star 1 of the previous level
        {3, 2, -1, 3, 1}, {1, 0, -1, 1, 0},  // the lowest level keeps its level at 0 stars
        {9, 2, 1, 9, 2},                     // a level without configuration changes nothing
    };
    for (const Case& c : cases) {
        // Level and star are both set again for each row, so no row depends on the one before it.
        standing(c.level, c.star);
        pvp().addStar(c.delta);
        EXPECT_EQ(std::make_pair(pvp().getLevel(), pvp().getStar()),
                  std::make_pair(c.wantLevel, c.wantStar))
            << "level " << c.level << " star " << c.star << " delta " << c.delta;
    }
}

TEST_F(PvpTest, TheStandingReplacesTheLocalOne) {
    standing(3, 2, 1, 40);
    EXPECT_EQ(pvp().getLevel(), 3);
    EXPECT_EQ(pvp().getPvpRank(), 40);
    EXPECT_EQ(pvp().getPvpBorderList(), (std::vector<int>{3, 5}));
    // A border already in the list is not added twice, so 3, 5 stays as it is and 8 goes to the
    // end.
    pvp().addPvpBorder(5);  // owned already
    pvp().addPvpBorder(8);
    EXPECT_EQ(pvp().getPvpBorderList(), (std::vector<int>{3, 5, 8}));
    pvp().setPvpBorder(8);
    // this-> is needed because the new variable has the same name as the member template and hides
    // it from its own declaration on.
    auto sent = this->sent<proto::SendChangePvpSide>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->border, 8);
}

TEST_F(PvpTest, RankRewardsCompareAgainstTheirBand) {
    // Rank 10 and level 3 differ on purpose, so a reward that read the wrong one of the two would
    // fail.
    standing(3, 0, 0, 10);
    EXPECT_TRUE(pvp().checkPvpReward(1));   // (10, 5): 10 alone
    EXPECT_TRUE(pvp().checkPvpReward(3));   // 5 to 10
    EXPECT_TRUE(pvp().checkPvpReward(2));   // kind 2 reads the level: 3 alone
    EXPECT_FALSE(pvp().checkPvpReward(4));  // no bounds
    EXPECT_FALSE(pvp().checkPvpReward(99));
    // Rank 7 lies between 5 and 10 but fails reward 1, so bounds written as 10;5 are not swapped
    // into order. Reward 3 has them as 5;10 and passes. Level 4 misses the single bound 3 of
    // reward 2.
    standing(4, 0, 0, 7);
    EXPECT_FALSE(pvp().checkPvpReward(1));
    EXPECT_TRUE(pvp().checkPvpReward(3));
    EXPECT_FALSE(pvp().checkPvpReward(2));
}

TEST_F(PvpTest, AnOpponentArrivesWithItsArmyAndOpensPreparation) {
    // Before any opponent arrives the getters answer with 0 and an empty name.
    EXPECT_EQ(pvp().getPower(), 0);
    EXPECT_EQ(pvp().getName(), "");
    pvp().update(opponent());
    const PvpManager::PvpData* data = pvp().getPvpData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->id, 777u);
    EXPECT_EQ(pvp().getName(), "Rival");
    EXPECT_EQ(data->side, 6);
    EXPECT_EQ(data->lineup, (std::array<int, 4>{11, 2, -1, -1}));
    EXPECT_EQ(pvp().getPower(), 900);
    // The size is asserted first because the next checks index the list, which would be undefined
    // on an empty one.
    ASSERT_EQ(data->generals.size(), 1u);  // config id 0 left out
    EXPECT_EQ(data->generals[0].id, 5001u);
    EXPECT_EQ(std::make_tuple(data->generals[0].configId, data->generals[0].level,
                              data->generals[0].stage, data->generals[0].skillLevel,
                              data->generals[0].stageBonus3),
              std::make_tuple(21, 7, 2, 3, 3));
    ASSERT_EQ(data->tanks.size(), 1u);
    EXPECT_EQ(data->tanks[0].position, 25);
    EXPECT_EQ(data->tanks[0].slots[0].level, 6);
    EXPECT_EQ(data->tanks[0].slots[1].config, nullptr);

    // No call here opens the window: update() posts it as part of taking the opponent.
    ASSERT_EQ(PrewarWindow::posted.size(), 1u);
    const ui::PrewarData& prewar = PrewarWindow::posted[0];
    EXPECT_EQ(std::make_tuple(prewar.chapterId, prewar.gameId, prewar.planChoosed, prewar.winType,
                              prewar.battleType, prewar.returnTarget, prewar.missionId,
                              prewar.focusCurrent),
              std::make_tuple(0, 301, 1, 2, 2, 2, 0, false));
}

TEST_F(PvpTest, ANamelessOpponentIsShownByTheLanguageText) {
    // A failed assertion inside a helper returns from that helper alone; this macro ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(language("NoName\tUnknown\n"));
    pvp().update(opponent(""));
    EXPECT_EQ(pvp().getName(), "Unknown");
}

TEST_F(PvpTest, WithoutAnOpponentABattleDoesNothing) {
    standing(3, 2, 1);
    // A win counted here would have moved 2 stars to 3 and the streak from 1 to 2; with no
    // opponent, both stay.
    pvp().start(nullptr, nullptr);
    pvp().finish(nullptr, true);
    EXPECT_EQ(pvp().getStar(), 2);
    EXPECT_EQ(pvp().getContineWin(), 1);
    EXPECT_TRUE(sent<proto::SendPvpOver>().empty());
}

// One result per started battle: a second finish moves neither the stars nor
// the streak and sends nothing; a finish before any start does nothing.
TEST_F(PvpTest, EachStartedBattleFinishesOnce) {
    standing(1, 0, 0);
    pvp().update(opponent());
    pvp().finish(nullptr, true);
    EXPECT_EQ(std::make_tuple(pvp().getLevel(), pvp().getStar(), pvp().getContineWin()),
              std::make_tuple(1, 0, 0));
    // Two wins stay below both thresholds: level 1 rises at 3 stars, and the bonus star begins
    // with the third win in a row. Stars and streak therefore both equal the battle number. The
    // same opponent serves both battles without a second update().
    for (int battle = 1; battle <= 2; ++battle) {
        pvp().start(nullptr, nullptr);
        pvp().finish(nullptr, true);
        pvp().finish(nullptr, true);
        // A loss is tried as well, since it would reset the streak to 0 if it were counted.
        pvp().finish(nullptr, false);
        EXPECT_EQ(std::make_tuple(pvp().getLevel(), pvp().getStar(), pvp().getContineWin()),
                  std::make_tuple(1, battle, battle))
            << battle;
        // The sent messages add up over the whole test, so the expected count is the number of
        // battles so far.
        EXPECT_EQ(sent<proto::SendPvpOver>().size(), static_cast<size_t>(battle));
    }
}

TEST_F(PvpTest, CandidatesFoughtCountAsAttackedWonOrLost) {
    net::protocol::RecordList<proto::PvpUser> users;
    for (const char* id : {"777", "778"}) {
        auto user = net::protocol::makeRecord<proto::PvpUser>();
        user->userId = id;
        user->pvpLevel = 2;
        user->power = 50;
        user->stars = 1;
        users.push_back(user);
    }
    EXPECT_EQ(pvp().updateUserList(users), 0);
    ASSERT_EQ(pvp().getUserList().size(), 2u);
    EXPECT_EQ(pvp().getUserList()[1].id, 778u);

    standing(3, 0, 2);
    // The opponent's user id 777 matches the first candidate; finish() marks that entry and leaves
    // 778 alone.
    pvp().update(opponent());
    pvp().start(nullptr, nullptr);
    pvp().finish(nullptr, false);  // lost: the candidate still counts as fought
    EXPECT_EQ(pvp().getUserList()[0].attacked, 1);
    EXPECT_EQ(pvp().getUserList()[1].attacked, 0);
    EXPECT_EQ(pvp().getContineWin(), 0);
    // Level 3 with 0 stars loses one, which drops the player to level 2 with 1 star.
    EXPECT_EQ(std::make_pair(pvp().getLevel(), pvp().getStar()), std::make_pair(2, 1));
    auto over = sent<proto::SendPvpOver>();
    ASSERT_EQ(over.size(), 1u);
    // The id is held as a number but goes back to the server as text.
    EXPECT_EQ(over[0]->opponentId, "777");
    EXPECT_EQ(over[0]->pvpResult->score, 0);
}

TEST_F(PvpTest, AWinInARowOfThreeRaisesTheStarsByTwo) {
    // Two wins stand already, so this one makes three and reaches ContinuStarScore. Stars go from
    // 1 to 3, short of the 5 that would raise the level.
    standing(3, 1, 2);
    pvp().update(opponent());
    pvp().start(nullptr, nullptr);
    pvp().finish(nullptr, true);
    EXPECT_EQ(pvp().getContineWin(), 3);
    EXPECT_EQ(pvp().getStar(), 3);
    auto over = sent<proto::SendPvpOver>();
    ASSERT_EQ(over.size(), 1u);
    // The score tells a win (1) from a loss (0); it does not carry the two stars gained.
    EXPECT_EQ(over[0]->pvpResult->score, 1);
}

}  // namespace
