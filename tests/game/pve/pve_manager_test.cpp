// The campaign's stage records: the server's list (row 19), local records
// made on demand, and the star total the missions read.
#include "game/pve/pve_manager.h"

#include <string>
#include <vector>

#include "../mission/mission_fixture.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"

namespace {

namespace proto = net::protocol::game;
using game::pve::PveManager;
using mission_test::MissionFixture;

boost::shared_ptr<proto::PveData> stage(const std::string& id, int stageId, int stars) {
    auto s = net::protocol::makeRecord<proto::PveData>();
    s->id = id;
    s->userId = "5001";
    s->stageId = stageId;
    s->stars = stars;
    s->chat1Shown = 1;
    s->chat2Shown = 2;  // only 1 is shown
    s->bossTimes = 4;
    return s;
}

class PveStageTest : public MissionFixture {};

TEST_F(PveStageTest, TheServerListFillsTheStagesAndDropsStagesWithoutARow) {
    loadMissions({{1, "GAIN_PVE_STAR", "20", 0, 0, 0, 1}}, "BossPveTimesMax=3\n");
    PveManager* pve = PveManager::getInstance();
    proto::OnPveData m;
    m.stages.push_back(stage("40", 11, 3));
    m.stages.push_back(stage("41", 77, 5));  // no row
    m.stages.push_back(stage("42", 12, -2));
    m.stages.push_back(stage("43", 11, 2));  // a duplicate stage is kept
    m.stages.push_back(nullptr);
    post(m);
    ASSERT_EQ(pve->getPveDataList().size(), 3u);
    const PveManager::PveData* first = pve->getPveDataById(11);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 40u);
    EXPECT_EQ(first->userId, 5001u);
    EXPECT_EQ(first->stars, 3);
    EXPECT_TRUE(first->dialogue1Shown);
    EXPECT_FALSE(first->dialogue2Shown);
    EXPECT_EQ(first->bossTimes, 4);
    EXPECT_EQ(first->config, utils::ConfigManager::getInstance()->getGameCfg(11));
    EXPECT_EQ(pve->getPveDataById(77), nullptr);
    EXPECT_EQ(pve->getPveStars(), 5);

    // A local record takes the next id past the highest received.
    EXPECT_EQ(pve->createPveData(11), first);
    EXPECT_EQ(pve->createPveData(77), nullptr);
    PveManager::PveData* made = pve->createPveData(21);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id, 44u);
    EXPECT_EQ(made->userId, kUserId);
    EXPECT_EQ(made->bossTimes, 3);
    EXPECT_EQ(made->stars, 0);

    // The missions start from the star total.
    missions()->acceptMission(1);
    EXPECT_EQ(values(1), std::vector<int>{5});

    // Each list replaces the records.
    proto::OnPveData again;
    again.stages.push_back(stage("9", 21, 1));
    post(again);
    ASSERT_EQ(pve->getPveDataList().size(), 1u);
    EXPECT_EQ(pve->getPveStars(), 1);
}

}  // namespace
