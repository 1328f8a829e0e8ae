// Any bytes as the file of the unit, skill or general table its first cell
// names, alone, or of the one its first byte picks with the tables it looks
// up (table_route.h, table_groups.h), then the tank, unit and general lookups
// over them: loading and reading must never fault, overrun or leak. The cell
// readers and the lists of "gamecfg.ini" have targets of their own
// (fuzz_config_cells, fuzz_config_lists), the other tables fuzz_world_tables
// and fuzz_text_tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config_assets.h"
#include "table_groups.h"
#include "table_route.h"
#include "utils/config/army_tables.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"
#include "utils/singleton.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::checkTableGroups();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test_support::MemoryAssetHelper& assets = fuzz_support::configAssets();
    const std::string input(reinterpret_cast<const char*>(data), size);

    const fuzz_support::TableRoute route(input, fuzz_support::kArmyTables);
    // The first line as a fire-point key a tank row may name and as the
    // stages hard stage 0 allows, before the tables' lines (a NUL in it ends
    // the ini text, and the tables have no file). As at start-up, a table of
    // another family is loaded before the input's.
    const std::string value = input.substr(0, input.find('\n'));
    assets.data["gamecfg.ini"] = "FirePoints=" + value + "\nHardTankStage=" + value + "\n" +
                                 route.iniLines("table.txt") + "SoundCfg=earlier.txt\n";
    assets.data["table.txt"] = input;
    assets.data["earlier.txt"] = fuzz_support::kEarlierTable;

    utils::ConfigManager* manager = utils::ConfigManager::getInstance();
    manager->loadSoundCfg();
    manager->loadCountryCost();
    route.load(*manager);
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
