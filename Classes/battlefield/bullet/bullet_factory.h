// BulletFactory: the battle's projectiles. It makes and recycles bullets,
// missiles and bombs, and steps them on its own clock.
//
// The clock: every frame takes dt off it; once it is no longer above 0 it is
// set to 1/24 s again (the overshoot is dropped, never caught up) and every
// active bullet, then missile, then bomb gets one step, each list walked from
// its last element to its first so that a projectile leaving during the walk
// disturbs nothing. Projectiles move a fixed length per step, whatever dt is.
//
// Pools: a projectile handed back goes to its kind's free pool while the pool
// holds fewer than 5, and is released otherwise. A shot that cannot fly (no
// skill or bullet to prepare, a target off the grid) is handed back at once.
//
// The scene drives it: initialize at a battle's start (the shared smoke
// frames, the ini's "MissileHeightRatios"), onUpdate every frame, pause and
// resume with the battle, cleanup at the reset. A singleton of the registry;
// engine thread only.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/object.h"
#include "engine/base/values.h"
#include "utils/singleton.h"

struct GeneralSet;

namespace battlefield {
class BaseMap;
namespace tank {
class _BaseTank;
}
}  // namespace battlefield

namespace battlefield::bullet {

class _Bullet;
class Missile;
class Bomb;

class BulletFactory : public engine::EngineObject,
                      public utils::Singleton::Of<BulletFactory>,
                      private boost::noncopyable {
    friend class utils::Singleton::Of<BulletFactory>;
    BulletFactory();

public:
    static constexpr float kStep = 0.041666668f;
    static constexpr size_t kPoolLimit = 5;

    ~BulletFactory() override;

    void initialize();
    void cleanup();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    void onUpdate(float dt);

    // Artillery (type 3) fires a missile, every other unit a bullet.
    void fire(tank::_BaseTank* unit, int i, int j);
    // A commander's bomb from cell (i0, j0) to (i, j).
    void fire(BaseMap* map, int tag, GeneralSet* general, int i0, int j0, int i, int j);

    // Bound (or null when the binding failed: the object is handed back).
    _Bullet* createBullet(tank::_BaseTank* unit);
    Missile* createMissile(tank::_BaseTank* unit);
    Bomb* createBomb(BaseMap* map, int tag, GeneralSet* general, int i0, int j0);
    void destoryBullet(_Bullet* bullet);
    void destoryMissile(Missile* missile);
    void destoryBomb(Bomb* bomb);

    engine::Array* getBullets() const { return bullets_.get(); }
    engine::Array* getMissiles() const { return missiles_.get(); }
    engine::Array* getBombs() const { return bombs_.get(); }
    engine::Array* getBulletPool() const { return bulletPool_.get(); }
    engine::Array* getMissilePool() const { return missilePool_.get(); }
    engine::Array* getBombPool() const { return bombPool_.get(); }
    // The shared smoke frames; null outside a battle.
    engine::Array* getSmallSmoke() const { return smallSmoke_.get(); }
    engine::Array* getLargeSmoke() const { return largeSmoke_.get(); }
    float getMissileHeightRatio() const { return heightRatio_; }
    float getClock() const { return clock_; }

private:
    bool paused_ = false;
    float clock_ = 0;
    float heightRatio_ = 0;
    engine::Retained<engine::Array> bullets_, bulletPool_;
    engine::Retained<engine::Array> missiles_, missilePool_;
    engine::Retained<engine::Array> bombs_, bombPool_;
    engine::Retained<engine::Array> smallSmoke_, largeSmoke_;
};

}  // namespace battlefield::bullet
