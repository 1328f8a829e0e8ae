// The hard-stage run: the server's record, the stage enemy from its row, the
// star rule and its chests, resets.
#include "game/battles/hard_manager.h"
#include "modes_fixture.h"

namespace {

using game::battles::HardManager;
using namespace game_test;

class HardTest : public ModesGame {
protected:
    static HardManager& hard() { return *HardManager::getInstance(); }

    // Stages 501 to 505 with 1 star each.
    static proto::HardData run(int progress, int star = 3, net::protocol::IntList chests = {},
                               int refreshes = 1) {
        proto::HardData data;
        data.progress = progress;
        data.star = star;
        data.refreshNum = refreshes;
        data.rewardStatus = std::move(chests);
        for (int stage : kHardStages) {
            auto s = net::protocol::makeRecord<proto::StuffData>();
            s->id = stage;
            s->num = 1;
            data.missionInfo.push_back(s);
        }
        return data;
    }
};

TEST_F(HardTest, ARecordBuildsTheEnemyOfTheStageToFightFromItsRow) {
    EXPECT_TRUE(hard().isEnemyEmpty());
    hard().update(run(2, 3, {2}));
    EXPECT_FALSE(hard().isEnemyEmpty());
    EXPECT_EQ(hard().getRewardStatus(), (HardManager::Chests{2, 0, 0}));
    const auto* enemy = hard().getEnemyData();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->id, static_cast<game::RecordId>(-1));
    EXPECT_EQ(enemy->lineupLevel, 1);
    ASSERT_EQ(enemy->tanks.size(), 1u);
    EXPECT_EQ(enemy->tanks[0]->level, 2);  // stage 502's row
    EXPECT_EQ(enemy->tanks[0]->cell, 4);
}

TEST_F(HardTest, NoEnemyPastHardMaxOutsideTheStagesOrWithoutTheStagesRow) {
    for (int progress : {5, 6, 0, 4}) {  // above "HardMax" 4, beyond, below 1, stage 504
        hard().update(run(1));
        ASSERT_NE(hard().getEnemyData(), nullptr);
        hard().update(run(progress));
        EXPECT_EQ(hard().getEnemyData(), nullptr) << "progress " << progress;
    }
    EXPECT_EQ(hard().getMissionInfo(-1), nullptr);
    EXPECT_EQ(hard().getMissionInfo(5), nullptr);
    ASSERT_NE(hard().getMissionInfo(4), nullptr);
    EXPECT_EQ(hard().getMissionInfo(4)->id, 505);
}

TEST_F(HardTest, StarsOpenTheChestsTheyReachAndTheStageWonRecordsItsGrade) {
    // Stage 4 was won: progress is 5 when the grade arrives.
    hard().update(run(5, 3, {2, 0, 0}));
    hard().addStar(5);
    EXPECT_EQ(hard().getStar(), 8);
    EXPECT_EQ(hard().getRewardStatus(), (HardManager::Chests{2, 1, 0}));  // taken stays taken
    EXPECT_EQ(hard().getMissionInfo(3)->value, 5);
    EXPECT_EQ(hard().getMissionInfo(2)->value, 1);
    hard().addStar(4);
    EXPECT_EQ(hard().getRewardStatus(), (HardManager::Chests{2, 1, 1}));
}

// A stage past "HardMax" has no enemy, so its start does nothing; neither a
// finish after it nor one without any start moves the run or the plan.
TEST_F(HardTest, AFinishWithoutAStartedBattleChangesNothing) {
    plans();
    for (int progress : {5, 2}) {
        hard().update(run(progress, 3));
        hard().start(plan(3), nullptr);
        hard().finish(true);
        EXPECT_EQ(hard().getProgress(), progress);
        EXPECT_EQ(hard().getStar(), 3);
        EXPECT_EQ(plan(3)->buffId, 3);
        EXPECT_EQ(plan(3)->tankSets.size(), 1u);
    }
    EXPECT_TRUE(sent<proto::SendHardOver>().empty());
    EXPECT_TRUE(sent<proto::SendPlayerPlan>().empty());
}

TEST_F(HardTest, ChestClaimsAndResets) {
    hard().update(run(3, 0, {1, 2, 0, 1}, 1));
    EXPECT_EQ(hard().getRewardStatus(), (HardManager::Chests{1, 2, 0}));
    EXPECT_EQ(hard().getReward(3), 0);  // beyond the three chests
    EXPECT_EQ(hard().getReward(1), 2);
    EXPECT_EQ(hard().getReward(0), 1);
    auto claims = sent<proto::SendGetHardReward>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0]->boxIndex, 0);
    hard().onServerReward(*reward(0, {{kItemTool, 2}}));
    hard().onServerReward(*reward(3, {}));
    EXPECT_EQ(hard().getRewardStatus(), (HardManager::Chests{2, 2, 0}));

    hard().refresh();
    hard().refresh();
    EXPECT_EQ(sent<proto::SendRefreshHardData>().size(), 1u);
    EXPECT_EQ(hard().getProgress(), 1);
    EXPECT_EQ(hard().getRewardStatus(), (HardManager::Chests{}));
    EXPECT_EQ(hard().getStar(), 0);
}

}  // namespace
