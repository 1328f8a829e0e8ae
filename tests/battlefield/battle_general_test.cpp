// The commanders: entries made at bind, cool-downs on the battle's clock,
// blocks, morale, the kinds cast at once, aiming with its pause, time-out and
// zoom, the area's placement and the enemy's targets.
#include "battlefield/battle_general.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "battlefield/battle_map.h"
#include "battlefield/buff/buff.h"
#include "battlefield/bullet/effect.h"
#include "battlefield/tank/component/body.h"
#include "commander_fixture.h"
#include "game/battles/rob_manager.h"
#include "game/pvp/pvp_manager.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "utils/config/stage_tables.h"
#include "utils/config/unit_tables.h"

namespace {

using battlefield::_BattleMap;
using battlefield::BattleGeneral;
using battlefield::tank::_BaseTank;
using test_support::kTankId;

// The constructor below writes a row under each of these numbers and gives commander 500 + number
// that skill, so a test that starts with 543 is casting kSlowSkill. The note beside a name sums up
// its row; change the two together.
enum Skill {
    kPowerSkill = 40,    // kind 17, value 3
    kDrainSkill = 41,    // kind 17, value 3, the other side
    kForbidSkill = 42,   // kind 16
    kSlowSkill = 43,     // kind 17, cool-down 20 - 2 a level
    kAimedSkill = 44,    // kind 0, aimed, 4 x 3
    kPointSkill = 45,    // kind 15, base 3
    kMoraleSkill = 46,   // kind 2, morale buff 2 s off the tick for 5 s
    kMoraleSkill2 = 47,  // kind 2, morale buff 1 s off the tick for 3 s
    kRebornSkill = 48,   // kind 6, no filters
    kAssistSkill = 49,   // kind 19, unit 1
    kSingleAimed = 50,   // kind 0, aimed, 1 x 1
    kAreaBuff = 51,      // kind 2, 3 x 3, buff 65 with a start effect
    kTurnPoint = 52,     // kind 15, base 3, buff 66 (change side), the other side
    kCopyPoint = 53,     // kind 15, buff 67 (copy), the other side
    kShownPoint = 54,    // kind 15, base 3, buff 68 with a start effect, the other side
    kCleanseKind7 = 55,  // kind 7, 3 x 3, the other side
    kCleanseKind8 = 56,  // kind 8, 3 x 3, the other side
};

// All tests share one set of rows, written before a test body runs. A test then calls start with
// the commander ids of side 1 and, as a string, those of side 2, places its units and casts by
// side and index. Changing a row here can therefore shift the expected numbers of several tests.
class CommanderTest : public test_support::CommanderFixture {
protected:
    // Paired fields hold a base and a step per level, so "3;0" is 3 at any level. Where
    // opposingSide is left out, the skill works on the caster's own side.
    CommanderTest() {
        skill({{"id", "40"}, {"kind", "17"}, {"value", "3;0"}, {"coolDown", "10;0"}});
        skill({{"id", "41"},
               {"kind", "17"},
               {"value", "3;0"},
               {"opposingSide", "1"},
               {"coolDown", "10;0"}});
        skill({{"id", "42"}, {"kind", "16"}, {"coolDown", "10;0"}});
        // The one cool-down here with a step: at level 3 it comes to 20 - 2 x 3 = 14 seconds.
        skill({{"id", "43"}, {"kind", "17"}, {"value", "1;0"}, {"coolDown", "20;2"}});
        skill({{"id", "44"}, {"kind", "0"}, {"area", "4;3"}, {"opposingSide", "1"}});
        skill({{"id", "45"}, {"kind", "15"}, {"value", "3;0"}, {"buff", "60"}});
        skill({{"id", "46"}, {"kind", "2"}, {"buff", "61"}});
        skill({{"id", "47"}, {"kind", "2"}, {"buff", "62"}});
        skill({{"id", "48"}, {"kind", "6"}});
        skill({{"id", "49"}, {"kind", "19"}, {"value", "1;0"}, {"maxLevel", "10"}});
        skill({{"id", "50"}, {"kind", "0"}, {"area", "1;1"}});
        // This assigns the whole list, so it has to stay ahead of the push_back calls further
        // down; moved below them it would wipe their rows. Buffs 61 and 62 differ in both amount
        // and length, which lets a test tell from the tick and the clock which of them is running.
        buffs = {{{"id", "60"}, {"kind", "1"}},
                 {{"id", "61"}, {"kind", "5"}, {"moraleBoost", "2"}, {"duration", "5;0"}},
                 {{"id", "62"}, {"kind", "5"}, {"moraleBoost", "1"}, {"duration", "3;0"}}};
        skill({{"id", "51"}, {"kind", "2"}, {"area", "3;3"}, {"buff", "65"}});
        skill({{"id", "52"},
               {"kind", "15"},
               {"value", "3;0"},
               {"buff", "66"},
               {"opposingSide", "1"}});
        skill({{"id", "53"},
               {"kind", "15"},
               {"value", "3;0"},
               {"buff", "67"},
               {"opposingSide", "1"}});
        skill({{"id", "54"},
               {"kind", "15"},
               {"value", "3;0"},
               {"buff", "68"},
               {"opposingSide", "1"}});
        skill({{"id", "55"}, {"kind", "7"}, {"area", "3;3"}, {"opposingSide", "1"}});
        skill({{"id", "56"}, {"kind", "8"}, {"area", "3;3"}, {"opposingSide", "1"}});
        buffs.push_back({{"id", "65"}, {"kind", "1"}, {"startEffect", "1;0_0"}});
        buffs.push_back({{"id", "66"}, {"kind", "7"}, {"startEffect", "1;0_0"}});
        buffs.push_back(
            {{"id", "67"}, {"kind", "8"}, {"startEffect", "1;0_0"}, {"endEffect", "1;0_0"}});
        buffs.push_back({{"id", "68"}, {"kind", "1"}, {"startEffect", "1;0_0"}});
        // Buffs 69 and 70 are the pair for the cleansing tests. They share kind, stack limit and
        // duration; 70 adds props and the harmful flag, the flag by which cleanse sorts what is
        // left.
        buffs.push_back({{"id", "69"}, {"kind", "3"}, {"maxStack", "5"}, {"duration", "30;0"}});
        buffs.push_back({{"id", "70"},
                         {"kind", "3"},
                         {"maxStack", "5"},
                         {"duration", "30;0"},
                         {"props", "0_10_0_0"},
                         {"harmful", "1"}});
        // Relies on the skill ids running from 40 to 56 without a gap. A skill added past 56 gets
        // no commander until this bound is raised.
        for (int id = 40; id <= 56; ++id) general(500 + id, id);
    }

    // A unit in the area with one harmless and one harmful buff, cleansed.
    void cleanse(int generalId, size_t harmlessLeft, size_t harmfulLeft) {
        // A fatal assertion leaves only the function it stands in, so nested calls are wrapped
        // here, and the tests wrap their call of cleanse in the same way.
        ASSERT_NO_FATAL_FAILURE(start({generalId}));
        place(1, kTankId, 5, 25);
        _BaseTank* enemy = place(2, kTankId, 10, 10);
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        other.level = 1;
        enemy->getBuff()->addBuff(config->getBuffConfig(69), nullptr, 0, 100, 100, &other, -1);
        enemy->getBuff()->addBuff(config->getBuffConfig(70), nullptr, 0, 100, 100, &other, -1);
        // Both buffs must be on the unit before the cast. Otherwise an expected count of 0 would
        // also be met by a buff that was not added at all.
        ASSERT_EQ(enemy->getBuff()->getBuffs().size(), 2u);
        ASSERT_NO_FATAL_FAILURE(aimAt(0, 10, 10));
        size_t harmless = 0, harmful = 0;
        // The conditional yields one of the two counters itself, not a copy, so the increment
        // lands in the right one.
        for (const battlefield::buff::BattleBuff* b : enemy->getBuff()->getBuffs())
            ++(b->config->harmful ? harmful : harmless);
        EXPECT_EQ(harmless, harmlessLeft);
        EXPECT_EQ(harmful, harmfulLeft);
    }

    // A member and not a local of cleanse, because its address is handed to addBuff and should
    // stay valid after that method returns.
    GeneralSet other;  // the commander of the buffs cleansed
};

// Side 2 comes from a string with entries split by '|' and fields by ';'. In "541;2;1;4" the first
// field is the commander and the last its skill level, hence the expected 4. Entry 999 is dropped,
// leaving one commander on that side.
TEST_F(CommanderTest, BindMakesFreshEntriesOfBothSidesAndLeavesTheStageRowAlone) {
    ASSERT_NO_FATAL_FAILURE(start({540, 542}, "541;2;1;4|999;1;1;1"));
    ASSERT_EQ(commanders->getGeneralList(1).size(), 2u);
    ASSERT_EQ(commanders->getGainstGeneralSize(), 1);  // 999 has no row
    const GeneralSet* red = commanders->getGeneral(2, 0, 100);
    EXPECT_EQ(red->id, 541);
    EXPECT_EQ(red->skillLevel, 4);
    EXPECT_EQ(red->side, 2);
    // -1 marks a commander that is ready; a running cool-down is 0 or more.
    EXPECT_FLOAT_EQ(red->coolDown, -1);
    // Index 2 is one past the two entries of side 1, and asking for it gives null.
    EXPECT_EQ(commanders->getGeneral(1, 2, 100), nullptr);
    EXPECT_FLOAT_EQ(power(1).tick, 5);
    EXPECT_EQ(power(2).point, 0);

    // The cast has to come before the comparison: until something cools down, the entry and the
    // stage row both hold -1 and could not be told apart.
    ASSERT_EQ(cast(2, 0), 17);
    const GeneralSet& row = utils::ConfigManager::getInstance()
                                ->getGameCfg(test_support::kCommanderStage)
                                ->enemyGenerals.front();
    EXPECT_FLOAT_EQ(row.coolDown, -1);  // the entry cooled down, not the row
    EXPECT_GT(commanders->getGeneral(2, 0, 100)->coolDown, 0);
    EXPECT_NE(&row, commanders->getGeneral(2, 0, 100));
}

// The same map is run three times with a different first argument: 5 takes side 2 from the stored
// army, 2 from the ladder opponent, and 4 leaves it empty. The managers are singletons, so their
// data must be set before the run that reads it.
TEST_F(CommanderTest, TheModesEnemyGeneralsCommandSideTwo) {
    namespace proto = net::protocol::game;
    ASSERT_NO_FATAL_FAILURE(start({540}));
    // Reads the list anew on each call, since each run binds side 2 again.
    auto sideTwo = [this] {
        std::vector<std::pair<int, int>> ids;
        for (const GeneralSet* g : commanders->getGeneralList(2))
            ids.push_back({g->id, g->skillLevel});
        return ids;
    };

    // A stored army's generals (one without a row is left out).
    auto enemy = net::protocol::makeRecord<proto::EnemyData>();
    for (int id : {541, 999}) {
        auto g = net::protocol::makeRecord<proto::GeneralData>();
        // The record's own id differs from generalId on purpose: the entry expected below is 541,
        // so it is looked up by generalId.
        g->id = "77";
        g->generalId = id;
        g->level = 2;
        g->skillLevel = 3;
        enemy->generals.push_back(g);
    }
    game::battles::RobManager::getInstance()->setEnemyDataNet(enemy);
    battle.map->runWithMap(5, test_support::kCommanderStage, &plan);
    EXPECT_EQ(sideTwo(), (std::vector<std::pair<int, int>>{{541, 3}}));
    EXPECT_EQ(commanders->getGeneralList(1).size(), 1u);

    // The ladder opponent's generals.
    proto::PvpData opponent;
    auto g = net::protocol::makeRecord<proto::PvpGeneralData>();
    g->generalId = 542;
    g->level = 1;
    g->skillLevel = 2;
    opponent.generals.push_back(g);
    game::pvp::PvpManager::getInstance()->update(opponent);
    battle.map->runWithMap(2, test_support::kCommanderStage, &plan);
    EXPECT_EQ(sideTwo(), (std::vector<std::pair<int, int>>{{542, 2}}));

    // No enemy: no commander on side 2.
    battle.map->runWithMap(4, test_support::kCommanderStage, &plan);
    EXPECT_TRUE(sideTwo().empty());
}

// The third argument of start is the level, giving 20 - 2 x 3 = 14. The unpaused time adds up in
// steps: 7, then 6.9 for 13.9 in all with 0.1 left, then 0.2 to pass the end. The 30 paused
// seconds would have ended it long before.
TEST_F(CommanderTest, ACoolDownOfTwentyLessTwoALevelAtLevelThreeEndsAfterFourteenUnpausedSeconds) {
    withHud();
    ASSERT_NO_FATAL_FAILURE(start({543}, "", 3));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 5, 5);
    listen({_BattleMap::BATTLE_LAUNCH_BLUE_GENERAL});
    ASSERT_EQ(cast(1, 0), 17);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].value, 543);  // the configuration id
    GeneralSet* g = commanders->getGeneral(1, 0, 100);
    EXPECT_FLOAT_EQ(g->coolDown, 14);
    ASSERT_NO_FATAL_FAILURE(openHud());
    battle.h.advance(7);
    battle.map->pause();
    battle.h.advance(30);  // paused time does not count
    EXPECT_NEAR(g->coolDown, 7, 0.05);
    battle.map->play();
    battle.h.advance(6.9);
    EXPECT_GE(g->coolDown, 0);
    tap(0);  // still cooling down: the card does not fire
    EXPECT_EQ(posts.size(), 1u);
    // The count stops at the first tick that takes it under 0, so it overshoots by no more than
    // about one frame, well within the 0.05 allowed.
    battle.h.advance(0.2);
    EXPECT_LT(g->coolDown, 0);
    EXPECT_GT(g->coolDown, -0.05);  // it stops just below 0
    // The card casts again.
    tap(0);
    EXPECT_EQ(posts.size(), 2u);
}

// Each cast of side 2 puts its own index in the queue kept for side 1, and each later cast of side
// 1 uses up one from the front. Two blocks therefore cost two casts, and the third works.
TEST_F(CommanderTest, QueuedBlocksSwallowTheNextCastsInOrder) {
    withHud();
    ASSERT_NO_FATAL_FAILURE(start({540}, "542;1;1;1|542;1;1;1"));
    // Cleared so that the counts below cover these two casts alone.
    battle.h.log().clear();
    ASSERT_EQ(cast(2, 0), 16);
    ASSERT_EQ(cast(2, 1), 16);
    EXPECT_EQ(battle.h.log().count("--------------skillForbid-general:542-index:0"), 1);
    EXPECT_EQ(battle.h.log().count("--------------skillForbid-general:542-index:1"), 1);
    EXPECT_TRUE(commanders->getGeneral(2, 0, 100)->inEffect);
    EXPECT_EQ(commanders->getForbidQueue(1), (std::vector<int>{0, 1}));

    auto recorder = battle.h.record(commanders, {BattleGeneral::SKILL_FOBID_EVENT});
    std::vector<int> values;
    // The HUD must be open before the blocked casts, because its listener is what resets inEffect
    // on the two blockers.
    ASSERT_NO_FATAL_FAILURE(openHud());
    for (int k = 0; k < 2; ++k) {
        // A swallowed cast returns -1 in place of the skill's kind, and takes one block off the
        // queue.
        ASSERT_EQ(cast(1, 0), -1);
        EXPECT_EQ(power(1).point, 0);  // the cast did nothing
    }
    for (const auto& post : recorder.entries()) values.push_back(post.intValue);
    EXPECT_EQ(values, (std::vector<int>{10, 11}));
    // The HUD's listener cleared each blocker's flag.
    EXPECT_FALSE(commanders->getGeneral(2, 0, 100)->inEffect);
    EXPECT_FALSE(commanders->getGeneral(2, 1, 100)->inEffect);
    EXPECT_EQ(cast(1, 0), 17);
    EXPECT_EQ(power(1).point, 3);
}

// Both results are held at a bound: 8 + 3 would be 11 but stops at 9, and 2 - 3 would be -1 but
// stops at 0. The drain leaves the caster's own points as they were.
TEST_F(CommanderTest, MoraleSkillsAddToTheirSideOrTakeFromTheOther) {
    ASSERT_NO_FATAL_FAILURE(start({540, 541}));
    power(1).point = 8;
    power(2).point = 2;
    cast(1, 0);
    EXPECT_EQ(power(1).point, 9);
    cast(1, 1);
    EXPECT_EQ(power(2).point, 0);
    EXPECT_EQ(power(1).point, 9);
}

// The units already buffed are kept in the entry's text, joined by '_', and a cast picks one that
// is not yet listed. The count is 3, so the fourth cast finds the list full, clears it and ends
// the effect, while still returning 15.
TEST_F(CommanderTest, APointSkillBuffsOneMoreUnitPerCastUntilItsCountThenStartsAgain) {
    ASSERT_NO_FATAL_FAILURE(start({545}));
    // Five units for a count of 3, so that the effect ends by the count and not for lack of
    // candidates.
    for (int i = 2; i <= 6; ++i) place(1, kTankId, i, 25);
    GeneralSet* g = commanders->getGeneral(1, 0, 100);
    std::set<std::string> ids;
    for (int k = 1; k <= 3; ++k) {
        ASSERT_EQ(cast(1, 0), 15);
        EXPECT_TRUE(g->inEffect);
        // On the first cast there is no '_': rfind gives npos, and npos + 1 wraps to 0, so the
        // whole text is taken as the id.
        const std::string last = g->text.substr(g->text.rfind('_') + 1);
        EXPECT_TRUE(ids.insert(last).second) << g->text;
    }
    // Three ids have two separators between them.
    EXPECT_EQ(std::count(g->text.begin(), g->text.end(), '_'), 2);
    ASSERT_EQ(cast(1, 0), 15);
    EXPECT_FALSE(g->inEffect);
    EXPECT_TRUE(g->text.empty());
}

// The count is 3 but there is a single unit, so the second cast finds nobody new and ends the
// effect early, with the list cleared as it is after a full round.
TEST_F(CommanderTest, APointSkillWithoutCandidatesEndsItsEffect) {
    ASSERT_NO_FATAL_FAILURE(start({545}));
    place(1, kTankId, 2, 25);
    GeneralSet* g = commanders->getGeneral(1, 0, 100);
    cast(1, 0);
    EXPECT_TRUE(g->inEffect);
    cast(1, 0);  // the one unit is listed
    EXPECT_FALSE(g->inEffect);
    EXPECT_TRUE(g->text.empty());
}

// The tick starts at 5. The first buff takes 2 and leaves 3; the second gives those 2 back before
// taking its own 1, leaving 4. Side 2 runs a buff of its own, so the ends can be checked apart: 3
// seconds on side 1, 5 on side 2.
TEST_F(CommanderTest, ASecondMoraleBuffGivesTheFirstOnesAmountBackAndEachEndsOnItsOwnSide) {
    ASSERT_NO_FATAL_FAILURE(start({546, 547}, "546;1;1;1"));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 5, 5);
    engine::Sprite* pointer = nullptr;
    // The morale buff is aimed like every area skill; its cast follows the release.
    commanders->setRunningGeneral(1, 0);
    ASSERT_EQ(commanders->chooseSkillArea(commanders->getGeneral(1, 0, 100), &pointer, -1), 0);
    commanders->chooseSkillAreaEnd(pointer);
    battle.h.frame();
    EXPECT_FLOAT_EQ(power(1).tick, 3);
    EXPECT_EQ(power(1).buffSeconds, 5);
    commanders->setRunningGeneral(1, 1);
    ASSERT_EQ(commanders->chooseSkillArea(commanders->getGeneral(1, 1, 100), &pointer, -1), 0);
    commanders->chooseSkillAreaEnd(pointer);
    battle.h.frame();
    EXPECT_FLOAT_EQ(power(1).tick, 4);  // 5 - 1, not 5 - 2 - 1
    EXPECT_FLOAT_EQ(power(1).buffAmount, 1);

    ASSERT_EQ(cast(2, 0), 0);  // placed at once
    EXPECT_FLOAT_EQ(power(2).tick, 3);
    // At 3.05 seconds the 3-second buff is over and the 5-second one is not; another 2.05 brings
    // the total to 5.10 and ends that too. The first buff of side 1 would also have ended by then,
    // and the tick must still read 5, so its 2 points are not given back twice.
    battle.h.advance(3.05);
    EXPECT_FLOAT_EQ(power(1).tick, 5);  // its 3 s are over
    EXPECT_FLOAT_EQ(power(2).tick, 3);
    battle.h.advance(2.05);
    EXPECT_FLOAT_EQ(power(2).tick, 5);
    EXPECT_FLOAT_EQ(power(1).tick, 5);
    EXPECT_FLOAT_EQ(power(2).buffAmount, 0);
}

// Two of three own units die, and one of two enemies. The aim is at the cell of the living own
// unit, and both dead neighbours rise as well, while the dead enemy stays dead.
TEST_F(CommanderTest, RebirthWithoutFiltersRevivesEveryDeadUnitOfTheSide) {
    ASSERT_NO_FATAL_FAILURE(start({548}));
    std::vector<_BaseTank*> own;
    for (int i = 2; i <= 4; ++i) own.push_back(place(1, kTankId, i, 25));
    _BaseTank* enemy = place(2, kTankId, 5, 5);
    _BaseTank* enemyDead = place(2, kTankId, 6, 5);
    own[0]->selfDestroy();
    own[2]->selfDestroy();
    enemyDead->selfDestroy();
    // Without this check the loop below would also pass if selfDestroy had killed nobody.
    ASSERT_TRUE(own[0]->isDead());
    aimAt(0, 3, 25);
    for (_BaseTank* u : own) EXPECT_FALSE(u->isDead());
    EXPECT_TRUE(enemyDead->isDead());
    EXPECT_FALSE(enemy->isDead());
}

TEST_F(CommanderTest, ReinforcementsWithEveryCellTakenPlaceFewerAndTheBattleGoesOn) {
    ASSERT_NO_FATAL_FAILURE(start({549}));
    // Fill the side's six reinforcement blocks.
    for (int cell : {10, 11, 12, 16, 17, 18})
        for (int k = 0; k < 9; ++k) {
            // The call takes i and j and changes them to the cell of slot k, so both are set
            // afresh for each of the nine slots.
            int i = cell, j = 0;
            battle.map->getTankCreateNode(k, 1, i, j);
            // Skips cells already taken, so that no two units are put on one node.
            if (battle.map->getNode(i, j)->unit == nullptr) place(1, kTankId, i, j);
        }
    place(2, kTankId, 5, 5);
    const size_t before = battle.map->getTanks(1)->count();
    // The cast still returns its kind with no room for a single unit; the unchanged count shows
    // that nothing was placed.
    EXPECT_EQ(cast(1, 0), 19);
    EXPECT_EQ(battle.map->getTanks(1)->count(), before);
    battle.h.frame();
    EXPECT_FALSE(battle.map->isPause());
}

// ---- buffs ----

TEST_F(CommanderTest, AnAreaBuffReachesAUnit144PointsFromTheAimedPoint028SecondsAfterTheCast) {
    // The buff itself is on the unit right after the cast, and only its start effect waits. The
    // test counts frames until that effect is visible; at 60 a second, 0.28 seconds is 16.8
    // frames, and the tolerance of a frame and a half accepts 16 to 18.
    ASSERT_NO_FATAL_FAILURE(start({551}));
    _BaseTank* unit = place(1, kTankId, 10, 20);
    place(2, kTankId, 5, 5);
    engine::Sprite* pointer = nullptr;
    ASSERT_EQ(cast(1, 0, &pointer), 0);
    pointer->setPosition(battle.map->getNode(10, 20)->getNodePosition());
    commanders->chooseSkillAreaEnd(pointer);
    // Shifts the sprite 144 points sideways while the unit keeps its cell, so it is still inside
    // the area. This must happen before the next frame, in which the cast is made.
    unit->setPosition(battle.map->getNode(10, 20)->getNodePosition() + engine::Point{144, 0});
    battle.h.frame();  // the cast
    ASSERT_EQ(unit->getBuff()->getBuffs().size(), 1u);
    int frames = 0;
    const auto shown = [&] {
        battlefield::bullet::Effect* a = unit->getBody()->getBuffEffectA();
        return a != nullptr && a->isVisible();
    };
    // The limit of 60 frames ends the loop if the effect does not appear; the check below then
    // fails on 1 second instead of hanging.
    while (!shown() && frames < 60) {
        battle.h.frame();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 0.28, 1.5 / 60);
}

// The skill does not move on at the moment the unit changes side. The text still lists one unit
// 0.15 seconds later and two at 0.25, so the next pick falls between those times. With two of
// three picked, the effect is still on.
TEST_F(CommanderTest, AChangeSidePointBuffTurnsItsUnitAtTheEffectsEndAndMovesOnLater) {
    ASSERT_NO_FATAL_FAILURE(start({552}));
    place(1, kTankId, 5, 25);
    std::vector<_BaseTank*> enemies = {place(2, kTankId, 5, 5), place(2, kTankId, 7, 5),
                                       place(2, kTankId, 9, 5)};
    GeneralSet* g = commanders->getGeneral(1, 0, 100);
    ASSERT_EQ(cast(1, 0), 15);
    _BaseTank* first = nullptr;
    // Which enemy is picked first is not fixed, so it is found by the buff it carries.
    for (_BaseTank* u : enemies)
        if (!u->getBuff()->getBuffs().empty()) first = u;
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(battle.h.advanceUntil([&] { return first->getTeam() == 1; }, 1));
    EXPECT_TRUE(first->getBuff()->getBuffs().empty());
    EXPECT_EQ(g->text.find('_'), std::string::npos);  // not moved on yet
    battle.h.advance(0.15);
    EXPECT_EQ(g->text.find('_'), std::string::npos);
    battle.h.advance(0.1);
    EXPECT_NE(g->text.find('_'), std::string::npos) << g->text;
    EXPECT_TRUE(g->inEffect);
}

// The copy joins the enemy's side, on a cell at most one step away in each direction, and the buff
// leaves the original. The row's value is 3, yet the effect ends after this one unit.
TEST_F(CommanderTest, ACopyPointBuffPutsACopyBesideItsUnit) {
    ASSERT_NO_FATAL_FAILURE(start({553}));
    place(1, kTankId, 5, 25);
    _BaseTank* enemy = place(2, kTankId, 5, 5);
    ASSERT_EQ(cast(1, 0), 15);
    ASSERT_EQ(enemy->getBuff()->getBuffs().size(), 1u);
    EXPECT_TRUE(battle.h.advanceUntil([&] { return battle.map->getTanks(2)->count() == 2; }, 1));
    // The newest unit is taken from the end of the snapshot; the check after it makes sure this is
    // not the original.
    auto* copy = static_cast<_BaseTank*>(battle.map->getTanks(2)->snapshot().back());
    ASSERT_NE(copy, enemy);
    ASSERT_NE(copy->getNode(), nullptr);
    EXPECT_LE(std::abs(copy->getNode()->i - enemy->getNode()->i), 1);
    EXPECT_LE(std::abs(copy->getNode()->j - enemy->getNode()->j), 1);
    EXPECT_TRUE(enemy->getBuff()->getBuffs().empty());
    battle.h.advance(0.3);
    EXPECT_FALSE(commanders->getGeneral(1, 0, 100)->inEffect);  // a copy buff takes one unit
}

// The second enemy is needed as the next candidate; without one, the list would be cleared and
// hold no '_'. No time passes between the death and the check, so the move happens within
// selfDestroy itself.
TEST_F(CommanderTest, ABuffedUnitsDeathMovesThePointOn) {
    ASSERT_NO_FATAL_FAILURE(start({554}));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 5, 5);
    place(2, kTankId, 7, 5);
    GeneralSet* g = commanders->getGeneral(1, 0, 100);
    ASSERT_EQ(cast(1, 0), 15);
    _BaseTank* buffed = nullptr;
    for (engine::EngineObject* o : battle.map->getTanks(2)->snapshot()) {
        auto* u = static_cast<_BaseTank*>(o);
        if (!u->getBuff()->getBuffs().empty()) buffed = u;
    }
    ASSERT_NE(buffed, nullptr);
    buffed->selfDestroy();
    EXPECT_NE(g->text.find('_'), std::string::npos) << g->text;
}

// Of one harmless and one harmful buff, 0 and 1 are left.
TEST_F(CommanderTest, KindSevenCleansesTheAreasHarmlessBuffs) {
    ASSERT_NO_FATAL_FAILURE(cleanse(555, 0, 1));
}

// The mirror of the test above, on the same pair of buffs: 1 harmless and 0 harmful are left.
TEST_F(CommanderTest, KindEightCleansesTheAreasHarmfulBuffs) {
    ASSERT_NO_FATAL_FAILURE(cleanse(556, 1, 0));
}

// ---- aiming ----

TEST_F(CommanderTest, AimingPausesAndATimeOutCastsAtThePointersLastPlaceAfterTheZoomReturns) {
    // The wait time is 0 before any aim, above 0 while the player aims and -1 once the cast is
    // made. The limit lies near 3 seconds: at 2.9 nothing is posted, and it runs out within the
    // next half second although the map is paused.
    ASSERT_NO_FATAL_FAILURE(start({544}));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 5, 5);
    listen({_BattleMap::BATTLE_LAUNCH_BLUE_GENERAL});
    EXPECT_FLOAT_EQ(commanders->getWaitTime(), 0);
    engine::Sprite* pointer = nullptr;
    ASSERT_EQ(cast(1, 0, &pointer), 0);
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(battle.map->isPause());
    EXPECT_EQ(battle.map->getSkillArea(), pointer);
    EXPECT_EQ(pointer->getParent(), battle.map->getSkillAreaLayer());
    // The enemy unit at (5, 5) is the target: the 4 x 3 area is around it.
    GeneralSet* g = commanders->getGeneral(1, 0, 100);
    // The target is the area's first cell, not its middle: half of 4 x 3, rounded down, is 2 and
    // 1, so (5, 5) gives 5 - 2 = 3 and 5 - 1 = 4. In the same way the pointer at (12, 9) gives the
    // 10 and 8 expected at the end.
    EXPECT_EQ(g->targetX, 3);
    EXPECT_EQ(g->targetY, 4);

    const float start = battle.map->getScale();
    battle.h.frame();                     // the zoom of the aim itself ends at once
    battle.map->setScale(start + 0.29f);  // the player zooms in
    pointer->setPosition(battle.map->getNode(12, 9)->getNodePosition());
    battle.h.advance(2.9);
    EXPECT_GT(commanders->getWaitTime(), 0);
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(battle.h.advanceUntil([&] { return commanders->getWaitTime() < 0; }, 0.5));
    // The time-out ends the aim, and the map returns by 0.03 a tick before the cast.
    int ticks = 0;
    while (posts.empty() && ticks < 20) {
        const float before = battle.map->getScale();
        battle.h.frame();
        ++ticks;
        if (posts.empty()) {
            EXPECT_NEAR(before - battle.map->getScale(), 0.03f, 1e-4);
            EXPECT_FALSE(commanders->isAiming());
        }
    }
    // The zoom of 0.29 takes nine steps of 0.03, which make 0.27, and a tenth for the last 0.02.
    // That tenth tick sets the starting scale exactly and casts.
    EXPECT_EQ(ticks, 10);
    EXPECT_FLOAT_EQ(battle.map->getScale(), start);
    EXPECT_EQ(battle.map->getSkillArea(), nullptr);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_FALSE(battle.map->isPause());
    EXPECT_EQ(g->targetX, 10);
    EXPECT_EQ(g->targetY, 8);
    EXPECT_FLOAT_EQ(commanders->getWaitTime(), -1);
    EXPECT_EQ(battle.map->getSkillAreaLayer()->getChildrenCount(), 0u);
}

// The way back from a smaller scale is not stepped: 0.2 at 0.03 a tick would take seven ticks, but
// a single frame restores the scale and casts.
TEST_F(CommanderTest, AMapZoomedOutDuringTheAimReturnsOnTheNextTick) {
    ASSERT_NO_FATAL_FAILURE(start({544}));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 5, 5);
    listen({_BattleMap::BATTLE_LAUNCH_BLUE_GENERAL});
    engine::Sprite* pointer = nullptr;
    ASSERT_EQ(cast(1, 0, &pointer), 0);
    const float start = battle.map->getScale();
    battle.h.frame();
    battle.map->setScale(start - 0.2f);
    commanders->chooseSkillAreaEnd(pointer);  // the player's release
    battle.h.frame();
    EXPECT_FLOAT_EQ(battle.map->getScale(), start);
    EXPECT_EQ(posts.size(), 1u);
}

// The area's first cell is kept within 0 to 16 and 0 to 27, so that all of it fits the 20 x 30
// cells. For the pointer at (19, 29) it would be (17, 28) and becomes (16, 27); the middle cell is
// then (16 + 2, 27 + 1) = (18, 28).
TEST_F(CommanderTest, AFourByThreeAreaAtACornerCellMovesInsideTheMap) {
    ASSERT_NO_FATAL_FAILURE(start({544}));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 5, 5);
    engine::Sprite* pointer = nullptr;
    ASSERT_EQ(cast(1, 0, &pointer), 0);
    GeneralSet* g = commanders->getGeneral(1, 0, 100);
    // i and j are the pointer's cell, x0 and y0 the area's first cell, ci and cj its middle cell.
    struct Case {
        int i, j, x0, y0, ci, cj;
    };
    for (const Case& c : {Case{0, 0, 0, 0, 2, 1}, Case{19, 29, 16, 27, 18, 28},
                          Case{0, 29, 0, 27, 2, 28}, Case{19, 0, 16, 0, 18, 1}}) {
        pointer->setPosition(battle.map->getNode(c.i, c.j)->getNodePosition());
        // Moving the sprite is not enough by itself; this call works out the target again from the
        // new position.
        commanders->setSkillImg(pointer, true);
        EXPECT_EQ(g->targetX, c.x0) << c.i << "," << c.j;
        EXPECT_EQ(g->targetY, c.y0) << c.i << "," << c.j;
        EXPECT_EQ(commanders->getTargetNode(1), battle.map->getNode(c.ci, c.cj));
    }
}

TEST_F(CommanderTest, AnEnemySkillWithNoUnitToTargetTakesACellPastTheTenthColumnAndRow) {
    ASSERT_NO_FATAL_FAILURE(start({}, "550;1;1;1"));
    place(1, kTankId, 5, 25);  // the searched side is the enemy's own, which is empty
    // Repeated because the cell may differ from cast to cast; one lucky cell would prove little
    // about the range.
    for (int k = 0; k < 40; ++k) {
        ASSERT_EQ(cast(2, 0), 0);
        const battlefield::MapNode* cell = commanders->getTargetNode(2);
        ASSERT_NE(cell, nullptr);
        EXPECT_GE(cell->i, 10);
        EXPECT_GE(cell->j, 10);
    }
    EXPECT_FALSE(battle.map->isPause());  // the enemy's casts never pause
}

// With its first cell at (3, 4), the 4 x 3 area spans i from 3 to 6 and j from 4 to 6. Three of
// the four units stand in it, one of them dead, and the unit at (12, 12) is outside.
TEST_F(CommanderTest, SearchesKeepToTheFiltersAndTheArea) {
    ASSERT_NO_FATAL_FAILURE(start({544}));
    _BaseTank* inside = place(2, kTankId, 4, 5);
    place(2, test_support::kAntiTankId, 5, 5);
    place(2, kTankId, 12, 12);
    _BaseTank* dead = place(2, kTankId, 5, 6);
    dead->selfDestroy();
    GeneralSet* g = commanders->getGeneral(1, 0, 100);
    // Set by hand in place of an aim, so that the searches run on a known area without pausing the
    // battle.
    g->targetX = 3;
    g->targetY = 4;
    EXPECT_EQ(commanders->searchTank(g, false, false).size(), 2u);
    EXPECT_EQ(commanders->searchTank(g, false, true).size(), 3u);
    EXPECT_EQ(commanders->searchTank(g, true, false).front(), inside);
    EXPECT_TRUE(commanders->hasTarget(g));
}

}  // namespace
