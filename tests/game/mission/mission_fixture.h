// The army fixture with the stage, chapter and mission tables: missions are
// written as rows (id, parent, level, type, conditions, targets, flags) and
// the conditions are read as the loader reads them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "army/army_fixture.h"
#include "engine/testkit/post_recorder.h"
#include "game/mission/mission_manager.h"
#include "game/record/game_record.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"
#include "utils/config/config_manager.h"

namespace mission_test {

using game::mission::MissionManager;
using test_support::TableRow;

struct MissionRow {
    int id;
    std::string conditions;
    std::string targets;
    int type = 0;  // MissionType
    int parent = 0;
    int level = 0;
    int countHistory = 0;
    int countKinds = 0;
    int activePoints = 0;
};

inline TableRow missionRow(const MissionRow& m) {
    return {{"c0", std::to_string(m.id)},
            {"c1", std::to_string(m.parent)},
            {"c2", std::to_string(m.level)},
            {"c3", std::to_string(m.type + 1)},
            {"c5", m.conditions},
            {"c6", m.targets},
            {"c8", std::to_string(m.countHistory)},
            {"c9", std::to_string(m.countKinds)},
            {"c11", std::to_string(m.activePoints)}};
}

inline TableRow tankRow(int id, int country, int type) {
    return {{"id", std::to_string(id)},
            {"name", "tank"},
            {"country", std::to_string(country)},
            {"type", std::to_string(type)},
            {"range", "80"},
            {"atk", "10"},
            {"hp", "100"},
            {"aim", "1"},
            {"hit", "1"}};
}

inline TableRow generalRow(int id, int country, int quality) {
    return {{"id", std::to_string(id)},
            {"name", "general"},
            {"country", std::to_string(country)},
            {"quality", std::to_string(quality)}};
}

inline TableRow stageRow(int id, int chapter) {
    return {{"c0", std::to_string(id)}, {"c13", std::to_string(chapter)}};
}

// A server mission record with its (done, progress) pairs.
inline boost::shared_ptr<net::protocol::game::MissionData> serverMission(
    int id, int state, const std::vector<std::pair<int, int>>& comps,
    const std::string& accepted = "") {
    namespace proto = net::protocol::game;
    auto m = net::protocol::makeRecord<proto::MissionData>();
    m->missionId = id;
    m->state = state;
    m->acceptTime = accepted;
    for (auto [done, progress] : comps) {
        auto c = net::protocol::makeRecord<proto::CompleteData>();
        c->done = done;
        c->progress = progress;
        m->completes.push_back(c);
    }
    return m;
}

// A server statistics record with one distinct value per counter: in field
// order 1 to 6, then 15 to 35; the keyed lists are left to the caller.
inline void numberCounters(net::protocol::game::RecordData& r) {
    r.pveWinNum = 1, r.pvpWinNum = 2, r.gainCoinNum = 3, r.gainCashNum = 4, r.useCashNum = 5;
    r.useCoinNum = 6, r.pveNum = 15, r.pvpNum = 16, r.pvpRank = 17, r.pvpLevel = 18;
    r.lotteryNum = 19, r.cashLotteryNum = 20, r.coinLotteryNum = 21, r.expLotteryNum = 22;
    r.chatNum = 23, r.buyEnergyNum = 24, r.buyCoinNum = 25, r.buyCoinHitNum = 26;
    r.upgradeSkillGeneralNum = 27, r.upgradeSkillTankNum = 28, r.sellGain = 29;
    r.componentSetNum = 30, r.robberyNum = 31, r.robberyWinNum = 32, r.robberyMoney = 33;
    r.conquestNum = 34, r.conquestWinNum = 35;
}

// The progress values of an accepted mission, one per condition; none for a
// mission not held.
inline std::vector<int> missionValues(int id) {
    std::vector<int> v;
    if (const auto* m = MissionManager::getInstance()->getMission(id))
        for (const auto& comp : m->comps) v.push_back(comp.value);
    return v;
}

class MissionFixture : public test_support::ArmyFixture {
protected:
    // Tanks 101 (country 1, type 2) and 102 (country 2, type 3); generals 301
    // (country 2, quality 3) and 302 (country 1, quality 1); stages 11 and 12
    // in chapter 1, 21 in chapter 2; two chapters.
    // Tables in `extra` are served beside these; the caller loads them.
    void loadMissions(const std::vector<MissionRow>& missions, const std::string& ini = "",
                      const std::map<std::string, std::vector<TableRow>>& extra = {}) {
        std::vector<TableRow> rows;
        for (const MissionRow& m : missions) rows.push_back(missionRow(m));
        std::map<std::string, std::vector<TableRow>> tables = extra;
        tables.insert({{"TankCfg", {tankRow(101, 1, 2), tankRow(102, 2, 3)}},
                       {"GeneralCfg", {generalRow(301, 2, 3), generalRow(302, 1, 1)}},
                       {"GameCfg", {stageRow(11, 1), stageRow(12, 1), stageRow(21, 2)}},
                       {"ChapterCfg", {{{"c0", "1"}}, {{"c0", "2"}}}},
                       {"MissionCfg", rows}});
        load(tables,
             "PowerHp=1\nPowerAim=1\nPowerTotalRatios=1\nPowerRatioTank=1\nRatiosAim=1\n"
             "RatiosHit=1\nTankPowerLevel1=1\n" +
                 ini);
        utils::ConfigManager* c = utils::ConfigManager::getInstance();
        ASSERT_TRUE(c->loadGameCfg());
        ASSERT_TRUE(c->loadChapterCfg());
        ASSERT_TRUE(c->loadMissionCfg());
        logIn();
    }

    // Posts a tank message of the player's tanks (tank id, level), record ids
    // from 1; partial: each tank arrives as an unlock.
    void postTanks(const std::vector<std::pair<int, int>>& tanks, int partial) {
        namespace proto = net::protocol::game;
        proto::OnTankData m;
        m.partial = partial;
        int n = 0;
        for (auto [tankId, level] : tanks) {
            auto t = net::protocol::makeRecord<proto::TankData>();
            t->id = std::to_string(++n);
            t->userId = std::to_string(kUserId);
            t->tankId = tankId;
            t->level = level;
            m.tanks.push_back(t);
        }
        post(m);
    }

    static MissionManager* missions() { return MissionManager::getInstance(); }
    static game::record::GameRecord* book() { return game::record::GameRecord::getInstance(); }
    static TankConfig* tankCfg(int id) {
        return utils::ConfigManager::getInstance()->getTankCfg(id);
    }
    static GeneralConfig* generalCfg(int id) {
        return utils::ConfigManager::getInstance()->getGeneralCfg(id);
    }

    // The mission's progress values, one per condition.
    static std::vector<int> values(int id) { return missionValues(id); }
    static int state(int id) {
        const auto* m = missions()->getMission(id);
        return m != nullptr ? m->state : -1;
    }

    // The mission events in post order, as "name:id".
    std::unique_ptr<engine::test::PostRecorder> recordMissionEvents() {
        return std::make_unique<engine::test::PostRecorder>(
            missions(), std::vector<std::string>{MissionManager::ACCEPT_MISSION_EVENT,
                                                 MissionManager::COMPLETE_MISSION_EVENT,
                                                 MissionManager::FINISH_MISSION_EVENT});
    }
    static std::vector<std::string> events(const engine::test::PostRecorder& r) {
        std::vector<std::string> out;
        for (const auto& e : r.entries()) {
            const std::string name = e.name.substr(e.name.find("::") + 2);
            out.push_back(name.substr(0, name.find('_')) + ":" + std::to_string(e.intValue));
        }
        return out;
    }
};

}  // namespace mission_test
