/*
 * Flies a shell for a commander from a start cell to a target cell and deals its damage there.
 * bind fills in the skill, the damage and the start, fire sets the target and adds the bomb to the
 * bullet layer, and onEnter then aims the flight. onUpdate moves it until the flight is used up
 * and onExplosion follows. Leaving the layer runs onExit, which returns the bomb to the factory
 * and clears it for its next use.
 */
#include "battlefield/bullet/bomb.h"

#include "assert/sound_engine.h"
#include "battlefield/base_map.h"
#include "battlefield/battle_map.h"
#include "battlefield/bullet/bullet_factory.h"
#include "battlefield/bullet/effect.h"
#include "engine/draw/sprite.h"
#include "utils/config/cells.h"
#include "utils/config/unit_tables.h"

namespace battlefield::bullet {

Bomb* Bomb::create() { return engine::initialized(new Bomb()); }

Bomb::~Bomb() {
    if (effect_ != nullptr) effect_->release();
}

bool Bomb::bind(BaseMap* map, int, GeneralSet* general, int i0, int j0) {
    if (map == nullptr || general == nullptr || general->skill == nullptr ||
        general->skill->bullet == nullptr)
        return false;
    map_ = map;
    skill_ = general->skill;
    config_ = skill_->bullet;
    DamageManager::prepare(general, need_);
    speed_ = config_->speed;
    fireSound_ = config_->fireSound0;
    explosionSound_ = config_->explosionSound0;
    // A start off the grid fails with the other fields already filled; the factory then hands the
    // bomb back, which unbinds it.
    start_ = map->getNode(i0, j0);
    return start_ != nullptr;
}

void Bomb::unbind() {
    map_ = nullptr;
    skill_ = nullptr;
    config_ = nullptr;
    start_ = target_ = nullptr;
    need_.reset();
    flight_.clear();
    travelled_ = 0;
}

bool Bomb::fire(int i, int j) {
    if (map_ == nullptr || start_ == nullptr || map_->getBulletLayer() == nullptr) return false;
    target_ = map_->getNode(i, j);
    if (target_ == nullptr) return false;
    if (fireSound_ > 0) assert::SoundEngine::getInstance()->play(fireSound_);
    map_->getBulletLayer()->addChild(this);
    return true;
}

void Bomb::onEnter() {
    engine::Node::onEnter();
    if (shell_ == nullptr) {
        shell_ = shellSprite(config_);
        if (shell_ != nullptr) addChild(shell_);
    }
    finished_ = false;
    travelled_ = 0;
    if (start_ == nullptr || target_ == nullptr) return;
    setPosition(start_->getNodePosition());
    flight_.aim(start_->getNodePosition(), target_->getNodePosition(), speed_);
}

void Bomb::onUpdate(float) {
    if (finished_ || target_ == nullptr) return;
    engine::Retained<Bomb> hold(this);
    travelled_ += speed_;
    setPosition(flight_.advance(getPosition()));
    // The count has to pass the length, not just reach it: a flight of 90 at speed 30 counts 30,
    // 60, 90, 120 and explodes on the fourth step.
    if (travelled_ > flight_.length()) onExplosion();
}

void Bomb::onExplosion() {
    if (explosionSound_ > 0) assert::SoundEngine::getInstance()->play(explosionSound_);
    // The bomb stays on the factory's active list while its effect plays; this flag keeps later
    // steps from exploding it again.
    finished_ = true;
    DamageManager::dealDamage(map_, target_, this, need_);
    if (auto* scene = dynamic_cast<_BattleMap*>(map_)) scene->addCrater(kCraterKind, getPosition());
    if (shell_ != nullptr) shell_->setVisible(false);
    if (config_->shakeMap && map_ != nullptr) map_->shack();
    effect_ =
        startExplosion(map_, config_, getPosition(), this, engine::handler(&Bomb::onExplosionEnd));
    if (effect_ == nullptr) {
        onExplosionEnd(nullptr);
        return;
    }
}

void Bomb::onExplosionEnd(engine::Node*) {
    engine::Retained<Bomb> hold(this);
    dropExplosion(map_, effect_);
    if (getParent() != nullptr) removeFromParentAndCleanup(true);
}

void Bomb::onExit() {
    engine::Node::onExit();
    removeAllChildrenWithCleanup(true);
    // A pooled bomb may next carry another skill, so onEnter has to find no shell and build one
    // for the new bullet.
    shell_ = nullptr;
    dropExplosion(map_, effect_);
    finished_ = true;
    if (BulletFactory* factory = BulletFactory::existingInstance()) factory->destoryBomb(this);
    // Comes last because dropExplosion above still needs map_; it also clears the bomb when there
    // is no factory to do so.
    unbind();
}

}  // namespace battlefield::bullet
