// Projectiles over the unit fixture's battle: the factory's clock and pools,
// a bullet's straight flight and explosion, missed shots, a missile's arc
// and smoke, and shots that cannot fly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "../tank/unit_fixture.h"
#include "battlefield/bullet/bullet.h"
#include "battlefield/bullet/bullet_factory.h"
#include "battlefield/bullet/ellipse.h"
#include "battlefield/bullet/missile.h"
#include "battlefield/damage_manager.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/sprite_frame.h"
#include "utils/config/army_tables.h"
#include "utils/config/unit_tables.h"

namespace {

using battlefield::DamageManager;
using battlefield::MapNode;
using battlefield::bullet::_Bullet;
using battlefield::bullet::BulletFactory;
using battlefield::bullet::Missile;
using battlefield::tank::_BaseTank;

// These four ids are repeated as text in the skill rows that the fixture's constructor adds, so a
// change here needs the same change there.
constexpr int kShellSkill = 40;      // a bullet of speed 30, no area
constexpr int kArcSkill = 41;        // a missile's bullet of speed 40
constexpr int kBareSkill = 42;       // no bullet
constexpr int kExplodingSkill = 43;  // speed 30, the fixture effect as explosion
// Tank rows firing those skills.
constexpr int kShellTank = 50, kArcCannon = 51, kBareTank = 52, kExplodingTank = 53;
// Type 2 in the rows below, as against type 1 for the tanks: it fires the same skill as
// kShellTank, so the muzzle test compares the two kinds of unit with the same bullet.
constexpr int kShellGun = 54;  // an anti-tank gun firing shells

// A fixed roll takes chance out of a shot: with aim 0.5 it makes the shot miss, while with aim 1
// and no jump on the target the shot still hits.
long rollNinetyNine() { return 99; }

// The constructor only collects table rows and ini text; SetUp writes them out, opens the battle
// and fetches the factory. A derived fixture can therefore still change the settings in its own
// constructor, which runs before SetUp. Tests then fire through the factory and either run engine
// frames, which go through the factory's clock, or call its onUpdate themselves.
class ProjectileTest : public test_support::UnitFixture {
protected:
    ProjectileTest() {
        // MissileHeightTest searches for the height line by its exact text, newline included, so
        // the two must stay alike.
        battle.ini += "BulletCfg=config/BulletCfg.txt\nMissileHeightRatios=4\n";
        skills.push_back({{"id", "40"}, {"kind", "0"}, {"bullet", "1"}});
        skills.push_back({{"id", "41"}, {"kind", "0"}, {"bullet", "2"}});
        skills.push_back({{"id", "42"}, {"kind", "0"}});
        skills.push_back({{"id", "43"}, {"kind", "0"}, {"bullet", "3"}});
        // The ids are what the skills' bullet cells refer to. Only bullet 3 has an explosion
        // effect; shots with the other two end as soon as they arrive.
        bullets = {{{"id", "1"}, {"speed", "30"}},
                   {{"id", "2"}, {"speed", "40"}},
                   {{"id", "3"}, {"speed", "30"}, {"explosionEffects", "1"}}};
        // Each tuple is tank id, unit type and skill. The type decides the path a shot takes: type
        // 3 launches a missile, types 1 and 2 a bullet.
        for (auto [id, type, skill] :
             {std::tuple{kShellTank, 1, kShellSkill}, std::tuple{kArcCannon, 3, kArcSkill},
              std::tuple{kBareTank, 1, kBareSkill}, std::tuple{kExplodingTank, 1, kExplodingSkill},
              std::tuple{kShellGun, 2, kShellSkill}}) {
            test_support::TableRow row = tank(id, type, 0);
            // The skill is replaced inside the finished row, found by its column name; a row
            // without that column would pass through unchanged.
            for (auto& [name, value] : row)
                if (name == "skill") value = std::to_string(skill);
            tanks.push_back(row);
        }
        // The smoke frames are put into the frame cache by name, numbered from 1, so no art
        // package has to hold them.
        for (int n = 1; n <= 9; ++n) smoke("bullet_yanwu1_%04d.png", n);
        for (int n = 1; n <= 4; ++n) smoke("bullet_yanwu2_%04d.png", n);
    }
    // The roll source is set on the class and not on an object, so one left in place would carry
    // over into the next test.
    ~ProjectileTest() override { DamageManager::setRollSource(nullptr); }

    void SetUp() override {
        battle.data.emplace_back("config/BulletCfg.txt",
                                 test_support::tableText("BulletCfg", bullets));
        ASSERT_TRUE(battle.h.writablePath().size() > 0);
        // A fatal failure inside openWithBullets leaves only that function; this wrapper makes
        // SetUp stop as well instead of going on with a battle that did not open.
        ASSERT_NO_FATAL_FAILURE(openWithBullets());
        factory = BulletFactory::getInstance();
        // An enemy far away keeps the battle going.
        ASSERT_NE(place(2, test_support::kTankId, 18, 0), nullptr);
    }

    // Completes the tables, opens the battle over them, loads the configs and starts the stage, in
    // that order. Bullets load before skills and skills before tanks, following the references: a
    // tank row names a skill, and a skill row names a bullet.
    void openWithBullets() {
        battle.data.emplace_back("config/TankCfg.txt", test_support::tableText("TankCfg", tanks));
        battle.data.emplace_back("config/SkillCfg.txt",
                                 test_support::tableText("SkillCfg", skills));
        battle.data.emplace_back("config/SoundCfg.txt",
                                 test_support::tableText("SoundCfg", sounds));
        ASSERT_NO_FATAL_FAILURE(battle.open());
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadSoundCfg());
        ASSERT_TRUE(config->loadBulletCfg());
        ASSERT_TRUE(config->loadSkillCfg());
        ASSERT_TRUE(config->loadTankCfg());
        game::tank::TankManager::getInstance();
        battle.map->runWithMap(1, test_support::kUnitStage);
    }

    // The pattern is a printf format that must take exactly one int. The frame registered is an
    // empty one, since these tests need the name to be found and not a picture.
    static void smoke(const char* pattern, int n) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, n);
        engine::SpriteFrameCache::instance().addSpriteFrame(engine::SpriteFrame::create(), name);
    }

    // A unit whose shots use that skill and always hit the cell aimed at.
    _BaseTank* shooter(int tankId, int i, int j) {
        _BaseTank* unit = place(1, tankId, i, j);
        if (unit == nullptr) return nullptr;
        unit->getFinalProps()[PROP_AIM] = 1;
        return unit;
    }
    // The newest live bullet, or null when none is live. Missiles are kept in a list of their own
    // and never show up here. A shot that cannot fly is not in the list either, so after such a
    // shot this gives an earlier bullet or null.
    _Bullet* lastBullet() const {
        return factory->getBullets()->count()
                   ? static_cast<_Bullet*>(factory->getBullets()->lastObject())
                   : nullptr;
    }

    std::vector<test_support::TableRow> bullets;
    BulletFactory* factory = nullptr;
};

TEST_F(ProjectileTest, TheClockStepsEveryThirdFrameAt60HzAndEveryFrameAt10HzWithoutCatchingUp) {
    _BaseTank* unit = shooter(kShellTank, 5, 20);
    ASSERT_NE(unit, nullptr);
    factory->fire(unit, 5, 2);  // far away: flies for a long time
    _Bullet* bullet = lastBullet();
    ASSERT_NE(bullet, nullptr);
    // The numbers of the frames on which the bullet moved. The list expected begins with 1 because
    // the first frame after the shot already makes a step; the next ones follow three frames
    // apart.
    std::vector<int> stepped;
    for (int frame = 1; frame <= 10; ++frame) {
        const float before = bullet->getTravelled();
        battle.h.frame();
        if (bullet->getTravelled() != before) stepped.push_back(frame);
    }
    EXPECT_EQ(stepped, (std::vector<int>{1, 4, 7, 10}));

    // One frame now lasts as long as six did before, time enough for two steps at the earlier
    // pace. Still each frame makes a single step of 30, so three frames add 90 and not 180.
    battle.h.setFrameStep(0.1);
    const float before = bullet->getTravelled();
    battle.h.frames(3);
    EXPECT_FLOAT_EQ(bullet->getTravelled(), before + 3 * 30);
}

TEST_F(ProjectileTest,
       ABulletFliesItsSpeedPerStepAndExplodesOnItsTargetPointOnTheStepThatPassesIt) {
    _BaseTank* unit = shooter(kShellTank, 5, 20);
    factory->fire(unit, 5, 17);
    // The bullet leaves its layer and the live list on arrival; this reference keeps it valid for
    // the checks after that.
    engine::Retained<_Bullet> bullet(lastBullet());
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet->getParent(), battle.map->getBulletLayer());
    const engine::Point start = bullet->getPosition();
    const engine::Point target = battle.map->getNode(5, 17)->getNodePosition();
    const float distance = engine::Point::distance(start, target);
    // The step that passes the target is the last one. For a distance of 100, three steps reach 90
    // and the fourth would reach 120, so floor(100 / 30) + 1 = 4.
    const int steps = static_cast<int>(std::floor(distance / 30)) + 1;
    for (int k = 1; k < steps; ++k) {
        // Calling the factory directly with a whole second gives exactly one step per call,
        // whatever the engine's frame rate.
        factory->onUpdate(1);
        EXPECT_FALSE(bullet->isFinished()) << k;
        EXPECT_NEAR(engine::Point::distance(start, bullet->getPosition()), 30.0f * k, 0.01f);
    }
    factory->onUpdate(1);
    EXPECT_TRUE(bullet->isFinished());
    // The last step would overshoot, so the bullet is put on the target point itself; the
    // comparison is exact for that reason.
    EXPECT_EQ(bullet->getPosition(), target);
    // No explosion effect: it ends at once and the bullet waits in the pool.
    EXPECT_EQ(bullet->getParent(), nullptr);
    EXPECT_EQ(factory->getBullets()->count(), 0u);
    EXPECT_EQ(factory->getBulletPool()->count(), 1u);
}

TEST_F(ProjectileTest, ABulletHandedBackInsideItsExplosionEndHoldsItselfUntilTheCallbackReturns) {
    _BaseTank* unit = shooter(kExplodingTank, 5, 20);
    // Five is also the number the pool keeps, so every one of these bullets can be found there at
    // the end.
    for (int k = 0; k < 5; ++k) factory->fire(unit, 5, 19);  // fills the pool afterwards
    _Bullet* bullet = lastBullet();
    ASSERT_NE(bullet, nullptr);
    battle.h.advance(0.5);
    EXPECT_TRUE(bullet->isFinished());
    // Being finished means only that the flight is over. The hand-back waits for the end of the
    // explosion effect, so more time has to pass before the lists are counted.
    battle.h.advance(1);
    EXPECT_EQ(factory->getBullets()->count(), 0u);
    EXPECT_EQ(factory->getBulletPool()->count(), 5u);
}

TEST_F(ProjectileTest, AMissedShotLandsOnAFreeNeighbourOrElseOnItsOwnCell) {
    _BaseTank* unit = shooter(kShellTank, 5, 20);
    // Replaces the sure hit that shooter() sets up; together with the roll of 99 this makes the
    // shot miss.
    unit->getFinalProps()[PROP_AIM] = 0.5f;
    _BaseTank* target = place(2, test_support::kTankId, 5, 15);
    ASSERT_NE(target, nullptr);
    DamageManager::setRollSource(&rollNinetyNine);
    factory->fire(unit, 5, 15);
    _Bullet* bullet = lastBullet();
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(bullet->getDamageNeed().isMiss());
    // The landing cell is already settled when the shot is fired, so it can be read before any
    // frame has run.
    MapNode* landing = bullet->getTargetNode();
    EXPECT_NE(landing, battle.map->getNode(5, 15));
    EXPECT_LE(std::abs(landing->i - 5), 1);
    EXPECT_LE(std::abs(landing->j - 15), 1);
    EXPECT_EQ(landing->unit, nullptr);
    const int hp = target->getHP();
    battle.h.advance(2);
    EXPECT_EQ(target->getHP(), hp);

    // Every neighbour taken: the shot falls on its own cell, and still misses.
    for (int x = 4; x <= 6; ++x)
        for (int y = 14; y <= 16; ++y)
            if (battle.map->getNode(x, y)->unit == nullptr) place(2, test_support::kTankId, x, y);
    factory->fire(unit, 5, 15);
    EXPECT_EQ(lastBullet()->getTargetNode(), battle.map->getNode(5, 15));
    battle.h.advance(2);
    // This time the shot lands on the very cell where the target stands. Unchanged hit points show
    // that the miss decided at firing still holds on arrival.
    EXPECT_EQ(target->getHP(), hp);
}

TEST_F(ProjectileTest, AShotThatHitsDamagesTheUnitOnTheTargetCell) {
    _BaseTank* unit = shooter(kShellTank, 5, 20);
    _BaseTank* target = place(2, test_support::kTankId, 5, 17);
    // Default settings are put in explicitly, so the outcome does not depend on what was set
    // before.
    DamageManager::Settings settings;
    DamageManager::setSettings(settings);
    DamageManager::setRollSource(&rollNinetyNine);  // no dodge, no critical
    target->getFinalProps()[PROP_JUMP] = 0;
    target->getFinalProps()[PROP_DEF] = 0;
    unit->getFinalProps()[PROP_DAMAGE_PERCENT] = 100;
    const int hp = target->getHP();
    factory->fire(unit, 5, 17);
    battle.h.advance(2);
    // Only the loss of hit points is checked, not its amount, so the damage formula can change
    // without breaking this test.
    EXPECT_LT(target->getHP(), hp);
}

// A shell leaves from the centre of its shooter's cell, moved by the
// muzzle: a tank's from its turret (turret frame), another unit's from its
// chassis with the fire offset (chassis frame); a point per frame replaces
// the ellipse, and for other units the offset too.
TEST_F(ProjectileTest, AShellLeavesFromTheMuzzleOfTheTurretOrTheChassis) {
    DamageManager::setRollSource(&rollNinetyNine);
    // The 3 and 4 come back below as the muzzle offset; both places must agree.
    utils::ConfigManager::getInstance()->getSkillCfg(kShellSkill)->fireEffect = {0, 3, 4};
    struct Case {
        const char* name;
        int tankId;
        bool pointList;
    } const cases[] = {
        {"a tank", kShellTank, false},
        {"a tank with a point per frame", kShellTank, true},
        {"an anti-tank gun", kShellGun, false},
        {"an anti-tank gun with a point per frame", kShellGun, true},
    };
    // Earlier shooters stay on the map, so each case gets its own column: 2, 5, 8 and 11.
    int column = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _BaseTank* unit = shooter(c.tankId, column, 20);
        ASSERT_NE(unit, nullptr);
        auto* config = const_cast<TankConfig*>(unit->getConfig());
        // The expected values below repeat what this call sets up: an ellipse of 10 by 6, a fire
        // offset of (2, -5) or a list filled from muzzlePoint.
        setMuzzle(config, c.pointList);
        battlefield::tank::component::Body* body = unit->getBody();
        // Only the turret is turned, which leaves it on frame 8 and the chassis on 28. A shot that
        // used the wrong one of the two would start from a visibly different point.
        body->getTurret()->rotate(8 * battlefield::tank::component::kFrameDegrees);
        const bool tank = c.tankId == kShellTank;
        const int frame = tank ? 8 : 28;  // the turret's, or the chassis' start facing
        const engine::Point muzzle{3, 4};
        engine::Point offset =
            tank ? body->getTurret()->getPosition() + muzzle
                 : body->getChassis()->getPosition() + muzzle + engine::Point{2, -5};
        // Traced for the tank: frame 8 is 90 degrees, which on this ellipse is the point (0, -6).
        // With the muzzle (3, 4) the shell starts at (3, -2) from the turret's position, counted
        // from the centre of the cell.
        engine::Point point = battlefield::bullet::ellipseRotationToPos(
            10, 6, battlefield::bullet::ellpiseIdToRotation(frame));
        if (c.pointList) {
            point = test_support::muzzlePoint(frame);
            if (!tank) offset = engine::Point::Zero;
        }
        factory->fire(unit, column, 10);
        _Bullet* shell = lastBullet();
        ASSERT_NE(shell, nullptr);
        // No frame has run since the shot, so this is still the launch point.
        EXPECT_EQ(shell->getPosition(), point + offset + unit->getNode()->getNodePosition());
        // The list was written into the unit's config, so it is emptied again before the next
        // case.
        config->firePoints.clear();
        column += 3;
    }
}

TEST_F(ProjectileTest, TheSixthBulletHandedBackWhileFiveWaitIsReleased) {
    _BaseTank* unit = shooter(kShellTank, 5, 20);
    std::vector<engine::Retained<_Bullet>> held;
    // These bullets are created without being fired: they count as live but do not fly, which
    // leaves the test in control of when each goes back.
    for (int k = 0; k < 6; ++k) held.emplace_back(factory->createBullet(unit));
    EXPECT_EQ(factory->getBullets()->count(), 6u);
    for (auto& bullet : held) factory->destoryBullet(bullet.get());
    EXPECT_EQ(factory->getBullets()->count(), 0u);
    EXPECT_EQ(factory->getBulletPool()->count(), 5u);
    EXPECT_FALSE(factory->getBulletPool()->containsObject(held[5].get()));
    // Any release still pending in the pool of the engine has to happen first; only then does the
    // count show who really holds the bullet.
    battle.h.drainPool();
    EXPECT_EQ(held[5]->retainCount(), 1u);  // ours alone
    // The pool gives its last one first.
    EXPECT_EQ(factory->createBullet(unit), held[4].get());
}

TEST_F(ProjectileTest, AShotWithoutABulletOrOffTheGridIsHandedBackAtOnce) {
    _BaseTank* bare = shooter(kBareTank, 5, 20);
    factory->fire(bare, 5, 15);
    EXPECT_EQ(factory->getBullets()->count(), 0u);
    // Even a shot without a bullet config takes a bullet object, which goes straight on to the
    // pool.
    EXPECT_EQ(factory->getBulletPool()->count(), 1u);
    _BaseTank* unit = shooter(kShellTank, 6, 20);
    factory->fire(unit, -1, 15);
    EXPECT_EQ(factory->getBullets()->count(), 0u);
    EXPECT_EQ(battle.map->getBulletLayer()->getChildrenCount(), 0u);
}

TEST_F(ProjectileTest, APausedBattleStepsNoProjectile) {
    _BaseTank* unit = shooter(kShellTank, 5, 20);
    factory->fire(unit, 5, 2);
    _Bullet* bullet = lastBullet();
    battle.map->pause();
    battle.h.frames(10);
    // Not even the step that normally comes on the first frame after a shot is made during the
    // pause.
    EXPECT_EQ(bullet->getTravelled(), 0);
    battle.map->play();
    battle.h.frame();
    // Exactly one step: the ten paused frames are not made up for.
    EXPECT_EQ(bullet->getTravelled(), 30);
}

TEST_F(ProjectileTest,
       ArtilleryFiresAMissileWhosePuffsEveryTenthAreLargeAndWhichLeavesAfterItsLastPuff) {
    _BaseTank* unit = shooter(kArcCannon, 5, 25);
    factory->fire(unit, 5, 5);
    ASSERT_EQ(factory->getMissiles()->count(), 1u);
    EXPECT_EQ(factory->getBullets()->count(), 0u);
    // The missile is handed back to the factory during the test, so it is held here while its
    // state is read.
    engine::Retained<Missile> missile(static_cast<Missile*>(factory->getMissiles()->lastObject()));
    std::vector<int> large;
    int lastCount = 0;
    while (!missile->isFinished()) {
        factory->onUpdate(1.0f / 60);
        engine::Array* puffs = missile->getFires();
        // getFireCount counts all puffs made so far, while the array holds those still playing. A
        // rise in the count means that the last one in the array is new.
        if (missile->getFireCount() > lastCount && puffs->count() > 0) {
            auto* newest = static_cast<Missile::Fire*>(puffs->lastObject());
            // The count less one is the puff's index from 0, so the tenth puff is recorded as 9.
            if (newest->isLarge()) large.push_back(missile->getFireCount() - 1);
            lastCount = missile->getFireCount();
        }
        EXPECT_LE(puffs->count(), Missile::kLivePuffs + 1);
        // Ends the loop with a failure if the missile keeps making puffs without ever arriving.
        ASSERT_LT(missile->getFireCount(), 200);
    }
    ASSERT_GE(large.size(), 1u);
    // Large puffs are expected at 9, 19, 29 and so on, with none missing and none in between.
    for (size_t k = 0; k < large.size(); ++k) EXPECT_EQ(large[k], static_cast<int>(10 * k + 9));
    // The explosion has ended (no effect), the puffs still play: the missile stays.
    EXPECT_TRUE(missile->isEnded());
    EXPECT_GT(missile->getFires()->count(), 0u);
    EXPECT_EQ(missile->getParent(), battle.map->getBulletLayer());
    // The limit keeps the test from hanging if the missile never leaves; the check after the loop
    // then fails.
    for (int k = 0; k < 100 && missile->getParent() != nullptr; ++k) factory->onUpdate(1.0f / 60);
    EXPECT_EQ(missile->getParent(), nullptr);
    EXPECT_EQ(factory->getMissilePool()->count(), 1u);
}

TEST_F(ProjectileTest, TheResetTakesEveryProjectileOffTheMap) {
    _BaseTank* unit = shooter(kShellTank, 5, 20);
    factory->fire(unit, 5, 2);
    _BaseTank* cannon = shooter(kArcCannon, 8, 25);
    factory->fire(cannon, 8, 2);
    // Both shots are aimed far away, so they are still in flight when the reset comes.
    battle.h.frames(4);
    battle.map->reset();
    EXPECT_EQ(factory->getBullets()->count(), 0u);
    EXPECT_EQ(factory->getMissiles()->count(), 0u);
    // The reset also drops the smoke that the factory keeps for its missiles, not just the
    // projectiles.
    EXPECT_EQ(factory->getSmallSmoke(), nullptr);
}

// Without a positive height ratio the missile flies the straight line from
// its launch to the target; with one it arcs off it.
class MissileHeightTest : public ProjectileTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The base constructor has already added the height line and SetUp has not yet run, so this is
    // the moment to change it. If the text is not found, replace() throws, so a mismatch cannot go
    // unnoticed.
    MissileHeightTest() {
        const std::string key = "MissileHeightRatios=4\n";
        battle.ini.replace(battle.ini.find(key), key.size(),
                           std::string("MissileHeightRatios=") + GetParam() + "\n");
    }
    // The largest distance of a shell position from the line through the first
    // and the last position.
    float offLine() {
        _BaseTank* unit = shooter(kArcCannon, 5, 25);
        // The target lies in another column than the cannon.
        factory->fire(unit, 12, 5);
        engine::Retained<Missile> missile(
            static_cast<Missile*>(factory->getMissiles()->lastObject()));
        std::vector<engine::Point> path;
        for (int k = 0; k < 300 && !missile->isEnded(); ++k) {
            factory->onUpdate(1.0f / 60);
            // The shell is not there at every moment of the missile's life, so its position is
            // taken only while it exists.
            if (missile->getShell() != nullptr) path.push_back(missile->getShell()->getPosition());
        }
        // Fewer than three points say nothing about a curve. The -1 reports this to the caller,
        // whose ASSERT_GE turns it into a failure; ASSERT macros cannot be used in a function that
        // returns a value.
        if (path.size() < 3) return -1;
        const engine::Point a = path.front(), b = path.back();
        const float length = engine::Point::distance(a, b);
        float worst = 0;
        for (const engine::Point& p : path) {
            // The cross product divided by the length of the line is the distance of p from it.
            // With a = (0, 0), b = (100, 0) and p = (50, 30) it is 3000, and 3000 / 100 = 30.
            const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            worst = std::max(worst, std::fabs(cross) / length);
        }
        return worst;
    }
};

TEST_P(MissileHeightTest, OnlyAPositiveRatioArcs) {
    const float off = offLine();
    ASSERT_GE(off, 0);
    // The parameter is a C string, so it is wrapped in std::string to compare the text and not the
    // pointers.
    if (std::string(GetParam()) == "4")
        EXPECT_GT(off, 10);
    else
        EXPECT_LT(off, 0.5f);
}

// The values are the text put into the ini file. Zero and a negative number are both covered
// because either must give the straight line.
INSTANTIATE_TEST_SUITE_P(Ratios, MissileHeightTest, ::testing::Values("4", "0", "-2"));

// ---- geometry ----

TEST(ProjectileGeometry, EllipsePointsAtTheFourQuarters) {
    struct Case {
        float degrees, x, y;
    };
    // Y is negative at 90 degrees and positive at 270. Angles outside one turn wrap round: 450
    // gives the point of 90, and -90 that of 270.
    for (const Case& c : {Case{0, 40, 0}, Case{90, 0, -20}, Case{180, -40, 0}, Case{270, 0, 20},
                          Case{450, 0, -20}, Case{-90, 0, 20}}) {
        const engine::Point p = battlefield::bullet::ellipseRotationToPos(40, 20, c.degrees);
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.degrees;
        EXPECT_NEAR(p.y, c.y, 1e-4) << c.degrees;
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
    }
    for (int frame = 0; frame < 32; ++frame) {
        const engine::Point p = battlefield::bullet::ellipseRotationToPos(
            30, 15, battlefield::bullet::ellpiseIdToRotation(frame));
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y)) << frame;
    }
    // The angles are not even steps of 360 / 32 = 11.25 degrees. Frame 8 gives the same 90, but
    // frame 31 gives 353 instead of 348.75, so a plain multiplication cannot replace the mapping.
    EXPECT_EQ(battlefield::bullet::ellpiseIdToRotation(8), 90);
    EXPECT_EQ(battlefield::bullet::ellpiseIdToRotation(31), 353);
}

TEST(ProjectileGeometry, TheBezierPassesItsEndsAndBendsTowardItsControlPoint) {
    const engine::Point a{0, 0}, control{50, 100}, b{100, 0};
    EXPECT_EQ(Missile::bezierCurve(a, control, b, 0), a);
    EXPECT_EQ(Missile::bezierCurve(a, control, b, 1), b);
    // Halfway, the ends weigh a quarter each and the control point a half: x = 0 + 25 + 25 and y =
    // 0 + 50 + 0. The curve thus rises to half the control point's height and does not touch it.
    EXPECT_EQ(Missile::bezierCurve(a, control, b, 0.5f), engine::Point(50, 50));
}

}  // namespace
