/*
 * Loads the tank, component and lineup tables into config rows and answers lookups on them. Each
 * table is a list of column numbers paired with a member or a reader function, which loadTable
 * applies to the rows. Tank levels come from a second file that only fills in tanks already
 * loaded, so loadTankCfg has to run before loadTankLevelsCfg. Tank list 0 is the complete one that
 * lookups by id search; lists 1 to 5 hold pointers to the same rows, sorted for display by
 * country.
 */
#include "utils/config/army_tables.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utils/config/detail/pieces.h"
#include "utils/config/table.h"
#include "utils/config/unit_tables.h"
#include "utils/text_source.h"

namespace {

using C = utils::ConfigManager;
using utils::config::Column;
using utils::config::Row;
using utils::config::Table;
using namespace utils::config::detail;

// clang-format off
constexpr const char* kPropKeys[kPropTypeCount] = {
    "prop_atk",          "prop_def",          "prop_hp",           "prop_speed",
    "prop_range",        "prop_vision",       nullptr,             "prop_pierce",
    "prop_aim",          "prop_atkSpeed",     "prop_rotationSpeed", "prop_gunSpeed",
    "prop_hit",          "prop_jump",         "prop_damageRange",  nullptr,
    "prop_rest",         "prop_rest_common",  "prop_rest_anti",    "prop_rest_artilery",
    "prop_def_common",   "prop_def_anti",     "prop_def_artilery", nullptr,
    nullptr,             nullptr,             "prop_def_terrarin", "prop_def_general",
    "prop_missile_speed", "prop_fire_me",
};
// clang-format on

// Columns 10 to 18: a levelled property starts as its base with one step.
Column<TankConfig> levelled(int index, TankPropData TankConfig::*field) {
    // The member pointer is captured by value, so the reader stays valid after this function
    // returns. Assigning {} drops any earlier increments; with count 1, valueAt then repeats
    // increments[0] for every level until loadTankLevelsCfg supplies a real list.
    return {index, [field](TankConfig& r, std::string_view cell, const Row&) {
                r.*field = {};
                (r.*field).base = decimal(cell);
                (r.*field).count = 1;
            }};
}

// Columns 24, 73 and 74: a skill id written as a decimal.
Column<TankConfig> skillOf(int index, SkillConfig* TankConfig::*field) {
    // The skill is looked up while the row is being read, and the pointer found at that moment is
    // what the tank keeps; nothing here looks it up again later.
    return {index, [field](TankConfig& r, std::string_view cell, const Row& row) {
                r.*field = row.manager.getSkillCfg(truncated(decimal(cell)));
            }};
}

// A point stored scaled per axis: halved, or with y turned to screen up.
Column<TankConfig> scaledPoint(int index, FloatPoint TankConfig::*field, float sx, float sy) {
    // The scaling is applied once, in place, right after the read. With factors 0.5 and 0.5 a cell
    // holding 40 and 20 becomes (20, 10); with 1 and -1, as column 22 uses, 10 and 8 become (10,
    // -8).
    return {index, [field, sx, sy](TankConfig& r, std::string_view cell, const Row&) {
                C::readFloatPoint(cell, r.*field);
                (r.*field).x *= sx;
                (r.*field).y *= sy;
            }};
}

// Column 59 names an ini key whose value lists fire points "x,y|x,y|...".
void readFirePoints(TankConfig& r, std::string_view cell, const Row& row) {
    // The key is copied into the row because get takes a C string, and a string_view need not end
    // in a NUL.
    r.firePointsKey.assign(cell);
    // Cleared before the early returns, so an empty cell or an unknown key leaves no points rather
    // than old ones.
    r.firePoints.clear();
    if (cell.empty()) return;
    const char* value = row.manager.get(r.firePointsKey.c_str());
    if (value == nullptr) return;
    for (const std::string_view piece : tokenizeViews(value, '|')) {
        PieceCursor xy(piece, ',');
        // Each next() moves the cursor, so x has to be taken before y. The value "3,4|5,6" gives
        // the points (3, 4) and (5, 6).
        const float x = decimal(xy.next());
        r.firePoints.push_back({x, decimal(xy.next())});
    }
}

// Column 62: each bit number sets its bit; numbers the mask cannot hold are
// ignored rather than shifted out of range.
void readTargetMask(TankConfig& r, std::string_view cell, const Row&) {
    r.targetMask = 0;
    for (PieceCursor pieces(cell, '|'); pieces.more();) {
        const std::string_view piece = pieces.next();
        // An empty piece is dropped before it is read as a number, so it cannot set a bit: "1||2"
        // gives 2 | 4 = 6.
        if (piece.empty()) continue;
        const int bit = integer(piece);
        // The shifted 1 is unsigned, so bit 31 is valid as well.
        if (bit >= 0 && bit < 32) r.targetMask |= 1u << bit;
    }
}

// clang-format off
const Table<TankConfig> kTankCfg{"TankCfg", {
    {0,  &TankConfig::id,               C::readInteger},
    {4,  &TankConfig::kind,             C::readInteger},
    {3,  &TankConfig::type,             C::readInteger},
    {75, &TankConfig::column75,         C::readInteger},
    {77, &TankConfig::needLevel,        C::readInteger},
    {1,  &TankConfig::name,             C::readText},
    {2,  &TankConfig::country,          C::readInteger},
    {58, &TankConfig::column58,         C::readText},
    {66, &TankConfig::exchangeImage,    C::readText},
    {48, &TankConfig::planImage,        C::readText},
    {49, &TankConfig::icon,             C::readText},
    {5,  &TankConfig::craterIds,        C::readIntTokens<5>},
    {65, &TankConfig::special,          C::readInteger},
    {57, &TankConfig::needPrevious,     C::readInteger},
    {72, &TankConfig::trackScale,       C::readDecimal},
    {51, &TankConfig::unlockNextLevel,  C::readInteger},
    {20, &TankConfig::planMax,          C::readInteger},
    {19, &TankConfig::captainCost,      C::readInteger},
    {67, &TankConfig::stage,            C::readInteger},
    {6,  &TankConfig::range,            C::readInteger},
    {7,  &TankConfig::visionPoint,      C::readFloatPoint},
    {8,  &TankConfig::column8,          C::readInteger},
    {9,  &TankConfig::damageValue,      C::readIntegerAsDecimal},
    levelled(10, &TankConfig::atk),
    levelled(11, &TankConfig::def),
    levelled(12, &TankConfig::hp),
    levelled(13, &TankConfig::hit),
    levelled(14, &TankConfig::aim),
    levelled(15, &TankConfig::pierce),
    levelled(16, &TankConfig::jump),
    levelled(17, &TankConfig::atkSpeed),
    levelled(18, &TankConfig::speed),
    {21, &TankConfig::rotationSpeed,    C::readDecimal},
    {23, &TankConfig::gunSpeed,         C::readDecimal},
    skillOf(24, &TankConfig::skill),
    skillOf(73, &TankConfig::skill2),
    skillOf(74, &TankConfig::skill3),
    {64, &TankConfig::skillPool,        C::readIntTokenList},
    {25, &TankConfig::passiveSkills,    C::readIntList},
    {30, &TankConfig::spriteSheet1,     C::readText},
    {31, &TankConfig::spriteSheet2,     C::readText},
    {32, &TankConfig::dustEffect,       C::readEffectData},
    {37, &TankConfig::column37,         C::readEffectData},
    {34, &TankConfig::column34,         C::readEffectData},
    {40, &TankConfig::column40,         C::readEffectData},
    {38, &TankConfig::wreckEffects,     C::readEffectDataList},
    {39, &TankConfig::wreckFrame,       C::readText},
    {60, &TankConfig::wreckValue,       C::readDecimal},
    {42, &TankConfig::deadEffectChance, C::readInteger},
    {44, &TankConfig::deadEffectDelay,  C::readDecimal},
    {43, &TankConfig::deadEffectName,   C::readText},
    {45, &TankConfig::deadEffectValue1, C::readInteger},
    {46, &TankConfig::deadEffectValue2, C::readInteger},
    {47, &TankConfig::deadEffectValue3, C::readInteger},
    scaledPoint(26, &TankConfig::fireEllipse, 0.5f, 0.5f),
    scaledPoint(29, &TankConfig::smokeOffset, 0.5f, 0.5f),
    {35, &TankConfig::column35,         C::readInteger},
    {33, &TankConfig::moveSound,        C::readInteger},
    {36, &TankConfig::column36,         C::readInteger},
    {41, &TankConfig::deadSound,        C::readInteger},
    {27, &TankConfig::turretImage,      C::readText},
    {28, &TankConfig::chassisImage,     C::readText},
    {59, readFirePoints},
    scaledPoint(22, &TankConfig::firePoint, 1.0f, -1.0f),
    {55, &TankConfig::column55,         C::readInteger},
    {50, &TankConfig::unlockCost,       C::readProTypeCost},
    {56, &TankConfig::nextTanks,        C::readIntList},
    {76, &TankConfig::column76,         C::readBaseAddProData},
    {52, &TankConfig::column52,         C::readTypeBaseAddData},
    {53, &TankConfig::column53,         C::readIdValueList},
    {54, &TankConfig::upgradeCosts,     C::readProTypeCostList},
    {61, &TankConfig::gridAffects,      C::readAffectList},
    {62, readTargetMask},
    {63, &TankConfig::unlockExperience, C::readIntList},
    {68, &TankConfig::unlockText1,      C::readText},
    {69, &TankConfig::unlockText2,      C::readText},
    {70, &TankConfig::skillSmokeEffect, C::readEffectData},
    {71, &TankConfig::turnMode,         C::readFlagEqualsOne},
    {78, &TankConfig::lifeBarStyle,     C::readInteger},
}};
// clang-format on

// Column 7: "property;base;growth[;country;tank type]|..."; the country and
// tank type are read only from a bonus of five pieces or more.
void readComponentBonuses(TankComponentConfig& r, std::string_view cell, const Row&) {
    // The bonuses are appended one by one, so the list must start empty for each row.
    r.addProps.clear();
    for (const std::string_view piece : tokenizeViews(cell, '|')) {
        const Views p = splitViews(piece, ';');
        CompontentAddProp bonus;
        bonus.property = integer(at(p, 0));
        bonus.base = decimal(at(p, 1));
        bonus.growth = decimal(at(p, 2));
        // The bonus is a fresh object for each piece, so one without these two values keeps the
        // struct's defaults instead of inheriting the previous bonus's country and tank type.
        // "3;10;2;1;4" gives property 3, base 10, growth 2, country 1 and tank type 4, while in
        // "3;10;2;1" the final 1 is ignored.
        if (p.size() > 4) {
            bonus.country = integer(p[3]);
            bonus.tankType = integer(p[4]);
        }
        r.addProps.push_back(bonus);
    }
}

// clang-format off
const Table<TankComponentConfig> kComponentCfg{"TankComponentCfg", {
    {0,  &TankComponentConfig::id,           C::readInteger},
    {1,  &TankComponentConfig::name,         C::readText},
    {12, &TankComponentConfig::column12,     C::readText},
    {2,  &TankComponentConfig::column2,      C::readInteger},
    {8,  &TankComponentConfig::column8,      C::readInteger},
    {11, &TankComponentConfig::grade,        C::readInteger},
    {3,  &TankComponentConfig::cost,         C::readProTypeCost},
    {10, &TankComponentConfig::cost2,        C::readProTypeCost},
    {4,  &TankComponentConfig::column4,      C::readTypeBaseAddData},
    {5,  &TankComponentConfig::icon,         C::readText},
    {6,  &TankComponentConfig::percentBonus, C::readFlag},
    {7,  readComponentBonuses},
    {9,  &TankComponentConfig::column9,      C::readIntList},
}};
// clang-format on

// clang-format off
const Table<LineupConfig> kLineupCfg{"LineupCfg", {
    {0, &LineupConfig::id,      C::readInteger},
    {1, &LineupConfig::text1,   C::readText},
    {2, &LineupConfig::text2,   C::readText},
    {3, &LineupConfig::text3,   C::readText},
    {4, &LineupConfig::value4,  C::readInteger},
    {5, &LineupConfig::value5,  C::readInteger},
    {6, &LineupConfig::bonuses, C::readProTypeValueModeInterval},
    {7, &LineupConfig::cells,   C::readLineupTankList},
}};
// clang-format on

// TankLevelsCfg column 1: the property a row fills, by PropTypeCode + 1.
struct LevelledProperty {
    int type;
    TankPropData TankConfig::*field;
};
// These are the same nine members that levelled() fills from columns 10 to 18 of the tank table. A
// member added there but not here would keep its base and single step, since its rows in the
// levels file would be skipped.
constexpr LevelledProperty kLevelled[] = {
    {PROP_ATK + 1, &TankConfig::atk},
    {PROP_DEF + 1, &TankConfig::def},
    {PROP_HP + 1, &TankConfig::hp},
    {PROP_SPEED + 1, &TankConfig::speed},
    {PROP_PIERCE + 1, &TankConfig::pierce},
    {PROP_AIM + 1, &TankConfig::aim},
    {PROP_ATK_SPEED + 1, &TankConfig::atkSpeed},
    {PROP_HIT + 1, &TankConfig::hit},
    {PROP_JUMP + 1, &TankConfig::jump},
};

// The result points into the tank itself, so what the loader writes through it changes that tank.
// Null means the type does not level.
TankPropData* levelledProperty(TankConfig& tank, int type) {
    for (const LevelledProperty& p : kLevelled)
        if (p.type == type) return &(tank.*p.field);
    return nullptr;
}

// Limits every index into increments, both when the loader writes them and when valueAt reads
// them, so it must not exceed the size of that array.
constexpr int kMaxIncrements = 10;
// Cells 0 to 2 hold the tank id, the property type and the count.
constexpr std::size_t kFirstIncrementColumn = 3;

}  // namespace

// Null stands for two cases, a code outside the table and a code whose entry is empty, so callers
// have to test the result.
const char* propTypeLangKey(int code) {
    return code >= 0 && code < kPropTypeCount ? kPropKeys[code] : nullptr;
}

// The loader can store a count outside its range, so readers go through this clamp: 12 is read as
// 10 and -1 as 0.
int TankPropData::usableCount() const { return std::clamp(count, 0, kMaxIncrements); }

// Adds one increment per level and repeats the last one once the list is used up. With base 100,
// increments 10 and 20 and count 2, level 3 gives 100 + 10 + 20 + 20 = 150. Level 0 or below gives
// the base.
float TankPropData::valueAt(int level) const {
    const int n = usableCount();
    float value = base;
    // With no increments the index n - 1 below would be -1, which turns into a huge number as a
    // size_t.
    if (n == 0) return value;
    for (int i = 0; i < level; ++i)
        value += increments[static_cast<std::size_t>(i + 1 < n ? i : n - 1)];
    return value;
}

namespace utils {

bool ConfigManager::loadTankCfg() {
    // Every row is in list 0; a row of kind 0 in no other list.
    return loadTable(kTankCfg, tankLists_[0], [this](TankConfig& tank) {
        if (tank.kind == 0) return;
        // Kinds 3 and 4 go to list 5 whatever their country, so a tank of kind 3 and country 2 is
        // missing from list 2. Other kinds go by country, and one whose country lies outside 1 to
        // 5 is found in list 0 alone.
        const int list = tank.kind == 3 || tank.kind == 4 ? 5 : tank.country;
        if (list >= 1 && list <= 5) tankLists_[list].push_back(&tank);
    });
}

// Fills tank rows: tank id, property type, count, then up to ten increments.
// A row stops at its first problem: an unknown tank, a property that does
// not level, a count outside 1 to 10 (stored all the same).
bool ConfigManager::loadTankLevelsCfg() {
    FileLines file;
    if (!readTableLines("TankLevelsCfg", file)) return false;
    Views cells;
    for (const std::string_view line : file.lines) {
        // The vector is reused from row to row; without the clear, a new row's cells would land
        // behind the previous row's and the old ones would be read again.
        cells.clear();
        config::forEachCell(
            line, [&cells](std::size_t, std::string_view cell) { cells.push_back(cell); });
        const int id = integer(at(cells, 0));
        // Id 0 counts as no tank and is passed over without a lookup.
        TankConfig* tank = id != 0 ? getTankCfg(id) : nullptr;
        if (tank == nullptr) continue;
        TankPropData* property = levelledProperty(*tank, integer(at(cells, 1)));
        // The size test guards the direct cells[2] below, which, unlike the at() reads above,
        // needs the cell to exist.
        if (property == nullptr || cells.size() < kFirstIncrementColumn) continue;
        property->count = integer(cells[2]);
        if (property->count < 1 || property->count > kMaxIncrements) continue;
        const std::size_t count = static_cast<std::size_t>(property->count);
        // The loop ends at the count or at the end of the row, whichever comes first. A row with
        // count 3 but two increment cells sets increments[0] and increments[1] and leaves
        // increments[2] as it was.
        for (std::size_t i = 0; i < count && kFirstIncrementColumn + i < cells.size(); ++i)
            property->increments[i] = decimal(cells[kFirstIncrementColumn + i]);
    }
    return true;
}

bool ConfigManager::loadComponentCfg() { return loadTable(kComponentCfg, components_); }

bool ConfigManager::loadLineupCfg() { return loadTable(kLineupCfg, lineups_); }

// Searches list 0 because tanks of kind 0 are in no other list.
TankConfig* ConfigManager::getTankCfg(int id) const {
    return lookups_.find(tankLists_[0], &TankConfig::id, id);
}

const std::vector<TankConfig*>& ConfigManager::getTankList() const { return tankLists_[0]; }

// List 0 is the full list, and list 5 also holds the tanks of kinds 3 and 4. Any other number gets
// an empty list, which is static so that the returned reference outlives the call.
const std::vector<TankConfig*>& ConfigManager::getTankListByCountry(int n) const {
    static const std::vector<TankConfig*> kNone;
    return n >= 0 && n <= 5 ? tankLists_[n] : kNone;
}

// Walks the upgrade links backwards by scanning the whole list. If several tanks lead to the same
// one, the first in list order is returned; null means that none does.
TankConfig* ConfigManager::getUnlockFromTank(int tankId) const {
    for (TankConfig* tank : tankLists_[0])
        if (std::find(tank->nextTanks.begin(), tank->nextTanks.end(), tankId) !=
            tank->nextTanks.end())
            return tank;
    return nullptr;
}

// The permitted stages are numbered one above the tank's own stage value: a tank with stage 2 is
// usable when the list for n contains 3. An unknown tank or an empty list gives false.
bool ConfigManager::isHardTankCanUse(int tankId, int n) const {
    const TankConfig* tank = getTankCfg(tankId);
    if (tank == nullptr) return false;
    const long long shown = static_cast<long long>(tank->stage) + 1;  // no overflow
    const std::vector<int>& stages = getHardNeedTankStages(n);
    return std::any_of(stages.begin(), stages.end(), [shown](int s) { return s == shown; });
}

TankComponentConfig* ConfigManager::getComponentCfg(int id) const {
    return lookups_.find(components_, &TankComponentConfig::id, id);
}

TankComponentConfig* ConfigManager::getComponentCfg(int, int) const { return nullptr; }

LineupConfig* ConfigManager::getLineupConfig(int id) const {
    return lookups_.find(lineups_, &LineupConfig::id, id);
}

const std::vector<LineupConfig*>& ConfigManager::getLineupCfgList() const { return lineups_; }

// The switch has no default, so compilers can warn when a new TankType is left out; a value
// outside the enum falls through to null.
const char* ConfigManager::getTankTypeIconPath(TankType type) const {
    switch (type) {
        case TankType::Tank: return "battle/ui/TankType/E_0001.png";
        case TankType::AntiTankGun: return "battle/ui/TankType/E_0002.png";
        case TankType::Artillery: return "battle/ui/TankType/E_0003.png";
    }
    return nullptr;
}

// Types other than 1 to 3 have no icon and give null, which the caller must handle.
const char* ConfigManager::getMoneyIcon(int type) const {
    switch (type) {
        case 1: return "battle/ui/TankType/H_0001.png";
        case 2: return "battle/ui/TankType/H_0002.png";
        case 3: return "battle/ui/TankType/H_0003.png";
        default: return nullptr;
    }
}

std::string ConfigManager::getTankPropName(PropTypeCode code) const {
    const char* key = propTypeLangKey(code);
    // The key is null for codes without an entry, so "NoName" is looked up in its place and
    // textFor never receives a null pointer.
    return textFor(key != nullptr ? key : "NoName");
}

}  // namespace utils
