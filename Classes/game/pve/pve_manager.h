// game::pve::PveManager: the player's campaign.
//
// It keeps the player's record of every campaign stage (stars, boss
// attempts, dialogues shown) and of every chapter (status, the two chests),
// each replaced whole by the server's list; records of stages and chapters
// without a configuration row are dropped. Records are owned by the manager.
//
// A campaign battle runs from start to finish on the battle's per-battle part
// (BattleRun): the side sums of the plan's generals and of the stage's enemy
// generals, and the recorders of enemy deaths and own generals launched.
// finish grades a won battle by the player's survivors and sends the result
// with the stage's row digest; the server's answer credits coins,
// experience, items, the campaign frontier, stars and the first-win tank,
// and opens the campaign result (window 20) with a PveOverData.
//
// Raids replay a won stage without a battle; chapters have a money chest and
// (when configured) a key chest, claimed once each.
//
// Amounts the server sends of 0 or below (coins, experience, item counts)
// credit nothing.
#pragma once

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "game/battles/battle_run.h"
#include "game/battles/pve_over_data.h"
#include "game/root/record_id.h"
#include "net/protocol/records.h"
#include "utils/singleton.h"

struct ChapterConfig;
struct GameConfig;
struct TankConfig;

namespace game::pve {

class PveManager : public battles::BattleRun,
                   public utils::Singleton::Of<PveManager>,
                   private boost::noncopyable {
    friend class utils::Singleton::Of<PveManager>;
    PveManager() = default;

public:
    // The player's record of one stage.
    struct PveData {
        RecordId id = 0;  // the server's, or a local one past the highest received
        RecordId userId = 0;
        int32_t stageId = 0;  // GameConfig id
        int32_t stars = 0;    // best grade 0-5; 0 not yet won
        int32_t bossTimes = 0;
        bool dialogue1Shown = false;
        bool dialogue2Shown = false;
        bool dialogue3Shown = false;
        GameConfig* config = nullptr;
    };

    // The player's record of one chapter.
    struct ChapterData {
        int32_t chapterId = 0;
        bool status = false;
        bool moneyTaken = false;
        bool keyTaken = false;
        ChapterConfig* config = nullptr;  // null for an id without a row
    };

    // raid: nothing sent for a failed check.
    static constexpr int RAID_SENT = 0;
    static constexpr int RAID_NO_STAGE = -1;
    static constexpr int RAID_SHORT = -2;  // energy, or cash for the coupons
    static constexpr int RAID_NOT_WON = -3;
    static constexpr int RAID_NO_VIP = -4;
    static constexpr int RAID_NO_ATTEMPTS = -5;
    // Coupons are missing but their price is nothing ("RaidCouponCost" 0 or
    // below): no request, since there is nothing to pay.
    static constexpr int RAID_NO_PRICE = -6;

    ~PveManager() override;

    // ---- model (from the game root) ----
    // The engine's per-frame update stays reachable beside the list update.
    using engine::EngineObject::update;
    // Replaces every stage record; returns 0.
    int update(const net::protocol::RecordList<net::protocol::game::PveData>& records);
    // Replaces every chapter record; returns 0.
    int updateChapter(const net::protocol::RecordList<net::protocol::game::ChapterData>& records);
    // A raid the game root accepted (its charges taken): each sweep's items,
    // the sums of coins and experience, boss attempts and energy; opens 65.
    void onRaidBack(const net::protocol::RecordList<net::protocol::game::RaidData>& sweeps);
    // The server's answer to a finished battle, credited whatever its result
    // code; closes the busy spinner (53) and opens the result (20).
    void onServerPveOver(const boost::shared_ptr<net::protocol::game::RaidData>& reward);

    // ---- stage records ----
    const std::vector<PveData*>& getPveDataList() const { return stages_; }
    PveData* getPveDataById(int stageId) const;
    // The stage's record, made here when missing and the stage has a row.
    PveData* createPveData(int stageId);
    // The sum of every positive star count.
    int getPveStars() const;
    // Dialogue kind 1, 2 or 3 of the stage was shown (the record made when
    // missing); the server is told of every kind.
    void updateChatStaus(int stageId, int kind);
    // Boss attempts, on the stage's record (made when missing): bought back
    // up to "BossPveTimesMax", and those left (0 for a stage without a row).
    void resetBoss(int stageId);
    int getPveBossLeftNum(int stageId);
    // The stage's reward for reaching `stars`: the first value of its
    // per-star list, plus the values at the positions the held stars have
    // not reached yet, up to `stars`. 0 for stars of 0 or below or without a
    // list. Held stars below 0 read as 0, either count past the list's last
    // position as that position.
    int getPveReward(int stageId, int stars);

    // ---- battle (window manager and in-battle screen) ----
    // 1 when started; 0 for a stage without record and row.
    int start(int stageId, plan::Plan* plan, battlefield::BaseMap* map);
    // Grades and sends the result; nothing before the first battle.
    void finish(bool win);
    // Nothing without the running battle's plan, for either team.
    void addGeneralPropToTank(const TankConfig* config, const std::vector<float>& base,
                              std::vector<float>& extra, int team, int mapType) const;
    // The tank the last first win unlocked, once (0 afterwards and when none).
    int getUnlockTankId();
    // The stage being fought, null outside a battle.
    PveData* getCurrent() const { return current_; }
    const net::protocol::game::PveResult& getResult() const { return result_; }

    // ---- raids ----
    // The codes above, or the cash price of the missing raid coupons when
    // the player must agree to pay it (useCash false).
    int raid(int stageId, int times, bool useCash);
    const std::vector<PveOverData*>& getRaidDataList() const { return raids_; }
    int getRaidDataListSize() const { return static_cast<int>(raids_.size()); }

    // ---- chapters ----
    // The chapter's record, made when missing.
    ChapterData* getChapterDataById(int chapterId);
    void updateChapterStatus(int chapterId, bool status);
    bool getChapterStatus(int chapterId);
    // The stars of the chapter's stage records.
    int getChapterStarById(int chapterId) const;
    // Chest states: 0 not reached, 1 claimable, 2 taken; the key chest 3
    // when the chapter has none. A chapter without a row has no chests (0).
    int getChapterMoneyStatus(int chapterId);
    int getChapterKeyStatus(int chapterId);
    // Claims a claimable chest (the key chest also gives a country key);
    // false, with nothing sent, otherwise.
    bool getChapterRewardMoney(int chapterId);
    bool getChapterRewardKey(int chapterId);

private:
    void clearStages();
    void clearChapters();
    void clearRaids();

    RecordId lastLocalId_ = 0;  // the highest record id received or made
    plan::Plan* plan_ = nullptr;
    PveData* current_ = nullptr;
    std::vector<PveData*> stages_;
    std::vector<ChapterData*> chapters_;
    std::vector<PveOverData*> raids_;
    net::protocol::game::PveResult result_;
    int unlockTankId_ = 0;
    // The stage's enemy generals as records, for the battle's sums and
    // bonuses; made by start.
    GeneralList enemyGenerals_;
};

}  // namespace game::pve
