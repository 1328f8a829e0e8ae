// _Skill: a unit's special skill, the switch that replaces the normal attack
// skill for one shot when its trigger fires (by time, chance, every Nth hit
// taken or attack made, a target brought low, or the unit's own HP low).
//
// The unit makes it at bind; the frame step ticks it, the unit's hits tell
// it when it is hit, and the damage rules ask it which skill the next shot
// uses and tell it of the unit's attacks.
//
// Engine thread only.
#pragma once

struct SkillConfig;

namespace battlefield::tank {
class _BaseTank;
}

namespace battlefield::skill {

class _Skill {
public:
    // Kinds a unit's special skill may have; any other is dropped.
    static constexpr int kAllowedKinds[] = {0, 1, 5, 9, 13};
    // The tank skill kind that spares a unit once at 0 HP.
    static constexpr int kRebirthKind = 6;
    // The skill kind of quick extra shots.
    static constexpr int kExtraShotKind = 5;

    // Null when the unit has no tank row or its row no attack skill.
    static _Skill* create(tank::_BaseTank* unit);
    virtual ~_Skill() = default;
    bool init(tank::_BaseTank* unit);

    // The special skill while it is ready, else the normal one.
    const SkillConfig* getSkillConfig() const { return ready_ ? special_ : normal_; }
    const SkillConfig* getSpecialSkill() const { return special_; }
    bool isSkillOK() const { return ready_; }
    bool isEnabled() const { return enabled_; }
    double getCountdown() const { return countdown_; }
    void useSkill();
    void tickSkillCD(float dt);
    void dealSkillAtkStart();
    void dealSkillAtk(const tank::_BaseTank* target);
    void dealSkillBeenAtk();
    void onSkillCDEnd() { ready_ = true; }
    int getAtkCount() const { return atkCount_; }
    void setAtkCount(int n) { atkCount_ = n; }
    int getBeenAtkCount() const { return beenAtkCount_; }
    void setBeenAtkCount(int n) { beenAtkCount_ = n; }

private:
    bool active() const;
    // Counts one more; ready (and the count back to 0) on reaching the value.
    void countTo(int& counter);

    double countdown_ = 0;
    bool ready_ = false;
    bool enabled_ = true;
    const SkillConfig* normal_ = nullptr;
    const SkillConfig* special_ = nullptr;
    int beenAtkCount_ = 0;
    int atkCount_ = 0;
    tank::_BaseTank* tank_ = nullptr;
};

}  // namespace battlefield::skill
