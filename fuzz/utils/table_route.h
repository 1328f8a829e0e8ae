// Which tables a table fuzz input is, so that an iteration loads only what
// the input touches.
//
// Each table target fuzzes one family of tables (a TableGroup, in
// table_groups.h): fewer tables per target keep the coverage libFuzzer weighs
// on every run small, and the families together hold every table of
// start-up.
//
// The first line of a table file is a header row, which the loaders skip. Its
// first cell may name the table the input is (a key of the family): then only
// that table is loaded, and its lookups into other tables find nothing.
// Otherwise the first byte picks, modulo the number of the family's tables,
// one table, loaded with the tables its rows (and the target's queries over
// it) look up, all from the input, in start-up order, so that lookups between
// tables find the input's rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config_tables/table_steps.h"

namespace fuzz_support {

struct TableGroup {
    struct Table {
        std::string_view key;
        // The tables, of any family, loaded with it when the byte picks it.
        std::vector<std::string_view> with;
    };
    std::vector<Table> tables;
};

class TableRoute {
public:
    TableRoute(std::string_view input, const TableGroup& group) {
        const std::string_view first = input.substr(0, input.find_first_of("\t\r\n"));
        for (const TableGroup::Table& table : group.tables)
            if (first == table.key) named_ = &table;
        byName_ = named_ != nullptr;
        if (!named_) {
            const std::size_t pick = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
            named_ = &group.tables[pick % group.tables.size()];
        }
    }

    // Whether the first cell names the table.
    bool byName() const { return byName_; }
    // Whether the table of this key is loaded at all.
    bool loads(std::string_view key) const {
        if (key == named_->key) return true;
        return !byName_ &&
               std::find(named_->with.begin(), named_->with.end(), key) != named_->with.end();
    }
    // The "gamecfg.ini" lines naming `file` for the tables the input is.
    std::string iniLines(const char* file) const {
        std::string ini;
        for (const test_support::TableStep& step : test_support::kTableSteps)
            if (loads(step.key)) ini += std::string(step.key) + "=" + file + "\n";
        return ini;
    }
    // Runs the loaders of the loaded tables in start-up order.
    void load(utils::ConfigManager& m) const {
        for (const test_support::TableStep& step : test_support::kTableSteps)
            if (loads(step.key)) (void)(m.*step.load)();
    }

private:
    const TableGroup::Table* named_ = nullptr;  // the table the input is
    bool byName_ = false;
};

}  // namespace fuzz_support
