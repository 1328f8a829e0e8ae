/*
 * Runs a battle from start to result for the modes built on it, and turns server records or stage
 * configuration into the enemy's tank and general lists. The enemy has to be current before start,
 * which sums its generals at that moment. During the battle the recorders of the base class write
 * straight into result_; finish stops them, sets the score by battle type, sends the record and
 * then passes the same record to the missions. ownsEnemy_ travels with enemyData_ and decides
 * whether replacing or destroying frees the record.
 */
#include "game/battles/battle_manager.h"

#include "battlefield/base_map.h"
#include "battlefield/battle_type.h"
#include "game/mission/mission_manager.h"
#include "game/plan/plan_manager.h"
#include "net/game_client.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace game::battles {
namespace {

using TankData = tank::TankManager::TankData;
using GeneralData = general::GeneralManager::GeneralData;

// Both builders give generals this id, and stage tanks get it too; a tank from a server record
// keeps the user id it was sent with.
constexpr RecordId kNoUser = static_cast<RecordId>(-1);
// Room for the deaths of a battle against a stored or configured army.
constexpr std::size_t kTankRoom = 10;

}  // namespace

BattleManager::EnemyData::~EnemyData() {
    tank::TankManager::cleanTankDataList(tanks);
    general::GeneralManager::cleanGeneralDataList(generals);
}

BattleManager::~BattleManager() {
    // A borrowed record is left to its holder. The base destructor runs afterwards and ends a
    // battle still going.
    if (ownsEnemy_) delete enemyData_;
}

void BattleManager::start(plan::Plan* plan, battlefield::BaseMap* map) {
    plan_ = plan;
    result_.score = 0;
    // With no enemy set, that side sums to 0 instead of keeping the values of the last battle.
    sumSides(planGenerals(plan), enemyData_ != nullptr ? enemyData_->generals : GeneralList{});
    beginRun(map, result_.destroyedTanks, kTankRoom, result_.generals);
}

void BattleManager::finish(bool win, RecordId targetUserId) {
    if (!isRunning()) return;
    // The map is read before the run lets go of it.
    const int battleType = map_->getBattleType();
    // Survivors are counted only for a won hard stage; a loss leaves 0 here and so in the score
    // sent.
    const int grade = win && battleType == battlefield::BattleType::Hard ? gradeSurvivors(map_) : 0;
    endRun();
    // With the plan forgotten, addGeneralPropToTank adds nothing for team 1.
    plan_ = nullptr;
    result_.score = win ? 1 : 0;
    net::GameClient* client = net::GameClient::getInstance();
    switch (battleType) {
        case battlefield::BattleType::Conquest:
            client->sendConquestOver(&result_);
            mission::MissionManager::conquest(result_);
            break;
        case battlefield::BattleType::Robbery:
            client->sendRobberyOver(recordIdText(targetUserId), &result_);
            mission::MissionManager::robbery(result_);
            break;
        case battlefield::BattleType::Hard:
            // A won battle without own units grades 0 and adds no stars.
            result_.score = grade;
            if (win && grade > 0) addStar(grade);
            client->sendHardOver(&result_);
            mission::MissionManager::hard(result_);
            break;
        default: break;
    }
}

void BattleManager::addStar(int) {}

void BattleManager::dropEnemy() {
    if (ownsEnemy_) delete enemyData_;
    enemyData_ = nullptr;
    // Cleared with the pointer, or a borrowed record set next would be deleted as if it were
    // owned.
    ownsEnemy_ = false;
}

void BattleManager::setEnemyData(EnemyData* enemy) {
    if (enemy == nullptr) {
        // The lists are emptied even for a borrowed record, so its holder keeps the record but
        // loses its tanks and generals. For an owned one the destructor then meets empty lists,
        // and nothing is freed twice.
        if (enemyData_ != nullptr) {
            tank::TankManager::cleanTankDataList(enemyData_->tanks);
            general::GeneralManager::cleanGeneralDataList(enemyData_->generals);
        }
        dropEnemy();
        return;
    }
    // Setting the current record again must change nothing: dropEnemy would free an owned one and
    // leave the new pointer dangling.
    if (enemy == enemyData_) return;
    dropEnemy();
    enemyData_ = enemy;
}

BattleManager::EnemyData* BattleManager::ownEnemyData() {
    if (enemyData_ != nullptr && ownsEnemy_) return enemyData_;
    enemyData_ = new EnemyData;
    ownsEnemy_ = true;
    return enemyData_;
}

void BattleManager::setEnemyDataNet(
    const boost::shared_ptr<net::protocol::game::EnemyData>& record) {
    if (!record) return;
    // A borrowed current record is filled in place, so its holder sees the new values too; a
    // record is made only when there is no enemy at all.
    EnemyData* enemy = enemyData_ != nullptr ? enemyData_ : ownEnemyData();
    enemy->id = parseRecordId(record->id);
    enemy->power = record->power;
    enemy->name = record->name;
    enemy->lineupId = record->lineupId;
    enemy->lineupLevel = record->lineupLevel;
    setTanks(record->tanks, enemy->tanks);
    setGenerals(record->generals, enemy->generals);
}

void BattleManager::addGeneralPropToTank(const TankConfig* config, const std::vector<float>& base,
                                         std::vector<float>& extra, int team, int mapType) const {
    if (team == 1) {
        if (plan_ != nullptr) addSideToTank(config, base, extra, planGenerals(plan_), mapType);
        return;
    }
    if (enemyData_ != nullptr) addSideToTank(config, base, extra, enemyData_->generals, mapType);
}

void BattleManager::setTanks(
    const net::protocol::RecordList<net::protocol::game::TankData>& records,
    std::vector<TankData*>& out) {
    tank::TankManager::cleanTankDataList(out);
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    tank::TankManager* tanks = tank::TankManager::getInstance();
    for (const auto& r : records) {
        if (!r) continue;
        // The configuration row is looked up before anything is allocated, so a skipped record
        // leaves nothing to free; out may end up shorter than records.
        TankConfig* row = config->getTankCfg(r->tankId);
        if (row == nullptr) continue;
        auto* t = new TankData;
        t->userId = parseRecordId(r->userId);
        t->tankId = r->tankId;
        t->level = r->level;
        t->cell = r->extra6;
        t->config = row;
        t->skill = config->getSkillCfg(r->skillId);
        const boost::shared_ptr<net::protocol::game::ComponentData>* slots[] = {
            &r->componentSlot0, &r->componentSlot1, &r->componentSlot2, &r->componentSlot3};
        for (int slot = 0; slot < 4; ++slot) tanks->setComponent(t, *slots[slot], slot);
        out.push_back(t);
    }
}

void BattleManager::setGenerals(
    const net::protocol::RecordList<net::protocol::game::GeneralData>& records,
    std::vector<GeneralData*>& out) {
    general::GeneralManager::cleanGeneralDataList(out);
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (const auto& r : records) {
        if (!r) continue;
        GeneralConfig* row = config->getGeneralCfg(r->generalId);
        if (row == nullptr) continue;
        auto* g = new GeneralData;
        g->id = parseRecordId(r->id);
        g->userId = kNoUser;
        g->generalId = r->generalId;
        g->level = r->level;
        g->stage = r->stage;
        g->skillLevel = r->skillLevel;
        g->experience = r->experience;
        g->stageBonus1 = r->prop1;
        g->stageBonus2 = r->prop2;
        g->stageBonus3 = r->prop3;
        g->config = row;
        out.push_back(g);
    }
}

void BattleManager::setTankAndGeneralByGame(const GameConfig* stage, std::vector<TankData*>& tanks,
                                            std::vector<GeneralData*>& generals) {
    tank::TankManager::cleanTankDataList(tanks);
    general::GeneralManager::cleanGeneralDataList(generals);
    if (stage == nullptr) return;
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (const TankSet& set : stage->enemyTanks) {
        TankConfig* row = config->getTankCfg(set.id);
        if (row == nullptr) continue;
        auto* t = new TankData;
        t->userId = kNoUser;
        t->tankId = set.id;
        t->level = set.level;
        t->cell = set.x;
        t->config = row;  // no skill, four empty slots
        tanks.push_back(t);
    }
    // Unlike tanks, generals come with their configuration row already linked in the stage's list,
    // so none is looked up or skipped here.
    for (const GeneralSet& set : stage->enemyGenerals) {
        auto* g = new GeneralData;
        g->userId = kNoUser;
        g->generalId = set.id;
        g->level = set.level;
        g->stage = set.stage;
        g->skillLevel = set.skillLevel;
        g->config = set.config;
        generals.push_back(g);
    }
}

}  // namespace game::battles
