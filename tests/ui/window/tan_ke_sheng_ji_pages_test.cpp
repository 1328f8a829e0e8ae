// The tank upgrade screen's property panel and map page: each property row's
// value and bonus in its format, the map page's tank and the grid of cells it
// affects, a tank not owned, and a tank without configuration.
#include "ui/window/tan_ke_sheng_ji.h"

#include "tank_upgrade_fixture.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/values.h"
#include "ui/window/tan_ke_sheng_ji_map.h"
#include "ui/window/tan_ke_sheng_ji_msg.h"

namespace tank_upgrade_test {
namespace {

using ui::window::TanKeShengJi;

constexpr WindowId kScreen = WindowId::TanKeShengJi;
const std::string kMsg = "img_tankMsgBg/";
const std::string kMap = "panel_map/img_map/";
const std::string kMapText = "panel_map/img_msgBg/";

// Tank 3009: hit points 1234, aim 0.05, hit 0.1, pierce 0.2, jump 0.3; the
// share ratios and the power level are 1, so the shown values are the
// table's own.
class TankPagesTest : public TankUpgradeFixture {
protected:
    // The settings go in from the constructor because GoogleTest builds the fixture before it
    // calls SetUp, so they are in place for whatever SetUp does with them.
    TankPagesTest() {
        extraIni =
            "RatiosAim=1\nRatiosHit=1\nRatiosPierce=1\nRatiosJump=1\nRatiosDamageRange=1\n"
            "TankPowerLevel1=1\n";
    }

    // A fatal assertion in a helper only leaves the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. The short advance lets the opening run,
    // and the events it caused are dropped so that later checks see only what follows.
    void openScreen(int tankId) {
        ASSERT_TRUE(ui::window::open<TanKeShengJi>(tankId));
        s.h.advance(0.1);
        takeEvents();
    }
    // Builds the path from the panel, the row and the label: row("img_hp", "txt_hp_v") reads
    // "img_tankMsgBg/img_hp/txt_hp_v".
    std::string row(const char* widget, const char* label) {
        return textOf(kScreen, kMsg + widget + "/" + label);
    }
    // Gives the children of one grid cell in the order the grid holds them, which drawn() relies
    // on to pair icons with labels. The result is empty both for a cell without children and for a
    // cell that is not found.
    std::vector<engine::Node*> cell(int i) {
        std::vector<engine::Node*> out;
        engine::Widget* grid = find(kScreen, kMap + "grid_" + std::to_string(i));
        if (!grid) return out;
        for (engine::EngineObject* child : *grid->getChildren())
            out.push_back(static_cast<engine::Node*>(child));
        return out;
    }
};

// No roster is set here, so the screen shows tank 3009 as not owned and the rows hold the plain
// table values.
TEST_F(TankPagesTest, PropertyRowsShowTheirValuesInTheirFormats) {
    ASSERT_NO_FATAL_FAILURE(openScreen(3009));
    struct Case {
        const char* row;
        const char* label;
        const char* shown;
    };
    // Hit points are shown as a tenth, 1234 giving "123.4", while ratios are multiplied by 100, so
    // aim 0.05 gives "5.0%". The img_critical row shows the hit ratio, 0.1 as "10.0%".
    const Case cases[] = {
        {"img_hp", "txt_hp_v", "123.4"},       {"img_atk", "txt_atk_v", "40.0"},
        {"img_def", "txt_def_v", "20.0"},      {"img_aim", "txt_aim_v", "5.0%"},
        {"img_critical", "txt_base", "10.0%"}, {"img_piercing", "txt_base", "20.0%"},
        {"img_jump", "txt_base", "30.0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(row(c.row, c.label), c.shown);
        // A tank not owned has no component: no bonus anywhere.
        EXPECT_FALSE(shown(kScreen, kMsg + c.row + "/txt_add"));
        EXPECT_FALSE(shown(kScreen, kMsg + c.row + "/txt_addNum"));
    }
    // The damage range keeps one decimal and a percent sign, unscaled.
    std::vector<float> base, bonus;
    // Rebuilds by hand the state the screen shows for a tank that is not owned: level 1, its own
    // configuration and no component in a slot. The expected damage range then comes from the same
    // calculation instead of a number copied into the test.
    battlefield::TankData unowned;
    unowned.tankId = 3009;
    unowned.level = 1;
    unowned.config = utils::ConfigManager::getInstance()->getTankCfg(3009);
    for (auto& slot : unowned.slots) slot.id = -1;
    tanks().getTankShowPropsDepart(&unowned, base, bonus);
    // Must be fatal, because base[14] is read below.
    ASSERT_GE(base.size(), 30u);
    char damage[32];
    // The value is not multiplied by 100 as the aim ratio is: 2.5 would read "2.5%". The doubled
    // percent sign prints a single one.
    std::snprintf(damage, sizeof damage, "%.1f%%", static_cast<double>(base[14]));
    EXPECT_EQ(row("img_damageRange", "txt_damageRange_v"), damage);
    // The number is the property code that names the icon file, so aim with code 8 uses
    // "ui/icon/affectProIcon/8.png". Code 14 is also the index of the damage range in base above.
    const std::pair<const char*, int> icons[] = {{"img_atk", 0},
                                                 {"img_hp", 2},
                                                 {"img_aim", 8},
                                                 {"img_critical", 12},
                                                 {"img_damageRange", 14}};
    for (const auto& [rowName, code] : icons)
        EXPECT_EQ(
            widget<engine::ImageView>(kScreen, kMsg + rowName + "/img_icon")->getTextureName(),
            "ui/icon/affectProIcon/" + std::to_string(code) + ".png");
}

TEST_F(TankPagesTest, ABonusAboveZeroShowsBothBonusWidgetsInTheRowsFormat) {
    // Component 51 adds 10 attack and 0.1 aim at level 1.
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3009, 1, {{{7, 51, 1}, {}, {}, {}}}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3009));
    EXPECT_TRUE(shown(kScreen, kMsg + "img_atk/txt_add"));
    EXPECT_TRUE(shown(kScreen, kMsg + "img_atk/txt_addNum"));
    // The attack bonus is shown unscaled with one decimal, so 10 reads "10.0". The aim bonus below
    // is a ratio, so 0.1 becomes "10.0%".
    EXPECT_EQ(row("img_atk", "txt_addNum"), "10.0");
    EXPECT_TRUE(shown(kScreen, kMsg + "img_aim/txt_addNum"));
    EXPECT_EQ(row("img_aim", "txt_addNum"), "10.0%");
    // The base label keeps the table's 0.05; the bonus stands beside it and is not added in.
    EXPECT_EQ(row("img_aim", "txt_aim_v"), "5.0%");
    // The component gives these rows nothing, and a bonus of zero must hide both widgets.
    for (const char* none : {"img_hp", "img_def", "img_jump"}) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(shown(kScreen, kMsg + none + "/txt_add"));
        EXPECT_FALSE(shown(kScreen, kMsg + none + "/txt_addNum"));
    }

    // The component gone: both hidden again on the next redraw.
    ASSERT_NO_FATAL_FAILURE(rosterWithSlots(3009, 1, {}));
    // The roster changed while the screen was open, so the redraw is asked for directly instead of
    // by closing and opening again.
    TanKeShengJi::instance->onUpgrade();
    EXPECT_FALSE(shown(kScreen, kMsg + "img_atk/txt_add"));
    EXPECT_FALSE(shown(kScreen, kMsg + "img_atk/txt_addNum"));
}

TEST_F(TankPagesTest, MapPageShowsTheTankAndDrawsEachCellByItsValues) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 3}}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    // The screen opens on its level page, so the map page has to be chosen before its widgets are
    // checked.
    s.h.touch().tap(find(kScreen, "panel_main/btn_map"));
    EXPECT_EQ(widget<engine::ImageView>(kScreen, kMapText + "img_tank")->getTextureName(),
              "ui/icon/tank/3001.png");
    EXPECT_EQ(textOf(kScreen, kMapText + "txt_describe"), "Quick and light");
    EXPECT_EQ(textOf(kScreen, kMapText + "img_tank/txt_tankName"), "Badger");
    EXPECT_EQ(textOf(kScreen, kMapText + "txt_tankNameUp"), "Badger");
    EXPECT_EQ(textOf(kScreen, kMapText + "txt_level_num"), "3");
    EXPECT_EQ(widget<engine::ImageView>(kScreen, kMap + "img_tankIcon")->getTextureName(),
              "ui/plan/3001.png");

    // Cell 1: attack 5, defence 0, range 2 -> two icons side by side.
    struct Drawn {
        // One drawn value of a cell: the icon that names the property and the label with its
        // number, each with its position.
        std::string icon;
        engine::Point iconAt;
        std::string label;
        engine::Point labelAt;
    };
    // Reads a cell as icon and label pairs. The loop stops before an unpaired last child, so an
    // odd count cannot run past the end; the check after the loop reports it.
    auto drawn = [&](int i) {
        std::vector<Drawn> out;
        const std::vector<engine::Node*> children = cell(i);
        for (size_t k = 0; k + 1 < children.size(); k += 2) {
            auto* icon = dynamic_cast<engine::ImageView*>(children[k]);
            auto* label = dynamic_cast<engine::Text*>(children[k + 1]);
            // A lambda that returns a value cannot use fatal assertions, so a child of the wrong
            // type is recorded as a failure and the loop is left before a null pointer is used.
            if (!icon || !label) {
                ADD_FAILURE() << "cell " << i << " child " << k;
                break;
            }
            EXPECT_FLOAT_EQ(label->getFontSize(), 24.0f);
            EXPECT_EQ(label->getColor(), (engine::Color3{0, 255, 0}));
            out.push_back({icon->getTextureName(), icon->getPosition(), label->getStringValue(),
                           label->getPosition()});
        }
        EXPECT_EQ(children.size() % 2, 0u);
        return out;
    };
    // Returns nothing, so the fatal size check is allowed here; it also keeps want[k] within range
    // when the counts differ.
    auto expectCell = [&](int i, const std::vector<Drawn>& want) {
        SCOPED_TRACE("cell " + std::to_string(i));
        const std::vector<Drawn> got = drawn(i);
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].icon, want[k].icon);
            EXPECT_FLOAT_EQ(got[k].iconAt.x, want[k].iconAt.x);
            EXPECT_FLOAT_EQ(got[k].iconAt.y, want[k].iconAt.y);
            EXPECT_EQ(got[k].label, want[k].label);
            EXPECT_FLOAT_EQ(got[k].labelAt.x, want[k].labelAt.x);
            EXPECT_FLOAT_EQ(got[k].labelAt.y, want[k].labelAt.y);
        }
    };
    const std::string icon = "ui/icon/affectProIcon/";
    // Two values sit 35 to either side of the centre, and each label is 10 right of and 10 above
    // its icon: 35 gives 45 and -35 gives -25. The defence of 0 takes no place, so range follows
    // attack directly.
    const std::vector<Drawn> pair = {{icon + "0.png", {35, 0}, "5", {45, 10}},
                                     {icon + "4.png", {-35, 0}, "2", {-25, 10}}};
    // Two entries name cell 6: both draw into it, one value each.
    const std::vector<Drawn> twoEntries = {{icon + "8.png", {0, 0}, "0.05", {10, 10}},
                                           {icon + "2.png", {0, 0}, "300", {10, 10}}};
    expectCell(1, pair);
    expectCell(6, twoEntries);
    // Together with cells 1 and 6 this covers the whole grid, 0 to 7.
    for (int i : {0, 2, 3, 4, 5, 7}) expectCell(i, {});

    // A redraw empties the cells first: nothing doubles, strays go.
    auto* stray = engine::ImageView::create();
    // Cell 0 gets nothing from this tank, so the stray only goes if the redraw empties the cells
    // it does not draw into as well.
    find(kScreen, kMap + "grid_0")->addChild(stray);
    TanKeShengJi::instance->getMapPage()->update();
    expectCell(0, {});
    expectCell(1, pair);
    expectCell(6, twoEntries);
}

TEST_F(TankPagesTest, ATankNotOwnedShowsLevelOneAndItsEmptyGrid) {
    // The owned tank is shown first so that level 3 and its filled cells are on the page; tank
    // 3002 must then replace them with level 1 and an empty grid.
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 3}}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    s.h.touch().tap(find(kScreen, "panel_main/btn_map"));
    s.windows->close(kScreen);
    ASSERT_NO_FATAL_FAILURE(openScreen(3002));
    s.h.touch().tap(find(kScreen, "panel_main/btn_map"));
    EXPECT_EQ(textOf(kScreen, kMapText + "txt_level_num"), "1");
    EXPECT_EQ(textOf(kScreen, kMapText + "txt_tankNameUp"), "Otter");
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(cell(i).empty()) << i;
}

TEST_F(TankPagesTest, ATankWithoutConfigurationLeavesBothPagesAsTheyWere) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 3}}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    // Both pages are drawn for tank 3001 before the screen closes, the property panel at opening
    // and the map page on the tap, so there is something to be left unchanged.
    const std::string hp = row("img_hp", "txt_hp_v");
    s.h.touch().tap(find(kScreen, "panel_main/btn_map"));
    s.windows->close(kScreen);
    ASSERT_NO_FATAL_FAILURE(openScreen(9999));
    // The widgets keep their contents over a close, and tank 9999 has no configuration to draw
    // from, so the old value stays.
    EXPECT_EQ(row("img_hp", "txt_hp_v"), hp);
    s.h.touch().tap(find(kScreen, "panel_main/btn_map"));
    EXPECT_EQ(textOf(kScreen, kMapText + "txt_level_num"), "3");
    EXPECT_EQ(textOf(kScreen, kMapText + "txt_tankNameUp"), "Badger");
    // Two icon and label pairs, for attack 5 and range 2.
    EXPECT_EQ(cell(1).size(), 4u);
}

}  // namespace
}  // namespace tank_upgrade_test
