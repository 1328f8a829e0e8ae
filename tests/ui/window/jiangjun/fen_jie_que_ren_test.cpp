// The decomposition dialog (10) on its layout: the general's level, name
// key and yield through the code-page conversion, "btn_get" dismissing the
// general once, "btn_cancel", and generals it cannot show.
#include "ui/window/jiangjun/fen_jie_que_ren.h"

#include "general_screens_fixture.h"

#include <string>

#include "engine/ui/text.h"
#include "game/root/game.h"

namespace general_screens_test {
namespace {

using ui::window::jiangjun::FenJieQueRen;

// Checks the decomposition dialog by opening it for generals placed in the manager and reading its
// labels back. Each test sets the roster with own(), opens the dialog through show() and then
// compares widgets, the roster and the player's soldier experience. The roster has to be set
// first, because the dialog looks its general up by record id when it opens.
constexpr WindowId kSplit = WindowId::FenJieQueRen;

class FenJieQueRenTest : public GeneralScreensFixture {
protected:
    void show(RecordId id) { ASSERT_TRUE(ui::window::open<FenJieQueRen>(id)); }
    std::string yield() {
        // The cast is static, so this path must name an existing atlas label.
        return static_cast<engine::AtlasText*>(find(kSplit, "img_bg/txt_getNum"))->getStringValue();
    }
};

TEST_F(FenJieQueRenTest, TheDialogShowsLevelNameKeyAndYield) {
    // Qualities 2, 3 and 4.
    own({{"31", 1, 7}, {"32", 2, 3}, {"33", 4, 12}});
    struct Case {
        RecordId id;
        const char* level;
        const char* name;
        const char* yield;
    };
    const Case cases[] = {{31, "Lv. 7", "general_1", "300"},
                          {32, "Lv. 3", "general_2", "400"},
                          {33, "Lv. 12", "general_4", "500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.id);
        EXPECT_EQ(text(kSplit, "img_bg/txt_gLevel"), c.level);
        // The raw key is expected here, not "Anna" from the text table.
        EXPECT_EQ(text(kSplit, "img_bg/txt_gName"), c.name);
        EXPECT_EQ(yield(), c.yield);
    }
    // An unknown general keeps what was shown.
    show(99);
    EXPECT_EQ(text(kSplit, "img_bg/txt_gLevel"), "Lv. 12");
    EXPECT_EQ(yield(), "500");
}

TEST_F(FenJieQueRenTest, ATextThatDoesNotConvertShowsEmpty) {
    own({{"31", 1, 7}, {"36", 6, 2}});
    // General 31 goes first so that a name is on display; the empty label below then proves that
    // it was cleared, not just never set.
    show(31);
    show(36);
    EXPECT_EQ(text(kSplit, "img_bg/txt_gName"), "");
    EXPECT_EQ(text(kSplit, "img_bg/txt_gLevel"), "Lv. 2");
    EXPECT_EQ(yield(), "200");
}

TEST_F(FenJieQueRenTest, GetDismissesTheGeneralOnceAndTheDialogStays) {
    own({{"31", 1, 7}, {"32", 2}});
    show(31);
    // The gain is measured against this value, so the starting amount doesn't matter. General 31
    // has quality 2 and adds 300.
    const unsigned before = game().getSoldierExperience();
    tap(kSplit, "img_bg/btn_get");
    EXPECT_EQ(generals().getGeneralData(31), nullptr);
    EXPECT_EQ(game().getSoldierExperience(), before + 300);
    EXPECT_TRUE(s.windows->isOpen(kSplit));
    EXPECT_EQ(find(kSplit, "img_bg/btn_get")->getColor(), (engine::Color3{255, 255, 255}));
    // A second press finds no general.
    tap(kSplit, "img_bg/btn_get");
    EXPECT_EQ(game().getSoldierExperience(), before + 300);
    EXPECT_NE(generals().getGeneralData(32), nullptr);

    tap(kSplit, "img_bg/btn_cancel");
    EXPECT_FALSE(s.windows->isOpen(kSplit));
    // One of two is left: the second press did not fall through to general 32.
    EXPECT_EQ(generals().getGeneralDataList().size(), 1u);
}

}  // namespace
}  // namespace general_screens_test
