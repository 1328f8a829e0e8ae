/*
 * Supplies the stages of a projectile's life: where the shot leaves the unit, how far each step
 * moves it, which sprite flies, and which explosion and sounds go with it. The unit's body gives a
 * direction frame, which muzzleOffset turns into a launch point. startExplosion and dropExplosion
 * are a pair: the first takes a reference for the owner and the second gives it back.
 */
#include "battlefield/bullet/flight.h"

#include <cmath>
#include <cstdlib>

#include "battlefield/base_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/bullet/effect.h"
#include "battlefield/bullet/ellipse.h"
#include "battlefield/tank/base_tank.h"
#include "battlefield/tank/component/body.h"
#include "battlefield/tank/component/component.h"
#include "engine/draw/sprite.h"
#include "utils/config/army_tables.h"
#include "utils/config/cells.h"
#include "utils/config/unit_tables.h"

namespace battlefield::bullet {

// Steps are stored as lengths without sign, and the two directions carry the sign. From (0, 0) to
// (-30, 40) at speed 5 the steps are 3 and 4 with directions 2 and 3, so advance adds (-3, 4).
void StraightFlight::aim(const engine::Point& from, const engine::Point& to, float speed) {
    start = from;
    target = to;
    xDirection = from.x > to.x ? 2 : 0;
    yDirection = from.y > to.y ? 1 : 3;
    // Equal points would make the slope 0/0 and both steps NaN.
    if (from == to) {
        xStep = yStep = 0;
        return;
    }
    // A vertical line has an infinite slope, whose angle is still a right one.
    const float slope = (from.y - to.y) / (from.x - to.x);
    const float angle = std::atan(slope);
    xStep = std::fabs(speed * std::cos(angle));
    yStep = std::fabs(speed * std::sin(angle));
}

// Nothing here stops at the target; length() gives the distance to measure the flight against.
engine::Point StraightFlight::advance(const engine::Point& at) const {
    return {at.x + (xDirection == 2 ? -xStep : xStep), at.y + (yDirection == 1 ? -yStep : yStep)};
}

int chassisFrame(const tank::_BaseTank* unit) {
    const tank::component::Body* body = unit ? unit->getBody() : nullptr;
    return body && body->getChassis() ? body->getChassis()->getCurrentFrame() : 0;
}

int turretFrame(const tank::_BaseTank* unit) {
    const tank::component::Body* body = unit ? unit->getBody() : nullptr;
    if (unit == nullptr || unit->getType() != 1) return chassisFrame(unit);
    return body && body->getTurret() ? body->getTurret()->getCurrentFrame() : 0;
}

engine::Point muzzleOffset(const tank::_BaseTank* unit, const SkillConfig* skill, int frame) {
    const TankConfig* config = unit ? unit->getConfig() : nullptr;
    if (config == nullptr) return engine::Point::Zero;
    const tank::component::Body* body = unit->getBody();
    const engine::Point muzzle =
        skill ? engine::Point{skill->fireEffect.x, skill->fireEffect.y} : engine::Point::Zero;
    const bool isTank = unit->getType() == 1;
    engine::Point part = engine::Point::Zero;
    if (body != nullptr) {
        if (isTank && body->getTurret())
            part = body->getTurret()->getPosition();
        else if (!isTank && body->getChassis())
            part = body->getChassis()->getPosition();
    }
    if (config->firePoints.empty()) {
        // A tank with its turret at (2, 10), a muzzle of (0, 3), a 20 by 10 ellipse and frame 8
        // (90 degrees, so (0, -10)) gets (2, 3).
        engine::Point offset = part + muzzle;
        if (!isTank) offset = offset + engine::Point{config->firePoint.x, config->firePoint.y};
        return offset + ellipseRotationToPos(config->fireEllipse.x, config->fireEllipse.y,
                                             ellpiseIdToRotation(frame));
    }
    engine::Point point = engine::Point::Zero;
    // A frame outside the list leaves the point at zero instead of reading past its end.
    if (frame >= 0 && static_cast<size_t>(frame) < config->firePoints.size())
        point = {config->firePoints[static_cast<size_t>(frame)].x,
                 config->firePoints[static_cast<size_t>(frame)].y};
    // For units other than tanks the listed point is the whole offset; chassis position and muzzle
    // are not added.
    return isTank ? point + part + muzzle : point;
}

Effect* explosionEffect(BaseMap* map, const BulletConfig* bullet, const engine::Point& at) {
    // Checked before the draw, so an empty list uses up no random number.
    if (map == nullptr || bullet == nullptr || bullet->explosionEffects.empty()) return nullptr;
    EffectData data;
    data.id = bullet->explosionEffects[static_cast<size_t>(
        BattleRandom::below(static_cast<long>(bullet->explosionEffects.size())))];
    return map->addEffect(data, at);
}

Effect* startExplosion(BaseMap* map, const BulletConfig* bullet, const engine::Point& at,
                       engine::EngineObject* owner, engine::NodeHandler end) {
    Effect* effect = explosionEffect(map, bullet, at);
    // No effect means the end handler is not called, so the caller has to finish by itself.
    if (effect == nullptr) return nullptr;
    effect->retain();
    effect->bind(owner, end);
    effect->setAnchorPoint({0.5f, 0.25f});
    effect->start(false);
    return effect;
}

// Clears the caller's pointer as well, so a second call does nothing; the missile relies on this,
// dropping its effect both at the effect's end and on leaving the stage.
void dropExplosion(BaseMap* map, Effect*& effect) {
    if (effect == nullptr) return;
    if (map != nullptr) map->removeEffect(effect);
    effect->release();
    effect = nullptr;
}

engine::Sprite* shellSprite(const BulletConfig* bullet) {
    if (bullet == nullptr || bullet->image.empty()) return engine::Sprite::create();
    engine::Sprite* sprite = engine::Sprite::create(bullet->image);
    if (sprite == nullptr) sprite = engine::Sprite::createWithSpriteFrameName(bullet->image);
    // An empty sprite stands in for a missing image, so the projectile still has a node to move.
    return sprite ? sprite : engine::Sprite::create();
}

int fireSoundOf(const BulletConfig* bullet, int choice) {
    if (bullet == nullptr) return 0;
    // Any choice other than 1 or 2 falls back to sound 0.
    return choice == 1 ? bullet->fireSound1 : choice == 2 ? bullet->fireSound2 : bullet->fireSound0;
}

int explosionSoundOf(const BulletConfig* bullet, int choice) {
    if (bullet == nullptr) return 0;
    return choice == 1   ? bullet->explosionSound1
           : choice == 2 ? bullet->explosionSound2
                         : bullet->explosionSound0;
}

}  // namespace battlefield::bullet
