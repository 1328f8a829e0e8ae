// game::mission::MissionManager: the player's missions (tasks and
// achievements) and their progress.
//
// Missions reach the list from the server's mission list and by acceptance
// on the device (main-line missions the level opens, follow-ups of finished
// ones); the list owns them and never drops one. Every manager that changes
// the player's state reports it through one of the static hooks; a hook
// offers (kind, subject, value) events to the missions in progress, which
// advance by their kind's rule and complete when every condition is met.
// Progress lives on the device only: the client sends only the finishing of
// a mission, and the server's list replaces local progress when it comes.
//
// The manager is its own event source and a registered singleton, created on
// first use. Engine thread only.
#pragma once

#include <array>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/notification.h"
#include "game/root/record_id.h"
#include "net/protocol/schema.h"
#include "utils/config/mission_conditions.h"
#include "utils/singleton.h"

struct GameConfig;
struct GeneralConfig;
struct MissionConfig;
struct TankComponentConfig;
struct TankConfig;

namespace net::protocol::game {
struct MissionData;
struct PveResult;
struct PvpResult;
struct SignInData;
}  // namespace net::protocol::game

namespace game::mission {

// The subject of an event, from what the hook has at hand.
inline MissionSubject subjectOf(std::nullptr_t) { return {}; }
inline MissionSubject subjectOf(const void*) { return {}; }
inline MissionSubject subjectOf(unsigned int code) { return MissionSubject::code(code); }
inline MissionSubject subjectOf(int code) {
    return MissionSubject::code(static_cast<unsigned int>(code));
}
inline MissionSubject subjectOf(const TankConfig* r) { return MissionSubject::of(r); }
inline MissionSubject subjectOf(const TankComponentConfig* r) { return MissionSubject::of(r); }
inline MissionSubject subjectOf(const GeneralConfig* r) { return MissionSubject::of(r); }
inline MissionSubject subjectOf(const GameConfig* r) { return MissionSubject::of(r); }
inline MissionSubject subjectOf(const MissionSubject& s) { return s; }

class MissionManager : public engine::NotificationCenter,
                       public utils::Singleton::Of<MissionManager>,
                       private boost::noncopyable {
    friend class utils::Singleton::Of<MissionManager>;
    MissionManager();

public:
    // Posted on this centre with an engine integer holding the mission id.
    static constexpr const char* ACCEPT_MISSION_EVENT = "MissionManager::ACCEPT_MISSION_EVENT";
    static constexpr const char* COMPLETE_MISSION_EVENT = "MissionManager::COMPLETE_MISSION_EVENT";
    static constexpr const char* FINISH_MISSION_EVENT = "MissionManager::FINISH_MISSION_EVENT";

    // Mission states (net::protocol::game::MissionState).
    static constexpr int PROGRESS = 0;
    static constexpr int COMPLETE = 1;
    static constexpr int FINISHED = 2;
    // Mission types (net::protocol::game::MissionType).
    static constexpr int MAIN_TASK = 0;
    static constexpr int DAILY_TASK = 1;
    static constexpr int REPUTATION_TASK = 2;
    static constexpr int CAMPAIGN_TASK = 3;

    static constexpr int kActiveRewards = 5;

    struct MissionCompData {
        int32_t done = 0;  // 0 open, 1 met
        int32_t value = 0;
    };

    struct MissionData {
        RecordId userId = 0;
        int32_t id = 0;
        int32_t state = PROGRESS;
        std::vector<MissionCompData> comps;  // one per condition, in order
        int32_t acceptTime = 0;              // server seconds
        int32_t finishTime = 0;              // server seconds; 0 before
        bool localNew = false;               // accepted here, not yet in a server list
        MissionConfig* config = nullptr;     // never null in a held mission
    };

    ~MissionManager() override;

    // Replaces the conditions of `config` with those of its conditions cell
    // (mission_conditions.h), every target 0. A null config is left alone.
    void parse(std::string_view text, MissionConfig* config, const RecordLookups& lookups = {});

    // ---- lists ----
    // The engine's per-frame update stays reachable beside the list updates.
    using engine::NotificationCenter::update;
    // Merges every record in order, then marks the list loaded.
    void update(const net::protocol::RecordList<net::protocol::game::MissionData>& list);
    // Merges one record; one without a mission row is ignored.
    void update(const boost::shared_ptr<net::protocol::game::MissionData>& record);
    // The day's activity points and reward flags of a sign-in record.
    void updateActive(const net::protocol::game::SignInData& data);

    const std::vector<MissionData*>& getMissionList() const { return missions_; }
    MissionData* getMission(int id) const;
    MissionData* getMainTaskMission() const;
    bool isExist(int id) const { return getMission(id) != nullptr; }
    bool isExist(const MissionConfig* config) const;
    bool isComplete(int id) const;
    bool isComplete(const MissionConfig* config) const;
    bool isFinish(int id) const;
    bool isFinish(const MissionConfig* config) const;
    bool isListLoaded() const { return listLoaded_; }

    // 1 when accepted; 0 without a row, when held, or below its level.
    int acceptMission(int id);
    int acceptMission(MissionConfig* config);
    void acceptMissionByLevel(int level);
    void acceptMissionByParent(int id);
    void acceptMissionByParent(const MissionConfig* parent);
    void acceptMissionByParent(MissionData* parent);
    void acceptMissionByType(int type);
    // True when the mission was complete and is now finished (and sent).
    bool finishMission(int id);
    bool finishMission(MissionData* mission);

    // Held missions in state COMPLETE of a type; -1 counts every type.
    int getCompletedMissionCount(int type) const;
    int getCurActive() const { return curActive_; }
    // 0 not taken, 1 or more taken; 0 outside 0-4.
    int getRewardStatus(int i) const;
    // Opens and sends the i-th activity box: its id, or -1.
    int getActiveReward(int i);
    static int getActiveThreshold(int i);
    static int getActiveBox(int i);

    // ---- progress ----
    // Offers one event; missionId 1 or more restricts it to that mission.
    template <class Subject>
    void dispatch(int type, Subject subject, int value, int missionId) {
        offer(type, subjectOf(subject), value, missionId);
    }
    void dispatchNoSubject(int type, int value, int missionId) {
        offer(type, MissionSubject{}, value, missionId);
    }
    bool tryFinishMission(MissionData* mission);
    // The progress made before acceptance, for missions that count it.
    void dealMissionAlready(MissionData* mission);
    // The online-time tick, after the first mission list.
    void run_once(float dt);
    void tankAndGeneral(const net::protocol::game::PvpResult& result);

    // ---- hooks: each offers its events to every held mission ----
    static void completeBeginnersGuide();
    static void levelUp(int level);
    static void unlockTank(TankConfig* config);
    static void upgradeTank(TankConfig* config, int newLevel);
    static void unlockComponent(TankComponentConfig* config);
    static void upgradeComponent(TankComponentConfig* config, int level);
    static void setComponent(int quality);
    static void unsetComponent(int mode, TankComponentConfig* config);
    static void saleComponent(int count);
    static void getComponent(TankComponentConfig* config, int count);
    static void upgradeCountry(int country);
    static void obtainGeneral(GeneralConfig* config);
    static void lotteryGeneral(int kind, int count);
    static void unlockGeneralSlot();
    static void upgradeGeneral(GeneralConfig* config, int levelsGained, int newLevel);
    static void upgradeGeneralStage(GeneralConfig* config);
    static void destoryTank(TankConfig* config);
    static void launchGeneral(GeneralConfig* config);
    static void pve(const net::protocol::game::PveResult& result);
    static void pve(GameConfig* stage, bool won);
    static void pvp(const net::protocol::game::PvpResult& result);
    static void robbery(const net::protocol::game::PvpResult& result);
    static void conquest(const net::protocol::game::PvpResult& result);
    static void hard(const net::protocol::game::PvpResult& result);
    static void robberyMoney(int amount);
    static void pveStar(int stars);
    static void changePvpRank();
    static void gainCoin(int n);
    static void gainCash(int n);
    static void useCoin(int n);
    static void useCash(int n);
    static void buyCoin(int n, bool critical);
    static void buyEnergy(int n);
    static void sellGainMoney(int coins);
    static void upgradeVip(int vipLevel);
    static void chatWorld();
    static void upgradeSkillGeneral(GeneralConfig* config, int n);
    static void upgradeSkillTank(TankConfig* config, int n);

private:
    static void battleUnits(const std::vector<int>& destroyedTanks,
                            const std::vector<int>& generals);
    void offer(int type, const MissionSubject& subject, int value, int missionId);
    void merge(const net::protocol::game::MissionData& record, MissionConfig* config,
               MissionData& into) const;
    void post(const char* event, int missionId);

    std::vector<MissionData*> missions_;
    bool listLoaded_ = false;
    float onlineTimer_ = 0;
    int32_t curActive_ = 0;
    std::array<int32_t, kActiveRewards> rewardStatus_{};

    static std::array<int32_t, kActiveRewards> activeThreshold_;
    static std::array<int32_t, kActiveRewards> activeBox_;
};

}  // namespace game::mission
