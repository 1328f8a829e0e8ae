// The campaign's chapter map (15) and its mission panel: which nodes are
// open, locked or current and what they show, where the map scrolls to, the
// view toggles, the close, and the road from the panel's start through the
// energy check and the stage's story into the battle preparation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "config_tables/table_text.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/battles/pve_over_data.h"
#include "game/energy/energy_manager.h"
#include "game/pve/pve_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "guide_tables.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "screens/screen_fixture.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/prewar_data.h"
#include "ui/typed_open.h"
#include "ui/window/bei_zhan.h"
#include "ui/window/notification.h"
#include "ui/window/pending_window.h"
#include "ui/window/sao_dang.h"
#include "ui/window/succeed_alert.h"
#include "ui/window/zhan_yi.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"
#include "windows/prewar_window.h"

namespace {

using ui::WindowId;
using ui::window::ZhanYi;
using AlertBuy = ui::window::PendingWindow<WindowId::AlertBuy, int, int, bool,
                                           engine::EngineObject*, engine::BoolHandler>;
using Story = ui::window::PendingWindow<WindowId::DuiHua, int, int, engine::EngineObject*,
                                        engine::VoidHandler>;
using ChapterList = ui::window::PendingWindow<WindowId::ZhanYiLieBiao, int>;
using Prewar = test_support::PrewarWindow;

// Chapters: 1 horizontal on pictures 1000, 800 and 600 wide; 2 vertical on
// three of 1280 x 500; 3 horizontal, one picture no wider than the view; 4
// vertical, one picture lower than the view.
std::string chapterTable() {
    // The text holds 13 tab-separated columns, a header row (c0 to c12), a row of dashes and then
    // the data, and each data row must carry the same 13 cells. The last cell sets the direction:
    // 0 for the horizontal chapters 1 and 3, 1 for the vertical 2 and 4. An empty cell still needs
    // its tab, as after the fifth cell here, or the ones behind it move one column to the left.
    std::string text;
    for (int c = 0; c < 13; ++c) text += (c ? "\tc" : "c") + std::to_string(c);
    text += "\n-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\n";
    for (const char* row : {"1\tC1\tmap/c1\tcard.png\t2\t\t1\t4\t6\t0\t0\t1\t0",
                            "2\tC2\tmap/c2\tcard.png\t3\t\t1\t4\t6\t0\t0\t1\t1",
                            "3\tC3\tmap/c3\tcard.png\t0\t\t1\t4\t6\t0\t0\t1\t0",
                            "4\tC4\tmap/c4\tcard.png\t0\t\t1\t4\t6\t0\t0\t1\t1"})
        text += std::string(row) + "\n";
    return text;
}

// The part of a stage row that differs from stage to stage. stageTable() writes x and y into one
// cell as "300;200" and turns small into "1" or "0"; an empty story leaves the story cell empty,
// so starting such a stage goes straight to the battle preparation.
struct Stage {
    int id;
    int chapter;
    int x;
    int y;
    int energy;
    const char* story;
    bool small;
};

// Chapter 1: stages 101 to 104 and their hard twins 10101 to 10103; 103 and
// 10102 have the small icon, 102 a story. Chapter 2: 201 and 202 up the map.
// Chapter 3: 301.
std::string stageTable() {
    // The header names four columns although the rows below have 35 cells, so the cells are told
    // apart by their index alone. A number changed in the loop moves a value to another column
    // without any error here.
    std::string text = "id\tname\ttimeLimit\tmapFile\n-\t-\t-\t-\n";
    // Stage 1001 belongs to chapter 101 and is used only through the panel of a hard-stage owner;
    // 401 is the single node of the chapter whose picture is lower than the view. A hard twin's id
    // is the normal id plus 10000.
    const std::vector<Stage> stages = {
        {101, 1, 300, 200, 5, "", false},    {102, 1, 900, 300, 5, "Off we go", false},
        {103, 1, 1500, 250, 5, "", true},    {104, 1, 2200, 400, 5, "", false},
        {10101, 1, 300, 200, 8, "", false},  {10102, 1, 900, 300, 8, "", true},
        {10103, 1, 1500, 250, 8, "", false}, {201, 2, 640, 200, 5, "", false},
        {202, 2, 640, 1300, 5, "", false},   {301, 3, 300, 200, 5, "", false},
        {1001, 101, 300, 200, 5, "", false}, {401, 4, 640, 250, 5, "", false}};
    for (const Stage& s : stages) {
        // Cells that are not set below stay empty strings but are still written, so that a row
        // keeps its 35 columns.
        std::vector<std::string> cells(35);
        cells[0] = std::to_string(s.id);
        cells[1] = "STAGE_" + cells[0];
        cells[2] = "180";
        cells[3] = "battle/map/none.tmx";
        cells[13] = std::to_string(s.chapter);
        cells[14] = std::to_string(s.x) + ";" + std::to_string(s.y);
        cells[15] = "DESC_" + cells[0];
        cells[16] = std::to_string(s.energy);
        cells[20] = s.story;
        // Only five-digit ids are marked as hard. 10101 gets "1", while 1001 gets "0" even though
        // its chapter is 101.
        cells[24] = s.id > 9999 ? "1" : "0";
        cells[33] = s.small ? "1" : "0";
        // 101 drops the raid coupon and an item without a row; it fields five
        // tanks (one without a row, one at level 0), general 1 and its
        // rewards. 102's reward lists are too short to show.
        if (s.id == 101) {
            // Two drops for the panel's three slots: 600 is the coupon with a row in ToolCfg, 999
            // has none. The drop test therefore expects one icon, one empty slot and one hidden
            // slot.
            cells[32] = "1_600_50|1_999_10";
            // Entries are separated by "|" and start with the tank id and its level. The second
            // (level 0) and third (id 9999, no row) give no button but still use up their places,
            // so the buttons that remain stand at x 100, 670 and 860, which is 100 + 190 * index
            // for the indexes 0, 3 and 4.
            cells[5] = "2001;3;0_0|2002;0;0_0|9999;2;0_0|2003;5;0_0|2001;1;0_0";
            cells[25] = "1;10;1;2";
            // The coins shown in the panel are the fifth piece of this list, here 55. The
            // experience comes from cell 26 below.
            cells[17] = "1;2;3;4;55";
            cells[26] = "70";
        }
        // With two pieces there is no fifth one to read, and cell 26 stays empty for 102, so the
        // panel has to fall back to "0" for both rewards.
        if (s.id == 102) cells[17] = "1;2";
        // The first win of 104 unlocks tank 2001.
        if (s.id == 104) cells[29] = "2001";
        // The tab goes in front of every cell but the first, so a row neither starts nor ends with
        // an extra column.
        for (size_t k = 0; k < cells.size(); ++k) text += (k ? "\t" : "") + cells[k];
        text += "\n";
    }
    return text;
}

// The raid coupon 600, at 10 cash each unless the test says otherwise; VIP 1
// may raid several runs.
constexpr int kCoupon = 600;

// Builds the texts, tables and ini settings that the tests share. The pieces depend on each other:
// a table in data is found through the ini key that names its path, and text keys such as COUPON
// or general_a are what the table cells refer to. A new table needs its data entry, its ini line
// and a load call in SetUp().
test_support::ScreenOptions options(const std::string& couponCost = "10") {
    test_support::ScreenOptions o;
    // Pairs of a text key and the text shown for it. The tests compare with the right-hand side,
    // so a change there must be made in the expectations too. skill_a_des has three pieces on
    // purpose: the general's tooltip shows only the first two.
    o.texts = {{"COUPON", "Raid coupon"},
               {"COUPON_DES", "Skips a fight"},
               {"general_a", "Anna"},
               {"skill_a_des", "Hits hard;twice;thrice"},
               {"TankStageWar", "Stage "},
               {"Charge_OK", "Energy bought"},
               {"Energy_Not_Enough", "Not enough energy"},
               {"DESC_102", "The bridge"},
               {"Raid_Error_Star", "Win it first"},
               {"Raid_Error_Vip", "VIP only"},
               {"Cash_Not_Enouth", "Not enough cash"},
               {"Pve_Boss_Need_Reset", "Reset first"},
               {"Reset_OK", "Reset done"}};
    // Tables built by tableText() name the cells they fill. The raw VipCfg text has two rows, VIP
    // 0 and VIP 1, which differ in the last cell; that is what lets VIP 1 raid several runs and
    // makes VIP 0 get the "VIP only" toast.
    o.data = {{"config/ChapterCfg.txt", chapterTable()},
              {"config/GameCfg.txt", stageTable()},
              {"config/VipCfg.txt", "c0\tc1\tc2\tc3\n-\t-\t-\t-\n0\t\t\t0\n1\t\t\t1\n"},
              {"config/ToolCfg.txt", test_support::tableText("ToolCfg", {{{"c0", "600"},
                                                                          {"c1", "COUPON"},
                                                                          {"c2", "1"},
                                                                          {"c3", "10"},
                                                                          {"c5", "1"},
                                                                          {"c6", "7"},
                                                                          {"c9", "COUPON_DES"}}})},
              {"config/SkillCfg.txt",
               test_support::tableText("SkillCfg", {{{"id", "6"}, {"describe", "skill_a_des"}}})},
              {"config/GeneralCfg.txt",
               test_support::tableText("GeneralCfg", {{{"id", "1"},
                                                       {"name", "general_a"},
                                                       {"quality", "2"},
                                                       {"skill", "6"},
                                                       {"miniImage", "ui/mini_1.png"}}})},
              // 2001 highlighted, 2003 with border 4, 2002 whose level 0 gives no button.
              {"config/TankCfg.txt",
               test_support::tableText("TankCfg", {{{"id", "2001"},
                                                    {"type", "2"},
                                                    {"kind", "1"},
                                                    {"icon", "ui/tank_2001.png"},
                                                    {"stage", "2"}},
                                                   {{"id", "2002"}, {"icon", "ui/tank_2002.png"}},
                                                   {{"id", "2003"},
                                                    {"type", "3"},
                                                    {"icon", "ui/tank_2003.png"},
                                                    {"lifeBarStyle", "4"}}})}};
    // The numbers at the end carry into the expectations: RaidMax=5 is the size of the large raid,
    // BossPveTimesMax=3 is the "3" in "2/3", and RaidCouponCost prices each missing coupon. The
    // cost is appended last because it is the only value a test can change.
    o.ini =
        "ChapterCfg=config/ChapterCfg.txt\nGameCfg=config/GameCfg.txt\nVipCfg=config/VipCfg.txt\n"
        "ToolCfg=config/ToolCfg.txt\nSkillCfg=config/SkillCfg.txt\nGeneralCfg=config/"
        "GeneralCfg.txt\n"
        "TankCfg=config/TankCfg.txt\nRaidMax=5\nBossPveTimesMax=3\nRaidCouponID=600\n"
        "RaidCouponCost=" +
        couponCost + "\n";
    return o;
}

// Shared ground for the tests on the map: a screen with the tables loaded and normal progress at
// stage 103. Derived fixtures pass their own options to the constructor and extend SetUp(),
// calling this one inside ASSERT_NO_FATAL_FAILURE so that a failed set-up stops them as well.
class ZhanYiTest : public ::testing::Test {
protected:
    explicit ZhanYiTest(test_support::ScreenOptions o = options()) : s(std::move(o)) {}
    ~ZhanYiTest() override {
        // The destructor body runs before the members are destroyed, so the connection is closed
        // while the server and the screen still exist. Tests that never connected may have no
        // client, hence the null check.
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    // The window classes are registered before the screen is opened and the tables are loaded
    // after it. A derived fixture keeps to the same order: it registers its windows first, calls
    // this method, and loads further tables last.
    void SetUp() override {
        s.h.failOnLeaks();
        // The posts are collected in a static list that outlives a test; without the reset, an
        // earlier test's post would be counted in this one.
        Prewar::reset();
        ui::WindowManager::registerWindow<Prewar>();
        ui::WindowManager::registerWindow<ChapterList>();
        // Stand-ins whose kept posts the tests read and answer.
        ui::WindowManager::registerWindow<AlertBuy>();
        ui::WindowManager::registerWindow<Story>();
        // A fatal failure inside open() returns only from open(). The wrapper is what stops
        // SetUp() from going on with a half-opened screen.
        ASSERT_NO_FATAL_FAILURE(s.open());
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        // Each load is asserted by itself, so a table that no longer parses fails here with its
        // own line and not later as a missing node or an empty label.
        ASSERT_TRUE(config->loadChapterCfg());
        ASSERT_TRUE(config->loadSkillCfg());
        ASSERT_TRUE(config->loadGeneralCfg());
        ASSERT_TRUE(config->loadTankCfg());
        ASSERT_TRUE(config->loadGameCfg());
        ASSERT_TRUE(config->loadVipCfg());
        ASSERT_TRUE(config->loadToolCfg());
        // The picture sizes decide the map sizes the tests expect: chapter 1 is 1000 + 800 + 600 =
        // 2400 wide, chapter 2 is 3 * 500 = 1500 high. Only the first entry spells out std::tuple;
        // it fixes the element type, and the braced entries after it convert to that type.
        for (auto [name, w, h] : {std::tuple{"map/c1_1.png", 1000, 716},
                                  {"map/c1_2.png", 800, 716},
                                  {"map/c1_3.png", 600, 716},
                                  {"map/c2_1.png", 1280, 500},
                                  {"map/c2_2.png", 1280, 500},
                                  {"map/c2_3.png", 1280, 500},
                                  {"map/c3_1.png", 700, 716},
                                  {"map/c4_1.png", 1280, 300}})
            s.h.assets().registerTexture(name, w, h);
        // The node pictures are registered as frames, not as textures, which matches the Frame
        // texture type that the node test checks.
        for (const char* frame :
             {"ui/ZhanYi/iconred.png", "ui/ZhanYi/iconblue.png", "ui/ZhanYi/iconblue_s.png",
              "ui/ZhanYi/icongray.png", "ui/ZhanYi/iconBoss.png", "ui/ZhanYi/iconBoss_s.png"})
            s.h.assets().registerFrame(frame, 90, 90);
        // The starting point for tests that set nothing else: 101 and 102 are won, 103 is the
        // current stage, 104 is locked, and there is no hard progress.
        progress(103, 0);
        s.takeEvents();
    }

    static game::Game& game() { return *game::Game::getInstance(); }
    static game::pve::PveManager* pve() { return game::pve::PveManager::getInstance(); }
    // Each number is the stage the player stands at, so ids below it count as won. To have a whole
    // chapter won, a test passes an id past its last stage: 203 for chapter 2, whose last is 202,
    // or 402 for chapter 4.
    static void progress(unsigned normal, unsigned hard) {
        game().setMissionId(normal);
        game().setHardMissionId(hard);
    }
    // Sets the energy to exactly n, whatever was there before, by first taking away all of it. The
    // manager is shared, so adding alone would build on the amount left by an earlier step.
    static void energy(unsigned n) {
        auto* e = game::energy::EnergyManager::getInstance();
        e->subEnergy(e->getEnergy());
        e->addEnergy(n);
    }

    // Opens the map as the game does and lets half a second pass for the scrolling and the
    // fade-ins. A mission of 0 means that none is posted. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value, so after a failed open the returned
    // pointer may be null.
    ZhanYi* openMap(int chapter, bool focus = false, int mission = 0) {
        EXPECT_TRUE(ui::window::open<ZhanYi>(chapter, focus, mission));
        s.h.advance(0.5);
        return ZhanYi::instance;
    }
    engine::ScrollView* scroll() {
        return static_cast<engine::ScrollView*>(s.find(WindowId::ZhanYi, "scroll_bg"));
    }
    // How far the inner container has moved, as the scroll view's percent.
    float percentX() {
        // The container moves left as the map scrolls right, so its x runs from 0 down to -room.
        // For stage 103 the room is 2400 - 1280 = 1120; at x -700 the result is 700 * 100 / 1120 =
        // 62.5. A map no wider than the view has no room and counts as 0, which also avoids the
        // division by zero.
        engine::ScrollView* view = scroll();
        const float room = view->getInnerContainerSize().width - view->getSize().width;
        return room > 0 ? -view->getInnerContainer()->getPositionX() * 100 / room : 0;
    }
    // With y growing upwards, 0 shows the bottom of the map and view height minus map height, a
    // negative number, shows its top.
    float offsetY() { return scroll()->getInnerContainer()->getPositionY(); }
    std::string picture(int mission) { return ZhanYi::instance->nodeOf(mission)->getTextureName(); }
    // The number label of a node, "" without one; and its five stars.
    static std::string number(engine::ImageView* node) {
        // The children of a node are of mixed types, so the label is recognised by its class. The
        // red current node has no such child and gives "".
        for (engine::EngineObject* child : *node->getChildren())
            if (auto* label = dynamic_cast<engine::AtlasText*>(child))
                return label->getStringValue();
        return "";
    }
    static std::string stars(engine::ImageView* node) {
        // One character per image child, "*" for a won star and "." for another picture, in child
        // order: two of five stars read "**...". An additional image on a node would lengthen the
        // string and fail the comparison.
        std::string out;
        for (engine::EngineObject* child : *node->getChildren())
            if (auto* star = dynamic_cast<engine::ImageView*>(child))
                out += star->getTextureName() == "ui/common/star2.png" ? "*" : ".";
        return out;
    }
    // Touches a node through the screen.
    void tapNode(int mission) {
        // The touch goes to the node's place on the screen and through the normal hit test. The
        // node must therefore be scrolled into view first, and a locked one does not react. The
        // wait after it lets the panel finish sliding in.
        s.h.touch().tap(ZhanYi::instance->nodeOf(mission));
        s.h.advance(0.5);
    }

    // Declared before the screen, so it is destroyed after it. The map tests leave it idle;
    // MissionPanelTest connects to it.
    test_support::GameServer server;
    test_support::ScreenFixture s;
};

// Opens chapter 1 once for each case and compares every listed node with its row: picture, tint,
// number, stars and touch. The cases cover an open, a current and a locked node, each view, and
// the small icons of 103 and 10102.
TEST_F(ZhanYiTest, NodesShowTheirStateByViewAndProgress) {
    struct Row {
        int id;
        const char* picture;
        bool grey;
        const char* number;
        const char* stars;  // "" none
        bool open;
    };
    // One opening of the map: the normal and hard progress, the view, and the nodes to look at.
    // Nodes that a case leaves out are checked only through their total number.
    struct Case {
        const char* name;
        unsigned normal, hard;
        bool hardView;
        std::vector<Row> rows;
    };
    const std::vector<Case> cases = {
        {"normal view at 103",
         103,
         0,
         false,
         {{101, "ui/ZhanYi/iconblue.png", false, "1", "**...", true},
          {102, "ui/ZhanYi/iconblue.png", false, "2", ".....", true},
          {103, "ui/ZhanYi/iconred.png", false, "", "", true},
          {104, "ui/ZhanYi/icongray.png", true, "4", "", false}}},
        {"normal view, the small icon locked",
         102,
         0,
         false,
         {{102, "ui/ZhanYi/iconred.png", false, "", "", true},
          {103, "ui/ZhanYi/iconblue_s.png", true, "3", "", false}}},
        // The hard progress reaches 10103, but only 10101 and 10102 have
        // their twins passed; no node is the red current one.
        {"hard view past the twins",
         103,
         10103,
         true,
         {{10101, "ui/ZhanYi/iconBoss.png", false, "1", "**...", true},
          {10102, "ui/ZhanYi/iconBoss_s.png", false, "2", ".....", true},
          {10103, "ui/ZhanYi/icongray.png", true, "3", "", false}}},
        {"hard view, progress below",
         104,
         10101,
         true,
         {{10101, "ui/ZhanYi/iconBoss.png", false, "1", "", true},
          {10102, "ui/ZhanYi/iconBoss_s.png", true, "2", "", false},
          {10103, "ui/ZhanYi/icongray.png", true, "3", "", false}}},
    };
    // These records stay for all the cases, but they show only where the progress says the stage
    // is won. In the last case the hard progress stands at 10101 itself, so that node shows no
    // stars although its record holds two. 102 and 10102 get no stars here and show five empty
    // ones once passed.
    pve()->createPveData(101)->stars = 2;
    pve()->createPveData(10101)->stars = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress(c.normal, c.hard);
        // The view is a remembered setting of the chapter and must be set before the map opens,
        // since the map builds the nodes of one view only: four in the normal view, three in the
        // hard one.
        pve()->updateChapterStatus(1, c.hardView);
        ZhanYi* map = openMap(1);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getNodes().size(), c.hardView ? 3u : 4u);
        for (const Row& r : c.rows) {
            SCOPED_TRACE(r.id);
            engine::ImageView* node = map->nodeOf(r.id);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->getTextureName(), r.picture);
            EXPECT_EQ(node->getTextureType(), engine::TextureType::Frame);
            // A locked node is tinted grey on top of its picture; white means that the picture is
            // drawn unchanged.
            const engine::Color3 tint =
                r.grey ? engine::Color3{166, 166, 166} : engine::Color3{255, 255, 255};
            EXPECT_EQ(node->getColor(), tint);
            EXPECT_EQ(number(node), r.number);
            EXPECT_EQ(stars(node), r.stars);
            EXPECT_EQ(node->isTouchEnabled(), r.open);
        }
        // The ring indicator stands on the red node only in the normal view.
        engine::ImageView* rings = map->getRings();
        if (c.hardView) {
            // In the hard view the rings may not have been created at all, so a null pointer is as
            // good as a hidden indicator.
            EXPECT_TRUE(rings == nullptr || !rings->isVisible());
        } else {
            ASSERT_NE(rings, nullptr);
            EXPECT_TRUE(rings->isVisible());
            EXPECT_EQ(rings->getPosition(), map->nodeOf(static_cast<int>(c.normal))->getPosition());
            // Half a second in: ring 1 grows and fades, ring 3 still waits.
            engine::Node* first = rings->getChildByTag(1);
            EXPECT_GT(first->getScale(), 0.5f);
            EXPECT_LT(first->getOpacity(), 255);
            EXPECT_EQ(rings->getChildByTag(3)->getScale(), 0.36f);
        }
        // The map is closed and a moment passes before the next case, so that each case gets a map
        // built from its own progress and view.
        map->close();
        s.h.advance(0.1);
    }
}

// Checks the scroll direction and the size of the inner container for a chapter of each direction.
// The widths add up in chapter 1 and the heights in chapter 2, while the other side keeps the size
// of a single picture.
TEST_F(ZhanYiTest, TheThreePicturesLieSideBySideOrStackedWithTheLastAtTheBottom) {
    ZhanYi* map = openMap(1);
    EXPECT_EQ(scroll()->getDirection(), engine::ScrollDirection::Horizontal);
    EXPECT_EQ(scroll()->getInnerContainerSize(), (engine::Size{2400, 716}));
    EXPECT_EQ(map->getMap()->getSize(), (engine::Size{2400, 716}));
    map->close();
    s.h.advance(0.1);

    map = openMap(2);
    EXPECT_EQ(scroll()->getDirection(), engine::ScrollDirection::Vertical);
    EXPECT_EQ(scroll()->getInnerContainerSize(), (engine::Size{1280, 1500}));
    std::vector<std::pair<std::string, float>> parts;
    // The map also holds the nodes and other children, so the background pieces are picked out by
    // their "map/" path. The comparison includes the child order as well as the positions.
    for (engine::EngineObject* child : *map->getMap()->getChildren())
        if (auto* part = dynamic_cast<engine::ImageView*>(child);
            part && part->getTextureName().rfind("map/", 0) == 0)
            parts.emplace_back(part->getTextureName(), part->getPositionY());
    EXPECT_EQ(parts, (std::vector<std::pair<std::string, float>>{
                         {"map/c2_1.png", 1000}, {"map/c2_2.png", 500}, {"map/c2_3.png", 0}}));
}

// Each case opens the map twice. The first opening may leave a remembered mission by touching its
// node, the second passes the case's flag and mission, and then the focused node and the scroll
// position are compared.
TEST_F(ZhanYiTest, TheFocusFlagWinsOverAPostedMissionWhichWinsOverTheRememberedOne) {
    struct Case {
        const char* name;
        bool focus;
        int mission;
        int remembered;  // touched before, 0 none
        int focused;
        float percent;
    };
    // Node x: 101 300, 102 900, 103 1500 (current), 104 2200; inner 2400,
    // view 1280: 300 is within the first half view (0 %), 2200 within the last
    // (100 %), others x / inner.
    const std::vector<Case> cases = {
        {"fresh: the highest open", false, 0, 0, 103, 62.5f},
        {"remembered", false, 0, 102, 102, 37.5f},
        {"posted over remembered", false, 101, 102, 101, 0},
        {"focus over posted", true, 101, 102, 103, 62.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZhanYi* map = openMap(1);
        if (c.remembered) {
            // The first opening focuses 103 and so shows x 700 to 1980, which has 102 at x 900 in
            // view and ready to be touched. The panel is then taken off by clean(), since only the
            // remembered mission is wanted.
            tapNode(c.remembered);
            map->getPanel()->clean();
        }
        map->close();
        s.h.advance(0.1);
        map = openMap(1, c.focus, c.mission);
        // Whatever the map focuses becomes the remembered mission too, so this one value tells
        // which of the three sources won.
        EXPECT_EQ(map->getRememberedMission(), c.focused);
        EXPECT_NEAR(percentX(), c.percent, 0.5f);
        map->close();
        s.h.advance(0.1);
        // Another chapter forgets the remembered mission.
        openMap(3)->close();
        s.h.advance(0.1);
    }
}

// Posts a hard mission, no mission and a normal mission in turn. The view follows the posted
// mission's kind, and without a mission it stays as the last opening left it.
TEST_F(ZhanYiTest, APostedHardMissionSwitchesTheViewAndZeroKeepsIt) {
    progress(104, 10102);
    ZhanYi* map = openMap(1, false, 10102);
    EXPECT_TRUE(pve()->getChapterStatus(1));
    EXPECT_NE(map->nodeOf(10102), nullptr);
    // Nodes of the view that is not shown do not exist, so nodeOf() answers null for them.
    EXPECT_EQ(map->nodeOf(101), nullptr);
    // The circle and hand mark the posted node.
    auto* marker = static_cast<engine::Widget*>(s.find(WindowId::ZhanYi, "scroll_bg/img_circle"));
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->getPosition(), map->nodeOf(10102)->getPosition());
    map->close();
    s.h.advance(0.1);

    map = openMap(1, false, 0);
    EXPECT_TRUE(pve()->getChapterStatus(1));
    EXPECT_FALSE(marker->isVisible());
    map->close();
    s.h.advance(0.1);

    map = openMap(1, false, 102);
    EXPECT_FALSE(pve()->getChapterStatus(1));
    EXPECT_NE(map->nodeOf(101), nullptr);
}

// Runs the two scroll limits of a vertical map and then the case without any room to scroll.
TEST_F(ZhanYiTest, TheVerticalMapScrollsByHeightAndAMapLowerThanTheViewStaysPut) {
    // Node 202 at y 1300 lies past the top's half view: the top; node 201 at
    // y 200 within the bottom's: the bottom.
    progress(203, 0);
    ZhanYi* map = openMap(2, false, 202);
    // The distance the map can travel: its 1500 minus the height of the view. The top of the map
    // is reached when the container stands at minus this value.
    const float room = 1500 - scroll()->getSize().height;
    EXPECT_NEAR(offsetY(), -room, 1.0f);
    // chooseMission() takes a position on the map, not an id, and scrolls there. Here it goes from
    // the top back to the bottom.
    map->chooseMission(map->nodeOf(201)->getPosition());
    s.h.advance(0.5);
    EXPECT_NEAR(offsetY(), 0, 1.0f);
    map->close();
    s.h.advance(0.1);

    // Inner lower than the view: nothing scrolls (no division by zero or
    // less).
    progress(402, 0);
    // The picture of chapter 4 is only 300 high, less than the view, so view and map leave a
    // negative room. The offset is read before and after a request for y 700, beyond the picture,
    // and must not change.
    map = openMap(4, false, 401);
    ASSERT_NE(map->nodeOf(401), nullptr);
    const float still = offsetY();
    map->chooseMission({640, 700});
    s.h.advance(0.5);
    EXPECT_EQ(offsetY(), still);
}

// Goes from the normal view to the hard one and back by touching the toggles. The toggle of the
// shown view is switched off for touch, so a view cannot be chosen again while it is on.
TEST_F(ZhanYiTest, TheTogglesSwitchTheViewAndOnlyTheOtherOneTakesTouch) {
    progress(104, 10102);
    ZhanYi* map = openMap(1);
    auto* normal = static_cast<engine::ImageView*>(s.find(WindowId::ZhanYi, "right/img_normal"));
    auto* boss = static_cast<engine::ImageView*>(s.find(WindowId::ZhanYi, "right/img_boss"));
    // The marked state is a change of picture on the toggle's img_selected child, so the texture
    // name is compared and not the visibility.
    auto selected = [&](engine::ImageView* toggle) {
        return static_cast<engine::ImageView*>(s.h.find(toggle, "img_selected"))->getTextureName();
    };
    EXPECT_FALSE(normal->isTouchEnabled());
    EXPECT_TRUE(boss->isTouchEnabled());
    EXPECT_EQ(selected(normal), "ui/ZhanYi/choose_selected.png");
    EXPECT_EQ(selected(boss), "ui/ZhanYi/choose_normal.png");
    // The light is on the toggle that can still be chosen, not on the selected one.
    EXPECT_TRUE(s.h.find(boss, "light")->isVisible());
    EXPECT_FALSE(s.h.find(normal, "light")->isVisible());

    s.h.touch().tap(boss);
    s.h.advance(0.5);
    EXPECT_TRUE(pve()->getChapterStatus(1));
    EXPECT_EQ(map->getNodes().size(), 3u);
    EXPECT_TRUE(normal->isTouchEnabled());
    EXPECT_FALSE(boss->isTouchEnabled());
    EXPECT_EQ(selected(boss), "ui/ZhanYi/choose_selected.png");
    // The "boss" element stays in the layout in either view; only its opacity changes, 255 in the
    // hard view and 0 in the normal one.
    EXPECT_EQ(s.find(WindowId::ZhanYi, "boss")->getOpacity(), 255);
    // The hard view's fresh focus: the highest open below the hard progress.
    EXPECT_EQ(map->getRememberedMission(), 10101);

    s.h.touch().tap(normal);
    s.h.advance(0.5);
    EXPECT_FALSE(pve()->getChapterStatus(1));
    EXPECT_EQ(map->getNodes().size(), 4u);
    EXPECT_EQ(s.find(WindowId::ZhanYi, "boss")->getOpacity(), 0);
}

// Follows the panel from a node's touch to the back button. 102 is the stage to use because its
// description has a text, and its node is in view when the map focuses 103.
TEST_F(ZhanYiTest, ANodeTouchFillsAndSlidesInThePanel) {
    ZhanYi* map = openMap(1);
    tapNode(102);
    EXPECT_EQ(map->getChosenMission(), 102);
    EXPECT_EQ(map->getPanel()->getMission(), 102);
    engine::Layout* panel = map->getPanel()->getRoot();
    // The panel is attached to the map's root, beside the scroll view and not inside it, so it
    // does not move with the map.
    EXPECT_EQ(panel->getParent(), map->getRoot());
    EXPECT_EQ(static_cast<engine::Text*>(s.h.find(panel, "bg/txt_des"))->getStringValue(),
              "The bridge");
    EXPECT_EQ(static_cast<engine::Text*>(s.h.find(panel, "bg/txt_energy"))->getStringValue(), "5");
    // A locked node takes no touch.
    s.h.touch().tap(map->nodeOf(104));
    s.h.advance(0.5);
    // The choice stays at 102, since the touch on the locked 104 chose nothing.
    EXPECT_EQ(map->getChosenMission(), 102);

    s.h.touch().tap(static_cast<engine::Widget*>(s.h.find(panel, "bg/btn_back")));
    s.h.advance(0.5);
    // The layout is read after it left the window. Backing out removes it from its parent only,
    // and its BeiZhan still holds it for the next touch on a node.
    EXPECT_EQ(panel->getParent(), nullptr);
}

// Stage 101 costs 5 energy and the player has 2. The offer's answer is called by hand twice, first
// with the energy still short and then with enough, to show that the start checks the energy again
// each time.
TEST_F(ZhanYiTest, StartingWithoutEnoughEnergyOffersEnergyAndGoesOnOnceBought) {
    energy(2);
    // 101 is posted because a fresh map would focus 103 and show x 700 to 1980, which leaves the
    // node at x 300 off the screen.
    ZhanYi* map = openMap(1, false, 101);  // in view
    tapNode(101);
    engine::Layout* panel = map->getPanel()->getRoot();
    s.h.touch().tap(static_cast<engine::Widget*>(s.h.find(panel, "bg/btn_start")));
    s.h.advance(0.2);
    ASSERT_TRUE(s.windows->isOpen(WindowId::AlertBuy));
    auto* offer = static_cast<AlertBuy*>(s.window(WindowId::AlertBuy));
    ASSERT_TRUE(offer->lastArguments().has_value());
    // The arguments are copied out of the window, so the target and callback can still be used
    // after the offer has closed. The tests call them in place of the player's answer.
    const auto [kind, count, flag, target, callback] = *offer->lastArguments();
    // The first argument names what is offered: 1 is energy, as here, 2 is raid coupons and 4 is a
    // boss reset. Energy comes with count 0, and the answer goes to the map, because the map made
    // the start.
    EXPECT_EQ(std::tuple(kind, count, flag, target), std::tuple(1, 0, true, map));
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanYi));

    // Bought, but still short: the toast.
    (target->*callback)(true);
    s.h.frame();
    auto* toast = ui::window::Notification::instance;
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(s.windows->isOpen(WindowId::Notification));
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanYi));
    // A purchase that does not cover the cost keeps the map open and posts nothing to the
    // preparation.
    EXPECT_TRUE(Prewar::posted.empty());

    // With enough energy the same answer leads on: the success banner shows, the preparation gets
    // its one post and the map closes.
    energy(50);
    (target->*callback)(true);
    s.h.frame();
    ASSERT_EQ(Prewar::posted.size(), 1u);
    EXPECT_TRUE(s.windows->isOpen(WindowId::SucceedAlert));
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhanYi));
}

// Starts stage 102 twice. The first start stops at the story and goes on when the story reports
// its end; the second skips the story. The records that reach the preparation are compared for
// both.
TEST_F(ZhanYiTest, AnUnseenStoryPlaysOnceThenThePreparationGetsTheMapsRecord) {
    energy(50);
    // Both the flag and a mission are passed so that they can be recognised in the record later.
    // The flag wins, so the map focuses 103 and 102 is in view.
    ZhanYi* map = openMap(1, true, 101);
    tapNode(102);
    s.h.touch().tap(
        static_cast<engine::Widget*>(s.h.find(map->getPanel()->getRoot(), "bg/btn_start")));
    s.h.advance(0.2);
    ASSERT_TRUE(s.windows->isOpen(WindowId::DuiHua));
    auto* story = static_cast<Story*>(s.window(WindowId::DuiHua));
    const auto [mission, part, target, done] = *story->lastArguments();
    EXPECT_EQ(std::pair(mission, part), std::pair(102, 1));
    // The story counts as seen as soon as it opens, before it is played to the end. The
    // preparation, in contrast, waits for the callback.
    EXPECT_TRUE(pve()->getPveDataById(102)->dialogue1Shown);
    EXPECT_TRUE(Prewar::posted.empty());
    (target->*done)();
    s.h.frame();
    ASSERT_EQ(Prewar::posted.size(), 1u);
    // gameId is the stage being started, while missionId and focusCurrent are the arguments the
    // map itself was opened with (101 and true). They are carried along unchanged and must not be
    // mixed up with the chosen stage.
    const ui::PrewarData& p = Prewar::posted.back();
    EXPECT_EQ(std::tuple(p.chapterId, p.gameId, p.planChoosed, p.winType, p.battleType,
                         p.returnTarget, p.missionId, p.focusCurrent),
              std::tuple(1, 102, 1, 1, 1, 2, 101, true));
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhanYi));

    // Seen now: the second start goes straight on.
    s.windows->close(WindowId::DuiHua);
    map = openMap(1);
    tapNode(102);
    s.h.touch().tap(
        static_cast<engine::Widget*>(s.h.find(map->getPanel()->getRoot(), "bg/btn_start")));
    s.h.advance(0.2);
    EXPECT_EQ(Prewar::posted.size(), 2u);
    // The map was reopened without a mission, so the record now carries 0 and not the 101 of the
    // first opening.
    EXPECT_EQ(Prewar::posted.back().missionId, 0);
}

// With no level-up pending, the close button leads back to the main panel with the chapter list on
// top, and the list is given the chapter just left.
TEST_F(ZhanYiTest, ClosingTheMapOpensTheMainPanelAndTheChapterList) {
    openMap(1);
    s.takeEvents();
    s.h.touch().tap(static_cast<engine::Widget*>(s.find(WindowId::ZhanYi, "btn_close")));
    s.h.frame();
    EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
    ASSERT_TRUE(s.windows->isOpen(WindowId::ZhanYiLieBiao));
    EXPECT_EQ(static_cast<ChapterList*>(s.window(WindowId::ZhanYiLieBiao))->lastArguments(),
              std::tuple<int>{1});
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhanYi));
}

// The first win of a stage that unlocks a tank: the map shows the unlock
// (window 48 with the tank) when it is entered next, and only that once.
class MapUnlockTest : public ZhanYiTest {
protected:
    using Unlocked = ui::window::PendingWindow<WindowId::JieSuoChengGong, int>;
    using Result = ui::window::PendingWindow<WindowId::JieSuan, battlefield::_BattleMap*,
                                             PveOverData, int, bool>;
    // The two extra windows are registered before the base set-up opens the screen, in the same
    // order as the base class does it.
    void SetUp() override {
        ui::WindowManager::registerWindow<Unlocked>();
        ui::WindowManager::registerWindow<Result>();
        ASSERT_NO_FATAL_FAILURE(ZhanYiTest::SetUp());
    }
};

TEST_F(MapUnlockTest, EnteringAfterAFirstWinThatUnlockedATankShowsTheUnlockOnce) {
    // The record of 104 is created without stars, so the result that follows is its first win.
    // Only a first win unlocks the tank.
    pve()->createPveData(104);
    net::protocol::game::OnPveOver won;
    won.reward->stageId = 104;
    won.reward->stars = 3;
    // The result is handed directly to the manager and no connection is needed. It opens the
    // result window at once but keeps the unlock for the next entry into the map.
    pve()->onServerPveOver(won.reward);
    ASSERT_TRUE(s.windows->isOpen(WindowId::JieSuan));
    s.windows->closeAll();
    s.h.advance(1);
    // The wait and this check show that the unlock does not appear by itself when the result
    // window goes away.
    ASSERT_FALSE(s.windows->isOpen(WindowId::JieSuoChengGong));

    openMap(1);
    ASSERT_TRUE(s.windows->isOpen(WindowId::JieSuoChengGong));
    // 2001 is the tank from cell 29 of stage 104.
    EXPECT_EQ(static_cast<Unlocked*>(s.window(WindowId::JieSuoChengGong))->lastArguments(),
              std::tuple<int>{2001});
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanYi));

    s.windows->closeAll();
    s.h.advance(1);
    openMap(1);
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanYi));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieSuoChengGong)) << "the unlock is shown once";
}

// Chapter 9 has no row in the chapter table. The window still opens, but without a map picture or
// nodes, and starting must cope with having no chosen stage.
TEST_F(ZhanYiTest, AChapterWithoutItsRowOpensEmpty) {
    ZhanYi* map = openMap(9);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanYi));
    EXPECT_TRUE(map->getNodes().empty());
    EXPECT_EQ(map->getMap(), nullptr);
    map->startGame();  // nothing chosen: nothing happens
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanYi));
}

// ---- level-ups and the tutorial on entering the map ----

// Level 2 opens the shop; tutorial step 10 belongs to the main panel, step 11
// (kind 0) to the map.
test_support::ScreenOptions levelUpOptions() {
    test_support::ScreenOptions o = options();
    o.texts.emplace_back("NewFunction", "Something new opened");
    // Two tutorial steps: 10 on window 13 and 11 on window 15, the map. The step a test sets
    // decides what happens on entering: 10 lets a level-up ask its question, 11 stops the map from
    // scrolling, and an id without a row, such as 99, asks nothing.
    o.data.emplace_back("config/GuideCfg.txt",
                        test_support::guideTableText({{.id = 10, .type = 2, .window = 13},
                                                      {.id = 11, .type = 0, .window = 15}}));
    o.data.emplace_back("config/ExperienceCfg.txt", test_support::plainTable(4, {"1\t100\t1\t1"}));
    // Appended to the shared ini text, which must end in a line break or the first key here would
    // run into the last value before it.
    o.ini +=
        "GuideCfg=config/GuideCfg.txt\nExperienceCfg=config/ExperienceCfg.txt\nMaxLevel=5\n"
        "ShopUnlock=2\n";
    return o;
}

// Adds level-ups and tutorial steps to the map. The question and the main panel are replaced by
// windows that keep the arguments they were opened with, so a test can read them and answer.
class MapLevelUpTest : public ZhanYiTest {
protected:
    using Confirm = ui::window::PendingWindow<WindowId::Alert, const char*, int,
                                              engine::EngineObject*, engine::BoolHandler>;
    using MainPanel = ui::window::PendingWindow<WindowId::MainPanel>;

    MapLevelUpTest() : ZhanYiTest(levelUpOptions()) {}
    void SetUp() override {
        ui::WindowManager::registerWindow<Confirm>();
        ui::WindowManager::registerWindow<MainPanel>();
        ASSERT_NO_FATAL_FAILURE(ZhanYiTest::SetUp());
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        // The two additional tables can be loaded only after the base set-up, which opens the
        // screen. The tutorial then starts at step 10, the step with a row that does not belong to
        // the map.
        ASSERT_TRUE(config->loadGuideCfg());
        ASSERT_TRUE(config->loadExperienceCfg());
        game().setGuide(10);
    }
    // One level up, which unlocks the shop.
    static void levelUp() {
        // 150 experience takes the player from level 1 to level 2, the level at which ShopUnlock=2
        // opens the shop. The level is set first so that a second call in the same test works as
        // well. The asserts return only from this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        game().setLevel(1);
        game::role::RoleManager::getInstance()->addExperience(150);
        ASSERT_TRUE(game::role::RoleManager::getInstance()->isShowUpgrade());
        ASSERT_EQ(game::role::RoleManager::getInstance()->getUnlockFunctionTotal(), "ShopUnlock");
    }
};

// The level-up happens before the map opens, so the map finds it on entering and asks. Answering
// yes closes the map and leads to the main panel.
TEST_F(MapLevelUpTest, ALevelUpThatOpenedFunctionsAsksOnEnterAndTheAnswerGoesToTheMainPanel) {
    ASSERT_NO_FATAL_FAILURE(levelUp());
    openMap(1);
    ASSERT_TRUE(s.windows->isOpen(WindowId::Alert));
    const auto [question, kind, target, answer] =
        *static_cast<Confirm*>(s.window(WindowId::Alert))->lastArguments();
    EXPECT_EQ(question, "Something new opened");
    EXPECT_EQ(kind, 1);
    (target->*answer)(true);
    s.h.frame();
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhanYi));
    EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
}

// The question needs both a newly opened function and a tutorial row. Each half of the test takes
// away one of the two and expects no question.
TEST_F(MapLevelUpTest, WithoutATutorialRowOrNewFunctionsNothingIsAsked) {
    // No function opened by the level.
    game().setLevel(2);
    game::role::RoleManager::getInstance()->addExperience(150);
    openMap(1);
    EXPECT_FALSE(s.windows->isOpen(WindowId::Alert));
    s.windows->closeAll();
    s.h.advance(1);
    // Functions opened, but the tutorial has no row.
    ASSERT_NO_FATAL_FAILURE(levelUp());
    // Step 99 is in neither row of the tutorial table.
    game().setGuide(99);
    openMap(1);
    EXPECT_FALSE(s.windows->isOpen(WindowId::Alert));
}

TEST_F(MapLevelUpTest, ClosingTheMapWithALevelUpPendingOpensOnlyTheMainPanel) {
    // The map must open before the level-up. The other way round it would ask its question on
    // entering, and the close button would not be what handles the level-up.
    openMap(1);
    ASSERT_NO_FATAL_FAILURE(levelUp());
    s.h.touch().tap(s.find(WindowId::ZhanYi, "btn_close"));
    s.h.advance(0.5);
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhanYi));
    EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
    // Without a level-up the same button would open the chapter list too.
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhanYiLieBiao));
}

// Step 11 is of type 0 and belongs to window 15, so the map stays still while it runs. The second
// opening with step 10 shows that the lock is not carried over.
TEST_F(MapLevelUpTest, AKindZeroTutorialStepOfTheMapKeepsItFromScrolling) {
    game().setGuide(11);
    openMap(1);
    EXPECT_FALSE(scroll()->isTouchEnabled());
    s.windows->closeAll();
    s.h.advance(1);
    game().setGuide(10);
    openMap(1);
    EXPECT_TRUE(scroll()->isTouchEnabled());
}

// ---- the mission panel's raids and boss attempts ----

struct BeiZhanSlot {
    // What one drop slot of the panel should show: whether it is there at all, how many item icons
    // it holds, and whether holding it can bring up a tooltip.
    bool visible;
    int icons;
    bool touch;
};
using BeiZhanSlots = std::vector<BeiZhanSlot>;

// Tests of the mission panel against a real connection to the local test server, so that the raids
// sent can be read back as frames. The set-up gives enough of everything for a raid, and a test
// then takes away just the part it is about.
class MissionPanelTest : public ZhanYiTest {
protected:
    explicit MissionPanelTest(const std::string& couponCost = "10")
        : ZhanYiTest(options(couponCost)) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ZhanYiTest::SetUp());
        ASSERT_TRUE(server.listening());
        // connect() only begins the connection. The client is pumped until it reports open, and
        // then the server is asked for its side too; without both, the first raid could be sent
        // before there is a peer to record it.
        ASSERT_TRUE(net::GameClient::getInstance()->connect("127.0.0.1", server.port()));
        ASSERT_TRUE(
            test_support::pumpClientUntil([] { return net::GameClient::getInstance()->isOpen(); }));
        ASSERT_TRUE(server.waitForConnections(1));
        // 101 to 103 are won in the normal view and 10101 and 10102 in the hard one, so the stages
        // the panel tests open can all be chosen.
        progress(104, 10103);
        energy(50);
        vip(1);
        coupons(5);
        // Stage 101 has been won with three stars, so its raid area is shown.
        pve()->createPveData(101)->stars = 3;
    }
    // The level is set the way the server sends it, through an update of the role data.
    static void vip(int level) {
        net::protocol::game::VipData v;
        v.vipLevel = level;
        game::role::RoleManager::getInstance()->update(v);
    }
    static void coupons(int n) {
        // An update replaces the number held and does not add to it: after the 5 of the set-up,
        // coupons(3) leaves 3, so a raid of 5 runs is 2 short.
        net::protocol::game::BagData bag;
        auto stuff = net::protocol::makeRecord<net::protocol::game::StuffData>();
        stuff->id = kCoupon;
        stuff->num = n;
        bag.expend.push_back(stuff);
        game::bag::BagManager::getInstance()->update(bag);
    }
    // The map on the mission, its panel filled and shown.
    engine::Layout* panelOn(int mission) {
        // The mission is posted as well as touched, because posting it scrolls its node into view
        // and the touch needs it on the screen.
        ZhanYi* map = openMap(1, false, mission);
        tapNode(mission);
        EXPECT_EQ(map->getPanel()->getMission(), mission);
        return map->getPanel()->getRoot();
    }
    template <class T = engine::Widget>
    T* part(const char* path) {
        // The path starts at the panel's root and the cast is unchecked, so T must be the class
        // the layout really has at that path.
        return static_cast<T*>(s.h.find(ZhanYi::instance->getPanel()->getRoot(), path));
    }
    void tap(const char* path) {
        // One frame only, so that the window a button opens can be checked before anything fades
        // or times out.
        s.h.touch().tap(part(path));
        s.h.frame();
    }
    // The raids the server received: (stage, runs).
    std::vector<std::pair<int, int>> raidsSent() {
        // Reads the frames recorded since the connection began and does not use them up. The
        // result grows during a test, so callers compare against the whole list or an earlier
        // size.
        std::vector<std::pair<int, int>> out;
        for (const auto& m : test_support::receivedFrames<net::protocol::game::SendRaid>(server))
            out.emplace_back(m->stageId, m->count);
        return out;
    }
    // After n raids have arrived (false after 5 s): frames keep their order,
    // so a raid sent later shows that none came between.
    bool raidsArrived(size_t n) {
        // Pumps the client while waiting, because the frames leave only when it runs.
        return test_support::pumpClientUntil([&] { return raidsSent().size() >= n; });
    }
    // Nothing was sent since `before` raids: a raid sent now arrives next.
    void expectNoneSentSince(size_t before) {
        // Proving that nothing was sent needs something that surely arrives. Coupons and energy
        // are refilled so that the probe raid cannot be refused; frames arrive in order, so an
        // unwanted raid would arrive before it and make the count larger than before + 1.
        coupons(5);
        energy(50);
        ASSERT_EQ(pve()->raid(101, 1, false), game::pve::PveManager::RAID_SENT);
        ASSERT_TRUE(raidsArrived(before + 1));
        EXPECT_EQ(raidsSent().size(), before + 1);
    }
    std::string toastText() {
        // A toast that is not open gives "", so an expected "" means that no toast was shown.
        if (!s.windows->isOpen(WindowId::Notification)) return "";
        return static_cast<engine::Text*>(
                   s.find(WindowId::Notification, "img_background/txt_Content"))
            ->getStringValue();
    }
    AlertBuy* offer() {
        return s.windows->isOpen(WindowId::AlertBuy)
                   ? static_cast<AlertBuy*>(s.window(WindowId::AlertBuy))
                   : nullptr;
    }
};

// Taps a raid button under five conditions, each with one answer: the raid is sent, or an offer or
// a toast says what is missing. Stage 101 costs 5 energy and one coupon for each run.
TEST_F(MissionPanelTest, EveryRaidAnswerHasItsToastOfferOrSpinner) {
    struct Case {
        const char* name;
        const char* button;
        unsigned energy;
        int vip;
        int coupons;
        const char* toast;
        int offerKind;   // AlertBuy's kind, 0 none
        int offerCount;  // its count
        bool sent;       // spinner, panel gone, one frame
    };
    // The numbers behind the rows: one run needs 5 energy, so 2 is short; five runs need 25, which
    // 50 covers. With 3 coupons for 5 runs, the offer is of kind 2 with a count of 5 - 3 = 2.
    const std::vector<Case> cases = {
        {"once", "bg/img_raid/btn_raid", 50, 1, 5, "", 0, 0, true},
        {"five", "bg/img_raid/btn_raidMax", 50, 1, 5, "", 0, 0, true},
        {"energy short", "bg/img_raid/btn_raid", 2, 1, 5, "", 1, 0, false},
        {"several without VIP", "bg/img_raid/btn_raidMax", 50, 0, 5, "VIP only", 0, 0, false},
        {"two coupons missing", "bg/img_raid/btn_raidMax", 50, 1, 3, "", 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        energy(c.energy);
        vip(c.vip);
        coupons(c.coupons);
        engine::Layout* panel = panelOn(101);
        tap(c.button);
        EXPECT_EQ(toastText(), c.toast);
        AlertBuy* buy = offer();
        EXPECT_EQ(buy != nullptr, c.offerKind != 0);
        // The pointer is tested too, since the EXPECT above does not stop the test when the offer
        // is missing.
        if (buy && c.offerKind) {
            const auto [kind, count, flag, target, callback] = *buy->lastArguments();
            EXPECT_EQ(std::tuple(kind, count, flag), std::tuple(c.offerKind, c.offerCount, true));
            // A raid's offer answers to the panel, whereas the offer made by the start button
            // answers to the map.
            EXPECT_EQ(target, ZhanYi::instance->getPanel());
        }
        EXPECT_EQ(s.windows->isOpen(WindowId::JiaZai), c.sent);
        // A sent raid takes the panel away and shows the spinner; after a refusal the panel stays
        // for another try.
        EXPECT_EQ(panel->getParent() == nullptr, c.sent);
        s.windows->closeAll();
        // Three seconds let the toast and the closed windows go, so that the next case does not
        // read the text of this one.
        s.h.advance(3);
    }
    // The two sent, in order, and nothing from the others.
    ASSERT_TRUE(raidsArrived(2));
    test_support::pumpClientUntil([] { return true; });
    // The list holds exactly the two raids, so the three refused cases sent none.
    EXPECT_EQ(raidsSent(), (std::vector<std::pair<int, int>>{{101, 1}, {101, 5}}));
}

// The offer remembers how many runs were asked for. Its answer repeats the raid with cash paying
// for the missing coupons, first without enough cash and then with exactly enough.
TEST_F(MissionPanelTest, TheCouponOfferRetriesTheSameRunsWithCash) {
    coupons(3);
    engine::Layout* panel = panelOn(101);
    tap("bg/img_raid/btn_raidMax");
    AlertBuy* buy = offer();
    ASSERT_NE(buy, nullptr);
    const auto [kind, count, flag, target, callback] = *buy->lastArguments();
    // No cash: the toast, nothing sent, the panel stays.
    (target->*callback)(true);
    s.h.frame();
    EXPECT_EQ(toastText(), "Not enough cash");
    EXPECT_NE(panel->getParent(), nullptr);

    // Exactly the price: 2 missing coupons at 10 cash each.
    game().addCash(20);
    (target->*callback)(true);
    s.h.frame();
    ASSERT_TRUE(raidsArrived(1));
    // Still five runs, not the three that the held coupons would cover.
    EXPECT_EQ(raidsSent(), (std::vector<std::pair<int, int>>{{101, 5}}));
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_EQ(panel->getParent(), nullptr);
}

// After buying energy from a raid the player gets the success banner and has to press the raid
// button again, unlike the coupon offer, which raids by itself.
TEST_F(MissionPanelTest, TheEnergyOfferShowsTheBannerAndDoesNotRaid) {
    energy(2);
    panelOn(101);
    tap("bg/img_raid/btn_raid");
    AlertBuy* buy = offer();
    ASSERT_NE(buy, nullptr);
    const auto [kind, count, flag, target, callback] = *buy->lastArguments();
    // The purchase is imitated by raising the energy before the answer is called.
    energy(50);
    (target->*callback)(true);
    s.h.frame();
    EXPECT_TRUE(s.windows->isOpen(WindowId::SucceedAlert));
    expectNoneSentSince(0);
}

// Stage 102 has no stars, so it cannot be raided. The two buttons must refuse touch as well as
// being hidden with their area. The attempts counter is for boss stages and stays away from a
// normal one.
TEST_F(MissionPanelTest, ANeverWonMissionHidesTheRaidArea) {
    panelOn(102);
    EXPECT_FALSE(part("bg/img_raid")->isVisible());
    EXPECT_FALSE(part("bg/img_raid/btn_raid")->isTouchEnabled());
    EXPECT_FALSE(part("bg/img_raid/btn_raidMax")->isTouchEnabled());
    EXPECT_FALSE(part("bg/img_bossNumBg")->isVisible());
}

TEST_F(MissionPanelTest, BossAttemptsSetTheRaidButtonsCountAndResetOffer) {
    struct Case {
        int tries;
        const char* count;
        bool red;
        const char* maxRuns;
        bool once, several, reset;
    };
    // Three attempts are allowed. With 2 left, the large raid is cut to 2 runs. With 1 left it is
    // switched off, since it would equal the single raid, and its label falls back to 3. With none
    // left, both raids are off, the count turns red and only the reset takes touch.
    const std::vector<Case> cases = {
        {2, "2/3", false, "2", true, true, false},
        {1, "1/3", false, "3", true, false, false},
        {0, "0/3", true, "3", false, false, true},
    };
    pve()->createPveData(10101)->stars = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tries);
        pve()->createPveData(10101)->bossTimes = c.tries;
        panelOn(10101);
        EXPECT_TRUE(part("bg/img_bossNumBg")->isVisible());
        auto* count = part<engine::BitmapText>("bg/img_bossNumBg/font_num");
        EXPECT_EQ(count->getStringValue(), c.count);
        const engine::Color3 colour =
            c.red ? engine::Color3{255, 0, 0} : engine::Color3{255, 255, 255};
        EXPECT_EQ(count->getColor(), colour);
        EXPECT_EQ(part<engine::Text>("bg/img_raid/btn_raidMax/txt_max")->getStringValue(),
                  c.maxRuns);
        EXPECT_EQ(part("bg/img_raid/btn_raid")->isTouchEnabled(), c.once);
        EXPECT_EQ(part("bg/img_raid/btn_raidMax")->isTouchEnabled(), c.several);
        EXPECT_EQ(part("bg/img_bossNumBg/btn_reset")->isTouchEnabled(), c.reset);
        EXPECT_EQ(part<engine::Text>("bg/txt_energy")->getStringValue(), "8");
        // The hard stage shares the title picture of its normal twin: 10101 - 10000 = 101.
        EXPECT_EQ(part<engine::ImageView>("bg/img_title")->getTextureName(),
                  "ui/icon/gameTitle/101.png");
        if (c.reset) {
            // Start leads to the reset offer; its answer refills the panel.
            tap("bg/btn_start");
            AlertBuy* buy = offer();
            ASSERT_NE(buy, nullptr);
            // For a boss reset the second argument is the stage and not a count.
            const auto [kind, mission, flag, target, callback] = *buy->lastArguments();
            EXPECT_EQ(std::tuple(kind, mission, flag), std::tuple(4, 10101, true));
            EXPECT_TRUE(Prewar::posted.empty());
            // The attempts are refilled in the record before the answer is called; the panel then
            // reads them from there and shows "3/3" in the same label.
            pve()->createPveData(10101)->bossTimes = 3;
            (target->*callback)(true);
            s.h.frame();
            EXPECT_EQ(toastText(), "Reset done");
            EXPECT_EQ(count->getStringValue(), "3/3");
            EXPECT_TRUE(part("bg/img_raid/btn_raidMax")->isTouchEnabled());
        }
        s.windows->closeAll();
        s.h.advance(3);
    }
}

// Checks the three drop slots after the first fill, after a refill and after backing out. Icons
// are children added to the slots, so a fill must first remove those of the one before.
TEST_F(MissionPanelTest, DropsFillTheirSlotsOnceAndAnItemWithoutItsRowLeavesItsSlotEmpty) {
    engine::Layout* panel = panelOn(101);
    // Counts the icons by class, as a slot may have other children as well.
    auto icons = [&](int k) {
        int n = 0;
        for (engine::EngineObject* child :
             *ZhanYi::instance->getPanel()->getDropSlot(k)->getChildren())
            n += dynamic_cast<ui::controls::ToolItemIcon*>(child) != nullptr;
        return n;
    };
    // The first slot is the coupon. The second drop has no row: its slot is visible but has no
    // icon and takes no touch, as there is nothing for a tooltip. There is no third drop, so the
    // last slot is hidden.
    BeiZhanSlots expected = {{true, 1, true}, {true, 0, false}, {false, 0, false}};
    auto check = [&] {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            engine::Widget* slot = ZhanYi::instance->getPanel()->getDropSlot(k);
            EXPECT_EQ(slot->isVisible(), expected[k].visible);
            EXPECT_EQ(icons(k), expected[k].icons);
            EXPECT_EQ(slot->isTouchEnabled(), expected[k].touch);
        }
    };
    check();
    // A refill, as after a boss reset, shows each drop once.
    ZhanYi::instance->getPanel()->updateInfo(101);
    check();
    // Backing out takes the icons away with the panel.
    tap("bg/btn_back");
    s.h.advance(0.3);
    EXPECT_EQ(panel->getParent(), nullptr);
    // The slots can still be read here because the panel is only detached, not destroyed.
    EXPECT_EQ(icons(0), 0);
}

// Starts stage 102 twice and counts the frames that report the story. Only the first run shows the
// story and sends one.
TEST_F(MissionPanelTest, TheFirstStartOfAStageWithAStoryTellsTheServerOnce) {
    // Collects the reports as pairs of stage and kind, from the beginning of the connection.
    auto chats = [&] {
        std::vector<std::pair<int, int>> out;
        for (const auto& m : test_support::receivedFrames<net::protocol::game::SendPveChat>(server))
            out.emplace_back(m->stageId, m->kind);
        return out;
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        panelOn(102);
        tap("bg/btn_start");
        s.h.advance(0.2);
        EXPECT_EQ(s.windows->isOpen(WindowId::DuiHua), run == 0);
        s.windows->closeAll();
        s.h.advance(1);
    }
    // A raid sent now arrives after any chat frame, so none is still on its way.
    ASSERT_NO_FATAL_FAILURE(expectNoneSentSince(0));
    // One report in total: stage 102 and kind 1, the same two numbers the story window is opened
    // with.
    EXPECT_EQ(chats(), (std::vector<std::pair<int, int>>{{102, 1}}));
}

// Compares the rewards and the row of enemy tanks of stage 101, fills the panel again, and then
// switches to 102, which has neither tanks nor full rewards.
TEST_F(MissionPanelTest, TheRewardsAndTheEnemyTanksWithARowAndALevelAreShown) {
    panelOn(101);
    ui::window::BeiZhan* panel = ZhanYi::instance->getPanel();
    auto* exp = part<engine::Text>("bg/img_exp/num");
    auto* coins = part<engine::Text>("bg/img_coin/num");
    EXPECT_EQ(exp->getStringValue(), "70");
    EXPECT_EQ(coins->getStringValue(), "55");
    EXPECT_EQ(exp->getColor(), (engine::Color3{96, 175, 241}));
    EXPECT_EQ(part("bg/img_coin/txtadd")->getColor(), (engine::Color3{183, 200, 183}));

    struct Button {
        // What a tank button should look like: its picture, the frame around it, its level text
        // and its place in the row.
        std::string picture;
        std::string frame;
        std::string level;
        float x;
    };
    // Tanks without a row or with level 0 leave their places empty, so the second button stands at
    // 100 + 3 * 190 = 670 and not at 290. 2001 may appear twice, with levels 3 and 1; the buttons
    // follow the list and are not merged by id.
    const std::vector<Button> expected = {
        {"ui/tank_2001.png", "ui/common/tankbg_0003.png", "3", 100},
        {"ui/tank_2003.png", "ui/icon/tankBorder/tankBorder_unlock4.png", "5", 670},
        {"ui/tank_2001.png", "ui/common/tankbg_0003.png", "1", 860}};
    auto check = [&] {
        auto* scroll = part<engine::ScrollView>("bg/scroll_tank");
        EXPECT_EQ(scroll->getInnerContainerSize().width, 1000);
        EXPECT_TRUE(part("bg/img_left")->isVisible());
        // Inside a lambda the ASSERT leaves only the lambda. That is enough to protect the
        // indexing below, but the test itself goes on.
        ASSERT_EQ(panel->getTankButtons().size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE(k);
            engine::ImageView* button = panel->getTankButtons()[k].get();
            EXPECT_EQ(button->getParent(), scroll->getInnerContainer());
            EXPECT_EQ(button->getTextureName(), expected[k].picture);
            EXPECT_EQ(button->getPosition(), (engine::Point{expected[k].x, 55}));
            EXPECT_FLOAT_EQ(button->getScale(), 0.85f);
            std::vector<std::string> pictures, labels;
            for (engine::EngineObject* child : *button->getChildren()) {
                if (auto* image = dynamic_cast<engine::ImageView*>(child))
                    pictures.push_back(image->getTextureName());
                if (auto* label = dynamic_cast<engine::Text*>(child))
                    if (label->isVisible()) labels.push_back(label->getStringValue());
            }
            // The frame must be the first image child. The level is looked for among the visible
            // texts, since a button may carry others.
            EXPECT_EQ(pictures.front(), expected[k].frame);
            EXPECT_NE(std::find(labels.begin(), labels.end(), expected[k].level), labels.end());
        }
        // Counts the children themselves, so a button left over from an earlier fill is found even
        // if it is no longer in getTankButtons().
        EXPECT_EQ(scroll->getInnerContainer()->getChildrenCount(), expected.size());
    };
    check();
    // A refill, as after a boss reset, shows each tank once.
    panel->updateInfo(101);
    check();

    // Short reward lists show 0; no tanks, no arrow.
    panel->updateInfo(102);
    EXPECT_EQ(exp->getStringValue(), "0");
    EXPECT_EQ(coins->getStringValue(), "0");
    EXPECT_TRUE(panel->getTankButtons().empty());
    EXPECT_FALSE(part("bg/img_left")->isVisible());
}

// Holds a finger on a drop and then on a general, and checks where each tooltip stands, what it
// says and when it goes away.
TEST_F(MissionPanelTest, HoldingADropOrAGeneralShowsItsTooltipUntilTheTouchEnds) {
    panelOn(101);
    ui::window::BeiZhan* panel = ZhanYi::instance->getPanel();
    auto* toolTip = part("bg/bg_tool");
    auto* generalTip = part("bg/bg_general");
    EXPECT_FALSE(toolTip->isVisible());
    EXPECT_FALSE(generalTip->isVisible());

    engine::Widget* drop = panel->getDropSlot(0);
    // The touch point is the middle of the slot, converted from the slot's own coordinates to the
    // screen's.
    s.h.touch().down(
        drop->convertToWorldSpace({drop->getSize().width / 2, drop->getSize().height / 2}));
    s.h.frame();
    EXPECT_TRUE(toolTip->isVisible());
    EXPECT_EQ(toolTip->getPosition(),
              (engine::Point{drop->getPositionX(), drop->getPositionY() + 50}));
    // After one frame the tooltip is visible but still growing; 0.2 seconds later it has its full
    // size.
    EXPECT_LT(toolTip->getScale(), 1.0f);
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(toolTip->getScale(), 1.0f);
    EXPECT_EQ(part<engine::Text>("bg/bg_tool/txt_name")->getStringValue(), "Raid coupon");
    EXPECT_EQ(part<engine::Text>("bg/bg_tool/txt_des")->getStringValue(), "Skips a fight");
    // The 7 comes from the item's row in ToolCfg, not from the drop entry of the stage.
    EXPECT_EQ(part<engine::Text>("bg/bg_tool/num")->getStringValue(), "7");
    EXPECT_GT(part("bg/bg_tool/bg/icon_item")->getChildrenCount(), 0u);
    s.h.touch().up(
        drop->convertToWorldSpace({drop->getSize().width / 2, drop->getSize().height / 2}));
    s.h.frame();
    EXPECT_FALSE(toolTip->isVisible());

    engine::Widget* general = panel->getGeneralSlot(0);
    engine::Widget* layer = part("bg/layer_general");
    const engine::Point centre =
        general->convertToWorldSpace({general->getSize().width / 2, general->getSize().height / 2});
    s.h.touch().down(centre);
    s.h.advance(0.2);
    EXPECT_TRUE(generalTip->isVisible());
    // The general's slot lies inside a layer while the tooltip lies beside that layer, so the
    // layer's position is added. The drop's tooltip above needs no such step.
    EXPECT_EQ(generalTip->getPosition(),
              (engine::Point{general->getPositionX() + layer->getPositionX(),
                             general->getPositionY() + 65 + layer->getPositionY()}));
    EXPECT_EQ(part<engine::Text>("bg/bg_general/txt_name")->getStringValue(), "Anna");
    // The skill's text, cut to its first two pieces.
    EXPECT_EQ(part<engine::Text>("bg/bg_general/txt_des")->getStringValue(), "Hits hardtwice");
    // The border follows the general's quality, which is 2 in the table.
    EXPECT_EQ(part<engine::ImageView>("bg/bg_general/bg/border")->getTextureName(),
              "ui/common/mini_borderWar_2.png");
    EXPECT_EQ(part<engine::ImageView>("bg/bg_general/bg/icon")->getTextureName(), "ui/mini_1.png");
    // A cancelled touch leaves the tooltip up.
    s.h.touch().cancel();
    s.h.frame();
    EXPECT_TRUE(generalTip->isVisible());
}

// The hard-stage screen's use of the panel: its own start, the panel on a
// root that takes touches (an open window's).
class HardStageOwner : public ui::window::MissionPanelOwner {
public:
    // The root is only borrowed: the window that owns it must stay open for as long as the panel
    // uses this owner.
    explicit HardStageOwner(engine::Widget* root) : root_(root) {}
    engine::Widget* panelParent() override { return root_; }
    engine::EngineObject* panelWindow() override { return root_; }
    // Counts the starts, so a test can tell that the panel left the start to its owner and did it
    // just once.
    void startGame() override { ++starts; }
    engine::Widget* root() { return root_; }
    int starts = 0;

private:
    engine::Widget* root_;
};

// Uses the panel without the map's own code around it. For this owner the campaign rows are
// hidden, the reset has no effect, and the start button calls the owner and leaves the panel where
// it is.
TEST_F(MissionPanelTest, TheHardStagePanelHidesTheCampaignRowsAndStartsWithoutClosing) {
    HardStageOwner owner(openMap(1)->getRoot());
    // The panel is created by hand, so the test has to hold it with Retained. It keeps a pointer
    // to the owner, which is declared first and therefore outlives it.
    engine::Retained<ui::window::BeiZhan> panel(ui::window::BeiZhan::create(
        engine::LayoutReader::instance().widgetFromFile(ui::window::BeiZhan::FILE_NAME), &owner));
    ASSERT_TRUE(panel);
    auto find = [&](const char* path) { return s.h.find(panel->getRoot(), path); };

    // A boss stage without attempts: its reset takes touch but is not bound.
    pve()->createPveData(10101)->stars = 3;
    pve()->createPveData(10101)->bossTimes = 0;
    // The panel is filled before it is shown, as its content depends on the stage.
    panel->updateInfo(10101);
    panel->show("");
    s.h.advance(0.3);
    for (const char* hidden : {"bg/img_bossNumBg", "bg/img_exp", "bg/img_coin", "bg/img_energy",
                               "bg/txt_energy", "bg/txt_des"}) {
        SCOPED_TRACE(hidden);
        EXPECT_FALSE(find(hidden)->isVisible());
    }
    s.h.touch().tap(find("bg/img_bossNumBg/btn_reset"));
    s.h.frame();
    // No offer opens: the reset button of this panel does nothing even with no attempts left.
    EXPECT_FALSE(s.windows->isOpen(WindowId::AlertBuy));
    EXPECT_EQ(panel->getRoot()->getParent(), owner.root());

    // A stage of a hard chapter starts on the owner and the panel stays.
    panel->updateInfo(1001);
    s.h.touch().tap(find("bg/btn_start"));
    s.h.frame();
    EXPECT_EQ(owner.starts, 1);
    EXPECT_EQ(panel->getRoot()->getParent(), owner.root());
    // Takes the panel off the map's root before the panel and the owner go out of scope.
    panel->clean();
}

// ---- the raid results (65) ----

class RaidResultsTest : public MissionPanelTest {
protected:
    // The server's answer to a raid of n runs: run k brings 10 k experience,
    // 100 k coins and, from the second run, k coupons.
    void answer(int n) {
        // The runs are given straight to the manager, so the results can be tested without waiting
        // for a frame. The first run has no items, which is the case in which the row shows its
        // "nothing" mark.
        net::protocol::RecordList<net::protocol::game::RaidData> sweeps;
        for (int k = 1; k <= n; ++k) {
            auto run = net::protocol::makeRecord<net::protocol::game::RaidData>();
            run->stageId = 101;
            run->experience = 10 * k;
            run->coin = 100 * k;
            if (k > 1) {
                auto item = net::protocol::makeRecord<net::protocol::game::StuffData>();
                item->id = kCoupon;
                item->num = k;
                run->items.push_back(item);
            }
            sweeps.push_back(run);
        }
        pve()->onRaidBack(sweeps);
    }
    std::string text(engine::Widget* row, const char* path) {
        return static_cast<engine::Text*>(s.h.find(row, path))->getStringValue();
    }
};

// Follows the results of four runs from the growing window to the finished list. The close button
// works only when all the rows have arrived.
TEST_F(RaidResultsTest, OneRowPerRunInOrderThenReadyToClose) {
    openMap(1, false, 101);
    answer(4);
    ASSERT_TRUE(s.windows->isOpen(WindowId::SaoDang));
    ui::window::SaoDang* results = ui::window::SaoDang::instance;
    s.h.advance(0.5);  // grown in, the first row on its way
    EXPECT_EQ(results->getRows().size(), 1u);
    EXPECT_FALSE(results->isReady());
    // Not ready: a touch does nothing.
    s.h.touch().tap(static_cast<engine::Widget*>(s.find(WindowId::SaoDang, "img_bg/btn_close")));
    s.h.advance(0.3);
    EXPECT_TRUE(s.windows->isOpen(WindowId::SaoDang));

    // Enough time for the four rows, which come in one after another.
    s.h.advance(5);
    ASSERT_TRUE(results->isReady());
    ASSERT_EQ(results->getRows().size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        engine::Widget* row = results->getRows()[static_cast<size_t>(k)];
        EXPECT_EQ(text(row, "txt_num"), std::to_string(k + 1));
        EXPECT_EQ(text(row, "img_exp/num"), std::to_string(10 * (k + 1)));
        EXPECT_EQ(text(row, "img_coin/num"), std::to_string(100 * (k + 1)));
        // The mark for no drops and the first drop slot exclude each other: run 1 shows the mark,
        // runs 2 to 4 show the drop.
        EXPECT_EQ(s.h.find(row, "img_no")->isVisible(), k == 0);
        engine::Widget* drop = s.h.find(row, "drop1");
        EXPECT_EQ(drop->isVisible(), k > 0);
        if (k > 0) {
            EXPECT_EQ(drop->getScale(), 1.0f);
        }
        // A scale of exactly 1 shows that the row has finished growing in.
        EXPECT_EQ(row->getScale(), 1.0f);
    }
    // Four rows scroll: the last one is in view at the bottom.
    auto* scroll = static_cast<engine::ScrollView*>(s.find(WindowId::SaoDang, "img_bg/scroll"));
    // Four rows of 200 each. Position 0 of the container shows its bottom end, where the last row
    // is.
    EXPECT_EQ(scroll->getInnerContainerSize().height, 800);
    EXPECT_NEAR(scroll->getInnerContainer()->getPositionY(), 0, 1);

    s.h.touch().tap(static_cast<engine::Widget*>(s.find(WindowId::SaoDang, "img_bg/btn_close")));
    s.h.advance(0.3);
    EXPECT_FALSE(s.windows->isOpen(WindowId::SaoDang));
    // Closing the results leaves the map that was open beneath them.
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhanYi));
}

// Two rows need no scrolling. The results open here without the map, so they do not depend on it.
TEST_F(RaidResultsTest, FewerThanThreeRunsStayAtTheTop) {
    answer(2);
    s.h.advance(4);
    ui::window::SaoDang* results = ui::window::SaoDang::instance;
    ASSERT_TRUE(results->isReady());
    EXPECT_EQ(results->getRows().size(), 2u);
    auto* scroll = static_cast<engine::ScrollView*>(s.find(WindowId::SaoDang, "img_bg/scroll"));
    // The offset that shows the top of the list, negative when the list is higher than the view.
    // If it is not higher, the list stays at 0, hence the minimum.
    const float top = scroll->getSize().height - scroll->getInnerContainerSize().height;
    EXPECT_NEAR(scroll->getInnerContainer()->getPositionY(), std::min(0.f, top), 1);
}

// A raid coupon that costs nothing has no price: nothing is sent, and the
// panel shows nothing and stays.
class FreeCouponPanelTest : public MissionPanelTest {
protected:
    FreeCouponPanelTest() : MissionPanelTest("0") {}
};

TEST_F(FreeCouponPanelTest, NoPriceSendsNothingAndTheMissionPanelStays) {
    // Without a coupon the raid would have to buy one, and that is where the price of 0 counts.
    // Energy and VIP are left as the set-up gave them, so they cannot be the reason that nothing
    // is sent.
    coupons(0);
    engine::Layout* panel = panelOn(101);
    tap("bg/img_raid/btn_raid");
    EXPECT_EQ(toastText(), "");
    // No offer appears either, since there is no price to offer the coupon at.
    EXPECT_EQ(offer(), nullptr);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_NE(panel->getParent(), nullptr);
    // The probe itself needs a price: coupons held.
    expectNoneSentSince(0);
}

}  // namespace
