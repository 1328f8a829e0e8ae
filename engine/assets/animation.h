// Animation and AnimationCache.
//
// An Animation is a list of sprite frames (retained), the delay each one is
// shown, the number of loops and whether the sprite gets its original frame
// back at the end. Its duration is frames x delay x loops; in engine time
// units it is exactly frames x units(delay) x loops, which is what an Animate
// action (engine/core/action.h) lasts.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/named_cache.h"
#include "engine/base/object.h"
#include "engine/core/clock.h"

namespace engine {

class Array;
class SpriteFrame;

class Animation : public EngineObject {
public:
    // Autoreleased: no frames, delay 0, one loop.
    static Animation* create();
    // Null entries (and, in an Array, entries that are not frames) are
    // skipped. Autoreleased.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops = 1);
    static Animation* createWithSpriteFrames(const Array* frames, float delayPerUnit,
                                             unsigned loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds);
    float getDelayPerUnit() const { return delay_; }
    TimeUnits getDelayUnits() const { return delayUnits_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool on) { restoreOriginalFrame_ = on; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    // frames x delay x loops, in seconds.
    float getDuration() const;
    // The same in engine time units (saturating).
    TimeUnits getDurationUnits() const;

private:
    Animation() = default;

    std::vector<SpriteFrame*> frames_;
    float delay_ = 0;
    TimeUnits delayUnits_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

class AnimationCache {
public:
    // Created on first use; forgotten by the engine reset.
    static AnimationCache& instance();

    // Retained; replaces an animation of the same name.
    void addAnimation(Animation* animation, const std::string& name);
    // Null when there is none.
    Animation* animationByName(const std::string& name) const { return animations_.find(name); }
    void removeAnimationByName(const std::string& name) { animations_.remove(name); }
    void purge() { animations_.clear(); }
    size_t count() const { return animations_.size(); }

private:
    AnimationCache() = default;
    detail::NamedCache<Animation> animations_;
};

}  // namespace engine
