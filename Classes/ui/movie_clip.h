// MovieClip: a layer that plays one numbered frame animation of the effect
// table (EffectCfg), looping or once, on its only child, the sprite of tag 0.
//
//   MovieClip* clip = MovieClip::createMc(id, flipX, disposeWhenDone);
//   clip->configEffAction();       // build now (frames already cached), or
//   parent->addChild(clip);        // build on entering the stage
//   clip->replay();
//
// Building looks up the effect row (none: nothing is built, on every path),
// registers the sheet's ".plist" frames when its ".png" is in the texture
// cache, and makes the run action from the frames "%s%04d.png" of the row's
// prefix, the frame pair giving the first number and the count, 1/24 s
// each: repeated forever when the row loops, else once and then dispose.
// Entering the stage builds a clip that has no run action yet: at once when
// the sheet's texture is cached, else when the texture cache's asynchronous
// load completes (a clip built in the meantime ignores the completion).
//
// dispose stops and hides the clip; with dispose-when-done it also leaves
// its parent. The run action calls back through the sprite, so the clip's
// own reference to it makes no cycle.
//
// Engine thread only.
#pragma once

#include "engine/base/geometry.h"
#include "engine/core/layer.h"

namespace engine {
class Action;
class Sprite;
}  // namespace engine

class MovieClip : public engine::Layer {
public:
    static constexpr int kSpriteTag = 0;

    // Autoreleased, initialised as a layer.
    static MovieClip* create();
    // Null for an effect id below 1; not attached and without animation.
    static MovieClip* createMc(int effectId, bool flipX, bool disposeWhenDone);
    ~MovieClip() override;

    void configEffAction();
    // Restarts the run action and shows the clip; nothing without a sprite
    // or a run action.
    void replay();
    void dispose();
    void stop();
    void setEffRotation(float rotation);
    void setEffPos(float x, float y);
    void setEffAnchorPoint(float x, float y);
    void setEffOpacity(int opacity);
    void runOtherAction(engine::Action* action);

    // The completion of the asynchronous sheet load (the texture or null).
    void SourcePreLoadEnd(engine::EngineObject* texture);

    // The animated sprite; null before it is built.
    engine::Sprite* getSprite() const;

    virtual int getEffectID() const { return effectId_; }
    virtual void setEffectID(int id) { effectId_ = id; }
    virtual bool getFiltX() const { return flipX_; }
    virtual void setFiltX(bool flip) { flipX_ = flip; }
    virtual bool getIsDispose() const { return dispose_; }
    virtual void setIsDispose(bool dispose) { dispose_ = dispose; }
    virtual engine::Point geteffPos() const { return effPos_; }
    virtual void seteffPos(engine::Point p) { effPos_ = p; }
    virtual engine::Point geteffAntPos() const { return effAnchor_; }
    virtual void seteffAntPos(engine::Point p) { effAnchor_ = p; }
    virtual float geteffRotation() const { return effRotation_; }
    virtual void seteffRotation(float r) { effRotation_ = r; }
    virtual bool getIsRuning() const { return running_; }
    virtual void setIsRuning(bool running) { running_ = running; }
    virtual bool getIsAdd() const { return added_; }
    virtual void setIsAdd(bool added) { added_ = added; }
    virtual engine::Action* getRunAction() const { return runAction_; }
    virtual void setRunAction(engine::Action* action);

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void draw() override;

private:
    MovieClip() = default;
    // Builds the sprite and the run action; false when the row, the frames
    // or the sprite are missing.
    bool build();

    int effectId_ = 0;
    bool flipX_ = false;
    bool dispose_ = false;
    engine::Point effPos_;
    engine::Point effAnchor_;
    float effRotation_ = 0;
    bool running_ = false;
    bool added_ = false;
    engine::Action* runAction_ = nullptr;  // one reference held
};
