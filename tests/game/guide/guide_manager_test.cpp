// The tutorial over a small GuideCfg table, a tank roster and recording
// windows: the overlay (32) it opens, the steps it completes, the windows its
// open-window steps ask for, and the bound on cyclic tables.
#include "game/guide/guide_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "army/army_fixture.h"
#include "engine/base/values.h"
#include "game/tank/tank_manager.h"
#include "net/protocol/records.h"
#include "ui/tutorial_hooks.h"
#include "utils/config/cells.h"
#include "windows/recording_window.h"

namespace {

namespace proto = net::protocol::game;
using game::guide::GuideManager;
using test_support::RecordingWindow;
using test_support::TableRow;
using ui::WindowId;
using Events = std::vector<std::string>;

using Overlay =
    RecordingWindow<WindowId::XinShouYinDao, int, engine::EngineObject*, engine::VoidHandler>;
using Upgrade = RecordingWindow<WindowId::TanKeShengJi>;
using UpgradeConfirm = RecordingWindow<WindowId::ShengJiQueRen>;
using Install = RecordingWindow<WindowId::AnZhuangPeiJian>;
using ChapterList = RecordingWindow<WindowId::ZhanYiLieBiao>;
using ChapterMap = RecordingWindow<WindowId::ZhanYi>;
using Toast = RecordingWindow<WindowId::Notification, const char*, bool>;
using Confirm =
    RecordingWindow<WindowId::Alert, const char*, int, engine::EngineObject*, engine::BoolHandler>;
using Dialogue =
    RecordingWindow<WindowId::XinShouDuiHua, int, engine::EngineObject*, engine::VoidHandler>;
using Countries = RecordingWindow<WindowId::ZhenYing>;
using NewbieSignIn = RecordingWindow<WindowId::XinShouQianDao>;
using Introduction = RecordingWindow<WindowId::JieShao, int>;
using Lottery = RecordingWindow<WindowId::ChouJiang>;
using GeneralInfo = RecordingWindow<WindowId::XinXi>;
using UnlockTree = RecordingWindow<WindowId::TanKeJieSuo>;
using UnlockConfirm = RecordingWindow<WindowId::TanKeJieSuoQueRen>;
using Raid = RecordingWindow<WindowId::SaoDang>;
using LegionTasks = RecordingWindow<WindowId::JunTuanRenWu>;
using DailyTasks = RecordingWindow<WindowId::RiChangRenWu>;
using EventList = RecordingWindow<WindowId::HuoDongLieBiao>;
using EventNotice = RecordingWindow<WindowId::HuoDongGongGao>;

// The main panel: the tutorial dialogue's target.
class MainPanel : public ui::window::Private::DialogueOwner {
public:
    static constexpr WindowId WINDOW_ID = WindowId::MainPanel;
    static inline MainPanel* instance = nullptr;
    // Static, so it outlives the window and has to be cleared by registerWindows() before each
    // run.
    static inline int dialogueEnds = 0;
    static MainPanel* create() {
        return ui::window::Private::createWindow<MainPanel>(
            [] { return engine::Layout::create(); });
    }
    int getTag() const override { return ui::toInt(WINDOW_ID); }
    void free() override { instance = nullptr; }
    // Written by hand in the form the recording windows use, so both kinds share one event log. 13
    // is this window's number; its opening logs no post entry.
    void onEnter() override { test_support::windowEvents().push_back("13:enter"); }
    void onXinShouDuiHuaCallback() override { ++dialogueEnds; }
};

// The reward popup, opened with a box id and a hint.
class RewardPopup
    : public ui::window::Private::BaseWindow_3<int, const char*, std::vector<IdValueNum>> {
public:
    static constexpr WindowId WINDOW_ID = WindowId::LingJiang;
    static inline RewardPopup* instance = nullptr;
    static RewardPopup* create() {
        return ui::window::Private::createWindow<RewardPopup>(
            [] { return engine::Layout::create(); });
    }
    int getTag() const override { return ui::toInt(WINDOW_ID); }
    void free() override { instance = nullptr; }
    using BaseWindow_3::post;
    // Logs the post but no enter event, so an expected list has "23:post(...)" with nothing after
    // it.
    bool post(int box, const char* hint) override {
        test_support::windowEvents().push_back("23:post(" +
                                               test_support::describeArguments(box, hint) + ")");
        return true;
    }
    // Fulfils the base class's three-argument form and logs nothing.
    bool post(int, const char*, std::vector<IdValueNum>) override { return true; }
};

// The task-completion popup: opened with its kind.
class TaskDone : public ui::window::Private::BaseWindow_3<int, int, int>,
                 public ui::window::Private::WinTypeSource {
public:
    static constexpr WindowId WINDOW_ID = WindowId::RenWuWanCheng;
    static inline TaskDone* instance = nullptr;
    static TaskDone* create() {
        return ui::window::Private::createWindow<TaskDone>([] { return engine::Layout::create(); });
    }
    int getTag() const override { return ui::toInt(WINDOW_ID); }
    void free() override { instance = nullptr; }
    using BaseWindow_3::post;
    // Keeps the kind and drops the other two arguments.
    bool post(int kind, int, int) override {
        kind_ = kind;
        return true;
    }
    // Tells the tutorial which kind of popup is closing; the tests rely on 4 and 5 being treated
    // differently.
    int getWinType() const override { return kind_; }

private:
    int kind_ = 0;
};

// The battle HUD: records whether its general cards take touches.
class BattleHud : public ui::window::Private::BaseWindow, public ui::window::Private::GuideButtons {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ZhanDou;
    static inline BattleHud* instance = nullptr;
    // Holds one entry per call of onGuideBtnEnable, in order, so a test can check the count as
    // well as the value. It is static and is cleared in registerWindows().
    static inline std::vector<bool> enabled;
    static BattleHud* create() {
        return ui::window::Private::createWindow<BattleHud>(
            [] { return engine::Layout::create(); });
    }
    int getTag() const override { return ui::toInt(WINDOW_ID); }
    void free() override { instance = nullptr; }
    void onGuideBtnEnable(bool enable) override { enabled.push_back(enable); }
};

// One GuideCfg row (columns from 0: 1 type, 2 next, 3 parameters, 10 the
// step to resume at (itself), 14 window, 15 button, 16 level).
struct Step {
    // Type 0 marks a step that shows the overlay, 1 a drag step and 3 a step that opens a window.
    // For button steps, params holds the goal, split by semicolons and read according to the
    // button number. level is the player level the step needs; the default 0 holds nothing back.
    int id;
    int type;
    int next;
    WindowId window;
    int button = 0;
    std::string params = "";
    int level = 0;
};

// Turns a step into table cells, which are text, so the numbers are converted. Columns that are
// not set here stay absent from the row.
TableRow guideRow(const Step& s) {
    return {{"c0", std::to_string(s.id)},
            {"c10", std::to_string(s.id)},
            {"c1", std::to_string(s.type)},
            {"c2", std::to_string(s.next)},
            {"c3", s.params},
            {"c14", std::to_string(ui::toInt(s.window))},
            {"c15", std::to_string(s.button)},
            {"c16", std::to_string(s.level)}};
}

// The steps' parameter strings spell this number out as "101", so a change here has to be made
// there too.
constexpr int kTank = 101;

class GuideTest : public test_support::ArmyFixture {
protected:
    // The table, tank 101 owned at level 1, the player at level 10 on `first`,
    // the tutorial started and following the windows.
    void start(const std::vector<Step>& steps, int first = 1, const std::string& ini = "") {
        // An ASSERT in this helper returns from the helper alone, which is why callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        std::vector<TableRow> rows;
        for (const Step& s : steps) rows.push_back(guideRow(s));
        load({{"TankCfg", {{{"id", std::to_string(kTank)}, {"country", "1"}, {"type", "1"}}}},
              {"GuideCfg", rows},
              {"MaterialCfg", {{{"c0", "70"}, {"c1", "0_50"}}}}},
             ini);
        // The tutorial table has a load step of its own, after the general one; if it fails,
        // nothing below would mean anything.
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadGuideCfg());
        language("NewFunction\tNew!\nRewardHintLogin\tWelcome back\n");
        registerWindows();
        useWindows();
        auto tank = net::protocol::makeRecord<proto::TankData>();
        // A level-1 tank is the common ground of the goals: "1;101" is met from the start and
        // "2;101" is not.
        tank->id = "11";
        tank->tankId = kTank;
        tank->level = 1;
        game::tank::TankManager::getInstance()->update(*tank, true);
        // Later code dereferences tank101() without a check.
        ASSERT_NE(tank101(), nullptr);
        // The level and the step are in place before the tutorial starts, and the listeners go in
        // last.
        game().setLevel(10);
        game().setGuide(first);
        guide()->startGuid();
        guide()->initEvent();
        // Drops what the set-up logged, so the expected lists begin with the test's own actions.
        test_support::windowEvents().clear();
    }

    void registerWindows() {
        // Every alias is a class of its own with its own static state, so each one needs its
        // reset. A new window has to be added both here and to the registrations below.
        for (auto reset : {&Overlay::reset,       &Upgrade::reset,      &UpgradeConfirm::reset,
                           &Install::reset,       &ChapterList::reset,  &ChapterMap::reset,
                           &Toast::reset,         &Confirm::reset,      &Dialogue::reset,
                           &Countries::reset,     &NewbieSignIn::reset, &Introduction::reset,
                           &Lottery::reset,       &GeneralInfo::reset,  &UnlockTree::reset,
                           &UnlockConfirm::reset, &Raid::reset,         &LegionTasks::reset,
                           &DailyTasks::reset,    &EventList::reset,    &EventNotice::reset})
            reset();
        // These counters belong to the hand-written windows, which the loop above does not cover.
        MainPanel::dialogueEnds = 0;
        BattleHud::enabled.clear();
        // The table is filled anew on each start(), because looping tests empty it with
        // clearWindowTable() between cases.
        ui::WindowManager::registerWindow<Overlay>();
        ui::WindowManager::registerWindow<Upgrade>();
        ui::WindowManager::registerWindow<UpgradeConfirm>();
        ui::WindowManager::registerWindow<Install>();
        ui::WindowManager::registerWindow<ChapterList>();
        ui::WindowManager::registerWindow<ChapterMap>();
        ui::WindowManager::registerWindow<Toast>();
        ui::WindowManager::registerWindow<Confirm>();
        ui::WindowManager::registerWindow<RewardPopup>();
        ui::WindowManager::registerWindow<Dialogue>();
        ui::WindowManager::registerWindow<Countries>();
        ui::WindowManager::registerWindow<NewbieSignIn>();
        ui::WindowManager::registerWindow<Introduction>();
        ui::WindowManager::registerWindow<Lottery>();
        ui::WindowManager::registerWindow<GeneralInfo>();
        ui::WindowManager::registerWindow<UnlockTree>();
        ui::WindowManager::registerWindow<UnlockConfirm>();
        ui::WindowManager::registerWindow<Raid>();
        ui::WindowManager::registerWindow<LegionTasks>();
        ui::WindowManager::registerWindow<DailyTasks>();
        ui::WindowManager::registerWindow<EventList>();
        ui::WindowManager::registerWindow<EventNotice>();
        ui::WindowManager::registerWindow<MainPanel>();
        ui::WindowManager::registerWindow<TaskDone>();
        ui::WindowManager::registerWindow<BattleHud>();
    }

    // Looks the instance up on each call, so after a destroy() the next call already works on a
    // fresh manager.
    static GuideManager* guide() { return GuideManager::getInstance(); }
    static ui::WindowManager* windows() { return ui::WindowManager::getInstance(); }
    // Fetched again each time as well; a pointer kept over a singleton teardown would dangle.
    static game::tank::TankManager::TankData* tank101() {
        return game::tank::TankManager::getInstance()->getTankDataById(kTank);
    }
    // Asks the window manager, not the event log, so it still works after the log has been
    // emptied.
    static bool overlayOpen() { return windows()->isOpen(Overlay::WINDOW_ID); }
    // The overlay's posts since the last call, as "32:post(step, null, null)".
    static std::vector<std::string> overlayPosts() {
        // Keeps the order of the posts, and a repeated overlay counts twice.
        std::vector<std::string> posts;
        for (const std::string& e : test_support::windowEvents())
            if (e.rfind("32:post", 0) == 0) posts.push_back(e);
        // Empties the whole log, not just the overlay posts, so other events are lost for a later
        // takeEvents().
        test_support::windowEvents().clear();
        return posts;
    }
    // The log text of an overlay post for a step, with no target object and no handler.
    static std::string overlayFor(int step) {
        return "32:post(" + std::to_string(step) + ", null, null)";
    }
    // Returns the events of all windows in order and empties the log.
    static Events takeEvents() {
        Events events = test_support::windowEvents();
        test_support::windowEvents().clear();
        return events;
    }
    // The tutorial reacts to window events, so a change of level or step shows up once the window
    // is opened again. The close event is sent too.
    void reopen(WindowId id) {
        windows()->close(id);
        windows()->open(id);
    }
    // Country 1 at `level`, the others locked.
    static void countryLevel(int level) {
        // updateCountry() takes a whole record, so the fields left out here keep their defaults.
        proto::PlayerCountryData data;
        data.defaultCountry = 1;
        data.countryLevel1 = level;
        game::tank::TankManager::getInstance()->updateCountry(data);
    }
    // Runs the task popup through both of its events. kind is what the tutorial reads on closing;
    // TaskDone ignores the 1 and the 11.
    static void taskDone(int kind) {
        windows()->open<int, int, int>(WindowId::RenWuWanCheng, kind, 1, 11);
        windows()->close(WindowId::RenWuWanCheng);
    }
};

TEST_F(GuideTest, AStepAboveThePlayersLevelShowsNoOverlayUntilLevelled) {
    // The step needs level 12 and start() sets the player to level 10.
    ASSERT_NO_FATAL_FAILURE(start({{1, 0, 2, WindowId::MainPanel, 1, "", 12}}));
    windows()->open(WindowId::MainPanel);
    EXPECT_FALSE(overlayOpen());
    game().setLevel(12);
    // Raising the level is followed by a new open event, and that is where the tutorial looks at
    // the step again.
    reopen(WindowId::MainPanel);
    EXPECT_EQ(overlayPosts(), (Events{overlayFor(1)}));
}

TEST_F(GuideTest, NothingReactsBeforeThePlayersDataOrAfterTheLastRow) {
    ASSERT_NO_FATAL_FAILURE(start({{1, 0, 2, WindowId::MainPanel, 1}}));
    // The player's step lives in the game object and survives this, so the new manager still finds
    // step 1.
    guide()->destroy();  // a fresh manager, not started
    guide()->initEvent();
    windows()->open(WindowId::MainPanel);
    EXPECT_FALSE(overlayOpen());

    // From here the listeners, which were already installed, are allowed to act.
    guide()->startGuid();
    guide()->onWindowBtn(13, 1);  // completes step 1; step 2 has no row
    EXPECT_EQ(game().getGuide(), 2);
    reopen(WindowId::MainPanel);
    // The second press finds no row for step 2 and has to leave the step as it is.
    guide()->onWindowBtn(13, 1);
    EXPECT_FALSE(overlayOpen());
    EXPECT_EQ(game().getGuide(), 2);
}

TEST_F(GuideTest, TheStepsStartWithThePlayersData) {
    ASSERT_NO_FATAL_FAILURE(start({{1, 0, 2, WindowId::MainPanel, 1}}));
    guide()->destroy();
    // Listeners are installed but startGuid() is not called; the player record below has to start
    // the tutorial by itself.
    guide()->initEvent();
    proto::PlayerData player;
    player.level = 10;
    player.guide = 1;
    game().update(player);
    EXPECT_TRUE(guide()->isStart());
    windows()->open(WindowId::MainPanel);
    EXPECT_EQ(overlayPosts(), (Events{overlayFor(1)}));
}

TEST_F(GuideTest, AComponentButtonOnlyClosesTheOverlayAndTheConfirmationsCloseCompletes) {
    // Step 1 waits for a level-3 component in slot 1 of tank 101.
    ASSERT_NO_FATAL_FAILURE(start(
        {{1, 0, 2, WindowId::TanKeShengJi, 5, "3;1;101"}, {2, 0, 3, WindowId::TanKeShengJi, 1}}));
    // Clears the slot, then installs component 7 one level short of the goal.
    tank101()->slots[1] = {};
    tank101()->slots[1].id = 7;
    tank101()->slots[1].level = 2;
    windows()->open(WindowId::TanKeShengJi);
    EXPECT_EQ(overlayPosts(), (Events{overlayFor(1)}));

    // Window 6 is the upgrade window. The press hides the overlay but leaves the step, because the
    // goal is checked when the confirmation closes.
    guide()->onWindowBtn(6, 5);
    EXPECT_FALSE(overlayOpen());
    EXPECT_EQ(game().getGuide(), 1);

    // The confirmation closes before the level is reached: still step 1.
    windows()->open(WindowId::ShengJiQueRen);
    windows()->close(WindowId::ShengJiQueRen);
    EXPECT_EQ(game().getGuide(), 1);

    windows()->open(WindowId::ShengJiQueRen);
    // The level changes while the confirmation is open, so the close event on the next line finds
    // the goal reached.
    tank101()->slots[1].level = 3;
    windows()->close(WindowId::ShengJiQueRen);
    EXPECT_EQ(game().getGuide(), 2);
    // Step 2 is on the upgrade window again: its overlay follows.
    EXPECT_EQ(overlayPosts(), (Events{overlayFor(1), overlayFor(2)}));
}

TEST_F(GuideTest, OpeningTheUpgradeWindowWithTheGoalReachedCompletesTheStepAndShowsTheNext) {
    // With button 4 the first parameter is the level and the last one the tank. The 999 in between
    // must be ignored; read as the tank it would leave the goal unmet.
    ASSERT_NO_FATAL_FAILURE(start(
        {{1, 0, 2, WindowId::TanKeShengJi, 4, "1;999;101"}, {2, 0, 3, WindowId::TanKeShengJi, 1}}));
    windows()->open(WindowId::TanKeShengJi);
    EXPECT_EQ(game().getGuide(), 2);
    EXPECT_EQ(overlayPosts(), (Events{overlayFor(2)}));
}

TEST_F(GuideTest, GoalsNeedTheirParametersAndASlotZeroToThree) {
    struct Case {
        // Used as the button number of the step, which selects how the parameters are read.
        int kind;
        std::string params;
        bool reached;
    };
    // Kind 4 checks the tank's level, 5 a component's level, 6 that the tank is owned, 7 that a
    // slot is open and 8 that a slot holds a component. Kind 9 has no goal and is not reached. A
    // missing parameter, tank 102, which is not owned, and slot 4 or -1 also fail.
    const std::vector<Case> cases = {
        {4, "1;101", true},   {4, "2;101", false}, {4, "1", false},       {4, "1;102", false},
        {5, "0;1;101", true}, {5, "0;1", false},   {5, "0;4;101", false}, {6, "101", true},
        {6, "", false},       {7, "2;101", true},  {7, "3;101", false},   {7, "-1;101", false},
        {8, "1;101", true},   {8, "2;101", false}, {8, "1", false},       {9, "1;101", false},
        {5, "x;1;101", true},  // a text that is no number reads 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.params);
        // The singletons and the window table outlive a loop pass, so both are dropped before
        // start() builds them again.
        utils::Singleton::destroy();
        ui::WindowManager::clearWindowTable();
        ASSERT_NO_FATAL_FAILURE(start({{1, 0, 2, WindowId::TanKeShengJi, c.kind, c.params},
                                       {2, 0, 3, WindowId::MainPanel, 1}}));
        // The slots give the cases their states: 1 passes kind 8, 2 passes kind 7 but not 8, and 3
        // with -1 fails kind 7.
        tank101()->slots = {};
        tank101()->slots[1].id = 7;  // installed, level 0
        tank101()->slots[2].id = 0;  // open and empty
        tank101()->slots[3].id = -1;
        // Opening the step's window makes the tutorial check the goal.
        windows()->open(WindowId::TanKeShengJi);
        EXPECT_EQ(game().getGuide(), c.reached ? 2 : 1);
    }
}

TEST_F(GuideTest, AnInstalledComponentSkipsTheInstallWindowsSteps) {
    ASSERT_NO_FATAL_FAILURE(start({{1, 0, 2, WindowId::TanKeShengJi, 8, "0;101"},
                                   {2, 0, 3, WindowId::AnZhuangPeiJian, 1},
                                   {3, 2, 4, WindowId::AnZhuangPeiJian, 2},
                                   {4, 0, 5, WindowId::TanKeShengJi, 1}}));
    // The goal "0;101" asks for a component in slot 0, and this one meets it. Steps 2 and 3, both
    // on the install window, are then passed over even though their types differ, and step 4 is
    // the first one on another window.
    tank101()->slots[0].id = 9;
    windows()->open(WindowId::TanKeShengJi);
    EXPECT_EQ(game().getGuide(), 4);
    EXPECT_EQ(overlayPosts(), (Events{overlayFor(4)}));
}

TEST_F(GuideTest, ClosingTheTaskPopupOfALevelUpLooksAtTheMainPanelAgain) {
    // Level 11 is one above the player's, so opening the main panel shows nothing yet.
    ASSERT_NO_FATAL_FAILURE(start({{1, 0, 2, WindowId::MainPanel, 1, "", 11}}));
    windows()->open(WindowId::MainPanel);
    game().setLevel(11);
    for (int kind : {4, 5}) {
        windows()->open<int, int, int>(WindowId::RenWuWanCheng, kind, 1, 11);
        // Throws away what the popup's opening logged, so that the check below sees the closing
        // alone.
        overlayPosts();
        windows()->close(WindowId::RenWuWanCheng);
        // Kind 5 leads back to the main panel's step, now that level 11 is reached; kind 4 must
        // post nothing.
        EXPECT_EQ(overlayPosts(), kind == 5 ? Events{overlayFor(1)} : Events{}) << kind;
    }
}

TEST_F(GuideTest, ACompletionWithoutARowAtStepZeroMovesToStepOne) {
    // The table holds step 5 alone, so neither step 0 nor step 1 has a row.
    ASSERT_NO_FATAL_FAILURE(start({{5, 0, 6, WindowId::MainPanel, 1}}, 0));
    guide()->dealGuideDone();
    EXPECT_EQ(game().getGuide(), 1);
    guide()->dealGuideDone();  // no row for 1 either: stays
    EXPECT_EQ(game().getGuide(), 1);
}

TEST_F(GuideTest, ACyclicTableStopsAfterAsManyStepsAsItHasRows) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // In the first table two goals that are already met point at each other. In the second, step 1
    // leads into two install steps that point at each other. Without a bound, one open event would
    // keep the tutorial moving for good.
    const std::vector<Case> cases = {
        {"goals",
         {{1, 0, 2, WindowId::TanKeShengJi, 4, "1;101"},
          {2, 0, 1, WindowId::TanKeShengJi, 4, "1;101"}}},
        {"install steps",
         {{1, 0, 2, WindowId::TanKeShengJi, 8, "1;101"},
          {2, 0, 3, WindowId::AnZhuangPeiJian, 1},
          {3, 0, 2, WindowId::AnZhuangPeiJian, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        utils::Singleton::destroy();
        ui::WindowManager::clearWindowTable();
        ASSERT_NO_FATAL_FAILURE(start(c.steps));
        // Meets the installed-component goal of the second table; the first one looks at the
        // tank's level alone.
        tank101()->slots[1].id = 7;
        // Leaves just the messages of the next open event to be counted.
        h.log().clear();
        windows()->open(WindowId::TanKeShengJi);
        // The bound is the number of rows, 2 and 3 here. The step is read back from the game, as
        // it depends on where in the cycle the count ran out.
        const std::string stopped = "Tutorial stopped after " + std::to_string(c.steps.size()) +
                                    " steps at step " + std::to_string(game().getGuide());
        // Exactly one message shows that the walk ended once and was not started again.
        EXPECT_EQ(h.log().count("Tutorial stopped after"), 1u);
        EXPECT_TRUE(h.log().contains(stopped)) << stopped;
    }
}

// The branches of the window events, each with the overlays it posts and
// the step it leaves.
TEST_F(GuideTest, EachWindowEventBranchShowsItsOverlayAndMovesItsStep) {
    using T = GuideTest;
    // act plays the window events after start(); the other fields are what must hold afterwards.
    // Its lambdas capture nothing and work through the fixture's static helpers.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::function<void(T&)> act;
        std::vector<int> overlays;  // the steps the overlay was posted for
        int step;                   // after
        bool overlayOpen;
    };
    // Shared second step on a window that the cases leave closed, so completing step 1 normally
    // shows no further overlay.
    const Step mainPanel = {2, 0, 3, WindowId::MainPanel, 1};
    const std::vector<Case> cases = {
        {"the unlock tree: its country goal reached on opening",
         {{1, 0, 2, WindowId::TanKeJieSuo, 3, "2"}, mainPanel},
         [](T&) {
             // Country level 2 is set first, so the goal "2" is already met when the window opens.
             countryLevel(2);
             windows()->open(WindowId::TanKeJieSuo);
         },
         {},
         2,
         false},
        {"the unlock tree: its goal open shows the overlay",
         {{1, 0, 2, WindowId::TanKeJieSuo, 3, "2"}, mainPanel},
         [](T&) {
             // One level short of the goal, so the step stays and its overlay appears.
             countryLevel(1);
             windows()->open(WindowId::TanKeJieSuo);
         },
         {1},
         1,
         true},
        {"the unlock tree: its button waits for the confirmation to close",
         {{1, 0, 2, WindowId::TanKeJieSuo, 3, "2"}, mainPanel},
         [](T&) {
             countryLevel(1);
             windows()->open(WindowId::TanKeJieSuo);
             // Window 4 is the unlock tree and 3 its button. As with the component upgrade, the
             // press does not complete the step.
             guide()->onWindowBtn(4, 3);
             EXPECT_EQ(game::Game::getInstance()->getGuide(), 1);
             // The goal is met before the confirmation closes, since the closing is what completes
             // the step.
             countryLevel(2);
             windows()->open(WindowId::TanKeJieSuoQueRen);
             windows()->close(WindowId::TanKeJieSuoQueRen);
         },
         {1},
         2,
         false},
        {"the raid window closes the overlay of its step",
         {{1, 0, 2, WindowId::SaoDang, 1}},
         [](T&) {
             // Opened by hand, so there is an overlay for the raid window to close; this is the
             // one post the case expects.
             windows()->open<int, engine::EngineObject*, engine::VoidHandler>(
                 WindowId::XinShouYinDao, 1, nullptr, nullptr);
             windows()->open(WindowId::SaoDang);
         },
         {1},
         1,
         false},
        {"a toast closing during a reward-popup step shows the overlay",
         {{1, 0, 2, WindowId::JiangLi, 1}},
         [](T&) {
             // The step's own window is not opened here, so the overlay can come from the toast
             // alone.
             windows()->open<const char*, bool>(WindowId::Notification, "hi", false);
             windows()->close(WindowId::Notification);
         },
         {1},
         1,
         true},
        {"a task popup of kind 4 looks at the legion tasks again",
         {{1, 0, 2, WindowId::JunTuanRenWu, 1}},
         [](T&) {
             // The opening gives the first overlay and the popup of kind 4 the second; kind 5 adds
             // none for this window.
             windows()->open(WindowId::JunTuanRenWu);
             taskDone(4);
             taskDone(5);
         },
         {1, 1},
         1,
         true},
        {"a task popup of kind 4 looks at the daily tasks again",
         {{1, 0, 2, WindowId::RiChangRenWu, 1}},
         [](T&) {
             // Kind 5 goes first here and adds nothing; the second overlay comes from kind 4.
             windows()->open(WindowId::RiChangRenWu);
             taskDone(5);
             taskDone(4);
         },
         {1, 1},
         1,
         true},
        {"an owned-tank goal shows the next step's overlay though it is elsewhere",
         {{1, 0, 2, WindowId::TanKeShengJi, 6, "101"}, mainPanel},
         [](T&) { windows()->open(WindowId::TanKeShengJi); },
         {2},
         2,
         true},
        {"a level goal does not",
         {{1, 0, 2, WindowId::TanKeShengJi, 4, "1;101"}, mainPanel},
         [](T&) { windows()->open(WindowId::TanKeShengJi); },
         {},
         2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        utils::Singleton::destroy();
        ui::WindowManager::clearWindowTable();
        // Each case starts from a fresh manager at step 1, as in the loops above.
        ASSERT_NO_FATAL_FAILURE(start(c.steps));
        c.act(*this);
        Events expected;
        for (int step : c.overlays) expected.push_back(overlayFor(step));
        // Compares order and number, so a doubled overlay fails the case too.
        EXPECT_EQ(overlayPosts(), expected);
        EXPECT_EQ(game().getGuide(), c.step);
        EXPECT_EQ(overlayOpen(), c.overlayOpen);
    }
}

TEST_F(GuideTest, EveryLoginLeavesOneListenerPerWindowEvent) {
    ASSERT_NO_FATAL_FAILURE(start({{1, 0, 2, WindowId::MainPanel, 1}}));
    // start() has already installed the listeners once. Two more calls must replace them;
    // otherwise one window event would be handled three times.
    guide()->initEvent();
    guide()->initEvent();
    for (const char* event :
         {ui::WindowManager::OPEN_WINDOW_EVENT, ui::WindowManager::CLOSE_WINDOW_EVENT})
        EXPECT_EQ(windows()->observerCount(event), 1u) << event;
}

// ---- steps that open windows ----

TEST_F(GuideTest, TheNewFunctionNoticeCompletesTheStepWhateverTheAnswer) {
    // The parameter is the number of the window to open, here the notice 18.
    ASSERT_NO_FATAL_FAILURE(start({{1, 3, 2, WindowId::ZhanYi, 0, "18"}}));
    windows()->open(WindowId::ZhanYi);
    // The step's window comes first and the notice follows from its open event, with a target and
    // a handler for the answer.
    EXPECT_EQ(takeEvents(),
              (Events{"15:post()", "15:enter", "18:post(\"New!\", 1, ptr, ptr)", "18:enter"}));
    EXPECT_EQ(game().getGuide(), 1);
    // The answer is "no", and the step completes all the same. The chapter map then gives way to
    // the main panel.
    guide()->onNewFunctionCallBack(false);
    EXPECT_EQ(game().getGuide(), 2);
    EXPECT_FALSE(windows()->isOpen(WindowId::ZhanYi));
    EXPECT_TRUE(windows()->isOpen(WindowId::MainPanel));
}

TEST_F(GuideTest, TheLoginRewardStepCreditsTheBoxAndShowsIt) {
    ASSERT_NO_FATAL_FAILURE(
        start({{1, 3, 2, WindowId::MainPanel, 0, "23"}}, 1, "LoginRewardID=70\n"));
    // Has to come before the open event, which is when the step hands the reward out and uses it
    // up.
    game().activeLoginReward(true);
    windows()->open(WindowId::MainPanel);
    EXPECT_EQ(game().getGuide(), 2);
    EXPECT_FALSE(game().hasLoginReward());
    EXPECT_EQ(game().getCoin(), 50u);
    // The popup gets the box id and the text of RewardHintLogin.
    EXPECT_EQ(takeEvents(), (Events{"13:enter", "23:post(70, \"Welcome back\")"}));
}

TEST_F(GuideTest, TheDialogueStepHandsTheMainPanelAndItsCallback) {
    ASSERT_NO_FATAL_FAILURE(start({{1, 3, 2, WindowId::MainPanel, 0, "28"}}));
    windows()->open(WindowId::MainPanel);
    // The post carries the step number, the main panel as target and its handler. The step stays
    // at 1, as the dialogue has not ended yet.
    EXPECT_EQ(takeEvents(), (Events{"13:enter", "28:post(1, ptr, ptr)", "28:enter"}));
    EXPECT_EQ(game().getGuide(), 1);
}

TEST_F(GuideTest, OpenWindowStepsByTheirFirstParameter) {
    struct Case {
        std::string params;
        Events opened;
        int step;  // after
    };
    // 56, 61 and 84 complete the step by being opened, while 47 and 62 leave it waiting. 62 takes
    // its argument from the second parameter and gets 0 when there is none. 99 matches no window,
    // so nothing opens and the step stays.
    const std::vector<Case> cases = {
        {"47", {"47:post()", "47:enter"}, 1},
        {"56", {"56:post()", "56:enter"}, 2},
        {"61", {"61:post()", "61:enter"}, 2},
        {"84", {"84:post()", "84:enter"}, 2},
        {"62;4", {"62:post(4)", "62:enter"}, 1},
        {"62", {"62:post(0)", "62:enter"}, 1},
        {"99", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        utils::Singleton::destroy();
        ui::WindowManager::clearWindowTable();
        ASSERT_NO_FATAL_FAILURE(start({{1, 3, 2, WindowId::MainPanel, 0, c.params}}));
        windows()->open(WindowId::MainPanel);
        // The main panel's own event comes first, since its opening is what triggers the step.
        Events expected{"13:enter"};
        expected.insert(expected.end(), c.opened.begin(), c.opened.end());
        EXPECT_EQ(takeEvents(), expected);
        EXPECT_EQ(game().getGuide(), c.step);
    }
}

TEST_F(GuideTest, ADragStepOnTheBattleHudStopsItsCards) {
    ASSERT_NO_FATAL_FAILURE(start({{1, 1, 2, WindowId::ZhanDou, 0}}));
    windows()->open(WindowId::ZhanDou);
    // One call with false and no more: the cards are switched off once, and no overlay is opened
    // for a drag step.
    EXPECT_EQ(BattleHud::enabled, std::vector<bool>{false});
    EXPECT_FALSE(overlayOpen());
}

TEST_F(GuideTest, ClosingTheChapterListLooksAtTheMainPanel) {
    ASSERT_NO_FATAL_FAILURE(start({{1, 0, 2, WindowId::MainPanel, 1}}));
    windows()->open(WindowId::ZhanYiLieBiao);
    // Empties the log, so the overlay below can come from the closing alone. The main panel itself
    // is not opened in this test.
    overlayPosts();
    windows()->close(WindowId::ZhanYiLieBiao);
    EXPECT_EQ(overlayPosts(), (Events{overlayFor(1)}));
}

TEST_F(GuideTest, ClosingAGeneralsInformationDuringALotteryStepShowsTheOverlayAgain) {
    ASSERT_NO_FATAL_FAILURE(start({{1, 0, 2, WindowId::ChouJiang, 1}}));
    // The lottery window stays closed; the step is matched by its window number when the
    // information window closes.
    windows()->open(WindowId::XinXi);
    overlayPosts();
    windows()->close(WindowId::XinXi);
    EXPECT_EQ(overlayPosts(), (Events{overlayFor(1)}));
}

TEST_F(GuideTest, TheTaskPopupHidesTheOverlayOfAMainPanelStep) {
    ASSERT_NO_FATAL_FAILURE(start({{1, 0, 2, WindowId::MainPanel, 1}}));
    windows()->open(WindowId::MainPanel);
    // Makes sure there is an overlay to hide, as the last check would otherwise pass without the
    // popup doing anything.
    ASSERT_TRUE(overlayOpen());
    // The opening alone must hide the overlay; the popup is not closed here.
    windows()->open<int, int, int>(WindowId::RenWuWanCheng, 5, 1, 11);
    EXPECT_FALSE(overlayOpen());
}

}  // namespace
