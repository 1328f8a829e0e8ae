// game::battles::HardManager: the ladder of hard stages, fought in order
// against computer enemies built from each stage's configuration.
//
// The server sends the run (the stage to fight next, the stars gained, the
// resets left, the three star chests and each stage's stars); each record
// replaces it and rebuilds the battle enemy. A won stage is graded by the
// share of the player's units alive; the grade adds to the stars, which open
// the chests. After a win the hard-stage plan loses the tanks the next stage
// does not allow. The server confirms a start before the battle is created;
// the battle's answer credits only the items.
//
// The battle enemy belongs to this manager.
#pragma once

#include <array>
#include <boost/noncopyable.hpp>
#include <vector>

#include "game/battles/battle_manager.h"
#include "utils/config/cells.h"
#include "utils/singleton.h"

namespace game::battles {

class HardManager : public BattleManager,
                    public utils::Singleton::Of<HardManager>,
                    private boost::noncopyable {
    friend class utils::Singleton::Of<HardManager>;
    HardManager() = default;

public:
    // Three star chests; 0 locked, 1 claimable, 2 taken.
    static constexpr int kChests = 3;
    using Chests = std::array<int, kChests>;

    ~HardManager() override = default;

    using engine::EngineObject::update;
    // A hard-stage record replaces the run (chest states it lacks read 0,
    // extra ones are ignored) and, with stages listed, builds the enemy.
    void update(const net::protocol::game::HardData& record);
    // The enemy of the stage to fight next, from its configuration; none
    // past "HardMax", outside the stage list or without the stage's row.
    void setEnemy();

    // Nothing without a battle enemy.
    void start(plan::Plan* plan, battlefield::BaseMap* map);
    // A win moves to the next stage and cleans the hard-stage plan for it;
    // won or lost the grade is sent (0 lost).
    void finish(bool win);
    // The grade of a won stage: the stars add up and open the chests they
    // reach; the stage just won records the grade.
    void addStar(int grade) override;
    // The battle's answer: the items are credited and listed, coins and
    // experience only shown; the result window opens on the battle's map.
    void onServerOver(const net::protocol::game::RaidData& reward);
    // The chest's answer: the items are credited; the chest it names is
    // taken (none for an index outside the chests).
    void onServerReward(const net::protocol::game::RaidData& reward);
    // Claims chest `index` when it is claimable; returns the state it had
    // (0 for an index outside the chests, nothing sent).
    int getReward(int index);
    // Spends a reset: back to stage 1, every chest locked; nothing without
    // a reset left.
    void refresh();

    int getProgress() const { return progress_; }
    int getStar() const { return star_; }
    int getRefreshNum() const { return refreshNum_; }
    void buyRefreshOnce() { ++refreshNum_; }
    const Chests& getRewardStatus() const { return rewardStatus_; }
    // Stage `index` (0-based): its GameConfig id and stars; null outside
    // the stage list.
    const IdValue* getMissionInfo(int index) const;
    int getMissionInfoSize() const { return static_cast<int>(missionInfo_.size()); }
    // No hard-stage record yet (no stages).
    bool isEnemyEmpty() const { return missionInfo_.empty(); }

private:
    int progress_ = 0;
    int star_ = 0;
    int refreshNum_ = 0;
    Chests rewardStatus_{};
    std::vector<IdValue> missionInfo_;
};

}  // namespace game::battles
