// The main panel (13): its listeners from enter to exit, the bars, badges
// and countdown, the VIP request while no record is there, the popup chain as
// other windows close, what follows the player's data, the 43 tagged buttons
// (gate, tutorial report, close, the window opened with its arguments), the
// city map's hit test, the bottom bar, the settings drawer and its sound
// switches, the description bubbles and the last chat line.
#include "ui/window/main_panel.h"

#include <gtest/gtest.h>

// Before the server frames, whose test_support::game would hide ::game here.
#include "screens/screen_fixture.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/base/values.h"
#include "engine/platform/device.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/battles/pve_over_data.h"
#include "game/energy/energy_manager.h"
#include "game/guide/guide_manager.h"
#include "game/mail/mail_manager.h"
#include "game/mission/mission_manager.h"
#include "game/notice/notice_manager.h"
#include "game/plan/plan_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/signin/signin_manager.h"
#include "game/tank/tank_manager.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "game_server/server_messages.h"
#include "guide_tables.h"
#include "net/chat_client.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/window/pending_window.h"
#include "windows/prewar_window.h"
#include "windows/recording_window.h"

namespace {

using engine::EngineObject;
using ui::WindowId;
using ui::window::MainPanel;
using ui::window::PendingWindow;
namespace proto = net::protocol::game;
using Events = test_support::ScreenFixture::Events;
// Fixes a window id and the argument types of its post. The tests then read entries such as
// 46:post(7) from the fixture's events, where 46 is the id and 7 the argument, so an alias must
// list the arguments in the order the panel passes them.
template <WindowId Id, class... A>
using Recording = test_support::RecordingWindow<Id, A...>;

// Stand-ins for the built windows the panel opens, so that their posts show.
using Toast = Recording<WindowId::Notification, const char*, bool>;
using Nickname = Recording<WindowId::NiCheng>;
// The panel opens the reward popup with its leading two arguments.
using Reward = Recording<WindowId::LingJiang, int, const char*>;
using Ladder = Recording<WindowId::PVP>;
using MainTasks = Recording<WindowId::JunTuanRenWu, bool>;
using Overlay = Recording<WindowId::XinShouYinDao, int, EngineObject*, engine::VoidHandler>;
using CutScene = Recording<WindowId::GuoChangDongHua>;
using Done = Recording<WindowId::RenWuWanCheng, int, int, int>;
using Chat = Recording<WindowId::LiaoTian>;
using Chapters = Recording<WindowId::ZhanYiLieBiao, int>;
using PvpReward = Recording<WindowId::PVPLingJiang, int>;
using Shop = Recording<WindowId::Shop>;
using Profile = Recording<WindowId::GeRenXinXi>;
using CoinExchange = Recording<WindowId::DianJinShou>;
using Purchase = Recording<WindowId::AlertBuy, int, int, bool, EngineObject*, engine::BoolHandler>;
using Prewar = test_support::PrewarWindow;
// The event windows stand in as pending windows: these tests read what the
// panel passes them.
using GiftCode = PendingWindow<WindowId::DuiHuanJiangLi, int, EngineObject*, engine::ObjectHandler>;
using Activities = PendingWindow<WindowId::HuoDongLieBiao>;
using Announcement = PendingWindow<WindowId::HuoDongGongGao>;

// The tutorial steps: 100 + n waits for the panel's button n and ends the
// tutorial; 300 is a pointer step on the panel that holds the map at 30 %.
std::string guideTable() {
    std::vector<test_support::GuideRow> rows;
    // Rows 101 to 139. The highest report in buttonCases() is 39, so each row there with a report
    // finds its step.
    for (int n = 1; n <= 39; ++n) {
        test_support::GuideRow row;
        row.id = 100 + n;
        row.type = 0;
        // A reported button moves the guide from 100 + n to 1. The button tests read getGuide() ==
        // 1 as the sign that the report arrived, and an unchanged value as the sign that it did
        // not.
        row.next = 1;
        // This is the number the panel reports, which need not be the tag tapped: tag 37 reports
        // 21, so its step is 121.
        row.button = n;
        rows.push_back(row);
    }
    test_support::GuideRow pointer;
    pointer.id = 300;
    pointer.type = 2;
    pointer.next = 1;
    // The map lock test takes its 0.3 from this value; change both together.
    pointer.params = "30";
    rows.push_back(pointer);
    return test_support::guideTableText(rows);
}

// VIP levels 0 and 1 (icon in the sixteenth column).
std::string vipTable() {
    std::string text;
    // Header of sixteen names, c0 to c15, with tabs between them and none in front.
    for (int c = 0; c < 16; ++c) text += (c ? "\tc" : "c") + std::to_string(c);
    // A second line of sixteen dashes. The other tables here that hold rows have the same two
    // lines before their first row.
    text += "\n-";
    for (int c = 1; c < 16; ++c) text += "\t-";
    text += "\n";
    // One level, fourteen zeros and the icon make sixteen columns. The VIP button is expected to
    // show vip_0_1.png for the vip_0.png written here, so the panel adds the _1 itself.
    for (int level : {0, 1}) {
        text += std::to_string(level);
        for (int c = 1; c < 15; ++c) text += "\t0";
        text += "\tui/icon/vip/vip_" + std::to_string(level) + ".png\n";
    }
    return text;
}

// The configuration keys that options() sets to 50 for a locked panel. A button whose key is not
// in this list stays open in the locked tests.
const std::vector<const char*>& gateKeys() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<const char*> keys = {"SoldierWinUnlock",  "JunTuanUnlock",
                                                  "BagUnlock",         "ShopUnlock",
                                                  "FuBenUnlock",       "PVPUnlock",
                                                  "FriendUnlock",      "PrepareUnlock",
                                                  "TankUnlock",        "GeneralLotteryUnlock",
                                                  "GeneralListUnlock", "ReputationUnlock",
                                                  "AddPower",          "AddCoin",
                                                  "RobberyUnlock",     "JunTuanTaskUnlock"};
    return keys;
}

// Builds what the fixture serves: language texts, table files and the ini that maps table names to
// those files. With locked, each gate key asks for level 50, while the tests play at level 5;
// without loginReward the ini names no reward id.
test_support::ScreenOptions options(bool locked = false, bool loginReward = true) {
    test_support::ScreenOptions o;
    // The underscore in FunctionUnable_1 is where the needed level goes, so a gate of 50 gives the
    // toast "From level 50".
    o.texts = {{"NoName", "Nameless"},
               {"NoticeSystem", "System"},
               {"FunctionUnable_1", "From level _"},
               {"RewardHintLogin", "Welcome back"},
               {"openUrlOvra", "https://help.test/faq"},
               {"Coin_Describe", "Coins buy upgrades"},
               {"Cash_Describe", "Cash buys anything"},
               {"Energy_Describe", "Energy for battles"},
               {"Experience_Describe", "Experience raises the level"},
               {"Power_Describe", "Power of the plan"},
               {"LadderIcon_Describe", "Ladder rank"}};
    // Many expected values come from these rows. The ladder has a row for 7 but none for 3 or 4.
    // Material 41 is worth the 100 coins of the popup chain. Level 5 needs 200 experience, so 100
    // is half a bar; level 9 needs 400, so 401 is a level-up. The filter words are "bad" and
    // "text", the second being a member name of the chat body as well.
    o.data = {
        {"config/GuideCfg.txt", guideTable()},
        {"config/VipCfg.txt", vipTable()},
        {"config/LadderCfg.txt",
         "c0\tc1\tc2\tc3\tc4\tc5\tc6\n-\t-\t-\t-\t-\t-\t-\n"
         "7\tL7\t3\t8\tui/icon/ladder/7.png\t0\t0\n"},
        {"config/MaterialCfg.txt", "c0\tc1\n-\t-\n41\t0_100\n"},
        {"config/ToolCfg.txt",
         "c0\tc1\tc2\tc3\tc4\tc5\n-\t-\t-\t-\t-\t-\n600\t\t1\t10\t\t1\n601\t\t1\t10\t\t1\n"},
        {"config/ShieldCfg.txt", "bad\ntext\n"},
        {"config/ExperienceCfg.txt", "c0\tc1\tc2\tc3\n-\t-\t-\t-\n5\t200\t0\t0\n9\t400\t0\t0\n"}};
    // EnergyAddOnce is the 6 that the enter test reads from the energy label.
    o.ini =
        "GuideCfg=config/GuideCfg.txt\nVipCfg=config/VipCfg.txt\nLadderCfg=config/LadderCfg.txt\n"
        "MaterialCfg=config/MaterialCfg.txt\nToolCfg=config/ToolCfg.txt\n"
        "ShieldCfg=config/ShieldCfg.txt\nExperienceCfg=config/ExperienceCfg.txt\n"
        "EnergyAddOnce=6\nEnergyAddForDay=100\nMaxLevel=60\n";
    // Left out, the reward id reads as 0, which NoLoginRewardMainPanelTest needs.
    if (loginReward) o.ini += "LoginRewardID=41\n";
    if (locked)
        for (const char* key : gateKeys()) o.ini += std::string(key) + "=50\n";
    return o;
}

class MainPanelTest : public ::testing::Test {
protected:
    // The arguments go straight to options(), so a derived fixture picks its configuration before
    // s is built. Later changes to the ini text would not reach it.
    explicit MainPanelTest(bool locked = false, bool loginReward = true)
        : s(options(locked, loginReward)) {}
    // This body runs before the members are destroyed, so the client closes while the server still
    // exists. existingInstance() gives null when no client was made, for example after a set-up
    // that stopped early, and then there is nothing to close.
    ~MainPanelTest() override {
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    // The order matters: window classes are registered before the fixture opens, the tables are
    // loaded before a panel can read them, and the client is connected before the player's values
    // are set. A fatal failure at any step ends the set-up and the test body does not run.
    void SetUp() override {
        s.h.failOnLeaks();
        // Prewar::posted is static and outlives a test, so the window is reset before each one.
        Prewar::reset();
        ui::WindowManager::registerWindow<Toast>();
        ui::WindowManager::registerWindow<Nickname>();
        ui::WindowManager::registerWindow<Reward>();
        ui::WindowManager::registerWindow<Ladder>();
        ui::WindowManager::registerWindow<MainTasks>();
        ui::WindowManager::registerWindow<Overlay>();
        ui::WindowManager::registerWindow<CutScene>();
        ui::WindowManager::registerWindow<Done>();
        ui::WindowManager::registerWindow<Chat>();
        ui::WindowManager::registerWindow<Chapters>();
        ui::WindowManager::registerWindow<PvpReward>();
        ui::WindowManager::registerWindow<Shop>();
        ui::WindowManager::registerWindow<Profile>();
        ui::WindowManager::registerWindow<CoinExchange>();
        ui::WindowManager::registerWindow<Purchase>();
        ui::WindowManager::registerWindow<Prewar>();
        ui::WindowManager::registerWindow<GiftCode>();
        ui::WindowManager::registerWindow<Activities>();
        ui::WindowManager::registerWindow<Announcement>();
        // Without the macro, a fatal failure inside open() would return from open() alone and the
        // set-up would go on.
        ASSERT_NO_FATAL_FAILURE(s.open());
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        // A table that fails to load stops here, where the cause is plain, and not later as a
        // wrong label or icon.
        ASSERT_TRUE(config->loadGuideCfg());
        ASSERT_TRUE(config->loadVipCfg());
        ASSERT_TRUE(config->loadLadderCfg());
        ASSERT_TRUE(config->loadMaterialCfg());
        ASSERT_TRUE(config->loadToolCfg());
        ASSERT_TRUE(config->loadShieldCfg());
        ASSERT_TRUE(config->loadExperienceCfg());
        // Connected, and the game root's message handlers in place before the
        // panel's, as after a login.
        net::GameClient* client = net::GameClient::getInstance();
        // Recording starts before connect(), so the event cannot slip by before someone listens.
        auto connected = s.h.record(client, {net::GameClient::CONNECTED_EVENT});
        ASSERT_TRUE(client->connect("127.0.0.1", server.port()));
        ASSERT_TRUE(test_support::pumpClientUntil(
            [&] { return connected.count(net::GameClient::CONNECTED_EVENT) > 0; }));
        // The common start of the tests. Level 5 has an experience row and lies below a gate of
        // 50; guide 1 has no row in the guide table and counts as the tutorial being over. Tests
        // that need other values set them before show().
        game().setName("Ann");
        game().setLevel(5);
        game().setGuide(1);
        game().setMissionId(101);
    }

    static game::Game& game() { return *game::Game::getInstance(); }
    static game::guide::GuideManager* guide() { return game::guide::GuideManager::getInstance(); }
    // Still valid after the panel is closed: several tests read the closed window through it.
    static MainPanel* panel() { return MainPanel::instance; }

    // Opens the panel and brings it to rest. It returns void because the fatal assertions need
    // that, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop when it fails.
    void show() {
        ASSERT_TRUE(s.windows->open(WindowId::MainPanel));
        // Longer than the 0.35 s in which the bars slide in. This half second also counts for the
        // panel's own timers, which the VIP and scenery tests allow for.
        s.h.advance(0.5);
        ASSERT_NE(panel(), nullptr);
        // Drops the events of the opening, so that a test sees those of its own steps. A test that
        // needs the opening's events calls open() directly.
        s.takeEvents();
    }
    engine::Widget* find(const std::string& path) { return s.find(WindowId::MainPanel, path); }
    // Reads a label of any of the three text classes. A missing widget is null, fails all three
    // casts and ends as a reported failure with "", so the test goes on and shows its other
    // failures too.
    std::string textOf(const std::string& path) {
        engine::Widget* w = find(path);
        if (auto* t = dynamic_cast<engine::Text*>(w)) return t->getStringValue();
        if (auto* a = dynamic_cast<engine::AtlasText*>(w)) return a->getStringValue();
        if (auto* b = dynamic_cast<engine::BitmapText*>(w)) return b->getStringValue();
        ADD_FAILURE() << path << " is no label";
        return "";
    }

    // The world point of a building's highlight centre.
    engine::Point buildingPoint(int highlight) {
        // A highlight's position is relative to the map's inner container, which moves as the map
        // scrolls. With the inner container at -640 and the map at 0, a highlight at x 1000 is
        // touched at 360. The result holds until the map scrolls, so take it again after that.
        engine::Widget* h = panel()->getHighlight(highlight);
        engine::ScrollView* map = panel()->getScrollMap();
        const engine::Point inner = map->getInnerContainer()->getPosition();
        return {h->getPositionX() + inner.x + map->getPositionX(),
                h->getPositionY() + inner.y + map->getPositionY()};
    }
    // Both tap helpers let 0.2 s pass after the release, enough for the drawer to slide over its
    // width; slower movements, such as the bottom bar's, need more time from the test.
    void tapButton(int tag) {
        s.h.touch().tap(panel()->getButton(tag));
        s.h.advance(0.2);
    }
    void tapAt(const engine::Point& p) {
        s.h.touch().tapAt(p);
        s.h.advance(0.2);
    }

    // Sends m from the test server to the client, so the panel gets it through the same handlers
    // as in play. It must be wrapped in ASSERT_NO_FATAL_FAILURE like show().
    template <class M>
    void arrive(const M& m) {
        ASSERT_TRUE(test_support::deliver(server, m));
    }
    // Counts the requests the server has received since the test began, not the new ones, so tests
    // compare with an earlier count. The client is run once first, so that waiting traffic moves.
    size_t vipRequests() {
        net::GameClient::getInstance()->run_once();
        return test_support::receivedFrames<proto::SendLoadVipData>(server).size();
    }
    // The count once no more requests arrive for a while.
    size_t settledVipRequests() {
        size_t last = vipRequests();
        // Ends after about 100 ms without a change. A new request sets quiet to 0 and the loop's
        // increment makes it 1, so 19 more unchanged rounds must follow.
        for (int quiet = 0; quiet < 20; ++quiet) {
            // Real time, for the socket. The panel's timers move with s.h.advance(), so waiting
            // here does not bring the next request nearer.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const size_t now = vipRequests();
            if (now != last) quiet = 0;
            last = now;
        }
        return last;
    }
    // Compares whole entries: "OPEN:3" does not match "OPEN:33".
    bool has(const Events& events, const std::string& event) {
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    // Declared before the server, so it is built first and destroyed last; the server goes while
    // the fixture is still there.
    test_support::ScreenFixture s;
    test_support::GameServer server;
};

// ---- enter and exit -----------------------------------------------------------

struct CentreEvent {
    // A function and not a pointer, so the singleton is looked up at each check, after the set-up
    // has run.
    engine::NotificationCenter* (*centre)();
    const char* event;
};

engine::NotificationCenter* gameCentre() { return net::GameClient::getInstance(); }
engine::NotificationCenter* bagCentre() { return game::bag::BagManager::getInstance(); }
engine::NotificationCenter* roleCentre() { return game::role::RoleManager::getInstance(); }
engine::NotificationCenter* planCentre() { return game::plan::PlanManager::getInstance(); }
engine::NotificationCenter* missionCentre() { return game::mission::MissionManager::getInstance(); }
engine::NotificationCenter* tankCentre() { return game::tank::TankManager::getInstance(); }
engine::NotificationCenter* windowCentre() { return ui::WindowManager::getInstance(); }
engine::NotificationCenter* chatCentre() { return net::ChatClient::getInstance(); }
engine::NotificationCenter* noticeCentre() { return game::notice::NoticeManager::getInstance(); }

TEST_F(MainPanelTest, EveryListenerOfTheEnterLeavesItsOwnCentreOnExitWhileTheChatOnesStay) {
    // Listeners that exist while the panel is open. An event's prefix does not tell its centre:
    // Game::POWER_UPDATE is watched on the plan manager, the other Game:: events on the game
    // client.
    const CentreEvent shown[] = {
        {&gameCentre, "Game::COIN_UPDATE"},
        {&gameCentre, "Game::CASH_UPDATE"},
        {&gameCentre, "Game::EXPERIENCE_UPDATE"},
        {&gameCentre, "Game::ENERGY_UPDATE"},
        {&gameCentre, "Game::PVP_UPDATE"},
        {&gameCentre, "SMSG_OnPlayerData"},
        {&gameCentre, "SMSG_OnTankData"},
        {&gameCentre, "SMSG_OnUpdateMissionList"},
        {&gameCentre, "SMSG_OnLoadMailTitles"},
        {&gameCentre, "SMSG_OnExchangeCode"},
        {&gameCentre, "SMSG_OnPvpDailyReward"},
        {&gameCentre, "SMSG_OnLoadSignInData"},
        {&gameCentre, "SMSG_OnLoadVipData"},
        {&bagCentre, "BagManager::BAG_UPDATE"},
        {&roleCentre, "RoleManager::VIP_UPDATE"},
        {&planCentre, "Game::POWER_UPDATE"},
        {&missionCentre, "MissionManager::COMPLETE_MISSION_EVENT"},
        {&tankCentre, "TankManager::LOOK_TANK_EVENT"},
        {&windowCentre, "WindowManager::CLOSE_WINDOW_EVENT"},
    };
    // Listeners from the building of the window on, which is how the chat line stays current while
    // the panel is closed. SMSG_OnNotice is watched on two centres, so both are checked.
    const CentreEvent always[] = {{&chatCentre, "SMSG_OnText"},
                                  {&chatCentre, "SMSG_OnNotice"},
                                  {&noticeCentre, "SMSG_OnNotice"}};
    // Builds the window without opening it, so the state before the first enter can be seen.
    MainPanel* built = static_cast<MainPanel*>(s.window(WindowId::MainPanel));
    ASSERT_NE(built, nullptr);
    for (const CentreEvent& c : shown) EXPECT_FALSE(c.centre()->hasObserver(built, c.event));
    for (const CentreEvent& c : always) EXPECT_TRUE(c.centre()->hasObserver(built, c.event));

    ASSERT_NO_FATAL_FAILURE(show());
    for (const CentreEvent& c : shown)
        EXPECT_TRUE(c.centre()->hasObserver(panel(), c.event)) << c.event;

    s.windows->close(WindowId::MainPanel);
    for (const CentreEvent& c : shown)
        EXPECT_FALSE(c.centre()->hasObserver(panel(), c.event)) << c.event;
    for (const CentreEvent& c : always)
        EXPECT_TRUE(c.centre()->hasObserver(panel(), c.event)) << c.event;
    // No timer and no experience bar while closed.
    EXPECT_EQ(panel()->getExperienceBar(), nullptr);
    const std::string before = textOf("panel_up/img_energyAdd/txt_leftTime");
    s.h.advance(1.0);
    EXPECT_EQ(textOf("panel_up/img_energyAdd/txt_leftTime"), before);
}

TEST_F(MainPanelTest, EnteringClosesTheSpinnerShowsTheNameAndOpensTheLevelUpNoticeWhenDue) {
    // The spinner is opened first, so the check below shows that entering the panel closes it.
    ASSERT_TRUE(s.windows->open(WindowId::JiaZai, true));
    // An empty name is replaced by the NoName text, "Nameless".
    game().setName("");
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_EQ(textOf("panel_up/txt_name"), "Nameless");
    EXPECT_EQ(textOf("panel_up/img_energyAdd/txt_energy"), "6");
    EXPECT_EQ(textOf("panel_up/img_levelBg/txt_level"), "5");
    EXPECT_NE(panel()->getExperienceBar(), nullptr);
    EXPECT_FALSE(s.windows->isOpen(WindowId::RenWuWanCheng));

    // The experience bar rolls to the share of the level's need.
    game().setExperience(100);
    // 100 of the 200 that level 5 needs. The target is read and not the drawn share, so the bar
    // need not finish rolling first.
    EXPECT_EQ(panel()->getExperienceBar()->getTargetPercent(), 50);

    // A level-up waiting: the done popup in its level-up kind.
    s.windows->close(WindowId::MainPanel);
    game().setName("Ann");
    game().setLevel(9);
    game().setExperience(0);
    // One more than the 400 of level 9, so the player reaches level 10, the last number of the
    // post expected below.
    game::role::RoleManager::getInstance()->addExperience(401);
    ASSERT_TRUE(game::role::RoleManager::getInstance()->isShowUpgrade());
    // Clears the list here and opens the panel directly below: show() would throw away the very
    // post this test looks for.
    s.takeEvents();
    ASSERT_TRUE(s.windows->open(WindowId::MainPanel));
    EXPECT_TRUE(has(s.takeEvents(), "35:post(5, 1, 10)"));
    EXPECT_EQ(textOf("panel_up/txt_name"), "Ann");
}

TEST_F(MainPanelTest, TheRefillCountdownShowsMinutesAndSecondsEveryHalfSecond) {
    // 3725 s is 62 × 60 + 5: the minutes run past 59 and no hours appear. 247 s is 4 × 60 + 7,
    // which shows the leading zeros of both parts.
    const std::tuple<int, const char*> cases[] = {{3725, "62:05"}, {247, "04:07"}, {0, "00:00"}};
    ASSERT_NO_FATAL_FAILURE(show());
    for (const auto& [seconds, shown] : cases) {
        auto player = net::protocol::makeRecord<proto::PlayerData>();
        player->energy = 10;
        player->energyTime = seconds;
        game::energy::EnergyManager::getInstance()->update(*player);
        // One period of the label's timer. Without it the label would still show the text of the
        // case before.
        s.h.advance(0.5);
        EXPECT_EQ(textOf("panel_up/img_energyAdd/txt_leftTime"), shown) << seconds;
    }
}

TEST_F(MainPanelTest, ALayoutMissingARootButtonOrWhoseRootIsNoLayoutBuildsNoPanel) {
    // The map's "btn_task" comes first and stays; the root's, the last, goes.
    std::string layout = test_support::sampleLayout(MainPanel::FILE_NAME);
    const std::string task = "\"name\": \"btn_task\"";
    const size_t root = layout.rfind(task);
    // Makes sure that the name occurs at least twice. With a single one, the edit would remove the
    // map's button and the test would prove something else.
    ASSERT_NE(root, layout.find(task));
    layout.replace(root, task.size(), "\"name\": \"btn_gone\"");
    s.writeLayout(MainPanel::FILE_NAME, layout);
    // Emptied so that the count below covers this one create().
    s.h.log().clear();
    EXPECT_EQ(MainPanel::create(), nullptr);
    EXPECT_EQ(s.h.log().count("layout \"ui/MainPanel.json\": widget \"btn_task\" is missing"), 1u);
    // The failed build reaches the window manager as a refused open, not as an empty window.
    EXPECT_FALSE(s.windows->open(WindowId::MainPanel));

    // Two more ways to fail: a well-formed layout whose root has the wrong class, then a text cut
    // off in the middle. Both must give null.
    s.writeLayout(MainPanel::FILE_NAME,
                  R"({"format": "layout/1", "root": {"class": "ImageView", "name": "root"}})");
    EXPECT_EQ(MainPanel::create(), nullptr);
    s.writeLayout(MainPanel::FILE_NAME, R"({"format": "layout/1", "root": {"class": "Lay)");
    EXPECT_EQ(MainPanel::create(), nullptr);
}

TEST_F(MainPanelTest, WithoutItsEffectsTheSceneryStillFliesAndShakes) {
    ASSERT_NO_FATAL_FAILURE(show());
    engine::Widget* plane1 = find("scroll_map/panel_action/img_plane1");
    engine::Widget* plane2 = find("scroll_map/panel_action/img_plane2");
    engine::Widget* tank1 = find("scroll_map/panel_action/img_tank1");
    // Taken half a second in, before the shake, as the place the tank must return to.
    const engine::Point home = tank1->getPosition();
    EXPECT_GT(plane1->getPositionX(), 80);
    EXPECT_GT(plane1->getOpacity(), 0);
    // Plane 1 flies 4 s and the tank shakes 0.15 s; no bomb effect: plane 2
    // takes off at once.
    s.h.advance(3.9);
    EXPECT_EQ(tank1->getPosition(), home);
    EXPECT_LT(plane2->getPositionX(), 670);
    EXPECT_GT(plane2->getOpacity(), 0);
    // Leaving puts everything back.
    s.windows->close(WindowId::MainPanel);
    EXPECT_EQ(plane1->getOpacity(), 0);
    EXPECT_EQ(plane2->getOpacity(), 0);
    EXPECT_EQ(tank1->getPosition(), home);
}

TEST_F(MainPanelTest, TheLadderIconFollowsTheLadderRowAndAMissingRowKeepsIt) {
    ASSERT_NO_FATAL_FAILURE(show());
    auto* icon = static_cast<engine::ImageView*>(find("panel_up/img_ladder"));
    // The name set by the layout, kept for comparison: a level without a row must leave this
    // texture in place.
    const std::string layoutIcon = icon->getTextureName();
    proto::PvpInfo info;
    info.level = 3;  // no row
    game::pvp::PvpManager::getInstance()->updateUserPvpInfo(info);
    // Updating the manager and telling the panel are two steps here; the panel redraws the icon on
    // this event.
    game().eventCentre()->post(game::Game::PVP_UPDATE);
    EXPECT_EQ(icon->getTextureName(), layoutIcon);
    info.level = 7;
    game::pvp::PvpManager::getInstance()->updateUserPvpInfo(info);
    game().eventCentre()->post(game::Game::PVP_UPDATE);
    EXPECT_EQ(icon->getTextureName(), "ui/icon/ladder/7.png");
    // No row again, but now the icon to keep is the one of row 7, not the layout's.
    info.level = 4;
    game::pvp::PvpManager::getInstance()->updateUserPvpInfo(info);
    game().eventCentre()->post(game::Game::PVP_UPDATE);
    EXPECT_EQ(icon->getTextureName(), "ui/icon/ladder/7.png");
}

// ---- value events -----------------------------------------------------------

TEST_F(MainPanelTest, CoinsPulseOnlyOnARiseWhileEnergyPulsesOnEveryChange) {
    // Added before the panel opens, so 100 is the value it starts from and not a rise that pulses.
    game().addCoin(100);
    ASSERT_NO_FATAL_FAILURE(show());
    engine::Widget* coinIcon = find("panel_up/img_coinBg/icon");
    engine::Widget* energyIcon = find("panel_up/img_energyBg/icon");
    EXPECT_EQ(textOf("panel_up/img_coinBg/txt_coin"), "100");

    game().subCoin(40);
    EXPECT_EQ(textOf("panel_up/img_coinBg/txt_coin"), "60");
    // The label follows a fall at once, 100 - 40 = 60, but the icon stays still.
    EXPECT_EQ(coinIcon->getNumberOfRunningActions(), 0u);
    game().addCoin(15);
    EXPECT_EQ(textOf("panel_up/img_coinBg/txt_coin"), "75");
    EXPECT_EQ(coinIcon->getNumberOfRunningActions(), 1u);
    // Three pulses of 0.1 s, back to the scale it started from.
    s.h.advance(0.4);
    EXPECT_EQ(coinIcon->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(coinIcon->getScale(), 1.0f);

    // Rises in quick succession: one pulse at a time, back to the layout's scale.
    for (int k = 0; k < 4; ++k) {
        game().addCoin(1);
        s.h.frames(2);
        EXPECT_EQ(coinIcon->getNumberOfRunningActions(), 1u);
    }
    s.h.advance(0.4);
    EXPECT_FLOAT_EQ(coinIcon->getScale(), 1.0f);

    game().addEnergy(5);
    EXPECT_EQ(energyIcon->getNumberOfRunningActions(), 1u);
    // Lets the first energy pulse end, so that the single action counted after subEnergy() is a
    // new one.
    s.h.advance(0.4);
    game().subEnergy(3);
    // The expected text is read from the game, because this test does not set the starting energy.
    EXPECT_EQ(textOf("panel_up/img_energyBg/txt_energy"), std::to_string(game().getEnergy()));
    EXPECT_EQ(energyIcon->getNumberOfRunningActions(), 1u);
}

TEST_F(MainPanelTest, TheMailBadgeSumsItsTypesAndTheWobbleEndsAfterItsCycleOnceItHides) {
    // Makes mails with state 0 and ids counting up from 900. Equal type lists give equal ids, so a
    // second call can name the mails of the first.
    const auto mails = [](std::vector<int> types) {
        net::protocol::RecordList<proto::MailData> list;
        int n = 0;
        for (int type : types) {
            auto m = net::protocol::makeRecord<proto::MailData>();
            m->id = std::to_string(900 + n++);
            m->type = type;
            m->state = 0;
            list.push_back(m);
        }
        return list;
    };
    game::mail::MailManager* mail = game::mail::MailManager::getInstance();
    // One mail of type 0 and two of type 3: a badge that counted a single type would show 1 or 2,
    // not 3.
    mail->update(mails({0, 3, 3}));
    ASSERT_NO_FATAL_FAILURE(show());
    engine::Widget* badge = find("btn_email/img_newBg");
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(textOf("btn_email/img_newBg/txt_num"), "3");
    engine::Widget* button = panel()->getButton(36);
    // Within a pause and a turn the button turns.
    bool turned = false;
    // Looks at every frame, because the turn is short beside its pause and one look at the end
    // could miss it.
    for (int f = 0; f < 240; ++f) {
        s.h.frame();
        turned = turned || button->getRotation() != 0;
    }
    EXPECT_TRUE(turned);

    // The second list has the same ids, 900 to 902, so this reads the mails handed over above. The
    // badge is redrawn when the mailbox closes, hence the open and close that follow.
    for (const auto& m : mails({0, 3, 3})) mail->readMail(std::stoll(m->id));
    s.windows->open(WindowId::YouXiang);
    s.windows->close(WindowId::YouXiang);
    EXPECT_FALSE(badge->isVisible());
    // At most one cycle and its pause (0.32 + 2.99 s) later the button stands still.
    s.h.advance(3.4);
    for (int f = 0; f < 120; ++f) {
        s.h.frame();
        EXPECT_EQ(button->getRotation(), 0) << f;
    }
}

TEST_F(MainPanelTest, TheBagLightClampsIgnoresARepeatedValueAndHidesOnZero) {
    ASSERT_NO_FATAL_FAILURE(show());
    engine::Widget* light = find("panel_down/panel_downList/btn_pack/light");
    EXPECT_FALSE(light->isVisible());
    game::bag::BagManager* bag = game::bag::BagManager::getInstance();
    // The blink starts from dark, so the opacity tells how long it has been running. After 0.5 s +
    // 0.5 s it must have reached 250; a blink begun anew by the second item would have had only
    // the last half second.
    light->setOpacity(0);
    bag->addItem(600, 1);
    ASSERT_EQ(bag->getNewNum(), 1);
    EXPECT_TRUE(light->isVisible());
    s.h.advance(0.5);
    // A second new item: still 1 after the clamp, so the blink runs on.
    bag->addItem(601, 1);
    ASSERT_EQ(bag->getNewNum(), 2);
    s.h.advance(0.5);
    EXPECT_GE(light->getOpacity(), 250);
    // Two new items take two calls: after the first the light still shows, after the second it
    // hides and its blink action is gone.
    bag->setNewNumber();
    EXPECT_TRUE(light->isVisible());
    bag->setNewNumber();
    EXPECT_FALSE(light->isVisible());
    EXPECT_EQ(light->getNumberOfRunningActions(), 0u);
}

TEST_F(MainPanelTest, WithoutAVipRecordThePanelShowsVipZeroAndAsksEveryFiveSecondsUntilOneComes) {
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_EQ(textOf("panel_up/btn_vip/font_level"), "VIP0");
    auto* vip = static_cast<engine::Button*>(find("panel_up/btn_vip"));
    // The table names vip_0.png; the button's texture has _1 added before the ending.
    EXPECT_EQ(vip->getNormalTexture(), "ui/icon/vip/vip_0_1.png");
    ASSERT_TRUE(test_support::pumpClientUntil([&] { return vipRequests() >= 1; }));
    // A starting point and not a fixed 1, so the test does not depend on how many requests the
    // opening itself sends.
    const size_t first = settledVipRequests();
    // show() has run 0.5 s of the first 5.
    s.h.advance(4.4);
    EXPECT_EQ(settledVipRequests(), first);
    s.h.advance(0.2);
    ASSERT_TRUE(test_support::pumpClientUntil([&] { return vipRequests() == first + 1; }));
    s.h.advance(5.0);
    ASSERT_TRUE(test_support::pumpClientUntil([&] { return vipRequests() == first + 2; }));

    proto::OnLoadVipData answer;
    answer.vip = net::protocol::makeRecord<proto::VipData>();
    answer.vip->vipLevel = 1;
    // A month card with days left; the month button must then show its lit texture.
    answer.vip->monthCardDays = 3;
    ASSERT_NO_FATAL_FAILURE(arrive(answer));
    EXPECT_EQ(textOf("panel_up/btn_vip/font_level"), "VIP1");
    EXPECT_EQ(vip->getNormalTexture(), "ui/icon/vip/vip_1_1.png");
    EXPECT_EQ(static_cast<engine::Button*>(find("panel_up/btn_month"))->getNormalTexture(),
              "ui/MainPanel/month_light.png");
    // Counted again after the answer. The 11 s below hold two periods, so a timer that still ran
    // would send two more requests.
    const size_t asked = settledVipRequests();
    s.h.advance(11);
    EXPECT_EQ(settledVipRequests(), asked);
}

// ---- the popup chain --------------------------------------------------------

struct ChainCase {
    const char* name;
    // The window whose closing starts the chain.
    WindowId closed;
    bool loginReward;
    bool newbie;
    // Reward id sent by the server before the window closes; 0 for none.
    int pvpReward;
    Events opened;  // the posts and opens that follow, in order
    // The id still held by the panel afterwards. It stays 7 when the sign-in window goes first,
    // and is 0 once the popup has taken it.
    int pvpLeft;
    // 100 where the login reward is paid from material row 41, otherwise 0, since each case starts
    // without coins.
    unsigned coins;  // after the chain
};

TEST_F(MainPanelTest,
       ClosingWindowsChainsTheLoginRewardTheNewPlayerSignInThePvpRewardOrTheTutorial) {
    // The rows show the order of the chain. Closing the announcement looks at the login reward.
    // Closing the reward popup tries the new-player sign-in, then the PvP reward, then the
    // tutorial: the third row has both of the first two waiting and opens the sign-in alone.
    const ChainCase cases[] = {
        {"announcement with the login reward",
         WindowId::HuoDongGongGao,
         true,
         false,
         0,
         {"23:post(41, \"Welcome back\")", "OPEN:23"},
         0,
         100},
        {"announcement without the login reward",
         WindowId::HuoDongGongGao,
         false,
         false,
         0,
         {},
         0,
         0},
        {"reward with the new-player sign-in open",
         WindowId::LingJiang,
         false,
         true,
         7,
         {"OPEN:56"},
         7,
         0},
        {"reward with a pending PvP reward",
         WindowId::LingJiang,
         false,
         false,
         7,
         {"46:post(7)", "OPEN:46"},
         0,
         0},
        {"reward with nothing pending", WindowId::LingJiang, false, false, 0, {"OPEN:32"}, 0, 0},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so windows left open by the last one are closed and all
        // values the chain reads are set anew below.
        s.windows->closeAll();
        // A pointer step on the panel, so that the tutorial has something to open when nothing
        // else is pending.
        game().setGuide(300);
        guide()->startGuid();
        game().activeLoginReward(c.loginReward);
        // Takes away all coins, so the check at the end counts what this chain paid.
        game().subCoin(game().getCoin());
        auto sign = net::protocol::makeRecord<proto::SignInData>();
        sign->newbieSign = c.newbie ? 1 : 0;
        game::signin::SignInManager::getInstance()->update(*sign);
        proto::OnPvpDailyReward pvp;
        pvp.rewardId = c.pvpReward;
        ASSERT_NO_FATAL_FAILURE(show());
        // Sent after show(), because the panel listens for this message only while it is open.
        ASSERT_NO_FATAL_FAILURE(arrive(pvp));
        ASSERT_TRUE(s.windows->open(c.closed));
        // The opening of the test's own window must not count as a step of the chain.
        s.takeEvents();
        s.windows->close(c.closed);
        Events events = s.takeEvents();
        // What the panel opened, and the posts of the popups it fills.
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const std::string& e) {
                                        // A find from position 0 with rfind tests the start of the
                                        // entry. Closings, enters and the posts of other windows
                                        // are dropped; what remains keeps its order.
                                        return e.rfind("OPEN:", 0) != 0 &&
                                               e.rfind("23:post", 0) != 0 &&
                                               e.rfind("46:post", 0) != 0;
                                    }),
                     events.end());
        EXPECT_EQ(events, c.opened);
        EXPECT_EQ(panel()->getPendingPvpReward(), c.pvpLeft);
        // Holds for each row: the flag is used up when the announcement closes and was not set in
        // the others.
        EXPECT_FALSE(game().hasLoginReward());
        EXPECT_EQ(game().getCoin(), c.coins);
    }
}

class NoLoginRewardMainPanelTest : public MainPanelTest {
protected:
    // Gates open, and no LoginRewardID in the ini.
    NoLoginRewardMainPanelTest() : MainPanelTest(false, false) {}
};

TEST_F(NoLoginRewardMainPanelTest, ClosingTheAnnouncementWithARewardIdOfZeroClearsTheFlagOnly) {
    // The flag is set although the id is 0, the one combination the chain test leaves out.
    game().activeLoginReward(true);
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(s.windows->open(WindowId::HuoDongGongGao));
    s.takeEvents();
    s.windows->close(WindowId::HuoDongGongGao);
    // The whole list and not a search: the closing itself is the single event, so no popup
    // follows.
    EXPECT_EQ(s.takeEvents(), (Events{"CLOSE:84"}));
    EXPECT_FALSE(game().hasLoginReward());
    EXPECT_EQ(game().getCoin(), 0u);
}

TEST_F(MainPanelTest, TheSignInDataOpensTheAnnouncementOnceAndNotDuringAPanelStep) {
    ASSERT_NO_FATAL_FAILURE(show());
    proto::OnLoadSignInData sign;
    sign.signIn = net::protocol::makeRecord<proto::SignInData>();
    // Step 300 takes place on the panel, so the announcement would cover it. The panel keeps it
    // pending and does not drop it.
    game().setGuide(300);
    ASSERT_NO_FATAL_FAILURE(arrive(sign));
    EXPECT_FALSE(s.windows->isOpen(WindowId::HuoDongGongGao));
    EXPECT_TRUE(panel()->isNoticePending());

    game().setGuide(1);
    // The same message again, now with the tutorial over: the pending announcement opens and the
    // mark is cleared, which is why the third arrival below opens nothing.
    ASSERT_NO_FATAL_FAILURE(arrive(sign));
    EXPECT_TRUE(s.windows->isOpen(WindowId::HuoDongGongGao));
    EXPECT_FALSE(panel()->isNoticePending());
    s.windows->close(WindowId::HuoDongGongGao);
    ASSERT_NO_FATAL_FAILURE(arrive(sign));
    EXPECT_FALSE(s.windows->isOpen(WindowId::HuoDongGongGao));
}

TEST_F(MainPanelTest, ClosingTheNameTheSecretaryTheMailboxOrATaskWindowRedrawsItsPart) {
    ASSERT_NO_FATAL_FAILURE(show());
    // The tutorial dialogue's end opens the name window.
    panel()->onXinShouDuiHuaCallback();
    EXPECT_TRUE(s.windows->isOpen(WindowId::NiCheng));
    // Changed while the name window is open, so the label can get the new name from the redraw at
    // its closing.
    game().setName("Bea");
    s.windows->close(WindowId::NiCheng);
    EXPECT_EQ(textOf("panel_up/txt_name"), "Bea");

    // Hidden by hand, so that her return can only come from the redraw when the secretary window
    // closes.
    find("scroll_map/imggirl")->setVisible(false);
    s.windows->open(WindowId::MiShu);
    s.windows->close(WindowId::MiShu);
    EXPECT_TRUE(find("scroll_map/imggirl")->isVisible());

    // A level-up waiting when a task window closes: the level-up notice.
    game().setLevel(9);
    game().setExperience(0);
    // 401 against the 400 of level 9 again. The level-up stays waiting through all three rounds,
    // as each expects the same post.
    game::role::RoleManager::getInstance()->addExperience(401);
    for (const WindowId tasks :
         {WindowId::JunTuanRenWu, WindowId::RiChangRenWu, WindowId::ChengJiu}) {
        SCOPED_TRACE(ui::toInt(tasks));
        s.windows->open(tasks);
        s.takeEvents();
        s.windows->close(tasks);
        EXPECT_TRUE(has(s.takeEvents(), "35:post(5, 1, 10)"));
        // Closed so that the next round opens the notice afresh.
        s.windows->close(WindowId::RenWuWanCheng);
    }
}

// ---- player data ------------------------------------------------------------

TEST_F(MainPanelTest, ANewPlayerGetsTheCutSceneAndAnyOtherStepTheChatWindowOpenedAndClosed) {
    // 0 is the new player; 99 has no row in guideTable() and stands for any other step.
    for (const int step : {0, 99}) {
        SCOPED_TRACE(step);
        s.windows->closeAll();
        ASSERT_NO_FATAL_FAILURE(show());
        // An unrelated window. It must survive for step 99 and be gone for step 0, which shows
        // that the cut scene closes more than the panel.
        ASSERT_TRUE(s.windows->open(WindowId::QianDao));
        s.takeEvents();
        proto::OnPlayerData data;
        data.player = net::protocol::makeRecord<proto::PlayerData>();
        data.player->name = "Ann";
        data.player->level = 5;
        data.player->coin = 321;
        data.player->guide = step;
        ASSERT_NO_FATAL_FAILURE(arrive(data));
        const Events events = s.takeEvents();
        // 39 is the chat window. Both entries are expected in both rounds, also for the new
        // player.
        EXPECT_TRUE(has(events, "OPEN:39"));
        EXPECT_TRUE(has(events, "CLOSE:39"));
        EXPECT_EQ(textOf("panel_up/img_coinBg/txt_coin"), "321");
        // 33 is the cut scene. Comparing with step == 0 checks its absence for step 99 too.
        EXPECT_EQ(has(events, "OPEN:33"), step == 0);
        EXPECT_EQ(s.windows->isOpen(WindowId::MainPanel), step != 0);
        EXPECT_EQ(s.windows->isOpen(WindowId::QianDao), step != 0);
    }
}

// ---- buttons ----------------------------------------------------------------

// How a row is pressed: the button itself, or its building on the map.
struct ButtonCase {
    // The number that getButton() takes.
    int tag;
    int building;  // highlight tag; 0: the button is tapped
    int report;    // 0: none
    // Whether the panel closes itself, which must happen before the window opens.
    bool closes;
    WindowId opens;
    // Compared as a whole entry, so it carries the window's id, such as 42:post(1).
    std::string post;  // the stand-in's post, "" for a pending window or none
};

std::vector<ButtonCase> buttonCases() {
    using W = WindowId;
    // Shared by the open and the locked test. A pointer in a post is written as ptr, so row 11
    // says only that data was passed; expectTypedArguments() looks at its contents. Tags with
    // effects other than opening a window have tests of their own further down.
    return {
        {1, 0, 1, false, W::LiaoTian, ""},
        {3, 0, 3, true, W::ShiBingShengJi, ""},
        {5, 0, 5, false, W::BeiBao, ""},
        {6, 0, 6, false, W::Shop, ""},
        {7, 0, 7, false, W::FuBen, ""},
        {8, 0, 8, false, W::ZhanYiLieBiao, "42:post(1)"},
        {9, 1, 9, true, W::PVP, ""},
        {11, 2, 11, true, W::ZhanQian, "14:post(ptr)"},
        {12, 4, 12, true, W::TanKeJieSuo, ""},
        {13, 6, 13, true, W::ChouJiang, ""},
        {14, 7, 14, true, W::LieBiao, ""},
        {15, 5, 15, false, W::ChengJiu, ""},
        {16, 0, 16, false, W::AlertBuy, "77:post(1, 0, true, null, null)"},
        {17, 0, 17, false, W::DianJinShou, ""},
        {29, 9, 29, false, W::LueDuoZhan, ""},
        {35, 0, 35, false, W::DuiHuanJiangLi, ""},
        {36, 0, 36, false, W::YouXiang, ""},
        {37, 0, 21, false, W::JunTuanRenWu, "29:post(true)"},
        {38, 0, 38, false, W::QianDao, ""},
        {39, 0, 39, false, W::HuoDongLieBiao, ""},
        {43, 0, 0, false, W::HuoDongGongGao, ""},
    };
}

// Checks arguments that the event text does not show: those of a pending window and the data
// behind a pointer. For other windows it does nothing. A fatal failure here leaves this helper,
// not the loop that called it.
void expectTypedArguments(WindowId id) {
    switch (id) {
        case WindowId::DuiHuanJiangLi: {
            auto* w = GiftCode::instance;
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->lastArguments());
            EXPECT_EQ(std::get<0>(*w->lastArguments()), 0);
            EXPECT_EQ(std::get<1>(*w->lastArguments()), MainPanel::instance);
            EXPECT_EQ(std::get<2>(*w->lastArguments()),
                      engine::handler(&MainPanel::onDuiJiangCallback));
            break;
        }
        case WindowId::ZhanQian: {
            // Exactly one, because the entry is cleared after the check; a button that opened the
            // window twice would fail here.
            ASSERT_EQ(Prewar::posted.size(), 1u);
            const ui::PrewarData& p = Prewar::posted.back();
            // The two tuples are matched by position, so a field added on one side needs its value
            // at the same place on the other.
            EXPECT_EQ(std::tie(p.chapterId, p.gameId, p.planChoosed, p.winType, p.battleType,
                               p.returnTarget, p.missionId, p.focusCurrent),
                      std::make_tuple(0, -1, 1, 4, 0, 1, 0, false));
            Prewar::posted.clear();
            break;
        }
        default: break;
    }
}

TEST_F(MainPanelTest, EachButtonReportsToTheTutorialClosesThePanelWhereItSaysAndOpensItsWindow) {
    guide()->startGuid();
    for (const ButtonCase& c : buttonCases()) {
        SCOPED_TRACE("tag " + std::to_string(c.tag));
        s.windows->closeAll();
        // Puts the tutorial on the step that waits for this button. Row 43 reports nothing, so it
        // runs with the tutorial over and its guide value is not checked.
        game().setGuide(c.report > 0 ? 100 + c.report : 1);
        ASSERT_NO_FATAL_FAILURE(show());
        // A building is pressed through the map's hit test at its highlight, the other buttons
        // directly.
        if (c.building > 0)
            tapAt(buildingPoint(c.building));
        else
            tapButton(c.tag);
        const Events events = s.takeEvents();
        const std::string open = "OPEN:" + std::to_string(ui::toInt(c.opens));
        const auto opened = std::find(events.begin(), events.end(), open);
        EXPECT_NE(opened, events.end());
        const auto closed = std::find(events.begin(), events.end(), "CLOSE:13");
        EXPECT_EQ(closed != events.end(), c.closes);
        if (c.closes) {
            // Compares positions in the list: CLOSE:13 must come before the opening, or the new
            // window would be opened while the panel was still there.
            EXPECT_LT(closed, opened);
        }
        EXPECT_EQ(s.windows->isOpen(WindowId::MainPanel), !c.closes);
        if (c.report > 0) {
            EXPECT_EQ(game().getGuide(), 1);
        }
        if (!c.post.empty()) {
            EXPECT_TRUE(has(events, c.post));
        }
        expectTypedArguments(c.opens);
    }
}

TEST_F(MainPanelTest, HandlerlessAndHiddenButtonsNeverReact) {
    ASSERT_NO_FATAL_FAILURE(show());
    for (int tag : {18, 20, 30, 40, 41, 42}) {
        SCOPED_TRACE(tag);
        engine::Widget* button = panel()->getButton(tag);
        // Three of the six are hidden and take no touch. The others are visible and must still do
        // nothing.
        if (tag == 20 || tag == 30 || tag == 40) {
            EXPECT_FALSE(button->isVisible());
            EXPECT_FALSE(button->isTouchEnabled());
        }
        // The middle of the button in world coordinates, found from its own size. Press and
        // release are separate, so the colour can be read while the finger is down.
        s.h.touch().down(button->convertToWorldSpace(
            {button->getContentSize().width / 2, button->getContentSize().height / 2}));
        EXPECT_EQ(button->getColor(), (engine::Color3{255, 255, 255}));
        s.h.touch().up(button->convertToWorldSpace(
            {button->getContentSize().width / 2, button->getContentSize().height / 2}));
        s.h.advance(0.2);
    }
    // Checked once after the loop, so it covers all six tags: no window event and no click sound.
    EXPECT_EQ(s.takeEvents(), Events{});
    EXPECT_TRUE(s.effectsPlayed().empty());
}

class LockedMainPanelTest : public MainPanelTest {
protected:
    LockedMainPanelTest() : MainPanelTest(true) {}
};

TEST_F(LockedMainPanelTest, AFailedGateKeepsThePanelWithoutAReportOrACloseAndShowsTheToast) {
    guide()->startGuid();
    for (const ButtonCase& c : buttonCases()) {
        // Tag 37 is the one from 35 up that has a gate, so it stays in.
        if (c.tag == 1 || c.tag == 8 || (c.tag >= 35 && c.tag != 37)) continue;  // no gate
        SCOPED_TRACE("tag " + std::to_string(c.tag));
        // Each row left has a report, so a step is waiting and a report sent by mistake would move
        // the guide to 1.
        game().setGuide(100 + c.report);
        ASSERT_NO_FATAL_FAILURE(show());
        if (c.building > 0)
            tapAt(buildingPoint(c.building));
        else
            tapButton(c.tag);
        // The complete list: the toast with the level from the ini and nothing else, so neither
        // CLOSE:13 nor the button's window may appear.
        EXPECT_EQ(s.takeEvents(), (Events{"0:post(\"From level 50\", true)", "0:enter", "OPEN:0"}));
        EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
        EXPECT_EQ(game().getGuide(), 100 + c.report);
        // The toast is closed, so the next row's list begins with its own post.
        s.windows->close(WindowId::Notification);
        s.takeEvents();
    }
}

TEST_F(MainPanelTest, TheLotteryPlaysItsOwnSoundAndTheEffectsSwitchClicksOnlyWhenTurningOn) {
    ASSERT_NO_FATAL_FAILURE(show());
    // Building 6 is the lottery. Its sound replaces the common click, so sound_4 must not be in
    // the list.
    tapAt(buildingPoint(6));
    EXPECT_EQ(s.effectsPlayed(), (std::vector<std::string>{"sounds/sound_9.mp3"}));

    s.windows->closeAll();
    ASSERT_NO_FATAL_FAILURE(show());
    // Calls recorded before this point would otherwise be compared with the drawer's single click.
    engine::AudioEngine::instance().clearCalls();
    tapButton(31);
    s.h.advance(0.2);
    EXPECT_TRUE(panel()->isSetOpen());
    EXPECT_EQ(s.effectsPlayed(), (std::vector<std::string>{"sounds/sound_4.mp3"}));
    engine::AudioEngine::instance().clearCalls();
    tapButton(33);  // off: silent, grey
    EXPECT_TRUE(s.effectsPlayed().empty());
    EXPECT_FALSE(assert::SoundEngine::getInstance()->isEnabled(1));
    EXPECT_EQ(panel()->getButton(33)->getColor(), (engine::Color3{166, 166, 166}));
    tapButton(33);  // on: one click, white
    EXPECT_EQ(s.effectsPlayed(), (std::vector<std::string>{"sounds/sound_4.mp3"}));
    EXPECT_EQ(panel()->getButton(33)->getColor(), (engine::Color3{255, 255, 255}));

    // The music switch: off grey, on white with the music of function 1.
    tapButton(32);
    EXPECT_EQ(panel()->getButton(32)->getColor(), assert::SoundEngine::getInstance()->isEnabled(0)
                                                      ? (engine::Color3{255, 255, 255})
                                                      : (engine::Color3{166, 166, 166}));
}

TEST_F(MainPanelTest, TheBarsSlideInAndTheDrawerOpensAndClosesOverItsWidth) {
    // Opened without show(), whose half second would skip the start of the slide.
    ASSERT_TRUE(s.windows->open(WindowId::MainPanel));
    engine::Widget* up = find("panel_up");
    engine::Widget* down = find("panel_down");
    // The bars start 100 outside their places: the upper one goes from 720 to 620, the lower one
    // from -100 to 0.
    EXPECT_FLOAT_EQ(up->getPositionY(), 720);
    EXPECT_FLOAT_EQ(down->getPositionY(), -100);
    s.h.advance(0.35);
    EXPECT_FLOAT_EQ(up->getPositionY(), 620);
    EXPECT_FLOAT_EQ(down->getPositionY(), 0);

    engine::Widget* drawer = find("img_setBg");
    engine::Widget* set = panel()->getButton(31);
    EXPECT_FLOAT_EQ(drawer->getPositionX(), -300);
    EXPECT_FLOAT_EQ(set->getPositionX(), 50);
    // The switches lie in the closed drawer and must not take touches there; they change together
    // with it in both directions.
    EXPECT_FALSE(panel()->getButton(32)->isTouchEnabled());
    tapButton(31);
    // The drawer moves by its 300 while its button goes from 50 to 300, a path of 250.
    EXPECT_FLOAT_EQ(drawer->getPositionX(), 0);
    EXPECT_FLOAT_EQ(set->getPositionX(), 300);
    for (int tag : {32, 33, 34}) EXPECT_TRUE(panel()->getButton(tag)->isTouchEnabled()) << tag;
    tapButton(31);
    EXPECT_FLOAT_EQ(drawer->getPositionX(), -300);
    EXPECT_FLOAT_EQ(set->getPositionX(), 50);
    for (int tag : {32, 33, 34}) EXPECT_FALSE(panel()->getButton(tag)->isTouchEnabled()) << tag;
    // Each entry starts with the drawer closed.
    tapButton(31);
    s.windows->close(WindowId::MainPanel);
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_FALSE(panel()->isSetOpen());
    EXPECT_FLOAT_EQ(drawer->getPositionX(), -300);
}

TEST_F(MainPanelTest, TheHelpButtonOpensTheUrlOfTheLanguageText) {
    ASSERT_NO_FATAL_FAILURE(show());
    // The step that waits for button 19. The guide ends at 1, so opening the address is reported
    // like any other button.
    game().setGuide(119);
    guide()->startGuid();
    tapButton(19);
    EXPECT_EQ(s.h.device().openedUrls(), (std::vector<std::string>{"https://help.test/faq"}));
    EXPECT_EQ(game().getGuide(), 1);
}

// ---- map --------------------------------------------------------------------

TEST_F(MainPanelTest, ATapOnABuildingPressesItOnceAndADragThatScrollsPressesNothing) {
    ASSERT_NO_FATAL_FAILURE(show());
    const engine::Point reputation = buildingPoint(5);
    s.h.touch().down(reputation);
    // Pressing shows the highlight and releasing opens the window, which lets the test look
    // between the two.
    EXPECT_TRUE(panel()->getHighlight(5)->isVisible());
    EXPECT_EQ(panel()->getChosenHighlight(), panel()->getHighlight(5));
    s.h.touch().up(reputation);
    s.h.advance(0.2);
    Events events = s.takeEvents();
    // Counted and not just searched: the building has a button of its own, tag 15, and a single
    // tap must not open the window twice.
    EXPECT_EQ(std::count(events.begin(), events.end(), "OPEN:70"), 1);
    EXPECT_FALSE(panel()->getHighlight(5)->isVisible());

    s.windows->close(WindowId::ChengJiu);
    s.takeEvents();
    const float before = panel()->getScrollMap()->getInnerContainer()->getPositionX();
    // The drag starts on the building, so its highlight is chosen at first. Once the map scrolls,
    // the choice must be dropped, or the release would press it.
    s.h.touch().drag(reputation, {reputation.x - 200, reputation.y});
    s.h.advance(0.2);
    EXPECT_NE(panel()->getScrollMap()->getInnerContainer()->getPositionX(), before);
    EXPECT_EQ(s.takeEvents(), Events{});
    EXPECT_EQ(panel()->getChosenHighlight(), nullptr);
    EXPECT_FALSE(panel()->getHighlight(5)->isVisible());
}

TEST_F(MainPanelTest, OfOverlappingHighlightsTheLaterInTheListWins) {
    ASSERT_NO_FATAL_FAILURE(show());
    // Where the lottery (6) and the general list (7) overlap.
    const engine::Point lottery = buildingPoint(6), generals = buildingPoint(7);
    // The middle between the two centres lies inside both highlights.
    const engine::Point both{(lottery.x + generals.x) / 2, (lottery.y + generals.y) / 2};
    s.h.touch().down(both);
    EXPECT_EQ(panel()->getChosenHighlight(), panel()->getHighlight(7));
    EXPECT_FALSE(panel()->getHighlight(6)->isVisible());
    s.h.touch().up(both);
    s.h.advance(0.2);
    const Events events = s.takeEvents();
    // 9 is the general list and 8 the lottery: the building highlighted on the press is the one
    // opened on release.
    EXPECT_TRUE(has(events, "OPEN:9"));
    EXPECT_FALSE(has(events, "OPEN:8"));
}

TEST_F(MainPanelTest, TheBottomBarRoundTripAndTheBuildingsItLetsTakeDirectTouches) {
    ASSERT_NO_FATAL_FAILURE(show());
    auto* arrow = static_cast<engine::ImageView*>(find("panel_down/btn_switch/img_arrow"));
    engine::Widget* list = find("panel_down/panel_downList");
    // On entry the building's button takes no direct touch, although the bar is shown. Compare the
    // end of the test, where it does after one round trip.
    EXPECT_FALSE(panel()->getButton(12)->isTouchEnabled());
    tapButton(2);
    // With the 0.2 s of the tap this gives the bar half a second to slide.
    s.h.advance(0.3);
    EXPECT_FALSE(panel()->isBottomShown());
    EXPECT_FLOAT_EQ(list->getPositionX(), 1280);
    EXPECT_TRUE(arrow->isFlippedX());
    // 3 to 7 belong to the bar and 12 to 14 to buildings; the switch treats them as one group.
    for (int tag : {3, 4, 5, 6, 7, 12, 13, 14})
        EXPECT_FALSE(panel()->getButton(tag)->isTouchEnabled()) << tag;
    tapButton(2);
    s.h.advance(0.3);
    EXPECT_TRUE(panel()->isBottomShown());
    EXPECT_FLOAT_EQ(list->getPositionX(), 338);
    EXPECT_FALSE(arrow->isFlippedX());
    for (int tag : {3, 4, 5, 6, 7, 12, 13, 14})
        EXPECT_TRUE(panel()->getButton(tag)->isTouchEnabled()) << tag;
}

TEST_F(MainPanelTest, TheTutorialsMapLockReturnsWhenAnyWindowButTheToastCloses) {
    game().setGuide(300);
    guide()->startGuid();
    ASSERT_NO_FATAL_FAILURE(show());
    engine::ScrollView* map = panel()->getScrollMap();
    // The part of the map beyond the 1280 wide view, times 30 %, negative because the content
    // moves left. The centred position of -640 at the end means a range of 1280, so the lock lies
    // at -384.
    const float locked = -(MainPanel::kMapWidth - 1280) * 0.3f;
    // Vertical scrolling on the map is what keeps a sideways drag from moving it.
    EXPECT_EQ(map->getDirection(), engine::ScrollDirection::Vertical);
    EXPECT_FLOAT_EQ(map->getInnerContainer()->getPositionX(), locked);
    // A drag along the map, off the buildings, does not move it.
    s.h.touch().drag({640, 610}, {440, 610});
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(map->getInnerContainer()->getPositionX(), locked);

    // Moved away by hand, so a return to the locked place can be seen. The toast's closing leaves
    // it at 0; the sign-in window's brings it back.
    map->jumpToPercentHorizontal(0);
    s.windows->open(WindowId::Notification, "t", true);
    s.windows->close(WindowId::Notification);
    EXPECT_FLOAT_EQ(map->getInnerContainer()->getPositionX(), 0);
    s.windows->open(WindowId::QianDao);
    s.windows->close(WindowId::QianDao);
    EXPECT_FLOAT_EQ(map->getInnerContainer()->getPositionX(), locked);

    // The tutorial over: the map scrolls freely, centred.
    game().setGuide(1);
    s.windows->open(WindowId::QianDao);
    s.windows->close(WindowId::QianDao);
    EXPECT_EQ(map->getDirection(), engine::ScrollDirection::Horizontal);
    EXPECT_FLOAT_EQ(map->getInnerContainer()->getPositionX(), -640);
}

// ---- bubbles ------------------------------------------------------------------

TEST_F(MainPanelTest, ASecondTapWhileTheBubbleShowsFadesItAndTheLadderThenOpensNoProfile) {
    ASSERT_NO_FATAL_FAILURE(show());
    engine::Widget* bubble = find("panel_up/img_describe");
    tapButton(23);
    EXPECT_EQ(bubble->getOpacity(), 255);
    EXPECT_EQ(textOf("panel_up/img_describe/txt"), "Coins buy upgrades");
    EXPECT_EQ(panel()->getBubbleTag(), 23);
    // Another item moves the bubble at once.
    tapButton(24);
    EXPECT_EQ(textOf("panel_up/img_describe/txt"), "Cash buys anything");
    EXPECT_EQ(panel()->getBubbleTag(), 24);
    tapButton(24);
    // The fade takes time, unlike the change from one item to another, so half a second passes
    // before the opacity is read.
    s.h.advance(0.5);
    EXPECT_EQ(bubble->getOpacity(), 0);

    // The ladder both shows its bubble and opens the profile, window 66.
    tapButton(28);
    Events events = s.takeEvents();
    EXPECT_TRUE(has(events, "OPEN:66"));
    EXPECT_EQ(textOf("panel_up/img_describe/txt"), "Ladder rank");
    s.windows->close(WindowId::GeRenXinXi);
    s.takeEvents();
    // The bubble from the first tap is still up after the profile closes, so this tap counts as
    // the second one: it fades the bubble and opens nothing.
    tapButton(28);
    EXPECT_FALSE(has(s.takeEvents(), "OPEN:66"));
}

// ---- chat line --------------------------------------------------------------

TEST_F(MainPanelTest, TheLastChatLineShowsTheFilteredTextOrOneSpaceAndNoticesInTheirColour) {
    ASSERT_NO_FATAL_FAILURE(show());
    s.windows->close(WindowId::MainPanel);  // the line stays current while closed
    // Body and expected text. A filter word becomes one star. A body that does not parse and one
    // with an empty text both give a single space, so the line still shows the sender's name.
    const std::tuple<const char*, const char*> cases[] = {
        {R"({"lv":7,"border":2,"text":"a bad word"})", "a * word"},
        // The filter word "text" is a member name too: the body still parses.
        {R"({"lv":7,"border":2,"text":"plain"})", "plain"},
        {"not json at all", " "},
        {R"({"lv":7,"border":2,"text":""})", " "},
    };
    for (const auto& [body, shown] : cases) {
        // Posted on the chat client directly; no chat server is needed, and the panel's listener
        // for it does not depend on the panel being open.
        net::ChatClient::getInstance()->post("SMSG_OnText",
                                             net::ChatClient::Text::create("Bob", body));
        EXPECT_EQ(textOf("panel_down/img_chatBg/txt_detail"), shown) << body;
        EXPECT_EQ(textOf("panel_down/img_chatBg/txt_name"), "Bob");
        EXPECT_TRUE(find("panel_down/img_chatBg/txt_say")->isVisible());
        EXPECT_TRUE(find("panel_down/img_chatBg/txt_detail")->isVisible());
    }
    // Name and text have different colours for a player's line; the notice below gives both labels
    // one colour.
    EXPECT_EQ(find("panel_down/img_chatBg/txt_name")->getColor(), (engine::Color3{0, 128, 128}));
    EXPECT_EQ(find("panel_down/img_chatBg/txt_detail")->getColor(),
              (engine::Color3{176, 196, 222}));

    // A notice has no speaker: the name becomes the NoticeSystem text and the label between name
    // and text is hidden.
    game::notice::NoticeManager::getInstance()->post(
        "SMSG_OnNotice", engine::String::create(R"({"type":9,"value":1,"name":"x"})"));
    EXPECT_EQ(textOf("panel_down/img_chatBg/txt_name"), "System");
    EXPECT_FALSE(find("panel_down/img_chatBg/txt_say")->isVisible());
    EXPECT_EQ(find("panel_down/img_chatBg/txt_name")->getColor(), (engine::Color3{250, 195, 51}));
    EXPECT_EQ(find("panel_down/img_chatBg/txt_detail")->getColor(), (engine::Color3{250, 195, 51}));
}

}  // namespace
