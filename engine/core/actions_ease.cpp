// The eases: the standard published curves over an interval action.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/core/action.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float bounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace

ActionEase::ActionEase(IntervalAction* inner)
    : IntervalAction(inner->getDurationUnits()), inner_(inner) {
    inner_->retain();
}

ActionEase::~ActionEase() { inner_->release(); }

IntervalAction* ActionEase::intervalOf(Action* inner, const char* ease) {
    auto* interval = dynamic_cast<IntervalAction*>(inner);
    if (!interval) detail::engineLog("%s needs an interval action", ease);
    return interval;
}

void ActionEase::startWithTarget(Node* target) {
    if (innerRunning_) inner_->stop();
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
    innerRunning_ = true;
}

void ActionEase::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    IntervalAction::stop();
}

void ActionEase::apply(float t) {
    if (!innerRunning_) return;
    const float eased = t >= 1 ? 1.0f : ease(t);
    // Actions that read their elapsed time (Animate) see the eased time,
    // kept inside the run.
    const double at = std::clamp(static_cast<double>(eased), 0.0, 1.0);
    inner_->elapsed_ = static_cast<TimeUnits>(std::llround(at * static_cast<double>(duration_)));
    inner_->apply(eased);
}

EaseSineIn* EaseSineIn::create(Action* inner) {
    IntervalAction* interval = intervalOf(inner, "EaseSineIn");
    return interval ? autoreleased(new EaseSineIn(interval)) : nullptr;
}
float EaseSineIn::ease(float t) const { return 1 - std::cos(t * kPi / 2); }

EaseSineOut* EaseSineOut::create(Action* inner) {
    IntervalAction* interval = intervalOf(inner, "EaseSineOut");
    return interval ? autoreleased(new EaseSineOut(interval)) : nullptr;
}
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }

EaseSineInOut* EaseSineInOut::create(Action* inner) {
    IntervalAction* interval = intervalOf(inner, "EaseSineInOut");
    return interval ? autoreleased(new EaseSineInOut(interval)) : nullptr;
}
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }

EaseIn* EaseIn::create(Action* inner, float rate) {
    IntervalAction* interval = intervalOf(inner, "EaseIn");
    return interval ? autoreleased(new EaseIn(interval, rate)) : nullptr;
}
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(Action* inner, float rate) {
    IntervalAction* interval = intervalOf(inner, "EaseOut");
    return interval ? autoreleased(new EaseOut(interval, rate)) : nullptr;
}
float EaseOut::ease(float t) const { return rate_ == 0 ? 1.0f : std::pow(t, 1 / rate_); }

EaseElasticOut* EaseElasticOut::create(Action* inner, float period) {
    IntervalAction* interval = intervalOf(inner, "EaseElasticOut");
    return interval ? autoreleased(new EaseElasticOut(interval, period)) : nullptr;
}
float EaseElasticOut::ease(float t) const {
    if (t <= 0) return 0;
    if (period_ <= 0) return 1;
    const float s = period_ / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period_) + 1;
}

EaseBounceOut* EaseBounceOut::create(Action* inner) {
    IntervalAction* interval = intervalOf(inner, "EaseBounceOut");
    return interval ? autoreleased(new EaseBounceOut(interval)) : nullptr;
}
float EaseBounceOut::ease(float t) const { return bounce(t); }

EaseBackOut* EaseBackOut::create(Action* inner) {
    IntervalAction* interval = intervalOf(inner, "EaseBackOut");
    return interval ? autoreleased(new EaseBackOut(interval)) : nullptr;
}
float EaseBackOut::ease(float t) const {
    constexpr float kOvershoot = 1.70158f;
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

}  // namespace engine
