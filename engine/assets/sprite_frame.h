// SpriteFrame: a rectangle of a texture as a sprite shows it.
//
// It records the texture (retained), the rectangle in texture pixels, whether
// the picture is stored rotated in the sheet, the offset of the trimmed
// rectangle from the centre of the untrimmed one, the untrimmed (original)
// size, and the name it was first cached under. A sprite showing the frame
// takes the original size as its content size.
#pragma once

#include <string>

#include "engine/base/geometry.h"
#include "engine/base/object.h"

namespace engine {

class Texture;

class SpriteFrame : public EngineObject {
public:
    // The empty frame: no texture, zero rectangle. Autoreleased.
    static SpriteFrame* create();
    // The rectangle of the texture, not rotated, no offset, original size =
    // the rectangle's size. Null (logged) without a texture. Autoreleased.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated,
                               const Point& offset, const Size& originalSize);
    ~SpriteFrame() override;

    Texture* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Point& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The name the sprite-frame cache first held it under; "" before that.
    const std::string& getName() const { return name_; }

private:
    friend class SpriteFrameCache;
    SpriteFrame(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                const Size& originalSize);

    Texture* texture_;
    Rect rect_;
    bool rotated_;
    Point offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace engine
