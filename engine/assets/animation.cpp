/*
 * Builds frame animations and keeps named ones in a shared cache. Both list factories end in
 * addSpriteFrame, which takes one reference for each stored frame, and the destructor gives them
 * back. The delay is held in seconds and in engine units, and each duration getter works from its
 * own form.
 */
#include "engine/assets/animation.h"

#include "engine/assets/sprite_frame.h"
#include "engine/base/log.h"
#include "engine/base/singleton.h"
#include "engine/base/values.h"

namespace engine {
namespace {

AnimationCache* g_animationCache = nullptr;

}  // namespace

Animation* Animation::create() { return autoreleased(new Animation()); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Array* frames, float delayPerUnit,
                                             unsigned loops) {
    std::vector<SpriteFrame*> list;
    // An entry that is not a sprite frame becomes null in the cast and is dropped later by
    // addSpriteFrame, so five entries with one stranger give four frames. A null array gives an
    // animation without frames.
    if (frames)
        for (EngineObject* object : *frames) list.push_back(dynamic_cast<SpriteFrame*>(object));
    return createWithSpriteFrames(list, delayPerUnit, loops);
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames_) frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // A frame listed twice is retained twice, matching the destructor's release per entry.
    frame->retain();
    frames_.push_back(frame);
}

void Animation::setDelayPerUnit(float seconds) {
    delay_ = seconds;
    delayUnits_ = durationUnits(seconds);
}

float Animation::getDuration() const {
    return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_);
}

TimeUnits Animation::getDurationUnits() const {
    return multiplyDuration(multiplyDuration(delayUnits_, frames_.size()), loops_);
}

AnimationCache& AnimationCache::instance() {
    return detail::resettableInstance(g_animationCache, [] { return new AnimationCache(); });
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        detail::engineLog("null animation for %s ignored", name.c_str());
        return;
    }
    animations_.put(name, animation);
}

}  // namespace engine
