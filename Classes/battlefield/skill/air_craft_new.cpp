#include "battlefield/skill/air_craft_new.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "assert/sound_engine.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "battlefield/bullet/effect.h"
#include "engine/assets/animation.h"
#include "engine/assets/frame_cache.h"
#include "engine/base/log.h"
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

engine::Sprite* spriteOrEmpty(const std::string& file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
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
    if (engine::Animation* animation = engine::Animation::createWithSpriteFrames(loop, kFrameDelay))
        if (engine::Action* animate = engine::Animate::create(animation))
            prop->runAction(engine::RepeatForever::create(animate));
    return prop;
}

void pauseNode(engine::Node* node, bool paused) {
    if (node == nullptr) return;
    if (paused)
        node->pauseSchedulerAndActions();
    else
        node->resumeSchedulerAndActions();
}

}  // namespace

_AirCraftNew::_AirCraftNew(BaseMap* map, MapNode* target, int, GeneralSet* general,
                           engine::Node* pointer)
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
    x0_ = general_->targetX;
    y0_ = general_->targetY;
    x1_ = x0_ + std::max(1, skill->area.x) - 1;
    y1_ = y0_ + std::max(1, skill->area.y) - 1;
    pathLength_ = map_->getMapSize().width * map_->getTileSize().width * 1.5f;
}

_AirCraftNew::~_AirCraftNew() { clearAll(); }

void _AirCraftNew::start() {
    firstWait_ = interval_ = timeLeft_ = -1;
    if (map_ == nullptr) return;
    if (bullet_ != nullptr)
        for (int k = 0; k <= y1_ - y0_; ++k) createPlan(k);
    engine::Director::instance()->getScheduler()->schedule(
        this, engine::handler(&_AirCraftNew::onUpdate), kStep);
    scheduled_ = true;
    map_->addPlane(this);
    for (const char* name : {BaseMap::BATTLE_PAUSE, BaseMap::BATTLE_START, BaseMap::BATTLE_PLAY})
        map_->addEventListener(name, this, engine::handler(&_AirCraftNew::onBattlePause));
    listening_ = true;
}

MapNode* _AirCraftNew::getPlanDestNode(int row) {
    return map_ ? map_->getNode(x0_ + row % 2, y0_ + row) : nullptr;
}

void _AirCraftNew::createPlan(int k) {
    MapNode* cell = getPlanDestNode(k);
    engine::Node* layer = map_ ? map_->getPlaneLayer() : nullptr;
    if (cell == nullptr || layer == nullptr) return;
    const float planeSpeed = general_->skill->value6 / 2;
    if (planeSpeed <= 0) return;
    const float quarter = pathLength_ / 4 / kSqrt2;
    const engine::Point s = cell->getNodePosition() + engine::Point{-quarter, quarter + 400};
    const engine::Point e = s + engine::Point{pathLength_ / kSqrt2, -pathLength_ / kSqrt2};

    engine::Sprite* plane = spriteOrEmpty("battle/plane_01.png");
    plane->setPosition(s);
    engine::Sprite* shadow = spriteOrEmpty("battle/plane_02.png");
    shadow->setPosition(shadow->getContentSize().width / 3, -250);
    plane->addChild(shadow);
    engine::Sprite* prop = propeller();
    prop->setPosition(167, plane->getContentSize().height - 101);
    plane->addChild(prop, 0, kPropellerTag);
    layer->addChild(plane);
    planes_->addObject(plane);

    const float flight = engine::Point::distance(s, e) / planeSpeed * kStep;
    const float delay = (k % 2 == 1 && interval_ >= 0) ? interval_ : 0;
    plane->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                              engine::MoveTo::create(flight, e)));
    if (flight + delay + kStep > timeLeft_) timeLeft_ = flight + delay + kStep;

    const float bombSpeed = bullet_->speed / 2;
    int made = 0;
    for (int c = cell->i; c <= x1_; c += 2) {
        MapNode* under = map_->getNode(c, cell->j);
        if (under == nullptr) continue;
        engine::ImageView* bomb = engine::ImageView::create(bullet_->image);
        if (bomb == nullptr) continue;
        bomb->setUserData(under);
        bomb->setTag(k);
        bomb->setOpacity(0);
        bomb->setPosition(s);
        layer->addChild(bomb);
        bombs_->addObject(bomb);

        const engine::Point at = under->getNodePosition();
        const engine::Point release{at.x - 200, s.y - (at.x - 200 - s.x)};
        const float tRelease = engine::Point::distance(release, s) / planeSpeed * kStep;
        const float tFall =
            bombSpeed > 0 ? engine::Point::distance(at, release) / bombSpeed * kStep : 0;
        engine::log("bombMoveTime = %.2f", tFall);
        bomb->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay), engine::MoveTo::create(tRelease, release),
            engine::Spawn::create(engine::FadeIn::create(0.01f), engine::MoveTo::create(tFall, at)),
            engine::CallFuncN::create(this, engine::handler(&_AirCraftNew::onBombMoveEnd))));

        const float landing = tRelease + tFall;
        if (firstWait_ < 0 || firstWait_ > landing) firstWait_ = landing;
        if (interval_ < 0) {
            if (made < 2)
                landing_[made] = landing;
            else if (made == 2)
                interval_ = (landing_[1] - landing_[0]) / 2;
        }
        ++made;
    }
}

void _AirCraftNew::onBombMoveEnd(engine::Node* bomb) {
    if (bomb == nullptr) return;
    engine::Retained<engine::Node> hold(bomb);
    auto* cell = static_cast<MapNode*>(bomb->getUserData());
    bombs_->removeObject(bomb);
    bomb->removeFromParentAndCleanup(true);
    if (cell == nullptr || bullet_ == nullptr || map_ == nullptr) return;
    const engine::Point at = cell->getNodePosition();
    const std::vector<int>& ids = bullet_->explosionEffects;
    if (!ids.empty()) {
        EffectData data;
        data.id = ids[static_cast<size_t>(lrand48() % static_cast<long>(ids.size()))];
        bullet::Effect* effect = bullet::Effect::create(&data);
        engine::Node* layer = map_->getPlaneLayer();
        if (effect != nullptr && layer != nullptr) {
            const float dx = static_cast<float>(lrand48() % 100 - 50);
            const float dy = static_cast<float>(lrand48() % 100 - 50);
            effect->setPosition(at + engine::Point{dx, dy});
            // The scene outlives the strike: the explosion may end after it.
            effect->bind(map_, engine::handler(&_BattleMap::onEffectCallback));
            layer->addChild(effect);
            effect->start(false);
        }
    }
    if (bullet_->explosionSound0 > 0)
        assert::SoundEngine::getInstance()->play(bullet_->explosionSound0);
    map_->addCrater(bullet_->craterKind, at);
    if (bullet_->shakeMap) map_->shack();
}

void _AirCraftNew::effectCallBack(engine::Node* effect) {
    if (effect != nullptr) effect->removeFromParentAndCleanup(true);
}

void _AirCraftNew::onUpdate(float dt) {
    if (general_ == nullptr || general_->skill == nullptr || bullet_ == nullptr) {
        finish();
        return;
    }
    if (map_->isPause()) return;
    timeLeft_ -= dt;
    if (timeLeft_ <= 0) {
        finish();
        return;
    }
    if (!stepping_) {
        firstWait_ -= dt;
        if (firstWait_ <= 0) {
            stepping_ = true;
            timer_ = 0;
            startDamageByStep();
        }
        return;
    }
    if (x0_ + step_ > x1_) {
        removePointer();
        return;
    }
    timer_ += dt;
    if (interval_ < 0) {
        startDamageByStep();
    } else if (timer_ >= interval_) {
        timer_ -= interval_;
        startDamageByStep();
    }
}

void _AirCraftNew::startDamageByStep() {
    const int column = x0_ + step_;
    if (column > x1_) {
        removePointer();
        return;
    }
    for (int row = y0_; row <= y1_; ++row)
        if (MapNode* cell = map_->getNode(column, row))
            DamageManager::dealDamage(map_, cell, nullptr, need_);
    ++step_;
}

void _AirCraftNew::removePointer() {
    if (!pointer_) return;
    engine::Retained<engine::Node> pointer = pointer_;
    pointer_.reset();
    removeSkillPointer(pointer.get());
}

void _AirCraftNew::finish() {
    engine::Retained<_AirCraftNew> hold(this);
    clearAll();
    if (map_ != nullptr) map_->removePlane(this);
}

void _AirCraftNew::clearAll() {
    if (listening_ && map_ != nullptr) {
        for (const char* name :
             {BaseMap::BATTLE_PAUSE, BaseMap::BATTLE_START, BaseMap::BATTLE_PLAY})
            map_->removeEventListener(name, this);
    }
    listening_ = false;
    removePointer();
    if (general_ != nullptr && general_->skill != nullptr) {
        assert::SoundEngine* sound = assert::SoundEngine::getInstance();
        if (general_->skill->castSound > 0) sound->stop(general_->skill->castSound);
        if (general_->skill->aimSound > 0) sound->stop(general_->skill->aimSound);
    }
    if (scheduled_) {
        if (engine::Director* director = engine::Director::instance())
            director->getScheduler()->unschedule(this, engine::handler(&_AirCraftNew::onUpdate));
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
        bomb->stopAllActions();
        bomb->removeFromParentAndCleanup(true);
    }
    bombs_->removeAllObjects();
    general_ = nullptr;
}

void _AirCraftNew::onBattlePause(engine::EngineObject*) {
    if (map_ == nullptr) return;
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
