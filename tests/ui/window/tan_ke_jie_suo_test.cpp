// The tank tree (4) on the screen fixture with the tank manager on the
// scripted game server: the country it opens on, the tabs that close ranks,
// the tree built from the placement, the buttons by tank state and what a
// touch on them opens, the unlock panel and its answers, the scroll memory,
// the fifth tab's exchange, the game-master box, and what closing opens.
#include "ui/window/tan_ke_jie_suo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "game/tank/tank_manager.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "ui/typed_open.h"
#include "ui/window/pending_window.h"
#include "utils/config/config_manager.h"

namespace {

namespace proto = net::protocol::game;
using game::tank::TankManager;
using ui::WindowId;
using ui::window::TanKeJieSuo;

using Upgrade = ui::window::PendingWindow<WindowId::TanKeShengJi, int>;
using Exchange = ui::window::PendingWindow<WindowId::DuiHuanJiangLi, int, engine::EngineObject*,
                                           engine::ObjectHandler>;
using Done = test_support::RecordingWindow<WindowId::RenWuWanCheng, int, int, int>;
using Banner = test_support::RecordingWindow<WindowId::SucceedAlert, const char*>;
using CountryUnlock = test_support::RecordingWindow<WindowId::GuoJiaJieSuo, int,
                                                    engine::EngineObject*, engine::IntHandler>;
using MainPanel = test_support::RecordingWindow<WindowId::MainPanel>;

// Country 1 (home): main line 1101 (tier 0, owned, new), 1102 (tier 1),
// 1103 (tier 2, anti-tank), 1104 (tier 3); premium 1201 at tier 2.
// Country 2: 2101 (tier 0). Country 3: only a tank of tier 100 (no tab).
// Country 4: 4101 (tier 0). Special tanks: 5001 (kind 3), 5002 (kind 4).
controls_test::Tables tables() {
    // Starts from the shared control tables and replaces the tank and tutorial rows, so the ids
    // and tiers used below are set here alone.
    controls_test::Tables t = controls_test::controlTables();
    // Builds one tank row. Kind 1 is a premium tank, 2 the main line, 3 and 4 the special ones of
    // the fifth tab. The tier goes into needPrevious, and the second number of the cost is the
    // price a button shows: "3;500" gives 500.
    auto tank = [](const char* id, const char* country, const char* type, const char* kind,
                   const char* tier, const char* cost = "3;500") {
        return test_support::TableRow{{"id", id},
                                      {"name", std::string("tank_") + id},
                                      {"country", country},
                                      {"type", type},
                                      {"kind", kind},
                                      {"icon", "ui/icon/tank/2001.png"},
                                      {"unlockCost", cost},
                                      {"needPrevious", tier},
                                      {"lifeBarStyle", "2"},
                                      {"exchangeImage", std::string("note_") + id}};
    };
    // Tutorial step 7 is one of the tree's.
    t["GuideCfg"] = {{{"c0", "7"}, {"c10", "7"}, {"c14", "4"}}};
    t["TankCfg"] = {tank("1101", "1", "1", "2", "0"),   tank("1102", "1", "1", "2", "1"),
                    tank("1103", "1", "2", "2", "2"),   tank("1104", "1", "1", "2", "3"),
                    tank("1201", "1", "1", "1", "2"),   tank("2101", "2", "1", "2", "0"),
                    tank("3101", "3", "1", "2", "100"), tank("4101", "4", "1", "2", "0", "3;5"),
                    tank("5001", "5", "1", "3", "0"),   tank("5002", "5", "1", "4", "0")};
    return t;
}

// Names for the tanks that appear in a tree. Tank 3101 has none, as its tier of 100 keeps it out.
// The two underscores of User_Level_Limit are blanks that the toast fills with numbers.
std::vector<std::pair<std::string, std::string>> texts() {
    auto list = controls_test::controlTexts();
    for (const char* id : {"1101", "1102", "1103", "1104", "1201", "2101", "4101", "5001", "5002"})
        list.emplace_back(std::string("tank_") + id, std::string("Tank ") + id);
    list.insert(list.end(), {{"note_5002", "Trade a token for it"},
                             {"note_5001", "A gift"},
                             {"GMOK", "Done"},
                             {"UnlockCountryOk", "Country unlocked"},
                             {"UnlockCountryIsUnlock", "Already unlocked"},
                             {"User_Level_Limit", "Needs level _ _"}});
    return list;
}

// The real tree and tank manager run here against the scripted server, while the windows the tree
// opens are recorders that note their arguments. A test changes the game by sending a whole new
// record with player(), countries() or roster().
class TanKeJieSuoTest : public controls_test::ControlsFixture {
protected:
    TanKeJieSuoTest() : ControlsFixture(texts()) {}

    void SetUp() override {
        // The recorders keep their hooks in static members that outlive a test. They are reset
        // before this test's lambdas, which capture the fixture, are installed.
        for (auto reset : {&Done::reset, &Banner::reset, &CountryUnlock::reset, &MainPanel::reset})
            reset();
        ui::WindowManager::registerWindow<Done>();
        ui::WindowManager::registerWindow<Banner>();
        ui::WindowManager::registerWindow<CountryUnlock>();
        ui::WindowManager::registerWindow<MainPanel>();
        ui::WindowManager::registerWindow<Upgrade>();
        ui::WindowManager::registerWindow<Exchange>();
        Done::onPostArgs = [this](int kind, int id, int extra) { done.emplace(kind, id, extra); };
        Banner::onPostArgs = [this](const char* text) { banners.push_back(text); };
        // Keeps the target and the handler along with the country, as the money dialog would
        // receive them.
        CountryUnlock::onPostArgs = [this](int country, engine::EngineObject* target,
                                           engine::IntHandler answer) {
            unlockAsked = country;
            unlockTarget = target;
            unlockAnswer = answer;
        };
        // Two unlock prices, for the first and the second country to be unlocked; the first asks
        // 800. The two loads below read what open() has supplied, so they come after it.
        ASSERT_NO_FATAL_FAILURE(open(tables(), "UnlockCountryCost=3;800;1|3;1200;5\n"));
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadCountryCost());
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadGuideCfg());
        controls_test::Toast::onPostArgs = [this](const char* text, bool) {
            toasts.push_back(text);
        };
        // The records that follow are delivered through the server, so the connection has to exist
        // first.
        ASSERT_NO_FATAL_FAILURE(connect());
        // The starting point of the tests: 1000 industry, no game master, the home country alone
        // unlocked, no key, and one owned tank, 1101 at level 3, marked new.
        player(1000, false);
        countries({1, 0, 0, 0}, 0);
        roster({{1101, 3, true}});
    }

    // Sends a complete player record, so a later call also puts cash, coins and level back to
    // these values. The three money amounts differ, which shows up a label bound to the wrong one.
    // A guide of 7 puts the player on the tutorial step defined in tables().
    void player(int industry, bool gm, int guide = 0) {
        proto::OnPlayerData m;
        m.player->guide = guide;
        m.player->level = 10;
        m.player->industry = industry;
        m.player->cash = 77;
        m.player->coin = 88;
        m.player->gm = gm ? 1 : 0;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    // levels holds countries 1 to 4 in order; 0 means still locked. keys is the number of free
    // unlocks the player holds.
    void countries(std::array<int, 4> levels, int keys) {
        proto::OnLoadCountryData m;
        m.country->defaultCountry = 1;
        m.country->countryLevel1 = levels[0];
        m.country->countryLevel2 = levels[1];
        m.country->countryLevel3 = levels[2];
        m.country->countryLevel4 = levels[3];
        m.country->countryKeys = keys;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    // One tank of the player as the server would report it; isNew gives the button its new sign.
    struct Owned {
        int tankId, level;
        bool isNew;
    };
    // The list is the player's complete roster: a tank left out of a later call is no longer
    // owned, which the fifth tab's test uses to take 5002 away.
    void roster(const std::vector<Owned>& owned) {
        proto::OnTankData m;
        for (const Owned& o : owned) {
            auto t = test_support::tankRecord(std::to_string(o.tankId), o.tankId, o.level, {});
            t->isNew = o.isNew ? 1 : 0;
            m.tanks.push_back(t);
        }
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    // A country of 0 asks for the remembered one, or for the home country when nothing is stored
    // yet.
    void openTree(int country) {
        ASSERT_TRUE(ui::window::open<TanKeJieSuo>(country));
        s.h.advance(0.3);
    }
    // Works on a closed window as well, since the window object is kept; the last test reads the
    // tree after closing it.
    TanKeJieSuo* tree() { return static_cast<TanKeJieSuo*>(s.window(WindowId::TanKeJieSuo)); }
    engine::Widget* widget(const std::string& path) { return s.find(WindowId::TanKeJieSuo, path); }
    engine::CheckBox* tab(int i) {
        return static_cast<engine::CheckBox*>(widget("layer_btn/cbk_" + std::to_string(i)));
    }
    // Buttons are looked up by tank id on every call. The tree builds new ones when it is updated,
    // so a pointer held across an update may no longer be valid.
    engine::Button* tank(int id) {
        engine::Button* button = tree()->tankButtonOf(id);
        EXPECT_NE(button, nullptr) << id;
        return button;
    }
    // The pause after the touch gives the reaction, such as a window opening or the game-master
    // box moving, its time before the next check.
    void tap(engine::Widget* w) {
        s.h.touch().tap(w);
        s.h.advance(0.2);
    }
    // The tank the upgrade screen was opened for, or no value while it is closed, so a screen that
    // did not open cannot be confused with a wrong id.
    std::optional<int> upgradeOpened() {
        if (!s.windows->isOpen(WindowId::TanKeShengJi)) return std::nullopt;
        auto* w = static_cast<Upgrade*>(s.window(WindowId::TanKeShengJi));
        return std::get<0>(*w->lastArguments());
    }

    // Stays without a value until the celebration window opens, so a test can tell that it did
    // not.
    std::optional<std::tuple<int, int, int>> done;
    std::vector<std::string> banners;
    std::vector<std::string> toasts;
    int unlockAsked = 0;
    engine::EngineObject* unlockTarget = nullptr;
    engine::IntHandler unlockAnswer = nullptr;
};

TEST_F(TanKeJieSuoTest, opensOnTheRememberedCountryTheHomeCountryAtFirstOrDuringItsTutorial) {
    openTree(0);
    EXPECT_EQ(tree()->getCountry(), 1);
    // Opening stores the country as well: the home country is now the remembered one.
    EXPECT_EQ(TankManager::getInstance()->getCurUIContryID(), 1);
    s.windows->close(WindowId::TanKeJieSuo);

    openTree(4);  // stored
    EXPECT_EQ(tree()->getCountry(), 4);
    s.windows->close(WindowId::TanKeJieSuo);
    // The country 4 asked for above was stored, so an open with 0 comes back to it.
    openTree(0);
    EXPECT_EQ(tree()->getCountry(), 4);
    EXPECT_TRUE(tree()->getScroll()->isBounceEnabled());
    s.windows->close(WindowId::TanKeJieSuo);

    // A tutorial step of the tree: the home country, nothing scrolls.
    player(1000, false, 7);
    openTree(4);
    // The tutorial step wins over the country asked for: 4 is requested and 1 is shown.
    EXPECT_EQ(tree()->getCountry(), 1);
    engine::ScrollView* scroll = tree()->getScroll();
    EXPECT_FALSE(scroll->isBounceEnabled());
    // With the content exactly as wide as the view and bouncing off, a drag has nothing to move.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, scroll->getSize().width);
    EXPECT_FLOAT_EQ(scroll->getInnerContainer()->getPositionX(), 0);
}

TEST_F(TanKeJieSuoTest, tabsOfCountriesWithoutTanksCloseRanksAndTheCurrentOneIsSelectedAndDead) {
    openTree(0);
    const float first = tab(1)->getPositionX();
    // Tabs stand 117 apart and a hidden one takes no slot. Country 3 is hidden, so tab 4 moves to
    // the third slot, first + 2 * 117 = first + 234, and tab 5 to first + 351.
    const struct {
        int tab;
        bool shown;
        float x;
    } cases[] = {{1, true, first},
                 {2, true, first + 117},
                 {3, false, 0},
                 {4, true, first + 234},
                 {5, true, first + 351}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        EXPECT_EQ(tab(c.tab)->isVisible(), c.shown);
        if (!c.shown) {
            EXPECT_FALSE(tab(c.tab)->isTouchEnabled());
            // A hidden tab has no meaningful position, so the 0 in its row is not compared.
            continue;
        }
        EXPECT_FLOAT_EQ(tab(c.tab)->getPositionX(), c.x);
        EXPECT_EQ(tab(c.tab)->getSelectedState(), c.tab == 1);
        // The selected tab takes no touch, which keeps a second tap from unchecking it.
        EXPECT_EQ(tab(c.tab)->isTouchEnabled(), c.tab != 1);
    }
    // Switching builds the chosen tree; the tabs swap their states.
    tap(tab(4));
    EXPECT_EQ(tree()->getCountry(), 4);
    EXPECT_TRUE(tab(4)->getSelectedState());
    EXPECT_FALSE(tab(4)->isTouchEnabled());
    EXPECT_FALSE(tab(1)->getSelectedState());
    EXPECT_TRUE(tab(1)->isTouchEnabled());
    // Country 4 has a single tank, so one button also shows that those of country 1 are gone.
    ASSERT_EQ(tree()->getTankButtons().size(), 1u);
    EXPECT_EQ(tree()->tankButtonOf(4101)->getParent(), tree()->getScroll()->getInnerContainer());
}

TEST_F(TanKeJieSuoTest, theTreeIsBuiltFromThePlacementWithItsNumbersLinesAndWallet) {
    openTree(0);
    const ui::window::TankTreeLayout& placed = tree()->getPlacement();
    ASSERT_EQ(tree()->getTankButtons().size(), placed.tanks.size());
    ASSERT_EQ(placed.tanks.size(), 5u);
    for (size_t i = 0; i < placed.tanks.size(); ++i) {
        // Buttons are created in the order of the placement, so both lists can be walked with one
        // index.
        engine::Button* button = tree()->getTankButtons()[i];
        EXPECT_FLOAT_EQ(button->getPositionX(), placed.tanks[i].x);
        EXPECT_FLOAT_EQ(button->getPositionY(), placed.tanks[i].y);
    }
    // Premium at tier 2 (282 + 282 in front), 640 high view: top row 474.
    EXPECT_FLOAT_EQ(tank(1201)->getPositionX(), 438 + 564);
    EXPECT_FLOAT_EQ(tank(1201)->getPositionY(), 474 - 66);
    EXPECT_FLOAT_EQ(tank(1101)->getPositionY(), 474 - 176);
    // One number for each tier from 0 to 3; the premium tank shares tier 2 and adds none.
    EXPECT_EQ(placed.numbers.size(), 4u);
    EXPECT_FLOAT_EQ(tree()->getScroll()->getInnerContainerSize().width, placed.innerWidth);
    EXPECT_EQ(static_cast<engine::AtlasText*>(widget("txt_cash"))->getStringValue(), "77");
    EXPECT_EQ(static_cast<engine::AtlasText*>(widget("txt_coin"))->getStringValue(), "88");
    EXPECT_EQ(static_cast<engine::AtlasText*>(widget("txt_industry"))->getStringValue(), "1000");
    EXPECT_EQ(static_cast<engine::ImageView*>(widget("img_country"))->getTextureName(),
              "ui/icon/country/upgrade_bg_1.png");
    EXPECT_FALSE(widget("up_layer")->isVisible());
    // The home country has no unlock panel.
    EXPECT_FALSE(widget("scroll_tanks_panel/unlock_layer")->isVisible());
    // The owned tank is the only one the glint can take.
    ASSERT_EQ(tree()->getOwnedButtons().size(), 1u);
    s.h.advance(0.1);
    EXPECT_NE(tank(1101)->getChildByTag(TanKeJieSuo::kGlintTag), nullptr);
}

TEST_F(TanKeJieSuoTest, aCountryWithoutTanksToShowGetsAnEmptyTreeWithTierNumberOne) {
    // The country is named directly, as its tab is hidden and could not be tapped.
    openTree(3);
    EXPECT_EQ(tree()->getCountry(), 3);
    EXPECT_TRUE(tree()->getTankButtons().empty());
    // An empty tree still gets one tier number, so the placement is not entirely empty.
    ASSERT_EQ(tree()->getPlacement().numbers.size(), 1u);
    EXPECT_EQ(tree()->getPlacement().numbers[0].number, 1);
    // Foreign and locked: its unlock panel still shows.
    EXPECT_TRUE(widget("scroll_tanks_panel/unlock_layer")->isVisible());
}

TEST_F(TanKeJieSuoTest, buttonsShowTheirStateAndATouchOnAnOwnedTankClearsItsNewSignAndOpensIt) {
    // 1102 follows 1101 (owned at level 3): unlockable; 4101 is foreign.
    openTree(0);
    engine::Button* owned = tank(1101);
    EXPECT_NE(owned->getChildByName("isNew"), nullptr);
    EXPECT_NE(owned->getChildByName("txt_level"), nullptr);
    EXPECT_EQ(static_cast<engine::Text*>(owned->getChildByName("txt_level"))->getStringValue(),
              "Lv.3");
    // The badge on the tab counts the country's new tanks, here just 1101.
    EXPECT_EQ(widget("layer_btn/cbk_1/img_newBg")->isVisible(), true);
    EXPECT_EQ(
        static_cast<engine::Text*>(widget("layer_btn/cbk_1/img_newBg/txt_num"))->getStringValue(),
        "1");
    const int state = TankManager::getInstance()->getUserTankState(1102);
    engine::Button* next = tank(1102);
    EXPECT_EQ(next->getColor(), TanKeJieSuo::kDimmed);
    // The sign and its price belong to state 2, a tank that can be unlocked now. Its 500 is the
    // second number of the cost "3;500". The dimmed colour is checked outside, as a tank not yet
    // owned has it in either case.
    if (state == 2) {
        ASSERT_NE(next->getChildByName("btn.png"), nullptr);
        EXPECT_EQ(
            static_cast<engine::BitmapText*>(next->getChildByName("txt_cost"))->getStringValue(),
            "500");
    }
    // 1104 is at tier 3 and its predecessor 1103 is not owned, so it offers no unlock sign.
    EXPECT_EQ(tank(1104)->getChildByName("btn.png"), nullptr);

    tap(owned);
    EXPECT_EQ(upgradeOpened(), 1101);
    // The touch clears the mark in the manager's data, not just on the button. That is why the
    // sign stays away when the tree is rebuilt, and why the tab's badge disappears with its last
    // new tank.
    EXPECT_FALSE(TankManager::getInstance()->getTankDataById(1101)->isNew);
    EXPECT_FALSE(widget("layer_btn/cbk_1/img_newBg")->isVisible());
    // Closing the upgrade screen rebuilds the tree: the new sign stays gone.
    s.windows->close(WindowId::TanKeShengJi);
    // Fetched again by id, because the rebuild has replaced the button held in owned.
    EXPECT_EQ(tank(1101)->getChildByName("isNew"), nullptr);
    // A locked tank opens the upgrade screen too.
    s.windows->close(WindowId::TanKeShengJi);
    tap(tank(1103));
    EXPECT_EQ(upgradeOpened(), 1103);
}

TEST_F(TanKeJieSuoTest, aTouchOnTheUnlockSignOfAnAffordableTankActsAsATouchOnTheTank) {
    // 2101 can be unlocked once country 2 is.
    countries({1, 1, 0, 0}, 0);
    openTree(2);
    engine::Button* button = tank(2101);
    ASSERT_EQ(TankManager::getInstance()->getUserTankState(2101), 2);
    // The sign is a child lying on the tank's button and receives the touch itself, so the tree
    // has to pass it on to the tank.
    auto* forward = static_cast<engine::Widget*>(button->getChildByName("btn.png"));
    ASSERT_NE(forward, nullptr);
    tap(forward);
    EXPECT_EQ(upgradeOpened(), 2101);
    // With too little industry the lock shows instead.
    s.windows->close(WindowId::TanKeShengJi);
    // 100 industry is below the price of 500. The tree does not show that until updateTankView()
    // builds the buttons again.
    player(100, false);
    tree()->updateTankView(2);
    EXPECT_EQ(tank(2101)->getChildByName("btn.png"), nullptr);
}

TEST_F(TanKeJieSuoTest, theUnlockPanelOfAForeignCountryPaysWithAKeyOrOpensTheMoneyDialog) {
    openTree(2);
    EXPECT_TRUE(widget("scroll_tanks_panel/unlock_layer")->isVisible());
    EXPECT_TRUE(widget("scroll_tanks_panel/unlock_layer/img_unlockneed")->isVisible());
    EXPECT_FALSE(widget("scroll_tanks_panel/unlock_layer/img_unlock")->isVisible());
    // One country unlocked: the first entry's price.
    EXPECT_EQ(static_cast<engine::AtlasText*>(
                  widget("scroll_tanks_panel/unlock_layer/img_unlockneed/txt"))
                  ->getStringValue(),
              "800");
    engine::Widget* unlock = widget("scroll_tanks_panel/unlock_layer/ke_bg");
    // Without a key the touch opens the money dialog for country 2 and sends nothing; the request
    // would follow from that dialog.
    tap(unlock);
    EXPECT_EQ(unlockAsked, 2);
    EXPECT_TRUE(received<proto::SendUnlockCountry>().empty());

    // One key changes the same touch: the request goes out at once with useKey 1.
    countries({1, 0, 0, 0}, 1);
    // Cleared so that a 0 after the next touch proves the money dialog was passed over.
    unlockAsked = 0;
    tap(unlock);
    EXPECT_EQ(unlockAsked, 0);
    const auto sent = received<proto::SendUnlockCountry>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->country, 2);
    EXPECT_EQ(sent[0]->useKey, 1);
    // The scripted server has answered within the pause in tap(), so the banner, the celebration
    // and the panel's new state can be checked directly.
    EXPECT_EQ(banners, std::vector<std::string>{"Country unlocked"});
    ASSERT_TRUE(done.has_value());
    // The recorded kind is 6, the id is the unlocked country 2, and the third argument is 0.
    EXPECT_EQ(*done, std::make_tuple(6, 2, 0));
    // Unlocked now: the panel shows the unlocked picture.
    EXPECT_TRUE(widget("scroll_tanks_panel/unlock_layer/img_unlock")->isVisible());
    EXPECT_FALSE(widget("scroll_tanks_panel/unlock_layer/img_unlockneed")->isVisible());
}

TEST_F(TanKeJieSuoTest, eachUnlockAnswerGivesItsBannerOrToastAndOthersNothing) {
    openTree(2);
    // The results go straight into the tree's handler, which reaches answers the scripted server
    // would not give in this state. A 1 celebrates; the 7 shows that another positive number does
    // not count as success.
    const struct {
        int result;
        std::vector<std::string> toasts;
        bool celebrated;
    } cases[] = {
        {-1, {"Already unlocked"}, false},
        {-2, {"Not enough"}, false},
        {-4, {"Needs level 1 1"}, false},
        {-3, {}, false},
        {-5, {}, false},
        {7, {}, false},
        {1, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // Cleared for each result, as the same tree serves the whole list and earlier toasts would
        // add up.
        toasts.clear();
        done.reset();
        tree()->onUnlockCountryCallback(c.result);
        s.h.advance(0.1);
        EXPECT_EQ(toasts, c.toasts);
        EXPECT_EQ(done.has_value(), c.celebrated);
    }
}

TEST_F(TanKeJieSuoTest, theScrollPercentIsSavedWhenScrollingStopsAndRestoredOnReopening) {
    openTree(0);
    engine::ScrollView* scroll = tree()->getScroll();
    // Guards the rest of the test: content no wider than the view could not be dragged, and the
    // percent would stay 0.
    ASSERT_GT(scroll->getInnerContainerSize().width, scroll->getSize().width);
    s.h.touch().drag({900, 300}, {500, 300});
    s.h.advance(0.1);
    // The container moves to negative x as the tree scrolls right, and the percent is taken of
    // 1280: at x = -320 it would be 320 / 1280 * 100 = 25.
    const float percent = -scroll->getInnerContainer()->getPositionX() / 1280 * 100;
    EXPECT_GT(percent, 0);
    EXPECT_FLOAT_EQ(tree()->getSavedPercent(), percent);
    EXPECT_FALSE(widget("img_left")->isVisible());
    s.windows->close(WindowId::TanKeJieSuo);
    openTree(0);
    // The percent outlives the closed window and is applied to the new tree, which therefore opens
    // scrolled, with a negative x.
    EXPECT_FLOAT_EQ(tree()->getSavedPercent(), percent);
    EXPECT_LT(scroll->getInnerContainer()->getPositionX(), 0);
    // Another tab scrolls back to the left in 0.2 s and forgets the percent.
    tap(tab(2));
    // The stored value is dropped when the tab changes, without waiting for the scroll back to
    // finish; the position is checked after a further 0.3 s.
    EXPECT_FLOAT_EQ(tree()->getSavedPercent(), 0);
    s.h.advance(0.3);
    EXPECT_FLOAT_EQ(scroll->getInnerContainer()->getPositionX(), 0);
}

TEST_F(TanKeJieSuoTest, theFifthTabListsOwnedSpecialTanksFirstWithNotesAndAnExchange) {
    roster({{1101, 3, false}, {5002, 1, false}});
    openTree(5);
    ASSERT_EQ(tree()->getTankButtons().size(), 2u);
    // Owned tanks come first, so 5002 stands before 5001 despite its higher id. The first sits at
    // 151 and the next one 282 further right.
    EXPECT_EQ(tree()->getTankButtons()[0], tank(5002));
    EXPECT_FLOAT_EQ(tank(5002)->getPositionX(), 151);
    EXPECT_FLOAT_EQ(tank(5001)->getPositionX(), 151 + 282);
    // Owned 5002 has no exchange; 5001 is of kind 3 and has none either.
    EXPECT_EQ(widget("scroll_tanks_panel/btn_exchange"), nullptr);
    // Without 5002 in the roster the tank of kind 4 is no longer owned, and that is what brings
    // out the exchange button after the update.
    roster({{1101, 3, false}});
    tree()->updateTankView(5);
    engine::Widget* exchange = widget("scroll_tanks_panel/btn_exchange");
    ASSERT_NE(exchange, nullptr);
    tap(exchange);
    ASSERT_TRUE(s.windows->isOpen(WindowId::DuiHuanJiangLi));
    // While the exchange is open the tree takes no touches on its tanks. The state ends with the
    // answer, so a path that skipped the callback would leave the tree dead.
    EXPECT_FALSE(tree()->isReady());
    tap(tank(5001));  // not ready: nothing opens
    EXPECT_FALSE(upgradeOpened().has_value());
    auto* w = static_cast<Exchange*>(s.window(WindowId::DuiHuanJiangLi));
    // The recorder kept the target and the handler, so the test can call them as the exchange
    // window would.
    const auto& [kind, target, callback] = *w->lastArguments();
    EXPECT_EQ(kind, 0);
    proto::OnExchangeCode answer;
    answer.result = 0;
    (target->*callback)(&answer);
    EXPECT_TRUE(tree()->isReady());
}

TEST_F(TanKeJieSuoTest, theGameMasterBoxOpensForGameMastersOnlyAndSendsTheCommand) {
    openTree(0);
    engine::Widget* box = widget("gmBg");
    EXPECT_FLOAT_EQ(box->getPositionY(), TanKeJieSuo::kGmParkedY);
    tap(widget("img_title_txt"));
    EXPECT_FLOAT_EQ(box->getPositionY(), TanKeJieSuo::kGmParkedY);
    auto* input = static_cast<engine::TextField*>(widget("gmBg/input"));
    // The button of the parked box is pressed directly to show that the position is not the sole
    // barrier: for an ordinary player the command is dropped, the coins stay at 88 and the input
    // is still emptied.
    input->setText("COIN_500");
    tap(widget("gmBg/btn"));
    EXPECT_TRUE(banners.empty());
    // An emptied input holds one space, not an empty string.
    EXPECT_EQ(input->getStringValue(), " ");
    EXPECT_EQ(game().getCoin(), 88u);

    player(1000, true);
    tap(widget("img_title_txt"));
    EXPECT_FLOAT_EQ(box->getPositionY(), TanKeJieSuo::kGmShownY);
    // The space inside the command is removed before sending, as the last check shows. This
    // matters because a used input keeps a space that new text could follow.
    input->setText("C OIN_500");
    tap(widget("gmBg/btn"));
    EXPECT_EQ(banners, std::vector<std::string>{"Done"});
    // 88 coins and the 500 of the command; the label follows without reopening the tree.
    EXPECT_EQ(game().getCoin(), 588u);
    EXPECT_EQ(static_cast<engine::AtlasText*>(widget("txt_coin"))->getStringValue(), "588");
    EXPECT_EQ(input->getStringValue(), " ");
    EXPECT_FLOAT_EQ(box->getPositionY(), TanKeJieSuo::kGmParkedY);
    const auto sent = received<proto::SendGMCommand>();
    // One message for the two attempts, so the ordinary player's command did not reach the server.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->command, "COIN_500");
}

TEST_F(TanKeJieSuoTest, closingReportsToTheTutorialAndOpensTheMainPanel) {
    openTree(0);
    tap(widget("btn_close"));
    EXPECT_FALSE(s.windows->isOpen(WindowId::TanKeJieSuo));
    EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
    // Closing empties the list of buttons, so the kept window object holds none of the old ones
    // until it is opened again.
    EXPECT_TRUE(tree()->getTankButtons().empty());
}

}  // namespace
