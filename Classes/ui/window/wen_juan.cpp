/*
 * Runs a chain of questions through one window: post keeps the question number and fills the
 * widgets, and a finished touch on an answer either opens the window on the row's next number or
 * ends the stage. Only the number is kept; post and onAnswer look the stage and the row up anew
 * through lookUp. leaving_ is set once the window is on its way out and makes both touch handlers
 * ignore further choices until the next post clears it.
 */
#include "ui/window/wen_juan.h"

#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/text.h"
#include "game/question/question_manager.h"
#include "ui/controls/feedback.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/ling_jiang.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace ui::window {
namespace {

using game::question::QuestionManager;

constexpr float kPressScale = 1.06f;
constexpr float kScaleSeconds = 0.1f;

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

}  // namespace

bool WenJuan::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("img_bg");
    now_ = bind.need<engine::AtlasText>("txt_now", panel_);
    max_ = bind.need<engine::AtlasText>("txt_max", panel_);
    text_ = bind.need<engine::Text>("txt_question", panel_);
    for (int k = 0; k < kAnswers; ++k) {
        Answer& answer = answers_[k];
        // Gives answer_1 to answer_3. onAnswer reads the number back from the widget's name, so
        // the layout has to keep this form.
        answer.answer =
            bind.need<engine::Widget>(("answer_" + std::to_string(k + 1)).c_str(), panel_);
        answer.number = bind.need<engine::AtlasText>("txt_1", answer.answer);
        answer.text = bind.need<engine::Text>("txt_answer", answer.answer);
    }
    // Listeners are attached only after every lookup has succeeded, since a missing widget would
    // be dereferenced below.
    if (!bind.ok()) return false;
    // Kept for the window's life.
    getRoot()->addTouchEventListener(this, engine::handler(&WenJuan::onOutside));
    for (Answer& answer : answers_) {
        answer.answer->setTouchEnabled(true);
        answer.answer->addTouchEventListener(this, engine::handler(&WenJuan::onAnswer));
    }
    return true;
}

// Both outputs are written on every call; on false the stage can still be set while the question
// is null.
bool WenJuan::lookUp(QuestionStageConfig*& stage, QuestionConfig*& question) const {
    stage = QuestionManager::getInstance()->getCurrentStage();
    question = stage ? utils::ConfigManager::getInstance()->getQuestionConfig(question_, stage->id)
                     : nullptr;
    return question != nullptr;
}

// Returns true even when there is nothing to show. The number and leaving_ are set before that
// check, so a reopened window takes touches again.
bool WenJuan::post(int question) {
    question_ = question;
    leaving_ = false;
    QuestionStageConfig* stage = nullptr;
    QuestionConfig* config = nullptr;
    if (!QuestionManager::getInstance()->hasQuestion() || !lookUp(stage, config)) return true;
    // Also cancels a closing shrink still under way, whose last step would close the window just
    // reopened.
    panel_->stopAllActions();
    panel_->setScale(0.01f);
    panel_->runAction(engine::ScaleTo::create(0.1f, 1.0f));
    text_->setText(text(config->text));
    max_->setStringValue(std::to_string(stage->questionCount));
    now_->setStringValue(std::to_string(config->number));
    // Stops at the shorter of the two lists, so a fourth answer is not shown and a missing one is
    // not read.
    for (int k = 0; k < kAnswers && static_cast<size_t>(k) < config->answers.size(); ++k) {
        Answer& answer = answers_[k];
        answer.text->setText(text(config->answers[static_cast<size_t>(k)]));
        // Widths of 20 and 100 give x = (0 - 20 - 100 - 2) / 2 = -61, which puts the number at -61
        // and the text at -61 + 20 + 2 = -39. The widths must be read after setText.
        const float w1 = answer.number->getContentSize().width;
        const float w2 = answer.text->getContentSize().width;
        // The number and its answer centred as one, 2 px apart.
        const int x = static_cast<int>((0 - w1 - w2 - kGap) / 2);
        answer.number->setPositionX(static_cast<float>(x));
        answer.text->setPositionX(static_cast<float>(x) + w1 + kGap);
    }
    return true;
}

// A press cut short by the exit would leave its answer enlarged, so the scales are put back by
// hand. Stopping the panel's actions also drops a close still waiting at the end of the shrink.
void WenJuan::onExit() {
    panel_->stopAllActions();
    for (Answer& answer : answers_) {
        answer.answer->stopAllActions();
        answer.answer->setScale(1.0f);
    }
    BaseWindow::onExit();
}

void WenJuan::onAnswer(engine::EngineObject* sender, engine::TouchEventType kind) {
    QuestionStageConfig* stage = nullptr;
    QuestionConfig* question = nullptr;
    if (leaving_ || !lookUp(stage, question)) return;
    auto* widget = static_cast<engine::Widget*>(sender);
    switch (kind) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
            widget->runAction(engine::ScaleTo::create(kScaleSeconds, kPressScale));
            return;
        case engine::TouchEventType::Canceled:
            widget->runAction(engine::ScaleTo::create(kScaleSeconds, 1.0f));
            return;
        case engine::TouchEventType::Moved: return;
        case engine::TouchEventType::Ended: break;
    }
    widget->runAction(engine::ScaleTo::create(kScaleSeconds, 1.0f));
    // For answer_2 the underscore is at 6, so the rest from 7 is "2" and n is 2.
    const std::string& name = widget->getName();
    const int n = std::atoi(name.substr(name.find('_') + 1).c_str());
    QuestionManager* questions = QuestionManager::getInstance();
    questions->addAnswer(n);
    // A next number below 1 marks the last question. leaving_ is set first so that another touch
    // cannot send the answers twice.
    if (question->next < 1) {
        leaving_ = true;
        questions->sendAnswer();
        open<LingJiang>(stage->reward, "");
        close();
    } else {
        open<WenJuan>(question->next);
    }
}

// Began only plays the sound; the window leaves on Ended. close runs after the 0.1 second shrink,
// and leaving_ blocks answers in the meantime, so none is added after clearAnswer.
void WenJuan::onOutside(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Began) {
        assert::SoundEngine::getInstance()->playByFunctionId(controls::kCloseSound);
        return;
    }
    if (kind != engine::TouchEventType::Ended || leaving_) return;
    leaving_ = true;
    // Ends an opening growth still running, which would otherwise set the same scale as the
    // shrink.
    panel_->stopAllActions();
    panel_->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.0f),
                                 engine::CallFunc::create(this, engine::handler(&WenJuan::close))));
    QuestionManager::getInstance()->clearAnswer();
}

}  // namespace ui::window
