// Any bytes as the body of a tank, general, lottery, country, plan, bag,
// component or lottery-answer message (the first byte picks which), read by
// the game client's reader and handed to the game root's handler (the lottery
// answer to the general manager's first) over the fixture tables of the army,
// then every computation and every action over the records they made:
// handling, computing and acting must never fault, overrun, leak or stall.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "config_tables/table_fixtures.h"
#include "engine/base/log.h"
#include "game/bag/bag_manager.h"
#include "game/general/general_manager.h"
#include "game/plan/plan_manager.h"
#include "game/record/game_record.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "memory_assets/memory_asset_helper.h"
#include "message_routes.h"
#include "net/game_client.h"
#include "net/protocol/game_protocol_client.h"
#include "net/protocol/messages.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace {

namespace proto = net::protocol::game;

// Works the army managers hard after one message has filled them. The entry point reads the
// message, loads the tables once, dispatches the event and frees it, then runs two passes over the
// shared singletons: computeEverything mostly queries, though it also saves plans and spends bag
// items, and actEverywhere then spends money on tanks, countries and generals. Many arguments run
// past the ordinary range on purpose, such as slot -1 or a count of 1 << 30. The destroy calls at
// the end keep one input's records out of the next.
void computeEverything() {
    game::tank::TankManager* tanks = game::tank::TankManager::getInstance();
    std::vector<game::GridAffect> grid(1);
    for (const auto* t : tanks->getTankDataList()) {
        // The loop value fills two arguments, so only the equal pairs (0, 0) to (6, 6) are tried.
        for (int type = 0; type <= 6; ++type) (void)tanks->getTankProps(t, type, type, 1.5f);
        (void)tanks->getTankPower(t, grid, 3, nullptr, 1.0f);
        (void)tanks->getTankShowProps(t);
        std::vector<float> base, bonus;
        tanks->getTankShowPropsDepart(t, base, bonus);
        std::vector<game::tank::TankManager::DamageReduceData> reduces;
        tanks->addCompnentDamageReduceToTank(t, reduces);
        for (const auto& slot : t->slots)
            for (const auto& extra : slot.extras) {
                (void)tanks->getComponentExtraProDes(extra);
                (void)tanks->isComponentExtraProOk(t->config, extra);
            }
        (void)tanks->getUserTankState(t->tankId);
        (void)tanks->getTankCompentMaxNum(t->tankId);
    }
    (void)tanks->getTankNewNum(0);
    (void)tanks->getCountryUnlockNeedLevel();
    game::general::GeneralManager* generals = game::general::GeneralManager::getInstance();
    const std::vector<float> base(30, 10.0f);
    std::vector<float> extra(30, 0.0f);
    const TankConfig* tank = utils::ConfigManager::getInstance()->getTankCfg(101);
    for (const auto* g : generals->getGeneralDataList()) {
        (void)generals->getGeneralPower(g);
        (void)generals->isGeneralCanGo(g);
        // The list mixes small values with -1 and 1073741824 to try both ends of the range. The
        // same extra vector is passed for each general without being cleared in between.
        generals->addGeneralPropToTank(tank, base, extra, g, {0, 1, 2, -1, 1 << 30}, 1);
    }
    (void)generals->onGuideAddGeneral(71);
    generals->onRemoveGuideGeneral();

    game::plan::PlanManager* plans = game::plan::PlanManager::getInstance();
    for (bool isPve : {true, false})
        for (int id = 0; id <= 3; ++id) {
            // Ids 0 to 3 under both flags give eight lookups, and each result goes straight into
            // the calls below, whatever the lookup gave.
            game::plan::Plan* plan = plans->getPlan(id, isPve);
            (void)plans->getPlanPower(plan);
            (void)plans->getPlanTanks(plan, isPve, id);
            (void)plans->getPlanCaptain(plan);
            plans->savePlanToDataBase(plan);
        }
    for (int type = 0; type <= 6; ++type) (void)plans->getBattlePlan(type);
    (void)plans->checkPVPPlanOk();
    (void)plans->upgradeLineup();
    plans->savePlanLineup(1, 1, true);

    game::bag::BagManager* bag = game::bag::BagManager::getInstance();
    for (int tab = 0; tab <= 4; ++tab) (void)bag->getItemNumByBagType(tab);
    for (int type : {3, 6, 8, 10}) {
        // The ids are copied out before acting, because mixing, selling, deleting and adding can
        // change the list that would otherwise be walked.
        std::vector<int> tools;
        for (const auto& s : bag->getBagItemList(type)) tools.push_back(s->config->id);
        for (int tool : tools) {
            // Looked up afresh by id, since an earlier round may have used the item up.
            if (const auto* item = bag->getBagItem(tool, type))
                (void)bag->getToolDescribe(item->config);
            (void)bag->mixItem(type, tool);
            (void)bag->sellItem(type, tool, 1);
            (void)bag->deleteItem(type, tool, 1 << 30);
            // Two additions of 1 << 30 make 2147483648, one more than a signed 32-bit count can
            // hold, so repeated adds press on the upper limit.
            bag->addItem(tool, 1 << 30);
        }
    }
    // Component records are sold under type 7, which the loop above leaves out; their ids are
    // copied first because selling can change the list.
    std::vector<int> records;
    for (const auto& c : bag->getBagCompItemList()) records.push_back(c->id);
    for (int record : records) (void)bag->sellItem(7, record, 1);
}

// The player's actions over whatever the messages made, with money to pay.
void actEverywhere(const std::vector<int>& components) {
    game::Game* game = game::Game::getInstance();
    // Tops the balance up to 100000 rather than adding a fixed sum: 30000 in hand gets 70000 more,
    // and a richer player gets nothing.
    if (game->getCash() < 100000) game->addCash(100000 - game->getCash());
    if (game->getCoin() < 100000) game->addCoin(100000 - game->getCoin());
    game::tank::TankManager* tanks = game::tank::TankManager::getInstance();
    // Ids rather than pointers are kept, so the actions below do not depend on the tank list
    // staying unchanged.
    std::vector<int> tankIds;
    for (const auto* t : tanks->getTankDataList()) tankIds.push_back(t->tankId);
    for (int id : tankIds) {
        int a = 0, b = 0, c = 0, d = 0;
        tanks->getUpgradeCost(id, a, b, c, d);
        tanks->getComponentUnlockCost(id, a, b);
        (void)tanks->upgradeTank(id);
        (void)tanks->unlockComponent(id);
        for (int slot = -1; slot <= 4; ++slot) {
            tanks->getComponentUpgradeCost(id, slot, a, b);
            // Each record is tried in each slot of each tank, so a component already fitted
            // elsewhere is offered again.
            for (int record : components) (void)tanks->setupComponent(id, slot, record);
            (void)tanks->upgradeComponent(id, slot);
            for (int mode = 0; mode <= 3; ++mode) (void)tanks->unsetComponent(id, slot, mode);
        }
        // The last argument is false for -1 and 0 and true for 1 and 2.
        for (int pool = -1; pool <= 2; ++pool) (void)tanks->lotteryTankSkill(id, pool, pool > 0);
        (void)tanks->changeTankSkill(id, 1);
        (void)tanks->unlockTank(id);
    }
    // The second argument of unlockCountry alternates with the country: 0 for even numbers, 1 for
    // odd ones.
    for (int country = 0; country <= 5; ++country) {
        (void)tanks->unlockCountry(country, country % 2);
        (void)tanks->upgradeCountry(country);
    }

    game::general::GeneralManager* generals = game::general::GeneralManager::getInstance();
    for (int type = -1; type <= 7; ++type) (void)generals->lottery(type, 1);
    // Collected after the lottery calls, so a general they add takes part in the upgrades too.
    std::vector<game::RecordId> ids;
    for (const auto* g : generals->getGeneralDataList()) ids.push_back(g->id);
    for (size_t i = 0; i < ids.size(); ++i) {
        // An earlier round may have consumed this general, so it is fetched again by id and
        // skipped when it is gone. Holding pointers from the first walk would leave them dangling
        // once a general is destroyed.
        game::general::GeneralManager::GeneralData* g = generals->getGeneralData(ids[i]);
        if (g == nullptr) continue;
        // Both are set again in each round, so whatever the call writes to them does not carry
        // over to the next general.
        int experience = 1 << 30;
        int cost = 0;
        (void)generals->getGeneralCanUpToLevel(g, experience, cost);
        (void)generals->ifNeedMoreExp(g, 1 << 30);
        (void)generals->getGeneralEatenExp(g->id);
        game::general::GeneralManager::UpCostToolData tools;
        (void)generals->ifGeneralSkillCanUp(g, tools);
        (void)generals->getGeneralDataListUpStage(1, 1, 1, g->generalId, g->id);
        // Each consumes the next general in the list, or itself.
        std::vector<game::RecordId> next = {ids[(i + 1) % ids.size()]};
        // The position picks the action: five generals get level, stage, skill, split and level
        // again. A skipped general still uses up its turn. With a single general, next holds its
        // own id, since (0 + 1) % 1 is 0.
        switch (i % 4) {
            case 0: (void)generals->upgradeGeneralLevel(g, next); break;
            case 1: (void)generals->upgradeGeneralStage(g, next); break;
            case 2: (void)generals->upgradeGeneralSkill(g, next); break;
            default: (void)generals->split(g->id); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, because the tables' loader below uses it without a capture and the served files have
    // to outlast a single input.
    static test_support::MemoryAssetHelper assets;
    static const bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    // An empty input has no byte to pick the route with. The upper limit is 1 MiB, and an input of
    // exactly 1048576 bytes still passes.
    if (size == 0 || size > (1u << 20)) return 0;
    // The message is read first, as the game client reads it before any
    // handler runs.
    static const fuzz_game::Route kRoutes[] = {
        fuzz_game::route<proto::OnTankData>(&game::Game::onTankData),
        fuzz_game::route<proto::OnGeneralData>(&game::Game::onGeneralData),
        fuzz_game::route<proto::OnGeneralLotteryData>(&game::Game::onGeneralLotteryData),
        fuzz_game::route<proto::OnLoadCountryData>(&game::Game::onCountryData),
        fuzz_game::route<proto::OnPlanData>(&game::Game::onPlanData),
        fuzz_game::route<proto::OnLoadBagData>(&game::Game::onBagData),
        fuzz_game::route<proto::OnComponentData>(&game::Game::onComponentData),
        fuzz_game::route<proto::OnGeneralLottery>(&game::Game::onGeneralLottery),
    };
    proto::NetEvent* event = nullptr;
    // The call also fills in event, which may stay null, so the handler must not be run before the
    // check below.
    const fuzz_game::Handler handler = fuzz_game::pick(kRoutes, data, size, event).handler;
    // Runs for the first input that passes the size check, and before any handler, which would
    // otherwise find no tables.
    static const bool loaded = [] {
        // The fixture helper returns text for the ini file, and the settings appended to it supply
        // the values that have no table of their own.
        assets.data["gamecfg.ini"] =
            test_support::serveTableFixtures(
                assets, {"TankComponentCfg", "EffectCfg", "BuffCfg", "BulletCfg", "SkillCfg",
                         "SkillPoolCfg", "GeneralCfg", "ExperienceCfg", "TankCfg", "TankLevelsCfg",
                         "LineupCfg", "BattleBuffCfg", "ToolCfg"}) +
            "RatiosPierce=1\nRatiosAim=0\nTankPowerLevel1=1\nPowerHp=1\nPowerAim=1\n"
            "PowerTotalRatios=1\nSkillLevelAddProp=1;2\nUnlockCountryCost=1;1;1\n"
            "LineupCost=1;2\nTankSetMax=3\nBagItemMax=0\n";
        utils::ConfigManager* c = utils::ConfigManager::getInstance();
        for (auto load :
             {&utils::ConfigManager::loadComponentCfg, &utils::ConfigManager::loadEffectCfg,
              &utils::ConfigManager::loadBuffCfg, &utils::ConfigManager::loadBulletCfg,
              &utils::ConfigManager::loadSkillCfg, &utils::ConfigManager::loadSkillPoolCfg,
              &utils::ConfigManager::loadGeneralCfg, &utils::ConfigManager::loadExperienceCfg,
              &utils::ConfigManager::loadTankCfg, &utils::ConfigManager::loadTankLevelsCfg,
              &utils::ConfigManager::loadCountryCost, &utils::ConfigManager::loadLineupCfg,
              &utils::ConfigManager::loadBattleBuffCfg, &utils::ConfigManager::loadToolCfg})
            (c->*load)();
        return true;
    }();
    (void)loaded;

    // A null event skips only the handlers; both passes below still run over whatever the managers
    // hold.
    if (event != nullptr) {
        // The lottery answer reaches the general manager first.
        if (handler == &game::Game::onGeneralLottery)
            game::general::GeneralManager::getInstance()->onServerLottery(event);
        (game::Game::getInstance()->*handler)(event);
    }
    // The event is owned here and freed after the handlers return; deleting null does nothing.
    delete event;
    computeEverything();
    // Gathered after computeEverything, which sells components, so only those still in the bag are
    // offered for fitting. Copied ids stay usable while the actions change the bag.
    std::vector<int> components;
    for (const auto& c : game::bag::BagManager::getInstance()->getBagCompItemList())
        components.push_back(c->id);
    actEverywhere(components);
    // The configuration, the game root and the window manager live on; the
    // army starts afresh with every input.
    game::tank::TankManager::getInstance()->destroy();
    game::general::GeneralManager::getInstance()->destroy();
    game::plan::PlanManager::getInstance()->destroy();
    game::bag::BagManager::getInstance()->destroy();
    // The book counts what the actions paid; it starts afresh too.
    game::record::GameRecord::getInstance()->destroy();
    // The plans saved above queue their requests; a fresh client drops them.
    net::GameClient::getInstance()->destroy();
    return 0;
}
