// The upgrade confirmation (window 7): the tank's and a component's values
// before and after, the money and material rows, OK calling back before the
// close, the sliding drop list and the refusals.
#include "ui/window/sheng_ji_que_ren.h"

#include "tank_upgrade_fixture.h"

#include <cstdio>

#include "engine/testkit/counted.h"
#include "ui/controls/drop_levels.h"
#include "ui/stroke_label.h"
#include "utils/config/config_manager.h"

namespace tank_upgrade_test {
namespace {

using ui::window::ShengJiQueRen;
using ui::window::UpgradeTypeCode;

constexpr WindowId kDialog = WindowId::ShengJiQueRen;

// The target of the dialog's OK. The results are static because the object belongs to the dialog
// alone and may be gone when a test reads them; Counted reports how many are alive.
class Opener : public engine::EngineObject, public engine::test::Counted<Opener> {
public:
    static inline int calls = 0;
    static inline bool dialogOpenAtCall = false;
    void onOk() {
        ++calls;
        // Asked during the call itself, as this is the only moment that shows whether the callback
        // comes before the close.
        dialogOpenAtCall = ui::WindowManager::getInstance()->isOpen(kDialog);
    }
};

std::string whole(float value) {
    char buffer[32];
    // Rounds to a whole number, so 12.4 gives "12"; the buffer size limits what is written.
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
    return buffer;
}

class ShengJiQueRenTest : public TankUpgradeFixture {
protected:
    void SetUp() override {
        // Static values outlast a test, so they are cleared before each one.
        Opener::calls = 0;
        Opener::dialogOpenAtCall = false;
        TankUpgradeFixture::SetUp();
    }
    // Opens the dialog with an opener only the dialog holds.
    bool openDialog(UpgradeTypeCode type, int tankId) {
        // This reference ends with the function and the autoreleased one is given up by the
        // engine, so afterwards only the dialog's own keeps the opener alive. The lifetime test
        // depends on that.
        engine::Retained<Opener> opener(engine::autoreleased(new Opener));
        const bool opened = ui::window::open<ShengJiQueRen>(type, tankId, opener.get(),
                                                            engine::handler(&Opener::onOk));
        // Gives the dialog time to finish opening before the widgets are read or touched.
        s.h.advance(0.5);
        return opened;
    }
    std::string row(int n, const char* part) {
        const std::string names[] = {"txt_prop" + std::to_string(n) + "_name",
                                     "txt_prop" + std::to_string(n),
                                     "txt_prop_num" + std::to_string(n)};
        // Rows count from 1. row(2, "before") reads img_bg/txt_prop2, and "after" reads
        // txt_prop_num2, as does any part other than "name" and "before".
        const int index = std::string(part) == "name" ? 0 : std::string(part) == "before" ? 1 : 2;
        return textOf(kDialog, "img_bg/" + names[index]);
    }
    ShengJiQueRen* dialog() { return ShengJiQueRen::instance; }
};

TEST_F(ShengJiQueRenTest, TankViewShowsBothLevelsTheirValuesAndWhatTheLevelCosts) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 5}}));
    // Five of the material against the two needed, so neither price is short and the plain OK
    // picture is expected at the end.
    material(5);
    ASSERT_TRUE(openDialog(UpgradeTypeCode::TankLevel, 3001));
    EXPECT_TRUE(shown(kDialog, "img_bg/img_tank_icon"));
    EXPECT_FALSE(shown(kDialog, "img_bg/img_icon"));
    EXPECT_EQ(widget<engine::ImageView>(kDialog, "img_bg/title_bg/title_txt")->getTextureName(),
              ShengJiQueRen::TANK_TITLE);
    EXPECT_EQ(textOf(kDialog, "img_bg/txt_lv"), "5");
    EXPECT_EQ(textOf(kDialog, "img_bg/txt_lv_num"), "6");
    auto* level = widget<engine::Text>(kDialog, "img_bg/img_tank_icon/txt_level");
    // The level text is filled in although the widget is hidden, so text and visibility are
    // checked separately.
    EXPECT_EQ(level->getStringValue(), "Lv.5");
    EXPECT_FALSE(level->isVisible());
    ASSERT_NE(StrokeLabel::outlineOf(level), nullptr);
    EXPECT_FLOAT_EQ(StrokeLabel::outlineOf(level)->getStrokeWidth(), 1.0f);
    auto* name = widget<engine::Text>(kDialog, "img_bg/img_tank_icon/txt_tankName");
    EXPECT_EQ(name->getStringValue(), "Badger");
    ASSERT_NE(StrokeLabel::outlineOf(name), nullptr);
    EXPECT_FLOAT_EQ(StrokeLabel::outlineOf(name)->getStrokeWidth(), 2.0f);
    EXPECT_EQ(
        widget<engine::ImageView>(kDialog, "img_bg/img_tank_icon/img_sicon")->getTextureName(),
        "ui/icon/tankIcon/B_0002.png");

    // Hit points (a tenth), defence, attack; level 6 from a copy of the record.
    const auto* tank = tanks().getTankDataById(3001);
    // The expected numbers come from the manager and not from constants, so they follow the
    // tables; the test is about which value lands in which row.
    const std::vector<float> before = tanks().getTankShowProps(tank);
    // A copy is raised to level 6, as the preview must not change the player's tank; the check
    // that it is still level 5 follows below.
    auto next = *tank;
    next.level = 6;
    const std::vector<float> after = tanks().getTankShowProps(&next);
    // Stops the test before the list is indexed if it has another length.
    ASSERT_EQ(before.size(), 30u);
    EXPECT_EQ(row(1, "name"), "Hit points:");
    // The list holds attack at 0, defence at 1 and hit points at 2, while the rows show them in
    // the opposite order; only the hit points are divided by ten.
    EXPECT_EQ(row(1, "before"), whole(before[2] / 10));
    EXPECT_EQ(row(1, "after"), whole(after[2] / 10));
    // If the level made no difference, the two checks above would pass even with the columns
    // swapped.
    EXPECT_NE(row(1, "before"), row(1, "after"));
    EXPECT_EQ(row(2, "name"), "Defence:");
    EXPECT_EQ(row(2, "before"), whole(before[1]));
    EXPECT_EQ(row(3, "name"), "Attack:");
    EXPECT_EQ(row(3, "before"), whole(before[0]));
    EXPECT_EQ(row(3, "after"), whole(after[0]));
    EXPECT_EQ(tank->level, 5);

    // Level 5 costs 100 + 4 x 10 coins and two of tool 30.
    EXPECT_EQ(textOf(kDialog, "img_bg/img_needMoney/img_bg/txt_num"), "140");
    // The price keeps the coin colour while it can be paid; the next test shows it turning red.
    EXPECT_EQ(
        widget<engine::BitmapText>(kDialog, "img_bg/img_needMoney/img_bg/txt_num")->getColor(),
        ui::controls::lookOf(ui::controls::Resource::Coin).color);
    EXPECT_EQ(
        widget<engine::ImageView>(kDialog, "img_bg/img_needMoney/img_bg/icon")->getTextureName(),
        "ui/common/aa_0001.png");
    EXPECT_TRUE(shown(kDialog, "img_bg/img_needTool"));
    // txt_max holds the amount needed and txt_cur the amount owned.
    EXPECT_EQ(textOf(kDialog, "img_bg/img_needTool/img_bg/txt_max"), "2");
    EXPECT_EQ(textOf(kDialog, "img_bg/img_needTool/img_bg/txt_cur"), "5");
    EXPECT_EQ(
        widget<engine::ImageView>(kDialog, "img_bg/img_needTool/img_bg/icon")->getTextureName(),
        "ui/icon/tool/30.png");
    EXPECT_EQ(widget<engine::Button>(kDialog, "img_bg/btn_ok")->getNormalTexture(),
              ShengJiQueRen::OK_PICTURE);
}

TEST_F(ShengJiQueRenTest, AShortageShowsRedButOkStillCallsBackBeforeTheClose) {
    struct Case {
        const char* name;
        int coins;
        int material;
        bool moneyRed;
        bool materialRed;
    };
    // The upgrade costs 140 coins and two of the material, so 100 coins are too few, and so are 1
    // or 0 pieces.
    const Case cases[] = {{"material short", 5000, 1, false, true},
                          {"money short", 100, 5, true, false},
                          {"both", 100, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(wallet({c.coins, 100, 1000}));
        ASSERT_NO_FATAL_FAILURE(roster({{3001, 5}}));
        material(c.material);
        // The counter is static and would otherwise carry the previous case's call into this one.
        Opener::calls = 0;
        ASSERT_TRUE(openDialog(UpgradeTypeCode::TankLevel, 3001));
        const std::string tool = "img_bg/img_needTool/img_bg/txt_cur";
        EXPECT_EQ(widget<engine::BitmapText>(kDialog, tool)->getColor(),
                  c.materialRed ? ui::controls::kUnaffordable : ui::controls::kWhite);
        EXPECT_EQ(
            widget<engine::BitmapText>(kDialog, "img_bg/img_needMoney/img_bg/txt_num")->getColor(),
            c.moneyRed ? ui::controls::kUnaffordable
                       : ui::controls::lookOf(ui::controls::Resource::Coin).color);
        auto* ok = widget<engine::Button>(kDialog, "img_bg/btn_ok");
        // Either shortage swaps the picture, but the button stays touchable: the dialog only
        // warns, and the opener decides what happens.
        EXPECT_EQ(ok->getNormalTexture(), ShengJiQueRen::SHORT_PICTURE);
        EXPECT_TRUE(ok->isTouchEnabled());
        // No time passes between the two taps, so the first one itself has to block the button;
        // the close would come too late for that.
        s.h.touch().tap(ok);
        s.h.touch().tap(ok);  // untouchable after the first
        EXPECT_EQ(Opener::calls, 1);
        EXPECT_TRUE(Opener::dialogOpenAtCall);
        s.h.advance(0.2);
        EXPECT_FALSE(isOpen(kDialog));
    }
}

TEST_F(ShengJiQueRenTest, TheOpenerIsHeldUntilTheDialogHasLeft) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 5}}));
    ASSERT_TRUE(openDialog(UpgradeTypeCode::TankLevel, 3001));
    // The helper has given up its own reference, so the one opener alive is held by the dialog.
    EXPECT_EQ(Opener::live(), 1);
    // A touch outside the panel closes without calling back, and the opener must still be
    // released.
    s.h.touch().tapAt({20, 20});  // the background
    s.h.advance(0.2);
    EXPECT_FALSE(isOpen(kDialog));
    EXPECT_EQ(Opener::calls, 0);
    EXPECT_EQ(Opener::live(), 0);
}

TEST_F(ShengJiQueRenTest, AMaterialWithoutItsRowHidesTheMaterialRow) {
    // The material of tank 3007 has no row, so there is nothing to show or compare. The row is
    // hidden and its add button takes no touch, while the 10 coins are still shown and OK is not
    // marked as short.
    ASSERT_NO_FATAL_FAILURE(roster({{3007, 2}}));
    ASSERT_TRUE(openDialog(UpgradeTypeCode::TankLevel, 3007));
    EXPECT_FALSE(shown(kDialog, "img_bg/img_needTool"));
    EXPECT_FALSE(
        widget<engine::Button>(kDialog, "img_bg/img_needTool/img_bg/btn_add")->isTouchEnabled());
    EXPECT_EQ(textOf(kDialog, "img_bg/img_needMoney/img_bg/txt_num"), "10");
    EXPECT_EQ(widget<engine::Button>(kDialog, "img_bg/btn_ok")->getNormalTexture(),
              ShengJiQueRen::OK_PICTURE);
    // The list is made only when asked for, and here nothing asks.
    EXPECT_EQ(dialog()->getDropList(), nullptr);
}

TEST_F(ShengJiQueRenTest, TypesOutsideZeroToFourAreRefused) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 5}}));
    // -1 and 5 are the values next to the valid range on either side.
    for (const int type : {-1, 5, 100}) {
        EXPECT_FALSE(openDialog(static_cast<UpgradeTypeCode>(type), 3001)) << type;
        EXPECT_FALSE(isOpen(kDialog));
    }
    // A refused opening must not keep the opener, or the three attempts would leave three of them
    // alive.
    EXPECT_EQ(Opener::live(), 0);
}

TEST_F(ShengJiQueRenTest, ATankOrSlotWithoutRecordLeavesTheWidgetsAsTheyWere) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 5}}));
    // Fills the widgets first. The later openings use the same widgets, so what they leave alone
    // can be seen by its old value.
    ASSERT_TRUE(openDialog(UpgradeTypeCode::TankLevel, 3001));
    s.windows->close(kDialog);
    // Tank 3002 isn't in the roster. The dialog opens all the same, and the level 5 and the row
    // name are left over from 3001.
    ASSERT_TRUE(openDialog(UpgradeTypeCode::TankLevel, 3002));
    EXPECT_EQ(textOf(kDialog, "img_bg/txt_lv"), "5");
    EXPECT_EQ(row(1, "name"), "Hit points:");
    s.windows->close(kDialog);
    // Slot 0 of 3001 is empty.
    ASSERT_TRUE(openDialog(UpgradeTypeCode::ComponentSlot0, 3001));
    // The level text is again the old one, but the view has changed: the component title is set
    // and the property rows are hidden.
    EXPECT_EQ(textOf(kDialog, "img_bg/txt_lv"), "5");
    EXPECT_EQ(widget<engine::ImageView>(kDialog, "img_bg/title_bg/title_txt")->getTextureName(),
              ShengJiQueRen::COMPONENT_TITLE);
    EXPECT_FALSE(shown(kDialog, "img_bg/txt_prop1_name"));
}

TEST_F(ShengJiQueRenTest, ComponentViewShowsTheSlotsLevelsAndItsPropertiesInTheirFormats) {
    // The tank is at level 5 and its component at 2, so a "2" in the level text can't come from
    // the tank.
    ASSERT_NO_FATAL_FAILURE(rosterWithComponent(5, 2));
    ASSERT_TRUE(openDialog(UpgradeTypeCode::ComponentSlot0, 3001));
    EXPECT_FALSE(shown(kDialog, "img_bg/img_tank_icon"));
    EXPECT_TRUE(shown(kDialog, "img_bg/img_icon"));
    auto* icon = widget<engine::ImageView>(kDialog, "img_bg/img_icon/img_icon");
    EXPECT_EQ(icon->getTextureName(), "ui/icon/component/51.png");
    ASSERT_EQ(icon->getChildrenCount(), 1u);
    auto* quality = dynamic_cast<engine::ImageView*>(icon->getChildren()->objectAtIndex(0));
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(quality->getTextureName(), "ui/icon/quality/quality_3.png");
    // A negative order draws the quality picture behind the icon it belongs to.
    EXPECT_EQ(quality->getZOrder(), -2);
    EXPECT_EQ(textOf(kDialog, "img_bg/img_icon/txt_name"), "Scope");
    EXPECT_EQ(textOf(kDialog, "img_bg/txt_lv"), "2");
    EXPECT_EQ(textOf(kDialog, "img_bg/txt_lv_num"), "3");

    const auto* tank = tanks().getTankDataById(3001);
    const std::vector<float> before = tanks().getTankShowProps(tank);
    auto next = *tank;
    // Only the slot's level is raised in the copy; the tank's own level stays, so the difference
    // between the columns is the component's alone.
    next.slots[0].level = 3;
    const std::vector<float> after = tanks().getTankShowProps(&next);
    // componentValue() counts rows from 0, while row() counts from 1.
    EXPECT_EQ(row(1, "before"), ShengJiQueRen::componentValue(8, before[8], 0));
    EXPECT_EQ(row(1, "after"), ShengJiQueRen::componentValue(8, after[8], 0));
    EXPECT_EQ(row(2, "before"), whole(before[0]));
    // Property 16 gets a percent sign in the first row only; here it stands in the third and is a
    // plain number.
    EXPECT_EQ(row(3, "before"), whole(before[16]));
    EXPECT_NE(row(2, "before"), row(2, "after"));
    EXPECT_EQ(tank->slots[0].level, 2);
}

TEST(ShengJiQueRenValues, EachPropertyIsWrittenInItsRowsFormat) {
    struct Case {
        int property;
        float value;
        int row;
        const char* text;
    };
    // Properties 7, 8, 12 and 13 are fractions, so 0.125 becomes "12.5%" with one decimal. In the
    // first row 17 and 24 show their distance from 100: 120 gives "20%" and 95 gives "-5%". In a
    // later row 17 is the plain "120", and 25 is plain even in the first.
    const Case cases[] = {
        {8, 0.125f, 0, "12.5%"}, {12, 0.5f, 2, "50.0%"}, {7, 0.01f, 1, "1.0%"},
        {13, 0.2f, 0, "20.0%"},  {16, 30.0f, 0, "30%"},  {16, 30.0f, 1, "30"},
        {17, 120.0f, 0, "20%"},  {24, 95.0f, 0, "-5%"},  {17, 120.0f, 2, "120"},
        {25, 120.0f, 0, "120"},  {0, 12.4f, 0, "12"},    {2, 1500.0f, 1, "1500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShengJiQueRen::componentValue(c.property, c.value, c.row), c.text)
            << c.property << " row " << c.row;
}

TEST_F(ShengJiQueRenTest, TheDropListSlidesOutOnceAndTheCloseSlidesItBackFirst) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 5}}));
    material(1);
    ASSERT_TRUE(openDialog(UpgradeTypeCode::TankLevel, 3001));
    engine::Widget* add = find(kDialog, "img_bg/img_needTool/img_bg/btn_add");
    engine::Widget* panel = find(kDialog, "img_bg");
    s.h.touch().tap(add);
    // Set by the tap itself, before any time passes, which is what lets the next tap be ignored.
    EXPECT_TRUE(dialog()->isMoving());
    s.h.advance(0.05);
    s.h.touch().tap(add);  // while it slides: nothing
    s.h.advance(0.3);
    EXPECT_FALSE(dialog()->isMoving());
    EXPECT_TRUE(dialog()->isListShown());
    // The panel gives way to the left by kSlide from its place at 640, and the list comes out by
    // the same distance.
    EXPECT_FLOAT_EQ(panel->getPositionX(), 640 - ShengJiQueRen::kSlide);
    ui::controls::DropLevels* list = dialog()->getDropList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getZOrder(), ShengJiQueRen::kListShownZ);
    EXPECT_FLOAT_EQ(list->getPositionX(), ShengJiQueRen::kSlide);

    // With the list out, the first close only slides it back; the dialog stays open until a second
    // one.
    s.h.touch().tap(find(kDialog, "img_bg/btn_close"));
    EXPECT_TRUE(dialog()->isMoving());
    s.h.touch().tapAt({20, 20});  // the background waits for the slide
    s.h.advance(0.3);
    EXPECT_TRUE(isOpen(kDialog));
    EXPECT_FALSE(dialog()->isListShown());
    EXPECT_FLOAT_EQ(panel->getPositionX(), 640);
    EXPECT_FLOAT_EQ(list->getPositionY(), ShengJiQueRen::kParkedY);
    // The list is parked and not destroyed, so another tap on the add button could use the same
    // object.
    EXPECT_EQ(list, dialog()->getDropList());

    s.h.touch().tap(find(kDialog, "img_bg/btn_close"));
    s.h.advance(0.2);
    EXPECT_FALSE(isOpen(kDialog));
    // The dialog object outlives its closing, so it can still be asked, and it must have let go of
    // the list.
    EXPECT_EQ(ShengJiQueRen::instance->getDropList(), nullptr);
    const auto sounds = s.effectsPlayed();
    // Of the touches made above, exactly two play this sound.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sounds/sound_5.mp3"), 2);
}

}  // namespace
}  // namespace tank_upgrade_test
