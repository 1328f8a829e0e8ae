/*
 * Builds sprite frames through factories that return autoreleased objects; a frame holds one
 * reference to its texture from constructor to destructor.
 */
#include "engine/assets/sprite_frame.h"

#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"

namespace engine {

SpriteFrame::SpriteFrame(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize)
    : texture_(texture),
      rect_(rect),
      rotated_(rotated),
      offset_(offset),
      originalSize_(originalSize) {
    if (texture_) texture_->retain();
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

SpriteFrame* SpriteFrame::create() {
    // Calls the constructor directly, because the full factory refuses a null texture; hence the
    // null tests around retain and release.
    return autoreleased(new SpriteFrame(nullptr, Rect::Zero, false, {}, {}));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
    return create(texture, rect, false, Point::Zero, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated,
                                 const Point& offset, const Size& originalSize) {
    // Refused before anything is allocated, so only the empty frame lacks a texture.
    if (!texture) {
        detail::engineLog("sprite frame without a texture refused");
        return nullptr;
    }
    return autoreleased(new SpriteFrame(texture, rect, rotated, offset, originalSize));
}

}  // namespace engine
