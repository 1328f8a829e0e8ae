// The bag kinds (ToolConfig::type) the bag windows branch on, as ints: the
// windows' arguments carry a kind as the int it is in the tables.
#pragma once

#include "net/protocol/codes.h"

namespace ui::window::bag_kinds {

using net::protocol::game::BagTypeCode;

inline constexpr int kGeneralDebris = BagTypeCode(BagTypeCode::GENERAL_DEBRIS).value();
inline constexpr int kGeneral = BagTypeCode(BagTypeCode::GENERAL).value();
inline constexpr int kCompDebris = BagTypeCode(BagTypeCode::COMP_DEBRIS).value();
inline constexpr int kComponent = BagTypeCode(BagTypeCode::COMPONENT).value();
inline constexpr int kTankDebris = BagTypeCode(BagTypeCode::TANK_DEBRIS).value();
inline constexpr int kTank = BagTypeCode(BagTypeCode::TANK).value();

}  // namespace ui::window::bag_kinds
