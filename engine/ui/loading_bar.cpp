/*
 * Shows a percentage of a picture by cutting the sprite's texture rectangle and then scaling and
 * placing the sprite within the bar. loadTexture records the full picture size, from which
 * showShare computes the cut and layoutRenderer the scale. Changes of percentage or direction run
 * both steps again.
 */
#include "engine/ui/loading_bar.h"

#include <algorithm>

#include "engine/draw/sprite.h"
#include "engine/ui/image_view.h"

namespace engine {

LoadingBar* LoadingBar::create() { return initialized(new LoadingBar); }

bool LoadingBar::init() { return Widget::init() && useRenderer(Sprite::create()); }

Sprite* LoadingBar::getRenderer() const { return static_cast<Sprite*>(renderer()); }

void LoadingBar::loadTexture(const std::string& name, TextureType type) {
    textureName_ = name;
    textureType_ = type;
    if (!detail::showPicture(getRenderer(), name, type, "LoadingBar")) return;
    // Taken before showShare cuts the rectangle, since later shares are computed from the full
    // size. When the picture fails to load, the previous size stays.
    pictureSize_ = getRenderer()->getContentSize();
    showShare();
    updateSize();
}

void LoadingBar::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    showShare();
    layoutRenderer();
}

void LoadingBar::setDirection(LoadingBarDirection direction) {
    direction_ = direction;
    showShare();
    layoutRenderer();
}

void LoadingBar::showShare() {
    Sprite* sprite = getRenderer();
    if (textureType_ != TextureType::File || !sprite->getTexture()) return;
    const float width = pictureSize_.width * static_cast<float>(percent_) / 100.0f;
    // A 200 wide picture at 25 percent from the right gives width 50 and x 150.
    const float x = direction_ == LoadingBarDirection::Left ? 0 : pictureSize_.width - width;
    sprite->setTextureRect({x, 0, width, pictureSize_.height});
}

void LoadingBar::layoutRenderer() {
    Sprite* sprite = getRenderer();
    const Size& own = getContentSize();
    // The scale comes from the full picture, not the cut: a 200 wide picture in a 400 wide bar is
    // scaled by 2, so a cut of 50 covers 100. An empty picture keeps scale 1 to avoid dividing by
    // zero.
    sprite->setScaleX(pictureSize_.width > 0 ? own.width / pictureSize_.width : 1);
    sprite->setScaleY(pictureSize_.height > 0 ? own.height / pictureSize_.height : 1);
    // The shown share keeps to its side of the bar.
    const float shown = own.width * static_cast<float>(percent_) / 100.0f;
    const float x = direction_ == LoadingBarDirection::Left ? shown / 2 : own.width - shown / 2;
    sprite->setPosition(x, own.height / 2);
}

Widget* LoadingBar::createCloneInstance() { return LoadingBar::create(); }

void LoadingBar::copyFrom(Widget* other) {
    auto* from = static_cast<LoadingBar*>(other);
    // Percentage and direction come first because loadTexture cuts the picture by them.
    percent_ = from->percent_;
    direction_ = from->direction_;
    if (!from->textureName_.empty()) loadTexture(from->textureName_, from->textureType_);
    textureType_ = from->textureType_;
    scale9_ = from->scale9_;
    capInsets_ = from->capInsets_;
    Widget::copyFrom(other);
}

}  // namespace engine
