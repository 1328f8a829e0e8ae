// Any bytes as the body of a mission list, a statistics record, a stage
// list, a chapter list, a raid answer or a battle answer (the first byte
// picks which), read by the game client's reader and handed to the game
// root's handler over the fixture tables (with a won stage record for the
// answers to credit), then the mission progress and every reading over what
// they made: handling must never fault, overrun, leak or stall.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "config_tables/table_fixtures.h"
#include "engine/base/log.h"
#include "game/bag/bag_manager.h"
#include "game/mission/mission_manager.h"
#include "game/pve/pve_manager.h"
#include "game/record/game_record.h"
#include "game/root/game.h"
#include "message_routes.h"
#include "net/protocol/game_protocol_client.h"
#include "net/protocol/messages.h"
#include "utils/config/config_manager.h"

namespace {

namespace proto = net::protocol::game;
using game::mission::MissionManager;

void computeEverything() {
    MissionManager* m = MissionManager::getInstance();
    MissionManager::chatWorld();
    MissionManager::gainCoin(1000);
    MissionManager::levelUp(10);
    MissionManager::changePvpRank();
    m->run_once(1.5f);
    for (auto* mission : m->getMissionList()) {
        (void)m->finishMission(mission->id);
        (void)m->acceptMission(mission->id);
    }
    for (int i = -1; i <= 5; ++i) (void)m->getActiveReward(i);
    (void)m->getCompletedMissionCount(-1);
    (void)m->getMainTaskMission();
    game::record::GameRecord* book = game::record::GameRecord::getInstance();
    (void)book->getMaxChapter();
    (void)book->getTankCompNum(0, 1, true);
    (void)book->getGainGeneralNum(1, 1, 0, false);
    (void)book->getDestroyTank(1, 1, 0);
    (void)book->getUpgradeGeneralToNum(0, 0);
    book->addGeneral(1);
    game::pve::PveManager* pve = game::pve::PveManager::getInstance();
    (void)pve->getPveStars();
    (void)pve->createPveData(101);
    for (int chapter : {-1, 0, 1, 2}) {
        (void)pve->getChapterMoneyStatus(chapter);
        (void)pve->getChapterKeyStatus(chapter);
        (void)pve->getChapterRewardMoney(chapter);
    }
    for (int stars : {-1, 0, 3, 9}) (void)pve->getPveReward(101, stars);
    for (const PveOverData* sweep : pve->getRaidDataList()) (void)sweep->items.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test_support::MemoryAssetHelper assets;
    static const bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    if (size == 0 || size > (1u << 20)) return 0;
    static const fuzz_game::Route kRoutes[] = {
        fuzz_game::route<proto::OnUpdateMissionList>(&game::Game::onUpdateMissionList),
        fuzz_game::route<proto::OnLoadRecordData>(&game::Game::onRecordData),
        fuzz_game::route<proto::OnPveData>(&game::Game::onPveData),
        fuzz_game::route<proto::OnLoadChapterData>(&game::Game::onChapterData),
        fuzz_game::route<proto::OnRaid>(&game::Game::onRaid),
        fuzz_game::route<proto::OnPveOver>(&game::Game::onPveOver),
    };
    proto::NetEvent* event = nullptr;
    const fuzz_game::Handler handler = fuzz_game::pick(kRoutes, data, size, event).handler;
    static const bool loaded = [] {
        assets.data["gamecfg.ini"] =
            test_support::serveTableFixtures(
                assets, {"TankComponentCfg", "GeneralCfg", "TankCfg", "GameCfg", "ChapterCfg",
                         "MissionCfg", "ToolCfg"}) +
            "ActiveReward=10_1|20_2|30_3|40_4|50_5\nBossPveTimesMax=3\nRaidCouponID=1\n";
        utils::ConfigManager* c = utils::ConfigManager::getInstance();
        for (auto load :
             {&utils::ConfigManager::loadComponentCfg, &utils::ConfigManager::loadGeneralCfg,
              &utils::ConfigManager::loadTankCfg, &utils::ConfigManager::loadGameCfg,
              &utils::ConfigManager::loadChapterCfg, &utils::ConfigManager::loadMissionCfg,
              &utils::ConfigManager::loadToolCfg})
            (c->*load)();
        return true;
    }();
    (void)loaded;

    // A stage won once, for the answers to credit.
    if (auto* stage = game::pve::PveManager::getInstance()->createPveData(101)) stage->stars = 1;
    if (event != nullptr) (game::Game::getInstance()->*handler)(event);
    delete event;
    computeEverything();
    // The configuration and the game root live on; the missions, the book
    // and the stages start afresh with every input.
    MissionManager::getInstance()->destroy();
    game::record::GameRecord::getInstance()->destroy();
    game::pve::PveManager::getInstance()->destroy();
    game::bag::BagManager::getInstance()->destroy();
    return 0;
}
