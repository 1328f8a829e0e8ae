// The robbery result (78) on the battle fixture with the sample layout: the
// victory or defeat it shows, the close button held until the title lands,
// and the way out through finishBattle to the hub with the outcome and the
// money.
#include "ui/window/lue_duo_jie_suan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "screens/screen_fixture.h"
#include "ui/typed_open.h"
#include "ui/window/window_registry.h"
#include "windows/recording_window.h"

namespace {

using ui::WindowId;
using ui::window::LueDuoJieSuan;
using RobberyHub = test_support::RecordingWindow<WindowId::LueDuoZhan, PveOverData>;

// The record the robbery manager opens the window with: {0, grade, coins, money}.
PveOverData robbery(int grade, int money) {
    // The grade travels in stars and the money in coin. The tests vary these two, and the
    // experience is the same throughout.
    PveOverData over;
    over.stars = grade;
    over.experience = 2;
    over.coin = money;
    return over;
}

// Brings up a battle without a window map first and then starts one with a map, because the result
// window takes the map and leaves through it.
class LueDuoJieSuanTest : public ::testing::Test {
protected:
    void SetUp() override {
        RobberyHub::reset();
        ui::WindowManager::registerWindow<RobberyHub>();
        // The recorder's hook is static and captures this test object, so each SetUp resets it and
        // sets it anew.
        RobberyHub::onPostArgs = [this](const PveOverData& over) { hub.push_back(over); };
        // The sample layout is added to the art before the battle opens.
        battle.art.emplace_back(LueDuoJieSuan::FILE_NAME,
                                test_support::sampleLayout(LueDuoJieSuan::FILE_NAME));
        ui::window::registerWindows();
        ASSERT_NO_FATAL_FAILURE(battle.openWithoutMap());
        battle.startBattle(5, test_support::kFixtureStage, nullptr);
        // startBattle has to have produced a map before runWithMap may be called on it.
        ASSERT_NE(battle.map, nullptr);
        battle.map->runWithMap(5, test_support::kFixtureStage, nullptr);
    }

    engine::Widget* find(const std::string& path) {
        return battle.h.find(battle.windows->getWindow(WindowId::LueDuoJieSuan)->getRoot(), path);
    }
    bool shown() { return battle.windows->isOpen(WindowId::LueDuoJieSuan); }

    test_support::BattleFixture battle;
    std::vector<PveOverData> hub;
};

TEST_F(LueDuoJieSuanTest, victoryAndDefeatShowTheirTitleAndTheCloseWaitsForIt) {
    // A grade of 0 is a defeat and 3 a victory. The next test leaves with grade 2, which also
    // counts as won.
    const struct {
        int grade;
        bool won;
        const char* title;
    } cases[] = {{3, true, "ui/common/gameover_victory.png"},
                 {0, false, "ui/JieSuan/gameover_defeat.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grade);
        ASSERT_TRUE((ui::window::open<LueDuoJieSuan>(battle.map, robbery(c.grade, 400))));
        EXPECT_EQ(LueDuoJieSuan::instance->isWon(), c.won);
        EXPECT_EQ(static_cast<engine::ImageView*>(find("img_title"))->getTextureName(), c.title);
        EXPECT_EQ(find("img_title/img_color")->isVisible(), c.won);
        EXPECT_FALSE(find("btn_close")->isVisible());
        EXPECT_FALSE(find("img_win")->isVisible());
        // A tap before the title lands does nothing.
        battle.h.touch().tap(find("btn_close"));
        // With the 0.4 s below this makes 0.7 s, by which time the title has landed and the button
        // shows and takes touches.
        battle.h.advance(0.3);
        EXPECT_TRUE(shown());
        battle.h.advance(0.4);
        EXPECT_TRUE(find("btn_close")->isVisible());
        EXPECT_TRUE(find("btn_close")->isTouchEnabled());
        EXPECT_EQ(find("img_win")->isVisible(), c.won);
        // Closed through the manager and not by the button, as the way out would end the battle
        // that the second case still needs.
        battle.windows->close(WindowId::LueDuoJieSuan);
    }
}

TEST_F(LueDuoJieSuanTest, theCloseLeavesThroughFinishBattleToTheHubWithOutcomeAndMoney) {
    ASSERT_TRUE((ui::window::open<LueDuoJieSuan>(battle.map, robbery(2, 400))));
    battle.h.advance(0.7);
    battle.h.touch().tap(find("btn_close"));
    // No time is advanced after the tap: the window is gone and the hub has its record at once.
    EXPECT_FALSE(shown());
    ASSERT_EQ(hub.size(), 1u);
    // On the way back the outcome sits in stageId, 1 for a win, and the money in coin.
    EXPECT_EQ(hub[0].stageId, 1);
    EXPECT_EQ(hub[0].coin, 400);
    EXPECT_TRUE(battle.windows->isOpen(WindowId::LueDuoZhan));
    EXPECT_FALSE(battle.windows->inBattle());
    // The fixture must not keep a pointer to a map that no longer exists.
    battle.map = nullptr;  // freed by the finish
}

}  // namespace
