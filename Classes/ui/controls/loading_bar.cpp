/*
 * Shows progress from 0 to 100 by uncovering a fill that is laid out at full width from the start.
 * The fill hangs under a clip node, and update changes the width of that node's stencil, so the
 * fill itself is never resized. setValue drives update, which also moves the head to the edge of
 * the uncovered part.
 */
#include "ui/controls/loading_bar.h"

#include <algorithm>

#include "assert/resource_manager.h"
#include "engine/draw/clip_node.h"
#include "engine/draw/nine_slice.h"
#include "engine/draw/sprite.h"

namespace ui::controls {

namespace {

constexpr const char* kTrackEnd = "loading_bar/loading_bkgnd_0.png";
constexpr const char* kTrackMiddle = "loading_bar/loading_bkgnd_1.png";
constexpr const char* kFillEnd = "loading_bar/loading_bar_0.png";
constexpr const char* kFillMiddle = "loading_bar/loading_bar_1.png";
constexpr const char* kHead = "loading_bar/loading_bar_2.png";
constexpr const char* kCaption = "loading_bar/loading_text.png";

constexpr float kHalfTrack = LoadingBar::kTrackWidth / 2;

std::string fullPath(const char* name) {
    return assert::ResourceManager::getInstance()->getFullPath(name);
}

engine::Sprite* picture(const char* name, float x, float y, bool flipX = false) {
    engine::Sprite* sprite = engine::Sprite::create(fullPath(name));
    if (sprite == nullptr) return nullptr;
    sprite->setPosition(x, y);
    sprite->setFlipX(flipX);
    return sprite;
}

engine::NineSliceSprite* stretched(const char* name, const engine::Rect& rect,
                                   const engine::Rect& insets, const engine::Size& size) {
    engine::NineSliceSprite* sprite = engine::NineSliceSprite::create(fullPath(name), rect, insets);
    if (sprite != nullptr) sprite->setPreferredSize(size);
    return sprite;
}

}  // namespace

LoadingBar* LoadingBar::create() { return engine::initialized(new LoadingBar); }

bool LoadingBar::init() {
    if (!engine::Node::init()) return false;
    const engine::Rect trackRect{{0, 0}, {22, 22}}, trackInsets{{2, 0}, {20, 22}};
    const engine::Rect fillRect{{0, 0}, {22, 16}}, fillInsets{{2, 0}, {20, 16}};

    leftEnd_ = picture(kTrackEnd, -282, 0);
    rightEnd_ = picture(kTrackEnd, 282, 0, true);
    middle_ = stretched(kTrackMiddle, trackRect, trackInsets, {550, kTrackHeight});
    // The stencil starts with width 0, so none of the fill shows before the first update.
    engine::NineSliceSprite* stencil = stretched(kTrackMiddle, trackRect, trackInsets, {0, 22});
    engine::Sprite* fillLeft = picture(kFillEnd, -280, 0);
    engine::Sprite* fillRight = picture(kFillEnd, 280, 0, true);
    engine::NineSliceSprite* fill = stretched(kFillMiddle, fillRect, fillInsets, {550, 16});
    head_ = picture(kHead, 0, 0);
    text_ = picture(kCaption, 0, 14);
    if (!leftEnd_ || !rightEnd_ || !middle_ || !stencil || !fillLeft || !fillRight || !fill ||
        !head_ || !text_)
        return false;

    // Anchored at its lower left corner and placed at the track's left edge, the stencil grows to
    // the right only; a centred anchor would open the fill from the middle.
    stencil->setAnchorPoint({0, 0});
    stencil->setPosition(-kHalfTrack, -kTrackHeight / 2);
    clip_ = engine::ClipNode::create(stencil);
    clip_->addChild(fillLeft);
    clip_->addChild(fillRight);
    clip_->addChild(fill);
    head_->setVisible(false);

    addChild(leftEnd_);
    addChild(rightEnd_);
    addChild(middle_);
    addChild(clip_);
    addChild(head_);
    addChild(text_);
    return true;
}

engine::NineSliceSprite* LoadingBar::getStencil() const {
    // The cast is unchecked and holds because init gives the clip node a nine-slice stencil;
    // another stencil type there needs a change here too.
    return static_cast<engine::NineSliceSprite*>(clip_->getStencil());
}

void LoadingBar::setValue(int value) {
    if (value == value_) return;
    // Values outside the range are pulled to its ends, so 150 is stored as 100 and -5 as 0.
    value_ = std::clamp(value, 0, 100);
    update();
}

void LoadingBar::update() {
    // The cast makes the division fractional; whole numbers would give 0 for everything below 100.
    // At 50 the width is half the track, which puts the head at x = 0, the bar's centre.
    const float width = static_cast<float>(value_) / 100 * kTrackWidth;
    getStencil()->setContentSize({width, kTrackHeight});
    // After the clamp this is true for 100 alone: a full bar has no moving edge to mark.
    if (value_ > 99) {
        head_->setVisible(false);
    } else {
        head_->setVisible(true);
        head_->setPosition(width - kHalfTrack, 0);
    }
}

}  // namespace ui::controls
