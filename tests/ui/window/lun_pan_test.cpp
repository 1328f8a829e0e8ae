// The conquest wheel (72) on the screen fixture: the ring built around the
// stage in play, the arrival after a battle (claim, overlay, stamp, turn),
// the end of the run, the start into the battle preparation, the reset and
// its answers, and the opening without enemies.
#include "ui/window/lun_pan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/battles/conquest_manager.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/prewar_data.h"
#include "ui/window/lun_pan_wheel.h"
#include "utils/config/stage_tables.h"

namespace {

using controls_test::Events;
using controls_test::PrewarWindow;
using game::battles::ConquestManager;
using ui::WindowId;
using ui::window::LunPan;
namespace proto = net::protocol::game;

// Extends the shared control texts with the two prompts of the reset, so the toast check can
// compare against "No resets left" word for word.
std::vector<std::pair<std::string, std::string>> texts() {
    auto list = controls_test::controlTexts();
    list.insert(list.end(), {{"ConquestRefresh", "Start the run again?"},
                             {"ConquestCantRefresh", "No resets left"}});
    return list;
}

// Fifteen stages in a loop by their next and previous ids.
std::string stages() {
    // Two heading rows come before the data. Each row then holds the id, a difficulty from 1 to 3,
    // a constant 1, the next id and the previous id. Stage 15 gives 15, 1, 1, 1, 14 and stage 1
    // gives 1, 2, 1, 2, 15, which closes the loop at both ends.
    std::string text = "c0\tc1\tc2\tc3\tc4\n-\t-\t-\t-\t-\n";
    for (int id = 1; id <= 15; ++id)
        text += std::to_string(id) + "\t" + std::to_string(1 + id % 3) + "\t1\t" +
                std::to_string(id % 15 + 1) + "\t" + std::to_string(id == 1 ? 15 : id - 1) + "\n";
    return text;
}

// Opens the game on the fixture's fake screen and server. Tests set the conquest state through
// run() and setCurUIID() before openWheel(), since the wheel picks its stage and its arrival steps
// from that state.
class LunPanTest : public controls_test::ControlsFixture {
protected:
    LunPanTest() : ControlsFixture(texts()) {}

    void SetUp() override {
        // The first drop group has two entries, matching the two drop slots that the first test
        // expects to be visible on stage 1.
        ASSERT_NO_FATAL_FAILURE(open(controls_test::controlTables(),
                                     "ConquestMap=2\nConquestDrops=1_30_10|1_31_5;1_999_1\n"
                                     "YuanZhengCfg=tables/YuanZhengCfg.txt\n"));
        // The table text must be in the asset store under the path named in the config before
        // loadYuanZhengCfg() reads it.
        s.assets.data["tables/YuanZhengCfg.txt"] = stages();
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadYuanZhengCfg());
        ASSERT_TRUE(config->loadCountryCost());
        // The stages use all three difficulties, so the background and the frame of each kind need
        // a registered picture.
        for (const char* kind : {"easy", "common", "hard"}) {
            h().assets().registerFrame(std::string("ui/LunPan/img_bg_") + kind + ".png", 300, 90);
            h().assets().registerFrame(std::string("ui/LunPan/img_frame_") + kind + ".png", 300,
                                       90);
        }
        h().assets().registerFrame(LunPan::kStamp, 120, 60);
        ASSERT_NO_FATAL_FAILURE(connect());
        // Keeps a copy of each posted record rather than the pointer, so a test can read it after
        // the posting window has closed. Posts without data are skipped and don't count in posted.
        PrewarWindow::onPostArgs = [this](void* const& data) {
            if (data) posted.push_back(*static_cast<const ui::PrewarData*>(data));
        };
        // Drops the events of the setup, so a test starts from its own.
        takeEvents();
    }

    // A run at the progress with 15 enemies (stage n has power 100 n, one
    // tank 2001 at level n and general 1).
    static void run(int progress, int resets, std::vector<int> chests = {0, 0, 0, 0, 0},
                    int enemies = 15) {
        // The progress is the number of the stage to fight next: 4 means that stages 1 to 3 are
        // beaten, and 16 that all fifteen are. A chest status of 1 in the first place is what
        // makes the beaten stage 3 claim its box.
        proto::ConquestData record;
        record.progress = progress;
        record.refreshNum = resets;
        record.rewardStatus = chests;
        for (int n = 1; n <= enemies; ++n) {
            auto enemy = net::protocol::makeRecord<proto::EnemyData>();
            enemy->power = 100 * n;
            auto tank = net::protocol::makeRecord<proto::TankData>();
            tank->tankId = 2001;
            tank->level = n;
            enemy->tanks.push_back(tank);
            auto general = net::protocol::makeRecord<proto::GeneralData>();
            general->generalId = 1;
            general->skillLevel = 1;
            enemy->generals.push_back(general);
            record.enemies.push_back(enemy);
        }
        // The manager is a singleton that windows read, so a later call replaces the run under an
        // open wheel too. The reset test relies on this before it delivers the answer.
        ConquestManager::getInstance()->update(record);
    }
    static ConquestManager* conquest() { return ConquestManager::getInstance(); }

    // Uses EXPECT because the ASSERT macros need a function returning void. After a failed open
    // the returned instance may therefore be null.
    LunPan* openWheel() {
        EXPECT_TRUE(s.windows->open(WindowId::LunPan));
        return LunPan::instance;
    }
    // The stage numbers of the ring in order.
    static std::vector<int> ring(const LunPan* wheel) {
        // Each picture of the ring carries its stage's table row as user data; the cast relies on
        // that and on the pointer being set.
        std::vector<int> ids;
        for (engine::ImageView* picture : wheel->getRing())
            ids.push_back(static_cast<const YuanZhengConfig*>(picture->getUserData())->id);
        return ids;
    }
    // Looks for the lasting stamp on the stage's own picture, unlike zhang(), which looks for the
    // growing one on the enemy panel. A stage with no picture counts as not stamped.
    static bool stamped(const LunPan* wheel, int stage) {
        engine::ImageView* picture = wheel->pictureOf(stage);
        return picture && picture->getChildByName(LunPan::kPassedName) != nullptr;
    }
    engine::Widget* find(const char* name) { return s.find(WindowId::LunPan, name); }
    // The stamp growing on the enemy panel.
    bool zhang() { return find("part3")->getChildByName("zhang") != nullptr; }
    // True when all four buttons take touches. A false result proves just that at least one is
    // off, not that all are.
    bool buttonsOn() {
        for (const char* name : {"btn_exit", "btn_msg", "btn_reset", "btn_start"})
            if (!find(name)->isTouchEnabled()) return false;
        return true;
    }
    // A result of 0 accepts the reset, and the tests use 1 for a refusal. The ASSERT leaves only
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void deliverRefresh(int result) {
        proto::OnRefreshConquestData m;
        m.result = result;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    std::vector<ui::PrewarData> posted;
};

TEST_F(LunPanTest, theStageInPlayStandsInTheCentreWithItsEnemyBeside) {
    run(1, 1);
    LunPan* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    // Lets the opening run out first; positions and scales read earlier could belong to a picture
    // still on its way.
    h().advance(0.8);
    EXPECT_EQ(wheel->getShown(), 1);
    EXPECT_EQ(conquest()->getCurUIID(), 1);
    // Nine stages with the shown one in the fifth place. Four places before stage 1 is -3, which
    // wraps by 15 to stage 12 at the top.
    EXPECT_EQ(ring(wheel), (std::vector<int>{12, 13, 14, 15, 1, 2, 3, 4, 5}));
    engine::ImageView* centre = wheel->pictureOf(1);
    // The centre slot is at angle 0 on a circle of radius 400 around (-310, 360), so x is -310 +
    // 400 = 90.
    EXPECT_EQ(centre->getPosition(), (engine::Point{90, 360}));
    EXPECT_FLOAT_EQ(centre->getScale(), 1.0f);
    engine::ImageView* top = wheel->pictureOf(12);
    // The top slot is at 60 degrees, where the scale has dropped from 1 to 0.76 and the shade from
    // 255 to 71. The one shade value drives the opacity and all three colour channels.
    EXPECT_NEAR(top->getScale(), 0.76f, 1e-5f);
    EXPECT_EQ(top->getOpacity(), 71);
    EXPECT_EQ(top->getColor(), (engine::Color3{71, 71, 71}));
    // Stages off the wheel wait at the circle's centre.
    EXPECT_EQ(wheel->pictureOf(8)->getPosition(), (engine::Point{-310, 360}));
    // Stage 1 has power 100 * 1 from run().
    EXPECT_EQ(static_cast<engine::AtlasText*>(find("num"))->getStringValue(), "100");
    EXPECT_TRUE(find("drop1")->isVisible());
    EXPECT_TRUE(find("drop2")->isVisible());
    EXPECT_FALSE(find("drop3")->isVisible());
    // The enemy has one general, so the first place reacts to a touch and the second stays dead.
    EXPECT_TRUE(find("bg1")->isTouchEnabled());
    EXPECT_FALSE(find("bg2")->isTouchEnabled());
    // One tank and three blank places.
    auto* tanks = static_cast<engine::ScrollView*>(find("scroll_tank"));
    EXPECT_EQ(tanks->getChildrenCount(), 4u);
    EXPECT_FALSE(find("img_left")->isVisible());
    EXPECT_TRUE(find("img_lock")->isVisible());
    EXPECT_FALSE(find("icon_box")->isVisible());
    EXPECT_TRUE(find("eff_select")->isVisible());
    EXPECT_TRUE(buttonsOn());
    // Progress 1 means that stage 1 is still to be fought, so it has no stamp yet.
    EXPECT_FALSE(stamped(wheel, 1));
}

TEST_F(LunPanTest, aHeldDropOrGeneralShowsItsPopupUntilTheRelease) {
    run(1, 1);
    openWheel();
    h().advance(0.8);
    struct Case {
        const char* slot;
        const char* popup;
        const char* name;
        float above;
    };
    // The last number is how far the popup stands above its slot: 50 for a drop, 65 for a general.
    for (const Case& c :
         {Case{"drop1", "bg_tool", "Crate", 50}, Case{"bg1", "bg_general", "Anna", 65}}) {
        SCOPED_TRACE(c.slot);
        engine::Widget* slot = find(c.slot);
        engine::Widget* popup = find(c.popup);
        // The touch driver takes world coordinates, so the middle of the slot is converted from
        // the slot's own space.
        const engine::Point at =
            slot->convertToWorldSpace({slot->getSize().width / 2, slot->getSize().height / 2});
        h().touch().down(at);
        // Long enough for the popup to appear and reach full scale while the finger is still down.
        h().advance(0.2);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_FLOAT_EQ(popup->getScale(), 1.0f);
        EXPECT_EQ(static_cast<engine::Text*>(engine::seekByNameQuietly(popup, "txt_name"))
                      ->getStringValue(),
                  c.name);
        // The general's slot lies inside layer_general, so its position is relative to that layer.
        // The layer's own position is added to compare it with the popup's; a drop needs no such
        // shift.
        const engine::Point offset = std::string(c.slot) == "bg1"
                                         ? find("layer_general")->getPosition()
                                         : engine::Point{0, 0};
        EXPECT_EQ(popup->getPosition(), (engine::Point{slot->getPositionX() + offset.x,
                                                       slot->getPositionY() + c.above + offset.y}));
        h().touch().up(at);
        // A single frame after the release is enough to hide the popup.
        h().frame();
        EXPECT_FALSE(popup->isVisible());
    }
}

TEST_F(LunPanTest, theStartOpensThePreparationWithTheConquestRecordOnTheStageInPlayOnly) {
    run(2, 1);
    // A remembered stage wins over the progress: the wheel shows 5 although stage 2 is in play.
    conquest()->setCurUIID(5);  // remembered above the run
    LunPan* wheel = openWheel();
    h().advance(0.8);
    EXPECT_EQ(wheel->getShown(), 5);
    EXPECT_TRUE(buttonsOn());
    // The start button still takes touches here, so the empty list shows that the tap itself is
    // turned down, not that the button is off.
    h().touch().tap(find("btn_start"));
    h().advance(0.05);
    EXPECT_TRUE(posted.empty());
    wheel->close();
    h().advance(0.05);

    // With -1 nothing is remembered and the wheel falls back to the progress, stage 2, where the
    // start is accepted.
    conquest()->setCurUIID(-1);
    openWheel();
    h().advance(0.8);
    takeEvents();
    h().touch().tap(find("btn_start"));
    h().advance(0.05);
    ASSERT_EQ(posted.size(), 1u);
    const ui::PrewarData& p = posted.back();
    // Comparing the seven fields as one vector makes a failure print them all together.
    EXPECT_EQ((std::vector<int>{p.chapterId, p.gameId, p.planChoosed, p.winType, p.battleType,
                                p.returnTarget, p.missionId}),
              (std::vector<int>{0, 2, 2, 3, 4, 0, 0}));
    EXPECT_FALSE(p.focusCurrent);
    // An accepted start also closes the wheel.
    EXPECT_FALSE(s.windows->isOpen(WindowId::LunPan));
}

TEST_F(LunPanTest, aBeatenThirdStageClaimsItsBoxShowsTheOverlayThenStampsAndTurns) {
    // Stage 3 is the one just beaten: the progress has moved on to 4 while the remembered stage is
    // still 3. That gap of one is what sets off the arrival steps.
    run(4, 1, {1, 0, 0, 0, 0});
    conquest()->setCurUIID(3);
    LunPan* wheel = openWheel();
    h().advance(0.75);
    EXPECT_EQ(wheel->getShown(), 3);
    EXPECT_EQ(ring(wheel)[4], 3);
    // The waiting window stays up from the claim until the server's answer, and the buttons are
    // off meanwhile.
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    auto claims = received<proto::SendGetConquestReward>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_FALSE(buttonsOn());

    proto::OnGetConquestReward reward;
    reward.reward = net::protocol::makeRecord<proto::RaidData>();
    // Two items are sent, so the overlay must lay out exactly two icons.
    for (auto [id, num] : {std::pair{30, 2}, std::pair{31, 1}}) {
        auto item = net::protocol::makeRecord<proto::StuffData>();
        item->id = id;
        item->num = num;
        reward.reward->items.push_back(item);
    }
    ASSERT_TRUE(test_support::deliver(*server, reward));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    auto* overlay = static_cast<engine::Layout*>(find("rewardLayer"));
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->getOpacity(), 220);
    engine::Widget* icons = engine::seekByNameQuietly(overlay, "bg");
    ASSERT_EQ(icons->getChildrenCount(), 2u);
    // Two icons are spread evenly about the middle, 180 apart, at -90 and 90.
    EXPECT_EQ(static_cast<engine::Node*>(icons->getChildren()->objectAtIndex(0))->getPosition(),
              (engine::Point{-90, -60}));
    EXPECT_EQ(static_cast<engine::Node*>(icons->getChildren()->objectAtIndex(1))->getPosition(),
              (engine::Point{90, -60}));

    h().touch().tap(overlay);
    h().frame();
    // The overlay stops taking touches as soon as the fade begins, while it can still be seen.
    EXPECT_FALSE(overlay->isTouchEnabled());
    EXPECT_LT(overlay->getOpacity(), 220);
    // The fade starts at 220 and goes down by 5, so each value on the way is a multiple of 5. The
    // stamp has to wait until the fade is over.
    EXPECT_EQ(overlay->getOpacity() % 5, 0);
    EXPECT_FALSE(zhang());
    // Forty-four steps of 5 fade it out; then the stamp grows on the enemy panel.
    ASSERT_TRUE(h().advanceUntil([&] { return !overlay->isVisible(); }, 2.0));
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_TRUE(zhang());
    // The turn begins once the stamp has grown: by then it has left the enemy panel and sits on
    // the picture of stage 3.
    ASSERT_TRUE(h().advanceUntil([&] { return wheel->isTurning(); }, 2.0));
    EXPECT_FALSE(zhang());
    EXPECT_TRUE(stamped(wheel, 3));
    EXPECT_TRUE(h().advanceUntil([&] { return !wheel->isTurning(); }, 5.0));
    // Leaves time after the turn for the new stage's panel to settle and the buttons to come back.
    h().advance(0.5);
    EXPECT_EQ(wheel->getShown(), 4);
    // The manager now remembers stage 4, equal to the progress, so the gap that started the
    // arrival is closed.
    EXPECT_EQ(conquest()->getCurUIID(), 4);
    EXPECT_EQ(ring(wheel)[4], 4);
    EXPECT_EQ(wheel->pictureOf(4)->getPosition(), (engine::Point{90, 360}));
    EXPECT_TRUE(buttonsOn());
}

TEST_F(LunPanTest, aBeatenStageWithoutABoxStampsAtOnceAndTheLastOneEndsTheRun) {
    struct Case {
        int beaten;
        int shownAfter;
    };
    // Stage 4 moves on to 5. Stage 15 has no successor in the run, so the shown number becomes 16
    // instead of wrapping to 1.
    for (const Case& c : {Case{4, 5}, Case{15, 16}}) {
        SCOPED_TRACE(c.beaten);
        // The chest statuses stay at their default of 0, so no claim goes out for either stage.
        run(c.beaten + 1, 1);
        conquest()->setCurUIID(c.beaten);
        LunPan* wheel = openWheel();
        h().advance(0.75);
        EXPECT_TRUE(received<proto::SendGetConquestReward>().empty());
        // No box: the stamp runs at once.
        EXPECT_TRUE(zhang());
        // Covers the growth of the stamp, after which it is on the stage's picture.
        h().advance(1.1);
        EXPECT_TRUE(stamped(wheel, c.beaten));
        ASSERT_TRUE(h().advanceUntil([&] { return !wheel->isTurning(); }, 5.0));
        h().advance(0.5);
        EXPECT_EQ(wheel->getShown(), c.shownAfter);
        EXPECT_EQ(conquest()->getCurUIID(), c.shownAfter);
        engine::Widget* start = find("btn_start");
        // At the end of the run the start is off and greyed to 166, while the reset stays on as
        // the way to begin again.
        const bool ended = c.shownAfter == LunPan::kAllBeaten;
        EXPECT_EQ(start->isTouchEnabled(), !ended);
        EXPECT_EQ(start->getColor(),
                  ended ? (engine::Color3{166, 166, 166}) : (engine::Color3{255, 255, 255}));
        EXPECT_TRUE(find("btn_reset")->isTouchEnabled());
        if (ended) {
            h().touch().tap(start);
            h().advance(0.05);
            EXPECT_TRUE(posted.empty());
        }
        // Closes the wheel so that the next case goes through a fresh opening with its own run.
        wheel->close();
        h().advance(0.05);
    }
}

TEST_F(LunPanTest, theResetOnlyToastsWithoutResetsAndAfterAYesFliesOutAndIn) {
    run(3, 0);
    LunPan* wheel = openWheel();
    h().advance(0.8);
    // Clears earlier events, because the toast list is compared as a whole.
    takeEvents();
    h().touch().tap(find("btn_reset"));
    h().advance(0.05);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"No resets left"}));
    // With no resets left the tap ends at the toast, and no question is put to the player.
    EXPECT_EQ(confirmTarget, nullptr);
    wheel->close();
    h().advance(0.05);

    run(3, 2);
    wheel = openWheel();
    h().advance(0.8);
    EXPECT_EQ(wheel->getShown(), 3);
    h().touch().tap(find("btn_reset"));
    h().advance(0.05);
    takeEvents();
    // The request goes out after the yes, not on the tap; from then on the wheel counts as
    // resetting and the buttons are off.
    answerConfirm(true);
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_EQ(received<proto::SendRefreshConquestData>().size(), 1u);
    EXPECT_FALSE(buttonsOn());
    EXPECT_TRUE(wheel->isResetting());

    // A refused answer: the buttons come back.
    ASSERT_NO_FATAL_FAILURE(deliverRefresh(1));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"The data is damaged."}));
    EXPECT_TRUE(buttonsOn());
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));

    h().touch().tap(find("btn_reset"));
    h().advance(0.05);
    answerConfirm(true);
    // The new run has to be in the manager before the answer arrives, because the answer makes the
    // wheel redraw from it. Progress 1 and no resets replace progress 3 and two resets.
    run(1, 0);  // the server's new run
    ASSERT_NO_FATAL_FAILURE(deliverRefresh(0));
    EXPECT_EQ(static_cast<engine::AtlasText*>(find("num_times"))->getStringValue(), "0");
    h().advance(0.6);
    // Catches the enemy panel in mid flight, between 1500 and 2000, which proves that it moves
    // rather than jumps.
    EXPECT_LT(find("part3")->getPositionX(), 2000);
    EXPECT_GT(find("part3")->getPositionX(), 1500);
    h().advance(2.0);
    EXPECT_FALSE(wheel->isResetting());
    EXPECT_EQ(wheel->getShown(), 1);
    EXPECT_EQ(ring(wheel)[4], 1);
    // Stage 2 was beaten in the old run, so a stamp here would be left over from it.
    EXPECT_FALSE(stamped(wheel, 2));
    EXPECT_TRUE(buttonsOn());
}

TEST_F(LunPanTest, openingWithoutEnemiesAsksForThemOrWithoutResetsSaysTheDataIsBad) {
    // No run() comes first, so the manager has neither enemies nor resets. The wheel then reports
    // bad data and asks the server for nothing.
    LunPan* wheel = openWheel();
    h().advance(0.05);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"The data is damaged."}));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_TRUE(received<proto::SendRefreshConquestData>().empty());
    // The buttons must work even with no data, or the player could not leave through btn_exit.
    EXPECT_TRUE(buttonsOn());
    h().touch().tap(find("btn_exit"));
    h().advance(0.05);
    EXPECT_FALSE(s.windows->isOpen(WindowId::LunPan));

    // One reset in hand changes the outcome: the opening itself sends the refresh request, with no
    // tap or question.
    conquest()->buyRefreshOnce();
    wheel = openWheel();
    h().advance(0.05);
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_EQ(received<proto::SendRefreshConquestData>().size(), 1u);
    // As in the reset test, the run is stored before the answer that makes the wheel show it.
    run(1, 0);
    ASSERT_NO_FATAL_FAILURE(deliverRefresh(0));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    h().advance(0.8);
    EXPECT_EQ(wheel->getShown(), 1);
    EXPECT_TRUE(buttonsOn());
}

}  // namespace
