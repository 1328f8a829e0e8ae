// The damage rules over units of the unit fixture and a roll source the
// tests drive: dodges, the negative-damage rule, defence-ignoring skills,
// critical and splash hits, the anti-tank and artillery factors, areas of
// units and commanders, and missed shots.
#include "battlefield/damage_manager.h"

#include <gtest/gtest.h>

#include <deque>

#include "battlefield/base_map.h"
#include "battlefield/buff/buff.h"
#include "battlefield/skill/skill.h"
#include "tank/unit_fixture.h"
#include "utils/config/army_tables.h"
#include "utils/config/cells.h"
#include "utils/config/unit_tables.h"

namespace {

using battlefield::DamageManager;
using battlefield::MapNode;
using battlefield::tank::_BaseTank;
using Need = DamageManager::DamageNeed;

// The rolls handed out, in order; 99 once they run out (no dodge, no
// critical hit, no miss).
std::deque<long> gRolls;
// Installed as the roll source of the damage rules. It consumes the queue from the front, so a
// test lists its rolls in the order the rules ask for them. Rolls left unused would go to the next
// call, which is why the tests assign gRolls afresh instead of appending to it.
long drivenRoll() {
    if (gRolls.empty()) return 99;
    const long r = gRolls.front();
    gRolls.pop_front();
    return r;
}

// The shots point at the skill and bullet held here, so a test that changes either also changes
// the shots it has already built. Figures are read through damageOf, while effects on health,
// buffs and special skills are checked through attack or dealDamage.
class DamageTest : public test_support::UnitFixture {
protected:
    void SetUp() override {
        // The battle is opened first because its start looks for the damage factors and warns of
        // missing ones; the tests' own factors are put in place afterwards. A failed open leaves
        // SetUp here and the test body does not run.
        ASSERT_NO_FATAL_FAILURE(open());
        DamageManager::setRollSource(&drivenRoll);
        DamageManager::Settings s;
        // A factor of 1 keeps a moving tank's damage as it is. The others are easy to trace in the
        // results: a tenth more for a cell, a halved first shot and a doubled artillery hit.
        s.tankDefAdd = 1;
        s.antiAtkAdd = 0.1f;
        s.antiAtkFirstRat = 0.5f;
        s.artilleryDamage = 2;
        DamageManager::setSettings(s);
        // With a zero skill value, the damage of a unit's shot comes from the attack that the test
        // gives it.
        skill.value = {0, 0};
        skill.bullet = &bullet;
    }
    // The roll source and the queue outlive the fixture object, so both are reset here; a leftover
    // roll would otherwise be taken as the first roll of a later test.
    void TearDown() override {
        DamageManager::setRollSource(nullptr);
        gRolls.clear();
    }

    // A unit with neutral factors: defence def, no dodge, range 4.
    _BaseTank* unit(int team, int tankId, int i, int j, float def = 0, int special = 0) {
        _BaseTank* u = place(team, tankId, i, j, special);
        // Callers dereference the result at once, so a refused placement ends the test there; the
        // check only keeps this helper from touching a null unit.
        if (u == nullptr) return nullptr;
        // Written after the placement, so these values replace whatever the unit's set-up worked
        // out.
        std::vector<float>& p = u->getFinalProps();
        p[PROP_DEF] = def;
        // A jump of 0 dodges nothing, yet the dodge roll is still drawn. That is why tests that
        // steer a later roll queue a 99 ahead of it.
        p[PROP_JUMP] = 0;
        // For these modifiers 100 is the neutral value, not 0; the modifier table further down
        // shows how values above it reduce the hit.
        p[PROP_DEF_RESTRAINT] = 100;
        p[PROP_DEF_COMMON] = p[PROP_DEF_ANTI] = p[PROP_DEF_ARTILLERY] = 100;
        p[PROP_DEF_GENERAL] = 0;
        return u;
    }
    // The attacker's shot of attack atk, with neutral bonuses.
    Need shot(_BaseTank* attacker, float atk) {
        // Fields not set here, such as pierce, critical, range and damageRange, keep the defaults
        // of Need, and a test sets the ones it studies.
        Need need;
        need.source = attacker;
        need.skill = &skill;
        need.flags = Need::FLAG_UNIT;
        need.level = 1;
        need.attack = atk;
        need.damagePercent = 100;
        need.bonusVsTank = need.bonusVsAntiTank = need.bonusVsArtillery = 100;
        // The origin is the attacker's cell at the moment the shot is built, the same cell prepare
        // records for a unit's shot.
        need.originX = static_cast<float>(attacker->getNode()->i);
        need.originY = static_cast<float>(attacker->getNode()->j);
        return need;
    }
    // Asks getDamage for the amount and, when wanted, the hit code. Without a centre the impact is
    // on the target's own cell, so there is no splash distance; passing another cell turns the hit
    // into a splash.
    int damageOf(const Need& need, _BaseTank* attacker, _BaseTank* target, int* code = nullptr,
                 MapNode* centre = nullptr) {
        // Starts at -1 so that an amount getDamage failed to write cannot pass for a dodge or a
        // hit of 0.
        int damage = -1;
        const int c = DamageManager::getDamage(need, centre ? centre : target->getNode(), attacker,
                                               target, damage);
        if (code != nullptr) *code = c;
        return damage;
    }

    SkillConfig skill;
    BulletConfig bullet;
};

// Runs through the whole range of rolls, so the share of dodges is counted exactly instead of
// estimated. Attack 1 against defence 0 costs 1 health a hit, 70 over the loop, which the target
// survives.
TEST_F(DamageTest, AJumpOfPointThreeDodgesExactlyThirtyRollsOfAHundredAndIsNeverHit) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 17);
    t->getFinalProps()[PROP_JUMP] = 0.3f;
    int dodged = 0;
    for (long r = 0; r < 100; ++r) {
        // Only the dodge roll is supplied; later rolls fall back to 99.
        gRolls = {r};
        const int hp = t->getHP();
        const int damage = DamageManager::attack(shot(a, 1), t->getNode(), t);
        // With defence 0 and attack 1 a real hit cannot come to 0, so a zero here can only mean a
        // dodge.
        if (damage == 0) {
            ++dodged;
            EXPECT_EQ(t->getHP(), hp) << r;
        } else {
            EXPECT_EQ(t->getHP(), hp - damage) << r;
        }
    }
    EXPECT_EQ(dodged, 30);
    // The highest roll that still dodges: a threshold of 30 takes rolls 0 to 29. Asking for the
    // code tells a dodge apart from a hit that deals 0.
    gRolls = {29};
    int code = -1;
    EXPECT_EQ(damageOf(shot(a, 10), a, t, &code), 0);
    EXPECT_EQ(code, DamageManager::HIT_DODGED);
}

TEST_F(DamageTest, DamageBelowZeroBecomesFiveToFourteenAndExactlyZeroStaysZero) {
    // Attack 10 against defence 50 gives -40, which is replaced by 5 plus the second roll: roll 0
    // gives 5 and roll 9 gives 14.
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 17, 50);
    for (long r = 0; r < 10; ++r) {
        gRolls = {99, r};  // the dodge, then the replacement
        EXPECT_EQ(damageOf(shot(a, 10), a, t), 5 + r);
    }
    // Attack equal to defence gives exactly 0 and must not be replaced. The queue is empty here,
    // so a replacement would draw 99 and show up as a large amount.
    EXPECT_EQ(damageOf(shot(a, 50), a, t), 0);
    // Pierce takes from the defence.
    Need pierced = shot(a, 50);
    // The defence drops from 50 to 30, which leaves 50 - 30 = 20.
    pierced.pierce = 20;
    EXPECT_EQ(damageOf(pierced, a, t), 20);
}

TEST_F(DamageTest, ASkillOfKindThirteenIgnoresDefence) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 17, 50);
    // The control with the skill's default kind: 100 - 50. The same units are then used again, so
    // the kind is the only difference between the two results.
    EXPECT_EQ(damageOf(shot(a, 100), a, t), 50);
    skill.kind = 13;
    EXPECT_EQ(damageOf(shot(a, 100), a, t), 100);
}

TEST_F(DamageTest, ACriticalSplashReportsFiveWithTheDoubledReducedAmount) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 16);
    // The loss for a cell of distance from the impact: one cell out keeps 60 % of the hit, two
    // cells 20 %.
    bullet.splashPercent = 40;
    Need need = shot(a, 100);
    // A chance of 1 becomes 100 of 100 rolls, so even the fallback roll of 99 is critical.
    need.critical = 1;
    int code = -1;
    // One cell from the impact: 2 x 100 x 0.6.
    EXPECT_EQ(damageOf(need, a, t, &code, battle.map->getNode(5, 17)), 120);
    // The splash code wins over the critical one although the amount is doubled, so the code alone
    // does not tell that a splash was critical.
    EXPECT_EQ(code, DamageManager::HIT_SPLASH);
    // Without a centre the target stands on the impact cell: no fall-off, the full 2 x 100, and
    // the critical code is reported.
    EXPECT_EQ(damageOf(need, a, t, &code), 200);
    EXPECT_EQ(code, DamageManager::HIT_CRITICAL);
}

TEST_F(DamageTest, ASplashThreeCellsOutAtFallOffFortyDealsNothingAndHitsNothing) {
    // The target stands three cells from the impact at (5, 17), where 1 - 3 x 0.4 = -0.2. This
    // negative share must end as no hit at all and not reach the rule that turns negative damage
    // into 5 to 14.
    _BaseTank* a = unit(1, test_support::kTankId, 5, 25);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 14);
    bullet.splashPercent = 40;
    const int hp = t->getHP();
    EXPECT_EQ(DamageManager::attack(shot(a, 100), battle.map->getNode(5, 17), t), 0);
    EXPECT_EQ(t->getHP(), hp);
    // With the impact moved to (5, 16) the distance is 2, and 1 - 2 x 0.4 leaves 20 of 100.
    EXPECT_EQ(damageOf(shot(a, 100), a, t, nullptr, battle.map->getNode(5, 16)), 20);
}

TEST_F(DamageTest, AnAntiTankGunCloseInDealsMoreAndItsFirstShotIsScaled) {
    _BaseTank* a = unit(1, test_support::kAntiTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 18);
    Need need = shot(a, 100);
    need.range = 5;
    EXPECT_EQ(damageOf(need, a, t), 130);  // range 5 at 2 cells, 0.1 a cell
    // The first-shot factor applies on top of the closeness bonus: 130 x 0.5 = 65.
    need.flags |= Need::FLAG_FIRST_ATTACK;
    EXPECT_EQ(damageOf(need, a, t), 65);
    // At range 2 the target stands at the very limit, so no cell is left to earn the bonus. The
    // flags are assigned whole to drop the first-shot flag as well.
    need.range = 2;
    need.flags = Need::FLAG_UNIT;
    EXPECT_EQ(damageOf(need, a, t), 100);
}

TEST_F(DamageTest, ArtilleryDamageAppliesWithinTheTargetsOwnRangeAndNeverAgainstArtillery) {
    _BaseTank* a = unit(1, test_support::kCannonId, 5, 20);
    _BaseTank* near = unit(2, test_support::kTankId, 5, 17);
    _BaseTank* far = unit(2, test_support::kTankId, 6, 16);
    // The distance is the root of 10, about 3.16, truncated to 3. The gun is therefore within
    // range, and only its being artillery spares it the doubling.
    _BaseTank* gun = unit(2, test_support::kCannonId, 4, 17);
    // The range that counts is the target's, not the attacker's, so it is set on the three
    // targets.
    for (_BaseTank* t : {near, far, gun}) t->getFinalProps()[PROP_RANGE] = 3;
    EXPECT_EQ(damageOf(shot(a, 100), a, near), 200);  // distance 3
    EXPECT_EQ(damageOf(shot(a, 100), a, far), 100);   // distance 4.1, truncated 4
    EXPECT_EQ(damageOf(shot(a, 100), a, gun), 100);
}

// (The component reduction has its own table below.)
TEST_F(DamageTest, AMovingTankTakesTheMovingFactor) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 17);
    // Changes a copy of the current factors, so the others keep their values; SetUp puts the full
    // set back for the next test.
    DamageManager::Settings s = DamageManager::settings();
    s.tankDefAdd = 0.5f;
    DamageManager::setSettings(s);
    t->enableState(battlefield::tank::STATE_MOVING);
    EXPECT_EQ(damageOf(shot(a, 100), a, t), 50);
    // The factor follows the state at the time of the hit, so the same target takes the full
    // amount once it has stopped.
    t->disableState(battlefield::tank::STATE_MOVING);
    EXPECT_EQ(damageOf(shot(a, 100), a, t), 100);
}

// The component reduction is worked out in double and kept as a float
// before the truncation: 125 less 0.8 % is 123.99999998, kept as 124.
TEST_F(DamageTest, TheReductionOfTheTargetsComponentsAgainstTheAttackerIsStoredAsAFloat) {
    // The rows matching country 1 and type 1 are reduced, which are the attacker's own; the two
    // rows that differ in one of them must leave the full 125, so both have to match.
    struct Case {
        const char* name;
        int country, type;  // the reduction's attacker
        float percent;
        int damage;
    } const cases[] = {
        {"none", 1, 1, 0, 125},
        {"a fifth", 1, 1, 20, 100},
        {"0.8 %, kept as a float", 1, 1, 0.8f, 124},
        {"1.6 %, kept as a float", 1, 1, 1.6f, 123},
        {"another country", 2, 1, 20, 125},
        {"another type", 1, 2, 20, 125},
        {"all of it", 1, 1, 100, 0},
    };
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    // A new target goes on the next column for each row, because the component is read when the
    // unit is set up and cannot be swapped afterwards.
    int column = 2;
    for (const Case& c : cases) {
        TankComponentConfig component;
        component.addProps.push_back({c.country, c.type, 100, c.percent, 0});
        game::tank::TankManager::TankData* record = nullptr;
        battle.map->addTankData(2, nullptr, &record, test_support::kTankId, 1);
        ASSERT_NE(record, nullptr);
        // Must be attached before addTank, which reads it. The component is a local of this loop
        // pass, so the pointer is cleared again right after and is not left in a record that
        // outlives it.
        record->slots[0].config = &component;
        _BaseTank* t = battle.map->addTank(2, record, column++, 17, 0, 0, false);
        record->slots[0].config = nullptr;  // read by the unit's set-up only
        ASSERT_NE(t, nullptr);
        std::vector<float>& p = t->getFinalProps();
        // The same neutral factors as unit() sets, repeated because this target is added from a
        // record and does not go through that helper.
        p[PROP_DEF] = p[PROP_JUMP] = p[PROP_DEF_GENERAL] = 0;
        p[PROP_DEF_RESTRAINT] = p[PROP_DEF_COMMON] = p[PROP_DEF_ANTI] = p[PROP_DEF_ARTILLERY] = 100;
        EXPECT_EQ(damageOf(shot(a, 125), a, t), c.damage) << c.name;
    }
}

// As the dodge: 0.15, 0.3 and 0.6 are 15, 30 and 60 rolls of a hundred.
TEST_F(DamageTest, TheCriticalChanceIsTheRoundedPercentOfTheRolls) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 17);
    // The ends matter as much as the middle: 0 must give no critical hit even on roll 0, and 1
    // must give one even on roll 99.
    for (const float chance : {0.15f, 0.3f, 0.6f, 0.0f, 1.0f}) {
        Need need = shot(a, 10);
        need.critical = chance;
        int critical = 0;
        for (long r = 0; r < 100; ++r) {
            gRolls = {99, r};  // no dodge, then the critical roll
            int code = -1;
            const int damage = damageOf(need, a, t, &code);
            if (code == DamageManager::HIT_CRITICAL) {
                ++critical;
                EXPECT_EQ(damage, 20) << chance << " roll " << r;
            } else {
                EXPECT_EQ(damage, 10) << chance << " roll " << r;
            }
        }
        // The expected count comes from dodgePercent itself, so the test holds the two chances to
        // one rounding rule; the rule's own values are checked at the end.
        EXPECT_EQ(critical, DamageManager::dodgePercent(chance)) << chance;
    }
}

// The shell of an attacker that died in flight still lays its buff; only
// the special skill's hook needs a live attacker.
TEST_F(DamageTest, AShellLaysItsBuffOnAHitWhetherItsAttackerLivesOrNot) {
    // The entries it makes stay with the units until the battle's reset.
    static BuffConfig buff;
    buff.id = 1;
    buff.kind = 2;
    buff.maxStack = 5;
    skill.buff = &buff;
    // The attack column doubles as a switch: 0 stands for a shot of 100 against a defence of 100,
    // which deals exactly 0, and not for a shot without attack.
    struct Case {
        const char* name;
        bool attackerDead;
        bool buffFlag;
        float attack;  // 0: the target's defence takes it all
        size_t entries;
    } const cases[] = {
        {"live attacker", false, true, 100, 1},
        {"dead attacker", true, true, 100, 1},
        {"no buff flag", false, false, 100, 0},
        {"no damage", false, true, 0, 0},
    };
    // Each row gets a fresh pair of units on its own column, so that buff entries counted for one
    // row are not left over from another.
    int column = 2;
    for (const Case& c : cases) {
        _BaseTank* a = unit(1, test_support::kTankId, column, 22);
        _BaseTank* t = unit(2, test_support::kTankId, column++, 17, c.attack > 0 ? 0 : 100);
        // Death is set as a state only, so the unit still exists as the shot's source, as it does
        // for a shell already in the air.
        if (c.attackerDead) a->enableState(battlefield::tank::STATE_DEAD);
        Need need = shot(a, c.attack > 0 ? c.attack : 100);
        if (c.buffFlag) need.flags |= Need::FLAG_BUFF;
        DamageManager::attack(need, t->getNode(), t);
        EXPECT_EQ(t->getBuff()->getBuffs().size(), c.entries) << c.name;
    }
}

// A commander's buff shot lays its buff before the hit, whether the hit
// deals anything or not, as the commander's at its skill percent; a unit's
// lays it only with damage, at the shot's level and damage percent. An
// enemy's shot never buffs its own side.
TEST_F(DamageTest, ACommandersBuffComesBeforeTheHitAndAUnitsOnlyWithDamage) {
    // Static, as is the general below, because the entries keep pointers to both and the entries
    // outlive this test body.
    static BuffConfig buff;
    buff.id = 1;
    buff.kind = 2;
    buff.maxStack = 5;
    skill.buff = &buff;
    static GeneralSet general;
    general.side = 1;
    general.skill = &skill;
    general.skillLevel = 2;
    general.skillPercent = 80;
    // Damage to expect: the commander's 50 at 80 % is 40, the unit's 100 at 150 % is 150. The
    // commander's entry carries level 0 although the general's skill level is 2, while the unit's
    // carries the shot's level 3.
    struct Case {
        const char* name;
        bool commander;
        bool buffFlag;
        float value;  // the commander skill's base, or the unit's attack
        int team;     // of the target
        int damage;
        size_t entries;
        int level;  // of the entry
        float skillPercent, damagePercent;
    } const cases[] = {
        {"commander, a hit", true, true, 50, 2, 40, 1, 0, 80, 100},
        {"commander, nothing dealt", true, true, 0, 2, 0, 1, 0, 80, 100},
        {"commander, no buff flag", true, false, 50, 2, 40, 0, 0, 0, 0},
        {"commander, own side", true, true, 50, 1, 0, 0, 0, 0, 0},
        {"unit, a hit", false, true, 100, 2, 150, 1, 3, 100, 150},
        {"unit, nothing dealt", false, true, 0, 2, 0, 0, 0, 0, 0},
        {"unit, own side", false, true, 100, 1, 0, 0, 0, 0, 0},
    };
    int column = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _BaseTank* a = unit(1, test_support::kTankId, column, 22);
        // For the unit row that deals nothing, 100 at 150 % meets a defence of 150 and gives
        // exactly 0. This only works because the percent is applied before the defence; the other
        // way round the result would be negative and be replaced.
        _BaseTank* t = unit(c.team, test_support::kTankId, column++, 17, c.value > 0 ? 0 : 150);
        Need need;
        if (c.commander) {
            skill.value = {c.value, 0};
            // Set before prepare, which decides from it whether the shot carries the buff; 100 and
            // 0 leave nothing to chance.
            skill.auxValue = c.buffFlag ? 100 : 0;  // the buff chance
            DamageManager::prepare(&general, need);
            ASSERT_EQ(need.isBuff(), c.buffFlag);
        } else {
            skill.value = {0, 0};
            need = shot(a, c.value > 0 ? c.value : 100);
            need.level = 3;
            need.damagePercent = 150;
            if (c.buffFlag) need.flags |= Need::FLAG_BUFF;
        }
        EXPECT_EQ(DamageManager::attack(need, t->getNode(), t), c.damage);
        EXPECT_EQ(t->getHP(), t->getMaxHP() - c.damage);
        const auto& entries = t->getBuff()->getBuffs();
        ASSERT_EQ(entries.size(), c.entries);
        // The rows without an entry stop here, since front() on an empty list is undefined.
        if (c.entries == 0) continue;
        const battlefield::buff::BattleBuff* entry = entries.front();
        EXPECT_EQ(entry->config, &buff);
        EXPECT_EQ(entry->level, c.level);
        EXPECT_FLOAT_EQ(entry->skillPercent, c.skillPercent);
        EXPECT_FLOAT_EQ(entry->damagePercent, c.damagePercent);
        EXPECT_EQ(entry->general, c.commander ? &general : nullptr);
    }
    skill.auxValue = 0;
}

// The attacker's special skill hears a hit only while the attacker lives:
// a kill readies an on-kill skill; a hit that does not kill, a dodge or the
// kill of a dead attacker's shell do not.
TEST_F(DamageTest, OnlyALiveAttackersSpecialSkillHearsItsKill) {
    // An attack of 300 is enough to kill the target at full health and 100 is not. A jump of 1
    // dodges whatever the roll.
    struct Case {
        const char* name;
        bool attackerDead;
        float attack;
        float jump;  // of the target
        bool ready;
    } const cases[] = {
        {"a kill", false, 300, 0, true},
        {"a hit", false, 100, 0, false},
        {"a dodge", false, 300, 1, false},
        {"a dead attacker's kill", true, 300, 0, false},
    };
    int column = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _BaseTank* a = unit(1, test_support::kTankId, column, 22, 0, test_support::kOnKillSkill);
        _BaseTank* t = unit(2, test_support::kTankId, column++, 17);
        ASSERT_NE(a->getSkill(), nullptr);
        // The skill must start out not ready; otherwise the check after the hit would say nothing
        // about the kill.
        ASSERT_FALSE(a->getSkill()->isSkillOK());
        t->getFinalProps()[PROP_JUMP] = c.jump;
        if (c.attackerDead) a->enableState(battlefield::tank::STATE_DEAD);
        DamageManager::attack(shot(a, c.attack), t->getNode(), t);
        // The target's death is checked apart from the skill, so the last row shows that a dead
        // attacker's shell does kill and only the skill stays silent.
        EXPECT_EQ(t->isDead(), c.attack >= 300 && c.jump == 0);
        EXPECT_EQ(a->getSkill()->isSkillOK(), c.ready);
    }
}

TEST_F(DamageTest, ACommanderAreaOfFourHundredHitsAFiveByFiveSquare) {
    bullet.strikeRange = 400;
    skill.value = {100, 0};
    // A local is enough here: the skill has no buff, so no entry keeps a pointer to the general.
    GeneralSet general;
    general.side = 1;
    general.skill = &skill;
    general.skillLevel = 1;
    general.skillPercent = 100;
    Need need;
    DamageManager::prepare(&general, need);
    EXPECT_FLOAT_EQ(need.damageRange, 2);
    std::vector<std::pair<_BaseTank*, bool>> targets;
    // Fills seven by seven cells, one ring wider than the area, so a reach that is too long shows
    // as well as one too short. The area is a square and not a circle: the corner (8, 8) is about
    // 2.8 cells from the centre and must still be hit.
    for (int i = 7; i <= 13; ++i)
        for (int j = 7; j <= 13; ++j)
            targets.push_back({unit(2, test_support::kTankId, i, j),
                               std::abs(i - 10) <= 2 && std::abs(j - 10) <= 2});
    DamageManager::dealDamage(battle.map, battle.map->getNode(10, 10), nullptr, need);
    int hit = 0;
    for (auto [t, inside] : targets) {
        EXPECT_EQ(t->getHP() < t->getMaxHP(), inside) << t->getNode()->i << "," << t->getNode()->j;
        hit += t->getHP() < t->getMaxHP();
    }
    // Guards the loop above with a fixed number: 5 x 5 cells.
    EXPECT_EQ(hit, 25);
}

TEST_F(DamageTest, AMissedAreaShotStillDamagesButAMissedSingleShotOnlyShowsTheMiss) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 25);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 15);
    // One cell from the impact, inside the area of 1.5 used below, so it is spared for its side
    // and not for its distance.
    _BaseTank* friendOf = unit(1, test_support::kTankId, 6, 15);
    Need need = shot(a, 100);
    need.flags |= Need::FLAG_MISS;
    engine::Retained<engine::Node> projectile(engine::Node::create());
    projectile->setPosition(t->getNode()->getNodePosition());
    DamageManager::dealDamage(battle.map, t->getNode(), projectile.get(), need);
    EXPECT_EQ(t->getHP(), t->getMaxHP());
    // The miss flag stays set; only the area is new. The target on the impact cell then takes the
    // full 100.
    need.damageRange = 1.5f;
    DamageManager::dealDamage(battle.map, t->getNode(), projectile.get(), need);
    EXPECT_EQ(t->getHP(), t->getMaxHP() - 100);
    EXPECT_EQ(friendOf->getHP(), friendOf->getMaxHP());  // friends are skipped
}

TEST_F(DamageTest, MissingFactorsAreNamedInOneWarningAtTheBattlesStart) {
    // The warning was logged by open() in SetUp, before the tests' factors were set. A count of 1
    // means the missing names share one line instead of having one each.
    EXPECT_EQ(battle.h.log().count("damage factors missing"), 1);
    EXPECT_TRUE(battle.h.log().contains("TankDefAdd, AntiAtkFirstRat, ArtilleryDamage"));
}

// The attack after each modifier at a value off neutral; one roll of 10 for
// the random part, no dodge, no critical.
TEST_F(DamageTest, TheRandomPartRestraintBonusesAndDefenceModifiersScaleTheHit) {
    // For the last three factors the distance from 100 counts in ten-thousandths: 10100 adds
    // 10000, which doubles the hit, 5100 takes off half and 2600 a quarter. In the last row the
    // roll gives 110 and the rest comes to +50, +20, -20 and -20 percent, so 110 x 1.3 = 143.
    // Compounding the four separately would give 126.
    struct Case {
        const char* name;
        int randomPercent;  // the attacker's TankConfig random attack percent
        int tankRest;       // the ini key for a tank attacker
        float restraint;    // the shot's
        float bonusVsTank;  // the shot's, 100 neutral
        float defence23;    // the target's property 23, 100 neutral
        float defCommon;    // the target's defence against tanks, 100 neutral
        int damage;
    } const cases[] = {
        {"neutral", 0, 0, 0, 100, 100, 100, 100},
        {"random part: a roll of 10 in 20", 20, 0, 0, 100, 100, 100, 110},
        {"restraint against its key's type", 0, 1, 50, 100, 100, 100, 150},
        {"restraint of another type's key", 0, 2, 50, 100, 100, 100, 100},
        {"restraint without a key", 0, 0, 50, 100, 100, 100, 100},
        {"bonus against tanks", 0, 0, 0, 10100, 100, 100, 200},
        {"defence modifier 23", 0, 0, 0, 100, 5100, 100, 50},
        {"defence against tanks", 0, 0, 0, 100, 100, 2600, 75},
        {"all of them", 20, 1, 50, 2100, 2100, 2100, 143},
    };
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 17);
    // The config is the table's row and not the unit's own copy, so the change reaches beyond this
    // unit and is undone after the loop.
    auto* config = const_cast<TankConfig*>(a->getConfig());
    for (const Case& c : cases) {
        config->damageValue = static_cast<float>(c.randomPercent);
        DamageManager::Settings s = DamageManager::settings();
        s.tankRest = c.tankRest;
        DamageManager::setSettings(s);
        Need need = shot(a, 100);
        need.restraint = c.restraint;
        need.bonusVsTank = c.bonusVsTank;
        t->getFinalProps()[PROP_DEF_RESTRAINT] = c.defence23;
        t->getFinalProps()[PROP_DEF_COMMON] = c.defCommon;
        // In rows without a random part the 10 goes to a later roll, which does no harm because
        // the shot has no critical chance.
        gRolls = {99, 10};  // no dodge; the random part's roll when there is one
        EXPECT_EQ(damageOf(need, a, t), c.damage) << c.name;
    }
    config->damageValue = 0;
}

// A unit's shot: its properties, the flags and the skill it fires.
class PrepareTest : public test_support::UnitFixture {
protected:
    void SetUp() override {
        // Has to be added before open(), which reads the ini.
        battle.ini += "SkillSoundStartBlue=2\n";
        ASSERT_NO_FATAL_FAILURE(open());
        DamageManager::setRollSource(&drivenRoll);
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        // The skills need a bullet, since prepare returns null for one without it.
        for (int id : {test_support::kAttackSkill, test_support::kEveryFourth})
            config->getSkillCfg(id)->bullet = &bullet;
    }
    // The skill configs belong to the shared config manager, while the bullet is a member of this
    // fixture. The pointers are cleared so that they do not dangle once the fixture is gone.
    void TearDown() override {
        DamageManager::setRollSource(nullptr);
        gRolls.clear();
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        for (int id : {test_support::kAttackSkill, test_support::kEveryFourth})
            config->getSkillCfg(id)->bullet = nullptr;
    }
    BulletConfig bullet;
    BuffConfig buff;
};

TEST_F(PrepareTest, AUnitsShotCopiesItsPropertiesAndSetsItsFlags) {
    // The aim check is inclusive: an aim of 0.5 hits on a roll of 50 and misses on 51. The
    // artillery row takes the worst case, aim 0 with roll 99, and still has no miss flag.
    struct Case {
        const char* name;
        int tankId;
        float aim;
        long roll;  // the aim roll
        float attack;
        bool firstShot;  // still to come
        bool skillBuff;
        int flags;
        float needAttack;
    } const cases[] = {
        {"first shot of a tank aiming true", test_support::kTankId, 1, 99, 50, true, false,
         Need::FLAG_UNIT | Need::FLAG_FIRST_ATTACK, 50},
        {"a later shot", test_support::kTankId, 1, 99, 50, false, false, Need::FLAG_UNIT, 50},
        {"a roll above the aim misses", test_support::kTankId, 0.5f, 51, 50, false, false,
         Need::FLAG_UNIT | Need::FLAG_MISS, 50},
        {"a roll at the aim hits", test_support::kTankId, 0.5f, 50, 50, false, false,
         Need::FLAG_UNIT, 50},
        {"artillery never misses", test_support::kCannonId, 0, 99, 50, false, false,
         Need::FLAG_UNIT, 50},
        {"an attack below 1 is 1", test_support::kTankId, 1, 99, 0.5f, false, false,
         Need::FLAG_UNIT, 1},
        {"a skill with a buff", test_support::kTankId, 1, 99, 50, false, true,
         Need::FLAG_UNIT | Need::FLAG_BUFF, 50},
    };
    SkillConfig* attack =
        utils::ConfigManager::getInstance()->getSkillCfg(test_support::kAttackSkill);
    int column = 2;
    for (const Case& c : cases) {
        _BaseTank* u = place(1, c.tankId, column, 20);
        ASSERT_NE(u, nullptr) << c.name;
        std::vector<float>& p = u->getFinalProps();
        // The values all differ, so a property copied into the wrong field fails the comparison
        // below.
        p[PROP_AIM] = c.aim;
        p[PROP_ATK] = c.attack;
        p[PROP_RANGE] = 4;
        p[PROP_PIERCE] = 7;
        p[PROP_HIT] = 0.25f;
        p[PROP_JUMP] = 0.1f;
        p[PROP_DAMAGE_RANGE] = 1.5f;
        p[PROP_REST] = 3;
        p[PROP_REST_COMMON] = 110;
        p[PROP_REST_ANTI] = 120;
        p[PROP_REST_ARTILLERY] = 130;
        p[PROP_DAMAGE_PERCENT] = 90;
        // A newly placed unit has its first shot still to come; clearing the state stands for a
        // unit that has already fired.
        if (!c.firstShot) u->disableState(battlefield::tank::STATE_FIRST_SHOT);
        attack->buff = c.skillBuff ? &buff : nullptr;
        gRolls = {c.roll};
        Need need;
        EXPECT_EQ(DamageManager::prepare(u, need), attack) << c.name;
        EXPECT_EQ(need.flags, c.flags) << c.name;
        EXPECT_FLOAT_EQ(need.attack, c.needAttack) << c.name;
        EXPECT_EQ(need.source, u) << c.name;
        EXPECT_EQ(need.skill, attack) << c.name;
        EXPECT_EQ(need.level, 1) << c.name;
        EXPECT_EQ(std::make_pair(need.originX, need.originY),
                  std::make_pair(static_cast<float>(column), 20.0f))
            << c.name;
        // Compared as one list, in the order the properties were set above apart from the aim and
        // attack; the hit property arrives as the critical chance and the jump as the dodge.
        EXPECT_EQ(
            (std::vector<float>{need.range, need.pierce, need.critical, need.dodge,
                                need.damageRange, need.restraint, need.bonusVsTank,
                                need.bonusVsAntiTank, need.bonusVsArtillery, need.damagePercent}),
            (std::vector<float>{4, 7, 0.25f, 0.1f, 1.5f, 3, 110, 120, 130, 90}))
            << c.name;
        ++column;
    }
    // The config outlives the fixture's buff, so the pointer is taken back.
    attack->buff = nullptr;
}

// Every prepared shot counts towards the side's skill sounds, with the
// skill it fires: one in three ("SkillSoundRand" 3), the second of each
// three ("SkillSoundStartBlue" 2). Of six shots the fifth is the special
// skill, used up by it, and the only one with a sound.
TEST_F(PrepareTest, EveryPreparedShotCountsForTheSkillSoundAndASpecialShotUsesTheSkillUp) {
    _BaseTank* u = place(1, test_support::kTankId, 5, 20, test_support::kEveryFourth);
    ASSERT_NE(u, nullptr);
    u->getFinalProps()[PROP_AIM] = 1;
    std::vector<int> fired;
    std::vector<size_t> sounds;
    for (int shot = 1; shot <= 6; ++shot) {
        Need need;
        const SkillConfig* skill = DamageManager::prepare(u, need);
        ASSERT_NE(skill, nullptr);
        fired.push_back(skill->id);
        // A running total, not the sounds of this shot: the step from 0 to 1 at the fifth entry is
        // the one sound.
        sounds.push_back(played().size());
    }
    EXPECT_EQ(fired, (std::vector<int>{10, 10, 10, 10, 13, 10}));
    EXPECT_EQ(sounds, (std::vector<size_t>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(played(),
              (std::vector<std::string>{test_support::soundFile(test_support::kSkillSound)}));
    // It also matters for the next part: with the special skill not ready, prepare falls to the
    // attack skill, whose bullet is then removed.
    EXPECT_FALSE(u->getSkill()->isSkillOK());

    // Without a bullet the shot is not prepared: null, the descriptor reset.
    utils::ConfigManager::getInstance()->getSkillCfg(test_support::kAttackSkill)->bullet = nullptr;
    Need need;
    // A flag set beforehand shows that a refused shot clears what the caller left in the
    // descriptor.
    need.flags = Need::FLAG_UNIT;
    EXPECT_EQ(DamageManager::prepare(u, need), nullptr);
    EXPECT_EQ(need.flags, Need::FLAG_INITIAL);
    EXPECT_EQ(need.source, nullptr);
}

TEST(DamageRules, TheDodgeThresholdIsTheRoundedPercent) {
    EXPECT_EQ(DamageManager::dodgePercent(0.3f), 30);
    // The float nearest 0.29 lies just below it, so cutting off its exact hundredfold would give
    // 28; rounding gives 29.
    EXPECT_EQ(DamageManager::dodgePercent(0.29f), 29);
    EXPECT_EQ(DamageManager::dodgePercent(1.0f), 100);
    EXPECT_EQ(DamageManager::dodgePercent(0), 0);
}

}  // namespace
