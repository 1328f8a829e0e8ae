// Any bytes as a file of the test-only table with a column of every cell
// reader, and its first line, tabs and all, as one cell of the reader its
// second byte picks: reading a cell must never fault, overrun or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config_assets.h"
#include "config_tables/every_cell_table.h"
#include "utils/singleton.h"

namespace {

// The number of columns of the test-only table (numbered from 0 up).
std::size_t everyCellColumns() {
    static const std::size_t count = [] {
        std::size_t n = 0;
        while (test_support::everyCellTable().column(n) != nullptr) ++n;
        return n;
    }();
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test_support::MemoryAssetHelper& assets = fuzz_support::configAssets();
    const std::string input(reinterpret_cast<const char*>(data), size);
    // "Limit" is an ini key a cell may name.
    assets.data["gamecfg.ini"] = "EveryCellCfg=every.txt\nLimit=42\n";
    assets.data["every.txt"] = input;

    utils::ConfigManager& m = *utils::ConfigManager::getInstance();
    const auto& table = test_support::everyCellTable();
    std::vector<EveryCellRow*> rows;
    m.loadTable(table, rows);

    const std::string value = input.substr(0, input.find('\n'));
    EveryCellRow record;
    const utils::config::Row row{m, value};
    const std::size_t pick = size > 1 ? data[1] : 0;
    table.column(pick % everyCellColumns())->read(record, value, row);

    utils::Singleton::destroy();
    return 0;
}
