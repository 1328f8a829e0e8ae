// game::role::RoleManager: the player's VIP state and level-ups.
//
// It keeps the server's VIP record (the level's VipConfig row, the total
// charged, today's purchase counters, the first-charge and VIP rewards, the
// monthly card, the world-chat allowance), raises the player's level as
// experience arrives, and carries out the purchases of energy, PvP attempts
// and boss resets at the prices of the trade table: the n-th purchase of a
// day pays the price of trade row n, and the VIP level caps how many a day.
//
// Like every manager it settles on the device first: purchases debit the
// wallet, rewards and charges credit it before (or without) the server's
// word, and the next VIP record from the server replaces every counter.
// The server must be the one that grants recharges and rewards.
//
// "RoleManager::VIP_UPDATE" is posted on the manager itself, without an
// object. Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <string>
#include <vector>

#include "engine/base/notification.h"
#include "net/protocol/codes.h"
#include "utils/config/cells.h"
#include "utils/singleton.h"

struct VipConfig;

namespace net::protocol::game {
struct VipData;
}  // namespace net::protocol::game

namespace game::role {

class RoleManager : public engine::NotificationCenter,
                    public utils::Singleton::Of<RoleManager>,
                    private boost::noncopyable {
    friend class utils::Singleton::Of<RoleManager>;
    RoleManager() = default;

public:
    static constexpr const char* VIP_UPDATE = "RoleManager::VIP_UPDATE";

    // The status of a VIP level's reward (getVipRewardStatus).
    static constexpr int REWARD_OPEN = 0;
    static constexpr int REWARD_TAKEN = 1;
    static constexpr int REWARD_LOCKED = 2;

    // The client's copy of the server's VIP record.
    struct VipData {
        VipConfig* vip = nullptr;  // the current level's row; null before the first record
        int chargeTotal = 0;
        int pveBuys = 0;   // boss resets bought today
        int pvpTimes = 0;  // PvP attempts left
        int energyBuys = 0;
        int coinBuys = 0;
        int pvpBuys = 0;
        int firstCharge = 1;  // 0 taken, 1 claimable, other: no first charge yet
        int chatCount = 0;    // world-chat messages sent today
        int monthCardDays = 0;
        // (VIP level, status) in arrival order; the first pair of a level
        // is the one read and the one a local claim marks.
        std::vector<IdValue> rewards;
    };

    ~RoleManager() override = default;

    using engine::NotificationCenter::update;
    // The server's VIP record: a level without a row takes row 0; its reward
    // pairs are appended behind those already held. Posts VIP_UPDATE.
    void update(const net::protocol::game::VipData& record);

    // Asks the server for the VIP record first when none has arrived.
    VipData* getVipDataPtr();
    // 0 before the first VIP record.
    int getVipLevel() const;
    // The level's robbery-energy maximum; 0 before the first VIP record.
    int getMaxRobEnergy() const;
    // `needed` receives the configured integer of `key`; true when the VIP
    // level reaches it.
    bool isVipLevelEnough(const char* key, int& needed) const;
    // One more world-chat message today, when the level allows it (counted
    // here); false without a VIP record or at the allowance.
    bool canChatWord();
    bool checkPvpTimes() const { return vipData_.pvpTimes > 0; }
    int getFirstChargeStatus() const { return vipData_.firstCharge; }
    // REWARD_LOCKED above the VIP level; else the status of the level's first
    // pair, REWARD_OPEN without one.
    int getVipRewardStatus(int level) const;

    bool isShowUpgrade() const { return levelUpPending_; }
    void showUpgrade() { levelUpPending_ = false; }
    // The ";"-joined names of the functions that level-ups unlocked since
    // showNewFunc.
    std::string getUnlockFunctionTotal() const { return unlockedFunctions_; }
    void showNewFunc() { unlockedFunctions_.clear(); }

    // The game loop's tick: nothing to do.
    void run_once(float) {}

    // Experience gained, and at most one level-up per call.
    void addExperience(int amount);
    // The experience step `index` of a cumulative list: values[0] or
    // values[1] as they stand, a later entry less the one before it (prevIndex
    // below 0), less values[prevIndex] (above 0), or whole (0). An index or a
    // prevIndex outside the list gains nothing.
    void addExperience(int index, const std::vector<int>& values, int prevIndex);

    // A charge was made: the total grows, and the VIP level rises past every
    // threshold it covers (one VIP_UPDATE however many).
    void onCharge(int amount);
    // "MonthlyDay" days more of the monthly card; posts VIP_UPDATE.
    void buyMonthCard();
    // Coins were bought (the money-tree screen sends and pays itself).
    void buyCoin(int count, bool crit);
    // Purchases at the trade price of today's next purchase of their kind,
    // within the VIP level's daily allowance: true when bought; false, with
    // nothing changed, before the first VIP record, at the allowance, without
    // a trade row or with too little money.
    bool buyPvp();
    bool buyPve(int stageId);
    bool buyEnergy();

    // Opens the level's reward box and tells the server; the box id, or 0
    // when the reward is not open or the level has no box.
    int getVipReward(int level);
    // Opens the "FirstChargeReward" box when the first charge is claimable;
    // the box id, 0 when not claimable.
    int getFirstChargeReward();

private:
    // Today's next purchase of a kind: false (nothing changed) when the VIP
    // level allows no more than `bought`, without its trade row or with too
    // little money; else the trade is sent and paid, and the caller counts
    // it where its purchase says.
    bool trade(int bought, int allowed, net::protocol::game::TradeTypeCode type, int target);
    IdValue* firstReward(int level);
    const IdValue* firstReward(int level) const;

    bool levelUpPending_ = false;
    VipData vipData_;
    std::string unlockedFunctions_;
};

}  // namespace game::role
