// ImageView: a widget that shows one picture through its Sprite renderer.
//
// loadTexture takes an image file (through the texture cache) or a cached
// sprite frame. By default the size follows the picture; after
// ignoreContentAdaptWithSize(false) the size set with setSize holds and the
// renderer is scaled to fill it. A missing picture keeps the name and type,
// logs, and leaves the size and the renderer as they were. Nine-slice and
// cap insets are recorded only. Touch is disabled by default.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {

class Sprite;

namespace detail {
// Shows the file or frame on the sprite; false (logged under `owner`) when
// it is missing, leaving the sprite as it was.
bool showPicture(Sprite* sprite, const std::string& name, TextureType type, const char* owner);
// Scales the sprite to fill `size` and centres it there.
void fillWith(Sprite* sprite, const Size& size);
}  // namespace detail

class ImageView : public Widget {
public:
    // Autoreleased.
    static ImageView* create();
    // Autoreleased; the picture loaded as loadTexture does.
    static ImageView* create(const std::string& name, TextureType type = TextureType::File);
    ImageView();
    bool init() override;

    void loadTexture(const std::string& name, TextureType type = TextureType::File);
    const std::string& getTextureName() const { return textureName_; }
    TextureType getTextureType() const { return textureType_; }

    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    void setFlippedX(bool flip);
    void setFlippedY(bool flip);
    bool isFlippedX() const;
    bool isFlippedY() const;

    Sprite* getRenderer() const;

protected:
    Widget* createCloneInstance() override;
    void copyFrom(Widget* other) override;
    void layoutRenderer() override;

private:
    std::string textureName_;
    TextureType textureType_ = TextureType::File;
    bool scale9_ = false;
    Rect capInsets_;
};

}  // namespace engine
