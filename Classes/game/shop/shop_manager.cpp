/*
 * Keeps the stocked offers and charges the wallet for goods and refreshes. A server record fills
 * the shop; buying then marks an offer locally, while a refresh only pays and asks, leaving the
 * old goods until another record arrives. Both check the money before they send anything, and they
 * take it in the same call.
 */
#include "game/shop/shop_manager.h"

#include <cstdint>

#include "game/bag/bag_manager.h"
#include "game/root/game.h"
#include "game/root/price.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace game::shop {
namespace {

namespace proto = net::protocol::game;

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }

// The shop owns its offers through raw pointers, so any GoodsData pointer a caller still holds
// dangles after this.
void clearGoods(ShopManager::ShopData& shop) {
    for (ShopManager::GoodsData* goods : shop.goods) delete goods;
    shop.goods.clear();
}

}  // namespace

ShopManager::ShopData::~ShopData() { clearGoods(*this); }

ShopManager::ShopData* ShopManager::find(int shop) { return shop == PVP_SHOP ? &shop_ : nullptr; }

const ShopManager::ShopData* ShopManager::find(int shop) const {
    return shop == PVP_SHOP ? &shop_ : nullptr;
}

void ShopManager::update(const net::protocol::RecordList<proto::ShopData>& shops) {
    for (const auto& record : shops) {
        if (!record) continue;
        ShopData* shop = find(record->shopId);
        if (shop == nullptr) continue;
        // The old offers are deleted on each matching record, so callers must fetch them again
        // after an update.
        clearGoods(*shop);
        shop->refreshCount = record->refreshCount;
        for (const auto& offer : record->goods) {
            if (!offer) continue;
            ToolConfig* tool = config()->getToolCfg(offer->toolId);
            if (tool != nullptr) shop->goods.push_back(new GoodsData{tool, offer->bought > 0});
        }
    }
}

ShopManager::ShopData* ShopManager::getShopData(int shop) {
    // All other indexes share one record, so it is emptied again on each request.
    if (ShopData* held = find(shop)) return held;
    // Whatever a caller left in the empty record goes.
    clearGoods(empty_);
    empty_.refreshCount = 0;
    return &empty_;
}

int ShopManager::buyGoods(int shop, int toolId) {
    ShopData* held = find(shop);
    if (held == nullptr) return NOT_FOUND;
    GoodsData* offer = nullptr;
    for (GoodsData* goods : held->goods) {
        // The same item may be offered twice; skipping bought offers lets the second one be found.
        if (goods->tool->id == toolId && !goods->bought) {
            offer = goods;
            break;
        }
    }
    if (offer == nullptr) return NOT_FOUND;
    const Price price = priceOf(offer->tool->shopPrice);
    Game* game = Game::getInstance();
    // An unlisted currency also ends here as MONEY_SHORT. A price of 0 in a listed one passes, and
    // subMoney then takes nothing.
    if (!game->checkMoney(price.type, price.amount)) return MONEY_SHORT;
    net::GameClient::getInstance()->sendBuyShopGoods(shop, toolId);
    game->subMoney(price.type, price.amount);
    bag::BagManager::getInstance()->addItem(toolId, offer->tool->shopNum);
    offer->bought = true;
    return DONE;
}

int ShopManager::refreshShop(int shop) {
    ShopData* held = find(shop);
    if (held == nullptr) return NOT_FOUND;
    if (!isLeftRefreshTimes(shop)) return NO_REFRESH_LEFT;
    const TradeConfig* row = getRefreshCost(shop);
    if (row == nullptr) return NOT_FOUND;
    const Price price = priceOf(tradeCost(*row, proto::TradeTypeCode::PVPSHOP));
    Game* game = Game::getInstance();
    if (!game->checkMoney(price.type, price.amount)) return MONEY_SHORT;
    net::GameClient::getInstance()->sendRefreshShop(shop);
    game->subMoney(price.type, price.amount);
    // Moves the next price on by one row: with a count of 0 this refresh paid row 1, and the next
    // will pay row 2.
    ++held->refreshCount;
    return DONE;
}

bool ShopManager::isLeftRefreshTimes(int shop) const {
    const ShopData* held = find(shop);
    return held != nullptr && held->refreshCount < config()->getInteger("ShopRefreshMax");
}

TradeConfig* ShopManager::getRefreshCost(int shop) const {
    const ShopData* held = find(shop);
    // Guards the addition below, since going past INT32_MAX is undefined for a signed int.
    if (held == nullptr || held->refreshCount == INT32_MAX) return nullptr;
    return tradeRow(held->refreshCount + 1);
}

void ShopManager::cleanShop(int shop) {
    // Only the goods go; the refresh count stays, so clearing the shop gives no refreshes back.
    if (shop == 0 || shop == PVP_SHOP) clearGoods(shop_);
}

}  // namespace game::shop
