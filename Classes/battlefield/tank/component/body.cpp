/*
 * Builds and runs what is seen of one unit: chassis and turret, muzzle flashes, hurt and buff
 * effects, target ring, wreck and explosion. The unit's HP, state and configuration are read from
 * tank_, and each frame onUpdate passes the step to chassis and turret and moves the buff effects
 * after the unit. Some effects drive the battle as well: the end of a blink, a cast effect or a
 * buff effect calls back here and lets the unit join, be reborn, change side or pass a commander's
 * point buff on. Effects sit either under this node or on the map, and the two sorts are dropped
 * by different helpers. init must succeed before anything else is called, and onExit gives up
 * whatever is still held.
 */
#include "battlefield/tank/component/body.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "assert/sound_engine.h"
#include "battlefield/base_map.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_random.h"
#include "battlefield/buff/buff.h"
#include "battlefield/bullet/effect.h"
#include "battlefield/bullet/ellipse.h"
#include "battlefield/skill/skill.h"
#include "battlefield/tank/base_tank.h"
#include "battlefield/tank/component/component.h"
#include "battlefield/tank/component/overlays.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/action.h"
#include "engine/draw/sprite.h"
#include "utils/config/army_tables.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace battlefield::tank::component {

namespace {

// One blink is a fade down and a fade up, so three take 3 x 2 x 0.26 = 1.56 s and leave the
// opacity at 200, not at the unit's own value; onBlinkCallback sets that afterwards.
constexpr float kBlinkStep = 0.26f;
constexpr unsigned kBlinks = 3;
constexpr uint8_t kBlinkLow = 60;
constexpr uint8_t kBlinkHigh = 200;
// Layers within the body: the ring at 0, chassis 1, turret 2, then wreck and cast effect at 3,
// flashes and hurt effect at 4, hit images and smoke at 10, and the battle effect above them at
// 100.
constexpr int kAttackImageZ = 10;
constexpr int kEffectZ = 4;
constexpr int kWreckZ = 3;
constexpr int kBattleEffectZ = 100;

engine::Action* blink() {
    return engine::Repeat::create(
        engine::Sequence::create(engine::FadeTo::create(kBlinkStep, kBlinkLow),
                                 engine::FadeTo::create(kBlinkStep, kBlinkHigh)),
        kBlinks);
}

// The three turns add up to zero (1 - 2 + 1 degrees in 0.29 s), so a rock that runs to its end
// leaves the rotation as it found it.
template <class Ease>
engine::Action* rock(bool eased) {
    const auto step = [eased](float t, float d) -> engine::Action* {
        engine::Action* turn = engine::RotateBy::create(t, d);
        return eased ? Ease::create(turn) : turn;
    };
    return engine::Sequence::create(step(0.08f, 1), step(0.13f, -2), step(0.08f, 1));
}

}  // namespace

Body* Body::create(_BaseTank* unit) { return initialisedFor(new Body(), unit); }

Body::~Body() {
    // A body that never went on the stage has had no exit.
    stopListening();
    // Gives back the holds taken by retain. After onExit these members are null already, so
    // nothing is released twice.
    for (bullet::Effect* e :
         {muzzle_, confuseMuzzle_, hurt_, appear_, battle_, wreckExplosion_, buffA_, buffB_})
        if (e != nullptr) e->release();
}

// The unit must have its configuration by now: config is read without a check. A false return
// makes create delete the body and give null.
bool Body::init(_BaseTank* unit) {
    if (unit == nullptr || !engine::Node::init()) return false;
    tank_ = unit;
    setAnchorPoint({0.5f, 0.5f});
    chassis_ = Chassis::create(unit);
    turret_ = Turret::create(unit);
    if (chassis_ == nullptr || turret_ == nullptr) return false;
    addChild(chassis_, 1);
    addChild(turret_, 2);
    const TankConfig* config = unit->getConfig();
    // The turret sits at the chassis position plus the fire point of the tank row, so the chassis
    // has to be made first.
    turret_->setPosition(chassis_->getPosition().x + config->firePoint.x,
                         chassis_->getPosition().y + config->firePoint.y);
    if (const SkillConfig* skill = unit->getTankSkill()) {
        // Made once from the record's own skill and kept hidden until showSkillCreateEffect starts
        // it; its end comes back through onSkillCreateEffectCallback.
        appear_ = makeChild(&skill->castEffect, kWreckZ);
        if (appear_ != nullptr) {
            appear_->bind(this, engine::handler(&Body::onSkillCreateEffectCallback));
            appear_->setPosition(skill->castEffect.x, skill->castEffect.y);
            appear_->setVisible(false);
        }
    }
    setContentSize(chassis_->getContentSize());
    if (BaseMap* map = unit->getMap()) {
        map->addEventListener(BaseMap::BATTLE_PAUSE, this, engine::handler(&Body::onBattlePause));
        map->addEventListener(BaseMap::BATTLE_PLAY, this, engine::handler(&Body::onBattlePause));
        // The body keeps its own pointer to the map it registered with. The unit's pointer may be
        // cleared by unbind before the listeners are removed.
        map_ = map;
    }
    return true;
}

// The effect gets two holds, the parent's and this body's, so the member stays valid even when the
// effect is taken off its parent. Whoever stores the result must let it go through dropEffect or
// release.
bullet::Effect* Body::makeChild(const EffectData* data, int z) {
    bullet::Effect* effect = bullet::Effect::create(data);
    if (effect == nullptr) return nullptr;
    effect->retain();
    effect->setAnchorPoint({0.5f, 0.5f});
    addChild(effect, z);
    return effect;
}

// For effects that are children of the body; those on the map go through dropMapEffect. The member
// is passed by reference and nulled, so a second call does nothing.
void Body::dropEffect(bullet::Effect*& effect) {
    if (effect == nullptr) return;
    effect->stop();
    effect->removeFromParentAndCleanup(true);
    effect->release();
    effect = nullptr;
}

void Body::onEnter() {
    engine::Node::onEnter();
    const engine::Size size = getContentSize();
    // Puts the centre at half the scaled size: content of 100 x 80 at scale 0.5 gives (25, 20).
    setPosition(size.width / 2 * getScale(), size.height / 2 * getScale());
}

void Body::stopListening() {
    if (map_ == nullptr) return;
    map_->removeEventListener(BaseMap::BATTLE_PAUSE, this);
    map_->removeEventListener(BaseMap::BATTLE_PLAY, this);
    // Cleared so that the destructor's call, coming after the one in onExit, finds nothing to
    // remove.
    map_ = nullptr;
}

void Body::onUpdate(float dt) {
    chassis_->onUpdate(dt);
    turret_->onUpdate(dt);
    // The buff effects are placed on the map, not under this node, so they would stay behind a
    // moving unit without this.
    followUnit(buffA_);
    followUnit(buffB_);
}

// Shows what the unit's skill adds to a shot, then passes the shot to the turret. The turret fires
// in every case, with or without a skill or a flash.
void Body::fire(int i, int j) {
    skill::_Skill* skill = tank_->getSkill();
    const SkillConfig* config = skill ? skill->getSkillConfig() : nullptr;
    if (config != nullptr) {
        if (!config->attackEffect.empty()) showAttackEffect(config->attackEffect.c_str());
        if (config->shake) shack(2);
        if (config->smoke) showSkillSmoke();
        if (config->fireEffect.id > 0) {
            const TankConfig* tc = tank_->getConfig();
            const bool turret = tank_->hasTurret();
            engine::Point base = engine::Point::Zero;
            int frame = chassis_->getCurrentFrame();
            if (turret) {
                base = {turret_->getPositionX() + config->fireEffect.x,
                        turret_->getPositionY() + config->fireEffect.y};
                frame = turret_->getCurrentFrame();
            }
            const float rotation = bullet::ellpiseIdToRotation(frame);
            engine::Point point;
            // Without a table the muzzle lies on the fire ellipse at the angle of the current
            // frame; with one, the point is read by frame number. A frame beyond the table leaves
            // the point at zero, so the flash appears at base.
            if (tc->firePoints.empty()) {
                if (tank_->getType() != 1)
                    base = {chassis_->getPositionX() + config->fireEffect.x + tc->firePoint.x,
                            chassis_->getPositionY() + config->fireEffect.y + tc->firePoint.y};
                point =
                    bullet::ellipseRotationToPos(tc->fireEllipse.x, tc->fireEllipse.y, rotation);
            } else if (static_cast<size_t>(frame) < tc->firePoints.size()) {
                point = {tc->firePoints[static_cast<size_t>(frame)].x,
                         tc->firePoints[static_cast<size_t>(frame)].y};
            }
            // Confused and ordinary units use separate flashes. Each is made at its first shot
            // from the row valid then, and later shots reuse it until onExit.
            bullet::Effect*& flash = tank_->isConfuse() ? confuseMuzzle_ : muzzle_;
            if (flash == nullptr) {
                EffectData copy{tank_->ini().confuseFireEffect, 0, 0};
                flash = makeChild(tank_->isConfuse() ? &copy : &config->fireEffect, kEffectZ);
            }
            if (flash != nullptr) {
                flash->stop();
                flash->setPosition(point.x + base.x, point.y + base.y);
                flash->setRotation(rotation);
                flash->start(false);
            }
        }
    }
    turret_->fire(i, j);
}

// Only codes 2 and 4 bring up a picture; other hits show nothing here.
void Body::hurt(int hitCode, int, int) {
    if (tank_->isDead()) return;
    if (hitCode == 2)
        showAttackEffect(kCritical);
    else if (hitCode == 4)
        showAttackEffect(kMiss);
}

// The name is tried as a picture file first, then as a sprite frame; if neither exists nothing is
// shown. Each call adds its own sprite, which grows for 0.1 s, stays 0.3 s and is then removed by
// attackEffectHandler, so pictures of quick hits may overlap.
void Body::showAttackEffect(const char* image) {
    engine::Sprite* sprite = engine::Sprite::create(image);
    if (sprite == nullptr) sprite = engine::Sprite::createWithSpriteFrameName(image);
    if (sprite == nullptr) return;
    addChild(sprite, kAttackImageZ);
    sprite->setScale(0);
    sprite->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 1), engine::DelayTime::create(0.3f),
        engine::CallFuncN::create(this, engine::handler(&Body::attackEffectHandler))));
}

void Body::attackEffectHandler(engine::Node* node) {
    if (node != nullptr) node->removeFromParentAndCleanup(true);
}

// Brings the hurt effect in line with the present HP, so it can be called after any change. The
// effect is made at the first call, and a negative id in the ini turns it off. With a final HP of
// 1200 it shows from 1199 down to 1 and is hidden at 1200 and at 0.
void Body::updateHurtEffect() {
    if (hurt_ == nullptr) {
        if (tank_->ini().tankHurtEffect < 0) return;
        EffectData data{tank_->ini().tankHurtEffect, 0, 0};
        hurt_ = makeChild(&data, kEffectZ);
        if (hurt_ == nullptr) return;
        hurt_->stop();
        hurt_->setPosition(0, 0);
        hurt_->setVisible(false);
    }
    // Against the unit's final HP, which a buff or terrain may have moved
    // from the bar's maximum.
    if (tank_->getHP() >= static_cast<int>(tank_->getProperty(PROP_HP)) || tank_->getHP() < 1) {
        hurt_->stop();
        hurt_->setVisible(false);
    } else if (!hurt_->isRunning()) {
        // Reached only while it is not running, so repeated calls do not start it over.
        hurt_->setVisible(true);
        hurt_->start(true);
    }
}

void Body::dead() {
    unShowCircle();
    stopAllActions();
    chassis_->stopAllActions();
    turret_->stopAllActions();
    chassis_->setVisible(false);
    turret_->setVisible(false);
    if (hurt_ != nullptr) {
        hurt_->stop();
        hurt_->setVisible(false);
    }
    // Mode 0: a commander's point buff still showing on this unit is handed on without being
    // carried out.
    cleanBuffEffect(0);
    const TankConfig* config = tank_->getConfig();
    // A chance of 0 takes no random draw. When the draw succeeds without a delay, the special
    // wreck replaces the plain one; with a delay, the plain wreck is shown first and onDeadEffect
    // swaps it later.
    if (config->deadEffectChance > 0 && config->deadEffectChance >= BattleRandom::below(100)) {
        if (config->deadEffectDelay <= 0) {
            onDeadEffect();
            return;
        }
        scheduleOnce(engine::handler(&Body::onDelayedDeadEffect), config->deadEffectDelay);
    }
    char name[512];
    // Frames count from 0 and picture names from 1: chassis frame 7 ends in 0008.png. The row's
    // prefix is used as it stands here, while onDeadEffect puts an underscore after its own.
    std::snprintf(name, sizeof name, "%s%04d.png", config->wreckFrame.c_str(),
                  chassis_->getCurrentFrame() + 1);
    showWreckage(name, config, true);
}

void Body::onDelayedDeadEffect(float) { onDeadEffect(); }

void Body::onDeadEffect() {
    // Set only on this way of dying: it marks the wreck's cell as one that other units may enter.
    tank_->enableState(STATE_PASSABLE);
    const TankConfig* config = tank_->getConfig();
    const int sounds[3] = {config->deadEffectValue1, config->deadEffectValue2,
                           config->deadEffectValue3};
    // With none of the three set nothing plays (the draw would never end).
    if (sounds[0] != 0 || sounds[1] != 0 || sounds[2] != 0) {
        // Draws are repeated until a set id comes up: the same as one draw among them.
        int id = 0;
        while (id == 0) id = sounds[BattleRandom::below(3)];
        assert::SoundEngine::getInstance()->play(id);
    }
    char name[512];
    std::snprintf(name, sizeof name, "%s_%04d.png", config->deadEffectName.c_str(),
                  chassis_->getCurrentFrame() + 1);
    showWreckage(name, config, false);
}

// For effects that map->addEffect placed: the map has to take them out itself. Once the unit is
// unbound there is no map to ask, so the effect is just detached from its parent. The release
// comes last because the calls before it still use the effect.
void Body::dropMapEffect(bullet::Effect*& effect) {
    if (effect == nullptr) return;
    effect->stop();
    if (BaseMap* map = tank_->getMap())
        map->removeEffect(effect);
    else
        effect->removeFromParentAndCleanup(true);
    effect->release();
    effect = nullptr;
}

void Body::removeWreckExplosion() { dropMapEffect(wreckExplosion_); }

void Body::followUnit(bullet::Effect* effect) {
    if (effect == nullptr || effect->getEffectID() <= 0) return;
    const engine::Point at = tank_->getPosition();
    // The offset is scaled with the body: a unit at (300, 200) with offset (10, -20) and scale 0.5
    // puts the effect at (305, 190).
    effect->setPosition(at.x + effect->getOffPoint().x * getScale(),
                        at.y + effect->getOffPoint().y * getScale());
}

void Body::showBuffEffect(const EffectData& a, const EffectData& b, float delay,
                          buff::BattleBuff* entry) {
    // The effects of the previous buff end first, and a point buff among them takes effect now.
    // This must come before buffA_ and buffB_ are overwritten, or their holds would be lost.
    cleanBuffEffect(1);
    BaseMap* map = tank_->getMap();
    if (map == nullptr) return;
    const engine::Point at = tank_->getPosition();
    const auto place = [&](const EffectData& data) {
        bullet::Effect* effect =
            map->addEffect(data, at.x + data.x * getScale(), at.y + data.y * getScale());
        if (effect != nullptr) {
            effect->retain();
            effect->setAnchorPoint({0.5f, 0.5f});
        }
        return effect;
    };
    if (a.id > 0 && (buffA_ = place(a)) != nullptr) {
        // The entry is borrowed, and cleanBuffEffect reads it when the effect ends. An entry that
        // goes away earlier must be cleared through setBuffEffectDataNull.
        buffA_->setUserData(entry);
        buffA_->bind(this, engine::handler(&Body::onShowBuffEffectCallback));
        if (delay > 0) {
            buffA_->setVisible(false);
            scheduleOnce(engine::handler(&Body::onDelayBuffCallBack), delay);
        }
    }
    // A copy buff's second effect belongs to the copy it makes.
    const bool copies =
        entry != nullptr && entry->config != nullptr && entry->config->kind == buff::kCopyBuff;
    if (b.id > 0 && !copies && (buffB_ = place(b)) != nullptr) buffB_->setVisible(false);
    if (delay <= 0) onDelayBuffCallBack();
}

void Body::onDelayBuffCallBack(float) {
    // Either effect may be absent, or dropped while the delay ran.
    for (bullet::Effect* effect : {buffA_, buffB_}) {
        if (effect == nullptr) continue;
        effect->setVisible(true);
        effect->start(false);
    }
}

void Body::onShowBuffEffectCallback(engine::Node*) { cleanBuffEffect(2); }

// Ends both buff effects and settles a commander's point buff (skill kind 15) attached to the
// first. Mode 0, death or leaving the stage, hands it on without effect. Mode 1, a new buff effect
// taking over, carries it out and hands it on at once. Mode 2, the effect having run out, carries
// it out and hands it on after a short wait.
void Body::cleanBuffEffect(int mode) {
    if (buffA_ != nullptr) {
        buffA_->stop();
        auto* entry = static_cast<buff::BattleBuff*>(buffA_->getUserData());
        GeneralSet* general = entry != nullptr ? entry->general : nullptr;
        // A commander's point buff moves on to another unit once it is over.
        if (general != nullptr && general->skill != nullptr && general->skill->kind == 15) {
            // Cleared before the calls below, so that if one of them leads back here the same
            // entry is not settled twice.
            buffA_->setUserData(nullptr);
            if (mode == 0)
                BattleGeneral::getInstance()->skillPoint(general);
            else
                carryOutPointBuff(entry, general, mode);
        }
    }
    dropMapEffect(buffA_);
    dropMapEffect(buffB_);
}

// Applies the buff to this unit and then gives the commander his next turn. The commander is
// passed separately because entry is not read again after removeBuff. Kinds other than the two
// below have nothing to carry out and go straight to the hand-over.
void Body::carryOutPointBuff(buff::BattleBuff* entry, GeneralSet* general, int mode) {
    buff::_Buff* list = tank_->getBuff();
    const BuffConfig* config = entry->config;
    if (config != nullptr && config->kind == buff::kChangeSideBuff) {
        tank_->changeSide();
        if (list != nullptr) list->removeBuff(entry);
    } else if (config != nullptr && config->kind == buff::kCopyBuff) {
        const SkillConfig* skill = general->skill;
        const int confuse = static_cast<int>(utils::ConfigManager::getInstance()->getLevelValue(
            general->skillLevel, skill->value.base, skill->value.add));
        EffectData data = config->endEffect;
        if (BaseMap* map = tank_->getMap()) map->addConfuseTank(tank_, confuse, data);
        if (list != nullptr) list->removeBuff(entry);
    }
    BattleGeneral* generals = BattleGeneral::getInstance();
    // The bar serves as the timer, with the waiting commander as its user data. dead() stops the
    // actions of body, chassis and turret but not those of the bar, so a death during the wait
    // does not cancel the hand-over.
    _BloodBar* bar = tank_->getBloodBar();
    if (mode == 1 || bar == nullptr) {
        generals->skillPoint(general);
        return;
    }
    // The hand-over waits 0.2 s on the HP bar; an earlier one still waiting goes first.
    if (auto* earlier = static_cast<GeneralSet*>(bar->getUserData())) {
        bar->stopAllActions();
        bar->setUserData(nullptr);
        generals->skillPoint(earlier);
    }
    bar->stopAllActions();
    bar->setUserData(general);
    bar->runAction(engine::Sequence::create(
        engine::DelayTime::create(kPointHandOver),
        engine::CallFuncN::create(this, engine::handler(&Body::onChangeSideCallback))));
}

void Body::onChangeSideCallback(engine::Node* bar) {
    if (bar == nullptr) return;
    auto* general = static_cast<GeneralSet*>(bar->getUserData());
    bar->setUserData(nullptr);
    if (general != nullptr) BattleGeneral::getInstance()->skillPoint(general);
}

// Cuts the link to an entry that is going away. The effect plays on, but its end then hands
// nothing over.
void Body::setBuffEffectDataNull(buff::BattleBuff* entry) {
    if (buffA_ != nullptr && buffA_->getUserData() == entry) buffA_->setUserData(nullptr);
}

void Body::showCircle(bool highlight) {
    const char* picture = highlight ? "battle/target2.png" : "battle/target1.png";
    if (circle_ == nullptr) {
        circle_ = engine::Sprite::create(picture);
        if (circle_ == nullptr) return;
        // The chassis is at 1, so the ring goes to 0 and lies beneath it.
        addChild(circle_, chassis_->getZOrder() - 1);
    } else if (engine::Texture* texture = engine::TextureCache::instance().addImage(picture)) {
        circle_->setTexture(texture);
    }
    // A repeated call would otherwise run a second endless pulse beside the first. The pulse goes
    // from 0.75 to 1.3 and back in 1.6 s, so the scale is set to its starting value too.
    circle_->stopAllActions();
    circle_->setVisible(true);
    circle_->setScale(0.75f);
    circle_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.8f, 1.3f), engine::ScaleTo::create(0.8f, 0.75f))));
}

void Body::unShowCircle() {
    if (circle_ == nullptr) return;
    circle_->stopAllActions();
    circle_->setVisible(false);
}

// Replaces any wreck and explosion already there, which lets the delayed dead effect follow the
// plain wreck. A missing sprite frame leaves wreck_ null, and the explosion is still shown.
void Body::showWreckage(const char* frame, const TankConfig* config, bool randomEffect) {
    if (wreck_ != nullptr) wreck_->removeFromParentAndCleanup(true);
    wreck_ = nullptr;
    removeWreckExplosion();
    wreck_ = engine::Sprite::createWithSpriteFrameName(frame);
    if (wreck_ != nullptr) {
        wreck_->setPosition(chassis_->getPosition());
        wreck_->setScale(config->wreckValue);
        // wreck_ is held by its parent alone, so the pointer has to be nulled wherever the sprite
        // is removed.
        addChild(wreck_, kWreckZ);
    }
    const size_t count = config->wreckEffects.size();
    BaseMap* map = tank_->getMap();
    if (count == 0 || map == nullptr) return;
    size_t index = 0;
    // Row 0 belongs to the special dead effect; an ordinary death draws among the others. With 4
    // rows the draw is 0 to 2 and the index 1 to 3. A single row serves both.
    if (randomEffect && count > 1)
        index = 1 + static_cast<size_t>(BattleRandom::below(static_cast<long>(count - 1)));
    wreckExplosion_ = map->addEffect(config->wreckEffects[index], tank_->getPosition());
    if (wreckExplosion_ == nullptr) return;
    wreckExplosion_->retain();
    wreckExplosion_->setAnchorPoint({0.5f, 0.3f});
    wreckExplosion_->bind(this, engine::handler(&Body::onDeadEffectCallback));
    wreckExplosion_->start(false);
}

void Body::onDeadEffectCallback(engine::Node* node) {
    // The comparison keeps a late call from a replaced explosion from dropping the current one.
    if (node == wreckExplosion_) removeWreckExplosion();
}

// Takes back what dead() did to the picture. The hurt effect is left to updateHurtEffect.
void Body::reborn() {
    if (wreck_ != nullptr) wreck_->removeFromParentAndCleanup(true);
    wreck_ = nullptr;
    removeWreckExplosion();
    chassis_->setVisible(true);
    turret_->setVisible(true);
}

// True means the effect was started and its end callback is to follow. The skill passed in only
// decides whether to show it; the effect itself is the one init made.
bool Body::showSkillCreateEffect(const SkillConfig* skill) {
    if (skill == nullptr || skill->castEffect.id <= 0 || appear_ == nullptr) return false;
    appear_->setVisible(true);
    appear_->stop();
    appear_->start(false);
    return true;
}

void Body::onSkillCreateEffectCallback(engine::Node* node) {
    if (node != nullptr && node->getParent() != nullptr) node->setVisible(false);
    const SkillConfig* skill = tank_->getTankSkill();
    // A unit with the rebirth skill can wait at 0 HP without the dead state while its cast effect
    // plays; the end of the effect brings it back. A unit that is already dead stays so.
    if (skill != nullptr && skill->kind == skill::_Skill::kRebirthKind && tank_->getHP() == 0 &&
        !tank_->isDead())
        tank_->reborn();
}

void Body::showBattleEffect(const EffectData* data, bool) {
    if (battle_ != nullptr) {
        // A running effect is not interrupted: the new request is dropped. A finished one is
        // replaced, since the next may come from another row.
        if (battle_->isRunning()) return;
        battle_->removeAllChildrenWithCleanup(true);
        dropEffect(battle_);
    }
    battle_ = makeChild(data, kBattleEffectZ);
    if (battle_ == nullptr) return;
    battle_->bind(this, engine::handler(&Body::onBattleEffectCallback));
    battle_->setPosition(data->x, data->y);
    battle_->stop();
    battle_->start(false);
}

void Body::onBattleEffectCallback(engine::Node* node) {
    // Only hidden here; battle_ keeps its hold until the next showBattleEffect or onExit.
    if (node != nullptr && node->getParent() != nullptr) node->setVisible(false);
}

// Kind 3 is the blink of a joining unit, 1 an eased rock, 2 a plain one; other values do nothing.
// Chassis and turret blink for the same time, but only the chassis reports the end.
void Body::shack(int kind) {
    if (kind == 3) {
        chassis_->runAction(engine::Sequence::create(
            blink(), engine::CallFunc::create(this, engine::handler(&Body::onBlinkCallback))));
        turret_->runAction(blink());
        return;
    }
    if (kind != 1 && kind != 2) return;
    stopActionByTag(kShakeTag);
    // The rock turns relative to the current angle. One cut off at +1 degree would leave the body
    // tilted for good without this reset.
    setRotation(0);
    engine::Action* action = rock<engine::EaseBackOut>(kind == 1);
    action->setTag(kShakeTag);
    runAction(action);
}

void Body::onBlinkCallback() {
    // The turret's own blink may have a last step to run, which would overwrite the opacity set
    // next.
    turret_->stopAllActions();
    setTankOpacity(static_cast<int>(tank_->getProperty(PROP_OPACITY)));
    tank_->onJoined();
}

void Body::setTankOpacity(int opacity) {
    // Clamped before the cast, which would otherwise wrap: 300 would become 44 instead of 255.
    const auto value = static_cast<uint8_t>(std::clamp(opacity, 0, 255));
    chassis_->setOpacity(value);
    turret_->setOpacity(value);
}

int Body::getTankOpacity() const { return chassis_ ? chassis_->getOpacity() : 255; }

void Body::showSkillSmoke() {
    if (tank_->isDead()) return;
    const TankConfig* config = tank_->getConfig();
    const int f = chassis_->getCurrentFrame();
    const float rotation = bullet::ellpiseIdToRotation(f);
    // Half a turn of the 32 frames leads to the rear: frame 20 gives 4, and frame 5 gives -11,
    // wrapped to 21. The smoke is placed at the rear but rotated by the forward frame.
    int rear = f - 16;
    if (rear < 0) rear += 32;
    const engine::Point at = bullet::ellipseRotationToPos(
        config->smokeOffset.x, config->smokeOffset.y, bullet::ellpiseIdToRotation(rear));
    bullet::Effect* smoke = bullet::Effect::create(&config->skillSmokeEffect);
    if (smoke == nullptr) return;
    smoke->setPosition(at);
    smoke->setRotation(rotation);
    // No member keeps the smoke; the callback removes it when it ends, so several may be seen at
    // once.
    smoke->bind(this, engine::handler(&Body::attackEffectHandler));
    addChild(smoke, kAttackImageZ);
    smoke->start(false);
}

// One handler serves both events and asks the map which state holds. Only the buff effects are
// paused here.
void Body::onBattlePause(engine::EngineObject*) {
    const bool paused = tank_->getMap() != nullptr && tank_->getMap()->isPause();
    for (bullet::Effect* effect : {buffA_, buffB_})
        if (effect != nullptr) effect->setPause(paused);
}

// Gives up everything held, with the members nulled for the destructor. The effects on the map go
// while the unit can still name its map. The cast effect and the listeners are set up by init
// alone, so a body that has left the stage does not get them back by entering again.
void Body::onExit() {
    if (wreck_ != nullptr) wreck_->removeFromParentAndCleanup(true);
    wreck_ = nullptr;
    cleanBuffEffect(0);
    removeWreckExplosion();
    dropEffect(muzzle_);
    dropEffect(confuseMuzzle_);
    dropEffect(hurt_);
    dropEffect(appear_);
    dropEffect(battle_);
    stopListening();
    if (circle_ != nullptr) circle_->removeFromParentAndCleanup(true);
    circle_ = nullptr;
    stopAllActions();
    turret_->stopAllActions();
    chassis_->stopAllActions();
    engine::Node::onExit();
}

}  // namespace battlefield::tank::component
