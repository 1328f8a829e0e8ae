// The damage rules over units of the unit fixture and a roll source the
// tests drive: dodges, the negative-damage rule, defence-ignoring skills,
// critical and splash hits, the anti-tank and artillery factors, areas of
// units and commanders, and missed shots.
#include "battlefield/damage_manager.h"

#include <gtest/gtest.h>

#include <deque>

#include "battlefield/base_map.h"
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
long drivenRoll() {
    if (gRolls.empty()) return 99;
    const long r = gRolls.front();
    gRolls.pop_front();
    return r;
}

class DamageTest : public test_support::UnitFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(open());
        DamageManager::setRollSource(&drivenRoll);
        DamageManager::Settings s;
        s.tankDefAdd = 1;
        s.antiAtkAdd = 0.1f;
        s.antiAtkFirstRat = 0.5f;
        s.artilleryDamage = 2;
        DamageManager::setSettings(s);
        skill.value = {0, 0};
        skill.bullet = &bullet;
    }
    void TearDown() override {
        DamageManager::setRollSource(nullptr);
        gRolls.clear();
    }

    // A unit with neutral factors: defence def, no dodge, range 4.
    _BaseTank* unit(int team, int tankId, int i, int j, float def = 0) {
        _BaseTank* u = place(team, tankId, i, j);
        if (u == nullptr) return nullptr;
        std::vector<float>& p = u->getFinalProps();
        p[PROP_DEF] = def;
        p[PROP_JUMP] = 0;
        p[PROP_DEF_RESTRAINT] = 100;
        p[PROP_DEF_COMMON] = p[PROP_DEF_ANTI] = p[PROP_DEF_ARTILLERY] = 100;
        p[PROP_DEF_GENERAL] = 0;
        return u;
    }
    // The attacker's shot of attack atk, with neutral bonuses.
    Need shot(_BaseTank* attacker, float atk) {
        Need need;
        need.source = attacker;
        need.skill = &skill;
        need.flags = Need::FLAG_UNIT;
        need.level = 1;
        need.attack = atk;
        need.damagePercent = 100;
        need.bonusVsTank = need.bonusVsAntiTank = need.bonusVsArtillery = 100;
        need.originX = static_cast<float>(attacker->getNode()->i);
        need.originY = static_cast<float>(attacker->getNode()->j);
        return need;
    }
    int damageOf(const Need& need, _BaseTank* attacker, _BaseTank* target, int* code = nullptr,
                 MapNode* centre = nullptr) {
        int damage = -1;
        const int c = DamageManager::getDamage(need, centre ? centre : target->getNode(), attacker,
                                               target, damage);
        if (code != nullptr) *code = c;
        return damage;
    }

    SkillConfig skill;
    BulletConfig bullet;
};

TEST_F(DamageTest, AJumpOfPointThreeDodgesExactlyThirtyRollsOfAHundredAndIsNeverHit) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 17);
    t->getFinalProps()[PROP_JUMP] = 0.3f;
    int dodged = 0;
    for (long r = 0; r < 100; ++r) {
        gRolls = {r};
        const int hp = t->getHP();
        const int damage = DamageManager::attack(shot(a, 1), t->getNode(), t);
        if (damage == 0) {
            ++dodged;
            EXPECT_EQ(t->getHP(), hp) << r;
        } else {
            EXPECT_EQ(t->getHP(), hp - damage) << r;
        }
    }
    EXPECT_EQ(dodged, 30);
    gRolls = {29};
    int code = -1;
    EXPECT_EQ(damageOf(shot(a, 10), a, t, &code), 0);
    EXPECT_EQ(code, DamageManager::HIT_DODGED);
}

TEST_F(DamageTest, DamageBelowZeroBecomesFiveToFourteenAndExactlyZeroStaysZero) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 17, 50);
    for (long r = 0; r < 10; ++r) {
        gRolls = {99, r};  // the dodge, then the replacement
        EXPECT_EQ(damageOf(shot(a, 10), a, t), 5 + r);
    }
    EXPECT_EQ(damageOf(shot(a, 50), a, t), 0);
    // Pierce takes from the defence.
    Need pierced = shot(a, 50);
    pierced.pierce = 20;
    EXPECT_EQ(damageOf(pierced, a, t), 20);
}

TEST_F(DamageTest, ASkillOfKindThirteenIgnoresDefence) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 17, 50);
    EXPECT_EQ(damageOf(shot(a, 100), a, t), 50);
    skill.kind = 13;
    EXPECT_EQ(damageOf(shot(a, 100), a, t), 100);
}

TEST_F(DamageTest, ACriticalSplashReportsFiveWithTheDoubledReducedAmount) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 16);
    bullet.splashPercent = 40;
    Need need = shot(a, 100);
    need.critical = 1;
    int code = -1;
    // One cell from the impact: 2 x 100 x 0.6.
    EXPECT_EQ(damageOf(need, a, t, &code, battle.map->getNode(5, 17)), 120);
    EXPECT_EQ(code, DamageManager::HIT_SPLASH);
    EXPECT_EQ(damageOf(need, a, t, &code), 200);
    EXPECT_EQ(code, DamageManager::HIT_CRITICAL);
}

TEST_F(DamageTest, ASplashThreeCellsOutAtFallOffFortyDealsNothingAndHitsNothing) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 25);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 14);
    bullet.splashPercent = 40;
    const int hp = t->getHP();
    EXPECT_EQ(DamageManager::attack(shot(a, 100), battle.map->getNode(5, 17), t), 0);
    EXPECT_EQ(t->getHP(), hp);
    EXPECT_EQ(damageOf(shot(a, 100), a, t, nullptr, battle.map->getNode(5, 16)), 20);
}

TEST_F(DamageTest, AnAntiTankGunCloseInDealsMoreAndItsFirstShotIsScaled) {
    _BaseTank* a = unit(1, test_support::kAntiTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 18);
    Need need = shot(a, 100);
    need.range = 5;
    EXPECT_EQ(damageOf(need, a, t), 130);  // range 5 at 2 cells, 0.1 a cell
    need.flags |= Need::FLAG_FIRST_ATTACK;
    EXPECT_EQ(damageOf(need, a, t), 65);
    need.range = 2;
    need.flags = Need::FLAG_UNIT;
    EXPECT_EQ(damageOf(need, a, t), 100);
}

TEST_F(DamageTest, ArtilleryDamageAppliesWithinTheTargetsOwnRangeAndNeverAgainstArtillery) {
    _BaseTank* a = unit(1, test_support::kCannonId, 5, 20);
    _BaseTank* near = unit(2, test_support::kTankId, 5, 17);
    _BaseTank* far = unit(2, test_support::kTankId, 6, 16);
    _BaseTank* gun = unit(2, test_support::kCannonId, 4, 17);
    for (_BaseTank* t : {near, far, gun}) t->getFinalProps()[PROP_RANGE] = 3;
    EXPECT_EQ(damageOf(shot(a, 100), a, near), 200);  // distance 3
    EXPECT_EQ(damageOf(shot(a, 100), a, far), 100);   // distance 4.1, truncated 4
    EXPECT_EQ(damageOf(shot(a, 100), a, gun), 100);
}

TEST_F(DamageTest, AMovingTankTakesTheMovingFactorAndAReductionByAttackerCuts) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 20);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 17);
    DamageManager::Settings s = DamageManager::settings();
    s.tankDefAdd = 0.5f;
    DamageManager::setSettings(s);
    t->enableState(battlefield::tank::STATE_MOVING);
    EXPECT_EQ(damageOf(shot(a, 100), a, t), 50);
    t->disableState(battlefield::tank::STATE_MOVING);
    EXPECT_EQ(damageOf(shot(a, 100), a, t), 100);
}

TEST_F(DamageTest, ACommanderAreaOfFourHundredHitsAFiveByFiveSquare) {
    bullet.strikeRange = 400;
    skill.value = {100, 0};
    GeneralSet general;
    general.side = 1;
    general.skill = &skill;
    general.skillLevel = 1;
    general.skillPercent = 100;
    Need need;
    DamageManager::prepare(&general, need);
    EXPECT_FLOAT_EQ(need.damageRange, 2);
    std::vector<std::pair<_BaseTank*, bool>> targets;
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
    EXPECT_EQ(hit, 25);
}

TEST_F(DamageTest, AMissedAreaShotStillDamagesButAMissedSingleShotOnlyShowsTheMiss) {
    _BaseTank* a = unit(1, test_support::kTankId, 5, 25);
    _BaseTank* t = unit(2, test_support::kTankId, 5, 15);
    _BaseTank* friendOf = unit(1, test_support::kTankId, 6, 15);
    Need need = shot(a, 100);
    need.flags |= Need::FLAG_MISS;
    engine::Retained<engine::Node> projectile(engine::Node::create());
    projectile->setPosition(t->getNode()->getNodePosition());
    DamageManager::dealDamage(battle.map, t->getNode(), projectile.get(), need);
    EXPECT_EQ(t->getHP(), t->getMaxHP());
    need.damageRange = 1.5f;
    DamageManager::dealDamage(battle.map, t->getNode(), projectile.get(), need);
    EXPECT_EQ(t->getHP(), t->getMaxHP() - 100);
    EXPECT_EQ(friendOf->getHP(), friendOf->getMaxHP());  // friends are skipped
}

TEST_F(DamageTest, MissingFactorsAreNamedInOneWarningAtTheBattlesStart) {
    EXPECT_EQ(battle.h.log().count("damage factors missing"), 1);
    EXPECT_TRUE(battle.h.log().contains("TankDefAdd, AntiAtkFirstRat, ArtilleryDamage"));
}

TEST(DamageRules, TheDodgeThresholdIsTheRoundedPercent) {
    EXPECT_EQ(DamageManager::dodgePercent(0.3f), 30);
    EXPECT_EQ(DamageManager::dodgePercent(0.29f), 29);
    EXPECT_EQ(DamageManager::dodgePercent(1.0f), 100);
    EXPECT_EQ(DamageManager::dodgePercent(0), 0);
}

}  // namespace
