// Layout: the panel widget, root of every window. It does not arrange its
// children; they keep the positions they are given. Anchor (0, 0). Its
// background (colour, opacity, image) is recorded; with clipping enabled the
// hit tests of its content are clipped to its rectangle.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {

enum class BackgroundColorType { None, Solid };

class Layout : public Widget {
public:
    // Autoreleased.
    static Layout* create();
    Layout();
    bool init() override;

    void setBackgroundColorType(BackgroundColorType type) { backgroundType_ = type; }
    BackgroundColorType getBackgroundColorType() const { return backgroundType_; }
    void setBackgroundColor(const Color3& color) { backgroundColor_ = color; }
    const Color3& getBackgroundColor() const { return backgroundColor_; }
    void setBackgroundColorOpacity(int opacity);
    int getBackgroundColorOpacity() const { return backgroundOpacity_; }
    void setBackgroundImage(const std::string& name, TextureType type = TextureType::File);
    const std::string& getBackgroundImage() const { return backgroundImage_; }
    TextureType getBackgroundImageType() const { return backgroundImageType_; }
    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }
    bool isClippingContent() const override { return clipping_; }

protected:
    Widget* createCloneInstance() override;
    void copyFrom(Widget* other) override;

private:
    BackgroundColorType backgroundType_ = BackgroundColorType::None;
    Color3 backgroundColor_;
    int backgroundOpacity_ = 255;
    std::string backgroundImage_;
    TextureType backgroundImageType_ = TextureType::File;
    bool clipping_ = false;
};

}  // namespace engine
