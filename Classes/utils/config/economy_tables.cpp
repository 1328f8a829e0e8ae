// The tables of the economy: their columns in table order, their loaders and
// the lookups over them.
#include "utils/config/economy_tables.h"

#include "engine/base/log.h"
#include "utils/config/table.h"

namespace {

using C = utils::ConfigManager;
using net::protocol::game::BagTypeCode;
using utils::config::Row;
using utils::config::Table;

// The row an item of this type and value stands for; the general, component
// and tank tables load before the item table.
ToolLink linkOf(const C& manager, BagTypeCode type, int value) {
    // All three pointers start null and at most one branch sets one, so a type outside these six
    // gives an empty link. The value is taken as an id in the table that the type selects. Debris
    // and the finished thing share a branch, so both lead to the same row when their values are
    // equal.
    ToolLink link;
    if (type == BagTypeCode::GENERAL_DEBRIS || type == BagTypeCode::GENERAL)
        link.general = manager.getGeneralCfg(value);
    else if (type == BagTypeCode::COMP_DEBRIS || type == BagTypeCode::COMPONENT)
        link.component = manager.getComponentCfg(value);
    else if (type == BagTypeCode::TANK_DEBRIS || type == BagTypeCode::TANK)
        link.tank = manager.getTankCfg(value);
    return link;
}

// clang-format off
const Table<ToolConfig> kToolCfg{"ToolCfg", {
    {0,  &ToolConfig::id,          C::readInteger},
    {1,  &ToolConfig::name,        C::readText},
    {2,  &ToolConfig::bagTab,      C::readInteger},
    {3, [](ToolConfig& r, std::string_view cell, const Row&) {
         // readInteger gets a plain int here, and the number becomes the enum afterwards without a
         // check against the known codes. A code that linkOf does not test for still loads, but
         // its item links nothing.
         int type = 0;
         C::readInteger(cell, type);
         r.type = BagTypeCode(type);
     }},
    {4, [](ToolConfig& r, std::string_view cell, const Row& row) {
         // Depends on r.type, so the entry of column 3 has to run first; otherwise linkOf would
         // see the default type and choose the wrong table or none. The link is worked out this
         // once: changing type or value later does not renew it. It holds plain pointers into the
         // other tables, so it is good only as long as those rows exist.
         C::readInteger(cell, r.value);
         r.link = linkOf(row.manager, r.type, r.value);
     }},
    {5,  &ToolConfig::quality,     C::readInteger},
    {6,  &ToolConfig::sellPrice,   C::readInteger},
    {7,  &ToolConfig::mixNum,      C::readInteger},
    {8,  &ToolConfig::mixCost,     C::readInteger},
    {9,  &ToolConfig::describe,    C::readText},
    {10, &ToolConfig::icon,        C::readText},
    {11, &ToolConfig::cornerImage, C::readText},
    {12, &ToolConfig::dropStages,  C::readIntList},
    {13, &ToolConfig::shopPrice,   C::readProTypeCost},
    {14, &ToolConfig::shopNum,     C::readInteger},
}};
// clang-format on

// clang-format off
const Table<MaterialConfig> kMaterialCfg{"MaterialCfg", {
    {0, &MaterialConfig::id,      C::readInteger},
    {1, &MaterialConfig::rewards, C::readIdValueNumList},
}};
// clang-format on

// clang-format off
const Table<ChestConfig> kChestCfg{"ChestCfg", {
    {0, &ChestConfig::id,     C::readInteger},
    {1, &ChestConfig::cost,   C::readInteger},
    {2, &ChestConfig::value2, C::readInteger},
}};
// clang-format on

// clang-format off
const Table<LoginRewardConfig> kLoginRewardCfg{"LoginRewardCfg", {
    {0, &LoginRewardConfig::id,           C::readInteger},
    {1, &LoginRewardConfig::dayRewards,   C::readIntList},
    {2, &LoginRewardConfig::totalRewards, C::readIntList},
}};
// clang-format on

// clang-format off
const Table<TransactionConfig> kTransactionCfg{"TransactionCfg", {
    {0, &TransactionConfig::id,       C::readInteger},
    {1, &TransactionConfig::value1,   C::readInteger},
    {2, &TransactionConfig::cashCost, C::readInteger},
    {3, &TransactionConfig::coinGain, C::readInteger},
}};
// clang-format on

// clang-format off
const Table<ShopItemConfig> kShopCfg{"ShopCfg", {
    {0, &ShopItemConfig::id,       C::readInteger},
    {1, &ShopItemConfig::kind,     C::readInteger},
    {2, &ShopItemConfig::price,    C::readProTypeCost},
    {3, &ShopItemConfig::amount,   C::readInteger},
    {4, &ShopItemConfig::icon,     C::readText},
    {5, &ShopItemConfig::hot,      C::readFlag},
    {6, &ShopItemConfig::bonus,    C::readInteger},
    {7, &ShopItemConfig::title,    C::readText},
    {8, &ShopItemConfig::describe, C::readText},
}};
// clang-format on

// clang-format off
const Table<TradeConfig> kTradeCfg{"TradeCfg", {
    {0, &TradeConfig::id,          C::readInteger},
    {1, &TradeConfig::coinCost,    C::readProTypeCost},
    {2, &TradeConfig::energyCost,  C::readProTypeCost},
    {3, &TradeConfig::pvpCost,     C::readProTypeCost},
    {4, &TradeConfig::bossCost,    C::readProTypeCost},
    {5, &TradeConfig::refreshCost, C::readProTypeCost},
}};
// clang-format on

// clang-format off
const Table<VipConfig> kVipCfg{"VipCfg", {
    {0,  &VipConfig::level,      C::readInteger},
    {1,  &VipConfig::chargeNext, C::readInteger},
    {2,  &VipConfig::value2,     C::readInteger},
    {3,  &VipConfig::multiRaid,  C::readFlagAboveZero},
    {4,  &VipConfig::value4,     C::readInteger},
    {5,  &VipConfig::energyBuys, C::readInteger},
    {6,  &VipConfig::coinBuys,   C::readInteger},
    {7,  &VipConfig::pvpBuys,    C::readInteger},
    {8,  &VipConfig::bossBuys,   C::readInteger},
    {9,  &VipConfig::value9,     C::readInteger},
    {10, &VipConfig::chatLines,  C::readInteger},
    {11, &VipConfig::companyMax, C::readInteger},
    {12, &VipConfig::oilMax,     C::readInteger},
    {13, &VipConfig::reward,     C::readInteger},
    {14, &VipConfig::privileges, C::readStringList},
    {15, &VipConfig::icon,       C::readText},
}};
// clang-format on

}  // namespace

namespace utils {

// Items resolve their links while their cells are being read, and nothing here goes over them
// again. Loading this table before the general, component and tank tables would therefore leave
// links unset.
bool ConfigManager::loadToolCfg() { return loadTable(kToolCfg, tools_); }
bool ConfigManager::loadMaterialCfg() { return loadTable(kMaterialCfg, materials_); }
bool ConfigManager::loadChestCfg() { return loadTable(kChestCfg, chests_); }
bool ConfigManager::loadLoginRewardCfg() { return loadTable(kLoginRewardCfg, loginRewards_); }
bool ConfigManager::loadTransactionCfg() { return loadTable(kTransactionCfg, transactions_); }
bool ConfigManager::loadShopCfg() { return loadTable(kShopCfg, shopItems_); }
bool ConfigManager::loadTradeCfg() { return loadTable(kTradeCfg, trades_); }
// Fails only when the table itself cannot be loaded. Rows out of order are reported and kept, and
// the result is still true.
bool ConfigManager::loadVipCfg() {
    if (!loadTable(kVipCfg, vips_)) return false;
    // The VIP screens take row n to be level n.
    for (std::size_t row = 0; row < vips_.size(); ++row)
        if (vips_[row]->level != static_cast<int>(row))
            engine::log(
                "Load config VipCfg: row %zu holds level %d, not %zu; the VIP screens "
                "show the levels in table order",
                row + 1, vips_[row]->level, row);
    return true;
}

// Like the other lookups by key here, this hands lookups_ the row list, the field that serves as
// key and the wanted value. The result is a pointer to the table's own row, not a copy, and it is
// not const: a change made through it is seen by everyone who reads that row.
ToolConfig* ConfigManager::getToolCfg(int id) const {
    return lookups_.find(tools_, &ToolConfig::id, id);
}
// Takes the box ids that other tables store, such as dayRewards and totalRewards of a sign-in
// calendar or the reward of a VIP level. That reward may be 0 or below, meaning no box, so test it
// before asking here.
MaterialConfig* ConfigManager::getMaterialConfig(int id) const {
    return lookups_.find(materials_, &MaterialConfig::id, id);
}
ChestConfig* ConfigManager::getChestConfig(int id) const {
    return lookups_.find(chests_, &ChestConfig::id, id);
}
// Searches the same rows as getChestConfig by another column. Nothing in the loader keeps costs
// distinct, so do not count on a cost naming a single chest.
ChestConfig* ConfigManager::getChestConfigByCost(int cost) const {
    return lookups_.find(chests_, &ChestConfig::cost, cost);
}
LoginRewardConfig* ConfigManager::getLoginRewardConfig(int id) const {
    return lookups_.find(loginRewards_, &LoginRewardConfig::id, id);
}
// The id is the number of the use within the day, counted from 1: after two uses, the price of the
// next one is in row 3.
TransactionConfig* ConfigManager::getTransactionConfig(int id) const {
    return lookups_.find(transactions_, &TransactionConfig::id, id);
}
ShopItemConfig* ConfigManager::getShopItemConfig(int id) const {
    return lookups_.find(shopItems_, &ShopItemConfig::id, id);
}
// One row serves five separate counters. Ask with the number of the purchase of the kind in
// question and read that kind's price from the row; the other prices in it belong to their own
// counts.
TradeConfig* ConfigManager::getTradeCfg(int id) const {
    return lookups_.find(trades_, &TradeConfig::id, id);
}
// Goes by the level stored in the row, not by its position, so it finds the right level even in a
// table that loadVipCfg complained about. Code that indexes getVipCfgList by level has no such
// protection.
VipConfig* ConfigManager::getVipConfig(int level) const {
    return lookups_.find(vips_, &VipConfig::level, level);
}

// Both lists are returned by reference in the manager's own order, so they show later changes to
// the tables and must not outlive the manager. The vector is const but the rows it points to are
// not.
const std::vector<ShopItemConfig*>& ConfigManager::getShopItemList() const { return shopItems_; }
const std::vector<VipConfig*>& ConfigManager::getVipCfgList() const { return vips_; }

// The way back from what an item stands for to the item's id. Both fields must match, because a
// value means something only together with its type: a tank and its debris may both carry value 7.
// This walks the table from the start, so the first match in table order wins, and the cost grows
// with the number of items. 0 means no match.
int ConfigManager::getToolIdByValueType(BagTypeCode type, int value) const {
    for (const ToolConfig* tool : tools_)
        if (tool->type == type && tool->value == value) return tool->id;
    return 0;
}

}  // namespace utils
