// The daily missions window (30): the two-column list, each item's state,
// progress and first reward, the claim into the celebration popup, the
// activity row with its boxes and bar, box claims into the reward popup,
// and the tab to the main-line mission.
#include "ui/window/ri_chang_ren_wu.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "mission_screens_fixture.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/typed_open.h"
#include "ui/window/pending_window.h"

namespace {

using mission_test::MissionManager;
using mission_test::Seed;
using ui::WindowId;
using ui::window::RiChangRenWu;
namespace proto = net::protocol::game;

// The expected ends fit five stages of 84 with 70 skipped at each box between them. With 30 points
// the bar is halfway through the second stage, which starts at 84 + 70 = 154, so it ends at 154 +
// 42 = 196. With 90 it is 616 + 42 = 658.
TEST(ActivityBar, theBarEndsByStageBetweenTheBoxes) {
    const std::array<int, 5> t = {20, 40, 60, 80, 100};
    const struct {
        int active;
        float x;
    } cases[] = {{0, 0},    {10, 42},  {20, 84},  {30, 196},
                 {50, 350}, {80, 546}, {90, 658}, {100, 700}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ui::window::activityBarX(c.active, t), c.x) << c.active;
    // Not five increasing thresholds above 0: no bar.
    for (const std::array<int, 5>& bad :
         {std::array<int, 5>{0, 0, 0, 0, 0}, std::array<int, 5>{20, 40, 40, 80, 100},
          std::array<int, 5>{0, 40, 60, 80, 100}, std::array<int, 5>{20, 40, 60, 100, 80}})
        EXPECT_FLOAT_EQ(ui::window::activityBarX(50, bad), 0);
}

// Builds the mission tables for each test and reads the window by path. A test calls start()
// first, then sets missions or activity, and opens the window last, so the list is filled from
// data already there.
class RiChangRenWuTest : public mission_test::MissionScreensFixture {
protected:
    void start(const std::string& activeReward) {
        std::vector<mission_test::MissionRow> rows;
        // Seven daily missions, 200 to 206, with 10 to 16 activity points. Even ids give 500 coins
        // and odd ones 20 cash, so one list shows both kinds of reward.
        for (int i = 0; i < 7; ++i)
            rows.push_back({.id = 200 + i,
                            .category = 2,
                            .rewards = i % 2 ? "1_20" : "0_500",
                            .points = 10 + i});
        // The one mission of the other category: it must stay out of the daily list and belongs to
        // the tab's main-line window.
        rows.push_back({.id = 100, .category = 1});
        ASSERT_NO_FATAL_FAILURE(
            MissionScreensFixture::start(rows, "ActiveReward=" + activeReward + "\n"));
    }
    void openWindow(bool popIn = false) {
        ASSERT_TRUE(ui::window::open<RiChangRenWu>(popIn));
        // Half a second lets the list's slide end before positions are read or anything is tapped.
        s.h.advance(0.5);
    }
    RiChangRenWu* window() { return static_cast<RiChangRenWu*>(s.window(WindowId::RiChangRenWu)); }
    engine::Widget* widget(const std::string& path) {
        return s.find(WindowId::RiChangRenWu, "bg/" + path);
    }
    // A part of an item; a plain name is the item's own child (the item and
    // its activity plate both hold an "atl_num").
    engine::Widget* part(int mission, const std::string& name) {
        // A mission without an item is reported with its id and gives null, so the failure names
        // the mission that is missing.
        engine::Widget* item = window()->itemOf(mission);
        EXPECT_NE(item, nullptr) << mission;
        if (item == nullptr) return nullptr;
        if (name.find('/') == std::string::npos)
            return static_cast<engine::Widget*>(item->getChildByName(name));
        return s.h.find(item, name);
    }
    void tap(engine::Widget* w) {
        s.h.touch().tap(w);
        s.h.advance(0.05);
    }
};

// Pairs of threshold and reward id. Box 1, the second, opens at 40 points and gives reward 902.
constexpr const char* kBoxes = "20_901|40_902|60_903|80_904|100_905";

TEST_F(RiChangRenWuTest, sevenMissionsGiveFourRowsInTwoColumns) {
    ASSERT_NO_FATAL_FAILURE(start(kBoxes));
    std::vector<Seed> seeds;
    for (int i = 0; i < 7; ++i) seeds.push_back({200 + i});
    seeds.push_back({100});
    missions(seeds);
    openWindow();
    // Eight missions were set, but 100 has another category, so seven items remain.
    ASSERT_EQ(window()->getItems().size(), 7u);
    auto* scroll = static_cast<engine::ScrollView*>(widget("scroll_list"));
    // Seven items in two columns need four rows of 104, which makes 416. The first row's centre is
    // 416 - 52 = 364, the third's 364 - 208 = 156, and the last's 52.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 416);
    const struct {
        int mission;
        float x, y;
    } places[] = {{200, 225, 364}, {201, 687, 364}, {204, 225, 156}, {206, 225, 52}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.mission);
        EXPECT_FLOAT_EQ(window()->itemOf(p.mission)->getPositionX(), p.x);
        EXPECT_FLOAT_EQ(window()->itemOf(p.mission)->getPositionY(), p.y);
    }
    EXPECT_FALSE(widget("img_no")->isVisible());
    // The tab's slide: the list came up from 480 below its home.
    EXPECT_FLOAT_EQ(scroll->getPositionY(), 40);
}

TEST_F(RiChangRenWuTest, eachStateShowsItsClaimStampAndRunningText) {
    ASSERT_NO_FATAL_FAILURE(start(kBoxes));
    // One mission for each state: 200 at 1 of 10, 201 ready to claim, 202 already claimed.
    missions({{200, MissionManager::PROGRESS, {1}},
              {201, MissionManager::COMPLETE, {10}},
              {202, MissionManager::FINISHED, {10}}});
    openWindow();
    // A running mission keeps its claim button visible but tinted and deaf to taps. A claimed one
    // hides the button and its reward, and shows both the stamp and the "already" picture.
    const struct {
        int mission;
        bool receive, touchable;
        engine::Color3 tint;
        bool stamp, already, running, reward;
    } cases[] = {
        {200, true, false, RiChangRenWu::kRunningTint, false, false, true, true},
        {201, true, true, {255, 255, 255}, true, false, false, true},
        {202, false, false, {255, 255, 255}, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mission);
        EXPECT_EQ(part(c.mission, "btn_receive")->isVisible(), c.receive);
        EXPECT_EQ(part(c.mission, "btn_receive")->isTouchEnabled(), c.touchable);
        EXPECT_EQ(part(c.mission, "btn_receive")->getColor(), c.tint);
        EXPECT_EQ(part(c.mission, "img_state")->isVisible(), c.stamp);
        EXPECT_EQ(part(c.mission, "img_already")->isVisible(), c.already);
        EXPECT_EQ(part(c.mission, "txt_runing")->isVisible(), c.running);
        EXPECT_EQ(part(c.mission, "img_icon")->isVisible(), c.reward);
        EXPECT_EQ(part(c.mission, "atl_num")->isVisible(), c.reward);
    }
    // The first reward: coins for even ids, cash for odd ones.
    EXPECT_EQ(static_cast<engine::AtlasText*>(part(200, "atl_num"))->getStringValue(), "500");
    EXPECT_EQ(part(200, "atl_num")->getColor(), RiChangRenWu::kCoinColour);
    EXPECT_EQ(static_cast<engine::ImageView*>(part(201, "img_icon"))->getTextureName(),
              "ui/common/aa_0002.png");
    EXPECT_EQ(part(201, "atl_num")->getColor(), RiChangRenWu::kCashColour);
    // The activity plate of mission 201 shows its points, 10 + 1, not the reward's 20.
    EXPECT_EQ(static_cast<engine::AtlasText*>(part(201, "img_activeBg/atl_num"))->getStringValue(),
              "11");
    EXPECT_EQ(textOf(part(200, "img_progressBg/font_num")), "1/10");
    // 10 % is under the head's 13 %.
    EXPECT_FALSE(part(200, "img_progressBg/img_top")->isVisible());
    EXPECT_EQ(textOf(part(200, "font_name")), "Orders");
    // Badges: one claimable daily mission on this tab's label.
    EXPECT_EQ(textOf(widget("img_lab/img_newBg/txt_num")), "1");
    EXPECT_FALSE(widget("btn_lab/img_newBg")->isVisible());
}

TEST_F(RiChangRenWuTest, aClaimSendsOneFinishOpensTheCelebrationAndRefillsTheItem) {
    ASSERT_NO_FATAL_FAILURE(start(kBoxes));
    missions({{201, MissionManager::COMPLETE, {10}}});
    openWindow();
    tap(part(201, "btn_receive"));
    ASSERT_EQ(done.size(), 1u);
    // The celebration popup is opened with kind 4, its mission kind, the claimed id and no extra
    // value.
    EXPECT_EQ(done[0], std::make_tuple(4, 201, 0));
    const auto sent = received<proto::SendFinishMission>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->missionId, 201);
    // The item is refilled in place while the window stays open: the button goes and the claimed
    // picture comes, so a second claim cannot be tapped.
    EXPECT_FALSE(part(201, "btn_receive")->isVisible());
    EXPECT_TRUE(part(201, "img_already")->isVisible());
    // It was the one claimable mission, so the badge disappears instead of showing 0.
    EXPECT_FALSE(widget("img_lab/img_newBg")->isVisible());
}

TEST_F(RiChangRenWuTest, boxesAtTheirThresholdTurnAndOpenTheRewardPopup) {
    ASSERT_NO_FATAL_FAILURE(start(kBoxes));
    missions({{200}});
    // 50 points with the first box already taken: box 0 is taken, box 1 (40) is open, and box 2
    // (60) is not reached.
    activity(50, {1, 0, 0, 0, 0});
    openWindow();
    EXPECT_EQ(static_cast<engine::AtlasText*>(widget("img_active_bg/img_active/atl_num"))
                  ->getStringValue(),
              "50");
    // With 50 points the bar ends at 350. The loading bar takes a whole percent of the usable
    // width, and the cast cuts off the fraction, so the expected value is cut the same way.
    const int percent = static_cast<int>(350 / window()->getUsableWidth() * 100);
    EXPECT_EQ(window()->getActivityBar()->getPercent(), percent);
    const struct {
        int box;
        bool touchable, light, status;
        const char* frame;
    } cases[] = {{0, false, false, true, RiChangRenWu::kTakenFrame},
                 {1, true, true, true, RiChangRenWu::kOpenFrame},
                 {2, false, false, false, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        engine::Widget* box = window()->getBox(c.box);
        EXPECT_EQ(box->isTouchEnabled(), c.touchable);
        EXPECT_EQ(s.h.find(box, "img_light")->isVisible(), c.light);
        auto* status = static_cast<engine::ImageView*>(s.h.find(box, "img_txtStatus"));
        EXPECT_EQ(status->isVisible(), c.status);
        // A box not yet reached hides its status picture, so there is no frame to compare.
        if (c.frame) EXPECT_EQ(status->getTextureName(), c.frame);
        EXPECT_EQ(static_cast<engine::AtlasText*>(s.h.find(box, "atl_num"))->getStringValue(),
                  std::to_string(20 * (c.box + 1)));
    }
    // The open box's light turns: 36 degrees a second.
    const float before = s.h.find(window()->getBox(1), "img_light")->getRotation();
    s.h.advance(1.0);
    // The turn is added up frame by frame, so one degree of difference is allowed.
    EXPECT_NEAR(s.h.find(window()->getBox(1), "img_light")->getRotation() - before, 36, 1);
    // The popup gets the reward id from the table's second pair, 40_902.
    tap(window()->getBox(1));
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0], std::make_pair(902, std::string("Activity box")));
    // Taken now: the box shows its stamp and no longer answers.
    EXPECT_FALSE(window()->getBox(1)->isTouchEnabled());
    // Box 0 was taken from the start, so its tap must not open a second popup.
    tap(window()->getBox(0));
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(RiChangRenWuTest, anActivityTableWithoutFiveIncreasingThresholdsShowsNoBarAndNoBox) {
    // Three pairs, with 40 twice, break the rule of five increasing thresholds. Although 50 points
    // pass both 20 and 40, no box may be tapped and the bar stays at 0.
    ASSERT_NO_FATAL_FAILURE(start("20_901|40_902|40_903"));
    activity(50, {0, 0, 0, 0, 0});
    openWindow();
    EXPECT_EQ(window()->getActivityBar()->getPercent(), 0);
    for (int j = 0; j < RiChangRenWu::kBoxes; ++j)
        EXPECT_FALSE(window()->getBox(j)->isTouchEnabled()) << j;
    // No missions were set, so the notice for an empty list is shown.
    EXPECT_TRUE(widget("img_no")->isVisible());
}

TEST_F(RiChangRenWuTest, theTabOpensTheMainLineMissionAtOnceWithoutAGate) {
    ASSERT_NO_FATAL_FAILURE(start(kBoxes));
    missions({{200}, {100}});
    openWindow(true);
    // The tap closes this window and opens the other within 0.05 seconds, even when it was opened
    // with its pop-in.
    tap(widget("btn_lab"));
    EXPECT_FALSE(s.windows->isOpen(WindowId::RiChangRenWu));
    EXPECT_TRUE(s.windows->isOpen(WindowId::JunTuanRenWu));
    // Help toggles with its key.
    openWindow();
    tap(widget("btn_msg"));
    EXPECT_EQ(helpKeys, std::vector<std::string>{"meiri"});
    // The same button closes the help, so the second tap opens no further one.
    tap(widget("btn_msg"));
    EXPECT_FALSE(window()->isHelpShown());
}

}  // namespace
