/*
 * Flies a shell along an arc, trails smoke puffs behind it and deals the damage where it was
 * aimed. bind must succeed before fire, which puts the missile on the bullet layer; onEnter then
 * makes the shell, and onUpdate moves it one step per call. After the explosion finished_ stops
 * the flight, and ended_ tells that the effect is over. Only when the last puff is gone too does
 * onUpdate remove the missile, and onExit hands it back to the factory.
 */
#include "battlefield/bullet/missile.h"

#include <cmath>

#include "assert/sound_engine.h"
#include "battlefield/base_map.h"
#include "battlefield/battle_map.h"
#include "battlefield/bullet/bullet_factory.h"
#include "battlefield/bullet/effect.h"
#include "battlefield/bullet/flight.h"
#include "battlefield/tank/base_tank.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "utils/config/army_tables.h"
#include "utils/config/unit_tables.h"

namespace battlefield::bullet {

namespace {

// The launch sound of every missile.
constexpr float kShellFadeIn = 0.2f;
constexpr float kShellTurn = 90;
constexpr double kDegrees = 180 / 3.141592653589793;

}  // namespace

// ---- puffs ----

Missile::Fire* Missile::Fire::create(Missile* owner, int n) {
    auto* puff = new Fire();
    if (!puff->init(owner, n)) {
        delete puff;
        return nullptr;
    }
    puff->autorelease();
    return puff;
}

bool Missile::Fire::init(Missile* owner, int n) {
    if (!engine::Sprite::init()) return false;
    BulletFactory* factory = BulletFactory::existingInstance();
    // Every tenth puff is large: numbers 9, 19, 29 and so on, counted from 0 at launch.
    large_ = n % 10 == 9;
    frames_ = factory ? (large_ ? factory->getLargeSmoke() : factory->getSmallSmoke()) : nullptr;
    if (frames_ == nullptr || frames_->count() == 0) return false;
    owner_ = owner;
    timer_ = large_ ? kLargeFrame : kSmallFrame;
    index_ = 0;
    setDisplayFrame(static_cast<engine::SpriteFrame*>(frames_->objectAtIndex(0)));
    return true;
}

void Missile::Fire::onUpdate(float dt) {
    if (frames_ == nullptr || index_ >= static_cast<int>(frames_->count())) return;
    // Time beyond the frame's end is dropped, so one call moves on by one frame at most, however
    // large dt is.
    timer_ = std::max(timer_ - dt, 0.0f);
    if (timer_ > 0) return;
    timer_ = large_ ? kLargeFrame : kSmallFrame;
    ++index_;
    if (index_ < static_cast<int>(frames_->count())) {
        setDisplayFrame(static_cast<engine::SpriteFrame*>(frames_->objectAtIndex(index_)));
    } else if (owner_ != nullptr) {
        // This may free the puff, so nothing may touch its members afterwards.
        owner_->delFire(this);
    }
}

// ---- the missile ----

Missile::Missile() : fires_(engine::Array::create()) {}

Missile* Missile::create() { return engine::initialized(new Missile()); }

Missile::~Missile() {
    if (effect_ != nullptr) effect_->release();
}

bool Missile::bind(tank::_BaseTank* unit) {
    shooter_ = unit;
    map_ = unit ? unit->getMap() : nullptr;
    const SkillConfig* skill = DamageManager::prepare(unit, need_);
    config_ = skill ? skill->bullet : nullptr;
    if (config_ == nullptr) return false;
    // The property is a percentage on top of the row's speed: 20 with a property of 30 gives 26
    // per step.
    speed_ =
        static_cast<float>(config_->speed * (unit->getProperty(PROP_MISSILE_SPEED) + 100) / 100);
    explosionSound_ = explosionSoundOf(config_, unit->getExplosionSound());
    return true;
}

void Missile::unbind() {
    shooter_ = nullptr;
    map_ = nullptr;
    shooterCell_ = target_ = nullptr;
    config_ = nullptr;
    need_.reset();
    travelled_ = speed_ = 0;
    puffCount_ = 0;
    launchOffset_ = engine::Point::Zero;
}

bool Missile::fire(int i, int j) {
    if (map_ == nullptr || config_ == nullptr || map_->getBulletLayer() == nullptr) return false;
    target_ = map_->getNode(i, j);
    if (target_ == nullptr) return false;
    // map_ was taken from the shooter in bind, so the null check on it above covers shooter_ too.
    shooterCell_ = shooter_->getNode();
    puffCount_ = 0;
    travelled_ = 0;
    launchOffset_ = muzzleOffset(shooter_, need_.skill, chassisFrame(shooter_));
    // Joining the layer comes before placing the shell, because onEnter is what creates it.
    map_->getBulletLayer()->addChild(this);
    if (shell_ != nullptr) {
        shell_->setPosition(shooterCell_ ? shooterCell_->getNodePosition() + launchOffset_
                                         : launchOffset_);
        shell_->runAction(engine::FadeIn::create(kShellFadeIn));
    }
    assert::SoundEngine::getInstance()->play(kLaunchSound);
    return true;
}

void Missile::onEnter() {
    engine::Node::onEnter();
    // A recycled missile still has finished_ set by its last onExit and would not fly without
    // this.
    finished_ = ended_ = false;
    if (shell_ == nullptr) {
        shell_ = shellSprite(config_);
        if (shell_ != nullptr) {
            // Starts transparent for the fade-in that fire runs.
            shell_->setOpacity(0);
            addChild(shell_);
        }
    }
}

// Quadratic curve from p0 to p1; the third argument, p2, is the control point, not the end.
engine::Point Missile::bezierCurve(const engine::Point& p0, const engine::Point& p2,
                                   const engine::Point& p1, float t) {
    const float u = 1 - t;
    return {u * u * p0.x + 2 * t * u * p2.x + t * t * p1.x,
            u * u * p0.y + 2 * t * u * p2.y + t * t * p1.y};
}

void Missile::onUpdate(float dt) {
    // Removal below runs onExit, where the factory may let go of the missile; this keeps it alive
    // until the method returns.
    engine::Retained<Missile> hold(this);
    // The newest puffs play; older ones go at once.
    size_t seen = 0;
    // New puffs are appended, so walking backwards meets the newest first and lets delFire shorten
    // the list during the walk.
    for (size_t k = fires_->count(); k-- > 0;) {
        if (k >= fires_->count()) continue;
        auto* puff = static_cast<Fire*>(fires_->objectAtIndex(k));
        if (seen++ < kLivePuffs)
            puff->onUpdate(dt);
        else
            delFire(puff);
    }
    if (finished_) {
        if (ended_ && fires_->count() == 0) {
            ended_ = false;
            if (getParent() != nullptr) removeFromParentAndCleanup(true);
        }
        return;
    }
    if (shooterCell_ == nullptr || target_ == nullptr || shell_ == nullptr) return;

    travelled_ += speed_;
    const engine::Point start = shooterCell_->getNodePosition() + launchOffset_;
    const engine::Point end = target_->getNodePosition();
    const float d = engine::Point::distance(start, end);
    // With d = 100 and speed 30 the shell is drawn at 30, 60 and 90, and the fourth step explodes
    // it where it was last drawn. At a positive speed this also catches d = 0 before the division
    // by d.
    if (d < travelled_) {
        onExplosion();
        return;
    }
    const float ratio = BulletFactory::getInstance()->getMissileHeightRatio();
    // Without a positive ratio the shell flies straight.
    const float h = ratio > 0 ? d / ratio : 0;
    // The curve rises half as high as its control point: on level ground d = 300 and a ratio of 3
    // lift the control by 100 and the shell by 50 at midway.
    const engine::Point control{(start.x + end.x) / 2, (start.y + end.y) / 2 + h};
    const engine::Point old = shell_->getPosition();
    const engine::Point at = bezierCurve(start, control, end, travelled_ / d);
    addFire(at);
    ++puffCount_;
    shell_->setPosition(at);

    // The differences point back to the old place, so a falling shell has dy above 0. Moving 10
    // right and 10 down gives a = 45, angle = -45 and a final rotation of 45.
    const float dx = old.x - at.x, dy = old.y - at.y;
    float angle = 0;
    if (std::fabs(dx) <= 0.01f) {
        angle = dy > 0 ? -90 : 90;
    } else {
        const float a = static_cast<float>(std::atan(std::fabs(dy / dx)) * kDegrees);
        if (dy > 0 && dx < 0)
            angle = a - 90;
        else if (dy > 0 && dx > 0)
            angle = 90 - a;
        else if (dy < 0 && dx < 0)
            angle = -a - 90;
        else if (dy < 0 && dx > 0)
            angle = a + 90;
    }
    shell_->setRotation(angle + kShellTurn);
}

float Missile::getAngle() const { return shell_ ? shell_->getRotation() : 0; }

void Missile::addFire(const engine::Point& at) {
    // A puff without frames would never end, so none is made.
    Fire* puff = Fire::create(this, puffCount_);
    if (puff == nullptr) return;
    puff->setPosition(at);
    addChild(puff);
    fires_->addObject(puff);
}

void Missile::delFire(Fire* puff) {
    if (puff == nullptr) return;
    // The list and the node tree may hold the last references, so the puff is kept until it has
    // left both.
    engine::Retained<Fire> hold(puff);
    fires_->removeObject(puff);
    if (puff->getParent() == this) removeChild(puff, true);
}

void Missile::onExplosion() {
    if (explosionSound_ > 0) assert::SoundEngine::getInstance()->play(explosionSound_);
    finished_ = true;
    const engine::Point at = shell_->getPosition();
    auto* scene = dynamic_cast<_BattleMap*>(map_);
    const TankConfig* config = shooter_ ? shooter_->getConfig() : nullptr;
    if (scene != nullptr && config != nullptr) scene->addCrater(config->craterIds[0], at);
    // Damage goes to the target cell with the need_ filled in bind, while the crater and the
    // effect use the shell's last position.
    DamageManager::dealDamage(map_, target_, shell_, need_);
    effect_ = startExplosion(map_, config_, at, this, engine::handler(&Missile::onExplosionEnd));
    if (effect_ == nullptr) {
        // Without an effect no callback would ever set ended_, and the missile would stay on the
        // layer.
        onExplosionEnd(nullptr);
        return;
    }
    if (shell_ != nullptr) {
        shell_->setRotation(0);
        shell_->setVisible(false);
    }
    if (config_->shakeMap && map_ != nullptr) map_->shack();
}

void Missile::onExplosionEnd(engine::Node*) {
    engine::Retained<Missile> hold(this);
    // Only marks the end; onUpdate does the removal, so that the remaining smoke can play out.
    ended_ = true;
    if (shell_ != nullptr) {
        removeChild(shell_, true);
        shell_ = nullptr;
    }
    dropExplosion(map_, effect_);
}

void Missile::onExit() {
    engine::Node::onExit();
    removeAllChildrenWithCleanup(true);
    fires_->removeAllObjects();
    shell_ = nullptr;
    // Must come before unbind, which clears the map the effect is removed from. It also covers a
    // missile taken off the stage while its explosion still plays.
    dropExplosion(map_, effect_);
    finished_ = true;
    ended_ = false;
    if (BulletFactory* factory = BulletFactory::existingInstance()) factory->destoryMissile(this);
    unbind();
}

}  // namespace battlefield::bullet
