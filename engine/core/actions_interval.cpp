// Composites, delays and the interval actions that change a node over time.
#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/action.h"
#include "engine/core/node.h"

namespace engine {
namespace {

// Runs groups of actions and interpolates node properties. A composite's step() passes time to its
// children and returns what is left over, so an enclosing composite can spend it in the same step.
// Child code may stop or restart the composite, so stillRunning() is tested after each child step.
// Composites hold references to their children until destruction, and their running flags tell
// which ones still need a stop(). The property actions read their start value in startWithTarget()
// and write interpolated values in apply(); the relative ones also work out their end value at the
// start.
std::vector<Action*> retainedChildren(const std::vector<Action*>& actions) {
    std::vector<Action*> kept;
    for (Action* action : actions) {
        if (!action) continue;
        action->retain();
        kept.push_back(action);
    }
    return kept;
}

void releaseChildren(std::vector<Action*>& actions) {
    for (Action* action : actions) action->release();
    actions.clear();
}

// The end value exactly at t = 1; an eased t may overshoot on either side.
float lerp(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }

}  // namespace

// ---- Sequence ----

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    return create(actions.data(), actions.size());
}

Sequence* Sequence::create(Action* const* actions, size_t count) {
    // Null entries are skipped, and the sum saturates, so one endless child makes the whole
    // sequence endless.
    TimeUnits duration = 0;
    for (size_t k = 0; k < count; ++k)
        if (actions[k]) duration = addDurations(duration, actions[k]->getDurationUnits());
    return autoreleased(new Sequence(actions, count, duration));
}

Sequence::Sequence(Action* const* actions, size_t count, TimeUnits duration) : Action(duration) {
    size_t kept = 0;
    // Counting first lets the storage be sized once: more than kInline children go into a heap
    // block owned by spill_.
    for (size_t k = 0; k < count; ++k) kept += actions[k] != nullptr;
    if (kept > kInline) {
        spill_ = std::make_unique<Action*[]>(kept);
        actions_ = spill_.get();
    }
    for (size_t k = 0; k < count; ++k) {
        if (!actions[k]) continue;
        actions[k]->retain();
        // Nulls are dropped here, so the other methods can use each of the first count_ entries
        // unchecked.
        actions_[count_++] = actions[k];
    }
}

Sequence::~Sequence() {
    for (size_t k = 0; k < count_; ++k) actions_[k]->release();
}

void Sequence::startWithTarget(Node* target) {
    // Stops the child of the previous run while index_ still points at it; the reset below would
    // lose it.
    if (childRunning_) actions_[index_]->stop();
    Action::startWithTarget(target);
    index_ = 0;
    childRunning_ = false;
}

void Sequence::stop() {
    if (childRunning_) {
        // Cleared before the call, so a nested stop() doesn't stop the child twice.
        childRunning_ = false;
        actions_[index_]->stop();
    }
    Action::stop();
}

// Returns the unused part of dt. If the first child needs 10 000 units and dt is 15 000, the
// second starts in this same step with the remaining 5 000.
TimeUnits Sequence::step(TimeUnits dt) {
    if (done_ || stopped_ || !target_) return dt;
    // Remembers which run this is, because a child's step may stop or restart the sequence; index_
    // and childRunning_ then no longer belong to this loop.
    uint64_t run = run_;
    TimeUnits remaining = dt;
    while (index_ < count_) {
        Action* child = actions_[index_];
        if (!childRunning_) {
            child->startWithTarget(target_);
            childRunning_ = true;
        }
        remaining = child->step(remaining);
        if (!stillRunning(run) || !child->isDone()) return 0;
        childRunning_ = false;
        child->stop();
        ++index_;
    }
    // An empty sequence comes straight here and hands back all of dt.
    done_ = true;
    return remaining;
}

Action* Sequence::reverse() const {
    std::vector<Action*> reversed;
    // Tests k before decrementing it, so the unsigned index doesn't wrap at 0. One child without a
    // reverse makes the whole result null.
    for (size_t k = count_; k-- > 0;) {
        Action* r = actions_[k]->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return Sequence::create(reversed);
}

// ---- Spawn ----

Spawn* Spawn::create(const std::vector<Action*>& actions) {
    // The references taken here pass to the Spawn with the vector, and its destructor releases
    // them.
    std::vector<Action*> kept = retainedChildren(actions);
    TimeUnits duration = 0;
    // The longest child sets the duration; with no children it stays 0.
    for (Action* action : kept) duration = std::max(duration, action->getDurationUnits());
    return autoreleased(new Spawn(std::move(kept), duration));
}

Spawn::Spawn(std::vector<Action*> actions, TimeUnits duration)
    : Action(duration), actions_(std::move(actions)), running_(actions_.size(), false) {}

Spawn::~Spawn() { releaseChildren(actions_); }

void Spawn::startWithTarget(Node* target) {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (running_[i]) actions_[i]->stop();
    Action::startWithTarget(target);
    elapsed_ = 0;
    for (size_t i = 0; i < actions_.size(); ++i) {
        actions_[i]->startWithTarget(target);
        running_[i] = true;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (running_[i]) {
            running_[i] = false;
            actions_[i]->stop();
        }
    }
    Action::stop();
}

TimeUnits Spawn::step(TimeUnits dt) {
    if (done_ || stopped_ || !target_) return dt;
    uint64_t run = run_;
    // Comparing dt with the time left avoids an overflowing elapsed_ + dt. With duration 30 000,
    // elapsed 25 000 and dt 8 000, left is 5 000 and leftover 3 000.
    TimeUnits left = duration_ - elapsed_;
    TimeUnits leftover = dt >= left ? dt - left : 0;
    elapsed_ = dt >= left ? duration_ : elapsed_ + dt;
    bool anyRunning = false;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!running_[i]) continue;
        Action* child = actions_[i];
        // Each running child gets the full dt. Its own leftover is ignored, since the Spawn's is
        // measured against the longest child.
        child->step(dt);
        if (!stillRunning(run)) return 0;
        if (child->isDone()) {
            running_[i] = false;
            child->stop();
        } else {
            anyRunning = true;
        }
    }
    // The children decide completion, not elapsed_: a Repeat of an instant action makes one pass
    // per step, so it can outlast its duration of 0.
    if (anyRunning) return 0;
    done_ = true;
    return leftover;
}

// ---- Repeat and RepeatForever ----

Repeat* Repeat::create(Action* inner, unsigned times) {
    if (!inner) {
        detail::engineLog("Repeat without an action");
        return nullptr;
    }
    return autoreleased(
        new Repeat(inner, times, false, multiplyDuration(inner->getDurationUnits(), times)));
}

Repeat::Repeat(Action* inner, uint64_t times, bool forever, TimeUnits duration)
    : Action(duration), inner_(inner), times_(times), forever_(forever) {
    inner_->retain();
}

Repeat::~Repeat() { inner_->release(); }

void Repeat::startWithTarget(Node* target) {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    Action::startWithTarget(target);
    count_ = 0;
    // With times_ at 0 the inner action never starts, and step() finishes at once, returning all
    // of dt.
    if (forever_ || times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    Action::stop();
}

// One step may cover several passes: three repeats of 10 000 units given 35 000 all complete, and
// 5 000 is returned.
TimeUnits Repeat::step(TimeUnits dt) {
    if (done_ || stopped_ || !target_) return dt;
    uint64_t run = run_;
    TimeUnits remaining = dt;
    while (innerRunning_) {
        // Kept to detect a pass that used no time; without that exit a RepeatForever over an
        // instant action would never leave this loop.
        TimeUnits before = remaining;
        remaining = inner_->step(remaining);
        if (!stillRunning(run) || !inner_->isDone()) return 0;
        innerRunning_ = false;
        inner_->stop();
        ++count_;
        // Leaves before the restart below, so the inner action stays stopped after the last pass.
        if (!forever_ && count_ >= times_) break;
        inner_->startWithTarget(target_);
        innerRunning_ = true;
        // A pass that took no time (an inner duration of 0) is one per step.
        if (remaining == before) return 0;
    }
    done_ = true;
    return remaining;
}

RepeatForever* RepeatForever::create(Action* inner) {
    if (!inner) {
        detail::engineLog("RepeatForever without an action");
        return nullptr;
    }
    return autoreleased(new RepeatForever(inner));
}

// The count of 0 has no effect, because forever_ is tested before times_ in both places.
RepeatForever::RepeatForever(Action* inner) : Repeat(inner, 0, true, kForeverUnits) {}

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(durationUnits(duration)));
}

// A wait has no direction, so its reverse is an equal wait.
Action* DelayTime::reverse() const { return autoreleased(new DelayTime(duration_)); }

// ---- moves ----

MoveTo* MoveTo::create(float duration, const Point& position) {
    return autoreleased(new MoveTo(durationUnits(duration), position));
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Read at each start rather than at creation, so a reused action sets off from wherever the
    // node is then.
    start_ = target->getPosition();
}

void MoveTo::apply(float t) {
    target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return autoreleased(new MoveBy(durationUnits(duration), delta));
}

void MoveBy::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    // Needs start_, so the base call must come first. Starting at x = 10 with a delta of 5 ends at
    // 15; running again ends at 20.
    end_ = start_ + delta_;
}

Action* MoveBy::reverse() const { return autoreleased(new MoveBy(duration_, -delta_)); }

// ---- rotations ----

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(durationUnits(duration), degrees));
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
}

// Angles are blended as plain numbers with no shortest way round: from 350 to 10 the node turns
// back through 340 degrees.
void RotateTo::apply(float t) { target_->setRotation(lerp(start_, end_, t)); }

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(durationUnits(duration), degrees));
}

void RotateBy::startWithTarget(Node* target) {
    RotateTo::startWithTarget(target);
    end_ = start_ + delta_;
}

Action* RotateBy::reverse() const { return autoreleased(new RotateBy(duration_, -delta_)); }

// ---- scales ----

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(durationUnits(duration), scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::apply(float t) {
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleBy(durationUnits(duration), scaleX, scaleY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Factors multiply the scale found at the start: 2 with a factor of 1.5 ends at 3.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

Action* ScaleBy::reverse() const {
    // A zero factor has no reciprocal, so the base class's answer is used. Otherwise a factor of 4
    // reverses to 0.25.
    if (factorX_ == 0 || factorY_ == 0) return Action::reverse();
    return autoreleased(new ScaleBy(duration_, 1 / factorX_, 1 / factorY_));
}

// ---- fades and tints ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(durationUnits(duration), opacity));
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // In a Sequence this picks up the opacity the previous action left.
    start_ = target->getOpacity();
}

void FadeTo::apply(float t) { target_->setOpacity(detail::lerpByte(start_, end_, t)); }

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(durationUnits(duration))); }

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(durationUnits(duration)));
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return autoreleased(new TintTo(durationUnits(duration), Color3{r, g, b}));
}

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getColor();
}

// The channels share t, so they reach the end colour together.
void TintTo::apply(float t) {
    target_->setColor(Color3{detail::lerpByte(start_.r, end_.r, t),
                             detail::lerpByte(start_.g, end_.g, t),
                             detail::lerpByte(start_.b, end_.b, t)});
}

}  // namespace engine
