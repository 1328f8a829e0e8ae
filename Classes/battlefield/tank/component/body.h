// Body: the drawn unit. It holds the chassis and the turret and every effect
// that belongs to the unit: muzzle flashes, hit images, damage smoke, the
// wreck and its explosions, the appear effect of a rebirth, the battle
// effect and the buff effects that follow the unit on the map.
//
// The appear effect's end revives a unit whose tank skill is a rebirth
// skill; the battle effect ends in its own handler and never revives.
//
// Engine thread only.
#pragma once

#include "engine/core/node.h"
#include "engine/draw/sprite.h"

struct EffectData;
struct GeneralSet;
struct SkillConfig;
struct TankConfig;

namespace battlefield::bullet {
class Effect;
}

namespace battlefield::tank {
class _BaseTank;
}

namespace battlefield {
class BaseMap;
}

namespace battlefield::buff {
struct BattleBuff;
}

namespace battlefield::tank::component {

class Chassis;
class Turret;

class Body : public engine::Node {
public:
    // The rocking action's tag.
    static constexpr int kShakeTag = 99;
    // Seconds before a point buff carried out at its effect's end moves on.
    static constexpr float kPointHandOver = 0.2f;
    static constexpr const char* kCritical = "battle/cartoon/tank_effect/critical.png";
    static constexpr const char* kMiss = "battle/cartoon/tank_effect/miss.png";

    static Body* create(_BaseTank* unit);
    ~Body() override;
    bool init(_BaseTank* unit);
    void onUpdate(float dt);

    _BaseTank* getTank() const { return tank_; }
    Chassis* getChassis() const { return chassis_; }
    Turret* getTurret() const { return turret_; }
    engine::Sprite* getWreck() const { return wreck_; }
    bullet::Effect* getWreckExplosion() const { return wreckExplosion_; }
    bullet::Effect* getMuzzleEffect() const { return muzzle_; }
    bullet::Effect* getConfuseMuzzleEffect() const { return confuseMuzzle_; }
    bullet::Effect* getHurtEffect() const { return hurt_; }
    bullet::Effect* getSkillCreateEffect() const { return appear_; }
    bullet::Effect* getBattleEffect() const { return battle_; }

    // The shot: the attack style of the skill in use, then the turret's fire.
    void fire(int i, int j);
    void hurt(int hitCode, int damage, int extra);
    void updateHurtEffect();
    void dead();
    void reborn();
    void showWreckage(const char* frame, const TankConfig* config, bool randomEffect);
    void onDeadEffect();
    void setTankOpacity(int opacity);
    int getTankOpacity() const;
    // 1 and 2 rock (1 with a back-out ease), 3 blinks and then starts the unit.
    void shack(int kind);
    // False when no appear effect can play.
    bool showSkillCreateEffect(const SkillConfig* skill);
    void showBattleEffect(const EffectData* data, bool flag);
    void showAttackEffect(const char* image);
    void showSkillSmoke();
    void stopBuffEffect(int) {}
    // The pair of map effects of a unit buff, following the unit; A's end
    // ends the pair. With a delay A waits hidden.
    void showBuffEffect(const EffectData& a, const EffectData& b, float delay,
                        buff::BattleBuff* entry);
    // 0 death or exit, 1 replaced, 2 A's end.
    // mode 0: death or exit, 1: replaced, 2: the start effect's end. A
    // commander's point buff is carried out (1, 2) and moves on.
    void cleanBuffEffect(int mode);
    void onChangeSideCallback(engine::Node* bar);
    void setBuffEffectDataNull(buff::BattleBuff* entry);
    bullet::Effect* getBuffEffectA() const { return buffA_; }
    bullet::Effect* getBuffEffectB() const { return buffB_; }
    // The target circle (highlighted: the second picture), pulsing.
    void showCircle(bool highlight);
    void unShowCircle();
    engine::Sprite* getCircle() const { return circle_; }

    void onSkillCreateEffectCallback(engine::Node* node);
    void onBattleEffectCallback(engine::Node* node);
    void onBlinkCallback();
    void onDeadEffectCallback(engine::Node* node);
    void onBattlePause(engine::EngineObject* map);
    void attackEffectHandler(engine::Node* node);
    // An effect's end that takes the effect off whatever holds it.
    void onEffectCallback(engine::Node* node) {
        if (node != nullptr) node->removeFromParentAndCleanup(true);
    }
    void onDelayedDeadEffect(float dt);
    void onDelayBuffCallBack(float dt = 0);
    void onShowBuffEffectCallback(engine::Node* node);

    void onEnter() override;
    void onExit() override;

private:
    using engine::Node::init;
    bullet::Effect* makeChild(const EffectData* data, int z);
    void dropEffect(bullet::Effect*& effect);
    void removeWreckExplosion();
    // Stops a map effect and takes it off the map.
    void dropMapEffect(bullet::Effect*& effect);
    void carryOutPointBuff(buff::BattleBuff* entry, GeneralSet* general, int mode);
    void followUnit(bullet::Effect* effect);
    void stopListening();

    _BaseTank* tank_ = nullptr;
    Chassis* chassis_ = nullptr;
    Turret* turret_ = nullptr;
    // Effects are retained while held.
    bullet::Effect* muzzle_ = nullptr;
    bullet::Effect* confuseMuzzle_ = nullptr;
    bullet::Effect* hurt_ = nullptr;
    bullet::Effect* appear_ = nullptr;
    bullet::Effect* battle_ = nullptr;
    engine::Sprite* wreck_ = nullptr;
    bullet::Effect* wreckExplosion_ = nullptr;  // on the map's effect layer
    bullet::Effect* buffA_ = nullptr;           // on the map's effect layer
    bullet::Effect* buffB_ = nullptr;
    engine::Sprite* circle_ = nullptr;
    BaseMap* map_ = nullptr;  // listened to from init until exit or deletion
};

}  // namespace battlefield::tank::component
