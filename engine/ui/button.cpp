/*
 * Gives the button and the check box their pictures and their reaction to touch, each through one
 * Sprite whose picture is swapped. The button keeps three names indexed by ButtonState, and a
 * load, a touch or a change of the enabled flag ends in show, which puts the fitting picture on
 * the sprite and stretches it to the content size. The widget's own size comes from the normal
 * picture alone, so a press does not resize it. The check box draws its background and keeps the
 * other names and its selected flag as data.
 */
#include "engine/ui/button.h"

#include "engine/draw/sprite.h"
#include "engine/ui/image_view.h"

namespace engine {

// ---- Button ----

Button* Button::create() { return initialized(new Button); }

Button::Button() { ignoreContentSize_ = true; }

bool Button::init() {
    if (!Widget::init() || !useRenderer(Sprite::create())) return false;
    setTouchEnabled(true);
    return true;
}

Sprite* Button::getRenderer() const { return static_cast<Sprite*>(renderer()); }

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureType type) {
    loadTexture(0, name, type);
}
void Button::loadTexturePressed(const std::string& name, TextureType type) {
    loadTexture(1, name, type);
}
void Button::loadTextureDisabled(const std::string& name, TextureType type) {
    loadTexture(2, name, type);
}

// The index follows ButtonState: 0 normal, 1 pressed, 2 disabled. An empty name clears the slot
// and returns before any measuring or drawing. type_ is shared by the three slots, so their names
// have to be of one type.
void Button::loadTexture(int state, const std::string& name, TextureType type) {
    textures_[state] = name;
    type_ = type;
    if (name.empty()) return;
    if (state == 0) {
        // Measured on a scratch sprite so that the shown state is kept.
        Sprite* probe = Sprite::create();
        if (probe && detail::showPicture(probe, name, type, "Button")) {
            normalSize_ = probe->getContentSize();
            updateSize();
        }
    }
    // Loading the pressed picture of a resting button (state 1 against state_ 0) only stores the
    // name; show picks it up at the next press.
    if (static_cast<int>(state_) == state) show(state_);
}

// Not the sprite's size: the sprite may hold the pressed or disabled picture at the moment.
Size Button::contentRendererSize() const { return normalSize_; }

void Button::show(ButtonState state) {
    state_ = state;
    const std::string& name = textures_[static_cast<int>(state)];
    // A state without a picture of its own shows the normal one.
    const std::string& shown = name.empty() ? textures_[0] : name;
    // Pictures may differ in size, so the scale is worked out again after each swap: a pressed
    // picture 50 wide in a button 100 wide gets scale 2.
    if (!shown.empty()) detail::showPicture(getRenderer(), shown, type_, "Button");
    layoutRenderer();
}

void Button::layoutRenderer() { detail::fillWith(getRenderer(), getContentSize()); }

void Button::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    show(enabled ? ButtonState::Normal : ButtonState::Disabled);
}

void Button::onTouchBegan(const Point& point) {
    show(ButtonState::Pressed);
    Widget::onTouchBegan(point);
}

void Button::onTouchEnded(const Point& point, bool inside) {
    // A button disabled during the touch keeps its disabled picture, because the state is then no
    // longer Pressed.
    if (state_ == ButtonState::Pressed) show(ButtonState::Normal);
    Widget::onTouchEnded(point, inside);
}

void Button::onTouchCancelled(const Point& point) {
    if (state_ == ButtonState::Pressed) show(ButtonState::Normal);
    Widget::onTouchCancelled(point);
}

Widget* Button::createCloneInstance() { return Button::create(); }

void Button::copyFrom(Widget* other) {
    auto* from = static_cast<Button*>(other);
    // Going through loadTexture lets the copy measure the normal picture for itself; empty slots
    // are skipped.
    for (int i = 0; i < 3; ++i)
        if (!from->textures_[i].empty()) loadTexture(i, from->textures_[i], from->type_);
    type_ = from->type_;
    scale9_ = from->scale9_;
    capInsets_ = from->capInsets_;
    titleText_ = from->titleText_;
    titleFontSize_ = from->titleFontSize_;
    titleColor_ = from->titleColor_;
    Widget::copyFrom(other);
}

// ---- CheckBox ----

CheckBox* CheckBox::create() { return initialized(new CheckBox); }

CheckBox::CheckBox() { ignoreContentSize_ = true; }

bool CheckBox::init() {
    if (!Widget::init() || !useRenderer(Sprite::create())) return false;
    setTouchEnabled(true);
    return true;
}

Sprite* CheckBox::getRenderer() const { return static_cast<Sprite*>(renderer()); }

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureType type) {
    textures_[0] = background;
    textures_[1] = backgroundSelected;
    textures_[2] = cross;
    textures_[3] = backgroundDisabled;
    textures_[4] = crossDisabled;
    type_ = type;
    if (!background.empty() && detail::showPicture(getRenderer(), background, type, "CheckBox"))
        updateSize();
}

void CheckBox::layoutRenderer() { detail::fillWith(getRenderer(), getContentSize()); }

// The handler is dropped with the target. Since the target is not retained, it has to be cleared
// here before it dies.
void CheckBox::addEventListener(EngineObject* target, CheckHandler handler) {
    target_ = target;
    handler_ = target ? handler : nullptr;
}

void CheckBox::onTouchEnded(const Point& point, bool inside) {
    Widget::onTouchEnded(point, inside);
    if (!inside) return;
    // Flipped before the call, so a handler that asks getSelectedState gets the value its event
    // names.
    selected_ = !selected_;
    if (target_ && handler_)
        (target_->*handler_)(this, selected_ ? CheckEvent::Selected : CheckEvent::Unselected);
}

Widget* CheckBox::createCloneInstance() { return CheckBox::create(); }

void CheckBox::copyFrom(Widget* other) {
    auto* from = static_cast<CheckBox*>(other);
    // The listener is not copied, and selected_ is set directly, so cloning sends no event.
    loadTextures(from->textures_[0], from->textures_[1], from->textures_[2], from->textures_[3],
                 from->textures_[4], from->type_);
    selected_ = from->selected_;
    Widget::copyFrom(other);
}

}  // namespace engine
