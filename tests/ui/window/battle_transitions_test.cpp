// The passage into a battle and out of it, on the battle fixture with the
// window registry: recording windows stand for the screens a transition
// keeps, frees and opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert/lang_helper.h"
#include "assert/resource_manager.h"
#include "battle/battle_fixture.h"
#include "engine/platform/store_sdk.h"
#include "game/pvp/pvp_manager.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records_battle_modes.h"
#include "ui/prewar_data.h"
#include "ui/window/battle_transitions.h"
#include "ui/window/window_registry.h"
#include "windows/prewar_window.h"
#include "windows/recording_window.h"
#include "windows/result_window.h"

namespace {

using battlefield::_BattleMap;
using test_support::RecordingWindow;
using test_support::windowEvents;
using ui::WindowId;
using Events = std::vector<std::string>;

using Toast = RecordingWindow<WindowId::Notification, const char*, bool>;
using Loading = RecordingWindow<WindowId::BattleLoading, _BattleMap*, int, int, game::plan::Plan*>;
using TankTree = RecordingWindow<WindowId::TanKeJieSuo, int>;
using GeneralList = RecordingWindow<WindowId::LieBiao>;
using MainPanel = RecordingWindow<WindowId::MainPanel>;
using Prewar = test_support::PrewarWindow;
using ChapterMap = RecordingWindow<WindowId::ZhanYi, int, bool, int>;
using Hud = RecordingWindow<WindowId::ZhanDou, _BattleMap*>;
using CampaignResult = RecordingWindow<WindowId::JieSuan, _BattleMap*, PveOverData, int, bool>;
using Ladder = RecordingWindow<WindowId::PVP>;
using PvpResult = RecordingWindow<WindowId::PVPJieSuan, _BattleMap*, bool>;
using Chat = RecordingWindow<WindowId::LiaoTian>;
using Wheel = RecordingWindow<WindowId::LunPan>;
using RobberyHub = RecordingWindow<WindowId::LueDuoZhan, PveOverData>;
using StageResult = test_support::ResultWindow<WindowId::YuanZhengJieSuan>;
using RobberyResult = test_support::ResultWindow<WindowId::LueDuoJieSuan>;
using HardStages = RecordingWindow<WindowId::ShanJiZhan>;

// What each OPEN event saw of the battle layer.
struct BattleWatch : engine::EngineObject {
    // One entry per OPEN event: the window's tag, with " in battle" appended when the manager
    // still reported a battle at that moment, so "13 in battle" means window 13 opened before the
    // battle was over.
    std::vector<std::string> opens;
    void onOpen(engine::EngineObject* object) {
        // The cast is unchecked, so this handler may be registered only for events whose object is
        // a window.
        auto* window = static_cast<ui::window::Private::BaseWindow*>(object);
        opens.push_back(std::to_string(window->getTag()) +
                        (ui::WindowManager::getInstance()->inBattle() ? " in battle" : ""));
    }
};

// Runs a start or a finish and compares the windows' own traces with an exact event list, so order
// counts as much as content. An entry "CLOSE:n" or "OPEN:n" comes from the manager, while
// "n:post(...)", "n:enter" and "n:exit" come from window n. State that outlives a transition is
// read from the static instance and created members of the recording windows.
class BattleTransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        windowEvents().clear();
        // These records are static and would carry over from the test before, which would upset
        // checks such as Ladder::created being 2 or Loading::created being 0. The loop takes plain
        // function pointers, so the reset functions must share one signature. A new window alias
        // needs an entry here as well as a registration below.
        for (auto reset : {&Toast::reset, &Loading::reset, &TankTree::reset, &GeneralList::reset,
                           &MainPanel::reset, &Prewar::reset, &ChapterMap::reset, &Hud::reset,
                           &CampaignResult::reset, &Ladder::reset, &PvpResult::reset, &Chat::reset,
                           &Wheel::reset, &RobberyHub::reset, &StageResult::reset,
                           &RobberyResult::reset, &HardStages::reset})
            reset();
        ui::WindowManager::registerWindow<Toast>();
        ui::WindowManager::registerWindow<Loading>();
        ui::WindowManager::registerWindow<TankTree>();
        ui::WindowManager::registerWindow<GeneralList>();
        ui::WindowManager::registerWindow<MainPanel>();
        ui::WindowManager::registerWindow<Prewar>();
        ui::WindowManager::registerWindow<ChapterMap>();
        ui::WindowManager::registerWindow<Hud>();
        ui::WindowManager::registerWindow<CampaignResult>();
        ui::WindowManager::registerWindow<Ladder>();
        ui::WindowManager::registerWindow<PvpResult>();
        ui::WindowManager::registerWindow<Chat>();
        ui::WindowManager::registerWindow<Wheel>();
        ui::WindowManager::registerWindow<RobberyHub>();
        ui::WindowManager::registerWindow<StageResult>();
        ui::WindowManager::registerWindow<RobberyResult>();
        ui::WindowManager::registerWindow<HardStages>();
        ui::window::registerWindows();
        // A failed ASSERT inside a helper only returns from that helper; the macro carries the
        // failure up and ends SetUp here. The log and the listener below take battle.windows, so
        // they come after the opening.
        ASSERT_NO_FATAL_FAILURE(battle.openWithoutMap());
        log = std::make_unique<test_support::EventLog>(battle.windows);
        battle.windows->addEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, &watch,
                                         engine::handler(&BattleWatch::onOpen));
    }
    void TearDown() override {
        battle.windows->removeEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, &watch);
        log.reset();
        // The tests that count or sample purges register lambdas that hold references to their own
        // locals. Without this removal a later purge would call into a stack frame that has ended.
        // It also runs for tests that registered none.
        assert::ResourceManager::removePurgeListener(this);
    }
    // Hands over the trace so far and starts a new one. It empties watch.opens too, so a test that
    // wants both must copy watch.opens first.
    Events takeEvents() {
        Events events = windowEvents();
        windowEvents().clear();
        watch.opens.clear();
        return events;
    }
    ui::WindowManager* windows() { return battle.windows; }
    // The preparation window shown over the cached main panel and chat, with
    // a toast on top and the ladder cached: the screen a battle starts from.
    void preparationShown() {
        // Opening and closing leaves the main panel built but hidden. The two getWindow calls
        // further down build the chat and the ladder without showing them, which is why
        // Ladder::created already stands at 1 after this helper.
        ASSERT_TRUE(windows()->open(WindowId::MainPanel));
        windows()->close(WindowId::MainPanel);
        ASSERT_NE(windows()->getWindow(WindowId::LiaoTian), nullptr);
        ASSERT_NE(windows()->getWindow(WindowId::PVP), nullptr);
        // The explicit void* sets the argument type; deduction would have given ui::PrewarData*
        // instead.
        ASSERT_TRUE(windows()->open<void*>(WindowId::ZhanQian, &prewar));
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's argument in two.
        ASSERT_TRUE((windows()->open<const char*, bool>(WindowId::Notification, "hint", false)));
        // Drops the events of the set-up, so that a test's expected list begins with the
        // transition itself.
        takeEvents();
    }
    // Gives the arguments of the latest showFloatButton call, since later calls overwrite earlier
    // ones, and an empty list if there was none.
    std::vector<std::string> floatButton() {
        std::vector<std::string> args;
        for (const engine::SdkCall& call : engine::StoreSdk::instance().calls())
            if (call.op == "showFloatButton") args = call.args;
        return args;
    }

    // Declared before the battle fixture and therefore destroyed after it, so the listener object
    // outlives the window manager it was registered with.
    BattleWatch watch;
    test_support::BattleFixture battle;
    // Held by pointer because it is built from battle.windows in SetUp, after the fixture has
    // opened, and dropped in TearDown before the fixture goes.
    std::unique_ptr<test_support::EventLog> log;
    ui::PrewarData prewar = ui::PrewarData::campaignStage(1, test_support::kFixtureStage, 0, false);
};

TEST_F(BattleTransitionTest, AStartKeepsThreeWindowsFreesTheRestAndOpensTheLoadingWindow) {
    battle.h.failOnLeaks();
    ASSERT_NO_FATAL_FAILURE(preparationShown());
    // The purge comes after the freeing: the toast is gone by then.
    std::vector<bool> toastAtPurge;
    // Samples whether the toast still exists at the moment of the purge. The expected list {false}
    // proves two things: the toast was freed before, and the purge ran exactly once.
    assert::ResourceManager::addPurgeListener(
        this, [&] { toastAtPurge.push_back(Toast::instance != nullptr); });

    // The return value is 0 here and also in the tests where no battle comes about, so success
    // shows in battle.map and inBattle(), not in the result. The arguments are type, then stage,
    // while the loading window is posted with stage 101 before type 3.
    EXPECT_EQ(battle.startBattle(3, test_support::kFixtureStage, nullptr), 0);
    ASSERT_NE(battle.map, nullptr);
    EXPECT_EQ(battle.map->getParent(), windows()->getBattleLayer());
    EXPECT_TRUE(windows()->inBattle());
    // The shown toast is closed before it is freed; the ladder, cached, just
    // freed; 13, 14 and 39 stay, the preparation window shown.
    EXPECT_EQ(takeEvents(),
              (Events{"CLOSE:0", "0:exit", "2:post(ptr, 101, 3, null)", "2:enter", "OPEN:2"}));
    EXPECT_EQ(toastAtPurge, (std::vector<bool>{false}));
    EXPECT_EQ(Toast::instance, nullptr);
    EXPECT_EQ(Ladder::instance, nullptr);
    EXPECT_NE(MainPanel::instance, nullptr);
    EXPECT_NE(Chat::instance, nullptr);
    EXPECT_TRUE(windows()->isOpen(WindowId::ZhanQian));
    EXPECT_EQ(floatButton(), (std::vector<std::string>{"100", "30", "false"}));
    // A freed window is built anew.
    EXPECT_TRUE(windows()->open(WindowId::PVP));
    // One build came from getWindow in preparationShown and the second from the open just above; a
    // ladder that had merely been hidden would leave the count at 1.
    EXPECT_EQ(Ladder::created, 2);
}

TEST_F(BattleTransitionTest, AMapThatCannotBeMadeStopsTheStartWithThePreparationShown) {
    ASSERT_NO_FATAL_FAILURE(preparationShown());
    ui::window::failNextBattleMap();
    // Emptied so that the count of 1 below covers this start alone.
    battle.h.log().clear();
    EXPECT_EQ(battle.startBattle(1, test_support::kFixtureStage, nullptr), 0);
    EXPECT_EQ(battle.map, nullptr);
    EXPECT_FALSE(windows()->inBattle());
    // The toast is closed although no map follows, so the freeing comes before the attempt to make
    // the map. No event of window 2 may appear.
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:0", "0:exit"}));
    EXPECT_TRUE(windows()->isOpen(WindowId::ZhanQian));
    EXPECT_EQ(Loading::created, 0);
    // The button call has gone out in spite of the missing map, so it too comes before the map is
    // made. A refusal for an unfit stage behaves otherwise: there the number of SDK calls does not
    // change.
    EXPECT_EQ(floatButton(), (std::vector<std::string>{"100", "30", "false"}));
    EXPECT_EQ(battle.h.log().count("startBattle: no battle map for type 1, stage 101"), 1u);
}

// A stage whose map cannot carry a battle: nothing is freed or made, no
// manager starts, the preparation window stays, a line names the stage, the
// map and the reason, and the toast says the battle did not start.
class UnfitMapTransitionTest : public BattleTransitionTest {
protected:
    // The map and its game row are added before the base SetUp opens the fixture. The map is the
    // regular one minus its "tank" layer, so nothing else about it can cause the refusal.
    void SetUp() override {
        battle.addMap("battle/map/notank.tmx",
                      test_support::withoutLayer(test_support::battleMapSpec(), "tank"));
        battle.addGame(kNoTankStage, "battle/map/notank.tmx");
        ASSERT_NO_FATAL_FAILURE(BattleTransitionTest::SetUp());
    }
    static constexpr int kNoTankStage = 121;
};

TEST_F(UnfitMapTransitionTest, EveryBattleTypeIsRefusedBeforeAnythingChanges) {
    // The first row checks the full reason, types 2 to 6 just the part that names the stage, and
    // the last two rows give other reasons: a map file that does not load and a stage without a
    // row.
    struct Case {
        int type;
        int stage;
        const char* line;
    } const cases[] = {
        {1, kNoTankStage,
         "battle: stage 121 cannot be fought: map battle/map/notank.tmx: no \"tank\" layer"},
        {2, kNoTankStage, "battle: stage 121 cannot be fought"},
        {3, kNoTankStage, "battle: stage 121 cannot be fought"},
        {4, kNoTankStage, "battle: stage 121 cannot be fought"},
        {5, kNoTankStage, "battle: stage 121 cannot be fought"},
        {6, kNoTankStage, "battle: stage 121 cannot be fought"},
        {1, test_support::kMissingMapStage,
         "battle: stage 102 cannot be fought: map battle/map/nowhere.tmx does not load"},
        {1, 999, "battle: stage 999 cannot be fought: no game configuration 999"},
    };
    // Read from the language table, so the expected post below follows the text if its wording
    // changes.
    const std::string text = assert::LangHelper::getInstance()->getString("BattleError");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", stage " << c.stage);
        ASSERT_NO_FATAL_FAILURE(preparationShown());
        // Counted after the preparation, so that only calls made by the refused start could change
        // the number.
        const size_t sdkCalls = engine::StoreSdk::instance().calls().size();
        battle.h.log().clear();
        EXPECT_EQ(battle.startBattle(c.type, c.stage, nullptr), 0);
        EXPECT_EQ(battle.map, nullptr);
        EXPECT_FALSE(windows()->inBattle());
        EXPECT_EQ(battle.h.log().count(c.line), 1u);
        // The shown toast gives way to the refusal's; nothing is freed.
        EXPECT_EQ(takeEvents(), (Events{"CLOSE:0", "0:exit", "0:post(\"" + text + "\", true)",
                                        "0:enter", "OPEN:0"}));
        EXPECT_TRUE(windows()->isOpen(WindowId::ZhanQian));
        // A start that goes ahead frees the cached ladder; finding it here shows that the refusal
        // came before the freeing.
        EXPECT_NE(Ladder::instance, nullptr);
        EXPECT_EQ(Loading::created, 0);
        EXPECT_EQ(engine::StoreSdk::instance().calls().size(), sdkCalls);  // the button stays
        // The refusal's toast is still shown, and the next round's preparationShown opens its own.
        // The events of this close are dropped at the end of that helper.
        windows()->close(WindowId::Notification);
    }
}

struct Finish {
    const char* what;
    int type;
    int stage;  // the map's game row
    // Passed on as they stand, with a meaning that depends on the type. In the campaign rows b = 3
    // reaches the chapter map as its first argument; in the robbery row a = 1 is the win and b =
    // 500 the money.
    int a, b;
    bool flag;
    // In the campaign rows with flag false this is the tag of the window to open: 4, 9 or 14. The
    // other rows pass -1 and the destination follows from the type or the flag.
    int next;
    Events opened;  // after the five closes
};

TEST_F(BattleTransitionTest, AFinishClosesTheBattleWindowsAndOpensTheScreensOfTheBattleType) {
    const int stage = test_support::kFixtureStage;
    const Finish cases[] = {
        {"campaign, to the chapter map",
         1,
         stage,
         0,
         3,
         true,
         -1,
         {"15:post(3, true, -1)", "15:enter", "OPEN:15"}},
        {"campaign, to the tank tree",
         1,
         stage,
         0,
         3,
         false,
         4,
         {"4:post(0)", "4:enter", "OPEN:4"}},
        {"campaign, to the general list",
         1,
         stage,
         0,
         3,
         false,
         9,
         {"9:post()", "9:enter", "OPEN:9"}},
        {"campaign, to the plan editor",
         1,
         stage,
         0,
         3,
         false,
         14,
         {"14:post(ptr)", "14:enter", "OPEN:14"}},
        {"tutorial", 3, stage, 0, 1, false, -1, {"13:post()", "13:enter", "OPEN:13"}},
        {"conquest",
         4,
         stage,
         1,
         0,
         false,
         -1,
         {"13:post()", "13:enter", "OPEN:13", "72:post()", "72:enter", "OPEN:72"}},
        {"robbery",
         5,
         stage,
         1,
         500,
         false,
         -1,
         {"13:post()", "13:enter", "OPEN:13", "73:post(?)", "73:enter", "OPEN:73"}},
        {"hard stage",
         6,
         stage,
         1,
         0,
         false,
         -1,
         {"13:post()", "13:enter", "OPEN:13", "87:post()", "87:enter", "OPEN:87"}},
        // Started on a stage that can be fought, run on one without a row.
        {"no game configuration", 1, 999, 0, 1, false, -1, {"13:post()", "13:enter", "OPEN:13"}},
    };
    for (const Finish& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(preparationShown());
        // Started on the fixture stage in every round, because a start on 999 would be refused and
        // leave no map. The runWithMap call below then puts the map on the row's own stage, which
        // the finish goes by.
        battle.startBattle(c.type, stage, nullptr);
        ASSERT_NE(battle.map, nullptr);
        battle.map->runWithMap(c.type, c.stage, nullptr);
        _BattleMap* map = battle.map;
        // Four battle windows are opened whatever the type, so that the finish has each of them to
        // close. The expected closes run in ascending order, 16, 20, 26, 78, whatever type is
        // being finished.
        ASSERT_TRUE(windows()->open<_BattleMap*>(WindowId::ZhanDou, map));
        ASSERT_TRUE((windows()->open<_BattleMap*, bool>(WindowId::PVPJieSuan, map, true)));
        // The braces work as an argument because the template types are spelled out; a bare {}
        // could not be deduced.
        ASSERT_TRUE((windows()->open<_BattleMap*, PveOverData>(WindowId::LueDuoJieSuan, map, {})));
        ASSERT_TRUE((windows()->open<_BattleMap*, PveOverData, int, bool>(WindowId::JieSuan, map,
                                                                          {}, 1, false)));
        std::vector<PveOverData> hub;
        // The trace prints this record as "?", so the hook keeps copies for the field checks
        // below. It refers to the round's own hub vector and is taken off again before that vector
        // goes.
        RobberyHub::onPostArgs = [&](const PveOverData& over) { hub.push_back(over); };
        takeEvents();

        windows()->finishBattle(map, c.a, c.b, c.flag, c.next);
        Events expected = {"CLOSE:16", "16:exit", "CLOSE:20", "20:exit",
                           "CLOSE:26", "26:exit", "CLOSE:78", "78:exit"};
        // The loading and preparation windows, still shown, are freed (closed
        // first), the last made first; then the type's windows open.
        expected.insert(expected.end(), {"CLOSE:2", "2:exit", "CLOSE:14", "14:exit"});
        expected.insert(expected.end(), c.opened.begin(), c.opened.end());
        // Copied before takeEvents, which empties it.
        const std::vector<std::string> opens = watch.opens;
        EXPECT_EQ(takeEvents(), expected);
        // The new screens open while the battle is still up, and the battle has ended by the time
        // finishBattle returns. Windows that look at inBattle() as they open depend on this order.
        for (const std::string& open : opens) EXPECT_NE(open.find("in battle"), std::string::npos);
        EXPECT_FALSE(windows()->inBattle());
        battle.map = nullptr;  // removed with clean-up

        if (c.next == 14) {
            ASSERT_FALSE(Prewar::posted.empty());
            // The preparation window was also posted in preparationShown, so the finish's data is
            // the last entry. Its gameId of -1 shows that the plan editor gets data of its own and
            // not the fixture's campaign stage.
            const ui::PrewarData& p = Prewar::posted.back();
            EXPECT_EQ(p.gameId, -1);
            EXPECT_EQ(p.winType, ui::ZhanQianWinType::AttackPlan);
            EXPECT_EQ(p.returnTarget, 1);
            EXPECT_EQ(p.battleType, 0);
        }
        if (c.type == 5) {
            ASSERT_EQ(hub.size(), 1u);
            EXPECT_EQ(hub[0].stageId, 1);  // won
            EXPECT_EQ(hub[0].stars, 0);
            EXPECT_EQ(hub[0].experience, 0);
            EXPECT_EQ(hub[0].coin, 500);  // the money
            EXPECT_TRUE(hub[0].items.empty());
        }
        RobberyHub::onPostArgs = nullptr;
        // Hides this round's screens, so the next preparationShown does not find them on display.
        windows()->closeAll();
        takeEvents();
    }
}

TEST_F(BattleTransitionTest, APvpFinishRecordsTheLossBeforeTheLadderOpens) {
    game::pvp::PvpManager* pvp = game::pvp::PvpManager::getInstance();
    // A user is put into the record before the update, and the ASSERT below makes sure the manager
    // holds opponent data when the battle finishes.
    net::protocol::game::PvpData opponent;
    auto user = net::protocol::makeRecord<net::protocol::game::PvpUser>();
    user->userId = "777";
    user->name = "Rival";
    opponent.user = user;
    pvp->update(opponent);
    ASSERT_NE(pvp->getPvpData(), nullptr);
    // A streak of 3 gives the loss something to end. If the ladder were posted before the result
    // was recorded, the sample below would be 3 instead of 0.
    pvp->setContineWin(3);
    std::vector<int> winsAtLadder;
    Ladder::onPost = [&] { winsAtLadder.push_back(pvp->getContineWin()); };

    battle.startBattle(2, test_support::kFixtureStage, nullptr);
    ASSERT_NE(battle.map, nullptr);
    battle.map->runWithMap(2, test_support::kFixtureStage, nullptr);
    takeEvents();
    // The first number, 0, is the lost battle.
    windows()->finishBattle(battle.map, 0, 1, false, -1);
    battle.map = nullptr;
    // One entry, so the ladder was posted once, and it saw the streak already at 0.
    EXPECT_EQ(winsAtLadder, (std::vector<int>{0}));
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:2", "2:exit", "CLOSE:14", "14:exit", "25:post()",
                                    "25:enter", "OPEN:25"}));
    Ladder::onPost = nullptr;
}

TEST_F(BattleTransitionTest, ANullMapStopsAfterTheCloseTheFreeAndThePurge) {
    ASSERT_NO_FATAL_FAILURE(preparationShown());
    ASSERT_TRUE(windows()->open<_BattleMap*>(WindowId::ZhanDou, nullptr));
    int purges = 0;
    assert::ResourceManager::addPurgeListener(this, [&] { ++purges; });
    takeEvents();
    // With no map there is no battle type to choose screens by, so nothing opens. The toast goes
    // before the preparation window because it was made later, and window 14, which a start keeps,
    // is freed here.
    windows()->finishBattle(nullptr, 0, 1, false, -1);
    EXPECT_EQ(takeEvents(),
              (Events{"CLOSE:16", "16:exit", "CLOSE:0", "0:exit", "CLOSE:14", "14:exit"}));
    EXPECT_EQ(purges, 1);
    EXPECT_EQ(Prewar::instance, nullptr);
    EXPECT_EQ(Hud::instance, nullptr);
    // The main panel and the chat survive the freeing at the finish just as they do at the start.
    EXPECT_NE(MainPanel::instance, nullptr);
    EXPECT_NE(Chat::instance, nullptr);
}

TEST_F(BattleTransitionTest, FreeWindowClosesAShownWindowAndTheNextOpenBuildsItAnew) {
    ASSERT_TRUE(windows()->open(WindowId::LiaoTian));
    takeEvents();
    // The shown window gets its close and exit first and is destroyed after that, so its exit code
    // still runs on a live object.
    windows()->freeWindow(WindowId::LiaoTian);
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:39", "39:exit"}));
    EXPECT_EQ(Chat::instance, nullptr);
    windows()->freeWindow(WindowId::LiaoTian);  // nothing cached: nothing to do
    EXPECT_TRUE(windows()->open(WindowId::LiaoTian));
    EXPECT_EQ(Chat::created, 2);
}

}  // namespace
