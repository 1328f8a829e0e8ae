// Any bytes as a table file, as a cell of every reader, as the value of every
// list of "gamecfg.ini" and as the chat filter's word list: loading and
// reading must never fault, overrun or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config_tables/every_cell_table.h"
#include "engine/base/log.h"
#include "memory_assets/memory_asset_helper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test_support::MemoryAssetHelper assets;
    static const bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(data), size);

    // One line of the input, as an ini value can hold it.
    std::string value = input.substr(0, input.find('\n'));
    std::string ini = "EveryCellCfg=every.txt\nShieldCfg=shield.txt\nLimit=42\n";
    for (const char* key : {"GeneralUnlock2", "GeneralUnlock3", "GeneralUnlock4", "LineupCost",
                            "UnlockCountryCost", "UpgradeCountryCost", "SkillLevelAddProp",
                            "ConquestDrops", "HardRewards", "HardBoxNeedStar", "HardTankStage"})
        ini += std::string(key) + "=" + value + "\n";
    assets.data["gamecfg.ini"] = ini;
    assets.data["every.txt"] = input;
    assets.data["shield.txt"] = input;

    utils::ConfigManager* manager = utils::ConfigManager::getInstance();
    const auto& table = test_support::everyCellTable();
    std::vector<EveryCellRow*> rows;
    manager->loadTable(table, rows);

    // The whole input as one cell of each column.
    EveryCellRow record;
    const utils::config::Row row{*manager, input};
    for (std::size_t i = 0; const auto* column = table.column(i); ++i)
        column->read(record, input, row);

    manager->loadCountryCost();
    for (int n = -1; n <= 3; ++n) {
        (void)manager->getUnlockCountryCost(n);
        (void)manager->getConquestDropList(n).size();
        (void)manager->getHardBox(n).size();
        (void)manager->getHardNeedTankStages(n).size();
        (void)manager->getGenPortUnlockCfg(n + 2);
    }
    manager->loadShieldCfg();
    (void)manager->changeChatString(input.c_str()).size();

    manager->destroy();
    return 0;
}
