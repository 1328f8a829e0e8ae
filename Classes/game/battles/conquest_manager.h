// game::battles::ConquestManager: the conquest wheel's run of expedition
// stages against other players' stored armies.
//
// The server sends the run (the stage to fight next, resets left, the five
// chests, the enemies in stage order, how often each tank fought); every
// record replaces the whole run. The player fights the stages in order:
// every third stage won makes a chest claimable, a tank takes part in at
// most two battles of a run (then it leaves the conquest plan), and a reset
// starts the run again at stage 1. The server confirms a start before the
// battle is created; the battle's answer credits only the items.
//
// The enemies belong to the run; the battle enemy only points at one.
#pragma once

#include <array>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <vector>

#include "game/battles/battle_manager.h"
#include "utils/config/cells.h"
#include "utils/singleton.h"

namespace game::battles {

class ConquestManager : public BattleManager,
                        public utils::Singleton::Of<ConquestManager>,
                        private boost::noncopyable {
    friend class utils::Singleton::Of<ConquestManager>;
    ConquestManager() = default;

public:
    // One chest per three stages; 0 locked, 1 claimable, 2 taken.
    static constexpr int kChests = 5;
    static constexpr int kStages = 15;
    using Chests = std::array<int, kChests>;

    ~ConquestManager() override;

    using engine::EngineObject::update;
    // A conquest record replaces the run; chest states the record lacks read
    // 0, extra ones are ignored.
    void update(const net::protocol::game::ConquestData& record);
    // The enemy of the stage to fight next becomes the battle enemy; none
    // when the run lacks that stage, below stage 1 or past the last one.
    void setEnemy();
    // The run's last enemy (stage 15), null when fewer were sent.
    EnemyData* getLastEnemyData() const;
    const std::vector<EnemyData*>& getEnemyDataList() const { return enemies_; }
    int getEnemyDataListSize() const { return static_cast<int>(enemies_.size()); }

    // Every distinct tank of the plan counts one more use; nothing without
    // a battle enemy.
    void start(plan::Plan* plan, battlefield::BaseMap* map);
    // A win moves to the next stage (every third one opens its chest); won
    // or lost the result is sent and the conquest plan loses the tanks used
    // up and its battle buff.
    void finish(bool win);
    // The battle's answer: the items are credited and listed, coins and
    // experience only shown; the result window opens on the battle's map.
    void onServerOver(const net::protocol::game::RaidData& reward);

    // Claims chest `index` when it is claimable; returns the state it had
    // (0 for an index outside the chests, nothing sent).
    int getReward(int index);
    // The chest's answer: the items are credited; the chest named by the
    // answer is taken (none for an index outside the chests).
    void onServerReward(const net::protocol::game::RaidData& reward);
    // Uses in this run; 0 for a tank that did not fight.
    int getTankUsedNum(int tankId) const;
    // Spends a reset: back to stage 1 with every chest locked; nothing
    // without a reset left.
    void refresh();

    int getProgress() const { return progress_; }
    int getRefreshNum() const { return refreshNum_; }
    void buyRefreshOnce() { ++refreshNum_; }
    const Chests& getRewardStatus() const { return rewardStatus_; }
    bool isLoaded() const { return loaded_; }
    int getCurUIID() const { return curUIID_; }
    void setCurUIID(int id) { curUIID_ = id; }

private:
    void clearEnemies();

    int progress_ = 0;
    int refreshNum_ = 0;
    bool loaded_ = false;
    std::vector<IdValue> tankUsed_;  // tank id, battles fought
    Chests rewardStatus_{};
    std::vector<EnemyData*> enemies_;
    int curUIID_ = -1;
};

}  // namespace game::battles
