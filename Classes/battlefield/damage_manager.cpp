/*
 * Captures a shot when it is fired and turns it into hit points lost when it lands. The prepare
 * overloads copy the attacker's figures, or a commander's skill, into a DamageNeed. On impact
 * dealDamage picks the victims around the centre cell, sending units through attack and buildings
 * straight to their own getDamage. attack chooses the unit or commander formula by the
 * descriptor's source flag, then applies the damage and lays buffs. The formulas share gSettings
 * and gRoll, so the settings must be in place before the first hit, and the order of the rolls is
 * part of the result.
 */
#include "battlefield/damage_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "battlefield/base_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/buff/buff.h"
#include "battlefield/build/build_manager.h"
#include "battlefield/skill/skill.h"
#include "battlefield/tank/base_tank.h"
#include "engine/base/log.h"
#include "utils/config/army_tables.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace battlefield {

namespace {

using tank::_BaseTank;

// Holds zeros until loadSettings or setSettings runs, and a zero factor wipes out the damage it
// multiplies.
DamageManager::Settings gSettings;
// Must not be null, since roll calls it unchecked; setRollSource turns a null into the battle's
// stream.
DamageManager::RollSource gRoll = &BattleRandom::next;

// Area values of a commander's bullet per cell of damage range.
constexpr float kAreaPerCell = 200;
// Damage ranges from this up hit a square of cells.
constexpr float kAreaFrom = 1.5f;

// Linear in the level: base 50 and add 10 give 80 at level 3.
float levelValue(const SkillConfig* skill, int level) {
    return skill ? static_cast<float>(level) * skill->value.add + skill->value.base : 0;
}

// A percent factor's offset from neutral, value / 100 - 1, in double.
float offset(float value) { return static_cast<float>(static_cast<double>(value) / 100 - 1); }

// Straight-line distance, which the callers cut to whole cells: a diagonal neighbour is 1.41 away
// and counts as 1.
float cellDistance(float ax, float ay, float bx, float by) {
    const float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

// Step 12's fall-off: d cells from the impact at F percent per cell, at
// least 0; false (no splash) when the bullet has none or d is 0.
bool splash(const SkillConfig* skill, const MapNode* centre, const _BaseTank* target,
            float& value) {
    const BulletConfig* bullet = skill ? skill->bullet : nullptr;
    if (bullet == nullptr || bullet->splashPercent <= 0 || target->getNode() == nullptr)
        return false;
    const MapNode* own = target->getNode();
    const int d =
        static_cast<int>(cellDistance(static_cast<float>(centre->i), static_cast<float>(centre->j),
                                      static_cast<float>(own->i), static_cast<float>(own->j)));
    // The impact cell keeps the full value, and the caller keeps its hit code.
    if (d <= 0) return false;
    // At 30 percent per cell, 2 cells away leaves 1 - 0.6 = 0.4 of the value; 4 cells would give
    // -0.2 and is held at 0.
    double f = 1 - static_cast<double>(d) * bullet->splashPercent / 100;
    if (f < 0) f = 0;
    value = static_cast<float>(value * f);
    return true;
}

// A descriptor that was only reset carries neither source flag and gives 0.
int teamOf(const DamageManager::DamageNeed& need) {
    if (const _BaseTank* unit = need.unit()) return unit->getTeam();
    if (const GeneralSet* general = need.general()) return general->side;
    return 0;
}

}  // namespace

// Leaves level, hitTag, the restraint and bonus fields and damagePercent as they were. Both
// prepare overloads set level and hitTag afterwards, and the unit one sets the rest, which
// commander hits do not read.
void DamageManager::DamageNeed::reset() {
    source = nullptr;
    skill = nullptr;
    originX = originY = 0;
    flags = FLAG_INITIAL;
    dodge = attack = range = damageRange = pierce = critical = 0;
}

void DamageManager::loadSettings() {
    utils::ConfigManager* cfg = utils::ConfigManager::getInstance();
    gSettings.tankRest = cfg->getInteger("tankRest");
    gSettings.antitankRest = cfg->getInteger("antitankRest");
    gSettings.artilleryRest = cfg->getInteger("artilleryRest");
    gSettings.tankDefAdd = cfg->getFloat("TankDefAdd");
    gSettings.antiAtkAdd = cfg->getFloat("AntiAtkAdd");
    gSettings.antiAtkFirstRat = cfg->getFloat("AntiAtkFirstRat");
    gSettings.artilleryDamage = cfg->getFloat("ArtilleryDamage");
    // Only the factors that multiply the whole damage are checked. A zero AntiAtkAdd merely
    // removes a bonus.
    std::string missing;
    for (const char* key : {"TankDefAdd", "AntiAtkFirstRat", "ArtilleryDamage"})
        if (cfg->get(key) == nullptr) missing += std::string(missing.empty() ? "" : ", ") + key;
    if (!missing.empty())
        engine::log("battle: damage factors missing (their damage is 0): %s", missing.c_str());
}

const DamageManager::Settings& DamageManager::settings() { return gSettings; }

void DamageManager::setSettings(const Settings& settings) { gSettings = settings; }

void DamageManager::setRollSource(RollSource source) {
    gRoll = source ? source : &BattleRandom::next;
}

// An n of 0 or below takes no draw, which avoids a modulo by zero and leaves the stream where it
// was.
long DamageManager::roll(long n) { return n > 0 ? gRoll() % n : 0; }

// Rounding matters because a float 0.29 lies slightly below its decimal value: times 100 it would
// truncate to 28, but rounds to 29, so rolls 0 to 28 succeed.
long DamageManager::dodgePercent(float jump) {
    return std::lround(static_cast<double>(jump) * 100);
}

// ---- preparing ----

const SkillConfig* DamageManager::prepare(_BaseTank* attacker, DamageNeed& need) {
    // Resetting first means an early return leaves a descriptor whose unit() and general() are
    // both null.
    need.reset();
    skill::_Skill* special = attacker ? attacker->getSkill() : nullptr;
    if (special == nullptr) return nullptr;
    const SkillConfig* skill = special->getSkillConfig();
    if (skill == nullptr || skill->bullet == nullptr) return nullptr;
    // Runs after the skill config is fetched but before the properties are read, so any change it
    // makes to the properties already counts for this shot.
    if (special->isSkillOK())
        special->useSkill();
    else
        special->dealSkillAtkStart();

    need.source = attacker;
    need.skill = skill;
    need.level = 1;
    need.hitTag = 0;
    // Without a cell the origin stays at 0, 0, and the distance rules in getDamage measure from
    // there.
    if (const MapNode* cell = attacker->getNode()) {
        need.originX = static_cast<float>(cell->i);
        need.originY = static_cast<float>(cell->j);
    }
    const std::vector<float>& p = attacker->getFinalProps();
    // Property codes beyond the end of the vector read as 0.
    const auto at = [&p](int code) { return code < static_cast<int>(p.size()) ? p[code] : 0.0f; };
    need.dodge = at(PROP_JUMP);
    need.attack = at(PROP_ATK) < 1 ? 1 : at(PROP_ATK);
    need.range = at(PROP_RANGE);
    need.damageRange = at(PROP_DAMAGE_RANGE);
    need.pierce = at(PROP_PIERCE);
    need.critical = at(PROP_HIT);
    need.restraint = at(PROP_REST);
    need.bonusVsTank = at(PROP_REST_COMMON);
    need.bonusVsAntiTank = at(PROP_REST_ANTI);
    need.bonusVsArtillery = at(PROP_REST_ARTILLERY);
    need.damagePercent = at(PROP_DAMAGE_PERCENT);

    // Replaces FLAG_INITIAL, and from here on unit() returns the attacker.
    need.flags = DamageNeed::FLAG_UNIT;
    if (attacker->hasState(tank::STATE_FIRST_SHOT)) need.flags |= DamageNeed::FLAG_FIRST_ATTACK;
    if (skill->buff != nullptr) need.flags |= DamageNeed::FLAG_BUFF;
    // With an aim of 0.8 the rolls 81 to 99 miss. Type 3 skips the test and takes no draw from the
    // stream.
    if (attacker->getType() != 3 && static_cast<float>(roll(100)) > at(PROP_AIM) * 100)
        need.flags |= DamageNeed::FLAG_MISS;
    attacker->dealSkillSound(skill);
    return skill;
}

const SkillConfig* DamageManager::prepare(GeneralSet* general, DamageNeed& need) {
    need.reset();
    if (general == nullptr) return nullptr;
    need.source = general;
    need.skill = general->skill;
    need.level = general->skillLevel;
    need.flags = DamageNeed::FLAG_GENERAL;
    need.hitTag = 0;
    // Drawn before the skill is looked at, so every commander shot uses exactly one roll here,
    // whether or not a buff is possible.
    const long r = roll(100);
    const SkillConfig* skill = general->skill;
    // An auxValue of 30 lays the buff on rolls 0 to 29; kind 14 lays it whatever the roll.
    if (skill != nullptr && skill->buff != nullptr && (skill->auxValue > r || skill->kind == 14))
        need.flags |= DamageNeed::FLAG_BUFF;
    // A strikeRange of 300 gives 1.5 and just reaches the area rule, while 200 gives 1 and stays
    // on a single cell.
    if (skill != nullptr && skill->bullet != nullptr)
        need.damageRange = static_cast<float>(skill->bullet->strikeRange) / kAreaPerCell;
    return skill;
}

// ---- applying ----

void DamageManager::dealDamage(BaseMap* map, MapNode* centre, engine::Node* projectile,
                               DamageNeed& need) {
    if (centre == nullptr) return;
    // A null map also ends up here, because the area search needs it to look up cells.
    if (map == nullptr || need.damageRange < kAreaFrom) {
        _BaseTank* unit = centre->unit;
        // Only a unit whose own node is this cell can be hit.
        if (unit != nullptr && unit->getNode() != centre) unit = nullptr;
        // The miss flag is tested in this single-cell branch alone. An empty cell is reported as a
        // miss too, but only for a unit's shot, as a commander has no unit to report.
        if (need.isMiss() || unit == nullptr) {
            if (map != nullptr && need.unit() != nullptr) map->miss(need.unit(), projectile);
            return;
        }
        attack(need, centre, unit);
        return;
    }
    // Truncated to whole cells each way: 1.5 gives 1 and a 3 by 3 square, 2.9 gives 2 and a 5 by 5
    // one.
    const int a = static_cast<int>(need.damageRange);
    // A building can be named by several cells, so each running ID is collected once and damaged
    // after the units, not once per cell.
    std::vector<build::_BuildSprite*> buildings;
    for (int i = centre->i - a; i <= centre->i + a; ++i) {
        for (int j = centre->j - a; j <= centre->j + a; ++j) {
            MapNode* cell = map->getNode(i, j);
            if (cell == nullptr) continue;
            // Matching the unit's own node keeps a unit named by two cells from being hit twice.
            if (cell->unit != nullptr && cell->unit->getNode() == cell)
                attack(need, centre, cell->unit);
            build::_BuildSprite* building = cell->building;
            if (building != nullptr &&
                std::none_of(buildings.begin(), buildings.end(), [&](build::_BuildSprite* b) {
                    return b->getRunningID() == building->getRunningID();
                }))
                buildings.push_back(building);
        }
    }
    for (build::_BuildSprite* building : buildings) getDamage(need, building);
}

// A target on the shooter's own side returns before any roll, so it does not move the stream.
int DamageManager::attack(const DamageNeed& need, MapNode* centre, _BaseTank* target) {
    if (target == nullptr || target->getTeam() == teamOf(need)) return 0;
    int damage = 0;
    int code = HIT_NORMAL;
    if (_BaseTank* unit = need.unit())
        code = getDamage(need, centre, unit, target, damage);
    else if (GeneralSet* general = need.general())
        code = getDamage(need, centre, general, target, damage);
    // A commander's buff is laid whatever the damage came to, so a skill worth 0 points can still
    // place one. A unit's buff further down needs damage above 0, so a dodge blocks it.
    if (GeneralSet* general = need.general(); general != nullptr && need.isBuff() &&
                                              need.skill != nullptr &&
                                              need.skill->buff != nullptr) {
        if (buff::_Buff* list = target->getBuff())
            list->addBuff(need.skill->buff, need.skill, 0, general->skillPercent, 100, general, -1);
    }
    if (damage > 0) {
        target->underAttack(code, damage, need.hitTag);
        // Only the special skill's hook needs a live attacker; the shell of
        // one that died in flight still lays its buff.
        _BaseTank* unit = need.unit();
        if (unit != nullptr && !unit->isDead())
            if (skill::_Skill* special = unit->getSkill()) special->dealSkillAtk(target);
        if (unit != nullptr && need.isBuff() && need.skill != nullptr &&
            need.skill->buff != nullptr)
            if (buff::_Buff* list = target->getBuff())
                list->addBuff(need.skill->buff, need.skill, need.level, 100, need.damagePercent,
                              nullptr, -1);
    }
    return damage;
}

// Rolls in a fixed order: dodge, random extra attack, minimum damage, critical. Some are skipped
// by their conditions, and moving one would change the later results of the same stream.
int DamageManager::getDamage(const DamageNeed& need, MapNode* centre, _BaseTank* attacker,
                             _BaseTank* target, int& damage) {
    damage = 0;
    if (target == nullptr || target->isDead() || centre == nullptr) return HIT_NORMAL;
    const Settings& s = gSettings;
    // Measured from the cell where the shot was prepared to the impact centre, so moving after
    // firing changes nothing.
    const int dist = static_cast<int>(cellDistance(
        need.originX, need.originY, static_cast<float>(centre->i), static_cast<float>(centre->j)));
    float atk = need.attack;
    // A jump of 0.15 dodges on rolls 0 to 14. A dodge returns with damage 0 and skips the
    // remaining rolls.
    if (roll(100) < dodgePercent(target->getProperty(PROP_JUMP))) return HIT_DODGED;
    float def = target->getProperty(PROP_DEF);
    const int reachT = static_cast<int>(target->getProperty(PROP_RANGE));

    const TankConfig* config = attacker ? attacker->getConfig() : nullptr;
    const int randomPercent = config ? static_cast<int>(config->damageValue) : 0;
    // With 20 percent and an attack of 100 the roll adds 0 to 19.
    if (randomPercent > 0)
        atk = static_cast<float>(atk + static_cast<double>(atk) * roll(randomPercent) / 100);
    atk = atk + levelValue(need.skill, need.level);
    // Kind 13 ignores defence, but the pierce below still counts and then adds to the damage.
    if (need.skill != nullptr && need.skill->kind == 13) def = 0;
    atk = static_cast<float>(static_cast<double>(atk) * need.damagePercent / 100);

    float dmg = atk - (def - need.pierce);
    // A negative result becomes 5 to 14 at random; exactly 0 stays 0.
    if (dmg < 0) dmg = static_cast<float>(roll(10) + 5);

    const int typeA = attacker ? attacker->getType() : 0;
    const int typeT = target->getType();
    float defT = offset(target->getProperty(PROP_DEF_RESTRAINT));
    // 0 stands for no favoured target type, which is also what an attacker outside types 1 to 3
    // gets.
    int key = 0;
    if (typeA == 1) {
        defT += offset(target->getProperty(PROP_DEF_COMMON));
        key = s.tankRest;
    } else if (typeA == 2) {
        defT += offset(target->getProperty(PROP_DEF_ANTI));
        key = s.antitankRest;
    } else if (typeA == 3) {
        defT += offset(target->getProperty(PROP_DEF_ARTILLERY));
        key = s.artilleryRest;
    }
    float bonusA = 0;
    if (typeT == 1)
        bonusA = offset(need.bonusVsTank);
    else if (typeT == 2)
        bonusA = offset(need.bonusVsAntiTank);
    else if (typeT == 3)
        bonusA = offset(need.bonusVsArtillery);
    // The restraint counts only against the target type the setting names for this attacker. With
    // 30 here and neutral offsets, m is 0.3 and 100 damage becomes 130.
    const float rest = key != 0 && key == typeT ? need.restraint : 0;
    const float m = (rest + bonusA - defT) / 100;
    dmg = dmg + dmg * m;

    int code = HIT_NORMAL;
    if (roll(100) < dodgePercent(need.critical)) {
        code = HIT_CRITICAL;
        dmg = 2 * dmg;
    }
    // Comes after the doubling, so a critical splash keeps its doubled value but is reported as
    // HIT_SPLASH.
    if (splash(need.skill, centre, target, dmg)) code = HIT_SPLASH;
    // From here each step truncates to an integer again, so the order of the factors can change
    // the result.
    damage = static_cast<int>(dmg);

    if (typeT == 1 && target->isMoving())
        damage = static_cast<int>(static_cast<float>(damage) * s.tankDefAdd);
    if (typeA == 2) {
        const int range = static_cast<int>(need.range);
        // Each cell short of full range adds antiAtkAdd of the damage: range 6, distance 2 and
        // 0.25 turn 100 into 200.
        if (range > dist)
            damage = static_cast<int>(static_cast<float>(damage) +
                                      static_cast<float>(damage) *
                                          static_cast<float>(range - dist) * s.antiAtkAdd);
        if (need.isFirstAttack())
            damage = static_cast<int>(static_cast<float>(damage) * s.antiAtkFirstRat);
    }
    // Applies when the impact lies within the target's own range, that cell included: a range of 3
    // covers distances 0 to 3.
    if (typeA == 3 && typeT != 3 && dist < reachT + 1)
        damage = static_cast<int>(static_cast<float>(damage) * s.artilleryDamage);
    // A percentage taken off at the end, so 25 turns 80 into 60. An attacker without a config gets
    // no reduction.
    const float p = config ? target->getDamageReduceByAttackerType(config->country, typeA) : 0;
    damage = static_cast<int>(
        static_cast<float>(static_cast<double>(damage) * (100 - static_cast<double>(p)) / 100));
    return code;
}

// Takes no rolls: no dodge, critical or random part. The splash fall-off still applies, but the
// code stays HIT_NORMAL.
int DamageManager::getDamage(const DamageNeed& need, MapNode* centre, GeneralSet* general,
                             _BaseTank* target, int& damage) {
    damage = 0;
    if (target == nullptr || target->isDead() || general == nullptr) return HIT_NORMAL;
    float v = levelValue(need.skill, need.level);
    if (centre != nullptr) splash(need.skill, centre, target, v);
    // A value of 200 against a general defence of 10 leaves 180, and a skillPercent of 50 then
    // makes it 90.
    v = v * (100 - target->getProperty(PROP_DEF_GENERAL)) / 100;
    damage = static_cast<int>(static_cast<float>(general->skillPercent) * v / 100);
    return HIT_NORMAL;
}

int DamageManager::getDamage(const DamageNeed& need, build::_BuildSprite* building) {
    if (building == nullptr || building->IsDead()) return 0;
    // For a commander the attack is 0 after reset, so the skill's value stands alone. Buildings
    // have no defence or roll in this sum.
    const float v = levelValue(need.skill, need.level) + need.attack;
    const int damage = static_cast<int>(v);
    if (v > 0) building->SetDamage(damage);
    return damage;
}

}  // namespace battlefield
