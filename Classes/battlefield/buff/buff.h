// _Buff: the timed effects on one unit, and BattleBuff, one of them.
//
// A unit owns one _Buff (made by its bind, cleared when it leaves the
// scene). Entries come from commanders' skills, units' shots and the unit's
// own immunity skill; they change the unit's buff set while they last
// (lasting buffs), deal damage or healing in ticks (interval buffs, the
// amount from BuffManager::dealIntervl), make the unit immune to property
// codes, or wait for the body to carry them out (change side, copy).
//
// Levels. An entry keeps the level it was given apart from its value level.
// The value level scales the per-level steps of the buff's values and ticks
// and is 0 for every entry as made, so values are the buff's base values.
// The given level (0 from commanders, the attack's level from damage) sets
// the duration of a lasting buff added without a commander; with one, the
// commander's level does.
//
// Value of one property entry (codes other than 6, 15, 25, 29), with
// A = skill percent / 100 and B = damage percent / 100:
//   v = (value level x step + base) x B;
//   pierce, aim, hit, jump (7, 8, 12, 13): v x A, scaled by the ini's
//     "RatiosPierce", "RatiosAim", "RatiosHit", "RatiosJump" / 100 when the
//     entry is a percent;
//   other percent entries: basic value x v / 100 x A; the rest v x A.
// Codes 6, 15, 25 and 29 are set to the base value instead, and reset to
// 255 (code 6) or 0 when the entry goes, whatever other entries still set.
//
// Engine thread only. Entries are plain records owned by the list;
// removing an entry no longer in the list does nothing.
#pragma once

#include <memory>
#include <vector>

struct BuffConfig;
struct EffectData;
struct GeneralSet;
struct SkillConfig;

namespace battlefield::tank {
class _BaseTank;
}

namespace battlefield::buff {

// Buff kinds (BuffConfig::kind) the list gives a meaning to.
enum BuffKind : int {
    kIntervalBuff = 2,
    kLastingBuff = 3,
    kImmunityBuff = 4,
    kChangeSideBuff = 7,
    kCopyBuff = 8,
};

struct BattleBuff {
    int id = 0;  // unique within the unit's list; the first entry is 2
    int reserved = 0;
    int valueLevel = 0;
    float skillPercent = 100;
    float damagePercent = 100;
    BuffConfig* config = nullptr;
    double timer = 0;  // seconds left (lasting), to the next tick (interval)
    int ticksLeft = 0;
    int level = 0;  // as given to addBuff
    GeneralSet* general = nullptr;
};

class _Buff {
public:
    // Null when the unit has no TankConfig.
    static std::unique_ptr<_Buff> create(tank::_BaseTank* unit);
    ~_Buff();
    _Buff(const _Buff&) = delete;
    _Buff& operator=(const _Buff&) = delete;

    // Stores the unit; a passive skill of kind 3 whose buff is an immunity
    // makes the unit immune from the start. False without a TankConfig.
    bool init(tank::_BaseTank* unit);

    // Immunities extend the immunity list; a harmful buff whose first
    // property is an immunity is refused (with the ini's "ImmunityEffect"
    // on the unit); otherwise a new entry, after the entry that reaches the
    // stack limit is taken out.
    void addBuff(BuffConfig* buff, const SkillConfig* skill, int level, int skillPercent,
                 float damagePercent, GeneralSet* general, float delay);
    // The unit's per-frame step: interval and lasting entries run down and
    // expired ones go (a self-destroying one destroys the unit).
    void tickBuff(float dt);
    void removeBuff(BattleBuff* entry);
    void removeBuffByGeneral(bool harmful);
    // The two icons above the unit: its own buffs' (those without a
    // commander, newest first), then its cell's terrain buffs'.
    void updateBuffEffect();
    void deleteBuff(BattleBuff* entry);
    void onClear();

    void addBuffProp(BattleBuff* entry);
    void removeBuffProp(BattleBuff* entry);
    bool tickInterval(float dt, BattleBuff* entry);
    bool tickLasting(float dt, BattleBuff* entry);

    tank::_BaseTank* getTank() const { return tank_; }
    // In the order added.
    const std::vector<BattleBuff*>& getBuffs() const { return buffs_; }
    const std::vector<int>& getImmunities() const { return immunities_; }
    bool contains(const BattleBuff* entry) const;

private:
    _Buff() = default;
    // Takes the entry out of the list; false when it was not in it.
    bool erase(BattleBuff* entry);
    void changeProps(BattleBuff* entry, bool add);

    std::vector<BattleBuff*> buffs_;  // owned
    std::vector<int> immunities_;
    tank::_BaseTank* tank_ = nullptr;
    int counter_ = 1;
    // The ini values read at init.
    int immunityEffect_ = 0;
    float ratios_[4] = {0, 0, 0, 0};  // pierce, aim, hit, jump
};

}  // namespace battlefield::buff
