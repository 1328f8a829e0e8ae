/*
 * Loads the generals and the experience levels and answers questions about them. Cells that hold
 * lists of compound entries are cut twice, at "|" into entries and at ";" into pieces, and at()
 * turns a missing piece into an empty text instead of reading past the end. A general stores a
 * pointer to its skill, found while its row is read, which resolveGeneralSet later passes on
 * together with the general. The experience helpers search by level and each has its own answer
 * for a level without a row.
 */
#include "utils/config/general_tables.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "utils/config/detail/pieces.h"
#include "utils/config/table.h"

namespace {

using C = utils::ConfigManager;
using utils::config::Row;
using utils::config::Table;
using namespace utils::config::detail;

// Column 13: "partner;map kind;tank filter;tank type;property;percent;value;
// extra|...", empty entries dropped.
void readBonds(GeneralConfig& r, std::string_view cell, const Row&) {
    // Emptied first, so that reading a cell replaces the list instead of adding to it.
    r.helps.clear();
    for (const std::string_view entry : tokenizeViews(cell, '|')) {
        // Empty pieces are kept here because a piece's position decides its meaning: in "7;;3" the
        // 3 stays at index 2.
        const Views p = splitViews(entry, ';');
        // The values fill the entry by position, so their order must follow the declaration of its
        // fields. Piece 1 is read as a decimal and cut toward zero, 2.9 becoming 2; piece 5 is
        // reduced to whether it is above 0.
        r.helps.push_back({integer(at(p, 0)), truncated(decimal(at(p, 1))), integer(at(p, 2)),
                           integer(at(p, 3)), integer(at(p, 4)), integer(at(p, 5)) > 0,
                           decimal(at(p, 6)), decimal(at(p, 7))});
    }
}

// Column 21: "money type;price;cards;level|...", empty entries dropped.
void readRaisingCosts(GeneralConfig& r, std::string_view cell, const Row&) {
    r.upgradeCosts.clear();
    for (const std::string_view entry : tokenizeViews(cell, '|')) {
        const Views p = splitViews(entry, ';');
        r.upgradeCosts.push_back(
            {integer(at(p, 0)), integer(at(p, 1)), integer(at(p, 2)), integer(at(p, 3))});
    }
}

// Column 22: "money type;money per experience;base;step", empty pieces dropped.
void readLevelCost(GeneralConfig& r, std::string_view cell, const Row&) {
    // Unlike the two readers above, a blank piece does not hold its place: "1;;50;10" reads as
    // three pieces, with 50 as the money per experience and 10 as the base.
    const Views p = tokenizeViews(cell, ';');
    r.levelCost = {integer(at(p, 0)), decimal(at(p, 1)), integer(at(p, 2)), integer(at(p, 3))};
}

// clang-format off
const Table<GeneralConfig> kGeneralCfg{"GeneralCfg", {
    {0,  &GeneralConfig::id,           C::readInteger},
    {2,  &GeneralConfig::value2,       C::readInteger},
    {3,  &GeneralConfig::maxLevel,     C::readInteger},
    {26, &GeneralConfig::baseExp,      C::readInteger},
    {1,  &GeneralConfig::name,         C::readText},
    {4,  &GeneralConfig::generalType,  C::readInteger},
    {5,  &GeneralConfig::country,      C::readInteger},
    {6,  &GeneralConfig::quality,      C::readInteger},
    {28, &GeneralConfig::stageBadge,   C::readInteger},
    {7,  &GeneralConfig::value7,       C::readBaseAddProData},
    {8,  &GeneralConfig::values8,      C::readIntTokens<3>},
    {9,  &GeneralConfig::hpGrowth,     C::readGeneralPorp},
    {10, &GeneralConfig::atkGrowth,    C::readGeneralPorp},
    {11, &GeneralConfig::defGrowth,    C::readGeneralPorp},
    {12, [](GeneralConfig& r, std::string_view cell, const Row& row) {
         // The skill is looked up at once and stored as a pointer, so the skill table has to be
         // loaded before this one.
         r.skill = row.manager.getSkillCfg(integer(cell));
     }},
    {13, readBonds},
    {14, &GeneralConfig::value14,      C::readInteger},
    {15, &GeneralConfig::text15,       C::readText},
    {16, &GeneralConfig::miniImage,    C::readText},
    {17, &GeneralConfig::cardImage,    C::readText},
    {18, &GeneralConfig::text18,       C::readText},
    {19, &GeneralConfig::value19,      C::readInteger},
    {20, &GeneralConfig::list20,       C::readIntList},
    {21, readRaisingCosts},
    {22, readLevelCost},
    {23, &GeneralConfig::soldierProp1, C::readGeneralAddProp},
    {24, &GeneralConfig::soldierProp2, C::readGeneralAddProp},
    {25, &GeneralConfig::soldierProp3, C::readGeneralAddProp},
    {27, &GeneralConfig::needTank,     C::readInteger},
}};
// clang-format on

// clang-format off
const Table<ExperienceConfig> kExperienceCfg{"ExperienceCfg", {
    {0, &ExperienceConfig::level,           C::readInteger},
    {1, &ExperienceConfig::exp,             C::readInteger},
    {2, &ExperienceConfig::captainValue,    C::readInteger},
    {3, &ExperienceConfig::maxGeneralLevel, C::readInteger},
}};
// clang-format on

}  // namespace

// Grows in a straight line from expBase at level 1: with base 100 and step 50, level 4 needs 100 +
// 50 * 3 = 250. Levels below 1 are not refused and go under the base.
int GeneralLevelCost::expToNext(int level) const {
    // In 64 bits, then saturated: the cell's numbers are outside input.
    const long long need = static_cast<long long>(expBase) +
                           static_cast<long long>(expStep) * (static_cast<long long>(level) - 1);
    // The type is spelled out because the bounds are ints and clamp could not deduce one common
    // type.
    return static_cast<int>(std::clamp<long long>(need, INT_MIN, INT_MAX));
}

namespace utils {

bool ConfigManager::loadGeneralCfg() { return loadTable(kGeneralCfg, generals_); }
bool ConfigManager::loadExperienceCfg() { return loadTable(kExperienceCfg, experiences_); }

GeneralConfig* ConfigManager::getGeneralCfg(int id) const {
    return lookups_.find(generals_, &GeneralConfig::id, id);
}

// On false the entry is left untouched. True says that the general was found; its skill is copied
// as it stands, without a check.
bool ConfigManager::resolveGeneralSet(GeneralSet& entry) const {
    GeneralConfig* general = getGeneralCfg(entry.id);
    if (general == nullptr) return false;
    entry.config = general;
    entry.skill = general->skill;
    return true;
}

ExperienceConfig* ConfigManager::getExperienceCfg(int level) const {
    return lookups_.find(experiences_, &ExperienceConfig::level, level);
}

// Returns the experience the level asks for, not a yes or no: if level 5 asks for 1000, then 1200
// gives 1000 and 999 gives 0. A level without a row gives 0 too.
int ConfigManager::getIsUserLevelCanUp(int level, int experience) const {
    for (const ExperienceConfig* row : experiences_)
        if (row->level == level && row->exp <= experience) return row->exp;
    return 0;
}

// A missing level gives 1 here, not the 0 that getCaptainValue gives, so the result does not tell
// whether the row exists.
int ConfigManager::getMaxExperienceByUserLevel(int level) const {
    const ExperienceConfig* row = getExperienceCfg(level);
    return row != nullptr ? row->exp : 1;
}

int ConfigManager::getCaptainValue(int level) const {
    const ExperienceConfig* row = getExperienceCfg(level);
    return row != nullptr ? row->captainValue : 0;
}

}  // namespace utils
