// The reward popup (23): its pages by reward type, the list form's one
// credit as page 0 shows, the material form's none, the taps through the
// pages, and the refusals; the inert window 21.
#include "ui/window/ling_jiang.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "ui/controls/general_card.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/typed_open.h"
#include "ui/window/window_registry.h"

namespace {

using ui::WindowId;
using ui::window::JiangLi;
using ui::window::LingJiang;
using Rewards = std::vector<IdValueNum>;

// Chosen together with kTank so that the card pages have known names. Any other id, such as 777 in
// the refusal test, leads to a page without a card.
constexpr int kTool = 30;    // "Crate", a consumable (bag type 10)
constexpr int kTank = 2001;  // "Panther": unit type 2, kind 1

// Opens the popup through the real window manager and reads its widgets by name under img_bg. The
// helpers move the clock after an open or a tap, so that a test sees the settled page and not one
// in mid animation.
class LingJiangTest : public controls_test::ControlsFixture {
protected:
    LingJiangTest() : ControlsFixture(texts()) {}

    // Static because it supplies the argument of the base constructor, when no member of this
    // class exists yet. The two added texts are what txt_3 shows for a tank and for a general.
    static std::vector<std::pair<std::string, std::string>> texts() {
        auto list = controls_test::controlTexts();
        list.insert(list.end(), {{"TxtTank", "A tank"}, {"TxtGeneral", "A general"}});
        return list;
    }

    void SetUp() override {
        controls_test::Tables tables = controls_test::controlTables();
        // Rewards are parted by | and their fields by _. Box 900 therefore gives two: type 0 with
        // the value 250, and type 5 with the tool 30 and the count 2. Box 901 has no c1 and so
        // holds no rewards.
        tables["MaterialCfg"] = {{{"c0", "900"}, {"c1", "0_250|5_30_2"}}, {{"c0", "901"}}};
        ASSERT_NO_FATAL_FAILURE(open(tables));
    }

    // The list form: the box number is 0 and the rewards come as the third argument. The answer of
    // open is kept before the clock moves, then 0.3 s let the pop-in reach scale 1.
    bool openList(const Rewards& rewards, const char* hint = "Here you go") {
        const bool shown =
            s.windows->open<int, const char*, Rewards>(WindowId::LingJiang, 0, hint, rewards);
        s.h.advance(0.3);
        return shown;
    }
    // The box form: only two arguments, with the rewards looked up in MaterialCfg under the box
    // number.
    bool openBox(int box) {
        const bool shown =
            s.windows->open<int, const char*>(WindowId::LingJiang, box, "From the box");
        s.h.advance(0.3);
        return shown;
    }
    // A tap first shrinks the panel and only then turns the page or closes. The 0.4 s cover the
    // shrink and the next pop-in, so the following lookup sees the new page.
    void tapOk() {
        s.h.touch().tap(s.find(WindowId::LingJiang, "img_bg/btn_ok"));
        s.h.advance(0.4);
    }
    // The window object outlives its showing, which lets a test ask it for its rewards after the
    // close.
    LingJiang* popup() { return static_cast<LingJiang*>(s.window(WindowId::LingJiang)); }
    bool shown() { return s.windows->isOpen(WindowId::LingJiang); }
    // The cast is unchecked: the name must belong to a Text directly under img_bg.
    engine::Text* text(const char* name) {
        return static_cast<engine::Text*>(
            s.find(WindowId::LingJiang, std::string("img_bg/") + name));
    }
    engine::ImageView* image(const char* name) {
        return static_cast<engine::ImageView*>(
            s.find(WindowId::LingJiang, std::string("img_bg/") + name));
    }
    engine::Widget* panel() { return s.find(WindowId::LingJiang, "img_bg"); }
    // The card of the page: the one child of img_icon, or null.
    engine::Node* card() {
        // Two children give null as well as none, so a card left over from the page before also
        // fails the tests that expect one card.
        engine::Array* children = image("img_icon")->getChildren();
        return children->count() == 1 ? static_cast<engine::Node*>(children->objectAtIndex(0))
                                      : nullptr;
    }

    // The amounts a reward can change here, compared as a whole where nothing may move. Tanks and
    // generals are not part of it.
    struct Wallet {
        unsigned coins, cash, energy;
        int experience, tools;
        bool operator==(const Wallet&) const = default;
    };
    Wallet wallet() {
        return {game().getCoin(), game().getCash(), game().getEnergy(), game().getExperience(),
                game::bag::BagManager::getInstance()->getNum(10, kTool)};
    }
};

TEST_F(LingJiangTest, AListShowsAPagePerRewardCreditsAllAtOnceAndClosesOnTheLastTap) {
    const Wallet before = wallet();
    // Fields are type, value and count: 500 coins, three crates and one tank, hence three pages.
    ASSERT_TRUE(openList({{0, 500, 1}, {5, kTool, 3}, {3, kTank, 1}}));
    // Taken while page 0 is still up. The same snapshot is compared again after the close, so a
    // second credit on a page turn would show.
    const Wallet credited = wallet();
    EXPECT_EQ(credited.coins - before.coins, 500u);
    EXPECT_EQ(credited.tools - before.tools, 3);
    EXPECT_EQ(text("txt_2")->getStringValue(), "Here you go");
    EXPECT_FALSE(text("txt_1")->isVisible());

    // Page 0: the amount and its currency after it.
    EXPECT_EQ(popup()->getPageIndex(), 0);
    EXPECT_FLOAT_EQ(panel()->getScale(), 1.0f);
    EXPECT_EQ(image("img_icon")->getTextureName(), "ui/icon/reward/reward_01.png");
    engine::Text* amount = text("txt_reward");
    EXPECT_TRUE(amount->isVisible());
    EXPECT_EQ(amount->getStringValue(), "500");
    EXPECT_EQ(amount->getColor(), (engine::Color3{183, 200, 183}));
    EXPECT_EQ(image("img_reward")->getTextureName(), "ui/common/aa_0001.png");
    // The currency picture begins where the number ends, so its place depends on the measured
    // width of the text.
    EXPECT_FLOAT_EQ(image("img_reward")->getPositionX(),
                    amount->getPositionX() + amount->getContentSize().width);
    EXPECT_FALSE(text("txt_3")->isVisible());
    EXPECT_EQ(card(), nullptr);

    // Page 1: the tool's name with its count and its cell.
    tapOk();
    EXPECT_TRUE(shown());
    EXPECT_EQ(popup()->getPageIndex(), 1);
    // The pointer from page 0 is still good, as the pages share one set of widgets and only change
    // what is shown.
    EXPECT_FALSE(amount->isVisible());
    EXPECT_FALSE(image("img_reward")->isVisible());
    EXPECT_EQ(image("img_icon")->getTextureName(), "ui/common/point.png");
    // The count is joined to the name with an x. A count of 1 or 0 shows the bare name, as the
    // cases of the next test have it.
    EXPECT_EQ(text("txt_3")->getStringValue(), "Cratex3");
    ASSERT_NE(dynamic_cast<ui::controls::ToolItemIcon*>(card()), nullptr);

    // Page 2: the tank card, its name, badge, cash sign and kind-1 frame.
    tapOk();
    EXPECT_EQ(text("txt_3")->getStringValue(), "A tank");
    auto* tank = dynamic_cast<engine::ImageView*>(card());
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->getTextureName(), "ui/icon/tank/2001.png");
    std::vector<std::string> pictures;
    std::string name;
    // Pictures are gathered in child order, so the comparison below also fixes the order in which
    // the card adds its badge, cash sign and frame.
    for (unsigned i = 0; i < tank->getChildren()->count(); ++i) {
        engine::EngineObject* child = tank->getChildren()->objectAtIndex(i);
        if (auto* picture = dynamic_cast<engine::ImageView*>(child))
            pictures.push_back(picture->getTextureName());
        if (auto* label = dynamic_cast<engine::Text*>(child)) name = label->getStringValue();
    }
    EXPECT_EQ(name, "Panther");
    EXPECT_EQ(pictures,
              (std::vector<std::string>{"ui/icon/tankIcon/B_0002.png", "ui/misc/cashTank.png",
                                        "ui/common/tankbg_0003.png"}));

    // Page 2 is the last of three, so this tap closes the popup instead of turning to a further
    // page.
    tapOk();
    EXPECT_FALSE(shown());
    EXPECT_EQ(wallet(), credited);
    // The close also empties the reward list, so nothing of this showing is left for the next one.
    EXPECT_TRUE(popup()->getRewards().empty());
}

TEST_F(LingJiangTest, TheListCreditsCoinCashEnergyToolsAndExperienceAndShowsTanksAndGenerals) {
    struct Case {
        IdValueNum reward;
        Wallet gain;
        const char* name;  // txt_3, empty when hidden
    };
    // The gain lists coins, cash, energy, experience and tools. Types 0, 1, 2 and 6 credit their
    // value, type 5 reads the value as a tool id and credits the count, and types 3 and 4 only
    // show a card as far as this wallet goes.
    const Case cases[] = {
        {{0, 40, 1}, {40, 0, 0, 0, 0}, ""},
        {{1, 7, 1}, {0, 7, 0, 0, 0}, ""},
        {{2, 5, 1}, {0, 0, 5, 0, 0}, ""},
        {{3, kTank, 1}, {0, 0, 0, 0, 0}, "A tank"},
        {{4, 1, 1}, {0, 0, 0, 0, 0}, "A general"},
        {{5, kTool, 1}, {0, 0, 0, 0, 1}, "Crate"},
        {{6, 30, 1}, {0, 0, 0, 30, 0}, ""},
        // Nothing for amounts of 0 or below.
        {{0, 0, 1}, {0, 0, 0, 0, 0}, ""},
        {{1, -5, 1}, {0, 0, 0, 0, 0}, ""},
        {{5, kTool, 0}, {0, 0, 0, 0, 0}, "Crate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.reward.id << "_" << c.reward.value << "_" << c.reward.num);
        // The cases share one running game and their gains add up, so each one measures from its
        // own starting point.
        const Wallet before = wallet();
        ASSERT_TRUE(openList({c.reward}));
        const Wallet after = wallet();
        // The subtraction is unsigned, so a loss fails too: taking 5 away would give 4294967291
        // and not 0.
        EXPECT_EQ(after.coins - before.coins, c.gain.coins);
        EXPECT_EQ(after.cash - before.cash, c.gain.cash);
        EXPECT_EQ(after.energy - before.energy, c.gain.energy);
        EXPECT_EQ(after.experience - before.experience, c.gain.experience);
        EXPECT_EQ(after.tools - before.tools, c.gain.tools);
        // A hidden label counts as empty, whatever text an earlier page left in it.
        EXPECT_EQ(text("txt_3")->isVisible() ? text("txt_3")->getStringValue() : "",
                  std::string(c.name));
        if (c.reward.id == 4) {
            auto* general = dynamic_cast<ui::controls::GeneralCard*>(card());
            ASSERT_NE(general, nullptr);
            // The general's card is reduced to fit the popup and must not answer touches of its
            // own.
            EXPECT_FLOAT_EQ(general->getScale(), 0.8f);
            EXPECT_FALSE(general->isTouchEnabled());
        }
        // One reward makes one page, so a single tap closes. The wallet is then compared once more
        // to rule out a late credit.
        tapOk();
        EXPECT_FALSE(shown());
        EXPECT_EQ(wallet(), after);
    }
}

TEST_F(LingJiangTest, ABoxShowsItsRewardsAndCreditsNothing) {
    const Wallet before = wallet();
    // Both pages are walked to the end before the wallet is compared, so a credit at the open, on
    // a page turn or at the close would all be caught.
    ASSERT_TRUE(openBox(900));
    EXPECT_EQ(popup()->getRewards().size(), 2u);
    EXPECT_EQ(text("txt_reward")->getStringValue(), "250");
    EXPECT_EQ(text("txt_2")->getStringValue(), "From the box");
    tapOk();
    EXPECT_EQ(text("txt_3")->getStringValue(), "Cratex2");
    tapOk();
    EXPECT_FALSE(shown());
    EXPECT_EQ(wallet(), before);
}

TEST_F(LingJiangTest, NoRewardToShowRefusesTheOpenAndUnknownIdsShowAPageWithoutACard) {
    const Wallet before = wallet();
    // Three ways to end up with no page: a box without rewards, a number absent from the table and
    // an empty list. Each open must return false and leave the window closed.
    EXPECT_FALSE(openBox(901));  // an empty box
    EXPECT_FALSE(openBox(555));  // no such box
    EXPECT_FALSE(openList({}));
    EXPECT_FALSE(shown());

    // None of these ids is in the tables, yet the list is not empty. Each entry keeps its page, so
    // three taps are needed to get through.
    ASSERT_TRUE(openList({{3, 777, 1}, {5, 778, 4}, {4, 779, 1}}));
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(popup()->getPageIndex(), page);
        EXPECT_EQ(card(), nullptr);
        // The panel must still grow to full size when there is no card to place on it.
        EXPECT_FLOAT_EQ(panel()->getScale(), 1.0f);
        tapOk();
    }
    EXPECT_FALSE(shown());
    EXPECT_EQ(wallet(), before);
}

TEST_F(LingJiangTest, ATapIsTakenDuringThePopInAndTheButtonPlaysAndTints) {
    const Rewards two{{0, 1, 1}, {1, 2, 1}};
    // Opened directly, since openList would wait until the pop-in is over. The outer parentheses
    // keep the commas of the template list from splitting the macro's argument.
    ASSERT_TRUE((s.windows->open<int, const char*, Rewards>(WindowId::LingJiang, 0, "", two)));
    s.h.advance(0.05);
    auto* ok = static_cast<engine::Button*>(s.find(WindowId::LingJiang, "img_bg/btn_ok"));
    // Press and release are sent apart so that the pressed tint can be read in between. Converting
    // the button's own centre follows whatever scale the panel has in mid pop-in.
    s.h.touch().down(
        ok->convertToWorldSpace({ok->getContentSize().width / 2, ok->getContentSize().height / 2}));
    EXPECT_EQ(ok->getColor(), LingJiang::kPressedTint);
    int presses = 0;
    // Counts only the press sound, so other effects played by the open do not disturb the result.
    for (const std::string& played : s.effectsPlayed()) presses += played == "sounds/sound_5.mp3";
    EXPECT_EQ(presses, 1);
    s.h.touch().up(
        ok->convertToWorldSpace({ok->getContentSize().width / 2, ok->getContentSize().height / 2}));
    EXPECT_EQ(ok->getColor(), LingJiang::kReleasedTint);
    // The release started the page turn. Page 1 holds the second reward, {1, 2, 1}, hence the 2
    // below.
    s.h.advance(0.4);
    EXPECT_EQ(popup()->getPageIndex(), 1);
    EXPECT_EQ(text("txt_reward")->getStringValue(), "2");
    // The light turns while the window shows and stops with it.
    EXPECT_GT(image("img_light")->getNumberOfRunningActions(), 0u);
    // Closed through the manager and not by the last tap, so the light has to be stopped by the
    // close itself.
    s.windows->close(WindowId::LingJiang);
    EXPECT_EQ(image("img_light")->getNumberOfRunningActions(), 0u);
}

TEST_F(LingJiangTest, TheInertWindowIsRegisteredAndShowsNothing) {
    const ui::window::WindowRow* row = ui::window::findWindowRow(21);
    // The registry is asked by number and the window is then opened by type. Beyond that only
    // opening and closing are checked.
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->fileName, "ui/JiangLi.json");
    ASSERT_TRUE(ui::window::open<JiangLi>(5));
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiangLi));
    s.windows->close(WindowId::JiangLi);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiangLi));
}

}  // namespace

namespace {

TEST_F(LingJiangTest, AQuickDoubleTapMaySkipAPageAndAShrinkCutByACloseTurnsNoPageLater) {
    // The amounts differ so that the text tells the page: page 0 shows 1, page 1 shows 2 and page
    // 2 shows 3.
    const Rewards three{{0, 1, 1}, {0, 2, 1}, {0, 3, 1}};
    ASSERT_TRUE(openList(three));
    engine::Widget* ok = s.find(WindowId::LingJiang, "img_bg/btn_ok");
    // No time passes between the taps, so the second one lands while the first shrink is still to
    // run. Both count, and the popup comes to rest on page 2 without page 1 having been seen at
    // rest.
    s.h.touch().tap(ok);
    s.h.touch().tap(ok);
    s.h.advance(0.4);
    EXPECT_EQ(popup()->getPageIndex(), 2);
    EXPECT_EQ(text("txt_reward")->getStringValue(), "3");

    s.h.touch().tap(ok);
    // Cuts the shrink that the tap has just started on the last page. If its end were still
    // pending, it would turn or close the new showing during the 0.8 s that follow.
    s.windows->closeAll();
    ASSERT_TRUE(openList(three));
    s.h.advance(0.5);
    EXPECT_TRUE(shown());
    EXPECT_EQ(popup()->getPageIndex(), 0);
    EXPECT_EQ(text("txt_reward")->getStringValue(), "1");
}

}  // namespace
