// What a battle is made of: frame animations (EffectCfg), projectiles
// (BulletCfg), buffs (BuffCfg), the skills of units and generals (SkillCfg),
// the pools a tank's special skill is drawn from (SkillPoolCfg), the
// buildings of battle maps (BuildingCfg) and the battle buffs bought for a
// plan (BattleBuffCfg).
//
// Every column of a table is held, whether or not a reader uses it; fields
// stand in the record's declared order and each comment gives the column.
// A skill keeps plain pointers to its projectile and its buff, resolved
// while the skill table loads (the projectile and buff tables load first);
// an id of 0 or below, or one no row has, leaves the pointer null.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "utils/config/cells.h"

// One EffectCfg row: a numbered run of frames in one sprite sheet.
struct EffectConfig {
    int id = 0;               // 0
    FrameData frames;         // 1: first;second
    std::string framePrefix;  // 2: frame n is "%s%04d.png" of it and n
    std::string sheetName;    // 3: with ".plist" and ".png"
    FloatPoint anchor;        // 5
    FloatPoint offset;        // 6
    int loop = 0;             // 4
};

// One BulletCfg row: a projectile.
struct BulletConfig {
    int id = 0;                         // 0
    std::string text1;                  // 1
    int value2 = 0;                     // 2
    int value4 = 0;                     // 4
    int craterKind = 0;                 // 8
    int value3 = 0;                     // 3
    float speed = 0;                    // 5
    int strikeRange = 0;                // 6
    int splashPercent = 0;              // 7
    std::string text13;                 // 13
    FloatPoint point14;                 // 14
    std::string text9;                  // 9
    std::string image;                  // 10
    FrameData frames11;                 // 11
    int fireSound0 = 0;                 // 15
    int fireSound1 = 0;                 // 16
    int fireSound2 = 0;                 // 17
    std::string text18;                 // 18
    std::string text19;                 // 19
    FrameData frames20;                 // 20
    int explosionSound0 = 0;            // 21
    int explosionSound1 = 0;            // 22
    int explosionSound2 = 0;            // 23
    std::vector<int> list12;            // 12
    EffectData effect24;                // 24
    std::vector<int> explosionEffects;  // 25: EffectConfig ids, one drawn per explosion
    bool shakeMap = false;              // 26: not 0
};

// One BuffCfg row: a change laid on a unit, or on an area as a terrain buff.
// The kind is kept as the integer; the battle gives each kind its meaning.
struct BuffConfig {
    int id = 0;                           // 0
    int kind = 0;                         // 1
    bool harmful = false;                 // 15: not 0
    int maxStack = 0;                     // 2
    BaseAddProData value7;                // 7
    std::vector<ProTypeValueMode> props;  // 8
    BaseAddProData duration;              // 3
    double interval = 0;                  // 4: read as a 32-bit decimal
    int ticks = 0;                        // 5
    int moraleBoost = 0;                  // 6
    EffectData iconEffect;                // 9
    EffectData bodyEffect;                // 10
    EffectData startEffect;               // 11
    EffectData endEffect;                 // 12
    int destroyOnEnd = 0;                 // 13
    bool showOnBody = false;              // 17: not 0
    FloatPoint point14;                   // 14
    int describeByDuration = 0;           // 16
};

// One SkillCfg row: a unit's basic attack or special skill, or a general's
// skill.
struct SkillConfig {
    int id = 0;                      // 0
    int shake = 0;                   // 30
    std::string name;                // 1: language key
    int kind = 0;                    // 2
    int value13 = 0;                 // 13
    int tankType = 0;                // 26: a TankType, 0 for all
    bool opposingSide = false;       // 25: above 0
    bool aimedStrength = false;      // 28: not 0
    int tankFilter = 0;              // 14
    int trigger = 0;                 // 15
    float triggerValue = 0;          // 16
    int maxLevel = 0;                // 3
    int cost = 0;                    // 17
    BaseAddProData value;            // 4
    float damageFactor = 0;          // 5
    float value6 = 0;                // 6
    int auxValue = 0;                // 9: kind 18 describes the buff of this id
    BaseAddProData coolDown;         // 10
    LocatePoint area;                // 11
    bool flag35 = false;             // 35: above 0
    std::string areaImage;           // 36
    int multiImage = 0;              // 12
    std::string releaseIcon;         // 27
    EffectData targetEffect;         // 18
    std::string text19;              // 19
    EffectData castEffect;           // 21
    std::string castImage;           // 20
    std::string describe;            // 22: language key
    int castSound = 0;               // 24
    int aimSound = 0;                // 23
    EffectData fireEffect;           // 29
    std::string attackEffect;        // 31
    int smoke = 0;                   // 32: 1 when the cell is not 0
    int flag33 = 0;                  // 33: 1 when the cell is not 0
    std::array<int, 6> values34{};   // 34: tokenized at ";", six at most
    BulletConfig* bullet = nullptr;  // 7
    BuffConfig* buff = nullptr;      // 8
};

// One SkillPoolCfg row: the skills a tank's skill refresh may draw.
struct SkillPoolConfig {
    int id = 0;                   // 0
    std::vector<IdValue> skills;  // 1: skill id_value|...
    ProTypeCost cost;             // 2: the price of one draw
};

// One BuildingCfg row: a building on a battle map.
struct BuildingConfig {
    int id = 0;                  // 0: a map object's "name"
    int hp = 0;                  // 3
    LocatePoint point1;          // 1
    LocatePoint size;            // 2: cells
    std::string image;           // 4
    std::string sheetName;       // 5
    std::string text6;           // 6
    FloatPoint imageOffset;      // 7
    std::string damagedImage;    // 9
    std::string destroyedImage;  // 12
    EffectData idleEffect;       // 8
    EffectData hurtEffect;       // 10
    EffectData destroyEffect;    // 13
    EffectData destroyEffect2;   // 15
    int hurtSound = 0;           // 11
    int destroySound = 0;        // 14
};

// One BattleBuffCfg row: a buff a player buys for a plan before a battle.
struct BattleBuffConfig {
    int id = 0;                       // 0
    int needLevel = 0;                // 1
    int moneyType = 0;                // 2: a MoneyType
    int price = 0;                    // 3
    std::string text4;                // 4
    std::vector<ProValueMode> props;  // 5
};
