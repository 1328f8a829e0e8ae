// NineSliceSprite: a picture stretched around fixed corners, recorded only.
//
// It keeps its texture and frame (retained), the rectangle it cuts, the cap
// insets and the original size (the frame's original size, or the
// rectangle's). Its content size is the preferred size, which starts as the
// original size; setContentSize and setPreferredSize are the same thing.
// The anchor is the centre.
#pragma once

#include <string>

#include "engine/core/node.h"

namespace engine {

class SpriteFrame;
class Texture;

class NineSliceSprite : public Node {
public:
    // All autoreleased; null (logged) when the picture is missing. An empty
    // rectangle means the whole texture.
    static NineSliceSprite* create(const std::string& file, const Rect& rect,
                                   const Rect& capInsets);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame,
                                                  const Rect& capInsets = Rect::Zero);
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets = Rect::Zero);
    ~NineSliceSprite() override;
    bool init() override;

    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    const Size& getOriginalSize() const { return originalSize_; }
    Texture* getTexture() const { return texture_; }
    SpriteFrame* getSpriteFrame() const { return frame_; }
    const Rect& getTextureRect() const { return rect_; }

private:
    NineSliceSprite(Texture* texture, SpriteFrame* frame, const Rect& rect, const Size& original,
                    const Rect& capInsets);

    Texture* texture_;
    SpriteFrame* frame_;
    Rect rect_;
    Size originalSize_;
    Rect capInsets_;
};

}  // namespace engine
