/*
 * Owns the projectiles of a battle and reuses them: each of the three kinds has an active list and
 * a pool. fire takes an object from the pool or makes one, binds it to its attack and launches it,
 * and onUpdate steps the active ones at a shared pace. A projectile that leaves its layer calls
 * back into the matching destory method, which unbinds it and moves it to the pool. initialize
 * loads the smoke frames and cleanup empties the lists and drops the frames.
 */
#include "battlefield/bullet/bullet_factory.h"

#include <cstdio>

#include "assert/resource_manager.h"
#include "battlefield/bullet/bomb.h"
#include "battlefield/bullet/bullet.h"
#include "battlefield/bullet/missile.h"
#include "battlefield/tank/base_tank.h"
#include "utils/config/config_manager.h"

namespace battlefield::bullet {

namespace {

// Frames are numbered from 1, so the first small one is "bullet_yanwu1_0001.png". A frame that is
// not found is skipped, and the array can end up shorter than count.
engine::Array* smokeFrames(const char* pattern, int count) {
    engine::Array* frames = engine::Array::create();
    assert::ResourceManager* resources = assert::ResourceManager::getInstance();
    char name[64];
    for (int n = 1; n <= count; ++n) {
        std::snprintf(name, sizeof name, pattern, n);
        if (engine::SpriteFrame* frame = resources->getSpriteFrame(name)) frames->addObject(frame);
    }
    return frames;
}

// The pooled object of a kind, or a new one.
template <class T>
T* take(engine::Array* pool, engine::Array* active) {
    T* object = nullptr;
    if (pool->count() > 0) {
        object = static_cast<T*>(pool->lastObject());
        // Keeps the object alive between leaving the pool and joining the active list, when
        // neither array holds it.
        engine::Retained<T> hold(object);
        pool->removeLastObject();
        active->addObject(object);
    } else {
        object = T::create();
        if (object != nullptr) active->addObject(object);
    }
    return object;
}

template <class T>
void giveBack(T* object, engine::Array* pool, engine::Array* active) {
    // Being on the active list is the test for a projectile in use, so handing one back twice does
    // nothing and it cannot enter the pool twice.
    if (object == nullptr || !active->containsObject(object)) return;
    engine::Retained<T> hold(object);
    object->unbind();
    // With the pool full the object is just dropped from the active list, and it is freed once its
    // last holder lets go.
    if (pool->count() < BulletFactory::kPoolLimit) pool->addObject(object);
    active->removeObject(object);
}

// Last to first; a projectile may leave the list during its own step.
template <class T>
void step(engine::Array* active, float dt) {
    for (size_t k = active->count(); k-- > 0;) {
        // One step may remove several projectiles: if the step at index 4 of five leaves two,
        // indexes 3 and 2 are skipped and the walk goes on at 1.
        if (k >= active->count()) continue;
        auto* object = static_cast<T*>(active->objectAtIndex(k));
        if (object == nullptr) break;
        object->onUpdate(dt);
    }
}

template <class T>
void removeAll(engine::Array* active) {
    for (size_t k = active->count(); k-- > 0;) {
        if (k >= active->count()) continue;
        engine::Retained<T> hold(static_cast<T*>(active->objectAtIndex(k)));
        // Leaving the parent runs onExit, which takes the projectile off the active list; one that
        // was not added to a layer has to be removed from the list here.
        if (hold->getParent() != nullptr)
            hold->removeFromParentAndCleanup(true);
        else
            active->removeObject(hold.get());
    }
}

}  // namespace

BulletFactory::BulletFactory()
    : bullets_(engine::Array::create()),
      bulletPool_(engine::Array::create()),
      missiles_(engine::Array::create()),
      missilePool_(engine::Array::create()),
      bombs_(engine::Array::create()),
      bombPool_(engine::Array::create()) {}

BulletFactory::~BulletFactory() = default;

void BulletFactory::initialize() {
    paused_ = false;
    clock_ = 0;
    heightRatio_ = utils::ConfigManager::getInstance()->getFloat("MissileHeightRatios");
    if (!smallSmoke_) smallSmoke_.reset(smokeFrames("bullet_yanwu1_%04d.png", 9));
    if (!largeSmoke_) largeSmoke_.reset(smokeFrames("bullet_yanwu2_%04d.png", 4));
}

void BulletFactory::cleanup() {
    // The active ones go first, because leaving their layer puts them into the pools, which are
    // emptied afterwards.
    removeAll<_Bullet>(bullets_.get());
    removeAll<Missile>(missiles_.get());
    removeAll<Bomb>(bombs_.get());
    bulletPool_->removeAllObjects();
    missilePool_->removeAllObjects();
    bombPool_->removeAllObjects();
    smallSmoke_.reset();
    largeSmoke_.reset();
}

void BulletFactory::onUpdate(float dt) {
    if (paused_) return;
    // Counts down to the next step and starts again from a full kStep, carrying no remainder. With
    // frames of 0.4 kStep the clock reads 0.6, 0.2 and -0.2 of it, so each third frame steps. A
    // long frame still gives one step, and the first call after initialize steps at once.
    clock_ -= dt;
    if (clock_ > 0) return;
    clock_ = kStep;
    step<_Bullet>(bullets_.get(), dt);
    step<Missile>(missiles_.get(), dt);
    step<Bomb>(bombs_.get(), dt);
}

void BulletFactory::fire(tank::_BaseTank* unit, int i, int j) {
    if (unit == nullptr) return;
    // Units of type 3 launch a missile, the others a bullet. A launch that fails has not put the
    // projectile on a layer, so no onExit will hand it back and it is done here.
    if (unit->getType() == 3) {
        Missile* missile = createMissile(unit);
        if (missile != nullptr && !missile->fire(i, j)) destoryMissile(missile);
    } else {
        _Bullet* bullet = createBullet(unit);
        if (bullet != nullptr && !bullet->fire(i, j)) destoryBullet(bullet);
    }
}

void BulletFactory::fire(BaseMap* map, int tag, GeneralSet* general, int i0, int j0, int i, int j) {
    Bomb* bomb = createBomb(map, tag, general, i0, j0);
    if (bomb != nullptr && !bomb->fire(i, j)) destoryBomb(bomb);
}

_Bullet* BulletFactory::createBullet(tank::_BaseTank* unit) {
    // The bullet is on the active list before bind runs, which giveBack requires; a failed bind
    // can therefore return it to the pool. createMissile and createBomb work the same way.
    _Bullet* bullet = take<_Bullet>(bulletPool_.get(), bullets_.get());
    if (bullet != nullptr && !bullet->bind(unit)) {
        destoryBullet(bullet);
        return nullptr;
    }
    return bullet;
}

Missile* BulletFactory::createMissile(tank::_BaseTank* unit) {
    Missile* missile = take<Missile>(missilePool_.get(), missiles_.get());
    if (missile != nullptr && !missile->bind(unit)) {
        destoryMissile(missile);
        return nullptr;
    }
    return missile;
}

Bomb* BulletFactory::createBomb(BaseMap* map, int tag, GeneralSet* general, int i0, int j0) {
    Bomb* bomb = take<Bomb>(bombPool_.get(), bombs_.get());
    if (bomb != nullptr && !bomb->bind(map, tag, general, i0, j0)) {
        destoryBomb(bomb);
        return nullptr;
    }
    return bomb;
}

void BulletFactory::destoryBullet(_Bullet* bullet) {
    giveBack(bullet, bulletPool_.get(), bullets_.get());
}

void BulletFactory::destoryMissile(Missile* missile) {
    giveBack(missile, missilePool_.get(), missiles_.get());
}

void BulletFactory::destoryBomb(Bomb* bomb) { giveBack(bomb, bombPool_.get(), bombs_.get()); }

}  // namespace battlefield::bullet
