// The battle scene's camera and touch handling, and the marks units and
// commanders leave on the map: the shake, the miss sign, craters and the copy
// of a unit beside it.
#include <cmath>
#include <cstdlib>

#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/bullet/effect.h"
#include "battlefield/tank/base_tank.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/draw/sprite.h"
#include "engine/tiled/tile_map.h"
#include "utils/config/army_tables.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"

namespace battlefield {

namespace {

// The map point that the tiled map shows in the middle of the view sits this
// far from the tiled map's position (see setMapFocus).
constexpr float kFocusOriginX = 153, kFocusOriginY = 1588;
// Together with the origin above, a map point p asks for the position (1289 - p.x, 766 - p.y),
// before clamping.
constexpr float kFocusViewX = 1136, kFocusViewY = -822;
// Map units a focus move covers per second.
constexpr float kFocusSpeed = 4000;
// One round of the shake is eight moves of 0.015 s, or 0.12 s; four rounds last about half a
// second.
constexpr float kShakeStep = 0.015f;
constexpr float kShakeOffset = 5;
constexpr unsigned kShakeRepeats = 4;
// Rings searched for a free cell when no radius is given.
constexpr int kNearRings = 3;
// The random pick in miss draws an index from 0 to 4, so a unit's craterIds must hold at least
// this many entries. It is not the number of pictures craterFrame knows.
constexpr int kCraterKinds = 5;

// Types count from 1, so type 3 is "crater_mid.png". Type 0 or one above 6 gives null, which
// addCrater takes as no new crater.
const char* craterFrame(int type) {
    static const char* const kFrames[] = {"crater_little.png", "crater_small.png",
                                          "crater_mid.png",    "crater_big.png",
                                          "crater_huge.png",   "crater_huger.png"};
    return type >= 1 && type <= 6 ? kFrames[type - 1] : nullptr;
}

}  // namespace

// ---- touches ----

void _BattleMap::touchesBegan(const engine::TouchSet& touches) {
    // Two touches arriving in one set start neither a drag nor an aim; the pinch begins later, in
    // touchesMoved.
    if (touches.size() == 1) touchBegan(touches[0]);
}

void _BattleMap::touchesMoved(const engine::TouchSet& touches) {
    if (touches.size() == 1) {
        touchMoved(touches[0]);
        return;
    }
    if (touches.size() != 2) return;
    const float d = engine::Point::distance(touches[0]->getLocation(), touches[1]->getLocation());
    // Fingers this close together are ignored and leave the last recorded distance as it was.
    if (d <= 1) return;
    if (pinching_) {
        // The first two-finger move only records the distance.
        const float scale = getScale() + (d - lastPinch_) / 1000;
        // A thousand points of finger travel change the scale by 1, so spreading from 100 to 150
        // points adds 0.05. A result on or outside the limits is dropped, not clamped, while the
        // distance below is still recorded.
        if (scale > kMinScale && scale < kMaxScale) setScale(scale);
    } else {
        pinching_ = true;
    }
    lastPinch_ = d;
}

void _BattleMap::touchesEnded(const engine::TouchSet& touches) {
    // The first lift after a pinch is not passed on, so that lift cannot cast an aimed skill.
    // Clearing the flag makes the next pinch record a fresh distance instead of comparing with an
    // old one.
    if (!pinching_ && touches.size() == 1) touchEnded(touches[0]);
    pinching_ = false;
}

void _BattleMap::touchesCancelled(const engine::TouchSet& touches) {
    if (!pinching_ && touches.size() == 1) touchCancelled(touches[0]);
    pinching_ = false;
}

bool _BattleMap::touchBegan(engine::Touch* touch) {
    if (tiledMap_ == nullptr || touch == nullptr) return false;
    // Kept in the tiled map's space, so touchMoved measures how far the finger has slid over the
    // map and not over the screen.
    touchStart_ = tiledMap_->convertTouchToNodeSpace(touch);
    // Only the first touch of an aim makes the pointer jump to the finger. Later touches find
    // aiming_ set and move it by their deltas, from where it stands.
    if (skillArea_ != nullptr && !aiming_) {
        aiming_ = true;
        skillArea_->setPosition(touchStart_);
    }
    return true;
}

void _BattleMap::touchMoved(engine::Touch* touch) {
    if (tiledMap_ == nullptr || touch == nullptr) return;
    if (aiming_ && skillArea_ != nullptr) {
        // In the tutorial the pointer stays where the first touch put it, and the map does not
        // drag under it either.
        if (isGuideBattle()) return;
        // Screen points to map units: the map's size over the window's.
        const engine::Size window = engine::Director::instance()->getWinSize();
        const engine::Size content = tiledMap_->getContentSize();
        // On a window 994 units wide, a map 3976 wide moves the pointer four units for each unit
        // of finger travel, so a short swipe can cross the whole map.
        const engine::Point delta = touch->getDelta();
        engine::Point at =
            skillArea_->getPosition() + engine::Point{delta.x * (content.width / window.width),
                                                      delta.y * (content.height / window.height)};
        // The pointer must be placed before the call below: setMapFocus takes the point by
        // reference and overwrites it with the tiled map's new position.
        skillArea_->setPosition(at);
        setMapFocus(at, false);
        return;
    }
    const engine::Point at = tiledMap_->convertTouchToNodeSpace(touch);
    // The slop is a square: travel counts as a drag once either axis reaches the threshold. The
    // map then moves by the latest delta, so the travel spent inside the slop is not made up.
    if (std::abs(touchStart_.x - at.x) < kDragThreshold &&
        std::abs(touchStart_.y - at.y) < kDragThreshold)
        return;
    tiledMap_->setPosition(clampToView(tiledMap_->getPosition() + touch->getDelta()));
}

void _BattleMap::touchEnded(engine::Touch*) {
    // The tutorial keeps the aim until its own step ends it.
    if (isGuideBattle()) return;
    // The flag drops before the call, so the next touch on a new skill area places it afresh.
    if (aiming_ && skillArea_ != nullptr) {
        aiming_ = false;
        BattleGeneral::getInstance()->chooseSkillAreaEnd(skillArea_);
    }
}

void _BattleMap::touchCancelled(engine::Touch*) {
    if (aiming_ && skillArea_ != nullptr) {
        aiming_ = false;
        // Outside the tutorial a cancelled touch counts as a finished aim and casts. In the
        // tutorial it just drops the aim, and the next touch places the pointer again.
        if (!isGuideBattle()) BattleGeneral::getInstance()->chooseSkillAreaEnd(skillArea_);
    }
}

// ---- the view ----

_BattleMap::ViewBounds _BattleMap::getViewBounds() const {
    float x = dragBounds_.origin.x, y = dragBounds_.origin.y;
    float w = dragBounds_.size.width, h = dragBounds_.size.height;
    const float s = getScale();
    // With x = -1000 and w = 1000, a scale of 1.25 gives dw = 250 and the range -1125 to 125, half
    // the growth on each side. A scale of 0.75 gives dw = -250 and the range -750 to 0: below 1
    // the low edge moves and the high edge stays.
    if (s != 1) {
        const int dw = static_cast<int>(w * s - w);
        const int dh = static_cast<int>(h * s - h);
        if (s < 1) {
            x -= static_cast<float>(dw);
            y -= static_cast<float>(dh);
        } else {
            x -= static_cast<float>(dw / 2);
            y -= static_cast<float>(dh / 2);
        }
        w += static_cast<float>(dw);
        h += static_cast<float>(dh);
    }
    return {static_cast<int>(x), static_cast<int>(x + w), static_cast<int>(y),
            static_cast<int>(y + h)};
}

engine::Point _BattleMap::clampToView(const engine::Point& position) const {
    const ViewBounds b = getViewBounds();
    const auto clamp = [](float v, int low, int high) {
        const float lo = static_cast<float>(low), hi = static_cast<float>(high);
        return v < lo ? lo : (v > hi ? hi : v);
    };
    return {clamp(position.x, b.minX, b.maxX), clamp(position.y, b.minY, b.maxY)};
}

// p goes in as a map point and comes out as the clamped position for the tiled map, even when
// there is no map to move. The point (1000, 1000) asks for (289, -234) before clamping.
void _BattleMap::setMapFocus(engine::Point& p, bool animate) {
    p = p - engine::Point{kFocusOriginX, kFocusOriginY};
    p.x = kFocusViewX - p.x;
    p.y = kFocusViewY - p.y;
    p = clampToView(p);
    if (tiledMap_ == nullptr) return;
    if (!animate) {
        tiledMap_->setPosition(p);
        return;
    }
    // A focus move still running would pull the map towards its old goal, so it goes first. The
    // time follows the distance: 2000 units take half a second.
    tiledMap_->stopActionByTag(kFocusTag);
    const float seconds = engine::Point::distance(tiledMap_->getPosition(), p) / kFocusSpeed;
    engine::Action* move = engine::MoveTo::create(seconds, p);
    move->setTag(kFocusTag);
    tiledMap_->runAction(move);
}

void _BattleMap::setMapFocus(int i, int j, bool animate) {
    MapNode* cell = getNode(i, j);
    // A cell off the grid turns the view towards the map's origin, as far as the clamp lets it.
    engine::Point p = cell ? cell->getNodePosition() : engine::Point::Zero;
    setMapFocus(p, animate);
}

void _BattleMap::shack() {
    stopActionByTag(kShakeTag);
    const float k = kShakeOffset;
    const engine::Point steps[] = {{k, 0}, {-k, 0}, {0, k}, {0, -k}};
    std::vector<engine::Action*> moves;
    // Each pair of steps cancels itself (5 right, 5 left, 5 up, 5 down), and so do the reversed
    // ones below, so a full round nets zero and the repeats do not drift.
    for (const engine::Point& step : steps)
        moves.push_back(engine::MoveBy::create(kShakeStep, step));
    for (const engine::Point& step : steps)
        moves.push_back(engine::MoveBy::create(kShakeStep, engine::Point{-step.x, -step.y}));
    engine::Action* shake = engine::Repeat::create(engine::Sequence::create(moves), kShakeRepeats);
    shake->setTag(kShakeTag);
    // The action runs on the scene and not on the tiled map, so it does not fight a drag or a
    // focus move over the map's position.
    runAction(shake);
}

// ---- marks on the map ----

void _BattleMap::miss(tank::_BaseTank* shooter, engine::Node* shot) {
    if (shot == nullptr) return;
    EffectData data;
    data.id = missEffect_;
    const engine::Point at = shot->getPosition();
    bullet::Effect* sign = addEffect(data, at);
    // Without a sign there is no crater either.
    if (sign == nullptr) return;
    sign->bind(this, engine::handler(&_BattleMap::effectCallBack));
    sign->setPosition(at);
    sign->start(false);

    const TankConfig* config = shooter ? shooter->getConfig() : nullptr;
    if (config == nullptr) return;
    // The draw below repeats until it hits an id other than 0, so a list of zeros has to be turned
    // away here or the loop would not end. With ids 0, 3, 0, 0, 5 the types 3 and 5 are equally
    // likely.
    bool any = false;
    for (int id : config->craterIds) any = any || id != 0;
    if (!any) return;
    int type = 0;
    while (type == 0)
        type = config->craterIds[static_cast<size_t>(BattleRandom::below(kCraterKinds))];
    addCrater(type, at);
}

void _BattleMap::addCrater(int type, const engine::Point& point) {
    if (craterLayer_ == nullptr) return;
    MapNode* cell = nodeFromPoint(point);
    if (cell == nullptr) return;
    // A cell keeps one crater. The old one loses its pending delay and fade, fades out at its own
    // pace and is removed by removeCrater; the cell forgets it at once, so nothing reaches it
    // through the cell meanwhile.
    if (engine::Sprite* old = cell->crater) {
        old->stopAllActions();
        old->runAction(engine::Sequence::create(
            engine::FadeTo::create(kCraterReplacedFade, 0),
            engine::CallFuncN::create(this, engine::handler(&_BattleMap::removeCrater))));
        cell->crater = nullptr;
    }
    const char* frame = craterFrame(type);
    if (frame == nullptr) return;
    engine::Sprite* crater = engine::Sprite::createWithSpriteFrameName(frame);
    if (crater == nullptr) return;
    crater->setPosition(point);
    craterLayer_->addChild(crater);
    cell->crater = crater;
    // The faded crater stays until another replaces it on its cell.
    crater->runAction(engine::Sequence::create(engine::DelayTime::create(kCraterShow),
                                               engine::FadeOut::create(kCraterFade)));
}

void _BattleMap::removeCrater(engine::Node* crater) {
    if (crater != nullptr) crater->removeFromParentAndCleanup(true);
}

// Returns grid indices (row * columns_ + column) that getNode(unsigned) accepts. With radius 0 it
// widens from 1 to kNearRings and stops at the first size that has a free cell; a given radius is
// tried alone. The result is empty when nothing is free.
std::vector<int> _BattleMap::getNearNode(int i, int j, int radius) {
    std::vector<int> found;
    const int first = radius == 0 ? 1 : radius;
    const int last = radius == 0 ? kNearRings : radius;
    for (int r = first; r <= last && found.empty(); ++r) {
        // The whole square is scanned, not just its rim: 9 cells for r = 1, 25 for r = 2. Cells
        // off the grid come back null from cellAt and are skipped.
        for (int x = i - r; x <= i + r; ++x) {
            for (int y = j - r; y <= j + r; ++y) {
                const MapNode* cell = cellAt(x, y);
                if (cell != nullptr && cell->unit == nullptr && !cell->blocked)
                    found.push_back(y * columns_ + x);
            }
        }
    }
    return found;
}

void _BattleMap::addConfuseTank(tank::_BaseTank* unit, int confuse, EffectData& data) {
    if (unit == nullptr || unit->getNode() == nullptr) return;
    const std::vector<int> near = getNearNode(unit->getNode()->i, unit->getNode()->j, 0);
    if (near.empty()) return;
    const size_t pick = static_cast<size_t>(BattleRandom::below(static_cast<long>(near.size())));
    MapNode* cell = getNode(static_cast<unsigned>(near[pick]));
    // The effect is decoration: when it cannot be made, the copy is still placed.
    if (bullet::Effect* effect =
            addEffect(data, cell->getNodePosition() + engine::Point{data.x, data.y})) {
        effect->bind(this, engine::handler(&_BattleMap::onEffectCallback));
        effect->setAnchorPoint({0.5f, 0.5f});
        effect->start(false);
    }
    TankData* record = nullptr;
    // The new record is made from the unit's own data, so the id and level arguments are left at
    // 0. The unit joins the original's team and carries the confuse value.
    addTankData(unit->getTeam(), unit->getTankData(), &record, 0, 0);
    if (record != nullptr) addTank(unit->getTeam(), record, cell->i, cell->j, 0, confuse, true);
}

void _BattleMap::effectCallBack(engine::Node* effect) {
    removeEffect(static_cast<bullet::Effect*>(effect));
}

void _BattleMap::onEffectCallback(engine::Node* effect) {
    if (effect != nullptr) effect->removeFromParentAndCleanup(true);
}

}  // namespace battlefield
