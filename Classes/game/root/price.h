// Configured prices as the wallet takes them.
//
// A price cell (ProTypeCost) holds a MoneyType and a decimal amount; the
// wallet is charged the amount truncated to an unsigned integer. The trade
// table prices repeated purchases of a day: row n holds the prices of the
// n-th purchase of each trade type.
#pragma once

#include <string>

#include "game/root/money_type.h"
#include "net/protocol/codes.h"

struct ProTypeCost;
struct TradeConfig;

namespace game {

struct Price {
    MoneyType type{};
    unsigned amount = 0;
};

// The amount truncated; 0 for a negative or unreadable amount, the largest
// unsigned for one beyond it (no wallet holds that much).
Price priceOf(const ProTypeCost& cost);

// The amount as the player reads it, in the default stream form (10.0 reads
// "10", 2.5 "2.5").
std::string priceText(const ProTypeCost& cost);

// The cell of a trade type in a trade row.
const ProTypeCost& tradeCost(const TradeConfig& row, net::protocol::game::TradeTypeCode type);

// The row of the `n`-th purchase of a day; null without it.
TradeConfig* tradeRow(int n);

}  // namespace game
