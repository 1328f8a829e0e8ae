/*
 * Drives units of a running battle and checks what each action leaves behind: states, HP, posted
 * events, played sounds, scene children and grid cells. Test bodies go in a fixed order: extra
 * art, table rows or settings go into the fixture first, open() follows, place() puts units on
 * cells, and only then are units hit, moved or fired. Time moves on only through battle.h, so a
 * check with no advance in between sees the immediate effect of a call, and one after frames sees
 * the work of the updates. Listeners registered with listen() fill the posts list, which the tests
 * compare whole, so an extra or a missing event fails as well. Several tests write straight into
 * config rows, cells or states to set up a case, and those that loop over cases undo or overwrite
 * such writes before the next one.
 */
#include "battlefield/tank/base_tank.h"

#include <gtest/gtest.h>

#include "battlefield/base_map.h"
#include "battlefield/bullet/effect.h"
#include "battlefield/bullet/ellipse.h"
#include "battlefield/skill/skill.h"
#include "battlefield/tank/tank_kinds.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/action.h"
#include "unit_fixture.h"
#include "utils/config/army_tables.h"
#include "utils/config/unit_tables.h"

namespace {

using namespace battlefield::tank;
using battlefield::BaseMap;
using test_support::UnitFixture;

// Units whose secondary explosion shows a wreck of its own sheet.
constexpr int kWreckTank = 50;

// Adds one tank kind with a second sprite sheet. The art and the row are added in the constructor
// because gtest builds the fixture before the test body runs, so they are in place when the body
// calls open().
class WreckTest : public UnitFixture {
protected:
    WreckTest() {
        battle.art.emplace_back("units/w.plist", frames({"units/wreck_"}, 32));
        battle.art.emplace_back("units/w.png", test_support::pngBytes(512, 16));
        test_support::TableRow row = tank(kWreckTank, 1, 0);
        row.push_back({"spriteSheet2", "units/w"});
        row.push_back({"deadEffectName", "units/wreck"});
        tanks.push_back(row);
    }
};

// Units with the target circle's pictures.
class BodyTest : public UnitFixture {
protected:
    BodyTest() {
        for (const char* picture : {"battle/target1.png", "battle/target2.png"})
            battle.art.emplace_back(picture, test_support::pngBytes(40, 20));
    }
};

// launches() starts from the count the unit already has, so earlier shots are left out. The times
// it returns come from the battle clock and are only as fine as the steps at which the condition
// is asked.
class UnitTest : public UnitFixture {
protected:
    // Frames until the unit has launched n shots; the launch times.
    std::vector<double> launches(_BaseTank* unit, int n) {
        std::vector<double> times;
        int seen = unit->getLaunchCount();
        // The condition does the recording as a side effect: each time it is asked, it compares
        // the launch count with the last one seen and notes the time on a change. Two launches
        // between two questions would give one entry.
        battle.h.advanceUntil(
            [&] {
                if (unit->getLaunchCount() != seen) {
                    seen = unit->getLaunchCount();
                    times.push_back(battle.h.now());
                }
                return static_cast<int>(times.size()) >= n;
            },
            60);
        // May hold fewer than n times when the limit of 60 ran out first, so callers assert the
        // size before they index into it.
        return times;
    }
};

TEST_F(UnitTest, ShotsFollowTheReloadRule) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* blue = place(1, test_support::kTankId, 5, 20);
    _BaseTank* red = place(2, test_support::kTankId, 5, 17);
    blue->setTarget(red);
    const float interval = blue->getProperty(PROP_ATK_SPEED);
    ASSERT_FLOAT_EQ(interval, 2);
    const std::vector<double> t = launches(blue, 4);
    ASSERT_EQ(t.size(), 4u);
    // With an interval of 2, the random part adds 0 to 0.29 and the constant 0.1, so a gap lies
    // between 2.1 and 2.39. The 0.02 on both sides allows for launches being seen only on whole
    // frames.
    for (size_t k = 1; k < t.size(); ++k) {
        // interval + (random % 30) / 100 + 0.1, within a frame
        EXPECT_GE(t[k] - t[k - 1], interval + 0.1 - 0.02);
        EXPECT_LE(t[k] - t[k - 1], interval + 0.39 + 0.02);
    }
    // The first-shot state must be gone once the unit has been through its reload cycle.
    EXPECT_FALSE(blue->hasState(STATE_FIRST_SHOT));
}

TEST_F(UnitTest, ExtraShotsComeAFifthOfASecondApart) {
    // The row must be in the skill table before open(). The unit placed below with skill 18 then
    // fires three shots per attack.
    skills.push_back({{"id", "18"},
                      {"kind", "5"},
                      {"auxValue", "100"},
                      {"cost", "3"},
                      {"trigger", "0"},
                      {"triggerValue", "0"}});
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* blue = place(1, test_support::kTankId, 5, 20, 18);
    _BaseTank* red = place(2, test_support::kTankId, 5, 17);
    blue->setTarget(red);
    const std::vector<double> t = launches(blue, 4);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_NEAR(t[1] - t[0], 0.2, 0.02);
    EXPECT_NEAR(t[2] - t[1], 0.2, 0.02);
    // The fourth launch opens the next salvo, so it waits for the full reload, while the gaps
    // inside the salvo stay at 0.2. With times of 0, 0.2 and 0.4, the next can come no earlier
    // than 2.4.
    EXPECT_GT(t[3] - t[2], 2.0);  // three shots, then the shot interval
}

TEST_F(UnitTest, CopyShowsItsFlashReloadsAndLaunchesNothing) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The last argument, 50, is what makes this unit a copy; the muzzle flash test passes the same
    // value for its copy case.
    _BaseTank* copy = place(1, test_support::kTankId, 5, 20, 0, false, 50);
    _BaseTank* red = place(2, test_support::kTankId, 5, 17);
    EXPECT_FLOAT_EQ(copy->getProperty(PROP_ATK_SPEED), 2);  // not halved
    copy->setTarget(red);
    // Waits for both conditions together: the unit has opened fire and the turret is already
    // reloading. At that point the flash must exist, and it must be the copy's own effect, with
    // the ordinary one never created.
    battle.h.advanceUntil(
        [&] { return copy->isOpenFire() && copy->getBody()->getTurret()->getReload() > 0; }, 5);
    EXPECT_NE(copy->getBody()->getConfuseMuzzleEffect(), nullptr);
    EXPECT_EQ(copy->getBody()->getMuzzleEffect(), nullptr);
    EXPECT_TRUE(copy->getBody()->getConfuseMuzzleEffect()->isRunning());
    // Three more seconds exceed the longest gap of 2.39 between shots, so a copy that launched
    // after its reload would show up in the count.
    battle.h.advance(3);
    EXPECT_EQ(copy->getLaunchCount(), 0);
    EXPECT_FALSE(copy->hasState(STATE_FIRST_SHOT));  // the reload ended the shot
}

TEST_F(UnitTest, HitsPostTheRemovedHpAndDeathPostsTheUnit) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* blue = place(1, test_support::kTankId, 5, 20);
    _BaseTank* other = place(1, test_support::kTankId, 9, 20);
    // This third blue unit is still alive when the second tank dies at the end of the test. The
    // team-dead sound is expected all the same, so it follows the last living unit of the kind and
    // not the last of the whole side.
    place(1, test_support::kAntiTankId, 11, 20);
    _BaseTank* red = place(2, test_support::kTankId, 5, 5);
    listen({BaseMap::BATTLE_BLUE_DAMAGE, BaseMap::BATTLE_RED_DAMAGE, BaseMap::BATTLE_DESTROY_TANK});

    // With the no-damage property set, a hit costs no HP and posts nothing, but the display of a
    // critical hit is still added to the body as one more child.
    blue->setProperty(PROP_NO_DAMAGE, 1);
    const size_t children = blue->getBody()->getChildrenCount();
    blue->underAttack(2, 50, 0);
    EXPECT_EQ(blue->getHP(), 300);
    EXPECT_EQ(blue->getBody()->getChildrenCount(), children + 1);  // the critical hit shows
    EXPECT_TRUE(posts.empty());
    blue->setProperty(PROP_NO_DAMAGE, 0);

    // Red starts with 300 HP. The first hit removes 120 and leaves 180; the second asks for 500
    // but posts only the 180 that were left. The posted damage therefore adds up to exactly 300,
    // which anything summing these events relies on.
    red->underAttack(0, 120, 0);
    red->underAttack(0, 500, 0);
    EXPECT_EQ(posts, (std::vector<Post>{{BaseMap::BATTLE_RED_DAMAGE, 120},
                                        {BaseMap::BATTLE_RED_DAMAGE, 180},
                                        {BaseMap::BATTLE_DESTROY_TANK, 0}}));
    EXPECT_EQ(posts.back().object, red);
    EXPECT_TRUE(red->isDead());
    // A wreck is drawn below the living units and loses its health bar as part of the death
    // itself, without a frame in between.
    EXPECT_EQ(red->getZOrder(), -1);
    EXPECT_FALSE(red->getBloodBar()->isVisible());
    red->underAttack(0, 10, 0);  // a wreck takes no hits
    EXPECT_EQ(posts.size(), 3u);

    // The team's last tank: the team-dead sound; while another tank lives, none.
    const size_t before = played().size();
    blue->underAttack(0, 300, 0);
    const std::vector<std::string> now = played();
    // played() returns the whole list since the start, so the entries that were there before the
    // hit are skipped. What remains must be the death sound alone, because the other tank is still
    // alive.
    std::vector<std::string> sounds(now.begin() + static_cast<long>(before), now.end());
    EXPECT_EQ(sounds,
              (std::vector<std::string>{test_support::soundFile(test_support::kDeathSound)}));
    other->underAttack(0, 300, 0);
    const std::vector<std::string> all = played();
    EXPECT_EQ(all.back(), test_support::soundFile(test_support::kTeamDeadSound1));
}

// The end test counts the living: wrecks stay in the arrays but a side of
// wrecks has lost.
TEST_F(UnitTest, ASideOfWrecksLosesOnceAndAFrameThatEmptiesBothSidesIsLost) {
    struct Case {
        const char* name;
        bool killOwn, killEnemies;
        // The events expected in full. The value of the stop event is 1 when the enemies are gone
        // and 2 when the own side is, and a frame that finds both sides gone counts as the latter.
        std::vector<Post> stops;
    };
    const Case cases[] = {
        {"enemies gone", false, true, {{BaseMap::BATTLE_STOP, 1}}},
        {"own side gone", true, false, {{BaseMap::BATTLE_STOP, 2}}},
        {"both gone in one frame", true, true, {{BaseMap::BATTLE_STOP, 2}}},
    };
    ASSERT_NO_FATAL_FAILURE(open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts a fresh battle on the same map object, so wrecks of the previous case do not
        // enter the count of living units.
        battle.map->runWithMap(1, test_support::kUnitStage);
        _BaseTank* blue = place(1, test_support::kTankId, 5, 20);
        _BaseTank* red1 = place(2, test_support::kTankId, 5, 5);
        _BaseTank* red2 = place(2, test_support::kAntiTankId, 9, 5);
        ASSERT_TRUE(blue && red1 && red2);
        // Posts and listeners belong to the fixture and outlive a case, so both are emptied before
        // the new listener is registered; otherwise events of an earlier case would be compared
        // too.
        posts.clear();
        listeners.clear();
        listen({BaseMap::BATTLE_STOP});
        // One enemy dies first and three frames pass, which shows that a wreck on a side does not
        // end the battle while another unit of that side lives.
        red1->selfDestroy();
        battle.h.frames(3);
        EXPECT_TRUE(posts.empty()) << "one enemy still lives";
        // Both kills happen before the next frame, so one update finds both sides empty. With a
        // frame between them the first kill would already decide the battle.
        if (c.killEnemies) red2->selfDestroy();
        if (c.killOwn) blue->selfDestroy();
        battle.h.frame();
        EXPECT_EQ(posts, c.stops);
        battle.h.frames(5);
        EXPECT_EQ(posts, c.stops) << "the update posts no second stop";
        // Array 0 holds the units of both sides: one blue and two red ones make three, whoever of
        // them has died.
        EXPECT_EQ(battle.map->getTanks(0)->count(), 3u);  // the wrecks stay
        // The map is told to drop each listener before the list that keeps them is cleared. The
        // name and the pointer together identify the registration.
        for (auto& l : listeners) battle.map->removeEventListener(l->name, l.get());
        listeners.clear();
    }
}

TEST_F(UnitTest, RebirthSparesOnceAndRevivesAtTheAppearEffectsEnd) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* blue = place(1, test_support::kTankId, 5, 20, test_support::kRebirthSkill);
    place(2, test_support::kTankId, 5, 5);
    listen({BaseMap::BATTLE_BLUE_DAMAGE, BaseMap::BATTLE_DESTROY_TANK});
    // A hit for the full 300 triggers the rebirth skill: the HP falls to 0 but the unit does not
    // count as dead, and no destroy event is posted. HP of 0 is therefore no proof of death.
    blue->underAttack(0, 300, 0);
    EXPECT_FALSE(blue->isDead());
    EXPECT_EQ(blue->getHP(), 0);
    blue->underAttack(0, 50, 0);  // ignored while it waits
    battle.h.advanceUntil([&] { return blue->getHP() > 0; }, 2);
    EXPECT_EQ(blue->getHP(), 300);
    // Revival is posted as negative damage, so the side's total returns to where it was: 300
    // taken, then 300 given back. The hit of 50 during the wait left no event.
    EXPECT_EQ(posts, (std::vector<Post>{{BaseMap::BATTLE_BLUE_DAMAGE, 300},
                                        {BaseMap::BATTLE_BLUE_DAMAGE, -300}}));
    EXPECT_FALSE(blue->hasState(STATE_FIRST_SHOT));  // reborn clears every bit
    EXPECT_TRUE(blue->hasState(STATE_SEARCH));
    // The skill has been spent, so the same hit is now final and posts the destroy event.
    blue->underAttack(0, 300, 0);
    EXPECT_TRUE(blue->isDead());
    EXPECT_EQ(posts.back().name, BaseMap::BATTLE_DESTROY_TANK);
}

// The commander's rebirth of a wreck whose cell another unit took: its own
// cell when free again, else the nearest free open cell, rings outward in
// the path finder's order (up, down, left, right, the diagonals); with
// none, it stays a wreck.
TEST_F(UnitTest, ARevivedWreckTakesItsOwnCellOrTheNearestFreeOneOrStaysAWreck) {
    ASSERT_NO_FATAL_FAILURE(open());
    place(2, test_support::kTankId, 15, 3);
    // A case closes cells one at a time in search order, so the expected cell moves on by one
    // choice. With (5, 19), (5, 21) and (4, 20) closed, for example, up, down and left fail and
    // the unit must live again on the right at (6, 20).
    struct Case {
        const char* name;
        bool taken;                                // another unit took the wreck's cell
        std::vector<std::pair<int, int>> blocked;  // cells closed beside it
        bool everything;                           // every other cell closed
        std::pair<int, int> at;                    // where it lives again; (-1, -1) a wreck
    } const cases[] = {
        {"own cell free", false, {}, false, {5, 20}},
        {"own cell taken: up", true, {}, false, {5, 19}},
        {"then down", true, {{5, 19}}, false, {5, 21}},
        {"then left, right", true, {{5, 19}, {5, 21}, {4, 20}}, false, {6, 20}},
        {"then the diagonals", true, {{5, 19}, {5, 21}, {4, 20}, {6, 20}, {4, 19}}, false, {6, 19}},
        {"the next ring",
         true,
         {{5, 19}, {5, 21}, {4, 20}, {6, 20}, {4, 19}, {6, 19}, {4, 21}, {6, 21}, {5, 18}},
         false,
         {4, 18}},
        {"no free cell", true, {}, true, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _BaseTank* wreck = place(1, test_support::kTankId, 5, 20);
        _BaseTank* other = place(1, test_support::kTankId, 12, 20);
        ASSERT_TRUE(wreck && other);
        // The death and its secondary effect are run directly, with no waiting for a delay. The
        // effect's end is what sets the passable state, and only then could another unit have
        // stepped into the cell.
        wreck->selfDestroy();
        wreck->getBody()->onDeadEffect();  // passable now
        battlefield::MapNode* cell = battle.map->getNode(5, 20);
        // What a step into the wreck's cell leaves: the other unit named.
        if (c.taken) cell->unit = other;
        for (auto [i, j] : c.blocked) battle.map->getNode(i, j)->blocked = true;
        // Cells that name a unit are left unblocked, since they are not free anyway. The loop ends
        // at the first index for which getNode() returns null.
        if (c.everything)
            for (unsigned k = 0; battle.map->getNode(k) != nullptr; ++k)
                if (battle.map->getNode(k)->unit == nullptr) battle.map->getNode(k)->blocked = true;
        wreck->reborn();
        if (c.at.first < 0) {
            EXPECT_TRUE(wreck->isDead());
            EXPECT_EQ(wreck->getHP(), 0);
            // When no cell is found, the wreck keeps its old cell as its own node, even though
            // that cell names the other unit. Nothing about the wreck may change in this outcome.
            EXPECT_EQ(wreck->getNode(), cell);
        } else {
            EXPECT_FALSE(wreck->isDead());
            EXPECT_EQ(wreck->getHP(), wreck->getMaxHP());
            ASSERT_NE(wreck->getNode(), nullptr);
            // Revival must move three things together: the unit's node, the unit named by that
            // node, and the position on the map. If one lagged behind, path search and drawing
            // would disagree about where the unit stands.
            EXPECT_EQ(std::make_pair(wreck->getNode()->i, wreck->getNode()->j), c.at);
            EXPECT_EQ(wreck->getNode()->unit, wreck);
            EXPECT_EQ(wreck->getPosition(), wreck->getNode()->getNodePosition());
        }
        // A taken cell must still name the other unit afterwards. Revival may not push the
        // occupant out of the grid.
        EXPECT_EQ(cell->unit, c.taken ? other : (c.at.first < 0 ? nullptr : wreck));
        // Clear the ground for the next case.
        for (unsigned k = 0; battle.map->getNode(k) != nullptr; ++k) {
            battle.map->getNode(k)->blocked = false;
            if (battle.map->getNode(k)->unit == wreck || battle.map->getNode(k)->unit == other)
                battle.map->getNode(k)->unit = nullptr;
        }
        // Both units are marked dead by state alone, so the pair of this case does not go on as
        // living units beside the pair placed by the next one.
        wreck->enableState(STATE_DEAD);
        other->enableState(STATE_DEAD);
    }
}

// The damage smoke is set by the HP a hit finds, before the hit takes it,
// against the unit's final HP: it shows from the second hit, stays through
// a heal to full, and goes with the next hit.
TEST_F(UnitTest, TheDamageSmokeFollowsTheHpEachHitFindsAgainstTheFinalHp) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 5, 20);
    place(2, test_support::kTankId, 15, 3);
    // The steps share one unit, so their order matters: each HP is the previous one less the
    // damage, and a negative damage heals. The heal finds 100 of 300 and so keeps the smoke,
    // though it leaves 300. The hit after it finds 300 and hides the smoke, though it leaves 250.
    // With the final HP at 200 the 250 found is not below it, so none shows; back at 300, the 240
    // found is, and it shows again.
    struct Step {
        const char* name;
        int damage;
        float finalHp;  // final property 2 before the hit
        int hp;         // after it
        bool smoke;
    } const steps[] = {
        {"first hit at full HP", 100, 300, 200, false},
        {"second hit", 100, 300, 100, true},
        {"healed to full", -200, 300, 300, true},
        {"a hit at full HP", 50, 300, 250, false},
        {"final HP below the bar's", 10, 200, 240, false},
        {"final HP back", 10, 300, 230, true},
    };
    for (const Step& s : steps) {
        unit->setProperty(PROP_HP, s.finalHp);
        unit->underAttack(0, s.damage, 0);
        EXPECT_EQ(unit->getHP(), s.hp) << s.name;
        battlefield::bullet::Effect* smoke = unit->getBody()->getHurtEffect();
        ASSERT_NE(smoke, nullptr) << s.name;
        EXPECT_EQ(smoke->isVisible(), s.smoke) << s.name;
        EXPECT_EQ(smoke->isRunning(), s.smoke) << s.name;
    }
    // The effect end that takes an effect off its holder.
    const EffectData data{1, 0, 0};
    // Holds its own reference to the effect. The callback takes the effect off the unit, and
    // without this reference the object could be gone before its parent is read.
    const engine::Retained<battlefield::bullet::Effect> flash(
        battlefield::bullet::Effect::create(&data));
    ASSERT_NE(flash.get(), nullptr);
    unit->addChild(flash.get());
    unit->getBody()->onEffectCallback(flash.get());
    EXPECT_EQ(flash->getParent(), nullptr);
}

// Death: the wreck of the chassis frame shown, the wreck explosion (the
// first entry of one, else a random later one) and the secondary explosion
// at once (only its wreck shows), after its delay (the first wreck, then
// the second), or not at all.
TEST_F(WreckTest, DeathShowsTheWreckOfItsFrameTheExplosionAndTheSecondaryExplosion) {
    ASSERT_NO_FATAL_FAILURE(open());
    place(2, test_support::kTankId, 15, 3);
    struct Case {
        const char* name;
        int chance;   // of the secondary explosion, percent
        float delay;  // its delay
        // The offset x tells the explosions apart: the first entry has 7 and the second 9. In the
        // case with two, the death must show 9, and the secondary explosion then replaces it with
        // 7.
        std::vector<EffectData> explosions;
        std::string wreckAtOnce;  // the wreck's frame right after the death
        float explosionAtOnce;    // the wreck explosion's offset x; -1 none
        bool passableAtOnce;
        // The two fields for the later state are compared only when the case has a delay above 0.
        std::string wreckLater;  // after the delay
        float explosionLater;
    } const cases[] = {
        {"no secondary explosion, one explosion",
         0,
         0,
         {{1, 7, 0}},
         "units/t_body0029.png",
         7,
         false,
         "units/t_body0029.png",
         7},
        {"secondary at once",
         100,
         0,
         {{1, 7, 0}},
         "units/wreck_0029.png",
         7,
         true,
         "units/wreck_0029.png",
         7},
        {"secondary after 0.5 s, one explosion for both",
         100,
         0.5f,
         {{1, 7, 0}},
         "units/t_body0029.png",
         7,
         false,
         "units/wreck_0029.png",
         7},
        {"two explosions: the death a later one, the secondary the first",
         100,
         0.5f,
         {{1, 7, 0}, {1, 9, 0}},
         "units/t_body0029.png",
         9,
         false,
         "units/wreck_0029.png",
         7},
        {"no explosion", 0, 0, {}, "units/t_body0029.png", -1, false, "units/t_body0029.png", -1},
    };
    // Each case uses a new unit two columns further on, because the wrecks of earlier cases stay
    // where they died.
    int column = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _BaseTank* unit = place(1, kWreckTank, column, 20);
        column += 2;
        ASSERT_NE(unit, nullptr);
        // getConfig() gives a const pointer, so the cast is needed to set up the case. All three
        // fields are written for each case and before the death, which reads them; nothing set by
        // the previous case remains in them.
        auto* config = const_cast<TankConfig*>(unit->getConfig());
        config->deadEffectChance = c.chance;
        config->deadEffectDelay = c.delay;
        config->wreckEffects = c.explosions;
        component::Body* body = unit->getBody();
        // Frames count from 0 but the pictures from 1, so chassis frame 28 matches the files
        // ending in 0029 that the table expects.
        ASSERT_EQ(body->getChassis()->getCurrentFrame(), 28);
        unit->selfDestroy();
        // A fatal assertion leaves only this lambda, not the test. That protects the lines below
        // each assertion from a null wreck or explosion while the remaining cases still run.
        const auto look = [&](const std::string& wreck, float explosion, bool passable) {
            ASSERT_NE(body->getWreck(), nullptr);
            EXPECT_EQ(body->getWreck()->getFrameName(), wreck);
            EXPECT_EQ(body->getWreck()->getParent(), body);
            EXPECT_FALSE(body->getChassis()->isVisible());
            EXPECT_FALSE(body->getTurret()->isVisible());
            if (explosion < 0) {
                EXPECT_EQ(body->getWreckExplosion(), nullptr);
            } else {
                ASSERT_NE(body->getWreckExplosion(), nullptr);
                EXPECT_FLOAT_EQ(body->getWreckExplosion()->getOffPoint().x, explosion);
                EXPECT_EQ(body->getWreckExplosion()->getPosition(), unit->getPosition());
            }
            // The unit becomes passable with the secondary explosion, not with its death. Until a
            // delay has run out, the wreck still closes its cell.
            EXPECT_EQ(unit->hasState(STATE_PASSABLE), passable);
        };
        look(c.wreckAtOnce, c.explosionAtOnce, c.passableAtOnce);
        if (c.delay > 0) {
            // The extra 0.05 carries the clock safely past the delay, since the explosion comes on
            // a frame and not at the exact time.
            battle.h.advance(c.delay + 0.05);
            look(c.wreckLater, c.explosionLater, c.chance > 0);
        }
    }
}

// Rocking: one action at a time, tagged 99, from rotation 0 back to 0.
// The target circle: made once below the chassis, pulsing from 0.75,
// hidden and still when taken away. The dust: behind the chassis, turned
// as its frame, looping while it drives.
TEST_F(BodyTest, TheBodyRocksShowsItsTargetCircleAndRaisesDustFromTheNodeTree) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 5, 20);
    place(2, test_support::kTankId, 15, 3);
    component::Body* body = unit->getBody();
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        // The body is tilted first so that a rock which fails to start from 0 is noticed. The
        // second call must replace the action of the first; two at once would add up their swings
        // and might not end at 0.
        body->setRotation(5);
        body->shack(kind);
        body->shack(kind);
        EXPECT_FLOAT_EQ(body->getRotation(), 0);
        ASSERT_NE(body->getActionByTag(99), nullptr);
        EXPECT_EQ(body->getNumberOfRunningActions(), 1u);
        battle.h.advance(0.05);
        EXPECT_GT(body->getRotation(), 0);  // the first swing, +1 degree
        // Together with the 0.05 above this makes 0.4 seconds, by which time the action has ended
        // and its tag is free again.
        battle.h.advance(0.35);
        EXPECT_NEAR(body->getRotation(), 0, 1e-4);
        EXPECT_EQ(body->getActionByTag(99), nullptr);
    }

    engine::TextureCache& textures = engine::TextureCache::instance();
    // The second pass calls showCircle() while the circle of the first is still pulsing. The
    // picture must change, the scale must start again from 0.75, and there must still be just one
    // action, so the old pulse has to be stopped first.
    for (bool highlight : {false, true}) {
        SCOPED_TRACE(highlight);
        body->showCircle(highlight);
        engine::Sprite* circle = body->getCircle();
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->getParent(), body);
        EXPECT_EQ(circle->getZOrder(), body->getChassis()->getZOrder() - 1);
        // Comparing texture pointers works because the cache returns the texture it already holds
        // when asked for the same path again.
        EXPECT_EQ(circle->getTexture(),
                  textures.addImage(highlight ? "battle/target2.png" : "battle/target1.png"));
        EXPECT_TRUE(circle->isVisible());
        EXPECT_FLOAT_EQ(circle->getScale(), 0.75f);
        EXPECT_EQ(circle->getNumberOfRunningActions(), 1u);
        battle.h.advance(0.8);
        EXPECT_NEAR(circle->getScale(), 1.3f, 0.02f);
    }
    engine::Sprite* circle = body->getCircle();
    body->unShowCircle();
    EXPECT_EQ(body->getCircle(), circle);  // made once
    EXPECT_FALSE(circle->isVisible());
    // Hiding alone is not enough. A pulse left running on the hidden circle would join the new one
    // when it is shown again.
    EXPECT_EQ(circle->getNumberOfRunningActions(), 0u);

    auto* config = const_cast<TankConfig*>(unit->getConfig());
    // The dust effect is set only now, before the first dustStart(), since that call creates the
    // dust from it.
    config->dustEffect = {1, 0, 0};
    component::Chassis* chassis = body->getChassis();
    chassis->dustStart();
    battlefield::bullet::Effect* dust = chassis->getDust();
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->getParent(), body);
    EXPECT_EQ(dust->getZOrder(), -1);
    EXPECT_FLOAT_EQ(dust->getRotation(), battlefield::bullet::ellpiseIdToRotation(28));
    EXPECT_TRUE(dust->isVisible());
    EXPECT_TRUE(dust->isRunning());
    chassis->dustStop();
    EXPECT_FALSE(dust->isVisible());
    EXPECT_FALSE(dust->isRunning());
    // The angle is absolute: from frame 28 the chassis goes to frame 4, not four frames further.
    // The dust object is the same one as before and takes the new frame's rotation when it is
    // started again.
    chassis->rotate(4 * component::kFrameDegrees);
    chassis->dustStart();
    EXPECT_EQ(chassis->getDust(), dust);
    EXPECT_FLOAT_EQ(dust->getRotation(), battlefield::bullet::ellpiseIdToRotation(4));
    EXPECT_TRUE(dust->isRunning());
    config->dustEffect = {};
}

// A shot's muzzle flash: at the turret's place and frame with a turret, at
// the chassis' with the fire offset without one, or at the frame's point of
// the list when there is one; a copy flashes its own effect. The smoke
// puffs behind the chassis and goes when it ends.
TEST_F(BodyTest, TheMuzzleFlashStandsWhereTheUnitAimsFromAndTheSmokeBehindIt) {
    ASSERT_NO_FATAL_FAILURE(open());
    place(2, test_support::kTankId, 15, 3);
    SkillConfig* attack =
        utils::ConfigManager::getInstance()->getSkillCfg(test_support::kAttackSkill);
    // Gives the flash an offset of (3, 4), so a missing offset shows up in the position. The skill
    // config comes from the shared manager, which is why it is set once for all the cases and set
    // again at the end.
    attack->fireEffect = {1, 3, 4};
    struct Case {
        const char* name;
        int tankId;
        bool pointList;
        int confuse;
    } const cases[] = {
        {"a turret", test_support::kTankId, false, 0},
        {"no turret", test_support::kAntiTankId, false, 0},
        {"a point per frame", test_support::kTankId, true, 0},
        {"a copy", test_support::kTankId, false, 50},
    };
    int column = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _BaseTank* unit = place(1, c.tankId, column, 20, 0, false, c.confuse);
        column += 2;
        ASSERT_NE(unit, nullptr);
        auto* config = const_cast<TankConfig*>(unit->getConfig());
        setMuzzle(config, c.pointList);
        component::Body* body = unit->getBody();
        // Turns the turret to frame 8 while the chassis stays at 28. The two frames differ, so the
        // flash shows by its rotation which of the parts it was aimed from.
        body->getTurret()->rotate(8 * component::kFrameDegrees);
        body->fire(5, 3);
        const bool turret = unit->hasTurret();
        const component::Component* aim =
            turret ? static_cast<const component::Component*>(body->getTurret())
                   : body->getChassis();
        const int frame = aim->getCurrentFrame();
        EXPECT_EQ(frame, turret ? 8 : 28);
        const float rotation = battlefield::bullet::ellpiseIdToRotation(frame);
        // With a turret the expected place is the turret's position plus (3, 4) plus the point on
        // the ellipse for frame 8. A point list replaces only the ellipse point; the base stays
        // the same.
        engine::Point base =
            turret ? body->getTurret()->getPosition() + engine::Point{3, 4} : engine::Point::Zero;
        engine::Point point = battlefield::bullet::ellipseRotationToPos(10, 6, rotation);
        if (c.pointList) {
            point = test_support::muzzlePoint(frame);
        } else if (!turret) {
            // Without a turret the chassis is the base and the fire offset comes on top: (3, 4)
            // and (2, -5) together move the flash by (5, -1) before the ellipse point for frame 28
            // is added.
            base = body->getChassis()->getPosition() + engine::Point{3, 4} + engine::Point{2, -5};
        }
        battlefield::bullet::Effect* flash =
            c.confuse > 0 ? body->getConfuseMuzzleEffect() : body->getMuzzleEffect();
        ASSERT_NE(flash, nullptr);
        // Only one of the two effects may be created, so a copy never has the ordinary flash, nor
        // an ordinary unit the copy's.
        EXPECT_EQ(c.confuse > 0 ? body->getMuzzleEffect() : body->getConfuseMuzzleEffect(),
                  nullptr);
        EXPECT_EQ(flash->getParent(), body);
        EXPECT_EQ(flash->getPosition(), point + base);
        EXPECT_FLOAT_EQ(flash->getRotation(), rotation);
        EXPECT_TRUE(flash->isRunning());
        // The case after the point list uses the same tank id, so the list is emptied before the
        // next unit fires.
        config->firePoints.clear();
    }

    // The smoke of a skill that smokes.
    attack->smoke = 1;
    _BaseTank* unit = place(1, test_support::kTankId, 12, 20);
    auto* config = const_cast<TankConfig*>(unit->getConfig());
    config->skillSmokeEffect = {1, 0, 0};
    config->smokeOffset = {8, 4};
    component::Body* body = unit->getBody();
    const size_t before = body->getChildrenCount();
    body->fire(12, 15);
    ASSERT_EQ(body->getChildrenCount(), before + 2);  // the flash and the smoke
    battlefield::bullet::Effect* smoke = nullptr;
    // The body has no accessor used here for the smoke, so it is found among the children as the
    // effect that is not the muzzle flash.
    for (engine::EngineObject* child : *body->getChildren())
        if (auto* e = dynamic_cast<battlefield::bullet::Effect*>(child);
            e != nullptr && e != body->getMuzzleEffect())
            smoke = e;
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->getZOrder(), 10);
    // Sixteen frames back from 28 is frame 12, the opposite direction, which puts the smoke behind
    // the chassis. Its own rotation still follows frame 28.
    EXPECT_EQ(smoke->getPosition(), battlefield::bullet::ellipseRotationToPos(
                                        8, 4, battlefield::bullet::ellpiseIdToRotation(28 - 16)));
    EXPECT_FLOAT_EQ(smoke->getRotation(), battlefield::bullet::ellpiseIdToRotation(28));
    battle.h.advance(1);  // its three frames
    // Only the smoke has left; the child that remains is the flash, which the body keeps after it
    // has been shown.
    EXPECT_EQ(body->getChildrenCount(), before + 1);
    attack->smoke = 0;
    attack->fireEffect = {1, 0, 0};
    config->skillSmokeEffect = {};
}

// The end of the battle stops every unit: a step under way is dropped,
// and no unit changes cell afterwards.
TEST_F(UnitTest, TheBattlesEndStopsTheStepsUnderWay) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* blue = place(1, test_support::kTankId, 5, 20);
    place(2, test_support::kTankId, 15, 3);
    battlefield::MapNode* to = battle.map->getNode(5, 19);
    // Turns the chassis towards the next cell beforehand, so that the step is already under way
    // right after moveTo() and there is something for the end of the battle to interrupt.
    blue->getBody()->getChassis()->rotate(to->i, to->j);
    blue->moveTo(to);
    ASSERT_TRUE(blue->isMoving());
    ASSERT_GT(blue->getNumberOfRunningActions(), 0u);
    battle.map->stop(1);
    EXPECT_FALSE(blue->isMoving());
    EXPECT_EQ(blue->getNumberOfRunningActions(), 0u);
    // At 60 frames a second this is five seconds. A step that survived the stop, or a new one
    // begun afterwards, would have changed the unit's cell by then.
    battle.h.frames(300);
    EXPECT_EQ(blue->getNode(), battle.map->getNode(5, 20));
    EXPECT_FALSE(blue->isMoving());
}

TEST_F(UnitTest, RebirthWithoutAnAppearEffectComesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* blue = place(1, test_support::kTankId, 5, 20, test_support::kRebirthNoEffect);
    place(2, test_support::kTankId, 5, 5);
    // No frame is run before the checks, so the revival must happen inside underAttack() itself.
    // Waiting for the end of an effect would leave the unit at 0 HP for good, as there is none.
    blue->underAttack(0, 300, 0);
    EXPECT_FALSE(blue->isDead());
    EXPECT_EQ(blue->getHP(), 300);
}

TEST_F(UnitTest, BattleEffectsEndWithoutRevivingALiveUnit) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* blue = place(1, test_support::kTankId, 5, 20, test_support::kRebirthSkill);
    place(2, test_support::kTankId, 5, 5);
    listen({BaseMap::BATTLE_BLUE_DAMAGE});
    blue->underAttack(0, 100, 0);
    EffectData effect{test_support::kFixtureEffect, 0, 0};
    // Shows an effect that has nothing to do with rebirth on a unit that has the rebirth skill. If
    // the end of any effect revived the unit, its HP would jump from 200 to 300 and a second event
    // would be posted.
    blue->getBody()->showBattleEffect(&effect, false);
    battle.h.advance(1);
    EXPECT_EQ(blue->getHP(), 200);
    EXPECT_EQ(posts.size(), 1u);
}

TEST_F(UnitTest, SideChangePostsFourTotalsAndMovesArrays) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* blue = place(1, test_support::kTankId, 5, 20);
    _BaseTank* red = place(2, test_support::kTankId, 5, 17);
    place(2, test_support::kTankId, 9, 5);
    // Wounds the unit before it changes sides, so that its full HP of 300 and its remaining 200
    // give different numbers in the events below.
    red->underAttack(0, 100, 0);
    blue->setTarget(red);
    listen({BaseMap::BATTLE_BLUE_MAXHP, BaseMap::BATTLE_RED_MAXHP, BaseMap::BATTLE_BLUE_DAMAGE,
            BaseMap::BATTLE_RED_DAMAGE});
    red->changeSide();
    // The signs follow the damage events: a negative value adds to a side and a positive one takes
    // away. Blue gains 300 of maximum and 200 of current HP, and red loses the same amounts, so
    // the totals of both sides together do not change.
    EXPECT_EQ(posts, (std::vector<Post>{{BaseMap::BATTLE_BLUE_MAXHP, -300},
                                        {BaseMap::BATTLE_RED_MAXHP, 300},
                                        {BaseMap::BATTLE_BLUE_DAMAGE, -200},
                                        {BaseMap::BATTLE_RED_DAMAGE, 200}}));
    EXPECT_EQ(red->getTeam(), 1);
    EXPECT_TRUE(battle.map->getTanks(1)->containsObject(red));
    EXPECT_FALSE(battle.map->getTanks(2)->containsObject(red));
    EXPECT_EQ(red->getTankData()->userId, game::Game::getInstance()->getUserId());
    EXPECT_FLOAT_EQ(red->getStepCount(), 11);
    // One update is enough for blue to notice that its target is now on its own side, drop it and
    // go back to searching.
    battle.h.frame();
    EXPECT_EQ(blue->getTarget(), nullptr);
    EXPECT_TRUE(blue->hasState(STATE_SEARCH));
}

TEST_F(UnitTest, JoiningUnitPostsItsHpBlinksUnhurtThenActs) {
    ASSERT_NO_FATAL_FAILURE(open());
    place(2, test_support::kTankId, 9, 5);
    place(1, test_support::kTankId, 9, 20);
    listen({BaseMap::BATTLE_BLUE_MAXHP, BaseMap::BATTLE_BLUE_DAMAGE});
    // The listeners are registered before this call because the event is posted while the unit is
    // being placed. As with a side change, a gain in maximum HP is posted as a negative value.
    _BaseTank* joined = place(1, test_support::kTankId, 5, 20, 0, true);
    EXPECT_EQ(posts, (std::vector<Post>{{BaseMap::BATTLE_BLUE_MAXHP, -300}}));
    EXPECT_FALSE(joined->hasState(STATE_SEARCH));
    joined->underAttack(0, 100, 0);
    EXPECT_EQ(joined->getHP(), 300);
    // Six phases of 0.26 seconds make 1.56, and 0.1 is added to be past the end. Until then the
    // unit neither searches nor takes damage; afterwards the same hit of 100 counts.
    battle.h.advance(0.26 * 6 + 0.1);
    EXPECT_TRUE(joined->hasState(STATE_SEARCH | STATE_WANT_MOVE));
    EXPECT_FLOAT_EQ(joined->getProperty(PROP_NO_DAMAGE), 0);
    joined->underAttack(0, 100, 0);
    EXPECT_EQ(joined->getHP(), 200);
}

TEST_F(UnitTest, OneMoveSoundPerKindStoppedInTheFrameTheKindIsGone) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* t1 = place(1, test_support::kTankId, 5, 20);
    _BaseTank* t2 = place(1, test_support::kTankId, 7, 20);
    _BaseTank* gun = place(1, test_support::kCannonId, 9, 20);
    place(2, test_support::kTankId, 9, 5);
    // Two tanks and one gun start to move, yet only two sounds are played: the sound id is kept
    // per class, so the second tank finds its kind already sounding.
    for (_BaseTank* u : {t1, t2, gun}) u->go();
    const std::string tankSound = test_support::soundFile(test_support::kMoveSound[1]);
    const std::string gunSound = test_support::soundFile(test_support::kMoveSound[3]);
    EXPECT_EQ(played(), (std::vector<std::string>{tankSound, gunSound}));
    EXPECT_EQ(_Tank::moveSoundId, test_support::kMoveSound[1]);
    gun->underAttack(0, 300, 0);
    // The sound is stopped by the update that finds no living unit of the kind, so one frame has
    // to pass after the death.
    battle.h.frame();
    EXPECT_EQ(_Cannon::moveSoundId, -1);
    EXPECT_EQ(_Tank::moveSoundId, test_support::kMoveSound[1]);
    // The tanks' sound plays on, the artillery's stopped.
    std::vector<std::string> looping;
    // Only looping effects are collected, which leaves out one-time sounds such as that of the
    // death. The path is cut after its first slash, because soundFile() gives names without the
    // folder.
    for (const auto& [id, effect] : battle.h.audio().state().effects)
        if (effect.loop) looping.push_back(effect.path.substr(effect.path.find('/') + 1));
    EXPECT_EQ(looping, (std::vector<std::string>{tankSound}));
}

// ---- special skill ----

TEST_F(UnitTest, EveryFourthAttackMakesTheFifthSpecial) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 5, 20, test_support::kEveryFourth);
    place(2, test_support::kTankId, 9, 5);
    battlefield::skill::_Skill* skill = unit->getSkill();
    ASSERT_NE(skill, nullptr);
    std::vector<int> special;
    // Shots 1 to 4 are counted by dealSkillAtkStart() and the fifth finds the skill ready.
    // useSkill() must start the count again from zero; otherwise the specials would not fall on 10
    // and 15.
    for (int shot = 1; shot <= 15; ++shot) {
        // As the damage rules do: a shot takes the special skill when ready.
        if (skill->isSkillOK()) {
            special.push_back(shot);
            skill->useSkill();
        } else {
            skill->dealSkillAtkStart();
        }
    }
    EXPECT_EQ(special, (std::vector<int>{5, 10, 15}));
}

TEST_F(UnitTest, TimedSkillIsReadyAfterItsSecondsAndRestartsOnUse) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 5, 20, test_support::kTimedSkill);
    place(2, test_support::kTankId, 9, 5);
    battlefield::skill::_Skill* skill = unit->getSkill();
    // Nineteen ticks of half a second make 9.5 seconds, one tick short of ready; the twentieth
    // reaches 10. The same count after the use shows that the timer starts from zero again.
    for (int k = 0; k < 19; ++k) skill->tickSkillCD(0.5f);
    EXPECT_FALSE(skill->isSkillOK());
    skill->tickSkillCD(0.5f);
    EXPECT_TRUE(skill->isSkillOK());
    EXPECT_EQ(skill->getSkillConfig()->id, test_support::kTimedSkill);
    skill->useSkill();
    // The config returned depends on the state: the special skill while it is ready, the ordinary
    // attack as soon as it has been used. Code that needs the special config has to read it before
    // useSkill().
    EXPECT_EQ(skill->getSkillConfig()->id, test_support::kAttackSkill);
    for (int k = 0; k < 19; ++k) skill->tickSkillCD(0.5f);
    EXPECT_FALSE(skill->isSkillOK());
    skill->tickSkillCD(0.5f);
    EXPECT_TRUE(skill->isSkillOK());
}

TEST_F(UnitTest, KillTriggerKindTwoAndForbiddenEnemies) {
    ASSERT_NO_FATAL_FAILURE(open(test_support::kNoSkillStage));
    _BaseTank* killer = place(1, test_support::kTankId, 5, 20, test_support::kOnKillSkill);
    _BaseTank* kindTwo = place(1, test_support::kTankId, 7, 20, 15);
    _BaseTank* enemy = place(2, test_support::kTankId, 9, 5, test_support::kEveryFourth);
    _BaseTank* victim = place(2, test_support::kTankId, 11, 5);
    // The same call is made twice on the same victim. While the victim lives it does not count for
    // the trigger, and once the victim is dead it makes the skill ready.
    killer->getSkill()->dealSkillAtk(victim);
    EXPECT_FALSE(killer->getSkill()->isSkillOK());
    victim->underAttack(0, 300, 0);
    killer->getSkill()->dealSkillAtk(victim);
    EXPECT_TRUE(killer->getSkill()->isSkillOK());

    EXPECT_EQ(kindTwo->getSkill()->getSpecialSkill(), nullptr);
    kindTwo->getSkill()->dealSkillAtkStart();
    EXPECT_EQ(kindTwo->getSkill()->getSkillConfig()->id, test_support::kAttackSkill);

    EXPECT_FALSE(enemy->getSkill()->isEnabled());
    // Eight attacks are twice the four this skill needs, so it would be ready if the stage did not
    // forbid the enemies' skills. The killer on the own side is not affected by that rule.
    for (int k = 0; k < 8; ++k) enemy->getSkill()->dealSkillAtkStart();
    EXPECT_FALSE(enemy->getSkill()->isSkillOK());
}

TEST_F(UnitTest, SkillSoundsPlayOneUseInN) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 5, 20, test_support::kEveryFourth);
    place(2, test_support::kTankId, 9, 5);
    const SkillConfig* skill = unit->getTankSkill();
    std::vector<int> sounded;
    for (int use = 1; use <= 7; ++use) {
        // The list of played sounds only grows here, so a longer list after the call means that
        // this use made a sound. The first use sounds, then every third one: 1, 4 and 7.
        const size_t before = played().size();
        unit->dealSkillSound(skill);
        if (played().size() > before) sounded.push_back(use);
    }
    EXPECT_EQ(sounded, (std::vector<int>{1, 4, 7}));
}

TEST_F(UnitTest, NoSkillSoundsWithoutADivisorAndNoDeathSoundWithoutIds) {
    // The setting is added before open(). A divisor of 0 must switch the sounds off, and never
    // reach a division or remainder.
    battle.ini += "SkillSoundRand=0\n";
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 5, 20, test_support::kEveryFourth);
    place(2, test_support::kTankId, 9, 5);
    for (int use = 1; use <= 4; ++use) unit->dealSkillSound(unit->getTankSkill());
    EXPECT_TRUE(played().empty());
    // Three secondary-explosion sounds of 0: nothing plays, the wreck still shows.
    unit->getBody()->onDeadEffect();
    EXPECT_TRUE(played().empty());
    EXPECT_TRUE(unit->hasState(STATE_PASSABLE));
}

}  // namespace

namespace {

using battlefield::tank::_BaseTank;
using TankData = game::tank::TankManager::TankData;

class BattleRecordsTest : public test_support::UnitFixture {};

TEST_F(BattleRecordsTest, RecordsAreTheBattlesOwnCopiesNumberedFromTwo) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The source has its own id, 77, and a filled slot. The copy must take over the level and the
    // slot but get a new number, so the battle can change its record without touching the
    // player's.
    TankData source;
    source.id = 77;
    source.tankId = test_support::kAntiTankId;
    source.level = 3;
    source.config = utils::ConfigManager::getInstance()->getTankCfg(test_support::kAntiTankId);
    source.slots[1].id = 9;
    TankData* copy = nullptr;
    battle.map->addTankData(1, &source, &copy, 0, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &source);
    EXPECT_EQ(copy->id, 2u);
    EXPECT_EQ(copy->userId, game::Game::getInstance()->getUserId());
    EXPECT_EQ(copy->level, 3);
    EXPECT_EQ(copy->slots[1].id, 9);
    EXPECT_EQ(copy->cell, 0);

    // Starts out pointing at a real record, so the check shows that a failed call sets the pointer
    // to null and does not just leave it alone.
    TankData* none = copy;
    battle.map->addTankData(2, nullptr, &none, 999, 1);  // no such tank row
    EXPECT_EQ(none, nullptr);
    TankData* enemy = nullptr;
    battle.map->addTankData(2, nullptr, &enemy, test_support::kTankId, 4);
    ASSERT_NE(enemy, nullptr);
    // The failed call before this one used up no number and left no record: the ids run 2, 3 and
    // the list holds two entries.
    EXPECT_EQ(enemy->id, 3u);
    EXPECT_EQ(enemy->userId, static_cast<game::RecordId>(-1));
    EXPECT_EQ(enemy->skill, enemy->config->skill);
    EXPECT_EQ(battle.map->getTankDataList().size(), 2u);

    // A unit placed on a taken cell stays off the grid.
    _BaseTank* first = battle.map->addTank(2, enemy, 4, 4, 3, 0, false);
    // Asks for the cell the first unit already holds. The unit is still created and joins its
    // side's arrays, but it has no node, so callers must expect getNode() to be null.
    _BaseTank* second = battle.map->addTank(1, copy, 4, 4, 0, 0, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(battle.map->getNode(4, 4)->unit, first);
    EXPECT_EQ(second->getNode(), nullptr);
    EXPECT_EQ(first->getGridIndex(), 3);
    EXPECT_TRUE(battle.map->getTanks(2)->containsObject(first));
    EXPECT_TRUE(battle.map->getTanks(1)->containsObject(second));
    EXPECT_EQ(battle.map->getTanks(0)->count(), 2u);
}

TEST_F(BattleRecordsTest, ResetRemovesUnitsAndRecords) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* unit = place(1, test_support::kTankId, 5, 20);
    place(2, test_support::kTankId, 5, 5);
    // Gets a move sound going first, since its id is kept in the class and not in the unit.
    // Without a reset it would outlive the map's units and keep the next battle's tanks silent.
    unit->go();
    ASSERT_NE(_Tank::moveSoundId, -1);
    battle.map->reset();
    EXPECT_EQ(battle.map->getTanks(0)->count(), 0u);
    EXPECT_TRUE(battle.map->getTankDataList().empty());
    EXPECT_EQ(_Tank::moveSoundId, -1);
    EXPECT_EQ(battlefield::tank::_TankFactory::getInstance()
                  ->inPlay(battlefield::tank::_TankFactory::kTank)
                  ->count(),
              0u);
}

}  // namespace

namespace {

using battlefield::tank::component::Chassis;
using TrackPrintTest = test_support::UnitFixture;

// A print is one action, stepped as the delay, fade-out and clearing call it
// stands for: a print made the classic way beside it shows the same opacity
// on every frame and leaves its layer on the same frame.
TEST_F(TrackPrintTest, APrintFadesAndLeavesFrameByFrameAsADelayAFadeAndACallWould) {
    battle.art.emplace_back("battle/tracks.plist",
                            test_support::sheetBytes({{"track.png", {0, 0, 16, 16}},
                                                      {"track1.png", {16, 0, 16, 16}},
                                                      {"track2.png", {32, 0, 16, 16}},
                                                      {"track3.png", {48, 0, 16, 16}}}));
    ASSERT_NO_FATAL_FAILURE(open());
    battlefield::tank::_BaseTank* unit = place(1, test_support::kTankId, 5, 20);
    ASSERT_NE(unit, nullptr);
    engine::Node* layer = battle.map->getTrackLayer();
    ASSERT_NE(layer, nullptr);
    Chassis* chassis = unit->getBody()->getChassis();
    const size_t before = layer->getChildrenCount();
    // Adds the print at the end of the layer, where it is picked up as the last child. No frame
    // may run before the classic one is added, or the two would be a frame apart throughout.
    chassis->addTrack();
    ASSERT_EQ(layer->getChildrenCount(), before + 1);
    auto* print = static_cast<engine::Node*>(layer->getChildren()->lastObject());
    EXPECT_EQ(print->getNumberOfRunningActions(), 1u);

    engine::Sprite* classic = engine::Sprite::create();
    layer->addChild(classic);
    // The classic form of three actions in a row: 8 seconds of waiting, 5 of fading, then a call
    // that hands the sprite to clearTrack() on the chassis, which takes it off the layer.
    classic->runAction(engine::Sequence::create(
        engine::DelayTime::create(8), engine::FadeOut::create(5),
        engine::CallFuncN::create(chassis, engine::handler(&Chassis::clearTrack))));
    // The layer gives up its references when the sprites leave it, and the loop still reads both
    // afterwards. These references keep them alive until the matching releases at the end.
    print->retain();
    classic->retain();
    int mismatches = 0, frames = 0;
    // The limit of 1200 frames, 20 seconds, ends the loop if the classic sprite never leaves. It
    // should be gone after about 780.
    while (classic->getParent() != nullptr && frames < 20 * 60) {
        battle.h.frame();
        ++frames;
        // Compares the opacity and also whether each still has a parent, so a print that leaves
        // one frame early or late counts as a mismatch even when both are already fully faded.
        if (print->getOpacity() != classic->getOpacity() ||
            (print->getParent() == nullptr) != (classic->getParent() == nullptr))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(print->getParent(), nullptr);
    // 8 and 5 seconds at 60 frames a second make 780 frames, with one frame of tolerance for the
    // last step.
    EXPECT_NEAR(frames, 13 * 60, 1);
    EXPECT_EQ(print->getNumberOfRunningActions(), 0u);
    print->release();
    classic->release();
}

}  // namespace

namespace {

using GridViewTest = test_support::UnitFixture;

// The arrays the path search reads agree with the cells on every frame of a
// fight, whoever wrote the cells: units stepping, a test blocking a cell, a
// unit's own state; a copied cell is not part of the grid.
TEST_F(GridViewTest, TheSearchArraysFollowEveryWriteToTheCells) {
    ASSERT_NO_FATAL_FAILURE(open());
    std::vector<battlefield::tank::_BaseTank*> units;
    for (int k = 0; k < 3; ++k) {
        units.push_back(place(1, test_support::kTankId, 3 + 2 * k, 22));
        units.push_back(place(2, test_support::kTankId, 3 + 2 * k, 4));
    }
    for (auto* unit : units) {
        ASSERT_NE(unit, nullptr);
        unit->go();
    }
    // A plain write to the cell, with no call that tells the grid about it. The arrays have to
    // pick it up all the same.
    battle.map->getNode(5, 12)->blocked = true;
    const battlefield::path::GridView* view = battle.map->getGridView();
    // Fetched once and read after each later change, so the structure must go on showing the
    // current state of the grid.
    const battlefield::path::DenseCells* dense = view->denseCells();
    ASSERT_NE(dense, nullptr);
    ASSERT_NE(dense->unitLetsIn, nullptr);
    int disagreements = 0, occupied = 0;
    // Reads each cell both ways, through readCell() and from the flat arrays, where cell (i, j)
    // has the index j * columns + i. Unit pointer and passability are compared only where the unit
    // flag is set, as the arrays need not hold a valid pointer elsewhere.
    auto compare = [&] {
        for (int j = 0; j < dense->rows; ++j)
            for (int i = 0; i < dense->columns; ++i) {
                battlefield::path::CellView cell;
                ASSERT_TRUE(view->readCell(i, j, cell));
                const size_t k = size_t(j) * size_t(dense->columns) + size_t(i);
                const std::uint8_t f = dense->flags[k];
                const bool unit = (f & battlefield::path::DenseCells::unit) != 0;
                // Counts the cells with a unit, so the test cannot pass by comparing only empty
                // ground.
                occupied += unit;
                if (cell.blocked != ((f & battlefield::path::DenseCells::blocked) != 0) ||
                    cell.building != ((f & battlefield::path::DenseCells::building) != 0) ||
                    (cell.unit != nullptr) != unit || (unit && dense->units[k] != cell.unit) ||
                    (unit && dense->unitLetsIn(dense->units[k]) != cell.passable))
                    ++disagreements;
            }
    };
    for (int second = 0; second < 6; ++second) {
        battle.h.advance(1.0);
        compare();
    }
    // Changes only a state of the unit and writes to no cell. The comparison can hold only if
    // passability is asked of the unit at the time of reading.
    units[0]->enableState(battlefield::tank::STATE_PASSABLE);
    compare();
    EXPECT_EQ(disagreements, 0);
    EXPECT_GT(occupied, 0);

    // The copy is a separate value, so blocking it and putting a unit in it must leave both the
    // real cell and the flags at index 12 * columns + 7 as they were.
    battlefield::MapNode copy = *battle.map->getNode(7, 12);
    copy.blocked = true;
    copy.unit = units[1];
    EXPECT_FALSE(battle.map->getNode(7, 12)->blocked);
    EXPECT_EQ(dense->flags[size_t(12) * size_t(dense->columns) + 7], 0);
}

}  // namespace
