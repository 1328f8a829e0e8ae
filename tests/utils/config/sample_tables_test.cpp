// The sample data (sample/data_cn): its stage, economy and text tables load
// in start-up order, and the rows they name, and that "gamecfg.ini" names,
// exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "config_tables/table_steps.h"
#include "game/mission/mission_condition.h"
#include "utils/config/economy_tables.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"
#include "utils/singleton.h"

namespace {

using C = utils::ConfigManager;
using net::protocol::game::BagTypeCode;
using net::protocol::game::RewardTypeCode;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The pieces of a dialogue cell: the lines it should give when every
// speaker it names exists.
std::size_t linesOf(const std::string& cell) {
    return cell.empty() ? 0 : static_cast<std::size_t>(std::count(cell.begin(), cell.end(), ';')) + 1;
}

class SampleTablesTest : public test_support::ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        const std::filesystem::path root = std::filesystem::path(TANK_SOURCE_DIR) / "sample/data_cn";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                assets.data[entry.path().lexically_relative(root).generic_string()] =
                    readFile(entry.path());
        // Every table in start-up order, and the lists of the ini.
        C& m = manager();
        for (const auto& step : test_support::kTableSteps) ASSERT_TRUE((m.*step.load)()) << step.key;
        ASSERT_TRUE(m.loadCountryCost());
    }
    void TearDown() override {
        ConfigFixture::TearDown();
        utils::Singleton::destroy();
    }

    // The raw cells of a sample table's column, in row order.
    std::vector<std::string> column(const std::string& key, std::size_t index) {
        std::vector<std::string> cells, lines;
        std::istringstream text(assets.data["config/" + key + ".txt"]);
        for (std::string line; std::getline(text, line);)
            if (!line.empty()) lines.push_back(line);
        for (std::size_t i = 2; i < lines.size(); ++i) {
            std::vector<std::string> row;
            C::splitCells(lines[i], row);
            cells.push_back(index < row.size() ? row[index] : "");
        }
        return cells;
    }
};

TEST_F(SampleTablesTest, StagesNameExistingChaptersStagesSoundsAndItems) {
    C& m = manager();
    ASSERT_FALSE(m.getGameList().empty());
    for (const GameConfig* s : m.getGameList()) {
        if (s->chapter > 0) {
            EXPECT_NE(m.getChapterConfig(s->chapter), nullptr) << s->id;
        }
        if (s->nextStage > 0) {
            EXPECT_NE(m.getGameCfg(s->nextStage), nullptr) << s->id;
        }
        EXPECT_NE(m.getSoundConfig(s->music), nullptr) << s->id;
        for (const TypeIdPercent& drop : s->drops) EXPECT_NE(m.getToolCfg(drop.id), nullptr) << s->id;
        EXPECT_EQ(s->id > 10000, s->isBoss) << s->id;
    }
    for (const ChapterConfig* c : m.getChapterCfgList()) {
        if (c->nextChapter > 0) {
            EXPECT_NE(m.getNextChapterConfig(c->id), nullptr) << c->id;
        }
        EXPECT_FALSE(m.getChapterMissions(c->id, false).empty()) << c->id;
    }
    int tools = 0;
    for (int id = 1; id <= 5000; ++id) {
        const ToolConfig* t = m.getToolCfg(id);
        if (t == nullptr) continue;
        ++tools;
        EXPECT_NE(BagTypeCode::getName(t->type.value()), nullptr) << id;
        for (int stage : t->dropStages) EXPECT_NE(m.getGameCfg(stage), nullptr) << id;
    }
    EXPECT_GT(tools, 10);
}

TEST_F(SampleTablesTest, EveryDialogueLineFindsItsSpeaker) {
    C& m = manager();
    const std::vector<GameConfig*>& stages = m.getGameList();
    for (std::size_t col : {20u, 21u, 22u}) {
        const std::vector<std::string> cells = column("GameCfg", col);
        ASSERT_EQ(cells.size(), stages.size());
        for (std::size_t i = 0; i < stages.size(); ++i) {
            const std::vector<ChatInfo>& lines = col == 20   ? stages[i]->preDialogue
                                                 : col == 21 ? stages[i]->startDialogue
                                                             : stages[i]->endDialogue;
            EXPECT_EQ(lines.size(), linesOf(cells[i])) << stages[i]->id << " column " << col;
        }
    }
    const std::vector<std::string> chats = column("ChatCfg", 1);
    for (std::size_t i = 0; i < chats.size(); ++i)
        EXPECT_EQ(m.getChatConfig(static_cast<int>(i) + 1)->lines.size(), linesOf(chats[i]));
    const std::vector<std::string> shows = column("GuideFirstCfg", 3);
    for (std::size_t i = 0; i < shows.size(); ++i)
        EXPECT_EQ(m.getGameShowConfig(static_cast<int>(i) + 1)->lines.size(), linesOf(shows[i]));
}

TEST_F(SampleTablesTest, EveryBoxAndItemThatTheTablesAndTheIniNameExists) {
    C& m = manager();
    std::set<int> boxes;
    for (int id = 1; id <= 12; ++id) {
        const LoginRewardConfig* month = m.getLoginRewardConfig(id);
        ASSERT_NE(month, nullptr) << id;
        EXPECT_GE(month->dayRewards.size(), 28u);
        EXPECT_EQ(month->totalRewards.size(), 4u);
        boxes.insert(month->dayRewards.begin(), month->dayRewards.end());
        boxes.insert(month->totalRewards.begin(), month->totalRewards.end());
    }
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
    for (std::string item; std::getline(active, item, '|'); ++rewards)
        boxes.insert(std::stoi(item.substr(item.find('_') + 1)));
    EXPECT_EQ(rewards, 5);
    for (int box : boxes) EXPECT_NE(m.getMaterialConfig(box), nullptr) << "box " << box;
    for (int id = 1; id <= 85; ++id) {
        const MaterialConfig* box = m.getMaterialConfig(id);
        if (box == nullptr) continue;
        for (const IdValueNum& entry : box->rewards) {
            EXPECT_NE(RewardTypeCode::getName(entry.id), nullptr) << "box " << id;
            if (rewardTypeOf(entry) == RewardTypeCode::TOOL) {
                EXPECT_NE(m.getToolCfg(entry.value), nullptr) << "box " << id;
            }
        }
    }
    const ToolConfig* coupon = m.getToolCfg(m.getInteger("RaidCouponID"));
    ASSERT_NE(coupon, nullptr);
    EXPECT_EQ(coupon->type, BagTypeCode::EXPEND);
}

TEST_F(SampleTablesTest, TheIniNamesExistingStagesStepsAndSounds) {
    C& m = manager();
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
    EXPECT_FALSE(m.getConquestDropList(static_cast<int>(stages)).empty());
    EXPECT_TRUE(m.getConquestDropList(static_cast<int>(stages) + 1).empty());
}

TEST_F(SampleTablesTest, EveryMissionConditionIsRecognisedAndHasItsTarget) {
    C& m = manager();
    const std::vector<std::string> cells = column("MissionCfg", 5);
    const std::vector<MissionConfig*>& missions = m.getMissionConfigList();
    ASSERT_EQ(cells.size(), missions.size());
    for (std::size_t i = 0; i < missions.size(); ++i) {
        const MissionConfig* mission = missions[i];
        EXPECT_EQ(mission->conditions.size(), linesOf(cells[i])) << mission->id;
        EXPECT_EQ(mission->targets.size(), mission->conditions.size()) << mission->id;
        for (const auto& c : mission->conditions) EXPECT_GT(c.target, 0) << mission->id;
        if (mission->parentId > 0) {
            EXPECT_NE(m.getMissionConfig(mission->parentId), nullptr);
        }
        EXPECT_GE(mission->category, 0);
        EXPECT_LE(mission->category, 3);
    }
    // The stage a victory mission names is found: the stages load first.
    const MissionConfig* victory = m.getMissionConfig(2);
    ASSERT_EQ(victory->conditions.size(), 1u);
    EXPECT_EQ(victory->conditions[0].subject, game::mission::MissionSubject::of(m.getGameCfg(103)));
    for (int id : {1, 2}) {
        const CampaignConfig* campaign = m.getCampaignConfig(id);
        ASSERT_NE(campaign, nullptr);
        for (int mission : campaign->missions) EXPECT_NE(m.getMissionConfig(mission), nullptr);
    }
}

TEST_F(SampleTablesTest, TutorialStepsIntroductionsQuestionsAndLaddersNameExistingRows) {
    C& m = manager();
    for (int id = 1; id <= 62; ++id) {
        const GuideConfig* step = m.getGuideConfig(id);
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
        if (show->kind == 3) {
            EXPECT_NE(m.getGuideConfig(show->param), nullptr) << n;
        }
    }
    for (int level : {10, 19, 20, 60}) {
        const QuestionStageConfig* stage = m.getQuestionStageConfigByLevel(level);
        ASSERT_NE(stage, nullptr) << level;
        // The questions of a stage follow each other from number 1 to the last.
        int count = 0;
        int number = 1;
        while (const QuestionConfig* q = m.getQuestionConfig(number, stage->id)) {
            ++count;
            if (q->next < 1) break;
            number = q->next;
        }
        EXPECT_EQ(count, stage->questionCount) << "stage " << stage->id;
        EXPECT_NE(m.getMaterialConfig(stage->reward), nullptr);
    }
    int steps = 0;
    for (const LadderConfig* ladder = m.getLadderConfig(1); ladder != nullptr && steps < 10;
         ladder = ladder->nextStep > 0 ? m.getLadderConfig(ladder->nextStep) : nullptr)
        ++steps;
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(m.changeChatString("cheat"), "**");
}

}  // namespace
