// The one table of how the player's resources look wherever a control shows
// them (item cells, reward flights, prices): the icon (a sprite frame of the
// common sheet) and the colour its amount is drawn in.
#pragma once

#include "engine/base/geometry.h"

namespace ui::controls {

enum class Resource : int { Coin, Cash, Energy, Experience, Industry, Robbery };

struct ResourceLook {
    const char* icon;
    engine::Color3 color;
};

const ResourceLook& lookOf(Resource resource);
// The look of a price by its money type (1 cash, 2 coins, 3 industry); null
// for the other types.
const ResourceLook* moneyLook(int moneyType);

// A cost the player cannot pay.
inline constexpr engine::Color3 kUnaffordable{255, 0, 0};
// The tints of coin, cash and experience figures on the reward rows.
inline constexpr engine::Color3 kCoinText{183, 200, 183};
inline constexpr engine::Color3 kCashText{251, 218, 138};
inline constexpr engine::Color3 kExpText{96, 175, 241};
inline constexpr engine::Color3 kWhite{255, 255, 255};
// A pressed button's tint.
inline constexpr engine::Color3 kPressedGrey{166, 166, 166};

}  // namespace ui::controls
