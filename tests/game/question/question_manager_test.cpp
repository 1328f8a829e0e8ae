// The questionnaire over a connected game client.
#include <string>
#include <vector>

#include "config_tables/table_fixtures.h"
#include "connected_game.h"
#include "game/question/question_manager.h"
#include "net/protocol/messages.h"
#include "utils/config/config_manager.h"

namespace {

namespace proto = net::protocol::game;
using game::question::QuestionManager;

// Loads the stage table before connecting. Tests move the player between stages with level
// messages and read the answers back from what was sent.
class QuestionTest : public game_test::ConnectedGame {
protected:
    // Stage 1 for levels 10 to 19, stage 2 for 15 to 60.
    QuestionTest() {
        config(test_support::serveTableFixtures(assets, {"QuestionStageCfg"}));
        EXPECT_TRUE(utils::ConfigManager::getInstance()->loadQuestionStageCfg());
        connect();
    }
    // The level arrives as a player message from the server, the way the game would get it.
    void level(int level) {
        proto::OnPlayerData m;
        m.player->level = level;
        receive(m);
    }
    // Flattens the sent messages to stage and text in sending order. They accumulate, so a later
    // call also returns the earlier answers.
    std::vector<std::pair<int, std::string>> answersSent() {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& m : sent<proto::SendQuestionAnswer>())
            out.emplace_back(m->stageId, m->answers);
        return out;
    }
    QuestionManager& questions() { return *QuestionManager::getInstance(); }
};

TEST_F(QuestionTest, TheAnswersGoAsOneBracketedTextAndTheStageIsThenAnswered) {
    level(12);
    ASSERT_TRUE(questions().hasQuestion());
    // Answers keep their order, and 0 counts as a real answer: the text becomes [2,0,1].
    for (int answer : {2, 0, 1}) questions().addAnswer(answer);
    questions().sendAnswer();
    // Sending alone marks stage 1 as answered and empties the answers; no server reply is needed.
    EXPECT_FALSE(questions().hasQuestion());
    EXPECT_EQ(questions().answerText(), "[]");
    // Level 20 is past the end of stage 1 and inside stage 2, which is still unanswered.
    level(20);
    EXPECT_TRUE(questions().hasQuestion());
    questions().addAnswer(3);
    questions().sendAnswer();
    EXPECT_EQ(answersSent(),
              (std::vector<std::pair<int, std::string>>{{1, "[2,0,1]"}, {2, "[3]"}}));
}

TEST_F(QuestionTest, ALevelInNoStageSendsNothingAndKeepsTheAnswers) {
    // Level 5 lies below both stages, so there is no stage to send the answer for and it stays in
    // place.
    level(5);
    EXPECT_FALSE(questions().hasQuestion());
    EXPECT_EQ(questions().getCurrentStage(), nullptr);
    questions().addAnswer(3);
    questions().sendAnswer();
    EXPECT_TRUE(answersSent().empty());
    EXPECT_EQ(questions().answerText(), "[3]");
}

TEST_F(QuestionTest, ClearedAnswersAreNotSent) {
    level(12);
    questions().addAnswer(1);
    questions().addAnswer(2);
    questions().clearAnswer();
    questions().addAnswer(4);
    questions().sendAnswer();
    EXPECT_EQ(answersSent(), (std::vector<std::pair<int, std::string>>{{1, "[4]"}}));
}

TEST_F(QuestionTest, TheServersListOfAnsweredStagesReplacesTheLocalOne) {
    level(12);
    proto::OnQuestionStagesData m;
    m.result = 1;  // not read
    m.stageIds = {1};
    receive(m);
    EXPECT_FALSE(questions().hasQuestion());
    // Stage 1 opens again because it is missing from the new list; a merge with the old list would
    // have kept it answered.
    m.stageIds = {2};
    receive(m);
    EXPECT_TRUE(questions().hasQuestion());
}

}  // namespace
