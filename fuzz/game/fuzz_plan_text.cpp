// Any bytes as a plan text from the server: reading must never fault,
// overrun or stall, and every plan it accepts writes a text that reads back
// to the same plan and writes the same text again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/plan/plan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::plan::Plan plan;
    if (!game::plan::readPlanText(text, plan)) return 0;
    const std::string written = game::plan::writePlanText(plan);
    game::plan::Plan back;
    if (!game::plan::readPlanText(written, back)) __builtin_trap();
    if (back.id != plan.id || back.isPve != plan.isPve || back.lineupId != plan.lineupId ||
        back.buffId != plan.buffId || back.tankSets != plan.tankSets ||
        back.generals != plan.generals)
        __builtin_trap();
    if (game::plan::writePlanText(back) != written) __builtin_trap();
    return 0;
}
