#include "battlefield/bullet/effect.h"

#include "battlefield/bullet/effect_cache.h"
#include "engine/assets/sprite_frame.h"
#include "engine/base/object.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "utils/config/cells.h"
#include "utils/config/unit_tables.h"

namespace battlefield::bullet {
namespace {

constexpr float kFrameSeconds = 0.041666668f;  // 1/24 s

// The wait for the next frame, then the step: it runs as a sequence of a
// delay and a call would, and its effect re-runs it for every frame rather
// than making three actions a frame. The effect owns it and, running, is
// held by the action manager, so the timer does not hold the effect.
class FrameTimer final : public engine::Action {
public:
    explicit FrameTimer(Effect* effect)
        : Action(engine::durationUnits(kFrameSeconds)), effect_(effect) {}

    void startWithTarget(engine::Node* target) override {
        Action::startWithTarget(target);
        elapsed_ = 0;
    }

    engine::TimeUnits step(engine::TimeUnits dt) override {
        if (done_ || stopped_ || !target_) return dt;
        const engine::TimeUnits left = duration_ - elapsed_;
        if (dt < left) {
            elapsed_ += dt;
            return 0;
        }
        elapsed_ = duration_;
        const uint64_t run = run_;
        effect_->onUpdate();  // usually re-runs this timer
        if (!stillRunning(run)) return 0;
        done_ = true;
        return dt - left;
    }

    engine::TimeUnits quietUnits() const override {
        return done_ || stopped_ || !target_ ? 0 : duration_ - elapsed_;
    }

private:
    Effect* effect_;
    engine::TimeUnits elapsed_ = 0;
};

}  // namespace

Effect* Effect::create(const EffectData* data) {
    auto* effect = new Effect();
    if (!effect->init(data)) {
        delete effect;
        return nullptr;
    }
    return engine::autoreleased(effect);
}

Effect::~Effect() {
    if (frames_ != nullptr) frames_->release();
    if (frameTimer_ != nullptr) frameTimer_->release();
}

bool Effect::init(const EffectData* data) {
    if (!Sprite::init() || data == nullptr || data->id <= 0) return false;
    const EffectCache::Entry* entry = EffectCache::getInstance()->find(data->id);
    if (entry == nullptr) return false;
    effectId_ = data->id;
    offset_ = engine::Point(data->x, data->y);
    config_ = entry->config;
    frames_ = entry->frames;
    frames_->retain();
    setDisplayFrame(static_cast<engine::SpriteFrame*>(frames_->objectAtIndex(0)));
    setContentSize(entry->size);
    setAnchorPoint(entry->anchor);
    return true;
}

const char* Effect::getEffectPath() const {
    return config_ != nullptr ? config_->sheetName.c_str() : "";
}

unsigned Effect::getFrameCount() const {
    return frames_ != nullptr ? static_cast<unsigned>(frames_->count()) : 0;
}

void Effect::bind(engine::EngineObject* target, engine::NodeHandler fn) {
    target_ = target;
    callback_ = fn;
}

void Effect::start(bool loop) {
    running_ = true;
    ++runs_;
    loop_ = loop;
    frameIndex_ = 0;
    update();
}

void Effect::stop() {
    running_ = false;
    stopAllActions();
}

void Effect::setPause(bool paused) {
    const bool resumed = paused_ && !paused;
    paused_ = paused;
    if (resumed) update();
}

void Effect::onExit() {
    stop();
    Sprite::onExit();
}

void Effect::update() {
    if (paused_) return;
    if (frameIndex_ < getFrameCount())
        setDisplayFrame(static_cast<engine::SpriteFrame*>(frames_->objectAtIndex(frameIndex_)));
    // A stopped or finished effect shows its frame but does not step on.
    if (!running_) return;
    // One pending step at most, however often this is called.
    stopActionByTag(kFrameTimerTag);
    if (frameTimer_ == nullptr) {
        frameTimer_ = new FrameTimer(this);
        frameTimer_->setTag(kFrameTimerTag);
    }
    runAction(frameTimer_);
}

void Effect::onUpdate() {
    const unsigned count = getFrameCount();
    if (paused_ || count == 0) return;
    if (loop_ || frameIndex_ + 1 < count) {
        frameIndex_ = (frameIndex_ + 1) % count;
        update();
        return;
    }
    // The owner may release the effect in its callback.
    retain();
    const unsigned run = runs_;
    if (target_ != nullptr && callback_ != nullptr) (target_->*callback_)(this);
    if (runs_ == run) running_ = false;
    release();
}

}  // namespace battlefield::bullet
