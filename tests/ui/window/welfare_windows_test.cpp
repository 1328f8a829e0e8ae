// The welfare windows: the monthly sign-in calendar (54), the new player's
// week (56), the questionnaire (24) and the money tree (38), over the
// sign-in and questionnaire managers, with the frames the server receives
// and the reward popup (23) they open.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/question/question_manager.h"
#include "game/root/game.h"
#include "game/signin/signin_manager.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/controls/resource_looks.h"
#include "ui/stroke_label.h"
#include "ui/typed_open.h"
#include "ui/window/qian_dao.h"
#include "ui/window/wen_juan.h"
#include "ui/window/xin_shou_qian_dao.h"
#include "ui/window/yao_qian_shu.h"

namespace {

namespace proto = net::protocol::game;
using game::signin::SignInManager;
using ui::WindowId;
using ui::window::QianDao;
using ui::window::WenJuan;
using ui::window::XinShouQianDao;
using ui::window::YaoQianShu;
using Reward = test_support::RecordingWindow<WindowId::LingJiang, int, const char*>;

// Box 100 + d for day d of months 1 and 2, tier boxes 201 to 204; the new
// player's boxes 301 to 307; no row for month 3.
std::string loginRewards() {
    // Builds "101;102;...;131", with the separator before every day but the first.
    std::string days;
    for (int d = 1; d <= 31; ++d) days += (d > 1 ? ";" : "") + std::to_string(100 + d);
    // Two heading rows come first, then one row per month with its day boxes and its tier boxes.
    // The new player's boxes share the table under key 100, which is no month, and leave the tier
    // column empty.
    return "c0\tc1\tc2\n-\t-\t-\n1\t" + days + "\t201;202;203;204\n2\t" + days +
           "\t201;202;203;204\n100\t301;302;303;304;305;306;307\t\n";
}

// Fixture for the welfare windows: it loads the sign-in, questionnaire and money tree tables,
// connects to the scripted server and puts a recording window in place of the reward popup. A test
// sets the state in a manager or the game, opens a window, and then checks the widgets, the
// recorded rewards and the frames received.
class WelfareTest : public controls_test::ControlsFixture {
protected:
    // texts() runs before the base class is built, so it is static and uses no member.
    WelfareTest() : ControlsFixture(texts()) {}

    static std::vector<std::pair<std::string, std::string>> texts() {
        // '_' in SignInLeftDay is where the number of days goes. A SignInDay text is split by '|'
        // into segments, each a text with an optional ";r,g,b" colour. Day 3 has two colours that
        // can't be read: one with two numbers and one with 300.
        auto list = controls_test::controlTexts();
        list.insert(list.end(), {{"RewardHintSignIn", "Signed in"},
                                 {"SignInLeftDay", "_ more days"},
                                 {"SignInDay_1", "Day 1;255,0,0|Crate;0,128,255"},
                                 {"SignInDay_2", "Day 2"},
                                 {"SignInDay_3", "Day 3;1,2|x;300,0,0"},
                                 {"Q1", "Which tank?"},
                                 {"Q2", "Which map?"},
                                 {"Q3", "Again?"},
                                 {"A1", "Heavy"},
                                 {"A2", "Light one"},
                                 {"A3", "None"}});
        return list;
    }

    void SetUp() override {
        // The recorder's state is static and would carry over from the test before, so it is reset
        // first.
        Reward::reset();
        // Registered under the reward popup's id, so whatever opens window 23 lands in the
        // recorder.
        ui::WindowManager::registerWindow<Reward>();
        // A null hint is stored as "(null)", since a std::string can't be built from a null
        // pointer. This also keeps it apart from an empty hint.
        Reward::onPostArgs = [this](const int& box, const char* const& hint) {
            rewards.emplace_back(box, hint ? hint : "(null)");
        };
        s.assets.data["tables/LoginRewardCfg.txt"] = loginRewards();
        // Stage 1 is for levels 1 to 20, has 3 questions and pays box 70.
        s.assets.data["tables/QuestionStageCfg.txt"] =
            "c0\tc1\tc2\tc3\n-\t-\t-\t-\n1\t1;20\t3\t70\n";
        // The last column is the next question: 1 leads to 2, 2 to 3, and 0 ends the stage.
        // Question 1 has three answers, question 2 two and question 3 one.
        s.assets.data["tables/QuestionCfg.txt"] =
            "c0\tc1\tc2\tc3\tc4\n-\t-\t-\t-\t-\n1\t1\tQ1\tA1;A2;A3\t2\n2\t1\tQ2\tA3;A1\t3\n"
            "3\t1\tQ3\tA2\t0\n";
        // The third column is the cash price of each use: 0, 10, 20. There is no row 4, so row 5
        // tests where the count of uses stops.
        s.assets.data["tables/TransactionCfg.txt"] =
            "c0\tc1\tc2\tc3\n-\t-\t-\t-\n1\t0\t0\t5000\n2\t0\t10\t6000\n3\t0\t20\t7000\n"
            "5\t0\t50\t9000\n";
        // The table texts are put into the assets before this call, whose ini lines name them; the
        // loaders below then read them.
        ASSERT_NO_FATAL_FAILURE(open(controls_test::controlTables(),
                                     "LoginRewardCfg=tables/LoginRewardCfg.txt\n"
                                     "QuestionStageCfg=tables/QuestionStageCfg.txt\n"
                                     "QuestionCfg=tables/QuestionCfg.txt\n"
                                     "TransactionCfg=tables/TransactionCfg.txt\n"));
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadLoginRewardCfg());
        ASSERT_TRUE(config->loadQuestionStageCfg());
        ASSERT_TRUE(config->loadQuestionCfg());
        ASSERT_TRUE(config->loadTransactionCfg());
        // The connection comes last, once all tables are loaded, so that the tests can check the
        // frames their taps send.
        ASSERT_NO_FATAL_FAILURE(connect());
    }

    // Puts a fresh record into the manager. `tiers` has one flag for each of the four tier boxes,
    // 1 for taken. The new player's fields keep their defaults.
    static void signInState(int month, int today, const std::vector<int>& signedDays = {},
                            const std::vector<int>& tiers = {0, 0, 0, 0}) {
        proto::SignInData record;
        record.month = month;
        record.today = today;
        record.signedDays = signedDays;
        record.tierRewards = tiers;
        SignInManager::getInstance()->update(record);
    }
    // `taken` is the number of days taken and so also the zero-based index of the current box;
    // `ready` tells whether today's can still be taken.
    static void newbieState(int taken, bool ready) {
        proto::SignInData record;
        record.newbieDays = taken;
        record.newbieSign = ready ? 1 : 0;
        SignInManager::getInstance()->update(record);
    }
    // The days 1 to n, and an empty list for 0.
    static std::vector<int> days(int n) {
        std::vector<int> list;
        for (int d = 1; d <= n; ++d) list.push_back(d);
        return list;
    }

    engine::Widget* widget(WindowId id, const std::string& path) { return s.find(id, path); }
    engine::ImageView* image(WindowId id, const std::string& path) {
        return static_cast<engine::ImageView*>(widget(id, path));
    }
    // Reads either kind of text widget. Anything else, a null pointer too, gives "?", so the
    // comparison fails with a readable value.
    std::string text(WindowId id, const std::string& path) {
        engine::Widget* w = widget(id, path);
        if (auto* t = dynamic_cast<engine::Text*>(w)) return t->getStringValue();
        if (auto* a = dynamic_cast<engine::AtlasText*>(w)) return a->getStringValue();
        return "?";
    }
    // The short advance after the tap lets work put off to the next frames run before the test
    // looks.
    void tap(WindowId id, const std::string& path) {
        s.h.touch().tap(widget(id, path));
        s.h.advance(0.05);
    }
    // Day widgets are numbered from 1, while the tier and new player's boxes below are numbered
    // from 0.
    engine::ImageView* day(int d) {
        return image(WindowId::QianDao, "img_bg/panel_singIn/img_sign_" + std::to_string(d));
    }
    // Without `part` this is the box itself, with it the named child, such as its light or status
    // text.
    engine::ImageView* box(int k, const char* part = nullptr) {
        const std::string path = "img_bg/img_rewardBg/img_reward_" + std::to_string(k);
        return image(WindowId::QianDao, part ? path + "/" + part : path);
    }
    engine::ImageView* newbieBox(int k, const char* part = nullptr) {
        const std::string path = "img_bg/img_sign_" + std::to_string(k);
        return image(WindowId::XinShouQianDao, part ? path + "/" + part : path);
    }
    // Also called while the calendar is already open: opening it again redraws it from the
    // manager's current state. The 0.4 seconds let the opening finish.
    void openCalendar() {
        ASSERT_TRUE(s.windows->open(WindowId::QianDao));
        s.h.advance(0.4);
    }

    // Box id and hint of each reward popup, in the order they were opened.
    std::vector<std::pair<int, std::string>> rewards;
};

TEST_F(WelfareTest, theCalendarShowsTheMonthsDaysAndWhatWasSigned) {
    // February has 28 days here, and months 13 and 0 show none. Month 4 has no reward row and
    // still shows 30 days, so the grid doesn't depend on the table.
    const struct { int month, shownDays; } months[] = {{2, 28}, {4, 30}, {1, 31}, {13, 0}, {0, 0}};
    for (const auto& m : months) {
        SCOPED_TRACE(m.month);
        signInState(m.month, 5, {1, 3});
        openCalendar();
        for (int d = 1; d <= 31; ++d) EXPECT_EQ(day(d)->isVisible(), d <= m.shownDays) << d;
    }
    signInState(1, 5, {1, 3});
    openCalendar();
    EXPECT_EQ(text(WindowId::QianDao, "img_bg/txt_month"), "1");
    // Today is the 5th and days 1 and 3 are signed: 2 and 4 are marked as missed, 5 has the text
    // for today, and 6 is still to come and has no mark.
    const struct {
        int day;
        const char* mark;  // null: no mark
    } marks[] = {{1, "ui/common/gameover_taskyes.png"},  {2, "ui/common/gameover_taskno.png"},
                 {3, "ui/common/gameover_taskyes.png"},  {4, "ui/common/gameover_taskno.png"},
                 {5, "ui/QianDao/txt_singIn_black.png"}, {6, nullptr}};
    for (const auto& m : marks) {
        SCOPED_TRACE(m.day);
        engine::ImageView* mark = static_cast<engine::ImageView*>(s.h.find(day(m.day), "img_txt"));
        EXPECT_EQ(mark->isVisible(), m.mark != nullptr);
        if (m.mark) {
            EXPECT_EQ(mark->getTextureName(), m.mark);
        }
        // Day cells take no touch, today's included; signing goes through the button.
        EXPECT_FALSE(day(m.day)->isTouchEnabled());
        EXPECT_EQ(day(m.day)->getTextureName(),
                  m.day == 5 ? "ui/QianDao/btn_oringe.png" : "ui/QianDao/btn_blue.png");
    }
    auto* sign = widget(WindowId::QianDao, "img_bg/btn_signIn");
    // Today is not among the signed days, so the button is active and untinted.
    EXPECT_TRUE(sign->isTouchEnabled());
    EXPECT_EQ(sign->getColor(), ui::controls::kWhite);
}

TEST_F(WelfareTest, theBoxesTheHintAndTheBarFollowTheSignedDays) {
    const float bar =
        widget(WindowId::QianDao, "img_bg/img_rewardBg/img_progress")->getSize().width;
    // The scales below are parts of this full width, so the test stops here if it differs.
    ASSERT_FLOAT_EQ(bar, 586);
    // The bar gets 35 a day at first: 1 day gives 35 and 7 give 245. At 30 days it is the full
    // 586, not 1050. The hint names the days to the next tier: with 7 signed it stands at box 2
    // and reads 15 - 7 = 8.
    const struct {
        int signedDays;
        std::vector<int> tiers;
        float width;
        int hintBox;  // -1: none
        const char* hint;
    } cases[] = {
        {1, {0, 0, 0, 0}, 35, 0, "1 more days"},
        {7, {1, 0, 0, 0}, 245, 2, "8 more days"},
        {30, {1, 1, 1, 1}, 586, -1, ""},
        {0, {0, 0, 0, 0}, 0, 0, "2 more days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signedDays);
        signInState(1, 30, days(c.signedDays), c.tiers);
        openCalendar();
        // The bar is drawn by scaling its width; for 7 days that is 245 / 586, about 0.42.
        EXPECT_FLOAT_EQ(widget(WindowId::QianDao, "img_bg/img_rewardBg/img_progress")->getScaleX(),
                        c.width / bar);
        auto* hint = widget(WindowId::QianDao, "img_bg/img_rewardBg/img_leftTime");
        EXPECT_EQ(hint->isVisible(), c.hintBox >= 0);
        // With all four tiers reached the hint is hidden, so its place and text don't matter.
        if (c.hintBox < 0) continue;
        EXPECT_FLOAT_EQ(hint->getPositionX(), box(c.hintBox)->getPositionX() - 80);
        auto* left = static_cast<engine::Text*>(
            widget(WindowId::QianDao, "img_bg/img_rewardBg/img_leftTime/txt_left"));
        EXPECT_EQ(left->getStringValue(), c.hint);
        EXPECT_NE(StrokeLabel::outlineOf(left), nullptr);
    }
    // Seven signed with the 2-day box taken.
    signInState(1, 30, days(7), {1, 0, 0, 0});
    openCalendar();
    // The three states side by side: box 0 is taken, shows so and is dead to touch; box 1 is
    // reached but not taken, so it is lit, animated and can be touched; box 2 is not reached and
    // has no status text.
    EXPECT_EQ(box(0, "img_txtStatus")->getTextureName(), "ui/common/txt_already1.png");
    EXPECT_FALSE(box(0, "img_light")->isVisible());
    EXPECT_FALSE(box(0)->isTouchEnabled());
    EXPECT_TRUE(box(1)->isTouchEnabled());
    EXPECT_TRUE(box(1, "img_light")->isVisible());
    EXPECT_GT(box(1, "img_light")->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(box(1, "img_txtStatus")->getTextureName(), "ui/common/txt_enable.png");
    EXPECT_FALSE(box(2, "img_txtStatus")->isVisible());
    EXPECT_FALSE(box(2)->isTouchEnabled());
}

TEST_F(WelfareTest, signingTodayAndTakingATierSendOneFrameEachAndShowTheirBox) {
    // Day 2 was missed. Signing on day 3 pays box 100 + 3 = 103 and brings the count to two, which
    // opens the 2-day tier.
    signInState(1, 3, {1});
    openCalendar();
    tap(WindowId::QianDao, "img_bg/btn_signIn");
    EXPECT_EQ(rewards, (std::vector<std::pair<int, std::string>>{{103, "Signed in"}}));
    auto* sign = widget(WindowId::QianDao, "img_bg/btn_signIn");
    EXPECT_FALSE(sign->isTouchEnabled());
    EXPECT_EQ(sign->getColor(), QianDao::kDoneTint);
    // Two days now: the 2-day box.
    EXPECT_TRUE(box(0)->isTouchEnabled());
    s.h.touch().tap(box(0));
    s.h.advance(0.05);
    EXPECT_EQ(rewards.back(), (std::pair<int, std::string>{201, "Signed in"}));
    EXPECT_FALSE(box(0)->isTouchEnabled());
    // Type 1 is the daily sign-in and type 2 a tier. The tier goes out counted from 1, so box 0 is
    // sent as value 1.
    const auto sent = received<proto::SendSignIn>();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->signType, 1);
    EXPECT_EQ(sent[1]->signType, 2);
    EXPECT_EQ(sent[1]->value, 1);
    // Neither reward closes the calendar; it takes the exit button.
    EXPECT_TRUE(s.windows->isOpen(WindowId::QianDao));
    tap(WindowId::QianDao, "img_bg/btn_exit");
    EXPECT_FALSE(s.windows->isOpen(WindowId::QianDao));
}

TEST_F(WelfareTest, aSignInThatCreditsNothingOpensNoPopupButRedraws) {
    // Month 3 has no reward row.
    signInState(3, 2);
    openCalendar();
    tap(WindowId::QianDao, "img_bg/btn_signIn");
    EXPECT_TRUE(rewards.empty());
    EXPECT_TRUE(received<proto::SendSignIn>().empty());
    // Since nothing was credited, the day stays unsigned: no frame goes out and the button remains
    // active.
    EXPECT_TRUE(widget(WindowId::QianDao, "img_bg/btn_signIn")->isTouchEnabled());
}

TEST_F(WelfareTest, theNewPlayersBoxesAreLabelledFromTheirColouredSegments) {
    newbieState(0, true);
    ASSERT_TRUE(s.windows->open(WindowId::XinShouQianDao));
    // `k` is the box and `j` the text segment in it, both counted from 0.
    auto label = [&](int k, int j) {
        return static_cast<engine::Text*>(s.h.find(newbieBox(k), "txt_" + std::to_string(j)));
    };
    EXPECT_EQ(label(0, 0)->getStringValue(), "Day 1");
    EXPECT_EQ(label(0, 0)->getColor(), (engine::Color3{255, 0, 0}));
    EXPECT_NE(StrokeLabel::outlineOf(label(0, 0)), nullptr);
    EXPECT_EQ(label(0, 1)->getStringValue(), "Crate");
    EXPECT_EQ(label(0, 1)->getColor(), (engine::Color3{0, 128, 255}));
    // A box has four labels, and day 1 fills two of them; those without a segment are hidden.
    EXPECT_FALSE(label(0, 2)->isVisible());
    EXPECT_FALSE(label(0, 3)->isVisible());
    // No colour, or a colour that does not read: the text stays white.
    EXPECT_EQ(label(1, 0)->getStringValue(), "Day 2");
    EXPECT_EQ(label(1, 0)->getColor(), ui::controls::kWhite);
    // "1,2" lacks a third number and 300 is above 255. Both fall back to white, and the texts are
    // still shown.
    EXPECT_EQ(label(2, 0)->getColor(), ui::controls::kWhite);
    EXPECT_EQ(label(2, 1)->getStringValue(), "x");
    EXPECT_EQ(label(2, 1)->getColor(), ui::controls::kWhite);
    // Icon files are numbered from 1, so box 0 uses picture 1 and box 6 picture 7.
    EXPECT_EQ(newbieBox(0, "img_icon")->getTextureName(), "ui/icon/signin/icon_box_1.png");
    EXPECT_EQ(newbieBox(6, "img_icon")->getTextureName(), "ui/icon/signin/icon_box_7.png");
}

TEST_F(WelfareTest, theNewPlayersWeekMarksTheCurrentBoxAndTheBarByDaysTaken) {
    const float bar = 900;
    // With no day taken the bar keeps a width of 1. After that it is 141 a day less 21: 3 days
    // give 402 and a scale of about 0.45, 7 days give 966.
    const struct {
        int taken;
        bool ready;
        float width;
    } cases[] = {{0, true, 1}, {3, false, 141 * 3 - 21}, {7, false, 141 * 7 - 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken);
        newbieState(c.taken, c.ready);
        ASSERT_TRUE(s.windows->open(WindowId::XinShouQianDao));
        EXPECT_FLOAT_EQ(widget(WindowId::XinShouQianDao, "img_bg/img_progress")->getScaleX(),
                        c.width / bar);
        auto* sign = widget(WindowId::XinShouQianDao, "img_bg/btn_signIn");
        EXPECT_EQ(sign->isTouchEnabled(), c.ready);
        EXPECT_EQ(sign->getColor(), c.ready ? ui::controls::kWhite : XinShouQianDao::kDoneTint);
        for (int k = 0; k < XinShouQianDao::kBoxes; ++k) {
            SCOPED_TRACE(k);
            // The current box is lit and takes touches whether or not today's reward is due: in
            // the second case box 3 does so while the button is off. With 7 taken no index
            // matches, so no box is current.
            EXPECT_EQ(newbieBox(k)->isTouchEnabled(), k == c.taken);
            EXPECT_EQ(newbieBox(k, "img_light")->isVisible(), k == c.taken);
            // Boxes already taken and the current one have a status text; those after it have
            // none.
            EXPECT_EQ(newbieBox(k, "img_status")->isVisible(), k <= c.taken);
            if (k < c.taken) {
                EXPECT_EQ(newbieBox(k, "img_status")->getTextureName(),
                          "ui/common/txt_already2.png");
                EXPECT_EQ(newbieBox(k)->getColor(), ui::controls::kPressedGrey);
            }
            if (k == c.taken) {
                EXPECT_EQ(newbieBox(k, "img_status")->getTextureName(), "ui/common/txt_enable.png");
            }
        }
    }
}

TEST_F(WelfareTest, takingTheNewPlayersBoxShowsItAndClosesAndNothingDueOnlyCloses) {
    // Two days are taken, so the current box is index 2, which pays the third new player's box,
    // 303.
    newbieState(2, true);
    ASSERT_TRUE(s.windows->open(WindowId::XinShouQianDao));
    tap(WindowId::XinShouQianDao, "img_bg/img_sign_2");
    EXPECT_EQ(rewards, (std::vector<std::pair<int, std::string>>{{303, "Signed in"}}));
    EXPECT_FALSE(s.windows->isOpen(WindowId::XinShouQianDao));
    // The count has gone up by the time the window is closed, so the next opening makes box 3 the
    // current one.
    EXPECT_EQ(SignInManager::getInstance()->getSignInData().newbieDays, 3);
    // Taken today: the current box still takes a touch, which only closes.
    ASSERT_TRUE(s.windows->open(WindowId::XinShouQianDao));
    tap(WindowId::XinShouQianDao, "img_bg/img_sign_3");
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_FALSE(s.windows->isOpen(WindowId::XinShouQianDao));
    const auto sent = received<proto::SendSignIn>();
    // Two taps on a box, but one frame: the second tap finds nothing due and sends nothing.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->signType, 3);
}

// Adds what the questionnaire window needs to the welfare fixture: a player level inside the
// stage's range and a number font of known width. Questions and answers are both counted from 1.
class QuestionnaireTest : public WelfareTest {
protected:
    void SetUp() override {
        WelfareTest::SetUp();
        // Level 5 lies in the stage's range of 1 to 20; outside it the window has no stage and
        // stays unfilled.
        game().setLevel(5);
        // The answers' number font, so that a number has its width.
        s.h.assets().registerTexture("ui/font/number.png", 160, 24);
    }
    WenJuan* window() { return static_cast<WenJuan*>(s.window(WindowId::WenJuan)); }
    // On top of the wait in tap, 0.2 seconds let the window come back with the next question
    // before the test reads it.
    void answer(int k) {
        tap(WindowId::WenJuan, "img_bg/answer_" + std::to_string(k));
        s.h.advance(0.2);
    }
    std::string answerText(int k) {
        return text(WindowId::WenJuan, "img_bg/answer_" + std::to_string(k) + "/txt_answer");
    }
};

TEST_F(QuestionnaireTest, eachAnswerReopensOnTheNextQuestionAndTheLastSendsThemOnce) {
    // The argument is the question to start on.
    ASSERT_TRUE(ui::window::open<WenJuan>(1));
    s.h.advance(0.2);
    EXPECT_EQ(text(WindowId::WenJuan, "img_bg/txt_question"), "Which tank?");
    EXPECT_EQ(text(WindowId::WenJuan, "img_bg/txt_now"), "1");
    EXPECT_EQ(text(WindowId::WenJuan, "img_bg/txt_max"), "3");
    EXPECT_EQ(answerText(1), "Heavy");
    EXPECT_EQ(answerText(2), "Light one");
    EXPECT_EQ(answerText(3), "None");
    // "Light one" (9 x 10 wide) after its number (16 wide), centred on 0.
    auto* number = widget(WindowId::WenJuan, "img_bg/answer_2/txt_1");
    auto* label = widget(WindowId::WenJuan, "img_bg/answer_2/txt_answer");
    // The answer text starts where its number ends plus a gap of 2: -58 + 16 + 2 = -40.
    EXPECT_FLOAT_EQ(number->getPositionX(), -58);
    EXPECT_FLOAT_EQ(label->getPositionX(), -58 + 16 + 2);

    // The collected answers are the positions picked, not their texts, so this adds a 2 to the
    // list.
    answer(2);
    EXPECT_TRUE(s.windows->isOpen(WindowId::WenJuan));
    EXPECT_EQ(window()->getQuestion(), 2);
    EXPECT_EQ(text(WindowId::WenJuan, "img_bg/txt_now"), "2");
    // Question 2 has two answers, so the first two rows are rewritten and the third is left as it
    // was.
    EXPECT_EQ(answerText(1), "None");
    EXPECT_EQ(answerText(2), "Heavy");
    EXPECT_EQ(answerText(3), "None");  // kept from the question before
    EXPECT_EQ(game::question::QuestionManager::getInstance()->answerText(), "[2]");
    answer(1);
    EXPECT_EQ(window()->getQuestion(), 3);
    // Question 3 has 0 as its next question, so this answer ends the stage: the window closes, the
    // reward opens and the list is sent.
    answer(1);
    EXPECT_FALSE(s.windows->isOpen(WindowId::WenJuan));
    // The questionnaire passes an empty hint, not a null one, which would read "(null)".
    EXPECT_EQ(rewards, (std::vector<std::pair<int, std::string>>{{70, ""}}));
    const auto sent = received<proto::SendQuestionAnswer>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->stageId, 1);
    EXPECT_EQ(sent[0]->answers, "[2,1,1]");
    EXPECT_FALSE(game::question::QuestionManager::getInstance()->hasQuestion());
}

TEST_F(QuestionnaireTest, closingBetweenQuestionsDropsTheCollectedAnswers) {
    ASSERT_TRUE(ui::window::open<WenJuan>(1));
    s.h.advance(0.2);
    // One answer is collected and the window now stands on question 2, with nothing sent yet.
    answer(3);
    EXPECT_EQ(game::question::QuestionManager::getInstance()->answerText(), "[3]");
    // A tap in the corner, outside the panel, closes the window. The answers are dropped at once,
    // while the closing itself is checked after 0.2 seconds.
    s.h.touch().tapAt({5, 5});
    EXPECT_EQ(game::question::QuestionManager::getInstance()->answerText(), "[]");
    s.h.advance(0.2);
    EXPECT_FALSE(s.windows->isOpen(WindowId::WenJuan));
    EXPECT_TRUE(received<proto::SendQuestionAnswer>().empty());
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
}

TEST_F(QuestionnaireTest, withoutAStageOrAQuestionThePanelStaysUnfilled) {
    // Two ways to have nothing to show: level 50 is outside the stage's range though question 1
    // exists, and level 5 has a stage but question 9 has no row.
    for (int level : {50, 5}) {
        SCOPED_TRACE(level);
        game().setLevel(static_cast<unsigned>(level));
        ASSERT_TRUE(ui::window::open<WenJuan>(level == 5 ? 9 : 1));
        s.h.advance(0.2);
        EXPECT_EQ(text(WindowId::WenJuan, "img_bg/txt_question"), " ");
        // A tap on an answer is ignored here: the window stays open and the list stays empty.
        answer(1);
        EXPECT_TRUE(s.windows->isOpen(WindowId::WenJuan));
        EXPECT_EQ(game::question::QuestionManager::getInstance()->answerText(), "[]");
    }
}

TEST_F(WelfareTest, theMoneyTreeShowsUsesPricesAndGainsAndBuysNothing) {
    // `one` is whether the next use can be paid, `all` whether every use left can. After 1 use
    // those cost 10 and 10 + 20 = 30, so 15 cash pays for one and 30 for all. After 2 uses the
    // price of 20 is above 5, and both buttons are grey.
    const struct {
        int used;
        unsigned cash;
        const char* left;
        const char* need;
        bool one, all;
    } cases[] = {
        {0, 0, "3", "0", true, false},  // rows 1 to 3: 0 + 10 + 20
        {1, 15, "2", "10", true, false},
        {1, 30, "2", "10", true, true},
        {2, 5, "1", "20", false, false},
    };
    EXPECT_EQ(YaoQianShu::maxUses(), 3);  // row 5 stands after a gap
    for (const auto& c : cases) {
        SCOPED_TRACE(c.used);
        game().setTransactionNum(c.used);
        // Taking away all the cash first makes the amount exactly the row's, whatever the row
        // before left.
        game().subCash(game().getCash());
        game().addCash(c.cash);
        // The window is not closed between rows; opening it again must refresh its numbers and
        // colours.
        ASSERT_TRUE(s.windows->open(WindowId::YaoQianShu));
        EXPECT_EQ(text(WindowId::YaoQianShu, "txt_max"), "3");
        EXPECT_EQ(text(WindowId::YaoQianShu, "txt_use"), std::to_string(c.used));
        EXPECT_EQ(text(WindowId::YaoQianShu, "txt_left"), c.left);
        EXPECT_EQ(text(WindowId::YaoQianShu, "txt_need"), c.need);
        for (const auto& [name, white] : {std::pair{"btn_1", c.one}, std::pair{"btn_2", c.all}})
            EXPECT_EQ(widget(WindowId::YaoQianShu, name)->getColor(),
                      white ? ui::controls::kWhite : ui::controls::kPressedGrey)
                << name;
    }
    // The state of the last row still holds, with 5 cash against a price of 20. Neither tap closes
    // the window or changes the cash.
    tap(WindowId::YaoQianShu, "btn_1");
    tap(WindowId::YaoQianShu, "btn_2");
    EXPECT_TRUE(s.windows->isOpen(WindowId::YaoQianShu));
    EXPECT_EQ(game().getCash(), 5u);
    // The close button acts on the press, before any release. The release afterwards ends the
    // touch when the window is already gone.
    s.h.touch().down(widget(WindowId::YaoQianShu, "btn_close")->convertToWorldSpace({0, 0}));
    EXPECT_FALSE(s.windows->isOpen(WindowId::YaoQianShu));
    s.h.touch().up(widget(WindowId::YaoQianShu, "btn_close")->convertToWorldSpace({0, 0}));
}

}  // namespace
