// game::general::GeneralManager: the player's generals (commanders).
//
// It keeps the roster received from the game server (highest power first),
// the lottery state, and the rules that turn a general into numbers: its own
// properties (attack, defence, hit points), its power, and the bonuses it adds
// to the tanks of its side in battle, with their texts. The tutorial battle
// makes temporary generals through it.
//
// Records and their lifetime: the roster's GeneralData belong to the manager.
// A full general list updates records in place by record id, so a pointer to
// a general that stays owned stays valid; a general that vanished (and a
// removed tutorial general) is retired: readable, out of the roster, until no
// battle runs, and only then freed. A general that arrives alone is appended
// even when its record id is already held (the server sends each once).
//
// The battle-mode managers build enemy generals in the same record type, in
// lists of their own freed with cleanGeneralDataList.
//
// The player's actions on generals (general_actions.cpp) check, pay, change
// the roster at once and send one request; the server's next general list
// settles them. The manager itself hears the lottery answer
// ("SMSG_OnGeneralLottery") from its construction to its destruction, before
// the game root, which adds the drawn generals.
//
// Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/notification.h"
#include "game/root/record_id.h"
#include "net/protocol/schema.h"
#include "utils/singleton.h"

struct GeneralConfig;
struct SkillConfig;
struct TankConfig;
struct UpCostCardData;

namespace net::protocol::game {
struct GeneralData;
struct GeneralLotteryData;
}  // namespace net::protocol::game

namespace game::general {

class GeneralManager : public engine::NotificationCenter,
                       public utils::Singleton::Of<GeneralManager>,
                       private boost::noncopyable {
    friend class utils::Singleton::Of<GeneralManager>;
    GeneralManager();

public:
    // Posted when generals were consumed; the object is an engine string with
    // the decimal record id of the general that consumed them.
    static constexpr const char* GENERAL_DELETE_EVENT = "GeneralManager::GENERAL_DELETE_EVENT";
    // Listened to by the general list; nothing posts it.
    static constexpr const char* GENERAL_UP_EVENT = "GeneralManager::GENERAL_UP_EVENT";

    struct GeneralData {
        RecordId id = 0;
        RecordId userId = 0;
        int generalId = 0;  // GeneralConfig id
        int stage = 0;
        int level = 0;
        int skillLevel = 0;
        int power = 0;  // the cached getGeneralPower
        bool isNew = false;
        GeneralConfig* config = nullptr;  // never null in the roster
        int experience = 0;
        int stageBonus1 = 0;
        int stageBonus2 = 0;
        int stageBonus3 = 0;
    };

    // The lottery's state; times are server seconds.
    struct LotteryData {
        int points = 0;
        int silverFreeTimes = 0;
        int64_t goldFreeTime = 0;
        int64_t silverFreeTime = 0;
    };

    // The draws of the lottery (the lottery type of the request and answer).
    enum GeneralLotteryType : int {
        LOTTERY_EXPERIENCE = 0,  // paid with lottery points
        LOTTERY_SILVER_FREE = 1,
        LOTTERY_SILVER = 2,  // coins
        LOTTERY_GOLD_FREE = 3,
        LOTTERY_GOLD = 4,  // cash
        LOTTERY_SILVER_TEN = 5,
        LOTTERY_GOLD_TEN = 6,
    };

    // The answers of the three upgrades.
    static constexpr int UPGRADE_DONE = 0;
    static constexpr int UPGRADE_BAD_DATA = -1;
    static constexpr int UPGRADE_AT_MAXIMUM = -2;
    static constexpr int UPGRADE_MONEY_SHORT = 1;
    static constexpr int UPGRADE_BAD_CONSUMED = 2;  // too few, not owned, itself or twice
    static constexpr int UPGRADE_LEVEL_LOW = 3;

    // What a skill upgrade costs (ifGeneralSkillCanUp).
    struct UpCostToolData {
        int moneyType = 0;
        int price = 0;
        int unused = 0;
        int toolId = 0;
        int toolsNeeded = 0;
        int toolsHeld = 0;
    };

    ~GeneralManager() override;

    // ---- roster ----
    // The engine's per-frame update stays reachable beside the list updates.
    using engine::NotificationCenter::update;
    // A full general list, in place by record id (see the banner); rows whose
    // general id has no configuration are dropped; sorted once at the end.
    void update(const net::protocol::RecordList<net::protocol::game::GeneralData>& generals);
    // One general received alone: new unless a general of the same kind is
    // owned; appended, sorted, and (when obtained) reported to the statistics
    // and the mission progress. Nothing without configuration.
    void update(const net::protocol::game::GeneralData& record, bool obtained);
    void update(const net::protocol::game::GeneralLotteryData& lottery);
    const LotteryData* getLotteryData() const { return &lottery_; }

    const std::vector<GeneralData*>& getGeneralDataList() const { return roster_; }
    const std::vector<GeneralData*>& getGeneralDataListWithSort();
    // By record id, or null.
    GeneralData* getGeneralData(RecordId id) const;
    // The first general of that configuration id, or null.
    GeneralData* getGeneralDataById(int generalId) const;
    // Orders the roster by power, highest first (equal powers are never
    // swapped with each other directly).
    void sort();
    void setCardNewState(RecordId id, bool isNew);
    static void cleanGeneralDataList(std::vector<GeneralData*>& list);
    // Frees the retired records when no battle runs.
    void releaseRetired();
    size_t retiredCount() const { return retired_.size(); }

    // The gamecfg.ini filter switches of the general actions.
    bool needLevel() const { return needLevel_; }
    bool needID() const { return needID_; }
    bool needStar() const { return needStar_; }
    bool needStage() const { return needStage_; }

    // ---- numbers ----
    // Own property type 0 attack, 1 defence, 2 hit points at a level and
    // stage; 0 for any other type or without configuration (`config` may be
    // null: then looked up by generalId).
    float getGeneralProperty(int type, int generalId, int level, int stage,
                             GeneralConfig* config) const;
    int getGeneralPower(const GeneralData* general) const;
    int getGeneralPower(RecordId id) const;
    int getGeneralPowerByCfgId(int generalId, int level, int stage, int skillLevel) const;
    // Adds the general's partner bonuses (the entries at partnerIndices) and
    // stage bonuses for one tank into `extra`; percent values are hundredths
    // of a percent of `base`.
    void addGeneralPropToTank(const TankConfig* tank, const std::vector<float>& base,
                              std::vector<float>& extra, const GeneralData* general,
                              std::vector<int> partnerIndices, int mapType) const;
    std::string getGeneralAddPropDescribe(int mapType, int country, int tankType, int prop,
                                          float value, bool percent, bool wrap) const;
    SkillConfig* getGeneralSkillCfg(int generalId, int unused) const;
    std::string getGeneralSkillReleaseIcon(int generalId) const;
    // A general may go to battle when its required tank (if any) is owned.
    bool isGeneralCanGo(const GeneralData* general) const;

    // ---- lottery (general_actions.cpp) ----
    // Whether a draw of that type is open now; false for any other type.
    bool canLottery(int type) const;
    // Pays the draw (or takes the free one) and sends it; `arg` goes to the
    // server as it is. False, with nothing changed or sent, when the draw is
    // not open or the wallet refuses.
    bool lottery(int type, int arg);
    // "SMSG_OnGeneralLottery", whatever its result: the lottery points of
    // the draw (capped), the statistics and the missions. The drawn generals
    // are the game root's.
    void onServerLottery(engine::EngineObject* message);

    // ---- level, stage, skill and dismissal (general_actions.cpp) ----
    // The experience a roster general yields when consumed; 0 for an id not
    // in the roster or without configuration.
    int getGeneralEatenExp(RecordId id) const;
    // The level `general` reaches with `experience` more: `experience`
    // becomes what is left towards the next level (0 at the level cap, where
    // the surplus is dropped) and `cost` the money for what is kept, which is
    // negative when the general's own stored experience is dropped.
    int getGeneralCanUpToLevel(const GeneralData* general, int& experience, int& cost) const;
    // True while `experience` more would still be kept (the cap not reached).
    bool ifNeedMoreExp(const GeneralData* general, int experience) const;
    // Feeds the listed generals to `general`; one of the UPGRADE_ answers.
    int upgradeGeneralLevel(GeneralData* general, std::vector<RecordId>& consumed);
    // The stage that follows from the level: thirds of the maximum level.
    void updateGeneralStage(GeneralData* general) const;
    // Roster generals but `excludeId` that pass the enabled filter switches.
    std::vector<GeneralData*> getGeneralDataListUpStage(int star, int level, int stage,
                                                        int generalId, RecordId excludeId) const;
    int upgradeGeneralStage(GeneralData* general, std::vector<RecordId>& consumed);
    int upgradeGeneralSkill(GeneralData* general, std::vector<RecordId>& consumed);
    // The form without generals to consume does nothing.
    int upgradeGeneralSkill(GeneralData*) { return UPGRADE_DONE; }
    // The tool-priced skill cost of `general` into `out`: 0 affordable, 1
    // money short, 2 tools short, -1 bad data, -2 at the skill's maximum.
    // Sends nothing.
    int ifGeneralSkillCanUp(const GeneralData* general, UpCostToolData& out) const;
    // Dismisses a general for soldier experience; false when it is not in
    // the roster. Plans keep it (their readers skip missing generals).
    bool split(RecordId id);

    // ---- tutorial battle ----
    // The new record id (the smallest unused from 1); 0 without configuration.
    RecordId onGuideAddGeneral(int generalId);
    void onRemoveGuideGeneral();

private:
    // A record of a server general; null when it has no configuration. `into`
    // is filled when given (an in-place update), else a new record.
    GeneralData* makeGeneral(const net::protocol::game::GeneralData& record,
                             GeneralData* into) const;
    void retire(GeneralData* general);
    // The answer of the consumed-list checks shared by the stage and skill
    // upgrades: the cost entry's price, count and level, then the list.
    int checkCardCost(const GeneralData* general, const UpCostCardData& cost,
                      const std::vector<RecordId>& consumed) const;
    // Removes the listed generals from the plans and the roster; their
    // decimal ids, in list order, for the request.
    std::vector<std::string> consume(const std::vector<RecordId>& consumed);
    // The end of every upgrade: plans saved, the consumption posted, sorted.
    void finishUpgrade(const GeneralData* general);

    std::vector<GeneralData*> roster_;  // owned
    std::vector<std::unique_ptr<GeneralData>> retired_;
    LotteryData lottery_;
    std::vector<RecordId> guideGenerals_;
    bool needLevel_ = false;
    bool needID_ = false;
    bool needStar_ = false;
    bool needStage_ = false;
};

}  // namespace game::general
