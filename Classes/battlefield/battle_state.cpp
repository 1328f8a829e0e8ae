/*
 * Copies what a battle shows at one moment into plain records. readBattleState empties the
 * caller's lists, then walks the units, the buildings and the projectiles in that order. Units
 * come from the map, the other two from shared managers, which may not exist yet; their lists then
 * stay empty. Ids and numbers are stored instead of pointers, so the result can be kept after the
 * battle's objects are gone.
 */
#include "battlefield/battle_state.h"

#include <type_traits>

#include "battlefield/battle_map.h"
#include "battlefield/build/build_manager.h"
#include "battlefield/bullet/bomb.h"
#include "battlefield/bullet/bullet.h"
#include "battlefield/bullet/bullet_factory.h"
#include "battlefield/bullet/missile.h"
#include "battlefield/tank/base_tank.h"
#include "engine/base/values.h"
#include "utils/config/unit_tables.h"

namespace battlefield {

namespace {

// P must be the real class of the list's objects, because the cast is unchecked. A null list adds
// nothing.
template <class P>
void readProjectiles(const engine::Array* list, int kind, std::vector<ProjectileState>& out) {
    if (list == nullptr) return;
    for (engine::EngineObject* o : *list) {
        const P* projectile = static_cast<P*>(o);
        const engine::Node* node = projectile;
        if constexpr (std::is_same_v<P, bullet::Missile>) {
            // A missile without a shell falls back to its own node's position.
            if (const engine::Node* shell = projectile->getShell()) node = shell;
        }
        const engine::Point at = node->getPosition();
        out.push_back({kind, at.x, at.y, !projectile->isFinished()});
    }
}

}  // namespace

// Defined here because the state bits come from base_tank.h, which the header does not include.
bool UnitState::dead() const { return (state & tank::STATE_DEAD) != 0; }

void readBattleState(const _BattleMap& map, BattleState& out) {
    out.units.clear();
    out.projectiles.clear();
    out.buildings.clear();
    out.alive[0] = out.alive[1] = out.alive[2] = 0;
    for (engine::EngineObject* o : *map.getTanks(0)) {
        const auto* unit = static_cast<const tank::_BaseTank*>(o);
        UnitState s;
        // A unit without a record is still listed, with both of its ids left at 0.
        if (const TankData* record = unit->getTankData()) {
            s.recordId = record->id;
            s.tankId = record->tankId;
        }
        if (const tank::_BaseTank* target = unit->getTarget()) {
            if (const auto* record = target->getTankData()) s.targetId = record->id;
        }
        s.team = unit->getTeam();
        s.type = unit->getType();
        if (const MapNode* cell = unit->getNode()) {
            s.i = cell->i;
            s.j = cell->j;
            if (!cell->buffs.empty() && cell->buffs.back() != nullptr)
                s.terrainBuff = cell->buffs.back()->id;
        }
        const engine::Point at = unit->getPosition();
        s.x = at.x;
        s.y = at.y;
        s.hp = unit->getHP();
        s.maxHp = unit->getMaxHP();
        s.state = unit->getState();
        // Wrecks are listed but not counted. The team test also guards the index, since alive has
        // room for 0 to 2 only.
        if (!s.dead() && (s.team == 1 || s.team == 2)) ++out.alive[s.team];
        out.units.push_back(s);
    }
    const build::BuildManager* builds = build::BuildManager::existingInstance();
    // The manager is shared between maps, so its buildings are taken only when it currently serves
    // this one.
    if (builds != nullptr && builds->getMap() == static_cast<const BaseMap*>(&map))
        for (engine::EngineObject* o : *builds->getBuilds()) {
            const auto* building = static_cast<const build::_BuildSprite*>(o);
            BuildingState b;
            b.runningId = building->getRunningID();
            if (const BuildingConfig* row = building->getConfig()) {
                b.buildingId = row->id;
                // The full value comes from the configuration row, while the current one is read
                // from the building below.
                b.maxHp = row->hp;
            }
            if (const MapNode* cell = building->getNode()) {
                b.i = cell->i;
                b.j = cell->j;
            }
            b.hp = building->getHP();
            b.status = building->getStaus();
            out.buildings.push_back(b);
        }
    const bullet::BulletFactory* factory = bullet::BulletFactory::existingInstance();
    // Projectiles come last, so leaving here loses nothing of the units and buildings already
    // read.
    if (factory == nullptr) return;
    readProjectiles<bullet::_Bullet>(factory->getBullets(), ProjectileState::BULLET,
                                     out.projectiles);
    readProjectiles<bullet::Missile>(factory->getMissiles(), ProjectileState::MISSILE,
                                     out.projectiles);
    readProjectiles<bullet::Bomb>(factory->getBombs(), ProjectileState::BOMB, out.projectiles);
}

}  // namespace battlefield
