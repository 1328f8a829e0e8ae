// The general lottery (8) on its layout, connected over loopback to the
// scripted game server: the choice state over the lottery data, the wallet,
// the level and the tutorial; the countdowns and their end; the single draw
// (deal, pick, shake, answer, reveal, again); the ten draw (confirmation,
// deal in two rows, staged reveal, again); answers that do not belong to
// the draw in progress or are damaged; the exits and the help.
#include "ui/window/jiangjun/chou_jiang.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../../controls/controls_fixture.h"
#include "../guide_tables.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/general/general_manager.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/controls/general_card.h"
#include "utils/config/config_manager.h"

namespace {

using game::general::GeneralManager;
using ui::WindowId;
using ui::controls::GeneralCard;
using ui::window::jiangjun::ChouJiang;
using State = ChouJiang::State;
namespace proto = net::protocol::game;

using Help = test_support::RecordingWindow<WindowId::JieMianJieShao, const char*,
                                           engine::EngineObject*, engine::VoidHandler>;

// These type numbers go out with a draw and come back in its answer. An answer of another type
// than the pending draw is ignored.
constexpr int kSilverFree = GeneralManager::LOTTERY_SILVER_FREE;
constexpr int kSilver = GeneralManager::LOTTERY_SILVER;
constexpr int kGold = GeneralManager::LOTTERY_GOLD;
constexpr int kSilverTen = GeneralManager::LOTTERY_SILVER_TEN;
constexpr int kGoldTen = GeneralManager::LOTTERY_GOLD_TEN;

// A frame of 1/60 s: the deal of four cards ends after 0.21 s of delay and
// 0.25 s of moves.
constexpr double kSingleDeal = 0.5;
// The sum is 1.28 s. The margin means that with the answer already there, the reveal has begun
// when this time is over.
constexpr double kTenDeal = 1.4;  // 0.12 x 9 + 0.2

// The entries of an answer stand in card order: entry k is shown on card k, and the answer's index
// points to the drawn one.
struct Entry {
    const char* id;  // record id text
    int generalId;   // a general's or a tool's configuration id
    int level;       // 2 and above: a tool
};

// The countdowns in the tests follow from these values: a free silver draw comes 10 min = 600 s
// after the last one, up to five times, and a free gold draw after 2 days = 172800 s. The single
// gold draw unlocks at level 8.
std::string lotteryIni() {
    return "GENERAL_SILVER_COST=100\nGENERAL_GOLD_COST=30\nGENERAL_SILVER_TEN_COST=900\n"
           "GENERAL_GOLD_TEN_COST=270\nGENERAL_SILVER_MAX_TIMES=5\n"
           "GENERAL_SILVER_REFRESH_MINS=10\nGENERAL_GOLD_REFRESH_DAYS=2\n"
           "GeneralLotteryGoldUnlock=8\nGENERAL_FREE_MAX_EXPERIENCE=1000\n"
           "GENERAL_SILVER_EXPERIENCE=10\nGENERAL_GOLD_EXPERIENCE=20\n"
           "GuideCfg=tables/Guide.txt\n";
}

// SetUp leaves a connected player who can pay for draws but has no free one. Tests change that by
// sending server messages through player() and lottery(), and read the client's own messages back
// through draws().
class ChouJiangTest : public controls_test::ControlsFixture {
protected:
    ChouJiangTest() : ControlsFixture(texts()) {}

    // The "_" in the unlock text is filled with the level, so the toast reads "Unlocks at level
    // 8". The four short unit texts build the countdowns, such as "8m 20s".
    static std::vector<std::pair<std::string, std::string>> texts() {
        auto list = controls_test::controlTexts();
        list.insert(list.end(), {{"CanLotteryFree", "Free now"},
                                 {"FreeCountMax", "No free draws left"},
                                 {"PleaseTouchGeneralCard", "Pick a card"},
                                 {"PleaseTouchRoot", "Touch to go back"},
                                 {"OnceAgain", "Once more"},
                                 {"TenTimeAgain", "Ten more"},
                                 {"FunctionUnable_1", "Unlocks at level _"},
                                 {"Day", "d"},
                                 {"Hour", "h"},
                                 {"Min", "m"},
                                 {"Sec", "s"}});
        return list;
    }

    // The guide table has to be among the assets, under the path named in the ini, before
    // loadGuideCfg() reads it. The server time is taken after connecting, because the lottery
    // times are compared with the server's clock.
    void SetUp() override {
        Help::reset();
        ui::WindowManager::registerWindow<Help>();
        Help::onPostArgs = [this](const char* key, engine::EngineObject*, engine::VoidHandler) {
            helpKeys.push_back(key);
        };
        // Step 1 waits on the lottery's pick, step 2 on the main panel.
        s.assets.data["tables/Guide.txt"] = test_support::guideTableText(
            {{.id = 1, .type = 0, .next = 2, .window = 8, .button = ChouJiang::kGuideCard},
             {.id = 2, .type = 0, .window = 13}});
        ASSERT_NO_FATAL_FAILURE(open(controls_test::controlTables(), lotteryIni()));
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadGuideCfg());
        controls_test::Toast::onPostArgs = [this](const char* text, bool) {
            toasts.push_back(text);
        };
        ASSERT_NO_FATAL_FAILURE(connect());
        now = game().getServerTime();
        ASSERT_NO_FATAL_FAILURE(player(10, 1000, 500));
        // Nothing free: five free silver draws used, gold drawn free just now.
        ASSERT_NO_FATAL_FAILURE(lottery(5, now, now));
    }

    // Replaces the level and both wallets together, so a test that changes one has to pass the
    // other two as well.
    void player(int level, int coin, int cash) {
        proto::OnPlayerData m;
        m.player->level = level;
        m.player->coin = coin;
        m.player->cash = cash;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    // Both times are those of the last free draw, in seconds of server time, and travel as text. A
    // time of t - 601 therefore means that the silver wait of 600 s is over.
    void lottery(int silverUsed, int64_t silverTime, int64_t goldTime) {
        proto::OnGeneralLotteryData m;
        m.lottery->silverFreeTimes = silverUsed;
        m.lottery->silverFreeTime = std::to_string(silverTime);
        m.lottery->goldFreeTime = std::to_string(goldTime);
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    // A result of 0 is success. With another result the window takes no reply and the fatal error
    // opens.
    void answer(int type, int index, const std::vector<Entry>& entries, int result = 0) {
        proto::OnGeneralLottery m;
        m.result = result;
        m.lotteryType = type;
        m.index = index;
        for (const Entry& e : entries) {
            auto g = net::protocol::makeRecord<proto::GeneralData>();
            g->id = e.id;
            g->generalId = e.generalId;
            g->level = e.level;
            m.generals.push_back(g);
        }
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    // The draws the server decoded: (type, card).
    std::vector<std::pair<int, int>> draws() {
        // The list comes from what arrived at the server, in the order of sending, and is never
        // emptied: a later check sees the earlier draws too.
        std::vector<std::pair<int, int>> list;
        for (const auto& m : received<proto::SendGeneralLottery>())
            list.emplace_back(m->lotteryType, m->card);
        return list;
    }

    // The instance is read after opening. It stays usable after the window closes, so an open
    // window has to be checked through the window manager.
    ChouJiang* openWindow() {
        EXPECT_TRUE(s.windows->open(WindowId::ChouJiang));
        return ChouJiang::instance;
    }
    ChouJiang* window() { return ChouJiang::instance; }
    static GeneralManager& generals() { return *GeneralManager::getInstance(); }
    engine::Widget* find(const std::string& path) { return s.find(WindowId::ChouJiang, path); }
    std::string text(const std::string& path) {
        return static_cast<engine::Text*>(find(path))->getStringValue();
    }
    bool shown(const std::string& path) { return find(path)->isVisible(); }
    void tap(const std::string& path) { s.h.touch().tap(find(path)); }
    void tapSilver() { tap("img_bg_choose1/img_moneyBg"); }
    void tapGold() { tap("img_bg_choose2/img_moneyBg"); }
    // The point has to miss the dealt cards, centred at y 360: while a pick is awaited, a touch on
    // a card would be a pick and not a way back.
    void tapPanel() { s.h.touch().tapAt({640, 600}); }
    GeneralCard* card(int k) { return window()->singleCard(k); }
    GeneralCard* ten(int k) { return window()->tenCard(k); }
    void pick(int k) { s.h.touch().tap(card(k)); }
    // Face up: the back hidden.
    static bool faceUp(GeneralCard* c) {
        return !c->getRoot()->getChildByName("img_default")->isVisible();
    }

    // A paid single silver draw dealt and picked at `k`.
    void dealAndPick(int k) {
        // Needs an open window and 100 coins. The pick pays and sends, so afterwards the coins are
        // gone and one draw is pending, with the card shaking until answer() delivers a matching
        // answer.
        tapSilver();
        s.h.advance(kSingleDeal);
        ASSERT_EQ(window()->getState(), State::PickWait);
        pick(k);
        ASSERT_EQ(window()->getState(), State::Picked);
    }

    // Taken once in SetUp. Tests that need a countdown exact to the second ask for the server time
    // again, since the clock has moved on.
    int64_t now = 0;
    std::vector<std::string> toasts;
    std::vector<std::string> helpKeys;
};

// ---- the choice state ----

struct ChoiceCase {
    // The expected values of one row of the choice test. The prices have no field, because a price
    // shows exactly when the free sign does not.
    const char* what;
    int silverUsed;
    int64_t silverAgo, goldAgo;  // seconds since the last free draw
    // Silver: free sign, price, countdown, free text (empty: hidden).
    bool silverFree;
    const char* silverCountdown;  // after one second; null: hidden
    const char* silverText;
    // Gold: free sign, countdown after one second.
    bool goldFree;
    const char* goldCountdown;
};

TEST_F(ChouJiangTest, TheChoiceStateShowsFreeDrawsPricesAndCountdowns) {
    // The countdowns are read one second after opening. Silver 99 s ago leaves 600 - 99 - 1 = 500
    // s, "8m 20s"; 540 s ago leaves 59 s. Gold just drawn leaves 172799 s, "1d 23h 59m 59s";
    // 172000 s ago leaves 799 s, "13m 19s". At 601 s and 172801 s the wait is over. With five
    // silver draws used, an elapsed wait gives neither a free draw nor a countdown.
    const ChoiceCase cases[] = {
        {"silver free", 0, 601, 0, true, nullptr, "Free now", false, "1d 23h 59m 59s"},
        {"every free draw used", 5, 601, 0, false, nullptr, "No free draws left", false,
         "1d 23h 59m 59s"},
        {"waiting", 2, 99, 172801, false, "8m 20s", nullptr, true, nullptr},
        {"a minute short", 4, 540, 172000, false, "59s", nullptr, false, "13m 19s"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing first makes the next opening build its state from this row's data. The ages are
        // counted from a fresh server time, because the row before has used up a second.
        s.windows->close(WindowId::ChouJiang);
        const int64_t t = game().getServerTime();
        ASSERT_NO_FATAL_FAILURE(lottery(c.silverUsed, t - c.silverAgo, t - c.goldAgo));
        openWindow();
        EXPECT_EQ(window()->getState(), State::Choice);
        EXPECT_TRUE(window()->isReady());
        EXPECT_EQ(text("img_bg_choose1/txt_count"), std::to_string(c.silverUsed) + "/5");
        EXPECT_EQ(shown("img_bg_choose1/img_moneyBg/img_free"), c.silverFree);
        EXPECT_EQ(shown("img_bg_choose1/img_moneyBg/img_cost"), !c.silverFree);
        if (!c.silverFree) {
            EXPECT_EQ(text("img_bg_choose1/img_moneyBg/img_cost/txt_cash"), "100");
        }
        EXPECT_EQ(shown("img_bg_choose1/txt_desfree"), c.silverText != nullptr);
        if (c.silverText) {
            EXPECT_EQ(text("img_bg_choose1/txt_desfree"), c.silverText);
        }
        EXPECT_EQ(shown("img_bg_choose2/img_moneyBg/img_free"), c.goldFree);
        EXPECT_EQ(shown("img_bg_choose2/txt_desfree"), c.goldFree);
        EXPECT_EQ(shown("img_bg_choose2/img_moneyBg/img_cost"), !c.goldFree);
        if (!c.goldFree) {
            EXPECT_EQ(text("img_bg_choose2/img_moneyBg/img_cost/txt_cash"), "30");
        }
        // The text (free once every two days) is the same whether the label is shown or hidden, so
        // this check stands outside the conditions.
        EXPECT_EQ(text("img_bg_choose2/txt_desfree"), "每两天免费一次");
        s.h.advance(1.0);
        EXPECT_EQ(shown("img_bg_choose1/txt_lastTime"), c.silverCountdown != nullptr);
        if (c.silverCountdown) {
            EXPECT_EQ(text("img_bg_choose1/txt_lastTime"), c.silverCountdown);
        }
        EXPECT_EQ(shown("img_bg_choose2/txt_lastTime"), c.goldCountdown != nullptr);
        if (c.goldCountdown) {
            EXPECT_EQ(text("img_bg_choose2/txt_lastTime"), c.goldCountdown);
        }
        EXPECT_FALSE(shown("panel_cards"));
        EXPECT_FALSE(shown("panel_ten"));
    }
}

TEST_F(ChouJiangTest, TheWalletAndThePanelsScaleShow) {
    openWindow();
    EXPECT_EQ(text("img_right/txt_coinNum"), "1000");
    EXPECT_EQ(text("img_right/txt_cashNum"), "500");
    EXPECT_EQ(find("img_right/txt_coinNum")->getColor(), (engine::Color3{183, 200, 183}));
    EXPECT_EQ(find("img_right/txt_cashNum")->getColor(), (engine::Color3{251, 218, 138}));
    EXPECT_FLOAT_EQ(find("img_bg_choose1")->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(find("img_bg_choose2")->getScale(), 0.8f);
}

TEST_F(ChouJiangTest, ThePanelsFloatUnlessATutorialStepWaitsHereAndRepeatWithOneSeed) {
    // Closing comes first so that both traces start from a new opening, and the seed is set before
    // it so that both runs draw the same random numbers. The 40 steps of 0.5 s cover 20 s of
    // floating.
    auto trace = [&] {
        s.windows->close(WindowId::ChouJiang);
        s.h.seedRandom(11);
        openWindow();
        std::vector<engine::Point> points;
        for (int i = 0; i < 40; ++i) {
            s.h.advance(0.5);
            // Two points are stored per step, so even indexes belong to the left panel, resting at
            // x 380, and odd ones to the right panel, resting at x 900. The checks below rely on
            // this order.
            points.push_back(find("img_bg_choose1")->getPosition());
            points.push_back(find("img_bg_choose2")->getPosition());
        }
        return points;
    };
    const std::vector<engine::Point> first = trace();
    const std::vector<engine::Point> second = trace();
    ASSERT_EQ(first.size(), second.size());
    bool moved = false;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_FLOAT_EQ(first[i].x, second[i].x) << i;
        EXPECT_FLOAT_EQ(first[i].y, second[i].y) << i;
        moved = moved || first[i].x != (i % 2 ? 900 : 380) || first[i].y != 340;
    }
    // Without this check two traces of panels that never move would also be equal.
    EXPECT_TRUE(moved);

    // Step 1 of the guide table waits on window 8, this one. The panels then stand exactly at
    // their resting places for the whole trace.
    game().setGuide(1);
    const std::vector<engine::Point> still = trace();
    for (size_t i = 0; i < still.size(); ++i) {
        EXPECT_FLOAT_EQ(still[i].x, i % 2 ? 900 : 380) << i;
        EXPECT_FLOAT_EQ(still[i].y, 340) << i;
    }
}

TEST_F(ChouJiangTest, ACountdownReachingItsEndRebuildsTheChoiceStateAlsoWithCardsShown) {
    // Two seconds to the next free silver draw: the cards of a paid draw go.
    ASSERT_NO_FATAL_FAILURE(lottery(2, game().getServerTime() - 598, now));
    openWindow();
    // Two of five free draws are used but the wait is not over, so the touch starts a paid draw
    // and not a free one.
    tapSilver();
    EXPECT_EQ(window()->getLotteryType(), kSilver);
    s.h.advance(kSingleDeal);
    ASSERT_EQ(window()->getState(), State::PickWait);
    // The deal's 0.5 s and these 2.6 s pass the 2 s that were left. The state falls back to the
    // choice while a pick is awaited; since the pick is what pays and sends, nothing has to be
    // undone.
    s.h.advance(2.6);
    EXPECT_EQ(window()->getState(), State::Choice);
    EXPECT_FALSE(shown("panel_cards"));
    EXPECT_TRUE(shown("img_bg_choose1/img_moneyBg/img_free"));

    // The gold countdown ends during a ten draw's reveal.
    ASSERT_NO_FATAL_FAILURE(lottery(5, now, game().getServerTime() - 172798));
    // The window is opened anew on the new times: 172798 of 172800 s have passed, which leaves 2 s
    // for gold. The silver ten draw costs 900 of the 1000 coins.
    s.windows->close(WindowId::ChouJiang);
    openWindow();
    tap("img_bg_choose1/btn_silver_ten");
    tap("panel_ten/bg/btn_ok");
    ASSERT_EQ(window()->getState(), State::TenDeal);
    s.h.advance(kTenDeal);
    EXPECT_TRUE(shown("panel_cards"));
    // After 1.4 s the gold countdown was still running and the cards were up. These 1.7 s take it
    // past its end, and the choice state returns in the middle of the ten draw.
    s.h.advance(1.7);
    EXPECT_EQ(window()->getState(), State::Choice);
    EXPECT_FALSE(shown("panel_cards"));
    EXPECT_TRUE(shown("img_bg_choose2/img_moneyBg/img_free"));
}

// ---- the single draw ----

TEST_F(ChouJiangTest, ASingleDrawDealsWithoutSendingThePickSendsAndTheDrawnGeneralTakesThePick) {
    // No free draw is used and 601 s have passed, one more than the wait, so the touch starts the
    // free type.
    ASSERT_NO_FATAL_FAILURE(lottery(0, game().getServerTime() - 601, now));
    openWindow();
    tapSilver();
    EXPECT_EQ(window()->getLotteryType(), kSilverFree);
    EXPECT_EQ(window()->getState(), State::SingleDeal);
    EXPECT_TRUE(shown("panel_cards"));
    // The cards start high above their row at y 1200 and come down to y 360.
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(card(k)->getPositionY(), 1200) << k;
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_10.mp3");
    s.h.advance(kSingleDeal);
    for (int k = 0; k < 4; ++k) {
        // The four places are x 200, 480, 760 and 1040. The swap of cards further down is read
        // from these numbers.
        EXPECT_FLOAT_EQ(card(k)->getPositionX(), 200.0f + 280.0f * k) << k;
        EXPECT_FLOAT_EQ(card(k)->getPositionY(), 360) << k;
        EXPECT_FALSE(faceUp(card(k))) << k;
    }
    EXPECT_TRUE(window()->isCardsTouchable());
    EXPECT_TRUE(window()->isPanelTouchable());
    EXPECT_EQ(text("panel_cards/txt_des"), "Pick a card");
    EXPECT_FLOAT_EQ(find("panel_cards/txt_des")->getPositionX(), 640);
    EXPECT_FLOAT_EQ(find("panel_cards/txt_des")->getPositionY(), 127);
    // Up to here the draw exists in the window alone. A player may still go back without having
    // used the free draw.
    EXPECT_TRUE(draws().empty());

    pick(2);
    // The card number sent counts from 0. The client raises its own count of free draws at once,
    // without waiting for the answer, and the exits and the panel are blocked until the draw is
    // through.
    EXPECT_EQ(draws(), (std::vector<std::pair<int, int>>{{kSilverFree, 2}}));
    EXPECT_EQ(generals().getLotteryData()->silverFreeTimes, 1);
    EXPECT_FALSE(window()->isReady());
    EXPECT_FALSE(window()->isPanelTouchable());
    // Within 0.3 s the picked card has grown to 1.5 and reached the middle, (640, 360). The shake
    // then goes on from there for as long as no answer has come.
    s.h.advance(0.3);
    EXPECT_FLOAT_EQ(card(2)->getScale(), 1.5f);
    EXPECT_EQ(card(2)->getPosition(), (engine::Point{640, 360}));
    s.h.advance(0.1);  // shaking
    EXPECT_EQ(card(2)->getPosition(), (engine::Point{635, 355}));
    s.h.advance(0.3);  // one shake is 0.4 s and ends where it began
    EXPECT_EQ(card(2)->getPosition(), (engine::Point{640, 360}));
    EXPECT_EQ(window()->getState(), State::Picked);

    // The server drew card 0: general 2; the picked place held a tool.
    ASSERT_NO_FATAL_FAILURE(
        answer(kSilverFree, 0, {{"77", 2, 1}, {"78", 1, 1}, {"79", 11, 2}, {"80", 1, 1}}));
    EXPECT_TRUE(window()->hasReply());
    // Record id 77 and index 0 are the drawn entry's, although card 2 was picked. The two differ
    // so that the swap can be seen.
    EXPECT_EQ(window()->getDrawnId(), 77u);
    EXPECT_EQ(window()->getDrawnIndex(), 0);
    // The reveal does not cut into a shake: it waits for the end of the current one, at most 0.4
    // s, so that the card starts from the exact middle.
    s.h.advance(0.45);  // the shake under way ends, the reveal starts
    EXPECT_EQ(window()->getState(), State::Revealing);
    // The cards trade places and not contents. Drawn card 0 takes the middle, picked card 2 goes
    // to card 0's place at x 200, and card 0 later goes home to the pick's place, x = 200 + 280 x
    // 2 = 760. Card k still shows entry k, so the player sees the drawn general where the touch
    // was.
    EXPECT_EQ(card(0)->getPosition(), (engine::Point{640, 360}));
    EXPECT_EQ(card(2)->getPosition(), (engine::Point{200, 360}));
    EXPECT_TRUE(faceUp(card(0)));
    EXPECT_EQ(card(0)->getConfigId(), 2);
    EXPECT_TRUE(card(0)->isNew());
    s.h.advance(1.0);  // 0.8 s, then home in 0.1 s
    EXPECT_EQ(card(0)->getPosition(), (engine::Point{760, 360}));
    EXPECT_FLOAT_EQ(card(0)->getScale(), 1.0f);
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_11.mp3");
    // The picked card is still face down at this point: the drawn general is shown first, the
    // other three open together later.
    EXPECT_FALSE(faceUp(card(2)));
    s.h.advance(1.5);  // 2.2 s after the reveal, the others open
    for (int k : {1, 2, 3}) EXPECT_TRUE(faceUp(card(k))) << k;
    EXPECT_TRUE(card(2)->isFromTool());
    EXPECT_EQ(card(2)->getConfigId(), 11);
    EXPECT_FALSE(card(1)->isNew());
    EXPECT_EQ(window()->getState(), State::Revealed);
    EXPECT_EQ(text("panel_cards/txt_des"), "Touch to go back");
    // A free draw: only the panel leads back.
    EXPECT_FALSE(shown("panel_cards/btn_again"));
    tapPanel();
    EXPECT_EQ(window()->getState(), State::Choice);
    EXPECT_FALSE(shown("panel_cards"));
    // Going back sends nothing: the one draw is that of the pick.
    EXPECT_EQ(draws().size(), 1u);
}

TEST_F(ChouJiangTest, APaidSingleDrawOffersAgainWhichDealsAnewAndTheNextPickPaysAgain) {
    openWindow();
    ASSERT_NO_FATAL_FAILURE(dealAndPick(1));
    // The price of 100 is taken at the pick, before the server has answered.
    EXPECT_EQ(game().getCoin(), 900u);
    ASSERT_NO_FATAL_FAILURE(answer(kSilver, 1, {{"81", 1, 1}, {"82", 2, 1}, {"83", 1, 1}}));
    s.h.advance(4.0);
    EXPECT_EQ(window()->getState(), State::Revealed);
    // The drawn card was the pick: it stays in place.
    EXPECT_EQ(card(1)->getPosition(), (engine::Point{480, 360}));
    EXPECT_EQ(card(1)->getConfigId(), 2);
    // Three entries for four cards: the fourth stays face down.
    EXPECT_FALSE(faceUp(card(3)));
    ASSERT_TRUE(shown("panel_cards/btn_again"));
    EXPECT_EQ(text("panel_cards/btn_again/txt_again"), "Once more");
    EXPECT_FLOAT_EQ(find("panel_cards/btn_again")->getPositionX(), 640);

    tap("panel_cards/btn_again");
    // The new deal has to undo what the last reveal left behind: the open faces, the grown scale
    // and the button itself.
    EXPECT_FALSE(shown("panel_cards/btn_again"));
    EXPECT_EQ(window()->getState(), State::SingleDeal);
    s.h.advance(0.6);
    EXPECT_EQ(window()->getState(), State::PickWait);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(faceUp(card(k))) << k;
        EXPECT_FLOAT_EQ(card(k)->getScale(), 1.0f) << k;
    }
    // The button deals but neither sends nor pays. The second draw and the second 100 coins come
    // with the next pick.
    EXPECT_EQ(draws().size(), 1u);
    pick(3);
    EXPECT_EQ(draws(), (std::vector<std::pair<int, int>>{{kSilver, 1}, {kSilver, 3}}));
    EXPECT_EQ(game().getCoin(), 800u);
}

TEST_F(ChouJiangTest, ADrawThatCannotBeTakenToastsAndStaysInTheChoiceState) {
    // Gold below its unlock level: the gate's toast, no deal.
    ASSERT_NO_FATAL_FAILURE(player(7, 1000, 500));
    openWindow();
    tapGold();
    EXPECT_EQ(toasts, std::vector<std::string>{"Unlocks at level 8"});
    EXPECT_EQ(window()->getState(), State::Choice);
    EXPECT_FALSE(shown("panel_cards"));

    // Nothing pays for the silver or the gold draw.
    ASSERT_NO_FATAL_FAILURE(player(8, 99, 29));
    toasts.clear();
    tapSilver();
    tapGold();
    EXPECT_EQ(toasts, (std::vector<std::string>{"Not enough", "Not enough"}));
    EXPECT_EQ(window()->getState(), State::Choice);
    EXPECT_FALSE(shown("panel_cards"));

    // The gold draw at its level pays cash at the pick.
    ASSERT_NO_FATAL_FAILURE(player(8, 99, 30));
    // Cash equal to the price is enough to deal, and the deal takes none of it.
    tapGold();
    EXPECT_EQ(window()->getLotteryType(), kGold);
    s.h.advance(kSingleDeal);
    // The wallet empties before the pick: refused, back to the choice.
    game().subMoney(MoneyType::Cash, 1);
    toasts.clear();
    pick(0);
    EXPECT_EQ(toasts, std::vector<std::string>{"Not enough"});
    EXPECT_EQ(window()->getState(), State::Choice);
    EXPECT_TRUE(draws().empty());
}

// ---- the ten draw ----

TEST_F(ChouJiangTest, ATenDrawConfirmsPaysSendsOnceDealsTwoRowsAndRevealsOneByOne) {
    // A ten draw is paid and sent at the confirmation and has no pick. The confirmation panel
    // serves both kinds, so the price, the word and the icon have to be set again for each.
    openWindow();
    tap("img_bg_choose2/btn_gold_ten");
    EXPECT_EQ(window()->getState(), State::TenConfirm);
    EXPECT_TRUE(shown("panel_ten"));
    EXPECT_EQ(text("panel_ten/bg/txt_money"), "270");
    EXPECT_EQ(find("panel_ten/bg/txt_money")->getColor(), (engine::Color3{251, 218, 138}));
    EXPECT_TRUE(shown("panel_ten/bg/txt_gold"));
    EXPECT_FALSE(shown("panel_ten/bg/txt_silver"));
    EXPECT_EQ(static_cast<engine::ImageView*>(find("panel_ten/bg/icon"))->getTextureName(),
              "ui/common/aa_0002.png");
    tap("panel_ten/bg/btn_cancel");
    EXPECT_FALSE(shown("panel_ten"));
    // Cancelling leaves no trace: the silver ten draw that follows is the first one sent.
    EXPECT_TRUE(draws().empty());

    tap("img_bg_choose1/btn_silver_ten");
    EXPECT_EQ(text("panel_ten/bg/txt_money"), "900");
    EXPECT_TRUE(shown("panel_ten/bg/txt_silver"));
    tap("panel_ten/bg/btn_ok");
    EXPECT_EQ(game().getCoin(), 100u);
    // No card is picked in a ten draw; the card number sent is 1.
    EXPECT_EQ(draws(), (std::vector<std::pair<int, int>>{{kSilverTen, 1}}));
    EXPECT_EQ(window()->getState(), State::TenDeal);
    EXPECT_FALSE(shown("panel_ten"));
    // The single draw's cards share the panel, so they are moved out of sight while the ten are
    // dealt.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(card(k)->getPosition(), (engine::Point{-1000, -1000}));

    // The answer comes before the deal ends: the reveal waits for the deal.
    std::vector<Entry> entries;
    // The entries share one record id and alternate between generals 1 and 2. The ten cards are
    // filled by position, so equal ids do not merge.
    for (int k = 0; k < 10; ++k) entries.push_back({"90", k % 2 ? 2 : 1, 1});
    ASSERT_NO_FATAL_FAILURE(answer(kSilverTen, 0, entries));
    // The answer is here but the state stays at the deal. Opening cards that are still moving
    // would mix the two sets of moves.
    EXPECT_EQ(window()->getState(), State::TenDeal);
    s.h.advance(kTenDeal);
    for (int k = 0; k < 10; ++k) {
        // The upper row runs from x 200 to 980 at y 528, the lower from x 300 to 1080 at y 245,
        // with steps of 195. Card 5 starts the lower row at x 300.
        const engine::Point at = k < 5 ? engine::Point{200.0f + 195.0f * k, 528}
                                       : engine::Point{300.0f + 195.0f * (k - 5), 245};
        EXPECT_EQ(ten(k)->getPosition(), at) << k;
        // Card 0 has begun to open.
        if (k > 0) {
            EXPECT_FLOAT_EQ(ten(k)->getScale(), 0.85f) << k;
        }
        EXPECT_TRUE(ten(k)->isNew()) << k;
    }
    EXPECT_EQ(window()->getState(), State::Revealing);
    // The cards open in turn: after 0.3 s the first is open and the third is not yet.
    s.h.advance(0.3);
    EXPECT_TRUE(faceUp(ten(0)));
    EXPECT_FALSE(faceUp(ten(2)));
    s.h.advance(3.0);
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(faceUp(ten(k))) << k;
    EXPECT_EQ(window()->getState(), State::Revealed);
    EXPECT_TRUE(shown("panel_cards/img_give"));
    EXPECT_FLOAT_EQ(find("panel_cards/img_give")->getScale(), 1.0f);
    EXPECT_EQ(text("panel_cards/btn_again/txt_again"), "Ten more");
    // The button and the prompt are the widgets the single draw uses at x 640. They are moved for
    // the ten draw, so each kind of draw has to set its own places.
    EXPECT_FLOAT_EQ(find("panel_cards/btn_again")->getPositionX(), 747);
    EXPECT_EQ(find("panel_cards/txt_des")->getPosition(), (engine::Point{469, 56}));

    // Ten again pays and sends again; this answer comes after the deal.
    ASSERT_NO_FATAL_FAILURE(player(10, 900, 500));
    // Ten again skips the confirmation: the touch itself pays and sends, unlike the single draw's
    // button, which waits for a pick.
    tap("panel_cards/btn_again");
    EXPECT_EQ(game().getCoin(), 0u);
    EXPECT_EQ(draws(), (std::vector<std::pair<int, int>>{{kSilverTen, 1}, {kSilverTen, 1}}));
    s.h.advance(1.0);
    // The other order of events: the cards lie face down with no answer yet, and its arrival
    // starts the reveal directly. The index 3 is accepted here just as 0 was before.
    EXPECT_TRUE(window()->isWaiting());
    EXPECT_FALSE(faceUp(ten(0)));
    ASSERT_NO_FATAL_FAILURE(answer(kSilverTen, 3, entries));
    EXPECT_EQ(window()->getState(), State::Revealing);
    s.h.advance(3.5);
    EXPECT_EQ(window()->getState(), State::Revealed);

    // Ten again that cannot be paid: the toast and the choice state.
    toasts.clear();
    // The refusal leaves the reveal for the choice state instead of keeping the opened cards on
    // the screen.
    tap("panel_cards/btn_again");
    EXPECT_EQ(toasts, std::vector<std::string>{"Not enough"});
    EXPECT_EQ(window()->getState(), State::Choice);
    EXPECT_EQ(draws().size(), 2u);
}

TEST_F(ChouJiangTest, TheGoldTenDrawHasNoLevelGate) {
    // The same level 7 at which the single gold draw is refused. The ten draw goes through and
    // takes 270 of the 500 cash.
    ASSERT_NO_FATAL_FAILURE(player(7, 1000, 500));
    openWindow();
    tap("img_bg_choose2/btn_gold_ten");
    tap("panel_ten/bg/btn_ok");
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(draws(), (std::vector<std::pair<int, int>>{{kGoldTen, 1}}));
    EXPECT_EQ(game().getCash(), 230u);
    EXPECT_EQ(window()->getState(), State::TenDeal);
}

// ---- answers ----

TEST_F(ChouJiangTest, StrayMismatchedAndDamagedAnswersChangeNothing) {
    // An answer counts just when a draw is pending, its type is the same, and its index lies
    // within both the entries and the four cards. Otherwise it is dropped without an error and the
    // draw stays pending.
    openWindow();
    // No draw pending.
    ASSERT_NO_FATAL_FAILURE(answer(kSilver, 0, {{"70", 1, 1}}));
    EXPECT_FALSE(window()->hasReply());
    ASSERT_NO_FATAL_FAILURE(dealAndPick(2));
    // Complete and well formed, so the answers that use these entries fail on their type or index
    // alone.
    const std::vector<Entry> four = {{"71", 1, 1}, {"72", 1, 1}, {"73", 1, 1}, {"74", 1, 1}};
    // Another lottery type; an index outside the entries, outside the cards, negative.
    ASSERT_NO_FATAL_FAILURE(answer(kGold, 2, four));
    // Index 1 with a single entry points past the entries. In the next answer index 4 lies within
    // the five entries but past the four cards.
    ASSERT_NO_FATAL_FAILURE(answer(kSilver, 1, {{"75", 1, 1}}));
    ASSERT_NO_FATAL_FAILURE(
        answer(kSilver, 4, {{"71", 1, 1}, {"72", 1, 1}, {"73", 1, 1}, {"74", 1, 1}, {"76", 1, 1}}));
    ASSERT_NO_FATAL_FAILURE(answer(kSilver, -1, four));
    EXPECT_FALSE(window()->hasReply());
    s.h.advance(2.0);
    // The dropped answers have not used up the draw: the picked card goes on waiting, and the
    // valid answer below is still taken.
    EXPECT_EQ(window()->getState(), State::Picked);
    EXPECT_FALSE(s.windows->isOpen(WindowId::FatalError));

    // The drawn entry's record id is 0: still an answer.
    ASSERT_NO_FATAL_FAILURE(answer(kSilver, 2, {{"71", 1, 1}, {"72", 1, 1}, {"0", 2, 1}}));
    // Whether an answer has come is kept apart from the drawn id. With 0 as a sign for "no answer"
    // this draw would wait for ever.
    EXPECT_TRUE(window()->hasReply());
    EXPECT_EQ(window()->getDrawnId(), 0u);
    // Longer than one shake of 0.4 s, so the reveal has started.
    s.h.advance(0.5);
    EXPECT_EQ(window()->getState(), State::Revealing);
}

TEST_F(ChouJiangTest, AFailedAnswerOpensTheFatalErrorAndNothingElse) {
    openWindow();
    ASSERT_NO_FATAL_FAILURE(dealAndPick(0));
    // Type and index fit the pending draw, so the result 3 alone makes the answer fail.
    ASSERT_NO_FATAL_FAILURE(answer(kSilver, 0, {{"71", 1, 1}}, 3));
    EXPECT_TRUE(s.windows->isOpen(WindowId::FatalError));
    EXPECT_EQ(static_cast<engine::Text*>(s.find(WindowId::FatalError, "img_background/txt_content"))
                  ->getStringValue(),
              "The server connection was lost.");
    EXPECT_FALSE(window()->hasReply());
    EXPECT_FALSE(faceUp(card(0)));
    // The payment stays made.
    EXPECT_EQ(game().getCoin(), 900u);
}

TEST_F(ChouJiangTest, EntriesWithoutTheirRowsStayFaceDown) {
    openWindow();
    // 999 stands for a general at level 1 and 998 for a tool at level 3, both without a
    // configuration row. Their cards stay closed while the neighbours open, and the reveal still
    // runs to its end even though the drawn card is one of them.
    ASSERT_NO_FATAL_FAILURE(dealAndPick(1));
    // The drawn general has no row; a tool without a row beside it.
    ASSERT_NO_FATAL_FAILURE(
        answer(kSilver, 1, {{"71", 1, 1}, {"72", 999, 1}, {"73", 998, 3}, {"74", 12, 2}}));
    s.h.advance(4.0);
    EXPECT_EQ(window()->getState(), State::Revealed);
    EXPECT_TRUE(faceUp(card(0)));
    EXPECT_FALSE(faceUp(card(1)));
    EXPECT_FALSE(faceUp(card(2)));
    EXPECT_TRUE(faceUp(card(3)));
    EXPECT_TRUE(card(3)->isFromTool());
}

// ---- the tutorial, exits and help ----

TEST_F(ChouJiangTest, DuringATutorialStepHereThePanelIgnoresTouchesWhileTheCardsWaitForAPick) {
    // Step 1 waits on the card pick here, so a touch beside the cards must not lead away from it.
    game().setGuide(1);
    openWindow();
    tapSilver();
    s.h.advance(kSingleDeal);
    ASSERT_EQ(window()->getState(), State::PickWait);
    tapPanel();
    EXPECT_EQ(window()->getState(), State::PickWait);
    // Without the step the same touch leads back.
    game().setGuide(2);
    tapPanel();
    EXPECT_EQ(window()->getState(), State::Choice);
}

TEST_F(ChouJiangTest, LeavingOpensTheMainPanelAndThePackageButtonTheGeneralListOverIt) {
    // Both exits close the lottery and bring up the main panel. The package button opens the
    // general list as well.
    openWindow();
    takeEvents();
    tap("btn_exit");
    EXPECT_FALSE(s.windows->isOpen(WindowId::ChouJiang));
    EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");

    openWindow();
    tap("btn_package");
    EXPECT_FALSE(s.windows->isOpen(WindowId::ChouJiang));
    EXPECT_TRUE(s.windows->isOpen(WindowId::MainPanel));
    EXPECT_TRUE(s.windows->isOpen(WindowId::LieBiao));

    // Not ready while a pick waits for its answer: the exits do nothing.
    s.windows->close(WindowId::LieBiao);
    openWindow();
    ASSERT_NO_FATAL_FAILURE(dealAndPick(0));
    // The pick has been paid and its answer is still to come, so the window stays open to receive
    // it.
    tap("btn_exit");
    EXPECT_TRUE(s.windows->isOpen(WindowId::ChouJiang));
}

TEST_F(ChouJiangTest, TheHelpButtonOpensAndClosesTheHelp) {
    // The button opens the help when it is closed and closes it when it is open.
    openWindow();
    tap("btn_msg");
    EXPECT_EQ(helpKeys, std::vector<std::string>{"jiangjunchoujiang"});
    EXPECT_TRUE(s.windows->isOpen(WindowId::JieMianJieShao));
    EXPECT_TRUE(window()->isHelpShown());
    tap("btn_msg");
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));
    // The third touch opens the help once more, so that closing the lottery can show it takes its
    // help along and leaves none on the screen.
    tap("btn_msg");
    s.windows->close(WindowId::ChouJiang);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));
}

}  // namespace
