// The country confirmations: unlock (50) and upgrade (49) against the tank
// manager and the scripted game server; the price and pictures they show,
// the answer they hand their opener once, whichever way they close.
#include "ui/window/guo_jia_jie_suo.h"
#include "ui/window/guo_jia_sheng_ji.h"

#include <gtest/gtest.h>

#include "../controls/controls_fixture.h"

#include <array>
#include <string>
#include <vector>

#include "engine/testkit/counted.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "ui/typed_open.h"

namespace {

namespace proto = net::protocol::game;
using ui::WindowId;
using ui::window::GuoJiaJieSuo;
using ui::window::GuoJiaShengJi;

// The opener; its answers outlive it.
class Opener : public engine::EngineObject, public engine::test::Counted<Opener> {
public:
    // Static, so the answers can still be read after the opener is gone; for the same reason they
    // carry over between tests and SetUp clears them.
    static inline std::vector<int> got;
    // The number of live openers, taken inside the callback. A 1 proves that the window still held
    // its opener at the moment it answered.
    static inline std::vector<long> aliveAt;
    void onResult(int result) {
        got.push_back(result);
        aliveAt.push_back(live());
    }
};

// The level names end at 4, so a country at level 7 finds neither its own name nor the next one,
// and the upgrade test expects two empty strings there.
std::vector<std::pair<std::string, std::string>> texts() {
    auto list = controls_test::controlTexts();
    list.insert(list.end(), {{"TankTreeLevel1", "Recruit"},
                             {"TankTreeLevel2", "Veteran"},
                             {"TankTreeLevel3", "Elite"},
                             {"TankTreeLevel4", "Legend"}});
    return list;
}

// Joins the scripted server to the two confirmations. The tests change the player and the
// countries through server messages, open a window with openFor, tap it, and then read Opener's
// static lists and the requests the server received.
class CountryConfirmTest : public controls_test::ControlsFixture {
protected:
    CountryConfirmTest() : ControlsFixture(texts()) {}

    // The connection has to be up before player() and countries(), because both deliver through
    // the server. Tests start at level 10 with 1000 coins and 1000 cash, holding country 1 at
    // level 1 and nothing else.
    void SetUp() override {
        Opener::got.clear();
        Opener::aliveAt.clear();
        s.h.failOnLeaks();
        // Rows are split by "|" and fields by ";": money type, price, and for the unlock the
        // player level needed. With one country held the first unlock row applies, 100 coins at
        // level 5. The upgrade row follows the country's current level, so level 1 costs 50 coins.
        ASSERT_NO_FATAL_FAILURE(open(controls_test::controlTables(),
                                     "MaxCoin=1000000\nMaxCash=1000000\n"
                                     "UnlockCountryCost=2;100;5|2;200;8\n"
                                     "UpgradeCountryCost=2;50;0|1;80;0|3;90;0\n"));
        ASSERT_NO_FATAL_FAILURE(connect());
        ASSERT_NO_FATAL_FAILURE(player(10, 1000));
        ASSERT_NO_FATAL_FAILURE(countries({1, 0, 0, 0}));
    }
    // An ASSERT here leaves this helper and not the test, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The same goes for countries() and openFor().
    void player(int level, int coin) {
        proto::OnPlayerData m;
        m.player->level = level;
        m.player->coin = coin;
        m.player->cash = 1000;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    // The levels stand in country order and 0 means locked: {1, 0, 0, 0} holds country 1 alone.
    void countries(std::array<int, 4> levels) {
        proto::OnLoadCountryData m;
        m.country->defaultCountry = 1;
        m.country->countryLevel1 = levels[0];
        m.country->countryLevel2 = levels[1];
        m.country->countryLevel3 = levels[2];
        m.country->countryLevel4 = levels[3];
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    // Opens the window for the country with a fresh opener that only the
    // window holds, and lets the panel pop in.
    template <class W>
    void openFor(int country) {
        // The local reference ends with this helper, so a later callback can reach the opener only
        // if the window took a reference of its own.
        engine::Retained<Opener> opener(engine::autoreleased(new Opener));
        ASSERT_TRUE(ui::window::open<W>(country, opener.get(), engine::handler(&Opener::onResult)));
        s.h.advance(0.5);
    }
    engine::Widget* find(WindowId id, const std::string& path) { return s.find(id, path); }
    void tap(WindowId id, const std::string& path) { s.h.touch().tap(find(id, path)); }
    // The answers so far, once the closing has run its course.
    std::vector<int> answers() {
        // The wait also gives a second, unwanted answer time to arrive, so comparing the whole
        // list proves that there was just one.
        s.h.advance(0.3);
        return Opener::got;
    }
    // The cast is unchecked, so the path must lead to an atlas number such as a price. The level
    // names are plain Text widgets and are read with their own cast.
    std::string label(WindowId id, const std::string& path) {
        return static_cast<engine::AtlasText*>(find(id, path))->getStringValue();
    }
};

// Country 3 shows 100, the first row's price, because the price goes by how many countries are
// held and not by which one is chosen.
TEST_F(CountryConfirmTest, UnlockShowsTheNextUnlockPriceAndOkPaysOnceAndReportsToTheOpener) {
    ASSERT_NO_FATAL_FAILURE(openFor<GuoJiaJieSuo>(3));
    EXPECT_EQ(label(WindowId::GuoJiaJieSuo, "bg/btn_ok/txt"), "100");
    EXPECT_EQ(find(WindowId::GuoJiaJieSuo, "bg/btn_ok/txt")->getColor(),
              GuoJiaJieSuo::kPriceColour);
    EXPECT_EQ(static_cast<engine::ImageView*>(find(WindowId::GuoJiaJieSuo, "bg/btn_ok/icon"))
                  ->getTextureName(),
              GuoJiaJieSuo::MONEY_PICTURE);
    EXPECT_FLOAT_EQ(find(WindowId::GuoJiaJieSuo, "bg")->getScale(), 1.0f);

    // Looked up before the first tap, so that the second tap goes to the same button without
    // searching a window that is already closing.
    engine::Widget* ok = find(WindowId::GuoJiaJieSuo, "bg/btn_ok");
    s.h.touch().tap(ok);
    s.h.touch().tap(ok);  // the second release finds it spent
    EXPECT_EQ(answers(), std::vector<int>{1});
    EXPECT_EQ(Opener::aliveAt, std::vector<long>{1});  // held until the callback
    EXPECT_FALSE(s.windows->isOpen(WindowId::GuoJiaJieSuo));
    // 1000 - 100; a second payment would have left 800.
    EXPECT_EQ(game().getCoin(), 900u);
    EXPECT_EQ(received<proto::SendUnlockCountry>().size(), 1u);
    EXPECT_EQ(Opener::live(), 0);
}

// A refusal closes the window like a success does and reaches the opener by the same callback;
// what differs is the code. No coins move and no request goes out.
TEST_F(CountryConfirmTest, UnlockHandsBackTheTankManagersRefusals) {
    struct Case {
        const char* name;
        int level, coin, country;
        int result;
    };
    // Each row breaks one condition: 50 coins against a price of 100, level 4 against the 5
    // required, and country 1, which is already held.
    const Case cases[] = {
        {"money short", 10, 50, 2, -2},
        {"player level low", 4, 1000, 2, -4},
        {"already unlocked", 10, 1000, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opener::got.clear();
        ASSERT_NO_FATAL_FAILURE(player(c.level, c.coin));
        ASSERT_NO_FATAL_FAILURE(openFor<GuoJiaJieSuo>(c.country));
        tap(WindowId::GuoJiaJieSuo, "bg/btn_ok");
        EXPECT_EQ(answers(), std::vector<int>{c.result});
        EXPECT_EQ(game().getCoin(), static_cast<unsigned>(c.coin));
    }
    EXPECT_TRUE(received<proto::SendUnlockCountry>().empty());
}

// Both windows answer -5 when cancelled but differ in how that is done: the unlock takes a tap
// outside its panel, the upgrade needs its cancel button.
TEST_F(CountryConfirmTest, CancellingEitherConfirmationAnswersMinusFiveOnceAndPaysNothing) {
    ASSERT_NO_FATAL_FAILURE(openFor<GuoJiaJieSuo>(2));
    s.h.touch().tapAt({20, 20});  // the shade around the panel
    s.h.touch().tapAt({20, 20});
    EXPECT_EQ(answers(), std::vector<int>{-5});
    EXPECT_FALSE(s.windows->isOpen(WindowId::GuoJiaJieSuo));

    ASSERT_NO_FATAL_FAILURE(openFor<GuoJiaShengJi>(1));
    s.h.touch().tapAt({20, 20});  // the shade does not cancel the upgrade
    EXPECT_TRUE(s.windows->isOpen(WindowId::GuoJiaShengJi));
    tap(WindowId::GuoJiaShengJi, "bg/btn_cancel");
    // The list is not cleared between the two windows, so the first -5 is still in front of the
    // second.
    EXPECT_EQ(answers(), (std::vector<int>{-5, -5}));
    EXPECT_FALSE(s.windows->isOpen(WindowId::GuoJiaShengJi));
    EXPECT_EQ(game().getCoin(), 1000u);
    EXPECT_TRUE(received<proto::SendUnlockCountry>().empty());
    EXPECT_TRUE(received<proto::SendUpgradeCountry>().empty());
    EXPECT_EQ(Opener::live(), 0);
}

TEST_F(CountryConfirmTest, UpgradeShowsThePriceOfTheCurrentLevelCoinPictureOnlyForMoneyTypeTwo) {
    struct Case {
        int level;
        const char* price;
        bool coin;
        const char* now;
        const char* next;
    };
    // Level n takes the n-th price row: level 2 reads "1;80;0" and shows 80. Money types 1 and 3
    // both get the cash picture and colour, and so does the zero cost past the end of the list.
    const Case cases[] = {
        {1, "50", true, "Recruit", "Veteran"},
        {2, "80", false, "Veteran", "Elite"},
        {3, "90", false, "Elite", "Legend"},
        {7, "0", false, "", ""},  // beyond the list: zero cost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_NO_FATAL_FAILURE(countries({c.level, 0, 0, 0}));
        ASSERT_NO_FATAL_FAILURE(openFor<GuoJiaShengJi>(1));
        const WindowId id = WindowId::GuoJiaShengJi;
        auto* money = static_cast<engine::ImageView*>(find(id, "bg/icon_money"));
        EXPECT_EQ(money->getTextureName(),
                  c.coin ? GuoJiaShengJi::COIN_PICTURE : GuoJiaShengJi::CASH_PICTURE);
        EXPECT_EQ(money->getTextureType(), engine::TextureType::Frame);
        EXPECT_EQ(label(id, "bg/txt_cost"), c.price);
        EXPECT_EQ(find(id, "bg/txt_cost")->getColor(),
                  c.coin ? GuoJiaShengJi::kCoinColour : GuoJiaShengJi::kCashColour);
        EXPECT_EQ(static_cast<engine::Text*>(find(id, "bg/txt_level1"))->getStringValue(), c.now);
        EXPECT_EQ(static_cast<engine::Text*>(find(id, "bg/txt_level2"))->getStringValue(), c.next);
        // Cancelling leaves the country as it was, and the wait lets the window close before the
        // next case opens it again.
        tap(id, "bg/btn_cancel");
        s.h.advance(0.3);
    }
}

// One payment of 50 leaves 950 although the button is tapped twice. A locked country is refused
// with -1 by the same button.
TEST_F(CountryConfirmTest, UpgradeOkRaisesTheLevelOnceAndReportsTheResult) {
    ASSERT_NO_FATAL_FAILURE(openFor<GuoJiaShengJi>(1));
    engine::Widget* ok = find(WindowId::GuoJiaShengJi, "bg/btn_ok");
    s.h.touch().tap(ok);
    s.h.touch().tap(ok);
    EXPECT_EQ(answers(), std::vector<int>{1});
    EXPECT_EQ(game().getCoin(), 950u);
    EXPECT_EQ(received<proto::SendUpgradeCountry>().size(), 1u);

    Opener::got.clear();
    ASSERT_NO_FATAL_FAILURE(openFor<GuoJiaShengJi>(2));  // locked
    tap(WindowId::GuoJiaShengJi, "bg/btn_ok");
    EXPECT_EQ(answers(), std::vector<int>{-1});
}

}  // namespace
