// The battle HUD's part with the commanders, through the HUD (16) and
// touches on its cards: the tutorial's guided card step, the scripted show of
// the tutorial battle, and the pause around the show of a block.
#include <gtest/gtest.h>

#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "commander_fixture.h"
#include "engine/base/values.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "ui/window_manager.h"
#include "windows/recording_window.h"

namespace {

using battlefield::_BattleMap;
using battlefield::BattleGeneral;
using test_support::kTankId;
using ui::WindowId;

constexpr int kTutorialStage = 321;
// Tutorial steps: 7 the tutorial battle (its general: 544), 8 a step
// elsewhere; 40 the guided card step of the HUD on card 1, then 41.
constexpr int kBattleStep = 7;
constexpr int kCardStep = 40;
// The own forbid's show: the cost shakes (0.5 s), the picture flies in
// (0.25 s), stays 2 s and shrinks away (0.1 s); then the battle plays again.
constexpr double kBlockShow = 0.5 + 0.25 + 2.0 + 0.1;

// The story dialogue, keeping the HUD's continuation.
using Dialogue = test_support::RecordingWindow<WindowId::DuiHua, int, int, engine::EngineObject*,
                                               engine::VoidHandler>;

class CommanderHudTest : public test_support::CommanderFixture {
protected:
    CommanderHudTest() {
        skill({{"id", "40"}, {"kind", "17"}, {"value", "3;0"}, {"coolDown", "10;0"}});
        skill({{"id", "42"}, {"kind", "16"}, {"coolDown", "10;0"}});
        skill({{"id", "44"},
               {"kind", "0"},
               {"area", "4;3"},
               {"opposingSide", "1"},
               {"cost", "2"},
               {"coolDown", "10;0"}});
        for (int id : {40, 42, 44}) general(500 + id, id);
        // The show: a dialogue at 1 s, the enemy's skill at 2 s, the
        // player's card at 3 s aimed at (10, 10).
        tutorial(kTutorialStage, 544,
                 {{{"c0", "1"}, {"c1", "1"}, {"c2", "1"}},
                  {{"c0", "2"}, {"c1", "2"}, {"c2", "2"}, {"c4", "540"}},
                  {{"c0", "3"}, {"c1", "3"}, {"c2", "3"}, {"c4", "8"}, {"c5", "10;10"}}},
                 "540;1;1;1");
        Dialogue::reset();
        ui::WindowManager::registerWindow<Dialogue>();
        withHud();
    }
    // The HUD's history entries.
    static size_t history() { return hud()->getHistory().size(); }

    GeneralSet* own(int index) { return commanders->getGeneral(1, index, 100); }
};

TEST_F(CommanderHudTest, TheGuidedCardStepStopsTheBattleForItsCardWhichFiresAndEndsTheStep) {
    ASSERT_NO_FATAL_FAILURE(start({540, 544}));
    ASSERT_NO_FATAL_FAILURE(loadTutorial());
    place(1, kTankId, 5, 25);
    place(2, kTankId, 5, 5);
    game::Game::getInstance()->setGuide(kCardStep);
    game::guide::GuideManager::getInstance()->startGuid();
    listen({_BattleMap::BATTLE_LAUNCH_BLUE_GENERAL});

    ASSERT_NO_FATAL_FAILURE(openHud());
    EXPECT_FALSE(hud()->isTouchAllowed());  // the step takes the cards away
    tap(0);
    tap(1);
    EXPECT_TRUE(posts.empty());
    power(1).point = 2;  // card 1's cost: both cards are ready at the next second
    battle.h.advance(1.01);
    EXPECT_TRUE(battle.map->isPause());
    EXPECT_TRUE(hud()->isTouchAllowed());
    EXPECT_TRUE(hud()->isGuideCardShown());
    EXPECT_TRUE(battle.windows->isOpen(WindowId::XinShouYinDao));
    battle.h.advance(2);  // the battle waits for the touch
    EXPECT_EQ(power(1).point, 2);
    tap(0);  // not the guided card
    EXPECT_EQ(power(1).point, 2);
    EXPECT_TRUE(posts.empty());

    tap(1);
    EXPECT_EQ(game::Game::getInstance()->getGuide(), 41);
    EXPECT_FALSE(battle.windows->isOpen(WindowId::XinShouYinDao));
    EXPECT_FALSE(hud()->isGuideCardShown());
    EXPECT_EQ(power(1).point, 0);
    // The card's skill is aimed as always; its release casts and plays the battle.
    EXPECT_TRUE(commanders->isAiming());
    EXPECT_TRUE(battle.map->isPause());
    commanders->chooseSkillAreaEnd(battle.map->getSkillArea());
    battle.h.frame();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].value, 544);
    EXPECT_FALSE(battle.map->isPause());
    // The step is over: every card is taken again.
    tap(0);
    EXPECT_EQ(posts.size(), 2u);
}

TEST_F(CommanderHudTest, TheTutorialBattlesShowWaitsForTheCardWhichFiresFreeAtTheRowsCell) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_NO_FATAL_FAILURE(loadTutorial());
    game::Game::getInstance()->setGuide(kBattleStep);
    battle.h.seedRandom(test_support::kBattleSeed);
    battle.map->runWithMap(3, kTutorialStage, nullptr);
    ASSERT_TRUE(battle.map->isGuideBattle());
    ASSERT_EQ(commanders->getGeneralList(1).size(), 1u);
    ASSERT_EQ(commanders->getGainstGeneralSize(), 1);
    ASSERT_EQ(battle.map->getTanks(2)->count(), 1u);
    listen({_BattleMap::BATTLE_LAUNCH_BLUE_GENERAL, _BattleMap::BATTLE_LAUNCH_RED_GENERAL});

    ASSERT_NO_FATAL_FAILURE(openHud());
    EXPECT_TRUE(hud()->isDemoRunning());
    tap(0);
    EXPECT_TRUE(posts.empty());
    // 1 s: the dialogue stops the battle until it closes.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return Dialogue::instance != nullptr; }, 1.5));
    EXPECT_TRUE(battle.map->isPause());
    battle.h.advance(3);
    EXPECT_EQ(hud()->getDemoStep(), 2);
    EXPECT_TRUE(posts.empty());
    hud()->onGuideChatCallBack();
    EXPECT_FALSE(battle.map->isPause());
    // 2 s: the enemy's general shows its skill; the enemy's own turns wait.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return !posts.empty(); }, 1.5));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].name, _BattleMap::BATTLE_LAUNCH_RED_GENERAL);
    EXPECT_EQ(power(2).point, 3);
    EXPECT_FALSE(battle.map->isPause());
    // 3 s: the show waits for the player's card, with no morale to pay.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return hud()->isDemoWaiting(); }, 1.5));
    EXPECT_TRUE(battle.map->isPause());
    EXPECT_TRUE(battle.windows->isOpen(WindowId::XinShouYinDao));
    EXPECT_EQ(power(1).point, 0);
    EXPECT_EQ(hud()->getDemoStep(), 3);
    tap(0);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].name, _BattleMap::BATTLE_LAUNCH_BLUE_GENERAL);
    EXPECT_EQ(posts[1].value, 544);
    // Cast at once round (10, 10), without aiming.
    EXPECT_FALSE(commanders->isAiming());
    EXPECT_EQ(commanders->getTargetNode(1), battle.map->getNode(10, 10));
    EXPECT_EQ(own(0)->targetX, 8);
    EXPECT_EQ(own(0)->targetY, 9);
    EXPECT_FALSE(battle.map->isPause());
    EXPECT_FALSE(hud()->isDemoWaiting());
    EXPECT_EQ(hud()->getDemoStep(), 4);
    // The show is over and no longer holds the cards and the enemy's turns;
    // the enemy's general is still cooling down.
    battle.h.advance(3);
    EXPECT_FALSE(hud()->isDemoRunning());
    EXPECT_EQ(posts.size(), 2u);
}

TEST_F(CommanderHudTest, AnEnemyCastSwallowedByThePlayersBlockPausesTheBattleForItsShow) {
    ASSERT_NO_FATAL_FAILURE(start({542}, "540;1;1;1"));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 5, 5);
    listen({_BattleMap::BATTLE_LAUNCH_RED_GENERAL});
    ASSERT_NO_FATAL_FAILURE(openHud());
    auto blocks = battle.h.record(commanders, {BattleGeneral::SKILL_FOBID_EVENT});
    tap(0);
    EXPECT_TRUE(own(0)->inEffect);  // the card waits for its block to strike
    EXPECT_EQ(history(), 1u);
    // The enemy's first turn is swallowed.
    battle.h.advance(1.01);
    EXPECT_EQ(blocks.entries().size(), 1u);
    EXPECT_TRUE(posts.empty());
    EXPECT_FALSE(own(0)->inEffect);
    EXPECT_TRUE(battle.map->isPause());
    const int morale = power(1).point;
    battle.h.advance(kBlockShow - 0.1);
    EXPECT_TRUE(battle.map->isPause());
    EXPECT_EQ(power(1).point, morale);  // the HUD's clock stands still
    battle.h.advance(0.2);
    EXPECT_FALSE(battle.map->isPause());
}

TEST_F(CommanderHudTest, ThePlayersCastSwallowedByAnEnemyBlockLeavesTheBattleRunning) {
    ASSERT_NO_FATAL_FAILURE(start({540}, "542;1;1;1"));
    place(1, kTankId, 5, 25);
    place(2, kTankId, 5, 5);
    ASSERT_NO_FATAL_FAILURE(openHud());
    auto blocks = battle.h.record(commanders, {BattleGeneral::SKILL_FOBID_EVENT});
    battle.h.advance(1.01);  // the enemy's block
    ASSERT_TRUE(commanders->getGeneral(2, 0, 100)->inEffect);
    ASSERT_EQ(history(), 1u);
    tap(0);
    EXPECT_EQ(blocks.entries().size(), 1u);
    EXPECT_EQ(history(), 1u) << "the swallowed cast leaves no entry";
    EXPECT_FALSE(commanders->getGeneral(2, 0, 100)->inEffect);
    EXPECT_FALSE(battle.map->isPause());
}

}  // namespace
