// The general list (9) on its layout: the cards built one per tick behind
// the spinner in two rows, the quality and country filters, the country
// panel, the page arrows, a card opening the information, the manager's
// delete event, and the buttons.
#include "ui/window/jiangjun/lie_biao.h"

#include "general_screens_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/values.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/root/money_type.h"
#include "ui/window/jiangjun/jiang_jun_sheng_ji.h"
#include "ui/window/jiangjun/xin_xi.h"

namespace general_screens_test {
namespace {

using ui::window::jiangjun::JiangJunShengJi;
using ui::window::jiangjun::LieBiao;
using ui::window::jiangjun::XinXi;
using ui::window::jiangjun::Y_BOTTOM;
using ui::window::jiangjun::Y_TOP;

// Runs the general list on its layout and checks where its cards stand, which of them a filter
// keeps and how the list follows changes in the general manager. A test fills the roster, opens
// the list and lets the ticks build the cards, then taps widgets or posts a manager event. Card
// positions are turned back into slot numbers, counted down each column and then to the right, so
// the layout checks compare short lists of integers. The cards are a view of their own: a changed
// roster reaches them through the manager's events.
constexpr WindowId kList = WindowId::LieBiao;
// 188 x 0.9, truncated.
constexpr int kCardWidth = 169;
// Distance from one column to the next: 169 for the card and a gap of 20, together 189.
constexpr float kPitch = kCardWidth + 20;
// Lower bound of the scrolled width: with fewer columns than fill the view, the inner container
// keeps this width.
constexpr float kViewWidth = 1200;

class LieBiaoTest : public GeneralScreensFixture {
protected:
    LieBiao* window() { return LieBiao::instance; }
    engine::ScrollView* scroll() {
        return static_cast<engine::ScrollView*>(find(kList, "scroll_list"));
    }
    // Opens the list and runs the ticks until every card is built.
    void openList() {
        // The list takes no arguments, so it opens by its window id. Loading must be over before
        // cards are looked up, and the opening's own events are dropped so later checks start from
        // an empty log.
        ASSERT_TRUE(s.windows->open(kList));
        ASSERT_TRUE(s.h.advanceUntil([&] { return !window()->isLoading(); }, 5.0));
        takeEvents();
    }
    // Generals "1" .. "n" of the given configuration ids, cycling.
    void ownMany(int n, const std::vector<int>& kinds) {
        // The strings must all exist before their pointers go into the list below, since Owned
        // stores only a const char* and a growing vector would move them.
        std::vector<std::string> ids;
        for (int i = 1; i <= n; ++i) ids.push_back(std::to_string(i));
        std::vector<Owned> list;
        // The kinds repeat in turn: with {1, 2}, odd ids get configuration 1 and even ids 2.
        for (int i = 0; i < n; ++i)
            list.push_back({ids[size_t(i)].c_str(), kinds[size_t(i) % kinds.size()]});
        own(list);
    }
    // The slot of a card from its place; -1 off the field.
    static int slotOf(const GeneralCard* card) {
        const engine::Point p = card->getPosition();
        // A card that a filter drops is parked at a negative x.
        if (p.x < 0) return -1;
        // Undoes the layout: column n has its centre at 84.5 + 189 x n, and the added 0.5 rounds
        // away float error. For x = 273.5 the sum is 1.5, which gives column 1.
        const int column = static_cast<int>((p.x - kCardWidth / 2.0f) / kPitch + 0.5f);
        // An upper card gets the even slot and the lower one the odd slot after it, so column 1
        // holds slots 2 and 3.
        return column * 2 + (p.y == Y_TOP ? 0 : 1);
    }
    std::vector<int> slots() {
        std::vector<int> list;
        // The slots come in the order of the window's cards, so an ascending result also proves
        // that the cards were placed in that order.
        for (GeneralCard* card : window()->cards()) list.push_back(slotOf(card));
        return list;
    }
    float innerWidth() { return scroll()->getInnerContainerSize().width; }
    void tapQuality(int i) { tap(kList, "cb_quality" + std::to_string(i)); }
    void tapCountry(int i) { tap(kList, "layer_btn/cbk_" + std::to_string(i)); }
};

TEST_F(LieBiaoTest, SevenCardsFillTwoRowsFourPitchesWideOnePerTickBehindTheSpinner) {
    ownMany(7, {1});
    ASSERT_TRUE(s.windows->open(kList));
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_TRUE(window()->cards().empty());
    // One tick builds one card; the opening itself built none.
    s.h.frames(1);
    EXPECT_EQ(window()->cards().size(), 1u);
    ASSERT_TRUE(s.h.advanceUntil([&] { return !window()->isLoading(); }, 5.0));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    ASSERT_EQ(window()->cards().size(), 7u);
    EXPECT_EQ(window()->getCardWidth(), kCardWidth);
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    const GeneralCard* first = window()->cards()[0];
    EXPECT_FLOAT_EQ(first->getPositionX(), kCardWidth / 2.0f);
    EXPECT_EQ(first->getPositionY(), Y_TOP);
    EXPECT_EQ(window()->cards()[1]->getPositionY(), Y_BOTTOM);
    // Index 6 is alone in the fourth column, at 84.5 + 567 = 651.5.
    EXPECT_FLOAT_EQ(window()->cards()[6]->getPositionX(), kCardWidth / 2.0f + 3 * kPitch);
    EXPECT_FLOAT_EQ(first->getScale(), 0.9f);
    // Four pitches, in a view that is wider still.
    EXPECT_FLOAT_EQ(innerWidth(), std::max(kViewWidth, 4 * kPitch));
    // The cards follow the manager's order.
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(window()->cards()[i]->getId(), generals().getGeneralDataList()[i]->id);
}

TEST_F(LieBiaoTest, WithNoGeneralsTheSpinnerClosesOnTheFirstTick) {
    // The empty roster still goes through the loading state, so the spinner appears and needs a
    // tick to go away.
    ASSERT_TRUE(s.windows->open(kList));
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    s.h.frames(1);
    EXPECT_FALSE(window()->isLoading());
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_TRUE(window()->cards().empty());
}

TEST_F(LieBiaoTest, LeavingWhileLoadingStopsTheTicksAndTakesTheSpinnerAlong) {
    ownMany(5, {1});
    ASSERT_TRUE(s.windows->open(kList));
    s.h.frames(1);
    ASSERT_TRUE(window()->isLoading());
    // One of the five cards exists at this point, so closing has to drop a built card as well as
    // stop the building.
    s.windows->close(kList);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
    EXPECT_TRUE(window()->cards().empty());
    // Time enough for many ticks; if they still ran, cards would appear in the closed window.
    s.h.advance(0.2);
    EXPECT_TRUE(window()->cards().empty());
}

TEST_F(LieBiaoTest, AFilterReLaysTheCardsItKeepsAndParksTheOthers) {
    // Qualities 2, 3, 1, 4, 2 and countries 1, 2, 3, 4, 1.
    own({{"11", 1}, {"12", 2}, {"13", 3}, {"14", 4}, {"15", 5}});
    openList();
    struct Case {
        const char* what;
        bool quality;  // else a country box
        int box;
        int kept;  // cards on the field
    };
    // The cases build on each other in one window, and the two filters apply together. After
    // "country 4", quality 2 keeps nothing, because the only general of that country has quality
    // 4; lifting the country filter brings back the two of quality 2, not all five.
    const Case cases[] = {
        {"quality 2", true, 2, 2},
        {"quality 2 again changes nothing", true, 2, 2},
        {"quality 3", true, 3, 1},
        {"every quality", true, 0, 5},
        {"country 1", false, 1, 2},
        {"country 4", false, 4, 1},
        {"quality 2 in country 4", true, 2, 0},
        {"every country", false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.quality ? tapQuality(c.box) : tapCountry(c.box);
        EXPECT_EQ(c.quality ? window()->getQualityFilter() : window()->getCountryFilter(), c.box);
        EXPECT_EQ(window()->getPlacedCount(), c.kept);
        std::vector<int> placed = slots();
        std::sort(placed.begin(), placed.end());
        // Parked cards sort to the front as -1 and the kept ones must fill the slots from 0
        // without a gap: two kept cards give -1, -1, -1, 0, 1.
        std::vector<int> expected(size_t(5 - c.kept), -1);
        for (int s = 0; s < c.kept; ++s) expected.push_back(s);
        EXPECT_EQ(placed, expected);
        // A parked card must not take touches, a placed one must.
        for (GeneralCard* card : window()->cards())
            EXPECT_EQ(card->isTouchEnabled(), slotOf(card) >= 0);
        // An odd card still takes a whole column, hence the rounding up. Five cards need 3 x 189 =
        // 567, so the view width wins in these cases.
        EXPECT_FLOAT_EQ(innerWidth(), std::max(kViewWidth, ((c.kept + 1) / 2) * kPitch));
        // One box of each kind is selected: the filter's.
        for (int i = 0; i < LieBiao::kQualities; ++i)
            EXPECT_EQ(static_cast<engine::CheckBox*>(find(kList, "cb_quality" + std::to_string(i)))
                          ->getSelectedState(),
                      i == window()->getQualityFilter());
        for (int i = 0; i < LieBiao::kCountries; ++i) {
            auto* box =
                static_cast<engine::CheckBox*>(find(kList, "layer_btn/cbk_" + std::to_string(i)));
            // The selected box is compared with the filter after each tap, so a box left selected
            // by the previous case would show up here.
            EXPECT_EQ(box->getSelectedState(), i == window()->getCountryFilter());
            // The selected country box takes no touch.
            EXPECT_EQ(box->isTouchEnabled(), i != window()->getCountryFilter());
        }
    }
}

TEST_F(LieBiaoTest, TheCountryPanelSlidesInAndOut) {
    openList();
    engine::Widget* panel = find(kList, "layer_btn");
    const float home = 420;
    // The panel starts 800 to the left of its place in the layout, at -380.
    EXPECT_FLOAT_EQ(panel->getPositionX(), home - 800);
    tap(kList, "btn_country");
    EXPECT_TRUE(window()->isCountryPanelOpen());
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(panel->getPositionX(), home);
    tap(kList, "btn_country");
    s.h.advance(0.2);
    EXPECT_FALSE(window()->isCountryPanelOpen());
    // Closing moves it 750 to the left, to -330, and not back to the 800 it started from.
    EXPECT_FLOAT_EQ(panel->getPositionX(), home - 750);
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
}

TEST_F(LieBiaoTest, ThePageArrowsShowWhileScrollingAwayFromTheLeftAndHideWhenItStops) {
    ownMany(20, {1, 2});
    openList();
    // Twenty cards make ten columns, 1890 wide. This exceeds the view of 1200, so there is
    // something to scroll.
    EXPECT_FLOAT_EQ(innerWidth(), 10 * kPitch);
    EXPECT_FALSE(shown(kList, "btn_leftPage"));
    EXPECT_FALSE(find(kList, "btn_rightPage")->isTouchEnabled());
    // The scroll lasts 0.5 s: the first check, at 0.2 s, falls inside it and the second, at 0.7 s,
    // after its end.
    scroll()->scrollToPercentHorizontal(50, 0.5f, false);
    s.h.advance(0.2);
    EXPECT_TRUE(shown(kList, "btn_leftPage"));
    EXPECT_TRUE(shown(kList, "btn_rightPage"));
    s.h.advance(0.5);
    EXPECT_FALSE(shown(kList, "btn_leftPage"));
    EXPECT_FALSE(shown(kList, "btn_rightPage"));
}

TEST_F(LieBiaoTest, OpeningACardShowsTheGeneralAndClearsItsNewSignForGood) {
    own({{"11", 1}, {"12", 2}});
    // The flag is set before the list opens, because the card picks it up while it is built.
    generals().getGeneralData(12)->isNew = true;
    openList();
    GeneralCard* card = window()->cardOf(12);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isNew());
    EXPECT_FALSE(window()->cardOf(11)->isNew());
    s.h.touch().tap(card);
    EXPECT_TRUE(s.windows->isOpen(WindowId::XinXi));
    EXPECT_EQ(XinXi::instance->getGeneralId(), 12u);
    // The flag is cleared in the general's record as well as on the card. Clearing the card alone
    // would bring the sign back when the list is rebuilt.
    EXPECT_FALSE(generals().getGeneralData(12)->isNew);
    EXPECT_FALSE(card->isNew());
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
    // Reopened, the list builds the card without it.
    s.windows->close(WindowId::XinXi);
    s.windows->close(kList);
    openList();
    EXPECT_FALSE(window()->cardOf(12)->isNew());
}

TEST_F(LieBiaoTest, EatenGeneralsLoseTheirCardsAndTheUpgradedOneIsFilledAgain) {
    own({{"11", 1}, {"12", 2}, {"13", 3}, {"14", 4}});
    openList();
    ASSERT_EQ(window()->cards().size(), 4u);
    // 11 ate 12 and 13 and rose to level 7.
    own({{"11", 1, 7}, {"14", 4}});
    // Replacing the roster is not what the test relies on to update the cards; this event,
    // carrying the upgraded general's id as text, makes the list compare its cards with the
    // manager.
    generals().post(GeneralManager::GENERAL_DELETE_EVENT, engine::String::create("11"));
    ASSERT_EQ(window()->cards().size(), 2u);
    EXPECT_EQ(window()->cardOf(12), nullptr);
    EXPECT_EQ(window()->cardOf(13), nullptr);
    // The dropped cards must leave the scroll view too, not just the window's own list.
    EXPECT_EQ(scroll()->getChildrenCount(), 2u);
    // 14 moves up from slot 3 to slot 1.
    EXPECT_EQ(slots(), (std::vector<int>{0, 1}));
    auto* level = dynamic_cast<engine::BitmapText*>(
        s.h.find(window()->cardOf(11)->getRoot(), "bg_level/txt_level"));
    ASSERT_NE(level, nullptr);
    // The card was built at level 1, so "Lv.7" shows that the surviving card was filled again.
    EXPECT_EQ(level->getStringValue(), "Lv.7");
    // An event without a general of the list changes nothing.
    generals().post(GeneralManager::GENERAL_UP_EVENT, engine::String::create("99"));
    EXPECT_EQ(window()->cards().size(), 2u);
}

TEST_F(LieBiaoTest, GeneralsEatenInTheLevelUpLeaveTheListBehindIt) {
    game().setLevel(10);
    game().addMoney(MoneyType::Coin, 10000);
    // General 11 is to be raised; the other three are fodder of configuration 3, worth 50 each.
    own({{"11", 1, 3}, {"12", 3}, {"13", 3}, {"14", 3}});
    openList();
    s.h.touch().tap(window()->cardOf(11));
    s.h.advance(0.25);
    tap(WindowId::XinXi, "img_bg/btn_up_level");
    ASSERT_TRUE(s.windows->isOpen(WindowId::JiangJunShengJi));
    auto* levelUp = JiangJunShengJi::instance;
    // The level-up loads its own cards tick by tick, so they can't be tapped before it has
    // finished.
    ASSERT_TRUE(s.h.advanceUntil([&] { return !levelUp->isLoading(); }, 5.0));
    for (RecordId id : {12, 13}) s.h.touch().tap(levelUp->cardOf(id));
    tap(WindowId::JiangJunShengJi, "img_up_bg/btn_up");
    // Two cards give 100 of the 120 that level 3 needs, so the level stays. The eaten generals
    // must leave the list even when no level is gained.
    EXPECT_EQ(generals().getGeneralData(11)->level, 3);
    EXPECT_EQ(window()->cards().size(), 2u);
    EXPECT_EQ(window()->cardOf(12), nullptr);
    // 11 and 14 remain and stand side by side in one column.
    EXPECT_EQ(slots(), (std::vector<int>{0, 1}));
}

TEST_F(LieBiaoTest, TheButtonsOfTheList) {
    openList();
    // "btn_split" is shown and never takes a touch.
    EXPECT_TRUE(shown(kList, "btn_split"));
    EXPECT_FALSE(find(kList, "btn_split")->isTouchEnabled());

    tap(kList, "btn_soldier");
    EXPECT_EQ(toasts(), std::vector<std::string>{"Not open yet"});
    EXPECT_TRUE(s.windows->isOpen(kList));

    tap(kList, "btn_msg");
    EXPECT_EQ(helpKeys, std::vector<std::string>{"jiangjunliebiao"});
    EXPECT_TRUE(window()->isHelpShown());
    // The same button closes the help again, so the two taps test both directions.
    tap(kList, "btn_msg");
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));

    tap(kList, "btn_lottery");
    EXPECT_FALSE(s.windows->isOpen(kList));
    EXPECT_TRUE(s.windows->isOpen(WindowId::ChouJiang));
    EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
    // Both windows are closed so that the exit below starts with no main panel open.
    s.windows->close(WindowId::ChouJiang);
    s.windows->close(WindowId::MainPanel);

    // The exit acts when the touch begins, untinted, and leaves for the main panel.
    openList();
    // The openings so far are dropped, since the count at the end must cover the exit alone.
    takeEvents();
    engine::Widget* exit = find(kList, "btn_exit");
    const engine::Point at = exit->convertToWorldSpace(
        {exit->getContentSize().width / 2, exit->getContentSize().height / 2});
    // The finger goes down without coming up, so the checks that follow can only pass if the exit
    // acts on the start of the touch.
    s.h.touch().down(at);
    EXPECT_FALSE(s.windows->isOpen(kList));
    EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
    EXPECT_EQ(exit->getColor(), (engine::Color3{255, 255, 255}));
    s.h.touch().up(at);
    // The main panel is opened once.
    const auto events = takeEvents();
    // Closing the list opens the main panel by itself, as the test that leaves while loading
    // shows, so the exit must not add a second opening.
    EXPECT_EQ(std::count(events.begin(), events.end(), "OPEN:13"), 1);
}

}  // namespace
}  // namespace general_screens_test
