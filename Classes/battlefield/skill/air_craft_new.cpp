/*
 * Plans the whole strike up front: createPlan gives each plane and bomb a timed chain of engine
 * actions and derives from them the first landing, the time per column and the total length.
 * onUpdate then only counts these times down. Bombs are for show, with explosion, sound and crater
 * on landing, while the damage comes from startDamageByStep. Rows must be planned in order from
 * the first, since the delay of odd rows uses an interval measured on an earlier row.
 */
#include "battlefield/skill/air_craft_new.h"

#include <algorithm>
#include <cstdlib>

#include "assert/sound_engine.h"
#include "battlefield/battle_map.h"
#include "engine/base/log.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "utils/config/cells.h"
#include "utils/config/unit_tables.h"

namespace battlefield::skill {

namespace {

constexpr float kSqrt2 = 1.41421356f;

}  // namespace

_AirCraftNew::_AirCraftNew(BaseMap* map, MapNode* target, int, GeneralSet* general,
                           engine::Node* pointer)
    : AirStrike(map, target, general, pointer) {
    if (bullet_ == nullptr || map_ == nullptr) return;
    const SkillConfig* skill = general_->skill;
    x0_ = general_->targetX;
    y0_ = general_->targetY;
    // The bounds are inclusive: targetX 5 with a width of 4 covers columns 5 to 8. A width or
    // height below 1 counts as 1.
    x1_ = x0_ + std::max(1, skill->area.x) - 1;
    y1_ = y0_ + std::max(1, skill->area.y) - 1;
}

_AirCraftNew::~_AirCraftNew() { clearAll(); }

void _AirCraftNew::start() {
    // The value -1 marks a time as not measured yet. If no plane is made, timeLeft_ stays negative
    // and the first unpaused update finishes the strike.
    firstWait_ = interval_ = timeLeft_ = -1;
    if (map_ == nullptr) return;
    if (bullet_ != nullptr)
        for (int k = 0; k <= y1_ - y0_; ++k) createPlan(k);
    begin(kStep);
}

MapNode* _AirCraftNew::getPlanDestNode(int row) {
    // Odd rows begin one column further right, which staggers the bombs: from column 5, row 0
    // bombs 5, 7 and so on, row 1 bombs 6, 8 and so on.
    return map_ ? map_->getNode(x0_ + row % 2, y0_ + row) : nullptr;
}

void _AirCraftNew::createPlan(int k) {
    MapNode* cell = getPlanDestNode(k);
    if (cell == nullptr || map_->getPlaneLayer() == nullptr) return;
    const float planeSpeed = general_->skill->value6 / 2;
    if (planeSpeed <= 0) return;
    const engine::Point s = planeStart(cell);
    // Dividing by the square root of two on both axes makes the diagonal exactly pathLength_ long.
    const engine::Point e = s + engine::Point{pathLength_ / kSqrt2, -pathLength_ / kSqrt2};

    engine::Node* plane = addPlane(s);
    // Speeds are points per tick, so distance / speed is a number of ticks and kStep turns it into
    // seconds: 3000 points at 10 per tick take 300 ticks, or 4.8 s.
    const float flight = engine::Point::distance(s, e) / planeSpeed * kStep;
    const float delay = (k % 2 == 1 && interval_ >= 0) ? interval_ : 0;
    plane->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                              engine::MoveTo::create(flight, e)));
    // The slowest plane sets the length of the strike, with one tick to spare.
    if (flight + delay + kStep > timeLeft_) timeLeft_ = flight + delay + kStep;

    const float bombSpeed = bullet_->speed / 2;
    int made = 0;
    for (int c = cell->i; c <= x1_; c += 2) {
        MapNode* under = map_->getNode(c, cell->j);
        if (under == nullptr) continue;
        engine::ImageView* bomb = addBomb(under, k, s);
        if (bomb == nullptr) continue;
        // The bomb rides along its plane's line unseen and fades in when it is let go.
        bomb->setOpacity(0);

        const engine::Point at = under->getNodePosition();
        // The release point lies 200 points left of the cell and on the plane's line, where y
        // drops as much as x grows. From s = (0, 1000) to a cell at (500, 300) it is (300, 700).
        const engine::Point release{at.x - 200, s.y - (at.x - 200 - s.x)};
        const float tRelease = engine::Point::distance(release, s) / planeSpeed * kStep;
        const float tFall =
            bombSpeed > 0 ? engine::Point::distance(at, release) / bombSpeed * kStep : 0;
        engine::log("bombMoveTime = %.2f", tFall);
        bomb->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay), engine::MoveTo::create(tRelease, release),
            engine::Spawn::create(engine::FadeIn::create(0.01f), engine::MoveTo::create(tFall, at)),
            engine::CallFuncN::create(this, engine::handler(&_AirCraftNew::onBombMoveEnd))));

        const float landing = tRelease + tFall;
        if (firstWait_ < 0 || firstWait_ > landing) firstWait_ = landing;
        if (interval_ < 0) {
            if (made < 2)
                landing_[made] = landing;
            else if (made == 2)
                interval_ = (landing_[1] - landing_[0]) / 2;
        }
        ++made;
    }
}

void _AirCraftNew::onBombMoveEnd(engine::Node* bomb) {
    if (bomb == nullptr) return;
    MapNode* cell = takeBomb(bomb);
    if (cell == nullptr || bullet_ == nullptr || map_ == nullptr) return;
    const engine::Point at = cell->getNodePosition();
    explodeAt(at);
    if (bullet_->explosionSound0 > 0)
        assert::SoundEngine::getInstance()->play(bullet_->explosionSound0);
    map_->addCrater(bullet_->craterKind, at);
    if (bullet_->shakeMap) map_->shack();
}

void _AirCraftNew::effectCallBack(engine::Node* effect) {
    if (effect != nullptr) effect->removeFromParentAndCleanup(true);
}

void _AirCraftNew::onUpdate(float dt) {
    if (general_ == nullptr || general_->skill == nullptr || bullet_ == nullptr) {
        finish();
        return;
    }
    if (map_->isPause()) return;
    // The remaining time is checked ahead of the sweep, so its end closes the strike whatever
    // column the sweep has reached.
    timeLeft_ -= dt;
    if (timeLeft_ <= 0) {
        finish();
        return;
    }
    if (!stepping_) {
        firstWait_ -= dt;
        if (firstWait_ <= 0) {
            stepping_ = true;
            timer_ = 0;
            startDamageByStep();
        }
        // Returning here keeps the first column and the next one from being hit in the same tick.
        return;
    }
    // Once the sweep is over only the pointer goes; the strike itself lives on until timeLeft_
    // runs out.
    if (x0_ + step_ > x1_) {
        removePointer();
        return;
    }
    timer_ += dt;
    // Without a measured interval the sweep takes one column per tick.
    if (interval_ < 0) {
        startDamageByStep();
    } else if (timer_ >= interval_) {
        // Subtracting keeps the remainder, so the sweep does not drift: with an interval of 0.1 s,
        // a timer at 0.112 s carries 0.012 s over.
        timer_ -= interval_;
        startDamageByStep();
    }
}

void _AirCraftNew::startDamageByStep() {
    const int column = x0_ + step_;
    if (column > x1_) {
        removePointer();
        return;
    }
    // Rows outside the map yield no cell and are passed over, but the column still counts as done.
    for (int row = y0_; row <= y1_; ++row)
        if (MapNode* cell = map_->getNode(column, row))
            DamageManager::dealDamage(map_, cell, nullptr, need_);
    ++step_;
}

}  // namespace battlefield::skill
