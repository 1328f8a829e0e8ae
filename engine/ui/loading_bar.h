// LoadingBar: a bar picture (Sprite renderer) filled to a percentage from
// the left or the right. The percentage is clamped to 0..100; the renderer
// shows that share of the picture's width (recorded as its texture
// rectangle for an image file). The size is the custom size unless
// adaptation is on. Nine-slice and cap insets are recorded.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {

class Sprite;

enum class LoadingBarDirection { Left, Right };

class LoadingBar : public Widget {
public:
    // Autoreleased.
    static LoadingBar* create();
    bool init() override;

    void loadTexture(const std::string& name, TextureType type = TextureType::File);
    const std::string& getTextureName() const { return textureName_; }
    TextureType getTextureType() const { return textureType_; }
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setDirection(LoadingBarDirection direction);
    LoadingBarDirection getDirection() const { return direction_; }
    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    Sprite* getRenderer() const;

protected:
    Widget* createCloneInstance() override;
    void copyFrom(Widget* other) override;
    void layoutRenderer() override;
    Size contentRendererSize() const override { return pictureSize_; }

private:
    void showShare();

    std::string textureName_;
    TextureType textureType_ = TextureType::File;
    Size pictureSize_;
    int percent_ = 100;
    LoadingBarDirection direction_ = LoadingBarDirection::Left;
    bool scale9_ = false;
    Rect capInsets_;
};

}  // namespace engine
