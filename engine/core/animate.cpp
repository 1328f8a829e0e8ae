// The frame animation action.
#include <algorithm>

#include "engine/assets/animation.h"
#include "engine/base/log.h"
#include "engine/core/action.h"
#include "engine/draw/sprite.h"

namespace engine {

// Shows an animation's frames on a sprite according to elapsed time. Starting finds the sprite and
// retains its current frame; apply() turns elapsed_ into a frame position and changes the sprite
// only when that position changes. stop() puts the original frame back if the animation asks for
// it, then drops the reference.
Animate* Animate::create(Animation* animation) {
    if (!animation) {
        detail::engineLog("Animate without an animation");
        return nullptr;
    }
    return autoreleased(new Animate(animation));
}

Animate::Animate(Animation* animation)
    : IntervalAction(animation->getDurationUnits()), animation_(animation) {
    animation_->retain();
}

Animate::~Animate() {
    // Still set only if the action is destroyed without a stop().
    if (original_) original_->release();
    animation_->release();
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (original_) original_->release();
    original_ = nullptr;
    shown_ = nullptr;
    // No frame position is negative, so the first apply() always shows something.
    slot_ = -1;
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) {
        detail::engineLog("Animate on a node that is not a sprite shows nothing");
        return;
    }
    original_ = sprite_->getDisplayFrame();
    if (original_) original_->retain();
}

void Animate::show(SpriteFrame* frame) {
    shown_ = frame;
    sprite_->setDisplayFrame(frame);
}

void Animate::apply(float) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) return;
    const TimeUnits n = static_cast<TimeUnits>(frames.size());
    if (elapsed_ >= duration_) {
        SpriteFrame* last =
            animation_->getRestoreOriginalFrame() && original_ ? original_ : frames.back();
        if (shown_ != last || slot_ < 0) show(last);
        // A value no real position reaches, so an eased run that moves back from the end shows its
        // frame again.
        slot_ = kForeverUnits;
        return;
    }
    const TimeUnits delay = animation_->getDelayUnits();
    // The run's duration is positive here, so n * delay does not overflow.
    const TimeUnits loop = n * delay;
    // With 4 frames of 10 units and 95 elapsed, index is 15 / 10 = 1 and absolute is 2 * 4 + 1 =
    // 9.
    const TimeUnits index = std::min(n - 1, (elapsed_ % loop) / delay);
    const TimeUnits absolute = (elapsed_ / loop) * n + index;
    if (absolute == slot_) return;
    slot_ = absolute;
    show(frames[static_cast<size_t>(index)]);
}

void Animate::stop() {
    // Covers a run cut short; after a full one the original is already showing.
    if (sprite_ && original_ && animation_->getRestoreOriginalFrame() && shown_ &&
        shown_ != original_)
        sprite_->setDisplayFrame(original_);
    sprite_ = nullptr;
    shown_ = nullptr;
    if (original_) {
        original_->release();
        original_ = nullptr;
    }
    IntervalAction::stop();
}

}  // namespace engine
