// The robbery hub (73): the slots drawn from the allowed number, the own
// companies and the search target; the company panel with its amounts, bar
// and timer; build, collect, search and rob through the robbery manager and
// the game client; the banner; the return after a robbery; the build list
// and the background tap.
#include "ui/window/lue_duo_zhan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../controls/controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "game/battles/rob_manager.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/typed_open.h"
#include "ui/window/you_xiang.h"
#include "utils/config/config_manager.h"

namespace {

using game::battles::RobManager;
using ui::WindowId;
using ui::window::LueDuoZhan;
namespace proto = net::protocol::game;

// The last of the four slots, with index 3. Slots 0 to 2 are for the player's own companies.
constexpr int kSearchSlot = 3;

using Help = test_support::RecordingWindow<WindowId::JieMianJieShao, const char*,
                                           engine::EngineObject*, engine::VoidHandler>;

// Short form of an own company for the case tables. The count is the number of robberies still
// left: 1 with a kind that allows 3 means it was robbed twice.
struct Own {
    std::string id;
    int kind;
    int secondsLeft;
    bool done = false;
    int count = 0;
};

// Runs the hub against a connected test server: a tap sends a request, the test reads it with
// received and delivers the answer by hand. This lets it look at the hub between the two, while
// the spinner is up.
class LueDuoZhanTest : public controls_test::ControlsFixture {
protected:
    LueDuoZhanTest() : ControlsFixture(texts()) {}

    // The robbery keys of the configuration file.
    virtual std::string robberyKeys() const {
        return "RobberyButtonNum=4\nRobberySearchCost=500\nRobberyEnergyCost=2\n";
    }

    static std::vector<std::pair<std::string, std::string>> texts() {
        auto list = controls_test::controlTexts();
        // The underscore is the place of the VIP level, so level 2 reads "VIP 2 opens".
        list.insert(list.end(), {{"VipLevelXOpen", "VIP _ opens"},
                                 {"CanOpen", "Open"},
                                 {"Company_Limit", "No more companies"},
                                 {"RobberyCompanyMax", "Company refused"},
                                 {"Coin_Not_Enouth", "Too few coins"},
                                 {"RobberySearchError", "Search failed"},
                                 {"EnergyRob_Not_Enough", "Too little robbery energy"}});
        return list;
    }

    void SetUp() override {
        Help::reset();
        ui::WindowManager::registerWindow<Help>();
        // Records which help text was asked for. The callback and its target are not needed here.
        Help::onPostArgs = [this](const char* key, engine::EngineObject*, engine::VoidHandler) {
            helpKeys.push_back(key);
        };
        controls_test::Tables tables = controls_test::controlTables();
        // Kind 1: 1000 over 4 h, 10 % a robbery, 3 robberies; kind 2 loses
        // 40 % a robbery; kind 3 produces for no time at all.
        tables["CompanyCfg"] = {
            {{"c0", "1"}, {"c1", "c1"}, {"c3", "1000"}, {"c4", "4"}, {"c5", "10"}, {"c7", "3"}},
            {{"c0", "2"}, {"c1", "c2"}, {"c3", "1000"}, {"c4", "8"}, {"c5", "40"}, {"c7", "3"}},
            {{"c0", "3"}, {"c1", "c3"}, {"c3", "2500"}, {"c4", "0"}, {"c5", "8"}, {"c7", "4"}}};
        // VIP 0 allows one company, VIP 2 two.
        tables["VipCfg"] = {{{"c0", "0"}, {"c11", "1"}, {"c12", "10"}},
                            {{"c0", "2"}, {"c11", "2"}, {"c12", "12"}}};
        // Ladder steps for the two owner levels the tests use: 4 for a target found by a search
        // and 7 for one that comes with the loaded record.
        tables["LadderCfg"] = {{{"c0", "4"}, {"c4", "ui/ladder/step4.png"}},
                               {{"c0", "7"}, {"c4", "ui/ladder/step7.png"}}};
        ASSERT_NO_FATAL_FAILURE(open(
            tables,
            robberyKeys() + "RobberyNeedVip2=2\nRobberyNeedVip3=3\nRobberyEnergyBackTime=600\n"));
        // Loaded after the open above, which is what receives the tables. A failed load stops the
        // test here instead of showing up as odd amounts later.
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadCompanyCfg() && config->loadVipCfg() && config->loadLadderCfg());
        controls_test::Toast::onPostArgs = [this](const char* text, bool) {
            toasts.push_back(text);
        };
        // The connection comes first because the player and VIP records below are delivered
        // through it.
        ASSERT_NO_FATAL_FAILURE(connect());
        ASSERT_NO_FATAL_FAILURE(player(1000, 5));
        ASSERT_NO_FATAL_FAILURE(vip(0));
    }

    // May be called again in a test to change the coins, as the search test does to go from too
    // few to enough.
    void player(int coin, int energy) {
        proto::OnPlayerData m;
        m.player->level = 20;
        m.player->name = "Me";
        m.player->coin = coin;
        m.player->oil = energy;
        m.player->oilTime = 125;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    void vip(int level) {
        proto::OnLoadVipData m;
        m.vip->vipLevel = level;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    // The seconds left go over as text in time, and done as 1 or 0.
    static net::protocol::RecordPtr<proto::CompanyData> company(const Own& own) {
        auto r = net::protocol::makeRecord<proto::CompanyData>();
        r->id = own.id;
        r->companyId = own.kind;
        r->time = std::to_string(own.secondsLeft);
        r->done = own.done ? 1 : 0;
        r->count = own.count;
        return r;
    }
    // For a target, time carries the owner's level and not a number of seconds: level 4 later
    // shows the picture ui/ladder/step4.png. The userId is what a robbery sends as its target.
    static net::protocol::RecordPtr<proto::CompanyData> target(int kind, int ownerLevel) {
        auto r = net::protocol::makeRecord<proto::CompanyData>();
        r->id = "900";
        r->userId = "777";
        r->ownerName = "Rival";
        r->companyId = kind;
        r->time = std::to_string(ownerLevel);
        return r;
    }
    // A kind of 0 leaves the search field unset, meaning that there is no target.
    void robberyData(const std::vector<Own>& own, int searchKind = 0) {
        proto::OnLoadRobberyData m;
        for (const Own& o : own) m.robbery->companies.push_back(company(o));
        if (searchKind) m.robbery->search = target(searchKind, 7);
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    // The plain open; the record loads behind the spinner.
    void openHub(const std::vector<Own>& own = {}, int searchKind = 0) {
        // An empty record makes it a plain open, which asks the server for the robbery data. The
        // answer must therefore be delivered after the open.
        ASSERT_TRUE(ui::window::open<LueDuoZhan>(PveOverData{}));
        ASSERT_NO_FATAL_FAILURE(robberyData(own, searchKind));
        s.h.advance(0.05);
    }

    LueDuoZhan* hub() { return static_cast<LueDuoZhan*>(s.window(WindowId::LueDuoZhan)); }
    engine::Widget* widget(const std::string& path) { return s.find(WindowId::LueDuoZhan, path); }
    // Covers the three text widgets of the layout. Anything else gives "?", so a wrong path type
    // fails on a readable value instead of a bad cast.
    std::string label(const std::string& path) {
        engine::Widget* w = widget(path);
        if (auto* t = dynamic_cast<engine::Text*>(w)) return t->getStringValue();
        if (auto* b = dynamic_cast<engine::BitmapText*>(w)) return b->getStringValue();
        if (auto* a = dynamic_cast<engine::AtlasText*>(w)) return a->getStringValue();
        return "?";
    }
    std::string picture(const std::string& path) {
        return static_cast<engine::ImageView*>(widget(path))->getTextureName();
    }
    std::string slot(int i) { return "down/btn_comp_" + std::to_string(i); }
    // The 0.05 s only let the tap take effect. Tests that need a finished panel or list animation
    // advance further themselves.
    void tap(const std::string& path) {
        s.h.touch().tap(widget(path));
        s.h.advance(0.05);
    }
    bool spinner() { return s.windows->isOpen(WindowId::JiaZai); }
    int bar() { return static_cast<engine::LoadingBar*>(widget("img_company/bar"))->getPercent(); }

    std::vector<std::string> toasts;
    std::vector<std::string> helpKeys;
};

TEST_F(LueDuoZhanTest, theSlotsFollowTheAllowedNumberTheCompaniesAndTheSearchTarget) {
    // What one slot should look like. A null text means that the slot holds a company and shows
    // its name instead of a state.
    struct Look {
        const char* background;
        const char* text;  // null: the label hidden
        engine::Color3 colour;
        bool touchable;
        const char* icon;
        const char* ready;  // null: hidden
    };
    // The entry named any stands where the colour is not compared.
    const engine::Color3 red{230, 70, 53}, green{56, 166, 13}, any{0, 0, 0};
    // In the first case the single allowed slot offers to open, two name the VIP level they need,
    // and the search slot is blank. In the second VIP 2 opens another slot, and only the finished
    // company has the ready sign.
    const struct {
        const char* what;
        int vip;
        std::vector<Own> own;
        int searchKind;
        Look slots[4];
    } cases[] = {
        {"one allowed, nothing yet",
         0,
         {},
         0,
         {{"ui/LueDuoZhan/btn_blue2.png", "Open", green, true, "ui/LueDuoZhan/icon_null.png",
           nullptr},
          {"ui/common/btn_gray.png", "VIP 2 opens", red, false, "ui/LueDuoZhan/icon_null.png",
           nullptr},
          {"ui/common/btn_gray.png", "VIP 3 opens", red, false, "ui/LueDuoZhan/icon_null.png",
           nullptr},
          {"ui/common/btn_gray.png", " ", any, false, "ui/LueDuoZhan/icon_null.png", nullptr}}},
        {"two allowed, one ready, one producing, a target",
         2,
         {{"11", 1, 0, true}, {"12", 2, 600}},
         3,
         {{"ui/LueDuoZhan/btn_blue2.png", nullptr, green, true, "ui/LueDuoZhan/icon_zaochuan.png",
           "ui/common/aa_0004.png"},
          {"ui/LueDuoZhan/btn_blue2.png", nullptr, green, true, "ui/LueDuoZhan/icon_dianli.png",
           nullptr},
          {"ui/common/btn_gray.png", "VIP 3 opens", red, false, "ui/LueDuoZhan/icon_null.png",
           nullptr},
          {"ui/LueDuoZhan/btn_red.png", nullptr, any, true, "ui/LueDuoZhan/icon_shiyou.png",
           nullptr}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The level is set before the hub opens, so the slots are drawn with the right number
        // allowed.
        ASSERT_NO_FATAL_FAILURE(vip(c.vip));
        ASSERT_NO_FATAL_FAILURE(openHub(c.own, c.searchKind));
        EXPECT_FALSE(spinner());
        ASSERT_EQ(hub()->getSlotCount(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const Look& want = c.slots[i];
            auto* button = static_cast<engine::Button*>(widget(slot(i)));
            EXPECT_EQ(button->getNormalTexture(), want.background);
            EXPECT_EQ(button->isTouchEnabled(), want.touchable);
            EXPECT_EQ(picture(slot(i) + "/icon_comp"), want.icon);
            // The state text and the company name exclude each other.
            EXPECT_EQ(widget(slot(i) + "/txt")->isVisible(), want.text != nullptr);
            EXPECT_EQ(widget(slot(i) + "/comp_name")->isVisible(), want.text == nullptr);
            if (want.text) {
                EXPECT_EQ(label(slot(i) + "/txt"), want.text);
                // The search slot has no state colour to check, only its text.
                if (i != kSearchSlot) {
                    EXPECT_EQ(widget(slot(i) + "/txt")->getColor(), want.colour);
                }
            }
            EXPECT_EQ(widget(slot(i) + "/ok")->isVisible(), want.ready != nullptr);
            if (want.ready) {
                EXPECT_EQ(picture(slot(i) + "/ok"), want.ready);
            }
        }
        // Closed so that the next case starts from a fresh open with its own VIP level and
        // companies.
        s.windows->close(WindowId::LueDuoZhan);
    }
}

TEST_F(LueDuoZhanTest, theCompanyPanelShowsTheAmountTheBarAndTheTimer) {
    // Case 1 has 7200 of 14400 s left, so the bar is at 50, and two robberies at 10 % take 200 of
    // 1000. Case 2 lost three times 40 %, which is more than everything, and stops at 0. Case 3
    // has 0 hours, so there is nothing to divide by: the bar reads 100 while the timer still runs.
    const struct {
        const char* what;
        Own own;
        int bar;
        const char* timer;  // null: hidden
        const char* amount;
    } cases[] = {
        {"half way, robbed twice of three", {"21", 1, 7200, false, 1}, 50, "02:00:00", "800"},
        {"robbed past its output", {"22", 2, 0, true, 0}, 100, nullptr, "0"},
        {"no production hours", {"23", 3, 30, false, 4}, 100, "00:00:30", "2500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openHub({c.own}));
        tap(slot(0));
        // Lets the panel grow to its full size, which is checked below.
        s.h.advance(0.5);
        EXPECT_TRUE(hub()->isPanelShown());
        EXPECT_EQ(hub()->getShownIndex(), 0);
        EXPECT_FLOAT_EQ(widget("img_company")->getScale(), 1.0f);
        EXPECT_EQ(bar(), c.bar);
        EXPECT_EQ(widget("img_company/txt_timer")->isVisible(), c.timer != nullptr);
        if (c.timer) {
            EXPECT_EQ(label("img_company/txt_timer"), c.timer);
        }
        EXPECT_EQ(label("img_company/rob/txt_num"), c.amount);
        EXPECT_EQ(picture("img_company/rob/txt_rob"), "ui/LueDuoZhan/txtkeshoukuan.png");
        EXPECT_EQ(label("img_company/ladder/txt_name"), "Me");
        // An own company can be collected but not robbed. The search test shows the reverse for a
        // target.
        EXPECT_TRUE(widget("img_company/btn_collect")->isVisible());
        EXPECT_FALSE(widget("img_company/btn_lueduo")->isVisible());
        s.windows->close(WindowId::LueDuoZhan);
    }
}

TEST_F(LueDuoZhanTest, aCompanyFinishingWhileShownLightsTheCollectButton) {
    // Kind 1 takes 4 h, so with 7200 s left it is half way and not yet done.
    ASSERT_NO_FATAL_FAILURE(openHub({{"31", 1, 7200}}));
    tap(slot(0));
    s.h.advance(0.5);
    auto* collect = widget("img_company/btn_collect");
    EXPECT_FALSE(collect->isBright());
    EXPECT_FALSE(collect->isTouchEnabled());
    // Moves the company on by an hour without waiting. 3600 of 14400 s are then left, so the bar
    // must read 75, and the second hour brings it to 100.
    RobManager::getInstance()->run_once(3600);
    // The open panel has to pick up the new state by itself, as nothing is tapped here.
    s.h.advance(0.25);
    EXPECT_EQ(bar(), 75);
    EXPECT_EQ(label("img_company/txt_timer"), "01:00:00");
    RobManager::getInstance()->run_once(3600);
    s.h.advance(0.25);
    EXPECT_EQ(bar(), 100);
    EXPECT_FALSE(widget("img_company/txt_timer")->isVisible());
    EXPECT_TRUE(collect->isBright());
    EXPECT_TRUE(collect->isTouchEnabled());
    // Collecting sends the company's id and shows the banner on the answer.
    tap("img_company/btn_collect");
    EXPECT_TRUE(spinner());
    // The panel goes away with the tap, before the server has answered.
    EXPECT_FALSE(hub()->isPanelShown());
    const auto sent = received<proto::SendRobberyReward>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->recordId, "31");
    // The answer stands in for the server: 1200 to the coin line of the banner and 5 cash. The
    // cash part shows because there is some, and the won robbery below has none and hides it.
    proto::OnRobberyReward reward;
    reward.moneyType = 2;
    reward.money = 1200;
    reward.cash = 5;
    ASSERT_TRUE(test_support::deliver(*server, reward));
    EXPECT_FALSE(spinner());
    EXPECT_TRUE(hub()->isRewardShown());
    EXPECT_EQ(label("img_hint/img_coin/txt"), "1200");
    EXPECT_TRUE(widget("img_hint/img_cash")->isVisible());
    EXPECT_EQ(label("img_hint/img_cash/txt"), "5");
    // Collecting has a title picture of its own, different from the one after a robbery.
    EXPECT_EQ(picture("img_hint/img_title"), "ui/LueDuoZhan/txtshoukuanchenggong.png");
}

TEST_F(LueDuoZhanTest, aSearchChecksTheCoinsAndTakesThemOnlyAfterTheAnswer) {
    // One coin below the cost of 500, so the search must be refused on the client.
    ASSERT_NO_FATAL_FAILURE(player(499, 5));
    ASSERT_NO_FATAL_FAILURE(openHub());
    EXPECT_EQ(label("down/btn_search/txt_cost"), "500");
    tap("down/btn_search");
    EXPECT_EQ(toasts, std::vector<std::string>{"Too few coins"});
    EXPECT_FALSE(spinner());
    // The refusal happens before anything is sent, so the server never hears of it.
    EXPECT_TRUE(received<proto::SendSearchRobbery>().empty());

    // Enough now. The hub stays open and must read the new amount at the next tap.
    ASSERT_NO_FATAL_FAILURE(player(1200, 5));
    tap("down/btn_search");
    EXPECT_TRUE(spinner());
    EXPECT_EQ(received<proto::SendSearchRobbery>().size(), 1u);
    // The request is out but the coins are untouched: they go only when a target comes back.
    EXPECT_EQ(game().getCoin(), 1200u);
    proto::OnSearchRobbery refused;
    // A result other than the default means that no target was found. The spinner closes, a toast
    // tells of it and the coins stay.
    refused.result = 3;
    ASSERT_TRUE(test_support::deliver(*server, refused));
    EXPECT_EQ(toasts.back(), "Search failed");
    EXPECT_FALSE(spinner());
    EXPECT_EQ(game().getCoin(), 1200u);

    tap("down/btn_search");
    // The success leaves result alone and brings a company. 1200 less the 500 of one search leaves
    // 700, so the refused search before it cost nothing.
    proto::OnSearchRobbery found;
    found.company = target(1, 4);
    ASSERT_TRUE(test_support::deliver(*server, found));
    EXPECT_FALSE(spinner());
    EXPECT_EQ(game().getCoin(), 700u);
    EXPECT_EQ(static_cast<engine::Button*>(widget(slot(kSearchSlot)))->getNormalTexture(),
              "ui/LueDuoZhan/btn_red.png");
    // The found target is opened straight away, with no tap on its slot.
    EXPECT_EQ(hub()->getShownIndex(), kSearchSlot);
    s.h.advance(0.5);
    // 1000 x 10 %, the owner's name and ladder step, the rob button.
    EXPECT_EQ(label("img_company/rob/txt_num"), "100");
    EXPECT_EQ(picture("img_company/rob/txt_rob"), "ui/LueDuoZhan/txt_kelueduo.png");
    EXPECT_EQ(label("img_company/ladder/txt_name"), "Rival");
    EXPECT_EQ(picture("img_company/ladder/icon"), "ui/ladder/step4.png");
    // Production time means nothing for somebody else's company, so the timer, the bar and the
    // collect button are all hidden.
    EXPECT_FALSE(widget("img_company/txt_timer")->isVisible());
    EXPECT_FALSE(widget("img_company/bar")->isVisible());
    EXPECT_FALSE(widget("img_company/btn_collect")->isVisible());
    EXPECT_TRUE(widget("img_company/btn_lueduo")->isTouchEnabled());
}

TEST_F(LueDuoZhanTest, robbingChecksTheEnergyThenSearchesTheOwnerBehindTheSpinner) {
    // Energy 1 against a cost of 2, so the first try is refused.
    ASSERT_NO_FATAL_FAILURE(player(1000, 1));
    // Here the target comes with the loaded record and not from a search, and its slot has to be
    // tapped to open the panel.
    ASSERT_NO_FATAL_FAILURE(openHub({}, 2));
    tap(slot(kSearchSlot));
    s.h.advance(0.5);
    tap("img_company/btn_lueduo");
    EXPECT_EQ(toasts, std::vector<std::string>{"Too little robbery energy"});
    EXPECT_FALSE(spinner());
    EXPECT_TRUE(received<proto::SendSearchEnemyData>().empty());

    // Sets the robbery energy to exactly the cost, which is enough.
    RobManager::getInstance()->setEnergyRobbery(2);
    tap("img_company/btn_lueduo");
    EXPECT_TRUE(spinner());
    const auto sent = received<proto::SendSearchEnemyData>();
    ASSERT_EQ(sent.size(), 1u);
    // The owner's user id is sent, not the id of the company, which is 900.
    EXPECT_EQ(sent[0]->targetUserId, "777");
    EXPECT_EQ(sent[0]->searchType, 1);
}

TEST_F(LueDuoZhanTest, theReturnFromAWonRobberyShowsTheBannerAndLoadsNothing) {
    PveOverData won;
    // A win is stageId 1 with money in coin, the same form in which the result window hands over
    // its record.
    won.stageId = 1;
    won.coin = 300;
    ASSERT_TRUE(ui::window::open<LueDuoZhan>(won));
    s.h.advance(0.05);
    EXPECT_FALSE(spinner());
    EXPECT_TRUE(hub()->isRewardShown());
    EXPECT_EQ(label("img_hint/img_coin/txt"), "300");
    EXPECT_FALSE(widget("img_hint/img_cash")->isVisible());
    EXPECT_EQ(picture("img_hint/img_title"), "ui/LueDuoZhan/txtlueduochenggong.png");
    // A won return shows its banner from the record alone and asks the server for nothing.
    EXPECT_TRUE(received<proto::SendLoadRobberyData>().empty());
    // The banner fades out after its pop.
    s.h.advance(2.0);
    EXPECT_EQ(widget("img_hint")->getOpacity(), 0);

    // A plain open (or one without money) loads behind the spinner.
    for (int money : {0, 1}) {
        SCOPED_TRACE(money);
        PveOverData over;
        // The loop value goes into stageId while coin is left alone: first a plain open, then a
        // win that brought no money. Both must load.
        over.stageId = money;
        // The hub is still open from before, so this open also has to put the old banner away.
        ASSERT_TRUE(ui::window::open<LueDuoZhan>(over));
        EXPECT_TRUE(spinner());
        EXPECT_FALSE(hub()->isRewardShown());
        ASSERT_NO_FATAL_FAILURE(robberyData({}));
        EXPECT_FALSE(spinner());
    }
    // One request for each of the two passes, and none from the won return.
    EXPECT_EQ(received<proto::SendLoadRobberyData>().size(), 2u);
}

TEST_F(LueDuoZhanTest, theBuildListOpensBuildsAndTheCloseButtonOnlyClosesTheList) {
    ASSERT_NO_FATAL_FAILURE(openHub());
    // The build list waits off to the left at -1300 and slides to 0. While it is in, the slot row
    // is moved away to a height of 2000.
    EXPECT_FLOAT_EQ(widget("layer2")->getPositionX(), -1300);
    tap("btn_kaifa");
    s.h.advance(0.3);
    EXPECT_FLOAT_EQ(widget("layer2")->getPositionX(), 0);
    EXPECT_FALSE(widget("btn_kaifa")->isVisible());
    EXPECT_FLOAT_EQ(widget("down")->getPositionY(), 2000);
    // The entries are filled from CompanyCfg: 4 hours for kind 1 and an output of 1000 for kind 2.
    EXPECT_EQ(label("layer2/select1/txt_hour"), "4");
    EXPECT_EQ(label("layer2/select2/num"), "1000");

    // The button closes one layer at a time: with the list open only the list goes, and the hub
    // stays with its build button and slots back in place.
    tap("btn_close");
    s.h.advance(0.2);
    EXPECT_TRUE(s.windows->isOpen(WindowId::LueDuoZhan));
    EXPECT_FLOAT_EQ(widget("layer2")->getPositionX(), -1300);
    EXPECT_TRUE(widget("btn_kaifa")->isVisible());
    EXPECT_FLOAT_EQ(widget("down")->getPositionY(), 0);

    // An empty open slot opens the list too; a kind builds behind the spinner.
    tap(slot(0));
    s.h.advance(0.3);
    EXPECT_FLOAT_EQ(widget("layer2")->getPositionX(), 0);
    // The second entry builds kind 2, which is the id the request must carry.
    tap("layer2/select2/btn_2");
    EXPECT_TRUE(spinner());
    const auto sent = received<proto::SendOpenCompany>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->companyId, 2);
    proto::OnOpenCompany opened;
    // 28800 s are the full 8 hours of kind 2, shown by the timer as 08:00:00.
    opened.company = company({"41", 2, 28800});
    ASSERT_TRUE(test_support::deliver(*server, opened));
    EXPECT_FALSE(spinner());
    // The new company takes slot 0 and its panel opens without a tap.
    EXPECT_EQ(hub()->getShownIndex(), 0);
    EXPECT_EQ(picture(slot(0) + "/icon_comp"), "ui/LueDuoZhan/icon_dianli.png");
    s.h.advance(0.5);
    EXPECT_FLOAT_EQ(widget("img_company")->getScale(), 1.0f);
    EXPECT_EQ(label("img_company/txt_timer"), "08:00:00");

    // A tap on the background puts the panel away and the build button
    // back; at the limit it refuses.
    s.h.touch().tapAt({100, 400});
    s.h.advance(0.2);
    EXPECT_FALSE(hub()->isPanelShown());
    EXPECT_FLOAT_EQ(widget("img_company")->getScale(), 0.0f);
    ASSERT_TRUE(widget("btn_kaifa")->isVisible());
    // VIP 0 allows one company and it has just been built, so the list stays shut and a toast
    // tells why.
    tap("btn_kaifa");
    EXPECT_EQ(toasts, std::vector<std::string>{"No more companies"});
    // No list is open this time, so the same button now closes the hub.
    tap("btn_close");
    s.h.advance(0.2);
    EXPECT_FALSE(s.windows->isOpen(WindowId::LueDuoZhan));
}

TEST_F(LueDuoZhanTest, theRecordButtonOpensTheMailboxOnTheDefenceRewards) {
    ASSERT_NO_FATAL_FAILURE(openHub());
    tap("btn_jilu");
    ASSERT_TRUE(s.windows->isOpen(WindowId::YouXiang));
    // The mailbox has to come up on tab 4 at once and not on its default one.
    EXPECT_EQ(static_cast<ui::window::YouXiang*>(s.window(WindowId::YouXiang))->getCurrentTab(), 4);
}

TEST_F(LueDuoZhanTest, theHelpButtonTogglesTheHelpAndItGoesWithTheHub) {
    ASSERT_NO_FATAL_FAILURE(openHub());
    tap("btn_msg");
    // The key is recorded at each open of the help, so a single entry means that one tap opened it
    // once.
    EXPECT_EQ(helpKeys, std::vector<std::string>{"lueduozhan"});
    EXPECT_TRUE(hub()->isHelpShown());
    tap("btn_msg");
    EXPECT_FALSE(hub()->isHelpShown());
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));
    // Opened a third time so that there is a help window for the closing hub to take with it.
    tap("btn_msg");
    s.windows->close(WindowId::LueDuoZhan);
    EXPECT_FALSE(s.windows->isOpen(WindowId::JieMianJieShao));
}

// No slot buttons, free searches and robberies without energy.
class LueDuoZhanBareTest : public LueDuoZhanTest {
protected:
    // A slot count and costs of 0 are the lowest settings. The rest of the set-up stays as in the
    // base fixture.
    std::string robberyKeys() const override {
        return "RobberyButtonNum=0\nRobberySearchCost=0\nRobberyEnergyCost=0\n";
    }
};

TEST_F(LueDuoZhanBareTest, withoutSlotButtonsASearchStillOpensItsPanelAndRobbingIsFree) {
    // No coins and no energy: a check that asks for more than the cost, instead of at least the
    // cost, would refuse here.
    ASSERT_NO_FATAL_FAILURE(player(0, 0));
    ASSERT_NO_FATAL_FAILURE(openHub());
    EXPECT_EQ(hub()->getSlotCount(), 0u);
    EXPECT_EQ(label("down/btn_search/txt_cost"), "0");
    tap("down/btn_search");
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(received<proto::SendSearchRobbery>().size(), 1u);
    proto::OnSearchRobbery found;
    found.company = target(1, 4);
    ASSERT_TRUE(test_support::deliver(*server, found));
    // Taking a cost of 0 from 0 coins leaves 0, with no wrap of the unsigned amount.
    EXPECT_EQ(game().getCoin(), 0u);
    // There is no slot to point at, so the index is -1 although the panel is open. Whether it is
    // open must therefore be asked with isPanelShown and not read from the index.
    EXPECT_EQ(hub()->getShownIndex(), -1);
    EXPECT_TRUE(hub()->isPanelShown());
    s.h.advance(0.5);
    EXPECT_EQ(label("img_company/rob/txt_num"), "100");
    // The rob button works on the target itself and needs no slot behind it.
    tap("img_company/btn_lueduo");
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(received<proto::SendSearchEnemyData>().size(), 1u);
}

}  // namespace
