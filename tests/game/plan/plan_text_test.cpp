// The plan text on its own: what reads, what does not, and that every text
// the writer makes reads back to the same plan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/plan/plan.h"

namespace {

using game::plan::Plan;
using game::plan::PlanTankSet;
using game::plan::readPlanText;
using game::plan::writePlanText;

// Each text differs from a readable plan in one way or a few: ispve or planid is absent, a value
// has the wrong JSON type, an array entry lacks one of its members, or the closing brace is gone.
// The planid 4294967296 is 2 to the 32nd, one more than 32 bits can hold.
TEST(PlanText, TextsWithAMissingOrMistypedMemberDoNotRead) {
    const char* refused[] = {
        "",
        "not json",
        "[1,2]",
        R"({"ispve":1})",
        R"({"planid":1})",
        R"({"ispve":"1","planid":1})",
        R"({"ispve":1,"planid":1.5})",
        R"({"ispve":1,"planid":4294967296})",
        R"({"ispve":1,"planid":1,"lineupid":"81"})",
        R"({"ispve":1,"planid":1,"buffid":null})",
        R"({"ispve":1,"planid":1,"tankset":{}})",
        R"({"ispve":1,"planid":1,"tankset":[1]})",
        R"({"ispve":1,"planid":1,"tankset":[{"tankid":101}]})",
        R"({"ispve":1,"planid":1,"tankset":[{"tankid":"101","postion":1}]})",
        R"({"ispve":1,"planid":1,"generalset":"9001"})",
        R"({"ispve":1,"planid":1,"generalset":[{"generalid":9001}]})",
        R"({"ispve":1,"planid":1,"generalset":[{}]})",
        R"({"ispve":1,"planid":1)",
    };
    for (const char* text : refused) {
        // A fresh plan per text keeps one case from leaving values behind for the next.
        Plan plan;
        EXPECT_FALSE(readPlanText(text, plan)) << text;
    }
    // Deeper than any stack: refused, not a crash.
    const std::string deep = R"({"ispve":1,"planid":1,"x":)" + std::string(200000, '[');
    Plan plan;
    EXPECT_FALSE(readPlanText(deep, plan));
    // This text is well-formed JSON with both required members. The padding alone is
    // kMaxPlanTextBytes long, so the members around it push the whole text over that limit.
    std::string huge = R"({"ispve":1,"planid":1,"pad":")";
    huge += std::string(game::plan::kMaxPlanTextBytes, 'x') + "\"}";
    EXPECT_FALSE(readPlanText(huge, plan));
}

TEST(PlanText, OptionalMembersReadZeroAndBackslashesAreRemovedFirst) {
    Plan plan;
    // The raw string keeps its backslashes, so the reader receives \" around each name, which is
    // not JSON until they are stripped.
    ASSERT_TRUE(readPlanText(R"({\"ispve\":0,\"planid\":7})", plan));
    EXPECT_EQ(plan.id, 7);
    EXPECT_FALSE(plan.isPve);
    EXPECT_EQ(plan.lineupId, 0);
    EXPECT_EQ(plan.buffId, 0);
    EXPECT_TRUE(plan.tankSets.empty());

    // Any nonzero ispve, here 5, reads as true. Repeated tank ids stay separate entries in text
    // order, and a generalid string that is no number becomes 0 instead of refusing the plan. The
    // long id is 2 to the 64th minus 1, the largest RecordId this test expects to survive.
    ASSERT_TRUE(
        readPlanText(R"({"ispve":5,"planid":2,"lineupid":3,"buffid":4,)"
                     R"("tankset":[{"tankid":101,"postion":25},{"tankid":101,"postion":-1}],)"
                     R"("generalset":[{"generalid":"18446744073709551615"},{"generalid":"x"}]})",
                     plan));
    EXPECT_TRUE(plan.isPve);
    EXPECT_EQ(plan.tankSets, (std::vector<PlanTankSet>{{101, 25, 0}, {101, -1, 0}}));
    EXPECT_FALSE(plan.tankSets[0].placed());  // cells outside 0-19 are not placed
    EXPECT_EQ(plan.generals, (std::vector<game::RecordId>{18446744073709551615u, 0}));
}

TEST(PlanText, TheWriterWritesMembersInOrderWithoutSpaceAndReadsBack) {
    Plan plan;
    plan.id = 3;
    plan.isPve = false;
    plan.lineupId = 81;
    plan.buffId = 91;
    plan.tankSets = {{101, 0, 0}, {102, 19, 0}};
    plan.generals = {9001, 18446744073709551615u};
    const std::string text = writePlanText(plan);
    // The comparison is exact, so member order and the spelling postion are part of the format.
    // General ids are written as quoted strings, tank ids as bare numbers, matching the types the
    // reader demands.
    EXPECT_EQ(
        text,
        R"({"ispve":0,"planid":3,"lineupid":81,"buffid":91,"tankset":[{"tankid":101,"postion":0},)"
        R"({"tankid":102,"postion":19}],"generalset":[{"generalid":"9001"},)"
        R"({"generalid":"18446744073709551615"}]})");
    Plan back;
    ASSERT_TRUE(readPlanText(text, back));
    EXPECT_EQ(back.id, plan.id);
    EXPECT_EQ(back.isPve, plan.isPve);
    EXPECT_EQ(back.lineupId, plan.lineupId);
    EXPECT_EQ(back.buffId, plan.buffId);
    // The third value of a tank set has no member in the text, so these sets compare equal only
    // because it is 0 in the original too.
    EXPECT_EQ(back.tankSets, plan.tankSets);
    EXPECT_EQ(back.generals, plan.generals);
    // A default plan is a PvE one, and its empty lists are written as [] rather than left out.
    EXPECT_EQ(writePlanText(Plan{}),
              R"({"ispve":1,"planid":0,"lineupid":0,"buffid":0,"tankset":[],"generalset":[]})");
}

}  // namespace
