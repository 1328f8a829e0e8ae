// The units of a battle: their records, their placement, their frame step
// and their end at the reset.
#include <memory>

#include "assert/sound_engine.h"
#include "battlefield/battle_map.h"
#include "battlefield/tank/base_tank.h"
#include "battlefield/tank/tank_factory.h"
#include "battlefield/tank/tank_kinds.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"

namespace battlefield {

namespace {

// The first record of a battle has this id; each further one the next.
constexpr RecordId kFirstRecordId = 2;

}  // namespace

void _BattleMap::addTankData(int team, TankData* source, TankData** out, int tankId, int level) {
    auto record = std::make_unique<TankData>();
    if (out != nullptr) *out = nullptr;
    record->id = tankRecords_.empty() ? kFirstRecordId : tankRecords_.back()->id + 1;
    record->userId = team == 1 ? getSource().userId() : static_cast<RecordId>(-1);
    if (source != nullptr) {
        record->tankId = source->tankId;
        record->level = source->level;
        record->config = source->config;
        record->skill = source->skill;
        record->slots = source->slots;
    } else {
        TankConfig* config = utils::ConfigManager::getInstance()->getTankCfg(tankId);
        if (config == nullptr) return;
        record->tankId = tankId;
        record->level = level;
        record->config = config;
        record->skill = config->skill;
        for (auto& slot : record->slots) slot = {};
    }
    if (out != nullptr) *out = record.get();
    tankRecords_.push_back(record.release());
}

tank::_BaseTank* _BattleMap::addTank(int team, TankData* record, int i, int j, int gridIndex,
                                     int confuse, bool isNew) {
    // A unit off the grid could never move, be hit or die: the battle would
    // not end.
    MapNode* cell = getNode(i, j);
    if (cell == nullptr) {
        engine::log("battle: cell (%d, %d) is outside the %d x %d grid; a unit of team %d left out",
                    i, j, columns_, rows_, team);
        return nullptr;
    }
    tank::_BaseTank* unit = tank::_TankFactory::getInstance()->create(team, record);
    if (unit == nullptr) return nullptr;
    unit->setGridIndex(gridIndex);
    unit->setConfuse(confuse);
    unit->setIsNew(isNew);
    unit->bind(this);
    unit->setNode(cell);
    tanks_->addObject(unit);
    if (tankLayer_ != nullptr) tankLayer_->addChild(unit);
    (team == 1 ? blueTanks_ : redTanks_)->addObject(unit);
    return unit;
}

namespace {

// The kinds' move sounds, by type 1 to 3.
int* moveSound(int type) {
    switch (type) {
        case 1: return &tank::_Tank::moveSoundId;
        case 2: return &tank::_AntiTank::moveSoundId;
        case 3: return &tank::_Cannon::moveSoundId;
        default: return nullptr;
    }
}

void stopMoveSound(int type) {
    int* id = moveSound(type);
    if (id == nullptr || *id == -1) return;
    assert::SoundEngine::getInstance()->stop(*id);
    *id = -1;
}

}  // namespace

void _BattleMap::stepUnits(float dt, bool research, int alive[3]) {
    // A unit's step may change the arrays (a side change): walk a copy, kept
    // from frame to frame.
    walk_.assign(tanks_->begin(), tanks_->end());
    bool living[4] = {false, false, false, false};
    for (engine::EngineObject* o : walk_) {
        auto* unit = static_cast<tank::_BaseTank*>(o);
        if (research) unit->reSearch();
        unit->onUpdate(dt);
        if (unit->isDead()) {
            const int team = unit->getTeam();
            if (team == 1 || team == 2) --alive[team];
        } else if (unit->getType() >= 1 && unit->getType() <= 3) {
            living[unit->getType()] = true;
        }
    }
    for (int type = 1; type <= 3; ++type)
        if (!living[type]) stopMoveSound(type);
}

void _BattleMap::resetUnits() {
    if (tank::_TankFactory* factory = tank::_TankFactory::existingInstance()) factory->cleanup();
    tanks_->removeAllObjects();
    blueTanks_->removeAllObjects();
    redTanks_->removeAllObjects();
    tank::_BaseTank::resetSkillSound();
    // The next battle's first unit of each kind starts its sound again.
    for (int type = 1; type <= 3; ++type) stopMoveSound(type);
    while (!tankRecords_.empty()) {
        delete tankRecords_.back();
        tankRecords_.pop_back();
    }
}

}  // namespace battlefield
