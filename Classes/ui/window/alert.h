// ui::window::Alert (window 18): the modal confirm dialog. A text with OK
// alone (mode 1) or OK and cancel (any other mode); the choice goes to the
// callback, once, when the dialog closes.
//
//   ui::window::open<Alert>(text, 2, this, engine::handler(&Shop::onBuyAnswer));
//
// OK answers true, cancel false; in the two-button mode a touch beside the
// buttons cancels too, in the one-button mode it does nothing. The buttons
// tell the tutorial (18, 1) and (18, 2). A dialog closed any other way (a new
// dialog, closeAll, a transition) answers what it holds: false unless OK was
// pressed. The callback runs inside the close, after the CLOSE event; it may
// open windows, a new dialog too.
//
// The target is held from the open until its callback has run, so an owner
// that lets it go meanwhile is still called. A null target or callback calls
// nothing; a (text) open, or any shorter one, keeps nothing and calls
// nothing.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Text;
}  // namespace engine

namespace ui::window {

class Alert
    : public Private::BaseWindow_4<const char*, int, engine::EngineObject*, engine::BoolHandler>,
      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::Alert;
    static constexpr const char* FILE_NAME = "ui/Alert.json";
    static inline Alert* instance = nullptr;
    static constexpr int kOneButton = 1;
    static constexpr int kTwoButtons = 2;
    static constexpr int kOkTag = 1;
    static constexpr int kCancelTag = 2;
    static constexpr int kPressSound = 4;
    static constexpr int kBackgroundSound = 5;
    static constexpr engine::Color3 kPressedTint{166, 166, 166};
    static constexpr engine::Color3 kReleasedTint{255, 255, 255};

    static Alert* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_4::post;
    bool post(const char* text, int mode, engine::EngineObject* target,
              engine::BoolHandler callback) override;

    bool getResult() const { return result_; }

private:
    void onButton(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBackground(engine::EngineObject* sender, engine::TouchEventType kind);
    // Scales the plate away, then closes.
    void leave();
    void bindHandlers(bool on);

    engine::BoolHandler callback_ = nullptr;
    engine::Retained<engine::EngineObject> target_;
    bool result_ = false;
    engine::ImageView* plate_ = nullptr;  // in the root's tree
    engine::Text* content_ = nullptr;     // in the root's tree
    engine::Button* ok_ = nullptr;        // in the root's tree
    engine::Button* cancel_ = nullptr;    // in the root's tree
    engine::Point okPosition_;
};

}  // namespace ui::window
