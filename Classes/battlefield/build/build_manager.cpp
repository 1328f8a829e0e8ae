#include "battlefield/build/build_manager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "assert/sound_engine.h"
#include "battlefield/base_map.h"
#include "battlefield/map_objects.h"
#include "engine/assets/animation.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/core/action.h"
#include "engine/draw/sprite.h"
#include "engine/tiled/tile_map.h"
#include "ui/movie_clip.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"
#include "utils/lexical_cast.h"

namespace battlefield::build {

namespace {

constexpr float kFrameSeconds = 0.041666668f;  // 1/24 s

void retainInto(engine::Action*& slot, engine::Action* action) {
    if (action != nullptr) action->retain();
    if (slot != nullptr) slot->release();
    slot = action;
}

void playSound(int id) {
    if (id > 0) assert::SoundEngine::getInstance()->play(id);
}

void showTexture(engine::Sprite* image, const std::string& file) {
    if (file.empty()) return;
    if (engine::Texture* texture = engine::TextureCache::instance().addImage(file))
        image->setTexture(texture);
}

}  // namespace

// ---- _BuildSprite ----

_BuildSprite* _BuildSprite::CreateWithData(BuildingConfig* config, int runningId, void* cell) {
    if (cell == nullptr) return nullptr;
    auto* building = new _BuildSprite();
    if (!building->init()) {
        delete building;
        return nullptr;
    }
    building->runningId_ = runningId;
    building->config_ = config;
    building->cell_ = static_cast<MapNode*>(cell);
    if (!building->initWithData(config)) {
        delete building;
        return nullptr;
    }
    return engine::autoreleased(building);
}

_BuildSprite::~_BuildSprite() {
    engine::log("_BuildSprite::~_BuildSprite");
    retainInto(idleAction_, nullptr);
    retainInto(hurtAction_, nullptr);
    retainInto(deadAction_, nullptr);
}

void _BuildSprite::setIdleAction(engine::Action* action) { retainInto(idleAction_, action); }
void _BuildSprite::setHurtAction(engine::Action* action) { retainInto(hurtAction_, action); }
void _BuildSprite::setDeadAction(engine::Action* action) { retainInto(deadAction_, action); }

bool _BuildSprite::initWithData(BuildingConfig* config) {
    if (config == nullptr) return false;
    config_ = config;
    setAnchorPoint({0, 0});
    imageFile_ = config->image;
    hp_ = config->hp;
    status_ = BUILD_NONE;
    if (engine::Texture* texture =
            engine::TextureCache::instance().textureForKey(config->sheetName + ".png"))
        engine::SpriteFrameCache::instance().addSpriteFramesWithFile(config->sheetName + ".plist",
                                                                     texture);
    setIdleAction(nullptr);
    setHurtAction(nullptr);
    setDeadAction(nullptr);
    if (!imageFile_.empty()) {
        image_ = engine::Sprite::create(imageFile_);
        if (image_ != nullptr) {
            image_->setAnchorPoint({0, 0});
            image_->setPosition(-config->imageOffset.x, -config->imageOffset.y);
            addChild(image_);
            setContentSize(image_->getContentSize());
        }
    }
    if (image_ == nullptr) return false;
    if (idleAction_ != nullptr) image_->runAction(idleAction_);
    status_ = BUILD_INTACT;
    intactEffect_ =
        showEffect(config->idleEffect.id, config->idleEffect.x, config->idleEffect.y, true, false);
    return true;
}

MovieClip* _BuildSprite::showEffect(int id, float x, float y, bool flipX, bool disposeWhenDone) {
    MovieClip* clip = MovieClip::createMc(id, flipX, disposeWhenDone);
    if (clip == nullptr || image_ == nullptr) return nullptr;
    clip->configEffAction();
    image_->addChild(clip);
    clip->replay();
    clip->setPosition(x, y);
    return clip;
}

void _BuildSprite::dropEffect(MovieClip*& clip) {
    if (clip == nullptr) return;
    clip->setIsDispose(true);
    clip->dispose();
    clip = nullptr;
}

void _BuildSprite::SetDamage(int amount) {
    if (IsDead()) return;
    hp_ -= amount;
    if (hp_ < 1)
        dead();
    else
        hurt();
}

void _BuildSprite::hurt() {
    if (config_ == nullptr) return;
    playSound(config_->hurtSound);
    if (image_ == nullptr) return;
    const int quarter = config_->hp / 4;
    if (hp_ >= 3 * quarter || status_ == BUILD_DAMAGED) return;
    showTexture(image_, config_->damagedImage);
    dropEffect(intactEffect_);
    damagedEffect_ = showEffect(config_->hurtEffect.id, config_->hurtEffect.x,
                                config_->hurtEffect.y, false, false);
    status_ = BUILD_DAMAGED;
}

void _BuildSprite::dead() {
    if (!IsDead() || image_ == nullptr || config_ == nullptr) return;
    playSound(config_->destroySound);
    if (status_ == BUILD_DESTROYED) return;
    showTexture(image_, config_->destroyedImage);
    dropEffect(intactEffect_);
    dropEffect(damagedEffect_);
    const EffectData& first = config_->destroyEffect;
    destroyEffect1_ = showEffect(first.id, first.x, first.y, false, false);
    const EffectData& second = config_->destroyEffect2;
    destroyEffect2_ = showEffect(second.id, second.x, second.y, false, true);
    status_ = BUILD_DESTROYED;
}

void _BuildSprite::initBuildAction(BuildStausCode status, const std::string& prefix,
                                   FrameData& frames) {
    if (prefix.empty() || frames.second < 1) return;
    std::vector<engine::SpriteFrame*> list;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    for (int n = frames.first; n <= frames.second; ++n) {
        char name[256];
        std::snprintf(name, sizeof name, "%s%04d.png", prefix.c_str(), n);
        if (engine::SpriteFrame* frame = cache.spriteFrameByName(name)) list.push_back(frame);
    }
    engine::Action* action = engine::RepeatForever::create(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(list, kFrameSeconds)));
    switch (status) {
        case BUILD_INTACT: setIdleAction(action); break;
        case BUILD_DAMAGED: setHurtAction(action); break;
        case BUILD_DESTROYED: setDeadAction(action); break;
        default: break;
    }
}

// ---- BuildManager ----

BuildManager::BuildManager() : builds_(engine::Array::create()) {}

BuildManager::~BuildManager() { cleanup(); }

void BuildManager::initialize(BaseMap* map) {
    map_ = map;
    nextId_ = 1;
    engine::ObjectGroup* group = map ? map->objectGroupNamed("build") : nullptr;
    if (group == nullptr || group->getObjects() == nullptr) return;
    utils::ConfigManager* cfg = utils::ConfigManager::getInstance();
    const double cs = cfg->getFloat("CellSide");
    const engine::Size size = map->getMapSize();
    const int columns = static_cast<int>(size.width);
    const int rows = static_cast<int>(size.height);
    for (engine::EngineObject* o : *group->getObjects()) {
        auto* object = dynamic_cast<engine::Dictionary*>(o);
        const engine::String* name = object ? object->valueForKey("name") : nullptr;
        int id = 0;
        // A name that is not a number names no building (read as 0 it would
        // still be looked up).
        if (name == nullptr || !utils::lexical_int_parse(name->str(), id)) continue;
        int i0 = 0, j0 = 0;
        if (!mapObjectFirstCell(*object, cs, rows, i0, j0)) continue;
        BuildingConfig* row = cfg->getBuildingConfig(id);
        if (row == nullptr) continue;
        MapNode* cell = map->getNode(i0, j0);
        if (cell == nullptr) continue;
        _BuildSprite* building = _BuildSprite::CreateWithData(row, nextId_++, cell);
        if (building == nullptr) continue;
        const int width = std::min(row->size.x, columns - i0);
        const int height = std::min(row->size.y, rows - j0);
        for (int a = 0; a < width; ++a)
            for (int b = 0; b < height; ++b)
                if (MapNode* covered = map->getNode(i0 + a, j0 + b)) covered->building = building;
        building->setPosition(cell->getNodePosition());
        if (engine::Node* layer = map->getBuildLayer()) layer->addChild(building);
        builds_->addObject(building);
    }
}

void BuildManager::cleanup() {
    for (engine::EngineObject* o : builds_->snapshot()) {
        auto* building = static_cast<_BuildSprite*>(o);
        building->removeAllChildrenWithCleanup(true);
        building->removeFromParentAndCleanup(true);
    }
    builds_->removeAllObjects();
    map_ = nullptr;
}

void BuildManager::hurtBuild() {
    for (engine::EngineObject* o : builds_->snapshot())
        static_cast<_BuildSprite*>(o)->SetDamage(100);
}

}  // namespace battlefield::build
