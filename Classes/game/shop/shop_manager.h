// game::shop::ShopManager: the PvP goods shop, stocked by the server.
//
// One shop is held, at index 1 (the screen always passes 1): its offers, each
// an item of the item table bought at most once, and the refreshes used
// today. Goods are paid at the item's shop price; a refresh at the PvP-shop
// price of trade row (refreshes used + 1), at most "ShopRefreshMax" a day.
// The server's shop record replaces the goods and the count; records of any
// other index are ignored, and any other index asked of the manager finds no
// shop. Offers whose item has no row are dropped. Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <vector>

#include "engine/base/object.h"
#include "net/protocol/schema.h"
#include "utils/singleton.h"

struct ToolConfig;
struct TradeConfig;

namespace net::protocol::game {
struct ShopData;
}  // namespace net::protocol::game

namespace game::shop {

class ShopManager : public engine::EngineObject,
                    public utils::Singleton::Of<ShopManager>,
                    private boost::noncopyable {
    friend class utils::Singleton::Of<ShopManager>;
    ShopManager() = default;

public:
    // The one shop's index.
    static constexpr int PVP_SHOP = 1;

    // buyGoods's and refreshShop's answers.
    static constexpr int DONE = 0;
    static constexpr int NOT_FOUND = -1;  // no unbought offer of the item, or no trade row
    static constexpr int MONEY_SHORT = -2;
    static constexpr int NO_REFRESH_LEFT = -3;

    struct GoodsData {
        ToolConfig* tool = nullptr;
        bool bought = false;
    };
    struct ShopData {
        ShopData() = default;
        ShopData(const ShopData&) = delete;
        ShopData& operator=(const ShopData&) = delete;
        ~ShopData();

        int refreshCount = 0;  // refreshes used today
        std::vector<GoodsData*> goods;
    };

    ~ShopManager() override = default;

    using engine::EngineObject::update;
    // The server's shop records, in order.
    void update(const net::protocol::RecordList<net::protocol::game::ShopData>& shops);
    // The shop of that index; an empty record for any index but 1.
    ShopData* getShopData(int shop);
    // Buys the first unbought offer of the item into the bag and tells the
    // server: DONE, NOT_FOUND or MONEY_SHORT.
    int buyGoods(int shop, int toolId);
    // Pays for new goods and asks for them (they come with the next shop
    // record): DONE, NO_REFRESH_LEFT (checked first), NOT_FOUND (no trade
    // row) or MONEY_SHORT.
    int refreshShop(int shop);
    bool isLeftRefreshTimes(int shop) const;
    // The trade row of the next refresh; null when none.
    TradeConfig* getRefreshCost(int shop) const;
    // Deletes the goods of shop `shop` (1 and above), of every shop (0);
    // nothing for a negative index.
    void cleanShop(int shop);

private:
    ShopData* find(int shop);
    const ShopData* find(int shop) const;

    ShopData shop_;
    ShopData empty_;  // what another index reads; it stays empty
};

}  // namespace game::shop
