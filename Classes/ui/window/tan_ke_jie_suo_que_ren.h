// ui::window::TanKeJieSuoQueRen (window 5): confirms unlocking one tank for
// its price. OK asks the tank manager once per opening; a refusal shows as a
// toast, a request sent leaves the popup open until its opener closes it.
// The opener's callback runs with null when the popup leaves the screen.
//
//   ui::window::open<TanKeJieSuoQueRen>(tankId, this, engine::handler(&Page::onClosed));
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window/held_callback.h"
#include "ui/window_ids.h"

namespace engine {
class BitmapText;
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class TanKeJieSuoQueRen
    : public Private::BaseWindow_3<int, engine::EngineObject*, engine::ObjectHandler>,
      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::TanKeJieSuoQueRen;
    static constexpr const char* FILE_NAME = "ui/TanKeJieSuoQueRen.json";
    // Industry whatever the price's money type, as the players know it.
    static constexpr const char* MONEY_PICTURE = "ui/common/icon_industry.png";
    static constexpr const char* OK_PICTURE = "ui/common/btn_blue.png";
    static constexpr const char* SHORT_PICTURE = "ui/TanKeShengJi/btn_red1.png";
    static constexpr engine::Color3 kPriceColour{189, 185, 167};
    static constexpr engine::Color3 kShortColour{255, 0, 0};
    static inline TanKeJieSuoQueRen* instance = nullptr;

    static TanKeJieSuoQueRen* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_3::post;
    bool post(int tankId, engine::EngineObject* target, engine::ObjectHandler callback) override;

    bool isReady() const { return ready_; }

private:
    void onOk(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCancel(engine::EngineObject* sender, engine::TouchEventType kind);
    void leave();

    int tankId_ = 0;
    bool ready_ = false;
    bool leaving_ = false;
    Private::HeldCallback<engine::ObjectHandler> callback_;
    // In the root's tree.
    engine::Widget* panel_ = nullptr;
    engine::Button* ok_ = nullptr;
    engine::ImageView* tank_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::BitmapText* price_ = nullptr;
    engine::ImageView* money_ = nullptr;
};

}  // namespace ui::window
