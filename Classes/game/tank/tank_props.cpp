// Tank properties and power: a tank's configuration and level become its
// property vector; components, passive skill, the side's generals, the plan's
// formation and battle buff add into it; the battle conversion turns rating
// values into the values the battle uses; the power formula reduces them to
// one number. The powers are the client's own computation, which the server
// is told as they are.
//
// Every step ignores property indices outside 0-29 and leaves vectors of
// fewer than 30 entries alone. Divisors read from the configuration file (the
// "Ratios" keys, "TankPowerLevel"+n) may be missing (0) or hostile: a divisor
// of 0 or below, or NaN, gives a quotient of 0 before the clamp.
#include <cmath>
#include <cstdint>
#include <string>

#include "assert/lang_helper.h"
#include "battlefield/battle_type.h"
#include "game/battles/conquest_manager.h"
#include "game/battles/hard_manager.h"
#include "game/battles/rob_manager.h"
#include "game/plan/plan_manager.h"
#include "game/pve/pve_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "game/tank/prop_values.h"
#include "game/tank/tank_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace game::tank {
namespace {

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }

float ratio(const char* key) { return config()->getFloat(key); }

// Guards every direct index into a property vector below: once this holds, any PROP_ constant can
// be used without a further bounds check.
bool full(const std::vector<float>& props) {
    return props.size() >= static_cast<size_t>(kPropTypeCount);
}

bool isProp(int p) { return p >= 0 && p < kPropTypeCount; }

// x / d, 0 when d is 0 or below or NaN, or the quotient is NaN.
double quotient(double x, double d) {
    // The test is negated because a NaN compares false with everything, so it lands here together
    // with zero and negative divisors.
    if (!(d > 0)) return 0;
    const double q = x / d;
    // Even with a good divisor the result is NaN when x is NaN or when infinity is divided by
    // infinity.
    return std::isnan(q) ? 0 : q;
}

// A NaN would pass both comparisons unchanged, so callers build v from quotient(), which never
// returns one.
float clampTo(double v, double low, double high) {
    if (v < low) v = low;
    if (v > high) v = high;
    return static_cast<float>(v);
}

// A filter of 0 is a wildcard; any other filter must equal the value exactly. Country and tank
// type filters both follow this.
bool matches(int filter, int value) { return filter == 0 || filter == value; }

// The rule by which components, formations and battle buffs add a value:
// pierce, aim, hit and jump take a flat value, a percent value being first
// scaled by its rating ratio; other properties add the value, or a percent
// of the basic value.
void addValue(int p, float v, bool percent, const std::vector<float>& base,
              std::vector<float>& props) {
    // Property numbers come from configuration entries, so an unknown one is dropped here before
    // it becomes an index.
    if (!isProp(p)) return;
    const size_t i = static_cast<size_t>(p);
    const char* ratioKey = nullptr;
    switch (p) {
        case PROP_PIERCE: ratioKey = "RatiosPierce"; break;
        case PROP_AIM: ratioKey = "RatiosAim"; break;
        case PROP_HIT: ratioKey = "RatiosHit"; break;
        case PROP_JUMP: ratioKey = "RatiosJump"; break;
        default: break;
    }
    if (ratioKey != nullptr) {
        // A percent is turned into rating points that the battle conversion later divides back.
        // With a jump ratio of 40, 5 percent becomes 5 * 0.4 = 2 points, and 2 / 40 gives 0.05 in
        // battle. Pierce, aim and hit are also divided by the power level, so there the share
        // shrinks as that level rises.
        if (percent)
            v = static_cast<float>(static_cast<double>(v) *
                                   (static_cast<double>(ratio(ratioKey)) / 100));
        props[i] += v;
    } else if (!percent) {
        props[i] += v;
    } else {
        // The percent is taken from base, not from the running total, so bonuses do not compound
        // and their order does not matter: with a base of 200, two 10 percent bonuses give 200 +
        // 20 + 20 = 240, not 242.
        props[i] += base[i] * (v / 100);
    }
}

// "TankPowerLevel" + n, n = stage + 1 within 1-100 (1 outside).
double powerLevel(const TankConfig& tank) {
    // Stage 0 reads "TankPowerLevel1" and stage 99 reads "TankPowerLevel100"; stage 100 would give
    // 101 and so falls back to 1.
    int n = tank.stage + 1;
    if (n > 100 || n < 1) n = 1;
    return config()->getDouble(("TankPowerLevel" + std::to_string(n)).c_str());
}

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

std::string propName(int prop) {
    return config()->getTankPropName(static_cast<PropTypeCode>(prop));
}

// Calls f with the battle-type manager whose generals a battle type reads;
// not at all for the types without generals (0, 3 and the rest).
template <class F>
void withBattleManager(int battleType, F&& f) {
    // The managers are different classes, so f must be generic. It runs at most once, and battle
    // type 0, used for power and display, never reaches it.
    switch (battleType) {
        case battlefield::BattleType::Pve: f(*pve::PveManager::getInstance()); break;
        case battlefield::BattleType::Pvp: f(*pvp::PvpManager::getInstance()); break;
        case battlefield::BattleType::Conquest: f(*battles::ConquestManager::getInstance()); break;
        case battlefield::BattleType::Robbery: f(*battles::RobManager::getInstance()); break;
        case battlefield::BattleType::Hard: f(*battles::HardManager::getInstance()); break;
        default: break;
    }
}

}  // namespace

float TankManager::getTankProperty(int level, const TankPropData& data) {
    // The level rule adds one increment per level. Levels past any table's
    // reach (a hostile tank record) take the repeating last increment as one
    // product, so that no level can keep the engine thread adding for
    // seconds; real levels are added one by one as the rule says.
    constexpr int kAddedLevels = 1000;
    // Ordinary levels go through the step-by-step sum, which keeps its float rounding; one product
    // could round differently.
    if (level <= kAddedLevels) return data.valueAt(level);
    // With no usable increment the last one counts as 0, so the value stays at that of level 1000.
    // Otherwise level 1500 adds 500 times the last increment to it.
    const int n = data.usableCount();
    const float last = n > 0 ? data.increments[static_cast<size_t>(n - 1)] : 0.0f;
    return data.valueAt(kAddedLevels) + static_cast<float>(level - kAddedLevels) * last;
}

// Produces the unmodified starting vector that the bonus steps build on. It always has all 30
// entries, and a null configuration gives all zeros, so callers can pass the result on without a
// size check.
std::vector<float> TankManager::getTankBasicProps(const TankConfig* c, int level) const {
    std::vector<float> props(static_cast<size_t>(kPropTypeCount), 0.0f);
    if (c == nullptr) return props;
    props[PROP_ATK] = getTankProperty(level, c->atk);
    props[PROP_DEF] = getTankProperty(level, c->def);
    props[PROP_HP] = getTankProperty(level, c->hp);
    props[PROP_SPEED] = getTankProperty(level, c->speed);
    // Range, rotation speed, gun speed and jump are taken as they stand in the configuration; the
    // level does not change them.
    props[PROP_RANGE] = static_cast<float>(c->range);
    props[PROP_PIERCE] = getTankProperty(level, c->pierce);
    props[PROP_AIM] = getTankProperty(level, c->aim);
    props[PROP_ATK_SPEED] = getTankProperty(level, c->atkSpeed);
    props[PROP_ROTATION_SPEED] = c->rotationSpeed;
    props[PROP_GUN_SPEED] = c->gunSpeed;
    props[PROP_HIT] = getTankProperty(level, c->hit);
    props[PROP_JUMP] = c->jump.base;
    // Without a skill or bullet the damage range stays 0 here, and the battle conversion later
    // raises it to its minimum of 1.
    if (c->skill != nullptr && c->skill->bullet != nullptr)
        props[PROP_DAMAGE_RANGE] =
            std::max(static_cast<float>(c->skill->bullet->strikeRange), 1.0f);
    props[PROP_REST] = static_cast<float>(config()->getInteger("restrain"));
    // This relies on the property codes from PROP_REST_COMMON to PROP_DAMAGE_PERCENT being
    // consecutive: a code inserted between them would start at 100 too.
    for (int p = PROP_REST_COMMON; p <= PROP_DAMAGE_PERCENT; ++p)
        props[static_cast<size_t>(p)] = 100;
    return props;
}

std::vector<float> TankManager::getTankBasicProps(const TankData* tank) const {
    return tank != nullptr ? getTankBasicProps(tank->config, tank->level)
                           : getTankBasicProps(nullptr, 0);
}

// Works in place and expects props to hold the basic values. Calling it twice on one vector would
// scale it again and add every bonus again.
void TankManager::getTankProps(const TankData* tank, std::vector<float>& props, int battleType,
                               int mapType, float scale) const {
    if (tank == nullptr || !full(props)) return;
    // Scaling comes before the copy into base, so percent bonuses act on the scaled values: 1000
    // hit points at scale 1.5 with a 10 percent bonus give 1500 + 150 = 1650.
    props[PROP_HP] *= scale;
    props[PROP_ATK] *= scale;
    props[PROP_DEF] *= scale;
    // A frozen copy that every later step reads for its percentages while it writes to props.
    const std::vector<float> base = props;
    addCompnentPropToTank(tank, base, props);
    if (tank->config != nullptr && tank->config->skill2 != nullptr)
        addSkillPropToTank(tank->config, tank->config->skill2, base, props);
    addGeneralPropToTank(tank, base, props, battleType, mapType);
    addLineupPropToTank(tank, battleType, base, props);
    addBattlebuffPropToTank(tank, battleType, base, props);
    // Set last, so it replaces whatever the steps above may have added to this entry.
    props[PROP_OPACITY] = 255;
}

std::vector<float> TankManager::getTankProps(const TankData* tank, int battleType, int mapType,
                                             float scale) const {
    std::vector<float> props = getTankBasicProps(tank);
    getTankProps(tank, props, battleType, mapType, scale);
    return props;
}

// Adds the level-dependent entries and the fixed extras of each filled slot. An entry counts only
// when its country and tank type filters both accept this tank.
void TankManager::addCompnentPropToTank(const TankData* tank, const std::vector<float>& base,
                                        std::vector<float>& props) const {
    if (tank == nullptr || tank->config == nullptr || !full(props) || !full(base)) return;
    const TankConfig& c = *tank->config;
    for (const ComponentSet& slot : tank->slots) {
        if (slot.config == nullptr) continue;
        const bool percent = slot.config->percentBonus;
        for (const CompontentAddProp& entry : slot.config->addProps) {
            // Code 100 is not a property index; addCompnentDamageReduceToTank collects these
            // entries into a separate list.
            if (entry.property == 100) continue;  // a damage reduction
            if (!matches(entry.country, c.country) || !matches(entry.tankType, c.type)) continue;
            // Level 1 gives the plain base value: base 10 and growth 2 at level 5 give 10 + 4 * 2
            // = 18. The subtraction is done in 64 bits so that the smallest int level cannot
            // overflow.
            const float v = entry.base + static_cast<float>(int64_t{slot.level} - 1) * entry.growth;
            // Properties in this range are added flat even when the component is marked as
            // percent, and they skip the rating-ratio rule.
            if (entry.property >= PROP_DEF_TERRAIN && entry.property <= PROP_MISSILE_SPEED)
                props[static_cast<size_t>(entry.property)] += v;
            else
                addValue(entry.property, v, percent, base, props);
        }
        for (const GeneralHelp& extra : slot.extras) {
            // A partner id of 1 or more ties the extra to that one tank and makes its country and
            // type filters irrelevant. Extras do not grow with the slot's level.
            const bool applies = extra.partnerId >= 1 ? extra.partnerId == tank->tankId
                                                      : matches(extra.tankFilter, c.country) &&
                                                            matches(extra.tankType, c.type);
            // The component's percent flag rules its extras too.
            if (applies) addValue(extra.propCode, extra.value, percent, base, props);
        }
    }
}

void TankManager::addSkillPropToTank(const TankConfig* c, const SkillConfig* skill,
                                     const std::vector<float>& base,
                                     std::vector<float>& props) const {
    if (c == nullptr || skill == nullptr || skill->buff == nullptr || !full(props) || !full(base))
        return;
    // Only skills of kind 10 contribute to the properties here; kind 3 is looked at separately in
    // getTankPower.
    if (!matches(skill->tankFilter, c->country) || !matches(skill->tankType, c->type) ||
        skill->kind != 10)
        return;
    for (const ProTypeValueMode& entry : skill->buff->props) {
        if (!isProp(entry.type)) continue;
        const size_t p = static_cast<size_t>(entry.type);
        // This does not go through addValue, so a percent is a share of the basic value for
        // pierce, aim, hit and jump as well: base 400 with 15 percent adds 60.
        props[p] += entry.isPercent ? base[p] * entry.value / 100 : entry.value;
    }
}

void TankManager::addGeneralPropToTank(const TankData* tank, const std::vector<float>& base,
                                       std::vector<float>& props, int battleType,
                                       int mapType) const {
    if (tank == nullptr || !full(props)) return;
    // The managers keep generals per side: 1 stands for the player's own side and 2 for the
    // enemy's.
    const int side = isOwn(*tank) ? 1 : 2;
    withBattleManager(battleType, [&](const auto& manager) {
        // The generals' own hit points, attack and defence are added first; the manager then
        // applies the effects that depend on this tank's configuration and the map.
        props[PROP_HP] += manager.getGeneralProperty(side, PROP_HP);
        props[PROP_ATK] += manager.getGeneralProperty(side, PROP_ATK);
        props[PROP_DEF] += manager.getGeneralProperty(side, PROP_DEF);
        manager.addGeneralPropToTank(tank->config, base, props, side, mapType);
    });
}

// Finds which formation applies to the tank's side, then adds each of its bonuses that fits the
// tank type. For battle types where no enemy data is read, an enemy tank looks up lineup 0 with a
// step index of 1.
void TankManager::addLineupPropToTank(const TankData* tank, int battleType,
                                      const std::vector<float>& base,
                                      std::vector<float>& props) const {
    if (tank == nullptr || tank->config == nullptr || !full(props) || !full(base)) return;
    int lineupId = 0;
    // The step index: the plan's lineup level - 1 for own tanks, the enemy's
    // lineup level itself for enemy tanks, as the formation rules have always
    // read it.
    int k = 1;
    if (isOwn(*tank)) {
        const plan::PlanManager* plans = plan::PlanManager::getInstance();
        if (const plan::Plan* p = plans->getBattlePlan(battleType)) lineupId = p->lineupId;
        k = plans->getLineupLevel() - 1;
    } else {
        const battles::BattleManager::EnemyData* enemy = nullptr;
        // The opponent's data has its own type here, so its two fields are copied directly; the
        // other two managers share EnemyData and are handled together below.
        if (battleType == battlefield::BattleType::Pvp) {
            if (const pvp::PvpManager::PvpData* opponent =
                    pvp::PvpManager::getInstance()->getPvpData()) {
                lineupId = opponent->lineupId;
                k = opponent->lineupLevel;
            }
        } else if (battleType == battlefield::BattleType::Conquest) {
            enemy = battles::ConquestManager::getInstance()->getEnemyData();
        } else if (battleType == battlefield::BattleType::Robbery) {
            enemy = battles::RobManager::getInstance()->getEnemyData();
        }
        if (enemy != nullptr) {
            lineupId = enemy->lineupId;
            k = enemy->lineupLevel;
        }
    }
    const LineupConfig* lineup = config()->getLineupConfig(lineupId);
    if (lineup == nullptr) return;
    for (const ProTypeValueModeInterval& entry : lineup->bonuses) {
        if (!matches(entry.tankType, tank->config->type)) continue;
        // An interval below 1 counts as 1, which keeps the integer division below from dividing by
        // zero.
        const int interval = entry.interval < 1 ? 1 : entry.interval;
        // The division is an integer one, so only completed intervals count: k = 7 with interval 3
        // is 2 steps, and value 5 with 1.5 per step gives 8.
        const float v = entry.value + static_cast<float>(k / interval) * entry.valuePerStep;
        // Formations can only add: zero, negative and NaN results are skipped.
        if (!(v > 0)) continue;
        addValue(entry.type, v, entry.isPercent, base, props);
    }
}

void TankManager::addBattlebuffPropToTank(const TankData* tank, int battleType,
                                          const std::vector<float>& base,
                                          std::vector<float>& props) const {
    // Enemy tanks get no battle buff, because the buff id is read from the player's own plan.
    if (tank == nullptr || !full(props) || !full(base) || !isOwn(*tank)) return;
    const plan::Plan* p = plan::PlanManager::getInstance()->getBattlePlan(battleType);
    // With no plan for this battle type the lookup uses id 0, and a null result ends the step.
    const int buffId = p != nullptr ? p->buffId : 0;
    const BattleBuffConfig* buff = config()->getBattleBuffCfg(buffId);
    if (buff == nullptr) return;
    for (const ProValueMode& entry : buff->props)
        if (entry.value > 0) addValue(entry.type, entry.value, entry.isPercent, base, props);
}

// The entry's country and type are not compared with this tank. They say whose attacks are
// reduced, as the "AttackBy" text in getComponentProDes shows, so they are stored as the key of
// the reduction.
void TankManager::addCompnentDamageReduceToTank(const TankData* tank,
                                                std::vector<DamageReduceData>& list) const {
    if (tank == nullptr) return;
    for (const ComponentSet& slot : tank->slots) {
        if (slot.config == nullptr) continue;
        // Damage reductions do not grow with the component's level.
        for (const CompontentAddProp& entry : slot.config->addProps)
            if (entry.property == 100)
                addDamageReduces(list, entry.country, entry.tankType, entry.base);
    }
}

// Keeps one list entry per exact country and type pair: 5 and then 3 percent for the same pair
// become a single 8. A 0 is stored as it is and not merged with specific countries or types.
void TankManager::addDamageReduces(std::vector<DamageReduceData>& list, int country, int tankType,
                                   float percent) {
    for (DamageReduceData& entry : list) {
        if (entry.country == country && entry.tankType == tankType) {
            entry.percent += percent;
            return;
        }
    }
    list.push_back({country, tankType, percent});
}

// Reads all divisors at once so that they can be handed to the getTankBattleProps overload instead
// of being looked up for each conversion. Without a tank configuration the struct keeps its
// default values.
TankManager::BattleRatios TankManager::getBattleRatios(const TankData* tank) const {
    BattleRatios r;
    if (tank == nullptr || tank->config == nullptr) return r;
    r.pierce = ratio("RatiosPierce");
    r.hit = ratio("RatiosHit");
    r.aim = ratio("RatiosAim");
    r.atkRange = ratio("RatiosAtkRange");
    r.atkSpeed = ratio("RatiosAtkSpeed");
    r.speed = ratio("RatiosSpeed");
    r.rotationSpeed = ratio("RatiosRotationSpeed");
    r.jump = ratio("RatiosJump");
    r.damageRange = ratio("RatiosDamageRange");
    r.powerLevel = powerLevel(*tank->config);
    return r;
}

void TankManager::getTankBattleProps(const TankData* tank, std::vector<float>& props) const {
    getTankBattleProps(tank, props, getBattleRatios(tank));
}

// Converts in place, so it must run once, after all bonuses are in: a second pass would treat
// battle values as ratings.
void TankManager::getTankBattleProps(const TankData* tank, std::vector<float>& props,
                                     const BattleRatios& r) const {
    if (tank == nullptr || tank->config == nullptr || !full(props)) return;
    const TankConfig& c = *tank->config;
    // Turns a rating into a chance-like share from 0 to 1. The divisor grows with the power level,
    // so the same rating is worth less at a higher stage: 300 with ratio 1000 is 0.3 at power
    // level 1 and 0.15 at 2.
    auto share = [&](int p, float divisor) {
        props[static_cast<size_t>(p)] = clampTo(
            quotient(props[static_cast<size_t>(p)], static_cast<double>(divisor) * r.powerLevel), 0,
            1);
    };
    share(PROP_PIERCE, r.pierce);
    share(PROP_HIT, r.hit);
    share(PROP_AIM, r.aim);
    auto fq = [&](int p, float divisor) {
        return static_cast<float>(quotient(props[static_cast<size_t>(p)], divisor));
    };
    props[PROP_RANGE] = clampTo(fq(PROP_RANGE, r.atkRange), 1, 16);
    const float attackBase = c.skill != nullptr ? c.skill->coolDown.base : 10.0f;
    // The rating shortens the time between attacks: a base of 10, a rating of 300 and a ratio of
    // 100 give 7. The result never falls below 1, while a negative rating may lengthen it without
    // limit.
    const float attack = attackBase - fq(PROP_ATK_SPEED, r.atkSpeed);
    props[PROP_ATK_SPEED] = attack < 1 ? 1 : attack;
    // A higher rating gives a smaller value: a quotient of 0 gives 200, 1 gives 100, and 3 or more
    // stops at 50. A denominator of 0 or below makes the outer quotient 0, which also clamps to
    // 50.
    props[PROP_ROTATION_SPEED] = clampTo(
        static_cast<float>(quotient(200, fq(PROP_ROTATION_SPEED, r.speed) + 1.0f)), 50, 600);
    props[PROP_GUN_SPEED] = clampTo(
        static_cast<float>(quotient(200, fq(PROP_GUN_SPEED, r.rotationSpeed) + 1.0f)), 50, 600);
    // Lower means faster here: a quotient of 0.4 gives 1.6, and 1.5 or more stays at 0.5.
    props[PROP_SPEED] = clampTo(2.0f - fq(PROP_SPEED, r.speed), 0.5, 2);
    props[PROP_JUMP] = clampTo(fq(PROP_JUMP, r.jump), 0, 1);
    props[PROP_DAMAGE_RANGE] = clampTo(fq(PROP_DAMAGE_RANGE, r.damageRange), 1, 5);
}

// Runs the whole chain in a fixed order: basic values, bonuses, grid effects, battle conversion,
// formula, and last the skill bonuses on the finished number.
int TankManager::getTankPower(const TankData* tank, std::vector<GridAffect>& grid, int cell, void*,
                              float scale) const {
    if (tank == nullptr || tank->config == nullptr) return 0;
    std::vector<float> props = getTankBasicProps(tank);
    // Battle type 0: no generals; an own tank gets its plan's formation and
    // battle buff.
    getTankProps(tank, props, 0, 0, scale);
    // An empty grid or a cell outside 0 to 19 leaves out the grid effects, and the power is still
    // computed.
    if (!grid.empty() && cell >= 0 && cell <= 19) {
        // Grid effects are gathered in a zeroed vector and added while the values are still
        // ratings, before the conversion below clamps them.
        std::vector<float> extra(static_cast<size_t>(kPropTypeCount), 0.0f);
        plan::PlanManager::getInstance()->addGridAffectToTankPro(cell, props, extra, grid);
        for (size_t i = 0; i < extra.size() && i < props.size(); ++i) props[i] += extra[i];
    }
    getTankBattleProps(tank, props);
    int basePower = getTankPower(props, tank->config->type);
    // basePower stays as the reference for both skill bonuses, so they do not compound: with 1000
    // and a 5 percent bonus, two skills give 1050 and then 1100.
    int power = basePower;
    if (tank->skill != nullptr) addSkillPropToTankByLevel(1, basePower, power);
    const std::vector<int>& passive = tank->config->passiveSkills;
    // Only the first passive skill is considered, and it counts only when its kind is 3.
    if (!passive.empty()) {
        const SkillConfig* first = config()->getSkillCfg(passive.front());
        if (first != nullptr && first->kind == 3) addSkillPropToTankByLevel(1, basePower, power);
    }
    return power;
}

// Adds a percentage of basePower to power and leaves basePower unchanged. A missing, negative or
// NaN percentage adds nothing.
void TankManager::addSkillPropToTankByLevel(int skillLevel, int& basePower, int& power) const {
    const float v = config()->getSkillLevelAddProp(skillLevel);
    if (!(v > 0)) return;
    const float added = static_cast<float>(basePower) * v;
    // The fraction is cut off after the addition: 333 with 5 percent gives 333 + 16.65, stored as
    // 349.
    power = truncToInt(static_cast<double>(power) + static_cast<double>(added) / 100);
}

// Expects values already converted by getTankBattleProps, where hit, aim and jump are shares from
// 0 to 1. Each stage is cut to an integer before the next one multiplies it, so merging the stages
// would change the result.
int TankManager::getTankPower(const std::vector<float>& props, int tankType) const {
    if (!full(props)) return 0;
    float aim = props[PROP_AIM];
    if (tankType == static_cast<int>(TankType::Artillery)) aim = aim * ratio("PowerArtilleryHit");
    const int a =
        truncToInt((props[PROP_HP] * ratio("PowerHp") + props[PROP_ATK] * ratio("PowerAtk")) +
                   props[PROP_DEF] * ratio("PowerDef"));
    // Hit, pierce and jump add up in one factor that starts at 1. With a = 1000 and only a
    // weighted hit of 0.25, b is 1250.
    const int b = truncToInt(static_cast<float>(a) * (((props[PROP_HIT] * ratio("PowerHit") + 1) +
                                                       props[PROP_PIERCE] * ratio("PowerPierce")) +
                                                      props[PROP_JUMP] * ratio("PowerJump")));
    // Aim multiplies the whole result instead of adding to it, so an aim of 0 brings the power to
    // 0 whatever the other values are.
    const int c = truncToInt(static_cast<float>(b) * (ratio("PowerAim") * aim));
    int d = truncToInt(static_cast<float>(c) * ratio("PowerTotalRatios"));
    // The type factor is a last separate step with its own truncation; types not listed keep d as
    // it is.
    switch (static_cast<TankType>(tankType)) {
        case TankType::AntiTankGun:
            d = truncToInt(static_cast<float>(d) * ratio("PowerRatioAnti"));
            break;
        case TankType::Artillery:
            d = truncToInt(static_cast<float>(d) * ratio("PowerRatioArtillery"));
            break;
        case TankType::Tank: d = truncToInt(static_cast<float>(d) * ratio("PowerRatioTank")); break;
        default: break;
    }
    return d;
}

// Expects battle values and may run only once per vector, since several entries are inverted: an
// attack interval of 4 becomes a rate of 0.25, and a speed of 0.5 becomes 40.
void TankManager::changePropsToShow(std::vector<float>& v) {
    if (!full(v)) return;
    v[PROP_ATK_SPEED] = static_cast<float>(quotient(1, v[PROP_ATK_SPEED]));
    v[PROP_RANGE] = v[PROP_RANGE] * 20;
    v[PROP_SPEED] = static_cast<float>(quotient(20, v[PROP_SPEED]));
    // The battle value is divided by 1000 before the inversion, so 200 is shown as 11 / 0.2 = 55.
    v[PROP_GUN_SPEED] =
        static_cast<float>(quotient(11, static_cast<double>(v[PROP_GUN_SPEED]) / 1000));
    v[PROP_DAMAGE_RANGE] = v[PROP_DAMAGE_RANGE] * 20;
}

std::vector<float> TankManager::getTankShowProps(const TankData* tank) const {
    std::vector<float> props = getTankBasicProps(tank);
    getTankProps(tank, props, 0, 0, 1.0f);
    getTankBattleProps(tank, props);
    changePropsToShow(props);
    return props;
}

// Splits the shown values into the tank's own part and what the bonuses add. Both outputs are
// overwritten.
void TankManager::getTankShowPropsDepart(const TankData* tank, std::vector<float>& base,
                                         std::vector<float>& bonus) const {
    base = getTankBasicProps(tank);
    std::vector<float> all = base;
    getTankProps(tank, all, 0, 0, 1.0f);
    // Both vectors go through the full conversion before they are subtracted, because clamping and
    // inversion are not linear: converting the rating difference alone would give other numbers.
    getTankBattleProps(tank, base);
    getTankBattleProps(tank, all);
    bonus.assign(static_cast<size_t>(kPropTypeCount), 0.0f);
    // This must come before base is changed for display, since both sides have to be in battle
    // units.
    for (size_t i = 0; i < bonus.size(); ++i) bonus[i] = all[i] - base[i];
    changePropsToShow(base);
    // Only the bonus entries above 0 get their display conversion.
    std::vector<float> shown = bonus;
    changePropsToShow(shown);
    for (int p : {PROP_ATK_SPEED, PROP_RANGE, PROP_SPEED, PROP_GUN_SPEED, PROP_DAMAGE_RANGE})
        if (bonus[static_cast<size_t>(p)] > 0)
            bonus[static_cast<size_t>(p)] = shown[static_cast<size_t>(p)];
}

// Tells whether an entry suits a tank type without needing a real tank. Missile speed is accepted
// for artillery only, a condition addCompnentPropToTank does not apply.
bool TankManager::isComponentProOk(const TankConfig* c, const CompontentAddProp& entry) const {
    if (c == nullptr) return false;
    return matches(entry.country, c->country) && matches(entry.tankType, c->type) &&
           !(entry.property == PROP_MISSILE_SPEED &&
             c->type != static_cast<int>(TankType::Artillery));
}

bool TankManager::isComponentExtraProOk(const TankConfig* c, const GeneralHelp& extra) const {
    if (c == nullptr) return false;
    // A named partner decides alone; the filters and the artillery condition below are not looked
    // at.
    if (extra.partnerId >= 1) return extra.partnerId == c->id;
    return matches(extra.tankFilter, c->country) && matches(extra.tankType, c->type) &&
           !(extra.propCode == PROP_MISSILE_SPEED &&
             c->type != static_cast<int>(TankType::Artillery));
}

std::string TankManager::getComponentProDes(const CompontentAddProp& entry, bool percent) const {
    std::string first = "SetUpTo";
    std::string second = "SetUpToAnd2";
    std::string separator = " +";
    if (entry.property == 100) {
        first = "AttackBy";
        second = "DamageReduce";
        separator = " ";
    } else if (entry.property >= PROP_DEF_TERRAIN && entry.property <= PROP_MISSILE_SPEED) {
        separator = " ";
    }
    std::string s;
    // The opening words are added once: here when a country is named, otherwise in front of the
    // tank type. With country 2 and type 0 the text still includes "Tank_Type_0"; with both 0 only
    // the property and its value remain.
    if (entry.country > 0) s += text(first) + text("Country_Name_" + std::to_string(entry.country));
    if (entry.country > 0 || entry.tankType != 0)
        s += (entry.country == 0 ? text(first) : std::string()) +
             text("Tank_Type_" + std::to_string(entry.tankType)) + text(second);
    // Code 100 has no property name; its closing phrase "DamageReduce" already says what the
    // number means.
    if (entry.property != 100) s += propName(entry.property);
    // The value shown is the entry's base, which is what a component of level 1 gives, without
    // growth.
    return s + separator + propValueText(entry.property, entry.base, percent);
}

std::string TankManager::getComponentExtraProDes(const GeneralHelp& extra) const {
    std::string s = text("SetUpTo");
    if (extra.partnerId < 1) {
        if (extra.tankFilter > 0) s += text("Country_Name_" + std::to_string(extra.tankFilter));
        s += text("Tank_Type_" + std::to_string(extra.tankType));
    } else {
        s += text("LeftSign");
        // An unknown partner id leaves the signs around the name with nothing between them.
        if (const TankConfig* tank = config()->getTankCfg(extra.partnerId)) s += text(tank->name);
        s += text("RightSing");
    }
    return s + text("SetUpToAnd") + propName(extra.propCode) +
           propValueText(extra.propCode, extra.value, extra.isPercent);
}

}  // namespace game::tank
