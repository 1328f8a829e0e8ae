// ui::window::DuiHua (window 19): the story dialogue. Two speakers face each
// other in two panels; each line is typed out under its speaker's name and
// portrait, three bytes every 0.1 s (never ending inside a UTF-8
// character). A tap on a line being typed shows it whole, the next tap starts
// the next line, and the tap after the last line closes the dialogue. Each
// panel flies in the first time its speaker talks.
//
//   ui::window::open<DuiHua>(stage, 1, this, engine::handler(&ZhanYi::onDialogueEnd));
//
// Kinds 1, 2 and 3 take a stage's dialogue before it, at its start and after
// it (GameCfg), a kind above 3 the lines of an opening-show step
// (GuideFirstCfg); anything else opens with no lines, which the first tap
// closes. The callback runs once per opening, when the window leaves the
// screen; the target is held until then. Leaving starts the next opening
// from its first line.
#pragma once

#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window/held_callback.h"
#include "ui/window_ids.h"
#include "utils/config/cells.h"

namespace engine {
class ImageView;
class Layout;
class Text;
}  // namespace engine

namespace ui::window {

class DuiHua : public Private::BaseWindow_4<int, int, engine::EngineObject*, engine::VoidHandler>,
               private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::DuiHua;
    static constexpr const char* FILE_NAME = "ui/DuiHua.json";
    static inline DuiHua* instance = nullptr;
    static constexpr float kTypingSeconds = 0.1f;
    static constexpr size_t kTypingBytes = 3;
    static constexpr float kFlySeconds = 0.15f;
    static constexpr float kLeftOffX = -250;
    static constexpr float kLeftOffScaleY = 0.2f;
    static constexpr float kRightOffX = 1500;
    static constexpr float kRightOffScaleY = 0.01f;

    static DuiHua* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onExit() override;

    using BaseWindow_4::post;
    bool post(int missionId, int kind, engine::EngineObject* target,
              engine::VoidHandler callback) override;

    int getMissionId() const { return missionId_; }
    int getLine() const { return line_; }
    bool isStarted() const { return started_; }

    // A tap, or the first line from post.
    void advance();
    // One typing step.
    void typeOn(float dt);

private:
    struct Panel {
        engine::Layout* panel = nullptr;  // in the root's tree, as the rest
        engine::Text* chat = nullptr;
        engine::Text* name = nullptr;
        engine::ImageView* portrait = nullptr;
        engine::Point home;
    };
    void onTap(engine::EngineObject* sender, engine::TouchEventType kind);
    void stopTyping();
    Panel& panelOf(const ChatInfo& line) { return line.side ? right_ : left_; }

    int missionId_ = 0;
    int kind_ = 0;
    std::vector<ChatInfo> lines_;
    int line_ = 0;  // 1-based; 0 before the first
    size_t shownBytes_ = 0;
    bool complete_ = false;
    bool started_ = false;
    bool leftIn_ = false;
    bool rightIn_ = false;
    Private::HeldCallback<> callback_;
    Panel left_;
    Panel right_;
};

}  // namespace ui::window
