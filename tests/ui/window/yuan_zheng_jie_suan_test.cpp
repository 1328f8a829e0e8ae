// The conquest and hard-stage result (74) on the battle fixture with the
// sample layout: victory or defeat with its sound and title, the rewarded
// items placed by count, staged after a victory and shown at once after a
// defeat, the skip by a tap, the level row, and the way out through
// finishBattle to the screen of the battle type.
#include "ui/window/yuan_zheng_jie_suan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assert/sound_engine.h"
#include "battle/battle_fixture.h"
#include "config_tables/table_text.h"
#include "engine/platform/audio_engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/root/game.h"
#include "screens/screen_fixture.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/typed_open.h"
#include "ui/window/window_registry.h"
#include "utils/config/economy_tables.h"
#include "windows/recording_window.h"

namespace {

using ui::WindowId;
using ui::window::YuanZhengJieSuan;
using MainPanel = test_support::RecordingWindow<WindowId::MainPanel>;
using Wheel = test_support::RecordingWindow<WindowId::LunPan>;

// Experience and coin stay fixed, so the level row can be compared with the literal texts 120 and
// 450. A case varies only the stars, which decide victory or defeat, and the items.
PveOverData result(int stars, std::vector<IdValue> items = {}) {
    PveOverData over;
    over.stars = stars;
    over.experience = 120;
    over.coin = 450;
    over.items = std::move(items);
    return over;
}

// The result window is opened with the map and leaves through it, so each test starts from a
// running battle of type 4, with the player Rex at level 7.
class YuanZhengJieSuanTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainPanel::reset();
        Wheel::reset();
        ui::WindowManager::registerWindow<MainPanel>();
        ui::WindowManager::registerWindow<Wheel>();
        battle.art.emplace_back(YuanZhengJieSuan::FILE_NAME,
                                test_support::sampleLayout(YuanZhengJieSuan::FILE_NAME));
        // Ids 30 to 32 are the items the tests reward. Id 999 has no row here, which makes it the
        // item whose lookup fails.
        battle.addTable(
            "ToolCfg",
            test_support::tableText(
                "ToolCfg", {{{"c0", "30"}, {"c10", "ui/icon/tool/30.png"}, {"c1", "crate"}},
                            {{"c0", "31"}, {"c10", "ui/icon/tool/31.png"}, {"c1", "box"}},
                            {{"c0", "32"}, {"c10", "ui/icon/tool/32.png"}, {"c1", "case"}}}),
            &utils::ConfigManager::loadToolCfg);
        // Two heading rows come first, then one row each for 4, 6 and 7. For 6 the row reads 6,
        // sound_6.mp3, 6, 9, which is why the victory case expects sounds/sound_6.mp3.
        std::string sounds = "id\tfile\tfunctionId\tmaxPlays\n-\t-\t-\t-\n";
        for (int f : {4, 6, 7}) {
            const std::string n = std::to_string(f);
            sounds += n + "\tsound_" + n + ".mp3\t" + n + "\t9\n";
        }
        battle.addTable("SoundCfg", sounds, &utils::ConfigManager::loadSoundCfg);
        ui::window::registerWindows();
        // A fatal assertion inside a helper leaves only that helper. The wrapper makes SetUp stop
        // as well, instead of going on with a battle that did not open.
        ASSERT_NO_FATAL_FAILURE(battle.openWithoutMap());
        assert::SoundEngine::getInstance()->enable(1, true);
        assert::SoundEngine::getInstance()->onUpdate(0.1f);
        game::Game::getInstance()->setName("Rex");
        game::Game::getInstance()->setLevel(7);
        battle.startBattle(4, test_support::kFixtureStage, nullptr);
        ASSERT_NE(battle.map, nullptr);
        battle.map->runWithMap(4, test_support::kFixtureStage, nullptr);
        // Cleared last, so that windows opened while the battle was built do not count as events
        // of a test.
        test_support::windowEvents().clear();
    }

    // The check is an EXPECT because a fatal assertion cannot stand in a function that returns a
    // value. The caller gets whatever the instance holds, null included.
    YuanZhengJieSuan* openResult(const PveOverData& over) {
        EXPECT_TRUE((ui::window::open<YuanZhengJieSuan>(battle.map, over)));
        return YuanZhengJieSuan::instance;
    }
    engine::Widget* find(const std::string& path) {
        return battle.h.find(battle.windows->getWindow(WindowId::YuanZhengJieSuan)->getRoot(),
                             path);
    }
    // The calls stay in the order they were made and pile up through a test, so the last entry is
    // the newest effect.
    static std::vector<std::string> effects() {
        std::vector<std::string> files;
        for (const engine::AudioCall& call : engine::AudioEngine::instance().calls())
            if (call.op == "playEffect") files.push_back(call.path);
        return files;
    }

    test_support::BattleFixture battle;
};

TEST_F(YuanZhengJieSuanTest, victoryStagesTheDropsAndDefeatShowsThemAtOnce) {
    const struct {
        int stars;
        const char* title;
        const char* sound;
    } cases[] = {{2, "ui/common/gameover_victory.png", "sounds/sound_6.mp3"},
                 {0, "ui/JieSuan/gameover_defeat.png", "sounds/sound_7.mp3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        // Taken before the window opens: the second case already finds the first case's sound in
        // the log, so only growth proves that this opening played one. It also makes back() valid.
        const size_t before = effects().size();
        YuanZhengJieSuan* window = openResult(result(c.stars, {{30, 2}, {31, 1}, {32, 5}}));
        ASSERT_NE(window, nullptr);
        const bool won = c.stars > 0;
        EXPECT_EQ(window->isWon(), won);
        ASSERT_GT(effects().size(), before);
        EXPECT_EQ(effects().back(), c.sound);
        EXPECT_EQ(static_cast<engine::ImageView*>(find("img_title"))->getTextureName(), c.title);
        EXPECT_EQ(find("img_title/img_color")->isVisible(), won);
        EXPECT_FALSE(find("img_rewardBg")->isVisible());
        EXPECT_FALSE(find("btn_close")->isVisible());
        EXPECT_FALSE(find("btn_close")->isTouchEnabled());
        // 0.62 s is just past the title, where the two outcomes part: a defeat has its items at
        // full size, a victory still has them growing.
        battle.h.advance(0.62);
        EXPECT_TRUE(window->isReady());
        EXPECT_TRUE(find("img_rewardBg")->isVisible());
        if (won) {
            // The first item grows, the last still waits its 0.7 s.
            EXPECT_FALSE(window->isAllShown());
            EXPECT_GT(window->getSlot(0)->getScale(), 0.01f);
            EXPECT_FLOAT_EQ(window->getSlot(2)->getScale(), 0.01f);
            EXPECT_FALSE(find("btn_close")->isVisible());
            // This makes 1.72 s in all. The last item's wait of 0.7 s is over by about 1.32 s,
            // which leaves some 0.4 s for it to reach full size.
            battle.h.advance(1.1);
        }
        EXPECT_TRUE(window->isAllShown());
        for (int k = 0; k < YuanZhengJieSuan::kSlots; ++k)
            EXPECT_FLOAT_EQ(window->getSlot(k)->getScale(), 1.0f);
        EXPECT_TRUE(find("btn_close")->isVisible());
        EXPECT_TRUE(find("btn_close")->isTouchEnabled());
        battle.windows->close(WindowId::YuanZhengJieSuan);
    }
}

TEST_F(YuanZhengJieSuanTest, itemsArePlacedByTheirNumberAndAnUnknownItemLeavesTheEmptyPicture) {
    const struct {
        const char* name;
        std::vector<IdValue> items;
        // The expected x of each item's slot, in order; its length is also the number of slots
        // looked at, so the case without items checks none. Two items stand 60 to either side of
        // 0, three stand 116 apart.
        std::vector<float> xs;
        bool none;
    } cases[] = {
        {"none", {}, {}, true},
        {"one", {{30, 1}}, {0}, false},
        {"two", {{30, 1}, {31, 4}}, {-60, 60}, false},
        {"three", {{30, 1}, {999, 4}, {32, 3}}, {-116, 0, 116}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        YuanZhengJieSuan* window = openResult(result(1, c.items));
        EXPECT_EQ(find("img_noItem")->isVisible(), c.none);
        for (size_t k = 0; k < c.xs.size(); ++k) {
            engine::ImageView* slot = window->getSlot(static_cast<int>(k));
            EXPECT_EQ(slot->getPositionX(), c.xs[k]);
            EXPECT_EQ(slot->getTextureName(), "ui/common/point.png");
            // The unknown item still takes its place: in the case of three it stands at 0 with the
            // plain point picture and no icon on it, while its neighbours keep -116 and 116.
            const bool known = c.items[k].id != 999;
            ASSERT_EQ(slot->getChildrenCount(), known ? 1u : 0u);
            if (known) {
                auto* icon = dynamic_cast<ui::controls::ToolItemIcon*>(
                    slot->getChildren()->objectAtIndex(0));
                ASSERT_NE(icon, nullptr);
                ASSERT_NE(icon->getToolCfg(), nullptr);
                EXPECT_EQ(icon->getToolCfg()->id, c.items[k].id);
                // A count of 1 is not compared; the 4 of item 31 and the 3 of item 32 are.
                if (c.items[k].value >= 2) EXPECT_EQ(icon->getNum(), c.items[k].value);
            }
        }
        // The close waits for the title, items or not.
        battle.h.advance(0.3);
        EXPECT_FALSE(find("btn_close")->isVisible());
        battle.h.advance(1.5);
        EXPECT_TRUE(find("btn_close")->isVisible());
        battle.windows->close(WindowId::YuanZhengJieSuan);
    }
}

TEST_F(YuanZhengJieSuanTest, aTapAfterTheTitleSkipsToEverythingShownAndOneBeforeDoesNothing) {
    YuanZhengJieSuan* window = openResult(result(3, {{30, 1}, {31, 1}, {32, 1}}));
    // This tap falls before the title has finished and must not be remembered: 0.3 s later, and
    // again at 0.65 s, the items are still not all shown.
    battle.h.touch().tapAt({640, 360});
    battle.h.advance(0.3);
    EXPECT_FALSE(window->isAllShown());
    battle.h.advance(0.35);
    ASSERT_TRUE(window->isReady());
    EXPECT_FALSE(window->isAllShown());
    // The second tap lands near the edge of the screen, so the skip does not depend on hitting the
    // middle. One frame later everything is shown, without the second or so that the items would
    // still need.
    battle.h.touch().tapAt({20, 700});
    battle.h.frame();
    EXPECT_TRUE(window->isAllShown());
    EXPECT_TRUE(find("btn_close")->isVisible());
    for (int k = 0; k < YuanZhengJieSuan::kSlots; ++k)
        EXPECT_FLOAT_EQ(window->getSlot(k)->getScale(), 1.0f);
}

TEST_F(YuanZhengJieSuanTest, theRowShowsThePlayerAndTheBattlesFigures) {
    openResult(result(1));
    EXPECT_EQ(static_cast<engine::Text*>(find("txt_level"))->getStringValue(), "7");
    EXPECT_EQ(static_cast<engine::Text*>(find("txt_name"))->getStringValue(), "Rex");
    EXPECT_EQ(static_cast<engine::Text*>(find("img_exp/num"))->getStringValue(), "120");
    EXPECT_EQ(static_cast<engine::Text*>(find("img_coin/num"))->getStringValue(), "450");
    EXPECT_EQ(static_cast<engine::Text*>(find("img_exp/num"))->getColor(),
              (engine::Color3{96, 175, 241}));
    EXPECT_EQ(static_cast<engine::Text*>(find("img_coin/num"))->getColor(),
              (engine::Color3{183, 200, 183}));
    // No experience table: the level bar stays empty rather than dividing by 0.
    ui::controls::CLoadingBar* bar = YuanZhengJieSuan::instance->getLevelBar();
    EXPECT_EQ(bar->getPercent(), 0);
    EXPECT_EQ(bar->getPosition(), (engine::Point{119, 0}));
    EXPECT_FALSE(bar->isRoll());
}

TEST_F(YuanZhengJieSuanTest, theCloseLeavesThroughFinishBattleToTheScreenOfTheBattleType) {
    openResult(result(2, {{30, 1}}));
    // Two seconds bring the close button up and make it touchable; a tap before that would find it
    // hidden.
    battle.h.advance(2.0);
    // Drops the events so far, so that the comparison below holds the leaving alone and in order,
    // the main panel before the wheel.
    test_support::windowEvents().clear();
    battle.h.touch().tap(find("btn_close"));
    EXPECT_FALSE(battle.windows->isOpen(WindowId::YuanZhengJieSuan));
    // A conquest battle: the main panel and the wheel.
    EXPECT_EQ(test_support::windowEvents(),
              (std::vector<std::string>{"13:post()", "13:enter", "72:post()", "72:enter"}));
    EXPECT_TRUE(battle.windows->isOpen(WindowId::MainPanel));
    EXPECT_TRUE(battle.windows->isOpen(WindowId::LunPan));
    EXPECT_FALSE(battle.windows->inBattle());
    battle.map = nullptr;  // freed by the finish
}

}  // namespace
