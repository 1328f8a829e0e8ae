// The army as content: the unit kinds of the four country trees (TankCfg,
// with the per-level increments that TankLevelsCfg adds to its rows), the
// components of a tank's four slots (TankComponentCfg) and the formations of
// a battle plan (LineupCfg); and the codes by which every subsystem indexes
// unit properties.
//
// Every column of a table is held, in the record's field order, whether or
// not a reader of the record uses it. Records belong to utils::ConfigManager
// and live until it goes; a tank's skill pointers are null when the skill
// table has no such row.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "utils/config/cells.h"

struct SkillConfig;

// The index of a unit property in a property vector of kPropTypeCount
// decimals. Codes 6, 15 and 23 to 25 have no configuration column: buffs and
// the battle set them.
enum PropTypeCode : int {
    PROP_ATK = 0,
    PROP_DEF = 1,
    PROP_HP = 2,
    PROP_SPEED = 3,
    PROP_RANGE = 4,
    PROP_VISION = 5,
    PROP_OPACITY = 6,  // set, not added; 255 when nothing sets it
    PROP_PIERCE = 7,
    PROP_AIM = 8,
    PROP_ATK_SPEED = 9,
    PROP_ROTATION_SPEED = 10,
    PROP_GUN_SPEED = 11,
    PROP_HIT = 12,
    PROP_JUMP = 13,
    PROP_DAMAGE_RANGE = 14,
    PROP_NO_DAMAGE = 15,       // above 0: hits take no hit points (a unit arriving)
    PROP_REST = 16,            // every tank starts with the ini value "restrain"
    PROP_REST_COMMON = 17,     // restraint against tanks
    PROP_REST_ANTI = 18,       // against anti-tank guns
    PROP_REST_ARTILLERY = 19,  // against artillery
    PROP_DEF_COMMON = 20,      // defence against tanks
    PROP_DEF_ANTI = 21,
    PROP_DEF_ARTILLERY = 22,
    PROP_DEF_RESTRAINT = 23,   // defence against restraint, percent
    PROP_DAMAGE_PERCENT = 24,  // the attacker's damage percent
    PROP_HOLD = 25,            // above 0: the unit neither fires, searches nor moves
    PROP_DEF_TERRAIN = 26,
    PROP_DEF_GENERAL = 27,
    PROP_MISSILE_SPEED = 28,
    PROP_FIRE_ME = 29,  // being targeted
};
inline constexpr int kPropTypeCount = 30;

// The language key of a property's name ("prop_atk", ...); null for a code
// without one and for any number outside 0 to 29.
const char* propTypeLangKey(int code);

// A unit's class in battle (TankCfg column 3).
enum class TankType : int { Tank = 1, AntiTankGun = 2, Artillery = 3 };

// A property that grows with the tank's level. TankCfg gives the base and a
// count of 1; TankLevelsCfg the count (meant to be 1 to 10) and increments.
struct TankPropData {
    float base = 0;
    int count = 0;
    std::array<float, 10> increments{};

    // The count the level rule uses: the stored count kept within 0 to 10, so
    // that a row with a count outside 1 to 10 never reads past the increments.
    int usableCount() const;
    // base + increment i for each level i below `level`, the last usable
    // increment repeating from there on; the base alone without increments.
    float valueAt(int level) const;
};

// One TankCfg row; each field's comment gives its column.
struct TankConfig {
    int id = 0;                             // 0, key of getTankCfg
    int kind = 0;                           // 4: 0 none, 1 highlighted, 3 and 4 special
    int type = 0;                           // 3: a TankType
    int column75 = 0;                       // 75
    int needLevel = 0;                      // 77: player level to unlock
    std::string name;                       // 1: language key
    int country = 0;                        // 2: 1 to 4
    std::string column58;                   // 58
    std::string exchangeImage;              // 66
    std::string planImage;                  // 48
    std::string icon;                       // 49
    std::array<int, 5> craterIds{};         // 5: tokenized at ";", five at most
    int special = 0;                        // 65
    int needPrevious = 0;                   // 57
    float trackScale = 0;                   // 72
    int unlockNextLevel = 0;                // 51
    int planMax = 0;                        // 20
    int captainCost = 0;                    // 19
    int stage = 0;                          // 67: shown as stage + 1
    int range = 0;                          // 6
    FloatPoint visionPoint;                 // 7
    int column8 = 0;                        // 8
    float damageValue = 0;                  // 9: an integer cell
    TankPropData atk;                       // 10
    TankPropData def;                       // 11
    TankPropData hp;                        // 12
    TankPropData hit;                       // 13
    TankPropData aim;                       // 14
    TankPropData pierce;                    // 15
    TankPropData jump;                      // 16
    TankPropData atkSpeed;                  // 17
    TankPropData speed;                     // 18
    float rotationSpeed = 0;                // 21
    float gunSpeed = 0;                     // 23
    SkillConfig* skill = nullptr;           // 24: a decimal cell, truncated
    SkillConfig* skill2 = nullptr;          // 73
    SkillConfig* skill3 = nullptr;          // 74
    std::vector<int> skillPool;             // 64: tokenized at ";"
    std::vector<int> passiveSkills;         // 25
    std::string spriteSheet1;               // 30
    std::string spriteSheet2;               // 31
    EffectData dustEffect;                  // 32
    EffectData column37;                    // 37
    EffectData column34;                    // 34
    EffectData column40;                    // 40
    std::vector<EffectData> wreckEffects;   // 38
    std::string wreckFrame;                 // 39
    float wreckValue = 0;                   // 60
    int deadEffectChance = 0;               // 42
    float deadEffectDelay = 0;              // 44
    std::string deadEffectName;             // 43
    int deadEffectValue1 = 0;               // 45
    int deadEffectValue2 = 0;               // 46
    int deadEffectValue3 = 0;               // 47
    FloatPoint fireEllipse;                 // 26: both halved
    FloatPoint smokeOffset;                 // 29: both halved
    int column35 = 0;                       // 35
    int moveSound = 0;                      // 33
    int column36 = 0;                       // 36
    int deadSound = 0;                      // 41
    std::string turretImage;                // 27
    std::string chassisImage;               // 28
    std::string firePointsKey;              // 59: an ini key
    FloatPoint firePoint;                   // 22: y negated
    std::vector<FloatPoint> firePoints;     // the value of the ini key of column 59
    int column55 = 0;                       // 55
    ProTypeCost unlockCost;                 // 50
    std::vector<int> nextTanks;             // 56
    BaseAddProData column76;                // 76
    TypeBaseAddData column52;               // 52
    std::vector<IdValue> column53;          // 53
    std::vector<ProTypeCost> upgradeCosts;  // 54
    std::vector<TankAffect> gridAffects;    // 61
    std::uint32_t targetMask = 0;           // 62: bit numbers separated by "|"
    std::vector<int> unlockExperience;      // 63
    std::string unlockText1;                // 68
    std::string unlockText2;                // 69
    EffectData skillSmokeEffect;            // 70
    bool turnMode = false;                  // 71: the cell equals 1
    int lifeBarStyle = 0;                   // 78
};

// One bonus of a component. At component level c it is worth
// base + (c - 1) * growth, for tanks of a matching country and tank type
// (0 matches all).
struct CompontentAddProp {
    int country = 0;
    int tankType = 0;
    int property = 0;  // a PropTypeCode, or 100 for a bonus of the component's own
    float base = 0;
    float growth = 0;
};

// One TankComponentCfg row.
struct TankComponentConfig {
    int id = 0;                               // 0, key of getComponentCfg
    std::string name;                         // 1: language key
    std::string column12;                     // 12
    int column2 = 0;                          // 2
    int column8 = 0;                          // 8
    int grade = 0;                            // 11
    ProTypeCost cost;                         // 3
    ProTypeCost cost2;                        // 10
    TypeBaseAddData column4;                  // 4
    std::string icon;                         // 5
    bool percentBonus = false;                // 6
    std::vector<CompontentAddProp> addProps;  // 7: property;base;growth[;country;tank type]|...
    std::vector<int> column9;                 // 9
};

// One LineupCfg row: a formation.
struct LineupConfig {
    int id = 0;                                     // 0, key of getLineupConfig
    std::string text1;                              // 1
    std::string text2;                              // 2
    std::string text3;                              // 3
    int value4 = 0;                                 // 4
    int value5 = 0;                                 // 5
    std::vector<ProTypeValueModeInterval> bonuses;  // 6
    std::vector<LineupTankSetInfo> cells;           // 7: the grid cell reserved per TankType
};
