// Any bytes as the table its first cell names, alone (table_route.h); any
// other as a file of the test-only table with a column of every reader, its
// first line as a cell of the reader its second byte picks and as the value
// of the "gamecfg.ini" list its third byte picks, the input as the chat
// filter's word list, and as the table its first byte picks, or every table.
// The tables load in start-up order, then the tank, unit and general lookups
// are queried: loading and reading must never fault, overrun or leak.
//
// One reader and one list per input, rather than every one of them on the
// same line, keeps an input's work (and the coverage libFuzzer weighs per
// run) near one pass over its bytes; the picks reach every reader and list
// all the same.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "config_tables/every_cell_table.h"
#include "config_tables/table_steps.h"
#include "engine/base/log.h"
#include "memory_assets/memory_asset_helper.h"
#include "table_route.h"
#include "utils/config/army_tables.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"
#include "utils/singleton.h"

namespace {

// The lists of "gamecfg.ini" that the manager reads.
constexpr const char* kListKeys[] = {"GeneralUnlock2",    "GeneralUnlock3",    "GeneralUnlock4",
                                     "LineupCost",        "UnlockCountryCost", "UpgradeCountryCost",
                                     "SkillLevelAddProp", "ConquestDrops",     "HardRewards",
                                     "HardBoxNeedStar",   "HardTankStage"};

// The number of columns of the test-only table (numbered from 0 up).
std::size_t everyCellColumns() {
    static const std::size_t count = [] {
        std::size_t n = 0;
        while (test_support::everyCellTable().column(n) != nullptr) ++n;
        return n;
    }();
    return count;
}

// The byte at `at` of the input, 0 past its end.
unsigned char byteAt(const std::string& input, std::size_t at) {
    return at < input.size() ? static_cast<unsigned char>(input[at]) : 0;
}

// The input through the test-only table of every reader, its first line
// through the reader the second byte picks and the lists (one of them holds
// the line), and the input as the chat filter's word list.
void readEveryCellAndList(utils::ConfigManager& m, const std::string& input,
                          const std::string& value) {
    const auto& table = test_support::everyCellTable();
    std::vector<EveryCellRow*> rows;
    m.loadTable(table, rows);

    // The first line, tabs and all, as one cell of the picked column (the
    // table above reads every cell of the input where it stands).
    EveryCellRow record;
    const utils::config::Row row{m, value};
    table.column(byteAt(input, 1) % everyCellColumns())->read(record, value, row);

    m.loadCountryCost();
    for (int n = -1; n <= 3; ++n) {
        (void)m.getUnlockCountryCost(n);
        (void)m.getConquestDropList(n).size();
        (void)m.getHardBox(n).size();
        (void)m.getHardNeedTankStages(n).size();
        (void)m.getGenPortUnlockCfg(n + 2);
    }
    m.loadShieldCfg();
    (void)m.changeChatString(input.c_str()).size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test_support::MemoryAssetHelper assets;
    static const bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(data), size);

    // One line of the input, as an ini value can hold it.
    std::string value = input.substr(0, input.find('\n'));
    std::string ini = "EveryCellCfg=every.txt\nShieldCfg=shield.txt\nLimit=42\n";
    ini += std::string(kListKeys[byteAt(input, 2) % std::size(kListKeys)]) + "=" + value + "\n";
    const fuzz_support::TableRoute route(input);
    ini += route.iniLines("every.txt", false);
    ini += "FirePoints=" + value + "\n";  // a fire-point key a tank row may name
    assets.data["gamecfg.ini"] = ini;
    assets.data["every.txt"] = input;
    assets.data["shield.txt"] = input;

    utils::ConfigManager* manager = utils::ConfigManager::getInstance();
    if (!route.byName()) readEveryCellAndList(*manager, input, value);

    // The tables in start-up order (the word list is loaded above).
    route.load(*manager, false);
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
