// The generals (GeneralCfg) and the player's levels (ExperienceCfg).
//
// Every column of a table is held, in the record's field order; each
// comment gives the column. A general keeps a plain pointer to its skill,
// resolved while the general table loads (the skill table loads first), null
// when the skill table has no such row. The entries of the bond and raising
// cost lists are read by position: a piece an entry lacks reads 0.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "utils/config/cells.h"

struct SkillConfig;

// A bond: a bonus that holds while the partner general is in the same plan.
// Each condition of 0 always holds.
struct GeneralHelp {
    int partnerId = 0;
    int mapKind = 0;         // a decimal piece, truncated
    int tankFilter = 0;      // a TankCfg country
    int tankType = 0;        // a TankType
    int propCode = 0;        // a PropTypeCode
    bool isPercent = false;  // above 0: value / 10000 of the basic value
    float value = 0;
    float extra = 0;
};

// The cost of one raising step: a price, the generals consumed and the
// general level needed.
struct UpCostCardData {
    int moneyType = 0;
    int price = 0;
    int cardCount = 0;
    int needLevel = 0;
};

// Money and experience of level-ups.
struct GeneralLevelCost {
    int levelMoneyType = 0;  // a MoneyType
    float moneyPerExp = 0;   // money paid per point of experience fed
    int expBase = 0;         // experience from level 1 to level 2
    int expStep = 0;         // added for each further level

    // The experience from level `level` to the next: expBase + expStep *
    // (level - 1).
    int expToNext(int level) const;
};

// One GeneralCfg row.
struct GeneralConfig {
    int id = 0;                                // 0
    int value2 = 0;                            // 2
    int maxLevel = 0;                          // 3
    int baseExp = 0;                           // 26
    std::string name;                          // 1: language key
    int generalType = 0;                       // 4
    int country = 0;                           // 5
    int quality = 0;                           // 6
    int stageBadge = 0;                        // 28
    BaseAddProData value7;                     // 7
    std::array<int, 3> values8{};              // 8: tokenized at ";", three at most
    GeneralPorp hpGrowth;                      // 9
    GeneralPorp atkGrowth;                     // 10
    GeneralPorp defGrowth;                     // 11
    SkillConfig* skill = nullptr;              // 12
    std::vector<GeneralHelp> helps;            // 13: eight pieces split at ";", entries at "|"
    int value14 = 0;                           // 14
    std::string text15;                        // 15
    std::string miniImage;                     // 16
    std::string cardImage;                     // 17
    std::string text18;                        // 18
    int value19 = 0;                           // 19
    std::vector<int> list20;                   // 20
    std::vector<UpCostCardData> upgradeCosts;  // 21: four pieces split at ";", entries at "|"
    GeneralLevelCost levelCost;                // 22: tokenized at ";"
    GeneralAddProp soldierProp1;               // 23
    GeneralAddProp soldierProp2;               // 24
    GeneralAddProp soldierProp3;               // 25
    int needTank = 0;                          // 27: a TankCfg id, 0 for none
};

// One ExperienceCfg row: a player level.
struct ExperienceConfig {
    int level = 0;            // 0
    int exp = 0;              // 1: experience needed to rise from this level
    int captainValue = 0;     // 2
    int maxGeneralLevel = 0;  // 3
};
