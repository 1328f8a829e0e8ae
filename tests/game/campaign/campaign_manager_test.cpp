// Timed campaigns over a loopback game session.
#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "config_tables/table_fixtures.h"
#include "config_tables/table_text.h"
#include "connected_game.h"
#include "game/campaign/campaign_manager.h"
#include "game/mission/mission_manager.h"
#include "net/protocol/messages.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace {

namespace proto = net::protocol::game;
using game::campaign::CampaignManager;

// Sends campaign and mission lists over the loopback session and checks which campaigns are held,
// when they expire and when they count as finished. The order of arrival matters: a campaign picks
// up the missions held when its own list comes, so a test that needs missions calls missionList
// before list. From then on the mission states are looked up on demand. Ticks of 0.1 s drive the
// countdowns. Record is one campaign as the server would send it, with its time as text.
struct Record {
    int id;
    int read;
    std::string timeLeft;
};

class CampaignTest : public game_test::ConnectedGame {
protected:
    // Campaign rows 1 (no missions) and 2 (missions 301 to 303), and the
    // mission rows 301 to 303 (each one world-chat line).
    CampaignTest() {
        std::vector<test_support::TableRow> missions;
        for (const char* id : {"301", "302", "303"})
            missions.push_back({{"c0", id}, {"c3", "4"}, {"c5", "CHAT_WORLD"}, {"c6", "1"}});
        // The table text has to be in the assets before the load calls below, which find it
        // through the path named in the configuration.
        assets.data["t/MissionCfg.txt"] = test_support::tableText("MissionCfg", missions);
        config(test_support::serveTableFixtures(assets, {"CampaignCfg"}) +
               "MissionCfg=t/MissionCfg.txt\n");
        utils::ConfigManager* c = utils::ConfigManager::getInstance();
        EXPECT_TRUE(c->loadCampaignCfg() && c->loadMissionCfg());
        connect();
    }

    // The server's mission list: (mission id, state), one condition each.
    void missionList(const std::vector<std::pair<int, int>>& held) {
        proto::OnUpdateMissionList m;
        for (auto [id, state] : held) {
            auto record = boost::make_shared<proto::MissionData>();
            record->missionId = id;
            record->state = state;
            auto comp = boost::make_shared<proto::CompleteData>();
            // The single condition follows the state: a state above 0 sends it as met with
            // progress 1, any other as open.
            comp->done = state > 0 ? 1 : 0;
            comp->progress = state > 0 ? 1 : 0;
            record->completes.push_back(comp);
            m.missions.push_back(record);
        }
        receive(m);
    }

    void list(const std::vector<Record>& records, int result = 0) {
        proto::OnCampaignData m;
        m.result = result;
        for (const Record& r : records) {
            auto record = boost::make_shared<proto::CampaignData>();
            record->campaignId = r.id;
            record->read = r.read;
            record->timeLeft = r.timeLeft;
            m.campaigns.push_back(record);
        }
        receive(m);
    }

    std::vector<int> ids() const {
        std::vector<int> out;
        for (const auto& c : CampaignManager::getInstance()->getCampaignDataList())
            out.push_back(c->id);
        return out;
    }

    CampaignManager& campaigns() { return *CampaignManager::getInstance(); }
};

TEST_F(CampaignTest, TheListKeepsConfiguredCampaignsWithTheirTimesAndNewFlags) {
    list({{1, 0, "90.5"}, {404, 0, "10"}, {2, 1, "soon"}}, 1);  // the result is not read
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    const CampaignManager::CampaignData* first = campaigns().getCampaignData(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isNew);
    EXPECT_DOUBLE_EQ(first->timeLeft, 90.5);
    ASSERT_NE(first->config, nullptr);
    EXPECT_EQ(first->config->title, "EVENT_A");
    EXPECT_FALSE(campaigns().getCampaignData(2)->isNew);
    // It is still listed with 0 s left: arrival does not drop a campaign, a tick does.
    EXPECT_DOUBLE_EQ(campaigns().getCampaignData(2)->timeLeft, 0);  // a time that does not read
    EXPECT_EQ(campaigns().getCampaignData(404), nullptr);
}

TEST_F(CampaignTest, ACampaignGoesOnTheTickThatBringsItToZero) {
    list({{1, 0, "90.5"}, {2, 0, "1000"}});
    auto posts = h.record(&campaigns(), {CampaignManager::CAMPAIGN_UPDATE_EVENT});
    // 90.5 s are 905 ticks, so after 904 about 0.1 s is left and nothing has been posted yet.
    ticks(904);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(posts.entries().empty());
    ticks(1);
    EXPECT_EQ(ids(), std::vector<int>{2});
    EXPECT_EQ(posts.count(CampaignManager::CAMPAIGN_UPDATE_EVENT), 1u);
}

TEST_F(CampaignTest, TwoEndingInOneTickPostOneEvent) {
    // Id 1 comes twice and both entries are held. One tick takes 0.05 and 0.1 to zero or below and
    // 7 to 6.9, so the id that remains is the second entry's.
    list({{1, 0, "0.05"}, {2, 0, "0.1"}, {1, 0, "7"}});
    auto posts = h.record(&campaigns(), {CampaignManager::CAMPAIGN_UPDATE_EVENT});
    ticks(1);
    EXPECT_EQ(ids(), std::vector<int>{1});
    EXPECT_EQ(posts.count(CampaignManager::CAMPAIGN_UPDATE_EVENT), 1u);
}

TEST_F(CampaignTest, ANewCampaignIsReportedSeenOnce) {
    list({{1, 0, "100"}, {2, 1, "100"}});
    // The first call sends the request and clears isNew, which silences the second. Campaign 2
    // arrived as read and 404 is not held, so neither sends.
    campaigns().readCampaign(1);
    campaigns().readCampaign(1);
    campaigns().readCampaign(2);
    campaigns().readCampaign(404);
    const auto reads = sent<proto::SendReadCampaign>();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0]->campaignId, 1);
    EXPECT_FALSE(campaigns().getCampaignData(1)->isNew);
}

TEST_F(CampaignTest, ACampaignWithoutHeldMissionsIsNeverFinished) {
    list({{1, 0, "100"}, {2, 0, "100"}});
    // Row 1 names no missions and row 2 names three, but no mission list has come, so both hold
    // none. An empty set does not count as finished.
    for (int id : {1, 2}) {
        const CampaignManager::CampaignData* c = campaigns().getCampaignData(id);
        EXPECT_TRUE(c->missions.empty()) << id;
        EXPECT_FALSE(campaigns().isCampaignFinished(c)) << id;
    }
    EXPECT_FALSE(campaigns().isCampaignFinished(nullptr));
}

// A campaign holds the missions of its row that were held when its list
// came, in the row's order, and is finished once every one of them is.
TEST_F(CampaignTest, ACampaignIsFinishedWhenEveryHeldMissionOfItsRowIs) {
    using game::mission::MissionManager;
    // Sent in reverse of the row's order, so that the order checked below can only come from the
    // row.
    missionList({{303, MissionManager::COMPLETE}, {301, MissionManager::FINISHED}});
    list({{2, 0, "100"}});
    const CampaignManager::CampaignData* c = campaigns().getCampaignData(2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->missions, (std::vector<int>{301, 303}));  // 302 is not held
    EXPECT_FALSE(campaigns().isCampaignFinished(c));
    // Finishing 303 in the mission manager is enough: no campaign list follows, so the answer is
    // worked out from the current states at each call.
    ASSERT_TRUE(MissionManager::getInstance()->finishMission(303));
    EXPECT_TRUE(campaigns().isCampaignFinished(c));
    // A new mission list keeps the campaign's ids and is read by them.
    missionList({{301, MissionManager::FINISHED}, {303, MissionManager::PROGRESS}});
    EXPECT_FALSE(campaigns().isCampaignFinished(c));
    missionList({{301, MissionManager::FINISHED}});
    EXPECT_FALSE(campaigns().isCampaignFinished(c)) << "a mission no longer held";
}

TEST_F(CampaignTest, TheCountdownPausesWhileDisconnectedAndANewListReplacesTheOld) {
    list({{1, 0, "0.5"}});
    ASSERT_NO_FATAL_FAILURE(disconnect());
    ticks(20);
    EXPECT_EQ(ids(), std::vector<int>{1});
    ASSERT_NO_FATAL_FAILURE(reconnect());
    // Campaign 1 goes although its countdown never ran out, because a list replaces the whole set.
    // Five ticks then use up the 0.5 s of campaign 2.
    list({{2, 0, "0.5"}});
    EXPECT_EQ(ids(), std::vector<int>{2});
    ticks(5);
    EXPECT_TRUE(ids().empty());
}

}  // namespace
