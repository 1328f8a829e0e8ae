/*
 * Turns configured price cells into whole amounts for the wallet or text for the player, and picks
 * the cell and row that price a trade.
 */
#include "game/root/price.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace game {

Price priceOf(const ProTypeCost& cost) {
    Price price{static_cast<MoneyType>(cost.type), 0};
    if (!(cost.value > 0)) return price;  // also NaN
    // The bound is 2^32, tested before the cast because converting a float outside the unsigned
    // range is undefined. 2.9 becomes 2.
    price.amount = cost.value >= 4294967296.0f ? UINT32_MAX : static_cast<unsigned>(cost.value);
    return price;
}

std::string priceText(const ProTypeCost& cost) {
    std::ostringstream out;
    out << cost.value;
    return out.str();
}

const ProTypeCost& tradeCost(const TradeConfig& row, net::protocol::game::TradeTypeCode type) {
    using T = net::protocol::game::TradeTypeCode;
    switch (type.code()) {
        case T::COIN: return row.coinCost;
        case T::ENERGY: return row.energyCost;
        case T::PVP: return row.pvpCost;
        case T::PVE: return row.bossCost;
        case T::PVPSHOP: break;
    }
    // Shared by PVPSHOP and any code the switch doesn't list.
    return row.refreshCost;
}

TradeConfig* tradeRow(int n) { return utils::ConfigManager::getInstance()->getTradeCfg(n); }

}  // namespace game
