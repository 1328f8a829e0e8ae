// Records of the tables of the economy: items, reward boxes, chests, sign-in
// calendars, the money tree, the cash shop, the price steps of repeated daily
// purchases and the VIP levels. Fields stand in the records' declared order;
// the column each one reads is given beside it, and economy_tables.cpp lists
// the columns in table order.
//
// A price (ProTypeCost) is a MoneyType and a decimal amount; an empty price
// cell reads type 0, which no wallet holds, so that price can never be paid.
#pragma once

#include <string>
#include <vector>

#include "net/protocol/codes.h"
#include "utils/config/cells.h"

struct TankComponentConfig;
struct TankConfig;

// The row an item stands for, chosen by its type: a general for the general
// debris and generals, a component for component debris and components, a
// tank for tank debris and tanks. At most one is set; none when the type
// links nothing or the row is missing.
struct ToolLink {
    GeneralConfig* general = nullptr;
    TankComponentConfig* component = nullptr;
    TankConfig* tank = nullptr;

    bool isNull() const { return general == nullptr && component == nullptr && tank == nullptr; }
};

// "ToolCfg": an item, everything the bag holds or a reward, a mail or a shop
// gives.
struct ToolConfig {
    int id = 0;                               // 0
    std::string name;                         // 1: key
    std::string describe;                     // 9: key; each "_" of the text stands for mixNum
    std::string icon;                         // 10
    std::string cornerImage;                  // 11: empty for none
    int bagTab = 0;                           // 2: 1 to 4
    net::protocol::game::BagTypeCode type{};  // 3
    int value = 0;                            // 4: its meaning follows the type
    int sellPrice = 0;                        // 6: coins per item sold
    int mixCost = 0;                          // 8: coins per combination
    int mixNum = 0;                           // 7: pieces one combination takes
    int quality = 0;                          // 5
    ToolLink link;                            // set from type and value when column 4 is read
    std::vector<int> dropStages;              // 12: GameConfig ids
    ProTypeCost shopPrice;                    // 13: price in the PvP goods shop
    int shopNum = 0;                          // 14: items one purchase there gives
};

// "MaterialCfg": a reward box. Each entry is a reward kind (the id, a
// RewardTypeCode), an amount or the id of what is given, and a count of items.
struct MaterialConfig {
    int id = 0;                       // 0
    std::vector<IdValueNum> rewards;  // 1
};

// The reward kind of a box entry.
inline net::protocol::game::RewardTypeCode rewardTypeOf(const IdValueNum& entry) {
    return net::protocol::game::RewardTypeCode(entry.id);
}

// "ChestCfg": loaded and kept; nothing reads it but its two lookups.
struct ChestConfig {
    int id = 0;      // 0
    int cost = 0;    // 1
    int value2 = 0;  // 2
};

// "LoginRewardCfg": a sign-in calendar (row 100: the new-player week).
struct LoginRewardConfig {
    int id = 0;                     // 0
    std::vector<int> dayRewards;    // 1: the box (MaterialConfig id) of each day
    std::vector<int> totalRewards;  // 2: boxes for 2, 7, 15 and 28 signed days
};

// "TransactionCfg": the n-th use of the money tree in a day.
struct TransactionConfig {
    int id = 0;        // 0: n, from 1
    int value1 = 0;    // 1
    int cashCost = 0;  // 2
    int coinGain = 0;  // 3
};

// "ShopCfg": an article of the cash shop.
struct ShopItemConfig {
    int id = 0;            // 0
    int kind = 0;          // 1: 1 energy, 2 coins, 3 a recharge, 4 the month card
    ProTypeCost price;     // 2: money type 4 is real money
    int amount = 0;        // 3
    bool hot = false;      // 5, non-zero: the sign picture
    int bonus = 0;         // 6: cash a recharge adds
    std::string title;     // 7: key
    std::string icon;      // 4
    std::string describe;  // 8: key
};

// "TradeCfg": the prices of the n-th purchase of each kind in a day.
struct TradeConfig {
    int id = 0;               // 0: n, from 1
    ProTypeCost coinCost;     // 1
    ProTypeCost energyCost;   // 2
    ProTypeCost pvpCost;      // 3
    ProTypeCost bossCost;     // 4
    ProTypeCost refreshCost;  // 5: the PvP goods shop's refresh
};

// "VipCfg": one VIP level, levels 0, 1, 2 ... in table order.
struct VipConfig {
    int level = 0;                        // 0
    int chargeNext = 0;                   // 1: charge total that reaches the next level
    int value2 = 0;                       // 2
    bool multiRaid = false;               // 3, above 0
    int value4 = 0;                       // 4
    int energyBuys = 0;                   // 5: purchases per day
    int coinBuys = 0;                     // 6
    int pvpBuys = 0;                      // 7
    int bossBuys = 0;                     // 8
    int chatLines = 0;                    // 10
    int value9 = 0;                       // 9
    int companyMax = 0;                   // 11
    int oilMax = 0;                       // 12
    int reward = 0;                       // 13: the box of the level's gift; 0 or below none
    std::string icon;                     // 15
    std::vector<std::string> privileges;  // 14: keys
};
