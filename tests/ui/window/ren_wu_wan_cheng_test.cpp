// The done popup (35): its seven kinds, the taps once the pop-in settled, the
// mission and level-up flights and their one credit (also when cut short),
// and what a level-up hands over to as it leaves.
#include "ui/window/ren_wu_wan_cheng.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/role/role_manager.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/typed_open.h"
#include "utils/config/config_manager.h"

namespace {

using ui::WindowId;
using ui::window::RenWuWanCheng;
namespace proto = net::protocol::game;
using Strings = std::vector<std::string>;

// The windows the popup closes or opens: the tutorial overlay (32) and the
// unlocked functions (81), and the battle's HUD (16) and result (20).
using Overlay = test_support::RecordingWindow<WindowId::XinShouYinDao, int, engine::EngineObject*,
                                              engine::VoidHandler>;
using Unlocked = test_support::RecordingWindow<WindowId::JieSuoGongNeng, std::string>;
using Hud = test_support::RecordingWindow<WindowId::ZhanDou>;
using BattleResult = test_support::RecordingWindow<WindowId::JieSuan>;

constexpr int kComponent = 700;  // quality 4
constexpr int kMission = 9;      // 500 coins, 150 experience, a tool 30
constexpr int kRepMission = 10;  // a reputation task: coins 5 then 70, cash 8
constexpr int kGuideStep = 50;   // the player's tutorial step

// Each test starts from the same ground: a connected client, a level 1 player at tutorial step 50,
// missions 9 and 10 in the list with state 2, and an emptied event log. Helpers read the popup
// through widget paths, so the tests check what is shown and what reaches the player's data.
class RenWuWanChengTest : public controls_test::ControlsFixture {
protected:
    // texts() has to be static: it runs to build the argument of the base constructor, before any
    // part of this object exists.
    RenWuWanChengTest() : ControlsFixture(texts()) {}

    static std::vector<std::pair<std::string, std::string>> texts() {
        auto list = controls_test::controlTexts();
        // The country cards set the name and this text side by side, which is why " unlocked" and
        // " upgraded" begin with a space.
        list.insert(list.end(), {{"Country_Name_2", "Soviets"},
                                 {"UnlockTankCountry", " unlocked"},
                                 {"TankStage0", "Stage zero"},
                                 {"UpgradeTankCountry", " upgraded"}});
        return list;
    }

    // The order matters: windows are registered and tables written before open(), the extra
    // configs load after it, and the connection must stand before player() and the mission list
    // are delivered through the server.
    void SetUp() override {
        // The recorders keep their records per type, not per object, so what an earlier test left
        // is cleared before anything is registered.
        for (auto reset : {&Overlay::reset, &Unlocked::reset, &Hud::reset, &BattleResult::reset})
            reset();
        ui::WindowManager::registerWindow<Overlay>();
        ui::WindowManager::registerWindow<Unlocked>();
        ui::WindowManager::registerWindow<Hud>();
        ui::WindowManager::registerWindow<BattleResult>();
        controls_test::Tables tables = controls_test::controlTables();
        // Grade 4 is what later selects quality_4.png for the ring under the component's frame.
        tables["TankComponentCfg"] = {
            {{"id", "700"}, {"icon", "ui/icon/component/700.png"}, {"grade", "4"}}};
        // c10 lists rewards as type_value pairs: type 0 is coins, 1 cash, 2 experience, 3 a tool.
        // Mission 10 names type 0 twice, 5 then 70, to show which one the popup keeps. Its c3 of 3
        // instead of 1 is what turns the title from "mission" to "rep".
        tables["MissionCfg"] = {
            {{"c0", "9"},
             {"c3", "1"},
             {"c5", "BUY_COIN"},
             {"c6", "1"},
             {"c10", "0_500|2_150|3_30"}},
            {{"c0", "10"}, {"c3", "3"}, {"c5", "BUY_COIN"}, {"c6", "1"}, {"c10", "0_5|1_8|0_70"}}};
        // Level 1 takes 1000 experience, so adding exactly 1000 in the level-up test reaches level
        // 2.
        tables["ExperienceCfg"] = {{{"level", "1"}, {"exp", "1000"}},
                                   {{"level", "2"}, {"exp", "2000"}}};
        // Each step resumes at itself.
        auto step = [](const char* id, const char* window) {
            return controls_test::TableRow{{"c0", id}, {"c10", id}, {"c14", window}};
        };
        // c14 is the window a step waits on. Steps 50 and 51 separate the main panel (13) from the
        // battle result (20); steps 2 and 3 separate another window (13) from this popup itself
        // (35).
        tables["GuideCfg"] = {step("50", "13"), step("51", "20"), step("2", "13"), step("3", "35")};
        // The level-up rewards come from here: 20 cash and 12 energy. BagUnlock=2 makes level 2
        // unlock a function, which decides what a level-up shows as it leaves.
        ASSERT_NO_FATAL_FAILURE(
            open(tables, "UserUpCash=20\nUserUpEnergy=12\nMaxLevel=5\nBagUnlock=2\n"));
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadMissionCfg() && config->loadExperienceCfg() &&
                    config->loadGuideCfg());
        ASSERT_NO_FATAL_FAILURE(connect());
        ASSERT_NO_FATAL_FAILURE(player(1, kGuideStep));
        proto::OnUpdateMissionList list;
        for (int id : {kMission, kRepMission}) {
            auto m = net::protocol::makeRecord<proto::MissionData>();
            m->missionId = id;
            m->state = 2;
            list.missions.push_back(m);
        }
        ASSERT_TRUE(test_support::deliver(*server, list));
        // Drops what the set-up itself recorded, so a test reads just its own window events.
        s.takeEvents();
    }

    // The player's data: level, tutorial step, an empty wallet.
    void player(int level, int guide) {
        proto::OnPlayerData m;
        m.player->level = level;
        m.player->guide = guide;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    // Opens the popup and runs the clock for settle seconds. The default of 0.7 outlasts the
    // pop-in, so a tap right after it counts; a test passes a shorter time to catch the popup
    // still moving. The clock runs even when the open is refused, and the result of the open is
    // returned.
    bool openDone(int kind, int id, int extra, double settle = 0.7) {
        const bool shown = ui::window::open<RenWuWanCheng>(kind, id, extra);
        s.h.advance(settle);
        return shown;
    }
    void tapAnywhere() { s.h.touch().tapAt({640, 650}); }
    engine::Widget* widget(const char* path) { return s.find(WindowId::RenWuWanCheng, path); }
    // The cast is unchecked: the path must exist in the layout and name an ImageView. The same
    // holds for text() and Text widgets.
    std::string picture(const char* path) {
        return static_cast<engine::ImageView*>(widget(path))->getTextureName();
    }
    std::string text(const char* path) {
        return static_cast<engine::Text*>(widget(path))->getStringValue();
    }
    // Tests also call this after the popup has closed, to see that its icon list was emptied, so
    // it must not be tied to shown().
    RenWuWanCheng* popup() {
        return static_cast<RenWuWanCheng*>(s.window(WindowId::RenWuWanCheng));
    }
    bool shown() { return s.windows->isOpen(WindowId::RenWuWanCheng); }
    // The flying icons by picture.
    std::map<std::string, std::vector<engine::ImageView*>> icons() {
        // The popup keeps its flying icons of different rewards in one list; the texture name is
        // the one thing that tells coins from experience, cash or energy. The pointers are
        // borrowed and serve only while the icons fly.
        std::map<std::string, std::vector<engine::ImageView*>> byPicture;
        engine::Array* list = popup()->getFlyingIcons();
        for (size_t i = 0; i < list->count(); ++i) {
            auto* icon = static_cast<engine::ImageView*>(list->objectAtIndex(i));
            byPicture[icon->getTextureName()].push_back(icon);
        }
        return byPicture;
    }

    // A snapshot of what a popup can credit. The defaulted comparison covers all five amounts, so
    // one EXPECT_EQ proves that nothing at all changed between two moments. The tools field counts
    // tool 30, the one mission 9 gives.
    struct Purse {
        unsigned coins, cash, energy;
        int experience, tools;
        bool operator==(const Purse&) const = default;
    };
    Purse purse() {
        return {game().getCoin(), game().getCash(), game().getEnergy(), game().getExperience(),
                game::bag::BagManager::getInstance()->getNum(10, 30)};
    }
};

TEST_F(RenWuWanChengTest, EachKindShowsItsTitlePictureRowsAndSound) {
    struct Case {
        int kind, id, extra;
        const char *title, *kindPicture;
        Strings rows;  // of reward_bg, icon, icon/upgrade, user, icon/txt_country
        int sound;
    };
    // Kind 4 appears twice because its title and picture depend on the mission, not on the kind
    // alone. Kind 2 shows no row at all. The row names must stand in the order of the visibility
    // loop below, as the two lists are compared element by element.
    const Case cases[] = {
        {1, 2001, 5, "tankupgrade", "icon_tank", {"icon", "icon/upgrade"}, 18},
        {2, 2001, 0, "tankupgrade", "icon_tank", {}, 8},
        {3, kComponent, 0, "comp", "icon_com", {"icon", "icon/upgrade"}, 8},
        {4, kMission, 0, "mission", "icon_mission", {"reward_bg"}, 8},
        {4, kRepMission, 0, "rep", "icon_rep", {"reward_bg"}, 8},
        {5, 1, 2, "user", "icon_user", {"icon", "icon/upgrade", "user"}, 8},
        {6, 2, 0, "countryOK", "country", {"icon", "icon/txt_country"}, 20},
        {7, 2, 0, "countryUpOK", "country", {"icon", "icon/txt_country"}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.id);
        ASSERT_TRUE(openDone(c.kind, c.id, c.extra));
        EXPECT_EQ(popup()->getWinType(), c.kind);
        EXPECT_EQ(picture("bg/img_txt"), std::string("ui/misc/done/") + c.title + ".png");
        EXPECT_EQ(picture("bg/img_icon"), std::string("ui/misc/done/") + c.kindPicture + ".png");
        Strings rows;
        for (const char* row : {"reward_bg", "icon", "icon/upgrade", "user", "icon/txt_country"})
            if (widget(row)->isVisible()) rows.push_back(row);
        EXPECT_EQ(rows, c.rows);
        // The newest effect is the one of this opening, since each case opens the popup once and
        // nothing is tapped.
        EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_" + std::to_string(c.sound) + ".mp3");
        EXPECT_FALSE(widget("up_tank")->isVisible());
        // Closing between cases makes each one a fresh open rather than a refill of a popup
        // already on screen.
        s.windows->closeAll();
    }
}

TEST_F(RenWuWanChengTest, TheCardRowsAndTextsFollowTheKind) {
    // A tank upgrade to level 5: the tank's picture in its frame, 4 and 5.
    ASSERT_TRUE(openDone(1, 2001, 5));
    EXPECT_EQ(picture("icon"), "ui/icon/tank/2001.png");
    EXPECT_EQ(picture("icon/border"), "ui/common/tankbg_0001.png");
    EXPECT_EQ(text("icon/upgrade/txt1"), "4");
    EXPECT_EQ(text("icon/upgrade/txt2"), "5");
    // The card's normal place, kept to check that a level-up moves it up by 100 and that the next
    // kind puts it back.
    const engine::Point home = widget("icon")->getPosition();

    // A component: its icon, its frame with the quality ring under it.
    ASSERT_TRUE(openDone(3, kComponent, 0));
    EXPECT_EQ(picture("icon"), "ui/icon/component/700.png");
    EXPECT_EQ(picture("icon/border"), "ui/common/component_bg.png");
    engine::Array* rings = widget("icon/border")->getChildren();
    // The ring is added to the border as a child at run time. Exactly one must be there, and its
    // negative z-order draws it below the frame.
    ASSERT_EQ(rings->count(), 1u);
    auto* ring = static_cast<engine::ImageView*>(rings->objectAtIndex(0));
    EXPECT_EQ(ring->getTextureName(), "ui/icon/quality/quality_4.png");
    EXPECT_EQ(ring->getZOrder(), -2);

    // Unknown ids show the empty pictures; the popup still shows.
    ASSERT_TRUE(openDone(1, 777, 0));
    EXPECT_EQ(picture("icon"), "ui/common/point.png");
    EXPECT_EQ(picture("icon/border"), "ui/common/point.png");
    // The component shown just before had a ring; it has to be removed when the popup is filled
    // again, or it would stay on the next card.
    EXPECT_EQ(widget("icon/border")->getChildren()->count(), 0u);

    // The level-up card stands 100 higher; the rewards are the ini's.
    ASSERT_TRUE(openDone(5, 1, 3));
    EXPECT_FLOAT_EQ(widget("icon")->getPositionY(), home.y + 100);
    EXPECT_EQ(text("user/txt_caption"), "20");
    EXPECT_EQ(text("user/txt_energy"), "12");
    EXPECT_EQ(text("icon/upgrade/txt2"), "3");
    s.windows->closeAll();
    ASSERT_TRUE(openDone(2, 2001, 0));
    // Kind 2 hides the card, yet its position is still reset, so the offset of a level-up does not
    // carry over to a later kind.
    EXPECT_FLOAT_EQ(widget("icon")->getPositionY(), home.y);

    // The countries: the name, then the text right after it.
    for (int kind : {6, 7}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(openDone(kind, 2, 0));
        auto* name = static_cast<engine::Text*>(widget("icon/txt_country/txt1"));
        EXPECT_EQ(name->getStringValue(), kind == 6 ? "Soviets" : "Stage zero");
        EXPECT_EQ(text("icon/txt_country/txt2"), kind == 6 ? " unlocked" : " upgraded");
        // The second text's place is computed from the width of the first, so it has to be set
        // again whenever the name changes: "Soviets" and "Stage zero" differ in width.
        EXPECT_FLOAT_EQ(widget("icon/txt_country/txt2")->getPositionX(),
                        name->getPositionX() + name->getContentSize().width);
    }

    // A mission: its last reward of each type; a missing one keeps the numbers.
    ASSERT_TRUE(openDone(4, kRepMission, 0));
    // From "0_5|1_8|0_70" the second coin entry replaces the first, giving 70 and not 75. There is
    // no type 2 entry, so experience reads 0.
    EXPECT_EQ(text("reward_bg/img_coin/num"), "70");
    EXPECT_EQ(text("reward_bg/img_cash/num"), "8");
    EXPECT_EQ(text("reward_bg/img_exp/num"), "0");
    EXPECT_EQ(widget("reward_bg/img_exp/num")->getColor(), (engine::Color3{96, 175, 241}));
    // Mission 555 has no table row. The title falls back to the tank upgrade's, and the coin
    // number is still the 70 of the opening before, so this check depends on that order.
    ASSERT_TRUE(openDone(4, 555, 0));
    EXPECT_EQ(picture("bg/img_txt"), "ui/misc/done/tankupgrade.png");
    EXPECT_EQ(text("reward_bg/img_coin/num"), "70");
}

TEST_F(RenWuWanChengTest, ATapDuringThePopInDoesNothingAndAPlainPopupClosesOnTheNext) {
    ASSERT_TRUE(openDone(1, 2001, 5, 0.35));  // past the overshoot, still popping
    EXPECT_EQ(popup()->getShownId(), 2001);
    EXPECT_EQ(popup()->getShownExtra(), 5);
    EXPECT_FALSE(popup()->isReady());
    // Had this tap counted, the popup would be gone before the next check: an accepted tap closes
    // a plain popup within 0.15 seconds, as the end of this test shows. At 0.65 seconds it is
    // still up, and by 0.95 it is ready.
    tapAnywhere();
    s.h.advance(0.3);
    EXPECT_TRUE(shown());
    s.h.advance(0.3);
    EXPECT_TRUE(popup()->isReady());
    const size_t played = s.effectsPlayed().size();
    tapAnywhere();
    // The click sound comes at once with the tap, while the closing follows a moment later: still
    // shown after 0.05 seconds, gone after 0.15.
    EXPECT_EQ(s.effectsPlayed().size(), played + 1);
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    s.h.advance(0.05);
    EXPECT_TRUE(shown());
    s.h.advance(0.1);
    EXPECT_FALSE(shown());
}

TEST_F(RenWuWanChengTest, AMissionFliesItsCoinsAndExperienceAndCreditsOnceAfterTheLongestFlight) {
    const Purse before = purse();
    ASSERT_TRUE(openDone(4, kMission, 0));
    // Fine frames keep the two position checks close to their moments: the icons at their start
    // right after the tap, and on their targets when the flight time is up.
    s.h.setFrameStep(0.001);
    tapAnywhere();
    auto flying = icons();
    // A picture with no icons gives an empty list here, so a missing flight fails on its count.
    // The expected numbers come from the game's own rule for 500 coins and 150 experience.
    EXPECT_EQ(flying["ui/common/aa_0001.png"].size(),
              static_cast<size_t>(game::Game::getFlyIconNum(game::FlyIconCode::Coin, 500)));
    EXPECT_EQ(flying["ui/common/icon_exp1.png"].size(),
              static_cast<size_t>(game::Game::getFlyIconNum(game::FlyIconCode::Experience, 150)));
    // Mission 9 gives no cash, so no cash icon may fly.
    EXPECT_EQ(flying.count("ui/common/aa_0002.png"), 0u);
    // The icon's position is relative to reward_bg, so reward_bg has to convert it before it can
    // be compared with the flying icons.
    const engine::Point coinFrom =
        widget("reward_bg")->convertToWorldSpace(widget("reward_bg/icon_coin")->getPosition());
    for (engine::ImageView* icon : flying["ui/common/aa_0001.png"]) {
        // The coins start scattered to the right of their reward icon, from 0 up to but not
        // including 50.
        EXPECT_GE(icon->getPositionX(), coinFrom.x);
        EXPECT_LT(icon->getPositionX(), coinFrom.x + 50);
        EXPECT_FLOAT_EQ(icon->getScale(), RenWuWanCheng::kIconScale);
    }
    // The dimmed background is cleared as soon as the flight starts, although the popup is still
    // open.
    EXPECT_EQ(static_cast<engine::Layout*>(s.window(WindowId::RenWuWanCheng)->getRoot())
                  ->getBackgroundColorOpacity(),
              0);

    s.h.advance(popup()->getFlightTime());
    for (auto& [name, list] : flying) {
        // Coins land at x 745 and experience at x 150, both at height 705.
        const engine::Point target =
            name == "ui/common/aa_0001.png" ? engine::Point{745, 705} : engine::Point{150, 705};
        for (engine::ImageView* icon : list) {
            EXPECT_FLOAT_EQ(icon->getPositionX(), target.x) << name;
            EXPECT_FLOAT_EQ(icon->getPositionY(), target.y) << name;
        }
    }
    // All icons have landed, yet nothing is credited: the credit comes with the step that ends the
    // flight, within the next 0.05 seconds.
    EXPECT_EQ(purse(), before);
    tapAnywhere();  // a second tap flies nothing more
    s.h.advance(0.05);
    EXPECT_FALSE(shown());
    EXPECT_EQ(popup()->getFlyingIcons()->count(), 0u);
    const Purse after = purse();
    EXPECT_EQ(after.coins - before.coins, 500u);
    EXPECT_EQ(after.experience - before.experience, 150);
    EXPECT_EQ(after.tools - before.tools, 1);  // tool 30, once
    EXPECT_EQ(after.cash, before.cash);
    // The credit was already given when the flight ended; leaving again must not add it a second
    // time.
    s.windows->closeAll();
    EXPECT_EQ(purse(), after);
}

TEST_F(RenWuWanChengTest, AFlightCutShortCreditsAtOnceAndOnlyOnce) {
    const Purse before = purse();
    ASSERT_TRUE(openDone(4, kMission, 0));
    tapAnywhere();
    s.h.advance(0.3);
    // Leaves 0.3 seconds into the flight, so the credit cannot wait for the icons and has to be
    // given by the leaving itself.
    s.windows->closeAll();
    const Purse cut = purse();
    EXPECT_EQ(cut.coins - before.coins, 500u);
    EXPECT_EQ(cut.experience - before.experience, 150);
    EXPECT_EQ(popup()->getFlyingIcons()->count(), 0u);
    // Long enough for the cut flight to have ended on its own. A leftover timer would credit the
    // reward again here.
    s.h.advance(2.0);
    EXPECT_EQ(purse(), cut);

    // Left before its tap: the shown rewards are credited as it leaves.
    ASSERT_TRUE(openDone(4, kMission, 0));
    // Opening the popup for another kind replaces the mission still shown, and that counts as
    // leaving it.
    ASSERT_TRUE(openDone(2, 2001, 0));
    EXPECT_EQ(purse().coins - cut.coins, 500u);
    // Nothing for a mission that is not in the list.
    const Purse now = purse();
    // 555 is neither in the table nor in the delivered list, so the tap just closes the popup,
    // although the coin number of an earlier mission may still stand in the hidden or shown row.
    ASSERT_TRUE(openDone(4, 555, 0));
    tapAnywhere();
    s.h.advance(0.5);
    EXPECT_FALSE(shown());
    EXPECT_EQ(purse(), now);
}

TEST_F(RenWuWanChengTest, ALevelUpFliesEnergyAndCashFromItsPanelAndCreditsTheIniAmounts) {
    game::role::RoleManager* role = game::role::RoleManager::getInstance();
    role->addExperience(1000);  // to level 2, which unlocks the bag
    ASSERT_TRUE(role->isShowUpgrade());
    // Taken after the experience was added, so the differences below hold just what the popup
    // credits.
    const Purse before = purse();
    ASSERT_TRUE(openDone(5, 1, 2));
    // Opening the level-up popup uses up the pending upgrade flag, so the same level is not
    // announced twice.
    EXPECT_FALSE(role->isShowUpgrade());
    tapAnywhere();
    auto flying = icons();
    // 12 energy fly as two icons; the number for 20 cash is asked from the game's rule.
    EXPECT_EQ(flying["ui/common/icon_food.png"].size(), 2u);
    EXPECT_EQ(flying["ui/common/aa_0002.png"].size(),
              static_cast<size_t>(game::Game::getFlyIconNum(game::FlyIconCode::Cash, 20)));
    const engine::Point from =
        widget("user")->convertToWorldSpace(widget("user/icon1")->getPosition());
    for (const auto& [name, list] : flying)
        for (engine::ImageView* icon : list) {
            // These icons scatter upwards from the panel's first icon, by 0 up to 50, where a
            // mission's coins scatter sideways.
            EXPECT_GE(icon->getPositionY(), from.y) << name;
            EXPECT_LT(icon->getPositionY(), from.y + 50) << name;
        }
    // Clears the events of the opening, so those searched below belong to the flight and the
    // leaving.
    s.takeEvents();
    s.h.advance(popup()->getFlightTime() + 0.05);
    EXPECT_FALSE(shown());
    const Purse after = purse();
    EXPECT_EQ(after.energy - before.energy, 12u);
    EXPECT_EQ(after.cash - before.cash, 20u);
    // Leaving, it shows the unlocked functions.
    const auto events = s.takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "81:post(\"BagUnlock\")"), events.end());
    // Step 50 waits on the main panel and no battle window is open, so the tutorial would be told
    // if nothing had unlocked. The unlocked functions take its place: no event of window 32 may
    // appear.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("32:", 0) == 0; }),
              0);
}

TEST_F(RenWuWanChengTest, ALevelUpLeavingTellsTheTutorialOfTheResultWindowOrTheMainPanel) {
    struct Case {
        const char* name;
        int step;            // the current tutorial step: 50 waits on 13, 51 on 20
        WindowId openFirst;  // 35 itself: none
        bool overlay;
    };
    // The overlay is told when the step's window matches where the player stands: 20 while the
    // battle HUD or result is open, otherwise 13. Step 51 with the HUD open therefore matches, and
    // step 50 with the result open does not.
    const Case cases[] = {
        {"main panel", 50, WindowId::RenWuWanCheng, true},
        {"main panel, a result step", 51, WindowId::RenWuWanCheng, false},
        {"result window", 51, WindowId::JieSuan, true},
        {"battle HUD", 51, WindowId::ZhanDou, true},
        {"result window, a main panel step", 50, WindowId::JieSuan, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.windows->closeAll();
        // The level stays at 1, below BagUnlock=2, so no unlocked function comes before the
        // tutorial.
        ASSERT_NO_FATAL_FAILURE(player(1, c.step));
        if (c.openFirst != WindowId::RenWuWanCheng) {
            ASSERT_TRUE(s.windows->open(c.openFirst));
        }
        ASSERT_TRUE(openDone(5, 1, 2));
        s.takeEvents();
        tapAnywhere();
        s.h.advance(1.5);
        EXPECT_FALSE(shown());
        const auto events = s.takeEvents();
        // The whole call is compared: the current step as the first argument, then no target and
        // no handler.
        const std::string post = "32:post(" + std::to_string(c.step) + ", null, null)";
        EXPECT_EQ(std::find(events.begin(), events.end(), post) != events.end(), c.overlay);
    }
}

TEST_F(RenWuWanChengTest, ALevelUpClosesTheOverlayOfAStepOfAnotherWindow) {
    // Step 2 belongs to window 13, so the overlay is closed for level 2. Step 3 belongs to 35, the
    // popup itself, so for level 3 it stays.
    for (const auto& [level, closes] : {std::pair{2, true}, std::pair{3, false}}) {
        SCOPED_TRACE(level);
        ASSERT_NO_FATAL_FAILURE(player(level, 0));
        const bool overlay = s.windows->open<int, engine::EngineObject*, engine::VoidHandler>(
            WindowId::XinShouYinDao, 7, nullptr, nullptr);
        ASSERT_TRUE(overlay);
        ASSERT_TRUE(openDone(5, 1, level));
        EXPECT_EQ(s.windows->isOpen(WindowId::XinShouYinDao), !closes);
        s.windows->closeAll();
    }
}

}  // namespace

namespace {

TEST_F(RenWuWanChengTest, ALayoutWithoutANamedWidgetRefusesTheOpenWithOneLine) {
    // The layout has to be replaced before the first open of this test. It holds "bg" and none of
    // the other widgets the popup looks up.
    s.writeLayout("ui/RenWuWanCheng.json",
                  R"({"format": "layout/1", "root": {"class": "Layout", "children": [
                      {"class": "ImageView", "name": "bg"}]}})");
    s.h.log().clear();
    EXPECT_FALSE(openDone(1, 2001, 1));
    // Many widgets are missing, but the open stops at the first one, so the log holds a single
    // line and not one per widget.
    EXPECT_EQ(s.h.log().count("layout \"ui/RenWuWanCheng.json\": widget"), 1u);
}

}  // namespace
