// The activity catalogue (61): the rows of the describe table laid out by
// their number, the first row chosen on every open, the chosen row's picture,
// and the close.
#include "ui/window/huo_dong_lie_biao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_tables/table_text.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "screens/screen_fixture.h"
#include "utils/config/config_manager.h"

namespace {

using ui::WindowId;
using ui::window::HuoDongLieBiao;

// n rows; row i shows "title_<i>.png" and "des_<i>.png" at scale 0.5, but
// row 2 has no description picture.
test_support::ScreenOptions catalogue(int n) {
    std::vector<test_support::TableRow> rows;
    for (int i = 0; i < n; ++i) {
        // Ids start at 1 while the picture numbers start at 0, so the row with id 3 is the one
        // that lacks a description picture.
        const std::string id = std::to_string(i + 1);
        rows.push_back({{"c0", id},
                        {"c1", "ui/HuoDong/title_" + std::to_string(i) + ".png"},
                        {"c2", i == 2 ? "" : "ui/HuoDong/des_" + std::to_string(i) + ".png"},
                        {"c3", "0.5"}});
    }
    // The table text is stored under a path, and the ini line tells the configuration where the
    // table named DescribeCfg is found; both have to name the same path.
    test_support::ScreenOptions o;
    o.data = {{"t/DescribeCfg.txt", test_support::tableText("DescribeCfg", rows)}};
    o.ini = "DescribeCfg=t/DescribeCfg.txt\n";
    return o;
}

// A plain class rather than a test fixture, so that one test can build several screens with
// different row counts, each with its own tables.
class Catalogue {
public:
    explicit Catalogue(int rows) : s(catalogue(rows)) {
        s.open();
        // The table has to be loaded before the window is first opened, because the rows are built
        // from it then and kept. A constructor cannot use ASSERT, hence EXPECT.
        EXPECT_TRUE(utils::ConfigManager::getInstance()->loadDescribeCfg());
    }
    void show() {
        EXPECT_TRUE(s.windows->open(WindowId::HuoDongLieBiao));
        // Half a second is enough for the pop-in to end, so tests that use show() see the panel at
        // its full size.
        s.h.advance(0.5);
    }
    // Usable after a close as well, since the window object is kept and still holds its rows and
    // its choice.
    HuoDongLieBiao* window() {
        return static_cast<HuoDongLieBiao*>(s.window(WindowId::HuoDongLieBiao));
    }
    engine::Widget* row(int i) { return window()->getRows().at(static_cast<std::size_t>(i)); }
    engine::ScrollView* list() {
        return static_cast<engine::ScrollView*>(
            s.find(WindowId::HuoDongLieBiao, "img_bg/scroll_list"));
    }
    engine::ImageView* picture() {
        return static_cast<engine::ImageView*>(s.find(WindowId::HuoDongLieBiao, "img_bg/img_des"));
    }
    // The look has two halves that must change together: the effect picture is visible and the row
    // no longer takes touches.
    bool chosenLook(int i) {
        return row(i)->getChildByName("img_chooseEffect")->isVisible() && !row(i)->isTouchEnabled();
    }

    test_support::ScreenFixture s;
};

struct LayoutCase {
    int rows;
    engine::ScrollDirection direction;
    bool bounce;
    // The expected height of the inner container, from which the row positions are computed as
    // well.
    float height;
};

// Rows take 72 each. Eight need 576 and scroll with that height; seven need 504 and one needs 72,
// so both get the fixed 530, and the direction is set to horizontal without bounce so that the
// list cannot be dragged up or down.
TEST(HuoDongLieBiaoTest, rowsScrollWithBounceOnlyWhenTheyDoNotFitOtherwiseTheListStaysPut) {
    const LayoutCase cases[] = {
        {8, engine::ScrollDirection::Vertical, true, 576},     // 576 > 529
        {7, engine::ScrollDirection::Horizontal, false, 530},  // 504
        {1, engine::ScrollDirection::Horizontal, false, 530},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        Catalogue w(c.rows);
        w.show();
        // Must hold before the loop below, which reaches for each row by its number.
        ASSERT_EQ(w.window()->getRows().size(), static_cast<std::size_t>(c.rows));
        EXPECT_EQ(w.list()->getDirection(), c.direction);
        EXPECT_EQ(w.list()->isBounceEnabled(), c.bounce);
        EXPECT_FLOAT_EQ(w.list()->getInnerContainerSize().width, 290);
        EXPECT_FLOAT_EQ(w.list()->getInnerContainerSize().height, c.height);
        for (int i = 0; i < c.rows; ++i) {
            EXPECT_FLOAT_EQ(w.row(i)->getPositionX(), 145);
            // The first row is 33 below the top. In the list of eight the rows run from 576 - 33 =
            // 543 down to 576 - 504 - 33 = 39.
            EXPECT_FLOAT_EQ(w.row(i)->getPositionY(), c.height - 72 * i - 33);
            auto* title = static_cast<engine::ImageView*>(w.row(i)->getChildByName("img_title"));
            EXPECT_EQ(title->getTextureName(), "ui/HuoDong/title_" + std::to_string(i) + ".png");
        }
    }
}

TEST(HuoDongLieBiaoTest, choosingARowShowsItsPictureAtItsScaleAndGivesThePreviousRowBack) {
    Catalogue w(7);
    w.show();
    EXPECT_EQ(w.window()->getChosen(), 0);
    EXPECT_TRUE(w.chosenLook(0));
    EXPECT_EQ(w.picture()->getTextureName(), "ui/HuoDong/des_0.png");
    EXPECT_FLOAT_EQ(w.picture()->getScale(), 0.5f);

    w.s.h.touch().tap(w.row(3));
    EXPECT_EQ(w.window()->getChosen(), 3);
    EXPECT_TRUE(w.chosenLook(3));
    // The previous row must take touches again, or it could not be chosen a second time.
    EXPECT_TRUE(w.row(0)->isTouchEnabled());
    EXPECT_FALSE(w.row(0)->getChildByName("img_chooseEffect")->isVisible());
    EXPECT_EQ(w.row(3)->getColor(), (engine::Color3{255, 255, 255}));
    EXPECT_EQ(w.s.effectsPlayed().back(), "sounds/sound_4.mp3");
    EXPECT_EQ(w.picture()->getTextureName(), "ui/HuoDong/des_3.png");

    // No description picture: the placeholder frame at its own size.
    w.s.h.touch().tap(w.row(2));
    // Row 2 has an empty picture name, so the view falls back to a sprite frame, not a file. The
    // scale of 0.5 in the row is meant for its own picture and is not applied to the placeholder.
    EXPECT_EQ(w.picture()->getTextureName(), "ui/common/point.png");
    EXPECT_EQ(w.picture()->getTextureType(), engine::TextureType::Frame);
    EXPECT_FLOAT_EQ(w.picture()->getScale(), 1.0f);
    EXPECT_TRUE(w.row(3)->isTouchEnabled());

    // A chosen row takes no touch.
    w.s.h.touch().tap(w.row(2));
    EXPECT_EQ(w.window()->getChosen(), 2);
}

TEST(HuoDongLieBiaoTest, everyOpenChoosesTheFirstRowAndReleasesTheOneChosenBefore) {
    Catalogue w(5);
    w.show();
    // The last row is left chosen on purpose, so the next opening has an earlier choice to undo.
    w.s.h.touch().tap(w.row(4));
    w.s.h.touch().tap(w.s.find(WindowId::HuoDongLieBiao, "img_bg/btn_close"));
    EXPECT_FALSE(w.s.windows->isOpen(WindowId::HuoDongLieBiao));
    EXPECT_EQ(w.s.effectsPlayed().back(), "sounds/sound_5.mp3");
    EXPECT_EQ(w.window()->getChosen(), 4);  // kept while closed

    w.show();
    EXPECT_EQ(w.window()->getChosen(), 0);
    EXPECT_TRUE(w.chosenLook(0));
    // Setting the choice to 0 is not enough: the row chosen before must lose its effect and become
    // touchable again.
    EXPECT_TRUE(w.row(4)->isTouchEnabled());
    EXPECT_FALSE(w.row(4)->getChildByName("img_chooseEffect")->isVisible());
    // Building the rows again on the second opening would give ten.
    EXPECT_EQ(w.window()->getRows().size(), 5u);  // built once, not per open
}

TEST(HuoDongLieBiaoTest, thePanelPopsInOnEnter) {
    Catalogue w(2);
    // Opens the window directly, since show() would run the clock past the animation.
    EXPECT_TRUE(w.s.windows->open(WindowId::HuoDongLieBiao));
    engine::Widget* panel = w.s.find(WindowId::HuoDongLieBiao, "img_bg");
    EXPECT_FLOAT_EQ(panel->getScale(), 0.01f);
    w.s.h.advance(0.2);
    // The panel grows from 0.01 beyond its full size and then settles, so a scale above 1 at 0.2 s
    // is part of the movement.
    EXPECT_GT(panel->getScale(), 1.0f);
    w.s.h.advance(0.3);
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
}

TEST(HuoDongLieBiaoTest, anEmptyTableGivesAnEmptyListAndChoosesNothing) {
    Catalogue w(0);
    w.show();
    EXPECT_TRUE(w.window()->getRows().empty());
    // Row 0 is a valid choice, so -1 is the value for none; the first row must not be chosen when
    // there is no row.
    EXPECT_EQ(w.window()->getChosen(), -1);
    EXPECT_EQ(w.picture()->getTextureName(), "ui/common/point.png");
}

}  // namespace
