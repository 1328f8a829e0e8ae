// The opening cut-scene (33) over the battle fixture: without a dialogue
// before the tutorial battle it completes the tutorial step and starts that
// battle as it opens; with one, the dialogue plays first and only a tap after
// it closed starts the battle.
#include "ui/window/guo_chang_dong_hua.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/plan/plan.h"
#include "game/root/game.h"
#include "ui/window/dui_hua.h"
#include "ui/window/window_registry.h"
#include "windows/recording_window.h"

namespace {

using test_support::RecordingWindow;
using ui::WindowId;
using BattleLoading =
    RecordingWindow<WindowId::BattleLoading, battlefield::_BattleMap*, int, int, game::plan::Plan*>;
using Events = std::vector<std::string>;

constexpr int kQuietStage = test_support::kFixtureStage;  // no dialogue before it
constexpr int kTalkingStage = 103;

std::string sampleLayout(const std::string& name) {
    std::ifstream in(std::string(TANK_SAMPLE_UI_ROOT) + "/ui/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CutSceneTest : public ::testing::Test {
protected:
    // The battle fixture with the tutorial battle on `stage`.
    void openWorld(int stage) {
        test_support::windowEvents().clear();
        BattleLoading::reset();
        ui::WindowManager::registerWindow<BattleLoading>();
        ui::window::registerWindows();
        battle.addGame(kTalkingStage, test_support::kFixtureMap, 1, 0, {{20, "N_1;N_2"}});
        battle.ini += "YinDaoZhanYi=" + std::to_string(stage) + "\n";
        for (const char* layout : {"GuoChangDongHua.json", "DuiHua.json"})
            battle.art.emplace_back(std::string("ui/") + layout, sampleLayout(layout));
        ASSERT_NO_FATAL_FAILURE(battle.openWithoutMap());
        log = std::make_unique<test_support::EventLog>(battle.windows);
        game::Game::getInstance()->setGuide(0);  // a new player
        test_support::windowEvents().clear();
    }
    ui::WindowManager* windows() { return battle.windows; }
    Events takeEvents() {
        Events events = test_support::windowEvents();
        test_support::windowEvents().clear();
        return events;
    }

    test_support::BattleFixture battle;
    std::unique_ptr<test_support::EventLog> log;
};

TEST_F(CutSceneTest, WithoutADialogueItCompletesTheStepAndStartsTheTutorialBattleAsItOpens) {
    ASSERT_NO_FATAL_FAILURE(openWorld(kQuietStage));
    ASSERT_TRUE(windows()->open(WindowId::GuoChangDongHua));
    EXPECT_FALSE(windows()->isOpen(WindowId::DuiHua));
    battle.h.frame();
    EXPECT_EQ(takeEvents(),
              (Events{"OPEN:33", "CLOSE:33", "2:post(ptr, 101, 3, null)", "2:enter", "OPEN:2"}));
    EXPECT_EQ(game::Game::getInstance()->getGuide(), 1);
    EXPECT_TRUE(windows()->inBattle());
    EXPECT_EQ(ui::window::GuoChangDongHua::instance, nullptr);  // freed by the start
    battle.h.frames(3);
    EXPECT_EQ(BattleLoading::created, 1);
}

TEST_F(CutSceneTest, WithADialogueATapCountsOnlyAfterTheDialogueClosed) {
    ASSERT_NO_FATAL_FAILURE(openWorld(kTalkingStage));
    ASSERT_TRUE(windows()->open(WindowId::GuoChangDongHua));
    ASSERT_TRUE(windows()->isOpen(WindowId::DuiHua));
    auto* scene =
        static_cast<ui::window::GuoChangDongHua*>(windows()->getWindow(WindowId::GuoChangDongHua));
    auto* story = static_cast<ui::window::DuiHua*>(windows()->getWindow(WindowId::DuiHua));
    EXPECT_EQ(story->getMissionId(), kTalkingStage);
    EXPECT_FALSE(scene->getRoot()->isTouchEnabled());
    EXPECT_FALSE(battle.h.find(scene->getRoot(), "txt_temp")->isVisible());

    // Two lines (empty texts, typed in one step): a tap moves to the second,
    // and the tap after it closes the dialogue.
    battle.h.frames(7);
    battle.h.touch().tapAt({640, 360});
    EXPECT_EQ(story->getLine(), 2);
    battle.h.frames(7);
    EXPECT_EQ(game::Game::getInstance()->getGuide(), 0);
    battle.h.touch().tapAt({640, 360});
    EXPECT_FALSE(windows()->isOpen(WindowId::DuiHua));
    EXPECT_TRUE(scene->getRoot()->isTouchEnabled());
    EXPECT_EQ(BattleLoading::created, 0);
    EXPECT_EQ(game::Game::getInstance()->getGuide(), 0);

    takeEvents();
    battle.h.touch().tapAt({640, 360});
    EXPECT_EQ(game::Game::getInstance()->getGuide(), 1);
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:33", "2:post(ptr, 103, 3, null)", "2:enter", "OPEN:2"}));
}

}  // namespace
