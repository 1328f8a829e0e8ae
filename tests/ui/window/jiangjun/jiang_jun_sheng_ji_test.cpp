// The level-up (41) on its layout over the general manager: the view with
// nothing selected, picking against the level cap, the preview of level and
// price, the request and its refusals, the bar filling level by level with
// a banner per level, the skip, the list after the eaten generals left, and
// the callback once on leaving.
#include "ui/window/jiangjun/jiang_jun_sheng_ji.h"

#include "general_screens_fixture.h"

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "game/root/money_type.h"
#include "ui/controls/c_loading_bar.h"

namespace general_screens_test {
namespace {

using ui::window::jiangjun::JiangJunShengJi;

// Drives the level-up window with real taps over a roster of one general to raise and a number of
// identical fodder generals. Each test fills the roster, opens the window through show(), which
// waits for the cards to load, picks fodder and then compares the preview, the coins, the roster
// and the callbacks the opener collected. The expected numbers rest on three rules of the tables:
// a fodder general gives 50 experience, a point costs 0.5 coins, and level n needs 100 + 10 x (n -
// 1).
constexpr WindowId kLevelUp = WindowId::JiangJunShengJi;
const std::string kExp = "img_up_bg/exp/";
// 188 x 0.78, truncated.
constexpr int kCardWidth = 146;

// The opener: counts the callbacks by result.
class Opener : public engine::EngineObject {
public:
    // Results are kept in a list, so a test can tell one callback from two as well as from none.
    void onResult(int result) { results.push_back(result); }
    std::vector<int> results;
};

class JiangJunShengJiTest : public GeneralScreensFixture {
protected:
    void SetUp() override {
        GeneralScreensFixture::SetUp();
        // The test holds its own reference for as long as the window may call back; TearDown
        // releases it after the test body.
        opener = new Opener();
        // Player level 10 allows generals up to level 30, so the cap stays out of the way unless a
        // test lowers the level.
        game().setLevel(10);
        game().addMoney(MoneyType::Coin, 100000);
    }
    void TearDown() override { opener->release(); }

    JiangJunShengJi* window() { return JiangJunShengJi::instance; }
    bool show(RecordId id) {
        const bool opened = ui::window::open<JiangJunShengJi>(
            id, static_cast<engine::EngineObject*>(opener), engine::handler(&Opener::onResult));
        if (opened) {
            // Cards are built over several ticks, and a pick before the end would miss its card.
            // Dropping the events afterwards lets banners() count from the finished opening.
            EXPECT_TRUE(s.h.advanceUntil([&] { return !window()->isLoading(); }, 5.0));
            takeEvents();
        }
        return opened;
    }
    // The player's general "1" (config 1) at a level and the fodder "2".."n+1",
    // level 1, config 3.
    void ownWithFodder(int level, int exp, int fodder) {
        std::vector<std::string> ids;
        // All ids are built before any pointer is taken: Owned keeps a bare const char*, and a
        // growing vector would move the strings it points into.
        for (int i = 0; i < fodder; ++i) ids.push_back(std::to_string(2 + i));
        std::vector<Owned> list{{"1", 1, level, 0, exp}};
        for (const std::string& id : ids) list.push_back({id.c_str(), 3});
        own(list);
    }
    void pick(RecordId id) {
        GeneralCard* card = window()->cardOf(id);
        ASSERT_NE(card, nullptr) << id;
        s.h.touch().tap(card);
    }
    std::string up(const std::string& path) { return text(kLevelUp, "img_up_bg/" + path); }
    engine::Button* upButton() {
        return static_cast<engine::Button*>(find(kLevelUp, "img_up_bg/btn_up"));
    }

    Opener* opener = nullptr;
};

TEST_F(JiangJunShengJiTest, NothingSelectedShowsTheCurrentLevelAndAGreyUntouchableButton) {
    ownWithFodder(3, 60, 5);
    ASSERT_TRUE(show(1));
    EXPECT_EQ(text(kLevelUp, kExp + "txt_toLv"), "Lv.3");
    EXPECT_EQ(text(kLevelUp, kExp + "txt_level"), "Lv.3");
    EXPECT_FALSE(upButton()->isTouchEnabled());
    EXPECT_EQ(upButton()->getColor(), (engine::Color3{166, 166, 166}));
    EXPECT_EQ(up("btn_up/txt_num"), "0");
    // Level 3 needs 120; 60 of it is half, 60 remain.
    EXPECT_EQ(window()->getBar()->getPercent(), 50);
    EXPECT_EQ(text(kLevelUp, kExp + "txt_jindu"), "50%");
    EXPECT_EQ(text(kLevelUp, kExp + "txt_need"), "/60");
    EXPECT_EQ(text(kLevelUp, kExp + "txt_expVal"), "0");
    EXPECT_FALSE(shown(kLevelUp, kExp + "exp_bar"));
    // Coins: the coin colour.
    EXPECT_EQ(find(kLevelUp, "img_up_bg/btn_up/txt_num")->getColor(),
              (engine::Color3{183, 200, 183}));
    // Five cards: the general itself is not among them; 3 card widths.
    EXPECT_EQ(window()->cards().size(), 5u);
    EXPECT_EQ(window()->cardOf(1), nullptr);
    EXPECT_EQ(window()->getCardWidth(), kCardWidth);
    auto* scroll = static_cast<engine::ScrollView*>(find(kLevelUp, "img_scrollBg/scroll_list"));
    // Five cards in two rows take three columns, 3 x 146 = 438, so the minimum of 600 decides the
    // width.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, std::max(600.0f, 3.0f * kCardWidth));
    // Cards fill column by column, two to a column: index 4 opens the third column at 73 + 292 =
    // 365, and index 1 is the lower card of the first.
    EXPECT_FLOAT_EQ(window()->cards()[4]->getPositionX(), kCardWidth / 2.0f + 2 * kCardWidth);
    EXPECT_FLOAT_EQ(window()->cards()[1]->getPositionY(), 125);
    EXPECT_FLOAT_EQ(window()->getBigCard()->getScale(), 0.8f);
}

TEST_F(JiangJunShengJiTest, PickingPreviewsLevelAndPriceAndUnpickingTakesItBack) {
    ownWithFodder(3, 0, 6);
    ASSERT_TRUE(show(1));
    for (RecordId id : {2, 3, 4}) pick(id);
    // 150 experience: level 4 with 30 over; 150 x 0.5 coins.
    EXPECT_EQ(window()->getSelectedExp(), 150);
    EXPECT_EQ(text(kLevelUp, kExp + "txt_toLv"), "Lv.4");
    EXPECT_EQ(up("btn_up/txt_num"), "75");
    EXPECT_TRUE(upButton()->isTouchEnabled());
    EXPECT_EQ(text(kLevelUp, kExp + "txt_expVal"), "150");
    EXPECT_TRUE(window()->cardOf(3)->isTopSelected());
    pick(3);
    EXPECT_FALSE(window()->cardOf(3)->isTopSelected());
    EXPECT_EQ(window()->getSelectedIds(), (std::vector<RecordId>{2, 4}));
    // Two cards give 100, short of the 120 that level 3 needs, so the preview falls back to level
    // 3.
    EXPECT_EQ(window()->getSelectedExp(), 100);
    EXPECT_EQ(text(kLevelUp, kExp + "txt_toLv"), "Lv.3");
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
}

TEST_F(JiangJunShengJiTest, ACardPastTheLevelCapIsRefused) {
    game().setLevel(2);  // generals up to level 4
    ownWithFodder(3, 0, 5);
    ASSERT_TRUE(show(1));
    // 150 experience already puts the preview at the cap, level 4 with 30 of 130.
    for (RecordId id : {2, 3, 4}) pick(id);
    EXPECT_TRUE(toasts().empty());
    pick(5);
    // A fourth card would make 200, still level 4 with 80 of 130. Standing at the cap is therefore
    // enough for a refusal; the card need not push the level beyond it.
    EXPECT_EQ(toasts(), std::vector<std::string>{"Level cap reached"});
    EXPECT_FALSE(window()->cardOf(5)->isTopSelected());
    EXPECT_EQ(window()->getSelectedExp(), 150);
}

TEST_F(JiangJunShengJiTest, ALiftFromThreeToFiveRollsLevelByLevelWithTwoBanners) {
    ownWithFodder(3, 0, 7);
    ASSERT_TRUE(show(1));
    for (RecordId id : {2, 3, 4, 5, 6, 7}) pick(id);
    EXPECT_EQ(text(kLevelUp, kExp + "txt_toLv"), "Lv.5");
    s.h.touch().tap(upButton());
    // 300 experience: 120 to level 4, 130 to 5, 50 of 140 left.
    const auto* g = generals().getGeneralData(1);
    // The general has its final level as soon as the tap returns. The animation that follows only
    // replays the way there on the widgets.
    EXPECT_EQ(g->level, 5);
    EXPECT_TRUE(window()->isAnimating());
    EXPECT_EQ(game().getCoin(), 100000u - 150);
    // The eaten generals left the list; the rest is placed again.
    ASSERT_EQ(window()->cards().size(), 1u);
    // Fodder 2 to 7 is eaten, so 8 alone remains and moves from the seventh slot to the first.
    EXPECT_EQ(window()->cards()[0]->getId(), 8u);
    EXPECT_FLOAT_EQ(window()->cards()[0]->getPositionX(), kCardWidth / 2.0f);
    EXPECT_EQ(text(kLevelUp, kExp + "txt_toLv"), "Lv.5");
    EXPECT_FALSE(upButton()->isTouchEnabled());
    EXPECT_EQ(text(kLevelUp, kExp + "txt_expVal"), "300");

    // The first roll to 100 at 4 points per 0.01 s, then level 4.
    ASSERT_TRUE(s.h.advanceUntil([&] { return window()->getPreviewLevel() == 4; }, 2.0));
    EXPECT_EQ(window()->getBar()->getPercent(), 100);
    EXPECT_EQ(text(kLevelUp, kExp + "txt_level"), "Lv.4");
    EXPECT_EQ(banners(), std::vector<std::string>{"Level up"});
    // While the bar rolls, the selected experience counts down by each level's cost: 300 - 120 =
    // 180.
    EXPECT_EQ(window()->getSelectedExp(), 180);
    // After 0.2 s the bar empties and rolls again.
    s.h.advance(0.15);
    EXPECT_EQ(window()->getBar()->getPercent(), 100);
    s.h.advance(0.1);
    EXPECT_LT(window()->getBar()->getPercent(), 100);
    ASSERT_TRUE(s.h.advanceUntil([&] { return window()->getPreviewLevel() == 5; }, 2.0));
    EXPECT_EQ(text(kLevelUp, kExp + "txt_level"), "Lv.5");
    ASSERT_TRUE(s.h.advanceUntil([&] { return !window()->isAnimating(); }, 3.0));
    // 50 of 140 is 35.7 percent, truncated to 35; 140 - 50 = 90 is still needed.
    EXPECT_EQ(window()->getBar()->getPercent(), 35);
    EXPECT_EQ(text(kLevelUp, kExp + "txt_jindu"), "35%");
    EXPECT_EQ(text(kLevelUp, kExp + "txt_need"), "/90");
    // No events were taken in between, so the list holds the first banner as well as the second.
    EXPECT_EQ(banners(), (std::vector<std::string>{"Level up", "Level up"}));

    // Leaving reports the upgrade once.
    s.windows->close(kLevelUp);
    EXPECT_EQ(opener->results, std::vector<int>{1});
    // Opened and closed again without an upgrade, the window must not report the earlier one a
    // second time.
    ASSERT_TRUE(show(1));
    s.windows->close(kLevelUp);
    EXPECT_EQ(opener->results, std::vector<int>{1});
}

TEST_F(JiangJunShengJiTest, ATouchDuringTheAnimationJumpsToTheEndAndTheNextActsNormally) {
    ownWithFodder(3, 0, 7);
    ASSERT_TRUE(show(1));
    for (RecordId id : {2, 3, 4, 5, 6, 7}) pick(id);
    s.h.touch().tap(upButton());
    // 0.05 s falls inside the first roll, so no level has been shown as gained yet.
    s.h.advance(0.05);
    ASSERT_TRUE(window()->isAnimating());
    // This touch is spent on the skip: it lands on the close button, yet the window stays open.
    s.h.touch().tap(find(kLevelUp, "img_up_bg/btn_close"));
    EXPECT_TRUE(s.windows->isOpen(kLevelUp));
    EXPECT_FALSE(window()->isAnimating());
    EXPECT_EQ(window()->getPreviewLevel(), 5);
    EXPECT_EQ(text(kLevelUp, kExp + "txt_level"), "Lv.5");
    EXPECT_EQ(window()->getBar()->getPercent(), 35);
    // Waiting a second shows that the skip really ended the roll; a timer still running would move
    // the bar or the level by now.
    s.h.advance(1.0);
    EXPECT_EQ(window()->getBar()->getPercent(), 35);
    EXPECT_EQ(window()->getPreviewLevel(), 5);
    // Now the close closes, and reports the upgrade.
    s.h.touch().tap(find(kLevelUp, "img_up_bg/btn_close"));
    EXPECT_FALSE(s.windows->isOpen(kLevelUp));
    EXPECT_EQ(opener->results, std::vector<int>{1});
}

TEST_F(JiangJunShengJiTest, RefusalsToastAndKeepTheSelection) {
    ownWithFodder(3, 0, 3);
    ASSERT_TRUE(show(1));
    pick(2);
    // All coins are taken after the pick, so the price of 25 for one card can't be paid and the
    // refusal comes from the request itself.
    game().subMoney(MoneyType::Coin, game().getCoin());
    s.h.touch().tap(upButton());
    EXPECT_EQ(toasts(), std::vector<std::string>{"Not enough"});
    EXPECT_EQ(window()->getSelectedIds(), std::vector<RecordId>{2});
    EXPECT_EQ(generals().getGeneralData(1)->level, 3);
    EXPECT_NE(generals().getGeneralData(2), nullptr);
    s.windows->close(kLevelUp);
    // Nothing was upgraded, so leaving makes no callback at all.
    EXPECT_TRUE(opener->results.empty());
}

TEST_F(JiangJunShengJiTest, AnUnknownGeneralDoesNotOpenTheWindow) {
    ownWithFodder(3, 0, 1);
    // 42 is not in the roster. The open call itself reports failure, so show() skips the wait for
    // loading.
    EXPECT_FALSE(show(42));
    EXPECT_FALSE(s.windows->isOpen(kLevelUp));
}

TEST_F(JiangJunShengJiTest, TheLotteryButtonClosesEverythingAndOpensTheLottery) {
    ownWithFodder(3, 0, 1);
    ASSERT_TRUE(show(1));
    tap(kLevelUp, "btn_lottery");
    EXPECT_FALSE(s.windows->isOpen(kLevelUp));
    EXPECT_TRUE(s.windows->isOpen(WindowId::ChouJiang));
    // Leaving through the lottery closes the window too, but without an upgrade the opener hears
    // nothing.
    EXPECT_TRUE(opener->results.empty());
}

}  // namespace
}  // namespace general_screens_test
