// What the tests of the purchase popups share: the controls' world with the
// VIP levels and trade prices, the game client on the scripted server (which
// decodes the trades), the wallet and the VIP record set by the server's own
// messages, the toasts and the success banners as recording windows.
//
//   VIP level 0 allows 5 energy, 2 PvP and 2 boss purchases and 3 coin
//   exchanges a day; trade row n (1 to 6) prices the n-th purchase: coins
//   2 x n cash, energy 10 x n cash, PvP 15 x n cash, boss resets 5 x n coins.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../controls/controls_fixture.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "utils/config/config_manager.h"

namespace purchase_test {

// The success banner as the purchases open it: a text alone.
using Banner = test_support::RecordingWindow<ui::WindowId::SucceedAlert, const char*>;
// The VIP window the coin exchange leads to.
using VipWindow = test_support::RecordingWindow<ui::WindowId::VIP>;

// Today's purchases of a VIP record.
struct Bought {
    int energy = 0, pvp = 0, boss = 0, coins = 0;
};

class PurchaseFixture : public controls_test::ControlsFixture {
protected:
    PurchaseFixture() : ControlsFixture(texts()) {}

    static std::vector<std::pair<std::string, std::string>> texts() {
        auto list = controls_test::controlTexts();
        list.insert(list.end(), {{"VIPBuyEnergy", "More energy"},
                                 {"VIPBuyPVP", "More duels"},
                                 {"VIPBuyPVE", "Boss again"},
                                 {"Buy", "Take it"},
                                 {"PVE_Reset", "Reset it"},
                                 {"Raid_Not_Enouth", "Too few coupons"},
                                 {"Count_Not_Enouth", "None left today"},
                                 {"Cash_Not_Enouth", "Too little cash"},
                                 {"Charge_OK", "Bought!"},
                                 {"Change_OK", "Exchanged"},
                                 {"prop_hit", ", lucky"}});
        return list;
    }

    void SetUp() override {
        controls_test::Tables tables = controls_test::controlTables();
        tables["VipCfg"] = {{{"c0", "0"}, {"c5", "5"}, {"c6", "3"}, {"c7", "2"}, {"c8", "2"}}};
        for (int n = 1; n <= 6; ++n) {
            auto price = [n](int type, int each) {
                return std::to_string(type) + ";" + std::to_string(each * n);
            };
            tables["TradeCfg"].push_back({{"c0", std::to_string(n)},
                                          {"c1", price(1, 2)},
                                          {"c2", price(1, 10)},
                                          {"c3", price(1, 15)},
                                          {"c4", price(2, 5)}});
        }
        Banner::reset();
        VipWindow::reset();
        ui::WindowManager::registerWindow<Banner>();
        ui::WindowManager::registerWindow<VipWindow>();
        ASSERT_NO_FATAL_FAILURE(open(tables,
                                     "TradeEnergyBase=30\nTradePVPBase=5\nRaidCouponCost=10\n"
                                     "TradeCoinBase=5000\nBossPveTimesMax=3\n"));
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadVipCfg() && config->loadTradeCfg());
        ASSERT_NO_FATAL_FAILURE(connect());
    }

    // The server's VIP record at level 0 with today's purchases.
    void vip(Bought bought) {
        net::protocol::game::OnLoadVipData m;
        m.vip->vipLevel = 0;
        m.vip->buyEnergyNum = bought.energy;
        m.vip->buyPvpNum = bought.pvp;
        m.vip->buyPveNum = bought.boss;
        m.vip->buyCoinNum = bought.coins;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }
    // The server's player data: the wallet.
    void wallet(int cash, int coin) {
        net::protocol::game::OnPlayerData m;
        m.player->level = 1;
        m.player->cash = cash;
        m.player->coin = coin;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    // The texts toasted (and the banners shown) since the events were last taken.
    std::vector<std::string> toasts() { return posted("0:post(\""); }
    std::vector<std::string> banners() { return posted("64:post(\""); }

private:
    std::vector<std::string> posted(const std::string& prefix) {
        std::vector<std::string> texts;
        for (const std::string& event : test_support::windowEvents()) {
            if (event.rfind(prefix, 0) != 0) continue;
            const std::string rest = event.substr(prefix.size());
            texts.push_back(rest.substr(0, rest.find('"')));
        }
        return texts;
    }
};

}  // namespace purchase_test
