// The battle-buff choice (85) over the battle preparation (14): rows built
// afresh at every opening from the buffs the player's level reaches, closed
// up from the left, their money icons, prices and values, the plan's own
// buff marked and untouchable, and the purchase after its confirmation with
// each answer's text and what the server receives.
#include "ui/window/prewar/zhen_xing_buff.h"

#include "lineup_buff_fixture.h"

#include "ui/window/prewar/row_parts.h"

namespace lineup_buff {
namespace {

using ui::window::prewar::ZhenXingBuff;

// Runs the buff window on top of a real preparation window and checks rows, plan, balance and
// server frames against each other. Tests set the plan, the level and the money first, because the
// rows are drawn from them when choose() opens both windows. Rows are then found by tag, which
// holds the buff id. A tap on a buy button ends in the confirmation hook installed by SetUp, and
// nothing is bought until the test answers with confirm().
class ZhenXingBuffTest : public LineupBuffTest {
protected:
    void SetUp() override {
        // If the base setup fails fatally, this returns at once, so the hook and the balances are
        // not set up on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(LineupBuffTest::SetUp());
        // Stands in for the confirmation dialog: the question is only recorded, and the test
        // decides when and how it is answered. The lambda captures this, so it belongs to the life
        // of this fixture object.
        Confirm::onPostArgs = [this](const char* question, int buttons,
                                     engine::EngineObject* target, engine::BoolHandler callback) {
            // A std::string must not be built from a null pointer, so a missing question is
            // recorded as empty text.
            confirmText = question ? question : "";
            confirmButtons = buttons;
            confirmTarget = target;
            confirmCallback = callback;
        };
        // Known balances make the later sums exact: 500 coins less the price of 100 leaves 400,
        // and 100 cash less 40 leaves 60.
        money(MoneyType::Coin, 500);
        money(MoneyType::Cash, 100);
    }
    // Sets an absolute balance by taking away all there is and then adding the amount, so going
    // from 500 to 99 subtracts 500 and adds 99. Meant for Coin and Cash only, since every type but
    // Coin reads the cash balance.
    static void money(MoneyType type, unsigned amount) {
        game::Game* g = game::Game::getInstance();
        const unsigned now = type == MoneyType::Coin ? g->getCoin() : g->getCash();
        if (now > 0) g->subMoney(type, now);
        g->addMoney(type, amount);
    }
    // The preparation window has to open first, because its instance and grid are the arguments of
    // the buff window. EXPECT is used as the fatal ASSERT macros cannot return from a function
    // with a result.
    ZhenXingBuff* choose(PrewarData data = PrewarData::campaignStage(1, kStage, 0, false)) {
        open(data);
        EXPECT_TRUE(ui::window::open<ZhenXingBuff>(static_cast<void*>(ZhanQian::instance),
                                                   static_cast<void*>(grid())));
        s.h.advance(0.1);
        return ZhenXingBuff::instance;
    }
    // Gives null for a buff that is not listed, which callers have to rule out before they use the
    // row.
    engine::Widget* row(int buff) {
        for (engine::Widget* r : ZhenXingBuff::instance->getRows())
            if (r->getTag() == buff) return r;
        return nullptr;
    }
    // Keeps the order of the rows, so comparing with a list checks their sequence as well as their
    // presence.
    std::vector<int> listed() {
        std::vector<int> ids;
        for (engine::Widget* r : ZhenXingBuff::instance->getRows()) ids.push_back(r->getTag());
        return ids;
    }
    engine::Widget* buyButton(int buff) { return child(row(buff), "img_btn"); }
    static std::tuple<int, int, int> rgb(const engine::Color3& c) { return {c.r, c.g, c.b}; }
    // The buffs the server was told were bought, once it has `atLeast`.
    std::vector<int> boughtFrames(size_t atLeast) {
        // The wait's own result is not looked at: if too few frames come, the returned list is
        // shorter and the caller's comparison fails. With atLeast 0 the condition already holds at
        // its first check.
        test_support::pumpClientUntil([&] {
            return test_support::receivedFrames<proto::SendBuyBattleBuff>(server).size() >= atLeast;
        });
        std::vector<int> ids;
        for (const auto& f : test_support::receivedFrames<proto::SendBuyBattleBuff>(server))
            ids.push_back(f->buffId);
        return ids;
    }

    static std::string dataError() {
        return assert::LangHelper::getInstance()->getString("DataError");
    }

    // Keeps the last question asked. It is not cleared between taps, so it is only meaningful
    // right after one.
    std::string confirmText;
    int confirmButtons = 0;
};

TEST_F(ZhenXingBuffTest, BuffsAboveThePlayersLevelAreLeftOutAndTheRestCloseUp) {
    choose();
    // kHighBuff comes second once the level allows it, so its absence here would leave a hole if
    // the rows did not close up.
    EXPECT_EQ(listed(), (std::vector<int>{kCoinBuff, kCashBuff, kIndustryBuff}));
    const auto* scroll =
        static_cast<engine::ScrollView*>(s.find(WindowId::ZhenXingBuff, "img_bg/scroll_list"));
    for (size_t k = 0; k < 3; ++k) {
        const engine::Point at = ZhenXingBuff::instance->getRows()[k]->getPosition();
        // Each row is placed by its centre in a column 320 wide, which gives 160, 480 and 800.
        EXPECT_EQ(at.x, 160 + 320 * static_cast<float>(k));
        EXPECT_EQ(at.y, scroll->getContentSize().height / 2);
    }
    s.windows->close(WindowId::ZhenXingBuff);
    EXPECT_TRUE(ZhenXingBuff::instance->getRows().empty()) << "dropped at the exit";

    // Built afresh: the next opening sees the new level.
    game::Game::getInstance()->setLevel(30);
    // Opened directly and not through choose(), because the preparation window is still open from
    // the first time.
    ASSERT_TRUE(ui::window::open<ZhenXingBuff>(static_cast<void*>(ZhanQian::instance),
                                               static_cast<void*>(grid())));
    EXPECT_EQ(listed(), (std::vector<int>{kCoinBuff, kHighBuff, kCashBuff, kIndustryBuff}));
    // The inner width follows the number of rows, 4 * 320 = 1280. The scroll pointer dates from
    // before the close, so this also relies on the layout outliving it.
    EXPECT_EQ(scroll->getInnerContainerSize().width, 4 * 320);
}

TEST_F(ZhenXingBuffTest, EachRowShowsItsMoneyPriceValuesAndPictures) {
    struct Case {
        int buff;
        std::string icon;
        std::tuple<int, int, int> colour;
        std::string price;
        Lines lines;
    };
    // Every row has three value lines whatever its buff grants; places without a bonus read NONE
    // and a dash, as all three do for kIndustryBuff. A percentage bonus carries its sign in the
    // text, a flat one does not.
    const std::vector<Case> cases = {
        {kCoinBuff,
         "ui/common/aa_0001.png",
         {183, 200, 183},
         "100",
         {{text("prop_atk"), "5"}, {text("prop_def"), "2.5%"}, {text("NONE"), "-"}}},
        {kCashBuff,
         "ui/common/aa_0002.png",
         {251, 218, 138},
         "40",
         {{text("prop_hp"), "3"}, {text("NONE"), "-"}, {text("NONE"), "-"}}},
        {kIndustryBuff,
         "ui/common/icon_money.png",
         {255, 255, 255},
         "7",
         {{text("NONE"), "-"}, {text("NONE"), "-"}, {text("NONE"), "-"}}},
    };
    choose();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.buff);
        engine::Widget* r = row(k.buff);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(picture(child(buyButton(k.buff), "img_icon")), k.icon);
        EXPECT_EQ(label(buyButton(k.buff), "atl_num"), k.price);
        EXPECT_EQ(rgb(child(buyButton(k.buff), "atl_num")->getColor()), k.colour);
        EXPECT_EQ(propLines(child(r, "img_propBg")), k.lines);
        const std::string id = std::to_string(k.buff);
        EXPECT_EQ(label(r, "txt_num"), id);
        EXPECT_EQ(picture(child(r, "img_name")), "ui/icon/battlebuff/" + id + "_name.png");
        EXPECT_EQ(picture(child(r, "img_icon")), "ui/icon/battlebuff/" + id + "_icon.png");
    }
}

TEST_F(ZhenXingBuffTest, ThePlansBuffIsMarkedGreyAndCannotBePressed) {
    struct Case {
        const char* name;
        PrewarData data;
        bool isPve;
        std::string sign;
    };
    const std::vector<Case> cases = {
        {"attack plan", PrewarData::campaignStage(1, kStage, 0, false), true,
         ui::window::prewar::kAttackSign},
        {"defence plan", PrewarData::ladderDefencePlan(), false, ui::window::prewar::kDefenceSign},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The plan must hold the buff before choose(), as the sign and the button state are
        // checked straight after the opening.
        setPlan(0, kCashBuff, k.isPve);
        choose(k.data);
        for (int id : listed()) {
            SCOPED_TRACE(id);
            const bool held = id == kCashBuff;
            EXPECT_EQ(picture(child(row(id), "img_use")),
                      held ? k.sign : ui::window::prewar::kNoSign);
            // The red channel stands for the whole tint: 166 is the greyed button, 255 the normal
            // one.
            EXPECT_EQ(buyButton(id)->getColor().r, held ? 166 : 255);
            EXPECT_EQ(buyButton(id)->isTouchEnabled(), !held);
        }
        // Both windows are closed so that the next case can open the preparation with its own
        // data, here a plan of the other kind.
        s.windows->close(WindowId::ZhenXingBuff);
        s.windows->close(WindowId::ZhanQian);
        s.h.advance(0.5);
    }
}

TEST_F(ZhenXingBuffTest, APlanThatDoesNotExistShowsNoChoiceSign) {
    setPlan(0, kCoinBuff);
    PrewarData data = PrewarData::campaignStage(1, kStage, 0, false);
    // The existing plan holds kCoinBuff while the window is pointed at plan 7, so a sign on that
    // row would mean the wrong plan was read.
    data.planChoosed = 7;
    choose(data);
    // Checked after the opening, so it also shows that drawing the rows did not create the plan.
    ASSERT_EQ(plans()->findPlan(7, true), nullptr);
    for (int id : listed()) {
        EXPECT_EQ(picture(child(row(id), "img_use")), ui::window::prewar::kNoSign) << id;
        EXPECT_TRUE(buyButton(id)->isTouchEnabled()) << id;
    }
}

TEST_F(ZhenXingBuffTest, BuyingAsksFirstThenPaysSendsRedrawsAndCloses) {
    plan({{kTank, 0, 0}});
    choose();
    s.h.touch().tap(buyButton(kCoinBuff));
    EXPECT_EQ(confirmText, text("BattleBuffSure"));
    EXPECT_EQ(confirmButtons, 2);
    EXPECT_EQ(ZhenXingBuff::instance->getChosenBuff(), kCoinBuff);
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_4.mp3");
    // The answer runs inside the lambda, so the single plan counted is the one sent by the
    // purchase and not by the opening or the tap.
    EXPECT_EQ(plansSentBy([&] { confirm(true); }), 1u);
    EXPECT_EQ(game::Game::getInstance()->getCoin(), 400u);
    EXPECT_EQ(plans()->getPlan(1, true)->buffId, kCoinBuff);
    EXPECT_EQ(sentPlans().back().buffId, kCoinBuff);
    EXPECT_EQ(boughtFrames(1), (std::vector<int>{kCoinBuff}));
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhenXingBuff));
    // The preparation window's buff panel redrew.
    EXPECT_EQ(picture(widget("img_bg/msg_buff/img_btnBg/img_icon")),
              "ui/icon/battlebuff/11_btn.png");
}

TEST_F(ZhenXingBuffTest, ReplacingABuffAsksWithItsOwnTextAndChargesTheNewPrice) {
    setPlan(0, kCoinBuff);
    choose();
    s.h.touch().tap(buyButton(kCashBuff));
    // The plan already holds another buff, so the question differs from the one for an empty plan.
    EXPECT_EQ(confirmText, text("BattleBuffAlready"));
    confirm(true);
    EXPECT_EQ(plans()->getPlan(1, true)->buffId, kCashBuff);
    EXPECT_EQ(game::Game::getInstance()->getCash(), 60u);
    // The coin balance stays at 500: the replaced buff is not refunded, and only the currency of
    // the new one is charged.
    EXPECT_EQ(game::Game::getInstance()->getCoin(), 500u);
    EXPECT_EQ(boughtFrames(1), (std::vector<int>{kCashBuff}));
}

TEST_F(ZhenXingBuffTest, CancelChangesNothing) {
    setPlan(0, 0);
    choose();
    s.h.touch().tap(buyButton(kCoinBuff));
    // The callback still runs on a refusal, with false, and must leave plan, coins and window as
    // they were.
    confirm(false);
    EXPECT_EQ(plans()->getPlan(1, true)->buffId, 0);
    EXPECT_EQ(game::Game::getInstance()->getCoin(), 500u);
    EXPECT_TRUE(s.windows->isOpen(WindowId::ZhenXingBuff));
}

TEST_F(ZhenXingBuffTest, ARefusedPurchaseShowsItsReasonAndStaysOpen) {
    struct Case {
        const char* name;
        int buff;
        // Between the question and the answer.
        std::function<void(ZhenXingBuffTest&)> meanwhile;
        std::string toast;
    };
    // Every case passes the question and fails at the answer, so the conditions must be tested
    // again there. With 99 coins the player is one short of the price of 100.
    const std::vector<Case> cases = {
        {"coins short", kCoinBuff, [](ZhenXingBuffTest&) { money(MoneyType::Coin, 99); },
         text("Source_Not_Enouth")},
        {"level now too low", kCoinBuff,
         [](ZhenXingBuffTest&) { game::Game::getInstance()->setLevel(0); }, dataError()},
        {"a buff without its row", kBuffWithoutRow, nullptr, dataError()},
        {"the plan got that buff meanwhile", kCoinBuff,
         [](ZhenXingBuffTest&) { plans()->getPlan(1, true)->buffId = kCoinBuff; },
         text("BattleBuffSame")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        setPlan(0, 0);
        money(MoneyType::Coin, 500);
        // Level, money and plan are restored before each opening, since a case may have changed
        // them; the level 0 of one case would otherwise decide which rows the next one lists.
        game::Game::getInstance()->setLevel(kPlayerLevel);
        choose();
        engine::Widget* button = buyButton(kCoinBuff);
        // The purchase takes its buff id from the button's tag, so retagging the button reaches an
        // id without a table row, which no listed row could offer.
        if (k.buff == kBuffWithoutRow) button->setTag(kBuffWithoutRow);
        s.h.touch().tap(button);
        if (k.meanwhile) k.meanwhile(*this);
        // Read after the change made in between, so the coins-short case compares with 99 and not
        // with 500.
        const unsigned coins = game::Game::getInstance()->getCoin();
        // Drains what the opening and the tap produced, leaving only the answer's toast to be
        // compared.
        s.takeEvents();
        confirm(true);
        EXPECT_EQ(toasts(), (std::vector<std::string>{"\"" + k.toast + "\""}));
        EXPECT_TRUE(s.windows->isOpen(WindowId::ZhenXingBuff));
        EXPECT_EQ(game::Game::getInstance()->getCoin(), coins);
        s.windows->close(WindowId::ZhenXingBuff);
        s.windows->close(WindowId::ZhanQian);
        s.h.advance(0.5);
    }
    EXPECT_TRUE(boughtFrames(0).empty());
}

TEST_F(ZhenXingBuffTest, TheCloseButtonClosesWithItsSound) {
    choose();
    s.h.touch().tap(s.find(WindowId::ZhenXingBuff, "img_bg/btn_close"));
    EXPECT_FALSE(s.windows->isOpen(WindowId::ZhenXingBuff));
    EXPECT_EQ(s.effectsPlayed().back(), "sounds/sound_5.mp3");
    // Closing without a tap on a buy button leaves the chosen buff at 0, meaning none.
    EXPECT_EQ(ZhenXingBuff::instance->getChosenBuff(), 0);
}

TEST_F(ZhenXingBuffTest, ALayoutWithoutThePriceDoesNotOpen) {
    std::string layout = test_support::sampleLayout("ui/ZhenXingBuff.json");
    const std::string price = "\"atl_num\"";
    // Renaming the node makes the lookup of the price label fail while the layout stays valid
    // JSON. The file has to be written before the window is opened, and the open must report
    // failure by returning false.
    layout.replace(layout.find(price), price.size(), "\"atl_price\"");
    ASSERT_NO_FATAL_FAILURE(s.writeLayout("ui/ZhenXingBuff.json", layout));
    open(PrewarData::campaignStage(1, kStage, 0, false));
    EXPECT_FALSE(ui::window::open<ZhenXingBuff>(static_cast<void*>(ZhanQian::instance),
                                                static_cast<void*>(grid())));
}

}  // namespace
}  // namespace lineup_buff
