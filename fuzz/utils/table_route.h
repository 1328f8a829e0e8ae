// Which tables a table fuzz input is, so that an iteration loads only what
// the input touches.
//
// The first line of a table file is a header row, which the loaders skip. Its
// first cell may name the table the input is (a key of the start-up steps):
// then only that table is loaded, and its lookups into other tables find
// nothing. Otherwise the first byte picks, modulo the number of tables plus
// one, one table, or (the last value) every table, loaded in start-up order,
// so that lookups between tables find the input's rows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "config_tables/table_steps.h"

namespace fuzz_support {

class TableRoute {
public:
    explicit TableRoute(std::string_view input) {
        const std::string_view first = input.substr(0, input.find_first_of("\t\r\n"));
        for (std::size_t i = 0; i < test_support::kTableCount; ++i)
            if (first == test_support::kTableSteps[i].key) named_ = i;
        byName_ = named_.has_value();
        if (!named_ && !input.empty()) {
            const std::size_t pick =
                static_cast<unsigned char>(input[0]) % (test_support::kTableCount + 1);
            if (pick < test_support::kTableCount) named_ = pick;
        }
    }

    // Whether the first cell names the table.
    bool byName() const { return byName_; }
    // Whether the step is loaded at all.
    bool loads(std::size_t step) const { return !named_ || step == *named_; }
    // The "gamecfg.ini" lines naming `file` for the tables the input is.
    std::string iniLines(const char* file, bool withWordLists = true) const {
        std::string ini;
        for (std::size_t i = 0; i < test_support::kTableCount; ++i) {
            const test_support::TableStep& step = test_support::kTableSteps[i];
            if (loads(i) && (!step.wordList || withWordLists))
                ini += std::string(step.key) + "=" + file + "\n";
        }
        return ini;
    }
    // Runs the loaders of the loaded steps in start-up order; the word lists
    // and the ini lists (the step without a table) only when asked.
    void load(utils::ConfigManager& m, bool withLists = true) const {
        std::size_t table = 0;
        for (const utils::ConfigLoadStep& step : utils::kConfigLoadSteps) {
            if (step.key == nullptr) {
                if (withLists) (void)(m.*step.load)();
                continue;
            }
            if (loads(table++) && (!step.wordList || withLists)) (void)(m.*step.load)();
        }
    }

private:
    std::optional<std::size_t> named_;  // the one table, or every table
    bool byName_ = false;
};

}  // namespace fuzz_support
