// BattleType: the kinds of battle. The battle map is started with one
// (runWithMap), keeps it (getBattleType) and the battle managers, the tank
// properties and the screens choose by it. An int, as the records and the
// preparation window carry it; 0 before a battle starts.
#pragma once

namespace battlefield::BattleType {

inline constexpr int None = 0;
inline constexpr int Pve = 1;       // a campaign stage
inline constexpr int Pvp = 2;       // the PvP ladder
inline constexpr int Guide = 3;     // the tutorial battle
inline constexpr int Conquest = 4;  // conquest
inline constexpr int Robbery = 5;   // robbery
inline constexpr int Hard = 6;      // a hard stage

}  // namespace battlefield::BattleType
