// Any bytes as the body of a tank, general, lottery, country, plan, bag or
// component message (the first byte picks which), read by the game client's
// reader and handed to the game root's handler over the fixture tables of the
// army, then every computation over the records they made: handling and
// computing must never fault, overrun, leak or stall.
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
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "memory_assets/memory_asset_helper.h"
#include "net/game_client.h"
#include "net/protocol/game_protocol_client.h"
#include "net/protocol/messages.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace {

namespace proto = net::protocol::game;

class Endpoint : public net::protocol::game::GameProtocolClient {
public:
    int send(const char*, unsigned int) override { return 0; }
    char* alloc(unsigned int) override { return nullptr; }
    void dealloc(char*, unsigned int) override {}
};

// Reads the body as message M with the game client's reader (a header is put
// in front); null when the reader refuses it.
template <class M>
proto::NetEvent* read(const std::uint8_t* body, std::size_t size) {
    const auto total = static_cast<std::uint32_t>(size + 8);
    const std::uint32_t id = M::kId;
    std::vector<char> frame(total);
    std::memcpy(frame.data(), &total, 4);
    std::memcpy(frame.data() + 4, &id, 4);
    if (size > 0) std::memcpy(frame.data() + 8, body, size);
    Endpoint endpoint;
    const auto reader = net::protocol::game::GameProtocolClient::getEventHandler(M::kId);
    return (endpoint.*reader)(frame.data(), total);
}

void computeEverything() {
    game::tank::TankManager* tanks = game::tank::TankManager::getInstance();
    std::vector<game::GridAffect> grid(1);
    for (const auto* t : tanks->getTankDataList()) {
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
        generals->addGeneralPropToTank(tank, base, extra, g, {0, 1, 2, -1, 1 << 30}, 1);
    }
    (void)generals->onGuideAddGeneral(71);
    generals->onRemoveGuideGeneral();

    game::plan::PlanManager* plans = game::plan::PlanManager::getInstance();
    for (bool isPve : {true, false})
        for (int id = 0; id <= 3; ++id) {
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
        std::vector<int> tools;
        for (const auto& s : bag->getBagItemList(type)) tools.push_back(s->config->id);
        for (int tool : tools) {
            if (const auto* item = bag->getBagItem(tool, type))
                (void)bag->getToolDescribe(item->config);
            (void)bag->mixItem(type, tool);
            (void)bag->sellItem(type, tool, 1);
            (void)bag->deleteItem(type, tool, 1 << 30);
            bag->addItem(tool, 1 << 30);
        }
    }
    std::vector<int> records;
    for (const auto& c : bag->getBagCompItemList()) records.push_back(c->id);
    for (int record : records) (void)bag->sellItem(7, record, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test_support::MemoryAssetHelper assets;
    static const bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    if (size == 0 || size > (1u << 20)) return 0;
    // The message is read first, as the game client reads it before any
    // handler runs.
    const std::uint8_t* body = data + 1;
    const std::size_t length = size - 1;
    proto::NetEvent* event = nullptr;
    void (game::Game::*handler)(engine::EngineObject*) = nullptr;
    switch (data[0] % 7) {
        case 0:
            event = read<proto::OnTankData>(body, length);
            handler = &game::Game::onTankData;
            break;
        case 1:
            event = read<proto::OnGeneralData>(body, length);
            handler = &game::Game::onGeneralData;
            break;
        case 2:
            event = read<proto::OnGeneralLotteryData>(body, length);
            handler = &game::Game::onGeneralLotteryData;
            break;
        case 3:
            event = read<proto::OnLoadCountryData>(body, length);
            handler = &game::Game::onCountryData;
            break;
        case 4:
            event = read<proto::OnPlanData>(body, length);
            handler = &game::Game::onPlanData;
            break;
        case 5:
            event = read<proto::OnLoadBagData>(body, length);
            handler = &game::Game::onBagData;
            break;
        default:
            event = read<proto::OnComponentData>(body, length);
            handler = &game::Game::onComponentData;
            break;
    }
    static const bool loaded = [] {
        assets.data["gamecfg.ini"] =
            test_support::serveTableFixtures(
                assets,
                {"TankComponentCfg", "EffectCfg", "BuffCfg", "BulletCfg", "SkillCfg", "GeneralCfg",
                 "TankCfg", "TankLevelsCfg", "LineupCfg", "BattleBuffCfg", "ToolCfg"}) +
            "RatiosPierce=1\nRatiosAim=0\nTankPowerLevel1=1\nPowerHp=1\nPowerAim=1\n"
            "PowerTotalRatios=1\nSkillLevelAddProp=1;2\nUnlockCountryCost=1;1;1\n"
            "LineupCost=1;2\nTankSetMax=3\nBagItemMax=0\n";
        utils::ConfigManager* c = utils::ConfigManager::getInstance();
        for (auto load :
             {&utils::ConfigManager::loadComponentCfg, &utils::ConfigManager::loadEffectCfg,
              &utils::ConfigManager::loadBuffCfg, &utils::ConfigManager::loadBulletCfg,
              &utils::ConfigManager::loadSkillCfg, &utils::ConfigManager::loadGeneralCfg,
              &utils::ConfigManager::loadTankCfg, &utils::ConfigManager::loadTankLevelsCfg,
              &utils::ConfigManager::loadCountryCost, &utils::ConfigManager::loadLineupCfg,
              &utils::ConfigManager::loadBattleBuffCfg, &utils::ConfigManager::loadToolCfg})
            (c->*load)();
        return true;
    }();
    (void)loaded;

    if (event != nullptr) (game::Game::getInstance()->*handler)(event);
    delete event;
    computeEverything();
    // The configuration, the game root and the window manager live on; the
    // army starts afresh with every input.
    game::tank::TankManager::getInstance()->destroy();
    game::general::GeneralManager::getInstance()->destroy();
    game::plan::PlanManager::getInstance()->destroy();
    game::bag::BagManager::getInstance()->destroy();
    // The plans saved above queue their requests; a fresh client drops them.
    net::GameClient::getInstance()->destroy();
    return 0;
}
