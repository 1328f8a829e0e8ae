// Any bytes as the file of the stage or economy table its first cell names,
// alone, or of the one its first byte picks with the tables it looks up
// (table_route.h, table_groups.h), then the lookups over them: loading and
// looking up must never fault, overrun or leak. The text tables have a
// target of their own (fuzz_text_tables).
#include <cstddef>
#include <cstdint>
#include <string>

#include "table_groups.h"
#include "utils/config/economy_tables.h"
#include "utils/config/stage_tables.h"
#include "utils/singleton.h"
#include "world_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::checkTableGroups();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    utils::ConfigManager& m = fuzz_support::loadWorldInput(input, fuzz_support::kWorldTables);

    // The ids the input is most likely to hold.
    for (int id = -1; id <= 3; ++id) {
        (void)m.getNextChapterConfig(id);
        (void)m.getPrevChapterConfig(id);
        (void)m.getChapterMissions(id, id % 2 == 0).size();
        (void)m.getChapterMaxMissionId(id);
        (void)m.getPveRewardsByChapterId(id).size();
        (void)m.getPrevLadderId(id);
        (void)m.getToolIdByValueType(net::protocol::game::BagTypeCode(id), id);
        if (const PvpRankRewardConfig* reward = m.getPvpRankRewardCfg(id))
            (void)reward->inRange(id);
        if (const GameConfig* stage = m.getGameCfg(id)) (void)stage->rowDigest.text().size();
    }

    utils::Singleton::destroy();
    return 0;
}
