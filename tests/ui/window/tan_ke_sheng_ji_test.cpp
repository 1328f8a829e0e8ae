// The tank upgrade screen (window 6) and its level page: the tank in each
// state, the main button's roads (leave, upgrade through window 7, unlock
// through window 5), the server's unlock and skill-unlock answers, page
// switching, help, the industry pulse and a tank without configuration.
#include "ui/window/tan_ke_sheng_ji.h"

#include "tank_upgrade_fixture.h"

#include <algorithm>
#include <map>

#include "engine/ui/loading_bar.h"
#include "game/guide/guide_manager.h"
#include "game/root/money_type.h"
#include "ui/window/sheng_ji_que_ren.h"
#include "ui/window/tan_ke_sheng_ji_upgrade.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"
#include "windows/recording_window.h"

namespace tank_upgrade_test {
namespace {

using ui::window::ShengJiQueRen;
using ui::window::TanKeShengJi;
using ui::window::TanKeShengJiUpgrade;
using Page = TanKeShengJiUpgrade;

using UnlockConfirm = test_support::RecordingWindow<WindowId::TanKeJieSuoQueRen, int,
                                                    engine::EngineObject*, engine::ObjectHandler>;
using Celebration = test_support::RecordingWindow<WindowId::RenWuWanCheng, int, int, int>;
using Announcement = test_support::RecordingWindow<WindowId::JieSuoChengGong, int>;
using Help = test_support::RecordingWindow<WindowId::JieMianJieShao, const char*,
                                           engine::EngineObject*, engine::VoidHandler>;
using Spinner = test_support::RecordingWindow<WindowId::JiaZai, bool>;
using Banner =
    test_support::RecordingWindow<WindowId::SucceedAlert, const char*, float, engine::Color3>;
// The tutorial overlay, which the page buttons may open.
using Overlay = test_support::RecordingWindow<WindowId::XinShouYinDao, int, engine::EngineObject*,
                                              engine::VoidHandler>;
using ReRoll = test_support::RecordingWindow<WindowId::ShuaXinJiNeng, int, engine::EngineObject*>;

constexpr WindowId kScreen = WindowId::TanKeShengJi;
const std::string kUp = "panel_upgrade/img_upgrade/";
// The price and the caption of the main button are children of this path, under "/bg" and
// "/img_yanfa".
const std::string kButton = kUp + "img_proBg/btn_proAdd";

// Runs the real screen and level page, while the windows they open are recording ones whose posts
// can be read as events. Tests set wallet and roster first, then open the screen, because the page
// draws the state it finds at opening.
class TanKeShengJiTest : public TankUpgradeFixture {
protected:
    // The recordings are cleared first so that counts such as UnlockConfirm::created start from
    // zero in each test. Registration and hooks follow, and the base set-up comes last, with the
    // recording windows already known to the window manager.
    void SetUp() override {
        UnlockConfirm::reset();
        Celebration::reset();
        Announcement::reset();
        Help::reset();
        Spinner::reset();
        ReRoll::reset();
        Overlay::reset();
        ui::WindowManager::registerWindow<Overlay>();
        ui::WindowManager::registerWindow<UnlockConfirm>();
        ui::WindowManager::registerWindow<Celebration>();
        ui::WindowManager::registerWindow<Announcement>();
        ui::WindowManager::registerWindow<Help>();
        ui::WindowManager::registerWindow<Spinner>();
        ui::WindowManager::registerWindow<ReRoll>();
        // Keeps the target and callback the screen hands over, so a test can answer for the
        // confirmation. The lambda holds this fixture, and GoogleTest makes a new one for each
        // test, so the hook has to be set anew every time.
        UnlockConfirm::onPostArgs = [this](const int&, engine::EngineObject* const& target,
                                           const engine::ObjectHandler& callback) {
            unlockTarget = target;
            unlockCallback = callback;
        };
        Help::onPostArgs = [this](const char* const&, engine::EngineObject* const& target,
                                  const engine::VoidHandler& callback) {
            helpTarget = target;
            helpCallback = callback;
        };
        TankUpgradeFixture::SetUp();
    }

    void openScreen(int tankId) {
        ASSERT_TRUE(ui::window::open<TanKeShengJi>(tankId));
        s.h.advance(0.1);
        takeEvents();
    }
    engine::Button* button() { return widget<engine::Button>(kScreen, kButton); }
    // The level bar in percent of the maximum level: level 3 of 10 gives 30.
    int bar() {
        return widget<engine::LoadingBar>(kScreen, kUp + "img_proBg/loading_level")->getPercent();
    }
    Page* page() { return TanKeShengJi::instance->getUpgradePage(); }
    // Touches the main button and lets the frames run.
    void pressMain() {
        s.h.touch().tap(button());
        s.h.advance(0.1);
    }

    // These stay null until the matching window is posted. The pointers belong to the screen and
    // its page, not to the fixture, and a test calls them through the pointer-to-member syntax.
    engine::EngineObject* unlockTarget = nullptr;
    engine::ObjectHandler unlockCallback = nullptr;
    engine::EngineObject* helpTarget = nullptr;
    engine::VoidHandler helpCallback = nullptr;
};

// All the cases share one window, which is closed and opened again between them, so each one must
// overwrite what the one before it left. The texts, pictures and colours are compared with the
// page's own constants where it has them.
TEST_F(TanKeShengJiTest, LevelPageShowsEachStateOfTheTank) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> roster;
        // The order is coins, cash, industry and then the player's level. An empty wallet takes
        // the fixture's defaults.
        Wallet wallet;
        int tank;
        int bar;
        const char* level;  // "" when the level is hidden
        const char* picture;
        // False only for the tank that cannot be unlocked yet; the lock, the conditions panel and
        // the darkened picture are all checked against this one flag.
        bool touchable;
        bool price;
        const char* priceText;
        engine::Color3 priceColour;
        const char* frame;
    };
    const engine::Color3 white = ui::controls::kWhite;
    // Taken from the shared look of each resource, so a change of colour there does not break this
    // test.
    const engine::Color3 coin = ui::controls::lookOf(ui::controls::Resource::Coin).color;
    const engine::Color3 industry = ui::controls::lookOf(ui::controls::Resource::Industry).color;
    const engine::Color3 cash = ui::controls::lookOf(ui::controls::Resource::Cash).color;
    // clang-format off
    const std::vector<Case> cases = {
        {"owned below the maximum", {{3001, 3}}, {}, 3001, 30, "3", Page::UPGRADE_BUTTON, true, false, "", white, Page::OWNED_FRAME},
        {"owned at the maximum", {{3001, 10}}, {}, 3001, 100, "MAX", Page::MAX_BUTTON, true, false, "", white, Page::OWNED_FRAME},
        {"no maximum level in the table", {{3006, 2}}, {}, 3006, 0, "MAX", Page::MAX_BUTTON, true, false, "", white, Page::OWNED_FRAME},
        {"industry price paid", {}, {5000, 100, 1000}, 3002, 0, "", Page::UPGRADE_BUTTON, true, true, "500", industry, Page::NOT_OWNED_FRAME},
        {"industry short, coins plenty", {}, {90000, 100, 499}, 3002, 0, "", Page::SHORT_BUTTON, true, true, "500", industry, Page::NOT_OWNED_FRAME},
        {"coin price short", {}, {299, 100000, 100000}, 3001, 0, "", Page::SHORT_BUTTON, true, true, "300", coin, Page::NOT_OWNED_FRAME},
        {"coin price paid", {}, {300, 0, 0}, 3001, 0, "", Page::UPGRADE_BUTTON, true, true, "300", coin, Page::NOT_OWNED_FRAME},
        {"cash price short, highlighted", {}, {100000, 49, 100000}, 3004, 0, "", Page::SHORT_BUTTON, true, true, "50", cash, Page::HIGHLIGHT_FRAME},
        {"cash price paid", {}, {0, 50, 0}, 3004, 0, "", Page::UPGRADE_BUTTON, true, true, "50", cash, Page::HIGHLIGHT_FRAME},
        // No colour of its own: the cash colour of the case before stays.
        {"unknown money type", {}, {0, 0, 0}, 3005, 0, "", Page::UPGRADE_BUTTON, true, true, "70", cash, Page::NOT_OWNED_FRAME},
        {"not yet unlockable", {}, {}, 3003, 0, "", Page::LOCKED_BUTTON, false, true, "800", coin, Page::NOT_OWNED_FRAME},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wallet and roster come before the opening. The price cases sit right at the edge: 499
        // industry against a price of 500 is short, while 300 coins against 300 is enough.
        ASSERT_NO_FATAL_FAILURE(wallet(c.wallet));
        ASSERT_NO_FATAL_FAILURE(roster(c.roster));
        ASSERT_NO_FATAL_FAILURE(openScreen(c.tank));
        // Level 3 of 10 gives 30 and level 10 gives 100. A tank whose table has no maximum level
        // reads "MAX" yet keeps the bar at 0, which avoids a share of an unknown maximum.
        EXPECT_EQ(bar(), c.bar);
        // The level text doubles as the ownership flag, since both level widgets are shown for
        // owned tanks only.
        const bool owned = *c.level != '\0';
        EXPECT_EQ(shown(kScreen, kUp + "txt_level_num"), owned);
        EXPECT_EQ(shown(kScreen, kUp + "txt_level"), owned);
        if (owned) {
            EXPECT_EQ(textOf(kScreen, kUp + "txt_level_num"), c.level);
        }
        // Both button states carry the same picture, so a press does not bring back the picture of
        // another state.
        EXPECT_EQ(button()->getNormalTexture(), c.picture);
        EXPECT_EQ(button()->getPressedTexture(), c.picture);
        EXPECT_EQ(button()->isTouchEnabled(), c.touchable);
        // The price and the caption take turns on the button: a tank not owned shows its price, an
        // owned one shows the caption.
        EXPECT_EQ(shown(kScreen, kButton + "/bg"), c.price);
        EXPECT_EQ(shown(kScreen, kButton + "/img_yanfa"), !c.price);
        if (c.price) {
            auto* price = widget<engine::BitmapText>(kScreen, kButton + "/bg/txt_costNum");
            EXPECT_EQ(price->getStringValue(), c.priceText);
            EXPECT_EQ(price->getColor(), c.priceColour);
        }
        EXPECT_EQ(widget<engine::ImageView>(kScreen, kUp + "img_bg")->getTextureName(), c.frame);
        EXPECT_EQ(shown(kScreen, "panel_upgrade/img_condition"), !c.touchable);
        EXPECT_EQ(shown(kScreen, kUp + "lock"), !c.touchable);
        // A locked tank's picture is tinted; the others must return to white, or the tint of an
        // earlier tank would remain.
        EXPECT_EQ(widget<engine::ImageView>(kScreen, "panel_upgrade/img_upgrade")->getColor(),
                  c.touchable ? white : Page::kLockedPicture);
        const std::map<int, std::string> names = {{3001, "Badger"}, {3002, "Otter"},
                                                  {3003, "Lynx"},   {3004, "Wolf"},
                                                  {3005, "Hare"},   {3006, "Hare"}};
        EXPECT_EQ(textOf(kScreen, kUp + "txt_tankNameBig"), names.at(c.tank));
        s.windows->close(kScreen);
    }
}

// Walks through four states in turn: owned at the maximum, owned below it, open to unlocking and
// still locked. Each opening has to undo the pictures and visibility the last one set.
TEST_F(TanKeShengJiTest, CaptionsAndLightFollowTheCase) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 10}}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    EXPECT_EQ(widget<engine::ImageView>(kScreen, kButton + "/img_yanfa")->getTextureName(),
              Page::MAX_CAPTION);
    EXPECT_EQ(widget<engine::ImageView>(kScreen, kUp + "img_proBg/img_light")->getTextureName(),
              Page::MAX_LIGHT);
    s.windows->close(kScreen);

    ASSERT_NO_FATAL_FAILURE(roster({{3001, 4}}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    EXPECT_EQ(widget<engine::ImageView>(kScreen, kButton + "/img_yanfa")->getTextureName(),
              Page::UPGRADE_CAPTION);
    EXPECT_EQ(widget<engine::ImageView>(kScreen, kUp + "img_proBg/img_light")->getTextureName(),
              Page::LIGHT);
    EXPECT_FALSE(shown(kScreen, kUp + "img_proBg/img_txt"));
    s.windows->close(kScreen);

    // The roster still holds only tank 3001, so 3002 is not owned but can be unlocked.
    ASSERT_NO_FATAL_FAILURE(openScreen(3002));
    EXPECT_TRUE(shown(kScreen, kUp + "img_proBg/img_txt"));
    EXPECT_EQ(widget<engine::ImageView>(kScreen, kUp + "img_proBg/img_txt")->getTextureName(),
              Page::UNLOCK_CAPTION);
    EXPECT_TRUE(shown(kScreen, kUp + "img_proBg/img_light"));
    // The button beats: 3 s pause, then up to 1.1 and back.
    s.h.advance(3.1);
    // With the 0.1 s from the opening, 3.2 s have passed, so the pause is over and the button is
    // on its way up.
    EXPECT_GT(button()->getScale(), 1.0f);
    s.windows->close(kScreen);

    ASSERT_NO_FATAL_FAILURE(openScreen(3003));
    EXPECT_FALSE(shown(kScreen, kUp + "img_proBg/img_txt"));
    EXPECT_FALSE(shown(kScreen, kUp + "img_proBg/img_light"));
    s.h.advance(3.1);
    // The same wait leaves the scale at 1, so a locked button does not beat. It also shows that
    // the beat started for tank 3002 does not go on after the close.
    EXPECT_FLOAT_EQ(button()->getScale(), 1.0f);
}

// Tank 3003 needs player level 20 and tank 3001 at its maximum level of 10. The rows show that the
// two ticks are independent: level 20 is just enough and 19 is not, and tank 3001 at 9 does not
// count while 10 does.
TEST_F(TanKeShengJiTest, ConditionsPanelTicksTheLevelAndThePrecedingTankAtItsMaximum) {
    struct Case {
        int playerLevel;
        std::vector<std::pair<int, int>> roster;
        bool levelOk;
        bool previousOk;
    };
    const Case cases[] = {
        {19, {}, false, false},
        {20, {}, true, false},
        {21, {{3001, 9}}, true, false},
        {10, {{3001, 10}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerLevel);
        ASSERT_NO_FATAL_FAILURE(wallet({5000, 100, 1000, c.playerLevel}));
        ASSERT_NO_FATAL_FAILURE(roster(c.roster));
        ASSERT_NO_FATAL_FAILURE(openScreen(3003));
        const std::string panel = "panel_upgrade/img_condition/";
        // The required level is the tank's, so the text is the same in every case whatever the
        // player's own level.
        EXPECT_EQ(textOf(kScreen, panel + "txt_level"), "20 levels");
        EXPECT_EQ(shown(kScreen, panel + "ok1"), c.levelOk);
        EXPECT_EQ(shown(kScreen, panel + "ok2"), c.previousOk);
        s.windows->close(kScreen);
    }
}

TEST_F(TanKeShengJiTest, MainButtonAtTheMaximumLeavesTheScreen) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 10}}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    // With nothing left to upgrade, the same button closes the screen and must not open the
    // confirmation.
    pressMain();
    EXPECT_FALSE(isOpen(kScreen));
    EXPECT_FALSE(isOpen(WindowId::ShengJiQueRen));
}

TEST_F(TanKeShengJiTest, UpgradeThroughTheConfirmationSendsOneFrameAndRedrawsOnItsClose) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 3}}));
    // Enough material for the step from level 3; the refusal test below shows that 1 is too few.
    material(5);
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    pressMain();
    ASSERT_TRUE(isOpen(WindowId::ShengJiQueRen));
    // Gives the dialog time to finish opening before OK is touched, and drops the events of the
    // opening.
    s.h.advance(0.5);
    takeEvents();
    s.h.touch().tap(find(WindowId::ShengJiQueRen, "img_bg/btn_ok"));
    // The upgrade happened at OK, before the dialog closed.
    EXPECT_EQ(tanks().getTankDataById(3001)->level, 4);
    // The data already says level 4, but the page redraws only when the dialog closes, so the bar
    // still stands for level 3.
    EXPECT_EQ(bar(), 30);
    s.h.advance(0.3);
    EXPECT_FALSE(isOpen(WindowId::ShengJiQueRen));
    const auto events = takeEvents();
    // The last two arguments are the tank and its new level.
    EXPECT_NE(std::find(events.begin(), events.end(), "35:post(1, 3001, 4)"), events.end());
    EXPECT_EQ(received<proto::SendUpgradeTank>().size(), 1u);
    // The close has brought the redraw: level 4 of 10.
    EXPECT_EQ(bar(), 40);
    EXPECT_EQ(textOf(kScreen, kUp + "txt_level_num"), "4");
    EXPECT_EQ(textOf(kScreen, "panel_main/img_coinBg/txt_coin"), "4880");  // 5000 - 120 for level 3
    // The close button acts only while this flag holds, so a screen left without it could not be
    // closed by its button.
    EXPECT_TRUE(TanKeShengJi::instance->getTouchEnable());
}

TEST_F(TanKeShengJiTest, EachUpgradeRefusalShowsItsToast) {
    struct Case {
        const char* name;
        int level;
        int coins;
        int material;
        std::vector<std::string> toasts;
    };
    // Each row lacks one thing only. The step from level 3 costs 120 coins, so 10 are short while
    // the material suffices; the second row has the coins but not the material; the third has both
    // and fails on the level alone.
    const std::vector<Case> cases = {
        {"coins short", 3, 10, 5, {"Not enough"}},
        {"material short", 3, 5000, 1, {"Too little material"}},
        {"at the maximum", 10, 5000, 5, {"At the top"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(wallet({c.coins, 100, 1000}));
        ASSERT_NO_FATAL_FAILURE(roster({{3001, c.level}}));
        material(c.material);
        ASSERT_NO_FATAL_FAILURE(openScreen(3001));
        // Called directly, because the main button would not reach it in all the cases: at the
        // maximum level it closes the screen instead.
        page()->onUpCallBack();
        EXPECT_EQ(toasts(), c.toasts);
        // A refusal must leave the level alone, and the check after the loop makes sure that
        // nothing was sent to the server either.
        EXPECT_EQ(tanks().getTankDataById(3001)->level, c.level);
        s.windows->close(kScreen);
    }
    EXPECT_EQ(received<proto::SendUpgradeTank>().size(), 0u);

    // A tank not owned is not upgraded at all.
    ASSERT_NO_FATAL_FAILURE(openScreen(3002));
    takeEvents();
    page()->onUpCallBack();
    EXPECT_TRUE(toasts().empty());
}

TEST_F(TanKeShengJiTest, AButtonOfALockedTankToastsTheLevelOrTheCondition) {
    ASSERT_NO_FATAL_FAILURE(openScreen(3003));
    // The button is not touchable; its handler still answers as the Part says.
    button()->setTouchEnabled(true);
    // The player's level is below 20 here, and the level is named before the other condition is
    // considered.
    pressMain();
    EXPECT_EQ(toasts(), std::vector<std::string>{"Needs level 20"});
    EXPECT_EQ(button()->getColor(), ui::controls::kPressedGrey);
    s.windows->close(kScreen);

    // Level 25 meets the requirement of 20, so what remains is the preceding tank, which is not in
    // the roster; the toast changes to the general one.
    ASSERT_NO_FATAL_FAILURE(wallet({5000, 100, 1000, 25}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3003));
    button()->setTouchEnabled(true);
    pressMain();
    EXPECT_EQ(toasts(), std::vector<std::string>{"Not yet"});
    // Making the button touchable does not get past the lock: the handler checks the conditions
    // itself.
    EXPECT_FALSE(isOpen(WindowId::TanKeJieSuoQueRen));
}

// Goes through the unlock twice, first given up and then completed. The button is held from the
// opening of the confirmation until the callback or the server's answer releases it, so that one
// unlock cannot be asked for twice.
TEST_F(TanKeShengJiTest, UnlockOpensTheConfirmationAndTheServerAnswerAnnouncesTheTank) {
    ASSERT_NO_FATAL_FAILURE(openScreen(3002));
    pressMain();
    auto events = takeEvents();
    // The confirmation gets the tank and the target with its callback, which the fixture keeps for
    // the call below.
    EXPECT_NE(std::find(events.begin(), events.end(), "5:post(3002, ptr, ptr)"), events.end());
    EXPECT_FALSE(page()->isButtonActive());
    pressMain();  // held while the confirmation is open
    // The count, and the lack of new events, show that the second press was ignored and did not
    // open another confirmation.
    EXPECT_EQ(UnlockConfirm::created, 1);
    EXPECT_TRUE(takeEvents().empty());

    // Closed without an unlock: only the button comes back.
    ASSERT_EQ(unlockTarget, page());
    (unlockTarget->*unlockCallback)(nullptr);
    EXPECT_TRUE(page()->isButtonActive());
    EXPECT_TRUE(takeEvents().empty());

    pressMain();
    // The roster has to hold the tank before the answer arrives, because the page reads ownership
    // and level from there when it redraws.
    ASSERT_NO_FATAL_FAILURE(roster({{3002, 1}}));
    proto::OnUnlockTank answer;
    // Zero means success; the answer itself carries no tank in this test, and the page announces
    // the one it is showing.
    answer.result = 0;
    ASSERT_TRUE(test_support::deliver(*server, answer));
    // The answer closes the confirmation, window 5, and opens the announcement, window 48, with
    // the tank.
    events = takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "CLOSE:5"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "48:post(3002)"), events.end());
    EXPECT_TRUE(page()->isButtonActive());
    EXPECT_TRUE(page()->isOwned());
    EXPECT_EQ(textOf(kScreen, kUp + "txt_level_num"), "1");
}

// The page listens for the answer while it is shown and stops when the map page takes its place or
// the screen closes. Without that, an answer would announce a tank from a page the player does not
// see.
TEST_F(TanKeShengJiTest, TheUnlockAnswerIsHeardOnlyWhileTheLevelPageIsShown) {
    ASSERT_NO_FATAL_FAILURE(openScreen(3002));
    s.h.touch().tap(find(kScreen, "panel_main/btn_map"));
    takeEvents();
    proto::OnUnlockTank answer;
    // The result of deliver is true in all three places, whether or not the page reacts, so the
    // events are what tells them apart.
    ASSERT_TRUE(test_support::deliver(*server, answer));
    EXPECT_TRUE(takeEvents().empty());
    // Going back to the level page makes it listen again, so the same answer now has its effect.
    s.h.touch().tap(find(kScreen, "panel_main/btn_upgrade"));
    takeEvents();
    ASSERT_TRUE(test_support::deliver(*server, answer));
    const auto events = takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "48:post(3002)"), events.end());

    s.windows->close(kScreen);
    takeEvents();
    ASSERT_TRUE(test_support::deliver(*server, answer));
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(TanKeShengJiTest, PageButtonsSwitchPagesAndThePageShownReportsNothing) {
    ASSERT_TRUE(utils::ConfigManager::getInstance()->loadGuideCfg());
    // The tutorial serves as a counter here: every button press the screen reports moves it on by
    // one step, from 1 up to 4 at the close.
    game().setGuide(1);
    game::guide::GuideManager::getInstance()->startGuid();
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 3}}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    auto* title = widget<engine::ImageView>(kScreen, "panel_main/img_txt_title");
    EXPECT_EQ(title->getTextureName(), TanKeShengJi::TANK_TITLE);

    // The guide stays at 1, because choosing the page that is already shown is not reported.
    s.h.touch().tap(find(kScreen, "panel_main/btn_upgrade"));  // shown already
    EXPECT_EQ(game().getGuide(), 1);
    s.h.touch().tap(find(kScreen, "panel_main/btn_map"));
    EXPECT_EQ(game().getGuide(), 2);
    EXPECT_EQ(TanKeShengJi::instance->getPage(), TanKeShengJi::kMapPage);
    EXPECT_EQ(title->getTextureName(), TanKeShengJi::MAP_TITLE);
    EXPECT_TRUE(shown(kScreen, "panel_map"));
    // The property panel and the component panel belong to the level page and go away with it.
    for (const char* hidden : {"panel_upgrade", "img_tankMsgBg", "panel_compnent"})
        EXPECT_FALSE(shown(kScreen, hidden)) << hidden;
    s.h.touch().tap(find(kScreen, "panel_main/btn_map"));
    // The second tap on the map button finds its page already shown, so the step does not move.
    EXPECT_EQ(game().getGuide(), 2);

    s.h.touch().tap(find(kScreen, "panel_main/btn_upgrade"));
    EXPECT_EQ(game().getGuide(), 3);
    EXPECT_EQ(title->getTextureName(), TanKeShengJi::TANK_TITLE);
    for (const char* visible : {"panel_upgrade", "img_tankMsgBg", "panel_compnent"})
        EXPECT_TRUE(shown(kScreen, visible)) << visible;
    EXPECT_FALSE(shown(kScreen, "panel_map"));

    // The close acts only while the touch flag holds, and reports button 0.
    TanKeShengJi::instance->setTouchEnable(false);
    s.h.touch().tap(find(kScreen, "panel_main/btn_close"));
    EXPECT_TRUE(isOpen(kScreen));
    TanKeShengJi::instance->setTouchEnable(true);
    s.h.touch().tap(find(kScreen, "panel_main/btn_close"));
    EXPECT_FALSE(isOpen(kScreen));
    EXPECT_EQ(game().getGuide(), 4);
    // Closing clears the flag, so a further touch on the closed screen has no effect.
    EXPECT_FALSE(TanKeShengJi::instance->getTouchEnable());
}

TEST_F(TanKeShengJiTest, TheMainButtonReportsUpgradeAndUnlockToTheTutorial) {
    struct Case {
        int tank;
        int button;
        WindowId opens;
    };
    const Case cases[] = {{3001, Page::kGuideUpgrade, WindowId::ShengJiQueRen},
                          {3002, Page::kGuideUnlock, WindowId::TanKeJieSuoQueRen}};
    ASSERT_TRUE(utils::ConfigManager::getInstance()->loadGuideCfg());
    game::guide::GuideManager::getInstance()->startGuid();
    // Tank 3001 is owned below its maximum, so its button means upgrade; 3002 is not owned, so the
    // same button means unlock.
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 3}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Step 4 waits for this button of window 6; a goal step only closes
        // the overlay until its confirmation closes.
        game().setGuide(c.button == Page::kGuideUpgrade ? 4 : 5);
        ASSERT_NO_FATAL_FAILURE(openScreen(c.tank));
        // Opened by hand, so that its closing shows that the press was reported. It has no target
        // or callback because the test never answers through it.
        ASSERT_TRUE(ui::window::open<Overlay>(game().getGuide(), nullptr, nullptr));
        pressMain();
        EXPECT_FALSE(isOpen(WindowId::XinShouYinDao));
        EXPECT_TRUE(isOpen(c.opens));
        // The confirmation is closed before the screen, so that the next case starts with neither
        // of them open.
        s.windows->close(c.opens);
        s.windows->close(kScreen);
    }
}

// Covers the ways the help can close: the help button again, the help's own callback and the close
// of the screen. The shown flag has to follow each of them, or the next tap would close a help
// that is not open.
TEST_F(TanKeShengJiTest, HelpTogglesAndClosesWithTheScreen) {
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    engine::Widget* help = find(kScreen, "panel_main/btn_msg");
    s.h.touch().tap(help);
    auto events = takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "71:post(\"tankejiemian\", ptr, ptr)"),
              events.end());
    EXPECT_TRUE(isOpen(WindowId::JieMianJieShao));
    s.h.touch().tap(help);
    EXPECT_FALSE(isOpen(WindowId::JieMianJieShao));
    EXPECT_FALSE(TanKeShengJi::instance->isHelpShown());

    s.h.touch().tap(help);
    // Makes sure the callback was handed over and belongs to the screen before it is called.
    ASSERT_EQ(helpTarget, TanKeShengJi::instance);
    (helpTarget->*helpCallback)();  // the help's own close
    EXPECT_FALSE(isOpen(WindowId::JieMianJieShao));
    // Opens the help once more, so that the close of the screen has something to take with it.
    s.h.touch().tap(help);
    s.windows->close(kScreen);
    EXPECT_FALSE(isOpen(WindowId::JieMianJieShao));
}

TEST_F(TanKeShengJiTest, IndustryPulsesOnlyWhenItRises) {
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    auto* icon = widget<engine::ImageView>(kScreen, "panel_main/img_industryBg/icon");
    const std::string label = "panel_main/img_industryBg/txt_coin";
    EXPECT_EQ(textOf(kScreen, label), "1000");
    // Falling or staying the same only updates the label.
    for (const unsigned spent : {100u, 0u}) {
        // Starting from 1000, taking 100 gives 900 and taking 0 leaves 900, so both rounds expect
        // the same label and no running action.
        game().subMoney(MoneyType::Industry, spent);
        EXPECT_EQ(textOf(kScreen, label), "900");
        EXPECT_EQ(icon->getNumberOfRunningActions(), 0u);
    }
    // From 900 to 1200 is a rise, so a single action starts on the icon.
    game().addMoney(MoneyType::Industry, 300);
    EXPECT_EQ(textOf(kScreen, label), "1200");
    EXPECT_EQ(icon->getNumberOfRunningActions(), 1u);
    s.h.advance(0.05);
    EXPECT_GT(icon->getScale(), 1.0f);
    // After 0.45 s in all, the pulse has ended and the icon is back at its own size, so repeated
    // pulses do not make it grow.
    s.h.advance(0.4);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.0f);
    EXPECT_EQ(icon->getNumberOfRunningActions(), 0u);
    // Coins and cash wait for the next full redraw.
    EXPECT_EQ(textOf(kScreen, "panel_main/img_coinBg/txt_coin"), "5000");
}

// First checks that the area is closed off, then makes its buttons touchable by hand to show that
// their handlers work.
TEST_F(TanKeShengJiTest, SkillAreaShowsTheFeatureAsNotYetAvailable) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 3}}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    const std::string area = "panel_upgrade/img_skillBg/";
    EXPECT_EQ(textOf(kScreen, area + "lockBg/txtlock2"), "Coming soon");
    EXPECT_FALSE(shown(kScreen, area + "lockBg/txtlock1"));
    EXPECT_TRUE(shown(kScreen, area + "lockBg/lock"));
    EXPECT_FALSE(shown(kScreen, area + "btnRefresh"));
    EXPECT_FALSE(shown(kScreen, "panel_upgrade/line"));
    auto* unlock = widget<engine::Button>(kScreen, area + "btnUnlock");
    EXPECT_FALSE(unlock->isTouchEnabled());
    EXPECT_EQ(unlock->getColor(), ui::controls::kPressedGrey);
    // The button is visible but not touchable, so the tap must neither open a window nor send a
    // message.
    s.h.touch().tap(unlock);
    EXPECT_TRUE(takeEvents().empty());

    // Once made touchable the buttons draw the unlock or open the re-roll.
    unlock->setTouchEnabled(true);
    s.h.touch().tap(unlock);
    auto opened = takeEvents();
    // Window 53 covers the wait for the server's answer.
    EXPECT_NE(std::find(opened.begin(), opened.end(), "53:post(false)"), opened.end());
    const auto draws = received<proto::SendLotteryTankSkill>();
    ASSERT_EQ(draws.size(), 1u);
    // The flag marks this draw as the unlock; the answer is matched by the same flag in the next
    // test.
    EXPECT_EQ(draws[0]->unlock, 1);
    auto* refresh = widget<engine::Button>(kScreen, area + "btnRefresh");
    // The re-roll button is hidden as well as untouchable, so both have to be changed before a tap
    // can reach it.
    refresh->setVisible(true);
    refresh->setTouchEnabled(true);
    s.h.touch().tap(refresh);
    const auto events = takeEvents();
    // Window 55 gets the tank whose skill is to be drawn again and the object to report back to.
    EXPECT_NE(std::find(events.begin(), events.end(), "55:post(3001, ptr)"), events.end());
}

// Sends one answer three times with different fields: without the flag, with the flag but failed,
// and with the flag and successful. Only the last may change the tank.
TEST_F(TanKeShengJiTest, SkillUnlockAnswerIsTheScreensOnlyWithTheUnlockFlag) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 3}}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    proto::OnLotteryTankSkill answer;
    answer.result = 0;
    answer.skillId = 7;
    // The result is a success and names a skill, but without the flag the screen leaves it alone:
    // no window, no toast and no skill.
    answer.unlock = 0;
    ASSERT_TRUE(test_support::deliver(*server, answer));
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(tanks().getTankDataById(3001)->skill, nullptr);

    // Now the flag is set but the result is not zero, so the player sees the error text and the
    // tank still has no skill.
    answer.result = 1;
    answer.unlock = 1;
    ASSERT_TRUE(test_support::deliver(*server, answer));
    EXPECT_EQ(toasts(), std::vector<std::string>{"The data is damaged."});
    EXPECT_EQ(tanks().getTankDataById(3001)->skill, nullptr);

    // Drops the events of the failed answer, so that the search below sees only those of the
    // successful one.
    takeEvents();
    answer.result = 0;
    ASSERT_TRUE(test_support::deliver(*server, answer));
    const auto events = takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "OPEN:64"), events.end());
    EXPECT_EQ(textOf(WindowId::SucceedAlert, "text"), "Skill unlocked");
    // Fatal, because the next line reads through the pointer.
    ASSERT_NE(tanks().getTankDataById(3001)->skill, nullptr);
    EXPECT_EQ(tanks().getTankDataById(3001)->skill->id, 7);
    const auto changes = received<proto::SendChangeTankSkill>();
    // The new skill is also sent back to the server as the tank's current one, with the same id.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->skillId, 7);
}

TEST_F(TanKeShengJiTest, ATankWithoutConfigurationLeavesThePageAsItWas) {
    ASSERT_NO_FATAL_FAILURE(roster({{3001, 3}}));
    ASSERT_NO_FATAL_FAILURE(openScreen(3001));
    // The pointer is used again after the close and the second opening; the window keeps its
    // widgets, so it stays valid.
    auto* country = widget<engine::ImageView>(kScreen, "img_bg/img_country");
    EXPECT_EQ(country->getTextureName(), "ui/icon/country/upgrade_bg_1.png");
    s.windows->close(kScreen);
    // Tank 9999 has no configuration, yet the opening itself succeeds; the page is simply not
    // redrawn.
    ASSERT_TRUE(ui::window::open<TanKeShengJi>(9999));
    EXPECT_EQ(country->getTextureName(), "ui/icon/country/upgrade_bg_1.png");
    EXPECT_EQ(textOf(kScreen, kUp + "txt_tankNameBig"), "Badger");
    EXPECT_EQ(bar(), 30);
    // The screen has moved on to the new tank although its widgets still show "Badger" at level 3,
    // so what a press does follows the id and not the picture.
    EXPECT_EQ(TanKeShengJi::instance->getTankId(), 9999);
    pressMain();  // reads the tank again: not owned, locked
    // Without a configuration there is no level to name, so the general toast appears and not the
    // one about the level.
    EXPECT_EQ(toasts(), std::vector<std::string>{"Not yet"});
}

}  // namespace
}  // namespace tank_upgrade_test
