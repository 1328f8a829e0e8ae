// The event board (84) on the scripted game server: the event buttons, the
// description panel's coloured lines, the mission panel's bars and claims
// with their flying icons, expiry while the board is shown, and its close.
#include "ui/window/huo_dong_gong_gao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/campaign/campaign_manager.h"
#include "game/mission/mission_manager.h"
#include "game/role/role_manager.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/stroke_label.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/string_helpers.h"

namespace {

using controls_test::Events;
using game::campaign::CampaignManager;
using game::mission::MissionManager;
using ui::WindowId;
using ui::window::HuoDongGongGao;
namespace proto = net::protocol::game;

// White serves as the untinted state too: it is expected for a line whose colour number has no
// mapping, for a claim button that is not greyed and for an event button after its tap.
constexpr engine::Color3 kWhite{255, 255, 255};
constexpr engine::Color3 kGreen{58, 233, 132};
constexpr engine::Color3 kGrey{166, 166, 166};
constexpr engine::Color3 kBlack{0, 0, 0};
// This is also the least height of the inner container: the description of event 1 needs only 4 *
// 30 + 3 * 15 = 165 and the container stays 460, while event 4 needs 615 and makes it grow.
constexpr float kDescribeView = 460;  // the description view's height in the layout
constexpr float kMissionView = 420;   // the mission view's height
constexpr float kListHeight = 560;    // the event list's height

// Campaigns:  1 description of three segments, 2 missions 401-403,
// 3 missions 404-405, 4 a description of twenty lines, 5 a panel kind of no
// meaning, 6 mission 401 alone; 10-16 plain descriptions.
// Missions: 401 finished, 402 at 99 %, 403 (300 coins and energy tool 13),
// 404 (four rewards), 405 (a tool without a row, a general, a general's item).
struct EventRow {
    int id;
    // 0 brings up the description panel and 1 the mission panel; with another value, such as the 7
    // of event 5, the event can still be chosen but neither panel shows.
    int kind;
    // Segments are joined by '|', each a text key and a colour number joined by ';'.
    // "Seg_AB;2|Seg_C;9" is thus two segments, and the text behind Seg_AB splits further into two
    // lines.
    std::string describes;
    // Mission ids are joined by ';' and the bars follow this order, so "401;402;403" puts 403 at
    // bar index 2.
    std::string missions;
};

// One event as the server reports it. The defaults make it unread and give it far more time than a
// test lets pass, so only tests that name a time see an expiry.
struct Held {
    int id;
    int read = 0;
    // The time is text here because the message field takes it as text; fractions such as "0.5"
    // are used by the expiry test.
    std::string timeLeft = "100000";
};

class HuoDongGongGaoTest : public controls_test::ControlsFixture {
protected:
    // The base class needs the texts before this object's own members exist, which is why texts()
    // is static.
    HuoDongGongGaoTest() : ControlsFixture(texts()) {}

    static std::vector<std::pair<std::string, std::string>> texts() {
        auto list = controls_test::controlTexts();
        // Builds l0_l1_..._l19, a single text with nineteen underscores, so one segment yields
        // twenty lines but only one segment gap.
        std::string twenty = "l0";
        for (int i = 1; i < 20; ++i) twenty += "_l" + std::to_string(i);
        // Seg_Fmt holds %s and %d on purpose: the board must show them as they stand, and would
        // show something else if it passed the text through a formatter.
        list.insert(list.end(), {{"Ev_Title", "Spring"},
                                 {"Seg_AB", "first_second"},
                                 {"Seg_C", "third"},
                                 {"Seg_Fmt", "100%s %d done"},
                                 {"Seg_Long", twenty},
                                 {"Ms_Name", "Orders"},
                                 {"Ms_Desc", "Do it"},
                                 {"Day", "d"},
                                 {"Hour", "h"},
                                 {"Min", "m"},
                                 {"Sec", "s"}});
        return list;
    }

    // The order matters: the tables have to be in place before the configuration loads them, and
    // the connection has to stand before the player and mission messages can be delivered. The
    // events themselves are left to each test, which sends them with campaigns().
    void SetUp() override {
        controls_test::Tables tables = controls_test::controlTables();
        // Makes a mission row that differs only in id, target and rewards. A reward is kind_value,
        // joined by '|': "0_300|3_13" is 300 coins and tool 13, while kinds 1, 2 and 4 are cash,
        // experience and a general.
        auto mission = [](const char* id, const char* target, const char* rewards) {
            return controls_test::TableRow{{"c0", id},         {"c3", "4"},    {"c4", "Ms_Name"},
                                           {"c5", "BUY_COIN"}, {"c6", target}, {"c7", "Ms_Desc"},
                                           {"c10", rewards}};
        };
        tables["MissionCfg"] = {mission("401", "10", "0_10"), mission("402", "100", "0_10"),
                                mission("403", "10", "0_300|3_13"),
                                mission("404", "10", "0_100|1_20|2_50|0_999"),
                                mission("405", "10", "3_999|4_1|3_15")};
        // Event 1 covers three colour cases in one description: a mapped colour, the unmapped 9
        // and text that looks like a format. Events 2 and 6 share mission 401, so the finished
        // stamp can be compared between a list with open missions and one without.
        std::vector<EventRow> events = {{1, 0, "Seg_AB;2|Seg_C;9|Seg_Fmt;1", ""},
                                        {2, 1, "", "401;402;403"},
                                        {3, 1, "", "404;405"},
                                        {4, 0, "Seg_Long;1", ""},
                                        {5, 7, "Seg_C;1", ""},
                                        {6, 1, "", "401"}};
        // Seven alike rows are enough for the longest list needed, whose buttons no longer fit the
        // view.
        for (int id = 10; id <= 16; ++id) events.push_back({id, 0, "Seg_C;3", ""});
        for (const EventRow& e : events)
            tables["CampaignCfg"].push_back(
                {{"c0", std::to_string(e.id)},
                 {"c1", std::to_string(e.kind)},
                 {"c2", "2015-02-01"},
                 {"c3", "2015-02-15"},
                 {"c4", "Ev_Title"},
                 {"c5", e.describes},
                 {"c6", e.missions},
                 {"c7", "ui/HuoDong/title_" + std::to_string(e.id) + ".png"}});
        ASSERT_NO_FATAL_FAILURE(open(tables));
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadMissionCfg());
        ASSERT_TRUE(config->loadCampaignCfg());
        ASSERT_NO_FATAL_FAILURE(connect());
        proto::OnPlayerData player;
        player.player->level = 10;
        ASSERT_TRUE(test_support::deliver(*server, player));
        proto::OnUpdateMissionList list;
        // Adds a mission with a single condition to the list. The condition counts as done in both
        // COMPLETE and FINISHED; what separates these two is whether the reward can still be
        // claimed.
        auto held = [&](int id, int state, int progress) {
            auto m = net::protocol::makeRecord<proto::MissionData>();
            m->missionId = id;
            m->state = state;
            auto c = net::protocol::makeRecord<proto::CompleteData>();
            c->done = state != MissionManager::PROGRESS;
            c->progress = progress;
            m->completes.push_back(c);
            list.missions.push_back(m);
        };
        held(401, MissionManager::FINISHED, 10);
        // 99 of 100 is the closest value below completion, so a percentage that was rounded up too
        // early would show here.
        held(402, MissionManager::PROGRESS, 99);
        held(403, MissionManager::COMPLETE, 10);
        held(404, MissionManager::COMPLETE, 10);
        held(405, MissionManager::COMPLETE, 10);
        ASSERT_TRUE(test_support::deliver(*server, list));
    }

    // Delivers the events in one message. Their order is the order of the buttons, and the first
    // one is what the board chooses when it opens, so tests put the event they want to see first.
    void campaigns(const std::vector<Held>& held) {
        proto::OnCampaignData m;
        for (const Held& h : held) {
            auto record = net::protocol::makeRecord<proto::CampaignData>();
            record->campaignId = h.id;
            record->read = h.read;
            record->timeLeft = h.timeLeft;
            m.campaigns.push_back(record);
        }
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    void show() {
        // An ASSERT in a helper only leaves the helper, so callers wrap show() in
        // ASSERT_NO_FATAL_FAILURE to stop the test itself.
        ASSERT_TRUE(s.windows->open(WindowId::HuoDongGongGao));
        s.h.advance(0.1);
    }

    // The cast is unchecked and relies on this id being registered for this class. It also serves
    // after a close, since the window object and its buttons outlive it.
    HuoDongGongGao* board() {
        return static_cast<HuoDongGongGao*>(s.window(WindowId::HuoDongGongGao));
    }
    // Paths are relative to the board's root panel "bg", with '/' between the levels.
    engine::Widget* widget(const std::string& path) {
        return s.find(WindowId::HuoDongGongGao, "bg/" + path);
    }
    // Goes down one level per call, so a nested widget needs nested calls, as for font_title
    // inside img_titleBg.
    static engine::Widget* part(engine::Node* parent, const char* name) {
        return static_cast<engine::Widget*>(parent->getChildByName(name));
    }
    static std::string textOf(engine::Node* node) {
        return static_cast<engine::Text*>(node)->getStringValue();
    }
    engine::Widget* bar(std::size_t i) { return board()->getBars().at(i); }
    engine::Widget* claimButton(std::size_t i) { return part(bar(i), "btn_reward"); }
    // Collects the reward icons of bar i in child order, which is the order of the rewards in the
    // table. The cast requires that img_rewardBg holds nothing but such icons; a missing child
    // array counts as no icons.
    std::vector<ui::controls::ToolItemIcon*> icons(std::size_t i) {
        std::vector<ui::controls::ToolItemIcon*> out;
        engine::Array* children = part(bar(i), "img_rewardBg")->getChildren();
        for (std::size_t k = 0; children && k < children->count(); ++k)
            out.push_back(static_cast<ui::controls::ToolItemIcon*>(children->objectAtIndex(k)));
        return out;
    }
    // The extra frame lets the work that follows the touch run before the test looks at the
    // result.
    void tap(engine::Widget* w) {
        s.h.touch().tap(w);
        s.h.frame();
    }
    // The campaign manager's countdown, as the game loop runs it.
    void pass(float seconds) {
        // The seconds go to the countdown alone, and the screen then gets a single frame in which
        // to react to an expired event.
        CampaignManager::getInstance()->run_once(seconds);
        s.h.frame();
    }
    // Lists the missions claimed so far in the order their messages arrived. Reading does not use
    // the messages up: the claim test calls this twice and finds the same claim both times.
    std::vector<int> finished() {
        std::vector<int> ids;
        for (const auto& m : received<proto::SendFinishMission>()) ids.push_back(m->missionId);
        return ids;
    }
};

// Button i sits 94 * i + 42 below the top of the inner container. Seven events need 7 * 94 = 658,
// so the last button is at 658 - 606 = 52; three need only 282, so the height stays 560 and the
// first button is at 518.
TEST_F(HuoDongGongGaoTest, eventButtonsStand94ApartFromTheTopOfAListAtLeastAsHighAsItsView) {
    struct Case {
        std::size_t events;
        float height;
    };
    // Both cases share one fixture, so the board is closed at the end of each round and opened
    // again with the next list.
    for (const Case c : {Case{3, kListHeight}, Case{7, 658}}) {
        SCOPED_TRACE(std::to_string(c.events) + " events");
        std::vector<Held> held;
        for (std::size_t i = 0; i < c.events; ++i) held.push_back({static_cast<int>(10 + i)});
        ASSERT_NO_FATAL_FAILURE(campaigns(held));
        ASSERT_NO_FATAL_FAILURE(show());
        auto* list = static_cast<engine::ScrollView*>(widget("scorll_list"));
        EXPECT_GE(list->getInnerContainerSize().height, 94.0f * static_cast<float>(c.events));
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, c.height);
        const auto& buttons = board()->getButtons();
        // Asserted rather than expected, because the loop below indexes the buttons up to this
        // count.
        ASSERT_EQ(buttons.size(), c.events);
        for (std::size_t i = 0; i < c.events; ++i) {
            EXPECT_FLOAT_EQ(buttons[i]->getPositionX(), list->getSize().width / 2);
            EXPECT_FLOAT_EQ(buttons[i]->getPositionY(), c.height - (94.0f * i + 42));
            EXPECT_EQ(buttons[i]->getZOrder(), 1);
        }
        s.windows->close(WindowId::HuoDongGongGao);
    }
}

TEST_F(HuoDongGongGaoTest, buttonsShowTitleNewSignAndFinishedStampAndTheFirstIsChosenAndRead) {
    // Events 1 and 6 arrive unread and 2 as read. The new sign of 1 must vanish through being
    // chosen on opening, while 6 keeps its sign until it is tapped.
    ASSERT_NO_FATAL_FAILURE(campaigns({{1, 0}, {2, 1}, {6, 0}}));
    ASSERT_NO_FATAL_FAILURE(show());
    const auto& buttons = board()->getButtons();
    ASSERT_EQ(buttons.size(), 3u);
    for (engine::Button* b : buttons) EXPECT_EQ(textOf(part(b, "txt_leftTime_2")), "Spring");
    EXPECT_FALSE(part(buttons[0], "img_newBg")->isVisible());  // chosen: read
    EXPECT_FALSE(part(buttons[1], "img_newBg")->isVisible());
    EXPECT_TRUE(part(buttons[2], "img_newBg")->isVisible());
    // A description event has no missions to finish and never gets the stamp; a mission event gets
    // it only when all its missions are finished.
    EXPECT_FALSE(part(buttons[0], "img_status")->isVisible());
    EXPECT_FALSE(part(buttons[1], "img_status")->isVisible());  // 402 and 403 open
    EXPECT_TRUE(part(buttons[2], "img_status")->isVisible());   // 401 finished
    EXPECT_EQ(board()->getChosen(), 1);
    // Choosing an event clears the flag in the manager's own record as well as the sign on the
    // button.
    EXPECT_FALSE(CampaignManager::getInstance()->getCampaignData(1)->isNew);
    // The arrow and the light are single widgets that move to the chosen button, the light with an
    // offset of -3 and +2.
    EXPECT_FLOAT_EQ(widget("scorll_list/arrow")->getPositionY(), buttons[0]->getPositionY());
    EXPECT_FLOAT_EQ(widget("scorll_list/btn_light")->getPositionX(),
                    buttons[0]->getPositionX() - 3);
    EXPECT_FLOAT_EQ(widget("scorll_list/btn_light")->getPositionY(),
                    buttons[0]->getPositionY() + 2);

    tap(buttons[2]);
    EXPECT_EQ(board()->getChosen(), 6);
    EXPECT_FALSE(part(buttons[2], "img_newBg")->isVisible());
    // The button must be back at its plain colour once the finger has lifted.
    EXPECT_EQ(buttons[2]->getColor(), kWhite);
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
    std::vector<int> read;
    // A read message goes out for the choice made on opening and for the tap. Event 2 is absent,
    // as it was neither unread nor chosen.
    for (const auto& m : received<proto::SendReadCampaign>()) read.push_back(m->campaignId);
    EXPECT_EQ(read, (std::vector<int>{1, 6}));
}

TEST_F(HuoDongGongGaoTest, segmentsSplitAtUnderscoresIntoColouredOutlinedLinesWithTheirGaps) {
    ASSERT_NO_FATAL_FAILURE(campaigns({{1}}));
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_TRUE(widget("panel_describe")->isVisible());
    EXPECT_FALSE(widget("panel_mission")->isVisible());
    EXPECT_EQ(textOf(widget("panel_describe/txt_totalTime")), "2015-02-01 - 2015-02-15");
    EXPECT_EQ(textOf(widget("panel_describe/title")), "Spring");

    // A copy of the pointers: the lines belong to the board and live only until another event is
    // chosen.
    const std::vector<engine::Text*> lines = board()->getLines();
    ASSERT_EQ(lines.size(), 4u);
    struct Line {
        const char* text;
        engine::Color3 colour;
        float y;
    };
    const float lineStep = 25 + 5;  // a 20-point line and its gap
    // Each segment is followed by a further gap of 15, but lines of the same segment are not. From
    // 460 this gives 460, 430, then 460 - 60 - 15 = 385 and 460 - 90 - 30 = 340.
    const Line expected[] = {
        {"first", kGreen, kDescribeView},
        {"second", kGreen, kDescribeView - lineStep},
        {"third", kWhite, kDescribeView - 2 * lineStep - 15},  // colour 9: the label's own
        {"100%s %d done", kWhite, kDescribeView - 3 * lineStep - 2 * 15},  // text, no format
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(lines[i]->getStringValue(), expected[i].text);
        EXPECT_EQ(lines[i]->getColor(), expected[i].colour);
        EXPECT_FLOAT_EQ(lines[i]->getFontSize(), 20);
        EXPECT_FLOAT_EQ(lines[i]->getPositionX(), 5);
        EXPECT_FLOAT_EQ(lines[i]->getPositionY(), expected[i].y);
        // With the anchor at the top left corner, y is the upper edge of a line, so the first line
        // at y 460 touches the top of the view.
        EXPECT_EQ(lines[i]->getAnchorPoint(), (engine::Point{0, 1}));
        // The outlined label is a node of its own that draws the text with its border. The plain
        // line stays hidden underneath but keeps text, colour and position, which is why the
        // checks above can read them from it.
        const StrokeLabel* outline = StrokeLabel::outlineOf(lines[i]);
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->getOutlineColor(), kBlack);
        EXPECT_FLOAT_EQ(outline->getStrokeWidth(), 2);
        EXPECT_FALSE(lines[i]->isVisible());  // the outline stands in for it
    }
    auto* view = static_cast<engine::ScrollView*>(widget("panel_describe/scroll_view"));
    // The four lines and three gaps take 165, less than the view, so the container is not made
    // smaller than 460.
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, kDescribeView);
}

// Positions count from the top of the container, so growing it from 460 to 615 lifts the lines by
// 155. The first is then at 615 and the last at 615 - 570 = 45, which leaves room for its 30 and
// the closing gap of 15.
TEST_F(HuoDongGongGaoTest, anOverflowingDescriptionGrowsTheViewAndMovesEveryLineUp) {
    ASSERT_NO_FATAL_FAILURE(campaigns({{4}, {1}}));
    ASSERT_NO_FATAL_FAILURE(show());
    const std::vector<engine::Text*> lines = board()->getLines();
    ASSERT_EQ(lines.size(), 20u);
    const float used = 20 * 30 + 15;  // 615 of a 460 view
    auto* view = static_cast<engine::ScrollView*>(widget("panel_describe/scroll_view"));
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, used);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_FLOAT_EQ(lines[i]->getPositionY(), used - 30.0f * i) << i;

    // Choosing another event replaces the lines and their outlines.
    tap(board()->getButtons()[1]);
    EXPECT_EQ(board()->getLines().size(), 4u);
    // Four lines and their four outlines. A higher count would mean that nodes of the previous
    // twenty lines were left in the view.
    EXPECT_EQ(view->getChildrenCount(), 8u);
}

TEST_F(HuoDongGongGaoTest, barsShowProgressClaimStateAndRewardsOfEachMission) {
    ASSERT_NO_FATAL_FAILURE(campaigns({{2}}));
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_TRUE(widget("panel_mission")->isVisible());
    EXPECT_FALSE(widget("panel_describe")->isVisible());
    EXPECT_EQ(textOf(widget("panel_mission/txt_totalTime")), "2015-02-01 - 2015-02-15");
    EXPECT_EQ(static_cast<engine::ImageView*>(widget("panel_mission/img_title"))->getTextureName(),
              "ui/HuoDong/title_2.png");
    // Read with no time passing since show(), so the label and the record hold the same value; it
    // is cut to whole seconds before formatting.
    const double left = CampaignManager::getInstance()->getCampaignData(2)->timeLeft;
    EXPECT_EQ(textOf(widget("panel_mission/num")), SecondToTime(static_cast<int>(left), 0));

    ASSERT_EQ(board()->getBars().size(), 3u);
    // The inner height is 453, which puts the bars at 453 - 10 - 70.5 = 372.5, then 221.5 and
    // 70.5.
    const float height = 3 * 151;  // above the 420 view
    // The last three columns depend on the mission state: grey while in progress, touchable only
    // when complete and unclaimed, stamped only when finished. A finished mission keeps its white
    // button, so colour alone does not tell whether a claim is possible.
    struct Expected {
        int mission;
        int percent;
        const char* count;
        engine::Color3 colour;
        bool touchable;
        bool stamp;
    };
    const Expected rows[] = {
        {401, 100, "10/10", kWhite, false, true},  // already finished
        {402, 99, "99/100", kGrey, false, false},  // not yet
        {403, 100, "10/10", kWhite, true, false},  // to claim
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].mission);
        engine::Widget* b = bar(i);
        EXPECT_EQ(b->getTag(), rows[i].mission);
        EXPECT_FLOAT_EQ(b->getPositionX(), 380);
        EXPECT_FLOAT_EQ(b->getPositionY(), height - 10 - (151.0f * i + 70.5f));
        engine::Widget* progress = part(b, "img_progressBg");
        EXPECT_EQ(static_cast<engine::LoadingBar*>(part(progress, "bar"))->getPercent(),
                  rows[i].percent);
        EXPECT_EQ(textOf(part(progress, "font_pro_num")), rows[i].count);
        EXPECT_EQ(textOf(part(progress, "font_des")), "Do it");
        EXPECT_EQ(textOf(part(part(b, "img_titleBg"), "font_title")), "Orders");
        EXPECT_EQ(claimButton(i)->getColor(), rows[i].colour);
        EXPECT_EQ(claimButton(i)->isTouchEnabled(), rows[i].touchable);
        EXPECT_EQ(part(b, "img_status")->isVisible(), rows[i].stamp);
    }
    // Icons stand 90 apart and are centred as a group: two are at -45 and 45, three at -90, 0 and
    // 90.
    const auto shown = icons(2);  // 300 coins and the energy tool
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FLOAT_EQ(shown[0]->getPositionX(), -45);
    EXPECT_FLOAT_EQ(shown[1]->getPositionX(), 45);
    for (auto* icon : shown) EXPECT_FLOAT_EQ(icon->getScale(), 0.75f);
    EXPECT_EQ(shown[1]->getToolCfg()->id, 13);

    // The finished and the unfinished mission take no claim.
    for (std::size_t i : {0u, 1u}) tap(claimButton(i));
    EXPECT_TRUE(finished().empty());
}

TEST_F(HuoDongGongGaoTest, aClaimCreditsAtOnceAndFliesOneIconPerRewardToItsCounter) {
    ASSERT_NO_FATAL_FAILURE(campaigns({{2}}));
    ASSERT_NO_FATAL_FAILURE(show());
    // The counters are read before the tap because the checks are about the difference, not about
    // the player's starting amounts.
    const unsigned coins = game().getCoin();
    const unsigned energy = game().getEnergy();
    tap(claimButton(2));
    // The amounts are compared while the icons are still in flight, so the credit must not wait
    // for them to land.
    EXPECT_EQ(game().getCoin(), coins + 300);
    EXPECT_EQ(game().getEnergy(), energy + 20);  // tool 13 gives 20 energy
    EXPECT_FALSE(claimButton(2)->isTouchEnabled());
    EXPECT_TRUE(part(bar(2), "img_status")->isVisible());
    EXPECT_EQ(finished(), std::vector<int>{403});

    // A retained copy is needed: the board drops an icon from its list and from the root once it
    // lands, and the checks after the flight still read its position and parent.
    std::vector<engine::Retained<engine::ImageView>> flying = board()->getFlying();
    ASSERT_EQ(flying.size(), 2u);
    EXPECT_EQ(flying[0]->getTextureName(), "ui/common/aa_0001.png");
    EXPECT_EQ(flying[1]->getTextureName(), "ui/common/icon_food.png");
    for (const auto& icon : flying) {
        EXPECT_EQ(icon->getParent(), board()->getRoot());
        EXPECT_EQ(icon->getZOrder(), 100);
    }
    s.h.advance(1.5);  // the longest wait and flight: 0.198 + 1.0 s
    // The coin icon ends at the coin counter and the energy icon at the energy counter, both in
    // the top row.
    EXPECT_EQ(flying[0]->getPosition(), (engine::Point{745, 705}));
    EXPECT_EQ(flying[1]->getPosition(), (engine::Point{510, 705}));
    EXPECT_TRUE(board()->getFlying().empty());
    for (const auto& icon : flying) EXPECT_EQ(icon->getParent(), nullptr);

    // The first claim turned the button's touch off, so a second tap must neither credit coins nor
    // send a message.
    tap(claimButton(2));  // claimed: nothing more
    EXPECT_EQ(game().getCoin(), coins + 300);
    EXPECT_TRUE(finished().size() == 1u);
}

// Mission 404 lists 100 coins, 20 cash, 50 experience and then 999 coins. The fourth reward has
// the same kind as the first, so counting it would be visible as a gain of 1099 coins.
TEST_F(HuoDongGongGaoTest, aMissionWithFourRewardsShowsAndCreditsOnlyTheFirstThree) {
    ASSERT_NO_FATAL_FAILURE(campaigns({{3}}));
    ASSERT_NO_FATAL_FAILURE(show());
    const auto shown = icons(0);
    ASSERT_EQ(shown.size(), 3u);
    const float xs[] = {-90, 0, 90};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(shown[k]->getPositionX(), xs[k]);
        // The tag is the place of the reward in the row, not the id of what is given.
        EXPECT_EQ(shown[k]->getTag(), static_cast<int>(k));
    }
    const unsigned coins = game().getCoin();
    const unsigned cash = game().getCash();
    const int experience = game().getExperience();
    tap(claimButton(0));
    EXPECT_EQ(game().getCoin(), coins + 100);  // not the fourth reward's 999
    EXPECT_EQ(game().getCash(), cash + 20);
    EXPECT_EQ(game().getExperience(), experience + 50);
    std::vector<std::string> pictures;
    for (const auto& icon : board()->getFlying()) pictures.push_back(icon->getTextureName());
    // The flying pictures keep the order of the rewards: coins, cash, experience.
    EXPECT_EQ(pictures, (std::vector<std::string>{"ui/common/aa_0001.png", "ui/common/aa_0002.png",
                                                  "ui/common/icon_exp1.png"}));
}

TEST_F(HuoDongGongGaoTest, aToolWithoutARowAndAGeneralFlyNothingWhileAnItemFliesToTheBag) {
    ASSERT_NO_FATAL_FAILURE(campaigns({{3}}));
    ASSERT_NO_FATAL_FAILURE(show());
    const auto shown = icons(1);  // tool 999 (no row), general 1, tool 15 (a general's item)
    ASSERT_EQ(shown.size(), 3u);
    // A tool id without a row still gets its icon, with no configuration behind it and at the
    // scale of an ordinary tool. Generals and generals' items use the smaller 0.6.
    EXPECT_EQ(shown[0]->getToolCfg(), nullptr);
    EXPECT_FLOAT_EQ(shown[0]->getScale(), 0.75f);
    EXPECT_FLOAT_EQ(shown[1]->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(shown[2]->getScale(), 0.6f);
    const unsigned coins = game().getCoin();
    tap(claimButton(1));
    // The claim goes through although one reward cannot be looked up; the rewards that fly nothing
    // do not hold it back.
    EXPECT_EQ(finished(), std::vector<int>{405});
    EXPECT_EQ(game().getCoin(), coins);
    const auto& flying = board()->getFlying();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->getTextureName(), "ui/icon/tool/15.png");
    // Taken before time advances, since landing empties the list that the reference above points
    // to.
    engine::Retained<engine::ImageView> item = flying[0];
    s.h.advance(1.5);
    // Items go to the bag at the bottom of the screen instead of a counter at the top.
    EXPECT_EQ(item->getPosition(), (engine::Point{760, 35}));
}

TEST_F(HuoDongGongGaoTest, expiryRebuildsTheListAndAnEmptyListForgetsTheChoice) {
    // After 0.7 s the first event is past its 0.5 s while the second still has time; a further 1.0
    // s takes the second past its 1.5 s. The list thus goes from two events to one and then to
    // none.
    ASSERT_NO_FATAL_FAILURE(campaigns({{1, 0, "0.5"}, {2, 1, "1.5"}}));
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_EQ(board()->getChosen(), 1);
    pass(0.7f);  // 1 has gone
    ASSERT_EQ(board()->getButtons().size(), 1u);
    EXPECT_EQ(board()->getButtons()[0]->getTag(), 2);
    // The chosen event was the one that expired, so the choice moves to the first that is left and
    // the panel changes kind with it.
    EXPECT_EQ(board()->getChosen(), 2);
    EXPECT_TRUE(widget("panel_mission")->isVisible());
    EXPECT_FALSE(widget("panel_describe")->isVisible());

    pass(1.0f);  // 2 has gone too
    EXPECT_TRUE(board()->getButtons().empty());
    // Zero stands for no choice; no event in the table has this id.
    EXPECT_EQ(board()->getChosen(), 0);
    EXPECT_FALSE(widget("panel_mission")->isVisible());
    auto* countdown = static_cast<engine::Text*>(widget("panel_mission/num"));
    // The marker text reveals any later write to the countdown. With no event chosen, two seconds
    // must pass without the board refreshing it.
    countdown->setText("stale");
    s.h.advance(2.0);
    EXPECT_EQ(countdown->getStringValue(), "stale");
    // Running out of events empties the board but does not close it.
    EXPECT_TRUE(s.windows->isOpen(WindowId::HuoDongGongGao));
}

TEST_F(HuoDongGongGaoTest, aShownPanelTakesTheParkedPlaceOfTheOtherWhichMovesAway) {
    // The description panel parked off the board, to its left.
    std::string layout = test_support::sampleLayout("ui/HuoDongGongGao.json");
    // Finds the first 250 after the panel's name and turns it into -1000. If the name is missing,
    // the outer search starts at npos and fails too, so the one check below covers both cases and
    // keeps replace() from throwing.
    const std::size_t at = layout.find("250", layout.find("\"panel_describe\""));
    ASSERT_NE(at, std::string::npos);
    layout.replace(at, 3, "-1000");
    // Has to come before show(), so that the board is built from the changed layout.
    ASSERT_NO_FATAL_FAILURE(s.writeLayout("ui/HuoDongGongGao.json", layout));
    ASSERT_NO_FATAL_FAILURE(campaigns({{2}, {1}}));
    ASSERT_NO_FATAL_FAILURE(show());
    // The panel on show ends at x -1000 whichever kind it is, and the hidden one is sent to 2000.
    // The second tap must therefore swap the two values, not push a panel further away.
    EXPECT_FLOAT_EQ(widget("panel_mission")->getPositionX(), -1000);
    EXPECT_FLOAT_EQ(widget("panel_describe")->getPositionX(), 2000);
    tap(board()->getButtons()[1]);
    EXPECT_FLOAT_EQ(widget("panel_describe")->getPositionX(), -1000);
    EXPECT_FLOAT_EQ(widget("panel_mission")->getPositionX(), 2000);
    EXPECT_TRUE(widget("panel_describe")->isVisible());
    EXPECT_FALSE(widget("panel_mission")->isVisible());
}

// The unknown kind must not block the board: the event counts as chosen, and the next tap on a
// known kind still brings up its panel.
TEST_F(HuoDongGongGaoTest, anEventOfAnUnknownKindShowsNoPanel) {
    ASSERT_NO_FATAL_FAILURE(campaigns({{5}, {2}}));
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_EQ(board()->getChosen(), 5);
    EXPECT_FALSE(widget("panel_mission")->isVisible());
    EXPECT_FALSE(widget("panel_describe")->isVisible());
    tap(board()->getButtons()[1]);
    EXPECT_TRUE(widget("panel_mission")->isVisible());
}

TEST_F(HuoDongGongGaoTest, closeLeavesAtOnceAndTheClosedBoardNoLongerFollowsTheList) {
    ASSERT_NO_FATAL_FAILURE(campaigns({{1, 0, "1.0"}, {2}}));
    ASSERT_NO_FATAL_FAILURE(show());
    // Discards the events logged while opening, so the check below sees those of the close alone.
    takeEvents();
    tap(widget("btn_close"));
    // The close is complete after the single frame that tap() runs, so no closing animation may
    // delay it.
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:84"}));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    pass(1.5f);  // 1 expires while the board is closed
    // The closed board keeps its old two buttons although the first event has expired; opening it
    // again builds the list from what the manager holds now, which leaves event 2 first and
    // chosen.
    EXPECT_EQ(board()->getButtons().size(), 2u);
    ASSERT_NO_FATAL_FAILURE(show());
    EXPECT_EQ(board()->getButtons().size(), 1u);
    EXPECT_EQ(board()->getChosen(), 2);
}

}  // namespace
