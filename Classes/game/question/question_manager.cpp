#include "game/question/question_manager.h"

#include <algorithm>

#include "game/root/game.h"
#include "net/game_client.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace game::question {

QuestionManager::~QuestionManager() = default;

void QuestionManager::update(const std::vector<int>& answeredStages) {
    answeredStages_ = answeredStages;
}

QuestionStageConfig* QuestionManager::getCurrentStage() const {
    const unsigned level = Game::getInstance()->getLevel();
    if (level > static_cast<unsigned>(INT32_MAX)) return nullptr;
    return utils::ConfigManager::getInstance()->getQuestionStageConfigByLevel(
        static_cast<int>(level));
}

bool QuestionManager::hasQuestion() const {
    const QuestionStageConfig* stage = getCurrentStage();
    return stage != nullptr && std::find(answeredStages_.begin(), answeredStages_.end(),
                                         stage->id) == answeredStages_.end();
}

std::string QuestionManager::answerText() const {
    std::string text = "[";
    for (size_t i = 0; i < answers_.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(answers_[i]);
    }
    return text + "]";
}

void QuestionManager::sendAnswer() {
    const QuestionStageConfig* stage = getCurrentStage();
    if (stage == nullptr) return;
    net::GameClient::getInstance()->sendQuestionAnswer(stage->id, answerText());
    answers_.clear();
    answeredStages_.push_back(stage->id);
}

}  // namespace game::question
