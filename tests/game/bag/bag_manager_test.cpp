// The bag over fixture tools: bag and component messages posted on the game
// client, rewards by bag type, removals, sales and combining as the server
// receives them, slots per tab, order by star and the tool descriptions.
#include "game/bag/bag_manager.h"

#include <boost/make_shared.hpp>
#include <string>
#include <utility>
#include <vector>

#include "army/army_fixture.h"
#include "game/mail/mail_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/record/game_record.h"
#include "game/tank/tank_manager.h"
#include "net/protocol/record_pool.h"
#include "utils/config/army_tables.h"
#include "utils/config/economy_tables.h"

namespace {

namespace proto = net::protocol::game;
using game::bag::BagManager;
using test_support::TableRow;

// c0 id, c1 name, c2 tab, c3 bag type, c4 value, c5 star, c6 sell price,
// c7 mix count, c8 mix cost, c9 description key.
TableRow tool(int id, int type, int value, int star, int sell = 0, int mixNum = 0, int mixCost = 0,
              const std::string& describe = "") {
    // Table cells are text, so each number is turned into a string. c1 gets no value here, and the
    // defaults leave a tool with price 0, no mix and an empty description key.
    return {{"c0", std::to_string(id)},
            {"c2", "1"},
            {"c3", std::to_string(type)},
            {"c4", std::to_string(value)},
            {"c5", std::to_string(star)},
            {"c6", std::to_string(sell)},
            {"c7", std::to_string(mixNum)},
            {"c8", std::to_string(mixCost)},
            {"c9", describe}};
}

// The tables are loaded before the login, and the bag is then filled only by posted messages and
// direct calls. Tests reach the manager through its singleton, and check the server side with the
// messages the fixture has collected.
class BagTest : public test_support::ArmyFixture {
protected:
    // A derived fixture can pass another ini text, which is how the stack size tests vary
    // BagItemMax. An empty text leaves the key out.
    explicit BagTest(const std::string& ini = "BagItemMax=99\n") {
        // What c4 means depends on the bag type. For tools 60, 61, 70 and 71 it is a component id,
        // for 30 and 50 it is general 71, and for the currency tools it is the amount per piece.
        load({{"ToolCfg",
               {tool(1, 2, 100, 1),  // coins worth 100
                tool(2, 1, 5, 1),    // cash worth 5
                tool(3, 16, 7, 1),   // side badge 7
                tool(4, 14, 2, 1),   // industry worth 2
                tool(5, 15, 3, 1),   // PvP money worth 3
                tool(10, 10, 0, 2, 4, 0, 0, "EXPEND_DES"), tool(11, 10, 0, 3, 0),
                tool(12, 10, 0, 2, 1), tool(60, 6, 201, 1, 0, 10, 50, "DEBRIS_DES"),
                tool(61, 6, 201, 4), tool(80, 8, 0, 1, 3, 5, 40), tool(70, 7, 201, 2, 25, 0, 0, ""),
                tool(71, 7, 202, 5, 0), tool(30, 3, 71, 1, 0, 20, 0, "GENERAL_DES"),
                tool(50, 5, 71, 1)}},
              {"TankComponentCfg",
               {{{"id", "201"}, {"addProps", "0;15;0"}}, {{"id", "202"}, {"addProps", ""}}}},
              {"SkillCfg", {{{"id", "41"}, {"kind", "0"}, {"describe", "skill_41"}}}},
              {"GeneralCfg", {{{"id", "71"}, {"skill", "41"}}}},
              {"TankCfg", {{{"id", "101"}, {"country", "1"}, {"type", "1"}}}},
              // A box of 4 of tool 12, 250 coins and 2 coin tools worth 100.
              {"MaterialCfg", {{{"c0", "900"}, {"c1", "5_12_4|0_250|5_1_2"}}}}},
             ini);
        logIn();
    }

    // One record stands for the whole pile of a tool, however many slots it takes up on a tab.
    static boost::shared_ptr<proto::StuffData> stack(int toolId, int count) {
        auto s = net::protocol::makeRecord<proto::StuffData>();
        s->id = toolId;
        s->num = count;
        return s;
    }
    // The record id names one piece and the tool id names its row in ToolCfg, so two pieces of
    // tool 70 differ only in the record id. The level 2 and the single property value 9 are read
    // back by the first test.
    static boost::shared_ptr<proto::StuffCompData> component(int recordId, int toolId,
                                                             bool installed = false) {
        auto c = net::protocol::makeRecord<proto::StuffCompData>();
        c->id = recordId;
        c->toolId = toolId;
        c->level = 2;
        c->equipped = installed ? 1 : 0;
        auto pro = net::protocol::makeRecord<proto::ComponentProData>();
        pro->property = 0;
        pro->value = 9;
        c->props.push_back(pro);
        return c;
    }

    // Tests fill this with nested braces, so the order of the fields matters. The lists are read
    // back as bag types 6, 3, 8, 10 and 7, in that order; swapping two fields would compile and
    // put the stacks under the wrong type.
    struct Contents {
        std::vector<boost::shared_ptr<proto::StuffData>> compDebris, generalDebris, tankDebris,
            expend;
        std::vector<boost::shared_ptr<proto::StuffCompData>> components;
    };
    // Lists left empty in the argument are posted empty, which clears what the bag held there.
    void postBag(const Contents& c) {
        proto::OnLoadBagData m;
        m.result = 2;  // not read
        for (const auto& s : c.compDebris) m.bag->compDebris.push_back(s);
        for (const auto& s : c.generalDebris) m.bag->generalDebris.push_back(s);
        for (const auto& s : c.tankDebris) m.bag->tankDebris.push_back(s);
        for (const auto& s : c.expend) m.bag->expend.push_back(s);
        for (const auto& s : c.components) m.bag->components.push_back(s);
        post(m);
    }
    // Unlike a bag message, this one adds pieces to those already held.
    void postComponents(const std::vector<boost::shared_ptr<proto::StuffCompData>>& list) {
        proto::OnComponentData m;
        m.result = 1;  // not read
        for (const auto& c : list) m.components.push_back(c);
        post(m);
    }

    // Gives tool ids in the bag's own order, so one comparison checks both contents and sorting.
    // It works for stack types only: type 7 has no stacks and gives an empty list.
    std::vector<int> ids(int bagType) {
        std::vector<int> out;
        for (const auto& s : bag().getBagItemList(bagType)) out.push_back(s->config->id);
        return out;
    }

    BagManager& bag() { return *BagManager::getInstance(); }
};

// Counts the events posted to it. The manager is given its address, so a test has to remove the
// listener before this local object goes out of scope.
struct Counter : engine::EngineObject {
    int posts = 0;
    void on(engine::EngineObject*) { ++posts; }
};

TEST_F(BagTest, ABagMessageReplacesTheListsSortedByStarInArrivalOrderAndSkipsUnknownTools) {
    // Tool 999 has no row in ToolCfg. It is posted once as a stack and once as a component, so
    // that both paths have to skip it.
    postBag({{stack(61, 1), stack(60, 2)},
             {stack(30, 4)},
             {stack(80, 3)},
             {stack(10, 1), stack(999, 5), stack(11, 1), stack(12, 1)},
             {component(1, 70), component(2, 71), component(3, 999)}});
    // Stars: 11 is 3, 10 and 12 are 2 (arrival order kept); 61 is 4, 60 is 1.
    EXPECT_EQ(ids(10), (std::vector<int>{11, 10, 12}));
    EXPECT_EQ(ids(6), (std::vector<int>{61, 60}));
    EXPECT_EQ(ids(3), (std::vector<int>{30}));
    EXPECT_EQ(ids(8), (std::vector<int>{80}));
    EXPECT_TRUE(bag().getBagItemList(7).empty());  // components are not stacks
    const auto& components = bag().getBagCompItemList();
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0]->id, 2);  // star 5 first
    // Record 1 is of tool 70 with star 2, so it comes after record 2 although it arrived first.
    EXPECT_EQ(components[1]->level, 2);
    ASSERT_EQ(components[1]->extras.size(), 1u);
    EXPECT_EQ(components[1]->extras[0].value, 9.0f);
    // Pieces in a full bag message count as already known, so none is marked new.
    EXPECT_FALSE(components[1]->isNew);
    EXPECT_EQ(bag().getNewNum(), 0);

    // The next message replaces everything.
    postBag({{}, {}, {}, {stack(12, 7)}, {}});
    EXPECT_EQ(ids(10), (std::vector<int>{12}));
    EXPECT_TRUE(ids(6).empty());
    EXPECT_TRUE(bag().getBagCompItemList().empty());
}

TEST_F(BagTest, StacksTakeOneSlotPerStackSizeAndTabThreeCountsLooseComponentsAndTheirDebris) {
    EXPECT_EQ(bag().getStackSize(), 99);
    postBag({{stack(60, 250)},
             {stack(30, 198)},
             {stack(80, 1)},
             {stack(10, 99), stack(11, 100)},
             {component(1, 70), component(2, 70, true), component(3, 71)}});
    // Despite the method's name the argument is a tab, not a bag type. Tab 1 holds type 3, tab 2
    // type 8, tab 3 types 6 and 7, and tab 4 type 10.
    EXPECT_EQ(bag().getItemNumByBagType(3), 2 + 3);  // two uninstalled, 250 in 3 slots
    EXPECT_EQ(bag().getItemNumByBagType(1), 2);      // 198 in 2 slots
    EXPECT_EQ(bag().getItemNumByBagType(2), 1);
    // 99 pieces just fill one slot, while 100 need a second one.
    EXPECT_EQ(bag().getItemNumByBagType(4), 1 + 2);
    // Tab 0 is the sum of the four tabs, 11 slots here, and an unknown tab such as 5 gives 0.
    EXPECT_EQ(bag().getItemNumByBagType(0), 5 + 2 + 1 + 3);
    EXPECT_EQ(bag().getItemNumByBagType(5), 0);
}

// Each parameter pairs an ini text with the stack size expected from it.
class BagStackSizeTest : public BagTest,
                         public ::testing::WithParamInterface<std::pair<const char*, int>> {
protected:
    BagStackSizeTest() : BagTest(GetParam().first) {}
};

TEST_P(BagStackSizeTest, TheConfiguredStackSizeHoldsFromTheFirstBagMessageAndBelowOneIsNinetyNine) {
    // Before a bag message arrives the size is 99 whatever the ini says, even in the case with 50.
    EXPECT_EQ(bag().getStackSize(), 99);
    postBag({{}, {}, {}, {stack(10, 250)}, {}});
    const int size = GetParam().second;
    EXPECT_EQ(bag().getStackSize(), size);
    // Rounds the division up. With size 50, 299 / 50 gives 5 slots; with size 99, 348 / 99 gives
    // 3.
    EXPECT_EQ(bag().getItemNumByBagType(4), (250 + size - 1) / size);
}

INSTANTIATE_TEST_SUITE_P(Configured, BagStackSizeTest,
                         ::testing::Values(std::pair{"BagItemMax=50\n", 50},
                                           std::pair{"BagItemMax=0\n", 99},
                                           std::pair{"BagItemMax=-4\n", 99}, std::pair{"", 99}));

// Currency amounts are the count times the tool's value, so 3 of tool 1 give 300 coins. These
// rewards leave no stack in the bag.
TEST_F(BagTest, RewardsGoToTheWalletTheLadderOrTheirStacks) {
    Counter updates;
    bag().addEventListener(BagManager::BAG_UPDATE, &updates, engine::handler(&Counter::on));
    bag().addItem(1, 3);
    EXPECT_EQ(game().getCoin(), 300u);
    bag().addItem(2, 2);
    EXPECT_EQ(game().getCash(), 10u);
    bag().addItem(4, 2);
    EXPECT_EQ(game().getIndustry(), 4u);
    bag().addItem(5, 2);
    EXPECT_EQ(game().getPvpMoney(), 6u);
    bag().addItem(3, 9);
    bag().addItem(3, 1);
    // The list holds the badge's value 7, not its tool id 3. The count of 9 has no effect, and
    // gaining the badge again adds no second entry.
    EXPECT_EQ(game::pvp::PvpManager::getInstance()->getPvpBorderList(), (std::vector<int>{7}));
    bag().addItem(70, 1);  // components arrive with their own message
    bag().addItem(999, 1);
    for (int type : {3, 6, 8, 10}) EXPECT_TRUE(bag().getBagItemList(type).empty());
    EXPECT_EQ(bag().getNewNum(), 0);
    // Currency, badge, component and unknown rewards all leave the bag lists alone, so no listener
    // is called.
    EXPECT_EQ(updates.posts, 0);

    // A new stack is new, counted and posted once; more of it posts nothing.
    bag().addItem(12, 2);
    EXPECT_EQ(updates.posts, 1);
    EXPECT_EQ(bag().getNewNum(), 1);
    // getBagItem takes the tool id first and the bag type second, while getNum, deleteItem and
    // sellItem take the type first. Both are ints, so the compiler won't notice a swap.
    ASSERT_NE(bag().getBagItem(12, 10), nullptr);
    EXPECT_TRUE(bag().getBagItem(12, 10)->isNew);
    bag().addItem(12, 3);
    EXPECT_EQ(bag().getNum(10, 12), 5);
    EXPECT_EQ(updates.posts, 1);
    bag().addItem(11, 1);  // star 3 goes before star 2
    EXPECT_EQ(ids(10), (std::vector<int>{11, 12}));
    EXPECT_EQ(bag().getNewNum(), 2);
    // Two stacks are new but there are three calls. The count must stop at 0 instead of going
    // negative, and the call with nothing left to clear still posts an update.
    bag().setNewNumber();
    bag().setNewNumber();
    bag().setNewNumber();
    EXPECT_EQ(bag().getNewNum(), 0);
    // Two posts came from the new stacks 12 and 11, and three from the calls above.
    EXPECT_EQ(updates.posts, 2 + 3);
    bag().removeEventListener(BagManager::BAG_UPDATE, &updates);
}

TEST_F(BagTest, CountsOfZeroOrBelowChangeNothing) {
    postBag({{}, {}, {stack(80, 5)}, {}, {}});
    // The last count times the coin value 100 is far below the int range, so a product taken
    // before the check would overflow.
    for (int count : {0, -1, -2000000000}) {
        SCOPED_TRACE(count);
        bag().addItem(1, count);
        bag().addItem(80, count);
        EXPECT_FALSE(bag().deleteItem(8, 80, count));
        EXPECT_EQ(bag().sellItem(8, 80, count), 0);
        EXPECT_EQ(game().getCoin(), 0u);
        EXPECT_EQ(bag().getNum(8, 80), 5);
    }
    // The refused sales must not have reached the server either.
    EXPECT_TRUE(takeSent().empty());
    // A huge credit stops at the wallet's cap, never wraps.
    bag().addItem(1, 2000000000);
    EXPECT_EQ(game().getCoin(), UINT32_MAX);
    // The stack already holds 5, so adding the largest int must stop at that maximum.
    bag().addItem(80, 2147483647);
    EXPECT_EQ(bag().getNum(8, 80), 2147483647);
}

TEST_F(BagTest, ABoxCreditsItsItemRewards) {
    EXPECT_EQ(game().openBox(900), 0);
    EXPECT_EQ(bag().getNum(10, 12), 4);
    // The 250 coins are a direct reward. The two coin tools go through the bag, which turns them
    // into 200 more, so 450 in all.
    EXPECT_EQ(game().getCoin(), 250u + 2 * 100u);
}

TEST_F(BagTest, AMailsAttachmentsGoToTheBagWhenTaken) {
    proto::OnLoadMailTitles titles;
    auto mail = boost::make_shared<proto::MailData>();
    mail->id = "9";
    mail->type = 0;
    for (auto [id, num] : {std::pair{12, 3}, std::pair{1, 2}}) {
        auto stuff = boost::make_shared<proto::StuffData>();
        stuff->id = id;
        stuff->num = num;
        mail->rewards.push_back(stuff);
    }
    titles.mails.push_back(mail);
    // The mails are handed straight to the mail manager, without posting the message that carries
    // them.
    game::mail::MailManager::getInstance()->update(titles.mails);
    // The mail's id is the text "9" in the record but a number in the manager's calls.
    game::mail::MailManager::getInstance()->onMailReward(9);
    EXPECT_EQ(bag().getNum(10, 12), 3);
    EXPECT_EQ(game().getCoin(), 2 * 100u);
    // Taking the attachments also removes the mail.
    EXPECT_EQ(game::mail::MailManager::getInstance()->getMail(9), nullptr);
}

TEST_F(BagTest, RemovalsTakeWholeCountsOnlyAndComponentsOnlyWhenNotInstalled) {
    postBag({{}, {}, {stack(80, 5)}, {stack(10, 4)}, {component(1, 70, true), component(2, 70)}});
    // Asking for 5 of 4 is refused outright; the stack isn't emptied as far as it goes.
    EXPECT_FALSE(bag().deleteItem(10, 10, 5));
    EXPECT_EQ(bag().getNum(10, 10), 4);
    EXPECT_TRUE(bag().deleteItem(8, 80, 5));
    // A stack deleted down to nothing leaves the list, unlike one used up by combining.
    EXPECT_EQ(bag().getBagItem(80, 8), nullptr);
    EXPECT_FALSE(bag().deleteItem(8, 80, 1));

    // Two pieces of tool 70 are held, but the installed one isn't counted. That is also why
    // removing 2 fails below.
    EXPECT_EQ(bag().getNum(7, 70), 1);
    EXPECT_FALSE(bag().deleteItem(7, 70, 2));
    EXPECT_EQ(bag().getBagCompItemList().size(), 2u);
    EXPECT_TRUE(bag().deleteItem(7, 70, 1));
    ASSERT_EQ(bag().getBagCompItemList().size(), 1u);
    EXPECT_TRUE(bag().getBagCompItemList()[0]->installed);
    // Takes the record id, whereas deleteItem for type 7 is given the tool id.
    bag().deleteCompItem(1);  // installed or not
    EXPECT_TRUE(bag().getBagCompItemList().empty());
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(BagTest, SalesCreditCoinsAndTellTheServerComponentsOneAtATimeAndNeverInstalled) {
    postBag({{},
             {},
             {stack(80, 5)},
             {stack(10, 6), stack(12, 2)},
             {component(1, 70, true), component(2, 70), component(3, 71)}});
    EXPECT_EQ(bag().sellItem(10, 10, 7), 0);
    // The return value is the coins gained: 2 pieces at price 4 give 8, and the 4 sold next give
    // 16.
    EXPECT_EQ(bag().sellItem(10, 10, 2), 8);
    EXPECT_EQ(bag().getNum(10, 10), 4);
    EXPECT_EQ(bag().sellItem(10, 10, 4), 16);
    EXPECT_EQ(bag().getBagItem(10, 10), nullptr);
    EXPECT_EQ(game().getCoin(), 24u);
    EXPECT_EQ(game::record::GameRecord::getInstance()->getGameRecord().sellGainNum, 24);
    auto sales = takeSentOf<proto::SendSaleBag>();
    // The refused sale of 7 sent nothing, so only the two successful ones are here.
    ASSERT_EQ(sales.size(), 2u);
    EXPECT_EQ(sales[1]->bagType, 10);
    EXPECT_EQ(sales[1]->itemId, 10);
    EXPECT_EQ(sales[1]->count, 4);

    // For type 7 the second argument is the record id, because a sale must pick one exact piece.
    // deleteItem takes the tool id in the same place.
    EXPECT_EQ(bag().sellItem(7, 2, 2), 0);  // one at a time
    EXPECT_EQ(bag().sellItem(7, 1, 1), 0);  // installed
    EXPECT_EQ(bag().sellItem(7, 2, 1), 25);
    EXPECT_EQ(bag().getBagCompItem(2), nullptr);
    sales = takeSentOf<proto::SendSaleBag>();
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0]->itemId, 2);  // the record id

    // Price 0: gone, nothing credited or sent.
    EXPECT_EQ(bag().sellItem(7, 3, 1), 0);
    EXPECT_EQ(bag().getBagCompItem(3), nullptr);
    EXPECT_EQ(bag().sellItem(8, 80, 5), 15);
    // Drops the message of the tool 80 sale, so the later check for an empty queue covers tool 11
    // alone.
    takeSent();
    postBag({{}, {}, {}, {stack(11, 3)}, {}});
    EXPECT_EQ(bag().sellItem(10, 11, 3), 0);
    EXPECT_EQ(bag().getBagItem(11, 10), nullptr);
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(bag().sellItem(4, 1, 1), 0);  // no such list
}

TEST_F(BagTest, CombiningPaysTheMixCostAndKeepsTheStackAtZero) {
    postBag({{stack(60, 10)}, {}, {stack(80, 4)}, {}, {}});
    EXPECT_EQ(bag().mixItem(6, 61), BagManager::MIX_NO_STACK);
    // The wallet is empty too, so this result shows that the piece count is checked before the
    // coins.
    EXPECT_EQ(bag().mixItem(8, 80), BagManager::MIX_TOO_FEW);  // 4 of 5
    EXPECT_EQ(bag().mixItem(6, 60), BagManager::MIX_COINS_SHORT);
    EXPECT_TRUE(takeSent().empty());
    // 60 coins less the mix cost of 50 leave the 10 checked below.
    game().addCoin(60);
    EXPECT_EQ(bag().mixItem(6, 60), BagManager::MIX_SENT);
    EXPECT_EQ(game().getCoin(), 10u);
    ASSERT_NE(bag().getBagItem(60, 6), nullptr);
    // All 10 pieces are used, yet the stack stays in the list with count 0. Code walking the list
    // must therefore expect empty stacks after a combination.
    EXPECT_EQ(bag().getBagItem(60, 6)->count, 0);
    const auto mixes = takeSentOf<proto::SendMixBag>();
    ASSERT_EQ(mixes.size(), 1u);
    EXPECT_EQ(mixes[0]->bagType, 6);
    EXPECT_EQ(mixes[0]->itemId, 60);
}

TEST_F(BagTest, GainedComponentsAreNewUnlessOneOfTheToolIsHeldLoose) {
    postBag({{}, {}, {}, {}, {component(1, 70, true)}});
    Counter updates;
    bag().addEventListener(BagManager::BAG_UPDATE, &updates, engine::handler(&Counter::on));
    // The pieces are handled in order, and each one sees those added before it. Record 2 is
    // therefore new while record 3, of the same tool, is not.
    postComponents({component(2, 70), component(3, 70), component(4, 999), component(5, 71)});
    const auto& list = bag().getBagCompItemList();
    // The installed record 1 stays and three pieces join it; the unknown tool 999 is dropped.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->id, 5);                     // sorted: star 5 first
    EXPECT_TRUE(bag().getBagCompItem(2)->isNew);   // only an installed one was held
    EXPECT_FALSE(bag().getBagCompItem(3)->isNew);  // 2 was held loose
    EXPECT_TRUE(bag().getBagCompItem(5)->isNew);
    EXPECT_EQ(bag().getNewNum(), 2);
    // One post covers the whole message, however many pieces it brings.
    EXPECT_EQ(updates.posts, 1);
    const auto& gained = game::record::GameRecord::getInstance()->getGameRecord().gainComponents;
    ASSERT_EQ(gained.size(), 2u);
    // The record keeps component id 201, which is the value of tool 70, not the tool id or the
    // record id.
    EXPECT_EQ(gained[0].id, 201);
    EXPECT_EQ(gained[0].value, 2);
    bag().removeEventListener(BagManager::BAG_UPDATE, &updates);
}

TEST_F(BagTest, TheStatisticsCountInstalledComponentsByTheirBagQuality) {
    postBag({{}, {}, {}, {}, {component(11, 70, true), component(12, 71, true)}});
    proto::OnTankData tanks;
    auto t = net::protocol::makeRecord<proto::TankData>();
    t->id = "1";
    t->userId = std::to_string(kUserId);
    t->tankId = 101;
    // Every slot names the same component 201, so any difference in quality can only come from the
    // bag, where record 11 has star 2 and record 12 star 5.
    for (auto* slot : {&t->componentSlot0, &t->componentSlot1, &t->componentSlot2}) {
        *slot = net::protocol::makeRecord<proto::ComponentData>();
        (*slot)->componentId = 201;
    }
    t->componentSlot0->id = 11;
    t->componentSlot1->id = 12;
    t->componentSlot2->id = 13;  // not in the bag
    tanks.tanks.push_back(t);
    post(tanks);
    const auto* book = game::record::GameRecord::getInstance();
    // Slot 2 has no match in the bag and isn't counted even at quality 0. With stars 2 and 5 the
    // count falls from 2 at quality 0 to 1 at 3 and none at 6.
    EXPECT_EQ(book->getTankCompSetNumByQuality(0), 2);
    EXPECT_EQ(book->getTankCompSetNumByQuality(3), 1);
    EXPECT_EQ(book->getTankCompSetNumByQuality(6), 0);
}

TEST_F(BagTest, ADescriptionNamesTheMixCountAndWhatTheToolStandsFor) {
    // Each line is a key, a tab and its text. The underscore in a text marks where the tool's mix
    // count goes, even when that count is 0.
    language(
        "EXPEND_DES\tUse _ of them\nDEBRIS_DES\tCombine _ pieces\nGENERAL_DES\tGather _\n"
        "MixGetExtraPro\tand more\nSetUpTo\tup \nSetUpToAnd2\t\nprop_atk\tattack\n"
        "skill_41\tOpens fire at dawn\n");
    utils::ConfigManager* c = utils::ConfigManager::getInstance();
    EXPECT_EQ(bag().getToolDescribe(c->getToolCfg(10)), "Use 0 of them");
    // The property text is taken from the tank manager, so this test checks how the parts are
    // joined and not how a property is worded.
    const std::string property = game::tank::TankManager::getInstance()->getComponentProDes(
        c->getComponentCfg(201)->addProps.front(), false);
    EXPECT_FALSE(property.empty());
    EXPECT_EQ(bag().getToolDescribe(c->getToolCfg(60)),
              "Combine 10 pieces\n" + property + "\nand more");
    // Tool 70 has an empty description, so the property comes first with no line break before it.
    // Tool 71 has no property either, yet the break before the closing text remains.
    EXPECT_EQ(bag().getToolDescribe(c->getToolCfg(70)), property + "\nand more");
    EXPECT_EQ(bag().getToolDescribe(c->getToolCfg(71)), "\nand more");  // no property entries
    // The general's skill text follows.
    EXPECT_EQ(bag().getToolDescribe(c->getToolCfg(30)), "Gather 20\nOpens fire at dawn");
    // The text is reached through the tool's value: general 71 has skill 41, whose describe key is
    // skill_41. With no description of its own, tool 50 shows the skill text alone.
    EXPECT_EQ(bag().getToolDescribe(c->getToolCfg(50)), "Opens fire at dawn");
    EXPECT_EQ(bag().getToolDescribe(nullptr), "");
}

}  // namespace
