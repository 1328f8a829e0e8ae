/*
 * Builds and tears down the pieces that an air strike puts on the map, leaving the flight and the
 * damage to the derived classes. The constructor resolves the bullet and measures the path, begin
 * hooks the strike to the scheduler, the scene and the pause events, and addPlane and addBomb
 * record every node they create. planes_ and bombs_ are what the pause handler and clearAll work
 * from, so a node left out of them would neither pause nor be removed. A strike that ends by
 * itself goes through finish, which clears before it leaves the scene.
 */
#include "battlefield/skill/air_strike.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assert/sound_engine.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/bullet/effect.h"
#include "engine/assets/animation.h"
#include "engine/assets/frame_cache.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/draw/sprite.h"
#include "engine/ui/image_view.h"
#include "utils/config/cells.h"
#include "utils/config/unit_tables.h"

namespace battlefield::skill {

namespace {

constexpr float kSqrt2 = 1.41421356f;
constexpr float kFrameDelay = 0.041666668f;
// begin and clearAll both walk this list, so each listener that is added is also removed.
constexpr const char* kWatchedEvents[] = {BaseMap::BATTLE_PAUSE, BaseMap::BATTLE_START,
                                          BaseMap::BATTLE_PLAY};

engine::Sprite* spriteOrEmpty(const std::string& file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
    // An empty sprite stands in for a missing picture, so callers can position it and attach
    // children without a null check.
    return engine::Sprite::create();
}

// The propeller's loop over "prop_0001.png" to "prop_0003.png".
engine::Sprite* propeller() {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    engine::Sprite* prop = nullptr;
    if (engine::SpriteFrame* first = frames.spriteFrameByName("prop_0001.png"))
        prop = engine::Sprite::createWithSpriteFrame(first);
    if (prop == nullptr) return engine::Sprite::create();
    std::vector<engine::SpriteFrame*> loop;
    for (int k = 1; k <= 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "prop_%04d.png", k);
        loop.push_back(frames.spriteFrameByName(name));
    }
    // If no animation can be made the propeller is still returned, showing its first frame without
    // turning.
    if (engine::Animation* animation = engine::Animation::createWithSpriteFrames(loop, kFrameDelay))
        if (engine::Action* animate = engine::Animate::create(animation))
            prop->runAction(engine::RepeatForever::create(animate));
    return prop;
}

void pauseNode(engine::Node* node, bool paused) {
    // A plane may have no child under the propeller tag, so null is accepted.
    if (node == nullptr) return;
    if (paused)
        node->pauseSchedulerAndActions();
    else
        node->resumeSchedulerAndActions();
}

}  // namespace

// The cast leaves map_ null for any map that is not a _BattleMap. After construction a non-null
// bullet_ means that general_ and general_->skill were set; the derived constructors rely on this
// when they read the skill.
AirStrike::AirStrike(BaseMap* map, MapNode* target, GeneralSet* general, engine::Node* pointer)
    : map_(dynamic_cast<_BattleMap*>(map)),
      pointer_(pointer),
      general_(general),
      target_(target),
      planes_(engine::Array::create()),
      bombs_(engine::Array::create()) {
    const SkillConfig* skill = general_ ? general_->skill : nullptr;
    bullet_ = skill ? skill->bullet : nullptr;
    if (bullet_ == nullptr || map_ == nullptr) return;
    DamageManager::prepare(general_, need_);
    // A map 40 cells wide with tiles of 100 points gives a path of 6000 points.
    pathLength_ = map_->getMapSize().width * map_->getTileSize().width * 1.5f;
}

// The call names its class because a derived part is already destroyed by now; derived classes
// clear their own state in their own destructors.
AirStrike::~AirStrike() { AirStrike::clearAll(); }

// map_ must not be null here, so callers test it first. The handler names the base method, and
// virtual dispatch takes each tick to the derived onUpdate.
void AirStrike::begin(float interval) {
    engine::Director::instance()->getScheduler()->schedule(
        this, engine::handler(&AirStrike::onUpdate), interval);
    scheduled_ = true;
    map_->addPlane(this);
    for (const char* name : kWatchedEvents)
        map_->addEventListener(name, this, engine::handler(&AirStrike::onBattlePause));
    listening_ = true;
}

engine::Point AirStrike::planeStart(const MapNode* cell) const {
    // The start lies a quarter of the path back along the diagonal and 400 points higher. For a
    // path of 4000 the offset is about (-707, 1107), so after moving (707, -707) the plane is 400
    // points straight above the cell's position.
    const float quarter = pathLength_ / 4 / kSqrt2;
    return cell->getNodePosition() + engine::Point{-quarter, quarter + 400};
}

engine::Node* AirStrike::addPlane(const engine::Point& at) {
    engine::Node* layer = map_ ? map_->getPlaneLayer() : nullptr;
    if (layer == nullptr) return nullptr;
    engine::Sprite* plane = spriteOrEmpty("battle/plane_01.png");
    plane->setPosition(at);
    engine::Sprite* shadow = spriteOrEmpty("battle/plane_02.png");
    shadow->setPosition(shadow->getContentSize().width / 3, -250);
    plane->addChild(shadow);
    engine::Sprite* prop = propeller();
    prop->setPosition(167, plane->getContentSize().height - 101);
    // The tag is how clearAll and onBattlePause find the propeller again, since its endless action
    // is stopped and paused separately from the plane's.
    plane->addChild(prop, 0, kPropellerTag);
    layer->addChild(plane);
    planes_->addObject(plane);
    return plane;
}

engine::ImageView* AirStrike::addBomb(MapNode* cell, int tag, const engine::Point& at) {
    engine::Node* layer = map_ ? map_->getPlaneLayer() : nullptr;
    if (layer == nullptr || bullet_ == nullptr) return nullptr;
    engine::ImageView* bomb = engine::ImageView::create(bullet_->image);
    if (bomb == nullptr) return nullptr;
    // The cell travels with the bomb as a bare pointer, and takeBomb reads it back on landing.
    bomb->setUserData(cell);
    bomb->setTag(tag);
    bomb->setPosition(at);
    layer->addChild(bomb);
    bombs_->addObject(bomb);
    return bomb;
}

MapNode* AirStrike::takeBomb(engine::Node* bomb) {
    // Both the array and the layer give up the bomb below, so this hold keeps the node alive until
    // the method returns.
    engine::Retained<engine::Node> hold(bomb);
    auto* cell = static_cast<MapNode*>(bomb->getUserData());
    bombs_->removeObject(bomb);
    bomb->removeFromParentAndCleanup(true);
    return cell;
}

void AirStrike::explodeAt(const engine::Point& at) {
    const std::vector<int>& ids = bullet_->explosionEffects;
    // With no effects there is nothing to draw an index from. bullet_ itself is not tested here;
    // callers make sure it is set.
    if (ids.empty()) return;
    EffectData data;
    data.id = ids[static_cast<size_t>(BattleRandom::below(static_cast<long>(ids.size())))];
    bullet::Effect* effect = bullet::Effect::create(&data);
    engine::Node* layer = map_->getPlaneLayer();
    if (effect == nullptr || layer == nullptr) return;
    // below(100) gives 0 to 99, so each offset runs from -50 to 49 points.
    const float dx = static_cast<float>(BattleRandom::below(100) - 50);
    const float dy = static_cast<float>(BattleRandom::below(100) - 50);
    effect->setPosition(at + engine::Point{dx, dy});
    effect->bind(map_, engine::handler(&_BattleMap::onEffectCallback));
    layer->addChild(effect);
    effect->start(false);
}

void AirStrike::removePointer() {
    if (!pointer_) return;
    // The member is emptied before the removal, so a nested or later call finds no pointer and
    // does nothing; the local hold keeps the node alive meanwhile.
    engine::Retained<engine::Node> pointer = pointer_;
    pointer_.reset();
    removeSkillPointer(pointer.get());
}

void AirStrike::finish() {
    // Leaving the scene's registry may release the last reference, so the strike holds itself
    // until both steps are done.
    engine::Retained<AirStrike> hold(this);
    clearAll();
    if (map_ != nullptr) map_->removePlane(this);
}

void AirStrike::clearAll() {
    if (listening_ && map_ != nullptr)
        for (const char* name : kWatchedEvents) map_->removeEventListener(name, this);
    listening_ = false;
    removePointer();
    // The sound ids are read through general_, so this has to come before general_ is cleared at
    // the end. On a second call general_ is null and the sounds are left alone.
    if (general_ != nullptr && general_->skill != nullptr) {
        assert::SoundEngine* sound = assert::SoundEngine::getInstance();
        if (general_->skill->castSound > 0) sound->stop(general_->skill->castSound);
        if (general_->skill->aimSound > 0) sound->stop(general_->skill->aimSound);
    }
    if (scheduled_) {
        if (engine::Director* director = engine::Director::instance())
            director->getScheduler()->unschedule(this, engine::handler(&AirStrike::onUpdate));
        scheduled_ = false;
    }
    for (engine::EngineObject* o : planes_->snapshot()) {
        auto* plane = static_cast<engine::Node*>(o);
        if (engine::Node* prop = plane->getChildByTag(kPropellerTag)) prop->stopAllActions();
        plane->stopAllActions();
        plane->removeFromParentAndCleanup(true);
    }
    planes_->removeAllObjects();
    for (engine::EngineObject* o : bombs_->snapshot()) {
        auto* bomb = static_cast<engine::Node*>(o);
        // Stopping the actions also cancels the landing callback, so a bomb in flight deals no
        // damage once the strike is cleared.
        bomb->stopAllActions();
        bomb->removeFromParentAndCleanup(true);
    }
    bombs_->removeAllObjects();
    // A null general_ also marks the strike as over: the derived updates test it first and finish.
    general_ = nullptr;
}

void AirStrike::onBattlePause(engine::EngineObject*) {
    if (map_ == nullptr) return;
    // One handler serves all the watched events because it asks the map for its present state
    // instead of looking at which event came.
    const bool paused = map_->isPause();
    for (engine::EngineObject* o : planes_->snapshot()) {
        auto* plane = static_cast<engine::Node*>(o);
        pauseNode(plane, paused);
        pauseNode(plane->getChildByTag(kPropellerTag), paused);
    }
    for (engine::EngineObject* o : bombs_->snapshot())
        pauseNode(static_cast<engine::Node*>(o), paused);
}

}  // namespace battlefield::skill
