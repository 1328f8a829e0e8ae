// Any bytes as the file of the text, sound, guide or mission table its first
// cell names, alone, or of the one its first byte picks with the tables it
// looks up (table_route.h, table_groups.h), then the lookups over them and
// the mission conditions of the first line: loading and looking up must
// never fault, overrun or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "table_groups.h"
#include "utils/config/mission_conditions.h"
#include "utils/config/text_tables.h"
#include "utils/singleton.h"
#include "world_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::checkTableGroups();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    utils::ConfigManager& m = fuzz_support::loadWorldInput(input, fuzz_support::kTextTables);

    // The ids the input is most likely to hold.
    for (int id = -1; id <= 3; ++id) {
        (void)m.getSoundConfig(id);
        (void)m.getSoundConfigByFunctionId(id);
        (void)m.getQuestionConfig(id, id + 1);
        (void)m.getQuestionStageConfigByLevel(id);
        m.readNotice(id);
    }
    (void)m.getUIInfo(input.c_str());

    std::vector<game::mission::MissionCondition> conditions;
    game::mission::parseConditions(input.substr(0, input.find('\n')), conditions, {});

    utils::Singleton::destroy();
    return 0;
}
