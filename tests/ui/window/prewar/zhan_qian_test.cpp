// The battle preparation (14) on the screen fixture, logged in to the
// scripted game server: the window's mode per opener's record, the editors'
// save, the start checks, the campaign's energy and count-down, the mode
// battles' start requests and replies, the PvP preparation timer and the
// general slots.
#include "ui/window/prewar/zhan_qian.h"

#include <gtest/gtest.h>

// Before the server frames, whose test_support::game would hide ::game here.
#include "screens/screen_fixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "battle/battle_fixture.h"
#include "config_tables/table_fixtures.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/battles/conquest_manager.h"
#include "game/battles/pve_over_data.h"
#include "game/battles/rob_manager.h"
#include "game/energy/energy_manager.h"
#include "game/plan/plan_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "login/logged_in_game.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "ui/controls/general_mini_card.h"
#include "ui/prewar_data.h"
#include "ui/typed_open.h"
#include "ui/window/prewar/jiang_jun_bu_shu.h"
#include "ui/window/prewar/pre_tank_set.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/stage_tables.h"
#include "windows/recording_window.h"

namespace {

using ui::PrewarData;
using ui::WindowId;
using ui::window::prewar::JiangJunBuShu;
using ui::window::prewar::ZhanQian;
namespace proto = net::protocol::game;
using Toast = test_support::RecordingWindow<WindowId::Notification, const char*, bool>;
using Banner = test_support::RecordingWindow<WindowId::SucceedAlert, const char*>;
using Confirm = test_support::RecordingWindow<WindowId::Alert, const char*, int,
                                              engine::EngineObject*, engine::BoolHandler>;
using ChapterMap = test_support::RecordingWindow<WindowId::ZhanYi, int, bool, int>;
using Ladder = test_support::RecordingWindow<WindowId::PVP>;
using Overlay = test_support::RecordingWindow<WindowId::XinShouYinDao, int, engine::EngineObject*,
                                              engine::VoidHandler>;
using Help = test_support::RecordingWindow<WindowId::JieMianJieShao, const char*,
                                           engine::EngineObject*, engine::VoidHandler>;
using Buy = test_support::RecordingWindow<WindowId::AlertBuy, int, int, bool, engine::EngineObject*,
                                          engine::BoolHandler>;

// This is the one tank the login gives, so a plan {kTank, kTank} is full, while {kTank} leaves a
// copy over and brings up the "Left_Tank" question in the modes that ask it.
constexpr int kTank = 101;       // type 1, 2 per plan, captain 3
constexpr int kHeavyTank = 102;  // its captain cost is over the maximum here
constexpr int kStage = 101;      // costs 5 energy
constexpr int kFreeStage = 103;  // costs nothing
// Conquest, PvP, robbery and hard-stage openers all take this row. It sets no energy column,
// because those modes are not started through the campaign's energy check.
constexpr int kModeMap = 901;
constexpr int kGeneralsStage = 104;

// Returns the shared fixture table unchanged. Only the tank table needs an edited row, which
// tankTable() makes.
std::string fixture(const char* table) {
    return test_support::readFileBytes(test_support::tableFixtureDir() /
                                       (std::string(table) + ".txt"));
}

// Returns the shared tank fixture with a single row rewritten, so the other tanks keep their
// fixture values. The row is cut into cells, two of them are replaced, and it is joined again with
// the same number of columns.
std::string tankTable() {
    std::string table =
        test_support::readFileBytes(test_support::tableFixtureDir() / "TankCfg.txt");
    // Tank 102 asks for a captain beyond any plan's maximum.
    const std::string row = "\n102\t";
    // The leading newline and trailing tab make the search match a whole id at the start of a
    // line. A row 1102 or a 102 in a later column does not match.
    size_t at = table.find(row);
    if (at != std::string::npos) {
        // Steps over the newline that belongs to the search text, so the replacement begins at the
        // id and leaves the line break before it alone.
        size_t start = at + 1;
        // When the row is the last one and has no line break, end is npos. The lengths computed
        // from it are then clamped to the end of the text by substr and replace.
        size_t end = table.find('\n', start);
        std::vector<std::string> cells;
        std::string line = table.substr(start, end - start);
        size_t from = 0;
        // Empty cells must survive, since columns are found by position: "a\t\tb" gives "a", ""
        // and "b". The last cell has no tab behind it, so it is added after the loop.
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            cells.push_back(line.substr(from, tab - from));
        cells.push_back(line.substr(from));
        // Column 19 is the captain cost and column 20 the copies allowed per plan. The cost alone
        // has to trip the captain check, so a single copy of the tank is enough for that case.
        cells[19] = "200000";
        cells[20] = "2";
        std::string joined;
        for (size_t k = 0; k < cells.size(); ++k) joined += (k ? "\t" : "") + cells[k];
        table.replace(start, end - start, joined);
    }
    // If the fixture has no row 102, the table comes back unedited, and the "captain over the
    // maximum" case then has no tank that is too expensive.
    return table;
}

// Builds the stage table from two heading lines and one row per stage. Column 16 holds the energy
// cost and column 25 the enemy generals, separated by "|". The text columns are set by index, so a
// change of the table's layout has to be followed here.
std::string stageTable() {
    std::string text = "id\tname\ttimeLimit\tmapFile\n-\t-\t-\t-\n";
    text += test_support::gameRow(kStage, test_support::kFixtureMap, 1, 0, {{16, "5"}});
    text += test_support::gameRow(kFreeStage, test_support::kFixtureMap, 1, 0, {{16, "0"}});
    text += test_support::gameRow(kModeMap, test_support::kFixtureMap);
    // Two enemy generals; the third panel stays empty.
    text += test_support::gameRow(kGeneralsStage, test_support::kFixtureMap, 1, 0,
                                  {{16, "0"}, {25, "71;1;0;2|71;3;0;1"}});
    return text;
}

// Step 501: the energy step (type 5) of the preparation window.
constexpr int kEnergyStep = 501;
// Builds a one-step tutorial table with 18 columns, like its two heading lines. The empty cells
// count: they put the window number 14 into column 14, where a step names its window.
std::string guideTable() {
    std::string text;
    for (int c = 0; c < 18; ++c) text += (c ? "\tc" : "c") + std::to_string(c);
    text += "\n-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\n";
    return text + std::to_string(kEnergyStep) + "\t5\t0\t\t\t0\t0\t\t\t\t1\t\t\t\t14\t0\t1\t0\n";
}

// Supplies the texts, tables and settings for every test here. Each text is "text of " plus its
// key, so an assertion on a toast or dialog shows exactly which key the window used.
test_support::ScreenOptions options() {
    test_support::ScreenOptions o;
    for (const char* key :
         {"Save_Success", "PlanTank_Empty", "PlanTank_CaptainLimit2", "No_Set_Tank", "Left_Tank",
          "Charge_OK", "Energy_Not_Enough", "BattleError", "EnergyRob_Not_Enough",
          "PvpPreWarWarning", "PvpPreWarStop"})
        o.texts.emplace_back(key, std::string("text of ") + key);
    // The underscore is where the level goes. With GeneralUnlock2 starting with 10, the locked
    // second slot shows "Level 10 needed".
    o.texts.emplace_back("LevelLimit", "Level _ needed");
    // Each path here must match the path that the settings below give for the table of that name.
    // The VIP table is written inline: its last row starts with 3, equal to ShowThirdGeneral, so
    // it tests the limit itself.
    o.data = {{"config/GameCfg.txt", stageTable()},
              {"config/TankCfg.txt", tankTable()},
              {"config/CompanyCfg.txt", fixture("CompanyCfg")},
              {"config/SkillCfg.txt", fixture("SkillCfg")},
              {"config/GeneralCfg.txt", fixture("GeneralCfg")},
              {"config/GuideCfg.txt", guideTable()},
              {"config/VipCfg.txt", "c0\tc1\tc2\tc3\n-\t-\t-\t-\n0\t\t\t0\n3\t\t\t1\n"}};
    // The expected numbers depend on these settings. RobberyEnergyCost=2 means that 1 energy is
    // refused, 2 is enough and 3 leaves 1. The first part of GeneralUnlock2 is the level that the
    // second general slot asks for.
    o.ini =
        "GameCfg=config/GameCfg.txt\nTankCfg=config/TankCfg.txt\n"
        "CompanyCfg=config/CompanyCfg.txt\nSkillCfg=config/SkillCfg.txt\n"
        "GeneralCfg=config/GeneralCfg.txt\nGuideCfg=config/GuideCfg.txt\n"
        "VipCfg=config/VipCfg.txt\nTankSetMax=8\nGeneralUnlock2=10-2-5000\n"
        "ShowThirdGeneral=3\nRobberyEnergyCost=2\nLineupUnlock=0\n";
    return o;
}

// Gives each test a logged-in game with one tank in attack plan 1 and 10 energy. Recording windows
// replace the neighbouring screens: they log what the preparation posts to them, and the dialogs'
// callbacks are kept so that a test can answer them itself, at the moment it chooses and more than
// once if needed.
class ZhanQianTest : public ::testing::Test {
protected:
    ZhanQianTest() : s(options()) {}
    // The body runs before the members are destroyed, so the client closes its connection while
    // the server and the screen still exist. existingInstance() may return null, for instance when
    // SetUp stopped before the login.
    ~ZhanQianTest() override {
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    // The order matters: recorders first, then the screen, the map files and tables, and the login
    // last. Each fallible step is wrapped so that a fatal failure inside a helper also stops
    // SetUp, because a plain ASSERT only leaves the function it is in.
    void SetUp() override {
        // The recorders' state is static and outlives a test, so it is cleared first. The braced
        // list has a single type because the resets are static functions; non-static members of
        // different classes would not deduce.
        for (auto reset : {&Toast::reset, &Banner::reset, &Confirm::reset, &ChapterMap::reset,
                           &Ladder::reset, &Buy::reset, &Help::reset, &Overlay::reset})
            reset();
        // Keeps the callback instead of calling it, so a test decides when and how the purchase is
        // answered. The lambda captures this fixture, and each test's SetUp installs its own.
        Buy::onPostArgs = [this](int, int, bool, engine::EngineObject* target,
                                 engine::BoolHandler callback) {
            buyTarget = target;
            buyCallback = callback;
        };
        ui::WindowManager::registerWindow<Buy>();
        ui::WindowManager::registerWindow<Help>();
        // Keeps the tutorial overlay's callback in the same way. It takes no argument, since a
        // step is simply finished.
        Overlay::onPostArgs = [this](int, engine::EngineObject* target,
                                     engine::VoidHandler callback) {
            overlayTarget = target;
            overlayCallback = callback;
        };
        ui::WindowManager::registerWindow<Overlay>();
        ui::WindowManager::registerWindow<Toast>();
        ui::WindowManager::registerWindow<Banner>();
        Confirm::onPostArgs = [this](const char*, int, engine::EngineObject* target,
                                     engine::BoolHandler callback) {
            confirmTarget = target;
            confirmCallback = callback;
        };
        ui::WindowManager::registerWindow<Confirm>();
        ui::WindowManager::registerWindow<ChapterMap>();
        ui::WindowManager::registerWindow<Ladder>();
        ASSERT_NO_FATAL_FAILURE(s.open());
        ASSERT_NO_FATAL_FAILURE(serveBattleMap());
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        // The stages' generals are read against the generals' table.
        ASSERT_TRUE(config->loadSkillCfg());
        ASSERT_TRUE(config->loadGeneralCfg());
        ASSERT_TRUE(config->loadGameCfg());
        ASSERT_TRUE(config->loadTankCfg());
        ASSERT_TRUE(config->loadCompanyCfg());
        ASSERT_TRUE(config->loadGuideCfg());
        ASSERT_TRUE(config->loadVipCfg());
        test_support::LoginOptions login;
        // With a single owned tank type, whether any tanks are left depends only on how many
        // copies of kTank are in the plan.
        login.tanks = {{.id = "1", .tankId = kTank, .level = 1}};
        ASSERT_NO_FATAL_FAILURE(test_support::logIn(server, s.h, login));
        // One copy of two is the default plan, so a test that wants to start without the
        // "Left_Tank" question has to plan two copies itself.
        planTanks({kTank});
        energy(10);
        // Drops the window events of start-up and login, so a test's log begins with its own
        // actions.
        s.takeEvents();
    }

    // The battle map of every stage here, beside the layouts.
    void serveBattleMap() {
        // Writes the window's layout, the map and the map's images to the places from which the
        // window loads them. The map has the name used in the rows of stageTable(), so a battle
        // preview can be built for each of them.
        ASSERT_NO_FATAL_FAILURE(
            s.writeLayout("ui/ZhanQian.json", test_support::sampleLayout("ui/ZhanQian.json")));
        const std::filesystem::path copy = s.h.writablePath() + "layouts/";
        const auto fixtureMap = test_support::battleMapSpec();
        // The names contain folders, which have to exist before the stream can create the file.
        // Binary mode keeps the image bytes intact, and the temporary stream closes at the end of
        // the statement, so the file is complete before anything reads it.
        auto write = [&](const std::string& name, const std::string& bytes) {
            std::filesystem::create_directories((copy / name).parent_path());
            std::ofstream(copy / name, std::ios::binary) << bytes;
        };
        write(test_support::kFixtureMap, test_support::tmxBytes(fixtureMap));
        // The images get the sizes the map description states for its tilesets, so that tile
        // rectangles computed from the map stay inside them.
        for (const engine::test::TmxTileset& set : fixtureMap.tilesets)
            write(std::string("battle/map/") + set.image,
                  test_support::pngBytes(set.imageWidth, set.imageHeight));
    }

    static game::plan::PlanManager* plans() { return game::plan::PlanManager::getInstance(); }
    // Places the tanks on cells 0, 1, 2 and so on, in the order given: {kTank, kTank} becomes cell
    // 0 and cell 1. An empty list empties the plan. Modes use different plans (conquest 2 and hard
    // stages 3), so the number must fit the opener.
    static void planTanks(const std::vector<int>& tanks, int plan = 1) {
        std::vector<game::plan::PlanTankSet> sets;
        for (size_t k = 0; k < tanks.size(); ++k)
            sets.push_back({tanks[k], static_cast<int>(k), 0});
        plans()->savePlanTank(plan, sets, true);
    }
    // The manager has no setter used here, so the stock is first brought to 0 and then raised:
    // from 10, energy(5) subtracts 10 and adds 5.
    static void energy(unsigned n) {
        auto* e = game::energy::EnergyManager::getInstance();
        e->subEnergy(e->getEnergy());
        e->addEnergy(n);
    }
    static unsigned energyLeft() { return game::energy::EnergyManager::getInstance()->getEnergy(); }

    // Passes the address of its own parameter, which is gone when this returns, so it relies on
    // the window keeping a copy of the record. The 2.5 seconds let the opening slide finish. A
    // test that wants to see the slide passes 0.1. The time also counts towards the PvP timer.
    // EXPECT is used because ASSERT cannot return a value.
    ZhanQian* open(PrewarData data, double settle = 2.5) {
        EXPECT_TRUE(ui::window::open<ZhanQian>(&data));
        s.h.advance(settle);
        return ZhanQian::instance;
    }
    engine::Widget* widget(const std::string& path) { return s.find(WindowId::ZhanQian, path); }
    void tap(const std::string& path) { s.h.touch().tap(widget(path)); }
    void tapStart() { tap("img_bg/btn_start"); }
    // Returns the first argument of each logged toast with its quotes. In 0:post("Hi", true) the
    // opening quote is at 7 and the closing one at 10, so 10 - 7 + 1 = 4 characters give "Hi" in
    // quotes. The whole kept log is read, so earlier toasts come back too until log_ is cleared.
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const std::string& e : windowLog())
            if (e.rfind("0:post(", 0) == 0) out.push_back(e.substr(7, e.find('"', 8) - 7 + 1));
        return out;
    }
    // The window events so far, kept for several readers.
    std::vector<std::string>& windowLog() {
        // Reading moves the screen fixture's events into log_, so toasts() and logged() can both
        // look at the same ones. Clearing log_ drops only what has been read: events still waiting
        // in the fixture turn up at the next read.
        for (std::string& e : s.takeEvents()) log_.push_back(e);
        return log_;
    }
    // Compares whole entries, so the expected text needs every argument of the post, including
    // "ptr" or "null" for the callbacks.
    bool logged(const std::string& event) {
        const auto& l = windowLog();
        return std::find(l.begin(), l.end(), event) != l.end();
    }
    // Waits until the server holds at least this many messages of type M and returns the real
    // total, so surplus messages show as well. The result of the wait is ignored on purpose: a
    // timeout gives a smaller count and fails the caller's comparison. The count runs from the
    // start of the test, which is why some tests take a "before" value. With 0 the condition holds
    // at once.
    template <class M>
    size_t frames(size_t atLeast = 0) {
        test_support::pumpClientUntil(
            [&] { return test_support::receivedFrames<M>(server).size() >= atLeast; });
        return test_support::receivedFrames<M>(server).size();
    }
    // Sends a message from the server and waits until the client has raised its event, so the
    // caller can check the effect straight away. It holds ASSERTs and therefore returns void;
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop with it.
    template <class M>
    void reply(const M& m) {
        std::string bytes(static_cast<size_t>(m.size()), '\0');
        ASSERT_EQ(m.toBuffer(bytes.data(), static_cast<int>(bytes.size())), m.size());
        const char* name = proto::_EMSG_ServerEvent::getName(M::kId);
        // The listener is set up before the send, or an event raised early could be missed and the
        // wait below would run out.
        auto heard = s.h.record(net::GameClient::getInstance(), {name});
        // The newest connection is the last index, so the reply goes to the client that logged in
        // most recently.
        server.send(server.connectionCount() - 1, bytes);
        ASSERT_TRUE(test_support::pumpClientUntil([&] { return heard.count(name) > 0; }));
    }

    // Declared before the server, so it is destroyed after it: members go in reverse order.
    test_support::ScreenFixture s;
    test_support::GameServer server;
    std::vector<std::string> log_;
    // A callback is an object plus a member function pointer, called as
    // (target->*callback)(answer). A new post overwrites the pair, so tests copy both into locals
    // before answering.
    engine::EngineObject* buyTarget = nullptr;
    engine::BoolHandler buyCallback = nullptr;
    engine::EngineObject* confirmTarget = nullptr;
    engine::BoolHandler confirmCallback = nullptr;
    engine::EngineObject* overlayTarget = nullptr;
    engine::VoidHandler overlayCallback = nullptr;
};

// Opens the window once per record and checks the same widgets each time. The editors show the
// save button and the change button and do not slide; battles show the start button and the
// opponent, and slide from the enemy side to the own side.
TEST_F(ZhanQianTest, EachOpenerRecordOpensItsMode) {
    struct Case {
        const char* name;
        PrewarData data;
        const char* startImage;
        bool against, change, slide;
    };
    // The last case shows that the button image and the editor controls follow different rules: it
    // has the save image like an editor, but no change button, and it still slides.
    const std::vector<Case> cases = {
        {"main panel editor", PrewarData::mainPanelPlan(), "ui/ZhanQian/btn_save.png", false, true,
         false},
        {"defence editor", PrewarData::ladderDefencePlan(), "ui/ZhanQian/btn_save.png", false, true,
         false},
        {"campaign stage", PrewarData::campaignStage(1, kStage, 0, false), "ui/ZhanQian/start.png",
         true, false, true},
        {"conquest", PrewarData::conquestStage(kModeMap), "ui/ZhanQian/start.png", true, false,
         true},
        {"PvP attack", PrewarData::pvpAttack(kModeMap), "ui/ZhanQian/start.png", true, false, true},
        // Below 1 the game id makes an editor's save button whatever the type.
        {"campaign without a stage",
         {1, 0, 1, 1, 1, 2, 0, false},
         "ui/ZhanQian/btn_save.png",
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only 0.1 seconds pass, so the slide is still running for the checks below.
        ZhanQian* w = open(c.data, 0.1);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getPrewarData().winType, c.data.winType);
        auto* start = static_cast<engine::Button*>(widget("img_bg/btn_start"));
        EXPECT_EQ(start->getNormalTexture(), c.startImage);
        EXPECT_EQ(widget("img_bg/layer_msg/img_against")->isVisible(), c.against);
        EXPECT_EQ(widget("btn_change")->isVisible(), c.change);
        EXPECT_EQ(widget("bg_btn")->isVisible(), c.change);
        EXPECT_EQ(w->getPreTankSetView()->isActing(), c.slide);
        EXPECT_EQ(widget("panel_mask")->isTouchEnabled(), c.slide) << "the slide blocks touches";
        // Now the slide is over in every mode, and the mask must have been released; otherwise the
        // window would stay deaf to touches.
        s.h.advance(2.5);
        EXPECT_FALSE(w->getPreTankSetView()->isActing());
        EXPECT_FALSE(widget("panel_mask")->isTouchEnabled());
        EXPECT_FALSE(widget("img_bg/layer_msg/txt_captain")->isVisible());
        s.windows->close(WindowId::ZhanQian);
    }
}

// The record is freed before any time passes, and the values 4, true and 7 are needed only when
// the window closes. They can come out right only if the window copied the record on opening.
TEST_F(ZhanQianTest, TheOpenerMayFreeItsRecord) {
    auto* data = new PrewarData(PrewarData::campaignStage(4, kStage, 7, true));
    ASSERT_TRUE(ui::window::open<ZhanQian>(static_cast<void*>(data)));
    delete data;
    s.h.advance(2.5);
    tap("close_bg/btn_close");
    EXPECT_TRUE(logged("15:post(4, true, 7)"));
}

// Start and close both save the plan and show the banner, and the window stays inactive until the
// banner closes. Only then do they differ: after a start the editor remains, after a close it goes
// back to the main panel.
TEST_F(ZhanQianTest, AnEditorSavesOnStartAndOnCloseAndReturnsWhenTheBannerCloses) {
    open(PrewarData::mainPanelPlan());
    // The count before the tap is needed because frames() gives the total since the server
    // started.
    const size_t before = frames<proto::SendPlayerPlan>();
    tapStart();
    EXPECT_TRUE(logged("64:post(\"text of Save_Success\")"));
    EXPECT_FALSE(ZhanQian::instance->isActive());
    EXPECT_GT(frames<proto::SendPlayerPlan>(before + 1), before);
    s.windows->close(WindowId::SucceedAlert);
    EXPECT_TRUE(ZhanQian::instance->isActive());
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanQian)) << "a start only saves";

    tap("close_bg/btn_close");
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanQian)) << "until the banner closes";
    s.windows->close(WindowId::SucceedAlert);
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhanQian));
    EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
}

// Starts in the defence editor with the ladder as return target, switches to the attack editor,
// and closes there. The target must pass through the switch, or the window would return to the
// main panel.
TEST_F(ZhanQianTest, TheChangeButtonSwapsEditorsAndKeepsTheReturnTarget) {
    // The defence editor refuses to close without tanks, so the plan gets one to keep that check
    // out of this test.
    plans()->savePlanTank(1, {{kTank, 0, 0}}, false);  // the defence plan holds a tank
    open(PrewarData::ladderDefencePlan());
    tap("btn_change");
    ASSERT_TRUE(s.windows->isOpen(WindowId::ZhanQian));
    EXPECT_EQ(ZhanQian::instance->getWinType(), ui::ZhanQianWinType::AttackPlan);
    EXPECT_EQ(ZhanQian::instance->getPrewarData().returnTarget, 2);
    s.h.advance(0.5);
    tap("close_bg/btn_close");
    s.windows->close(WindowId::SucceedAlert);
    EXPECT_TRUE(logged("25:enter")) << "back to the ladder";
}

// An empty defence plan may not be left behind: the close is refused with a toast, and the window
// must stay active so that the player can add a tank.
TEST_F(ZhanQianTest, TheDefenceEditorWithoutTanksStays) {
    plans()->savePlanTank(1, {}, false);
    open(PrewarData::ladderDefencePlan());
    tap("close_bg/btn_close");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"text of PlanTank_Empty\""}));
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanQian));
    EXPECT_TRUE(ZhanQian::instance->isActive());
}

// Runs the start checks over plans and modes. The order is part of what is tested: a plan that is
// refused gets its toast and is not asked about tanks left over.
TEST_F(ZhanQianTest, TheStartChecksByPlanAndBattleType) {
    struct Case {
        const char* name;
        PrewarData data;
        std::vector<int> tanks;
        const char* toast;  // null: none
        bool asked;         // "Left_Tank"
    };
    // In the first two rows kTank is owned but not planned, yet nothing is asked, because the
    // refusal comes first. An id of 0 makes the whole plan count as unset even with kTank beside
    // it. One kTank out of two is what brings up the question in the last five rows, where the
    // mode asks at all.
    const std::vector<Case> cases = {
        {"captain over the maximum",
         PrewarData::campaignStage(1, kStage, 0, false),
         {kHeavyTank},
         "\"text of PlanTank_CaptainLimit2\"",
         false},
        {"no tanks",
         PrewarData::campaignStage(1, kStage, 0, false),
         {},
         "\"text of No_Set_Tank\"",
         false},
        {"tank id below 1",
         PrewarData::conquestStage(kModeMap),
         {kTank, 0},
         "\"text of No_Set_Tank\"",
         false},
        {"tanks left in a campaign",
         PrewarData::campaignStage(1, kStage, 0, false),
         {kTank},
         nullptr,
         true},
        {"tanks left in PvP", PrewarData::pvpAttack(kModeMap), {kTank}, nullptr, true},
        {"tanks left in a robbery", PrewarData::robberyTarget(kModeMap), {kTank}, nullptr, true},
        {"never asked in conquest", PrewarData::conquestStage(kModeMap), {kTank}, nullptr, false},
        {"never asked in a hard stage", PrewarData::hardStage(kModeMap), {kTank}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the toasts of the previous case would be counted again.
        log_.clear();
        const PrewarData data = c.data;
        // The record says which plan its mode uses, so the tanks go into the plan that the check
        // will read.
        planTanks(c.tanks, data.planChoosed);
        open(data);
        tapStart();
        const std::vector<std::string> shown = toasts();
        EXPECT_EQ(shown, c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        EXPECT_EQ(logged("18:post(\"text of Left_Tank\", 2, ptr, ptr)"), c.asked);
        // A refused or questioned start must leave the window usable. In the remaining two rows
        // the start goes ahead, so nothing is claimed about them.
        if (c.toast || c.asked) {
            EXPECT_TRUE(ZhanQian::instance->isActive());
        }
        s.windows->close(WindowId::Alert);
        s.windows->close(WindowId::ZhanQian);
    }
}

// The limit is inclusive: 5 energy pays a cost of 5 and leaves 0. The request goes out only when
// the count-down has ended, and a tap in between must not lead to a second request or a second
// payment.
TEST_F(ZhanQianTest, EnergyEqualToTheCostStartsAfterTheCountDownOnce) {
    planTanks({kTank, kTank});  // full for its only tank: nothing is asked
    energy(5);
    open(PrewarData::campaignStage(1, kStage, 0, false));
    tapStart();
    EXPECT_FALSE(ZhanQian::instance->isActive());
    EXPECT_TRUE(widget("panel_mask")->isTouchEnabled()) << "the count-down takes no touch";
    // Nothing may be sent during the count-down.
    EXPECT_EQ(frames<proto::SendPveStart>(), 0u);
    s.h.advance(0.5);
    // Half a second in, the stock is still whole and the cost is shown as a negative number.
    EXPECT_EQ(static_cast<engine::Text*>(widget("bg_powerCost/txt_have"))->getStringValue(), "5");
    EXPECT_EQ(static_cast<engine::Text*>(widget("bg_powerCost/txt_need"))->getStringValue(), "-5");
    tapStart();  // a second tap while the first goes on
    s.h.advance(3);
    EXPECT_EQ(energyLeft(), 0u);
    ASSERT_EQ(frames<proto::SendPveStart>(1), 1u);
    EXPECT_EQ(test_support::receivedFrames<proto::SendPveStart>(server)[0]->stageId,
              std::to_string(kStage));
    EXPECT_TRUE(logged("OPEN:2")) << "the battle loads";
}

// With 4 energy against a cost of 5 the purchase is offered. Its answer runs the energy check
// again, so a "yes" that did not bring enough is refused like a first attempt.
TEST_F(ZhanQianTest, OneUnitShortAsksToBuyEnergy) {
    planTanks({kTank, kTank});
    energy(4);
    open(PrewarData::campaignStage(1, kStage, 0, false));
    tapStart();
    EXPECT_TRUE(logged("77:post(1, 0, true, ptr, ptr)"));
    ASSERT_EQ(buyTarget, ZhanQian::instance);
    engine::EngineObject* target = buyTarget;
    engine::BoolHandler callback = buyCallback;
    EXPECT_EQ(frames<proto::SendPveStart>(), 0u);

    // Still short after buying: refused, the window usable again.
    (target->*callback)(true);
    EXPECT_TRUE(logged("64:post(\"text of Charge_OK\")"));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"text of Energy_Not_Enough\""}));
    EXPECT_TRUE(ZhanQian::instance->isActive());
    EXPECT_FALSE(widget("panel_mask")->isTouchEnabled());

    // Bought: the banner, then the start.
    tapStart();
    // Stands for the bought energy, set while the purchase is open. The new check passes, and 9 -
    // 5 leaves the 4 expected below.
    energy(9);
    (target->*callback)(true);
    s.h.advance(3);
    EXPECT_EQ(energyLeft(), 4u);
    // The total is one, so the refused attempts before it sent nothing.
    EXPECT_EQ(frames<proto::SendPveStart>(1), 1u);
}

// A cost of 0 skips both the purchase and the count-down: the request arrives without the clock
// being advanced.
TEST_F(ZhanQianTest, AStageWithoutCostStartsAtOnce) {
    planTanks({kTank, kTank});
    energy(0);
    open(PrewarData::campaignStage(1, kFreeStage, 0, false));
    tapStart();
    EXPECT_FALSE(widget("bg_powerCost")->isVisible());
    EXPECT_EQ(frames<proto::SendPveStart>(1), 1u);
}

// A start waits for the reply of its own type. A foreign reply is ignored, a refusal ends the wait
// and frees the window, and a reply after that finds nothing waiting. Only a new start with its
// own accepted reply opens the battle.
TEST_F(ZhanQianTest, AConquestStartIsSentAndOnlyItsOwnReplyStartsOnce) {
    planTanks({kTank, kTank}, 2);
    open(PrewarData::conquestStage(kModeMap));
    tapStart();
    ASSERT_EQ(frames<proto::SendStartConquest>(1), 1u);
    // Two copies of the tank are planned, but the request names each tank id once.
    EXPECT_EQ(test_support::receivedFrames<proto::SendStartConquest>(server)[0]->tankIds,
              std::vector<int>{kTank});

    proto::OnStartHard other;  // another type's reply
    ASSERT_NO_FATAL_FAILURE(reply(other));
    EXPECT_FALSE(logged("OPEN:2"));

    proto::OnStartConquest refused;
    refused.result = 1;
    ASSERT_NO_FATAL_FAILURE(reply(refused));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"text of BattleError\""}));
    EXPECT_TRUE(ZhanQian::instance->isActive()) << "usable again";

    proto::OnStartConquest late;  // nothing awaited any more
    ASSERT_NO_FATAL_FAILURE(reply(late));
    EXPECT_FALSE(logged("OPEN:2"));

    tapStart();
    ASSERT_EQ(frames<proto::SendStartConquest>(2), 2u);
    // A result left at its default means accepted; the refusal above had to set 1.
    proto::OnStartConquest accepted;
    ASSERT_NO_FATAL_FAILURE(reply(accepted));
    EXPECT_TRUE(logged("OPEN:2"));
}

// Goes through the robbery's conditions in order: a searched target, enough energy at the start,
// and enough energy again when the server accepts. The energy is taken at the acceptance and not
// at the request.
TEST_F(ZhanQianTest, ARobberyNeedsItsTargetAndItsEnergyBeforeAndAfterTheStart) {
    planTanks({kTank, kTank});
    game::battles::RobManager* rob = game::battles::RobManager::getInstance();
    open(PrewarData::robberyTarget(kModeMap));
    tapStart();
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"text of BattleError\""}))
        << "no searched target";
    EXPECT_TRUE(ZhanQian::instance->isActive());

    // The search reply gives the start its target. Its user id, 42, is the one the request must
    // carry later.
    proto::OnSearchRobbery found;
    found.company = net::protocol::makeRecord<proto::CompanyData>();
    found.company->id = "71";
    found.company->userId = "42";
    found.company->companyId = 1;
    found.company->time = "0";
    ASSERT_NO_FATAL_FAILURE(reply(found));
    // The company has to be found in its table, otherwise the starts below would fail for want of
    // a target and not of energy.
    ASSERT_NE(rob->getSearchData()->config, nullptr);

    rob->setEnergyRobbery(1);  // one below the cost
    log_.clear();
    tapStart();
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"text of EnergyRob_Not_Enough\""}));
    EXPECT_TRUE(ZhanQian::instance->isActive());

    // Exactly the cost is enough for the request to go out.
    rob->setEnergyRobbery(2);
    log_.clear();
    tapStart();
    ASSERT_EQ(frames<proto::SendRobberyStart>(1), 1u);
    EXPECT_EQ(test_support::receivedFrames<proto::SendRobberyStart>(server)[0]->targetUserId, "42");
    // Spent meanwhile: the accepted start is checked again and takes nothing.
    rob->setEnergyRobbery(1);
    ASSERT_NO_FATAL_FAILURE(reply(proto::OnRobberyStart{}));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"text of EnergyRob_Not_Enough\""}));
    EXPECT_EQ(rob->getEnergyRobbery(), 1);
    EXPECT_FALSE(logged("OPEN:2"));

    // The acceptance takes the cost of 2 from 3 and leaves 1. The refused acceptance before it
    // left the stock at 1 and freed the window, so this start is a new request and the second in
    // the total.
    rob->setEnergyRobbery(3);
    tapStart();
    ASSERT_EQ(frames<proto::SendRobberyStart>(2), 2u);
    ASSERT_NO_FATAL_FAILURE(reply(proto::OnRobberyStart{}));
    EXPECT_EQ(rob->getEnergyRobbery(), 1);
    EXPECT_TRUE(logged("OPEN:2"));
}

// The request carries the digest of the stage's table row, compared here with the digest in the
// loaded table. As in conquest, the reply to another mode's start does not count.
TEST_F(ZhanQianTest, AHardStageSendsItsRowDigest) {
    planTanks({kTank, kTank}, 3);
    open(PrewarData::hardStage(kModeMap));
    tapStart();
    ASSERT_EQ(frames<proto::SendStartHard>(1), 1u);
    EXPECT_EQ(test_support::receivedFrames<proto::SendStartHard>(server)[0]->stageDigest,
              utils::ConfigManager::getInstance()->getGameCfg(kModeMap)->rowDigest.text());
    ASSERT_NO_FATAL_FAILURE(reply(proto::OnStartConquest{}));
    EXPECT_FALSE(logged("OPEN:2")) << "another type's reply";
    ASSERT_NO_FATAL_FAILURE(reply(proto::OnStartHard{}));
    EXPECT_TRUE(logged("OPEN:2"));
}

// While the question is open the window is inactive. A "no" must undo that and release the mask,
// or the player could neither start nor leave.
TEST_F(ZhanQianTest, ADeclinedPurchaseLeavesTheWindowUsable) {
    planTanks({kTank, kTank});
    energy(0);
    open(PrewarData::campaignStage(1, kStage, 0, false));
    tapStart();
    ASSERT_EQ(buyTarget, ZhanQian::instance);
    EXPECT_FALSE(ZhanQian::instance->isActive());
    engine::EngineObject* target = buyTarget;
    engine::BoolHandler callback = buyCallback;
    (target->*callback)(false);
    EXPECT_TRUE(ZhanQian::instance->isActive());
    EXPECT_FALSE(widget("panel_mask")->isTouchEnabled());
}

// Leaving the PvP preparation tells the opponent, if there is one. The first round has none and
// sends nothing; the second finds user 77 in the PvP manager and names that user in the message.
TEST_F(ZhanQianTest, ThePvpCloseCancelsOnlyWithAnOpponent) {
    planTanks({kTank, kTank});
    open(PrewarData::pvpAttack(kModeMap));
    tap("close_bg/btn_close");
    EXPECT_TRUE(logged("25:enter"));
    EXPECT_EQ(frames<proto::SendPvpCancel>(), 0u) << "no opponent, nobody to tell";

    proto::PvpData opponent;
    opponent.user = net::protocol::makeRecord<proto::PvpUser>();
    opponent.user->userId = "77";
    game::pvp::PvpManager::getInstance()->update(opponent);
    open(PrewarData::pvpAttack(kModeMap));
    tap("close_bg/btn_close");
    ASSERT_EQ(frames<proto::SendPvpCancel>(1), 1u);
    EXPECT_EQ(test_support::receivedFrames<proto::SendPvpCancel>(server)[0]->opponentId, "77");
}

// The clock starts on opening. At 2.5 + 87 = 89.5 s there is no warning, at 91.5 s there is one,
// at 121.5 s the stop dialog has come, and by 151.5 s nothing more has been added. The warning has
// no callback; the stop dialog does, since its answer leaves the window.
TEST_F(ZhanQianTest, ThePvpTimerWarnsOnceStopsOnceAndCancels) {
    planTanks({kTank, kTank});
    open(PrewarData::pvpAttack(kModeMap));  // 2.5 s of it
    s.h.advance(87);
    EXPECT_FALSE(logged("18:post(\"text of PvpPreWarWarning\", 1, null, null)"));
    s.h.advance(2);
    EXPECT_TRUE(logged("18:post(\"text of PvpPreWarWarning\", 1, null, null)"));
    EXPECT_EQ(ZhanQian::instance->getPvpWarningStage(), 1);
    s.h.advance(30);
    EXPECT_TRUE(logged("18:post(\"text of PvpPreWarStop\", 1, ptr, ptr)"));
    EXPECT_EQ(ZhanQian::instance->getPvpWarningStage(), 2);
    s.h.advance(30);
    // Counts the dialogs of both kinds over the whole run, so a repeated warning or stop would
    // show here.
    size_t warnings = 0;
    for (const std::string& e : windowLog())
        if (e.rfind("18:post(", 0) == 0) ++warnings;
    EXPECT_EQ(warnings, 2u);
    // The stop dialog's answer leaves for the ladder.
    ZhanQian::instance->warningCallBack(true);
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhanQian));
    EXPECT_TRUE(logged("25:enter"));
}

// The 132.5 s in total go past both the warning and the stop, so silence means the start ended the
// timer. The full plan keeps the "Left_Tank" question from holding up the start.
TEST_F(ZhanQianTest, NothingOfTheTimerFiresAfterTheStart) {
    planTanks({kTank, kTank});
    open(PrewarData::pvpAttack(kModeMap));
    tapStart();
    s.h.advance(130);
    EXPECT_FALSE(logged("18:post(\"text of PvpPreWarWarning\", 1, null, null)"));
}

// Checks the third slot on both sides of its limit: VIP 0 shows the lock, VIP 3 the card.
TEST_F(ZhanQianTest, TheThirdGeneralSlotNeedsItsVipLevel) {
    open(PrewarData::mainPanelPlan());
    const auto& cards = ZhanQian::instance->getGeneralList();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_FALSE(cards[2]->isVisible()) << "VIP 0 is below ShowThirdGeneral";
    EXPECT_TRUE(widget("img_bg/layer_general/vip_lock")->isVisible());
    s.windows->close(WindowId::ZhanQian);

    // At the level itself the slot shows.
    game::role::RoleManager::getInstance()->getVipDataPtr()->vip =
        utils::ConfigManager::getInstance()->getVipCfgList().back();
    open(PrewarData::mainPanelPlan());
    // The list was taken before the window was closed. Reading it here relies on the window
    // keeping the same object and list when it opens again.
    EXPECT_TRUE(cards[2]->isVisible());
    EXPECT_TRUE(cards[2]->isTouchEnabled());
    EXPECT_FALSE(widget("img_bg/layer_general/vip_lock")->isVisible());
}

// One unlocked slot makes the first card open. The choice must be told which plan it changes, here
// attack plan 1.
TEST_F(ZhanQianTest, AnOpenSlotOpensTheGeneralChoiceWhoseAnswerRedraws) {
    game::Game::getInstance()->setGeneralUnlock(1);
    open(PrewarData::mainPanelPlan());
    s.h.touch().tap(ZhanQian::instance->getGeneralList()[0]);
    ASSERT_TRUE(s.windows->isOpen(WindowId::JiangJunBuShu));
    EXPECT_EQ(JiangJunBuShu::instance->getPlanId(), 1);
}

// The same card leads elsewhere in the defence editor, because the defence has its own generals
// window. The preparation stays open beneath it.
TEST_F(ZhanQianTest, TheDefenceEditorsGeneralSlotOpensTheDefenceGenerals) {
    game::Game::getInstance()->setGeneralUnlock(1);
    plans()->savePlanTank(1, {{kTank, 0, 0}}, false);
    open(PrewarData::ladderDefencePlan());
    s.h.touch().tap(ZhanQian::instance->getGeneralList()[0]);
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiNengPeiZhi));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiangJunBuShu));
    s.windows->close(WindowId::JiNengPeiZhi);
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanQian));
}

// The number of visible panels follows the stage's list: none for kStage, two for kGeneralsStage.
// They belong to the enemy side, so they must disappear once the view has moved to the own side.
TEST_F(ZhanQianTest, TheEnemyPanelsFollowTheStageGenerals) {
    open(PrewarData::campaignStage(1, kStage, 0, false));
    for (engine::Widget* info : ZhanQian::instance->getEnemyGeneralInfos())
        EXPECT_FALSE(info->isVisible()) << "the stage lists no general";
    s.windows->close(WindowId::ZhanQian);

    // A short settle time, since the panels can be seen only before the slide ends.
    open(PrewarData::campaignStage(1, kGeneralsStage, 0, false), 0.1);
    EXPECT_TRUE(widget("msg_general")->isVisible()) << "the slide starts on the enemy side";
    const auto& infos = ZhanQian::instance->getEnemyGeneralInfos();
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_TRUE(infos[0]->isVisible());
    EXPECT_TRUE(infos[1]->isVisible());
    EXPECT_FALSE(infos[2]->isVisible()) << "beyond the enemy's generals";
    auto* ring = static_cast<engine::ImageView*>(s.h.find(infos[0], "general_ring"));
    EXPECT_EQ(ring->getTextureName(), "ui/common/mini_borderWar_3.png");
    // Each panel has a place of its own, so the second does not cover the first.
    EXPECT_EQ(infos[1]->getPosition(), (engine::Point{115, -200}));
    s.h.advance(2.5);
    EXPECT_FALSE(widget("msg_general")->isVisible()) << "the own side hides them";
}

// With one slot unlocked, card 0 is open and card 1 locked. Tapping the locked card checks the
// unlock condition and shows the missing level; it must not open the choice of generals.
TEST_F(ZhanQianTest, SlotsBeyondTheUnlockedOnesAreLocked) {
    game::Game::getInstance()->setGeneralUnlock(1);
    open(PrewarData::mainPanelPlan());
    const auto& cards = ZhanQian::instance->getGeneralList();
    EXPECT_FALSE(cards[0]->isLock());
    EXPECT_TRUE(cards[1]->isLock());
    // A locked slot starts its unlock: the second slot needs level 10.
    s.h.touch().tap(cards[1]);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"Level 10 needed\""}));
    EXPECT_FALSE(logged("OPEN:17")) << "no general choice for a locked slot";
}

// A battle mode also saves its plan on the way out, without the editors' banner, and exactly once.
TEST_F(ZhanQianTest, LeavingSavesTheEditedPlan) {
    open(PrewarData::campaignStage(1, kStage, 0, false));
    const size_t before = frames<proto::SendPlayerPlan>();
    tap("close_bg/btn_close");
    EXPECT_EQ(frames<proto::SendPlayerPlan>(before + 1), before + 1);
}

// Checks where each mode returns to. Conquest and robbery open two windows, and their order
// matters because the later one lies on top.
TEST_F(ZhanQianTest, EachModeClosesToItsScreen) {
    struct Case {
        const char* name;
        PrewarData data;
        std::vector<std::string> opened;  // in order, after 14 closed
    };
    const std::vector<Case> cases = {
        {"campaign", PrewarData::campaignStage(2, kStage, 5, false), {"15:post(2, false, 5)"}},
        {"PvP", PrewarData::pvpAttack(kModeMap), {"25:post()"}},
        {"conquest", PrewarData::conquestStage(kModeMap), {"OPEN:13", "OPEN:72"}},
        {"robbery", PrewarData::robberyTarget(kModeMap), {"OPEN:13", "OPEN:73"}},
        {"hard", PrewarData::hardStage(kModeMap), {"OPEN:87"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.data);
        // Drops what was read for the case before, so its windows are not taken for this one's.
        log_.clear();
        tap("close_bg/btn_close");
        EXPECT_FALSE(s.windows->isOpen(WindowId::ZhanQian));
        // The filter keeps the order of the log and any repeats, so a wrong order or a window
        // opened twice fails the comparison.
        std::vector<std::string> seen;
        for (const std::string& e : windowLog())
            for (const std::string& want : c.opened)
                if (e == want) seen.push_back(e);
        EXPECT_EQ(seen, c.opened);
        // The next case must not find the return screens of this one still open.
        s.windows->closeAll();
    }
}

// The help button is a switch: the first tap opens the help, the second closes it. The two editors
// ask for different help texts, and closing the preparation takes an open help with it.
TEST_F(ZhanQianTest, TheHelpButtonOpensTheEditorsHelpAndClosesIt) {
    open(PrewarData::mainPanelPlan());
    tap("close_bg/btn_msg");
    EXPECT_TRUE(logged("71:post(\"zhanqianzhunbei_self\", ptr, ptr)"));
    tap("close_bg/btn_msg");
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));
    s.windows->close(WindowId::ZhanQian);

    plans()->savePlanTank(1, {{kTank, 0, 0}}, false);
    open(PrewarData::ladderDefencePlan());
    tap("close_bg/btn_msg");
    EXPECT_TRUE(logged("71:post(\"zhanqianzhunbei_enemy\", ptr, ptr)"));
    s.windows->close(WindowId::ZhanQian);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao)) << "leaving hides the help";

    // The helps opened above are still in the log and would hide whether this tap opened one.
    log_.clear();
    open(PrewarData::campaignStage(1, kStage, 0, false));
    tap("close_bg/btn_msg");
    EXPECT_FALSE(logged("OPEN:71")) << "a battle has no help";
}

// In PvP the opponent's values come from the PvP manager and not from the stage row: the power of
// 4321 is shown as text, and one general fills one panel.
TEST_F(ZhanQianTest, ThePvpOpponentsPowerAndGeneralsShow) {
    proto::PvpData opponent;
    opponent.user = net::protocol::makeRecord<proto::PvpUser>();
    opponent.user->userId = "77";
    opponent.power = 4321;
    auto general = net::protocol::makeRecord<proto::PvpGeneralData>();
    general->generalId = 71;
    general->skillLevel = 2;
    opponent.generals.push_back(general);
    game::pvp::PvpManager::getInstance()->update(opponent);
    open(PrewarData::pvpAttack(kModeMap));
    auto* power =
        dynamic_cast<engine::BitmapText*>(widget("img_bg/layer_msg/img_against/txt_vspowerValue"));
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->getStringValue(), "4321");
    const auto& infos = ZhanQian::instance->getEnemyGeneralInfos();
    EXPECT_TRUE(infos[0]->isVisible());
    EXPECT_FALSE(infos[1]->isVisible());
}

// The tutorial step interrupts the count-down at its beginning. As long as the overlay is
// unanswered, no energy is taken and nothing is sent, even after 2.7 s; the answer lets the
// count-down run to its normal end.
TEST_F(ZhanQianTest, TheEnergyStepOfTheTutorialHoldsTheCountDownUntilItsOverlayAnswers) {
    planTanks({kTank, kTank});
    energy(5);
    open(PrewarData::campaignStage(1, kStage, 0, false));
    // Set after the window has opened, so the step is picked up by the start and not by the
    // opening.
    game::Game::getInstance()->setGuide(kEnergyStep);
    log_.clear();
    tapStart();
    s.h.advance(0.7);
    EXPECT_TRUE(logged("32:post(501, ptr, ptr)"));
    ASSERT_EQ(overlayTarget, ZhanQian::instance);
    s.h.advance(2);
    EXPECT_EQ(static_cast<engine::Text*>(widget("bg_powerCost/txt_need"))->getStringValue(), "-5")
        << "the count-down waits for the step";
    EXPECT_EQ(frames<proto::SendPveStart>(), 0u);
    engine::EngineObject* target = overlayTarget;
    engine::VoidHandler callback = overlayCallback;
    (target->*callback)();
    s.h.advance(3);
    EXPECT_EQ(energyLeft(), 0u);
    EXPECT_EQ(frames<proto::SendPveStart>(1), 1u);
}

// PvP needs no reply from the server here, so a "yes" opens the battle at once. The same kept
// callback is answered three times: "no" changes nothing, the first "yes" starts, and the second
// must not start again.
TEST_F(ZhanQianTest, TheTanksLeftAnswerStartsOnceAndDeclinedChangesNothing) {
    planTanks({kTank});  // one more copy could go on the grid
    open(PrewarData::pvpAttack(kModeMap));
    tapStart();
    ASSERT_EQ(confirmTarget, ZhanQian::instance);
    engine::EngineObject* target = confirmTarget;
    engine::BoolHandler callback = confirmCallback;
    (target->*callback)(false);
    EXPECT_TRUE(ZhanQian::instance->isActive());
    EXPECT_FALSE(logged("OPEN:2"));
    (target->*callback)(true);
    EXPECT_FALSE(ZhanQian::instance->isActive()) << "the start went ahead";
    EXPECT_TRUE(logged("OPEN:2"));
    // The first start is in the log, so it has to go before a second one could be noticed.
    log_.clear();
    (target->*callback)(true);  // a second yes
    EXPECT_FALSE(logged("OPEN:2"));
}

// Stage 999 has no row and therefore no cost to compare with. Treating that as too little energy
// would offer a purchase that cannot help, so a data error is shown and the window stays usable.
TEST_F(ZhanQianTest, ACampaignStageWithoutItsRowIsADataErrorNotAPurchase) {
    planTanks({kTank, kTank});
    open(PrewarData::campaignStage(1, 999, 0, false));
    tapStart();
    EXPECT_EQ(toasts(), (std::vector<std::string>{"\"The data is damaged.\""}));
    EXPECT_FALSE(logged("OPEN:77"));
    EXPECT_TRUE(ZhanQian::instance->isActive());
}

}  // namespace
