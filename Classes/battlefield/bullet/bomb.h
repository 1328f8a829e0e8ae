// Bomb: a straight shell that carries a commander's attack from one cell's
// centre to another's, a fixed length per projectile step; it explodes like
// a bullet, with a crater of kind 5. Nothing in the battle fires one yet:
// the factory offers the path.
//
// Engine thread only.
#pragma once

#include "battlefield/bullet/flight.h"
#include "battlefield/damage_manager.h"
#include "engine/core/node.h"

struct BulletConfig;
struct GeneralSet;
struct SkillConfig;

namespace battlefield::bullet {

class Bomb : public engine::Node {
public:
    static constexpr int kCraterKind = 5;

    static Bomb* create();
    ~Bomb() override;

    // False without a map, a general, its skill or the skill's bullet.
    bool bind(BaseMap* map, int tag, GeneralSet* general, int i0, int j0);
    void unbind();
    bool fire(int i, int j);
    void onUpdate(float dt);
    void onExplosion();
    void onExplosionEnd(engine::Node* effect);

    const DamageManager::DamageNeed& getDamageNeed() const { return need_; }
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;

private:
    Bomb() = default;

    BaseMap* map_ = nullptr;
    const SkillConfig* skill_ = nullptr;
    const BulletConfig* config_ = nullptr;
    float speed_ = 0;
    engine::Sprite* shell_ = nullptr;
    MapNode* start_ = nullptr;
    MapNode* target_ = nullptr;
    bool finished_ = true;
    float travelled_ = 0;
    StraightFlight flight_;
    int fireSound_ = 0;
    int explosionSound_ = 0;
    DamageManager::DamageNeed need_;
    Effect* effect_ = nullptr;  // retained
};

}  // namespace battlefield::bullet
