#include "ui/window/battle_loading.h"

#include "battlefield/base_map.h"
#include "battlefield/battle_map.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "game/plan/plan.h"
#include "ui/widget_binder.h"
#include "ui/window/zhan_dou.h"
#include "ui/window_manager.h"

namespace ui::window {

BattleLoading* BattleLoading::create() { return Private::createWindow<BattleLoading>(); }

bool BattleLoading::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    bg_ = bind.need<engine::ImageView>("bg");
    scan_ = bind.need<engine::ImageView>("saomiao", bg_);
    if (!bind.ok()) return false;
    getRoot()->setTouchEnabled(true);
    return true;
}

bool BattleLoading::post(battlefield::_BattleMap* map, int gameId, int battleType,
                         game::plan::Plan* plan) {
    map_ = map;
    mapHold_.reset(map);
    gameId_ = gameId;
    battleType_ = battleType;
    plan_ = plan;
    return true;
}

void BattleLoading::onEnter() {
    scan_->stopAllActions();
    // One turn after another, as on the busy spinner.
    scan_->runAction(engine::RepeatForever::create(engine::RotateBy::create(kTurnSeconds, 360)));
    bg_->stopAllActions();
    bg_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kDelaySeconds),
        engine::CallFunc::create(this, engine::handler(&BattleLoading::onFadeInFinish))));
}

void BattleLoading::onFadeInFinish() {
    battlefield::_BattleMap* map = map_;
    if (map == nullptr) return;
    // The curtain may close itself during the run; the values are read first.
    const int type = battleType_, gameId = gameId_;
    game::plan::Plan* plan = plan_;
    engine::Retained<BattleLoading> self(this);
    map->addEventListener(battlefield::BaseMap::BATTLE_START, this,
                          engine::handler(&BattleLoading::onBattleStart));
    WindowManager* windows = WindowManager::getInstance();
    windows->open<battlefield::_BattleMap*>(WindowId::ZhanDou, map);
    if (map->runWithMap(type, gameId, plan)) return;
    // A battle that could not start posts no start: the curtain still goes,
    // and the HUD takes its no-configuration road out of the battle.
    onBattleStart(nullptr);
    if (windows->isOpen(WindowId::ZhanDou))
        if (auto* hud = dynamic_cast<ZhanDou*>(windows->getWindow(WindowId::ZhanDou)))
            hud->onBattleStart(map);
}

void BattleLoading::onBattleStart(engine::EngineObject*) {
    if (map_ != nullptr) map_->removeEventListener(battlefield::BaseMap::BATTLE_START, this);
    WindowManager* windows = WindowManager::getInstance();
    for (WindowId id :
         {WindowId::MainPanel, WindowId::ZhanQian, WindowId::LiaoTian, WindowId::BattleLoading})
        windows->close(id);
}

void BattleLoading::onExit() {
    bg_->stopAllActions();
    scan_->stopAllActions();
    // A curtain closed before the start stops listening to its map.
    if (map_ != nullptr) map_->removeEventListener(battlefield::BaseMap::BATTLE_START, this);
    map_ = nullptr;
    gameId_ = 0;
    battleType_ = 0;
    plan_ = nullptr;
    mapHold_.reset();
    BaseWindow::onExit();
}

}  // namespace ui::window
