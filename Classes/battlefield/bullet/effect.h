// Effect: a sprite that plays one numbered frame run of the effect table at
// 24 frames a second, looping or once with an end callback.
//
// It steps itself with a 1/24 s delay and a call back into onUpdate, run as
// one tagged action on its own node; there is never more than one such timer
// pending. The battle's pause does not reach it: owners pause and resume it
// with setPause. Its offset is only carried: owners place it with
// getOffPoint.
//
// The row and the frames of an id come from the EffectCache, so effects of
// one id share one frame list (and so one texture: a map may put them under
// one batch node per id, see getEffectPath).
//
//   Effect* fx = Effect::create(&data);     // null: show nothing
//   fx->retain();
//   parent->addChild(fx);
//   fx->bind(this, engine::handler(&Owner::onEffectEnd));
//   fx->start(false);
//   // in onEffectEnd(Node*): fx->stop(); fx->removeFromParent(); fx->release();
//
// An owner may remove and release the effect inside its end callback: the
// effect holds itself until the callback returns.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/draw/sprite.h"

struct EffectConfig;
struct EffectData;

namespace engine {
class Array;
}

namespace battlefield::bullet {

class Effect : public engine::Sprite {
public:
    // The tag of the frame timer among the node's actions.
    static constexpr int kFrameTimerTag = 0x4546;

    // A new autoreleased effect showing the first frame of data->id; null
    // for a null record, an id of 0 or below, or an id without a row, a
    // loadable sheet or any frame.
    static Effect* create(const EffectData* data);
    ~Effect() override;

    // The end callback of a one-shot run, called with the effect; it
    // replaces the previous one. The target is not retained.
    void bind(engine::EngineObject* target, engine::NodeHandler fn);
    // Plays from the first frame, looping or once.
    void start(bool loop);
    // Stops the frame timer (and every other action of the node) without a
    // callback; the frame shown stays.
    void stop();
    // Holds the animation on its frame; resuming shows that frame again and
    // steps on 1/24 s later.
    void setPause(bool paused);
    // True from start until stop, leaving the stage or the end of a one-shot run.
    bool isRunning() const override { return running_; }

    int getEffectID() const { return effectId_; }
    // The sheet's base name ("" before init).
    const char* getEffectPath() const;
    const engine::Point& getOffPoint() const { return offset_; }
    unsigned getFrameIndex() const { return frameIndex_; }
    unsigned getFrameCount() const;

    void onExit() override;

    // The frame timer. update shows the frame at the index and, while
    // running, arms the next step; onUpdate is that step.
    using engine::Sprite::update;
    void update();
    virtual void onUpdate();

protected:
    Effect() = default;
    using engine::Sprite::init;
    bool init(const EffectData* data);

private:
    engine::Point offset_;
    int effectId_ = 0;
    const EffectConfig* config_ = nullptr;  // shared row; gives the sheet path
    bool loop_ = false;
    bool paused_ = false;
    bool running_ = false;
    unsigned frameIndex_ = 0;
    engine::Array* frames_ = nullptr;  // shared, retained
    engine::EngineObject* target_ = nullptr;
    engine::NodeHandler callback_ = nullptr;
    // Counts starts, so that a callback that restarts the effect keeps it running.
    unsigned runs_ = 0;
    // The one frame timer every step re-runs (made at the first), retained.
    engine::Action* frameTimer_ = nullptr;
};

}  // namespace battlefield::bullet
