// Any bytes as the file of the table its first cell names, alone, or of every
// table when it names none (table_route.h), loaded in start-up order, then
// the lookups over them and the mission conditions of the first line: loading
// and looking up must never fault, overrun or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config_tables/table_steps.h"
#include "engine/base/log.h"
#include "game/mission/mission_conditions.h"
#include "memory_assets/memory_asset_helper.h"
#include "table_route.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"
#include "utils/singleton.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test_support::MemoryAssetHelper assets;
    static const bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(data), size);

    using C = utils::ConfigManager;
    const fuzz_support::TableRoute route(input);
    assets.data["gamecfg.ini"] = route.iniLines("table.txt");
    assets.data["table.txt"] = input;

    C* m = C::getInstance();
    route.load(*m);

    // The ids the input is most likely to hold.
    for (int id = -1; id <= 3; ++id) {
        (void)m->getNextChapterConfig(id);
        (void)m->getPrevChapterConfig(id);
        (void)m->getChapterMissions(id, id % 2 == 0).size();
        (void)m->getChapterMaxMissionId(id);
        (void)m->getPveRewardsByChapterId(id).size();
        (void)m->getPrevLadderId(id);
        (void)m->getSoundConfig(id);
        (void)m->getSoundConfigByFunctionId(id);
        (void)m->getQuestionConfig(id, id + 1);
        (void)m->getQuestionStageConfigByLevel(id);
        (void)m->getToolIdByValueType(net::protocol::game::BagTypeCode(id), id);
        if (const PvpRankRewardConfig* reward = m->getPvpRankRewardCfg(id))
            (void)reward->inRange(id);
        if (const GameConfig* stage = m->getGameCfg(id)) (void)stage->rowDigest.text().size();
        m->readNotice(id);
    }
    (void)m->getUIInfo(input.c_str());

    std::vector<game::mission::MissionCondition> conditions;
    game::mission::parseConditions(input.substr(0, input.find('\n')), conditions, {});

    utils::Singleton::destroy();
    return 0;
}
