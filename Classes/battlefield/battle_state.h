// BattleState: what one frame of a running battle shows of its units,
// projectiles and buildings, read in one walk. The headless battle's frame
// hash and the host's battle trace both read it, so they see the same battle.
//
// Units come in placement order (the scene's all-units array, wrecks
// included); projectiles in the factory's active lists, bullets, then
// missiles, then bombs, each in list order; buildings in the map's object
// order. The walk reads, never changes, and reuses the storage of the state
// it fills, so a battle read every frame allocates only while its numbers
// grow.
//
// Engine thread only.
#pragma once

#include <vector>

#include "battlefield/battle_records.h"

namespace battlefield {

class _BattleMap;

struct UnitState {
    RecordId recordId = 0;  // the battle record's id
    RecordId targetId = 0;  // the target's battle record id; 0 without a target
    int team = 0;
    int tankId = 0;
    int type = 0;
    int i = -1, j = -1;  // the unit's cell; -1 without one
    float x = 0, y = 0;  // its position in the tiled map
    int hp = 0;
    int maxHp = 0;
    int state = 0;  // the unit's state bits
    // The newest terrain buff row of its cell, whose changes it carries; 0
    // without one.
    int terrainBuff = 0;
    bool dead() const;
};

struct ProjectileState {
    enum Kind : int { BULLET = 0, MISSILE = 1, BOMB = 2 };
    int kind = BULLET;
    // A missile's is its shell's; the missile node stays at the layer's origin.
    float x = 0, y = 0;
    // Still on its way (not yet exploded).
    bool flying = false;
};

struct BuildingState {
    int runningId = 0;
    int buildingId = 0;  // its building row
    int i = -1, j = -1;  // its first cell
    int hp = 0;          // below 1 when destroyed
    int maxHp = 0;
    int status = 0;  // 1 intact, 2 damaged, 3 destroyed
};

struct BattleState {
    std::vector<UnitState> units;
    std::vector<ProjectileState> projectiles;
    std::vector<BuildingState> buildings;
    // Live units of team 1 and 2 (index by team; 0 unused).
    int alive[3] = {0, 0, 0};
};

// Fills out from the battle on the map (no units, projectiles or buildings
// outside a battle).
void readBattleState(const _BattleMap& map, BattleState& out);

}  // namespace battlefield
