// The progress rule of the mission screens: counting conditions against
// level and rank conditions, an empty or met target, over-completion, and
// counts from the server out of any sensible range.
#include "ui/window/mission_progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/mission/mission_manager.h"
#include "utils/config/mission_condition.h"
#include "utils/config/text_tables.h"

namespace {

using game::mission::MissionManager;
using ui::window::conditionProgress;
namespace condition = game::mission::condition;

// Feeds fixed numbers to the progress rule and compares both the percent and the displayed text
// with the expected ones. A table runs the rule on single conditions, then two tests pass whole
// missions, where the type and target come from the mission's config and the current value from
// its entries. No window or server takes part.
struct Case {
    const char* what;
    int type;
    int current;
    int target;
    int percent;
    std::string text;
};

// Counts divide current by target, so 2 of 3 gives 200 / 3 = 66. Level and rank divide target by
// current, since a smaller value is better: 100 * 100 / 400 = 25. The percent stays within 0 to
// 100 while the text keeps the raw numbers. In the INT_MAX rows, a value times 100 no longer fits
// an int.
const Case kCases[] = {
    {"a count part-way", condition::UPGRADE_TANK, 3, 10, 30, "3/10"},
    {"a count truncated, never rounded", condition::UPGRADE_TANK, 2, 3, 66, "2/3"},
    {"a count not started", condition::UPGRADE_TANK, 0, 10, 0, "0/10"},
    {"a count met", condition::UPGRADE_TANK, 10, 10, 100, "10/10"},
    {"a count over-complete is capped", condition::UPGRADE_TANK, 25, 10, 100, "25/10"},
    {"a target of 0 is met", condition::UPGRADE_TANK, 0, 0, 100, "0/0"},
    {"a rank a quarter of the way", condition::PVP_RANK, 400, 100, 25, "400/100"},
    {"no rank yet is no progress", condition::PVP_RANK, 0, 100, 0, "0/100"},
    {"a rank better than the target is capped", condition::PVP_RANK, 50, 100, 100, "50/100"},
    {"a level counts the same way", condition::PVP_LEVEL, 3, 1, 33, "3/1"},
    {"a negative rank is no progress", condition::PVP_RANK, -5, 100, 0, "-5/100"},
    {"a negative count shows no progress", condition::UPGRADE_TANK, -3, 10, 0, "-3/10"},
    {"a huge count stays capped", condition::UPGRADE_TANK, INT_MAX, 1, 100,
     std::to_string(INT_MAX) + "/1"},
    {"a huge target is no overflow", condition::UPGRADE_TANK, INT_MAX, INT_MAX, 100,
     std::to_string(INT_MAX) + "/" + std::to_string(INT_MAX)},
};

TEST(MissionProgress, followsTheRuleForEveryKindOfCondition) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto progress = conditionProgress(c.type, c.current, c.target);
        EXPECT_EQ(progress.percent, c.percent);
        EXPECT_EQ(progress.text, c.text);
    }
}

TEST(MissionProgress, readsTheFirstConditionAndItsFirstEntryOnly) {
    MissionConfig config;
    // The second condition is met, 10 of 10, so reading it by mistake would give 100 and "10/10"
    // instead of 25 and "400/100".
    config.conditions = {{condition::PVP_RANK, {}, 100}, {condition::UPGRADE_TANK, {}, 10}};
    MissionManager::MissionData mission;
    mission.config = &config;
    mission.comps = {{0, 400}, {1, 10}};
    const auto progress = ui::window::missionProgress(mission);
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->percent, 25);
    EXPECT_EQ(progress->text, "400/100");
}

TEST(MissionProgress, aMissionMissingItsConfigConditionsOrEntriesHasNone) {
    MissionConfig config;
    config.conditions = {{condition::UPGRADE_TANK, {}, 10}};
    // Each of the three missions lacks just one part and has the other two, so an empty result can
    // be traced to that part.
    MissionManager::MissionData noConfig;
    noConfig.comps = {{0, 3}};
    MissionManager::MissionData noEntries;
    noEntries.config = &config;
    MissionConfig empty;
    MissionManager::MissionData noConditions;
    noConditions.config = &empty;
    noConditions.comps = {{0, 3}};
    EXPECT_FALSE(ui::window::missionProgress(noConfig).has_value());
    EXPECT_FALSE(ui::window::missionProgress(noEntries).has_value());
    EXPECT_FALSE(ui::window::missionProgress(noConditions).has_value());
}

}  // namespace
