// The screen introduction (71): its pages one at a time (progress, pointer,
// panel, the gaps a page id of 0 or a missing step leaves), the list mode,
// the close buttons, a help key without a row, and the opener's target held
// while shown.
#include "ui/window/jie_mian_jie_shao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/object.h"
#include "engine/testkit/counted.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "guide_tables.h"
#include "screens/screen_fixture.h"
#include "ui/typed_open.h"
#include "utils/config/config_manager.h"

namespace {

using test_support::GuideRow;
using ui::WindowId;
using ui::window::JieMianJieShao;

// An opener: its hideInfo closes the help, as the screens' do.
class Opener : public engine::EngineObject, public engine::test::Counted<Opener> {
public:
    // Static, so the count can be read whether or not an opener is still alive. SetUp() puts it
    // back to 0.
    static inline int hidden = 0;
    static inline std::vector<long> aliveAt;
    void hideInfo() {
        ++hidden;
        // Counted during the call itself, which shows whether the opener was still alive when it
        // was called back.
        aliveAt.push_back(live());
        // The help relies on its opener to close it: without a callback the last page stays open.
        ui::WindowManager::getInstance()->close(WindowId::JieMianJieShao);
    }
};

// Steps 51 to 53 carry one text each and the directions 1, 3 and 0. The three help keys list step
// ids and end in a mode: 1 shows pages, 2 a list. In "gaps" and "list", 0 is an empty id and 99 a
// step without a row.
test_support::ScreenOptions options() {
    test_support::ScreenOptions o;
    o.texts = {{"HELP_1", "First page"}, {"HELP_2", "Second page"}, {"HELP_3", "Third page"}};
    // The points are "x;y" strings: pointer is where the arrow stands, origin where the panel
    // goes.
    o.data = {{"config/GuideCfg.txt", test_support::guideTableText({
                                          {.id = 51,
                                           .texts = "HELP_1",
                                           .direction = 1,
                                           .pointer = "300;300",
                                           .origin = "200;200"},
                                          {.id = 52,
                                           .texts = "HELP_2",
                                           .direction = 3,
                                           .pointer = "700;300",
                                           .origin = "600;250"},
                                          {.id = 53,
                                           .texts = "HELP_3",
                                           .direction = 0,
                                           .pointer = "900;500",
                                           .origin = "800;100"},
                                      })},
              {"config/UIInfoDataCfg.txt",
               test_support::plainTable(
                   3, {"tankeshu\t51;52;53\t1", "gaps\t51;0;99;52\t1", "list\t51;0;52;99;53\t2"})}};
    // Ties each table name to a path given in o.data above; the two have to match.
    o.ini = "GuideCfg=config/GuideCfg.txt\nUIInfoDataCfg=config/UIInfoDataCfg.txt\n";
    return o;
}

class HelpTest : public ::testing::Test {
protected:
    HelpTest() : s(options()) {}

    void SetUp() override {
        Opener::hidden = 0;
        Opener::aliveAt.clear();
        // Switched on before the screen opens, so objects made from then on are covered.
        s.h.failOnLeaks();
        ASSERT_NO_FATAL_FAILURE(s.open());
        // Both tables must be loaded before a help is opened: one turns the key into step ids, the
        // other the ids into steps.
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadGuideCfg());
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadUIInfoCfg());
        // The fixture keeps its own reference, which a test can drop to see whether the window
        // holds another.
        opener_.reset(engine::autoreleased(new Opener));
    }

    // False when the key has no row; otherwise the help is shown with hideInfo as its callback.
    bool openHelp(const char* key) {
        return ui::window::open<JieMianJieShao>(key, opener_.get(),
                                                engine::handler(&Opener::hideInfo));
    }
    bool shown() { return s.windows->isOpen(WindowId::JieMianJieShao); }
    engine::Widget* w(const std::string& path) { return s.find(WindowId::JieMianJieShao, path); }
    std::string text(const std::string& path) {
        return static_cast<engine::Text*>(w(path))->getStringValue();
    }
    std::string progress() { return text("img_bg/txt_progress"); }
    // Arrow numbers equal the step's direction. Collecting the visible ones shows at once that the
    // right arrow is on and the other three are off.
    std::vector<int> arrowsShown() {
        std::vector<int> on;
        for (int i = 0; i < 4; ++i)
            if (w("arrow/img_iconBg_" + std::to_string(i))->isVisible()) on.push_back(i);
        return on;
    }
    void next() { s.h.touch().tap(w("img_bg/btn_next")); }

    test_support::ScreenFixture s;
    engine::Retained<Opener> opener_;
};

TEST_F(HelpTest, PagesShowTheirPointerPanelAndTextAndTheLastNextCallsBack) {
    ASSERT_TRUE(openHelp("tankeshu"));
    engine::Widget* pointer = w("arrow");
    engine::Widget* panel = w("img_bg");
    EXPECT_EQ(progress(), "1/3");
    EXPECT_EQ(text("img_bg/txt_discribe"), "First page");
    EXPECT_EQ(pointer->getPosition(), (engine::Point{300, 300}));
    EXPECT_EQ(arrowsShown(), std::vector<int>{1});
    EXPECT_EQ(panel->getPosition(), (engine::Point{200, 200}));
    // The panel starts transparent and has faded in fully by 0.6 s, when the arrow is back as
    // well.
    EXPECT_EQ(panel->getOpacity(), 0);
    EXPECT_FALSE(w("single")->isVisible());
    // The list panel is hidden and also moved off the screen while pages are shown.
    EXPECT_EQ(w("single")->getPositionY(), JieMianJieShao::kOffScreenY);
    s.h.advance(0.3);
    EXPECT_EQ(pointer->getPosition(), (engine::Point{300, 340}));  // direction 1: up
    s.h.advance(0.3);
    EXPECT_EQ(pointer->getPosition(), (engine::Point{300, 300}));
    EXPECT_EQ(panel->getOpacity(), 255);

    struct Page {
        const char* progress;
        const char* text;
        engine::Point pointer, bobbed, panel;
        int arrow;
    };
    // The arrow moves 40 along its direction and back: direction 3 goes down, 300 to 260, and
    // direction 0 goes left, 900 to 860.
    for (const Page& p : {Page{"2/3", "Second page", {700, 300}, {700, 260}, {600, 250}, 3},
                          Page{"3/3", "Third page", {900, 500}, {860, 500}, {800, 100}, 0}}) {
        SCOPED_TRACE(p.progress);
        next();
        EXPECT_EQ(progress(), p.progress);
        EXPECT_EQ(text("img_bg/txt_discribe"), p.text);
        EXPECT_EQ(pointer->getPosition(), p.pointer);
        EXPECT_EQ(arrowsShown(), std::vector<int>{p.arrow});
        EXPECT_EQ(panel->getPosition(), p.panel);
        // The fade starts again with each page, not only at the opening.
        EXPECT_EQ(panel->getOpacity(), 0);
        s.h.advance(0.3);
        EXPECT_EQ(pointer->getPosition(), p.bobbed);
        // Finishes the way back, so the next page starts from an arrow at rest.
        s.h.advance(0.3);
    }
    // Turning pages has not called the opener; that is left to the next button on the last page.
    EXPECT_EQ(Opener::hidden, 0);
    auto* button = static_cast<engine::Button*>(w("img_bg/btn_next"));
    const engine::Point centre = button->convertToWorldSpace(
        {button->getContentSize().width / 2, button->getContentSize().height / 2});
    // Press and release are sent apart, so the tint can be seen in between.
    s.h.touch().down(centre);
    EXPECT_EQ(button->getColor(), (engine::Color3{166, 166, 166}));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
    s.h.touch().up(centre);
    EXPECT_EQ(button->getColor(), (engine::Color3{255, 255, 255}));
    EXPECT_EQ(Opener::hidden, 1);
    EXPECT_FALSE(shown());

    // Each opening starts at the first page.
    ASSERT_TRUE(openHelp("tankeshu"));
    EXPECT_EQ(progress(), "1/3");
    EXPECT_EQ(text("img_bg/txt_discribe"), "First page");
    // The index counts from 0, the progress text from 1.
    EXPECT_EQ(static_cast<JieMianJieShao*>(s.window(WindowId::JieMianJieShao))->getPageIndex(), 0);
}

TEST_F(HelpTest, APageIdOfZeroOrWithoutAStepKeepsThePreviousPageAndStillCounts) {
    ASSERT_TRUE(openHelp("gaps"));
    EXPECT_EQ(progress(), "1/4");
    // The two taps land on ids 0 and 99. Each moves the index on but draws nothing, so even the
    // progress text stays at 1/4.
    for (int gap = 0; gap < 2; ++gap) {
        next();
        EXPECT_EQ(progress(), "1/4");
        EXPECT_EQ(text("img_bg/txt_discribe"), "First page");
        EXPECT_EQ(arrowsShown(), std::vector<int>{1});
    }
    next();
    // The third tap reaches index 3; the progress jumps from 1/4 to 4/4 because the gaps were
    // counted.
    EXPECT_EQ(progress(), "4/4");
    EXPECT_EQ(text("img_bg/txt_discribe"), "Second page");
    next();
    EXPECT_EQ(Opener::hidden, 1);
}

TEST_F(HelpTest, ListModeShowsEveryTextTopDownFivePixelsApartWithoutThePagePanel) {
    // The second opening catches labels left over from the first, which would make more than
    // three.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(openHelp("list"));
        EXPECT_FALSE(w("img_bg")->isVisible());
        EXPECT_EQ(w("img_bg")->getPositionY(), JieMianJieShao::kOffScreenY);
        EXPECT_FALSE(w("arrow")->isVisible());
        EXPECT_EQ(w("arrow")->getPositionY(), JieMianJieShao::kOffScreenY);
        engine::Widget* list = w("single");
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->getPositionY(), JieMianJieShao::kListY);
        // The list grows from nothing to full size within 0.2 s.
        EXPECT_EQ(list->getScale(), 0);

        auto* scroll = static_cast<engine::ScrollView*>(w("single/scroll"));
        engine::Array* labels = scroll->getChildren();
        ASSERT_EQ(labels->count(), 3u);  // ids 0 and 99 leave no line
        const float height = scroll->getSize().height;
        // The first line starts 10 below the top, and each next one a label's height plus 5 lower.
        // With a height of 300 and labels 24 high that gives 290, then 261.
        float y = height - 10;
        const char* texts[] = {"First page", "Second page", "Third page"};
        for (unsigned i = 0; i < 3; ++i) {
            auto* label = static_cast<engine::Text*>(labels->objectAtIndex(i));
            EXPECT_EQ(label->getStringValue(), texts[i]);
            EXPECT_EQ(label->getFontSize(), 20);
            // Anchored at the top left, so the position is the label's upper edge and the steps
            // down can be added up.
            EXPECT_EQ(label->getAnchorPoint(), (engine::Point{0, 1}));
            // Leaves a margin of 10 on both sides.
            EXPECT_EQ(label->getTextAreaSize().width, scroll->getSize().width - 20);
            EXPECT_EQ(label->getPosition(), (engine::Point{10, y}));
            // A height of 0 would set the next line a mere 5 lower, and the lines would overlap.
            EXPECT_GT(label->getContentSize().height, 0);
            y -= label->getContentSize().height + 5;
        }
        s.h.advance(0.2);
        EXPECT_FLOAT_EQ(list->getScale(), 1.0f);
        s.h.touch().tap(w("single/btn_close"));
        EXPECT_EQ(Opener::hidden, opening + 1);
        EXPECT_FALSE(shown());
        // The close empties the list; the scroll view itself stays, so the pointer taken above
        // still serves.
        EXPECT_EQ(scroll->getChildren()->count(), 0u);
    }
}

TEST_F(HelpTest, AFingerMovingOnACloseButtonCallsBackAndAPressPlaysTheCloseSound) {
    ASSERT_TRUE(openHelp("tankeshu"));
    auto* close = static_cast<engine::Button*>(w("img_bg/btn_close"));
    const engine::Point centre = close->convertToWorldSpace(
        {close->getContentSize().width / 2, close->getContentSize().height / 2});
    s.h.touch().down(centre);
    EXPECT_EQ(close->getColor(), (engine::Color3{166, 166, 166}));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    // The press alone changes the tint and plays the sound, without calling back.
    EXPECT_EQ(Opener::hidden, 0);
    // A move of 2 keeps the finger on the button and is enough to call back.
    s.h.touch().move({centre.x + 2, centre.y});
    EXPECT_EQ(Opener::hidden, 1);
    EXPECT_FALSE(shown());
    s.h.touch().up({centre.x + 2, centre.y});
    // The release comes after the window has closed and must not call a second time.
    EXPECT_EQ(Opener::hidden, 1);
}

TEST_F(HelpTest, AKeyWithoutARowIsRefusedAndWithoutACallbackTheLastPageStays) {
    EXPECT_FALSE(openHelp("nothing"));
    EXPECT_FALSE(shown());

    ASSERT_TRUE(ui::window::open<JieMianJieShao>("tankeshu", nullptr, nullptr));
    // Two taps reach the third page; the other two press next on the last page, where there is
    // nothing to call.
    for (int tap = 0; tap < 4; ++tap) next();
    EXPECT_TRUE(shown());
    EXPECT_EQ(progress(), "3/3");
}

TEST_F(HelpTest, TheOpenerIsHeldWhileTheHelpIsShown) {
    ASSERT_TRUE(openHelp("tankeshu"));
    opener_.reset();  // the screen let its owner go
    // The fixture's reference is gone, so the opener must be kept alive from elsewhere until it
    // has been called back.
    EXPECT_EQ(Opener::live(), 1);
    s.h.touch().tap(w("img_bg/btn_close"));
    EXPECT_EQ(Opener::aliveAt, std::vector<long>{1});
    // A release may still be waiting in the autorelease pool, so the pool is drained before the
    // count.
    s.h.drainPool();
    EXPECT_EQ(Opener::live(), 0);
}

}  // namespace
