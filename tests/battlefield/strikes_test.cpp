// Air strikes and bombardments: planes and bombs of an area, the damage's
// sweep, the shells' timing, the pause and the end of a battle during both.
#include <gtest/gtest.h>

#include "battlefield/battle_map.h"
#include "battlefield/skill/air_craft_new.h"
#include "battlefield/skill/bomb_craft.h"
#include "commander_fixture.h"

namespace {
}  // namespace
