// The campaign result (20) with the sample layout over a battle map of the
// fixture: the timed sequence on the manual clock, the skip, the count-up,
// the reward slots, the close and the improvement panel's ways out.
#include "ui/window/jie_suan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battlefield/battle_map.h"
#include "config_tables/table_text.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/battles/game_battle_source.h"
#include "game/root/game.h"
#include "screens/screen_fixture.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/typed_open.h"
#include "ui/window/pending_window.h"
#include "ui/window/window_registry.h"
#include "windows/recording_window.h"

namespace {

using ui::WindowId;
using ui::window::JieSuan;

using ChapterMap = test_support::RecordingWindow<WindowId::ZhanYi, int, bool, int>;
// The improvement buttons' windows, as stand-ins: the test reads which opens.
using TankTree = ui::window::PendingWindow<WindowId::TanKeJieSuo, int>;
using Preparation = ui::window::PendingWindow<WindowId::ZhanQian, void*>;

// kTool and kOtherTool get rows in the ToolCfg table built below. kNoRowTool must stay out of that
// table, because one test relies on its lookup failing.
constexpr int kTool = 501, kOtherTool = 502, kNoRowTool = 9999;
// Lies between TankUnlock=5 and GeneralListUnlock=20, so one improvement button is open and the
// other locked. The experience table needs rows for this level and the one below it.
constexpr int kLevel = 10;

// What one battle result is made of. The defaults describe a win whose gain stays inside level 10,
// so a test sets just the fields it is about.
struct Options {
    int stars = 3;
    int coins = 100;
    int experience = 60;
    std::vector<IdValue> items = {{kTool, 2}};
    int type = 1;  // the map's battle type
    // Comes back as the first number recorded in chapterOpens when the chapter map opens.
    int chapter = 7;
    bool focusNext = true;
};

class JieSuanTest : public ::testing::Test {
protected:
    // Fills the ini text, tables and art while the fixture is still closed; SetUp opens it
    // afterwards, so a derived constructor can still change them in between.
    JieSuanTest() {
        // The first two settings must stay next to each other in this order:
        // JieSuanWithoutEffectsTest searches for them as one string.
        battle.ini += "GameOverEffect=1\nResultStarEffect=1\nTankUnlock=5\nGeneralListUnlock=20\n";
        // The expected bar percentages rest on these rows: 100 held at level 10 is 100 of 200, so
        // 50, and 70 held at level 9 is 70 of 100, so 70.
        battle.addTable(
            "ExperienceCfg",
            test_support::tableText("ExperienceCfg", {{{"level", "9"}, {"exp", "100"}},
                                                      {{"level", "10"}, {"exp", "200"}},
                                                      {{"level", "11"}, {"exp", "300"}}}),
            &utils::ConfigManager::loadExperienceCfg);
        battle.addTable(
            "ToolCfg",
            test_support::tableText(
                "ToolCfg", {{{"c0", std::to_string(kTool)}, {"c3", "10"}, {"c5", "1"}},
                            {{"c0", std::to_string(kOtherTool)}, {"c3", "10"}, {"c5", "1"}}}),
            &utils::ConfigManager::loadToolCfg);
        battle.art.emplace_back(JieSuan::FILE_NAME, test_support::sampleLayout(JieSuan::FILE_NAME));
        ChapterMap::reset();
        // The hook is static and captures this fixture, so each fixture has to install its own.
        // The bool is folded to 1 or 0 to let the three arguments share one int vector.
        ChapterMap::onPostArgs = [this](const int& chapter, const bool& focus, const int& next) {
            chapterOpens.push_back({chapter, focus ? 1 : 0, next});
        };
        ui::WindowManager::registerWindow<ChapterMap>();
        ui::WindowManager::registerWindow<TankTree>();
        ui::WindowManager::registerWindow<Preparation>();
        ui::window::registerWindows();
    }

    // Sets the player as he stands after the battle. Of the 100 experience held, the default
    // result's 60 was just gained, so the count-up starts at 40 and never leaves level 10.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(battle.openWithoutMap());
        game::Game* game = game::Game::getInstance();
        game->setName("Commander");
        game->setLevel(kLevel);
        game->setExperience(100);
    }

    // A finished battle of the type on the fixture's stage, in the battle layer.
    void newMap(int type) {
        // Every call makes a new map, so a test that opens several results must end the previous
        // battle first. A failed ASSERT leaves only this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        battle.map = battlefield::_BattleMap::create();
        ASSERT_NE(battle.map, nullptr);
        battle.map->setSource(&game::battles::gameBattleSource());
        battle.windows->getBattleLayer()->addChild(battle.map);
        battle.map->runWithMap(type, test_support::kFixtureStage);
        battle.h.frame();
    }

    void open(const Options& o = {}) {
        ASSERT_NO_FATAL_FAILURE(newMap(o.type));
        PveOverData over;
        over.stageId = test_support::kFixtureStage;
        over.stars = o.stars;
        over.coin = o.coins;
        over.experience = o.experience;
        over.items = o.items;
        // Taken after newMap, which already runs a frame, so that the times given to at() count
        // from the window's opening and not from the map's.
        opened = battle.h.now();
        ASSERT_TRUE(ui::window::open<JieSuan>(battle.map, over, o.chapter, o.focusNext));
    }
    // Up to `seconds` after the open.
    void at(double seconds) { battle.h.advance(seconds - (battle.h.now() - opened)); }
    // Polls instead of advancing a fixed time, since the end depends on the count-up. A sequence
    // that has not finished after 10 s fails the test instead of hanging it.
    void toTheEnd() {
        ASSERT_TRUE(battle.h.advanceUntil([] { return JieSuan::instance->isAllShown(); }, 10.0));
    }

    // Paths start at the window's root. The helpers below use the result without a null check, so
    // a path has to exist in the sample layout.
    engine::Widget* find(const std::string& path) {
        return battle.h.find(JieSuan::instance->getRoot(), path);
    }
    // The cast is unchecked: the path must name an ImageView here and an AtlasText in atlas().
    std::string texture(const std::string& path) {
        return static_cast<engine::ImageView*>(find(path))->getTextureName();
    }
    std::string atlas(const std::string& path) {
        return static_cast<engine::AtlasText*>(find(path))->getStringValue();
    }
    // Asks the widget itself, so it can be true for a child whose panel is hidden.
    bool visible(const std::string& path) { return find(path)->isVisible(); }
    std::string task(int k) { return "img_bg/panel_resault/img_taskDone" + std::to_string(k); }
    std::string star(int k) { return "img_bg/part1/panel_star/img_star" + std::to_string(k); }
    static constexpr const char* kCoins = "img_bg/img_rewardBg/img_coin/num";
    static constexpr const char* kExperience = "img_bg/img_rewardBg/img_exp/num";
    static constexpr const char* kLevelLabel =
        "img_bg/img_rewardBg/img_levelProBg/img_levelBg/txt_level";
    bool shown(WindowId id) const { return battle.windows->isOpen(id); }

    test_support::BattleFixture battle;
    // Clock reading at the latest open(), the zero point for at().
    double opened = 0;
    // One entry per opening of the chapter map: chapter, focus as 1 or 0, next.
    std::vector<std::vector<int>> chapterOpens;
};

// Follows one win along the clock. The times given to at() must rise, because each call advances
// by the difference from the current time.
TEST_F(JieSuanTest, AWonSequenceShowsTitleStarsTasksThenCountsUpToItsTotals) {
    ASSERT_NO_FATAL_FAILURE(open());
    at(0.4);  // the title explodes in
    EXPECT_FALSE(visible("img_bg/part1/img_title"));
    // The title part starts low and enlarged; by 3.5 s it has moved from y 85 to y 215.
    EXPECT_EQ(find("img_bg/part1")->getPosition(), (engine::Point{112, 85}));
    EXPECT_FLOAT_EQ(find("img_bg/part1")->getScale(), 1.2f);
    // Just the explosion so far; the star effects add to this count later.
    EXPECT_EQ(JieSuan::instance->getEffectCount(), 1u);
    EXPECT_FALSE(visible("img_bg/btn_close"));

    at(1.0);  // landed
    EXPECT_TRUE(visible("img_bg/part1/img_title"));
    EXPECT_EQ(texture("img_bg/part1/img_title"), "ui/common/gameover_victory.png");
    EXPECT_TRUE(visible("img_bg/part1/img_title/img_color"));
    EXPECT_EQ(static_cast<engine::Text*>(find("img_bg/img_rewardBg/img_levelProBg/txt_name"))
                  ->getStringValue(),
              "Commander");
    // The rows get their pictures while still hidden. With 3 stars, rows 1 to 3 show the yes
    // picture, 4 and 5 the no picture.
    for (int k = 1; k <= 5; ++k) {
        EXPECT_FALSE(visible(task(k)));
        EXPECT_EQ(texture(task(k)),
                  k <= 3 ? "ui/common/gameover_taskyes.png" : "ui/common/gameover_taskno.png");
    }

    at(2.4);  // the five stars, an effect on each earned one
    // One explosion plus three earned stars makes 4.
    EXPECT_EQ(JieSuan::instance->getEffectCount(), 4u);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(find(star(k))->getChildrenCount(), k <= 3 ? 1u : 0u) << k;

    at(3.5);  // moved up; the first task rows so far
    EXPECT_EQ(find("img_bg/part1")->getPosition(), (engine::Point{112, 215}));
    // Rows appear one after the other, so at this moment the first is up and the fifth is not.
    EXPECT_TRUE(visible(task(1)));
    EXPECT_FALSE(visible(task(5)));
    EXPECT_FALSE(visible("img_bg/img_rewardBg"));

    at(5.1);  // counting
    EXPECT_TRUE(visible("img_bg/img_rewardBg"));
    EXPECT_FALSE(visible("img_bg/panel_resault"));
    // Strictly between 0 and 100 proves that the number was caught while moving, neither before
    // its start nor already at its total.
    const int counted = std::stoi(atlas(kCoins));
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, 100);
    EXPECT_EQ(counted % 2, 0) << "100 coins count in steps of 2";
    EXPECT_FALSE(JieSuan::instance->isAllShown());

    ASSERT_NO_FATAL_FAILURE(toTheEnd());
    EXPECT_EQ(atlas(kCoins), "100");
    EXPECT_EQ(atlas(kExperience), "60");
    EXPECT_EQ(atlas(kLevelLabel), "10");
    EXPECT_EQ(JieSuan::instance->getLevelBar()->getPercent(), 50);  // 100 of 200
    EXPECT_TRUE(visible("img_bg/btn_close"));
    for (int k = 1; k <= 5; ++k) {
        // The panel around the rows was hidden by 5.1 s; what is checked is that each row had its
        // own turn and was left switched on.
        EXPECT_TRUE(visible(task(k)));
        // Stops the test on a wrong count, because objectAtIndex(0) below needs a child to be
        // there.
        ASSERT_EQ(find(star(k))->getChildrenCount(), k <= 3 ? 1u : 0u) << k;
        if (k <= 3) {
            // The single child counted at 2.4 s could have been anything; the cast proves that an
            // earned star ends up holding the big star picture.
            auto* big =
                dynamic_cast<engine::ImageView*>(find(star(k))->getChildren()->objectAtIndex(0));
            ASSERT_NE(big, nullptr);
            EXPECT_EQ(big->getTextureName(), "ui/JieSuan/img_bigStar.png");
            EXPECT_EQ(big->getPosition(), (engine::Point{-2, 6}));
        }
    }
    // Just one item was won, yet all three slot widgets are on at the end.
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(visible("img_bg/img_rewardBg/img_item" + std::to_string(k)));

    // The close leaves through finishBattle to the chapter map.
    battle.h.touch().tap(find("img_bg/btn_close"));
    // The tap took the map out of the battle layer, as the child count below confirms, so the
    // fixture must not keep its pointer.
    battle.map = nullptr;
    EXPECT_FALSE(shown(WindowId::JieSuan));
    EXPECT_EQ(chapterOpens, (std::vector<std::vector<int>>{{7, 1, -1}}));
    EXPECT_EQ(battle.windows->getBattleLayer()->getChildrenCount(), 0u);
}

// A lost battle takes a longer way out: the result's close button swaps in the improvement panel
// and the window stays open.
TEST_F(JieSuanTest, NoStarsShowTheDefeatWithoutStarEffectsAndTheCloseOpensTheImprovements) {
    Options o;
    o.stars = 0;
    ASSERT_NO_FATAL_FAILURE(open(o));
    at(1.2);
    EXPECT_EQ(texture("img_bg/part1/img_title"), "ui/JieSuan/gameover_defeat.png");
    EXPECT_FALSE(visible("img_bg/part1/img_title/img_color"));
    at(2.5);
    EXPECT_EQ(JieSuan::instance->getEffectCount(), 1u) << "the explosion only";
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(texture(task(k)), "ui/common/gameover_taskno.png");
    ASSERT_NO_FATAL_FAILURE(toTheEnd());
    // The panel is in the layout from the start but hidden. A tap at its close button must do
    // nothing yet, or a defeat could be left before the result is closed.
    battle.h.touch().tap(find("panel_improve/btn_close"));
    EXPECT_FALSE(visible("panel_improve")) << "the panel takes touches only once shown";
    battle.h.touch().tap(find("img_bg/btn_close"));
    EXPECT_TRUE(shown(WindowId::JieSuan));
    EXPECT_FALSE(visible("img_bg"));
    EXPECT_TRUE(visible("panel_improve"));
    // Proves that the battle was not finished by the first close.
    EXPECT_TRUE(chapterOpens.empty());
}

struct ImproveCase {
    const char* button;
    WindowId next;  // the window finishBattle opens
};

// Plays a whole lost battle per button, since each button ends the battle and closes the window.
TEST_F(JieSuanTest, EachImprovementButtonLeavesTheBattleALockedOneBackToTheChapterMap) {
    const ImproveCase table[] = {
        {"panel_improve/img_tank/btn_tank", WindowId::TanKeJieSuo},   // level 10 >= 5
        {"panel_improve/img_general/btn_general", WindowId::ZhanYi},  // level 10 < 20: locked
        {"panel_improve/img_lineup/btn_lineup", WindowId::ZhanQian},
        {"panel_improve/btn_close", WindowId::ZhanYi},
    };
    for (const ImproveCase& c : table) {
        SCOPED_TRACE(c.button);
        // The fixture lives through all four rounds, so an earlier round's opening would otherwise
        // be counted again.
        chapterOpens.clear();
        Options o;
        o.stars = 0;
        ASSERT_NO_FATAL_FAILURE(open(o));
        ASSERT_NO_FATAL_FAILURE(toTheEnd());
        // The first tap brings up the improvement panel, the second is the one under test.
        battle.h.touch().tap(find("img_bg/btn_close"));
        battle.h.touch().tap(find(c.button));
        battle.map = nullptr;
        EXPECT_FALSE(shown(WindowId::JieSuan));
        EXPECT_TRUE(shown(c.next));
        // Both sides are booleans: the chapter map's hook must have fired exactly when that map is
        // the expected window. For the tank button nothing is recorded and next differs, so true
        // equals true.
        EXPECT_EQ(chapterOpens.empty(), c.next != WindowId::ZhanYi);
        if (c.next == WindowId::ZhanYi) {
            EXPECT_EQ(chapterOpens, (std::vector<std::vector<int>>{{7, 1, -1}}));
        }
        EXPECT_EQ(battle.windows->getBattleLayer()->getChildrenCount(), 0u);
        // Clears the window this round opened, so that shown() in the next round cannot pass on a
        // leftover.
        battle.windows->closeAll();
    }
}

// The explosion's key names no effect, the star's a row that does not exist.
class JieSuanWithoutEffectsTest : public JieSuanTest {
protected:
    // The base constructor has already filled battle.ini and SetUp has not run yet, so the
    // settings can still be swapped here.
    JieSuanWithoutEffectsTest() {
        // Has to match the base fixture's text exactly. If it did not, find would return npos and
        // replace would throw std::out_of_range.
        const std::string named = "GameOverEffect=1\nResultStarEffect=1\n";
        battle.ini.replace(battle.ini.find(named), named.size(),
                           "GameOverEffect=0\nResultStarEffect=77\n");
    }
};

// Checks the same moments as the full sequence, to show that no later step waits for an effect to
// finish.
TEST_F(JieSuanWithoutEffectsTest, EffectIdsThatNameNoAnimationAreSkippedWithTheTimingUnchanged) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(JieSuan::instance->getEffectCount(), 0u);
    at(1.0);
    EXPECT_TRUE(visible("img_bg/part1/img_title"));
    at(2.4);
    EXPECT_EQ(JieSuan::instance->getEffectCount(), 0u);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(find(star(k))->getChildrenCount(), 0u) << k;
    at(3.5);
    EXPECT_EQ(find("img_bg/part1")->getPosition(), (engine::Point{112, 215}));
    ASSERT_NO_FATAL_FAILURE(toTheEnd());
    EXPECT_EQ(atlas(kCoins), "100");
}

// The same tap is tried on both sides of the moment the window becomes ready: ignored at 0.8 s,
// obeyed at 1.3 s.
TEST_F(JieSuanTest, ATapSkipsToTheEndOnlyOnceTheTitleHasLanded) {
    ASSERT_NO_FATAL_FAILURE(open());
    at(0.8);
    battle.h.touch().tap(JieSuan::instance->getRoot());
    EXPECT_FALSE(JieSuan::instance->isAllShown());
    at(1.3);
    ASSERT_TRUE(JieSuan::instance->isReady());
    battle.h.touch().tap(JieSuan::instance->getRoot());
    EXPECT_TRUE(JieSuan::instance->isAllShown());
    EXPECT_EQ(atlas(kCoins), "100");
    // The skip has to put things where the cut-off movements would have taken them, here the title
    // part's final place.
    EXPECT_EQ(find("img_bg/part1")->getPosition(), (engine::Point{112, 215}));
    // Nothing runs on afterwards.
    battle.h.advance(6.0);
    // 1.3 s plus 6 s is well past the 5.1 s at which the normal sequence is counting, so a step
    // left scheduled would have shown itself by now.
    EXPECT_EQ(atlas(kCoins), "100");
    EXPECT_TRUE(visible("img_bg/img_rewardBg"));
    EXPECT_FALSE(visible("img_bg/panel_resault"));
    // Once everything is shown, a tap on the background does not close the window; that is left to
    // the close button.
    battle.h.touch().tap(JieSuan::instance->getRoot());
    EXPECT_TRUE(shown(WindowId::JieSuan));
}

TEST_F(JieSuanTest, TheCountUpEndsOnTheExactTotals) {
    // Whole-number division of the total by 50 gives both steps: 49 / 50 is 0 and 100 / 50 is 2.
    const struct { int coins, step; } table[] = {{49, 0}, {100, 2}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.coins);
        Options o;
        o.coins = row.coins;
        ASSERT_NO_FATAL_FAILURE(open(o));
        EXPECT_EQ(JieSuan::instance->getCoinStep(), row.step);
        // Late enough for the reward panel to be up and early enough for the count to be
        // unfinished; the two ASSERTs below hold the test to that.
        at(5.3);
        ASSERT_TRUE(visible("img_bg/img_rewardBg"));
        ASSERT_FALSE(JieSuan::instance->isAllShown());
        const int counted = std::stoi(atlas(kCoins));
        // A step of 0 leaves the number at 0 until the end sets the total. It also needs its own
        // branch because a remainder by 0 is undefined.
        if (row.step == 0) {
            EXPECT_EQ(counted, 0);
        } else {
            EXPECT_EQ(counted % row.step, 0);
        }
        ASSERT_NO_FATAL_FAILURE(toTheEnd());
        EXPECT_EQ(atlas(kCoins), std::to_string(row.coins));
        // Ends the battle directly, without the close button, so the next round can open a new
        // map.
        battle.windows->finishBattle(battle.map, 0, 1, false, -1);
        battle.map = nullptr;
    }
}

TEST_F(JieSuanTest, ALevelGainedInTheBattleSwitchesTheLevelDuringTheCountUp) {
    // 80 gained with 50 held at level 10: the battle started at 70 of 100 in level 9.
    game::Game::getInstance()->setExperience(50);
    Options o;
    o.experience = 80;
    ASSERT_NO_FATAL_FAILURE(open(o));
    // Worked backwards from the present: 50 - 80 is -30, so the start lies one level down, at 100
    // - 30 = 70.
    EXPECT_EQ(JieSuan::instance->getStartLevel(), 9);
    EXPECT_EQ(JieSuan::instance->getStartExperience(), 70);
    EXPECT_EQ(atlas(kLevelLabel), "9");
    EXPECT_EQ(JieSuan::instance->getLevelBar()->getPercent(), 70);
    // Waits for the rewards first, so the next line can show that the old level is still up when
    // counting begins.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return visible("img_bg/img_rewardBg"); }, 6.0));
    EXPECT_EQ(atlas(kLevelLabel), "9");
    ASSERT_TRUE(battle.h.advanceUntil([&] { return atlas(kLevelLabel) == "10"; }, 2.0));
    EXPECT_FALSE(JieSuan::instance->isAllShown()) << "switched during the count-up";
    ASSERT_NO_FATAL_FAILURE(toTheEnd());
    EXPECT_EQ(JieSuan::instance->getLevelBar()->getPercent(), 25);  // 50 of 200
    battle.windows->finishBattle(battle.map, 0, 1, false, -1);
    battle.map = nullptr;

    // More gained than two levels hold: the start is clamped at empty.
    o.experience = 500;
    ASSERT_NO_FATAL_FAILURE(open(o));
    // 50 - 500 is -450, and adding level 9's 100 still leaves -350. The start goes back one level
    // at most and stops at 0 there.
    EXPECT_EQ(JieSuan::instance->getStartLevel(), 9);
    EXPECT_EQ(JieSuan::instance->getStartExperience(), 0);
    EXPECT_EQ(JieSuan::instance->getLevelBar()->getPercent(), 0);
}

TEST_F(JieSuanTest, RewardSlotsSitByTheirCountAndAnItemWithoutARowKeepsTheDot) {
    // x holds the expected position of each filled slot, in item order, and must be as long as
    // items.
    const struct {
        std::vector<IdValue> items;
        std::vector<float> x;
        bool noItem;
    } table[] = {
        {{}, {}, true},
        {{{kTool, 1}}, {0}, false},
        {{{kTool, 1}, {kOtherTool, 2}}, {-60, 60}, false},
        {{{kTool, 1}, {kOtherTool, 2}, {kNoRowTool, 3}}, {-116, 0, 116}, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.items.size());
        Options o;
        o.items = row.items;
        ASSERT_NO_FATAL_FAILURE(open(o));
        // Read right after opening, without advancing the clock: the slots are laid out long
        // before the reward panel appears.
        EXPECT_EQ(visible("img_bg/img_rewardBg/img_noItem"), row.noItem);
        for (size_t k = 0; k < row.items.size(); ++k) {
            const std::string slot = "img_bg/img_rewardBg/img_item" + std::to_string(k + 1);
            EXPECT_FLOAT_EQ(find(slot)->getPositionX(), row.x[k]) << k;
            // The dot stays as the slot's own picture even with an icon, because the icon is added
            // as a child on top of it.
            EXPECT_EQ(texture(slot), "ui/common/point.png");
            // The row-less item still takes up a slot and counts for the spacing; it just gets no
            // icon.
            const bool icon = row.items[k].id != kNoRowTool;
            ASSERT_EQ(find(slot)->getChildrenCount(), icon ? 1u : 0u) << k;
            if (icon) {
                EXPECT_NE(dynamic_cast<ui::controls::ToolItemIcon*>(
                              find(slot)->getChildren()->objectAtIndex(0)),
                          nullptr);
            }
        }
        battle.windows->finishBattle(battle.map, 0, 1, false, -1);
        battle.map = nullptr;
    }
}

}  // namespace
