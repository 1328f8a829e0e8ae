// The conquest run: the server's record, the stage enemy, chests, resets and
// tank uses.
#include <optional>

#include "game/battles/conquest_manager.h"
#include "game/root/game.h"
#include "modes_fixture.h"

namespace {

using game::battles::ConquestManager;
using namespace game_test;

class ConquestTest : public ModesGame {
protected:
    static ConquestManager& conquest() { return *ConquestManager::getInstance(); }

    // A run at `progress` with `enemies` stored armies (user ids 1001 on).
    static proto::ConquestData run(int progress, int enemies, net::protocol::IntList chests = {},
                                   int refreshes = 1) {
        proto::ConquestData data;
        data.progress = progress;
        data.refreshNum = refreshes;
        data.rewardStatus = std::move(chests);
        for (int n = 0; n < enemies; ++n)
            data.enemies.push_back(army(std::to_string(1001 + n), {{101, n % 20}}));
        auto used = net::protocol::makeRecord<proto::IdNumData>();
        used->id = 101;
        used->num = 1;
        data.tankUsed.push_back(used);
        return data;
    }

    // The index in the run of the battle enemy, or none.
    static std::optional<int> enemyIndex() {
        const auto& list = conquest().getEnemyDataList();
        for (size_t n = 0; n < list.size(); ++n)
            if (list[n] == conquest().getEnemyData()) return static_cast<int>(n);
        return std::nullopt;
    }
};

TEST_F(ConquestTest, ARecordReplacesTheRunWithFiveChestsAndItsEnemies) {
    conquest().update(run(3, 15, {1, 2}));
    EXPECT_TRUE(conquest().isLoaded());
    EXPECT_EQ(conquest().getProgress(), 3);
    EXPECT_EQ(conquest().getRewardStatus(), (ConquestManager::Chests{1, 2, 0, 0, 0}));
    EXPECT_EQ(conquest().getTankUsedNum(101), 1);
    EXPECT_EQ(conquest().getTankUsedNum(102), 0);
    ASSERT_EQ(conquest().getEnemyDataListSize(), 15);
    const auto* first = conquest().getEnemyDataList()[0];
    EXPECT_EQ(first->id, 1001u);
    ASSERT_EQ(first->tanks.size(), 1u);
    EXPECT_EQ(first->tanks[0]->userId, 1001u);
    EXPECT_EQ(conquest().getLastEnemyData(), conquest().getEnemyDataList()[14]);

    // Extra chest states are ignored; a shorter run has no last enemy.
    conquest().update(run(1, 10, {1, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(conquest().getRewardStatus(), (ConquestManager::Chests{1, 1, 1, 1, 1}));
    EXPECT_EQ(conquest().getLastEnemyData(), nullptr);
}

TEST_F(ConquestTest, TheStageEnemyExistsOnlyWhereTheRunHasThatStage) {
    struct Case {
        int enemies, progress;
        std::optional<int> index;
    };
    const Case cases[] = {
        {15, 1, 0},
        {15, 3, 2},
        {15, 15, 14},
        {15, 16, std::nullopt},  // the run is complete: no enemy
        {17, 16, 14},            // above 15 fights the last stage again
        {10, 12, std::nullopt},  // beyond the list
        {15, 0, std::nullopt},
        {15, -3, std::nullopt},
    };
    for (const Case& c : cases) {
        conquest().update(run(3, 15));
        conquest().setEnemy();
        ASSERT_TRUE(enemyIndex().has_value());
        conquest().update(run(c.progress, c.enemies));
        EXPECT_EQ(conquest().getEnemyData(), nullptr) << "a new run forgets its battle enemy";
        conquest().setEnemy();
        EXPECT_EQ(enemyIndex(), c.index) << c.enemies << " enemies, progress " << c.progress;
    }
}

// The result is sent only for a battle started on a map; without one, a win
// moves neither the progress nor a chest, and the plan is left alone.
TEST_F(ConquestTest, AFinishWithoutAStartedBattleChangesNothing) {
    plans();
    conquest().update(run(3, 15));
    for (bool enemy : {true, false}) {
        if (enemy) conquest().setEnemy();
        conquest().start(plan(2), nullptr);
        conquest().finish(true);
        EXPECT_EQ(conquest().getProgress(), 3);
        EXPECT_EQ(conquest().getRewardStatus(), (ConquestManager::Chests{}));
        EXPECT_EQ(plan(2)->buffId, 3);
        EXPECT_EQ(plan(2)->tankSets.size(), 1u);
    }
    EXPECT_TRUE(sent<proto::SendConquestOver>().empty());
    EXPECT_TRUE(sent<proto::SendPlayerPlan>().empty());
}

TEST_F(ConquestTest, OnlyAClaimableChestIsClaimedAndTheAnswerTakesIt) {
    conquest().update(run(7, 15, {1, 0, 2}));
    EXPECT_EQ(conquest().getReward(1), 0);
    EXPECT_EQ(conquest().getReward(2), 2);
    EXPECT_EQ(conquest().getReward(-1), 0);
    EXPECT_EQ(conquest().getReward(5), 0);
    EXPECT_TRUE(sent<proto::SendGetConquestReward>().empty());
    EXPECT_EQ(conquest().getReward(0), 1);
    auto claims = sent<proto::SendGetConquestReward>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0]->rewardIndex, 0);
    EXPECT_EQ(conquest().getRewardStatus()[0], 1);  // until the answer

    const unsigned coins = game().getCoin();
    conquest().onServerReward(*reward(0, {{kCoinTool, 30}, {777, 5}}));
    EXPECT_EQ(conquest().getRewardStatus()[0], 2);
    EXPECT_EQ(game().getCoin(), coins + 30);
    // An index outside the chests takes none, the items still come.
    for (int index : {5, -1}) {
        conquest().onServerReward(*reward(index, {{kCoinTool, 10}, {kCoinTool, -4}}));
        EXPECT_EQ(conquest().getRewardStatus(), (ConquestManager::Chests{2, 0, 2, 0, 0}));
    }
    EXPECT_EQ(game().getCoin(), coins + 50);
}

TEST_F(ConquestTest, AResetStartsTheRunAgainWhileResetsAreLeft) {
    conquest().update(run(9, 15, {1, 2, 1}, 1));
    conquest().refresh();
    EXPECT_EQ(conquest().getRefreshNum(), 0);
    EXPECT_EQ(conquest().getProgress(), 1);
    EXPECT_EQ(conquest().getRewardStatus(), (ConquestManager::Chests{}));
    EXPECT_EQ(conquest().getEnemyDataListSize(), 15);  // until the next record
    conquest().refresh();
    EXPECT_EQ(sent<proto::SendRefreshConquestData>().size(), 1u);
    conquest().buyRefreshOnce();
    EXPECT_EQ(conquest().getRefreshNum(), 1);
}

}  // namespace
