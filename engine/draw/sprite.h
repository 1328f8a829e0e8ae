// Sprite and SpriteBatch: drawing nodes that only record what they show.
//
// A sprite shows a sprite frame, or a rectangle of a texture, or nothing. It
// retains both the frame and the texture. Its content size is the frame's
// original (untrimmed) size, or the rectangle's size; its anchor is the
// centre; it starts with the standard shader program. Every setDisplayFrame
// is one frame change: getFrameName() gives the name of the frame shown and
// getFrameChangeCount() how many changes the sprite has seen (Animate makes
// one per frame it moves to).
//
// The factories give null (and a log line) when the file, frame or texture
// is missing. SpriteBatch is a plain container that needs its image to exist.
#pragma once

#include <string>

#include "engine/assets/sprite_frame.h"
#include "engine/core/node.h"

namespace engine {

class Texture;

class Sprite : public Node {
public:
    // All autoreleased.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    ~Sprite() override;
    bool init() override;

    // Null is ignored (logged).
    void setDisplayFrame(SpriteFrame* frame);
    // The frame shown; when the sprite shows a texture without a frame, a new
    // autoreleased unnamed frame over that rectangle; null when empty.
    SpriteFrame* getDisplayFrame() const;
    // "" when no named frame is shown.
    const std::string& getFrameName() const;
    // The frame itself, or one with the same texture and rectangle.
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    unsigned getFrameChangeCount() const { return frameChanges_; }

    // Shows the texture without a frame; the rectangle stays, unless it is
    // empty: then it becomes the whole texture.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    // The content size follows the rectangle.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

private:
    void holdTexture(Texture* texture);

    Texture* texture_ = nullptr;
    SpriteFrame* frame_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    unsigned frameChanges_ = 0;
};

class SpriteBatch : public Node {
public:
    // Null (logged) when the image is missing. Autoreleased.
    static SpriteBatch* create(const std::string& imageFile);
    ~SpriteBatch() override;
    Texture* getTexture() const { return texture_; }

private:
    explicit SpriteBatch(Texture* texture);
    Texture* texture_;
};

}  // namespace engine
