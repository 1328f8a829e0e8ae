/*
 * Sets how each kind of unit reacts when it starts moving, ends a move, finds an enemy or is told
 * to fire. The kinds differ mainly in the shared helper they call: turret kinds swing the turret,
 * chassis kinds turn the whole vehicle and go on to the shot when that turn ends. While the target
 * is out of range, these methods raise STATE_WANT_MOVE to keep the unit walking.
 */
#include "battlefield/tank/tank_kinds.h"

#include "assert/sound_engine.h"
#include "battlefield/base_map.h"
#include "battlefield/tank/component/body.h"
#include "battlefield/tank/component/component.h"
#include "utils/config/army_tables.h"

namespace battlefield::tank {

// -1 means no loop is running; otherwise this is the id of the looping sound.
int _Tank::moveSoundId = -1;
int _AntiTank::moveSoundId = -1;
int _Cannon::moveSoundId = -1;

namespace {

// Starts the kind's looping move sound unless one plays.
void startMoveSound(int& soundId, const _BaseTank& unit) {
    if (soundId != -1 || unit.getConfig() == nullptr) return;
    const int id = unit.getConfig()->moveSound;
    // A failed play leaves -1, so the next unit of the kind to go tries again.
    soundId = assert::SoundEngine::getInstance()->play(id, true) ? id : -1;
}

void turnTurretToward(_BaseTank& unit, const _BaseTank* t) {
    if (t != nullptr && t->getNode() != nullptr && unit.getBody() != nullptr)
        unit.getBody()->getTurret()->rotateTo(t->getNode()->i, t->getNode()->j);
}

// Turret kinds: a target out of range keeps the turret pointed at it.
bool fireWithTurret(_BaseTank& unit, _BaseTank* t, bool started) {
    // started is the result of the base's fire, which has already run by the time this is called.
    // The turret is turned only if that attempt failed and the unit is not already firing.
    if (started) return true;
    if (!unit.isOpenFire()) turnTurretToward(unit, t);
    return false;
}

void searchedWithTurret(_BaseTank& unit) {
    if (unit.isTankInAttackRange(unit.getTarget())) return;
    unit.enableState(STATE_WANT_MOVE);
    turnTurretToward(unit, unit.getTarget());
}

bool aimChassis(_BaseTank& unit, int i, int j) {
    // Set before the turn begins, so the state is in place when the turn's completion reaches
    // chassisTurned.
    unit.enableState(STATE_FIRING);
    if (unit.getBody() != nullptr) unit.getBody()->getChassis()->rotateTo(i, j);
    return true;
}

// Chassis kinds: the chassis turn is the aiming turn.
void chassisTurned(_BaseTank& unit) {
    // The base is named explicitly: an unqualified onChassisRotateComplete would go back to the
    // override that called this and recurse without end. The tests are separate, so one turn can
    // serve both a move and a shot.
    if (unit.isMoving()) unit._BaseTank::onChassisRotateComplete();
    if (unit.isOpenFire()) unit._BaseTank::onTurretRotateComplete();
}

void walkUnlessInRange(_BaseTank& unit) {
    if (!unit.isTankInAttackRange(unit.getTarget())) unit.enableState(STATE_WANT_MOVE);
}

}  // namespace

// ---- _Tank ----

_Tank* _Tank::create(int team, TankData* record) {
    return engine::initialized(new _Tank(team, record));
}

void _Tank::go() {
    _BaseTank::go();
    startMoveSound(moveSoundId, *this);
}

bool _Tank::fire(_BaseTank* t) { return fireWithTurret(*this, t, _BaseTank::fire(t)); }

void _Tank::onMoveComplete() {
    if (!isMoving()) return;
    _BaseTank::onMoveComplete();
    // The range is cut to a whole number first: 3.9 counts as 3, so a target at distance 3 ends
    // the walk and one at distance 4 continues it.
    if (target_ != nullptr && static_cast<int>(getProperty(PROP_RANGE)) >= getGridDistance(target_))
        return;
    enableState(STATE_WANT_MOVE);
}

void _Tank::onSearchEnemy() { searchedWithTurret(*this); }

// ---- _AntiTank ----

_AntiTank* _AntiTank::create(int team, TankData* record) {
    return engine::initialized(new _AntiTank(team, record));
}

void _AntiTank::go() {
    _BaseTank::go();
    startMoveSound(moveSoundId, *this);
}

bool _AntiTank::fire(int i, int j) {
    if (isDead() || isOpenFire()) return false;
    return aimChassis(*this, i, j);
}

void _AntiTank::onMoveComplete() {
    if (!isMoving()) return;
    _BaseTank::onMoveComplete();
    walkUnlessInRange(*this);
}

void _AntiTank::onChassisRotateComplete() { chassisTurned(*this); }

void _AntiTank::onSearchEnemy() { walkUnlessInRange(*this); }

// ---- _AntiSpecial ----

_AntiSpecial* _AntiSpecial::create(int team, TankData* record) {
    return engine::initialized(new _AntiSpecial(team, record));
}

bool _AntiSpecial::fire(_BaseTank* t) { return fireWithTurret(*this, t, _BaseTank::fire(t)); }

// Calls the base directly to skip _AntiTank's version, which would turn the chassis to aim.
bool _AntiSpecial::fire(int i, int j) { return _BaseTank::fire(i, j); }

void _AntiSpecial::onSearchEnemy() { searchedWithTurret(*this); }

// ---- _Cannon ----

_Cannon* _Cannon::create(int team, TankData* record) {
    return engine::initialized(new _Cannon(team, record));
}

bool _Cannon::isTankInVisionRange(const _BaseTank* t) const {
    return _BaseTank::isTankInVisionRange(t);
}

// As an override, this also decides the range tests in walkUnlessInRange and searchedWithTurret. A
// null target gives false, so artillery without one is set to move.
bool _Cannon::isTankInAttackRange(const _BaseTank* t) const {
    // The base's square, without the death test: the frame step drops a
    // dead target before it fires.
    if (t == nullptr || t->getTeam() == team_ || t->getNode() == nullptr || node_ == nullptr)
        return false;
    return getAttackRange().contains(t->getNode()->i, t->getNode()->j);
}

void _Cannon::go() {
    _BaseTank::go();
    startMoveSound(moveSoundId, *this);
}

bool _Cannon::fire(int i, int j) {
    if (isOpenFire()) return false;
    return aimChassis(*this, i, j);
}

void _Cannon::onMoveComplete() {
    if (!isMoving()) return;
    _BaseTank::onMoveComplete();
    walkUnlessInRange(*this);
}

void _Cannon::onChassisRotateComplete() { chassisTurned(*this); }

void _Cannon::onSearchEnemy() { walkUnlessInRange(*this); }

// ---- _CannonSpecial ----

_CannonSpecial* _CannonSpecial::create(int team, TankData* record) {
    return engine::initialized(new _CannonSpecial(team, record));
}

bool _CannonSpecial::fire(_BaseTank* t) { return fireWithTurret(*this, t, _BaseTank::fire(t)); }

// Skips the chassis aiming of _Cannon, as _AntiSpecial does for its own parent.
bool _CannonSpecial::fire(int i, int j) { return _BaseTank::fire(i, j); }

void _CannonSpecial::onSearchEnemy() { searchedWithTurret(*this); }

}  // namespace battlefield::tank
