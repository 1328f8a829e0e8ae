/*
 * Runs the hard-stage ladder: a server record sets the progress, stars, chests and stage list, and
 * setEnemy builds the opponent from the configuration of the stage to fight. finish moves the
 * progress before it hands the result to the base, and addStar counts on that order when it writes
 * the grade to the stage just won. Chests open from the star total and are marked taken only by
 * the server's answer.
 */
#include "game/battles/hard_manager.h"

#include <climits>

#include "game/battles/mode_rewards.h"
#include "game/plan/plan.h"
#include "game/plan/plan_manager.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "utils/config/config_manager.h"

namespace game::battles {

namespace proto = net::protocol::game;

namespace {
constexpr int kHardPlan = 3;
}  // namespace

void HardManager::update(const proto::HardData& record) {
    missionInfo_.clear();
    refreshNum_ = record.refreshNum;
    progress_ = record.progress;
    copyChests(record.rewardStatus, rewardStatus_);
    star_ = record.star;
    for (const auto& stage : record.missionInfo)
        if (stage) missionInfo_.push_back({stage->id, stage->num});
    // This comes last because setEnemy reads both the progress and the stage list filled above.
    if (!missionInfo_.empty()) setEnemy();
}

void HardManager::setEnemy() {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    // progress_ counts from 1 and the list from 0; a progress of 0 asks for index -1, which
    // getMissionInfo answers with null.
    const IdValue* stage = getMissionInfo(progress_ - 1);
    GameConfig* game = stage != nullptr ? config->getGameCfg(stage->id) : nullptr;
    if (progress_ > config->getInteger("HardMax") || game == nullptr) {
        setEnemyData(nullptr);
        return;
    }
    // The fields are all written anew, so nothing of the previous stage's enemy remains in the
    // record.
    EnemyData* enemy = ownEnemyData();
    enemy->id = static_cast<RecordId>(-1);
    enemy->power = plan::PlanManager::getInstance()->getGainstPowerByGame(game);
    enemy->name.clear();
    enemy->lineupId = 0;
    enemy->lineupLevel = 1;
    setTankAndGeneralByGame(game, enemy->tanks, enemy->generals);
}

void HardManager::start(plan::Plan* plan, battlefield::BaseMap* map) {
    if (getEnemyData() == nullptr) return;
    BattleManager::start(plan, map);
}

void HardManager::finish(bool win) {
    // Without a started battle (none without an enemy) the base sends
    // nothing, and nothing moves.
    if (!isRunning()) return;
    if (win) {
        // The bound keeps the increment from overflowing a signed int.
        if (progress_ < INT_MAX) ++progress_;
        plan::PlanManager* plans = plan::PlanManager::getInstance();
        if (plan::Plan* plan = plans->getPlan(kHardPlan, true)) {
            const utils::ConfigManager* config = utils::ConfigManager::getInstance();
            // The 0-based index of the stage to fight next: after a win at stage 4 progress_ is 5
            // and next is 4.
            const int next = progress_ - 1;
            std::erase_if(plan->tankSets, [&](const plan::PlanTankSet& set) {
                return !config->isHardTankCanUse(set.tankId, next);
            });
            plan->buffId = 0;
            plans->savePlanToDataBase(plan);
        }
    }
    BattleManager::finish(win, 0);
}

void HardManager::addStar(int grade) {
    star_ += grade;
    const utils::ConfigManager* config = utils::ConfigManager::getInstance();
    // Only locked chests are looked at, so claimable and taken ones keep their state. One grade
    // can open several chests at once.
    for (int chest = 0; chest < kChests; ++chest)
        if (rewardStatus_[chest] == 0 && star_ >= config->getHardBoxNeedStar(chest))
            rewardStatus_[chest] = 1;
    // progress has already moved past the stage just won.
    if (progress_ >= 2 && static_cast<size_t>(progress_ - 2) < missionInfo_.size())
        missionInfo_[progress_ - 2].value = grade;
}

void HardManager::onServerOver(const proto::RaidData& reward) {
    openStageResult(reward, liveBattleMap());
}

void HardManager::onServerReward(const proto::RaidData& reward) {
    creditItems(reward);
    if (reward.stageId >= 0 && reward.stageId < kChests) rewardStatus_[reward.stageId] = 2;
}

int HardManager::getReward(int index) {
    if (index < 0 || index >= kChests) return 0;
    const int state = rewardStatus_[index];
    if (state == 1) net::GameClient::getInstance()->sendGetHardReward(index);
    return state;
}

// The stars and the stage list keep their values until the next record comes.
void HardManager::refresh() {
    if (refreshNum_ < 1) return;
    --refreshNum_;
    progress_ = 1;
    rewardStatus_.fill(0);
    net::GameClient::getInstance()->sendRefreshHardData();
}

// The pointer leads into the list and is valid only until update refills it.
const IdValue* HardManager::getMissionInfo(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= missionInfo_.size()) return nullptr;
    return &missionInfo_[index];
}

}  // namespace game::battles
