// The passage into a battle and back out of it (WindowManager::startBattle
// and finishBattle): they free the window cache, purge the resource cache,
// make and remove the battle map and start or finish the battle's manager,
// which is why they live here, above the managers and the battle, while the
// rest of the window manager stays below them.
#include "ui/window/battle_transitions.h"

#include <string>

#include "assert/lang_helper.h"
#include "assert/resource_manager.h"
#include "battlefield/battle_map.h"
#include "battlefield/battle_type.h"
#include "engine/base/log.h"
#include "game/battles/conquest_manager.h"
#include "game/battles/game_battle_source.h"
#include "game/battles/hard_manager.h"
#include "game/battles/pve_over_data.h"
#include "game/battles/rob_manager.h"
#include "game/pve/pve_manager.h"
#include "game/pvp/pvp_manager.h"
#include "sdk/channel_sdk.h"
#include "ui/prewar_data.h"
#include "ui/window_manager.h"

namespace ui {
namespace {

// What a campaign result asks for after its battle (finishBattle's next).
enum : int {
    kNextTankTree = 4,
    kNextGeneralList = 9,
    kNextPreparation = 14,
};

bool g_failNextMap = false;

battlefield::_BattleMap* makeBattleMap() {
    if (g_failNextMap) {
        g_failNextMap = false;
        return nullptr;
    }
    battlefield::_BattleMap* map = battlefield::_BattleMap::create();
    // The battle reads the game through its source, the managers' answers.
    if (map != nullptr) map->setSource(&game::battles::gameBattleSource());
    return map;
}

void purgeResources() {
    if (assert::ResourceManager* resources = assert::ResourceManager::existingInstance())
        resources->purgeCache();
}

int startManager(int type, int gameId, game::plan::Plan* plan, battlefield::_BattleMap* map) {
    switch (type) {
        case battlefield::BattleType::Pve:
            return game::pve::PveManager::getInstance()->start(gameId, plan, map);
        case battlefield::BattleType::Pvp:
            game::pvp::PvpManager::getInstance()->start(plan, map);
            break;
        case battlefield::BattleType::Conquest:
            game::battles::ConquestManager::getInstance()->start(plan, map);
            break;
        case battlefield::BattleType::Robbery:
            game::battles::RobManager::getInstance()->start(plan, map);
            break;
        case battlefield::BattleType::Hard:
            game::battles::HardManager::getInstance()->start(plan, map);
            break;
        default: break;  // the tutorial battle has no manager
    }
    return 0;
}

void openAfterCampaign(WindowManager* windows, int chapter, bool focus, int next) {
    switch (next) {
        case kNextTankTree: windows->open<int>(WindowId::TanKeJieSuo, 0); break;
        case kNextGeneralList: windows->open(WindowId::LieBiao); break;
        case kNextPreparation: {
            PrewarData prewar = PrewarData::afterCampaignBattle();
            windows->open<void*>(WindowId::ZhanQian, &prewar);
            break;
        }
        default:
            if (next >= 0) engine::log("finishBattle: no window for next %d", next);
            windows->open<int, bool, int>(WindowId::ZhanYi, chapter, focus, -1);
            break;
    }
}

}  // namespace

int WindowManager::startBattle(int type, int gameId, game::plan::Plan* plan) {
    // A battle on a map that cannot carry it would never end.
    if (!window::battleMapFits(gameId)) return 0;
    freeWindowsExcept(
        {toInt(WindowId::MainPanel), toInt(WindowId::ZhanQian), toInt(WindowId::LiaoTian)});
    purgeResources();
    ChannelSdk::showFloatButton(FLOAT_BUTTON_X, FLOAT_BUTTON_Y, false);
    battlefield::_BattleMap* map = makeBattleMap();
    if (!map || !battleLayer_) {
        engine::log("startBattle: no battle map for type %d, stage %d", type, gameId);
        return 0;
    }
    battleLayer_->addChild(map, 0);
    open<battlefield::_BattleMap*, int, int, game::plan::Plan*>(WindowId::BattleLoading, map,
                                                                gameId, type, plan);
    return startManager(type, gameId, plan, map);
}

void WindowManager::finishBattle(battlefield::_BattleMap* map, int a, int b, bool flag, int next) {
    // Held to the end: closing the result windows must not take it away.
    engine::Retained<battlefield::_BattleMap> hold(map);
    for (WindowId id : {WindowId::ZhanDou, WindowId::JieSuan, WindowId::PVPJieSuan,
                        WindowId::YuanZhengJieSuan, WindowId::LueDuoJieSuan})
        close(id);
    freeWindowsExcept({toInt(WindowId::MainPanel), toInt(WindowId::LiaoTian)});
    purgeResources();
    if (!map) return;

    if (map->getGameConfig() == nullptr) {
        open(WindowId::MainPanel);
    } else {
        switch (map->getBattleType()) {
            case battlefield::BattleType::Pve: openAfterCampaign(this, b, flag, next); break;
            case battlefield::BattleType::Pvp:
                game::pvp::PvpManager::getInstance()->finish(map, a > 0);
                open(WindowId::PVP);
                break;
            case battlefield::BattleType::Conquest:
                open(WindowId::MainPanel);
                open(WindowId::LunPan);
                break;
            case battlefield::BattleType::Robbery: {
                open(WindowId::MainPanel);
                PveOverData over;
                over.stageId = a;
                over.coin = b;
                open<PveOverData>(WindowId::LueDuoZhan, over);
                break;
            }
            case battlefield::BattleType::Hard:
                open(WindowId::MainPanel);
                open(WindowId::ShanJiZhan);
                break;
            default: open(WindowId::MainPanel); break;  // the tutorial battle
        }
    }
    // Last, so that the windows above opened while inBattle() held.
    if (map->getParent()) map->removeFromParentAndCleanup(true);
}

}  // namespace ui

namespace ui::window {

bool battleMapFits(int gameId) {
    const std::string unfit = battlefield::_BattleMap::checkBattleMap(gameId);
    if (unfit.empty()) return true;
    engine::log("battle: stage %d cannot be fought: %s", gameId, unfit.c_str());
    const std::string text = assert::LangHelper::getInstance()->getString("BattleError");
    WindowManager::getInstance()->open<const char*, bool>(WindowId::Notification, text.c_str(),
                                                          true);
    return false;
}

void failNextBattleMap() { g_failNextMap = true; }

}  // namespace ui::window
