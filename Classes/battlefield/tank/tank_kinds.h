// The five kinds of unit. Tanks aim with a turret and stop as soon as the
// target is within their range; anti-tank guns and artillery aim with the
// chassis and walk until the target is inside their attack range; their
// special variants carry a turret like a tank.
//
// The looping move sound: the first unit of a kind that starts begins it
// (the special kinds share their base kind's); the scene stops it when no
// live unit of the type is left.
#pragma once

#include "battlefield/tank/base_tank.h"

namespace battlefield::tank {

class _Tank : public _BaseTank {
public:
    static int moveSoundId;
    static _Tank* create(int team, TankData* record);
    void go() override;
    bool fire(_BaseTank* t) override;
    using _BaseTank::fire;
    void onUpdate(float dt) override { _BaseTank::onUpdate(dt); }
    void onMoveComplete() override;
    void onSearchEnemy() override;

protected:
    using _BaseTank::_BaseTank;
};

class _AntiTank : public _BaseTank {
public:
    static int moveSoundId;
    static _AntiTank* create(int team, TankData* record);
    void go() override;
    using _BaseTank::fire;
    bool fire(int i, int j) override;
    void onUpdate(float dt) override { _BaseTank::onUpdate(dt); }
    void onMoveComplete() override;
    void onChassisRotateComplete() override;
    void onSearchEnemy() override;

protected:
    using _BaseTank::_BaseTank;
};

class _AntiSpecial : public _AntiTank {
public:
    static _AntiSpecial* create(int team, TankData* record);
    using _AntiTank::fire;
    bool fire(_BaseTank* t) override;
    bool fire(int i, int j) override;
    void onSearchEnemy() override;

protected:
    using _AntiTank::_AntiTank;
};

class _Cannon : public _BaseTank {
public:
    static int moveSoundId;
    static _Cannon* create(int team, TankData* record);
    bool isTankInVisionRange(const _BaseTank* t) const override;
    bool isTankInAttackRange(const _BaseTank* t) const override;
    void go() override;
    using _BaseTank::fire;
    bool fire(int i, int j) override;
    void onUpdate(float dt) override { _BaseTank::onUpdate(dt); }
    void onMoveComplete() override;
    void onChassisRotateComplete() override;
    void onSearchEnemy() override;

protected:
    using _BaseTank::_BaseTank;
};

class _CannonSpecial : public _Cannon {
public:
    static _CannonSpecial* create(int team, TankData* record);
    using _Cannon::fire;
    bool fire(_BaseTank* t) override;
    bool fire(int i, int j) override;
    void onSearchEnemy() override;

protected:
    using _Cannon::_Cannon;
};

}  // namespace battlefield::tank
