/*
 * Resolves a picture from a file, a frame or a frame name and keeps what describes its stretching.
 * Each route ends in the same constructor, which takes the references that the destructor gives
 * back; init() then makes the original size the starting content size. A picture made from a file
 * has no frame, so getSpriteFrame() answers null for it.
 */
#include "engine/draw/nine_slice.h"

#include "engine/assets/frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"

namespace engine {

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& rect,
                                         const Rect& capInsets) {
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) {
        detail::engineLog("nine-slice image %s not found", file.c_str());
        return nullptr;
    }
    // Only a zero size selects the whole texture, and the origin is then dropped: (10, 10, 0, 0)
    // on a 64 x 64 texture cuts (0, 0, 64, 64), while a size of 0 x 20 is kept as given.
    Rect cut = rect.size == Size::Zero ? Rect(Point::Zero, texture->getContentSize()) : rect;
    return initialized(new NineSliceSprite(texture, nullptr, cut, cut.size, capInsets));
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) {
        detail::engineLog("nine-slice from a null frame refused");
        return nullptr;
    }
    return initialized(new NineSliceSprite(frame->getTexture(), frame, frame->getRect(),
                                           frame->getOriginalSize(), capInsets));
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name,
                                                            const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
    return frame ? createWithSpriteFrame(frame, capInsets) : nullptr;
}

NineSliceSprite::NineSliceSprite(Texture* texture, SpriteFrame* frame, const Rect& rect,
                                 const Size& original, const Rect& capInsets)
    : texture_(texture),
      frame_(frame),
      rect_(rect),
      originalSize_(original),
      capInsets_(capInsets) {
    if (texture_) texture_->retain();
    if (frame_) frame_->retain();
}

NineSliceSprite::~NineSliceSprite() {
    if (frame_) frame_->release();
    if (texture_) texture_->release();
}

bool NineSliceSprite::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(originalSize_);
    return true;
}

}  // namespace engine
