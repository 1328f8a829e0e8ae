// game::battles::gameBattleSource: the game's answers to what a battle reads
// (battlefield/battle_source.h): the game root's user id and tutorial step,
// the tank roster and its properties, the generals, and the enemy that the
// PvP, conquest, robbery and hard-stage managers hold. It keeps nothing: each
// answer reads the managers when the battle asks.
//
// The window manager hands it to every battle map it makes; tests and
// benchmarks that make a map themselves hand it in the same way.
#pragma once

#include "battlefield/battle_source.h"

namespace game::battles {

battlefield::BattleSource& gameBattleSource();

}  // namespace game::battles
