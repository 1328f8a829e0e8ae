// The function-unlocked popup (81): one feature after the other with its
// icon and name, taps held back while a later feature comes in, the stars the
// layout has, and the tutorial looking at the main panel when it closes.
#include "ui/window/jie_suo_gong_neng.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/role/role_manager.h"
#include "tutorial_screens.h"
#include "ui/typed_open.h"
#include "ui/window/xin_shou_yin_dao.h"

namespace {

using ui::WindowId;
using ui::window::JieSuoGongNeng;

// Everything the screen fixture needs at construction: texts, the two tables and the ini settings.
test_support::ScreenOptions options() {
    test_support::ScreenOptions o;
    // Both blanks of the sentence take the feature's name, so ShopUnlock gives "Shop is open! Go
    // to Shop."
    o.texts = {{"Function_Unlock", "_ is open! Go to _."},
               {"ShopUnlock", "Shop"},
               {"PVPUnlock", "Arena"},
               {"NoSuchUnlock", "Mystery"}};
    o.data = {{"config/GuideCfg.txt",
               test_support::guideTableText({{.id = 10, .type = 2, .hole = "10;10"}})},
              {"config/ExperienceCfg.txt", test_support::plainTable(4, {"1\t100\t1\t1"})}};
    // Level 2 opens the shop and the arena.
    o.ini =
        "GuideCfg=config/GuideCfg.txt\nExperienceCfg=config/ExperienceCfg.txt\nMaxLevel=5\n"
        "ShopUnlock=2\nPVPUnlock=2\n";
    return o;
}

class UnlockTest : public test_support::TutorialScreenTest {
protected:
    UnlockTest() : TutorialScreenTest(options()) {}
    // Starts with guide 10, the single row of the guide table, which tutorialOnMainPanel() later
    // looks for.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start(10, {"ExperienceCfg"})); }

    // Keys are separated by semicolons and shown in the order given.
    bool openWith(const char* keys) { return ui::window::open<JieSuoGongNeng>(std::string(keys)); }
    JieSuoGongNeng* popup() {
        return static_cast<JieSuoGongNeng*>(s.window(WindowId::JieSuoGongNeng));
    }
    engine::Widget* w(const std::string& path) { return s.find(WindowId::JieSuoGongNeng, path); }
    std::string icon() {
        return static_cast<engine::ImageView*>(w("img_bg/img_icon"))->getTextureName();
    }
    std::string line() {
        return static_cast<engine::BitmapText*>(w("img_bg/font_content"))->getStringValue();
    }
    bool shown() { return s.windows->isOpen(WindowId::JieSuoGongNeng); }
    // The open check comes first in the condition, so the overlay is not dereferenced while its
    // window is closed.
    bool tutorialOnMainPanel() {
        auto* overlay = static_cast<ui::window::XinShouYinDao*>(s.window(WindowId::XinShouYinDao));
        return s.windows->isOpen(WindowId::XinShouYinDao) && overlay->getGuideId() == 10;
    }
    // A fixed point on the screen, not a button: the popup moves on from a tap like this.
    void tap() { s.h.touch().tapAt({100, 100}); }
};

// Runs the real level-up first, then a list of its own, so that order and timing do not depend on
// what the role manager builds.
TEST_F(UnlockTest, EachKeyShowsItsIconAndNameThenTheTutorialLooksAtTheMainPanel) {
    // A level-up lists what it unlocked; the popup takes the list and clears it.
    game::role::RoleManager* role = game::role::RoleManager::getInstance();
    // Level 1 needs 100 experience, so the 150 added below reaches level 2, where both features
    // unlock.
    game::Game::getInstance()->setLevel(1);
    role->addExperience(150);
    // Kept as a copy, because opening the popup empties the manager's list.
    const std::string unlocked = role->getUnlockFunctionTotal();
    ASSERT_EQ(unlocked, "PVPUnlock;ShopUnlock");
    ASSERT_TRUE(ui::window::open<JieSuoGongNeng>(unlocked));
    EXPECT_EQ(role->getUnlockFunctionTotal(), "");
    // Closing the popup brings up the tutorial overlay, so both are closed before the second part;
    // otherwise the later overlay checks would prove nothing.
    s.windows->close(WindowId::JieSuoGongNeng);
    s.windows->close(WindowId::XinShouYinDao);

    ASSERT_TRUE(openWith("ShopUnlock;PVPUnlock"));
    EXPECT_EQ(popup()->getKeys(), (std::vector<std::string>{"ShopUnlock", "PVPUnlock"}));
    EXPECT_EQ(icon(), "ui/icon/function/function_4.png");
    EXPECT_EQ(line(), "Shop is open! Go to Shop.");
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_23.mp3");

    // The first feature takes a tap at once.
    EXPECT_FALSE(popup()->isBusy());
    tap();
    // The tap starts the change to the next feature, and the popup is busy from that moment.
    EXPECT_TRUE(popup()->isBusy());
    s.h.advance(0.2);
    EXPECT_EQ(icon(), "ui/icon/function/function_5.png");
    EXPECT_EQ(line(), "Arena is open! Go to Arena.");
    EXPECT_EQ(w("img_bg")->getOpacity(), 255);

    // From the second on, taps wait 1.3 s.
    s.h.advance(1.2);
    // 1.4 s after the first tap: 0.2 s for the change plus 1.2 s of the 1.3 s wait. This tap is
    // dropped, so the index stays at 1, and 0.1 s later the popup is free.
    tap();
    EXPECT_EQ(popup()->getIndex(), 1u);
    s.h.advance(0.1);
    EXPECT_FALSE(popup()->isBusy());
    EXPECT_FALSE(tutorialOnMainPanel());
    // With no feature left, the tap fades the popup out; the tutorial gets its turn after the
    // popup has closed.
    tap();
    EXPECT_TRUE(shown());  // fading out
    s.h.advance(0.2);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(tutorialOnMainPanel());
}

// Covers the two ends of the input: a key without an icon of its own and a list without keys.
TEST_F(UnlockTest, AKeyOffTheTableShowsIconZeroAndAnEmptyListClosesAtOnce) {
    struct Case {
        const char* keys;
        int icon;
    };
    // An unlisted key falls back to 0, and different keys may share a picture: AddCash gives 4,
    // the same as ShopUnlock.
    for (const Case& c : {Case{"NoSuchUnlock", 0}, Case{"GeneralLotteryGoldUnlock", 6},
                          Case{"RobberyUnlock", 7}, Case{"AddCash", 4}}) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(JieSuoGongNeng::iconOf(c.keys), c.icon);
    }
    ASSERT_TRUE(openWith("NoSuchUnlock"));
    EXPECT_EQ(icon(), "ui/icon/function/function_0.png");
    EXPECT_EQ(line(), "Mystery is open! Go to Mystery.");
    s.windows->close(WindowId::JieSuoGongNeng);
    s.windows->close(WindowId::XinShouYinDao);

    // Opening still succeeds with nothing to show. The popup is gone after one frame and hands
    // over to the tutorial as usual.
    ASSERT_TRUE(openWith(""));
    s.h.frame();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(tutorialOnMainPanel());
}

TEST_F(UnlockTest, TheIconTextLightAndStarsComeIn) {
    // A fixed seed makes the random part of the entrance the same in every run.
    s.h.seedRandom(7);
    ASSERT_TRUE(openWith("ShopUnlock"));
    const std::vector<engine::ImageView*>& stars = popup()->getStars();
    std::vector<std::string> names;
    for (engine::ImageView* star : stars) names.push_back(star->getName());
    // Numbers 3 and 7 are absent, so a star's place in this vector is not the number in its name.
    EXPECT_EQ(names, (std::vector<std::string>{"star_0", "star_1", "star_2", "star_4", "star_5",
                                               "star_6", "star_8", "star_9"}));
    // Listed in the order of the names above, because the final check pairs stars and homes by
    // index.
    std::vector<engine::Point> homes = {{-260, 120}, {-200, 200}, {-120, 250}, {120, 250},
                                        {200, 200},  {260, 120},  {280, 0},    {0, -200}};
    for (engine::ImageView* star : stars) {
        EXPECT_EQ(star->getPosition(), (engine::Point{0, 0}));
        EXPECT_EQ(star->getOpacity(), 0);
    }
    engine::Widget* iconView = w("img_bg/img_icon");
    engine::Widget* text = w("img_bg/font_content");
    engine::Widget* light = w("img_bg/img_light");
    EXPECT_FLOAT_EQ(iconView->getScale(), 10.0f);
    EXPECT_EQ(iconView->getOpacity(), 0);
    // The text starts 300 below its final y of -160.
    EXPECT_EQ(text->getPosition(), (engine::Point{0, -460}));
    EXPECT_FLOAT_EQ(light->getScale(), 6.0f);

    s.h.advance(0.2);  // no star has started
    for (engine::ImageView* star : stars) EXPECT_EQ(star->getPosition(), (engine::Point{0, 0}));
    EXPECT_EQ(text->getPosition(), (engine::Point{0, -460}));  // waits 0.35 s
    // 0.4 s in: icon and light have both shrunk to a tenth of their starting scale, 10 to 1 and 6
    // to 0.6.
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(iconView->getScale(), 1.0f);
    EXPECT_EQ(iconView->getOpacity(), 255);
    EXPECT_FLOAT_EQ(light->getScale(), 0.6f);
    // 0.6 s in: the text's 0.35 s wait and its rise are both over.
    s.h.advance(0.2);
    EXPECT_EQ(text->getPosition(), (engine::Point{0, -160}));
    s.h.advance(0.8);  // 1.4 s: every star home, faded out
    for (size_t i = 0; i < stars.size(); ++i) {
        EXPECT_EQ(stars[i]->getPosition(), homes[i]) << i;
        EXPECT_EQ(stars[i]->getOpacity(), 0) << i;
    }
    // The light turns as well as shrinks.
    EXPECT_GT(light->getRotation(), 0);
}

}  // namespace
