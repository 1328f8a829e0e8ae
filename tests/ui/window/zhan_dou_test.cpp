// The loading curtain (2) and the battle HUD's frame (16) on the battle
// fixture, logged in to the scripted game server: battles started through
// WindowManager::startBattle run on screen from the curtain to the result
// the battle type asks for, with no test step between the start and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../game/battles/mode_battle_fixture.h"
#include "battlefield/base_map.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "engine/base/values.h"
#include "engine/draw/color_layer.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/pve/pve_manager.h"
#include "game/root/game.h"
#include "screens/screen_fixture.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/prewar_data.h"
#include "ui/typed_open.h"
#include "ui/window/alert.h"
#include "ui/window/battle_loading.h"
#include "ui/window/jia_zai.h"
#include "ui/window/jie_suan.h"
#include "ui/window/pending_window.h"
#include "ui/window/window_registry.h"
#include "ui/window/zhan_dou.h"
#include "windows/recording_window.h"

namespace {

namespace proto = net::protocol::game;
using mode_battle_test::Fight;
using mode_battle_test::kHeavyTankId;
using test_support::kTankId;
using ui::WindowId;
using ui::window::BattleLoading;
using ui::window::ZhanDou;

// Campaign stages of the HUD: one weak enemy tank; a wall that neither side
// beats within the clock; one weak tank with a dialogue before and after;
// the heavy tank with a dialogue after.
constexpr int kWeakStage = 411, kWallStage = 412, kDialogueStage = 413, kHeavyDialogueStage = 414;
// The id that ties the wall stage's enemy to the tank row SetUp adds; hudStageRow writes it into
// the stage and the fixture looks it up among its tanks.
constexpr int kWallTankId = 21;
// Written to the ini as "GiveUpUnlock" and compared with the mission id: at 3 giving up is still
// locked, at 4 it is open.
constexpr int kGiveUpUnlock = 3;

// The story dialogue: keeps the HUD's continuation.
using Dialogue = test_support::RecordingWindow<WindowId::DuiHua, int, int, engine::EngineObject*,
                                               engine::VoidHandler>;
// The arguments of one dialogue opening. The dialogue here is a recorder with no ending of its
// own, so a test ends it by calling callback on target, a member function pointer paired with its
// object.
struct DialogueOpen {
    int stage = 0, kind = 0;
    engine::EngineObject* target = nullptr;
    engine::VoidHandler callback = nullptr;
};

// Builds one stage row on the fixture's map. Column 5 holds the enemy tank, 21 the dialogue before
// the battle and 22 the one after it; the default empty text gives a stage without that dialogue.
std::string hudStageRow(int id, int enemyTank, const std::string& before = "",
                        const std::string& after = "") {
    return test_support::gameRow(id, test_support::kFixtureMap, 1, 0,
                                 {{5, std::to_string(enemyTank) + ";1;2_0"},
                                  {21, before},
                                  {22, after},
                                  {28, "0"},
                                  {34, "1"}});
}

// Adds the HUD's stages, windows and texts to the battle fixture and offers helpers that start a
// battle, step its clock and read its labels. The constructor fills the tables and SetUp lets the
// base fixture run on them, so new data belongs in the constructor or before the base call.
class ZhanDouTest : public mode_battle_test::ModeBattleTest {
protected:
    ZhanDouTest() {
        battle.gameRows += hudStageRow(kWeakStage, kTankId) + hudStageRow(kWallStage, kWallTankId) +
                           hudStageRow(kDialogueStage, kTankId, "Forward", "Well done") +
                           hudStageRow(kHeavyDialogueStage, kHeavyTankId, "", "Fall back");
        // The clock of 90 seconds set here is for the PVP types; the campaign battles below still
        // begin at 180.
        battle.ini += "GiveUpUnlock=" + std::to_string(kGiveUpUnlock) +
                      "\nPVPBattleTime=90\nGameOverEffect=1\nResultStarEffect=1\n";
        for (const char* file : {BattleLoading::FILE_NAME, ZhanDou::FILE_NAME,
                                 ui::window::JieSuan::FILE_NAME, ui::window::Alert::FILE_NAME})
            battle.art.emplace_back(file, test_support::sampleLayout(file));
        battle.data.emplace_back("language/zh_CN.tab",
                                 "UserNameDefault\tCommander Default\nGiveUp_Sure\tGive up?\n"
                                 "STAGE_411\tThe ford\n");
        // The recorder's state and its hook are static and outlive a test. The hook captures this
        // fixture, so each constructor clears the old state and installs its own before a window
        // can open.
        Dialogue::reset();
        Dialogue::onPostArgs = [this](const int& stage, const int& kind,
                                      engine::EngineObject* const& target,
                                      const engine::VoidHandler& callback) {
            dialogues.push_back({stage, kind, target, callback});
        };
        ui::WindowManager::registerWindow<Dialogue>();
        // The hub windows the curtain closes, as stand-ins.
        ui::WindowManager::registerWindow<ui::window::PendingWindow<WindowId::MainPanel>>();
        ui::WindowManager::registerWindow<ui::window::PendingWindow<WindowId::ZhanQian, void*>>();
        ui::window::registerWindows();
    }

    void SetUp() override {
        // A tank of endless hit points and no attack (the fixture's attack
        // raise skips a row without one).
        test_support::TableRow wall = tank(kWallTankId, 1, 0);
        // Without the "atk" cell the fixture's attack raise passes over the wall, which therefore
        // cannot win; with its huge hit points it cannot lose within the clock either. Both are
        // needed for a battle that lasts until time runs out.
        std::erase_if(wall, [](const auto& cell) { return cell.first == "atk"; });
        for (auto& [name, value] : wall)
            if (name == "hp") value = "100000000";
        // The row has to be in the list before the base SetUp below.
        tanks.push_back(wall);
        ASSERT_NO_FATAL_FAILURE(ModeBattleTest::SetUp());
        // Loads the table the constructor put into the fixture's data, so it follows the base
        // SetUp. The names checked in the tests, such as "The ford" for stage 411, come from it.
        ASSERT_TRUE(assert::LangHelper::getInstance()->initialize("language/zh_CN.tab"));
        events = std::make_unique<test_support::EventLog>(battle.windows);
    }
    // The log was built on the fixture's window manager, so it is dropped before the base class
    // and its battle are torn down.
    ~ZhanDouTest() override { events.reset(); }

    // The battle through the window manager, up to the HUD's start.
    void start(int type, int stage, game::plan::Plan* p) {
        // Makes closes() report just the windows closed from this battle on.
        test_support::windowEvents().clear();
        battle.startBattle(type, stage, p);
        ASSERT_NE(battle.map, nullptr);
        // Registering after startBattle loses no event, because the map does not run until the
        // curtain's second has passed and no time advances before the wait below.
        listen({"Map::BATTLE_START", "Map::BATTLE_STOP"});
        // A fixed seed gives the same shots on each run, so outcomes and time limits below can be
        // asserted.
        battle.h.seedRandom(test_support::kBattleSeed);
        // The limit covers the curtain's one second with 0.2 s to spare. On return the HUD is open
        // and its clock has just begun.
        ASSERT_TRUE(battle.h.advanceUntil([&] { return started(); }, 1.2));
    }
    // Looks through the posts of the whole test, so a second battle in one test must clear posts
    // first; otherwise the old start would satisfy the wait at once.
    bool started() const {
        for (const Post& p : posts)
            if (p.name == "Map::BATTLE_START") return true;
        return false;
    }
    // Counts rather than merely finds the stops, so that a battle ended twice shows up as 2.
    int stops() const {
        int n = 0;
        for (const Post& p : posts) n += p.name == "Map::BATTLE_STOP";
        return n;
    }
    // A 1 s clock tick of the HUD.
    bool tick() {
        // Waits for the counter to change instead of for a fixed time, which keeps the test in
        // step with the HUD's own timer. A clock that is paused or already ended does not change
        // within 1.1 s, and the result is false.
        const int before = hud()->getSecondsLeft();
        return battle.h.advanceUntil([&] { return hud()->getSecondsLeft() != before; }, 1.1);
    }

    static ZhanDou* hud() { return ZhanDou::instance; }
    bool shown(WindowId id) const { return battle.windows->isOpen(id); }
    engine::Widget* find(const std::string& path) { return battle.h.find(hud()->getRoot(), path); }
    // Labels come in two unrelated widget classes, so both are tried. A missing widget or one of
    // another class gives "?", which fails the comparison with a readable value instead of
    // crashing.
    std::string text(const std::string& path) {
        engine::Widget* w = find(path);
        if (auto* t = dynamic_cast<engine::Text*>(w)) return t->getStringValue();
        if (auto* b = dynamic_cast<engine::BitmapText*>(w)) return b->getStringValue();
        return "?";
    }
    // Sends an event from the map as the battle itself would, which lets a test choose exact
    // amounts.
    void post(const char* event, int value) {
        battle.map->postNotification(event, engine::Integer::create(value));
    }
    // Side 1 is the player's and side 2 the enemy's. The pointer leads to the live record, so
    // writing through it changes the running battle.
    static battlefield::GeneralPowerInfo* power(int side) {
        return battlefield::BattleGeneral::getInstance()->getGeneralPowerInfo(side);
    }
    // Keeps the entries that begin with "CLOSE:", in the order they happened; the order is part of
    // what is checked.
    std::vector<std::string> closes() const {
        std::vector<std::string> out;
        for (const std::string& e : test_support::windowEvents())
            if (e.rfind("CLOSE:", 0) == 0) out.push_back(e);
        return out;
    }

    std::unique_ptr<test_support::EventLog> events;
    std::vector<DialogueOpen> dialogues;
};

TEST_F(ZhanDouTest, TheCurtainOpensTheHudAfterItsSecondAndClosesTheHubWindowsOnTheStart) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    battle.windows->open(WindowId::MainPanel);
    ui::PrewarData prewar = ui::PrewarData::campaignStage(1, kWeakStage, 0, false);
    // The window receives the address of a local, so prewar has to stay in scope as long as the
    // window may use it.
    ASSERT_TRUE(battle.windows->open<void*>(WindowId::ZhanQian, &prewar));
    // Drops the entries of the two openings above, leaving just what the battle start causes.
    test_support::windowEvents().clear();
    battle.startBattle(1, kWeakStage, plan(1));
    ASSERT_NE(battle.map, nullptr);
    listen({"Map::BATTLE_START"});
    EXPECT_TRUE(shown(WindowId::BattleLoading));
    EXPECT_TRUE(shown(WindowId::MainPanel));
    // Stops short of the curtain's second; the wait below adds at most 0.3 s, so the start must
    // fall between 0.9 and 1.2 s.
    battle.h.advance(0.9);
    EXPECT_FALSE(shown(WindowId::ZhanDou));
    EXPECT_TRUE(posts.empty()) << "the map waits for the curtain";
    ASSERT_TRUE(battle.h.advanceUntil([&] { return started(); }, 0.3));
    EXPECT_TRUE(shown(WindowId::ZhanDou));
    EXPECT_EQ(battle.map->getBattleType(), 1);
    ASSERT_NE(battle.map->getGameConfig(), nullptr);
    EXPECT_EQ(battle.map->getGameConfig()->id, kWeakStage);
    EXPECT_EQ(units(1), 3) << "the plan's tanks";
    // The order matters: the two hub windows go first and the curtain, window 2, last, so the
    // player does not see the hub between them.
    EXPECT_EQ(closes(), (std::vector<std::string>{"CLOSE:13", "CLOSE:14", "CLOSE:2"}));
    EXPECT_FALSE(shown(WindowId::BattleLoading));

    // The curtain and the busy spinner read one layout into two trees.
    ui::window::JiaZai* spinner = ui::window::JiaZai::create();
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(BattleLoading::instance, nullptr);
    EXPECT_NE(spinner->getRoot(), BattleLoading::instance->getRoot());
    EXPECT_NE(battle.h.find(spinner->getRoot(), "bg/saomiao"),
              battle.h.find(BattleLoading::instance->getRoot(), "bg/saomiao"));

    // The start: names, totals and the curtain over the map.
    EXPECT_EQ(text("img_top_bar/txt_name1"), "Commander");
    EXPECT_EQ(text("img_top_bar/txt_name2"), "The ford");
    EXPECT_EQ(hud()->getOwnMax(), hud()->getOwnCurrent());
    EXPECT_GT(hud()->getOwnMax(), 0);
    EXPECT_EQ(text("txt_blood_blue_max"), std::to_string(hud()->getOwnMax()));
    // Nothing has been hit yet, so the enemy's current value equals its maximum.
    EXPECT_EQ(text("txt_blood_red_value"), std::to_string(hud()->getEnemyMax()));
    EXPECT_FALSE(find("txt_blood_blue_value")->isVisible()) << "shown through its outline";
    ASSERT_NE(hud()->getFadeLayer(), nullptr);
    EXPECT_EQ(hud()->getGreenBar()->getTargetPercent(), 100);
    EXPECT_EQ(static_cast<engine::ImageView*>(find("img_avatar_icon2/icon_side"))->getTextureName(),
              "ui/icon/pvpBorder/img_z_side0.png");
}

TEST_F(ZhanDouTest, TheClockCountsTheStageTimeStandsStillWhilePausedAndSurrendersAfterIt) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(start(1, kWallStage, plan(1)));
    // The full stage time stands before the first tick; the tick's effect is visible one second
    // later.
    EXPECT_EQ(hud()->getSecondsLeft(), 180);
    ASSERT_TRUE(tick());
    // The label runs one second behind the counter. The first tick takes the counter from 180 to
    // 179 and shows 180 as "03:00"; the second takes it to 178 and shows "02:59".
    EXPECT_EQ(text("txt_timer"), "03:00");
    ASSERT_TRUE(tick());
    EXPECT_EQ(text("txt_timer"), "02:59");

    battle.map->pause();
    battle.h.advance(3.0);
    EXPECT_EQ(hud()->getSecondsLeft(), 178) << "paused ticks do not count";
    EXPECT_EQ(text("txt_timer"), "02:59");
    battle.map->play();

    // 178 seconds remain, so 180 is enough. The predicate reads the HUD through its static
    // instance and needs no capture.
    ASSERT_TRUE(battle.h.advanceUntil([] { return hud()->getSecondsLeft() == 0; }, 180.0));
    EXPECT_EQ(text("txt_timer"), "00:01");
    EXPECT_EQ(hud()->getOutcome(), 0);
    // Reaching zero does not end the battle. The label still shows the last second, and it takes
    // one more tick, which finds the counter at zero, to surrender.
    EXPECT_EQ(stops(), 0);
    ASSERT_TRUE(battle.h.advanceUntil([] { return hud()->getOutcome() != 0; }, 1.1));
    // Outcome 0 is undecided, 1 won and 2 lost; running out of time counts as a loss and reports
    // no stars.
    EXPECT_EQ(hud()->getOutcome(), 2);
    EXPECT_EQ(stops(), 1);
    EXPECT_TRUE(spinning());
    ASSERT_TRUE(waitFor<proto::SendPveOver>(1));
    EXPECT_EQ(received<proto::SendPveOver>()[0]->pveResult->stars, 0);
}

TEST_F(ZhanDouTest, ABattleWithoutGameConfigurationSurrendersOnTheFirstTickAndLeaves) {
    // The fixture's own map never ran: it has no stage row.
    ASSERT_EQ(battle.map->getGameConfig(), nullptr);
    // Opens the HUD directly on a map that posts no start of its own, so the start handler is
    // called by hand on the next line.
    ASSERT_TRUE(ui::window::open<ZhanDou>(battle.map));
    hud()->onBattleStart(battle.map);
    // With no stage row there is no time to count, yet the clock runs: its first tick finds zero
    // and surrenders, which is how such a battle gets out.
    EXPECT_EQ(hud()->getSecondsLeft(), 0);
    EXPECT_TRUE(hud()->isClockRunning());
    battle.h.advance(1.05);
    // finishBattle(map, 0, 1, false, -1): the map is gone, the hub is back.
    EXPECT_EQ(battle.windows->getBattleLayer()->getChildrenCount(), 0u);
    // Leaving the battle removed the map from its layer, so the fixture's pointer must not be used
    // again.
    battle.map = nullptr;
    EXPECT_TRUE(shown(WindowId::MainPanel));
    EXPECT_FALSE(shown(WindowId::ZhanDou));
}

TEST_F(ZhanDouTest, ABattleThatCannotStartLeavesTheCurtainAndEndsOnTheHudsFirstTick) {
    // A stage without a row: the map's run refuses it and posts no start.
    ASSERT_TRUE(ui::window::open<BattleLoading>(battle.map, 9999, 1, nullptr));
    // Each wait of 1.05 s spans one timer: here the curtain's second, which opens the HUD, and
    // further down the HUD's first tick, which finds no time and leaves.
    battle.h.advance(1.05);
    EXPECT_FALSE(shown(WindowId::BattleLoading));
    ASSERT_TRUE(shown(WindowId::ZhanDou));
    EXPECT_EQ(battle.map->getGameConfig(), nullptr);
    EXPECT_TRUE(hud()->isClockRunning());
    battle.h.advance(1.05);
    EXPECT_EQ(battle.windows->getBattleLayer()->getChildrenCount(), 0u);
    battle.map = nullptr;
    EXPECT_TRUE(shown(WindowId::MainPanel));
    EXPECT_FALSE(shown(WindowId::ZhanDou));
}

// One event and the totals expected after it. The maximum M is known only at run time, so each
// number is stored as a constant plus a multiple of M: current -100 with currentOfMax 1 means M -
// 100.
struct HpEvent {
    const char* event;
    int amount;  // in units of the own side's maximum M: amount + k * M
    int ofMax;
    int current, currentOfMax;  // expected current: current + k * M
    int maximum, maximumOfMax;  // expected maximum
    const char* change;         // the change label, "" when unchanged
};

TEST_F(ZhanDouTest, HitPointEventsClampAtZeroAndTheMaximumAndIgnoreBadMaximumChanges) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(start(1, kWallStage, plan(1)));
    battle.map->pause();  // no shot changes the totals meanwhile
    const int m = hud()->getOwnMax();
    // The table takes 100 from the current value and later 100 from the maximum. A larger M keeps
    // those rows away from the limits they are not meant to reach.
    ASSERT_GT(m, 200);
    const char* kDamage = "Map::BATTLE_BLUE_DAMAGE";
    const char* kMax = "Map::BATTLE_BLUE_MAXHP";
    // clang-format off
    const HpEvent table[] = {
        {kDamage,  100, 0,  -100, 1,    0, 1, "-100"},
        {kDamage,  -50, 0,   -50, 1,    0, 1, "+50"},
        {kDamage, -500, 0,     0, 1,    0, 1, "+500"},   // a heal stops at the maximum
        {kDamage,    5, 1,     0, 0,    0, 1, ""},       // beyond the current value: 0
        {kDamage,  -10, 0,    10, 0,    0, 1, "+10"},
        {kMax,       0, 0,    10, 0,    0, 1, ""},       // ignored
        {kMax,       1, 1,    10, 0,    0, 1, ""},       // beyond the maximum: ignored
        {kMax,     100, 0,    10, 0, -100, 1, ""},
    };
    // clang-format on
    for (const HpEvent& row : table) {
        // The rows build on each other, so their order matters. The current value goes M - 100, M
        // - 50, then M, since the heal of 500 is capped; damage of M + 5 brings it to 0, and a
        // heal of 10 to 10.
        const int amount = row.amount + row.ofMax * m;
        SCOPED_TRACE(std::string(row.event) + " " + std::to_string(amount));
        post(row.event, amount);
        const int current = row.current + row.currentOfMax * m;
        const int maximum = row.maximum + row.maximumOfMax * m;
        EXPECT_EQ(hud()->getOwnCurrent(), current);
        EXPECT_EQ(hud()->getOwnMax(), maximum);
        EXPECT_EQ(text("txt_blood_blue_value"), std::to_string(current));
        EXPECT_EQ(text("txt_blood_blue_max"), std::to_string(maximum));
        // Rows with an empty change check the totals alone and skip both the label and the bar.
        if (*row.change != '\0') {
            EXPECT_EQ(text("img_top_bar/txt_bar_blue"), row.change);
            // The percentage is cut, not rounded, and the order of division and multiplication
            // matters: in doubles 29 / 100 * 100.0 falls just below 29 and gives 28.
            EXPECT_EQ(hud()->getGreenBar()->getTargetPercent(),
                      static_cast<int>(static_cast<double>(current) / maximum * 100.0));
        }
    }
    // The maximum changes after the last heal left its label in place.
    EXPECT_EQ(text("img_top_bar/txt_bar_blue"), "+10");
    // The enemy's side has its own totals and bar.
    const int e = hud()->getEnemyMax();
    post("Map::BATTLE_RED_DAMAGE", e / 2);
    // Written as e - e / 2 because e may be odd: with 101, damage of 50 leaves 51.
    EXPECT_EQ(hud()->getEnemyCurrent(), e - e / 2);
    EXPECT_EQ(text("txt_blood_red_value"), std::to_string(e - e / 2));
    EXPECT_EQ(text("img_top_bar/txt_bar_red"), "-" + std::to_string(e / 2));

    // A side whose maximum fell to 0 shows an empty bar.
    post(kMax, hud()->getOwnMax());
    EXPECT_EQ(hud()->getOwnMax(), 0);
    post(kDamage, -10);
    EXPECT_EQ(hud()->getOwnCurrent(), 0);
    EXPECT_EQ(hud()->getGreenBar()->getTargetPercent(), 0);
}

TEST_F(ZhanDouTest, TheMoraleBarShowsOneBlockPerPointAndRegenerationStopsAtNine) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(start(1, kWallStage, plan(1)));
    // From nine to none to four, so the same blocks must be hidden as well as shown again.
    const struct { int points, blocks, arrowX; } table[] = {{9, 9, 648}, {0, 0, 80}, {4, 4, 333}};
    for (const auto& row : table) {
        power(1)->point = row.points;
        hud()->updatePower();
        int visible = 0;
        for (int k = 1; k <= 9; ++k)
            visible += find("skill_bar/img_skill_bar_block" + std::to_string(k))->isVisible();
        EXPECT_EQ(visible, row.blocks) << row.points;
        EXPECT_EQ(find("skill_bar/arrow")->getPositionX(), row.arrowX) << row.points;
    }
    // One point a second for both sides, up to nine.
    for (int side : {1, 2}) {
        // One point below the limit: the first tick reaches nine and the second must add nothing.
        power(side)->point = 8;
        power(side)->tick = 1;
        power(side)->counted = 0;
    }
    ASSERT_TRUE(tick());
    EXPECT_EQ(power(1)->point, 9);
    EXPECT_EQ(power(2)->point, 9);
    // The arrow moved without a call to updatePower here, so the clock tick refreshes the bar
    // itself.
    EXPECT_EQ(find("skill_bar/arrow")->getPositionX(), 648);
    ASSERT_TRUE(tick());
    EXPECT_EQ(power(1)->point, 9);
    EXPECT_EQ(power(2)->point, 9);
}

TEST_F(ZhanDouTest, GiveUpWaitsForItsUnlockAndItsConfirmationEndsTheBattleOnce) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    // Not past the stage of "GiveUpUnlock": the panel does nothing.
    game().setMissionId(kGiveUpUnlock);
    test_support::windowEvents().clear();
    // Starts the battle without start(), which would return after the curtain, because the back
    // key has to be tried while the curtain is still up.
    battle.startBattle(1, kWallStage, plan(1));
    listen({"Map::BATTLE_START", "Map::BATTLE_STOP"});
    // The back key during the curtain: no HUD battle to give up yet.
    ZhanDou::create()->onGiveUp();
    EXPECT_FALSE(shown(WindowId::Alert));
    ASSERT_TRUE(battle.h.advanceUntil([&] { return started(); }, 1.2));
    EXPECT_FALSE(ZhanDou::giveUpEnable());
    // Neither the give-up button nor the panel's handle may react while giving up is locked.
    battle.h.touch().tap(find("panel_buttons/button2"));
    battle.h.touch().tap(find("panel_buttons/button0"));
    battle.h.advance(0.3);
    EXPECT_FALSE(shown(WindowId::Alert));
    EXPECT_EQ(find("panel_buttons")->getPositionX(), ZhanDou::kPanelClosedX);

    game().setMissionId(kGiveUpUnlock + 1);
    EXPECT_TRUE(ZhanDou::giveUpEnable());
    battle.h.touch().tap(find("panel_buttons/button0"));
    // Gives the panel time to slide before its position is read.
    battle.h.advance(0.3);
    EXPECT_EQ(find("panel_buttons")->getPositionX(), ZhanDou::kPanelOpenX);
    EXPECT_TRUE(
        static_cast<engine::ImageView*>(find("panel_buttons/button0/img_arrow"))->isFlippedX());
    battle.h.touch().tap(find("panel_buttons/button2"));
    ASSERT_TRUE(shown(WindowId::Alert));
    // The question alone decides nothing; the outcome changes after the confirmation.
    EXPECT_EQ(hud()->getOutcome(), 0);
    // The back key asks the same question again.
    hud()->onGiveUp();
    ASSERT_TRUE(shown(WindowId::Alert));
    battle.h.touch().tap(battle.h.find(ui::window::Alert::instance->getRoot(), "btn_ok"));
    ASSERT_TRUE(battle.h.advanceUntil([] { return hud()->getOutcome() != 0; }, 1.0));
    EXPECT_EQ(hud()->getOutcome(), 2);
    EXPECT_EQ(stops(), 1);
    EXPECT_TRUE(spinning());
    // A later stop and a second confirmation change nothing.
    battle.map->stop(1);
    // Confirms again directly. Stop 1 above would mean a win, so an outcome that stays 2 shows
    // that the first result holds.
    hud()->surrenderHandler(true);
    EXPECT_EQ(hud()->getOutcome(), 2);
    battle.h.advance(0.5);
    // Frames arrive in order: once a later one is in, every earlier one is.
    client()->sendPveStart("1");
    // The answer to the later frame proves the server has read everything sent before it, so a
    // second result, had there been one, would be counted by now.
    ASSERT_TRUE(waitFor<proto::SendPveStart>(1));
    EXPECT_EQ(received<proto::SendPveOver>().size(), 1u);
    EXPECT_EQ(received<proto::SendPveOver>()[0]->pveResult->stars, 0);
}

TEST_F(ZhanDouTest, APreBattleDialogueHoldsTheMapAndTheClockUntilItCloses) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(start(1, kDialogueStage, plan(1)));
    ASSERT_EQ(dialogues.size(), 1u);
    EXPECT_EQ(dialogues[0].stage, kDialogueStage);
    EXPECT_EQ(dialogues[0].kind, 2);
    // The HUD passes itself as the target, so the callback resumes this very battle.
    EXPECT_EQ(dialogues[0].target, hud());
    EXPECT_TRUE(battle.map->isPause());
    battle.h.advance(3.0);
    // The start was posted, but three seconds on the paused map leave the full time on the clock.
    EXPECT_EQ(hud()->getSecondsLeft(), 180);
    // The server is told which dialogue was shown: kind 2 is the one before the battle, kind 3 the
    // one after it.
    ASSERT_TRUE(waitFor<proto::SendPveChat>(1));
    EXPECT_EQ(received<proto::SendPveChat>()[0]->kind, 2);

    // The dialogue ends: the map plays and the clock counts.
    battle.windows->close(WindowId::DuiHua);
    (dialogues[0].target->*dialogues[0].callback)();
    EXPECT_FALSE(battle.map->isPause());
    ASSERT_TRUE(tick());
    EXPECT_EQ(hud()->getSecondsLeft(), 179);

    // Won: the post-battle dialogue, then the spinner and the result.
    ASSERT_TRUE(battle.h.advanceUntil([&] { return stops() > 0; }, 120.0));
    EXPECT_EQ(hud()->getOutcome(), 1);
    ASSERT_EQ(dialogues.size(), 2u);
    EXPECT_EQ(dialogues[1].kind, 3);
    EXPECT_FALSE(spinning());
    // The result is held back until the dialogue closes, although the battle is already stopped
    // and won.
    EXPECT_TRUE(received<proto::SendPveOver>().empty());
    battle.windows->close(WindowId::DuiHua);
    (dialogues[1].target->*dialogues[1].callback)();
    EXPECT_TRUE(spinning());
    ASSERT_TRUE(waitFor<proto::SendPveOver>(1));
    EXPECT_GT(received<proto::SendPveOver>()[0]->pveResult->stars, 0);
}

TEST_F(ZhanDouTest, APostBattleDialogueAlreadyShownGoesStraightToTheSpinnerAndTheFinish) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    game::pve::PveManager::PveData* record =
        game::pve::PveManager::getInstance()->createPveData(kDialogueStage);
    ASSERT_NE(record, nullptr);
    // The stage has both dialogues, so these marks are what keeps them from opening. They must be
    // set before the start, which consults them for kind 2.
    record->dialogue2Shown = record->dialogue3Shown = true;
    ASSERT_NO_FATAL_FAILURE(start(1, kDialogueStage, plan(1)));
    EXPECT_TRUE(dialogues.empty());
    EXPECT_FALSE(battle.map->isPause());
    ASSERT_TRUE(battle.h.advanceUntil([&] { return stops() > 0; }, 120.0));
    EXPECT_EQ(hud()->getOutcome(), 1);
    EXPECT_TRUE(dialogues.empty());
    EXPECT_TRUE(spinning());
    ASSERT_TRUE(waitFor<proto::SendPveOver>(1));
}

// A tutorial battle ends in window 20 whatever the outcome, after its
// post-battle dialogue when the stage has one.
TEST_F(ZhanDouTest, ALostTutorialBattleStillOpensTheResultWindow) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    // The first stage has a dialogue after the battle and the second has none; both must reach the
    // result window.
    for (int stage : {kHeavyDialogueStage, mode_battle_test::kHeavyHardStage}) {
        SCOPED_TRACE(stage);
        dialogues.clear();
        // Without this the second round's start() would see the first round's start event and
        // return during the curtain.
        posts.clear();
        ASSERT_NO_FATAL_FAILURE(start(3, stage, plan(1)));
        // The tutorial shows the default name from the language table, not the account's name as
        // in the campaign.
        EXPECT_EQ(text("img_top_bar/txt_name1"), "Commander Default");
        ASSERT_TRUE(battle.h.advanceUntil([&] { return stops() > 0; }, 120.0));
        EXPECT_EQ(hud()->getOutcome(), 2);
        if (stage == kHeavyDialogueStage) {
            ASSERT_EQ(dialogues.size(), 1u);
            EXPECT_EQ(dialogues[0].kind, 3);
            EXPECT_FALSE(shown(WindowId::JieSuan));
            battle.windows->close(WindowId::DuiHua);
            (dialogues[0].target->*dialogues[0].callback)();
        }
        // The spinner belongs to waiting for the server, and a tutorial battle goes straight to
        // its result window.
        EXPECT_FALSE(spinning());
        ASSERT_TRUE(shown(WindowId::JieSuan));
        EXPECT_TRUE(received<proto::SendPveChat>().empty()) << "the tutorial tells no server";
        // Its close leaves at once: a tutorial battle returns to the hub.
        ASSERT_TRUE(battle.h.advanceUntil(
            [] { return ui::window::JieSuan::instance->isAllShown(); }, 10.0));
        battle.h.touch().tap(
            battle.h.find(ui::window::JieSuan::instance->getRoot(), "img_bg/btn_close"));
        // The battle is gone with its map; the next round's startBattle supplies a new one.
        battle.map = nullptr;
        EXPECT_TRUE(shown(WindowId::MainPanel));
        EXPECT_FALSE(shown(WindowId::JieSuan));
        EXPECT_EQ(battle.windows->getBattleLayer()->getChildrenCount(), 0u);
        // These listeners belong to this round's map, and the next start() registers new ones.
        listeners.clear();
    }
}

}  // namespace
