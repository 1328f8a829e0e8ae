/*
 * Flies its planes by hand from onUpdate while the bombs fall as engine actions, so two clocks run
 * side by side. start fills flights_ and schedules the update; the update moves the flights,
 * releases the bombs once and counts down queued explosions. Each landing comes back through
 * onBombMoveEnd, which deals the damage at once and puts its explosions in pending_. released_,
 * out_, bombs_ and pending_ together tell when the strike may finish.
 */
#include "battlefield/skill/air_craft.h"

#include <algorithm>
#include <cstdlib>

#include "assert/sound_engine.h"
#include "battlefield/battle_map.h"
#include "battlefield/battle_random.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "utils/config/cells.h"
#include "utils/config/unit_tables.h"

namespace battlefield::skill {

namespace {

// A step of (v, -v) covers this many times v.
constexpr float kDiagonal = 1.414f;

}  // namespace

_AirCraft::_AirCraft(BaseMap* map, MapNode* target, int, GeneralSet* general, engine::Node* pointer)
    : AirStrike(map, target, general, pointer) {
    // A non-null bullet_ implies that general_ and its skill are set, because the base constructor
    // reads it through them.
    if (bullet_ != nullptr && map_ != nullptr) speed_ = general_->skill->value6;
}

_AirCraft::~_AirCraft() { clearAll(); }

MapNode* _AirCraft::getPlanDestNode(int k) {
    if (map_ == nullptr || target_ == nullptr || general_ == nullptr || general_->skill == nullptr)
        return nullptr;
    // With a = 3 and the target at (10, 10) the cells run (7, 7), (10, 10), (7, 13), (7, 10), (13,
    // 10), (12, 7), (12, 13); start asks for the first three.
    const int a = std::max(1, general_->skill->area.x);
    const int i = target_->i, j = target_->j;
    // clang-format off
    const int pattern[7][2] = {{i - a, j - a}, {i, j}, {i - a, j + a}, {i - a, j},
                               {i + a, j}, {i + a / 2 + 1, j - a}, {i + a / 2 + 1, j + a}};
    // clang-format on
    if (k >= 0 && k < 7) return map_->getNode(pattern[k][0], pattern[k][1]);
    return map_->getNode(i, j);
}

void _AirCraft::start() {
    if (map_ == nullptr) return;
    if (general_ != nullptr && general_->skill != nullptr) {
        assert::SoundEngine* sound = assert::SoundEngine::getInstance();
        if (general_->skill->aimSound > 0) sound->play(general_->skill->aimSound);
        if (general_->skill->castSound > 0) sound->play(general_->skill->castSound, true);
    }
    // A plane that does not move would never leave.
    if (bullet_ != nullptr && speed_ > 0) {
        const int a = std::max(1, general_->skill->area.x);
        for (int k = 0; k < a; ++k) {
            MapNode* cell = getPlanDestNode(k);
            // A cell off the map costs its plane but does not renumber the rest, so later planes
            // keep their own k and with it their fall time.
            if (cell == nullptr) continue;
            const engine::Point at = planeStart(cell);
            if (engine::Node* plane = addPlane(at)) flights_.push_back({plane, cell, k, at});
        }
    }
    // With no plane in the air the strike counts as out from the start, so the first unpaused
    // update can end it.
    out_ = flights_.empty();
    begin(kStep);
}

void _AirCraft::onUpdate(float dt) {
    if (general_ == nullptr || general_->skill == nullptr || bullet_ == nullptr) {
        finish();
        return;
    }
    if (map_->isPause()) return;
    if (!out_) {
        for (Flight& f : flights_) {
            // The move is a fixed amount per call and ignores dt: a speed of 10 shifts a plane by
            // (10, -10) and adds 14.14 to flown_.
            f.at = f.at + engine::Point{speed_, -speed_};
            f.plane->setPosition(f.at);
        }
        flown_ += speed_ * kDiagonal;
    }
    clock_ += dt;
    if (!released_ && clock_ >= kReleaseTime) releaseBombs();
    if (!out_ && flown_ > pathLength_) planesOut();

    for (size_t n = 0; n < pending_.size();) {
        pending_[n].wait -= dt;
        // After an erase the next entry slides into place n, so n advances only past entries that
        // are still waiting.
        if (pending_[n].wait > 0) {
            ++n;
            continue;
        }
        const engine::Point at = pending_[n].at;
        pending_.erase(pending_.begin() + static_cast<long>(n));
        explodeAt(at);
        ++explosions_;
    }
    // Waiting for released_ matters when fast planes leave before the release time: bombs_ and
    // pending_ are empty then too. finish stays last because it may drop the final reference to
    // this strike.
    if (out_ && (released_ || flights_.empty()) && bombs_->count() == 0 && pending_.empty())
        finish();
}

void _AirCraft::releaseBombs() {
    released_ = true;
    for (const Flight& f : flights_) {
        engine::ImageView* bomb = addBomb(f.cell, f.k, f.at);
        if (bomb == nullptr) continue;
        const float fall = kFallTime + kFallTimeStep * static_cast<float>(f.k);
        bomb->runAction(engine::Sequence::create(
            engine::MoveTo::create(fall, f.cell->getNodePosition()),
            engine::CallFuncN::create(this, engine::handler(&_AirCraft::onBombMoveEnd))));
    }
}

void _AirCraft::planesOut() {
    out_ = true;
    // Bombs still to drop fall from where their planes left.
    for (Flight& f : flights_) {
        // The raw plane pointers are cleared before planes_ lets go of the nodes, and out_ keeps
        // onUpdate from moving them again.
        if (engine::Node* prop = f.plane->getChildByTag(kPropellerTag)) prop->stopAllActions();
        f.plane->removeFromParentAndCleanup(true);
        f.plane = nullptr;
    }
    planes_->removeAllObjects();
}

void _AirCraft::onBombMoveEnd(engine::Node* bomb) {
    if (bomb == nullptr) return;
    MapNode* cell = takeBomb(bomb);
    if (cell == nullptr || map_ == nullptr) return;
    DamageManager::dealDamage(map_, cell, nullptr, need_);
    for (int n = 0; n < kExplosionsPerBomb; ++n)
        pending_.push_back(
            {cell->getNodePosition(),
             static_cast<float>(BattleRandom::below(kExplosionSpreadCentiseconds)) / 100});
}

void _AirCraft::clearAll() {
    // The flights hold bare pointers to planes that the base call removes, so they are dropped
    // first.
    pending_.clear();
    flights_.clear();
    AirStrike::clearAll();
}

}  // namespace battlefield::skill
