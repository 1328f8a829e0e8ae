/*
 * Creates sprites from files, frame names, frames or textures and keeps the references behind what
 * they show. The factories go through create(), then set a frame or a texture and rectangle. A
 * sprite is in frame mode or in texture mode: setDisplayFrame copies the frame's texture,
 * rectangle, rotation and size into the sprite, while setTexture drops the frame. Texture changes
 * go through holdTexture, which keeps the reference counts balanced.
 */
#include "engine/draw/sprite.h"

#include "engine/assets/frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/draw/shader.h"

namespace engine {
namespace {

// getFrameName returns a reference, so the case without a frame needs a string that outlives the
// call.
const std::string kNoName;

// The texture must not be null; callers check first.
Rect wholeOf(const Texture* texture) { return Rect(Point::Zero, texture->getContentSize()); }

}  // namespace

Sprite* Sprite::create() { return initialized(new Sprite); }

Sprite* Sprite::create(const std::string& file) {
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) {
        detail::engineLog("sprite image %s not found", file.c_str());
        return nullptr;
    }
    return createWithTexture(texture);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        detail::engineLog("sprite from a null frame refused");
        return nullptr;
    }
    Sprite* sprite = create();
    if (sprite) sprite->setDisplayFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createWithTexture(texture, texture ? wholeOf(texture) : Rect::Zero);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) {
        detail::engineLog("sprite from a null texture refused");
        return nullptr;
    }
    Sprite* sprite = create();
    if (sprite) {
        sprite->holdTexture(texture);
        sprite->setTextureRect(rect);
    }
    return sprite;
}

Sprite::~Sprite() {
    if (frame_) frame_->release();
    if (texture_) texture_->release();
}

bool Sprite::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    setShaderProgram(ShaderCache::instance().standardProgram());
    return true;
}

void Sprite::holdTexture(Texture* texture) {
    // Retaining before releasing matters when the same texture is passed again: releasing first
    // could destroy it.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        detail::engineLog("setDisplayFrame with a null frame ignored");
        return;
    }
    // Same order as in holdTexture, so showing the current frame again cannot free it midway. It
    // still counts as a change.
    frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    holdTexture(frame->getTexture());
    rect_ = frame->getRect();
    rotated_ = frame->isRotated();
    setContentSize(frame->getOriginalSize());
    ++frameChanges_;
}

SpriteFrame* Sprite::getDisplayFrame() const {
    if (frame_) return frame_;
    if (!texture_) return nullptr;
    return SpriteFrame::createWithTexture(texture_, rect_);
}

const std::string& Sprite::getFrameName() const { return frame_ ? frame_->getName() : kNoName; }

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame) return false;
    if (frame == frame_) return true;
    // The test of texture_ keeps an empty sprite from matching a frame whose texture is null too.
    return texture_ && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

void Sprite::setTexture(Texture* texture) {
    if (frame_) {
        frame_->release();
        frame_ = nullptr;
    }
    holdTexture(texture);
    // On a new sprite a 64x32 texture gives the rectangle (0, 0, 64, 32); a 128x128 texture set
    // afterwards keeps that rectangle.
    if (texture && rect_.size == Size::Zero) setTextureRect(wholeOf(texture));
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    rotated_ = false;
    setContentSize(rect.size);
}

SpriteBatch* SpriteBatch::create(const std::string& imageFile) {
    Texture* texture = TextureCache::instance().addImage(imageFile);
    if (!texture) {
        detail::engineLog("sprite batch image %s not found", imageFile.c_str());
        return nullptr;
    }
    return initialized(new SpriteBatch(texture));
}

// Retains without a null check, so create() must refuse a missing texture before it gets here.
SpriteBatch::SpriteBatch(Texture* texture) : texture_(texture) { texture_->retain(); }

SpriteBatch::~SpriteBatch() { texture_->release(); }

}  // namespace engine
