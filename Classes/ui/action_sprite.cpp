/*
 * Builds frame animations and keeps them in a list where an action's tag is its state, so storing,
 * finding and running share one key. setAction fills the list, updateAction looks the state up
 * there and starts what it finds, and onExit empties it. After that, a state needs setAction again
 * before updateAction can run anything for it.
 */
#include "ui/action_sprite.h"

#include <vector>

#include "engine/assets/animation.h"
#include "engine/core/action.h"
#include "ui/numbered_frames.h"
#include "utils/config/cells.h"

namespace {

constexpr size_t kListRoom = 3;

}  // namespace

ActionSprite* ActionSprite::create() { return engine::initialized(new ActionSprite); }

ActionSprite::~ActionSprite() {
    // Null when init failed before making the list.
    if (actions_) actions_->release();
}

bool ActionSprite::init() {
    if (!engine::Sprite::init()) return false;
    actions_ = engine::Array::createWithCapacity(kListRoom);
    actions_->retain();
    return true;
}

engine::Action* ActionSprite::createAction(const std::string& prefix, FrameData& frames,
                                           bool loop) {
    if (frames.second <= 0) return nullptr;
    // Both ends count: frames 3 to 7 ask for 7 + 1 - 3 = 5 pictures.
    const std::vector<engine::SpriteFrame*> list =
        ui::numberedFrames(prefix, frames.first, frames.second + 1 - frames.first);
    if (list.empty()) return nullptr;
    engine::Action* animate =
        engine::Animate::create(engine::Animation::createWithSpriteFrames(list, ui::kFrameSeconds));
    return loop ? engine::RepeatForever::create(animate) : animate;
}

void ActionSprite::setAction(int state, engine::Action* action) {
    if (action == nullptr) return;
    // The action passed in may be the kept one itself; this reference keeps it alive while it is
    // out of the list.
    engine::Retained<engine::Action> hold(action);
    if (engine::Action* kept = getAction(state)) actions_->removeObject(kept);
    action->setTag(state);
    actions_->addObject(action);
}

engine::Action* ActionSprite::getAction(int state) const {
    for (engine::EngineObject* object : *actions_) {
        auto* action = static_cast<engine::Action*>(object);
        if (action->getTag() == state) return action;
    }
    return nullptr;
}

void ActionSprite::updateAction(int state) {
    actionState_ = state;
    engine::Action* action = getAction(state);
    if (action == nullptr || getActionByTag(state) != nullptr) return;
    runAction(action);
}

void ActionSprite::onExit() {
    actions_->removeAllObjects();
    engine::Sprite::onExit();
}
