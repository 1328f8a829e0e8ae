/*
 * Carries a unit's prepared attack from its muzzle to a target cell. bind must succeed before
 * fire, which settles the target, notes the shooter's cell and adds the bullet to the layer;
 * onEnter then works out the launch point and aims. The factory's steps drive onUpdate until the
 * flight ends in onExplosion. The bullet stays on the layer, its shell hidden, until the effect
 * reports its end, and its removal then runs onExit, which returns it to the pool.
 */
#include "battlefield/bullet/bullet.h"

#include <cstdlib>
#include <vector>

#include "assert/sound_engine.h"
#include "battlefield/base_map.h"
#include "battlefield/battle_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/bullet/bullet_factory.h"
#include "battlefield/bullet/effect.h"
#include "battlefield/bullet/ellipse.h"
#include "battlefield/tank/base_tank.h"
#include "engine/draw/sprite.h"
#include "utils/config/army_tables.h"
#include "utils/config/unit_tables.h"

namespace battlefield::bullet {

namespace {

// Added to the turret frame's rotation when the shell is turned: a rotation of 30 gives the shell
// 120.
constexpr float kShellTurn = 90;

}  // namespace

_Bullet* _Bullet::create() { return engine::initialized(new _Bullet()); }

_Bullet::~_Bullet() {
    if (effect_ != nullptr) effect_->release();
}

bool _Bullet::bind(tank::_BaseTank* unit) {
    shooter_ = unit;
    map_ = unit ? unit->getMap() : nullptr;
    const SkillConfig* skill = DamageManager::prepare(unit, need_);
    config_ = skill ? skill->bullet : nullptr;
    if (config_ == nullptr) return false;
    speed_ = config_->speed;
    fireSound_ = fireSoundOf(config_, unit->getFireSound());
    explosionSound_ = explosionSoundOf(config_, unit->getExplosionSound());
    return true;
}

void _Bullet::unbind() {
    map_ = nullptr;
    shooter_ = nullptr;
    shooterCell_ = target_ = nullptr;
    config_ = nullptr;
    need_.reset();
    flight_.clear();
    travelled_ = speed_ = 0;
}

bool _Bullet::fire(int i, int j) {
    if (map_ == nullptr || config_ == nullptr || map_->getBulletLayer() == nullptr) return false;
    target_ = map_->getNode(i, j);
    if (target_ == nullptr) return false;
    // A miss has to move the target before addChild, since onEnter aims at target_; the damage
    // later falls on that same cell.
    if (need_.isMiss()) dealMissTarget();
    travelled_ = 0;
    shooterCell_ = shooter_->getNode();
    if (fireSound_ > 0) assert::SoundEngine::getInstance()->play(fireSound_);
    map_->getBulletLayer()->addChild(this);
    return true;
}

// Gathers the unoccupied cells among the eight neighbours and picks one at random. A target in the
// corner (0, 0) has three candidates at most: (0, 1), (1, 0) and (1, 1). When none is free the
// target stays, and the shot lands on the cell it was fired at.
void _Bullet::dealMissTarget() {
    std::vector<MapNode*> free;
    for (int x = target_->i - 1; x <= target_->i + 1; ++x)
        for (int y = target_->j - 1; y <= target_->j + 1; ++y) {
            if (x == target_->i && y == target_->j) continue;
            MapNode* cell = map_->getNode(x, y);
            if (cell != nullptr && cell->unit == nullptr) free.push_back(cell);
        }
    if (!free.empty())
        target_ = free[static_cast<size_t>(BattleRandom::below(static_cast<long>(free.size())))];
}

void _Bullet::onEnter() {
    engine::Node::onEnter();
    if (shell_ == nullptr) {
        shell_ = shellSprite(config_);
        if (shell_ != nullptr) addChild(shell_);
    }
    finished_ = false;
    if (shooter_ == nullptr || shooterCell_ == nullptr || target_ == nullptr) return;
    const int frame = turretFrame(shooter_);
    const float rotation = ellpiseIdToRotation(frame);
    // The muzzle offset is relative to the shooter's cell: an offset of (10, 5) from a cell at
    // (200, 100) launches at (210, 105).
    const engine::Point launch =
        muzzleOffset(shooter_, need_.skill, frame) + shooterCell_->getNodePosition();
    setPosition(launch);
    if (shell_ != nullptr) shell_->setRotation(rotation + kShellTurn);
    flight_.aim(launch, target_->getNodePosition(), speed_);
}

void _Bullet::onUpdate(float) {
    if (shooterCell_ == nullptr || target_ == nullptr || finished_) return;
    // The explosion may hand the bullet back; it lives until this step ends.
    engine::Retained<_Bullet> hold(this);
    travelled_ += speed_;
    setPosition(flight_.advance(getPosition()));
    if (travelled_ > flight_.length()) {
        // The last step carries the count past the flight's length, so the bullet is set on the
        // exact end first; the crater and the effect are placed by its position.
        setPosition(flight_.target);
        onExplosion();
    }
}

void _Bullet::onExplosion() {
    if (explosionSound_ > 0) assert::SoundEngine::getInstance()->play(explosionSound_);
    // Set before the effect plays, because the factory keeps stepping the bullet until it leaves
    // the layer.
    finished_ = true;
    DamageManager::dealDamage(map_, target_, this, need_);
    if (shell_ != nullptr) {
        shell_->stopAllActions();
        shell_->setRotation(0);
        shell_->setVisible(false);
    }
    auto* scene = dynamic_cast<_BattleMap*>(map_);
    const TankConfig* config = shooter_ ? shooter_->getConfig() : nullptr;
    if (scene != nullptr && config != nullptr)
        scene->addCrater(config->craterIds[0], getPosition());
    effect_ = startExplosion(map_, config_, getPosition(), this,
                             engine::handler(&_Bullet::onExplosionEnd));
    // Without an effect nothing would report the end, so it is called directly. The return
    // matters: that call can take the bullet off the layer and unbind it, leaving config_ null for
    // the shake test below.
    if (effect_ == nullptr) {
        onExplosionEnd(nullptr);
        return;
    }
    if (config_->shakeMap && map_ != nullptr) map_->shack();
}

void _Bullet::onExplosionEnd(engine::Node*) {
    // Removal gives up the layer's reference and, through onExit, the active list's; with a full
    // pool those may be the last ones, so the bullet is held until this method ends.
    engine::Retained<_Bullet> hold(this);
    if (shell_ != nullptr) {
        removeChild(shell_, true);
        shell_ = nullptr;
    }
    dropExplosion(map_, effect_);
    if (getParent() != nullptr) removeFromParentAndCleanup(true);
}

void _Bullet::onExit() {
    engine::Node::onExit();
    removeAllChildrenWithCleanup(true);
    shell_ = nullptr;
    // Covers a bullet taken off the layer before its effect ended, and needs map_, which unbind
    // clears below.
    dropExplosion(map_, effect_);
    finished_ = true;
    if (BulletFactory* factory = BulletFactory::existingInstance()) factory->destoryBullet(this);
    unbind();
}

}  // namespace battlefield::bullet
