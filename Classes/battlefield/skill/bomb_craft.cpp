/*
 * Fires a series of shells, each of which damages the whole aimed area, while its explosion and
 * crater appear at one chosen cell. A timer node drives the series: start gives it the first
 * delay, and startBomb fires a shell and sets the delay for the next. Each explosion reports back
 * to effectCallBack, and endTest finishes the strike when all shells are fired and no explosion is
 * left. fired_ and effects_ carry that state between the callbacks.
 */
#include "battlefield/skill/bomb_craft.h"

#include <cstdlib>

#include "assert/sound_engine.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/bullet/effect.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "utils/config/cells.h"
#include "utils/config/unit_tables.h"

namespace battlefield::skill {

namespace {

constexpr const char* kWatchedEvents[] = {BaseMap::BATTLE_PAUSE, BaseMap::BATTLE_START,
                                          BaseMap::BATTLE_PLAY, BaseMap::BATTLE_STOP};

}  // namespace

// The target cell and the side are not used; the area comes from general_. If the bullet or the
// battle map is missing, the strike keeps no cells and no timer, and startBomb then finishes it.
_BombCraft::_BombCraft(BaseMap* map, MapNode*, int, GeneralSet* general, engine::Node* pointer)
    : map_(dynamic_cast<_BattleMap*>(map)),
      pointer_(pointer),
      general_(general),
      effects_(engine::Array::create()) {
    const SkillConfig* skill = general_ ? general_->skill : nullptr;
    bullet_ = skill ? skill->bullet : nullptr;
    if (bullet_ == nullptr || map_ == nullptr) return;
    shellCount_ = bullet_->value3;
    DamageManager::prepare(general_, need_);
    const int w = std::max(1, skill->area.x), h = std::max(1, skill->area.y);
    for (int i = general_->targetX; i < general_->targetX + w; ++i)
        for (int j = general_->targetY; j < general_->targetY + h; ++j)
            if (MapNode* cell = map_->getNode(i, j)) cells_.push_back(cell);
    if (engine::Node* layer = map_->getPlaneLayer()) {
        // This node is there to run the delays between shells as actions, so pausing it holds back
        // the next shell.
        if (engine::ImageView* timer = engine::ImageView::create("ui/common/point.png")) {
            layer->addChild(timer);
            timer_.reset(timer);
        }
    }
}

_BombCraft::~_BombCraft() { clearAll(); }

void _BombCraft::start() {
    current_ = nullptr;
    fired_ = 0;
    if (map_ == nullptr) return;
    map_->addBombCraft(this);
    for (const char* name : kWatchedEvents)
        map_->addEventListener(name, this, engine::handler(&_BombCraft::onBattlePause));
    listening_ = true;
    // Without a timer no shell can be scheduled; startBomb sees the same lack and goes straight to
    // finish.
    if (!timer_) {
        startBomb();
        return;
    }
    timer_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kFirstShell),
        engine::CallFunc::create(this, engine::handler(&_BombCraft::startBomb))));
}

MapNode* _BombCraft::getBombDestNode() {
    // A single shell lands where the pointer is at the moment of firing, while a series picks
    // cells from the area.
    if (shellCount_ == 1) {
        current_ = pointer_ ? map_->nodeFromPoint(pointer_->getPosition()) : nullptr;
        return current_;
    }
    if (cells_.empty()) return nullptr;
    // A lone cell has to be returned here, since the loop below looks for a different one and
    // would never end.
    if (cells_.size() == 1) return current_ = cells_.front();
    MapNode* next = current_;
    // Redraws until the cell differs from the last one, so two shells running do not share a cell.
    // Before the first shell current_ is null, so the loop draws at least once.
    while (next == current_)
        next = cells_[static_cast<size_t>(BattleRandom::below(static_cast<long>(cells_.size())))];
    return current_ = next;
}

void _BombCraft::startBomb() {
    if (!timer_ || bullet_ == nullptr || map_ == nullptr) {
        finish();
        return;
    }
    // A count of zero ends the strike here before any shell is fired.
    if (fired_ >= shellCount_) {
        finish();
        return;
    }
    // The shell is counted before its effect exists, because endTest compares fired_ with the
    // total and may run from this very call.
    ++fired_;
    MapNode* cell = getBombDestNode();
    const std::vector<int>& ids = bullet_->explosionEffects;
    // A shell with no cell or no effect to show ends the whole series instead of being skipped.
    if (ids.empty() || cell == nullptr) {
        finish();
        return;
    }
    // endTest may finish the strike below, and this hold keeps the object alive until the method
    // returns.
    engine::Retained<_BombCraft> hold(this);
    if (bullet_->explosionSound0 > 0)
        assert::SoundEngine::getInstance()->play(bullet_->explosionSound0);
    startDamageByStep();
    EffectData data;
    data.id = ids[static_cast<size_t>(BattleRandom::below(static_cast<long>(ids.size())))];
    const float dx = static_cast<float>(BattleRandom::below(100) - 50);
    const float dy = static_cast<float>(BattleRandom::below(100) - 50);
    const engine::Point at = cell->getNodePosition();
    map_->addCrater(bullet_->craterKind, at);
    if (bullet_->shakeMap) map_->shack();
    // The last shell sets no further delay; from then on the end depends on the explosions alone.
    // With three shells this runs after the first and the second.
    if (fired_ < shellCount_)
        timer_->runAction(engine::Sequence::create(
            engine::DelayTime::create(kShellInterval),
            engine::CallFunc::create(this, engine::handler(&_BombCraft::startBomb))));
    if (bullet::Effect* effect = map_->addEffect(data, at + engine::Point{dx, dy})) {
        effect->bind(this, engine::handler(&_BombCraft::effectCallBack));
        effect->setAnchorPoint({0.5f, 0.5f});
        // The effect is recorded before it starts, so that its callback finds it in effects_.
        effects_->addObject(effect);
        effect->start(false);
    } else {
        // Without an effect no callback will come, so the end is tested here; otherwise a last
        // shell of this kind would leave the strike waiting.
        endTest();
    }
}

void _BombCraft::startDamageByStep() {
    // The damage does not depend on the cell chosen for the explosion: three shells over four
    // cells make twelve calls.
    for (MapNode* cell : cells_) DamageManager::dealDamage(map_, cell, nullptr, need_);
}

void _BombCraft::effectCallBack(engine::Node* effect) {
    auto* fx = static_cast<bullet::Effect*>(effect);
    if (fx == nullptr || map_ == nullptr) return;
    engine::Retained<_BombCraft> hold(this);
    // An effect that is no longer listed is not removed a second time, but the end is tested all
    // the same.
    if (effects_->containsObject(fx)) {
        map_->removeEffect(fx);
        effects_->removeObject(fx);
    }
    endTest();
}

void _BombCraft::endTest() {
    // Both conditions are needed: effects_ can be empty between two shells while more are still to
    // come.
    if (effects_->count() == 0 && fired_ >= shellCount_) finish();
}

void _BombCraft::testTargetCallBack(engine::Node* node) {
    if (node == nullptr) return;
    node->removeAllChildrenWithCleanup(true);
    node->removeFromParentAndCleanup(true);
}

void _BombCraft::finish() {
    // The scene may hold the last reference, so the strike keeps itself alive while it clears and
    // then signs off.
    engine::Retained<_BombCraft> hold(this);
    clearAll();
    if (map_ != nullptr) map_->removeBombCraft(this);
}

void _BombCraft::clearAll() {
    engine::Retained<engine::Node> pointer = pointer_;
    pointer_.reset();
    // The buff needs both the pointer and general_, so it is added before either is given up.
    // pointer_ is already empty on a second call, which keeps the buff from being added twice.
    if (pointer && general_ != nullptr && general_->skill != nullptr &&
        general_->skill->auxValue > 0)
        if (BattleGeneral* generals = BattleGeneral::existingInstance())
            generals->addAreaBuff(general_, pointer.get());
    removeSkillPointer(pointer.get());
    if (listening_ && map_ != nullptr)
        for (const char* name : kWatchedEvents) map_->removeEventListener(name, this);
    listening_ = false;
    if (timer_) {
        // Stopping the actions drops a shell that is still waiting on its delay.
        timer_->stopAllActions();
        timer_->removeFromParentAndCleanup(true);
        timer_.reset();
    }
    if (general_ != nullptr && general_->skill != nullptr) {
        assert::SoundEngine* sound = assert::SoundEngine::getInstance();
        if (general_->skill->castSound > 0) sound->stop(general_->skill->castSound);
        if (general_->skill->aimSound > 0) sound->stop(general_->skill->aimSound);
    }
    general_ = nullptr;
    // Explosions still playing report to this object, so they are stopped and taken off the map
    // with it.
    for (engine::EngineObject* o : effects_->snapshot()) {
        auto* fx = static_cast<bullet::Effect*>(o);
        fx->stop();
        if (map_ != nullptr) map_->removeEffect(fx);
    }
    effects_->removeAllObjects();
}

void _BombCraft::onBattlePause(engine::EngineObject*) {
    // Only the timer is held or released here; explosions already playing are not touched. After
    // clearAll there is no timer, and the event is ignored.
    if (!timer_ || map_ == nullptr) return;
    if (map_->isPause())
        timer_->pauseSchedulerAndActions();
    else
        timer_->resumeSchedulerAndActions();
}

}  // namespace battlefield::skill
