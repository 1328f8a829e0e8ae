// The table loaders of the configuration in start-up order, each with the
// key of its file: utils/config/load_steps.h without the step that reads the
// lists of "gamecfg.ini" (loadCountryCost), which has no table.
// forEachConfigStep runs every step of that list in start-up order.
#pragma once

#include <array>
#include <cstddef>

#include "utils/config/load_steps.h"

namespace test_support {

using TableStep = utils::ConfigLoadStep;

inline constexpr std::size_t kTableCount = [] {
    std::size_t n = 0;
    for (const TableStep& step : utils::kConfigLoadSteps) n += step.key != nullptr;
    return n;
}();
static_assert(kTableCount == 41);

inline constexpr std::array<TableStep, kTableCount> kTableSteps = [] {
    std::array<TableStep, kTableCount> tables{};
    std::size_t n = 0;
    for (const TableStep& step : utils::kConfigLoadSteps)
        if (step.key != nullptr) tables[n++] = step;
    return tables;
}();

// Runs every configuration step of start-up in order, calling
// each(key, loaded) after each; the ini lists' step has the null key.
template <class F>
void forEachConfigStep(utils::ConfigManager& m, F&& each) {
    for (const TableStep& step : utils::kConfigLoadSteps) each(step.key, (m.*step.load)());
}

}  // namespace test_support
