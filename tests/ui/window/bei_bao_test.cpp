// The bag (59) with its sell picker (60), combine dialog (63) and combine
// success popup (80): the grid loaded a kind or an entry per tick, stacks,
// positions and tabs, the detail panel, sales as the server receives them,
// each combine answer and the replies that end a combine.
#include "ui/window/bei_bao.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/controls/drop_levels.h"
#include "ui/controls/general_card.h"
#include "ui/controls/resource_looks.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/stroke_label.h"
#include "ui/typed_open.h"
#include "ui/window/he_cheng_cheng_gong.h"
#include "ui/window/jun_huo_chu_shou.h"
#include "ui/window/jun_huo_he_cheng.h"
#include "utils/config/economy_tables.h"

namespace {

namespace proto = net::protocol::game;
using game::bag::BagManager;
using ui::WindowId;
using ui::window::BeiBao;
using ui::window::HeChengChengGong;
using ui::window::JunHuoChuShou;
using ui::window::JunHuoHeCheng;
using Tables = controls_test::Tables;

// The bag's tools: consumables 40 (5 coins a unit) and 41, component
// fragments 60 (10 a combine, 50 coins) of component 201, component 70
// (tool of 201), general fragments 30 (20 a combine, free) of general 1 and
// the general 50, tank fragments 80 (5 a combine, 40 coins) of tank 2001 and
// the tank 90.
constexpr int kCrate = 40, kFree = 41, kGearDebris = 60, kGear = 70, kGeneralDebris = 30,
              kTankDebris = 80;

// Builds one ToolCfg row; c2 to c8 and c12 carry what the tests rely on. For tool 60 the call
// gives tab 3, type 6, value 201 (the component it makes), a price of 2 coins, 10 pieces and 50
// coins a combine. The type decides which bag list a stack goes into, the tab where its cell is
// shown. The defaults describe a tool that cannot be sold or combined.
controls_test::TableRow tool(const char* id, const char* tab, const char* type, const char* value,
                             const char* name, const char* sell = "0", const char* mixNum = "0",
                             const char* mixCost = "0", const char* drops = "") {
    return {{"c0", id},
            {"c1", name},
            {"c2", tab},
            {"c3", type},
            {"c4", value},
            {"c5", "2"},
            {"c6", sell},
            {"c7", mixNum},
            {"c8", mixCost},
            {"c9", "tool_des"},
            {"c10", "ui/icon/tool/t.png"},
            {"c12", drops}};
}

// Tests run in a fixed order: fill the bag, open the window and wait for its load, then tap and
// compare. The expectations come from three sides: the window's cells and labels, the bag
// manager's counts, and the messages that reached the test server.
class BeiBaoTest : public controls_test::ControlsFixture {
protected:
    // The texts go to the base constructor, which runs before this class's own members exist; that
    // is why texts() is static.
    BeiBaoTest() : ControlsFixture(texts()) {}

    static std::vector<std::pair<std::string, std::string>> texts() {
        auto list = controls_test::controlTexts();
        // The keys must match the ones the windows look up letter for letter, "Enouth" included.
        // The values on the right are what the tests compare labels and toasts with.
        list.insert(list.end(), {{"Sell_Succeed", "Sold"},
                                 {"MixGetExtraPro", "Gains a bonus when made"},
                                 {"Coin_Not_Enouth", "Too few coins"},
                                 {"Tool_Not_Enouth", "Too few pieces"},
                                 {"item_crate", "Crate"},
                                 {"item_gear", "Gear box"},
                                 {"item_gear_debris", "Gear piece"},
                                 {"comp_201", "Heavy gear"}});
        return list;
    }

    void SetUp() override {
        Tables tables = controls_test::controlTables();
        // Replaces the whole ToolCfg table of the shared set, so the bag knows these eight tools
        // and no others.
        tables["ToolCfg"] = {tool("40", "4", "10", "0", "item_crate", "5"),
                             tool("41", "4", "10", "0", "item_crate"),
                             tool("60", "3", "6", "201", "item_gear_debris", "2", "10", "50"),
                             tool("70", "3", "7", "201", "item_gear", "25"),
                             tool("30", "1", "3", "1", "general_a", "1", "20", "0", "101"),
                             tool("50", "1", "5", "1", "general_a"),
                             tool("80", "2", "8", "2001", "tank_a", "3", "5", "40"),
                             tool("90", "2", "9", "2001", "tank_a")};
        tables["TankComponentCfg"] = {
            {{"id", "201"}, {"name", "comp_201"}, {"grade", "3"}, {"addProps", "0;15;0"}}};
        // BagItemMax is the stack size: with 99, a count of 250 is cut into 99, 99 and 52.
        ASSERT_NO_FATAL_FAILURE(open(tables, "BagItemMax=99\n"));
        // Collects the text of each toast in order; the flag that comes with it is ignored.
        controls_test::Toast::onPostArgs = [this](const char* text, bool) {
            toasts.push_back(text);
        };
        ASSERT_NO_FATAL_FAILURE(connect());
    }

    struct Stack {
        int tool, count;
    };
    struct Component {
        // The first number identifies the single component record, the second the tool row it is
        // drawn and priced by. Components are sold and looked up by the first.
        int id, tool;
        bool installed = false;
    };
    // The whole bag, as the server's bag message gives it.
    void fill(const std::vector<Stack>& stacks, const std::vector<Component>& components = {}) {
        proto::BagData data;
        for (const Stack& s : stacks) {
            auto record = net::protocol::makeRecord<proto::StuffData>();
            record->id = s.tool;
            record->num = s.count;
            // The tool's type picks the list of the message, so the tables must be open before
            // fill is called. A tool without a row ends fill here, before the bag is touched.
            const ToolConfig* config = utils::ConfigManager::getInstance()->getToolCfg(s.tool);
            ASSERT_NE(config, nullptr);
            // Types 3, 6 and 8 are the three kinds of fragments. Whatever else comes in goes to
            // the consumables, so single components must be passed through the second parameter.
            switch (config->type.value()) {
                case 3: data.generalDebris.push_back(record); break;
                case 6: data.compDebris.push_back(record); break;
                case 8: data.tankDebris.push_back(record); break;
                default: data.expend.push_back(record); break;
            }
        }
        for (const Component& c : components) data.components.push_back(component(c));
        bag()->update(data);
    }
    static boost::shared_ptr<proto::StuffCompData> component(const Component& c) {
        auto record = net::protocol::makeRecord<proto::StuffCompData>();
        record->id = c.id;
        record->toolId = c.tool;
        record->level = 1;
        // The record holds a number, not a bool; 1 marks a component that is mounted and therefore
        // kept out of the grid.
        record->equipped = c.installed ? 1 : 0;
        return record;
    }

    static BagManager* bag() { return BagManager::getInstance(); }
    BeiBao* window() { return static_cast<BeiBao*>(s.window(WindowId::BeiBao)); }

    // Opens the bag and lets the load run out.
    void openBag() {
        ASSERT_TRUE(ui::window::open<BeiBao>());
        // The grid loads over many ticks, so getCells() is incomplete until isLoading() turns
        // false. The limit of 2 seconds makes a load that never ends fail instead of hang.
        ASSERT_TRUE(s.h.advanceUntil([&] { return !window()->isLoading(); }, 2.0));
    }

    engine::Widget* widget(WindowId id, const std::string& path) { return s.find(id, path); }
    // The three label classes are tried in turn. A path that finds nothing, or a widget of another
    // class, gives "?", so a wrong path shows up as a failed comparison and not as a crash.
    std::string text(WindowId id, const std::string& path) {
        engine::Widget* w = widget(id, path);
        if (auto* t = dynamic_cast<engine::Text*>(w)) return t->getStringValue();
        if (auto* a = dynamic_cast<engine::AtlasText*>(w)) return a->getStringValue();
        if (auto* b = dynamic_cast<engine::BitmapText*>(w)) return b->getStringValue();
        return "?";
    }
    std::string bagText(const std::string& path) { return text(WindowId::BeiBao, path); }
    // Tab 0 shows the whole bag; 1 to 4 are the general fragments, the tank tools, the components
    // and the consumables, matching the tab column of the tool rows.
    engine::Widget* tab(int i, const char* part) {
        return widget(WindowId::BeiBao, "bg/btn_" + std::to_string(i) + "/" + part);
    }
    // Both signs are required: the button takes no touches and wears the pressed grey.
    static bool disabled(engine::Widget* button) {
        return !button->isTouchEnabled() && button->getColor() == ui::controls::kPressedGrey;
    }
    void tap(WindowId id, const std::string& path) {
        s.h.touch().tap(widget(id, path));
        s.h.advance(0.05);
    }
    // The index counts through the whole cell list, including cells parked for another tab, so it
    // equals the place on screen only while tab 0 is shown.
    void tapCell(size_t i) {
        s.h.touch().tap(window()->getCells()[i].icon.get());
        s.h.advance(0.05);
    }
    // The units of each cell in grid order. A single component has 0 here, which is how it appears
    // among stacks, as in {0, 0, 9}.
    std::vector<int> units() {
        std::vector<int> list;
        for (const BeiBao::Cell& cell : window()->getCells()) list.push_back(cell.units);
        return list;
    }
    // The first row sits 70 below this height. The tests read it again after cells or tabs change,
    // because the scrolled area may have another height by then.
    float gridHeight() {
        return static_cast<engine::ScrollView*>(widget(WindowId::BeiBao, "obj_list"))
            ->getInnerContainerSize()
            .height;
    }
    // Opens the picker on the selected cell and lets it pop in.
    void openPicker() {
        // The sell button acts on the selected cell, so a test has to select the stack first. The
        // wait afterwards lets the pop-in finish before anything in the picker is tapped.
        tap(WindowId::BeiBao, "btn_chuShou");
        ASSERT_TRUE(s.windows->isOpen(WindowId::JunHuoChuShou));
        s.h.advance(0.5);
    }
    void openCombine() {
        tap(WindowId::BeiBao, "btn_xiangXi");
        ASSERT_TRUE(s.windows->isOpen(WindowId::JunHuoHeCheng));
        s.h.advance(0.5);
    }
    JunHuoHeCheng* combine() {
        return static_cast<JunHuoHeCheng*>(s.window(WindowId::JunHuoHeCheng));
    }
    // Taking the events empties the list even when the answer is no, so a second question about
    // the same step would find nothing. Call takeEvents() before the step to leave out older
    // opens.
    bool opened(const std::string& id) {
        for (const std::string& e : takeEvents())
            if (e == "OPEN:" + id) return true;
        return false;
    }

    std::vector<std::string> toasts;
};

TEST_F(BeiBaoTest, anEmptyBagLoadsInEighteenTicksAndShowsNothingToActOn) {
    fill({});
    ASSERT_TRUE(ui::window::open<BeiBao>());
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    s.h.frames(17);  // kinds 0 to 16, one tick each
    // After 17 ticks the kinds are through, yet the window still counts as loading; one more tick
    // ends the load and closes the loading window.
    EXPECT_TRUE(window()->isLoading());
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    s.h.frame();
    EXPECT_FALSE(window()->isLoading());
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    for (int i = 0; i < BeiBao::kTabs; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(tab(i, "img_numBg")->isVisible());
        EXPECT_FALSE(tab(i, "atla_num")->isVisible());
        EXPECT_FALSE(tab(i, "new")->isVisible());
        EXPECT_EQ(tab(i, "img_choose")->isVisible(), i == 0);
    }
    EXPECT_TRUE(disabled(widget(WindowId::BeiBao, "btn_chuShou")));
    EXPECT_TRUE(disabled(widget(WindowId::BeiBao, "btn_xiangXi")));
    // Empty labels hold a single space, not an empty string.
    EXPECT_EQ(bagText("obj_descript"), " ");
    EXPECT_EQ(bagText("info/obj_name"), " ");
    EXPECT_EQ(bagText("info/obj_number"), "0");
    EXPECT_EQ(bagText("info/txt_money"), "0");
    EXPECT_EQ(window()->getSelected(), nullptr);
}

TEST_F(BeiBaoTest, aToolIsCutIntoStacksOfTheStackSizeEachCountedOnItsTabs) {
    fill({{kCrate, 250}});
    openBag();
    // 250 = 99 + 99 + 52, with the remainder in the last cell.
    EXPECT_EQ(units(), (std::vector<int>{99, 99, 52}));
    EXPECT_EQ(window()->getCells()[2].icon->getNum(), 52);
    // The badge of a tab counts cells, not units: 3 for the 250 crates, on tab 0 and on the
    // crates' own tab 4.
    EXPECT_EQ(bagText("bg/btn_0/img_numBg/atla_num"), "3");
    EXPECT_EQ(bagText("bg/btn_4/img_numBg/atla_num"), "3");
    for (int i : {1, 2, 3}) EXPECT_FALSE(tab(i, "img_numBg")->isVisible()) << i;
    // The first cell is selected and described.
    ASSERT_NE(window()->getSelected(), nullptr);
    EXPECT_EQ(window()->getSelected(), &window()->getCells()[0]);
    EXPECT_EQ(bagText("info/obj_name"), "Crate");
    // The panel shows the total of the tool over its stacks, 250, although the selected cell holds
    // 99; the price beside it is for one unit.
    EXPECT_EQ(bagText("info/obj_number"), "250");
    EXPECT_EQ(bagText("info/txt_money"), "5");
    EXPECT_FALSE(disabled(widget(WindowId::BeiBao, "btn_chuShou")));
    EXPECT_TRUE(disabled(widget(WindowId::BeiBao, "btn_xiangXi")));
}

TEST_F(BeiBaoTest, cellsFillFiveColumnsFromTheTopAndOtherTabsAreParkedAside) {
    // 7 * 99 units make exactly seven full stacks with no remainder cell. With the one fragment
    // cell that is eight cells, one row of five and one of three.
    fill({{kCrate, 7 * 99}, {kGeneralDebris, 3}});
    openBag();
    ASSERT_EQ(window()->getCells().size(), 8u);
    // Columns start at 55 and lie 130 apart, rows 121 apart. Cell 7 is column 2 of row 1: 55 + 2 *
    // 130 = 315, and top - 121.
    const float top = gridHeight() - 70;
    // General fragments come first, then the crates.
    const std::vector<engine::Point> expected = {{55, top},        {185, top},      {315, top},
                                                 {445, top},       {575, top},      {55, top - 121},
                                                 {185, top - 121}, {315, top - 121}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window()->getCells()[i].icon->getPosition(), expected[i]);
    }
    // The crates' tab: seven cells from the top, the fragment aside.
    tap(WindowId::BeiBao, "bg/btn_4");
    EXPECT_EQ(window()->getShownTab(), 4);
    EXPECT_TRUE(tab(4, "img_choose")->isVisible());
    EXPECT_FALSE(tab(0, "img_choose")->isVisible());
    const float top4 = gridHeight() - 70;
    // Switching tabs moves cells but does not renumber them. Cell 0 is parked, so cell 6 takes the
    // sixth place of the tab, which is the start of the second row.
    EXPECT_EQ(window()->getCells()[0].icon->getPosition(), BeiBao::kOtherTabPark);
    EXPECT_EQ(window()->getCells()[1].icon->getPosition(), (engine::Point{55, top4}));
    EXPECT_EQ(window()->getCells()[5].icon->getPosition(), (engine::Point{575, top4}));
    EXPECT_EQ(window()->getCells()[6].icon->getPosition(), (engine::Point{55, top4 - 121}));
    EXPECT_EQ(window()->getCells()[7].icon->getPosition(), (engine::Point{185, top4 - 121}));
    // The selection moves to the first cell that belongs to the tab; on a tab without cells it
    // becomes null and both buttons go grey.
    EXPECT_EQ(window()->getSelected(), &window()->getCells()[1]);
    // The tab of the general fragments selects its one cell and offers to
    // combine it; the empty components' tab offers nothing.
    tap(WindowId::BeiBao, "bg/btn_1");
    EXPECT_EQ(window()->getSelected(), &window()->getCells()[0]);
    EXPECT_FALSE(disabled(widget(WindowId::BeiBao, "btn_xiangXi")));
    tap(WindowId::BeiBao, "bg/btn_3");
    EXPECT_EQ(window()->getSelected(), nullptr);
    EXPECT_TRUE(disabled(widget(WindowId::BeiBao, "btn_xiangXi")));
    EXPECT_TRUE(disabled(widget(WindowId::BeiBao, "btn_chuShou")));
}

TEST_F(BeiBaoTest, theDetailPanelShowsPropertiesOfComponentsAndFragmentsAndClearsTheNewSign) {
    fill({{kGearDebris, 3}, {kCrate, 1}}, {{7001, kGear}, {7002, kGear, true}});
    bag()->addItem(kFree, 2);  // a new stack
    // Taken after addItem and compared as a difference later, so the test does not depend on how
    // many entries the fill itself marked as new.
    const int fresh = bag()->getNewNum();
    openBag();
    // Installed components stay out of the bag.
    ASSERT_EQ(window()->getCells().size(), 4u);
    // The load order gives fragments (0), the component (1), crates (2) and the added consumable
    // (3). A component's cell carries the id of its record, 7001, not of its tool, 70.
    EXPECT_EQ(window()->getCells()[1].kind, 7);
    EXPECT_EQ(window()->getCells()[1].id, 7001);
    // Component fragments: the first property and the bonus the combine adds.
    EXPECT_TRUE(widget(WindowId::BeiBao, "img_des")->isVisible());
    EXPECT_TRUE(widget(WindowId::BeiBao, "img_des/txt_prop1")->isVisible());
    EXPECT_TRUE(widget(WindowId::BeiBao, "img_des/txt_prop2")->isVisible());
    EXPECT_EQ(bagText("img_des/txt_prop2"), "Gains a bonus when made");
    EXPECT_FALSE(widget(WindowId::BeiBao, "img_des/txt_prop3")->isVisible());
    EXPECT_EQ(bagText("obj_descript"), " ");
    // Noted while the property panel is shown; the consumable's raised description is measured
    // from here.
    const engine::Point at = widget(WindowId::BeiBao, "obj_descript")->getPosition();
    // A component: its property, no bonus line without extras.
    tapCell(1);
    EXPECT_TRUE(widget(WindowId::BeiBao, "img_des/txt_prop1")->isVisible());
    EXPECT_FALSE(widget(WindowId::BeiBao, "img_des/txt_prop2")->isVisible());
    EXPECT_EQ(bagText("info/obj_number"), "1");
    EXPECT_TRUE(disabled(widget(WindowId::BeiBao, "btn_xiangXi")));
    // A consumable: the description raised over the hidden property panel,
    // and the stack's new sign gone through the manager.
    tapCell(3);
    ASSERT_EQ(window()->getCells()[3].config->id, kFree);
    EXPECT_FALSE(widget(WindowId::BeiBao, "img_des")->isVisible());
    EXPECT_EQ(widget(WindowId::BeiBao, "obj_descript")->getPosition(),
              (engine::Point{at.x + 5, at.y + 122}));
    EXPECT_NE(bagText("obj_descript"), " ");
    EXPECT_EQ(bag()->getNewNum(), fresh - 1);
    // getBagItem takes the tool id first and the type second, while getNum and deleteItem take the
    // type first. Both are plain numbers here, so a swap would compile.
    EXPECT_FALSE(bag()->getBagItem(kFree, 10)->isNew);
    EXPECT_FALSE(window()->getCells()[3].icon->getNewSign()->isVisible());
}

TEST_F(BeiBaoTest, sellingPartOfAStackChangesItsBadgeAndTheWholeStackRemovesItsCell) {
    fill({{kCrate, 150}});
    openBag();
    ASSERT_EQ(units(), (std::vector<int>{99, 51}));
    openPicker();
    // The picker starts at one unit, and its limit is the selected stack of 99, not the 150 units
    // the bag holds in total.
    EXPECT_EQ(text(WindowId::JunHuoChuShou, "bg/num_bg/text_sell_num"), "1 / 99");
    EXPECT_EQ(text(WindowId::JunHuoChuShou, "bg/info/obj_number"), "150");
    EXPECT_EQ(text(WindowId::JunHuoChuShou, "bg/price/fnt_price_0"), "5");
    tap(WindowId::JunHuoChuShou, "bg/num_add");
    tap(WindowId::JunHuoChuShou, "bg/num_add");
    tap(WindowId::JunHuoChuShou, "bg/num_sub");
    // Two taps up and one down give 1 + 2 - 1 = 2 units, worth 2 * 5 = 10 coins.
    EXPECT_EQ(text(WindowId::JunHuoChuShou, "bg/num_bg/text_sell_num"), "2 / 99");
    EXPECT_EQ(text(WindowId::JunHuoChuShou, "bg/get/fnt_price_0_0"), "10");
    takeEvents();
    const unsigned coins = game().getCoin();
    tap(WindowId::JunHuoChuShou, "bg/btn_confirm");
    EXPECT_TRUE(opened("64"));
    s.h.advance(0.2);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JunHuoChuShou));
    // The units come off the selected stack, and the rest is not cut anew: the 148 crates left
    // stay as 97 and 51 instead of becoming 99 and 49.
    EXPECT_EQ(units(), (std::vector<int>{97, 51}));
    EXPECT_EQ(window()->getCells()[0].icon->getNum(), 97);
    EXPECT_EQ(game().getCoin(), coins + 10);
    EXPECT_EQ(bagText("info/obj_number"), "148");

    // The whole stack: "max" acts on the touch down already.
    openPicker();
    engine::Widget* max = widget(WindowId::JunHuoChuShou, "bg/num_bg/btn_max");
    // The touch is sent without a release, at the middle of the button turned from its own space
    // into world space. Cancelling it afterwards avoids a second press when the finger lifts.
    s.h.touch().down(
        max->convertToWorldSpace({max->getSize().width / 2, max->getSize().height / 2}));
    EXPECT_EQ(text(WindowId::JunHuoChuShou, "bg/num_bg/text_sell_num"), "97 / 97");
    s.h.touch().cancel();
    tap(WindowId::JunHuoChuShou, "bg/btn_confirm");
    s.h.advance(0.2);
    EXPECT_EQ(units(), (std::vector<int>{51}));
    // With its cell gone, the remaining stack moves to the first place and becomes the selected
    // one.
    EXPECT_EQ(window()->getSelected(), &window()->getCells()[0]);
    EXPECT_EQ(window()->getCells()[0].icon->getPosition(), (engine::Point{55, gridHeight() - 70}));
    EXPECT_EQ(bagText("bg/btn_0/img_numBg/atla_num"), "1");

    const auto sales = received<proto::SendSaleBag>();
    ASSERT_EQ(sales.size(), 2u);
    // The bag type in the message is the tool's type, 10 for a consumable. The counts 2 and 97
    // show that each confirm sends one message with the picked number.
    EXPECT_EQ(sales[0]->bagType, 10);
    EXPECT_EQ(sales[0]->itemId, kCrate);
    EXPECT_EQ(sales[0]->count, 2);
    EXPECT_EQ(sales[1]->count, 97);
}

TEST_F(BeiBaoTest, aComponentSellsAloneByItsRecordId) {
    fill({}, {{7001, kGear}});
    openBag();
    openPicker();
    EXPECT_EQ(text(WindowId::JunHuoChuShou, "bg/num_bg/text_sell_num"), "1 / 1");
    tap(WindowId::JunHuoChuShou, "bg/num_add");
    // Still one: a single component cannot be raised above its own unit.
    EXPECT_EQ(text(WindowId::JunHuoChuShou, "bg/num_bg/text_sell_num"), "1 / 1");
    EXPECT_EQ(text(WindowId::JunHuoChuShou, "bg/get/fnt_price_0_0"), "25");
    tap(WindowId::JunHuoChuShou, "bg/btn_confirm");
    s.h.advance(0.2);
    EXPECT_TRUE(window()->getCells().empty());
    EXPECT_EQ(bag()->getBagCompItem(7001), nullptr);
    const auto sales = received<proto::SendSaleBag>();
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0]->bagType, 7);
    // The record id 7001 is sent, not the tool id 70, since several components may share one tool.
    EXPECT_EQ(sales[0]->itemId, 7001);
    EXPECT_EQ(sales[0]->count, 1);
}

TEST_F(BeiBaoTest, aRefusedSaleLeavesTheStackAsItWasAndShowsNoBanner) {
    fill({{kCrate, 99}});
    openBag();
    openPicker();
    s.h.touch().tap(widget(WindowId::JunHuoChuShou, "bg/num_bg/btn_max"));
    // The stack shrank behind the picker: the manager refuses 99.
    ASSERT_TRUE(bag()->deleteItem(10, kCrate, 90));
    takeEvents();
    tap(WindowId::JunHuoChuShou, "bg/btn_confirm");
    s.h.advance(0.2);
    EXPECT_FALSE(opened("64"));
    // The cell keeps showing 99 although the bag holds 9: a refused sale redraws nothing, and no
    // message goes out either.
    EXPECT_EQ(units(), (std::vector<int>{99}));
    EXPECT_TRUE(received<proto::SendSaleBag>().empty());
}

TEST_F(BeiBaoTest, aSaleAnsweredAfterTheGridReloadedRedrawsTheGridFromTheBag) {
    fill({{kCrate, 10}}, {{7001, kGear}});
    openBag();
    // Components load before consumables, so the crates are cell 1 although they were named first
    // in the fill.
    tapCell(1);
    ASSERT_EQ(window()->getSelected()->config->id, kCrate);
    openPicker();
    // A component arrives under the picker: the grid reloads and selects
    // its first cell, which is not the one being sold.
    proto::OnComponentData gained;
    // The message passes through the connection like a real one, and the half second after it
    // covers the reload it sets off.
    gained.components.push_back(component({7003, kGear}));
    ASSERT_TRUE(test_support::deliver(*server, gained));
    s.h.advance(0.5);
    ASSERT_NE(window()->getSelected()->config->id, kCrate);
    tap(WindowId::JunHuoChuShou, "bg/btn_confirm");
    s.h.advance(0.5);
    EXPECT_FALSE(window()->isLoading());
    // The selected cell is now a component, so the sold unit must not be taken from it. The grid
    // is read from the bag again: two components with 0 units each, and 10 - 1 = 9 crates.
    EXPECT_EQ(units(), (std::vector<int>{0, 0, 9}));
    EXPECT_EQ(bag()->getNum(10, kCrate), 9);
}

TEST_F(BeiBaoTest, eachRefusedCombineShowsItsToastAndSendsNothing) {
    // The rows isolate one reason each. 5 general pieces fall short of 20, and as that combine is
    // free the lack of coins plays no part. 10 tank pieces cover the 5 needed, but 0 coins do not
    // cover 40. With 100 coins both suffice, and the stack is gone instead.
    const struct {
        int tool, count, coins;
        bool vanish;
        const char* toast;
    } cases[] = {
        {kGeneralDebris, 5, 0, false, "Too few pieces"},
        {kTankDebris, 10, 0, false, "Too few coins"},
        {kTankDebris, 10, 100, true, "The data is damaged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        toasts.clear();
        // Takes away the whole balance first, so the row's coins are the exact amount and nothing
        // is left from the round before.
        game().subCoin(game().getCoin());
        game().addCoin(static_cast<unsigned>(c.coins));
        fill({{c.tool, c.count}});
        openBag();
        openCombine();
        // Done between the opening of the dialog and the confirm, because the dialog can be opened
        // only on a stack that is there.
        if (c.vanish) bag()->deleteItem(8, c.tool);
        tap(WindowId::JunHuoHeCheng, "bg/btn_confirm");
        // Compared as a whole list, so a second toast for the same tap would fail as well.
        EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
        EXPECT_TRUE(s.windows->isOpen(WindowId::JunHuoHeCheng));
        EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
        s.windows->close(WindowId::JunHuoHeCheng);
        s.windows->close(WindowId::BeiBao);
    }
    // Checked once after the loop, which covers the three rounds together.
    EXPECT_TRUE(received<proto::SendMixBag>().empty());
}

TEST_F(BeiBaoTest, componentFragmentsWaitForTheirComponentWhichShowsInItsQualityColour) {
    game().addCoin(100);
    fill({{kGearDebris, 12}});
    openBag();
    openCombine();
    // Pieces held, then pieces needed for one combine; the fragments' tool row asks for 10.
    EXPECT_EQ(text(WindowId::JunHuoHeCheng, "bg/text_needed"), "12 / 10");
    EXPECT_EQ(text(WindowId::JunHuoHeCheng, "bg/fnt_price"), "50");
    EXPECT_EQ(text(WindowId::JunHuoHeCheng, "bg/text_describ"), "Gear box");
    EXPECT_FALSE(widget(WindowId::JunHuoHeCheng, "bg/btn_add")->isVisible());
    // A component message before the combine answers nothing.
    proto::OnComponentData stray;
    stray.components.push_back(component({6999, kGear}));
    ASSERT_TRUE(test_support::deliver(*server, stray));
    EXPECT_TRUE(s.windows->isOpen(WindowId::JunHuoHeCheng));
    EXPECT_FALSE(s.windows->isOpen(WindowId::HeChengChengGong));
    s.h.advance(0.5);  // the bag's reload

    tap(WindowId::JunHuoHeCheng, "bg/btn_confirm");
    // The pending kind is the fragments' type. It is set by the confirm, and from then on the
    // dialog takes a component message as its answer.
    EXPECT_EQ(combine()->getPendingKind(), 6);
    // The 50 coins are gone as soon as the combine is confirmed, before the server has replied.
    EXPECT_EQ(game().getCoin(), 50u);
    const auto mixes = received<proto::SendMixBag>();
    ASSERT_EQ(mixes.size(), 1u);
    EXPECT_EQ(mixes[0]->bagType, 6);
    EXPECT_EQ(mixes[0]->itemId, kGearDebris);
    s.h.advance(1.0);
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));  // still waiting

    proto::OnComponentData made;
    made.components.push_back(component({7002, kGear}));
    ASSERT_TRUE(test_support::deliver(*server, made));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JunHuoHeCheng));
    ASSERT_TRUE(s.windows->isOpen(WindowId::HeChengChengGong));
    auto* popup = static_cast<HeChengChengGong*>(s.window(WindowId::HeChengChengGong));
    EXPECT_EQ(popup->getKind(), 6);
    // The popup shows the record from the answer, 7002, and not the stray one that arrived
    // earlier.
    EXPECT_EQ(popup->getId(), 7002u);
    auto* name =
        static_cast<engine::Text*>(widget(WindowId::HeChengChengGong, "bg/img_icon/txt_name"));
    EXPECT_EQ(name->getStringValue(), "Heavy gear");
    EXPECT_EQ(name->getColor(), (engine::Color3{138, 83, 166}));
    EXPECT_NE(StrokeLabel::outlineOf(name), nullptr);
    EXPECT_FALSE(popup->getCard()->isVisible());
    // Touches wait for the reveal: the pop-in, then three lines in 0.8 s.
    s.h.advance(0.5);
    EXPECT_FALSE(popup->isReady());
    // This tap falls into the reveal and must have no effect; the same tap after the last line is
    // in closes the popup.
    tap(WindowId::HeChengChengGong, "bg/btn_ok");
    s.h.advance(0.2);
    EXPECT_TRUE(s.windows->isOpen(WindowId::HeChengChengGong));
    s.h.advance(1.0);
    EXPECT_TRUE(popup->isReady());
    // The third property line comes last, so its full scale means that the reveal is over.
    EXPECT_FLOAT_EQ(widget(WindowId::HeChengChengGong, "bg/img_des/txt_prop3")->getScale(), 1.0f);
    tap(WindowId::HeChengChengGong, "bg/btn_ok");
    s.h.advance(0.2);
    EXPECT_FALSE(s.windows->isOpen(WindowId::HeChengChengGong));
    // The bag reloaded with the new component in it.
    s.h.advance(0.5);
    EXPECT_FALSE(window()->isLoading());
    // The combine used 10 of the 12 fragments, and the remaining 2 still fill one cell.
    EXPECT_EQ(window()->getCells().size(), 3u);  // two fragments, components 6999 and 7002
}

TEST_F(BeiBaoTest, aFailedReplyClosesTheDialogWithoutAPopupAndATankCombineLeavesItOpen) {
    game().addCoin(500);
    fill({{kGearDebris, 10}, {kTankDebris, 10}});
    openBag();
    openCombine();
    tap(WindowId::JunHuoHeCheng, "bg/btn_confirm");
    proto::OnComponentData failed;
    // A result other than 0 marks a failure. The dialog closes on it all the same, so the player
    // is not left waiting on the loading window.
    failed.result = 1;
    ASSERT_TRUE(test_support::deliver(*server, failed));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JunHuoHeCheng));
    EXPECT_FALSE(s.windows->isOpen(WindowId::HeChengChengGong));
    s.h.advance(0.5);

    // Tank fragments: the bag reloads at once, nothing answers the dialog.
    tap(WindowId::BeiBao, "bg/btn_2");
    // Switching to tab 2 has selected the tank fragments as the first cell there, so the dialog
    // opens for them.
    openCombine();
    tap(WindowId::JunHuoHeCheng, "bg/btn_confirm");
    EXPECT_TRUE(window()->isLoading());
    // A tank combine waits for no reply, so the pending kind stays 0 and the dialog is not closed
    // by an answer.
    EXPECT_EQ(combine()->getPendingKind(), 0);
    s.h.advance(0.5);
    EXPECT_FALSE(window()->isLoading());
    EXPECT_TRUE(s.windows->isOpen(WindowId::JunHuoHeCheng));
    // Both confirms were sent, the one that failed on the server included.
    EXPECT_EQ(received<proto::SendMixBag>().size(), 2u);
}

TEST_F(BeiBaoTest, generalFragmentsTurnUpTheGeneralsCardFromAPartialGeneralReply) {
    game().addCoin(10);
    fill({{kGeneralDebris, 25}});
    openBag();
    openCombine();
    // For a general the description is hidden and the button for the drop list is shown; for
    // component fragments it is the other way round.
    EXPECT_FALSE(widget(WindowId::JunHuoHeCheng, "bg/text_describ")->isVisible());
    EXPECT_TRUE(widget(WindowId::JunHuoHeCheng, "bg/btn_add")->isVisible());
    tap(WindowId::JunHuoHeCheng, "bg/btn_confirm");
    EXPECT_EQ(combine()->getPendingKind(), 3);
    s.h.advance(0.5);
    proto::OnGeneralData made;
    // The reply carries just the new general and is marked as partial, with a combine of kind 3
    // pending when it arrives.
    made.partial = 1;
    made.generals.push_back(test_support::generalRecord("9001", 1));
    ASSERT_TRUE(test_support::deliver(*server, made));
    ASSERT_TRUE(s.windows->isOpen(WindowId::HeChengChengGong));
    auto* popup = static_cast<HeChengChengGong*>(s.window(WindowId::HeChengChengGong));
    EXPECT_EQ(popup->getKind(), 3);
    // The general's id travels as the text "9001", and the popup keeps it as a number. Its card is
    // looked up by the second value of the record, config 1.
    EXPECT_EQ(popup->getId(), 9001u);
    EXPECT_TRUE(popup->getCard()->isVisible());
    EXPECT_FALSE(widget(WindowId::HeChengChengGong, "bg/img_icon")->isVisible());
    EXPECT_EQ(popup->getCard()->getConfigId(), 1);
    s.h.advance(1.0);
    EXPECT_TRUE(popup->isReady());
    EXPECT_FLOAT_EQ(popup->getCard()->getScale(), 1.0f);
    // A touch anywhere closes it once ready.
    s.h.touch().tapAt({5, 5});
    s.h.advance(0.2);
    EXPECT_FALSE(s.windows->isOpen(WindowId::HeChengChengGong));
}

TEST_F(BeiBaoTest, withTheDropListOutTheFirstOutsideTouchSlidesItBack) {
    fill({{kGeneralDebris, 5}});
    openBag();
    openCombine();
    tap(WindowId::JunHuoHeCheng, "bg/btn_add");
    // The slide has begun by the time the tap returns, but the list counts as shown only once the
    // movement has run out.
    EXPECT_TRUE(combine()->isSliding());
    ASSERT_NE(combine()->getDropList(), nullptr);
    s.h.advance(0.3);
    EXPECT_TRUE(combine()->isListShown());
    // The dialog moves aside from 640 to 420 to make room for the list and returns to 640 when the
    // list goes.
    EXPECT_FLOAT_EQ(widget(WindowId::JunHuoHeCheng, "bg")->getPositionX(), 420);
    EXPECT_EQ(combine()->getDropList()->getZOrder(), JunHuoHeCheng::kListShownZ);
    s.h.touch().tapAt({1270, 5});
    s.h.advance(0.3);
    // While the list is out, an outside touch puts the list away and leaves the dialog open. The
    // list is parked, not destroyed, so getDropList() remains usable, and the next outside touch
    // closes the dialog.
    EXPECT_TRUE(s.windows->isOpen(WindowId::JunHuoHeCheng));
    EXPECT_FALSE(combine()->isListShown());
    EXPECT_FLOAT_EQ(combine()->getDropList()->getPositionY(), JunHuoHeCheng::kListParkedY);
    EXPECT_FLOAT_EQ(widget(WindowId::JunHuoHeCheng, "bg")->getPositionX(), 640);
    s.h.touch().tapAt({1270, 5});
    s.h.advance(0.2);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JunHuoHeCheng));
}

TEST_F(BeiBaoTest, theCloseButtonHandsTheMainPanelToTheTutorialAndCloses) {
    fill({});
    openBag();
    tap(WindowId::BeiBao, "btn_close");
    EXPECT_FALSE(s.windows->isOpen(WindowId::BeiBao));
    // Only the last effect is compared, since earlier steps may have played sounds of their own.
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
}

}  // namespace
