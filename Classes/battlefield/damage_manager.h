// DamageManager: turns one attack into hit points lost.
//
// The attacker's side is captured once, when the shot is fired, in a
// DamageNeed (prepare); when the projectile arrives, dealDamage finds the
// victims around the impact cell (one cell, or the square of the truncated
// damage range from 1.5 up), attack applies the hit to each enemy unit and
// getDamage computes the amount.
//
// Every draw is a roll of N: the roll source's value modulo N. The source is
// the battle's stream (BattleRandom); tests may drive the damage rolls with
// their own (setRollSource), which no other draw of the battle takes.
//
// The ini factors are read once per battle (loadSettings, at the battle's
// start), never during a hit. A missing "TankDefAdd", "AntiAtkFirstRat" or
// "ArtilleryDamage" keeps its rule (the damage it scales is 0) and is named
// in one warning when the settings are read.
//
// No state of its own besides those settings; engine thread only.
#pragma once

struct GeneralSet;
struct SkillConfig;

namespace engine {
class Node;
}

namespace battlefield {

class BaseMap;
struct MapNode;

namespace build {
class _BuildSprite;
}
namespace tank {
class _BaseTank;
}

class DamageManager {
public:
    // Result codes of getDamage.
    enum HitCode : int { HIT_NORMAL = 0, HIT_CRITICAL = 2, HIT_DODGED = 4, HIT_SPLASH = 5 };

    struct DamageNeed {
        enum Flag : int {
            FLAG_INITIAL = 1,
            FLAG_GENERAL = 2,
            FLAG_UNIT = 4,
            FLAG_FIRST_ATTACK = 8,
            FLAG_MISS = 0x10,
            FLAG_BUFF = 0x40,
        };

        void* source = nullptr;  // a _BaseTank or a GeneralSet, by flag
        const SkillConfig* skill = nullptr;
        float originX = 0, originY = 0;  // the attacker's cell when prepared
        int flags = FLAG_INITIAL;
        int hitTag = 0;
        int level = 0;
        float dodge = 0;
        float attack = 0;
        float range = 0;
        float damageRange = 0;
        float pierce = 0;
        float critical = 0;
        float restraint = 0;
        float bonusVsTank = 0;
        float bonusVsAntiTank = 0;
        float bonusVsArtillery = 0;
        float damagePercent = 0;

        void reset();
        bool isFirstAttack() const { return (flags & FLAG_FIRST_ATTACK) != 0; }
        bool isMiss() const { return (flags & FLAG_MISS) != 0; }
        bool isBuff() const { return (flags & FLAG_BUFF) != 0; }
        bool isGeneral() const { return (flags & FLAG_GENERAL) != 0; }
        tank::_BaseTank* unit() const {
            return (flags & FLAG_UNIT) ? static_cast<tank::_BaseTank*>(source) : nullptr;
        }
        GeneralSet* general() const {
            return isGeneral() ? static_cast<GeneralSet*>(source) : nullptr;
        }
    };

    // The ini factors of the damage rules.
    struct Settings {
        int tankRest = 0;
        int antitankRest = 0;
        int artilleryRest = 0;
        float tankDefAdd = 0;
        float antiAtkAdd = 0;
        float antiAtkFirstRat = 0;
        float artilleryDamage = 0;
    };

    using RollSource = long (*)();

    // Reads the factors of "gamecfg.ini" for the battle about to start.
    static void loadSettings();
    static const Settings& settings();
    static void setSettings(const Settings& settings);
    // Null restores the battle's stream.
    static void setRollSource(RollSource source);
    // A roll of n: 0 to n - 1 (0 for n of 0 or below).
    static long roll(long n);
    // The threshold of a chance (a dodge's jump value, a critical chance):
    // the percent, rounded.
    static long dodgePercent(float jump);

    // A unit's shot; null, the descriptor only reset, without a special-skill
    // object, a current skill or its bullet.
    static const SkillConfig* prepare(tank::_BaseTank* attacker, DamageNeed& need);
    // A commander's skill.
    static const SkillConfig* prepare(GeneralSet* general, DamageNeed& need);
    static void dealDamage(BaseMap* map, MapNode* centre, engine::Node* projectile,
                           DamageNeed& need);
    static int attack(const DamageNeed& need, MapNode* centre, tank::_BaseTank* target);
    static int getDamage(const DamageNeed& need, MapNode* centre, tank::_BaseTank* attacker,
                         tank::_BaseTank* target, int& damage);
    static int getDamage(const DamageNeed& need, MapNode* centre, GeneralSet* general,
                         tank::_BaseTank* target, int& damage);
    // A building of an area attack: the skill's value at the attack's level
    // plus the attack, when above 0; gives that amount, truncated (0 for a
    // null or destroyed building).
    static int getDamage(const DamageNeed& need, build::_BuildSprite* building);
};

}  // namespace battlefield
