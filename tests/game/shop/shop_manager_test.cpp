// The PvP goods shop, the reward multipliers, the chapter reward records and
// the ranking, as the server's messages fill them.
#include <string>
#include <vector>

#include "config_tables/table_text.h"
#include "connected_game.h"
#include "game/rank/rank_manager.h"
#include "game/reward/pve_reward_manager.h"
#include "game/reward/reward_manager.h"
#include "game/shop/shop_manager.h"
#include "net/protocol/record_pool.h"
#include "utils/config/config_manager.h"

namespace {

namespace proto = net::protocol::game;
using game::shop::ShopManager;

// The fixture for the shop, reward and ranking tests: the constructor serves small tables and
// connects, and each test then feeds server messages through receive() and reads what the managers
// made of them. The ids in the tables matter, because several tests send an id without a row to
// see it dropped.
class ShopTest : public game_test::ConnectedGame {
protected:
    // The order here is fixed: serve() collects the table paths in ini_, config() passes them on
    // together with the refresh limit, the loaders read the tables through that configuration, and
    // connecting comes last so that messages find their rows.
    ShopTest() {
        // Tool 7 costs 10 PvP money and gives 2; tool 8 (a coin tool) 5 coins.
        serve("ToolCfg", {{{"c0", "7"}, {"c2", "1"}, {"c3", "10"}, {"c13", "5;10"}, {"c14", "2"}},
                          {{"c0", "8"}, {"c2", "1"}, {"c3", "10"}, {"c13", "2;5"}, {"c14", "1"}}});
        // c5 is a money type and an amount, so the first refresh costs 10 coins and the second 20.
        // There is no row for a third, although ShopRefreshMax would allow one.
        serve("TradeCfg", {{{"c0", "1"}, {"c5", "2;10"}}, {{"c0", "2"}, {"c5", "2;20"}}});
        // Only levels 1 and 2 have a row; the ranking test sends level 77 to get a player left
        // out.
        serve("LadderCfg", {{{"c0", "1"}}, {{"c0", "2"}}});
        serve("PveRewardCfg", {{{"c0", "3"}}, {{"c0", "4"}}});
        config(ini_ + "ShopRefreshMax=3\n");
        utils::ConfigManager* c = utils::ConfigManager::getInstance();
        EXPECT_TRUE(c->loadToolCfg() && c->loadTradeCfg() && c->loadLadderCfg() &&
                    c->loadPveRewardCfg());
        connect();
    }

    // Stores the table as an asset and adds the ini line that points its key at it. A call made
    // after config() has taken ini_ would leave the table unknown to the configuration.
    void serve(const std::string& key, const std::vector<test_support::TableRow>& rows) {
        assets.data["t/" + key + ".txt"] = test_support::tableText(key, rows);
        ini_ += key + "=t/" + key + ".txt\n";
    }

    // Sends one shop in one message. Each pair in goods is a tool id and its bought flag, in the
    // order the shop lists them; a result other than 0 marks the message as failed.
    void shopRecord(int shopId, int refreshes, std::vector<std::pair<int, int>> goods,
                    int result = 0) {
        proto::OnShopData m;
        m.result = result;
        auto shop = net::protocol::makeRecord<proto::ShopData>();
        shop->shopId = shopId;
        shop->refreshCount = refreshes;
        for (auto [tool, bought] : goods) {
            auto g = net::protocol::makeRecord<proto::GoodsData>();
            g->toolId = tool;
            g->bought = bought;
            shop->goods.push_back(g);
        }
        m.shops.push_back(shop);
        receive(m);
    }

    void money(int coin, int pvpMoney) {
        proto::OnPlayerData m;
        m.player->coin = coin;
        m.player->pvpMoney = pvpMoney;
        receive(m);
    }

    ShopManager& shop() { return *ShopManager::getInstance(); }
    std::string ini_;
};

TEST_F(ShopTest, OffersOfOneItemAreBoughtInOrderOnceEach) {
    money(0, 100);
    auto posts = h.record(game().eventCentre(), {game::Game::SHOP_UPDATE});
    // Two open offers of tool 7, one of tool 8 that is already bought, and tool 99, which has no
    // ToolCfg row and so never reaches the list.
    shopRecord(1, 0, {{7, 0}, {7, 0}, {8, 1}, {99, 0}});
    EXPECT_EQ(posts.count(game::Game::SHOP_UPDATE), 1u);
    ASSERT_EQ(shop().getShopData(1)->goods.size(), 3u);  // no row for 99
    // A purchase takes the first unbought offer of the tool: this call marks goods[0], the next
    // one goods[1], and the third finds none left. Two purchases at 10 bring the PvP money from
    // 100 to 80.
    EXPECT_EQ(shop().buyGoods(1, 7), 0);
    EXPECT_TRUE(shop().getShopData(1)->goods[0]->bought);
    EXPECT_FALSE(shop().getShopData(1)->goods[1]->bought);
    EXPECT_EQ(shop().buyGoods(1, 7), 0);
    EXPECT_EQ(shop().buyGoods(1, 7), ShopManager::NOT_FOUND);
    EXPECT_EQ(shop().buyGoods(1, 8), ShopManager::NOT_FOUND);  // listed as bought
    EXPECT_EQ(game().getPvpMoney(), 80u);
    EXPECT_EQ(sent<proto::SendBuyShopGoods>().size(), 2u);
    // No record for shop 2 has arrived, which gives the same answer as a missing offer.
    EXPECT_EQ(shop().buyGoods(2, 7), ShopManager::NOT_FOUND);
}

TEST_F(ShopTest, MoneyShortBuysNothing) {
    // 5 is below the price of 10, so the offer must stay unbought.
    money(0, 5);
    shopRecord(1, 0, {{7, 0}});
    EXPECT_EQ(shop().buyGoods(1, 7), ShopManager::MONEY_SHORT);
    EXPECT_FALSE(shop().getShopData(1)->goods[0]->bought);
}

TEST_F(ShopTest, RefreshesArePricedByTheNextTradeRowAndStopAtTheDailyLimit) {
    money(100, 0);
    shopRecord(1, 0, {});
    // With no refresh used yet, the price comes from row 1: 10 coins. Together with the 20 of row
    // 2 this leaves 70 of the 100.
    EXPECT_EQ(shop().refreshShop(1), 0);
    EXPECT_EQ(shop().refreshShop(1), 0);  // row 2: 20 coins
    EXPECT_EQ(game().getCoin(), 70u);
    EXPECT_EQ(shop().refreshShop(1), ShopManager::NOT_FOUND);  // no row 3
    // A refresh count of 3 reaches ShopRefreshMax, so the limit answers here. In the call before,
    // the count was still 2 and it was the missing price row that refused.
    shopRecord(1, 3, {{7, 0}});
    EXPECT_EQ(shop().getShopData(1)->refreshCount, 3);
    EXPECT_EQ(shop().refreshShop(1), ShopManager::NO_REFRESH_LEFT);
    EXPECT_EQ(sent<proto::SendRefreshShop>().size(), 2u);
}

TEST_F(ShopTest, RecordsOfAnotherIndexOrAFailedResultAreIgnored) {
    shopRecord(1, 1, {{7, 0}});
    shopRecord(2, 2, {});
    // Result 1 marks this record as failed, so neither its count of 2 nor its empty goods list may
    // replace what shop 1 holds.
    shopRecord(1, 2, {}, 1);
    EXPECT_EQ(shop().getShopData(1)->refreshCount, 1);
    EXPECT_EQ(shop().getShopData(1)->goods.size(), 1u);
    EXPECT_TRUE(shop().getShopData(2)->goods.empty());
}

TEST_F(ShopTest, TheMultipliersStartAtOneAndTextsThatAreNoNumberReadZero) {
    auto* rewards = game::reward::RewardManager::getInstance();
    EXPECT_EQ(rewards->getPvpRatio(), 1.0f);
    // NaN compares unequal even to itself, so the text "nan" passes only if it is really turned
    // into 0 and not parsed as a float.
    for (const char* text : {"", "nan", "abc"}) {
        proto::OnGlobalConfig m;
        m.config->pvpRatio = text;
        receive(m);
        EXPECT_EQ(rewards->getPvpRatio(), 0.0f) << text;
    }
}

TEST_F(ShopTest, ALocalRewardRecordTakesTheIdPastTheLargestReceived) {
    proto::OnPveRewardData m;
    // The pairs are record id and reward id. Reward 9 has no PveRewardCfg row, so record 40 is
    // dropped and its id must not count as the largest.
    for (auto [id, reward] :
         std::vector<std::pair<const char*, int>>{{"7", 3}, {"12", 4}, {"40", 9}}) {
        auto r = net::protocol::makeRecord<proto::PveRewardData>();
        r->id = id;
        r->rewardId = reward;
        r->extra4 = 1;
        m.rewards.push_back(r);
    }
    receive(m);
    auto* records = game::reward::PveRewardManager::getInstance();
    ASSERT_EQ(records->getPveRewardDataList().size(), 2u);  // 9 has no row
    EXPECT_TRUE(records->getPveRewardDataById(3)->taken);
    // An update without records must not set the id counter back: the next local record still gets
    // 12 + 1 = 13.
    records->update(net::protocol::RecordList<proto::PveRewardData>{});
    auto* made = records->createPveRewardData(3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id, 13u);
    // A reward without a configuration row yields no record.
    EXPECT_EQ(records->createPveRewardData(99), nullptr);
}

TEST_F(ShopTest, ARankingKeepsThePlacesOfPlayersLeftOut) {
    proto::OnPvpRanking m;
    // The level also forms the user id and the value, so level 2 can be recognised as user 92 with
    // value 20.
    for (int level : {1, 77, 2}) {
        auto p = net::protocol::makeRecord<proto::PvpUser>();
        p->userId = "9" + std::to_string(level);
        p->pvpLevel = level;
        p->rankValue = level * 10;
        m.users.push_back(p);
    }
    auto posts = h.record(game().eventCentre(), {game::Game::RANKING_UPDATE});
    receive(m);
    EXPECT_EQ(posts.count(game::Game::RANKING_UPDATE), 1u);
    const auto& ranking = game::rank::RankManager::getInstance()->getRankingDataList();
    ASSERT_EQ(ranking.size(), 2u);
    EXPECT_EQ(ranking[0]->rank, 1);
    // The place is the position in the message, counted before players are left out: level 77 held
    // place 2, so the next player keeps 3.
    EXPECT_EQ(ranking[1]->rank, 3);
    EXPECT_EQ(ranking[1]->userId, 92u);
    EXPECT_EQ(ranking[1]->value, 20);
    // A ranking without users empties the list instead of leaving the old one.
    receive(proto::OnPvpRanking{});
    EXPECT_TRUE(game::rank::RankManager::getInstance()->getRankingDataList().empty());
}

}  // namespace
