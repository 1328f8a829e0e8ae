/*
 * Looks up the icon and amount colour of a resource, or of a price by its money type, in one
 * constant table.
 */
#include "ui/controls/resource_looks.h"

#include <array>

#include "game/root/money_type.h"

namespace ui::controls {

namespace {

// In Resource order.
constexpr std::array<ResourceLook, 6> kLooks = {{
    {"ui/common/aa_0001.png", {183, 200, 183}},        // coins
    {"ui/common/aa_0002.png", {251, 218, 138}},        // cash
    {"ui/common/icon_food.png", {255, 255, 255}},      // energy
    {"ui/common/icon_exp1.png", {96, 175, 241}},       // experience
    {"ui/common/icon_industry.png", {189, 185, 167}},  // industry
    {"ui/common/icon_robbery.png", {255, 255, 255}},   // robbery
}};

}  // namespace

// The enum's value is the index, so a new Resource needs its row at the same place in kLooks.
const ResourceLook& lookOf(Resource resource) { return kLooks[static_cast<size_t>(resource)]; }

// The pointer leads into the constant table, so callers may keep it and must not free it.
const ResourceLook* moneyLook(int moneyType) {
    switch (static_cast<MoneyType>(moneyType)) {
        case MoneyType::Cash: return &lookOf(Resource::Cash);
        case MoneyType::Coin: return &lookOf(Resource::Coin);
        case MoneyType::Industry: return &lookOf(Resource::Industry);
        default: return nullptr;
    }
}

}  // namespace ui::controls
