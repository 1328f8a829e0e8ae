// The battle HUD (16) over a fixture's battle and the player's hand on its
// general cards: the HUD opened on the map as the loading curtain opens it
// (it starts with the battle), and a touch on the first card whose general
// would fire on release.
//
//   ui::window::ZhanDou* hud = test_support::openHud(battle);  // before runWithMap
//   test_support::tapFirstCardThatFires(battle, hud);           // between frames
//
// The HUD's layout, and those it opens (its toasts, the tutorial's overlay),
// must be in the fixture's packages, and the HUD registered before the
// fixture opens (ui::window::registerWindows, or the HUD's own row).
#pragma once

#include "battle/battle_fixture.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "ui/window/zhan_dou.h"
#include "ui/window_ids.h"
#include "ui/window_manager.h"
#include "utils/config/unit_tables.h"

namespace test_support {

// Opens the HUD on the fixture's map; null when it did not open.
inline ui::window::ZhanDou* openHud(BattleFixture& battle) {
    if (!battle.windows->open<battlefield::_BattleMap*>(ui::WindowId::ZhanDou, battle.map))
        return nullptr;
    return ui::window::ZhanDou::instance;
}

// The card's general fires on release now: paid, cooled down, not waiting,
// with a target (the player does not touch a card that would only toast).
inline bool cardFires(int index) {
    battlefield::BattleGeneral* generals = battlefield::BattleGeneral::existingInstance();
    if (generals == nullptr) return false;
    GeneralSet* g = generals->getGeneral(1, index, 100);
    if (g == nullptr || g->config == nullptr || g->skill == nullptr) return false;
    const battlefield::GeneralPowerInfo* power = generals->getGeneralPowerInfo(1);
    return power->point >= g->skill->cost + power->extraCost && g->coolDown < 0 && !g->inEffect &&
           generals->hasTarget(g);
}

// Taps the first shown card whose general fires; the card's index, -1 when
// none was touched.
inline int tapFirstCardThatFires(BattleFixture& battle, ui::window::ZhanDou* hud) {
    if (hud == nullptr) return -1;
    for (int k = 0; k < ui::window::ZhanDou::kCards; ++k) {
        engine::Widget* card = hud->getCard(k);
        if (card == nullptr || !card->isVisible() || !cardFires(k)) continue;
        battle.h.touch().tap(card);
        return k;
    }
    return -1;
}

}  // namespace test_support
