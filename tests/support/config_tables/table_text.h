// A configuration table's file built from named cells: the header row of the
// table's fixture file (fixtures/<Key>.txt), the "-" row, then one row per
// entry with the named columns filled and every other column empty.
//
//   tableText("TankCfg", {{{"id", "101"}, {"type", "3"}}});
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config_tables/table_fixtures.h"

namespace test_support {

using TableRow = std::vector<std::pair<std::string, std::string>>;

inline std::vector<std::string> tableColumns(const std::string& key) {
    const std::string file = readFileBytes(tableFixtureDir() / (key + ".txt"));
    std::vector<std::string> columns;
    std::istringstream header(file.substr(0, file.find_first_of("\r\n")));
    for (std::string name; std::getline(header, name, '\t');) columns.push_back(name);
    return columns;
}

inline std::string tableText(const std::string& key, const std::vector<TableRow>& rows) {
    const std::vector<std::string> columns = tableColumns(key);
    std::string text;
    for (size_t i = 0; i < columns.size(); ++i) text += (i ? "\t" : "") + columns[i];
    text += "\n";
    for (size_t i = 0; i < columns.size(); ++i) text += i ? "\t-" : "-";
    text += "\n";
    for (const TableRow& row : rows) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i) text += "\t";
            for (const auto& [name, value] : row)
                if (name == columns[i]) text += value;
        }
        text += "\n";
    }
    return text;
}

}  // namespace test_support
