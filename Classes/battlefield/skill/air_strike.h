// AirStrike: what the commanders' air strikes share. A strike holds the map,
// the commander's entry, the target cell and the aiming pointer; its planes
// cross the map on one diagonal path (from above-left of their cell, down to
// the right, the map's width in cells x the tile width x 1.5 long), and its
// bombs fall from them in the plane layer. Each strike has its own clock
// (onUpdate), registers with the scene (addPlane), which calls clearAll when
// the battle stops, and listens to the battle's pause: planes, propellers and
// bombs stop and go with it.
//
// clearAll is idempotent: it removes the listeners, the pointer (once), stops
// the skill's cast and aiming sounds, the clock, the planes and the bombs in
// flight, and forgets the commander. Explosions are bound to the scene,
// which outlives the strike.
//
// Engine thread only.
#pragma once

#include "battlefield/damage_manager.h"
#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/base/values.h"

struct BulletConfig;
struct GeneralSet;

namespace engine {
class ImageView;
class Node;
class Sprite;
}  // namespace engine

namespace battlefield {
class BaseMap;
class _BattleMap;
struct MapNode;
}  // namespace battlefield

namespace battlefield::skill {

class AirStrike : public engine::EngineObject {
public:
    static constexpr int kPropellerTag = 1;

    ~AirStrike() override;
    AirStrike(const AirStrike&) = delete;
    AirStrike& operator=(const AirStrike&) = delete;

    virtual void onUpdate(float dt) = 0;
    virtual void clearAll();
    void onBattlePause(engine::EngineObject* map);

    MapNode* getTarget() const { return target_; }
    engine::Array* getPlanes() const { return planes_.get(); }
    engine::Array* getBombs() const { return bombs_.get(); }
    float getPathLength() const { return pathLength_; }

protected:
    // The descriptor is prepared and the path measured only when the skill
    // has a bullet and the map is the battle scene.
    AirStrike(BaseMap* map, MapNode* target, GeneralSet* general, engine::Node* pointer);

    // Schedules onUpdate every `interval` seconds, registers with the scene
    // and listens to the pause.
    void begin(float interval);
    // Where a plane over `cell` starts its path.
    engine::Point planeStart(const MapNode* cell) const;
    // A plane with its shadow and turning propeller at `at` in the plane
    // layer, kept in the planes; null without the layer.
    engine::Node* addPlane(const engine::Point& at);
    // A bomb of the bullet's shell picture at `at`, carrying its cell; null
    // without the layer or the picture.
    engine::ImageView* addBomb(MapNode* cell, int tag, const engine::Point& at);
    // Takes a landed bomb off the screen; its cell.
    MapNode* takeBomb(engine::Node* bomb);
    // One explosion of a random effect of the bullet about `at`.
    void explodeAt(const engine::Point& at);
    void removePointer();
    // clearAll, and out of the scene's registry.
    void finish();

    _BattleMap* map_;
    engine::Retained<engine::Node> pointer_;
    GeneralSet* general_;
    MapNode* target_;
    const BulletConfig* bullet_ = nullptr;
    float pathLength_ = 0;
    engine::Retained<engine::Array> planes_;
    engine::Retained<engine::Array> bombs_;
    DamageManager::DamageNeed need_;

private:
    bool listening_ = false;
    bool scheduled_ = false;
};

}  // namespace battlefield::skill
