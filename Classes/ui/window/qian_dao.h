// ui::window::QianDao (window 54): the monthly sign-in calendar. The month's
// days with what was signed, today's sign-in button and four boxes for 2, 7,
// 15 and 28 signed days on a bar that grows piece by piece; the box still to
// reach carries how many days are left. Every action re-reads the sign-in
// manager and redraws; a box credited shows in the reward popup (23).
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::QianDao);
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class AtlasText;
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class QianDao : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::QianDao;
    static constexpr const char* FILE_NAME = "ui/QianDao.json";
    static inline QianDao* instance = nullptr;
    static constexpr int kDays = 31;
    static constexpr int kBoxes = 4;
    static constexpr engine::Color3 kDoneTint{60, 60, 60};
    static constexpr float kHintOffsetX = -80;
    static constexpr float kLightTurnSeconds = 10;

    static QianDao* create() { return Private::createWindow<QianDao>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    // The bar's width for a signed-day count (held to 28).
    static float progressWidth(int signedDays);
    void updateAll();

private:
    void onExitButton(engine::EngineObject* sender, engine::TouchEventType kind);
    void onSignIn(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBox(engine::EngineObject* sender, engine::TouchEventType kind);
    void onDay(engine::EngineObject* sender, engine::TouchEventType kind);
    void showReward(int box);

    struct Box {
        engine::ImageView* box = nullptr;
        engine::ImageView* light = nullptr;
        engine::ImageView* status = nullptr;
    };
    struct Day {
        engine::ImageView* cell = nullptr;
        engine::ImageView* mark = nullptr;
    };
    float barWidth_ = 0;
    // In the root's tree.
    engine::Widget* panel_ = nullptr;
    engine::Button* exit_ = nullptr;
    engine::Button* signIn_ = nullptr;
    engine::AtlasText* month_ = nullptr;
    engine::ImageView* progress_ = nullptr;
    engine::Widget* hint_ = nullptr;
    engine::Text* hintText_ = nullptr;
    Day days_[kDays];
    Box boxes_[kBoxes];
};

}  // namespace ui::window
