// ui::window::DuiHuanJiangLi (window 44): the gift-code dialog.
//
//   ui::window::open<DuiHuanJiangLi>(0, this, engine::handler(&Opener::onExchanged));
//
// The player types a code into the field (the keyboard opens from a tap on
// its background); OK sends it with every blank removed, behind the busy
// spinner (53), and an empty code is refused with a toast. The game root's
// handler of the answer closes this dialog and the spinner and shows the
// result. When the dialog leaves the screen the opener's callback runs once
// with null; the opener is retained until then.
#pragma once

#include <string>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window/held_callback.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class TextField;
class Widget;
}  // namespace engine

namespace ui::window {

class DuiHuanJiangLi
    : public Private::BaseWindow_3<int, engine::EngineObject*, engine::ObjectHandler>,
      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::DuiHuanJiangLi;
    static constexpr const char* FILE_NAME = "ui/DuiHuanJiangLi.json";
    static inline DuiHuanJiangLi* instance = nullptr;
    static constexpr const char* kEmptyCodeKey = "PleaseEnterTheCode";
    static constexpr float kPressedScale = 1.1f;
    static constexpr float kPressSeconds = 0.1f;
    static constexpr float kCloseSeconds = 0.1f;

    static DuiHuanJiangLi* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    using BaseWindow_3::post;
    bool post(int kind, engine::EngineObject* target, engine::ObjectHandler callback) override;
    void onEnter() override;
    void onExit() override;

    // The typed text without its blanks: what OK sends.
    static std::string codeOf(const std::string& typed);
    int getKind() const { return kind_; }

private:
    void onTouchOk(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchInput(engine::EngineObject* sender, engine::TouchEventType kind);
    void submit();

    int kind_ = 0;
    Private::HeldCallback<engine::ObjectHandler> opener_;

    engine::ImageView* panel_ = nullptr;  // widgets in the root's tree
    engine::Button* ok_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::TextField* input_ = nullptr;
    engine::Widget* inputBg_ = nullptr;
};

}  // namespace ui::window
