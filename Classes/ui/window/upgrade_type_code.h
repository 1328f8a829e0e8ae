// The first argument of the upgrade confirmation (window 7): 0 to 3 raise
// the level of the component in that slot of the tank, 4 the tank's own
// level. The window refuses any other value, so the type holds any int.
#pragma once

namespace ui::window {

enum class UpgradeTypeCode : int {
    ComponentSlot0 = 0,
    ComponentSlot1 = 1,
    ComponentSlot2 = 2,
    ComponentSlot3 = 3,
    TankLevel = 4,
};

}  // namespace ui::window
