// Loads a stage, economy or text table fuzz input (table_route.h) as
// start-up would: the first line (a header row to the loaders) also heads
// the ini text, so a NUL in it ends the text and the tables have no file;
// and a table of another family is loaded before the input's.
#pragma once

#include <string>

#include "config_assets.h"
#include "table_groups.h"
#include "table_route.h"
#include "utils/config/config_manager.h"

namespace fuzz_support {

inline utils::ConfigManager& loadWorldInput(const std::string& input, const TableGroup& group) {
    test_support::MemoryAssetHelper& assets = configAssets();
    const TableRoute route(input, group);
    assets.data["gamecfg.ini"] = input.substr(0, input.find('\n')) + "\n" +
                                 route.iniLines("table.txt") + "ExperienceCfg=earlier.txt\n";
    assets.data["table.txt"] = input;
    assets.data["earlier.txt"] = kEarlierTable;

    utils::ConfigManager& m = *utils::ConfigManager::getInstance();
    m.loadExperienceCfg();
    route.load(m);
    return m;
}

}  // namespace fuzz_support
