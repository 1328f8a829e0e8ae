// _Bullet: the straight, constant-speed shell of tanks and anti-tank guns.
// It flies from the muzzle to the centre of its target cell, a fixed length
// per projectile step, and explodes there: the damage, a crater, the
// explosion effect (and the map's shake when the bullet asks for one).
//
// Life: taken from the factory's pool and bound to its shooter (the attack
// prepared), fired at a cell (added to the bullet layer), stepped by the
// factory, exploded, and handed back through onExit when it leaves the layer.
// A missed shot lands on a free cell beside its target.
//
// Engine thread only.
#pragma once

#include "battlefield/bullet/flight.h"
#include "battlefield/damage_manager.h"
#include "engine/core/node.h"

struct BulletConfig;

namespace battlefield::bullet {

class _Bullet : public engine::Node {
public:
    static _Bullet* create();
    ~_Bullet() override;

    // Prepares the shooter's attack; false when it has no skill with a
    // bullet (such a shot is never launched).
    bool bind(tank::_BaseTank* unit);
    void unbind();
    // False, nothing added, for a cell off the grid or a map without a
    // bullet layer.
    bool fire(int i, int j);
    void onUpdate(float dt);
    void onExplosion();
    void onExplosionEnd(engine::Node* effect);
    void dealMissTarget();

    const BulletConfig* getConfig() const { return config_; }
    const DamageManager::DamageNeed& getDamageNeed() const { return need_; }
    MapNode* getTargetNode() const { return target_; }
    engine::Sprite* getShell() const { return shell_; }
    float getSpeed() const { return speed_; }
    float getTravelled() const { return travelled_; }
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;

private:
    _Bullet() = default;

    BaseMap* map_ = nullptr;
    tank::_BaseTank* shooter_ = nullptr;
    MapNode* shooterCell_ = nullptr;
    MapNode* target_ = nullptr;
    float speed_ = 0;
    float travelled_ = 0;
    const BulletConfig* config_ = nullptr;
    int fireSound_ = 0;
    int explosionSound_ = 0;
    DamageManager::DamageNeed need_;
    StraightFlight flight_;
    bool finished_ = true;
    engine::Sprite* shell_ = nullptr;  // a child while set
    Effect* effect_ = nullptr;         // on the map's effect layer, retained
};

}  // namespace battlefield::bullet
