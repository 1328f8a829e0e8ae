// ui::window::JieSuoChengGong (window 48): announces a newly unlocked tank
// with its picture, type sign, outlined name and two lines of text. Touches
// act only once the panel has popped in; OK or a tap anywhere closes it.
//
//   ui::window::open<JieSuoChengGong>(tankId);
#pragma once

#include <string>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class JieSuoChengGong : public Private::BaseWindow_1<int>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JieSuoChengGong;
    static constexpr const char* FILE_NAME = "ui/JieSuoChengGong.json";
    static constexpr int kSound = 17;
    static inline JieSuoChengGong* instance = nullptr;

    static JieSuoChengGong* create();
    // The type sign of a tank type (1 tank, 2 anti-tank, 3 artillery; the
    // tank's sign for any other value).
    static std::string typeSign(int tankType);

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_1::post;
    bool post(int tankId) override;

    bool isReady() const { return ready_; }

private:
    void onOk(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBackground(engine::EngineObject* sender, engine::TouchEventType kind);
    void onPoppedIn() { ready_ = true; }
    void bindHandlers(bool on);

    bool ready_ = false;
    // In the root's tree.
    engine::Widget* panel_ = nullptr;
    engine::ImageView* tank_ = nullptr;
    engine::ImageView* sign_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::Text* text1_ = nullptr;
    engine::Text* text2_ = nullptr;
    engine::Button* ok_ = nullptr;
};

}  // namespace ui::window
