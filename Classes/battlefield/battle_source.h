// BattleSource: everything a battle reads of the game and tells it, so that
// the battle needs nothing of the managers. The game implements it
// (game/battles/game_battle_source.h) and the window manager hands it to
// each battle map it makes (BaseMap::setSource), before the battle managers
// start on it; a test or a benchmark that makes a map itself hands it in the
// same way.
//
// The battle calls it at the moments it read the managers itself: the user id
// as each battle record is made and when a unit changes side; the tutorial
// step, the roster, the enemy and the commanders while runWithMap sets the
// battle up; a unit's values when it binds and whenever its set changes.
//
// A map without a source reads BattleSource::none(): no player, no roster,
// no enemy but the game row's, no tutorial, and units whose values are all 0.
//
// Engine thread only.
#pragma once

#include <vector>

#include "battlefield/battle_records.h"

namespace battlefield {

class BattleSource {
public:
    virtual ~BattleSource() = default;

    // A source that knows no game; see the banner.
    static BattleSource& none();

    // ---- the player ----
    // The owner of the own side's battle records.
    virtual RecordId userId() const = 0;
    // The player's tutorial step (a GuideConfig id).
    virtual int guideStep() const = 0;
    // The first tank of the player's roster with that tank id, or null;
    // the battle copies it.
    virtual TankData* rosterTank(int tankId) const = 0;
    // One of the player's generals by record id; false when there is none.
    virtual bool ownCommander(RecordId id, Commander& out) const = 0;

    // ---- the enemy of a PvP, conquest, robbery or hard-stage battle ----
    // Its tanks, each with its formation cell; empty for other battle types
    // and without an enemy.
    virtual std::vector<TankData> enemyTanks(int battleType) const = 0;
    // Its commanders, the same way.
    virtual std::vector<Commander> enemyCommanders(int battleType) const = 0;

    // ---- the tutorial battle ----
    // Lends the player the tutorial's general of that configuration id for
    // the battle: its record id, 0 when none was added.
    virtual RecordId addGuideGeneral(int generalId) = 0;
    // The tutorial battle is set up.
    virtual void guideBattleStarted() = 0;
    // The tutorial battle left the stage: its generals go.
    virtual void guideBattleLeft() = 0;

    // ---- a unit's values ----
    // Its properties for the battle type and the map's kind, scaled.
    virtual std::vector<float> tankProps(const TankData* tank, int battleType, int mapType,
                                         float scale) const = 0;
    // Its components' damage reductions, merged into `list`.
    virtual void damageReduces(const TankData* tank, std::vector<DamageReduceData>& list) const = 0;
    virtual BattleRatios battleRatios(const TankData* tank) const = 0;
    // A property set turned into the battle's values, in place.
    virtual void battleProps(const TankData* tank, std::vector<float>& props,
                             const BattleRatios& ratios) const = 0;
};

}  // namespace battlefield
