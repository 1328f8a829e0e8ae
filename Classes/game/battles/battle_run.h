// BattleRun: what every battle-mode manager keeps of one battle, the same way
// for the campaign, the PvP ladder and the three modes of BattleManager
// (conquest, hard stages, robbery). A manager derives from it and fills its
// own result record through it:
//   - the side sums of the generals' own properties (attack 0, defence 1,
//     hit points 2) times "GeneralToTankRatios", which the tank properties
//     add to every unit of that side;
//   - the bonuses of one side's generals for one tank, each general with the
//     partner bonuses whose partner fights on its side;
//   - the two recorders on the battle map, from beginRun to endRun: the
//     TankConfig id of every enemy unit destroyed (one entry per death,
//     repeats kept) and the GeneralConfig id of every own general launched
//     (the event's integer, as posted);
//   - the grade of a won battle by the share of the player's units alive;
//   - using up the battle buff of the plan a battle was fought with.
//
// The map is held (retained) while the recorders listen, so that a map
// removed without an end is never listened to after its death. After endRun
// the map may go (the battle transition removes it) before the server's
// answer comes: the answer's result window gets the map only while it is
// still the battle in the window manager's battle layer (liveBattleMap), and
// what the window shows comes from the result record.
//
// Engine thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/object.h"
#include "game/battles/general_sides.h"
#include "game/general/general_manager.h"
#include "net/protocol/schema.h"

struct TankConfig;

namespace battlefield {
class BaseMap;
class _BattleMap;
}  // namespace battlefield

namespace game::plan {
struct Plan;
}  // namespace game::plan

namespace game::battles {

class BattleRun : public engine::EngineObject {
public:
    using GeneralList = std::vector<general::GeneralManager::GeneralData*>;

    ~BattleRun() override;

    // The side sum of a property: the enemy's for team 2, the player's for
    // any other team; 0 for a property without a sum.
    float getGeneralProperty(int team, int prop) const {
        return sums_.getGeneralProperty(team, prop);
    }

    // The map's listeners: "Map::BATTLE_DESTROY_TANK" (the unit) and
    // "Map::BATTLE_LAUNCH_BLUE_GENERAL" (an engine Integer).
    void onDestoryTank(engine::EngineObject* unit);
    void onLaunchBlueGeneral(engine::EngineObject* value);

    // The grade of a won battle by the share of own units alive, in whole
    // percent (truncated): 80 or more 5, 50 or more 4, 30 or more 3, 10 or
    // more 2, else 1. No own units grade 0.
    static int gradeOf(int units, int dead);
    // The same over the map's team 1 (the walk stops at an empty entry);
    // 0 without a map.
    static int gradeSurvivors(const battlefield::BaseMap* map);
    // A bought battle buff lasts one battle: the plan's buff id becomes 0 and
    // the plan is saved. Nothing for a null plan or one without a buff.
    static void useUpBattleBuff(plan::Plan* plan);
    // The roster's records of the plan's general ids, in plan order; ids the
    // roster does not hold are skipped. Empty for a null plan.
    static GeneralList planGenerals(const plan::Plan* plan);

protected:
    BattleRun() = default;

    // Keys 2, 0 and 1 of both sums become 0; then each general adds its own
    // properties 2, 0, 1 (at its level and stage) times the ratio.
    void sumSides(const GeneralList& own, const GeneralList& enemy);
    // The bonuses of `side` for one tank, into `extra`.
    static void addSideToTank(const TankConfig* config, const std::vector<float>& base,
                              std::vector<float>& extra, const GeneralList& side, int mapType);

    // The battle begins: the map is kept and held, both lists are emptied
    // (room for tankRoom deaths and 4 generals) and grow from its events.
    void beginRun(battlefield::BaseMap* map, net::protocol::IntList& destroyedTanks,
                  std::size_t tankRoom, net::protocol::IntList& generals);
    // The battle ends: the recorders stop (launches, then deaths) and the map
    // is no longer held. Nothing when not listening.
    void endRun();
    bool isRunning() const { return listening_; }

    // The battle map of the last run while it is still in the window
    // manager's battle layer; null once it has left it (or was none).
    battlefield::_BattleMap* liveBattleMap() const;

    // The map of the running or last battle; null before the first. Not to be
    // reached once the run has ended: the map may be gone.
    battlefield::BaseMap* map_ = nullptr;
    GeneralSums sums_;

private:
    // The same map as the battle scene and as a node, compared by address
    // only: it is never reached through these after the run.
    battlefield::_BattleMap* battleMap_ = nullptr;
    const engine::EngineObject* battleNode_ = nullptr;
    engine::Retained<engine::EngineObject> held_;
    net::protocol::IntList* destroyed_ = nullptr;
    net::protocol::IntList* launched_ = nullptr;
    bool listening_ = false;
};

}  // namespace game::battles
