// Actions and the action manager.
//
// Stepping. An action's elapsed time is 0 when it is run, and its start values
// are taken then. Each action phase adds the frame step to every action that
// was running when the phase began and updates it with t = min(1, elapsed /
// duration) (t = 1 for a duration of 0). The action completes when elapsed >=
// duration, and the property then takes the end value exactly. Actions run in
// global run order; one run during frame N is first stepped in frame N + 1.
//
// Composites carry leftover time: when a child of a Sequence completes inside
// a step, the next child starts in the same step with the time left, and
// instant children fire in that step. A sequence's callback therefore comes at
// the exact sum of the durations before it, rounded up to a frame
// (DelayTime(0.3) then CallFunc, run before frame 1, fires in frame 18).
// Repeat and RepeatForever carry leftover time the same way; a pass over the
// inner action that takes no time (an inner duration of 0) ends the step, so
// they never loop without end. A Spawn lasts as long as its longest child.
//
// Retention. The manager retains each running action and its target node, and
// holds both again during the action's step, so a callback may stop, remove
// and release the node that runs it: the rest of the step is abandoned.
// CallFunc and CallFuncN retain their callback target while they exist.
//
// Stopping. A stopped action never fires a later callback. A node's actions
// wait while the node is off the stage and go on when it enters; clean-up
// discards them without callbacks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/core/clock.h"

namespace engine {

class ActionManager;
class Animation;
class Node;
class Sprite;
class SpriteFrame;

namespace detail {
// A running action's handle in the action manager: its place in the run
// order and its neighbours among the actions of its node.
struct ActionEntry {
    size_t slot = 0;
    uint64_t order = 0;  // when it was run, increasing
    ActionManager* manager = nullptr;
    ActionEntry* prev = nullptr;
    ActionEntry* next = nullptr;
};
// The fades' byte at progress t: exactly b at t = 1, clamped to a byte.
inline uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    if (t == 1) return b;
    float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}
}  // namespace detail

class Action : public EngineObject {
public:
    static constexpr int kInvalidTag = -1;

    // Actions come and go many times a frame: their memory is recycled
    // through free lists by size, per thread, rather than the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The node of the current run; null before the first run and after stop.
    Node* getTarget() const { return target_; }
    float getDuration() const { return toSeconds(duration_); }
    TimeUnits getDurationUnits() const { return duration_; }
    bool isDone() const { return done_; }

    // Begins a run on the target: elapsed 0, start values taken now.
    virtual void startWithTarget(Node* target);
    // Ends the run, finished (isDone()) or not. Later steps do nothing and no
    // callback fires. Called once per run, by the manager or the composite
    // that runs this action. Subclasses do their part first: this forgets the
    // target.
    virtual void stop();
    // Advances the run by dt and returns the part of dt left over after the
    // action completed (0 while it is still running).
    virtual TimeUnits step(TimeUnits dt) = 0;
    // A new autoreleased action that undoes this one, or null (logged) for a
    // class without a reverse.
    virtual Action* reverse() const;
    // How long the run surely does nothing but count time: steps that add up
    // to less have no effect but on its elapsed time, so the manager may hold
    // them back and step once with their sum. 0 when unknown.
    virtual TimeUnits quietUnits() const { return 0; }

protected:
    explicit Action(TimeUnits duration) : duration_(duration) {}

    // True while the run that began as `run` goes on. A child's callback may
    // stop (or even restart) the composite that steps it, so composites check
    // this after every child call.
    bool stillRunning(uint64_t run) const { return !stopped_ && run_ == run; }

    Node* target_ = nullptr;
    TimeUnits duration_;
    bool done_ = false;
    bool stopped_ = false;
    uint64_t run_ = 0;

private:
    friend class ActionManager;
    int tag_ = kInvalidTag;
    detail::ActionEntry* runEntry_ = nullptr;  // while the manager runs it
};

// An action with a duration that applies its progress t in [0, 1].
class IntervalAction : public Action {
public:
    // As of the last step: a delay whose steps the manager holds back (see
    // quietUnits) counts them when it is next stepped.
    TimeUnits getElapsedUnits() const { return elapsed_; }
    void startWithTarget(Node* target) override;
    TimeUnits step(TimeUnits dt) override;

protected:
    friend class ActionEase;
    explicit IntervalAction(TimeUnits duration) : Action(duration) {}
    // Applies the state at progress t; t is exactly 1 at completion. An ease
    // may pass values outside [0, 1] before that (overshoot).
    virtual void apply(float t) = 0;

    TimeUnits elapsed_ = 0;
};

// An action of duration 0 that does its work once, in its first step.
class InstantAction : public Action {
public:
    TimeUnits step(TimeUnits dt) override;

protected:
    InstantAction() : Action(0) {}
    virtual void fire() = 0;
};

// ---- composites ----

class Sequence : public Action {
public:
    // Null entries are skipped.
    static Sequence* create(const std::vector<Action*>& actions);
    static Sequence* create(Action* const* actions, size_t count);
    template <class... A>
    static Sequence* create(A... actions) {
        Action* const list[] = {static_cast<Action*>(actions)...};
        return create(list, sizeof...(A));
    }
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    TimeUnits step(TimeUnits dt) override;
    // The children's reverses in reverse order; null when a child has none.
    Action* reverse() const override;
    TimeUnits quietUnits() const override {
        return childRunning_ && !stopped_ ? actions_[index_]->quietUnits() : 0;
    }

private:
    // The children live in the sequence itself up to kInline of them.
    static constexpr size_t kInline = 4;
    Sequence(Action* const* actions, size_t count, TimeUnits duration);
    Action* inline_[kInline] = {};
    std::unique_ptr<Action*[]> spill_;
    Action** actions_ = inline_;
    size_t count_ = 0;
    size_t index_ = 0;
    bool childRunning_ = false;
};

class Spawn : public Action {
public:
    static Spawn* create(const std::vector<Action*>& actions);
    template <class... A>
    static Spawn* create(A... actions) {
        return create(std::vector<Action*>{static_cast<Action*>(actions)...});
    }
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    TimeUnits step(TimeUnits dt) override;

private:
    explicit Spawn(std::vector<Action*> actions, TimeUnits duration);
    std::vector<Action*> actions_;
    std::vector<bool> running_;
    TimeUnits elapsed_ = 0;
};

class Repeat : public Action {
public:
    static Repeat* create(Action* inner, unsigned times);
    ~Repeat() override;

    Action* getInnerAction() const { return inner_; }
    void startWithTarget(Node* target) override;
    void stop() override;
    TimeUnits step(TimeUnits dt) override;

protected:
    Repeat(Action* inner, uint64_t times, bool forever, TimeUnits duration);

private:
    Action* inner_;
    uint64_t times_;
    bool forever_;
    uint64_t count_ = 0;
    bool innerRunning_ = false;
};

class RepeatForever : public Repeat {
public:
    static RepeatForever* create(Action* inner);

private:
    explicit RepeatForever(Action* inner);
};

// ---- timing and callbacks ----

class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float duration);
    Action* reverse() const override;
    TimeUnits quietUnits() const override {
        return done_ || stopped_ || !target_ ? 0 : duration_ - elapsed_;
    }

protected:
    void apply(float) override {}

private:
    explicit DelayTime(TimeUnits duration) : IntervalAction(duration) {}
};

// The base of the callback actions: holds the callback target while it exists.
class CallbackAction : public InstantAction {
public:
    EngineObject* getCallbackTarget() const { return callTarget_; }

protected:
    explicit CallbackAction(EngineObject* target);
    ~CallbackAction() override;
    EngineObject* callTarget_;
};

// Calls (target->*fn)() when it fires.
class CallFunc : public CallbackAction {
public:
    static CallFunc* create(EngineObject* target, VoidHandler fn);

protected:
    void fire() override;

private:
    CallFunc(EngineObject* target, VoidHandler fn) : CallbackAction(target), fn_(fn) {}
    VoidHandler fn_;
};

// Calls (target->*fn)(node), the node being the one that runs the action.
class CallFuncN : public CallbackAction {
public:
    static CallFuncN* create(EngineObject* target, NodeHandler fn);

protected:
    void fire() override;

private:
    CallFuncN(EngineObject* target, NodeHandler fn) : CallbackAction(target), fn_(fn) {}
    NodeHandler fn_;
};

// ---- instant node changes ----

class Show : public InstantAction {
public:
    static Show* create();

protected:
    void fire() override;
};

class Hide : public InstantAction {
public:
    static Hide* create();

protected:
    void fire() override;
};

class Place : public InstantAction {
public:
    static Place* create(const Point& position);

protected:
    void fire() override;

private:
    explicit Place(const Point& position) : position_(position) {}
    Point position_;
};

// Removes the node from its parent, with clean-up unless told otherwise.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create(bool cleanup = true);

protected:
    void fire() override;

private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

// ---- recorded visual changes ----

class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float duration, const Point& position);
    void startWithTarget(Node* target) override;

protected:
    MoveTo(TimeUnits duration, const Point& end) : IntervalAction(duration), end_(end) {}
    void apply(float t) override;

    Point start_;
    Point end_;
};

class MoveBy : public MoveTo {
public:
    static MoveBy* create(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    Action* reverse() const override;

private:
    MoveBy(TimeUnits duration, const Point& delta) : MoveTo(duration, {}), delta_(delta) {}
    Point delta_;
};

// Literal: from the current rotation straight to the given one, so 720 is two
// turns (no shortest-path normalisation).
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;

protected:
    RotateTo(TimeUnits duration, float end) : IntervalAction(duration), end_(end) {}
    void apply(float t) override;

    float start_ = 0;
    float end_;
};

class RotateBy : public RotateTo {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    Action* reverse() const override;

private:
    RotateBy(TimeUnits duration, float delta) : RotateTo(duration, 0), delta_(delta) {}
    float delta_;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

protected:
    ScaleTo(TimeUnits duration, float sx, float sy)
        : IntervalAction(duration), endX_(sx), endY_(sy) {}
    void apply(float t) override;

    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

// Multiplies the scale taken at the start.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    Action* reverse() const override;

private:
    ScaleBy(TimeUnits duration, float fx, float fy)
        : ScaleTo(duration, 1, 1), factorX_(fx), factorY_(fy) {}
    float factorX_, factorY_;
};

// Intermediate opacities are truncated to an integer.
class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;

protected:
    FadeTo(TimeUnits duration, uint8_t end) : IntervalAction(duration), end_(end) {}
    void apply(float t) override;

    uint8_t start_ = 255;
    uint8_t end_;
};

// To full opacity from the opacity at the start.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    explicit FadeIn(TimeUnits duration) : FadeTo(duration, 255) {}
};

// To zero opacity from the opacity at the start.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    explicit FadeOut(TimeUnits duration) : FadeTo(duration, 0) {}
};

// Intermediate colour channels are truncated to an integer.
class TintTo : public IntervalAction {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;

protected:
    void apply(float t) override;

private:
    TintTo(TimeUnits duration, Color3 end) : IntervalAction(duration), end_(end) {}
    Color3 start_;
    Color3 end_;
};

// ---- eases ----

// An ease runs an interval action on a curve: only the intermediate values
// change. The duration, the end value (reached exactly at completion) and the
// stopping are those of the inner action; the ease itself is the action that
// runs, so tags and the manager's queries are the ease's. The inner action
// must be an interval action (a move, rotation, scale, fade, tint, delay or
// animation); any other gives null (logged).
class ActionEase : public IntervalAction {
public:
    ~ActionEase() override;
    IntervalAction* getInnerAction() const { return inner_; }
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    explicit ActionEase(IntervalAction* inner);
    // Null (logged) when the inner action is null or not an interval action.
    static IntervalAction* intervalOf(Action* inner);
    void apply(float t) override;
    // The curve: 0 at 0 and 1 at 1.
    virtual float ease(float t) const = 0;

private:
    IntervalAction* inner_;
    bool innerRunning_ = false;
};

namespace detail {
// The standard published curves: 0 at 0, 1 at 1.
float easeSineIn(float t);
float easeSineOut(float t);
float easeSineInOut(float t);
float easeIn(float t, float rate);            // t^rate
float easeOut(float t, float rate);           // t^(1 / rate)
float easeElasticOut(float t, float period);  // overshoots and swings back
float easeBounceOut(float t);
float easeBackOut(float t);  // passes 1 by about 10 %, settles
}  // namespace detail

// An ease over a fixed curve.
template <float (*Curve)(float)>
class CurveEase : public ActionEase {
public:
    static CurveEase* create(Action* inner) {
        IntervalAction* interval = intervalOf(inner);
        return interval ? autoreleased(new CurveEase(interval)) : nullptr;
    }

protected:
    using ActionEase::ActionEase;
    float ease(float t) const override { return Curve(t); }
};

// An ease over a curve with one parameter (a rate or a period).
template <float (*Curve)(float, float)>
class ParamEase : public ActionEase {
public:
    static ParamEase* create(Action* inner, float param) {
        IntervalAction* interval = intervalOf(inner);
        return interval ? autoreleased(new ParamEase(interval, param)) : nullptr;
    }

protected:
    ParamEase(IntervalAction* inner, float param) : ActionEase(inner), param_(param) {}
    float ease(float t) const override { return Curve(t, param_); }
    float param_;
};

using EaseSineIn = CurveEase<&detail::easeSineIn>;
using EaseSineOut = CurveEase<&detail::easeSineOut>;
using EaseSineInOut = CurveEase<&detail::easeSineInOut>;
using EaseIn = ParamEase<&detail::easeIn>;
using EaseOut = ParamEase<&detail::easeOut>;
using EaseBounceOut = CurveEase<&detail::easeBounceOut>;
using EaseBackOut = CurveEase<&detail::easeBackOut>;

// The period is in units of the duration.
class EaseElasticOut : public ParamEase<&detail::easeElasticOut> {
public:
    static ParamEase* create(Action* inner, float period = 0.3f) {
        return ParamEase::create(inner, period);
    }
};

// ---- frame animation ----

// Plays an animation on a Sprite; it lasts the animation's duration. At
// elapsed time e it shows frame min(n - 1, floor(t * n)) of the current loop,
// which is (e mod loop length) / delay: so at 1/24 s per frame and 60 frames
// a second the frame moves on every 2 or 3 engine frames. Only moves to
// another frame call setDisplayFrame, so the sprite's change count counts
// the frames shown. At the end the last frame stays, or the frame the sprite
// had at the start comes back when the animation restores it (also when the
// action is stopped early). On a node that is not a sprite it only takes its
// time.
class Animate : public IntervalAction {
public:
    // Null (logged) for a null animation. The animation is retained.
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return animation_; }
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    void apply(float t) override;

private:
    explicit Animate(Animation* animation);
    void show(SpriteFrame* frame);

    Animation* animation_;
    Sprite* sprite_ = nullptr;         // the target as a sprite, during a run
    SpriteFrame* original_ = nullptr;  // retained during a run
    SpriteFrame* shown_ = nullptr;     // what this run showed last
    TimeUnits slot_ = -1;              // loop x frames + frame of the last change
};

// ---- the manager ----

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the node at once; it is first stepped in the next
    // frame. An action that already runs is misuse (logged and ignored).
    // `paused` true pauses the node's actions as pauseTarget does.
    void addAction(Action* action, Node* target, bool paused = false);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    // The first action of the node with the tag, in run order.
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    // Answers for any pointer, also one to an action that finished and is
    // gone: it compares addresses and never reads the action.
    bool isRunning(const Action* action) const;
    size_t runningActionCount() const { return live_; }

    // Explicit pause, kept by the node; independent of the stage.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Driven by the director's frame.
    void beginFrame(uint64_t frameIndex) { frame_ = frameIndex; }
    void update(TimeUnits step);
    // Drops every action without callbacks (engine reset).
    void removeAllActions();
    // Called by a node whose actions it runs when the node enters or leaves
    // the stage or is paused or resumed.
    void targetStateChanged(const Node* target);

private:
    // The stable handle of a running action; its slot moves when the run
    // order is compacted.
    using Entry = detail::ActionEntry;
    // A running action's place in the run order; what the frame's walk reads
    // lies here, side by side, so the walk touches little else.
    struct Slot {
        Action* action;
        Node* target;
        Entry* entry;
        uint64_t activeFrom;
        TimeUnits quiet = 0;  // the action's quiet time after its last step
        TimeUnits owed = 0;   // steps held back since then
        bool removed = false;
        bool waiting = false;  // the node is off the stage or paused
    };
    void removeEntry(Entry* entry);
    // Drops the removed slots from the run order, keeping the others' order.
    void compact();
    void compactIfPiledUp();
    // The node is off the stage or paused: its actions wait.
    static bool waits(const Node* target);

    // Run order. A removed action's slot stays (flagged) until the next
    // compaction, so removal during a step never moves the slots the step walks.
    std::vector<Slot> slots_;
    std::deque<Entry> storage_;  // every handle; reused through spare_
    std::vector<Entry*> spare_;
    size_t live_ = 0;
    int walking_ = 0;  // walks over the slots under way: no compaction
    uint64_t frame_ = 0;
    uint64_t nextOrder_ = 1;
};

}  // namespace engine
