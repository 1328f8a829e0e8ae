// game::question::QuestionManager: the questionnaire stages the player has
// answered and the answers being collected for the current one (the stage
// whose level range holds the player's level). Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <string>
#include <vector>

#include "engine/base/object.h"
#include "utils/singleton.h"

struct QuestionStageConfig;

namespace game::question {

class QuestionManager : public engine::EngineObject,
                        public utils::Singleton::Of<QuestionManager>,
                        private boost::noncopyable {
    friend class utils::Singleton::Of<QuestionManager>;
    QuestionManager() = default;

public:
    ~QuestionManager() override;

    using engine::EngineObject::update;
    // The server's list of answered stage ids replaces the local one.
    void update(const std::vector<int>& answeredStages);
    // The stage of the player's level, or null.
    QuestionStageConfig* getCurrentStage() const;
    // There is a current stage and it is not answered yet.
    bool hasQuestion() const;
    void addAnswer(int answer) { answers_.push_back(answer); }
    void clearAnswer() { answers_.clear(); }
    // Sends the answers as "[2,0,1]" for the current stage, which then counts
    // as answered; nothing without a current stage (the answers stay).
    void sendAnswer();
    // The text sendAnswer sends.
    std::string answerText() const;

private:
    std::vector<int> answeredStages_;
    std::vector<int> answers_;
};

}  // namespace game::question
