// A battle started as the player starts it, on the real battle screens: the
// preparation window (14) opened with its writer's record (or already opened
// by the writer), its start button tapped through the touch driver once the
// opening slide has ended, the "Left_Tank" question confirmed when it shows,
// then the start request and reply (pumped), the count-down, the curtain's
// second and the battle's start under the HUD (16).
//
//   ui::PrewarData record = ui::PrewarData::conquestStage(map);
//   battlefield::_BattleMap* m = test_support::startFromPreparation(battle, &record);
//
// The fixture's own map leaves the battle layer first and battle.map is the
// battle's; the battle is seeded just before the tap. Null when the battle
// did not begin. Needs registerBattleScreens before the fixture opens.
#pragma once

#include "battle/battle_fixture.h"
#include "battlefield/battle_map.h"
#include "game_server/client_pump.h"
#include "net/game_client.h"
#include "screens/screen_fixture.h"
#include "ui/prewar_data.h"
#include "ui/window/alert.h"
#include "ui/window/battle_loading.h"
#include "ui/window/prewar/pre_tank_set.h"
#include "ui/window/prewar/zhan_qian.h"
#include "ui/window/zhan_dou.h"
#include "ui/window_manager.h"

namespace test_support {

// The real preparation (14), curtain (2), HUD (16) and confirmation (18),
// with their sample layouts in the fixture's art; before the fixture opens.
inline void registerBattleScreens(BattleFixture& battle) {
    for (const char* file :
         {ui::window::prewar::ZhanQian::FILE_NAME, ui::window::BattleLoading::FILE_NAME,
          ui::window::ZhanDou::FILE_NAME, ui::window::Alert::FILE_NAME})
        battle.art.emplace_back(file, sampleLayout(file));
    ui::WindowManager::registerWindow<ui::window::prewar::ZhanQian>();
    ui::WindowManager::registerWindow<ui::window::BattleLoading>();
    ui::WindowManager::registerWindow<ui::window::ZhanDou>();
    ui::WindowManager::registerWindow<ui::window::Alert>();
}

inline battlefield::_BattleMap* startFromPreparation(BattleFixture& battle,
                                                     const ui::PrewarData* record = nullptr) {
    using ui::WindowId;
    using ui::window::prewar::ZhanQian;
    ui::WindowManager* windows = battle.windows;
    ui::PrewarData copy;
    if (record != nullptr) {
        copy = *record;
        windows->open<void*>(WindowId::ZhanQian, &copy);
    }
    if (ZhanQian::instance == nullptr || !windows->isOpen(WindowId::ZhanQian)) return nullptr;
    if (!battle.h.advanceUntil([] { return !ZhanQian::instance->getPreTankSetView()->isActing(); },
                               5.0))
        return nullptr;
    if (battle.map != nullptr) battle.map->removeFromParentAndCleanup(true);
    battle.map = nullptr;
    battle.h.seedRandom(kBattleSeed);
    battle.h.touch().tap(battle.h.find(ZhanQian::instance->getRoot(), "img_bg/btn_start"));
    if (windows->isOpen(WindowId::Alert))
        battle.h.touch().tap(battle.h.find(ui::window::Alert::instance->getRoot(), "btn_ok"));
    auto begun = [windows] {
        return windows->isOpen(WindowId::ZhanDou) && !windows->isOpen(WindowId::BattleLoading);
    };
    // The server's reply to a mode's start request comes over loopback in its
    // own time: wait for it with the manual clock standing still, so the steps
    // before the battle do not depend on how fast the machine is.
    auto awaiting = [] {
        return ZhanQian::instance != nullptr && ZhanQian::instance->awaitingStartReply();
    };
    for (int step = 0; step < 100 && !begun(); ++step) {
        if (awaiting()) pumpClientUntil([&] { return !awaiting(); });
        net::GameClient::getInstance()->run_once();
        battle.h.advance(0.1);
    }
    if (!begun()) return nullptr;
    engine::Array* children = windows->getBattleLayer()->getChildren();
    if (children->count() > 0)
        battle.map =
            dynamic_cast<battlefield::_BattleMap*>(children->objectAtIndex(children->count() - 1));
    return battle.map;
}

}  // namespace test_support
