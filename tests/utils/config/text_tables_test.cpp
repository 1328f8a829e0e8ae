/*
 * Loads the text-related tables from fixture files through the manager's own loaders and checks
 * what its getters return. Each test first settles "gamecfg.ini" and the files it names, then
 * takes the manager, then calls the loaders it needs. Their order matters where a row points into
 * another table: speakers are loaded before dialogues, and stages before the missions that name
 * them. The last tests walk a list of every loader and check how each one answers a missing key, a
 * missing file and a file without data rows.
 */
#include "utils/config/text_tables.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "config_tables/table_steps.h"
#include "game/mission/mission_manager.h"
#include "table_fixture.h"
#include "utils/config/stage_tables.h"

namespace {

using C = utils::ConfigManager;
using game::mission::MissionSubject;
namespace condition = game::mission::condition;

// Serves the fixtures of all these tables to each test but loads none, so a test sees only the
// tables whose loaders it calls.
class TextTablesTest : public test_support::TableFixtureTest {
protected:
    // The base class goes first, because serve() writes into its assets. A test that wants other
    // text can still replace the ini or a file, as long as it does so before manager().
    void SetUp() override {
        TableFixtureTest::SetUp();
        serve({"SoundCfg", "ChatRoleCfg", "ChatCfg", "GuideCfg", "GuideFirstCfg", "UIInfoDataCfg",
               "GameCfg", "MissionCfg", "QuestionStageCfg", "QuestionCfg", "NoticeCfg",
               "DescribeCfg"});
    }
};

// The two lookups treat 0 differently. By id, 0 gives null even though a row has that id; by
// function, 0 is an ordinary value and finds that very row.
TEST_F(TextTablesTest, SoundIdsOfZeroAreRefusedWhileFunctionZeroIsFound) {
    C& m = manager();
    ASSERT_TRUE(m.loadSoundCfg());
    EXPECT_EQ(m.getSoundConfig(0), nullptr);  // a row has id 0
    EXPECT_EQ(m.getSoundConfig(-3), nullptr);
    const SoundConfig* zero = m.getSoundConfigByFunctionId(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->id, 0);                             // the first row with function 0
    EXPECT_EQ(m.getSoundConfigByFunctionId(4)->id, 5);  // two rows: the first
    EXPECT_EQ(m.getSoundConfigByFunctionId(-1), nullptr);
    EXPECT_EQ(m.getSoundConfigByFunctionId(99), nullptr);
    const SoundConfig* missile = m.getSoundConfig(46);
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->file, "missile.mp3");
    EXPECT_EQ(missile->functionId, 206);
    EXPECT_EQ(missile->maxPlays, 2);
    // The play count and the list of playing ids are running state, not table text, and must start
    // out clear.
    EXPECT_EQ(missile->playCount, 0);
    EXPECT_TRUE(missile->playingIds.empty());
    EXPECT_EQ(m.getSoundConfigList().size(), 7u);
}

// A line holds a pointer to its speaker's record, so the roles are loaded first. A line without a
// speaker is narration, with a null pointer that readers must expect.
TEST_F(TextTablesTest, DialoguesKeepNarrationAndTheLinesOfKnownSpeakers) {
    C& m = manager();
    ASSERT_TRUE(m.loadChatRoleCfg());
    ASSERT_TRUE(m.loadChatCfg());
    const ChatRoleConfig* captain = m.getChatRoleConfig(1);
    ASSERT_NE(captain, nullptr);
    EXPECT_EQ(captain->name, "ROLE_CAPTAIN");
    EXPECT_EQ(captain->image, "head/captain.png");
    const ChatConfig* first = m.getChatConfig(1);
    ASSERT_EQ(first->lines.size(), 3u);
    EXPECT_EQ(first->lines[0].speaker, captain);
    EXPECT_FALSE(first->lines[0].side);
    EXPECT_TRUE(first->lines[1].side);
    EXPECT_EQ(first->lines[2].speaker, nullptr);
    EXPECT_EQ(first->lines[2].text, "NARRATION");
    // Speaker 99 has no row and "B|1" has two parts: only "C" stays.
    const ChatConfig* second = m.getChatConfig(2);
    ASSERT_EQ(second->lines.size(), 1u);
    EXPECT_EQ(second->lines[0].text, "C");
    // Dialogue 3 is found although it has no lines: an empty dialogue is a record, not a null.
    EXPECT_TRUE(m.getChatConfig(3)->lines.empty());
}

// Checks fields across the width of the row, since a column number that is off by one would put a
// neighbour's value in them.
TEST_F(TextTablesTest, ATutorialStepFillsEveryColumn) {
    C& m = manager();
    ASSERT_TRUE(m.loadGuideCfg());
    const GuideConfig* g = m.getGuideConfig(1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->type, 2);
    EXPECT_EQ(g->next, 2);
    EXPECT_EQ(g->params, (std::vector<std::string>{"30", "7"}));
    EXPECT_EQ(g->point4.x, 11);
    EXPECT_EQ(g->figurePlace, 0);
    EXPECT_EQ(g->handDirection, 1);
    EXPECT_EQ(g->texts, (std::vector<std::string>{"GUIDE_1", "GUIDE_1B"}));
    EXPECT_EQ(g->text8, "e8");
    EXPECT_EQ(g->text9, "e9");
    EXPECT_EQ(g->resumeStep, 1);
    EXPECT_EQ(g->handPos.x, 640);
    EXPECT_EQ(g->maskSize.y, 120);
    EXPECT_EQ(g->maskOrigin.x, 1020);
    EXPECT_EQ(g->windowId, 13);
    EXPECT_EQ(g->buttonTag, 101);
    EXPECT_EQ(g->minLevel, 3);
    EXPECT_EQ(g->highlightFrame, 1);
    // The second step leaves these cells without content: lists come out empty and a point comes
    // out as 0, so users need no separate "is set" flag.
    const GuideConfig* bare = m.getGuideConfig(2);
    EXPECT_TRUE(bare->params.empty());
    EXPECT_TRUE(bare->texts.empty());
    EXPECT_EQ(bare->handPos.x, 0);
}

// The roles are loaded first here too, because the steps' lines point to speakers. The step count
// is 3, and asking for step 4 gives null.
TEST_F(TextTablesTest, TheOpeningShowCountsItsStepsAndReadsTheirLines) {
    C& m = manager();
    ASSERT_TRUE(m.loadChatRoleCfg());
    ASSERT_TRUE(m.loadGuideGameShowCfg());
    EXPECT_EQ(m.getShowConfigMaxStep(), 3);
    const GuideGameShow* talk = m.getGameShowConfig(1);
    ASSERT_NE(talk, nullptr);
    EXPECT_FLOAT_EQ(talk->time, 0.5f);
    EXPECT_EQ(talk->kind, 1);
    ASSERT_EQ(talk->lines.size(), 2u);
    EXPECT_EQ(talk->lines[0].speaker, m.getChatRoleConfig(1));
    const GuideGameShow* skill = m.getGameShowConfig(2);
    EXPECT_FLOAT_EQ(skill->time, 3.25f);
    EXPECT_EQ(skill->param, 48);
    EXPECT_EQ(skill->cell.x, 12);
    EXPECT_EQ(skill->cell.y, 6);
    EXPECT_EQ(m.getGameShowConfig(4), nullptr);
}

// Neither the shorter "TanKe" nor the name with a "2" added may match, so a prefix comparison in
// either direction would fail. A null name is answered with null.
TEST_F(TextTablesTest, AnIntroductionIsFoundByItsWholeName) {
    C& m = manager();
    ASSERT_TRUE(m.loadUIInfoCfg());
    const UIInfoData* tank = m.getUIInfo("TanKeShengJi");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->steps, (std::vector<int>{51, 52, 53}));
    EXPECT_EQ(tank->mode, 1);
    EXPECT_EQ(m.getUIInfo("TanKe"), nullptr);
    EXPECT_EQ(m.getUIInfo("TanKeShengJi2"), nullptr);
    EXPECT_EQ(m.getUIInfo(nullptr), nullptr);
}

// The cell counts from 1 and the stored category from 0, so cells 1, 2 and 3 become 0, 1 and 2,
// and cell 0 becomes -1. Code that uses the category as an index must allow for -1.
TEST_F(TextTablesTest, AMissionRowStoresItsCategoryLessOneAndEveryColumn) {
    C& m = manager();
    ASSERT_TRUE(m.loadMissionCfg());
    const MissionConfig* main = m.getMissionConfig(1);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->category, 0);  // cell 1: main line
    EXPECT_EQ(m.getMissionConfig(2)->category, 1);
    EXPECT_EQ(m.getMissionConfig(3)->category, 2);
    EXPECT_EQ(m.getMissionConfig(4)->category, -1);  // cell 0: no window
    const MissionConfig* daily = m.getMissionConfig(2);
    EXPECT_EQ(daily->parentId, 1);
    EXPECT_EQ(daily->needLevel, 3);
    EXPECT_EQ(daily->title, "TASK_2");
    EXPECT_EQ(daily->describe, "TASK_2_DES");
    EXPECT_EQ(daily->countHistory, 1);
    EXPECT_EQ(daily->countKinds, 0);
    ASSERT_EQ(daily->rewards.size(), 2u);
    EXPECT_EQ(daily->rewards[1].id, 2);
    EXPECT_EQ(daily->rewards[1].value, 50);
    EXPECT_EQ(daily->activePoints, 20);
    EXPECT_EQ(m.getMissionConfig(3)->group, 4);
    EXPECT_EQ(m.getMissionConfigList().size(), 5u);
}

// Taking one from the lowest int would overflow, so such a cell must keep its value. Row 7 holds
// exactly that number, row 8 one less, and row 9 a number too long even for 64 bits; all three end
// at the same category.
TEST_F(TextTablesTest, TheLowestCategoryCellStaysTheLowestCategoryInsteadOfWrapping) {
    // Cells below the lowest integer saturate to it as they are read.
    assets.data["missions.txt"] =
        "h\nh\n7\t0\t0\t-2147483648\n8\t0\t0\t-2147483649\n9\t0\t0\t-99999999999999999999\n";
    // Replaces the whole ini from SetUp, so only the mission table has a file here. It must come
    // before manager().
    assets.data["gamecfg.ini"] = "MissionCfg=missions.txt\n";
    C& m = manager();
    ASSERT_TRUE(m.loadMissionCfg());
    for (int id : {7, 8, 9}) {
        ASSERT_NE(m.getMissionConfig(id), nullptr) << id;
        EXPECT_EQ(m.getMissionConfig(id)->category, std::numeric_limits<int>::min()) << id;
    }
}

// The same text is given to every loader, whatever columns it expects, so readers meet words where
// they want numbers and rows that end early. Each must still report success.
TEST_F(TextTablesTest, TheFuzzInputWithTheLowestCategoryLoadsAsEveryTableWithoutOverflow) {
    // The 40 bytes a fuzzer found; the sanitizer build stops on any overflow.
    const std::string found = "a\tb\tc\td\te\nA\tB\tC\tD\tE\n1\t0\t1\t-2147483648\tt\n";
    // Guards the literal above: a changed tab or line end would make it a different input.
    ASSERT_EQ(found.size(), 40u);
    std::string ini;
    for (const test_support::TableStep& step : test_support::kTableSteps)
        ini += std::string(step.key) + "=found.txt\n";
    assets.data["gamecfg.ini"] = ini;
    assets.data["found.txt"] = found;
    C& m = manager();
    // A step may come with a null key, so the message needs a name of its own for that case;
    // streaming the null pointer would not do.
    test_support::forEachConfigStep(m, [](const char* key, bool loaded) {
        EXPECT_TRUE(loaded) << (key != nullptr ? key : "ini lists");
    });
    // The data row has id 1 and the lowest int in its fourth cell, the category, so this is the
    // value that must not wrap.
    ASSERT_NE(m.getMissionConfig(1), nullptr);
    EXPECT_EQ(m.getMissionConfig(1)->category, std::numeric_limits<int>::min());
}

// Conditions and targets are separate lists matched by position. Mission 2 pairs its two
// conditions with 5 and 10. Mission 3 has three known conditions but only the targets 7 and 8, so
// the third gets 0.
TEST_F(TextTablesTest, MissionConditionsTakeTheirTargetsInOrderAndZeroWhereTheListIsShort) {
    C& m = manager();
    ASSERT_TRUE(m.loadChatRoleCfg());
    ASSERT_TRUE(m.loadGameCfg());  // stage conditions name stages
    ASSERT_TRUE(m.loadMissionCfg());
    const MissionConfig* blanks = m.getMissionConfig(2);
    ASSERT_EQ(blanks->conditions.size(), 2u);
    EXPECT_EQ(blanks->conditions[0].type, condition::UNLOCK_TANK_TYPE);
    EXPECT_EQ(blanks->conditions[0].subject, MissionSubject::code(2));
    EXPECT_EQ(blanks->conditions[0].target, 5);
    EXPECT_EQ(blanks->conditions[1].type, condition::LEVEL_UP);
    // A condition that concerns no particular thing still takes its target from the list; only its
    // subject stays empty.
    EXPECT_TRUE(blanks->conditions[1].subject.isNothing());
    EXPECT_EQ(blanks->conditions[1].target, 10);
    // Four keywords, one unknown: three conditions, the third without a target.
    const MissionConfig* stages = m.getMissionConfig(3);
    ASSERT_EQ(stages->conditions.size(), 3u);
    EXPECT_EQ(stages->conditions[0].type, condition::PVE_VICTORY);
    // The subject is made from the stage's record, not its number. If the missions were loaded
    // before the stages, there would be no record to find and the subject would be empty, as for
    // mission 5 below.
    EXPECT_EQ(stages->conditions[0].subject, MissionSubject::of(m.getGameCfg(101)));
    EXPECT_EQ(stages->conditions[0].target, 7);
    EXPECT_EQ(stages->conditions[1].type, condition::PVP);
    EXPECT_EQ(stages->conditions[1].target, 8);
    EXPECT_EQ(stages->conditions[2].type, condition::GAIN_COIN);
    EXPECT_EQ(stages->conditions[2].target, 0);
    EXPECT_EQ(stages->targets, (std::vector<int>{7, 8}));
    EXPECT_TRUE(m.getMissionConfig(4)->conditions.empty());
    // A stage id without a row leaves no subject.
    const MissionConfig* missing = m.getMissionConfig(5);
    ASSERT_EQ(missing->conditions.size(), 1u);
    EXPECT_TRUE(missing->conditions[0].subject.isNothing());
}

// The number comes first and the stage second, and both are plain integers, so swapped arguments
// compile and find another question: (2, 1) gives "Q_1_2" while (1, 2) gives "Q_2_1".
TEST_F(TextTablesTest, AQuestionIsFoundByItsNumberWithinItsStage) {
    C& m = manager();
    ASSERT_TRUE(m.loadQuestionStageCfg());
    ASSERT_TRUE(m.loadQuestionCfg());
    const QuestionConfig* q = m.getQuestionConfig(2, 1);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->number, 2);
    EXPECT_EQ(q->stage, 1);
    EXPECT_EQ(q->text, "Q_1_2");
    EXPECT_EQ(q->answers, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(q->next, 0);
    EXPECT_EQ(m.getQuestionConfig(1, 2)->text, "Q_2_1");
    // Number 3 in stage 1 has no row, so the answer is null and not a question from another stage.
    EXPECT_EQ(m.getQuestionConfig(3, 1), nullptr);
    EXPECT_TRUE(m.getQuestionConfig(2, 2)->answers.empty());
}

// Both ends of a range belong to it: 10 and 19 are in stage 1, 20 and 60 in stage 2. Levels just
// outside, 9 and 61, give null.
TEST_F(TextTablesTest, TheQuestionStageOfALevelIsTheFirstRangeThatHoldsIt) {
    C& m = manager();
    ASSERT_TRUE(m.loadQuestionStageCfg());
    // Level and expected stage side by side. The 0 works as "none" because the stages expected
    // here have ids 1 and 2.
    struct Case {
        int level;
        int stage;  // 0: none
    };
    for (const Case& c : {Case{9, 0}, Case{10, 1}, Case{15, 1}, Case{19, 1}, Case{20, 2},
                          Case{60, 2}, Case{61, 0}}) {
        const QuestionStageConfig* s = m.getQuestionStageConfigByLevel(c.level);
        EXPECT_EQ(s != nullptr ? s->id : 0, c.stage) << "level " << c.level;
    }
    const QuestionStageConfig* first = m.getQuestionStageConfigByLevel(10);
    EXPECT_EQ(first->questionCount, 3);
    EXPECT_EQ(first->reward, 70);
    // The range is kept as a point, with its last level in y.
    EXPECT_EQ(first->levels.y, 19);
}

// Reading a notice takes it out of the list but doesn't destroy it, so a pointer fetched earlier
// can still be used. Three notices are loaded and two share id 1: the first read leaves two in the
// list, the second leaves one, and the third finds nothing and returns false.
TEST_F(TextTablesTest, AReadNoticeLeavesTheListButItsRecordStaysValid) {
    C& m = manager();
    ASSERT_TRUE(m.loadNoticeCfg());
    NoticeConfig* first = m.getNoticeConfig(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->daily);
    EXPECT_FALSE(first->spareFlag);
    EXPECT_EQ(first->start, "20:00:00");
    EXPECT_EQ(first->end, "21:00:00");
    EXPECT_EQ(first->text, "NOTICE_EVENING");
    EXPECT_FALSE(m.getNoticeConfig(2)->daily);
    ASSERT_TRUE(m.readNotice(1));
    EXPECT_EQ(m.getNoticeList().size(), 2u);
    EXPECT_EQ(first->text, "NOTICE_EVENING");  // still readable
    // The second row with id 1 comes forward, then goes too.
    ASSERT_NE(m.getNoticeConfig(1), nullptr);
    EXPECT_EQ(m.getNoticeConfig(1)->text, "NOTICE_SECOND_ONE");
    EXPECT_FALSE(m.getNoticeConfig(1)->daily);  // -1
    // Reading goes by id and removes one notice at a time, so the second row with this id needs a
    // read of its own.
    EXPECT_TRUE(m.readNotice(1));
    EXPECT_FALSE(m.readNotice(1));
    EXPECT_EQ(m.getNoticeList().size(), 1u);
    EXPECT_EQ(m.getNoticeList()[0]->id, 2);
}

// The list is shown in the order of the rows, so it must not be sorted or regrouped on loading.
// The second entry has no image, which is an empty string and not an error.
TEST_F(TextTablesTest, ActivityEntriesKeepTableOrder) {
    C& m = manager();
    ASSERT_TRUE(m.loadDescribeCfg());
    const std::vector<DescribeData*>& list = m.getDescribeList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->titleImage, "title1.png");
    EXPECT_EQ(list[0]->image, "des1.png");
    EXPECT_TRUE(list[1]->image.empty());
    EXPECT_FLOAT_EQ(list[1]->scale, 0.75f);
}

// Serves no fixtures. A test gets its manager from the helper below, which writes the ini first;
// calling manager() earlier would make it without these keys.
class EveryTableLoaderTest : public test_support::TableFixtureTest {
protected:
    // Names one file for every key (or none when `file` is null).
    C& withFileForEveryKey(const char* file) {
        // Stays empty when no file is given, so the ini exists but has no key in it.
        std::string ini;
        if (file != nullptr)
            for (const auto& step : test_support::kTableSteps)
                ini += std::string(step.key) + "=" + file + "\n";
        assets.data["gamecfg.ini"] = ini;
        return manager();
    }
};

// The word list is the one that loads without its file.
TEST_F(EveryTableLoaderTest, AMissingKeyOrFileFailsEveryLoaderAndLeavesItsTableEmpty) {
    // "missing.txt" is named for each key but never put in the assets, so the key is found and the
    // file is not.
    C& m = withFileForEveryKey("missing.txt");
    // The loaders are called through member pointers from the shared list, so a loader added there
    // is covered here without a new test. The expected answer is the step's wordList flag: true
    // for the word list and false for the rest.
    for (const auto& step : test_support::kTableSteps)
        EXPECT_EQ((m.*step.load)(), step.wordList) << step.key;
    EXPECT_TRUE(m.getGameList().empty());
    EXPECT_TRUE(m.getNoticeList().empty());
}

// Here the search stops one step earlier, at the key itself, and the answers must be the same as
// for a missing file.
TEST_F(EveryTableLoaderTest, AMissingKeyFailsEveryLoaderToo) {
    C& m = withFileForEveryKey(nullptr);
    for (const auto& step : test_support::kTableSteps)
        EXPECT_EQ((m.*step.load)(), step.wordList) << step.key;
}

TEST_F(EveryTableLoaderTest, AFileOfTwoHeaderRowsAmongBlankLinesLoadsAsAnEmptyTable) {
    // Only two lines have content, and both are taken as headers. If a blank line counted as one,
    // the "-" line would become a data row.
    assets.data["header.txt"] = "\nid\tname\n\n-\t-\n\n";
    C& m = withFileForEveryKey("header.txt");
    // True means that the file was read, not that it had rows. Callers who need rows must check
    // the list or count as well.
    for (const auto& step : test_support::kTableSteps) EXPECT_TRUE((m.*step.load)()) << step.key;
    EXPECT_TRUE(m.getGameList().empty());
    EXPECT_TRUE(m.getSoundConfigList().empty());
    // Both counts must be 0 for an empty table, so a loop from 1 to the count does nothing.
    EXPECT_EQ(m.getChapterSize(), 0);
    EXPECT_EQ(m.getShowConfigMaxStep(), 0);
}

}  // namespace
