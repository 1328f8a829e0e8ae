// What the tests of the money windows share (the PvP reward popup and PvP
// shop, the shop, the VIP window and the first-recharge page): the controls'
// fixture with the economy's tables (shop articles, trade prices, VIP levels,
// PvP rank rewards and reward boxes) loaded from named cells, the texts those
// windows quote, and recording windows for the dialogs they open: the toast
// (0) and the confirm dialog (18) of the controls' fixture, the success
// banner (64) and the busy spinner (53).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../controls/controls_fixture.h"
#include "config_tables/table_text.h"
#include "game/role/role_manager.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "windows/recording_window.h"

namespace shop_test {

using controls_test::Tables;
using test_support::TableRow;
using Banner = test_support::RecordingWindow<ui::WindowId::SucceedAlert, const char*>;
using Spinner = test_support::RecordingWindow<ui::WindowId::JiaZai, bool>;

inline std::vector<std::pair<std::string, std::string>> shopTexts() {
    auto texts = controls_test::controlTexts();
    texts.insert(texts.end(), {
                                  {"BuyItemNotice", "Pay _ for it?"},
                                  {"PVPCoin", " honour"},
                                  {"PVP_Change_OK", "Exchanged"},
                                  {"Sell_Out", "Sold out"},
                                  {"DataError", "Bad data"},
                                  {"RefreshNotice", "Refresh the goods?"},
                                  {"Max_Refresh", "No refresh left"},
                                  {"Cash_Not_Enouth", "Too little cash"},
                                  {"Coin_Not_Enouth", "Too few coins"},
                                  {"ShopMonthCard", "Card;_ days left"},
                                  {"Charge_OK", "Charged"},
                                  {"RewardHintVIP", "Your VIP gift"},
                                  {"shop_energy", "Energy x_"},
                                  {"shop_energy_des", "Fills;you up_"},
                                  {"shop_coin", "Coins x_"},
                                  {"shop_coin_des", "Coins;now_"},
                                  {"shop_cash", "Cash x_"},
                                  {"shop_cash_des", "Cash;plus _"},
                                  {"shop_month", "Month card"},
                                  {"shop_month_des", "Daily;for _ days"},
                                  {"vip_a", "Faster"},
                                  {"vip_b", "Stronger"},
                              });
    return texts;
}

// VIP levels 0 to 3: the next level at 50, 200 and 1000 charged; 3 the top;
// the gifts of levels 1 to 3 are boxes 61 to 63.
inline std::vector<TableRow> vipLevels() {
    auto level = [](const char* n, const char* next, const char* box) {
        return TableRow{{"c0", n},
                        {"c1", next},
                        {"c13", box},
                        {"c14", "vip_a;vip_b"},
                        {"c15", std::string("ui/VIP/vip") + n + ".png"}};
    };
    return {level("0", "50", "0"), level("1", "200", "61"), level("2", "1000", "62"),
            level("3", "0", "63")};
}

class ShopFixture : public controls_test::ControlsFixture {
protected:
    ShopFixture() : ControlsFixture(shopTexts()) {}

    // The controls' tables with `extra` added (a key there replaces the
    // controls' table), the ini lines, the recording dialogs, then the
    // economy's loaders.
    void openShop(const Tables& extra, const std::string& ini = "") {
        Banner::reset();
        Spinner::reset();
        ui::WindowManager::registerWindow<Banner>();
        ui::WindowManager::registerWindow<Spinner>();
        Tables tables = controls_test::controlTables();
        for (const auto& [key, rows] : extra) tables[key] = rows;
        ASSERT_NO_FATAL_FAILURE(open(tables, ini));
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        for (auto load :
             {&utils::ConfigManager::loadShopCfg, &utils::ConfigManager::loadTradeCfg,
              &utils::ConfigManager::loadVipCfg, &utils::ConfigManager::loadPvpRankRewardCfg})
            (config->*load)();
    }

    // The posts of the windows opened since the last call ("0:post(...)").
    std::vector<std::string> posts() {
        std::vector<std::string> lines;
        for (const std::string& event : takeEvents())
            if (event.find(":post(") != std::string::npos) lines.push_back(event);
        return lines;
    }

    // The player's VIP record: level, charge total, month-card days and
    // (level, status) reward pairs.
    void giveVip(int level, int chargeTotal, int monthCardDays = 0,
                 std::vector<std::pair<int, int>> rewards = {}, int firstCharge = 1) {
        net::protocol::game::VipData record;
        record.vipLevel = level;
        record.chargeTotal = chargeTotal;
        record.monthCardDays = monthCardDays;
        record.firstChargeStatus = firstCharge;
        for (const auto& [vip, status] : rewards) {
            auto pair = net::protocol::makeRecord<net::protocol::game::IdNumData>();
            pair->id = vip;
            pair->num = status;
            record.rewardStatus.push_back(pair);
        }
        game::role::RoleManager::getInstance()->update(record);
    }
};

}  // namespace shop_test
