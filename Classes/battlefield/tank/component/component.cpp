/*
 * Turns a unit's hull and gun through 32 pictures, lays dust and track prints behind the hull, and
 * times the gun's reload. A turn is a queue of frame numbers: startTurn fills it, onUpdate takes
 * one off whenever the step timer runs out, and the emptied queue leads to onRotateComplete, which
 * tells the unit. That report can also come inside the very call that asked for the turn. Firing
 * is timed apart from turning: fire sets the reload and the turret's onUpdate counts it down.
 * Track prints lie on the map's layer and hold their chassis until they are cleared.
 */
#include "battlefield/tank/component/component.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "battlefield/base_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/bullet/effect.h"
#include "battlefield/bullet/ellipse.h"
#include "battlefield/tank/base_tank.h"
#include "battlefield/tank/component/body.h"
#include "engine/assets/frame_cache.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "utils/config/army_tables.h"
#include "utils/config/unit_tables.h"

namespace battlefield::tank::component {

namespace {

constexpr double kPi = 3.141592653589793;
// The turning timer stops under this tag.
constexpr int kTurnActionTag = 0;
// A fast-turning tank drives off on turns of 1 to 5 frames, finishing them
// at this speed.
constexpr int kFastTurnMaxSteps = 5;
constexpr float kFastTurnSpeed = 0.05f;
// Distance is checked every 0.1 seconds, and a print is laid once the unit is more than 8 away
// from the last one. It stays 8 seconds and fades for 5, 13 in all.
constexpr float kTrackInterval = 0.1f;
constexpr float kTrackDistance = 8;
constexpr float kTrackStay = 8;
constexpr float kTrackFade = 5;

// Wraps once, so the input must lie from -360 up to, but not including, 720. angleFromNode gives
// -315 to 45, which fits.
float normalised(float angle) {
    if (angle < 0)
        angle += 360;
    else if (angle >= 360)
        angle -= 360;
    return angle;
}

// The modulo covers a tiny negative angle: adding 360 to it can round to exactly 360 as a float,
// which would otherwise give frame 32.
int frameOf(float angle) { return static_cast<int>(angle / kFrameDegrees) % kDirectionFrames; }

// The direction of (dx, dy) in degrees, counter-clockwise from the x axis.
double direction(int dx, int dy) {
    // The unit's own cell counts as 0, and the axes are settled next, so both distances are
    // nonzero in the divisions below. Each quadrant then adds its base angle: (-3, 3) gives 90 +
    // 45 = 135.
    if (dx == 0 && dy == 0) return 0;
    if (dy == 0) return dx > 0 ? 0 : 180;
    if (dx == 0) return dy > 0 ? 90 : 270;
    const double ax = std::abs(dx), ay = std::abs(dy);
    const double toDegrees = 180 / kPi;
    if (dx > 0 && dy > 0) return std::atan(ay / ax) * toDegrees;
    if (dx < 0 && dy > 0) return 90 + std::atan(ax / ay) * toDegrees;
    if (dx < 0) return 180 + std::atan(ay / ax) * toDegrees;
    return 270 + std::atan(ax / ay) * toDegrees;
}

// A track print's whole life in one action: it stays, fades out, then its
// chassis clears it. It steps exactly as a sequence of a delay, a fade-out
// and a call would (the same opacity on the same frames, the clearing in the
// step that ends the fade, the chassis held as the call would hold it), at
// one action a print instead of four: prints are the most numerous actions
// of a battle.
class TrackPrintLife final : public engine::Action {
public:
    static TrackPrintLife* create(Chassis* owner, float stay, float fade) {
        return engine::autoreleased(
            new TrackPrintLife(owner, engine::durationUnits(stay), engine::durationUnits(fade)));
    }
    ~TrackPrintLife() override { owner_->release(); }

    void startWithTarget(engine::Node* target) override {
        Action::startWithTarget(target);
        elapsed_ = 0;
        fading_ = false;
    }

    // Returns the time it did not use: 0 while the print lives, the surplus in the step that ends
    // the fade, and the whole dt when there is nothing to run.
    engine::TimeUnits step(engine::TimeUnits dt) override {
        if (done_ || stopped_ || !target_) return dt;
        const uint64_t run = run_;
        if (!fading_) {
            const engine::TimeUnits left = stay_ - elapsed_;
            if (dt < left) {
                elapsed_ += dt;
                return 0;
            }
            // Time beyond the stay goes into the fade within the same step. With 0.1 seconds of
            // stay left and a dt of 0.35, the fade starts 0.25 into its 5 seconds, so t is 0.05.
            dt -= left;
            elapsed_ = 0;
            fading_ = true;
            // Read when the fade begins, so an opacity set during the stay is where the fade
            // starts from.
            from_ = target_->getOpacity();
        }
        const engine::TimeUnits left = fade_ - elapsed_;
        engine::TimeUnits leftover = 0;
        if (dt >= left) {
            leftover = dt - left;
            elapsed_ = fade_;
        } else {
            elapsed_ += dt;
        }
        // A fade of no length counts as finished, which avoids dividing 0 by 0.
        const float t =
            fade_ == 0
                ? 1.0f
                : static_cast<float>(static_cast<double>(elapsed_) / static_cast<double>(fade_));
        target_->setOpacity(engine::detail::lerpByte(from_, 0, t));
        if (elapsed_ < fade_) return 0;
        // Clearing takes the print off its layer with cleanup, which may end this run of the
        // action. The run number taken at the top shows whether it is still the same run before
        // done_ is set or a surplus is returned.
        owner_->clearTrack(target_);
        if (stillRunning(run)) done_ = true;
        return stillRunning(run) ? leftover : 0;
    }

    // The time for which step would do nothing but count, which is the rest of the stay. During
    // the fade each step sets the opacity, so it is 0.
    engine::TimeUnits quietUnits() const override {
        return done_ || stopped_ || !target_ || fading_ ? 0 : stay_ - elapsed_;
    }

private:
    TrackPrintLife(Chassis* owner, engine::TimeUnits stay, engine::TimeUnits fade)
        : Action(stay + fade), owner_(owner), stay_(stay), fade_(fade) {
        // The print is not a child of the chassis and may outlast the unit's body, so the chassis
        // is kept alive for the clearTrack call. The destructor gives this hold back.
        owner_->retain();
    }

    Chassis* owner_;
    engine::TimeUnits stay_;
    engine::TimeUnits fade_;
    engine::TimeUnits elapsed_ = 0;  // of the stay, then of the fade
    bool fading_ = false;
    uint8_t from_ = 255;
};

}  // namespace

// Negative values are cut toward zero, so -1.7 gives -1. angleFromNode passes 0 to 32, where
// halves simply go up.
int toRounding(double x) {
    const int whole = static_cast<int>(x);
    return x - whole >= 0.5 ? whole + 1 : whole;
}

// ---- Component ----

float Component::angleFromNode(int i, int j) const {
    const MapNode* at = tank_ ? tank_->getNode() : nullptr;
    const int ci = at ? at->i : 0, cj = at ? at->j : 0;
    // j runs against the y axis of direction, hence the minus. From (2, 2) the cell (2, 4) gives
    // direction(0, -2) = 270, or 24 steps, and 45 - 270 = -225, which rotate and startTurn wrap to
    // 135, frame 12.
    const double m = direction(i - ci, -(j - cj));
    return 45 - static_cast<float>(toRounding(m / kFrameDegrees)) * kFrameDegrees;
}

bool Component::init(_BaseTank* unit, float speedMs, const char* prefix) {
    if (!engine::Sprite::init()) return false;
    tank_ = unit;
    speed_ = speedMs / 1000;
    frames_.reset(engine::Array::createWithCapacity(kDirectionFrames));
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    char name[512];
    // Pictures count from 1 and indexes from 0, so 0005 is index 4. A picture missing from the
    // cache is skipped and later ones move down an index, so a sheet may be short at its end but
    // needs an unbroken numbering. A null prefix leaves no frames, and init still succeeds.
    for (int k = 1; k <= kDirectionFrames && prefix != nullptr; ++k) {
        std::snprintf(name, sizeof name, "%s%04d.png", prefix, k);
        if (engine::SpriteFrame* frame = cache.spriteFrameByName(name)) frames_->addObject(frame);
    }
    engine::log("Component::init %d", static_cast<int>(frames_->count()));
    showFrame(0);
    return true;
}

void Component::showFrame(int frame) {
    // A sheet without this frame keeps the one shown.
    if (frame < 0 || static_cast<size_t>(frame) >= getFrameCount()) return;
    setDisplayFrame(static_cast<engine::SpriteFrame*>(frames_->objectAtIndex(frame)));
}

void Component::rotate(int i, int j) { rotate(angleFromNode(i, j)); }

// Drops a turn under way without calling onRotateComplete. angle_ keeps the exact angle while the
// frame is the one at or below it: 50 degrees shows frame 4.
void Component::rotate(float angle) {
    angle_ = normalised(angle);
    currentFrame_ = frameOf(angle_);
    stopActionByTag(kTurnActionTag);
    pending_.clear();
    showFrame(currentFrame_);
}

void Component::rotateTo(int i, int j) { rotateTo(angleFromNode(i, j)); }

int Component::startTurn(float angle) {
    // A re-aim continues the turn under way: from the frame shown now, at
    // the pace it has.
    const bool turning = !pending_.empty();
    pending_.clear();
    const int from = currentFrame_;
    angle_ = normalised(angle);
    const int to = static_cast<int>(angle_ / kFrameDegrees);
    int steps = std::abs(to - from);
    int d = from < to ? 1 : -1;
    // Beyond half a turn the other way is shorter. From 30 to 2 the distance of 28 becomes 4 steps
    // and d flips to 1, so the queue is 31, 0, 1, 2. Exactly 16 keeps the direct way.
    if (steps > kDirectionFrames / 2) {
        steps = kDirectionFrames - steps;
        d = -d;
    }
    for (int k = 1; k <= steps; ++k)
        pending_.push_back(((from + k * d) % kDirectionFrames + kDirectionFrames) %
                           kDirectionFrames);
    // A new turn waits one full step before its first frame. A re-aim leaves the timer running,
    // since resetting it would let frequent re-aims hold the part on one frame.
    if (steps >= 1 && !turning) stepTimer_ = speed_;
    return steps;
}

void Component::rotateTo(float angle) {
    if (startTurn(angle) < 1) onRotateComplete();
}

void Component::onUpdate(float dt) {
    if (pending_.empty()) return;
    stepTimer_ -= dt;
    if (stepTimer_ > 0) return;
    // The overshoot is not carried over and one call shows at most one frame, so a long dt slows
    // the turn instead of skipping pictures.
    stepTimer_ = speed_;
    const int next = pending_.front();
    pending_.pop_front();
    if (next != currentFrame_) {
        currentFrame_ = next;
        showFrame(next);
    }
    // Comes last because the report may start another turn, whose queue and timer must not be
    // touched afterwards.
    if (pending_.empty()) onRotateComplete();
}

// ---- Chassis ----

Chassis* Chassis::create(_BaseTank* unit) { return initialisedFor(new Chassis(), unit); }

Chassis::~Chassis() {
    if (dust_ != nullptr) dust_->release();
}

bool Chassis::init(_BaseTank* unit) {
    if (unit == nullptr || unit->getConfig() == nullptr) return false;
    return Component::init(unit, unit->getProperty(PROP_ROTATION_SPEED),
                           unit->getConfig()->chassisImage.c_str());
}

void Chassis::rotateTo(float angle) {
    dustStop();
    // An earlier fast turn may have left this false.
    reportTurn_ = true;
    const int steps = startTurn(angle);
    const TankConfig* config = tank_->getConfig();
    const bool fastTurn = tank_->getType() == 1 && config != nullptr && config->turnMode;
    if (fastTurn) {
        if (steps >= 1 && steps <= kFastTurnMaxSteps) {
            // The unit is told now, while the queued frames still follow; the flag silences the
            // report at the queue's end, so one turn is not reported twice. Both fields are set
            // before the call so that a turn begun inside it keeps its own settings.
            reportTurn_ = false;
            speed_ = kFastTurnSpeed;
            tank_->onChassisRotateComplete();
            return;
        }
        // A fast turn leaves 0.05 in speed_, so a turn of no frame or of more than 5 takes the
        // unit's own speed again.
        speed_ = tank_->getProperty(PROP_ROTATION_SPEED) / 1000;
    }
    if (steps < 1) onRotateComplete();
}

void Chassis::onRotateComplete() {
    if (reportTurn_) tank_->onChassisRotateComplete();
}

void Chassis::dustStart() {
    const TankConfig* config = tank_->getConfig();
    Body* body = tank_->getBody();
    if (config == nullptr || body == nullptr) return;
    const float rotation = bullet::ellpiseIdToRotation(currentFrame_);
    // The dust sits opposite the heading: frame 4 gives 4 - 16 = -12, wrapped to 20.
    int rear = currentFrame_ - kDirectionFrames / 2;
    if (rear < 0) rear += kDirectionFrames;
    const engine::Point at = bullet::ellipseRotationToPos(
        config->smokeOffset.x, config->smokeOffset.y, bullet::ellpiseIdToRotation(rear));
    // Dust already showing at another angle is moved and plays on. In the other cases it is
    // stopped and started afresh.
    if (dust_ != nullptr && dust_->isVisible() && dust_->getRotation() != rotation) {
        dust_->setPosition(at);
        dust_->setRotation(rotation);
        return;
    }
    if (dust_ == nullptr) {
        dust_ = bullet::Effect::create(&config->dustEffect);
        if (dust_ == nullptr) return;
        // This hold keeps dust_ valid for dustStop and the destructor even after the body has
        // dropped its children.
        dust_->retain();
        body->addChild(dust_, -1);
    }
    dust_->stop();
    dust_->setPosition(at);
    dust_->setRotation(rotation);
    dust_->start(true);
    dust_->setVisible(true);
}

void Chassis::dustStop() {
    if (dust_ == nullptr) return;
    dust_->setVisible(false);
    dust_->stop();
}

// tickTrack unschedules itself once the unit is dead, so prints after a rebirth need a new call
// here.
void Chassis::trackInit(const engine::Point& last) {
    lastTrack_ = last;
    schedule(engine::handler(&Chassis::tickTrack), kTrackInterval);
}

void Chassis::tickTrack(float) {
    if (tank_->isDead()) {
        unschedule(engine::handler(&Chassis::tickTrack));
        return;
    }
    const engine::Point at = tank_->getPosition();
    if (std::hypot(at.x - lastTrack_.x, at.y - lastTrack_.y) > kTrackDistance) {
        // Set before the print is made, so the distance counts anew even when addTrack lays
        // nothing. From (100, 100), a unit at (106, 106) is about 8.5 away and prints; at (105,
        // 105), about 7.1, it does not.
        lastTrack_ = at;
        addTrack();
    }
}

void Chassis::addTrack() {
    BaseMap* map = tank_->getMap();
    engine::Node* layer = map ? map->getTrackLayer() : nullptr;
    if (layer == nullptr) return;
    const float x = bullet::ellpiseIdToRotation(currentFrame_);
    const char* name = "track.png";
    // Opposite headings share a picture: 45 and 225 take track2, 135 and 315 track3, 0 and 180
    // track1. Angles outside the bands, such as 90 and 270, keep track.png.
    if ((x > 280 && x < 350) || (x > 100 && x < 170))
        name = "track3.png";
    else if ((x > 10 && x < 80) || (x > 190 && x < 260))
        name = "track2.png";
    else if (x > 350 || x < 10 || (x > 170 && x < 190))
        name = "track1.png";
    engine::Sprite* track = engine::Sprite::createWithSpriteFrameName(name);
    if (track == nullptr) return;
    track->setPosition(tank_->getPosition());
    if (tank_->getConfig() != nullptr) track->setScale(tank_->getConfig()->trackScale);
    layer->addChild(track);
    track->runAction(TrackPrintLife::create(this, kTrackStay, kTrackFade));
}

void Chassis::clearTrack(engine::Node* track) {
    if (track != nullptr) track->removeFromParentAndCleanup(true);
}

// ---- Turret ----

Turret* Turret::create(_BaseTank* unit) { return initialisedFor(new Turret(), unit); }

bool Turret::init(_BaseTank* unit) {
    if (unit == nullptr) return false;
    // A unit without a turret gets a bare sprite with no frames. It never turns, but its reload
    // and fire work as usual.
    if (!unit->hasTurret() || unit->getConfig() == nullptr) {
        if (!engine::Sprite::init()) return false;
        tank_ = unit;
        return true;
    }
    return Component::init(unit, unit->getProperty(PROP_GUN_SPEED),
                           unit->getConfig()->turretImage.c_str());
}

void Turret::rotate(float angle) {
    if (tank_->hasTurret()) Component::rotate(angle);
}

// With no turret to turn, the report comes at once, as it does for a turn of no frame, so the unit
// still gets its answer.
void Turret::rotateTo(float angle) {
    if (tank_->hasTurret())
        Component::rotateTo(angle);
    else
        onRotateComplete();
}

void Turret::onRotateComplete() { tank_->onTurretRotateComplete(); }

bool Turret::fire(int i, int j) {
    if (reload_ > 0) return false;
    tank_->randSpecialSkill();
    // The reload starts before the confuse test, so a confused unit also waits although it
    // launches nothing here.
    reload_ = tank_->getProperty(PROP_ATK_SPEED);
    if (tank_->isConfuse()) return false;
    // An extra shot replaces the attack time with 0.2 seconds. Otherwise a random wait is added to
    // it: a draw of 15 adds 0.15 + 0.1 = 0.25 seconds.
    if (tank_->getMoreBullet() > 0)
        reload_ = kExtraShotReload;
    else
        reload_ += static_cast<float>(BattleRandom::below(30)) / 100 + 0.1f;
    tank_->fireMoreBullet();
    // The projectile itself joins with the projectiles.
    tank_->launchShot(i, j);
    return true;
}

void Turret::onUpdate(float dt) {
    Component::onUpdate(dt);
    if (reload_ <= 0) return;
    // The clamp lands on exactly 0, so the equality test below holds, and the early return above
    // keeps onFireComplete to once a reload.
    reload_ = std::max(reload_ - dt, 0.0f);
    if (reload_ == 0) onFireComplete();
}

void Turret::onFireComplete() { tank_->onTurretFireComplete(); }

}  // namespace battlefield::tank::component
