// Button and CheckBox: touchable widgets with a Sprite renderer.
//
// A button shows its normal, pressed or disabled picture: pressed from the
// touch's began to its end, disabled while setEnabled(false). There is no
// automatic tint or zoom. The size follows the normal picture unless
// adaptation is off. The title is recorded (text, font size, colour).
//
// A check box on a tap: the touch listener gets ended, then the state
// toggles, then the check listener gets Selected (0) or Unselected (1). A
// touch that ends off the box changes nothing. Its size follows the
// background picture. Both start touch-enabled.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {

class Sprite;

enum class ButtonState { Normal, Pressed, Disabled };

class Button : public Widget {
public:
    // Autoreleased.
    static Button* create();
    Button();
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureType type = TextureType::File);
    void loadTextureNormal(const std::string& name, TextureType type = TextureType::File);
    void loadTexturePressed(const std::string& name, TextureType type = TextureType::File);
    void loadTextureDisabled(const std::string& name, TextureType type = TextureType::File);
    const std::string& getNormalTexture() const { return textures_[0]; }
    const std::string& getPressedTexture() const { return textures_[1]; }
    const std::string& getDisabledTexture() const { return textures_[2]; }
    TextureType getTextureType() const { return type_; }
    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }

    void setTitleText(const std::string& text) { titleText_ = text; }
    const std::string& getTitleText() const { return titleText_; }
    void setTitleFontSize(float size) { titleFontSize_ = size; }
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleColor(const Color3& color) { titleColor_ = color; }
    const Color3& getTitleColor() const { return titleColor_; }

    ButtonState getDisplayedState() const { return state_; }
    Sprite* getRenderer() const;

    void setEnabled(bool enabled) override;
    void onTouchBegan(const Point& point) override;
    void onTouchEnded(const Point& point, bool inside) override;
    void onTouchCancelled(const Point& point) override;

protected:
    Widget* createCloneInstance() override;
    void copyFrom(Widget* other) override;
    void layoutRenderer() override;
    Size contentRendererSize() const override;

private:
    void loadTexture(int state, const std::string& name, TextureType type);
    void show(ButtonState state);

    std::string textures_[3];
    TextureType type_ = TextureType::File;
    Size normalSize_;
    bool scale9_ = false;
    Rect capInsets_;
    std::string titleText_;
    float titleFontSize_ = 14;
    Color3 titleColor_;
    ButtonState state_ = ButtonState::Normal;
};

class CheckBox : public Widget {
public:
    // Autoreleased.
    static CheckBox* create();
    CheckBox();
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureType type = TextureType::File);
    // background, backgroundSelected, cross, backgroundDisabled, crossDisabled
    const std::string& getTexture(int which) const { return textures_[which]; }
    TextureType getTextureType() const { return type_; }

    void setSelectedState(bool selected) { selected_ = selected; }
    bool getSelectedState() const { return selected_; }
    // The handler gets (this, event). The target is not retained; a null
    // target clears the listener.
    void addEventListener(EngineObject* target, CheckHandler handler);
    Sprite* getRenderer() const;

    void onTouchEnded(const Point& point, bool inside) override;

protected:
    Widget* createCloneInstance() override;
    void copyFrom(Widget* other) override;
    void layoutRenderer() override;

private:
    std::string textures_[5];
    TextureType type_ = TextureType::File;
    bool selected_ = false;
    EngineObject* target_ = nullptr;
    CheckHandler handler_ = nullptr;
};

}  // namespace engine
