// ui::window::WenJuan (window 24): one question of the player's
// questionnaire stage with up to three answers. An answer is collected by
// the questionnaire manager and the window opens itself again on the next
// question; after the last the answers are sent once and the stage's box is
// shown (23) with an empty hint. Closing early drops what was collected.
//
//   ui::window::open<WenJuan>(firstQuestion);
//
// Without an open stage or a question of that number the panel stays
// unfilled.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

struct QuestionConfig;
struct QuestionStageConfig;

namespace engine {
class AtlasText;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class WenJuan : public Private::BaseWindow_1<int>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::WenJuan;
    static constexpr const char* FILE_NAME = "ui/WenJuan.json";
    static inline WenJuan* instance = nullptr;
    static constexpr int kAnswers = 3;
    static constexpr float kGap = 2;

    static WenJuan* create() { return Private::createWindow<WenJuan>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onExit() override;

    using BaseWindow_1::post;
    bool post(int question) override;

    int getQuestion() const { return question_; }

private:
    // The current stage and its question of the kept number; false when
    // either is missing.
    bool lookUp(QuestionStageConfig*& stage, QuestionConfig*& question) const;
    void onAnswer(engine::EngineObject* sender, engine::TouchEventType kind);
    void onOutside(engine::EngineObject* sender, engine::TouchEventType kind);

    struct Answer {
        engine::Widget* answer = nullptr;
        engine::AtlasText* number = nullptr;
        engine::Text* text = nullptr;
    };
    int question_ = 0;
    bool leaving_ = false;
    // In the root's tree.
    engine::Widget* panel_ = nullptr;
    engine::AtlasText* now_ = nullptr;
    engine::AtlasText* max_ = nullptr;
    engine::Text* text_ = nullptr;
    Answer answers_[kAnswers];
};

}  // namespace ui::window
