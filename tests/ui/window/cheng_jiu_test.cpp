// The achievements window (70): the list built one item per tick behind the
// busy spinner, the tabs and their badges, an item's progress, conditions
// and reward icons, the claim into the celebration popup, and an accepted
// follow-up taking its parent's item in place.
#include "ui/window/cheng_jiu.h"

#include <gtest/gtest.h>

#include "engine/base/values.h"
#include "engine/ui/button.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "mission_screens_fixture.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/typed_open.h"

namespace {

using mission_test::MissionManager;
using mission_test::Seed;
using ui::WindowId;
using ui::window::ChengJiu;
namespace proto = net::protocol::game;

// Seeds the mission table once for all tests; each test then says with missions() which of them
// the player has and in what state.
class ChengJiuTest : public mission_test::MissionScreensFixture {
protected:
    void SetUp() override {
        // The ids carry the cases: 301 has the follow-up 304, 302 and 303 have two and four
        // rewards, 310 has two conditions, and 310 to 315 fill tab 2. Conditions and targets are
        // separated by semicolons and pair up by position.
        ASSERT_NO_FATAL_FAILURE(start({
            {.id = 301, .tab = 1},
            {.id = 302, .tab = 1, .rewards = "0_5|1_8"},
            {.id = 303, .tab = 1, .rewards = "0_5|1_8|2_9|0_1"},
            {.id = 304, .parent = 301, .tab = 1},
            {.id = 310,
             .tab = 2,
             .conditions = "BUY_COIN;LEVEL_UP",
             .targets = "10;5",
             .describe = "Mission_Two"},
            {.id = 311, .tab = 2},
            {.id = 312, .tab = 2},
            {.id = 313, .tab = 2},
            {.id = 314, .tab = 2},
            {.id = 315, .tab = 2},
            {.id = 100, .category = 1},  // a main-line mission: not listed
        }));
    }

    // One engine second is enough for the whole list to be built. A test that watches the building
    // opens the window itself.
    void openWindow() {
        ASSERT_TRUE(ui::window::open<ChengJiu>());
        s.h.advance(1.0);  // every tick
    }
    ChengJiu* window() { return static_cast<ChengJiu*>(s.window(WindowId::ChengJiu)); }
    engine::Widget* widget(const std::string& path) {
        return s.find(WindowId::ChengJiu, "bg/" + path);
    }
    // An item that is not listed fails the test and gives null, so the log names the mission.
    engine::Widget* part(int mission, const std::string& name) {
        engine::Widget* item = window()->itemOf(mission);
        EXPECT_NE(item, nullptr) << mission;
        return item ? s.h.find(item, name) : nullptr;
    }
    // The short advance lets what the tap started run before the next check.
    void tap(engine::Widget* w) {
        s.h.touch().tap(w);
        s.h.advance(0.05);
    }
};

TEST_F(ChengJiuTest, aTabOfThreeMissionsIsSixHundredHighWithItsItemsFromTheTop) {
    missions({{301}, {302}, {303}, {100}});
    openWindow();
    ASSERT_TRUE(window()->isBuilt());
    // Higher ids come first, whatever the order given to missions(), and 100 is left out.
    EXPECT_EQ(window()->getListed(), (std::vector<int>{303, 302, 301}));
    engine::ScrollView* scroll = static_cast<engine::ScrollView*>(widget("scroll_view"));
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 600);
    const float middle = scroll->getSize().width / 2;
    // Items are 160 apart and the first sits 80 below the top: 600 - 80 = 520, then 360 and 200.
    // Three need only 480, so 600 is the least height.
    const std::pair<int, float> rows[] = {{303, 520}, {302, 360}, {301, 200}};
    for (const auto& [mission, y] : rows) {
        SCOPED_TRACE(mission);
        EXPECT_FLOAT_EQ(window()->itemOf(mission)->getPositionX(), middle);
        EXPECT_FLOAT_EQ(window()->itemOf(mission)->getPositionY(), y);
    }
    EXPECT_FALSE(widget("img_notask")->isVisible());
    // Tab 2 has none of them: all parked, the empty picture shown.
    tap(widget("btn_chengjiu_1"));
    // The buttons count from 0 and the tabs from 1, so btn_chengjiu_1 is tab 2.
    EXPECT_EQ(window()->getChosenTab(), 2);
    EXPECT_TRUE(widget("img_notask")->isVisible());
    EXPECT_FALSE(window()->itemOf(303)->isVisible());
    // Items of other tabs stay alive: they are hidden and moved far to the left, and itemOf()
    // still finds them.
    EXPECT_FLOAT_EQ(window()->itemOf(303)->getPositionX(), -2000);
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, 600);
    // The chosen tab stays chosen on the next opening.
    s.windows->close(WindowId::ChengJiu);
    openWindow();
    EXPECT_EQ(window()->getChosenTab(), 2);
}

TEST_F(ChengJiuTest, badgesCountTheClaimableMissionsOfEachTab) {
    // Tab 2 has five complete missions and 315, which is finished and so has nothing left to
    // claim: the badge says 5. Tab 1 has only a finished one and shows no badge.
    missions({{310, MissionManager::COMPLETE, {10, 5}},
              {311, MissionManager::COMPLETE, {10}},
              {312, MissionManager::COMPLETE, {10}},
              {313, MissionManager::COMPLETE, {10}},
              {314, MissionManager::COMPLETE, {10}},
              {315, MissionManager::FINISHED, {10}},
              {301, MissionManager::FINISHED, {10}}});
    openWindow();
    EXPECT_TRUE(widget("btn_chengjiu_1/img_newBg")->isVisible());
    EXPECT_EQ(textOf(widget("btn_chengjiu_1/img_newBg/txt_num")), "5");
    for (const char* tab : {"btn_chengjiu_0", "btn_chengjiu_2", "btn_chengjiu_3", "btn_chengjiu_4"})
        EXPECT_FALSE(widget(std::string(tab) + "/img_newBg")->isVisible()) << tab;
}

TEST_F(ChengJiuTest, theListIsBuiltBehindTheSpinnerAndCannotBeClaimedUntilItIsDone) {
    // The list is built from the highest id down, so 301, the only one that can be claimed, is
    // made last.
    missions({{301, MissionManager::COMPLETE, {10}}, {302}, {303}});
    ASSERT_TRUE(ui::window::open<ChengJiu>());
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_FALSE(window()->isBuilt());
    // One frame builds one item, already at its final height.
    s.h.advance(1.0 / 60);
    EXPECT_EQ(window()->getItems().size(), 1u);
    EXPECT_FLOAT_EQ(window()->getItems()[0]->getPositionY(), 520);
    // The claimable one is the last built: until then nothing can claim it.
    while (window()->itemOf(301) == nullptr) s.h.advance(1.0 / 60);
    // The item exists now but the list is not yet marked as built. This gap is what the tap below
    // aims at.
    ASSERT_FALSE(window()->isBuilt());
    s.h.touch().tap(part(301, "btn_reward"));
    EXPECT_TRUE(done.empty());
    s.h.advance(0.1);
    EXPECT_TRUE(window()->isBuilt());
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    // The early tap is dropped, not kept: nothing is sent after the list is done either.
    EXPECT_TRUE(received<proto::SendFinishMission>().empty());
}

TEST_F(ChengJiuTest, anItemShowsItsStateProgressConditionsAndRewards) {
    // 301 is in progress, 302 can be claimed, 303 is finished. Only the claimable one has a
    // button, and only the finished one the status picture.
    missions({{301, MissionManager::PROGRESS, {3}},
              {302, MissionManager::COMPLETE, {10}},
              {303, MissionManager::FINISHED, {10}},
              {310, MissionManager::PROGRESS, {10, 2}}});
    openWindow();
    EXPECT_EQ(textOf(part(301, "font_title")), "Orders");
    EXPECT_FALSE(part(301, "btn_reward")->isVisible());
    EXPECT_FALSE(part(301, "img_status")->isVisible());
    EXPECT_TRUE(part(302, "btn_reward")->isVisible());
    EXPECT_TRUE(part(302, "btn_reward")->isTouchEnabled());
    EXPECT_FALSE(part(303, "btn_reward")->isVisible());
    EXPECT_TRUE(part(303, "img_status")->isVisible());
    // One condition: the bar, its numbers and the description.
    EXPECT_TRUE(part(301, "img_progressBg")->isVisible());
    EXPECT_FALSE(part(301, "img_moreCondition")->isVisible());
    // 3 of 10 makes 30 per cent.
    EXPECT_EQ(static_cast<engine::LoadingBar*>(part(301, "img_progressBg/bar"))->getPercent(), 30);
    EXPECT_EQ(textOf(part(301, "img_progressBg/font_pro_num")), "3/10");
    EXPECT_EQ(textOf(part(301, "img_progressBg/font_des")), "Buy coins");
    // Rewards: one icon in the middle with the side picture; two at -45 and
    // 45; three at most, 90 apart.
    const struct {
        int mission;
        std::vector<float> xs;
        // Icons are centred around 0 with 90 between them, so two stand at -45 and 45. Mission 303
        // has four rewards, and the fourth gets no icon.
        bool side;
    } icons[] = {{301, {0}, true}, {302, {-45, 45}, false}, {303, {-90, 0, 90}, false}};
    for (const auto& c : icons) {
        SCOPED_TRACE(c.mission);
        engine::Widget* holder = part(c.mission, "img_rewardBg");
        // Fatal, because the loop below reads as many children as are expected.
        ASSERT_EQ(holder->getChildrenCount(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i) {
            auto* icon = static_cast<engine::Node*>(holder->getChildren()->objectAtIndex(i));
            EXPECT_FLOAT_EQ(icon->getPositionX(), c.xs[i]);
            EXPECT_FLOAT_EQ(icon->getScale(), 0.75f);
        }
        EXPECT_EQ(part(c.mission, "img_rewardSide")->isVisible(), c.side);
    }
    // Two conditions, in tab 2: the parts of the description, the met one green.
    tap(widget("btn_chengjiu_1"));
    // With more than one condition the bar gives way to a list of lines. 310 has two, so the third
    // line and its mark stay hidden.
    EXPECT_FALSE(part(310, "img_progressBg")->isVisible());
    EXPECT_TRUE(part(310, "img_moreCondition")->isVisible());
    EXPECT_EQ(textOf(part(310, "img_moreCondition/font_des_1")), "Buy coins");
    EXPECT_EQ(textOf(part(310, "img_moreCondition/font_des_2")), "Level up");
    EXPECT_FALSE(part(310, "img_moreCondition/font_des_3")->isVisible());
    EXPECT_FALSE(part(310, "img_moreCondition/img_finish_3")->isVisible());
}

TEST_F(ChengJiuTest, aClaimSendsOneFinishOpensTheCelebrationAndItsFollowUpTakesTheItem) {
    missions({{301, MissionManager::COMPLETE, {10}}, {302}});
    openWindow();
    EXPECT_EQ(textOf(widget("btn_chengjiu_0/img_newBg/txt_num")), "1");
    // Kept to show after the claim that the follow-up uses this very widget and not a new one.
    engine::Widget* item = window()->itemOf(301);
    tap(part(301, "btn_reward"));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], std::make_tuple(4, 301, 0));
    const auto sent = received<proto::SendFinishMission>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->missionId, 301);
    // The only claimable mission is gone, so the badge disappears instead of showing 0.
    EXPECT_FALSE(widget("btn_chengjiu_0/img_newBg")->isVisible());
    // The follow-up 304, accepted on the claim, took the parent's item.
    EXPECT_EQ(window()->itemOf(304), item);
    EXPECT_EQ(window()->itemOf(301), nullptr);
    // 304 stands where 301 stood. A freshly built list would put the higher id first, but taking
    // over an item does not sort again.
    EXPECT_EQ(window()->getListed(), (std::vector<int>{302, 304}));
    EXPECT_EQ(textOf(s.h.find(item, "img_progressBg/font_pro_num")), "0/10");
    EXPECT_FALSE(s.h.find(item, "btn_reward")->isVisible());
    // The button is disabled as well as hidden, so the reused item cannot be claimed in its new,
    // unfinished state.
    EXPECT_FALSE(s.h.find(item, "btn_reward")->isTouchEnabled());
}

TEST_F(ChengJiuTest, anAcceptedMissionWithoutAListedParentChangesNothing) {
    missions({{302}, {303}});
    openWindow();
    // 304 follows 301, which is not listed; 100 is no achievement.
    missions({{302}, {303}, {304}, {100}});
    // The event is posted by hand for both ids. The window must ignore 304 because there is no
    // item to take over, and 100 because its category is not listed.
    for (const int id : {304, 100}) {
        // The qualified name calls the base class's post directly.
        MissionManager::getInstance()->engine::NotificationCenter::post(
            MissionManager::ACCEPT_MISSION_EVENT, engine::Integer::create(id));
    }
    EXPECT_EQ(window()->getListed(), (std::vector<int>{303, 302}));
    EXPECT_EQ(window()->itemOf(304), nullptr);
}

TEST_F(ChengJiuTest, theHelpButtonTogglesTheHelpAndTheCloseButtonShrinksAndCloses) {
    missions({{301}});
    openWindow();
    tap(widget("btn_msg"));
    // The first tap asks for the help once, under the key chengjiu; the second tap closes that
    // same help window.
    EXPECT_EQ(helpKeys, std::vector<std::string>{"chengjiu"});
    EXPECT_TRUE(window()->isHelpShown());
    tap(widget("btn_msg"));
    EXPECT_FALSE(window()->isHelpShown());
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));
    tap(widget("btn_close"));
    // The window shrinks before it closes, so it needs a little more time than tap() gives.
    s.h.advance(0.1);
    EXPECT_FALSE(s.windows->isOpen(WindowId::ChengJiu));
}

}  // namespace
