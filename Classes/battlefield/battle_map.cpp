// The battle scene's life: start, frame, pause, end and reset.
#include "battlefield/battle_map.h"

#include "assert/sound_engine.h"
#include "battlefield/battle_general.h"
#include "battlefield/buff/buff_manager.h"
#include "battlefield/build/build_manager.h"
#include "battlefield/bullet/bullet_factory.h"
#include "battlefield/bullet/effect_cache.h"
#include "battlefield/damage_manager.h"
#include "battlefield/skill/air_strike.h"
#include "battlefield/skill/bomb_craft.h"
#include "battlefield/tank/base_tank.h"
#include "engine/assets/files.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/tiled/tile_map.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace battlefield {

namespace {

// The cast gives null for a null object or any other kind of object, so only a window carrying the
// dialogue's tag passes.
bool isStoryDialogue(engine::EngineObject* object) {
    auto* window = dynamic_cast<ui::window::Private::BaseWindow*>(object);
    return window != nullptr && window->getTag() == ui::toInt(ui::WindowId::DuiHua);
}

}  // namespace

// The five arrays exist from construction on, so getTanks, the strike registries and clearStrikes
// need no null test, even before the first battle.
_BattleMap::_BattleMap()
    : tanks_(engine::Array::create()),
      blueTanks_(engine::Array::create()),
      redTanks_(engine::Array::create()),
      planes_(engine::Array::create()),
      bombCrafts_(engine::Array::create()) {}

_BattleMap::~_BattleMap() = default;

_BattleMap* _BattleMap::create() { return engine::initialized(new _BattleMap()); }

bool _BattleMap::init() {
    if (!engine::Node::init()) return false;
    setContentSize({1280, 720});
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool _BattleMap::runWithMap(int battleType, int gameId, const BattlePlan* plan) {
    // Clearing first lets the same scene start again: units, strikes, cells and map of an earlier
    // battle go before new ones are made.
    reset();
    // reset leaves these two flags alone, and stop leaves paused_ true; without setting them here
    // a second battle would never step a frame.
    needResearch_ = false;
    paused_ = false;

    battleType_ = battleType;
    gameConfig_ = utils::ConfigManager::getInstance()->getGameCfg(gameId);

    assert::SoundEngine* sound = assert::SoundEngine::getInstance();
    if (isPveBattle()) {
        // A missing row is tolerated here because the check that ends the start comes only after
        // the plan is settled.
        if (gameConfig_ != nullptr) sound->playBackgroundMusic(gameConfig_->music);
    } else {
        sound->playBackgroundMusicByFunctionId(kBattleMusicFunction);
    }

    // getGuidePlan gives null when initGuidePlan built nothing, so plan can still be null below
    // this block.
    if (plan == nullptr) {
        initGuidePlan();
        plan = getGuidePlan();
        if (isGuideBattle()) getSource().guideBattleStarted();
    }
    plan_ = plan;

    // Without a game row there is no map to fight on.
    if (gameConfig_ == nullptr) {
        engine::log("battle: no game configuration %d", gameId);
        return false;
    }
    const std::string file = gameConfig_->mapFile;
    if (!engine::Files::isResourceName(file)) {
        engine::log("battle: map file name \"%s\" leaves the resource folders", file.c_str());
        return false;
    }
    if (!initMap(this, file)) {
        engine::log("battle: map %s does not load", file.c_str());
        return false;
    }
    // A battle on it would never end: units off the grid or on no layer.
    if (const std::string unfit = checkTiledMap(*tiledMap_); !unfit.empty()) {
        engine::log("battle: map %s cannot carry a battle: %s", file.c_str(), unfit.c_str());
        // By now the map is loaded and attached, so this failure has to take it down again; file
        // is a local copy and outlives the row pointer that reset clears.
        reset();
        return false;
    }
    tiledMap_->setPosition(kMapStartX, kMapStartY);

    // Each step may fail alone; the battle starts without what it lacks.
    initBackgrounds();
    initLayers();
    initNodes();
    // A static empty list gives both branches of the choice the same type, so the plan's tank sets
    // are passed by reference and not copied.
    static const std::vector<PlanTank> kNoTanks;
    initTanks(plan != nullptr ? plan->tankSets : kNoTanks);
    buff::BuffManager::getInstance()->initialize(this);
    bullet::BulletFactory::getInstance()->initialize();
    build::BuildManager::getInstance()->initialize(this);
    DamageManager::loadSettings();
    missEffect_ = utils::ConfigManager::getInstance()->getInteger("BulletMissEffect");
    // The result is dropped: the lookup is made now so that the effect is resolved before the
    // first miss. A setting of 0 or less means no lookup.
    if (missEffect_ > 0) bullet::EffectCache::getInstance()->find(missEffect_);
    for (engine::EngineObject* o : tanks_->snapshot()) static_cast<tank::_BaseTank*>(o)->go();
    if (plan_ != nullptr) BattleGeneral::getInstance()->bind(this);

    // Scheduled only once units, managers and settings are in place, so no frame meets a
    // half-built battle; every failed start returns before this.
    schedule(engine::handler(&_BattleMap::onUpdate));
    postNotification(BATTLE_START, this);
    // Set after the event, so listeners of BATTLE_START still see the scene at its earlier scale.
    setScale(kStartScale);
    return true;
}

void _BattleMap::onUpdate(float dt) {
    if (paused_) return;
    bullet::BulletFactory::getInstance()->onUpdate(dt);
    buff::BuffManager::getInstance()->tickTerrarinBuff(dt);
    // The sides' sizes now, less the dead met in the walk.
    int alive[3] = {0, static_cast<int>(blueTanks_->count()), static_cast<int>(redTanks_->count())};
    // The flag is taken and cleared before the walk, so a request raised by a unit during its step
    // is kept for the next frame.
    const bool research = needResearch_;
    needResearch_ = false;
    // The dead stay in the arrays, so each frame counts down afresh: with 3 blue units of which 2
    // are dead after their steps, alive[1] goes from 3 to 1 and the battle goes on.
    stepUnits(dt, research, alive);
    const int own = alive[1];
    const int enemy = alive[2];
    // A side that never had a unit also ends here: without any team 1 unit the first frame already
    // calls stop(2).
    if (own <= 0) {
        stop(2);
    } else if (enemy <= 0) {
        stop(1);
    }
}

// The early return makes the call repeatable: projectiles are paused and the event is posted once
// per change, not once per call.
void _BattleMap::pause() {
    if (paused_) return;
    paused_ = true;
    if (auto* projectiles = bullet::BulletFactory::existingInstance()) projectiles->pause();
    postNotification(BATTLE_PAUSE, this);
}

void _BattleMap::play() {
    if (!paused_) return;
    paused_ = false;
    if (auto* projectiles = bullet::BulletFactory::existingInstance()) projectiles->resume();
    postNotification(BATTLE_PLAY, this);
}

// Ends the fight but leaves units, map and the scheduled update in place until reset; onUpdate
// then returns at its pause test. From a running battle listeners get BATTLE_PAUSE before
// BATTLE_STOP, from a paused one only the latter.
void _BattleMap::stop(int result) {
    assert::SoundEngine* sound = assert::SoundEngine::getInstance();
    sound->pauseAll();
    sound->stopBackgroundMusic();
    pause();
    clearStrikes();
    // No unit finishes a step, changes cell or starts a turn afterwards.
    for (engine::EngineObject* o : tanks_->snapshot()) {
        auto* unit = static_cast<tank::_BaseTank*>(o);
        unit->disableState(tank::STATE_MOVING);
        unit->stopAllActions();
    }
    postNotification(BATTLE_STOP, engine::Integer::create(result));
}

// Works at any stage of set-up, also with no battle at all: managers are reached through
// existingInstance, so clearing never creates one, and the layer and map handles are tested before
// use.
void _BattleMap::reset() {
    unschedule(engine::handler(&_BattleMap::onUpdate));
    // The effects' rows and frames are resolved once per battle.
    if (bullet::EffectCache* effects = bullet::EffectCache::existingInstance()) effects->clear();
    // No strike outlives the commanders it belongs to.
    clearStrikes();
    if (auto* terrain = buff::BuffManager::existingInstance()) terrain->cleanup();
    if (BattleGeneral* generals = BattleGeneral::existingInstance()) generals->unbind();
    if (auto* projectiles = bullet::BulletFactory::existingInstance()) projectiles->cleanup();
    if (auto* buildings = build::BuildManager::existingInstance()) buildings->cleanup();
    resetUnits();

    if (backgroundLayer_ != nullptr) {
        backgroundLayer_->removeAllChildrenWithCleanup(true);
        backgroundLayer_->removeFromParentAndCleanup(true);
    }
    touchStart_ = engine::Point::Zero;
    skillArea_ = nullptr;
    aiming_ = pinching_ = false;
    // cellAt relies on columns_ and rows_ dropping to 0 together with the cells: every (i, j) is
    // then refused. dense_ is emptied with the vectors too, so it keeps no view of cleared
    // storage.
    cells_.clear();
    cells_.shrink_to_fit();
    cellFlags_.clear();
    cellUnits_.clear();
    dense_ = {};
    columns_ = rows_ = 0;
    mapFile_.clear();

    basicLayer_ = nullptr;
    fogLayer_ = tankLayer_ = trackLayer_ = bulletLayer_ = craterLayer_ = nullptr;
    effectLayer_ = planeLayer_ = buildLayer_ = planeTargetLayer_ = skillAreaLayer_ = nullptr;
    backgroundLayer_ = nullptr;

    if (tiledMap_ != nullptr) {
        removeChild(tiledMap_, true);
        tiledMap_ = nullptr;
    }
    gameConfig_ = nullptr;
    // Dropped before guidePlan_ is emptied, because in a tutorial battle it was set from that
    // member.
    plan_ = nullptr;
    guidePlan_ = BattlePlan{};
    hasGuidePlan_ = false;
}

// Any team other than 1 or 2 gives the units of both sides. The result is the live array, not a
// copy.
engine::Array* _BattleMap::getTanks(int team) const {
    if (team == 1) return blueTanks_.get();
    if (team == 2) return redTanks_.get();
    return tanks_.get();
}

void _BattleMap::addPlane(skill::AirStrike* strike) {
    if (strike != nullptr) planes_->addObject(strike);
}

void _BattleMap::removePlane(engine::EngineObject* strike) { planes_->removeObject(strike); }

// The parameter type is wide, but clearStrikes casts each entry to _BombCraft without a check, so
// nothing else may be registered.
void _BattleMap::addBombCraft(engine::EngineObject* bombardment) {
    if (bombardment != nullptr) bombCrafts_->addObject(bombardment);
}

void _BattleMap::removeBombCraft(engine::EngineObject* bombardment) {
    bombCrafts_->removeObject(bombardment);
}

// Walks snapshots, so entries may leave the arrays while clearAll runs. The second snapshot is
// taken after the strikes are cleared and so reflects what that did to the bombardments.
void _BattleMap::clearStrikes() {
    const std::vector<engine::EngineObject*> strikes = planes_->snapshot();
    for (auto it = strikes.rbegin(); it != strikes.rend(); ++it)
        static_cast<skill::AirStrike*>(*it)->clearAll();
    const std::vector<engine::EngineObject*> shells = bombCrafts_->snapshot();
    for (auto it = shells.rbegin(); it != shells.rend(); ++it)
        static_cast<skill::_BombCraft*>(*it)->clearAll();
}

// Cells lie row by row: with 16 columns, (3, 2) is index 2 x 16 + 3 = 35. The range test comes
// first, since i = 16 would otherwise silently land in the next row.
const MapNode* _BattleMap::cellAt(int i, int j) const {
    if (i < 0 || j < 0 || i >= columns_ || j >= rows_) return nullptr;
    return &cells_[static_cast<size_t>(j) * static_cast<size_t>(columns_) + i];
}

MapNode* _BattleMap::getNode(int i, int j) { return const_cast<MapNode*>(cellAt(i, j)); }

// Takes the same row-by-row index as cellAt. A negative number passed in turns into a huge
// unsigned one and gives null.
MapNode* _BattleMap::getNode(unsigned index) {
    return index < cells_.size() ? &cells_[index] : nullptr;
}

// Outside the grid out is left untouched, so callers must test the result. An empty cell reports
// passable as false; its null unit is what marks it free of units.
bool _BattleMap::readCell(int i, int j, path::CellView& out) const {
    const MapNode* cell = cellAt(i, j);
    if (cell == nullptr) return false;
    out.unit = cell->unit;
    // Whether a unit lets others into its cell is the unit's own state.
    out.passable = cell->unit != nullptr && cell->unit->hasState(tank::STATE_PASSABLE);
    out.blocked = cell->blocked;
    out.building = cell->building != nullptr;
    return true;
}

// The guard keeps listeners from being added twice. Switching off uses existingInstance, so
// leaving the stage does not create a window manager just to unsubscribe.
void _BattleMap::listenToWindows(bool on) {
    if (on == listening_) return;
    ui::WindowManager* windows =
        on ? ui::WindowManager::getInstance() : ui::WindowManager::existingInstance();
    listening_ = on;
    if (windows == nullptr) return;
    if (on) {
        windows->addEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, this,
                                  engine::handler(&_BattleMap::onWindowOpen));
        windows->addEventListener(ui::WindowManager::CLOSE_WINDOW_EVENT, this,
                                  engine::handler(&_BattleMap::onWindowClose));
    } else {
        windows->removeEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, this);
        windows->removeEventListener(ui::WindowManager::CLOSE_WINDOW_EVENT, this);
    }
}

void _BattleMap::onWindowOpen(engine::EngineObject* window) {
    if (isStoryDialogue(window)) pause();
}

void _BattleMap::onWindowClose(engine::EngineObject* window) {
    if (isStoryDialogue(window)) play();
}

void _BattleMap::onEnter() {
    engine::Node::onEnter();
    // With several base classes the cast picks one fixed pointer; onExit must pass the same one
    // for the dispatcher to find the delegate.
    engine::Director::instance()->getTouchDispatcher()->addStandardDelegate(
        static_cast<BaseMap*>(this), kTouchPriority);
    listenToWindows(true);
}

void _BattleMap::onExit() {
    // The reset keeps the battle type: read before it whether the tutorial
    // added generals to the roster.
    const bool guide = isGuideBattle() && hasGuidePlan_;
    // Must follow the read of guide, since it clears hasGuidePlan_, and precede guideBattleLeft,
    // so the commanders are unbound before the source is told.
    reset();
    if (guide) getSource().guideBattleLeft();
    listenToWindows(false);
    engine::Director::instance()->getTouchDispatcher()->removeDelegate(static_cast<BaseMap*>(this));
    engine::Node::onExit();
}

}  // namespace battlefield
