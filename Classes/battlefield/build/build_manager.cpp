/*
 * Turns the objects of a battle map into buildings and takes each through its looks as it loses
 * hit points. initialize creates a building for each usable object, records it in the cells it
 * covers and adds it to the build layer and to the array that hurtBuild and cleanup walk. A
 * building prepares its damaged and destroyed clips at creation and holds them, so a hit has just
 * to swap the picture and pass a clip to the image. SetDamage picks hurt or dead, and status_
 * keeps a look from being applied twice.
 */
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
#include "ui/numbered_frames.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"
#include "utils/lexical_cast.h"

namespace battlefield::build {

namespace {

// The new action is retained before the old one is released, so assigning the action a slot
// already holds cannot free it in between. A null action just empties the slot, which is how the
// destructor uses it.
void retainInto(engine::Action*& slot, engine::Action* action) {
    if (action != nullptr) action->retain();
    if (slot != nullptr) slot->release();
    slot = action;
}

void playSound(int id) {
    if (id > 0) assert::SoundEngine::getInstance()->play(id);
}

// An empty name or a texture that does not load leaves the present picture in place, so a building
// without a damaged picture goes on showing its intact one.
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
    // Nothing else holds the building yet, so a failure here deletes it outright; it is
    // autoreleased once setup has succeeded.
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
    // A clip still held here was not shown: a building that is still standing at the end owns its
    // reference to both destruction clips.
    for (MovieClip* held : {heldDamaged_, heldDestroy1_, heldDestroy2_})
        if (held != nullptr) held->release();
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
    // The sheet's frames are registered when its texture is found; otherwise setup goes on without
    // them.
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
            // The offset names the point of the picture that falls on the building's origin, hence
            // the minus: an offset of (10, 4) puts the image at (-10, -4).
            image_->setPosition(-config->imageOffset.x, -config->imageOffset.y);
            addChild(image_);
            setContentSize(image_->getContentSize());
        }
    }
    if (image_ == nullptr) return false;
    if (idleAction_ != nullptr) image_->runAction(idleAction_);
    status_ = BUILD_INTACT;
    // The intact clip is shown at once, so a local variable carries its reference to showEffect;
    // the other three wait in fields until a hit calls for them.
    MovieClip* intact = prepareEffect(config->idleEffect.id, true, false);
    intactEffect_ = showEffect(intact, config->idleEffect.x, config->idleEffect.y);
    heldDamaged_ = prepareEffect(config->hurtEffect.id, false, false);
    heldDestroy1_ = prepareEffect(config->destroyEffect.id, false, false);
    heldDestroy2_ = prepareEffect(config->destroyEffect2.id, false, true);
    for (int sound : {config->hurtSound, config->destroySound})
        if (sound > 0) assert::SoundEngine::getInstance()->preload(sound);
    return true;
}

// The caller owns one reference to the returned clip and must pass it to showEffect or release it.
// That reference keeps a clip alive through the time before the building is hit.
MovieClip* _BuildSprite::prepareEffect(int id, bool flipX, bool disposeWhenDone) {
    MovieClip* clip = MovieClip::createMc(id, flipX, disposeWhenDone);
    if (clip == nullptr) return nullptr;
    clip->configEffAction();
    clip->retain();
    return clip;
}

// Takes over the held reference and empties the slot, so a clip is shown once; a second call with
// the same slot finds null and returns null.
MovieClip* _BuildSprite::showEffect(MovieClip*& held, float x, float y) {
    MovieClip* clip = held;
    held = nullptr;
    if (clip == nullptr) return nullptr;
    if (image_ != nullptr) {
        image_->addChild(clip);
        clip->replay();
        clip->setPosition(x, y);
    }
    // Once added, the clip is kept alive by the image and the building's own reference can go.
    // Without an image this release may free the clip, so null is returned then.
    clip->release();
    return image_ != nullptr ? clip : nullptr;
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
    // The sound comes before the checks below, so a hit is heard even when the look stays the
    // same.
    playSound(config_->hurtSound);
    if (image_ == nullptr) return;
    // Integer division lowers the limit: with 103 hit points a quarter is 25 and the limit 75, so
    // 75 left still looks intact and 74 looks damaged. A row with fewer than 4 hit points has a
    // limit of 0, and its building goes from intact straight to destroyed.
    const int quarter = config_->hp / 4;
    if (hp_ >= 3 * quarter || status_ == BUILD_DAMAGED) return;
    showTexture(image_, config_->damagedImage);
    dropEffect(intactEffect_);
    damagedEffect_ = showEffect(heldDamaged_, config_->hurtEffect.x, config_->hurtEffect.y);
    status_ = BUILD_DAMAGED;
}

void _BuildSprite::dead() {
    if (!IsDead() || image_ == nullptr || config_ == nullptr) return;
    playSound(config_->destroySound);
    if (status_ == BUILD_DESTROYED) return;
    showTexture(image_, config_->destroyedImage);
    dropEffect(intactEffect_);
    // A building destroyed straight from intact has no damaged clip on show; dropEffect skips the
    // null.
    dropEffect(damagedEffect_);
    destroyEffect1_ = showEffect(heldDestroy1_, config_->destroyEffect.x, config_->destroyEffect.y);
    destroyEffect2_ =
        showEffect(heldDestroy2_, config_->destroyEffect2.x, config_->destroyEffect2.y);
    status_ = BUILD_DESTROYED;
}

void _BuildSprite::initBuildAction(BuildStausCode status, const std::string& prefix,
                                   FrameData& frames) {
    if (prefix.empty() || frames.second < 1) return;
    // The last frame counts too, hence the 1: frames 3 to 8 ask for 8 + 1 - 3 = 6 pictures.
    const std::vector<engine::SpriteFrame*> list =
        ui::numberedFrames(prefix, frames.first, frames.second + 1 - frames.first);
    engine::Action* action = engine::RepeatForever::create(engine::Animate::create(
        engine::Animation::createWithSpriteFrames(list, ui::kFrameSeconds)));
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

// Ids restart at 1 and buildings are added to builds_ without emptying it, so cleanup has to run
// before a second call.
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
        // The row and the cell are looked up before an id is taken, so an object that fails either
        // lookup leaves no gap in the running ids.
        BuildingConfig* row = cfg->getBuildingConfig(id);
        if (row == nullptr) continue;
        MapNode* cell = map->getNode(i0, j0);
        if (cell == nullptr) continue;
        _BuildSprite* building = _BuildSprite::CreateWithData(row, nextId_++, cell);
        if (building == nullptr) continue;
        // Cuts the footprint at the grid's edge: a building 3 wide whose first cell is in column
        // 18 of 20, counted from 0, covers min(3, 20 - 18) = 2 columns.
        const int width = std::min(row->size.x, columns - i0);
        const int height = std::min(row->size.y, rows - j0);
        // Where two footprints overlap, the shared cell keeps the building placed last.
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
        // The array still holds the building while it leaves its layer, so the pointer stays valid
        // until removeAllObjects below.
        building->removeAllChildrenWithCleanup(true);
        building->removeFromParentAndCleanup(true);
    }
    builds_->removeAllObjects();
    map_ = nullptr;
}

// Hits each building for 100. One with 250 hit points drops to 150, below its limit of 186, and
// looks damaged; the second call leaves 50 and just plays the sound; the third destroys it, and
// later calls are ignored.
void BuildManager::hurtBuild() {
    for (engine::EngineObject* o : builds_->snapshot())
        static_cast<_BuildSprite*>(o)->SetDamage(100);
}

}  // namespace battlefield::build
