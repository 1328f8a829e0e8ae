// The ladder result (26) on the battle fixture with the sample layout: the
// money credited at the open, the taps it takes, each outcome of the ladder
// rule played to done on the manual clock and booked by finishBattle as the
// window showed it.
#include "ui/window/pvp/pvp_jie_suan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "config_tables/table_text.h"
#include "engine/ui/image_view.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "net/protocol/record_pool.h"
#include "screens/screen_fixture.h"
#include "ui/typed_open.h"
#include "ui/window/pvp/pvp.h"
#include "ui/window/window_registry.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace {

using ui::WindowId;
using ui::window::pvp::PVPJieSuan;
namespace proto = net::protocol::game;

// Colour of a star that is won. The tests tell won from unwon stars by comparing with it, so an
// unwon star only has to differ from it.
const engine::Color3 kWhite{255, 255, 255};

// Each test first calls open(), which builds config, windows, opponent and a running map, then
// standing() for the ladder position, and only then opens 26. A test that ends with the closing
// tap must also set battle.map to nullptr, because the finish has freed the map by then.
class PvpResultTest : public ::testing::Test {
protected:
    // Ladder steps: id, stars, next, stars can be lost. 1 the lowest, 2
    // keeps its stars, 4 the top; 5, apart, has more stars than the layout.
    void open(
        const std::string& ini = "PvpOverStarAdd=1\nPvpOverStarLose=1\nContinuStarScore=3\n") {
        // The caller's lines come after the defaults, so a repeated key replaces the default: with
        // "PVPWinMoney=0" passed in, the reward is 0 and not 100.
        battle.ini += "PVPWinMoney=100\nPVPLoseMoney=20\n" + ini;
        // c3 is 0 where no step follows (4 and 5). c4 is the title icon.
        battle.addTable(
            "LadderCfg",
            test_support::tableText(
                "LadderCfg",
                {{{"c0", "1"}, {"c2", "3"}, {"c3", "2"}, {"c4", "l1.png"}, {"c5", "1"}},
                 {{"c0", "2"}, {"c2", "5"}, {"c3", "3"}, {"c4", "l2.png"}, {"c5", "0"}},
                 {{"c0", "3"}, {"c2", "5"}, {"c3", "4"}, {"c4", "l3.png"}, {"c5", "1"}},
                 {{"c0", "4"}, {"c2", "5"}, {"c3", "0"}, {"c4", "l4.png"}, {"c5", "1"}},
                 {{"c0", "5"}, {"c2", "7"}, {"c3", "0"}, {"c4", "l5.png"}, {"c5", "1"}}}),
            &utils::ConfigManager::loadLadderCfg);
        // The sample layouts (this window's and the hub's it returns to), in
        // the art package beside the effects' sheets.
        for (const char* file : {PVPJieSuan::FILE_NAME, ui::window::pvp::PVP::FILE_NAME})
            battle.art.emplace_back(file, test_support::sampleLayout(file));
        ui::window::registerWindows();
        // A fatal assertion only leaves the function it is in, so the wrapper is what stops open()
        // here when the fixture fails to open.
        ASSERT_NO_FATAL_FAILURE(battle.openWithoutMap());
        log = std::make_unique<test_support::EventLog>(battle.windows);

        // The opponent goes straight into PvpManager, with no server search, and has to be there
        // before the battle starts.
        proto::PvpData opponent;
        auto user = net::protocol::makeRecord<proto::PvpUser>();
        user->userId = "777";
        user->name = "Rival";
        opponent.user = user;
        pvp()->update(opponent);
        battle.startBattle(2, test_support::kFixtureStage, nullptr);
        ASSERT_NE(battle.map, nullptr);
        battle.map->runWithMap(2, test_support::kFixtureStage, nullptr);
    }
    void TearDown() override { log.reset(); }

    static game::pvp::PvpManager* pvp() { return game::pvp::PvpManager::getInstance(); }
    // Overwrites the player's standing in the shared PvpManager. The streak counts the wins before
    // this battle, so 2 makes the coming win the third.
    static void standing(int level, int stars, int streak) {
        proto::PvpInfo info;
        info.level = level;
        info.star = stars;
        info.contineWin = streak;
        pvp()->updateUserPvpInfo(info);
    }
    PVPJieSuan* window() { return PVPJieSuan::instance; }
    // Works only while 26 is open, since it takes the root from the window manager's entry.
    engine::Widget* find(const std::string& path) {
        return battle.h.find(battle.windows->getWindow(WindowId::PVPJieSuan)->getRoot(), path);
    }
    // Counts from 0 while the layout's names count from 1: star(0) is img_star_1.
    engine::Widget* star(int i) { return find("panel_starShow/img_star_" + std::to_string(i + 1)); }
    void tap() { battle.h.touch().tap(window()->getRoot()); }
    bool shown() { return battle.windows->isOpen(WindowId::PVPJieSuan); }
    // A flying star is a direct child of the window's root that carries a child tagged kEffectTag.
    // Deeper nodes are not searched.
    bool starImageShown() {
        for (engine::EngineObject* object : *window()->getRoot()->getChildren())
            if (static_cast<engine::Node*>(object)->getChildByTag(PVPJieSuan::kEffectTag))
                return true;
        return false;
    }
    // Opens 26, waits for the title, taps and plays the ladder to done.
    void playToDone(bool won) {
        ASSERT_TRUE((ui::window::open<PVPJieSuan>(battle.map, won)));
        // Long enough for the title to land; an earlier tap would be ignored and the ladder would
        // never start.
        battle.h.advance(0.7);
        tap();
        ASSERT_TRUE(battle.h.advanceUntil([&] { return window()->isDone(); }, 20.0));
    }

    test_support::BattleFixture battle;
    std::unique_ptr<test_support::EventLog> log;
};

// One ladder outcome: the standing before, the result, and the standing expected after it.
struct Row {
    const char* what;
    int level, stars, streak;
    bool won;
    int wantLevel, wantStars;
    // Kept as text because it is pasted into the ini as ContinuStarScore.
    const char* threshold = "3";
};

// PvpResultTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PvpLadderRowTest : public PvpResultTest, public ::testing::WithParamInterface<Row> {};

// Checks the same expected standing three times: in the window's prediction, in the stars drawn,
// and in PvpManager after the closing tap. This catches the window's and the booking's rules
// drifting apart.
TEST_P(PvpLadderRowTest, TheWindowShowsWhatTheFinishBooks) {
    const Row& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        open(std::string("PvpOverStarAdd=1\nPvpOverStarLose=1\nContinuStarScore=") + row.threshold +
             "\n"));
    standing(row.level, row.stars, row.streak);
    ASSERT_NO_FATAL_FAILURE(playToDone(row.won));
    EXPECT_EQ(window()->getPrediction().level, row.wantLevel);
    EXPECT_EQ(window()->getPrediction().stars, row.wantStars);
    battle.h.advance(1.0);  // the last effects end
    EXPECT_FALSE(starImageShown());

    // The panel shows the step after: its stars, the won ones white.
    const int need = utils::ConfigManager::getInstance()->getLadderConfig(row.wantLevel)->needStars;
    // For a loss from step 3 with 0 stars, step 2 needs 5, so five stars show and only the first
    // is white. With 7 needed and 6 won, every star of the layout is visible and white.
    for (int i = 0; i < PVPJieSuan::kMaxStars; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(star(i)->isVisible(), i < need);
        if (i < need) {
            EXPECT_EQ(star(i)->getColor() == kWhite, i < row.wantStars);
        }
    }
    EXPECT_EQ(pvp()->getLevel(), row.level);  // nothing booked yet

    // The closing tap books the result, closes 26 and opens the hub.
    tap();
    EXPECT_FALSE(shown());
    EXPECT_EQ(pvp()->getLevel(), row.wantLevel);
    EXPECT_EQ(pvp()->getStar(), row.wantStars);
    EXPECT_TRUE(battle.windows->isOpen(WindowId::PVP));
    battle.map = nullptr;  // freed by the finish
}

// A win adds one star, or two once the streak including it reaches the threshold: 2 + 1 = 3.
// Reaching the needed stars promotes to the next step with 1 star, whatever the surplus: on step
// 3, both 3 + 2 = 5 and 4 + 2 = 6 give step 4 with 1. Without a next step the stars stop at the
// full count. A loss takes one star, and at 0 it drops to the step below with 1, except on the
// lowest step or where stars can't be lost.
INSTANTIATE_TEST_SUITE_P(
    Rows, PvpLadderRowTest,
    ::testing::Values(Row{"OneStarBelowTheStreak", 1, 1, 0, true, 1, 2},
                      Row{"TwoStarsAtTheStreak", 3, 1, 2, true, 3, 3},
                      Row{"TwoStarsFillingTheStep", 3, 3, 2, true, 4, 1},
                      Row{"PastTheStepPromotes", 3, 4, 2, true, 4, 1},
                      Row{"TheTopStepFullStays", 4, 5, 5, true, 4, 5},
                      Row{"NoStarToLose", 2, 3, 0, false, 2, 3},
                      Row{"ALostStar", 3, 2, 0, false, 3, 1},
                      Row{"ZeroStarsDemote", 3, 0, 0, false, 2, 1},
                      Row{"TheLowestStepKeepsZero", 1, 0, 0, false, 1, 0},
                      Row{"ThresholdZeroMakesEveryWinTwo", 3, 0, 0, true, 3, 2, "0"},
                      Row{"AStepOfSevenFillsTheFiveStarsThereAre", 5, 5, 0, true, 5, 6}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.what); });

// Money belongs to the open and not to the finish, so it is compared again once the animation is
// done to show it is credited once.
TEST_F(PvpResultTest, TheMoneyIsCreditedAtTheOpenAndTapsWaitForTheTitle) {
    ASSERT_NO_FATAL_FAILURE(open());
    standing(1, 0, 0);
    const unsigned before = game::Game::getInstance()->getPvpMoney();
    ASSERT_TRUE((ui::window::open<PVPJieSuan>(battle.map, true)));
    EXPECT_EQ(window()->getReward(), 100);
    EXPECT_EQ(game::Game::getInstance()->getPvpMoney(), before + 100);
    EXPECT_TRUE(find("panel_resault/img_light")->isVisible());

    tap();  // before the title lands
    battle.h.advance(1.0);
    // The early tap is dropped, not remembered: a full second later the panel is still hidden.
    EXPECT_FALSE(find("panel_starShow")->isVisible());
    tap();
    battle.h.advance(0.4);
    EXPECT_TRUE(find("panel_starShow")->isVisible());
    // A 3-star step centres its stars.
    EXPECT_EQ(star(0)->getPositionX(), 560);
    // The three stars stand 80 apart around 640.
    EXPECT_EQ(star(1)->getPositionX(), 640);
    EXPECT_EQ(star(2)->getPositionX(), 720);
    // A tap during the animation neither closes the window nor skips to done.
    tap();  // still animating
    battle.h.advance(0.1);
    EXPECT_TRUE(shown());
    EXPECT_FALSE(window()->isDone());
    ASSERT_TRUE(battle.h.advanceUntil([&] { return window()->isDone(); }, 20.0));
    EXPECT_EQ(game::Game::getInstance()->getPvpMoney(), before + 100);
    tap();
    EXPECT_FALSE(shown());
    battle.map = nullptr;
}

TEST_F(PvpResultTest, AZeroRewardCreditsNothingAndAnEffectIdOfZeroOnlyDropsTheEffect) {
    // No "PvpOverStarAdd": two stars without their effect.
    ASSERT_NO_FATAL_FAILURE(open("PVPWinMoney=0\nContinuStarScore=3\n"));
    const unsigned before = game::Game::getInstance()->getPvpMoney();
    // The third win in a row, so 1 + 2 = 3 stars are due even though no effect can be played for
    // them.
    standing(3, 1, 2);
    ASSERT_NO_FATAL_FAILURE(playToDone(true));
    EXPECT_EQ(window()->getReward(), 0);
    EXPECT_EQ(game::Game::getInstance()->getPvpMoney(), before);
    EXPECT_EQ(window()->getPrediction().stars, 3);
    EXPECT_FALSE(starImageShown());
    tap();
    EXPECT_EQ(pvp()->getStar(), 3);
    battle.map = nullptr;
}

// The star is lost through the animation's logic and not through the effect, so 2 - 1 = 1 must
// hold with the effect id at 0.
TEST_F(PvpResultTest, ALossWithoutItsEffectStillTakesTheStar) {
    ASSERT_NO_FATAL_FAILURE(open("PvpOverStarLose=0\nContinuStarScore=3\n"));
    const unsigned before = game::Game::getInstance()->getPvpMoney();
    standing(3, 2, 0);
    ASSERT_TRUE((ui::window::open<PVPJieSuan>(battle.map, false)));
    EXPECT_EQ(game::Game::getInstance()->getPvpMoney(), before + 20);
    battle.h.advance(0.7);
    tap();
    ASSERT_TRUE(battle.h.advanceUntil([&] { return window()->isDone(); }, 20.0));
    EXPECT_FALSE(starImageShown());
    // With one star left only star(0) stays white, so the second is the one to check.
    EXPECT_NE(star(1)->getColor(), kWhite);
    tap();
    EXPECT_EQ(pvp()->getStar(), 1);
    battle.map = nullptr;
}

// Level 9 is not in the table: there is no step to predict, no star is drawn, and the finish
// leaves the standing at 9 with 2 stars.
TEST_F(PvpResultTest, AStepWithoutARowIsDoneAtOnce) {
    ASSERT_NO_FATAL_FAILURE(open());
    standing(9, 2, 0);
    ASSERT_NO_FATAL_FAILURE(playToDone(true));
    EXPECT_FALSE(window()->getPrediction().hasStep);
    for (int i = 0; i < PVPJieSuan::kMaxStars; ++i) EXPECT_FALSE(star(i)->isVisible());
    tap();
    EXPECT_EQ(pvp()->getLevel(), 9);
    EXPECT_EQ(pvp()->getStar(), 2);
    battle.map = nullptr;
}

TEST_F(PvpResultTest, LeavingTheStageRemovesAStarStillCarryingItsEffect) {
    ASSERT_NO_FATAL_FAILURE(open());
    standing(1, 1, 0);
    ASSERT_TRUE((ui::window::open<PVPJieSuan>(battle.map, true)));
    battle.h.advance(0.7);
    tap();
    // Stops at the moment the effect is in flight, which is the state the close has to clean up.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return starImageShown(); }, 10.0));
    // Closed through the manager and not by the last tap, so battle.map stays set. The check below
    // still reads the window's root after the close.
    battle.windows->close(WindowId::PVPJieSuan);
    EXPECT_FALSE(starImageShown());
}

}  // namespace
