// ActionSprite: a sprite that keeps numbered frame animations, one per
// action state, and runs the one of a state on request.
//
//   ActionSprite* s = ActionSprite::create();
//   s->setAction(kWalk, ActionSprite::createAction("tank_walk_", frames, true));
//   s->updateAction(kWalk);   // runs it, unless an action of that tag runs
//
// A kept action carries its state as its tag. Leaving the stage empties the
// list (the actions still running go on to the end of their run).
//
// Engine thread only.
#pragma once

#include <string>

#include "engine/base/values.h"
#include "engine/draw/sprite.h"

struct FrameData;

namespace engine {
class Action;
}

class ActionSprite : public engine::Sprite {
public:
    // Autoreleased, without a picture.
    static ActionSprite* create();
    // The frames "<prefix>%04d.png" numbered frames.first to frames.second
    // from the sprite-frame cache, 1/24 s each, once or forever; null when
    // the last frame is 0 or below or no frame is cached. Autoreleased.
    static engine::Action* createAction(const std::string& prefix, FrameData& frames, bool loop);

    ~ActionSprite() override;
    bool init() override;

    // Keeps the action under the state (its tag), replacing one of the same
    // state; a null action is ignored.
    void setAction(int state, engine::Action* action);
    engine::Action* getAction(int state) const;
    void setActionState(int state) { actionState_ = state; }
    int getActionState() const { return actionState_; }
    // Stores the state and runs its kept action unless one of that tag runs.
    virtual void updateAction(int state);
    // The kept actions, in the order kept.
    size_t keptActionCount() const { return actions_->count(); }

    void onExit() override;

private:
    ActionSprite() = default;

    int actionState_ = 0;
    engine::Array* actions_ = nullptr;  // one reference held
};
