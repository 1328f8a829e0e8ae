/*
 * Listens to one battle map at a time and records enemy losses and launched generals into lists
 * lent by the caller; beside that it sums the generals of both sides and grades the survivors.
 * beginRun and endRun bracket the recording: between them the map is held and the handlers write
 * through the two list pointers, so the lent lists must outlive the run. endRun may be called
 * repeatedly, and both beginRun and the destructor rely on that.
 */
#include "game/battles/battle_run.h"

#include "battlefield/battle_map.h"
#include "battlefield/tank/base_tank.h"
#include "engine/base/values.h"
#include "game/plan/plan_manager.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"

namespace game::battles {
namespace {

// The property codes of the side sums, in the order they are added.
constexpr int kSumCodes[] = {2, 0, 1};
// Room reserved up front, not a limit; further launches are still appended.
constexpr std::size_t kGeneralRoom = 4;

// Adds on top of what the map holds, so sumSides sets the codes to 0 before calling it.
void addSums(std::unordered_map<int, float>& sums, const BattleRun::GeneralList& side,
             float ratio) {
    const general::GeneralManager* generals = general::GeneralManager::getInstance();
    for (const general::GeneralManager::GeneralData* g : side) {
        if (g == nullptr) continue;
        for (int code : kSumCodes)
            sums[code] +=
                generals->getGeneralProperty(code, g->generalId, g->level, g->stage, nullptr) *
                ratio;
    }
}

}  // namespace

BattleRun::~BattleRun() {
    // A map still listened to is held, so it is alive here.
    endRun();
}

void BattleRun::onDestoryTank(engine::EngineObject* unit) {
    auto* tank = dynamic_cast<battlefield::tank::_BaseTank*>(unit);
    if (tank == nullptr || destroyed_ == nullptr || tank->getTeam() != 2) return;
    if (const TankConfig* config = tank->getConfig()) destroyed_->push_back(config->id);
}

void BattleRun::onLaunchBlueGeneral(engine::EngineObject* value) {
    // The event carries the general's configuration id itself.
    auto* id = dynamic_cast<engine::Integer*>(value);
    if (id != nullptr && launched_ != nullptr) launched_->push_back(id->getValue());
}

int BattleRun::gradeOf(int units, int dead) {
    // A battle won without own units (or with a count that makes no sense)
    // has no share to grade.
    if (units <= 0 || dead < 0 || dead > units) return 0;
    // Whole percent, rounded down: 8 units with 3 dead give 5 * 100 / 8 = 62 and grade 4; 11 units
    // with 10 dead give 9 and grade 1. The product is taken in long long so that large counts
    // don't overflow int.
    const int percent = static_cast<int>(static_cast<long long>(units - dead) * 100 / units);
    if (percent >= 80) return 5;
    if (percent >= 50) return 4;
    if (percent >= 30) return 3;
    if (percent >= 10) return 2;
    return 1;
}

int BattleRun::gradeSurvivors(const battlefield::BaseMap* map) {
    if (map == nullptr) return 0;
    const engine::Array* own = map->getTanks(1);
    if (own == nullptr) return 0;
    int units = 0, dead = 0;
    for (engine::EngineObject* o : *own) {
        auto* unit = dynamic_cast<battlefield::tank::_BaseTank*>(o);
        if (unit == nullptr) break;
        ++units;
        // The share rests on dead units still being in the team 1 array; one already taken out
        // would count neither as a unit nor as a loss.
        if (unit->isDead()) ++dead;
    }
    return gradeOf(units, dead);
}

void BattleRun::useUpBattleBuff(plan::Plan* plan) {
    if (plan == nullptr || plan->buffId <= 0) return;
    plan->buffId = 0;
    plan::PlanManager::getInstance()->savePlanToDataBase(plan);
}

BattleRun::GeneralList BattleRun::planGenerals(const plan::Plan* plan) {
    GeneralList side;
    if (plan == nullptr) return side;
    const general::GeneralManager* generals = general::GeneralManager::getInstance();
    for (RecordId id : plan->generals)
        if (general::GeneralManager::GeneralData* g = generals->getGeneralData(id))
            side.push_back(g);
    return side;
}

void BattleRun::sumSides(const GeneralList& own, const GeneralList& enemy) {
    for (auto* sums : {&sums_.ownProps, &sums_.enemyProps})
        for (int code : kSumCodes) (*sums)[code] = 0;
    const float ratio = utils::ConfigManager::getInstance()->getFloat("GeneralToTankRatios");
    addSums(sums_.ownProps, own, ratio);
    addSums(sums_.enemyProps, enemy, ratio);
}

void BattleRun::addSideToTank(const TankConfig* config, const std::vector<float>& base,
                              std::vector<float>& extra, const GeneralList& side, int mapType) {
    addSideGeneralsToTank(config, base, extra, side, mapType);
}

void BattleRun::beginRun(battlefield::BaseMap* map, net::protocol::IntList& destroyedTanks,
                         std::size_t tankRoom, net::protocol::IntList& generals) {
    // The previous map's listeners go first, since map_ is about to be overwritten and would no
    // longer lead to them.
    endRun();
    map_ = map;
    battleMap_ = dynamic_cast<battlefield::_BattleMap*>(map);
    // Converted while the map is known to exist; null when it is no _BattleMap. liveBattleMap
    // later looks for this pointer among the layer's children.
    battleNode_ = static_cast<engine::Node*>(battleMap_);
    destroyed_ = &destroyedTanks;
    launched_ = &generals;
    destroyedTanks.clear();
    destroyedTanks.reserve(tankRoom);
    generals.clear();
    generals.reserve(kGeneralRoom);
    // Without a map the lists are still emptied, but nothing is held or listened to.
    if (map == nullptr) return;
    held_.reset(dynamic_cast<engine::EngineObject*>(map));
    map->addEventListener(battlefield::BaseMap::BATTLE_DESTROY_TANK, this,
                          engine::handler(&BattleRun::onDestoryTank));
    map->addEventListener(battlefield::BaseMap::BATTLE_LAUNCH_BLUE_GENERAL, this,
                          engine::handler(&BattleRun::onLaunchBlueGeneral));
    listening_ = true;
}

battlefield::_BattleMap* BattleRun::liveBattleMap() const {
    if (battleNode_ == nullptr) return nullptr;
    ui::WindowManager* windows = ui::WindowManager::existingInstance();
    engine::Node* layer = windows != nullptr ? windows->getBattleLayer() : nullptr;
    // battleMap_ keeps its value after endRun, when the map may be gone, so it is handed out only
    // while the battle layer still has it as a child.
    if (layer == nullptr || !layer->getChildren()->containsObject(battleNode_)) return nullptr;
    return battleMap_;
}

void BattleRun::endRun() {
    if (listening_ && map_ != nullptr) {
        map_->removeEventListener(battlefield::BaseMap::BATTLE_LAUNCH_BLUE_GENERAL, this);
        map_->removeEventListener(battlefield::BaseMap::BATTLE_DESTROY_TANK, this);
    }
    listening_ = false;
    destroyed_ = nullptr;
    launched_ = nullptr;
    // Released last, because the listeners above have to be removed while the map is still held.
    // map_ keeps its old value, and the cleared listening_ stops a second call from using it.
    held_.reset();
}

}  // namespace game::battles
