/*
 * Plays an effect's numbered sprite frames as an animation described by its configuration row.
 * createMc stores the settings; once the clip has entered the scene it waits for the sheet's
 * texture, then SourcePreLoadEnd builds the sprite and its action and starts them. A looping row
 * repeats forever, while a one-shot run ends in dispose. runAction_ doubles as the sign that the
 * clip is built, and it is retained so that replay can run it again. Rotation and position may be
 * set before the sprite exists, as they are stored and applied at the start.
 */
#include "ui/movie_clip.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/animation.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/action.h"
#include "engine/draw/sprite.h"
#include "ui/numbered_frames.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace {

// The clip's sprite. A one-shot run ends by calling the clip through it:
// the callback holds the sprite, never the clip.
class ClipSprite : public engine::Sprite {
public:
    static ClipSprite* createWithSpriteFrame(engine::SpriteFrame* frame) {
        auto* sprite = new ClipSprite();
        if (!sprite->init()) {
            delete sprite;
            return nullptr;
        }
        sprite->setDisplayFrame(frame);
        return engine::autoreleased(sprite);
    }
    void onRunEnd() {
        // The clip is looked up when the run ends, so a sprite already taken off its clip does
        // nothing.
        if (auto* clip = dynamic_cast<MovieClip*>(getParent())) clip->dispose();
    }
};

}  // namespace

MovieClip* MovieClip::create() { return engine::initialized(new MovieClip()); }

// An id below 1 gives null, but an id without a row still gives a clip, which then shows nothing.
MovieClip* MovieClip::createMc(int effectId, bool flipX, bool disposeWhenDone) {
    if (effectId < 1) return nullptr;
    MovieClip* clip = create();
    if (clip == nullptr) return nullptr;
    clip->effectId_ = effectId;
    clip->flipX_ = flipX;
    clip->dispose_ = disposeWhenDone;
    clip->effRotation_ = 0;
    clip->effPos_ = engine::Point::Zero;
    clip->added_ = false;
    clip->row();
    return clip;
}

MovieClip::~MovieClip() {
    if (runAction_ != nullptr) runAction_->release();
}

void MovieClip::setRunAction(engine::Action* action) {
    // Retained before the old one is released, so setting the same action again cannot destroy it
    // in between.
    if (action != nullptr) action->retain();
    if (runAction_ != nullptr) runAction_->release();
    runAction_ = action;
}

engine::Sprite* MovieClip::getSprite() const {
    return dynamic_cast<engine::Sprite*>(getChildByTag(kSpriteTag));
}

const EffectConfig* MovieClip::row() {
    // The id is remembered even when no row was found, so a failed lookup is not repeated until
    // effectId_ changes.
    if (rowId_ != effectId_) {
        row_ =
            effectId_ > 0 ? utils::ConfigManager::getInstance()->getEffectCfg(effectId_) : nullptr;
        rowId_ = effectId_;
    }
    return row_;
}

// Makes the sprite and the action but starts nothing. False means that nothing was built: the clip
// already has its action, or the row, the frames or the sprite are missing.
bool MovieClip::build() {
    if (runAction_ != nullptr) return false;
    const EffectConfig* row = this->row();
    if (row == nullptr) return false;
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    const std::string picture = row->sheetName + ".png";
    // The frames are added only if the texture is already cached; otherwise the list depends on
    // frames that were added before.
    if (engine::Texture* texture = engine::TextureCache::instance().textureForKey(picture))
        frames.addSpriteFramesWithFile(row->sheetName + ".plist", texture);
    const std::vector<engine::SpriteFrame*> list =
        ui::numberedFrames(row->framePrefix, row->frames.first, row->frames.second);
    if (list.empty()) return false;
    ClipSprite* sprite = ClipSprite::createWithSpriteFrame(list.front());
    if (sprite == nullptr) return false;
    engine::Animate* animate =
        engine::Animate::create(engine::Animation::createWithSpriteFrames(list, ui::kFrameSeconds));
    if (row->loop != 0)
        setRunAction(engine::RepeatForever::create(animate));
    else
        setRunAction(engine::Sequence::create(
            animate, engine::CallFunc::create(sprite, engine::handler(&ClipSprite::onRunEnd))));
    setContentSize(sprite->getContentSize());
    addChild(sprite, 0, kSpriteTag);
    return true;
}

// Only prepares the clip: with runAction_ set, entering the scene no longer starts it, and replay
// has to.
void MovieClip::configEffAction() { build(); }

void MovieClip::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (runAction_ != nullptr) return;
    const EffectConfig* row = this->row();
    if (row == nullptr) return;
    const std::string picture = row->sheetName + ".png";
    if (engine::TextureCache::instance().textureForKey(picture) != nullptr)
        SourcePreLoadEnd(nullptr);
    else
        engine::TextureCache::instance().addImageAsync(
            picture, this, engine::handler(&MovieClip::SourcePreLoadEnd));
}

// Reached from the asynchronous load or directly, with null, when the texture is cached. If the
// clip was built in the meantime, build returns false and the running animation is left alone.
void MovieClip::SourcePreLoadEnd(engine::EngineObject*) {
    if (!build()) return;
    engine::Sprite* sprite = getSprite();
    const EffectConfig* row = this->row();
    sprite->setFlipX(flipX_);
    running_ = true;
    const engine::Size size = sprite->getContentSize();
    setContentSize(size);
    // The row gives the anchor in the sprite's units and the engine wants a fraction: 30 on a
    // width of 120 becomes 0.25. An empty size gives 0 instead of a division by zero.
    effAnchor_ = {size.width > 0 ? row->anchor.x / size.width : 0,
                  size.height > 0 ? row->anchor.y / size.height : 0};
    sprite->setPosition(effPos_);
    sprite->setAnchorPoint(effAnchor_);
    sprite->setRotation(effRotation_);
    sprite->runAction(runAction_);
}

void MovieClip::replay() {
    engine::Sprite* sprite = getSprite();
    if (sprite == nullptr || runAction_ == nullptr) return;
    // Stopped first, so that the same action does not run twice at once on the sprite.
    if (running_) sprite->stopAllActions();
    setVisible(true);
    sprite->runAction(runAction_);
    running_ = true;
}

void MovieClip::dispose() {
    // The clip may be the last thing its parent held: it lives to the end
    // of the frame.
    retain();
    autorelease();
    if (engine::Sprite* sprite = getSprite()) sprite->stopAllActions();
    setVisible(false);
    running_ = false;
    // Without dispose_ the clip is only hidden and keeps its sprite and action, so replay can show
    // it again. With it the sprite is gone and replay does nothing.
    if (dispose_) {
        removeAllChildrenWithCleanup(true);
        removeFromParentAndCleanup(true);
    }
}

void MovieClip::stop() {
    engine::Sprite* sprite = getSprite();
    if (sprite == nullptr) return;
    sprite->stopAllActions();
    setVisible(false);
}

void MovieClip::setEffRotation(float rotation) {
    effRotation_ = rotation;
    if (engine::Sprite* sprite = getSprite()) sprite->setRotation(rotation);
}

void MovieClip::setEffPos(float x, float y) {
    effPos_ = {x, y};
    if (engine::Sprite* sprite = getSprite()) sprite->setPosition(effPos_);
}

void MovieClip::setEffAnchorPoint(float x, float y) {
    effAnchor_ = {x, y};
    if (engine::Sprite* sprite = getSprite()) sprite->setAnchorPoint(effAnchor_);
}

// Unlike rotation and position, opacity is not stored, so a call before the sprite exists is lost.
// The clamp comes before the cast because 300 would otherwise wrap to 44.
void MovieClip::setEffOpacity(int opacity) {
    if (engine::Sprite* sprite = getSprite())
        sprite->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0, 255)));
}

// Runs beside the frame animation, and is ended with it by the stopAllActions calls in stop,
// dispose and replay.
void MovieClip::runOtherAction(engine::Action* action) {
    engine::Sprite* sprite = getSprite();
    if (sprite != nullptr && action != nullptr) sprite->runAction(action);
}

void MovieClip::onExit() { engine::Layer::onExit(); }

void MovieClip::draw() {}
