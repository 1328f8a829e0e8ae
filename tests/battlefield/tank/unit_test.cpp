#include "battlefield/tank/base_tank.h"

#include <gtest/gtest.h>

#include "battlefield/base_map.h"
#include "battlefield/bullet/effect.h"
#include "battlefield/skill/skill.h"
#include "battlefield/tank/tank_kinds.h"
#include "unit_fixture.h"
#include "utils/config/army_tables.h"
#include "utils/config/unit_tables.h"

namespace {

using namespace battlefield::tank;
using battlefield::BaseMap;
using test_support::UnitFixture;

class UnitTest : public UnitFixture {
protected:
    // Frames until the unit has launched n shots; the launch times.
    std::vector<double> launches(_BaseTank* unit, int n) {
        std::vector<double> times;
        int seen = unit->getLaunchCount();
        battle.h.advanceUntil(
            [&] {
                if (unit->getLaunchCount() != seen) {
                    seen = unit->getLaunchCount();
                    times.push_back(battle.h.now());
                }
                return static_cast<int>(times.size()) >= n;
            },
            60);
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
    for (size_t k = 1; k < t.size(); ++k) {
        // interval + (random % 30) / 100 + 0.1, within a frame
        EXPECT_GE(t[k] - t[k - 1], interval + 0.1 - 0.02);
        EXPECT_LE(t[k] - t[k - 1], interval + 0.39 + 0.02);
    }
    EXPECT_FALSE(blue->hasState(STATE_FIRST_SHOT));
}

TEST_F(UnitTest, ExtraShotsComeAFifthOfASecondApart) {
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
    EXPECT_GT(t[3] - t[2], 2.0);  // three shots, then the shot interval
}

TEST_F(UnitTest, CopyShowsItsFlashReloadsAndLaunchesNothing) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* copy = place(1, test_support::kTankId, 5, 20, 0, false, 50);
    _BaseTank* red = place(2, test_support::kTankId, 5, 17);
    EXPECT_FLOAT_EQ(copy->getProperty(PROP_ATK_SPEED), 2);  // not halved
    copy->setTarget(red);
    battle.h.advanceUntil(
        [&] { return copy->isOpenFire() && copy->getBody()->getTurret()->getReload() > 0; }, 5);
    EXPECT_NE(copy->getBody()->getConfuseMuzzleEffect(), nullptr);
    EXPECT_EQ(copy->getBody()->getMuzzleEffect(), nullptr);
    EXPECT_TRUE(copy->getBody()->getConfuseMuzzleEffect()->isRunning());
    battle.h.advance(3);
    EXPECT_EQ(copy->getLaunchCount(), 0);
    EXPECT_FALSE(copy->hasState(STATE_FIRST_SHOT));  // the reload ended the shot
}

TEST_F(UnitTest, HitsPostTheRemovedHpAndDeathPostsTheUnit) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* blue = place(1, test_support::kTankId, 5, 20);
    _BaseTank* other = place(1, test_support::kTankId, 9, 20);
    place(1, test_support::kAntiTankId, 11, 20);
    _BaseTank* red = place(2, test_support::kTankId, 5, 5);
    listen({BaseMap::BATTLE_BLUE_DAMAGE, BaseMap::BATTLE_RED_DAMAGE, BaseMap::BATTLE_DESTROY_TANK});

    blue->setProperty(PROP_NO_DAMAGE, 1);
    const size_t children = blue->getBody()->getChildrenCount();
    blue->underAttack(2, 50, 0);
    EXPECT_EQ(blue->getHP(), 300);
    EXPECT_EQ(blue->getBody()->getChildrenCount(), children + 1);  // the critical hit shows
    EXPECT_TRUE(posts.empty());
    blue->setProperty(PROP_NO_DAMAGE, 0);

    red->underAttack(0, 120, 0);
    red->underAttack(0, 500, 0);
    EXPECT_EQ(posts, (std::vector<Post>{{BaseMap::BATTLE_RED_DAMAGE, 120},
                                        {BaseMap::BATTLE_RED_DAMAGE, 180},
                                        {BaseMap::BATTLE_DESTROY_TANK, 0}}));
    EXPECT_EQ(posts.back().object, red);
    EXPECT_TRUE(red->isDead());
    EXPECT_EQ(red->getZOrder(), -1);
    EXPECT_FALSE(red->getBloodBar()->isVisible());
    red->underAttack(0, 10, 0);  // a wreck takes no hits
    EXPECT_EQ(posts.size(), 3u);

    // The team's last tank: the team-dead sound; while another tank lives, none.
    const size_t before = played().size();
    blue->underAttack(0, 300, 0);
    const std::vector<std::string> now = played();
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
        battle.map->runWithMap(1, test_support::kUnitStage);
        _BaseTank* blue = place(1, test_support::kTankId, 5, 20);
        _BaseTank* red1 = place(2, test_support::kTankId, 5, 5);
        _BaseTank* red2 = place(2, test_support::kAntiTankId, 9, 5);
        ASSERT_TRUE(blue && red1 && red2);
        posts.clear();
        listeners.clear();
        listen({BaseMap::BATTLE_STOP});
        red1->selfDestroy();
        battle.h.frames(3);
        EXPECT_TRUE(posts.empty()) << "one enemy still lives";
        if (c.killEnemies) red2->selfDestroy();
        if (c.killOwn) blue->selfDestroy();
        battle.h.frame();
        EXPECT_EQ(posts, c.stops);
        battle.h.frames(5);
        EXPECT_EQ(posts, c.stops) << "the update posts no second stop";
        EXPECT_EQ(battle.map->getTanks(0)->count(), 3u);  // the wrecks stay
        for (auto& l : listeners) battle.map->removeEventListener(l->name, l.get());
        listeners.clear();
    }
}

TEST_F(UnitTest, RebirthSparesOnceAndRevivesAtTheAppearEffectsEnd) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* blue = place(1, test_support::kTankId, 5, 20, test_support::kRebirthSkill);
    place(2, test_support::kTankId, 5, 5);
    listen({BaseMap::BATTLE_BLUE_DAMAGE, BaseMap::BATTLE_DESTROY_TANK});
    blue->underAttack(0, 300, 0);
    EXPECT_FALSE(blue->isDead());
    EXPECT_EQ(blue->getHP(), 0);
    blue->underAttack(0, 50, 0);  // ignored while it waits
    battle.h.advanceUntil([&] { return blue->getHP() > 0; }, 2);
    EXPECT_EQ(blue->getHP(), 300);
    EXPECT_EQ(posts, (std::vector<Post>{{BaseMap::BATTLE_BLUE_DAMAGE, 300},
                                        {BaseMap::BATTLE_BLUE_DAMAGE, -300}}));
    EXPECT_FALSE(blue->hasState(STATE_FIRST_SHOT));  // reborn clears every bit
    EXPECT_TRUE(blue->hasState(STATE_SEARCH));
    blue->underAttack(0, 300, 0);
    EXPECT_TRUE(blue->isDead());
    EXPECT_EQ(posts.back().name, BaseMap::BATTLE_DESTROY_TANK);
}

TEST_F(UnitTest, RebirthWithoutAnAppearEffectComesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(open());
    _BaseTank* blue = place(1, test_support::kTankId, 5, 20, test_support::kRebirthNoEffect);
    place(2, test_support::kTankId, 5, 5);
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
    red->underAttack(0, 100, 0);
    blue->setTarget(red);
    listen({BaseMap::BATTLE_BLUE_MAXHP, BaseMap::BATTLE_RED_MAXHP, BaseMap::BATTLE_BLUE_DAMAGE,
            BaseMap::BATTLE_RED_DAMAGE});
    red->changeSide();
    EXPECT_EQ(posts, (std::vector<Post>{{BaseMap::BATTLE_BLUE_MAXHP, -300},
                                        {BaseMap::BATTLE_RED_MAXHP, 300},
                                        {BaseMap::BATTLE_BLUE_DAMAGE, -200},
                                        {BaseMap::BATTLE_RED_DAMAGE, 200}}));
    EXPECT_EQ(red->getTeam(), 1);
    EXPECT_TRUE(battle.map->getTanks(1)->containsObject(red));
    EXPECT_FALSE(battle.map->getTanks(2)->containsObject(red));
    EXPECT_EQ(red->getTankData()->userId, game::Game::getInstance()->getUserId());
    EXPECT_FLOAT_EQ(red->getStepCount(), 11);
    battle.h.frame();
    EXPECT_EQ(blue->getTarget(), nullptr);
    EXPECT_TRUE(blue->hasState(STATE_SEARCH));
}

TEST_F(UnitTest, JoiningUnitPostsItsHpBlinksUnhurtThenActs) {
    ASSERT_NO_FATAL_FAILURE(open());
    place(2, test_support::kTankId, 9, 5);
    place(1, test_support::kTankId, 9, 20);
    listen({BaseMap::BATTLE_BLUE_MAXHP, BaseMap::BATTLE_BLUE_DAMAGE});
    _BaseTank* joined = place(1, test_support::kTankId, 5, 20, 0, true);
    EXPECT_EQ(posts, (std::vector<Post>{{BaseMap::BATTLE_BLUE_MAXHP, -300}}));
    EXPECT_FALSE(joined->hasState(STATE_SEARCH));
    joined->underAttack(0, 100, 0);
    EXPECT_EQ(joined->getHP(), 300);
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
    for (_BaseTank* u : {t1, t2, gun}) u->go();
    const std::string tankSound = test_support::soundFile(test_support::kMoveSound[1]);
    const std::string gunSound = test_support::soundFile(test_support::kMoveSound[3]);
    EXPECT_EQ(played(), (std::vector<std::string>{tankSound, gunSound}));
    EXPECT_EQ(_Tank::moveSoundId, test_support::kMoveSound[1]);
    gun->underAttack(0, 300, 0);
    battle.h.frame();
    EXPECT_EQ(_Cannon::moveSoundId, -1);
    EXPECT_EQ(_Tank::moveSoundId, test_support::kMoveSound[1]);
    // The tanks' sound plays on, the artillery's stopped.
    std::vector<std::string> looping;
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
    for (int k = 0; k < 19; ++k) skill->tickSkillCD(0.5f);
    EXPECT_FALSE(skill->isSkillOK());
    skill->tickSkillCD(0.5f);
    EXPECT_TRUE(skill->isSkillOK());
    EXPECT_EQ(skill->getSkillConfig()->id, test_support::kTimedSkill);
    skill->useSkill();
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
    killer->getSkill()->dealSkillAtk(victim);
    EXPECT_FALSE(killer->getSkill()->isSkillOK());
    victim->underAttack(0, 300, 0);
    killer->getSkill()->dealSkillAtk(victim);
    EXPECT_TRUE(killer->getSkill()->isSkillOK());

    EXPECT_EQ(kindTwo->getSkill()->getSpecialSkill(), nullptr);
    kindTwo->getSkill()->dealSkillAtkStart();
    EXPECT_EQ(kindTwo->getSkill()->getSkillConfig()->id, test_support::kAttackSkill);

    EXPECT_FALSE(enemy->getSkill()->isEnabled());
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
        const size_t before = played().size();
        unit->dealSkillSound(skill);
        if (played().size() > before) sounded.push_back(use);
    }
    EXPECT_EQ(sounded, (std::vector<int>{1, 4, 7}));
}

TEST_F(UnitTest, NoSkillSoundsWithoutADivisorAndNoDeathSoundWithoutIds) {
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

    TankData* none = copy;
    battle.map->addTankData(2, nullptr, &none, 999, 1);  // no such tank row
    EXPECT_EQ(none, nullptr);
    TankData* enemy = nullptr;
    battle.map->addTankData(2, nullptr, &enemy, test_support::kTankId, 4);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->id, 3u);
    EXPECT_EQ(enemy->userId, static_cast<game::RecordId>(-1));
    EXPECT_EQ(enemy->skill, enemy->config->skill);
    EXPECT_EQ(battle.map->getTankDataList().size(), 2u);

    // A unit placed on a taken cell stays off the grid.
    _BaseTank* first = battle.map->addTank(2, enemy, 4, 4, 3, 0, false);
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
