// Missile: the artillery shell. It flies on a quadratic Bezier arc from the
// muzzle to the centre of its target cell, a fixed length per projectile
// step, leaving a smoke puff at every step (every tenth a large one), and
// explodes there like a bullet. Its explosion ends first; the missile leaves
// the bullet layer (and goes back to the factory) once its last puff has
// played out.
//
// The missile node stays at the layer's origin: the shell and the puffs are
// its children placed in the layer's space.
//
// Engine thread only.
#pragma once

#include "battlefield/damage_manager.h"
#include "engine/base/object.h"
#include "engine/core/node.h"
#include "engine/draw/sprite.h"

struct BulletConfig;

namespace battlefield::bullet {

class Effect;

class Missile : public engine::Node {
public:
    // Puffs animated at a time; older ones are dropped.
    static constexpr size_t kLivePuffs = 10;
    // The launch sound of every missile.
    static constexpr int kLaunchSound = 46;

    // One smoke puff: a small one plays 9 frames at 0.01 s a step, a large
    // one (number n with n % 10 == 9) 4 frames at 0.1 s; it advances at most
    // one frame per projectile step and asks its missile to drop it at the
    // end.
    class Fire : public engine::Sprite {
    public:
        static constexpr float kSmallFrame = 0.01f;
        static constexpr float kLargeFrame = 0.1f;

        // Null when the puff's frame list is empty.
        static Fire* create(Missile* owner, int n);
        bool init(Missile* owner, int n);
        void onUpdate(float dt);
        bool isLarge() const { return large_; }
        int getFrameIndex() const { return index_; }

    private:
        using engine::Sprite::init;
        Missile* owner_ = nullptr;
        engine::Array* frames_ = nullptr;  // a shared list, not retained
        float timer_ = 0;
        int index_ = 0;
        bool large_ = false;
    };

    static Missile* create();
    ~Missile() override;

    bool bind(tank::_BaseTank* unit);
    void unbind();
    bool fire(int i, int j);
    void onUpdate(float dt);
    static engine::Point bezierCurve(const engine::Point& p0, const engine::Point& p2,
                                     const engine::Point& p1, float t);
    void addFire(const engine::Point& at);
    void delFire(Fire* puff);
    void onExplosion();
    void onExplosionEnd(engine::Node* effect);
    float getAngle() const;

    const BulletConfig* getConfig() const { return config_; }
    const DamageManager::DamageNeed& getDamageNeed() const { return need_; }
    MapNode* getTargetNode() const { return target_; }
    engine::Sprite* getShell() const { return shell_; }
    engine::Array* getFires() const { return fires_.get(); }
    int getFireCount() const { return puffCount_; }
    float getSpeed() const { return speed_; }
    bool isFinished() const { return finished_; }
    bool isEnded() const { return ended_; }

    void onEnter() override;
    void onExit() override;

private:
    Missile();

    tank::_BaseTank* shooter_ = nullptr;
    BaseMap* map_ = nullptr;
    MapNode* shooterCell_ = nullptr;
    MapNode* target_ = nullptr;
    int puffCount_ = 0;
    float speed_ = 0;
    float travelled_ = 0;
    engine::Retained<engine::Array> fires_;
    bool finished_ = true;
    bool ended_ = false;
    int explosionSound_ = 0;
    DamageManager::DamageNeed need_;
    const BulletConfig* config_ = nullptr;
    engine::Sprite* shell_ = nullptr;  // a child while set
    Effect* effect_ = nullptr;         // on the map's effect layer, retained
    engine::Point launchOffset_;
};

}  // namespace battlefield::bullet
