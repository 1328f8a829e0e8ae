// The instance hub (79) and the hard stages (87): the hub's one open entry
// behind its gate; the stage row by progress, its stars, numbers and tank
// limits; the star bar; the boxes' hold-for-tooltip and their toasts; the
// reset through the confirm dialog and the spinner; the mission panel's hard
// variant and the start into the battle preparation.
#include "ui/window/shan_ji_zhan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/battles/hard_manager.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/prewar_data.h"
#include "ui/window/bei_zhan.h"
#include "ui/window/fu_ben.h"
#include "windows/recording_window.h"

namespace {

using controls_test::PrewarWindow;
using game::battles::HardManager;
using ui::WindowId;
using ui::window::FuBen;
using ui::window::ShanJiZhan;
namespace proto = net::protocol::game;
using Wheel = test_support::RecordingWindow<WindowId::LunPan>;
using controls_test::Events;

// Extends the shared control texts with the messages these two windows read. The underscore marks
// where a value goes: "Opens at level _" becomes "Opens at level 5" in the hub test, and "Only _
// tanks" takes the tank names below it by number.
std::vector<std::pair<std::string, std::string>> texts() {
    auto list = controls_test::controlTexts();
    list.insert(list.end(), {{"TankStageWar2", "Medium"},
                             {"TankStageWar3", "Heavy"},
                             {"limitCondition", "Only _ tanks"},
                             {"Max_Refresh", "No resets left"},
                             {"RefreshNotice", "Start again?"},
                             {"CanNotRecive", "Too few stars"},
                             {"AlreadyRecived", "Already taken"},
                             {"RewardTitle", "Rewards"},
                             {"FunctionUnable_1", "Opens at level _"}});
    return list;
}

// Hard stages 1001 to 1003 of chapter 101; the run's fourth stage names 9999,
// which has no row.
std::string hardStages() {
    // Builds the table as tab-separated text: a row of column names c0 to c34, a row of dashes,
    // then one row for each stage. Each row must have the same 35 cells.
    std::string text;
    for (int i = 0; i < 35; ++i) text += (i ? "\tc" : "c") + std::to_string(i);
    text += "\n";
    for (int i = 0; i < 35; ++i) text += i ? "\t-" : "-";
    text += "\n";
    for (const char* id : {"1001", "1002", "1003"}) {
        // The cells start out empty and only four are filled, so a test that needs another column
        // of the stage table has to set it here.
        std::vector<std::string> cells(35);
        cells[0] = id;
        cells[1] = "stage_1";
        cells[13] = "101";
        cells[16] = "5";
        for (size_t k = 0; k < cells.size(); ++k) text += (k ? "\t" : "") + cells[k];
        text += "\n";
    }
    return text;
}

// The events hold these, in this order (others may come between).
bool inOrder(const Events& events, const Events& wanted) {
    // Greedy match: next points at the wanted event still to be found, and the bounds check must
    // come before wanted[next]. Events A, X, B against wanted A, B move next to 1, leave it, then
    // move it to 2, which is the size, so the answer is true. An event fills at most one wanted
    // place, so a repeated wanted event must also occur twice. An empty wanted list matches
    // anything.
    size_t next = 0;
    for (const std::string& e : events)
        if (next < wanted.size() && e == wanted[next]) ++next;
    return next == wanted.size();
}

// Drives both windows against a test server and a small configuration. Derived fixtures change
// only keys(); the tables, the connection and the level come from the shared SetUp.
class InstanceTest : public controls_test::ControlsFixture {
protected:
    InstanceTest() : ControlsFixture(texts()) {}

    // Virtual so that a derived fixture can swap the configuration; SetUp calls it, when the
    // object is fully built and the override is reached. In HardTankStage the bar separates stages
    // and the semicolon tank types, while in HardRewards the semicolon separates boxes and the bar
    // rewards. The first box therefore lists 30, 999 and 31, and 999 is there to have no row.
    virtual std::string keys() const {
        return "HardMax=4\nHardBoxNeedStar=10;10;10\nConquestUnlock=5\nHardUnlock=5\n"
               "HardTankStage=2;3|3\nHardRewards=1_30_1|1_999_1|1_31_2;1_31_1;\n";
    }

    void SetUp() override {
        Wheel::reset();
        // A recording window is registered as LunPan, so the hub's entry has something to open and
        // the tests can see it as OPEN:72.
        ui::WindowManager::registerWindow<Wheel>();
        // A fatal failure inside a helper ends only that helper; the wrapper ends SetUp as well,
        // so no test runs on half a configuration.
        ASSERT_NO_FATAL_FAILURE(open(controls_test::controlTables(), keys()));
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadCountryCost());
        // The text has to be in the assets before loadGameCfg() is called, as that call reads the
        // table.
        s.assets.data["tables/GameCfg.txt"] = hardStages();
        ASSERT_TRUE(config->loadGameCfg());
        h().assets().registerTexture(ShanJiZhan::kTipImage, 60, 60);
        ASSERT_NO_FATAL_FAILURE(connect());
        // Level 10 lies above both unlock levels of 5, so the gates are open unless a test lowers
        // the level.
        game().setLevel(10);
        // Drops what the setup itself recorded, so each test's event list begins with its own
        // actions.
        takeEvents();
    }

    // The run: progress, stars, resets left, box states, each stage's stars.
    static void run(int progress, int star, int resets, std::vector<int> boxes,
                    std::vector<int> stageStars = {3, 2, 0, 0}) {
        // Builds a run and hands it straight to the manager, with no message from the server.
        // Windows opened afterwards read it from there, so call this before openStages().
        proto::HardData record;
        record.progress = progress;
        record.star = star;
        record.refreshNum = resets;
        record.rewardStatus = boxes;
        // The stages take these ids in order, so stageStars may hold at most four entries. A
        // shorter list makes a run with fewer stages.
        const int ids[] = {1001, 1002, 1003, 9999};
        for (size_t i = 0; i < stageStars.size(); ++i) {
            auto stage = net::protocol::makeRecord<proto::StuffData>();
            stage->id = ids[i];
            stage->num = stageStars[i];
            record.missionInfo.push_back(stage);
        }
        HardManager::getInstance()->update(record);
    }

    ShanJiZhan* openStages() {
        // EXPECT rather than ASSERT, since a gtest ASSERT can only return from a void function. A
        // caller that must not go on without a window checks the returned pointer itself.
        EXPECT_TRUE(s.windows->open(WindowId::ShanJiZhan));
        s.h.advance(0.05);
        return ShanJiZhan::instance;
    }
    static engine::Widget* part(engine::Widget* stage, const char* name) {
        // The same names occur in every stage of the row, so the search starts at one stage and
        // not at the window.
        return s_find(stage, name);
    }
    static engine::Widget* s_find(engine::Widget* root, const std::string& name) {
        return engine::seekByNameQuietly(root, name);
    }
    static bool greyed(engine::Widget* w) {
        // Reads the shader, which is separate from touch: a stage's button can be grey or not
        // whatever isTouchEnabled() says, so the row test checks the two apart.
        return w->getVirtualRenderer()->getShaderKey() == "ShaderGray";
    }
    static engine::Point centre(engine::Widget* w) {
        // The middle is taken in the widget's own space and then converted, so it holds wherever
        // the parents have been moved. A widget of 100 by 40 gives the local point 50, 20.
        return w->convertToWorldSpace({w->getSize().width / 2, w->getSize().height / 2});
    }
    // A hold: down on the widget, the time, up.
    void hold(engine::Widget* w, double seconds) {
        h().touch().down(centre(w));
        h().advance(seconds);
        h().touch().up(centre(w));
        h().advance(0.02);
    }
    template <class M>
    size_t sent() {
        return received<M>().size();
    }
};

// ---- the hub ------------------------------------------------------------

TEST_F(InstanceTest, theHubOpensTheWheelAboveItsGateAndOnlyItsFirstEntryTakesTouches) {
    struct Case {
        const char* name;
        unsigned level;
        bool opens;
    };
    // The two levels lie on either side of the gate at 5. Both cases run in one test, so each has
    // to leave the hub closed for the next opening.
    for (const Case& c : {Case{"below the gate", 4, false}, Case{"at the gate", 5, true}}) {
        SCOPED_TRACE(c.name);
        game().setLevel(c.level);
        ASSERT_TRUE(s.windows->open(WindowId::FuBen));
        FuBen* hub = FuBen::instance;
        ASSERT_NE(hub, nullptr);
        // Read before any time passes, while the strip still stands at its start; the 0.6 seconds
        // that follow are enough for it to reach 0, 0.
        EXPECT_EQ(s.find(WindowId::FuBen, "scroll")->getPositionX(), FuBen::kStripStartX);
        h().advance(0.6);
        EXPECT_EQ(s.find(WindowId::FuBen, "scroll")->getPosition(), (engine::Point{0, 0}));
        ASSERT_EQ(hub->getActive().size(), 1u);
        for (int i = 1; i < FuBen::kEntries; ++i) {
            EXPECT_FALSE(hub->getEntry(i)->isTouchEnabled());
            EXPECT_EQ(hub->getEntry(i)->getColor(), FuBen::kInactiveTint);
        }
        // Clears the events of the opening, so that the empty list checked below speaks for the
        // taps alone.
        takeEvents();
        // The inactive entries take no touch.
        for (int i = 1; i < FuBen::kEntries; ++i) h().touch().tap(hub->getEntry(i));
        h().advance(0.05);
        EXPECT_TRUE(takeEvents().empty());
        h().touch().tap(hub->getEntry(0));
        h().advance(0.05);
        if (c.opens) {
            // At the gate the hub closes first and the wheel opens after it.
            EXPECT_TRUE(inOrder(takeEvents(), {"CLOSE:79", "OPEN:72"}));
            EXPECT_FALSE(s.windows->isOpen(WindowId::FuBen));
            s.windows->close(WindowId::LunPan);
        } else {
            EXPECT_EQ(toasts(), (std::vector<std::string>{"Opens at level 5"}));
            const Events events = takeEvents();
            EXPECT_TRUE(s.windows->isOpen(WindowId::FuBen));
            // inOrder() can show that an event came but not that it stayed away, so each event is
            // compared.
            for (const std::string& e : events) EXPECT_NE(e, "OPEN:72");
            // The close leaves the hub.
            h().touch().tap(static_cast<engine::Widget*>(s.find(WindowId::FuBen, "btn_close")));
            h().advance(0.05);
            EXPECT_FALSE(s.windows->isOpen(WindowId::FuBen));
        }
        // Lets the closing finish before the next case opens the hub again.
        h().advance(0.1);
    }
}

// ---- the stage row ------------------------------------------------------

TEST_F(InstanceTest, theRowShowsPassedCurrentAndAheadStagesByProgress) {
    struct Case {
        int progress;
        std::vector<bool> finish;
        std::vector<bool> grey;
    };
    // Progress counts from 1, so the current stage has index progress - 1. With progress 3 the
    // stages 0 and 1 are finished and grey, stage 2 is lit, and stage 3 is grey without the finish
    // mark.
    for (const Case& c : {Case{1, {false, false, false, false}, {false, true, true, true}},
                          Case{3, {true, true, false, false}, {true, true, false, true}}}) {
        SCOPED_TRACE(c.progress);
        run(c.progress, 7, 1, {0, 0, 0});
        ShanJiZhan* window = openStages();
        ASSERT_NE(window, nullptr);
        const std::vector<engine::Widget*>& stages = window->getStages();
        ASSERT_EQ(stages.size(), 4u);
        for (size_t i = 0; i < stages.size(); ++i) {
            SCOPED_TRACE(i);
            engine::Widget* start = part(stages[i], "btn_start");
            EXPECT_EQ(part(stages[i], "finish")->isVisible(), c.finish[i]);
            EXPECT_EQ(greyed(start), c.grey[i]);
            // Only the current stage takes touches; a passed stage can't be started again and one
            // ahead can't be started early.
            EXPECT_EQ(start->isTouchEnabled(), i == static_cast<size_t>(c.progress - 1));
            // Stages stand 300 apart with the first at 150, half a step in, so index 2 is at x
            // 750. The height is 230 + 100 = 330 for all of them.
            EXPECT_EQ(stages[i]->getPosition(),
                      (engine::Point{150 + 300.0f * static_cast<float>(i), 460 / 2 + 100}));
            auto* label = static_cast<engine::AtlasText*>(part(stages[i], "label"));
            // The label counts from 1 with a leading zero, 01 to 04, and keeps its grey colour
            // even on the current stage.
            EXPECT_EQ(label->getStringValue(), "0" + std::to_string(i + 1));
            EXPECT_EQ(label->getColor(), (engine::Color3{166, 166, 166}));
        }
        // The window is closed so that the next progress value is shown by a new opening.
        window->close();
        h().advance(0.05);
    }
}

TEST_F(InstanceTest, starsShowPerStageAndTankLimitsNameTheirStages) {
    // The third stage gets five stars on purpose, more than the three star pictures star_0 to
    // star_2.
    run(1, 0, 1, {0, 0, 0}, {3, 2, 5, 0});
    ShanJiZhan* window = openStages();
    const std::vector<engine::Widget*>& stages = window->getStages();
    // Writes the three pictures as a string, a star for a visible one and a dot for a hidden one,
    // so two stars read "**." and a failure shows which picture is wrong.
    auto shown = [&](size_t stage) {
        std::string out;
        for (int k = 0; k < 3; ++k)
            out +=
                part(stages[stage], ("star_" + std::to_string(k)).c_str())->isVisible() ? "*" : ".";
        return out;
    };
    EXPECT_EQ(shown(0), "***");
    EXPECT_EQ(shown(1), "**.");
    // Five stars on a template of three show the three it has.
    EXPECT_EQ(shown(2), "***");
    EXPECT_EQ(shown(3), "...");
    auto need = [&](size_t stage) {
        return static_cast<engine::BitmapText*>(part(stages[stage], "txt_need"))->getStringValue();
    };
    // The setting 2;3|3 gives the first stage types 2 and 3, whose names are joined with a dot,
    // and the second stage type 3 alone. The last two stages have no entry, so their text is empty
    // rather than a sentence with a gap.
    EXPECT_EQ(need(0), "Only Medium.Heavy tanks");
    EXPECT_EQ(need(1), "Only Heavy tanks");
    EXPECT_EQ(need(2), "");
    EXPECT_EQ(need(3), "");
    // Four stages at 300 each span 1200, which fits in the 1280 checked here.
    EXPECT_EQ(static_cast<engine::ScrollView*>(s.find(WindowId::ShanJiZhan, "scroll"))
                  ->getInnerContainerSize(),
              (engine::Size{1280, 460}));
}

// Keeps the setup of InstanceTest but replaces the whole configuration: three boxes without
// rewards, no tank limits, and star needs that a derived fixture can choose.
class StarBarTest : public InstanceTest {
protected:
    std::string keys() const override {
        return "HardMax=4\nHardBoxNeedStar=" + need + "\nHardRewards=;;\n";
    }
    // Has to be set before SetUp, because keys() puts it into the configuration there; a derived
    // constructor is early enough.
    std::string need = "10;10;10";
};

TEST_F(StarBarTest, theBarDividesTheStarsByTheSumOfTheBoxesAsIntegers) {
    run(1, 7, 2, {0, 0, 0});
    openStages();
    // The needs add up to 30, and 7 * 100 / 30 is 23.33, cut to 23 by the integer division.
    EXPECT_EQ(static_cast<engine::LoadingBar*>(s.find(WindowId::ShanJiZhan, "img_progress"))
                  ->getPercent(),
              23);
    // Two widgets are called num_star, so the parent is part of the path: under img_bg_down stands
    // the run's 7 stars, under bg_1 the 10 that a box needs.
    EXPECT_EQ(static_cast<engine::AtlasText*>(s.find(WindowId::ShanJiZhan, "img_bg_down/num_star"))
                  ->getStringValue(),
              "7");
    EXPECT_EQ(static_cast<engine::AtlasText*>(s.find(WindowId::ShanJiZhan, "bg_1/num_star"))
                  ->getStringValue(),
              "10");
    EXPECT_EQ(static_cast<engine::AtlasText*>(s.find(WindowId::ShanJiZhan, "num_times"))
                  ->getStringValue(),
              "2");
}

class NoStarsNeededTest : public StarBarTest {
protected:
    NoStarsNeededTest() { need = "0;0;0"; }
};

TEST_F(NoStarsNeededTest, boxesThatNeedNoStarsShowAnEmptyBar) {
    // With needs of 0;0;0 the sum is zero and 7 stars can't be divided by it; the bar has to stay
    // at 0 instead.
    run(1, 7, 2, {0, 0, 0});
    openStages();
    EXPECT_EQ(static_cast<engine::LoadingBar*>(s.find(WindowId::ShanJiZhan, "img_progress"))
                  ->getPercent(),
              0);
}

// ---- the boxes ----------------------------------------------------------

TEST_F(InstanceTest, aBoxHeldPastHalfASecondShowsItsRewardsAndTheReleaseHidesThemQuietly) {
    // The statuses differ for each box: 1 shows the status mark, 0 shows none, and 2 turns the box
    // grey.
    run(1, 7, 1, {1, 0, 2});
    ShanJiZhan* window = openStages();
    EXPECT_TRUE(s.find(WindowId::ShanJiZhan, "img_reward_0/img_txtStatus")->isVisible());
    EXPECT_FALSE(s.find(WindowId::ShanJiZhan, "img_reward_1/img_txtStatus")->isVisible());
    EXPECT_EQ(window->getBox(2)->getColor(), (engine::Color3{166, 166, 166}));
    takeEvents();
    // Down and up are sent separately here because the tooltip has to be examined while the finger
    // is still on the box. 0.6 seconds is past the half second a hold needs.
    h().touch().down(centre(window->getBox(0)));
    h().advance(0.6);
    engine::ImageView* tip = window->getTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->getTextureName(), "ui/common/bg4.png");
    EXPECT_TRUE(tip->isScale9Enabled());
    EXPECT_EQ(tip->getScale(), 1.0f);
    // The title and the two rewards with a row; 999 has none. Lines are 25
    // high at font size 20.
    std::vector<std::string> lines;
    // The tooltip may have children other than text, so the cast picks the lines out; their order
    // among the children gives the title first.
    for (engine::EngineObject* child : *tip->getChildren())
        if (auto* line = dynamic_cast<engine::Text*>(child))
            lines.push_back(line->getStringValue());
    EXPECT_EQ(lines, (std::vector<std::string>{"Rewards", "Crate", "Crate"}));
    // One title and two rewards make three lines, so the height is 20 + 3 * 25 = 95. A line kept
    // for the missing 999 would make it 120.
    EXPECT_EQ(tip->getSize(), (engine::Size{300, 20 + 3 * 25}));
    // The tooltip stands over its box: half its own height of 95 plus a gap of 50 puts its centre
    // 97.5 above the box's.
    EXPECT_EQ(tip->getPosition(),
              (engine::Point{window->getBox(0)->getPositionX(),
                             window->getBox(0)->getPositionY() + 95.0f / 2 + 50}));
    h().touch().up(centre(window->getBox(0)));
    h().advance(0.05);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(window->getBox(0)->getColor(), (engine::Color3{255, 255, 255}));
}

TEST_F(InstanceTest, quickTapsOnTheBoxesToastByTheirStatus) {
    run(1, 7, 1, {1, 0, 2});
    ShanJiZhan* window = openStages();
    takeEvents();
    struct Case {
        int box;
        std::vector<std::string> toasts;
    };
    // A tap ends well before the half second of a hold, so the status decides: 1 gives no toast, 0
    // says there are too few stars, and 2 says the box was taken.
    for (const Case& c : {Case{0, {}}, Case{1, {"Too few stars"}}, Case{2, {"Already taken"}}}) {
        SCOPED_TRACE(c.box);
        h().touch().tap(window->getBox(c.box));
        h().advance(0.02);
        EXPECT_EQ(toasts(), c.toasts);
        // Empties the record, so the next box is judged by its own toasts only.
        takeEvents();
    }
    // Nothing was claimed.
    EXPECT_EQ(sent<proto::SendGetHardReward>(), 0u);
}

// ---- the reset ----------------------------------------------------------

TEST_F(InstanceTest, withNoResetLeftTheResetOnlyToasts) {
    // The third argument is the number of resets left; at zero the tap must end in the toast, with
    // window 18 never opened.
    run(2, 7, 0, {0, 0, 0});
    openStages();
    takeEvents();
    h().touch().tap(s.find(WindowId::ShanJiZhan, "btn_reset"));
    h().advance(0.05);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"No resets left"}));
    for (const std::string& e : takeEvents()) EXPECT_NE(e, "OPEN:18");
}

TEST_F(InstanceTest, aConfirmedResetAsksBehindTheSpinnerAndTheReplyRebuildsTheRow) {
    // The run starts at progress 3 with two resets and a box of status 1, so the reply below
    // changes each of these visibly.
    run(3, 7, 2, {1, 0, 0});
    ShanJiZhan* window = openStages();
    h().touch().tap(s.find(WindowId::ShanJiZhan, "btn_reset"));
    h().advance(0.05);
    EXPECT_EQ(toasts(), std::vector<std::string>{});
    // Shows that the question was asked; without it the answers given below would have nobody to
    // go to.
    ASSERT_NE(confirmTarget, nullptr);
    // Declined: nothing.
    answerConfirm(false);
    EXPECT_EQ(sent<proto::SendRefreshHardData>(), 0u);
    takeEvents();
    answerConfirm(true);
    // The yes opens the spinner, window 53, and sends one request; the earlier no sent none.
    EXPECT_TRUE(inOrder(takeEvents(), {"OPEN:53"}));
    EXPECT_EQ(sent<proto::SendRefreshHardData>(), 1u);
    // The server's new run, then its answer (74, the hard refresh answer,
    // not the result window).
    proto::OnHardData data;
    data.hard = net::protocol::makeRecord<proto::HardData>();
    // The new run is back at the first stage with one reset fewer. It carries three stages instead
    // of four and leaves their stars unset.
    data.hard->progress = 1;
    data.hard->refreshNum = 1;
    data.hard->rewardStatus = {0, 0, 0};
    for (int id : {1001, 1002, 1003}) {
        auto stage = net::protocol::makeRecord<proto::StuffData>();
        stage->id = id;
        data.hard->missionInfo.push_back(stage);
    }
    proto::OnRefreshHardData answer;
    // Checked at compile time, so a changed message id stops the build here and not in a confusing
    // failure below.
    static_assert(proto::OnRefreshHardData::kId == 74);
    // The data goes first, so the new run has arrived by the time the answer does.
    ASSERT_TRUE(test_support::deliverAll(
        *server, {test_support::frameOf(data), test_support::frameOf(answer)}));
    EXPECT_TRUE(inOrder(takeEvents(), {"CLOSE:53"}));
    // The stages are asked for again after the reply, because the row was rebuilt and widgets
    // taken earlier are no longer the ones shown.
    EXPECT_FALSE(part(window->getStages()[0], "finish")->isVisible());
    EXPECT_TRUE(part(window->getStages()[0], "btn_start")->isTouchEnabled());
    EXPECT_FALSE(part(window->getStages()[2], "btn_start")->isTouchEnabled());
    EXPECT_FALSE(s.find(WindowId::ShanJiZhan, "img_reward_0/img_txtStatus")->isVisible());
    EXPECT_EQ(static_cast<engine::AtlasText*>(s.find(WindowId::ShanJiZhan, "num_times"))
                  ->getStringValue(),
              "1");
}

TEST_F(InstanceTest, openingWithoutARunAsksForOneOrWithoutResetsSaysTheDataIsBad) {
    // A fresh manager holds no stages.
    ShanJiZhan* window = openStages();
    ASSERT_NE(window, nullptr);
    // With no stages and no resets left there is nothing to ask for, so the window reports bad
    // data and neither opens the spinner nor sends a request.
    EXPECT_EQ(toasts(), (std::vector<std::string>{"The data is damaged."}));
    EXPECT_FALSE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_EQ(sent<proto::SendRefreshHardData>(), 0u);
    // The screen stays usable: its close works.
    h().touch().tap(s.find(WindowId::ShanJiZhan, "btn_close"));
    h().advance(0.05);
    EXPECT_FALSE(s.windows->isOpen(WindowId::ShanJiZhan));

    // One bought reset is the only difference from the first half: the run is still empty, but now
    // opening the window asks the server for a new one.
    HardManager::getInstance()->buyRefreshOnce();
    takeEvents();
    openStages();
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
    EXPECT_EQ(sent<proto::SendRefreshHardData>(), 1u);
    EXPECT_TRUE(toasts().empty());
}

// ---- the mission panel and the start -----------------------------------

TEST_F(InstanceTest, theCurrentStageOpensTheHardPanelWhoseStartOpensThePreparation) {
    // Progress 2 makes index 1 the current stage, and its id is 1002.
    run(2, 7, 1, {0, 0, 0});
    ShanJiZhan* window = openStages();
    h().touch().tap(part(window->getStages()[1], "btn_start"));
    h().advance(0.3);
    EXPECT_EQ(window->getChosenStage(), 1002);
    ui::window::BeiZhan* panel = window->getPanel();
    // The panel object exists whether or not it is on screen; having a parent is what tells that
    // it is shown.
    ASSERT_NE(panel->getRoot()->getParent(), nullptr);
    EXPECT_EQ(panel->getMission(), 1002);
    // The hard variant reuses the common mission panel and hides these parts. The name is added to
    // the message so that a failure says which one stayed visible.
    for (const char* hidden :
         {"img_bossNumBg", "img_exp", "img_coin", "img_energy", "txt_energy", "txt_des"})
        EXPECT_FALSE(engine::seekByNameQuietly(panel->getRoot(), hidden)->isVisible()) << hidden;
    std::vector<ui::PrewarData> posted;
    // The hook copies the data, because the checks come later and the posted pointer need not be
    // valid by then. A post without data is skipped.
    PrewarWindow::onPostArgs = [&posted](void* const& data) {
        if (data) posted.push_back(*static_cast<const ui::PrewarData*>(data));
    };
    takeEvents();
    h().touch().tap(engine::seekByNameQuietly(panel->getRoot(), "btn_start"));
    h().advance(0.05);
    // The data is posted before the preparation opens, so that window can already read it when it
    // appears.
    EXPECT_TRUE(inOrder(takeEvents(), {"CLOSE:87", "14:post(ptr)", "OPEN:14"}));
    ASSERT_EQ(posted.size(), 1u);
    const ui::PrewarData& p = posted.back();
    // Compared as one list, so a failure prints all seven values. The stage id travels in gameId,
    // while chapterId and missionId stay 0 even though the table puts the stage in chapter 101.
    EXPECT_EQ((std::vector<int>{p.chapterId, p.gameId, p.planChoosed, p.winType, p.battleType,
                                p.returnTarget, p.missionId}),
              (std::vector<int>{0, 1002, 3, 3, 6, 2, 0}));
    EXPECT_FALSE(p.focusCurrent);
    EXPECT_EQ(panel->getRoot()->getParent(), nullptr);
}

TEST_F(InstanceTest, aCurrentStageWithoutItsRowDoesNothingWhenTouched) {
    // Progress 4 makes the last stage current, and its id 9999 has no row in the table. The button
    // is enabled by progress alone, so the missing row only matters on the touch, which must open
    // no panel and choose no stage.
    run(4, 7, 1, {0, 0, 0});
    ShanJiZhan* window = openStages();
    engine::Widget* start = part(window->getStages()[3], "btn_start");
    EXPECT_TRUE(start->isTouchEnabled());
    h().touch().tap(start);
    h().advance(0.3);
    EXPECT_EQ(window->getPanel()->getRoot()->getParent(), nullptr);
    EXPECT_EQ(window->getChosenStage(), 0);
}

}  // namespace
