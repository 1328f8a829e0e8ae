/*
 * Keeps one conquest run in memory and moves it on as battles end and server answers arrive. A
 * record fills the run through update, setEnemy points the battle enemy at one entry of the list,
 * start counts the plan's tanks, and finish moves the progress and trims the plan. A chest becomes
 * claimable in finish and taken in onServerReward. The list owns its entries through raw pointers,
 * so a battle enemy among them has to be dropped before they are deleted.
 */
#include "game/battles/conquest_manager.h"

#include <algorithm>

#include "game/bag/bag_manager.h"
#include "game/battles/mode_rewards.h"
#include "game/plan/plan.h"
#include "game/plan/plan_manager.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "ui/window_manager.h"

namespace game::battles {

namespace proto = net::protocol::game;

namespace {

// A tank that fought this often in a run leaves the conquest plan.
constexpr int kMaxTankUses = 2;
constexpr int kConquestPlan = 2;

}  // namespace

ConquestManager::~ConquestManager() { clearEnemies(); }

void ConquestManager::clearEnemies() {
    // The battle enemy may be one of these entries; it is reset before the deletes, or it would
    // dangle. An enemy from outside the list is left alone.
    if (std::find(enemies_.begin(), enemies_.end(), getEnemyData()) != enemies_.end())
        setEnemyData(nullptr);
    for (EnemyData* enemy : enemies_) delete enemy;
    enemies_.clear();
}

void ConquestManager::update(const proto::ConquestData& record) {
    clearEnemies();
    tankUsed_.clear();
    refreshNum_ = record.refreshNum;
    progress_ = record.progress;
    for (const auto& used : record.tankUsed)
        if (used) tankUsed_.push_back({used->id, used->num});
    copyChests(record.rewardStatus, rewardStatus_);
    for (const auto& enemy : record.enemies) {
        // An empty record still gets a default entry, so that stage n stays at index n - 1.
        auto* entry = new EnemyData;
        if (enemy) fillEnemyData(*entry, *enemy);
        enemies_.push_back(entry);
    }
    loaded_ = true;
}

void ConquestManager::setEnemy() {
    if (progress_ < 1 || static_cast<size_t>(progress_) > enemies_.size()) {
        setEnemyData(nullptr);
        return;
    }
    setEnemyData(enemies_[progress_ > kStages ? kStages - 1 : progress_ - 1]);
}

ConquestManager::EnemyData* ConquestManager::getLastEnemyData() const {
    return enemies_.size() >= static_cast<size_t>(kStages) ? enemies_[kStages - 1] : nullptr;
}

void ConquestManager::start(plan::Plan* plan, battlefield::BaseMap* map) {
    if (getEnemyData() == nullptr) return;
    for (int tankId : plan::PlanManager::getInstance()->getPlanTanks(plan, true, 0)) {
        auto used = std::find_if(tankUsed_.begin(), tankUsed_.end(),
                                 [tankId](const IdValue& u) { return u.id == tankId; });
        if (used != tankUsed_.end())
            ++used->value;
        else
            tankUsed_.push_back({tankId, 1});
    }
    BattleManager::start(plan, map);
}

void ConquestManager::finish(bool win) {
    // Without a started battle the base sends nothing, and nothing moves.
    if (!isRunning()) return;
    if (win) {
        // progress_ is still the stage just won: stage 3 opens chest 0 and stage 15 chest 4; stage
        // 18 would give 5, which the bound rejects.
        if (progress_ > 0 && progress_ % 3 == 0) {
            const int chest = progress_ / 3 - 1;
            if (chest < kChests) rewardStatus_[chest] = 1;
        }
        ++progress_;
    }
    BattleManager::finish(win, 0);

    plan::PlanManager* plans = plan::PlanManager::getInstance();
    plan::Plan* plan = plans->getPlan(kConquestPlan, true);
    if (plan == nullptr) return;
    // The uses were counted in start, so a tank in its second battle already stands at 2 and
    // leaves the plan even after a loss.
    std::erase_if(plan->tankSets, [this](const plan::PlanTankSet& set) {
        return getTankUsedNum(set.tankId) >= kMaxTankUses;
    });
    plan->buffId = 0;
    plans->savePlanToDataBase(plan);
}

void ConquestManager::onServerOver(const proto::RaidData& reward) {
    openStageResult(reward, liveBattleMap());
}

int ConquestManager::getReward(int index) {
    if (index < 0 || index >= kChests) return 0;
    const int state = rewardStatus_[index];
    // The state stays 1 here; it becomes 2 only when onServerReward gets the answer.
    if (state == 1) net::GameClient::getInstance()->sendGetConquestReward(index);
    return state;
}

void ConquestManager::onServerReward(const proto::RaidData& reward) {
    creditItems(reward);
    if (reward.stageId >= 0 && reward.stageId < kChests) rewardStatus_[reward.stageId] = 2;
}

int ConquestManager::getTankUsedNum(int tankId) const {
    for (const IdValue& used : tankUsed_)
        if (used.id == tankId) return used.value;
    return 0;
}

// The enemies and tank uses stay as they are until update replaces them with the next record.
void ConquestManager::refresh() {
    if (refreshNum_ < 1) return;
    --refreshNum_;
    progress_ = 1;
    rewardStatus_.fill(0);
    net::GameClient::getInstance()->sendRefreshConquestData();
}

}  // namespace game::battles
