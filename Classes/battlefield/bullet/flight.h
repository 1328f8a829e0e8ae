// What the projectiles share: a straight flight of a fixed length per step
// between two points, the explosion effect drawn from a bullet's list, and
// the shell sprite made from a bullet's image.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"

struct BulletConfig;
struct SkillConfig;

namespace engine {
class Sprite;
}

namespace battlefield {
class BaseMap;
namespace tank {
class _BaseTank;
}
}  // namespace battlefield

namespace battlefield::bullet {

class Effect;

struct StraightFlight {
    engine::Point start;
    engine::Point target;
    float xStep = 0, yStep = 0;
    int xDirection = -1;  // 2 decreasing, 0 increasing
    int yDirection = -1;  // 1 decreasing, 3 increasing

    // Steps of `speed` along the line from start to target; none when the
    // two are the same point.
    void aim(const engine::Point& from, const engine::Point& to, float speed);
    engine::Point advance(const engine::Point& at) const;
    float length() const { return engine::Point::distance(start, target); }
    void clear() { *this = StraightFlight{}; }
};

// Where a shot leaves the unit, from the centre of its cell, for the
// direction frame: the tank row's fire point of the frame, else the point of
// the frame's rotation on the fire ellipse; with the turret (tanks) or the
// chassis and the row's fire offset (other units), and the skill's muzzle
// offset.
engine::Point muzzleOffset(const tank::_BaseTank* unit, const SkillConfig* skill, int frame);
// The direction frame of a unit's turret (tanks) or chassis; 0 without a body.
int turretFrame(const tank::_BaseTank* unit);
int chassisFrame(const tank::_BaseTank* unit);

// A random one of the bullet's explosion effects at the point, not started;
// null when the list is empty or the effect cannot be made.
Effect* explosionEffect(BaseMap* map, const BulletConfig* bullet, const engine::Point& at);
// That effect started once, anchored low, its end bound to the owner, and
// retained for it; null when none could be made.
Effect* startExplosion(BaseMap* map, const BulletConfig* bullet, const engine::Point& at,
                       engine::EngineObject* owner, engine::NodeHandler end);
// Takes an owner's explosion effect off the map and lets it go.
void dropExplosion(BaseMap* map, Effect*& effect);
// The shell: the image as a file, else as a sprite frame; null when neither.
engine::Sprite* shellSprite(const BulletConfig* bullet);
// The sound id of the unit's choice 0, 1 or 2.
int fireSoundOf(const BulletConfig* bullet, int choice);
int explosionSoundOf(const BulletConfig* bullet, int choice);

}  // namespace battlefield::bullet
