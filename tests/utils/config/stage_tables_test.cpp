/*
 * Checks how the rows of small fixture tables become stage, chapter and game mode configs, and
 * what the lookups on them return. A test serves the tables by name, loads them through the
 * manager, and compares the result with values written in the fixtures, so a changed fixture row
 * needs a change here too. The order of loading matters: chat roles come before stages, because
 * dialogue lines point to their speakers, and skills and generals come before stages when enemy
 * generals are to be resolved. Links are compared as pointers with what the manager's own lookups
 * return.
 */
#include "utils/config/stage_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_fixture.h"
#include "utils/config/text_tables.h"
#include "utils/md5.h"

namespace {

using C = utils::ConfigManager;

// Reduces the stages to their ids, so that a failed comparison prints numbers instead of
// addresses. Order and repeated ids are kept.
std::vector<int> ids(const std::vector<GameConfig*>& stages) {
    std::vector<int> out;
    for (const GameConfig* s : stages) out.push_back(s->id);
    return out;
}

// The record lines of a fixture as the file holds them.
std::vector<std::string> recordLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Lines are cut at '\n' alone, so a "\r" before it stays part of the line, which the
        // digest test needs. The last line is expected to end in '\n' as well: that brings start
        // to the end of the text and stops the loop.
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The first two lines are headings. Without them line i corresponds to entry i of the loaded
    // list.
    lines.erase(lines.begin(), lines.begin() + 2);
    return lines;
}

class StageTablesTest : public test_support::TableFixtureTest {
protected:
    // Loads the roles first, so that the stages find their speakers. It uses EXPECT because ASSERT
    // returns without a value, which a function that returns a reference does not allow.
    C& loadStages() {
        serve({"ChatRoleCfg", "GameCfg", "ChapterCfg"});
        C& m = manager();
        EXPECT_TRUE(m.loadChatRoleCfg());
        EXPECT_TRUE(m.loadGameCfg());
        EXPECT_TRUE(m.loadChapterCfg());
        return m;
    }
};

// Covers each kind of cell once: numbers, texts, points, plain lists, and lists whose entries have
// several fields. The generals and skills are left unloaded on purpose of the last check.
TEST_F(StageTablesTest, AStageRowFillsEveryColumnWithItsSyntax) {
    C& m = loadStages();
    const GameConfig* s = m.getGameCfg(101);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "STAGE_101");
    EXPECT_EQ(s->timeLimit, 150);
    EXPECT_EQ(s->mapFile, "map/101.tmx");
    // The size is asserted before the entries are read, since an index past the end would crash
    // the test instead of failing it.
    ASSERT_EQ(s->guideTanks.size(), 2u);
    EXPECT_EQ(s->guideTanks[1].id, 2002);
    EXPECT_EQ(s->guideTanks[1].level, 4);
    EXPECT_EQ(s->guideTanks[1].x, 5);
    EXPECT_EQ(s->guideTanks[1].y, 6);
    ASSERT_EQ(s->enemyTanks.size(), 3u);
    EXPECT_EQ(s->enemyTanks[2].id, 1003);  // a piece without level or place
    EXPECT_EQ(s->enemyTanks[2].level, 0);
    EXPECT_EQ(s->mapPicture, "map/pic101.png");
    EXPECT_FLOAT_EQ(s->value7, 0.5f);
    EXPECT_EQ(s->point8.x, 1);
    EXPECT_EQ(s->point12.y, 10);
    EXPECT_EQ(s->chapter, 1);
    EXPECT_EQ(s->mapPos.x, 100);
    EXPECT_EQ(s->mapPos.y, 200);
    EXPECT_EQ(s->text15, "seven");
    EXPECT_EQ(s->energy, 4);
    EXPECT_EQ(s->list17, (std::vector<int>{1, 2}));
    EXPECT_EQ(s->value18, 9);
    EXPECT_EQ(s->nextStage, 102);
    EXPECT_EQ(s->text23, "x23");
    EXPECT_EQ(s->list26, (std::vector<int>{4, 0, 6}));
    EXPECT_EQ(s->mapBg, 2);
    EXPECT_EQ(s->unlockTank, 12);  // 12.7, cut
    EXPECT_EQ(s->music, 13);
    ASSERT_EQ(s->drops.size(), 2u);
    EXPECT_EQ(s->drops[1].id, 3002);
    EXPECT_EQ(s->drops[1].percent, 10);
    EXPECT_FLOAT_EQ(s->enemyStrength, 1.25f);
    EXPECT_TRUE(s->enemyGenerals.empty());  // no general table: every entry is skipped
}

// The tables are loaded along the chain of their links: a general points to its skill, and a
// stage's entry points to the general and takes over that skill.
TEST_F(StageTablesTest, EnemyGeneralsCarryTheirGeneralAndItsSkillAndSkipGeneralsTheTableLacks) {
    serve({"SkillCfg", "GeneralCfg", "ChatRoleCfg", "GameCfg"});
    C& m = manager();
    ASSERT_TRUE(m.loadSkillCfg());
    ASSERT_TRUE(m.loadGeneralCfg());
    ASSERT_TRUE(m.loadChatRoleCfg());
    ASSERT_TRUE(m.loadGameCfg());
    // "71;5;1;2|1;3;1;1|7;1|73;2;3;4": general 1 has no row, "7;1" is short.
    const std::vector<GeneralSet>& generals = m.getGameCfg(101)->enemyGenerals;
    // Two of the four entries stay, and they close up: the entry for 73, fourth in the cell, is at
    // index 1.
    ASSERT_EQ(generals.size(), 2u);
    const GeneralSet& first = generals[0];
    // The fields stand in the order id, level, stage and skill level, so "71;5;1;2" gives level 5,
    // stage 1 and skill level 2. The cell has no field for the side, which is 0.
    EXPECT_EQ(first.id, 71);
    EXPECT_EQ(first.level, 5);
    EXPECT_EQ(first.stage, 1);
    EXPECT_EQ(first.skillLevel, 2);
    EXPECT_EQ(first.side, 0);
    ASSERT_NE(first.config, nullptr);
    EXPECT_EQ(first.config, m.getGeneralCfg(71));
    ASSERT_NE(first.skill, nullptr);
    // The skill does not come from the stage's cell, which gives just its level, but from the row
    // of general 71.
    EXPECT_EQ(first.skill, m.getSkillCfg(32));
    // A general whose row names no skill comes with a null skill.
    const GeneralSet& second = generals[1];
    EXPECT_EQ(second.id, 73);
    EXPECT_EQ(second.stage, 3);
    EXPECT_EQ(second.skillLevel, 4);
    EXPECT_EQ(second.config, m.getGeneralCfg(73));
    EXPECT_EQ(second.skill, nullptr);
}

// Row 101 has flags above zero and row 103 has negative ones. A test for non-zero would turn the
// flags of row 103 on, which is what the second half guards against.
TEST_F(StageTablesTest, StageFlagsCountOnlyAboveZero) {
    C& m = loadStages();
    const GameConfig* set = m.getGameCfg(101);
    const GameConfig* negative = m.getGameCfg(103);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(negative, nullptr);
    EXPECT_TRUE(set->isBoss);
    EXPECT_TRUE(set->enemySkills);
    EXPECT_TRUE(set->flag30);
    EXPECT_TRUE(set->smallIcon);
    EXPECT_FALSE(negative->isBoss);
    EXPECT_FALSE(negative->enemySkills);
    EXPECT_FALSE(negative->flag30);
    EXPECT_FALSE(negative->smallIcon);
}

TEST_F(StageTablesTest, DialoguesResolveTheirSpeakersAndSkipLinesOfUnknownOnes) {
    C& m = loadStages();
    const GameConfig* s = m.getGameCfg(101);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->preDialogue.size(), 3u);
    EXPECT_EQ(s->preDialogue[0].text, "PRE_1");
    EXPECT_EQ(s->preDialogue[0].speaker, m.getChatRoleConfig(1));
    EXPECT_FALSE(s->preDialogue[0].side);
    EXPECT_EQ(s->preDialogue[1].speaker, m.getChatRoleConfig(3));
    EXPECT_TRUE(s->preDialogue[1].side);
    EXPECT_EQ(s->preDialogue[2].text, "NARRATION");
    // A null speaker is valid for narration, and the line stays. That differs from a line whose
    // speaker is named but has no row, which is dropped.
    EXPECT_EQ(s->preDialogue[2].speaker, nullptr);
    ASSERT_EQ(s->startDialogue.size(), 1u);  // speaker 9 has no row
    EXPECT_EQ(s->startDialogue[0].text, "START_2");
    EXPECT_TRUE(s->endDialogue.empty());  // two parts: neither narration nor a line
}

// The digest is computed here from the fixture's own bytes and compared row by row with the stored
// one. A loader that trims or rebuilds the line before hashing it fails.
TEST_F(StageTablesTest, TheRowDigestIsTheMd5OfTheExactLineCarriageReturnIncluded) {
    C& m = loadStages();
    const std::vector<std::string> lines = recordLines(fixture("GameCfg"));
    const std::vector<GameConfig*>& stages = m.getGameList();
    ASSERT_EQ(stages.size(), lines.size());
    for (std::size_t i = 0; i < stages.size(); ++i) {
        // Room for 32 hexadecimal digits and the closing zero.
        char expected[33];
        utils::md5_string(lines[i].data(), static_cast<unsigned int>(lines[i].size()), expected);
        EXPECT_EQ(stages[i]->rowDigest.text(), expected) << "row " << i;
        EXPECT_EQ(stages[i]->rowDigest.text().size(), 32u);
    }
    // The fourth and fifth rows differ only in their ids; the fifth ends in
    // "\r", which counts.
    ASSERT_EQ(lines[4].back(), '\r');
    std::string withoutReturn = lines[4];
    withoutReturn.pop_back();
    char stripped[33];
    utils::md5_string(withoutReturn.data(), static_cast<unsigned int>(withoutReturn.size()),
                      stripped);
    // The digest without the "\r" must differ from the stored one, which proves that the character
    // went into the hash.
    EXPECT_NE(stages[4]->rowDigest.text(), stripped);
    EXPECT_EQ(stages[4]->enemyStrength, 1.5f);  // the number before the "\r" still reads
}

// The first two rows share the id 101 but not the text in column 15. Both stay in the list, and
// since the digest covers the whole line, it tells them apart where the id cannot.
TEST_F(StageTablesTest, RowsThatDifferOnlyInAnUnreadColumnHaveDifferentDigests) {
    C& m = loadStages();
    const std::vector<GameConfig*>& stages = m.getGameList();
    ASSERT_GE(stages.size(), 2u);
    EXPECT_EQ(stages[0]->id, stages[1]->id);
    EXPECT_NE(stages[0]->text15, stages[1]->text15);
    EXPECT_NE(stages[0]->rowDigest.text(), stages[1]->rowDigest.text());
    EXPECT_EQ(m.getGameCfg(101), stages[0]);  // a repeated id finds the first row
}

// Row 104 ends early. It is still loaded, and the fields behind its last cell read as zero, false
// or empty instead of making the row invalid.
TEST_F(StageTablesTest, AShortRowKeepsItsZerosAndEmptyCells) {
    C& m = loadStages();
    const GameConfig* s = m.getGameCfg(104);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->timeLimit, 60);
    EXPECT_TRUE(s->mapFile.empty());
    EXPECT_EQ(s->chapter, 0);
    EXPECT_TRUE(s->enemyTanks.empty());
    EXPECT_EQ(s->enemyStrength, 0.0f);
    EXPECT_FALSE(s->isBoss);
}

TEST_F(StageTablesTest, ChapterStagesSplitByTheBossFlagAndTheLargestIdCountsBossStages) {
    C& m = loadStages();
    // The two 101 rows have boss flag 2, row 103 has -1: only column 24 decides.
    EXPECT_EQ(ids(m.getChapterMissions(1, false)), (std::vector<int>{103}));
    // A repeated id is listed once for each of its rows, in table order, so 101 comes twice. Only
    // the lookup by id settles on the first row.
    EXPECT_EQ(ids(m.getChapterMissions(1, true)), (std::vector<int>{101, 101, 10101, 10103}));
    // Here 101 is the number of a chapter, not the stage 101 used above.
    EXPECT_EQ(ids(m.getChapterMissions(101, false)), (std::vector<int>{5001}));
    EXPECT_TRUE(m.getChapterMissions(9, false).empty());
    // Both kinds of stage take part: chapter 1 has 103 as its largest ordinary stage and 10103 as
    // its largest boss stage, so the result is 10103. A chapter without stages gives 0.
    EXPECT_EQ(m.getChapterMaxMissionId(1), 10103);
    EXPECT_EQ(m.getChapterMaxMissionId(2), 201);
    EXPECT_EQ(m.getChapterMaxMissionId(9), 0);
}

// The forward lookup goes from a chapter's row down the table, while the backward one finds the
// row that names the given chapter as its next. The two therefore do not mirror each other where
// the rows are out of order.
TEST_F(StageTablesTest, TheNextChapterIsSearchedOnlyFromTheChapterRowOnwards) {
    C& m = loadStages();
    EXPECT_EQ(m.getNextChapterConfig(1), m.getChapterConfig(2));
    EXPECT_EQ(m.getNextChapterConfig(2), m.getChapterConfig(3));
    EXPECT_EQ(m.getNextChapterConfig(3), nullptr);  // next 0: no row
    // Chapter 7 leads to 6, which stands before it in the table.
    EXPECT_EQ(m.getNextChapterConfig(7), nullptr);
    // A chapter that has no row itself gives null too.
    EXPECT_EQ(m.getNextChapterConfig(42), nullptr);
    EXPECT_EQ(m.getPrevChapterConfig(2), m.getChapterConfig(1));
    // The backward search has no limit of order: 7 stands after 6 in the table and is still found.
    EXPECT_EQ(m.getPrevChapterConfig(6), m.getChapterConfig(7));
    // No chapter leads to chapter 1, so nothing comes before it.
    EXPECT_EQ(m.getPrevChapterConfig(1), nullptr);
}

// Chapter 1 supplies the values for nearly all fields; the vertical flag is read from chapter 2,
// where it is set.
TEST_F(StageTablesTest, AChapterRowFillsEveryColumnAndTheListIsACopy) {
    C& m = loadStages();
    const ChapterConfig* c = m.getChapterConfig(1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->text1, "c1");
    EXPECT_EQ(c->mapArt, "map/ch1");
    EXPECT_EQ(c->cardImage, "card1.png");
    EXPECT_EQ(c->nextChapter, 2);
    EXPECT_EQ(c->list5, (std::vector<int>{101, 102}));
    EXPECT_EQ(c->country, 1);
    EXPECT_EQ(c->boxStars, 10);
    EXPECT_EQ(c->keyStars, 15);
    EXPECT_EQ(c->boxCoin, 2000);
    EXPECT_EQ(c->boxCash, 20);
    EXPECT_EQ(c->needLevel, 1);
    EXPECT_EQ(m.getChapterConfig(2)->vertical, 1);
    EXPECT_EQ(m.getChapterSize(), 5);
    std::vector<ChapterConfig*> copy = m.getChapterCfgList();
    copy.clear();
    EXPECT_EQ(m.getChapterCfgList().size(), 5u);
}

// All the mode tables are served before each test, but serving does not load them: a test calls
// the loader of the one table it needs.
class ModeTablesTest : public test_support::TableFixtureTest {
protected:
    void SetUp() override {
        TableFixtureTest::SetUp();
        serve({"CampaignCfg", "PveRewardCfg", "LadderCfg", "PVPRankRewardCfg", "CompanyCfg",
               "YuanZhengCfg"});
    }
};

// A description entry is a text and a colour parted by ';'. Entries that are dropped leave no
// hole, so DES_C moves up to index 1.
TEST_F(ModeTablesTest, ActivityDescriptionsKeepTheirColouredEntriesOnly) {
    C& m = manager();
    ASSERT_TRUE(m.loadCampaignCfg());
    const CampaignConfig* a = m.getCampaignConfig(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->panelKind, 0);
    EXPECT_EQ(a->headText1, "2015-02-01");
    EXPECT_EQ(a->headText2, "2015-02-15");
    EXPECT_EQ(a->title, "EVENT_A");
    EXPECT_EQ(a->text7, "pic1.png");
    ASSERT_EQ(a->describes.size(), 3u);  // the entry without ";" and the empty one go
    EXPECT_EQ(a->describes[0].text, "DES_A");
    EXPECT_EQ(a->describes[0].color, 1);
    EXPECT_EQ(a->describes[1].text, "DES_C");
    EXPECT_EQ(a->describes[1].color, 3);
    EXPECT_EQ(a->describes[2].color, 0);  // "DES_D;;": an empty colour reads 0
    EXPECT_EQ(m.getCampaignConfig(2)->missions, (std::vector<int>{301, 302, 303}));
    EXPECT_EQ(m.getCampaignConfig(3), nullptr);
}

// The lookup by chapter asks for two things, the chapter and kind 0. Rows 1 and 4 meet both for
// chapter 1 and come in table order; a chapter without such rows gives an empty list, not an
// error.
TEST_F(ModeTablesTest, AChapterStarRewardIsARowOfThatChapterOfKindZero) {
    C& m = manager();
    ASSERT_TRUE(m.loadPveRewardCfg());
    const std::vector<PveRewardConfig*> rewards = m.getPveRewardsByChapterId(1);
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0]->id, 1);
    EXPECT_EQ(rewards[1]->id, 4);
    EXPECT_EQ(rewards[0]->value2, 7);
    ASSERT_EQ(rewards[0]->rewards.size(), 2u);
    EXPECT_EQ(rewards[0]->rewards[0].type, 2);
    EXPECT_FLOAT_EQ(rewards[0]->rewards[0].value, 2000.0f);
    EXPECT_EQ(rewards[0]->point5.x, 100);
    EXPECT_EQ(rewards[0]->text6, "a");
    EXPECT_TRUE(m.getPveRewardConfig(3)->rewards.empty());
    EXPECT_TRUE(m.getPveRewardsByChapterId(5).empty());
}

// A step does not store the one below it, so that is found by searching for the step whose next
// one is the given id. The fixture climbs 1, 2, 3, and step 3 has 0 as its next.
TEST_F(ModeTablesTest, TheLadderStepBelowIsTheOneWhoseNextStepIsThisOne) {
    C& m = manager();
    ASSERT_TRUE(m.loadLadderCfg());
    const LadderConfig* top = m.getLadderConfig(3);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->needStars, 5);
    EXPECT_EQ(top->nextStep, 0);
    EXPECT_EQ(top->titleIcon, "title3.png");
    EXPECT_EQ(top->canLoseStar, 1);
    EXPECT_EQ(top->searchCost, 400);
    EXPECT_EQ(top->text1, "L3");
    EXPECT_EQ(m.getPrevLadderId(3), 2);
    EXPECT_EQ(m.getPrevLadderId(2), 1);
    // No step leads to step 1, and 0 reports that.
    EXPECT_EQ(m.getPrevLadderId(1), 0);
}

TEST_F(ModeTablesTest, ARankBandHoldsItsEndsAndAReversedBandOnlyItsFirstValue) {
    C& m = manager();
    ASSERT_TRUE(m.loadPvpRankRewardCfg());
    const PvpRankRewardConfig* single = m.getPvpRankRewardCfg(1);
    const PvpRankRewardConfig* band = m.getPvpRankRewardCfg(2);
    const PvpRankRewardConfig* reversed = m.getPvpRankRewardCfg(3);
    const PvpRankRewardConfig* empty = m.getPvpRankRewardCfg(4);
    // All four rows are needed, because the cases below read through the pointers without a
    // further check.
    ASSERT_TRUE(single && band && reversed && empty);
    struct Case {
        const PvpRankRewardConfig* reward;
        int value;
        bool open;
    };
    // Both ends belong to the band: 5 and 10 are in, 4 and 11 are out. The reversed band starts
    // with 10 and holds 10 but neither 5 nor 7, and an empty band does not hold even 0.
    for (const Case& c : {Case{single, 1, true}, Case{single, 2, false}, Case{band, 5, true},
                          Case{band, 10, true}, Case{band, 7, true}, Case{band, 4, false},
                          Case{band, 11, false}, Case{reversed, 10, true}, Case{reversed, 5, false},
                          Case{reversed, 7, false}, Case{empty, 0, false}})
        EXPECT_EQ(c.reward->inRange(c.value), c.open) << c.reward->id << " " << c.value;
    EXPECT_EQ(reversed->rangeKind, 2);
    EXPECT_EQ(band->cash, 300);
    EXPECT_EQ(single->text4, "x");
    EXPECT_EQ(band->title, "RANK_5_10");
    EXPECT_EQ(m.getPvpRankRewardCfgList().size(), 4u);
}

// The four rows differ in length, yet the columns they share must read the same, so a missing cell
// at the end must not shift the ones before it.
TEST_F(ModeTablesTest, CompanyRowsOfEightToElevenCellsLoadAlike) {
    C& m = manager();
    ASSERT_TRUE(m.loadCompanyCfg());
    for (int id = 1; id <= 4; ++id) {
        const CompanyConfig* c = m.getCompanyData(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->value2, 9);
        EXPECT_EQ(c->value6, 8);
        EXPECT_GT(c->robCount, 0);
    }
    const CompanyConfig* oil = m.getCompanyData(2);
    EXPECT_EQ(oil->name, "COMPANY_OIL");
    EXPECT_EQ(oil->output, 50000);
    EXPECT_EQ(oil->hours, 8);
    EXPECT_EQ(oil->robPercent, 10);
    // The last text is optional: row 3 loads with an empty one, and row 4 brings its own.
    EXPECT_TRUE(m.getCompanyData(3)->text10.empty());
    EXPECT_EQ(m.getCompanyData(4)->text10, "ten");
}

// The list follows the order of the rows, so index 1 is the second row.
TEST_F(ModeTablesTest, ConquestStagesKeepTableOrderAndTheirFlagIsNonZero) {
    C& m = manager();
    ASSERT_TRUE(m.loadYuanZhengCfg());
    const std::vector<YuanZhengConfig*>& stages = m.getYuanZhengList();
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[1]->difficulty, 2);
    EXPECT_FALSE(stages[0]->flag2);
    // A negative value sets this flag, unlike the flags of the stage table, which count only above
    // zero. The two rules must not be merged.
    EXPECT_TRUE(stages[1]->flag2);  // -1
    EXPECT_EQ(stages[1]->value3, 4);
    EXPECT_EQ(stages[1]->value4, 5);
}

}  // namespace
