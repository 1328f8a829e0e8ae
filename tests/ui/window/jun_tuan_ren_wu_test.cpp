// The main-line mission window (29): what it draws of the manager's main-line
// mission, its claim into the celebration popup and the follow-up shown at
// once, the level gate of its tab to the daily missions, and its close.
#include "ui/window/jun_tuan_ren_wu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/mission/mission_manager.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/typed_open.h"
#include "ui/window/pending_window.h"
#include "utils/config/config_manager.h"

namespace {

using game::mission::MissionManager;
using ui::WindowId;
using ui::window::JunTuanRenWu;
namespace proto = net::protocol::game;

using Done = test_support::RecordingWindow<WindowId::RenWuWanCheng, int, int, int>;
using Help = test_support::RecordingWindow<WindowId::JieMianJieShao, const char*,
                                           engine::EngineObject*, engine::VoidHandler>;
using Daily = test_support::RecordingWindow<WindowId::RiChangRenWu, bool>;

constexpr int kFirst = 100;     // kill 10: 500 coins, 20 cash, 150 experience
constexpr int kFollowUp = 101;  // its follow-up
constexpr int kRank = 102;      // reach rank 100
// Has category 2 in the table where the others have 1, so it counts for the daily tab's badge and
// is not shown as the main-line mission.
constexpr int kDaily = 200;

// One mission as the server would report it; state takes a MissionManager constant.
struct Seed {
    int id;
    int state;
    int progress;
};

class JunTuanRenWuTest : public controls_test::ControlsFixture {
protected:
    JunTuanRenWuTest() : ControlsFixture(texts()) {}

    // Static because the constructor passes its result to the base class, before this object's own
    // members exist.
    static std::vector<std::pair<std::string, std::string>> texts() {
        auto list = controls_test::controlTexts();
        list.insert(list.end(), {{"Mission_First", "First orders"},
                                 {"Mission_First_Desc", "Buy coins ten times"},
                                 {"Mission_Next", "Next orders"},
                                 {"Mission_Next_Desc", "Buy coins once"},
                                 {"FunctionUnable_1", "Unlocks at level _"}});
        return list;
    }

    // The recording windows keep their hooks in static members, so they are reset before this test
    // installs its own. Tables load before the connection is made, and the connection must exist
    // before level() can deliver a message.
    void SetUp() override {
        Done::reset();
        Help::reset();
        Daily::reset();
        ui::WindowManager::registerWindow<Done>();
        ui::WindowManager::registerWindow<Help>();
        ui::WindowManager::registerWindow<Daily>();
        Daily::onPostArgs = [this](bool popIn) { dailyPosts.push_back(popIn); };
        // Just the key is kept; one entry in helpKeys therefore stands for one opening of the help
        // window.
        Help::onPostArgs = [this](const char* key, engine::EngineObject*, engine::VoidHandler) {
            helpKeys.push_back(key);
        };
        Done::onPostArgs = [this](int kind, int id, int extra) { done.emplace(kind, id, extra); };
        controls_test::Tables tables = controls_test::controlTables();
        // Names the columns a mission uses. Rewards are kind_amount pairs joined by a bar:
        // "0_500|1_20|2_150" is drawn as 500 coins, 20 cash and 150 experience.
        auto row = [](const char* id, const char* parent, const char* category, const char* title,
                      const char* condition, const char* target, const char* describe,
                      const char* rewards) {
            return controls_test::TableRow{{"c0", id},       {"c1", parent},    {"c3", category},
                                           {"c4", title},    {"c5", condition}, {"c6", target},
                                           {"c7", describe}, {"c10", rewards}};
        };
        // Mission 101 names 100 as its parent in the second column, which makes it the follow-up.
        // 102 has no parent, so it can be offered without a claim before it.
        tables["MissionCfg"] = {
            row("100", "0", "1", "Mission_First", "BUY_COIN", "10", "Mission_First_Desc",
                "0_500|1_20|2_150"),
            row("101", "100", "1", "Mission_Next", "BUY_COIN", "1", "Mission_Next_Desc", "0_7"),
            row("102", "0", "1", "Mission_First", "PVP_RANK", "100", "", ""),
            row("200", "0", "2", "Mission_Next", "BUY_COIN", "1", "", "0_1")};
        ASSERT_NO_FATAL_FAILURE(open(tables, "DailyTaskUnlock=5\n"));
        controls_test::Toast::onPostArgs = [this](const char* text, bool) {
            toasts.push_back(text);
        };
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadMissionCfg());
        ASSERT_NO_FATAL_FAILURE(connect());
        // Below the DailyTaskUnlock level of 5, so the daily tab is locked unless a test raises
        // the level.
        level(3);
    }

    // Changes the level through a server message, the way the running game learns of it.
    void level(int value) {
        proto::OnPlayerData m;
        m.player->level = value;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    // Delivers the seeds as one mission list from the server. Missions left out of a later list
    // stay in the manager, so a test that wants one gone has to send it as FINISHED.
    void missions(const std::vector<Seed>& seeds) {
        proto::OnUpdateMissionList list;
        for (const Seed& seed : seeds) {
            auto m = net::protocol::makeRecord<proto::MissionData>();
            m->missionId = seed.id;
            m->state = seed.state;
            auto c = net::protocol::makeRecord<proto::CompleteData>();
            // COMPLETE and FINISHED both count as done; just PROGRESS leaves the condition open.
            c->done = seed.state != MissionManager::PROGRESS;
            c->progress = seed.progress;
            m->completes.push_back(c);
            list.missions.push_back(m);
        }
        ASSERT_TRUE(test_support::deliver(*server, list));
    }

    void openWindow() {
        ASSERT_TRUE(ui::window::open<JunTuanRenWu>(false));
        s.h.advance(0.1);
    }
    // Adds the "bg/" that the paths share, so tests name widgets from the panel down.
    engine::Widget* widget(const std::string& path) {
        return s.find(WindowId::JunTuanRenWu, "bg/" + path);
    }
    std::string text(const std::string& path) {
        return static_cast<engine::Text*>(widget(path))->getStringValue();
    }
    bool shown(const std::string& path) { return widget(path)->isVisible(); }
    JunTuanRenWu* window() { return static_cast<JunTuanRenWu*>(s.window(WindowId::JunTuanRenWu)); }
    // The short advance lets the button's handler and what it opens take effect before the test
    // looks.
    void tap(const std::string& path) {
        s.h.touch().tap(widget(path));
        s.h.advance(0.05);
    }

    // Stays empty until the celebration popup opens, so a test can tell "not opened" from "opened
    // with zeros".
    std::optional<std::tuple<int, int, int>> done;
    std::vector<std::string> toasts;
    std::vector<std::string> helpKeys;
    std::vector<bool> dailyPosts;
};

TEST_F(JunTuanRenWuTest, drawsTheMainLineMissionItsProgressRewardsAndBadges) {
    // The daily mission is claimable on purpose: its 1 must show on the daily tab and not on the
    // main-line badge.
    missions({{kFirst, MissionManager::PROGRESS, 3}, {kDaily, MissionManager::COMPLETE, 1}});
    openWindow();
    EXPECT_EQ(window()->getShownMission(), kFirst);
    EXPECT_TRUE(shown("pan_task"));
    EXPECT_FALSE(shown("img_no"));
    EXPECT_EQ(text("pan_task/font_name"), "First orders");
    EXPECT_EQ(text("pan_task/txt_desc"), "Buy coins ten times");
    EXPECT_EQ(text("pan_task/img_progress/font_num"), "3/10");
    // 3 of 10 is 30 percent, the figure the head's position below is worked out from.
    EXPECT_EQ(window()->getBar()->getPercent(), 30);
    EXPECT_EQ(text("pan_task/img_coin/num"), "500");
    EXPECT_EQ(text("pan_task/img_cash/num"), "20");
    EXPECT_EQ(text("pan_task/img_exp/num"), "150");
    // The head sits at the fill's end: 600 x 30 / 100 - 300 + 4.
    EXPECT_TRUE(shown("pan_task/img_progress/img_top"));
    EXPECT_FLOAT_EQ(widget("pan_task/img_progress/img_top")->getPositionX(), -116);
    // Nothing to claim: the claim and the stamp hidden, the claim dead.
    EXPECT_FALSE(shown("pan_task/btn_receive"));
    // Hidden and dead to touches are separate settings, so both are checked.
    EXPECT_FALSE(widget("pan_task/btn_receive")->isTouchEnabled());
    EXPECT_FALSE(shown("img_state"));
    // The main-line badge hidden at 0, the daily tab's showing its one.
    EXPECT_FALSE(shown("img_lab/img_newBg"));
    EXPECT_TRUE(shown("btn_lab/img_newBg"));
    EXPECT_EQ(text("btn_lab/img_newBg/txt_num"), "1");
}

TEST_F(JunTuanRenWuTest, theHeadShowsAboveTenPercentOnlyAndNeverOnAClaimableMission) {
    // The limit lies between the first two rows: 1 of 10 is 10 percent and shows no head, 2 of 10
    // is 20 percent and does. For a rank a smaller number is better, so the share is target over
    // rank: 100 / 400 is 25 percent. Rank 0 means none yet and has to give 0 instead of a division
    // by zero.
    const struct {
        int mission, state, progress;
        bool head;
    } cases[] = {
        {kFirst, MissionManager::PROGRESS, 1, false},   // 10 %
        {kFirst, MissionManager::PROGRESS, 2, true},    // 20 %
        {kFirst, MissionManager::COMPLETE, 10, false},  // claimable
        {kRank, MissionManager::PROGRESS, 400, true},   // rank: 25 %
        {kRank, MissionManager::PROGRESS, 0, false},    // no rank yet: 0 %
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        // The manager keeps every mission it was sent: the first is taken
        // out of the main line for the rank cases.
        if (c.mission == kRank)
            missions({{kFirst, MissionManager::FINISHED, 10}, {kRank, c.state, c.progress}});
        else
            missions({{c.mission, c.state, c.progress}});
        // Opened anew for each case without a close in between, so opening must also redraw the
        // window for the new mission.
        openWindow();
        // Makes sure the head is judged on the intended mission and not on one left from an
        // earlier case.
        EXPECT_EQ(window()->getShownMission(), c.mission);
        EXPECT_EQ(shown("pan_task/img_progress/img_top"), c.head);
    }
}

// One tap has three results: the request to the server, the celebration popup and the redrawn
// window. No server answer is delivered here, so the follow-up has to come from the client's own
// table.
TEST_F(JunTuanRenWuTest, claimingOpensTheCelebrationAndShowsTheFollowUpWithoutReopening) {
    missions({{kFirst, MissionManager::COMPLETE, 10}});
    openWindow();
    EXPECT_TRUE(shown("pan_task/btn_receive"));
    EXPECT_TRUE(shown("img_state"));
    EXPECT_EQ(text("img_lab/img_newBg/txt_num"), "1");
    tap("pan_task/btn_receive");
    ASSERT_TRUE(done.has_value());
    // The popup is told its kind, 4, the id of the mission just claimed and 0 as the extra value;
    // the id must be the old one, although the window has already moved on.
    EXPECT_EQ(*done, std::make_tuple(4, kFirst, 0));
    const auto sent = received<proto::SendFinishMission>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->missionId, kFirst);
    // The follow-up, accepted by the claim, is drawn in the same window.
    EXPECT_TRUE(s.windows->isOpen(WindowId::JunTuanRenWu));
    EXPECT_EQ(window()->getShownMission(), kFollowUp);
    EXPECT_EQ(text("pan_task/font_name"), "Next orders");
    // The follow-up starts from nothing, and its target in the table is 1.
    EXPECT_EQ(text("pan_task/img_progress/font_num"), "0/1");
    EXPECT_EQ(text("pan_task/img_coin/num"), "7");
    // The follow-up's rewards "0_7" name no cash, so the 20 left from the first mission has to be
    // overwritten with 0.
    EXPECT_EQ(text("pan_task/img_cash/num"), "0");
    EXPECT_FALSE(shown("pan_task/btn_receive"));
    EXPECT_FALSE(shown("img_state"));
    EXPECT_FALSE(shown("img_lab/img_newBg"));
}

// The claim is checked against the manager at the moment of the tap, not against what the window
// drew earlier.
TEST_F(JunTuanRenWuTest, aClaimOfAMissionTakenMeanwhileSendsAndOpensNothing) {
    missions({{kFirst, MissionManager::COMPLETE, 10}});
    openWindow();
    // The server takes the reward before the tap; the window still offers it.
    missions({{kFirst, MissionManager::FINISHED, 10}});
    // Shows that the message alone does not redraw the window, which is what makes the outdated
    // tap possible.
    ASSERT_TRUE(shown("pan_task/btn_receive"));
    tap("pan_task/btn_receive");
    EXPECT_FALSE(done.has_value());
    EXPECT_TRUE(received<proto::SendFinishMission>().empty());
    // A refused claim leaves the old mission on show.
    EXPECT_EQ(window()->getShownMission(), kFirst);
}

TEST_F(JunTuanRenWuTest, withoutAMainLineMissionTheEmptyPictureShows) {
    missions({{kFirst, MissionManager::FINISHED, 10}, {kDaily, MissionManager::PROGRESS, 0}});
    openWindow();
    // 0 stands for no mission. Mission 100 is finished and 101 was not accepted by a claim, so the
    // main line has nothing to offer.
    EXPECT_EQ(window()->getShownMission(), 0);
    EXPECT_FALSE(shown("pan_task"));
    EXPECT_TRUE(shown("img_no"));
    // The daily mission is still in progress, and the badge counts just what can be claimed.
    EXPECT_FALSE(shown("btn_lab/img_newBg"));
}

TEST_F(JunTuanRenWuTest, theTabBelowTheUnlockLevelToastsAndStays) {
    missions({{kFirst, MissionManager::PROGRESS, 3}});
    openWindow();
    tap("btn_lab");
    // The blank in FunctionUnable_1 takes the required level, 5, and not the player's 3.
    EXPECT_EQ(toasts, std::vector<std::string>{"Unlocks at level 5"});
    EXPECT_TRUE(s.windows->isOpen(WindowId::JunTuanRenWu));
    EXPECT_FALSE(s.windows->isOpen(WindowId::RiChangRenWu));
}

TEST_F(JunTuanRenWuTest, theTabAtTheUnlockLevelSwitchesToTheDailyMissionsAtOnce) {
    // Exactly the required level is enough; the gate turns away lower levels only.
    level(5);
    missions({{kFirst, MissionManager::PROGRESS, 3}});
    openWindow();
    tap("btn_lab");
    EXPECT_TRUE(toasts.empty());
    EXPECT_FALSE(s.windows->isOpen(WindowId::JunTuanRenWu));
    ASSERT_TRUE(s.windows->isOpen(WindowId::RiChangRenWu));
    // Posted with false: the one opening recorded came from the tab.
    EXPECT_EQ(dailyPosts, std::vector<bool>{false});
}

TEST_F(JunTuanRenWuTest, theCloseButtonShrinksThePanelThenCloses) {
    missions({{kFirst, MissionManager::PROGRESS, 3}});
    openWindow();
    tap("btn_close");
    // Together with the 0.05 s inside tap() this gives the shrinking 0.25 s to finish, after which
    // the window must be closed.
    s.h.advance(0.2);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JunTuanRenWu));
}

// The same button opens and closes the help, so isHelpShown() and the help window itself must
// agree after each tap.
TEST_F(JunTuanRenWuTest, theHelpButtonTogglesTheHelpWindow) {
    missions({{kFirst, MissionManager::PROGRESS, 3}});
    openWindow();
    tap("btn_msg");
    EXPECT_EQ(helpKeys, std::vector<std::string>{"juntuan"});
    EXPECT_TRUE(window()->isHelpShown());
    EXPECT_TRUE(s.windows->isOpen(WindowId::JieMianJieShao));
    tap("btn_msg");
    EXPECT_FALSE(window()->isHelpShown());
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));
    // Shown again, it goes with the window.
    tap("btn_msg");
    // The help is a window of its own and would stay on screen unless the mission window took it
    // along.
    s.windows->close(WindowId::JunTuanRenWu);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));
    // Three taps, but two openings: the second tap closed the help and recorded no key.
    EXPECT_EQ(helpKeys.size(), 2u);
}

}  // namespace
