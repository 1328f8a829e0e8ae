/*
 * Maps the columns of the effect, bullet, buff, skill, skill pool, building and battle buff tables
 * onto record fields, fills ConfigManager's lists from them and finds records by id. A table
 * constant pairs column indexes with fields and readers, and its loader hands it to loadTable with
 * the list to fill. Skills link to other records: columns 7 and 8 turn ids into bullet and buff
 * pointers, so bullets and buffs have to be loaded before skills. The description functions at the
 * end then combine a skill, its buff and a level into display text.
 */
#include "utils/config/unit_tables.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utils/config/detail/pieces.h"
#include "utils/config/table.h"
#include "utils/lexical_cast.h"
#include "utils/string_helpers.h"
#include "utils/text_source.h"

namespace {

using C = utils::ConfigManager;
using utils::config::Column;
using utils::config::Row;
using utils::config::Table;
using namespace utils::config::detail;

// clang-format off
const Table<EffectConfig> kEffectCfg{"EffectCfg", {
    {0, &EffectConfig::id,          C::readInteger},
    {1, &EffectConfig::frames,      C::readFrameData},
    {2, &EffectConfig::framePrefix, C::readText},
    {3, &EffectConfig::sheetName,   C::readText},
    {5, &EffectConfig::anchor,      C::readFloatPoint},
    {6, &EffectConfig::offset,      C::readFloatPoint},
    {4, &EffectConfig::loop,        C::readInteger},
}};
// clang-format on

// clang-format off
const Table<BulletConfig> kBulletCfg{"BulletCfg", {
    {0,  &BulletConfig::id,               C::readInteger},
    {1,  &BulletConfig::text1,            C::readText},
    {2,  &BulletConfig::value2,           C::readInteger},
    {4,  &BulletConfig::value4,           C::readInteger},
    {8,  &BulletConfig::craterKind,       C::readInteger},
    {3,  &BulletConfig::value3,           C::readInteger},
    {5,  &BulletConfig::speed,            C::readDecimal},
    {6,  &BulletConfig::strikeRange,      C::readInteger},
    {7,  &BulletConfig::splashPercent,    C::readInteger},
    {13, &BulletConfig::text13,           C::readText},
    {14, &BulletConfig::point14,          C::readFloatPoint},
    {9,  &BulletConfig::text9,            C::readText},
    {10, &BulletConfig::image,            C::readText},
    {11, &BulletConfig::frames11,         C::readFrameData},
    {15, &BulletConfig::fireSound0,       C::readInteger},
    {16, &BulletConfig::fireSound1,       C::readInteger},
    {17, &BulletConfig::fireSound2,       C::readInteger},
    {18, &BulletConfig::text18,           C::readText},
    {19, &BulletConfig::text19,           C::readText},
    {20, &BulletConfig::frames20,         C::readFrameData},
    {21, &BulletConfig::explosionSound0,  C::readInteger},
    {22, &BulletConfig::explosionSound1,  C::readInteger},
    {23, &BulletConfig::explosionSound2,  C::readInteger},
    {12, &BulletConfig::list12,           C::readIntList},
    {24, &BulletConfig::effect24,         C::readEffectData},
    {25, &BulletConfig::explosionEffects, C::readIntList},
    {26, &BulletConfig::shakeMap,         C::readFlag},
}};
// clang-format on

// clang-format off
const Table<BuffConfig> kBuffCfg{"BuffCfg", {
    {0,  &BuffConfig::id,                 C::readInteger},
    {1,  &BuffConfig::kind,               C::readInteger},
    {15, &BuffConfig::harmful,            C::readFlag},
    {2,  &BuffConfig::maxStack,           C::readInteger},
    {7,  &BuffConfig::value7,             C::readBaseAddProData},
    {8,  &BuffConfig::props,              C::readProTypeValueMode},
    {3,  &BuffConfig::duration,           C::readBaseAddProData},
    {4,  [](BuffConfig& r, std::string_view cell, const Row&) { r.interval = decimal(cell); }},
    {5,  &BuffConfig::ticks,              C::readInteger},
    {6,  &BuffConfig::moraleBoost,        C::readInteger},
    {9,  &BuffConfig::iconEffect,         C::readEffectData},
    {10, &BuffConfig::bodyEffect,         C::readEffectData},
    {11, &BuffConfig::startEffect,        C::readEffectData},
    {12, &BuffConfig::endEffect,          C::readEffectData},
    {13, &BuffConfig::destroyOnEnd,       C::readInteger},
    {17, &BuffConfig::showOnBody,         C::readFlag},
    {14, &BuffConfig::point14,            C::readFloatPoint},
    {16, &BuffConfig::describeByDuration, C::readInteger},
}};
// clang-format on

// A flag kept as the integer 1 or 0.
Column<SkillConfig> flagAsInteger(int index, int SkillConfig::*field) {
    // The member pointer is captured by value because the returned column outlives this call; a
    // reference to the parameter would dangle by the time a row is read.
    return {index, [field](SkillConfig& r, std::string_view cell, const Row&) {
                // Tests for non-zero, not for above zero, so a negative number counts as set: 5
                // and -2 both give 1, and 0 gives 0. Code that reads the field can therefore
                // compare it with 1.
                r.*field = integer(cell) != 0 ? 1 : 0;
            }};
}

// clang-format off
const Table<SkillConfig> kSkillCfg{"SkillCfg", {
    {0,  &SkillConfig::id,            C::readInteger},
    {30, &SkillConfig::shake,         C::readInteger},
    {1,  &SkillConfig::name,          C::readText},
    {2,  &SkillConfig::kind,          C::readInteger},
    {13, &SkillConfig::value13,       C::readInteger},
    {26, &SkillConfig::tankType,      C::readInteger},
    {25, &SkillConfig::opposingSide,  C::readFlagAboveZero},
    {28, &SkillConfig::aimedStrength, C::readFlag},
    {14, &SkillConfig::tankFilter,    C::readInteger},
    {15, &SkillConfig::trigger,       C::readInteger},
    {16, &SkillConfig::triggerValue,  C::readDecimal},
    {3,  &SkillConfig::maxLevel,      C::readInteger},
    {17, &SkillConfig::cost,          C::readInteger},
    {4,  &SkillConfig::value,         C::readBaseAddProData},
    {5,  &SkillConfig::damageFactor,  C::readDecimal},
    {6,  &SkillConfig::value6,        C::readDecimal},
    {9,  &SkillConfig::auxValue,      C::readInteger},
    {10, &SkillConfig::coolDown,      C::readBaseAddProData},
    {11, &SkillConfig::area,          C::readLocatePoint},
    {35, &SkillConfig::flag35,        C::readFlagAboveZero},
    {36, &SkillConfig::areaImage,     C::readText},
    {12, &SkillConfig::multiImage,    C::readInteger},
    {27, &SkillConfig::releaseIcon,   C::readText},
    {18, &SkillConfig::targetEffect,  C::readEffectData},
    {19, &SkillConfig::text19,        C::readText},
    {21, &SkillConfig::castEffect,    C::readEffectData},
    {20, &SkillConfig::castImage,     C::readText},
    {22, &SkillConfig::describe,      C::readText},
    {24, &SkillConfig::castSound,     C::readInteger},
    {23, &SkillConfig::aimSound,      C::readInteger},
    {29, &SkillConfig::fireEffect,    C::readEffectData},
    {31, &SkillConfig::attackEffect,  C::readText},
    flagAsInteger(32, &SkillConfig::smoke),
    flagAsInteger(33, &SkillConfig::flag33),
    {34, &SkillConfig::values34,      C::readIntTokens<6>},
    {7,  [](SkillConfig& r, std::string_view cell, const Row& row) {
         // An id of 0 or below means that the skill has no bullet and gives null without a lookup.
         // A positive id is looked up through the manager that is loading the row.
         const int id = integer(cell);
         r.bullet = id > 0 ? row.manager.getBulletCfg(id) : nullptr;
     }},
    {8,  [](SkillConfig& r, std::string_view cell, const Row& row) {
         // Follows the same rule as the bullet: 0 or below means no buff. getSkillDescribe does
         // not use this pointer for skills of kind kTerrainSkill; it takes the buff id from
         // auxValue instead.
         const int id = integer(cell);
         r.buff = id > 0 ? row.manager.getBuffConfig(id) : nullptr;
     }},
}};
// clang-format on

// clang-format off
const Table<SkillPoolConfig> kSkillPoolCfg{"SkillPoolCfg", {
    {0, &SkillPoolConfig::id,     C::readInteger},
    {1, &SkillPoolConfig::skills, C::readIdValueList},
    {2, &SkillPoolConfig::cost,   C::readProTypeCost},
}};
// clang-format on

// clang-format off
const Table<BuildingConfig> kBuildingCfg{"BuildingCfg", {
    {0,  &BuildingConfig::id,             C::readInteger},
    {3,  &BuildingConfig::hp,             C::readInteger},
    {1,  &BuildingConfig::point1,         C::readLocatePoint},
    {2,  &BuildingConfig::size,           C::readLocatePoint},
    {4,  &BuildingConfig::image,          C::readText},
    {5,  &BuildingConfig::sheetName,      C::readText},
    {6,  &BuildingConfig::text6,          C::readText},
    {7,  &BuildingConfig::imageOffset,    C::readFloatPoint},
    {9,  &BuildingConfig::damagedImage,   C::readText},
    {12, &BuildingConfig::destroyedImage, C::readText},
    {8,  &BuildingConfig::idleEffect,     C::readEffectData},
    {10, &BuildingConfig::hurtEffect,     C::readEffectData},
    {13, &BuildingConfig::destroyEffect,  C::readEffectData},
    {15, &BuildingConfig::destroyEffect2, C::readEffectData},
    {11, &BuildingConfig::hurtSound,      C::readInteger},
    {14, &BuildingConfig::destroySound,   C::readInteger},
}};
// clang-format on

// clang-format off
const Table<BattleBuffConfig> kBattleBuffCfg{"BattleBuffCfg", {
    {0, &BattleBuffConfig::id,        C::readInteger},
    {1, &BattleBuffConfig::needLevel, C::readInteger},
    {2, &BattleBuffConfig::moneyType, C::readInteger},
    {3, &BattleBuffConfig::price,     C::readInteger},
    {4, &BattleBuffConfig::text4,     C::readText},
    {5, &BattleBuffConfig::props,     C::readProValueModeList},
}};
// clang-format on

constexpr int kTerrainSkill = 18;

// The text of |level * per level + value|, "%" after a percent entry.
std::string propertyText(const ProTypeValueMode& entry, int level) {
    // The sign is dropped after the sum, not from its parts: level 4 with 1 per level and a value
    // of -10 gives -6, shown as 6. The surrounding text has to say whether the number is a gain or
    // a loss.
    const float v = std::fabs(static_cast<float>(level) * entry.valuePerLevel + entry.value);
    // The parentheses are needed because + binds tighter than ?:. With 2 per level and a value of
    // 5, level 3 gives 11, or 11% for a percent entry.
    return utils::lexical_string_cast(v) + (entry.isPercent ? "%" : "");
}

// The first two ";" pieces with `between` between them; with fewer pieces
// the text itself.
std::string joinFirstTwo(std::string text, const char* between) {
    // The pieces are views into text, so text must stay alive and unchanged until joined has been
    // built.
    const Views pieces = splitViews(text, ';');
    // Text without a separator is returned whole, so callers can pass any description without
    // checking it first.
    if (pieces.size() < 2) return text;
    // Copies the first piece into a string of its own before appending. For "a;b;c" the result is
    // a, then the separator text, then b; the third piece is dropped.
    std::string joined(pieces[0]);
    joined += between;
    joined += pieces[1];
    return joined;
}

}  // namespace

namespace utils {

// The loaders only choose the table and the list to fill, and return what loadTable reports. Apart
// from the skills, which need bullets and buffs, the tables here do not look up records of another
// list while loading.
bool ConfigManager::loadEffectCfg() { return loadTable(kEffectCfg, effects_); }
bool ConfigManager::loadBuffCfg() { return loadTable(kBuffCfg, buffs_); }
bool ConfigManager::loadBulletCfg() { return loadTable(kBulletCfg, bullets_); }
// The bullet and buff pointers are taken once, while a row is read, and are not resolved again
// later. Loading those tables afterwards would not repair a link that was missed, and replacing
// their records would leave skills pointing at the old ones.
bool ConfigManager::loadSkillCfg() { return loadTable(kSkillCfg, skills_); }
bool ConfigManager::loadSkillPoolCfg() { return loadTable(kSkillPoolCfg, skillPools_); }
bool ConfigManager::loadBuildingCfg() { return loadTable(kBuildingCfg, buildings_); }
bool ConfigManager::loadBattleBuffCfg() { return loadTable(kBattleBuffCfg, battleBuffs_); }

EffectConfig* ConfigManager::getEffectCfg(int id) const {
    return lookups_.find(effects_, &EffectConfig::id, id);
}

BuffConfig* ConfigManager::getBuffConfig(int id) const {
    return lookups_.find(buffs_, &BuffConfig::id, id);
}

BulletConfig* ConfigManager::getBulletCfg(int id) const {
    return lookups_.find(bullets_, &BulletConfig::id, id);
}

SkillConfig* ConfigManager::getSkillCfg(int id) const {
    return lookups_.find(skills_, &SkillConfig::id, id);
}

// The second argument is ignored, so getSkillCfg(7, 3) returns the same record as getSkillCfg(7).
// There is one record per skill, not one per level; values that depend on the level are worked out
// when needed, as in getSkillDescribe.
SkillConfig* ConfigManager::getSkillCfg(int id, int) const { return getSkillCfg(id); }

SkillPoolConfig* ConfigManager::getSkillPoolCfg(int id) const {
    return lookups_.find(skillPools_, &SkillPoolConfig::id, id);
}

BuildingConfig* ConfigManager::getBuildingConfig(int id) const {
    return lookups_.find(buildings_, &BuildingConfig::id, id);
}

BattleBuffConfig* ConfigManager::getBattleBuffCfg(int id) const {
    return lookups_.find(battleBuffs_, &BattleBuffConfig::id, id);
}

// Gives the manager's own list by reference, in its current order, with no copy made. The records
// are shared too, so a change made through one of the pointers is seen by other users of the
// table.
const std::vector<BattleBuffConfig*>& ConfigManager::getBattleBuffCfgList() const {
    return battleBuffs_;
}

// Counts the whole level, not the level minus 1, so base is the value at level 0 and level 1
// already includes one step. Base 20 with a step of 1.5 gives 26 at level 4.
float ConfigManager::getLevelValue(int level, float base, float step) const {
    return base + static_cast<float>(level) * step;
}

// Joins the two parts with nothing between them, so "a;b" becomes "ab". This overload only
// reshapes a text it is given; the one taking a skill looks up the text and fills in its numbers,
// but does not split it at ";".
std::string ConfigManager::getSkillDescribe(std::string text) const {
    return joinFirstTwo(std::move(text), "");
}

// Same split as in getSkillDescribe above, but the second part starts on a new line. A text
// without ";" gets no line break.
std::string ConfigManager::addLineToDes(std::string text) const {
    return joinFirstTwo(std::move(text), "\n");
}

// Fills up to three marks in the skill's text: "&" with the skill's own value, "_" with the buff's
// duration or its first property, and "@" with its second property. A null skill gives an empty
// string.
std::string ConfigManager::getSkillDescribe(SkillConfig* skill, int level) const {
    if (skill == nullptr) return {};
    // Works on a local string, so the replacements below do not alter the skill record and the
    // next call, perhaps for another level, starts from the unfilled text.
    std::string text = textFor(skill->describe.c_str());
    const float L = static_cast<float>(level);
    // Done before the buff is looked at, so a skill without a buff still shows its value. An add
    // of 2 and a base of 10 give 16 at level 3, the same formula as getLevelValue.
    StringReplace(text, "&", lexical_string_cast(L * skill->value.add + skill->value.base));
    // A terrain skill names its buff by id in auxValue, so it is looked up on each call; other
    // kinds use the pointer stored at load time. Either way the result may be null.
    const BuffConfig* buff =
        skill->kind == kTerrainSkill ? getBuffConfig(skill->auxValue) : skill->buff;
    // Without a buff there is nothing to put in place of "_" and "@", so the text is returned with
    // only the skill value filled in.
    if (buff == nullptr) return text;
    // This flag decides what "_" stands for. When it is set, the mark takes the duration at this
    // level and the function returns at once, so the properties are not used and cannot compete
    // for the same mark.
    if (buff->describeByDuration != 0) {
        StringReplace(text, "_", lexical_string_cast(L * buff->duration.add + buff->duration.base));
        return text;
    }
    // The size checks guard the indexing: a buff may have no properties or just one. Entries after
    // the second have no mark and do not appear in the text.
    if (!buff->props.empty()) StringReplace(text, "_", propertyText(buff->props[0], level));
    if (buff->props.size() >= 2) StringReplace(text, "@", propertyText(buff->props[1], level));
    return text;
}

}  // namespace utils
