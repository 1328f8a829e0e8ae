// The eases: the standard published curves over an interval action.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/core/action.h"

namespace engine {
namespace {

// Bends an inner interval action's progress along a curve. The wrapper keeps its own time over the
// same duration, and apply() hands the eased value to the inner apply() instead of stepping the
// inner action. The inner action is held from constructor to destructor, and innerRunning_ matches
// its starts with stops.
constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

ActionEase::ActionEase(IntervalAction* inner)
    : IntervalAction(inner->getDurationUnits()), inner_(inner) {
    inner_->retain();
}

ActionEase::~ActionEase() { inner_->release(); }

// Null and non-interval actions both give null, which the constructor can't take: it dereferences
// its argument.
IntervalAction* ActionEase::intervalOf(Action* inner) {
    auto* interval = dynamic_cast<IntervalAction*>(inner);
    if (!interval) detail::engineLog("an ease needs an interval action");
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
    // The curve is skipped at the end because it may miss 1: easeElasticOut(1, 0.3) gives about
    // 1.0005.
    const float eased = t >= 1 ? 1.0f : ease(t);
    // Actions that read their elapsed time (Animate) see the eased time,
    // kept inside the run.
    const double at = std::clamp(static_cast<double>(eased), 0.0, 1.0);
    inner_->elapsed_ = static_cast<TimeUnits>(std::llround(at * static_cast<double>(duration_)));
    inner_->apply(eased);
}

namespace detail {

float easeSineIn(float t) { return 1 - std::cos(t * kPi / 2); }
float easeSineOut(float t) { return std::sin(t * kPi / 2); }
float easeSineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }
float easeIn(float t, float rate) { return std::pow(t, rate); }
float easeOut(float t, float rate) { return rate == 0 ? 1.0f : std::pow(t, 1 / rate); }

float easeElasticOut(float t, float period) {
    if (t <= 0) return 0;
    if (period <= 0) return 1;
    // A quarter period of shift makes the sine -1 at t = 0, so the curve starts from 0.
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float easeBounceOut(float t) {
    // Since 7.5625 is 2.75 squared, this arc reaches 1 at t = 1/2.75. Later arcs are re-centred: t
    // = 0.5 gives 0.015625 + 0.75.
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

float easeBackOut(float t) {
    constexpr float kOvershoot = 1.70158f;
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

}  // namespace detail

}  // namespace engine
