// The ladder's windows with the sample layouts, connected over loopback to
// the scripted game server. The hub (25): what entering asks for, the
// player's panel and stars, the candidate rows, the paid and free search
// with its sweep, the attack and each answer code, buying attempts and the
// buttons that lead elsewhere. The ranking (31) and the rank rewards (45):
// their rows from the top, the badges, the own row, the lit reward.
#include "ui/window/pvp/pvp.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/draw/label.h"
#include "engine/draw/sprite.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/rank/rank_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "screens/screen_fixture.h"
#include "ui/prewar_data.h"
#include "ui/stroke_label.h"
#include "ui/window/pvp/jun_xian_jiang_li.h"
#include "ui/window/pvp/pai_hang.h"
#include "utils/config/config_manager.h"
#include "windows/prewar_window.h"
#include "windows/recording_window.h"

namespace {

using ui::WindowId;
using ui::window::pvp::PVP;
namespace proto = net::protocol::game;
// The purchase popup and the paged help, as stand-ins that keep what they got.
using BuyWindow = test_support::RecordingWindow<WindowId::AlertBuy, int, int, bool,
                                                engine::EngineObject*, engine::BoolHandler>;
using HelpWindow = test_support::RecordingWindow<WindowId::JieMianJieShao, const char*,
                                                 engine::EngineObject*, engine::VoidHandler>;
using test_support::PrewarWindow;

// The tint a widget carries when nothing is wrong with it: earned stars and a non-zero attempt
// count are compared with it. A star not yet earned is checked only for being different from it.
const engine::Color3 kWhite{255, 255, 255};
// The exact tint a candidate row takes after a refusal that rules that opponent out. The attack
// test compares for equality, so a change of shade in the window must be made here too.
const engine::Color3 kGrey{166, 166, 166};

// Ladder steps: id, stars, icon, search cost. Step 1 has 3 stars, 2 has 5.
std::string ladderTable() {
    // Two lines come before the data: the column names and a line of dashes. Only steps 1 and 2
    // exist, and other tests rely on that: steps 7 and 9 are used as steps the table doesn't know.
    std::string text = "c0\tc1\tc2\tc3\tc4\tc5\tc6\n-\t-\t-\t-\t-\t-\t-\n";
    text += "1\tL1\t3\t2\tl1.png\t1\t50\n";
    text += "2\tL2\t5\t0\tl2.png\t1\t80\n";
    return text;
}

// Rank rewards: id, band kind (1 the rank, else the step), band, cash, icon,
// title. 7 and 8 both hold rank 3; 9 holds step 1.
std::string rewardTable() {
    std::string text = "c0\tc1\tc2\tc3\tc4\tc5\n-\t-\t-\t-\t-\t-\n";
    text += "6\t1\t1\t500\tr6.png\tREWARD_6\n";
    // The band is written as first;last, so 2;5 takes in ranks 2, 3, 4 and 5. The overlap with the
    // next row at rank 3 is deliberate: the reward test needs two rank rows that both apply.
    text += "7\t1\t2;5\t0\tr7.png\tREWARD_7\n";
    text += "8\t1\t3\t100\tr8.png\tREWARD_8\n";
    text += "9\t2\t1\t20\tr9.png\tREWARD_9\n";
    return text;
}

// The tutorial: steps 1 to 5 wait for the hub's ranking (2), the sweep's
// end (4), an attack (1), the defence plan (3) and the exit (0), in turn.
std::string guideTable() {
    std::string header;
    // The first name goes without a leading tab, giving c0 to c17. The same line serves twice
    // below, once as the names and once as the second header line.
    for (int column = 0; column < 18; ++column)
        header += (column ? "\tc" : "c") + std::to_string(column);
    std::string text = header + "\n" + header + "\n";
    const int buttons[] = {2, 4, 1, 3, 0};
    for (int step = 1; step <= 5; ++step) {
        // The first three cells are the step, a 0 and the step that follows. Step 5 points to 6,
        // which has no row, so the tutorial test ends on 6.
        std::string row = std::to_string(step) + "\t0\t" + std::to_string(step + 1);
        // The tab is written for every column, even the empty ones, so a row keeps its 18 cells
        // and the values stay in place. Step 1 gets 1 in column 10, 25 in column 14, 2 in column
        // 15 and 0 in column 16.
        for (int column = 3; column < 18; ++column) {
            row += "\t";
            if (column == 10) row += "1";
            if (column == 14) row += "25";
            if (column == 15) row += std::to_string(buttons[step - 1]);
            if (column == 16) row += "0";
        }
        text += row + "\n";
    }
    return text;
}

test_support::ScreenOptions options() {
    test_support::ScreenOptions o;
    // The texts are unlike their keys, so a check on "No place" or "Shielded" proves that the
    // window looked the key up instead of showing it raw. Of the reward titles only REWARD_7 has a
    // text, the one the reward test reads.
    o.texts = {{"NoRange", "No place"},
               {"DataError", "Bad data"},
               {"Source_Not_Enouth", "Not enough"},
               {"PvpErrorForbid", "Forbidden"},
               {"PvpErrorAttacking", "Fighting now"},
               {"PvpErrorAttacked", "Under attack"},
               {"PvpErrorHaveShield", "Shielded"},
               {"Charge_OK", "Bought"},
               {"REWARD_7", "Silver band"}};
    o.data = {{"config/LadderCfg.txt", ladderTable()},
              {"config/PVPRankRewardCfg.txt", rewardTable()},
              {"config/GuideCfg.txt", guideTable()}};
    // The ini maps each table's name to its path. The paths must match the keys in the data list
    // above, or the loads asserted in SetUp would not find these tables.
    o.ini =
        "LadderCfg=config/LadderCfg.txt\nPVPRankRewardCfg=config/PVPRankRewardCfg.txt\n"
        "GuideCfg=config/GuideCfg.txt\n";
    return o;
}

// A candidate as the server sends it.
boost::shared_ptr<proto::PvpUser> user(const std::string& id, int level, int done = 0) {
    // The name and power follow from the arguments: user("11", 1) is called P11 and has power 101.
    // A level without a ladder row, such as 9, is allowed and is used to test rows whose step is
    // unknown.
    auto u = net::protocol::makeRecord<proto::PvpUser>();
    u->userId = id;
    u->name = "P" + id;
    u->pvpLevel = level;
    u->power = 100 + level;
    u->done = done;
    return u;
}

// Fixture for the hub: a screen with the sample layouts, a server in the same process and a client
// joined to it by a real socket. The tests put state straight into the managers for set-up and use
// serverSends where the handling of a message is itself under test.
class PvpHubTest : public ::testing::Test {
protected:
    PvpHubTest() : s(options()) {}
    ~PvpHubTest() override {
        // The client is a singleton and outlives the fixture, while the server is a member. The
        // body of the destructor runs before members are destroyed, so the connection is closed
        // while the server still exists. existingInstance gives null when there is no client,
        // which is skipped.
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    void SetUp() override {
        PrewarWindow::reset();
        ui::WindowManager::registerWindow<PrewarWindow>();
        BuyWindow::reset();
        // The recorder's hook is static, and this lambda holds the fixture's address. The reset at
        // the start of each SetUp drops the hook of the previous test before a new one is set.
        BuyWindow::onPostArgs = [this](int type, int argument, bool title,
                                       engine::EngineObject* target, engine::BoolHandler callback) {
            buy = {type, argument, title, target, callback};
        };
        ui::WindowManager::registerWindow<BuyWindow>();
        HelpWindow::reset();
        HelpWindow::onPostArgs = [this](const char* key, engine::EngineObject* target,
                                        engine::VoidHandler callback) {
            // The key is copied into a string, so the record doesn't depend on how long the
            // caller's pointer lives. A null key is recorded as empty, because building a
            // std::string from null is undefined.
            help = {key ? key : "", target, callback};
        };
        ui::WindowManager::registerWindow<HelpWindow>();
        // An ASSERT inside a helper only leaves that helper. The wrapper turns a fatal failure in
        // there into one here, so SetUp doesn't go on with a screen that failed to open.
        ASSERT_NO_FATAL_FAILURE(s.open());
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadLadderCfg());
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadPvpRankRewardCfg());
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadGuideCfg());
        ASSERT_TRUE(client()->connect("127.0.0.1", server.port()));
        // connect only starts the connection; the client has to be pumped until it is open. The
        // wait on the next line is for the server's side, since serverSends picks the last
        // connection and needs at least one to be counted.
        ASSERT_TRUE(test_support::pumpClientUntil([] { return client()->isOpen(); }));
        ASSERT_TRUE(server.waitForConnections(1));
        game::Game::getInstance()->setName("Commander");
        game::Game::getInstance()->addMoney(MoneyType::Coin, 200);
        // The common start is step 1 with two of three stars, no rank and no free search. With 200
        // coins and 3 attempts, a search (50) and an attack are both possible unless a test
        // changes that.
        standing(1, 2);
        game::role::RoleManager::getInstance()->getVipDataPtr()->pvpTimes = 3;
    }

    static net::GameClient* client() { return net::GameClient::getInstance(); }
    static game::pvp::PvpManager* ladder() { return game::pvp::PvpManager::getInstance(); }
    // Sets the player's standing directly in the manager, without a server message. Rank 0 means
    // no place, and a hub that is already open isn't told to redraw by this helper, so tests call
    // it before opening.
    static void standing(int level, int stars, int rank = 0, bool freeSearch = false) {
        proto::PvpInfo info;
        info.level = level;
        info.star = stars;
        info.rank = rank;
        info.freeSearch = freeSearch ? 1 : 0;
        ladder()->updateUserPvpInfo(info);
    }

    PVP* open() {
        // EXPECT is used because ASSERT can't stand in a function that returns a value. If opening
        // fails, the test is marked failed but goes on with whatever instance holds.
        EXPECT_TRUE(s.windows->open(WindowId::PVP));
        return PVP::instance;
    }
    engine::Widget* find(const std::string& path) { return s.find(WindowId::PVP, path); }
    // Tests count rows from 0, while the layout's names count from 1: row(0) is img_userBg_1.
    engine::Widget* row(int i) { return find("img_userBg_" + std::to_string(i + 1)); }
    std::string text(const std::string& path) {
        // The cast is unchecked, so the path must name a plain Text. The atlas and bitmap numbers
        // are other types, and the tests cast those themselves.
        return static_cast<engine::Text*>(find(path))->getStringValue();
    }
    void tap(const std::string& path) { s.h.touch().tap(find(path)); }

    // A server message, through the socket and the client's decoder.
    template <class M>
    void serverSends(const M& m) {
        // The buffer is sized by the message itself, and the next line checks that encoding filled
        // exactly that many bytes, so a wrong size shows here and not as a confusing decode
        // failure in the client.
        std::string bytes(static_cast<size_t>(m.size()), '\0');
        ASSERT_EQ(m.toBuffer(bytes.data(), static_cast<int>(bytes.size())), m.size());
        const char* name = proto::_EMSG_ServerEvent::getName(M::kId);
        // Recording starts before the bytes go out, so the event can't slip by unheard. The wait
        // ends when the client has posted the event named after this message's id, so on return
        // the message has been decoded and announced.
        auto heard = s.h.record(client(), {name});
        // The newest connection is the client's. The index is a count minus one, which would wrap
        // around if nobody were connected; SetUp has waited for the first connection.
        server.send(server.connectionCount() - 1, bytes);
        ASSERT_TRUE(test_support::pumpClientUntil([&] { return heard.count(name) > 0; }));
    }
    // Sends a candidate list; result 0 is an accepted one. serverSends can fail fatally inside,
    // which is why callers wrap this helper in ASSERT_NO_FATAL_FAILURE.
    void candidatesArrive(const std::vector<boost::shared_ptr<proto::PvpUser>>& users,
                          int result = 0) {
        proto::OnPvpDatas m;
        m.result = result;
        for (const auto& u : users) m.users.push_back(u);
        serverSends(m);
    }
    template <class M>
    std::vector<std::unique_ptr<M>> sent(size_t atLeast = 0) {
        // Waits until the server holds at least the given number of frames of this type, then
        // returns all it has received since the test began, not just new ones. If the wait runs
        // out the list is shorter, and the caller's check on the size fails. With 0 the condition
        // holds at once.
        test_support::pumpClientUntil(
            [&] { return test_support::receivedFrames<M>(server).size() >= atLeast; });
        return test_support::receivedFrames<M>(server);
    }
    // Reduces the search requests to their refresh values, in order: 0 for the request made on
    // entering, 1 for a search by the button. Like sent, it covers the whole test so far.
    std::vector<int> searches(size_t atLeast = 0) {
        std::vector<int> kinds;
        for (const auto& m : sent<proto::SendSearchPvpDatas>(atLeast)) kinds.push_back(m->refresh);
        return kinds;
    }

    // Members are destroyed in reverse order, so the server goes before the screen. The client has
    // already been closed by the destructor's body at that point.
    test_support::ScreenFixture s;
    test_support::GameServer server;
    std::tuple<int, int, bool, engine::EngineObject*, engine::BoolHandler> buy{};
    std::tuple<std::string, engine::EngineObject*, engine::VoidHandler> help{};
};

TEST_F(PvpHubTest, EnteringAsksForCandidatesAndRankingOnceAndFillsThePanel) {
    open();
    // Asking for one frame makes the helper wait for it; comparing the whole list then also
    // catches a second request that has already come in.
    EXPECT_EQ(searches(1), std::vector<int>{0});
    EXPECT_EQ(sent<proto::SendLoadPvpRanking>(1).size(), 1u);
    EXPECT_EQ(text("img_msgBg/txt_name"), "Commander");
    EXPECT_EQ(static_cast<engine::AtlasText*>(find("img_msgBg/txt_cashNum"))->getStringValue(),
              "200");
    EXPECT_EQ(static_cast<engine::BitmapText*>(find("btn_search/txt_cashNum"))->getStringValue(),
              "50");
    EXPECT_EQ(text("img_msgBg/img_txt/img_rankBg/txt_rangeNum"), "No place");
    EXPECT_EQ(static_cast<engine::ImageView*>(find("img_msgBg/img_titleIcon"))->getTextureName(),
              "l1.png");
    EXPECT_EQ(
        static_cast<engine::BitmapText*>(find("img_msgBg/img_pvpNumBg/font_num"))->getStringValue(),
        "3");
}

struct StarCase {
    int level, stars;
    std::vector<float> x;  // of the visible stars
    int white;
};

TEST_F(PvpHubTest, TheOwnStarsArePlacedForTheStepsCount) {
    // The stars are 34 apart and centred on 13: five run from -55 to 81, three from -21 to 47. The
    // last case holds 9 stars on a step of 3, which must light all three and show no more.
    for (const StarCase& c : {StarCase{2, 2, {-55, -21, 13, 47, 81}, 2},
                              StarCase{1, 1, {-21, 13, 47}, 1}, StarCase{1, 9, {-21, 13, 47}, 3}}) {
        // The trace number joins the step and the stars: 22, 11 and 19 stand for the three cases.
        SCOPED_TRACE(c.level * 10 + c.stars);
        standing(c.level, c.stars);
        open();
        for (int i = 0; i < 5; ++i) {
            engine::Widget* star = find("img_msgBg/img_star" + std::to_string(i + 1));
            // This must be fatal: past this line the index into x is used, and a star visible
            // beyond the expected count would read outside the vector.
            ASSERT_EQ(star->isVisible(), i < static_cast<int>(c.x.size())) << i;
            if (!star->isVisible()) continue;
            EXPECT_FLOAT_EQ(star->getPositionX(), c.x[i]);
            EXPECT_EQ(star->getColor() == kWhite, i < c.white);
        }
    }
}

TEST_F(PvpHubTest, AnEmptyListKeepsTheRowsHiddenAndTheListThatComesPopsIn) {
    open();
    for (int i = 0; i < PVP::kRows; ++i) EXPECT_FALSE(row(i)->isVisible());
    // Six candidates for five rows. Among them, 12 is already fought and 13 is on step 9, which
    // has no ladder row; the checks below look at these two.
    ASSERT_NO_FATAL_FAILURE(candidatesArrive({user("11", 1), user("12", 2, 1), user("13", 9),
                                              user("14", 1), user("15", 1), user("16", 1)}));
    for (int i = 0; i < PVP::kRows; ++i) {
        EXPECT_TRUE(row(i)->isVisible());
        // A row that has just appeared starts its pop-in at a hundredth of its size. This is why
        // tests that tap a row first advance the clock by 0.6 seconds.
        EXPECT_FLOAT_EQ(row(i)->getScale(), 0.01f);
    }
    s.h.advance(0.6);
    EXPECT_FLOAT_EQ(row(0)->getScale(), 1.0f);
    EXPECT_EQ(PVP::instance->getCandidates().size(), 6u);  // five shown
    EXPECT_EQ(text("img_userBg_1/img_bg/txt_name"), "P11");
    // A fought candidate is marked and takes no touch; a step without a row shows no icon.
    EXPECT_TRUE(find("img_userBg_2/img_isDone")->isVisible());
    EXPECT_FALSE(row(1)->isTouchEnabled());
    EXPECT_FALSE(find("img_userBg_1/img_isDone")->isVisible());
    EXPECT_TRUE(row(0)->isTouchEnabled());
    EXPECT_FALSE(find("img_userBg_3/img_titleIcon")->isVisible());
    EXPECT_EQ(static_cast<engine::ImageView*>(find("img_userBg_2/img_titleIcon"))->getTextureName(),
              "l2.png");

    // A refused list empties the rows; result 1 says so.
    ASSERT_NO_FATAL_FAILURE(candidatesArrive({user("11", 1)}, 1));
    EXPECT_FALSE(row(0)->isVisible());
    EXPECT_TRUE(s.windows->isOpen(WindowId::Notification));
}

struct SearchCase {
    const char* what;
    int level;
    bool free;
    unsigned coins;  // held before
    unsigned coinsAfter;
    bool searches;
    const char* toast;  // the toast's text, or null
};

TEST_F(PvpHubTest, ASearchPaysOrIsRefusedBeforeAnythingIsSent) {
    // Step 1 costs 50 and step 2 costs 80. So 200 coins leave 150 when paid, 70 are too few for
    // step 2, and a free search leaves the 200 alone. Step 7 has no row and so no price, which
    // refuses the search before coins are touched.
    const SearchCase cases[] = {
        {"free", 1, true, 200, 200, true, nullptr},
        {"paid", 1, false, 200, 150, true, nullptr},
        {"too few coins", 2, false, 70, 70, false, "Not enough"},
        {"no step", 7, false, 200, 200, false, "Bad data"},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a fresh hub: the earlier case's search ends first.
        s.windows->close(WindowId::PVP);
        s.windows->close(WindowId::Notification);
        game::Game* g = game::Game::getInstance();
        // Taking away what is held and then adding the case's amount gives an exact balance,
        // whatever the earlier case spent.
        g->subMoney(MoneyType::Coin, g->getCoin());
        g->addMoney(MoneyType::Coin, c.coins);
        standing(c.level, 0, 0, c.free);
        // The server keeps frames from the earlier cases, so counts are relative: entering adds
        // one search request to what was there, and a search that goes through adds one more.
        const size_t before = searches().size();
        open();
        const size_t entered = before + 1;
        ASSERT_EQ(searches(entered).size(), entered);
        tap("btn_search");
        EXPECT_EQ(g->getCoin(), c.coinsAfter);
        // The free search is used up by the tap. In the other cases it was not there to begin
        // with, so the same check holds throughout.
        EXPECT_FALSE(ladder()->hasFreeSearch());
        EXPECT_EQ(PVP::instance->isSearching(), c.searches);
        // While a sweep runs the hub is not ready for another action. A refused search must leave
        // it ready, or the player would be stuck without a sweep to end the wait.
        EXPECT_EQ(PVP::instance->isReady(), !c.searches);
        // Frames arrive in order: once this one is in, the search's would be too.
        const size_t rankings = sent<proto::SendLoadPvpRanking>().size();
        // Proving that nothing was sent needs a marker, since an empty result might only mean that
        // a frame is still on its way. This request is sent after the tap, so its arrival settles
        // whether a search went before it.
        client()->sendLoadPvpRanking();
        ASSERT_EQ(sent<proto::SendLoadPvpRanking>(rankings + 1).size(), rankings + 1);
        const std::vector<int> kinds = searches();
        ASSERT_EQ(kinds.size(), entered + (c.searches ? 1 : 0));
        if (c.searches) {
            EXPECT_EQ(kinds.back(), 1);
        }
        EXPECT_EQ(s.windows->isOpen(WindowId::Notification), c.toast != nullptr);
    }
}

TEST_F(PvpHubTest, CandidatesFoundMidSweepShowWhenTheSweepEndsLaterOnesKeepItGoing) {
    open();
    tap("btn_search");
    ASSERT_TRUE(PVP::instance->isSearching());
    s.h.frames(10);
    // The sweep turns 3 degrees each frame, so ten frames make -30. The frame counts in the rest
    // of this test follow from that.
    EXPECT_FLOAT_EQ(find("img_light")->getRotation(), -30);
    // The list is taken in during the sweep, but the rows stay hidden until the sweep ends.
    ASSERT_NO_FATAL_FAILURE(candidatesArrive({user("21", 1)}));
    EXPECT_FALSE(row(0)->isVisible());
    s.h.frames(126);  // 136 ticks: -408
    EXPECT_EQ(PVP::instance->getSweepAngle(), -408);
    // Below -200 one warning more every 40 degrees: five by now.
    int warnings = 0;
    for (int i = 1; i <= PVP::kPoints; ++i)
        warnings += find("img_warning_" + std::to_string(i))->isVisible();
    // At -408 the thresholds passed are -240, -280, -320, -360 and -400; the next, -440, lies
    // beyond the end of the sweep.
    EXPECT_EQ(warnings, 5);
    EXPECT_FALSE(row(0)->isVisible());
    // 137 frames make -411, the first angle beyond -410. At -408 the sweep was still running, so
    // the two checks pin the end to this very frame.
    s.h.frame();  // the 137th: past -410
    EXPECT_FALSE(PVP::instance->isSearching());
    EXPECT_TRUE(PVP::instance->isReady());
    EXPECT_TRUE(row(0)->isVisible());
    EXPECT_FALSE(find("img_light")->isVisible());

    // Nothing arrives: the sweep starts over until it does.
    tap("btn_search");
    s.h.frames(137);
    EXPECT_TRUE(PVP::instance->isSearching());
    // The same 137 frames end the turn without a list, so the angle returns to 0 and the search
    // goes on. The candidate found by the first search doesn't count for this one.
    EXPECT_EQ(PVP::instance->getSweepAngle(), 0);
    s.h.frames(5);
    EXPECT_EQ(PVP::instance->getSweepAngle(), -15);
    ASSERT_NO_FATAL_FAILURE(candidatesArrive({user("22", 1), user("23", 1)}));
    // Five frames of the new turn have already run, and 132 more complete its 137. The list that
    // came in meanwhile lets this turn be the last.
    s.h.frames(132);
    EXPECT_FALSE(PVP::instance->isSearching());
    EXPECT_EQ(text("img_userBg_2/img_bg/txt_name"), "P23");
}

struct AnswerCase {
    int code;
    const char* userId;  // of the answer
    int greyed;          // the row greyed, -1 none
    const char* alert;
};

TEST_F(PvpHubTest, AnAttackAsksForTheOpponentAndEachRefusalGreysOrAlerts) {
    // Codes 2, 3 and 4 rule out the opponent named in the answer and grey its row; 1 and 5 only
    // alert. The last case names 99, who is not in the list: the alert still comes, but there is
    // no row to grey.
    const AnswerCase cases[] = {
        {1, "32", -1, "Forbidden"}, {2, "32", 1, "Fighting now"}, {3, "33", 2, "Under attack"},
        {4, "31", 0, "Shielded"},   {5, "32", -1, "Forbidden"},   {4, "99", -1, "Shielded"},
    };
    net::protocol::RecordList<proto::PvpUser> list;
    for (const char* id : {"31", "32", "33"}) list.push_back(user(id, 1));
    // The list goes into the manager before the hub opens, so the rows are there from the start
    // without a search or a message.
    ladder()->updateUserList(list);
    size_t asked = 0;
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.code);
        s.windows->close(WindowId::Alert);
        open();  // the rows drawn afresh
        s.h.advance(0.6);
        // The tap is on the second row each time, while the answers name 31, 32, 33 or 99. The
        // greyed row is therefore found by the id in the answer, not by the row that was touched.
        s.h.touch().tap(row(1));
        const auto asks = sent<proto::SendSearchPvpDataByUserId>(++asked);
        ASSERT_EQ(asks.size(), asked);
        EXPECT_EQ(asks.back()->userId, "32");
        // From the request until the answer the hub refuses further attacks. Each answer, a
        // refusal included, must make it ready again, which is checked after the message below.
        EXPECT_FALSE(PVP::instance->isReady());
        s.h.touch().tap(row(0));  // not ready: nothing more is sent
        EXPECT_EQ(sent<proto::SendSearchPvpDataByUserId>().size(), asked);

        proto::OnPvpData answer;
        answer.result = c.code;
        answer.pvp->user = user(c.userId, 1);
        ASSERT_NO_FATAL_FAILURE(serverSends(answer));
        EXPECT_TRUE(PVP::instance->isReady());
        EXPECT_TRUE(s.windows->isOpen(WindowId::PVP));
        ASSERT_TRUE(s.windows->isOpen(WindowId::Alert));
        EXPECT_EQ(static_cast<engine::Text*>(s.find(WindowId::Alert, "img_bg/txt_content"))
                      ->getStringValue(),
                  c.alert);
        for (int i = 0; i < 3; ++i) {
            // A greyed row must also stop taking touches, and the other rows must keep theirs. The
            // rows are redrawn by open in each round, so no grey is left over from the case
            // before.
            EXPECT_EQ(row(i)->isTouchEnabled(), i != c.greyed) << i;
            EXPECT_EQ(row(i)->getColor() == kGrey, i == c.greyed) << i;
        }
    }

    // Accepted: the game root takes the opponent, the hub gives way to the preparation.
    s.windows->close(WindowId::Alert);
    open();
    s.h.advance(0.6);
    s.h.touch().tap(row(2));
    ASSERT_EQ(sent<proto::SendSearchPvpDataByUserId>(asked + 1).back()->userId, "33");
    // The result is left at its default, which the client takes as accepted. Unlike the refusals,
    // this must raise no alert.
    proto::OnPvpData accepted;
    accepted.pvp->user = user("33", 1);
    ASSERT_NO_FATAL_FAILURE(serverSends(accepted));
    EXPECT_FALSE(s.windows->isOpen(WindowId::PVP));
    EXPECT_FALSE(s.windows->isOpen(WindowId::Alert));
    ASSERT_EQ(PrewarWindow::posted.size(), 1u);
    // An attack from the ladder reaches the preparation with battle type 2. The defence plan's
    // editor uses the same window with type 0, as the test of the buttons shows.
    EXPECT_EQ(PrewarWindow::posted[0].battleType, 2);
}

TEST_F(PvpHubTest, WithoutAttemptsARowOffersThePurchaseWhoseYesRedrawsTheAttempts) {
    game::role::RoleManager::getInstance()->getVipDataPtr()->pvpTimes = 0;
    net::protocol::RecordList<proto::PvpUser> list;
    list.push_back(user("41", 1));
    ladder()->updateUserList(list);
    open();
    // With no attempts left the button for buying them takes touches and the number turns red.
    // Both are reversed after the purchase below.
    EXPECT_TRUE(find("img_msgBg/img_pvpNumBg/btn_reset")->isTouchEnabled());
    EXPECT_EQ(find("img_msgBg/img_pvpNumBg/font_num")->getColor(), (engine::Color3{255, 0, 0}));
    s.h.advance(0.6);
    s.h.touch().tap(row(0));
    ASSERT_TRUE(s.windows->isOpen(WindowId::AlertBuy));
    // The popup comes in place of the request: without an attempt the server must not be asked for
    // the opponent.
    EXPECT_TRUE(sent<proto::SendSearchPvpDataByUserId>().empty());
    const auto [type, argument, title, target, callback] = buy;
    EXPECT_EQ(type, 3);
    EXPECT_EQ(argument, 0);
    EXPECT_TRUE(title);
    EXPECT_EQ(target, PVP::instance);
    // The callback is called through the target below, so a null one has to end the test here.
    ASSERT_NE(callback, nullptr);

    (target->*callback)(false);
    EXPECT_FALSE(s.windows->isOpen(WindowId::SucceedAlert));
    // The test raises the count itself, in place of a purchase. The callback's job is only to
    // redraw from the VIP data and confirm; a no, tried first, must not confirm anything.
    game::role::RoleManager::getInstance()->getVipDataPtr()->pvpTimes = 5;
    (target->*callback)(true);
    EXPECT_EQ(
        static_cast<engine::BitmapText*>(find("img_msgBg/img_pvpNumBg/font_num"))->getStringValue(),
        "5");
    EXPECT_FALSE(find("img_msgBg/img_pvpNumBg/btn_reset")->isTouchEnabled());
    EXPECT_EQ(find("img_msgBg/img_pvpNumBg/font_num")->getColor(), kWhite);
    ASSERT_TRUE(s.windows->isOpen(WindowId::SucceedAlert));
    EXPECT_EQ(static_cast<engine::Text*>(s.find(WindowId::SucceedAlert, "text"))->getStringValue(),
              "Bought");
}

struct LinkCase {
    const char* button;
    WindowId opens;
    bool hubCloses;
};

TEST_F(PvpHubTest, TheButtonsLeadToTheirWindows) {
    const LinkCase cases[] = {
        {"btn_exit", WindowId::MainPanel, true},
        {"btn_range", WindowId::PaiHang, false},
        {"btn_set", WindowId::ZhanQian, true},
        {"btn_titleReward", WindowId::JunXianJiangLi, false},
        {"btn_shop", WindowId::PVPShangCheng, false},
    };
    // A held link grows with the press sound and shrinks back when let go.
    open();
    engine::Widget* range = find("btn_range");
    // The centre is worked out in the button's own space from its content size and then turned
    // into world space, because the touch helper's down and up take a point, not a widget.
    const engine::Point centre = range->convertToWorldSpace(
        {range->getContentSize().width / 2, range->getContentSize().height / 2});
    // The press and the release are split so that the held state can be seen; a tap would run both
    // at once. Each change of scale gets 0.2 seconds to finish.
    s.h.touch().down(centre);
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(range->getScale(), 1.06f);
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
    s.h.touch().up(centre);
    s.h.advance(0.2);
    EXPECT_FLOAT_EQ(range->getScale(), 1.0f);
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.button);
        // The target may be open already, as the ranking is after the press above. Closing it
        // first makes sure that the check below sees what this tap opened.
        s.windows->close(c.opens);
        // Two of the buttons close the hub, so it is opened again for each case.
        open();
        tap(c.button);
        EXPECT_TRUE(s.windows->isOpen(c.opens));
        EXPECT_EQ(s.windows->isOpen(WindowId::PVP), !c.hubCloses);
    }
    // The defence plan's editor, returning to the hub.
    ASSERT_EQ(PrewarWindow::posted.size(), 1u);
    const ui::PrewarData& editor = PrewarWindow::posted[0];
    EXPECT_EQ(
        std::tuple(editor.chapterId, editor.gameId, editor.planChoosed, editor.winType,
                   editor.battleType, editor.returnTarget, editor.missionId, editor.focusCurrent),
        std::tuple(0, -1, 1, 5, 0, 2, 0, false));
}

TEST_F(PvpHubTest, TheStandingAndTheRankingRedrawThePanel) {
    open();
    // Waits for the request made on entering before counting. Otherwise it could arrive later and
    // pass for the new request that the changed standing must cause.
    const size_t rankings = sent<proto::SendLoadPvpRanking>(1).size();
    proto::OnPlayerPvpInfo info;
    info.info->level = 2;
    info.info->star = 4;
    info.info->rank = 12;
    ASSERT_NO_FATAL_FAILURE(serverSends(info));
    EXPECT_EQ(static_cast<engine::BitmapText*>(find("btn_search/txt_cashNum"))->getStringValue(),
              "80");
    EXPECT_EQ(static_cast<engine::ImageView*>(find("img_msgBg/img_titleIcon"))->getTextureName(),
              "l2.png");
    // Step 2 has five stars, where step 1 had three, so the fifth becomes visible. With four
    // earned it is shown but not lit.
    EXPECT_TRUE(find("img_msgBg/img_star5")->isVisible());
    EXPECT_EQ(find("img_msgBg/img_star4")->getColor(), kWhite);
    EXPECT_NE(find("img_msgBg/img_star5")->getColor(), kWhite);
    EXPECT_EQ(sent<proto::SendLoadPvpRanking>(rankings + 1).size(), rankings + 1);

    // The game root booked rank 12 from the same message; the ranking event shows it.
    EXPECT_EQ(text("img_msgBg/img_txt/img_rankBg/txt_rangeNum"), "No place");
    // Posting the event by hand separates the two steps: the message alone leaves the old text
    // standing, and the event makes the panel read the rank.
    game::Game::getInstance()->eventCentre()->post(game::Game::RANKING_UPDATE);
    EXPECT_EQ(text("img_msgBg/img_txt/img_rankBg/txt_rangeNum"), "12");
}

TEST_F(PvpHubTest, TheHelpButtonTogglesThePagedHelpAndItsCallbackClosesIt) {
    open();
    tap("btn_msg");
    ASSERT_TRUE(s.windows->isOpen(WindowId::JieMianJieShao));
    const auto [key, target, callback] = help;
    EXPECT_EQ(key, "tiantisai");
    EXPECT_EQ(target, PVP::instance);
    // The second tap finds the help open and closes it, so the button works as a switch. The
    // help's own callback closes it as well, and the next tap must open it again.
    tap("btn_msg");
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));
    tap("btn_msg");
    ASSERT_TRUE(s.windows->isOpen(WindowId::JieMianJieShao));
    (target->*callback)();
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));
    // Shown again, it goes with the hub.
    tap("btn_msg");
    ASSERT_TRUE(s.windows->isOpen(WindowId::JieMianJieShao));
    s.windows->close(WindowId::PVP);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));

    // A refused help (its key without a row) leaves nothing to close: the next tap opens it.
    open();
    HelpWindow::accepts = false;
    tap("btn_msg");
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));
    HelpWindow::accepts = true;
    tap("btn_msg");
    EXPECT_TRUE(s.windows->isOpen(WindowId::JieMianJieShao));
}

TEST_F(PvpHubTest, TheTutorialHearsTheRankingTheSweepsEndAnAttackTheDefencePlanAndTheExit) {
    net::protocol::RecordList<proto::PvpUser> list;
    list.push_back(user("51", 1));
    ladder()->updateUserList(list);
    game::guide::GuideManager::getInstance()->startGuid();
    game::Game* g = game::Game::getInstance();
    g->setGuide(1);
    open();
    s.h.advance(0.6);
    // Step 1 waits for button 2, the ranking. Neither the tap on the search nor the end of its
    // sweep, which is button 4, may move the tutorial on at this point.
    tap("btn_search");  // not a step of its own
    EXPECT_EQ(g->getGuide(), 1);
    // A sweep ends after 137 frames only when a list has arrived; without it the sweep would start
    // over and the next taps would meet a hub that isn't ready.
    ASSERT_NO_FATAL_FAILURE(candidatesArrive({user("51", 1)}));
    s.h.frames(137);
    EXPECT_EQ(g->getGuide(), 1);
    // Closed first so that the tap that follows has to open the ranking itself. It is closed again
    // afterwards, to have the hub free for the next taps.
    s.windows->close(WindowId::PaiHang);
    tap("btn_range");
    EXPECT_EQ(g->getGuide(), 2);
    s.windows->close(WindowId::PaiHang);
    tap("btn_search");
    ASSERT_NO_FATAL_FAILURE(candidatesArrive({user("51", 1)}));
    s.h.frames(137);
    // The same sweep's end that was ignored before now counts, because step 2 waits for button 4.
    EXPECT_EQ(g->getGuide(), 3);
    s.h.advance(0.6);
    s.h.touch().tap(row(0));
    // The tutorial moves on with the tap itself, before the server has answered. That the attack
    // is then refused doesn't take the step back.
    EXPECT_EQ(g->getGuide(), 4);
    proto::OnPvpData refused;
    refused.result = 1;
    refused.pvp->user = user("51", 1);
    ASSERT_NO_FATAL_FAILURE(serverSends(refused));
    s.windows->close(WindowId::Alert);
    tap("btn_set");
    EXPECT_EQ(g->getGuide(), 5);
    // The defence plan's button closed the hub, so it has to be opened again before its exit can
    // be tapped.
    open();
    tap("btn_exit");
    EXPECT_EQ(g->getGuide(), 6);
}

// The ranking and the rewards over row pictures of known sizes: a left part
// of 100 and a body of 900 x 90, so rows are 1000 wide and 98 apart.
class RankedListTest : public PvpHubTest {
protected:
    // Adds to the hub's set-up what the lists need: picture sizes and the player's own id. The
    // wrapper matters here too: without it a failed base set-up would be followed by messages over
    // a connection that isn't there.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PvpHubTest::SetUp());
        for (const char* frame :
             {"ui/PaiHang/sbg_left.png", "ui/PaiHang/01.png", "ui/PaiHang/02.png",
              "ui/PaiHang/03.png", "ui/PaiHang/sbg_light.png"})
            s.h.assets().registerFrame(frame, 100, 90);
        s.h.assets().registerFrame("ui/PaiHang/sbg.png", 900, 90);
        // The number atlases: ten glyphs each.
        s.h.assets().registerTexture("ui/font/paihang.png", 300, 38);
        // Ten glyphs over 120 pixels make each 12 wide and 18 high. In the other atlas they are 30
        // by 38.
        s.h.assets().registerTexture("ui/font/money.png", 120, 18);
        // The message carries the user id the client takes as its own. The ranking test puts 5001
        // in its list to find the own row.
        proto::OnLoginError login;
        login.userId = "5001";
        ASSERT_NO_FATAL_FAILURE(serverSends(login));
    }

    // The server's ranking: the players in order (id, step).
    void ranking(const std::vector<std::pair<const char*, int>>& players) {
        proto::OnPvpRanking m;
        for (const auto& [id, level] : players) {
            auto u = user(id, level);
            // The value falls by one from player to player: 1000, 999, 998. It is read before the
            // player is added, so the size is still the player's index.
            u->rankValue = 1000 - static_cast<int>(m.users.size());
            m.users.push_back(u);
        }
        serverSends(m);
    }
    // Looks at the row's direct children only; sprites nested deeper are not found. Children of
    // other types are skipped by the cast.
    static std::vector<engine::Sprite*> sprites(engine::Node* row) {
        std::vector<engine::Sprite*> out;
        for (engine::EngineObject* o : *row->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(o)) out.push_back(sprite);
        return out;
    }
    static bool hasFrame(engine::Node* row, const std::string& frame) {
        for (engine::Sprite* sprite : sprites(row))
            if (sprite->getFrameName() == frame) return true;
        return false;
    }
    // A row may hold numbers in two fonts, the place and the amount, so the label is picked by its
    // atlas file. An empty result means that the row has no such number.
    static std::string atlasText(engine::Node* row, const std::string& map) {
        for (engine::EngineObject* o : *row->getChildren())
            if (auto* atlas = dynamic_cast<engine::AtlasLabel*>(o);
                atlas && atlas->getCharMapFile() == map)
                return atlas->getString();
        return "";
    }
    std::string rankingText(const std::string& path) {
        return static_cast<engine::Text*>(s.find(WindowId::PaiHang, path))->getStringValue();
    }
};

TEST_F(RankedListTest, AShortRankingStartsAtTheTopWithMedalsAndTheOwnRowLit) {
    // Player 39 has no step: left out, still taking place 2.
    ranking({{"31", 1}, {"39", 9}, {"5001", 2}});
    ASSERT_TRUE(s.windows->open(WindowId::PaiHang));
    const std::vector<engine::Node*>& rows = ui::window::pvp::PaiHang::instance->getRows();
    // Two rows for three players, while the second row below has the medal for place 3. The places
    // come from the server's order and are not closed up when a player is left out.
    ASSERT_EQ(rows.size(), 2u);
    // The view is 500 high: rows from its top, 15 below it, 98 apart.
    EXPECT_EQ(rows[0]->getPosition(), (engine::Point{50, 500 - 45 - 15}));
    EXPECT_EQ(rows[1]->getPosition(), (engine::Point{50, 500 - 45 - 15 - 98}));
    EXPECT_EQ(rows[0]->getAnchorPoint(), (engine::Point{0, 0.5f}));
    EXPECT_TRUE(hasFrame(rows[0], "ui/PaiHang/01.png"));
    EXPECT_TRUE(hasFrame(rows[1], "ui/PaiHang/03.png"));
    EXPECT_FALSE(hasFrame(rows[0], "ui/PaiHang/sbg_light.png"));
    EXPECT_TRUE(hasFrame(rows[1], "ui/PaiHang/sbg_light.png"));
    // The money atlas shows the player's ranking value, which is 1000 for the first in the list.
    EXPECT_EQ(atlasText(rows[0], "ui/font/money.png"), "1000");
    // The own place is read from the list, not from the standing, which has rank 0 here. The
    // ending is the same for every number in this check's text, so it reads 3th.
    EXPECT_EQ(rankingText("img_bg/txt_2"), "3th");
    EXPECT_EQ(rankingText("img_bg/txt_mame"), "Commander");
    EXPECT_FALSE(s.find(WindowId::PaiHang, "img_bg/txt_nobody")->isVisible());
    // The name is shown through its outline.
    bool outlined = false;
    for (engine::EngineObject* o : *rows[0]->getChildren())
        if (auto* name = dynamic_cast<engine::Text*>(o); name && name->getStringValue() == "P31")
            outlined = !name->isVisible() && StrokeLabel::outlineOf(name) != nullptr;
    EXPECT_TRUE(outlined);
}

TEST_F(RankedListTest, ALongRankingFillsTheInnerHeightAndAnUpdateRebuildsItUntilTheWindowCloses) {
    ranking({{"31", 1}, {"32", 1}, {"33", 1}, {"34", 1}, {"35", 1}, {"36", 2}});
    ASSERT_TRUE(s.windows->open(WindowId::PaiHang));
    ui::window::pvp::PaiHang* window = ui::window::pvp::PaiHang::instance;
    ASSERT_EQ(window->getRows().size(), 6u);
    // Six rows need 603, more than the 500 of the view, so the inner height follows the rows and
    // the first one sits at 543. With fewer rows than fill the view, the view's own height is
    // used, as in the test before.
    const float inner = 6 * 98 + 15;
    EXPECT_EQ(window->getRows()[0]->getPositionY(), inner - 45 - 15);
    // The medals end at place 3; from the fourth on the place is a number.
    EXPECT_EQ(atlasText(window->getRows()[3], "ui/font/paihang.png"), "4");
    EXPECT_FALSE(hasFrame(window->getRows()[3], "ui/PaiHang/01.png"));
    // None of the six is 5001, so the player has no place in this list.
    EXPECT_EQ(rankingText("img_bg/txt_2"), "No place");

    // An empty ranking arriving while the window is open must remove the old rows and bring up the
    // note that nobody is ranked.
    ranking({});
    EXPECT_TRUE(window->getRows().empty());
    EXPECT_TRUE(s.find(WindowId::PaiHang, "img_bg/txt_nobody")->isVisible());

    s.h.touch().tap(s.find(WindowId::PaiHang, "img_bg/btn_close"));
    EXPECT_FALSE(s.windows->isOpen(WindowId::PaiHang));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    // Sent after the close: the rows stay empty, so the closed window no longer reacts to
    // rankings. The test reads the same object as before, which relies on closing not destroying
    // it.
    ranking({{"31", 1}});
    EXPECT_TRUE(window->getRows().empty());
}

TEST_F(RankedListTest, OfTwoRewardsThatApplyOnlyTheFirstIsLit) {
    // Rank 3 fits rewards 7 and 8, and step 1 fits 9. Only the first match in the table's order
    // may be lit, so both 8 and 9 stay dark.
    standing(1, 0, 3);
    ASSERT_TRUE(s.windows->open(WindowId::JunXianJiangLi));
    ui::window::pvp::JunXianJiangLi* window = ui::window::pvp::JunXianJiangLi::instance;
    const std::vector<engine::Node*>& rows = window->getRows();
    ASSERT_EQ(rows.size(), 4u);
    std::vector<int> tags, lit;
    for (engine::Node* row : rows) {
        tags.push_back(row->getTag());
        if (row->getChildByName("img_light")->isVisible()) lit.push_back(row->getTag());
    }
    // Each row's tag is its reward's id, which lets the test name the lit row without counting
    // positions.
    EXPECT_EQ(tags, (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(lit, std::vector<int>{7});
    // Four rows from the top of an inner height of 4 x 98 + 15.
    EXPECT_EQ(rows[0]->getPositionY(), 4 * 98 + 15 - 45 - 15);
    // The badge follows the row's position, not the reward's id: the third row has the third medal
    // and the fourth, reward 9, shows a 4.
    EXPECT_TRUE(hasFrame(rows[2], "ui/PaiHang/03.png"));
    EXPECT_EQ(atlasText(rows[3], "ui/font/paihang.png"), "4");
    EXPECT_EQ(atlasText(rows[0], "ui/font/money.png"), "500");
    EXPECT_EQ(atlasText(rows[1], "ui/font/money.png"), "");  // no cash
    bool titled = false;
    for (engine::EngineObject* o : *rows[1]->getChildren())
        if (auto* title = dynamic_cast<engine::Text*>(o))
            titled = title->getStringValue() == "Silver band";
    EXPECT_TRUE(titled);

    // The plate pops in; the close shrinks it away, then the window closes.
    EXPECT_FLOAT_EQ(s.find(WindowId::JunXianJiangLi, "img_bg")->getScale(), 0.01f);
    s.h.advance(0.5);
    EXPECT_FLOAT_EQ(s.find(WindowId::JunXianJiangLi, "img_bg")->getScale(), 1.0f);
    s.h.touch().tap(s.find(WindowId::JunXianJiangLi, "img_bg/btn_close"));
    // The tap only starts the shrinking; the window has to stay open until that has run, or the
    // animation would not be seen.
    EXPECT_TRUE(s.windows->isOpen(WindowId::JunXianJiangLi));
    s.h.advance(0.2);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JunXianJiangLi));

    // Reopened on step 1 without a rank: the step's row.
    standing(1, 0, 0);
    // Opening again rebuilds the rows in the same window object. That is why the reference taken
    // at the start can be read below and shows the new rows.
    ASSERT_TRUE(s.windows->open(WindowId::JunXianJiangLi));
    lit.clear();
    for (engine::Node* row : rows)
        if (row->getChildByName("img_light")->isVisible()) lit.push_back(row->getTag());
    // Without a rank the rank rows 6, 7 and 8 can't apply, so the row for step 1 is now the first
    // match.
    EXPECT_EQ(lit, std::vector<int>{9});
}

}  // namespace
