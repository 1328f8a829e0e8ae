// The tank unlock confirmation (5) and the unlock announcement (48) on the
// screen fixture, with the tank manager on the scripted game server: what
// they show of the tank, the toasts of each unlock answer, the callback with
// null, and touches held back until the announcement has popped in.
#include "ui/window/jie_suo_cheng_gong.h"
#include "ui/window/tan_ke_jie_suo_que_ren.h"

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
#include "ui/stroke_label.h"
#include "ui/typed_open.h"

namespace {

namespace proto = net::protocol::game;
using ui::WindowId;
using ui::window::JieSuoChengGong;
using ui::window::TanKeJieSuoQueRen;

// Receives the popup's closing callback. The records are static because the tests read them after
// the instance is gone, and SetUp clears them so that nothing carries over from one test to the
// next. aliveAt notes how many Openers lived at the moment of the call, which shows whether the
// popup still held its target then.
class Opener : public engine::EngineObject, public engine::test::Counted<Opener> {
public:
    static inline std::vector<engine::EngineObject*> got;
    static inline std::vector<long> aliveAt;
    void onClosed(engine::EngineObject* object) {
        got.push_back(object);
        aliveAt.push_back(live());
    }
};

// The underscore in "Needs level _" is where the number goes: tank 2002 asks for level 20, so its
// toast reads "Needs level 20".
std::vector<std::pair<std::string, std::string>> texts() {
    auto list = controls_test::controlTexts();
    list.insert(list.end(), {{"tank_a", "Badger"},
                             {"tank_b", "Otter"},
                             {"unlock_a1", "Ready to roll"},
                             {"unlock_a2", "Find it in the tree"},
                             {"Industry_Not_Enouth", "Too little industry"},
                             {"TankJieSuo_CantUnlock", "Not yet"},
                             {"User_Level_Limit", "Needs level _"}});
    return list;
}

// Tank 2001 (country 1, anti-tank, 500 industry), 2002 (artillery, player
// level 20) and 2003 (country 2, tier 1).
controls_test::Tables tables() {
    controls_test::Tables t = controls_test::controlTables();
    // Shared columns come first and more adds those in which a row differs. All three tanks cost
    // 500 industry, so the different refusals below do not come from different prices.
    auto tank = [](const char* id, const char* name, const char* country, const char* type,
                   std::vector<std::pair<std::string, std::string>> more) {
        test_support::TableRow row = {{"id", id},
                                      {"name", name},
                                      {"country", country},
                                      {"type", type},
                                      {"kind", "2"},
                                      {"icon", "ui/icon/tank/2001.png"},
                                      {"unlockCost", "3;500"}};
        row.insert(row.end(), more.begin(), more.end());
        return row;
    };
    // Assigning replaces the whole tank table, so no ids but these three exist in it.
    t["TankCfg"] = {tank("2001", "tank_a", "1", "2",
                         {{"unlockText1", "unlock_a1"}, {"unlockText2", "unlock_a2"}}),
                    tank("2002", "tank_b", "1", "3", {{"needLevel", "20"}}),
                    tank("2003", "tank_b", "2", "1", {{"needPrevious", "1"}})};
    return t;
}

class TankUnlockPopupsTest : public controls_test::ControlsFixture {
protected:
    TankUnlockPopupsTest() : ControlsFixture(texts()) {}

    // The player and country messages go out through server, so they follow connect. Each helper
    // is wrapped because a fatal failure inside it ends just the helper, not SetUp.
    void SetUp() override {
        Opener::got.clear();
        Opener::aliveAt.clear();
        s.h.failOnLeaks();
        ASSERT_NO_FATAL_FAILURE(open(tables(), "MaxIndustry=1000000\n"));
        ASSERT_NO_FATAL_FAILURE(connect());
        ASSERT_NO_FATAL_FAILURE(player(1000));
        proto::OnLoadCountryData m;
        m.country->defaultCountry = 1;
        m.country->countryLevel1 = 1;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    // Sends level 10 along with each new industry value, so a test can change the wallet while the
    // player stays below the level 20 of tank 2002.
    void player(int industry) {
        proto::OnPlayerData m;
        m.player->level = 10;
        m.player->industry = industry;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    // The local Retained lets go on return, so once the autorelease has run it is the popup that
    // must keep the Opener alive until the callback.
    void openConfirm(int tankId) {
        engine::Retained<Opener> opener(engine::autoreleased(new Opener));
        // Qualified, because plain open would find the fixture's own open, which takes the tables.
        ASSERT_TRUE(ui::window::open<TanKeJieSuoQueRen>(tankId, opener.get(),
                                                        engine::handler(&Opener::onClosed)));
        s.h.advance(0.5);
    }
    engine::Widget* find(WindowId id, const std::string& path) { return s.find(id, path); }
};

TEST_F(TankUnlockPopupsTest, ConfirmShowsTheTankAndItsPriceRedWhenTheWalletFallsShort) {
    for (const int industry : {1000, 100}) {
        SCOPED_TRACE(industry);
        // The two rounds lie on either side of the price of 500, and the price colour and the
        // button picture have to change together.
        const bool payable = industry >= 500;
        ASSERT_NO_FATAL_FAILURE(player(industry));
        ASSERT_NO_FATAL_FAILURE(openConfirm(2001));
        const WindowId id = WindowId::TanKeJieSuoQueRen;
        EXPECT_EQ(static_cast<engine::ImageView*>(find(id, "bg/img_tankIcon"))->getTextureName(),
                  "ui/icon/tank/2001.png");
        EXPECT_EQ(
            static_cast<engine::Text*>(find(id, "bg/img_tankIcon/txt_tankName"))->getStringValue(),
            "Badger");
        auto* price = static_cast<engine::BitmapText*>(find(id, "bg/txt_money"));
        EXPECT_EQ(price->getStringValue(), "500");
        EXPECT_EQ(price->getColor(),
                  payable ? TanKeJieSuoQueRen::kPriceColour : TanKeJieSuoQueRen::kShortColour);
        EXPECT_EQ(static_cast<engine::ImageView*>(find(id, "bg/img_moneyIcon"))->getTextureName(),
                  TanKeJieSuoQueRen::MONEY_PICTURE);
        auto* ok = static_cast<engine::Button*>(find(id, "bg/btn_ok"));
        const char* picture =
            payable ? TanKeJieSuoQueRen::OK_PICTURE : TanKeJieSuoQueRen::SHORT_PICTURE;
        EXPECT_EQ(ok->getNormalTexture(), picture);
        EXPECT_EQ(ok->getPressedTexture(), picture);
        // A touch outside the popup closes it, so the next round opens a fresh one with the new
        // wallet.
        s.h.touch().tapAt({20, 20});
        s.h.advance(0.3);
    }
}

TEST_F(TankUnlockPopupsTest, OkToastsEachRefusalOnceAndASentUnlockLeavesThePopupOpen) {
    struct Case {
        const char* name;
        int tank;
        int industry;
        std::vector<std::string> toasts;
        size_t sent;
    };
    // Each refusal has one cause: 2001 is short of industry; 2002 is affordable but wants level 20
    // of a level 10 player; 2003 is affordable and has no level limit, but sits in tier 1 of
    // another country.
    const std::vector<Case> cases = {
        {"industry short", 2001, 100, {"Too little industry"}, 0},
        {"player level low", 2002, 1000, {"Needs level 20"}, 0},
        {"not unlockable", 2003, 1000, {"Not yet"}, 0},
        {"sent", 2001, 1000, {}, 1},
    };
    // Sent messages are counted over the whole test, so a case added after "sent" would expect 1
    // plus its own.
    size_t sentSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(player(c.industry));
        ASSERT_NO_FATAL_FAILURE(openConfirm(c.tank));
        s.takeEvents();
        engine::Widget* ok = find(WindowId::TanKeJieSuoQueRen, "bg/btn_ok");
        s.h.touch().tap(ok);
        s.h.touch().tap(ok);  // spent until the next opening
        s.h.advance(0.3);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_TRUE(s.windows->isOpen(WindowId::TanKeJieSuoQueRen));
        EXPECT_FLOAT_EQ(ok->getScale(), 1.0f);
        sentSoFar += c.sent;
        EXPECT_EQ(received<proto::SendUnlockTank>().size(), sentSoFar);
        // A sent unlock takes the price off the wallet, 1000 - 500 = 500, and a refusal leaves it
        // as it was.
        EXPECT_EQ(game().getIndustry(), c.sent ? 500u : static_cast<unsigned>(c.industry));
        s.h.touch().tapAt({20, 20});
        s.h.advance(0.3);
    }
}

TEST_F(TankUnlockPopupsTest, ClosingTheConfirmCallsTheOpenerOnceWithNull) {
    ASSERT_NO_FATAL_FAILURE(openConfirm(2001));
    s.h.touch().tapAt({20, 20});
    // A second touch at the same place must not bring a second callback.
    s.h.touch().tapAt({20, 20});
    s.h.advance(0.3);
    EXPECT_FALSE(s.windows->isOpen(WindowId::TanKeJieSuoQueRen));
    EXPECT_EQ(Opener::got, std::vector<engine::EngineObject*>{nullptr});
    // One Opener lived during the call and none afterwards, so the popup lets go of its target
    // after the callback and not before it.
    EXPECT_EQ(Opener::aliveAt, std::vector<long>{1});
    EXPECT_EQ(Opener::live(), 0);

    // closed by its opener after a sent unlock: the same single call
    ASSERT_NO_FATAL_FAILURE(openConfirm(2001));
    s.h.touch().tap(find(WindowId::TanKeJieSuoQueRen, "bg/btn_ok"));
    s.windows->close(WindowId::TanKeJieSuoQueRen);
    s.h.advance(0.3);
    // One call from each half of the test: neither the tap on the button nor the unlock it sent
    // added a call of its own.
    EXPECT_EQ(Opener::got.size(), 2u);
    EXPECT_EQ(Opener::live(), 0);
}

TEST_F(TankUnlockPopupsTest, AnnouncementShowsTheTankAndIgnoresTouchesUntilItHasPoppedIn) {
    ASSERT_TRUE(ui::window::open<JieSuoChengGong>(2001));
    const WindowId id = WindowId::JieSuoChengGong;
    EXPECT_EQ(static_cast<engine::ImageView*>(find(id, "bg/tank_icon"))->getTextureName(),
              "ui/icon/tank/2001.png");
    EXPECT_EQ(static_cast<engine::ImageView*>(find(id, "bg/tank_icon/img_sicon"))->getTextureName(),
              "ui/icon/tankIcon/B_0002.png");
    auto* name = static_cast<engine::Text*>(find(id, "bg/tank_icon/txt_name"));
    EXPECT_EQ(name->getStringValue(), "Badger");
    // The hidden label still holds the text read above, while the stroke of width 2 belongs to the
    // outline that is looked up through it.
    EXPECT_FALSE(name->isVisible());
    ASSERT_NE(StrokeLabel::outlineOf(name), nullptr);
    EXPECT_FLOAT_EQ(StrokeLabel::outlineOf(name)->getStrokeWidth(), 2.0f);
    EXPECT_EQ(static_cast<engine::Text*>(find(id, "bg/txt1"))->getStringValue(), "Ready to roll");
    EXPECT_EQ(static_cast<engine::Text*>(find(id, "bg/txt2"))->getStringValue(),
              "Find it in the tree");

    s.h.advance(0.5);  // the pop-in takes 0.6 s
    // At 0.5 s neither way of closing may work. At 0.5 + 0.2 = 0.7 s the pop-in is over and the
    // button closes the window; the second opening below tries the touch outside after the same
    // wait.
    s.h.touch().tapAt({20, 20});
    s.h.touch().tap(find(id, "bg/btn_ok"));
    EXPECT_TRUE(s.windows->isOpen(id));
    s.h.advance(0.2);
    EXPECT_TRUE(JieSuoChengGong::instance->isReady());
    s.h.touch().tap(find(id, "bg/btn_ok"));
    EXPECT_FALSE(s.windows->isOpen(id));

    ASSERT_TRUE(ui::window::open<JieSuoChengGong>(2002));  // posting again waits again
    EXPECT_FALSE(JieSuoChengGong::instance->isReady());
    s.h.advance(0.7);
    s.h.touch().tapAt({20, 20});
    EXPECT_FALSE(s.windows->isOpen(id));
}

TEST(TankTypeSign, EachTypeHasItsSignOthersTheTanks) {
    // Types 0 and 4 lie just outside the range 1 to 3 and check the fallback on both sides: they
    // get the sign of type 1.
    const std::pair<int, const char*> cases[] = {{1, "ui/icon/tankIcon/B_0001.png"},
                                                 {2, "ui/icon/tankIcon/B_0002.png"},
                                                 {3, "ui/icon/tankIcon/B_0003.png"},
                                                 {0, "ui/icon/tankIcon/B_0001.png"},
                                                 {4, "ui/icon/tankIcon/B_0001.png"}};
    for (const auto& [type, sign] : cases) EXPECT_EQ(JieSuoChengGong::typeSign(type), sign) << type;
}

}  // namespace
