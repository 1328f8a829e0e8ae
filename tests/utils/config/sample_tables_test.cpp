// The sample data (sample/data_cn): all its tables load in start-up order,
// and the rows that the stage, economy and text tables name, in their own
// tables and in the tank, unit and general tables, and that "gamecfg.ini"
// names, exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sample_fixture.h"
#include "utils/config/army_tables.h"
#include "utils/config/economy_tables.h"
#include "utils/config/general_tables.h"
#include "utils/config/mission_condition.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"
#include "utils/config/unit_tables.h"

namespace {

using C = utils::ConfigManager;
using net::protocol::game::BagTypeCode;
using net::protocol::game::MissionRewardType;
using net::protocol::game::RewardTypeCode;

// The pieces of a cell cut at `separator`: the lines of a dialogue cell when
// every speaker it names exists, the entries of a general cell.
std::size_t linesOf(const std::string& cell, char separator = ';') {
    // An empty cell has no pieces, while a cell without a separator has one. "a;b" holds one
    // separator and so gives 2, and a separator at the very end adds one more, empty piece.
    return cell.empty()
               ? 0
               : static_cast<std::size_t>(std::count(cell.begin(), cell.end(), separator)) + 1;
}

// The fixture sets two views of the same table side by side: the rows that the manager loaded, and
// the raw cells of the file they came from. A loader that drops an entry does so silently, so the
// difference between the two counts is what brings a dropped entry to light.
class SampleTablesTest : public test_support::SampleConfigTest {
protected:
    // The raw cells of a sample table's column, in row order.
    std::vector<std::string> column(const std::string& key, std::size_t index) {
        // The text is cut here again instead of being asked from the manager, so that the result
        // does not depend on what a table's loader accepts.
        std::vector<std::string> cells, lines;
        std::istringstream text(assets.data["config/" + key + ".txt"]);
        // Empty lines go before the counting starts, so a blank line neither shifts the first
        // record nor adds a row at the end.
        for (std::string line; std::getline(text, line);)
            if (!line.empty()) lines.push_back(line);
        // The first two lines left are headings, so cells[0] belongs to the first record. A table
        // of two lines or fewer gives an empty result.
        for (std::size_t i = 2; i < lines.size(); ++i) {
            std::vector<std::string> row;
            C::splitCells(lines[i], row);
            // A row too short for the column still adds an empty cell. Without it the later cells
            // would move up, and the callers, which pair cell i with row i, would compare
            // different rows.
            cells.push_back(index < row.size() ? row[index] : "");
        }
        return cells;
    }
};

// The references of a stage are followed one by one. For the chapter and the next stage a value of
// 0 or less means none and is passed over, while the music and the dropped items have no such
// exemption.
TEST_F(SampleTablesTest, StagesNameExistingChaptersStagesSoundsAndItems) {
    C& m = manager();
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(m.getGameList().empty());
    for (const GameConfig* s : m.getGameList()) {
        if (s->chapter > 0) {
            EXPECT_NE(m.getChapterConfig(s->chapter), nullptr) << s->id;
        }
        if (s->nextStage > 0) {
            EXPECT_NE(m.getGameCfg(s->nextStage), nullptr) << s->id;
        }
        EXPECT_NE(m.getSoundConfig(s->music), nullptr) << s->id;
        for (const TypeIdPercent& drop : s->drops)
            EXPECT_NE(m.getToolCfg(drop.id), nullptr) << s->id;
        // This holds in both directions: a stage such as 10101 must carry the boss flag, and a
        // stage such as 103 must not. The id 10000 itself still counts as an ordinary stage.
        EXPECT_EQ(s->id > 10000, s->isBoss) << s->id;
    }
    for (const ChapterConfig* c : m.getChapterCfgList()) {
        if (c->nextChapter > 0) {
            // The lookup takes the id of the current chapter, not that of the next. It searches
            // from the current row onwards, so this also demands that the next chapter stands
            // later in the table.
            EXPECT_NE(m.getNextChapterConfig(c->id), nullptr) << c->id;
        }
        // The second argument asks for the stages without the boss flag, so a chapter that has
        // boss stages alone fails here.
        EXPECT_FALSE(m.getChapterMissions(c->id, false).empty()) << c->id;
    }
    // A chapter's star rewards name their chapter.
    int starRewards = 0;
    // The walk ends at the first id without a row, so reward ids must run on from 1 without a gap
    // for all of them to be checked.
    for (int id = 1; const PveRewardConfig* reward = m.getPveRewardConfig(id); ++id)
        if (reward->kind == 0) {
            ++starRewards;
            EXPECT_NE(m.getChapterConfig(reward->chapter), nullptr) << "star reward " << id;
        }
    EXPECT_GT(starRewards, 0);
    int tools = 0;
    // Item ids have gaps, so a whole range is tried and absent ids are skipped. An item numbered
    // above 5000 would need a larger bound to be checked.
    for (int id = 1; id <= 5000; ++id) {
        const ToolConfig* t = m.getToolCfg(id);
        if (t == nullptr) continue;
        ++tools;
        // The name is null for a code that the type does not know, so this catches a mistyped type
        // number in the table.
        EXPECT_NE(t->type.name(), nullptr) << id;
        for (int stage : t->dropStages) EXPECT_NE(m.getGameCfg(stage), nullptr) << id;
    }
    // Since absent ids are skipped, a table that failed to load would pass the loop; the count
    // rules that out.
    EXPECT_GT(tools, 10);
}

// Each raw dialogue cell is counted and compared with the lines that were loaded from it. A cell
// of three entries that gives two lines has lost one, for instance to a speaker without a row.
TEST_F(SampleTablesTest, EveryDialogueLineFindsItsSpeaker) {
    C& m = manager();
    const std::vector<GameConfig*>& stages = m.getGameList();
    // The indexes count from 0: column 20 holds the dialogue before the stage, 21 the one at its
    // start and 22 the one at its end.
    for (std::size_t col : {20u, 21u, 22u}) {
        const std::vector<std::string> cells = column("GameCfg", col);
        // The loop pairs cells and stages by position, so unequal counts must stop the test before
        // cells[i] reads past the end.
        ASSERT_EQ(cells.size(), stages.size());
        for (std::size_t i = 0; i < stages.size(); ++i) {
            // All the arms of this choice are members of the stage, so the reference binds to the
            // chosen one without copying it.
            const std::vector<ChatInfo>& lines = col == 20   ? stages[i]->preDialogue
                                                 : col == 21 ? stages[i]->startDialogue
                                                             : stages[i]->endDialogue;
            EXPECT_EQ(lines.size(), linesOf(cells[i])) << stages[i]->id << " column " << col;
        }
    }
    const std::vector<std::string> chats = column("ChatCfg", 1);
    // Row i is looked up as id i + 1, which relies on the ids of this table running 1, 2, 3 and so
    // on in row order.
    for (std::size_t i = 0; i < chats.size(); ++i)
        EXPECT_EQ(m.getChatConfig(static_cast<int>(i) + 1)->lines.size(), linesOf(chats[i]));
    // The opening show is paired in the same way: its steps are numbered from 1 in row order, and
    // column 3 holds their lines.
    const std::vector<std::string> shows = column("GuideFirstCfg", 3);
    for (std::size_t i = 0; i < shows.size(); ++i)
        EXPECT_EQ(m.getGameShowConfig(static_cast<int>(i) + 1)->lines.size(), linesOf(shows[i]));
}

// Box ids are first gathered from the login rewards, the VIP rows and the ini, and then looked up
// together. After that the contents of the boxes themselves are checked.
TEST_F(SampleTablesTest, EveryBoxAndItemThatTheTablesAndTheIniNameExists) {
    C& m = manager();
    // A set, because several days may give the same box; each box is then looked up and reported
    // once.
    std::set<int> boxes;
    // Rows 1 to 12 are the months. A month needs a reward for at least 28 days, the length of the
    // shortest one, and four rewards for totals.
    for (int id = 1; id <= 12; ++id) {
        const LoginRewardConfig* month = m.getLoginRewardConfig(id);
        ASSERT_NE(month, nullptr) << id;
        EXPECT_GE(month->dayRewards.size(), 28u);
        EXPECT_EQ(month->totalRewards.size(), 4u);
        boxes.insert(month->dayRewards.begin(), month->dayRewards.end());
        boxes.insert(month->totalRewards.begin(), month->totalRewards.end());
    }
    // The weekly rewards share the table with the months, under id 100, and have one box for each
    // of seven days.
    const LoginRewardConfig* week = m.getLoginRewardConfig(100);
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->dayRewards.size(), 7u);
    boxes.insert(week->dayRewards.begin(), week->dayRewards.end());
    for (const VipConfig* vip : m.getVipCfgList())
        if (vip->reward > 0) boxes.insert(vip->reward);
    boxes.insert(m.getInteger("LoginRewardID"));
    boxes.insert(m.getInteger("FirstChargeReward"));
    std::istringstream active(m.get("ActiveReward"));
    int rewards = 0;
    // Entries are parted by '|', and the box id follows the first '_', so "20_31" gives 31. An
    // entry without '_' is read from its start, because npos + 1 wraps round to 0.
    for (std::string item; std::getline(active, item, '|'); ++rewards)
        boxes.insert(std::stoi(item.substr(item.find('_') + 1)));
    EXPECT_EQ(rewards, 5);
    for (int box : boxes) EXPECT_NE(m.getMaterialConfig(box), nullptr) << "box " << box;
    for (int id = 1; id <= 85; ++id) {
        const MaterialConfig* box = m.getMaterialConfig(id);
        if (box == nullptr) continue;
        for (const IdValueNum& entry : box->rewards) {
            EXPECT_NE(rewardTypeOf(entry).name(), nullptr) << "box " << id;
            // The value of an entry is an item id only when its type is TOOL. Tanks and generals
            // in boxes have a test of their own further down.
            if (rewardTypeOf(entry) == RewardTypeCode::TOOL) {
                EXPECT_NE(m.getToolCfg(entry.value), nullptr) << "box " << id;
            }
        }
    }
    // The ini gives the coupon's id, and the item must also be of the EXPEND type: a row that
    // exists under another type is not enough.
    const ToolConfig* coupon = m.getToolCfg(m.getInteger("RaidCouponID"));
    ASSERT_NE(coupon, nullptr);
    EXPECT_EQ(coupon->type, BagTypeCode::EXPEND);
}

TEST_F(SampleTablesTest, TheIniNamesExistingStagesStepsAndSounds) {
    C& m = manager();
    // Each of these keys holds the id of a stage, though their names speak of maps, missions or
    // notices.
    for (const char* key : {"YinDaoZhanYi", "PVPMap", "RobberyMap", "ConquestMap", "CurMission",
                            "OpenNoticeNeedMission"})
        EXPECT_NE(m.getGameCfg(m.getInteger(key)), nullptr) << key;
    EXPECT_NE(m.getGuideConfig(m.getInteger("CurGuide")), nullptr);
    for (const char* key : {"TeamDeadSound1", "TeamDeadSound2", "TeamDeadSound3"})
        EXPECT_NE(m.getSoundConfig(m.getInteger(key)), nullptr) << key;
    // Every function id the code plays has its sound.
    for (int function = 0; function <= 23; ++function)
        if (function != 13) {
            EXPECT_NE(m.getSoundConfigByFunctionId(function), nullptr) << function;
        }
    // One conquest stage per conquest drop list.
    const std::size_t stages = m.getYuanZhengList().size();
    // The drop lists are numbered from 1, so with 3 stages list 3 must be filled and list 4 empty.
    // A stage added without its list fails the first check, a list left over fails the second.
    EXPECT_FALSE(m.getConquestDropList(static_cast<int>(stages)).empty());
    EXPECT_TRUE(m.getConquestDropList(static_cast<int>(stages) + 1).empty());
}

// The raw condition cells are compared with the loaded conditions, so a condition that the loader
// could not read shows up as a missing one.
TEST_F(SampleTablesTest, EveryMissionConditionIsRecognisedAndHasItsTarget) {
    C& m = manager();
    const std::vector<std::string> cells = column("MissionCfg", 5);
    const std::vector<MissionConfig*>& missions = m.getMissionConfigList();
    ASSERT_EQ(cells.size(), missions.size());
    for (std::size_t i = 0; i < missions.size(); ++i) {
        const MissionConfig* mission = missions[i];
        EXPECT_EQ(mission->conditions.size(), linesOf(cells[i])) << mission->id;
        // Targets and conditions are parallel lists: the target at a position belongs to the
        // condition at the same position.
        EXPECT_EQ(mission->targets.size(), mission->conditions.size()) << mission->id;
        for (const auto& c : mission->conditions) EXPECT_GT(c.target, 0) << mission->id;
        // A mission without a parent has 0 here, which is no id to look up.
        if (mission->parentId > 0) {
            EXPECT_NE(m.getMissionConfig(mission->parentId), nullptr);
        }
        EXPECT_GE(mission->category, 0);
        EXPECT_LE(mission->category, 3);
    }
    // The stage a victory mission names is found: the stages load first.
    const MissionConfig* victory = m.getMissionConfig(2);
    ASSERT_EQ(victory->conditions.size(), 1u);
    // Mission 2 names stage 103. Its subject must equal one built from the loaded stage row, which
    // it can do only if that row was there when the missions were read.
    EXPECT_EQ(victory->conditions[0].subject, game::mission::MissionSubject::of(m.getGameCfg(103)));
    for (int id : {1, 2}) {
        const CampaignConfig* campaign = m.getCampaignConfig(id);
        ASSERT_NE(campaign, nullptr);
        for (int mission : campaign->missions) EXPECT_NE(m.getMissionConfig(mission), nullptr);
    }
}

// The keys of the language table are collected first, and then each key that the tutorial, the
// dialogues, the show and the unlock popup use is looked up among them.
TEST_F(SampleTablesTest, TheTutorialsDialoguesAndUnlockTextsAreInTheLanguageTable) {
    C& m = manager();
    std::set<std::string> texts;
    std::istringstream table(assets.data["language/zh_CN.tab"]);
    // The key is the part before the first tab. A line without a tab, or one that starts with it,
    // has no key and is passed over.
    for (std::string line; std::getline(table, line);)
        if (const auto tab = line.find('\t'); tab != std::string::npos && tab > 0)
            texts.insert(line.substr(0, tab));
    // A line of narration has no speaker, so its text is checked but no name.
    auto lines = [&](const std::vector<ChatInfo>& dialogue, const std::string& where) {
        for (const ChatInfo& line : dialogue) {
            EXPECT_TRUE(texts.count(line.text)) << where << ": " << line.text;
            if (line.speaker) {
                EXPECT_TRUE(texts.count(line.speaker->name)) << where;
            }
        }
    };
    // The ids come from the raw first column, so gaps in the numbering do no harm and no upper
    // bound has to be kept up to date.
    for (const std::string& cell : column("GuideCfg", 0)) {
        const GuideConfig* step = m.getGuideConfig(std::stoi(cell));
        ASSERT_NE(step, nullptr) << cell;
        for (const std::string& key : step->texts) EXPECT_TRUE(texts.count(key)) << cell;
    }
    for (const std::string& cell : column("ChatCfg", 0))
        if (const ChatConfig* chat = m.getChatConfig(std::stoi(cell))) lines(chat->lines, cell);
    for (int n = 1; n <= m.getShowConfigMaxStep(); ++n)
        if (const GuideGameShow* show = m.getGameShowConfig(n)) lines(show->lines, "show");
    // The inner list holds pointers, because a list of the vectors themselves would copy each
    // dialogue of each stage.
    for (const GameConfig* stage : m.getGameList())
        for (const auto* dialogue :
             {&stage->preDialogue, &stage->startDialogue, &stage->endDialogue})
            lines(*dialogue, std::to_string(stage->id));
    // The unlock popup's text, and each feature's name under its unlock key.
    std::istringstream ini(assets.data["gamecfg.ini"]);
    std::vector<std::string> features = {"Function_Unlock", "AddPower", "AddCoin", "AddCash"};
    // A key counts when the six characters before '=' are "Unlock". In "ShopUnlock=5" the '=' is
    // at 10, the comparison starts at 4, and "ShopUnlock" is kept. The test for at least 6 comes
    // first because a smaller position would wrap round in the subtraction.
    for (std::string line; std::getline(ini, line);)
        if (const auto eq = line.find('=');
            eq != std::string::npos && eq >= 6 && line.compare(eq - 6, 6, "Unlock") == 0)
            features.push_back(line.substr(0, eq));
    // Four keys are fixed above, so more than 20 means that at least 17 were found in the ini.
    EXPECT_GT(features.size(), 20u);
    for (const std::string& key : features) EXPECT_TRUE(texts.count(key)) << key;
}

// A later row replaces an earlier one of the same key, so a second row
// silently changes the text another screen shows.
TEST_F(SampleTablesTest, EveryLanguageKeyHasOneRow) {
    std::map<std::string, int> rows;
    std::istringstream table(assets.data["language/zh_CN.tab"]);
    int n = 0;
    for (std::string line; std::getline(table, line);) {
        // Counted before blank lines and comments are skipped, so that the numbers in a failure
        // message are those of the file.
        ++n;
        if (line.empty() || line[0] == '#') continue;
        // Without a tab the whole line is taken as the key, so such a line takes part in the
        // search for duplicates too.
        const std::string key = line.substr(0, line.find('\t'));
        // emplace leaves an existing entry as it is, so at->second is the line of the key's first
        // row, even when a third row repeats it.
        const auto [at, fresh] = rows.emplace(key, n);
        EXPECT_TRUE(fresh) << "\"" << key << "\" on lines " << at->second << " and " << n;
    }
    EXPECT_GT(rows.size(), 100u);
}

// The pages of an introduction are ids of the guide table, the one that also holds the tutorial
// steps, so removing a step there can break a help screen.
TEST_F(SampleTablesTest, EveryScreensHelpKeyHasAnIntroductionOfExistingPages) {
    C& m = manager();
    for (const char* key : {"chengjiu", "juntuan", "shanjizhan", "meiri", "jiangjunchoujiang",
                            "jiangjunliebiao", "zhanqianzhunbei_self", "zhanqianzhunbei_enemy",
                            "lueduozhan", "tiantisai", "tankeshu", "tankejiemian"}) {
        const UIInfoData* info = m.getUIInfo(key);
        ASSERT_NE(info, nullptr) << key;
        EXPECT_TRUE(info->mode == 1 || info->mode == 2) << key;
        for (int page : info->steps) EXPECT_NE(m.getGuideConfig(page), nullptr) << key;
    }
}

TEST_F(SampleTablesTest, TutorialStepsIntroductionsQuestionsAndLaddersNameExistingRows) {
    C& m = manager();
    for (int id = 1; id <= 62; ++id) {
        const GuideConfig* step = m.getGuideConfig(id);
        // Ids may have gaps, and a next step of 0 ends a tutorial; neither is an error.
        if (step != nullptr && step->next > 0) {
            EXPECT_NE(m.getGuideConfig(step->next), nullptr) << id;
        }
    }
    for (const char* name : {"TanKeShengJi", "JiangJunXinXi"}) {
        const UIInfoData* info = m.getUIInfo(name);
        ASSERT_NE(info, nullptr) << name;
        for (int step : info->steps) EXPECT_NE(m.getGuideConfig(step), nullptr) << name;
    }
    for (int n = 1; n <= m.getShowConfigMaxStep(); ++n) {
        const GuideGameShow* show = m.getGameShowConfig(n);
        ASSERT_NE(show, nullptr) << n;
        // What param means depends on the kind: for kind 3 it is a guide step, for kind 2 a skill,
        // which another test checks.
        if (show->kind == 3) {
            EXPECT_NE(m.getGuideConfig(show->param), nullptr) << n;
        }
    }
    // The lookup takes a level, not a stage id. Levels 19 and 20 are neighbours, so a hole between
    // two stages at that point would show as null.
    for (int level : {10, 19, 20, 60}) {
        const QuestionStageConfig* stage = m.getQuestionStageConfigByLevel(level);
        ASSERT_NE(stage, nullptr) << level;
        // The questions of a stage follow each other from number 1 to the last.
        int count = 0;
        int number = 1;
        // The walk ends at a question whose next is below 1, which is still counted, or at a
        // number without a row. A broken link therefore gives a smaller count than the stage
        // states.
        while (const QuestionConfig* q = m.getQuestionConfig(number, stage->id)) {
            ++count;
            if (q->next < 1) break;
            number = q->next;
        }
        EXPECT_EQ(count, stage->questionCount) << "stage " << stage->id;
        EXPECT_NE(m.getMaterialConfig(stage->reward), nullptr);
    }
    int steps = 0;
    // The ladder is climbed from step 1 until a step has no next one. The limit of 10 ends the
    // loop if the steps lead back in a circle, and the count of 5 then fails.
    for (const LadderConfig* ladder = m.getLadderConfig(1);
         ladder != nullptr && steps<10; ladder = ladder->nextStep> 0
             ? m.getLadderConfig(ladder->nextStep)
             : nullptr)
        ++steps;
    EXPECT_EQ(steps, 5);
    // The replacement has a fixed length: five letters become two asterisks, not one for each
    // letter.
    EXPECT_EQ(m.changeChatString("cheat"), "**");
}

TEST_F(SampleTablesTest, StagesFieldTanksAndGeneralsOfTheTankAndGeneralTables) {
    C& m = manager();
    const std::vector<GameConfig*>& stages = m.getGameList();
    // The raw cells of the enemy generals, whose entries are parted by '|' because ';' already
    // parts the fields inside an entry.
    const std::vector<std::string> generalCells = column("GameCfg", 25);
    ASSERT_EQ(generalCells.size(), stages.size());
    std::size_t generals = 0, guided = 0;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const GameConfig* s = stages[i];
        for (const std::vector<TankSet>* list : {&s->guideTanks, &s->enemyTanks})
            for (const TankSet& tank : *list) EXPECT_NE(m.getTankCfg(tank.id), nullptr) << s->id;
        guided += s->guideTanks.size();
        if (s->unlockTank > 0) {
            EXPECT_NE(m.getTankCfg(s->unlockTank), nullptr) << s->id;
        }
        // Every entry names a general of the table, so none is dropped.
        EXPECT_EQ(s->enemyGenerals.size(), linesOf(generalCells[i], '|')) << s->id;
        for (const GeneralSet& g : s->enemyGenerals) {
            EXPECT_EQ(g.config, m.getGeneralCfg(g.id)) << s->id;
            // The comparison above would also hold if both sides were null, so null is ruled out
            // here, before the next line reads through the pointer.
            ASSERT_NE(g.config, nullptr) << s->id;
            EXPECT_EQ(g.skill, g.config->skill) << s->id;
            // The loader accepts a general without a skill, but the sample data must not field
            // one.
            EXPECT_NE(g.skill, nullptr) << s->id;
        }
        generals += s->enemyGenerals.size();
    }
    // Both totals guard against data in which no stage has generals or guide tanks, since the
    // loops would then pass without a check.
    EXPECT_GT(generals, 0u);
    EXPECT_GT(guided, 0u);
}

// An item of a linked type must point to the very row that its value names, and an item of another
// type must have no link at all.
TEST_F(SampleTablesTest, ItemsBoxesAndMissionRewardsNameTanksGeneralsAndComponentsThatExist) {
    C& m = manager();
    int linked = 0;
    for (int id = 1; id <= 5000; ++id) {
        const ToolConfig* t = m.getToolCfg(id);
        if (t == nullptr) continue;
        const BagTypeCode type = t->type;
        // The types form three pairs: the debris of a thing and the thing itself link to the same
        // table.
        const bool general = type == BagTypeCode::GENERAL_DEBRIS || type == BagTypeCode::GENERAL;
        const bool component = type == BagTypeCode::COMP_DEBRIS || type == BagTypeCode::COMPONENT;
        const bool tank = type == BagTypeCode::TANK_DEBRIS || type == BagTypeCode::TANK;
        EXPECT_EQ(t->link.general, general ? m.getGeneralCfg(t->value) : nullptr) << id;
        EXPECT_EQ(t->link.component, component ? m.getComponentCfg(t->value) : nullptr) << id;
        EXPECT_EQ(t->link.tank, tank ? m.getTankCfg(t->value) : nullptr) << id;
        // This catches a value without a row. For a tank item that names a missing tank both sides
        // of the line above are null and agree, but here the empty link contradicts the type.
        EXPECT_EQ(t->link.isNull(), !general && !component && !tank) << id;
        linked += !t->link.isNull();
    }
    EXPECT_GE(linked, 6);
    auto expectReward = [&m](int id, int value, const std::string& where) {
        const RewardTypeCode kind(id);
        // Other kinds pass unchecked here; tools in boxes are covered by the test of boxes and
        // items.
        if (kind == RewardTypeCode::TANK) {
            EXPECT_NE(m.getTankCfg(value), nullptr) << where;
        } else if (kind == RewardTypeCode::GENERAL) {
            EXPECT_NE(m.getGeneralCfg(value), nullptr) << where;
        }
    };
    for (int id = 1; id <= 85; ++id)
        if (const MaterialConfig* box = m.getMaterialConfig(id))
            for (const IdValueNum& entry : box->rewards)
                expectReward(entry.id, entry.value, "box " + std::to_string(id));
    // Mission rewards count their kinds in a system of their own.
    for (const MissionConfig* mission : m.getMissionConfigList())
        for (const IdValue& entry : mission->rewards) {
            const std::string where = "mission " + std::to_string(mission->id);
            // expectReward cannot serve here, because it reads the id as a RewardTypeCode, in
            // which the same number may stand for another kind.
            const MissionRewardType kind(entry.id);
            EXPECT_NE(kind.name(), nullptr) << where;
            if (kind == MissionRewardType::TANK) {
                EXPECT_NE(m.getTankCfg(entry.value), nullptr) << where;
            } else if (kind == MissionRewardType::GENERAL) {
                EXPECT_NE(m.getGeneralCfg(entry.value), nullptr) << where;
            } else if (kind == MissionRewardType::TOOL) {
                EXPECT_NE(m.getToolCfg(entry.value), nullptr) << where;
            }
        }
}

TEST_F(SampleTablesTest, MissionsShowsAndTheArmyTablesNameArmyRowsAndSoundsThatExist) {
    C& m = manager();
    // Keywords naming a tank, a component and generals find their rows: the
    // army tables load before the missions.
    using game::mission::MissionSubject;
    // Mission 206 has one condition for a tank, one for a component and two for generals, in that
    // order; the positions below depend on it.
    const MissionConfig* army = m.getMissionConfig(206);
    ASSERT_NE(army, nullptr);
    ASSERT_EQ(army->conditions.size(), 4u);
    const TankConfig* tank = m.getTankCfg(1003);
    const TankComponentConfig* component = m.getComponentCfg(2);
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(army->conditions[0].subject, MissionSubject::of(tank));
    EXPECT_EQ(army->conditions[1].subject, MissionSubject::of(component));
    EXPECT_EQ(army->conditions[2].subject, MissionSubject::of(m.getGeneralCfg(1)));
    EXPECT_EQ(army->conditions[3].subject, MissionSubject::of(m.getGeneralCfg(2)));
    // A default subject stands for no row, so each keyword must have been resolved to something.
    for (const auto& condition : army->conditions) EXPECT_NE(condition.subject, MissionSubject());

    // An opening-show step that casts a skill names one of the skill table.
    int casts = 0;
    for (int n = 1; n <= m.getShowConfigMaxStep(); ++n) {
        const GuideGameShow* show = m.getGameShowConfig(n);
        ASSERT_NE(show, nullptr) << n;
        if (show->kind != 2) continue;
        ++casts;
        EXPECT_NE(m.getSkillCfg(show->param), nullptr) << "show step " << n;
    }
    EXPECT_GT(casts, 0);

    // Sound ids of the army tables name sounds of the sound table (0: none).
    auto expectSound = [&m](int id, const std::string& where) {
        if (id > 0) {
            EXPECT_NE(m.getSoundConfig(id), nullptr) << where;
        }
    };
    for (const TankConfig* t : m.getTankList()) {
        expectSound(t->moveSound, "tank " + std::to_string(t->id));
        expectSound(t->deadSound, "tank " + std::to_string(t->id));
    }
    // Bullets, and the skills and buildings below, are walked from id 1 to the first id without a
    // row, so their ids must follow each other without a gap.
    for (int id = 1; const BulletConfig* b = m.getBulletCfg(id); ++id)
        for (int sound : {b->fireSound0, b->fireSound1, b->fireSound2, b->explosionSound0,
                          b->explosionSound1, b->explosionSound2})
            expectSound(sound, "bullet " + std::to_string(id));
    for (int id = 1; const SkillConfig* s = m.getSkillCfg(id); ++id) {
        expectSound(s->castSound, "skill " + std::to_string(id));
        expectSound(s->aimSound, "skill " + std::to_string(id));
    }
    for (int id = 1; const BuildingConfig* b = m.getBuildingConfig(id); ++id) {
        expectSound(b->hurtSound, "building " + std::to_string(id));
        expectSound(b->destroySound, "building " + std::to_string(id));
    }
}

}  // namespace
