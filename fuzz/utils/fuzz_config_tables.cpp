// Any bytes as a table file, as a cell of every reader, as the value of every
// list of "gamecfg.ini", as the chat filter's word list and as every table
// (loaded in start-up order, then the tank, unit and general lookups
// queried): loading and reading must never fault, overrun or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config_tables/every_cell_table.h"
#include "config_tables/table_steps.h"
#include "engine/base/log.h"
#include "memory_assets/memory_asset_helper.h"
#include "utils/config/army_tables.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"
#include "utils/singleton.h"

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
    for (const test_support::TableStep& step : test_support::kTableSteps)
        if (!step.wordList) ini += std::string(step.key) + "=every.txt\n";
    ini += "FirePoints=" + value + "\n";  // a fire-point key a tank row may name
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

    // Every table in start-up order over the same bytes.
    for (const test_support::TableStep& step : test_support::kTableSteps)
        if (!step.wordList) (manager->*step.load)();
    for (const TankConfig* tank : manager->getTankList()) {
        for (const TankPropData* p : {&tank->atk, &tank->def, &tank->hp, &tank->speed})
            (void)p->valueAt(12);
        (void)manager->isHardTankCanUse(tank->id, 0);
        (void)manager->getUnlockFromTank(tank->id);
        if (SkillConfig* skill = manager->getSkillCfg(tank->id)) {
            for (int level : {-1, 0, 7}) (void)manager->getSkillDescribe(skill, level).size();
        }
        if (const GeneralConfig* general = manager->getGeneralCfg(tank->id)) {
            for (int stage = -1; stage <= 4; ++stage) (void)general->hpGrowth.valueAt(5, stage);
            (void)general->levelCost.expToNext(tank->id);
        }
        (void)manager->getIsUserLevelCanUp(tank->id, tank->country);
    }

    utils::Singleton::destroy();  // the mission manager too
    return 0;
}
