/*
 * Checks the record that each PrewarData factory builds, field by field, and which win types count
 * as using the PvE plans. values() flattens a record into a tuple and Row names that tuple's type,
 * so one comparison covers the whole row and a mismatch is reported with the writer's name.
 */
#include "ui/prewar_data.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using ui::PrewarData;

// The members in order.
auto values(const PrewarData& p) {
    // make_tuple copies the fields, and their order here fixes the order of the columns in the
    // table below.
    return std::make_tuple(p.chapterId, p.gameId, p.planChoosed, p.winType, p.battleType,
                           p.returnTarget, p.missionId, p.focusCurrent);
}
using Row = decltype(values(PrewarData{}));

TEST(PrewarDataTest, EachWriterGivesItsRow) {
    PrewarData attackEditor = PrewarData::mainPanelPlan();
    // mainPanelPlan gives 1 here, so the 2 expected after the switch shows that switchedEditor
    // carries the return target over while winType goes from 4 to 5.
    attackEditor.returnTarget = 2;  // an attack editor reached from the ladder
    const struct {
        const char* writer;
        PrewarData record;
        Row row;
    } cases[] = {
        {"main panel", PrewarData::mainPanelPlan(), {0, -1, 1, 4, 0, 1, 0, false}},
        {"after a campaign battle",
         PrewarData::afterCampaignBattle(),
         {0, -1, 1, 4, 0, 1, 0, false}},
        {"campaign stage",
         PrewarData::campaignStage(3, 10305, 7, true),
         {3, 10305, 1, 1, 1, 2, 7, true}},
        {"hard stage", PrewarData::hardStage(6001), {0, 6001, 3, 3, 6, 2, 0, false}},
        {"conquest", PrewarData::conquestStage(901), {0, 901, 2, 3, 4, 0, 0, false}},
        {"robbery", PrewarData::robberyTarget(902), {0, 902, 1, 3, 5, 0, 0, false}},
        {"PvP attack", PrewarData::pvpAttack(903), {0, 903, 1, 2, 2, 2, 0, false}},
        {"ladder defence plan", PrewarData::ladderDefencePlan(), {0, -1, 1, 5, 0, 2, 0, false}},
        {"change to the defence plan",
         PrewarData::switchedEditor(attackEditor),
         {0, -1, 1, 5, 0, 2, 0, false}},
        {"change to the attack plan",
         PrewarData::switchedEditor(PrewarData::ladderDefencePlan()),
         {0, -1, 1, 4, 0, 2, 0, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(values(c.record), c.row) << c.writer;
}

TEST(PrewarDataTest, OnlyTheDefencePlanEditorShowsThePvpPlans) {
    // Runs through the win types 1 to 5 that occur in the table above.
    for (int type = 1; type <= 5; ++type) {
        PrewarData p;
        p.winType = type;
        EXPECT_EQ(p.usesPvePlans(), type != ui::ZhanQianWinType::DefencePlan) << type;
    }
}

}  // namespace
