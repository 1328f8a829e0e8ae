// The mission windows' fixture: the mission table written per test, the
// missions and the day's activity seeded by the scripted game server's
// messages, and recording windows for what the windows open (the
// celebration popup 35, the reward popup 23, the help window 71).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/ui/text.h"
#include "game/mission/mission_manager.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "utils/config/config_manager.h"

namespace mission_test {

namespace proto = net::protocol::game;
using game::mission::MissionManager;

using Done = test_support::RecordingWindow<ui::WindowId::RenWuWanCheng, int, int, int>;
using Reward = test_support::RecordingWindow<ui::WindowId::LingJiang, int, const char*>;
using Help = test_support::RecordingWindow<ui::WindowId::JieMianJieShao, const char*,
                                           engine::EngineObject*, engine::VoidHandler>;

// One row of the mission table: id, parent, category cell (1 main line,
// 2 daily, 3 achievement), tab, conditions and targets, rewards, points.
struct MissionRow {
    int id;
    int parent = 0;
    int category = 3;
    int tab = 1;
    std::string conditions = "BUY_COIN";
    std::string targets = "10";
    std::string rewards = "0_500";
    int points = 0;
    std::string describe = "Mission_Desc";
};

// A mission the server holds: id, state and the count of each condition.
struct Seed {
    int id;
    int state = MissionManager::PROGRESS;
    std::vector<int> progress = {0};
};

class MissionScreensFixture : public controls_test::ControlsFixture {
protected:
    MissionScreensFixture() : ControlsFixture(texts()) {}

    static std::vector<std::pair<std::string, std::string>> texts() {
        auto list = controls_test::controlTexts();
        list.insert(list.end(), {{"Mission_Name", "Orders"},
                                 {"Mission_Desc", "Buy coins"},
                                 {"Mission_Two", "Buy coins_Level up_Never shown"},
                                 {"RewardHintActive", "Activity box"}});
        return list;
    }

    // The tables, the ini lines, the game server; the recording windows.
    void start(const std::vector<MissionRow>& rows, const std::string& ini = "") {
        for (auto reset : {&Done::reset, &Reward::reset, &Help::reset}) reset();
        ui::WindowManager::registerWindow<Done>();
        ui::WindowManager::registerWindow<Reward>();
        ui::WindowManager::registerWindow<Help>();
        Done::onPostArgs = [this](int kind, int id, int extra) {
            done.emplace_back(kind, id, extra);
        };
        Reward::onPostArgs = [this](int box, const char* hint) { rewards.emplace_back(box, hint); };
        Help::onPostArgs = [this](const char* key, engine::EngineObject*, engine::VoidHandler) {
            helpKeys.push_back(key);
        };
        controls_test::Tables tables = controls_test::controlTables();
        for (const MissionRow& r : rows)
            tables["MissionCfg"].push_back({{"c0", std::to_string(r.id)},
                                            {"c1", std::to_string(r.parent)},
                                            {"c3", std::to_string(r.category)},
                                            {"c4", "Mission_Name"},
                                            {"c5", r.conditions},
                                            {"c6", r.targets},
                                            {"c7", r.describe},
                                            {"c10", r.rewards},
                                            {"c11", std::to_string(r.points)},
                                            {"c12", std::to_string(r.tab)}});
        ASSERT_NO_FATAL_FAILURE(open(tables, ini));
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadMissionCfg());
        ASSERT_NO_FATAL_FAILURE(connect());
        proto::OnPlayerData m;
        m.player->level = 10;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    void missions(const std::vector<Seed>& seeds) {
        proto::OnUpdateMissionList list;
        for (const Seed& seed : seeds) {
            auto m = net::protocol::makeRecord<proto::MissionData>();
            m->missionId = seed.id;
            m->state = seed.state;
            for (const int value : seed.progress) {
                auto c = net::protocol::makeRecord<proto::CompleteData>();
                c->done = seed.state != MissionManager::PROGRESS;
                c->progress = value;
                m->completes.push_back(c);
            }
            list.missions.push_back(m);
        }
        ASSERT_TRUE(test_support::deliver(*server, list));
    }

    // The day's activity points and the taken flags of the five boxes.
    void activity(int points, std::vector<int> taken) {
        proto::OnLoadSignInData m;
        m.signIn->activePoints = points;
        for (const int t : taken) m.signIn->activeBoxes.push_back(t);
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    static std::string textOf(engine::Node* node) {
        return static_cast<engine::Text*>(node)->getStringValue();
    }

    std::vector<std::tuple<int, int, int>> done;
    std::vector<std::pair<int, std::string>> rewards;
    std::vector<std::string> helpKeys;
};

}  // namespace mission_test
