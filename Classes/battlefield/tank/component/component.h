// The turning parts of a unit: Component, a sprite of 32 direction frames
// (frame k faces k x 11.25 degrees) that turns frame by frame toward an angle
// and reports when it faces it; Chassis (dust, track prints, the fast turn of
// tanks) and Turret (the reload and the launch of a shot).
//
// A sheet with fewer than 32 direction frames keeps every frame index in
// range: a frame it lacks is not shown, the part keeps the frame it shows.
//
// Both parts are children of the unit's body and step from the unit's frame
// step (Body::onUpdate). Engine thread only.
#pragma once

#include <deque>

#include "engine/base/object.h"
#include "engine/draw/sprite.h"

namespace battlefield::bullet {
class Effect;
}

namespace battlefield::tank {
class _BaseTank;
}

namespace battlefield::tank::component {

// Frames of a full turn, and the degrees between two of them.
inline constexpr int kDirectionFrames = 32;
inline constexpr float kFrameDegrees = 11.25f;

// (int)x + 1 when the fraction is one half or more, else (int)x.
int toRounding(double x);

class Component : public engine::Sprite {
public:
    _BaseTank* getTank() const { return tank_; }
    float getAngle() const { return angle_; }
    float getSpeed() const { return speed_; }
    void setSpeed(float seconds) { speed_ = seconds; }
    int getCurrentFrame() const { return currentFrame_; }
    size_t getFrameCount() const { return frames_ ? frames_->count() : 0; }
    // Frames still to show while turning, the next first.
    const std::deque<int>& getPendingFrames() const { return pending_; }
    // The part's angle toward the cell (i, j), seen from the unit's cell.
    float angleFromNode(int i, int j) const;

    // speedMs: milliseconds per frame step; prefix: the direction frames
    // are prefix + "%04d.png" for 1 to 32.
    virtual bool init(_BaseTank* unit, float speedMs, const char* prefix);
    virtual void onUpdate(float dt);
    // Faces the angle (or the cell) at once.
    virtual void rotate(int i, int j);
    virtual void rotate(float angle);
    // Turns the short way, one frame per speed seconds; a turn of no frame
    // reports at once, inside the call.
    virtual void rotateTo(int i, int j);
    virtual void rotateTo(float angle);
    virtual void onRotateComplete() = 0;

protected:
    using engine::Sprite::init;
    // The turn's frame count (0 when none) after filling the pending frames.
    int startTurn(float angle);
    void showFrame(int frame);

    _BaseTank* tank_ = nullptr;
    float speed_ = 0;
    float stepTimer_ = 0;
    float angle_ = 0;
    engine::Retained<engine::Array> frames_;
    int currentFrame_ = 0;
    std::deque<int> pending_;
};

class Chassis : public Component {
public:
    static Chassis* create(_BaseTank* unit);
    ~Chassis() override;
    bool init(_BaseTank* unit);

    using Component::rotateTo;
    void rotateTo(float angle) override;
    void onRotateComplete() override;

    void dustStart();
    void dustStop();
    bullet::Effect* getDust() const { return dust_; }
    // Starts the track prints from that position (checked every 0.1 s).
    void trackInit(const engine::Point& last);
    void tickTrack(float dt);
    void addTrack();
    void clearTrack(engine::Node* track);
    bool isReportingTurn() const { return reportTurn_; }

private:
    using Component::init;
    bullet::Effect* dust_ = nullptr;  // retained once made
    engine::Point lastTrack_{-1, -1};
    bool reportTurn_ = true;
};

class Turret : public Component {
public:
    // Seconds between extra shots of a kind-5 skill.
    static constexpr float kExtraShotReload = 0.2f;

    static Turret* create(_BaseTank* unit);
    bool init(_BaseTank* unit);
    void onUpdate(float dt) override;
    // Starts the reload and launches the shot at the cell; false while
    // reloading, and for a copy, whose shot is only shown.
    bool fire(int i, int j);
    float getReload() const { return reload_; }

    using Component::rotate;
    using Component::rotateTo;
    void rotate(float angle) override;
    void rotateTo(float angle) override;
    void onRotateComplete() override;
    void onFireComplete();

private:
    using Component::init;
    float reload_ = 0;
};

}  // namespace battlefield::tank::component
