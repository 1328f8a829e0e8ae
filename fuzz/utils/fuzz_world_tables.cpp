// Any bytes as the file of the stage, text or economy table its first cell
// names, alone, or of the one its first byte picks with the tables it looks
// up (table_route.h, table_groups.h), then the lookups over them and the
// mission conditions of the first line: loading and looking up must never
// fault, overrun or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config_assets.h"
#include "game/mission/mission_conditions.h"
#include "table_groups.h"
#include "table_route.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"
#include "utils/singleton.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::checkTableGroups();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test_support::MemoryAssetHelper& assets = fuzz_support::configAssets();
    const std::string input(reinterpret_cast<const char*>(data), size);

    using C = utils::ConfigManager;
    const fuzz_support::TableRoute route(input, fuzz_support::kWorldTables);
    // The first line (a header row to the loaders) also heads the ini text:
    // a NUL in it ends the text, and the tables have no file. As at start-up,
    // a table of another family is loaded before the input's.
    assets.data["gamecfg.ini"] = input.substr(0, input.find('\n')) + "\n" +
                                 route.iniLines("table.txt") + "ExperienceCfg=earlier.txt\n";
    assets.data["table.txt"] = input;
    assets.data["earlier.txt"] = fuzz_support::kEarlierTable;

    C* m = C::getInstance();
    m->loadExperienceCfg();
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
