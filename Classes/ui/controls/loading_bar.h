// ui::controls::LoadingBar: a self-drawn progress bar with a loading
// caption: a 578 px track of two ends and a stretched middle, a fill of the
// same shape clipped to the value's share of the track, a head at the end of
// the fill and the caption above.
//
//   auto* bar = ui::controls::LoadingBar::create();   // null without its pictures
//   bar->setValue(40);
//
// The pictures are the "loading_bar/" files of the art packages. The value
// is clamped to 0..100; the head hides above 99.
//
// Engine thread only.
#pragma once

#include "engine/core/node.h"

namespace engine {
class ClipNode;
class NineSliceSprite;
class Sprite;
}  // namespace engine

namespace ui::controls {

class LoadingBar : public engine::Node {
public:
    static constexpr float kTrackWidth = 578;
    static constexpr float kTrackHeight = 22;

    // Autoreleased; null when a picture is missing.
    static LoadingBar* create();
    bool init() override;

    // Nothing for the value shown; else clamps it to 0..100 and redraws.
    void setValue(int value);
    int getValue() const { return value_; }
    // Sizes the fill's stencil to the value and places or hides the head.
    void update();

    engine::NineSliceSprite* getStencil() const;
    engine::Sprite* getHead() const { return head_; }
    engine::ClipNode* getClip() const { return clip_; }

private:
    LoadingBar() = default;

    // All children of the bar (the fill's pieces are the clip's children).
    engine::Sprite* text_ = nullptr;
    engine::Sprite* leftEnd_ = nullptr;
    engine::Sprite* rightEnd_ = nullptr;
    engine::NineSliceSprite* middle_ = nullptr;
    engine::Sprite* head_ = nullptr;
    engine::ClipNode* clip_ = nullptr;
    int value_ = 0;
};

}  // namespace ui::controls
