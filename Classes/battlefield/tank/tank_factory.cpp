/*
 * Turns a battle record into a unit and keeps track of it from creation to release. create picks
 * the kind from the record's config, keep registers the result as in play, and destoryTank uses
 * kindOf to find the same arrays again and move the unit to its pool. cleanup puts the units still
 * in play through that release, then empties the pools.
 */
#include "battlefield/tank/tank_factory.h"

#include "battlefield/tank/tank_kinds.h"
#include "engine/base/values.h"
#include "utils/config/army_tables.h"

namespace battlefield::tank {

_TankFactory::_TankFactory() {
    for (size_t k = 0; k < kKinds; ++k) {
        inPlay_[k].reset(engine::Array::create());
        pools_[k].reset(engine::Array::create());
    }
}

_TankFactory::~_TankFactory() = default;

// kKinds is also the length of both member arrays, so a caller must test for it before using the
// result as an index. The mapping has to match the one in create, or destoryTank would look in the
// wrong array.
_TankFactory::Kind _TankFactory::kindOf(const _BaseTank* unit) {
    const TankConfig* config = unit ? unit->getConfig() : nullptr;
    if (config == nullptr) return kKinds;
    const bool special = config->special != 0;
    switch (config->type) {
        case 1: return kTank;
        case 2: return special ? kAntiSpecial : kAntiTank;
        case 3: return special ? kCannonSpecial : kCannon;
        default: return kKinds;
    }
}

_BaseTank* _TankFactory::create(int team, TankData* record) {
    const TankConfig* config = record ? record->config : nullptr;
    if (config == nullptr) return nullptr;
    const bool special = config->special != 0;
    switch (config->type) {
        case 1: return createTank(team, record);
        case 2: return special ? createAntiSpecial(team, record) : createAntiTank(team, record);
        case 3: return special ? createCannonSpecial(team, record) : createCannon(team, record);
        default: return nullptr;
    }
}

// A failed creation arrives as null and is passed on without being registered.
_BaseTank* _TankFactory::keep(Kind kind, _BaseTank* unit) {
    if (unit != nullptr) inPlay_[kind]->addObject(unit);
    return unit;
}

_BaseTank* _TankFactory::createTank(int team, TankData* record) {
    return keep(kTank, _Tank::create(team, record));
}

_BaseTank* _TankFactory::createAntiTank(int team, TankData* record) {
    return keep(kAntiTank, _AntiTank::create(team, record));
}

_BaseTank* _TankFactory::createAntiSpecial(int team, TankData* record) {
    return keep(kAntiSpecial, _AntiSpecial::create(team, record));
}

_BaseTank* _TankFactory::createCannon(int team, TankData* record) {
    return keep(kCannon, _Cannon::create(team, record));
}

_BaseTank* _TankFactory::createCannonSpecial(int team, TankData* record) {
    return keep(kCannonSpecial, _CannonSpecial::create(team, record));
}

void _TankFactory::destoryTank(_BaseTank* unit) {
    const Kind kind = kindOf(unit);
    if (kind == kKinds) return;
    // Retained by the in-play array until here.
    if (pools_[kind]->count() < kPoolLimit && !pools_[kind]->containsObject(unit))
        pools_[kind]->addObject(unit);
    // Goes last because it may drop the final reference when the pool had no room; the unit must
    // not be used after it.
    inPlay_[kind]->removeObject(unit);
}

void _TankFactory::cleanup() {
    for (Kind kind : {kTank, kCannon, kCannonSpecial, kAntiSpecial, kAntiTank}) {
        // Each removal runs the unit's onExit, which takes it off the array.
        const std::vector<engine::EngineObject*> units = inPlay_[kind]->snapshot();
        for (auto it = units.rbegin(); it != units.rend(); ++it) {
            auto* unit = static_cast<_BaseTank*>(*it);
            // Leaving the stage and the in-play array can release the references held there, so
            // this one keeps the unit valid for the containsObject test.
            unit->retain();
            unit->removeFromParentAndCleanup(true);
            // A unit that was never on the stage has no onExit to run.
            if (inPlay_[kind]->containsObject(unit)) destoryTank(unit);
            unit->release();
        }
    }
    // Runs after the loop above because the releases there fill the pools.
    for (Kind kind : {kTank, kCannon, kAntiTank, kAntiSpecial, kCannonSpecial})
        pools_[kind]->removeAllObjects();
}

}  // namespace battlefield::tank
