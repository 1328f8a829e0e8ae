// ui::window::ZhangJieLingJiang (window 52): a claimed chapter box. It shows
// the box's coins and cash; its button flies coin and cash icons to the top
// bar and credits both amounts.
//
//   ui::window::open<ZhangJieLingJiang>(chapter, ZhangJieLingJiang::kMoneyBox);
//
// The claim was recorded and sent when the box was touched, so the credit
// is never lost: it happens once, when the longest flight ends, or at once
// when the flight is cut short (the window closed or freed meanwhile). An
// amount of 0 or below flies and credits nothing; a chapter without a row
// shows the window unfilled and its button closes it.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "game/root/game.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class AtlasText;
class Button;
class ImageView;
class Widget;
}  // namespace engine

namespace ui::window {

class ZhangJieLingJiang : public Private::BaseWindow_2<int, int>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ZhangJieLingJiang;
    static constexpr const char* FILE_NAME = "ui/ZhangJieLingJiang.json";
    static inline ZhangJieLingJiang* instance = nullptr;
    static constexpr int kMoneyBox = 1;
    static constexpr int kBackgroundOpacity = 200;
    static constexpr int kIconZOrder = 100;
    static constexpr engine::Point kCoinTarget{745, 705};
    static constexpr engine::Point kCashTarget{990, 705};
    static constexpr const char* kCoinFrame = "ui/common/aa_0001.png";
    static constexpr const char* kCashFrame = "ui/common/aa_0002.png";
    static constexpr const char* kBoxFrame = "ui/common/box2.png";

    static ZhangJieLingJiang* create() { return Private::createWindow<ZhangJieLingJiang>(); }
    ~ZhangJieLingJiang() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    using BaseWindow_2::post;
    bool post(int chapter, int type) override;
    void onEnter() override;
    void onExit() override;

    // The flight is over: the icons go, both amounts are credited, the window
    // closes.
    void onShowMoneyEnd();

    // The icons flying now.
    const std::vector<engine::Retained<engine::ImageView>>& getIcons() const { return icons_; }

private:
    void onButton(engine::EngineObject* sender, engine::TouchEventType kind);
    // Flies the icons of one amount from `from`; the longest flight so far.
    float fly(game::FlyIconCode kind, int amount, const char* frame, engine::Widget* from,
              const engine::Point& target, float longest);
    // Credits the box's amounts if a flight still owes them; removes the icons.
    void settle();

    int chapter_ = 0;
    int type_ = 0;
    int coin_ = 0;
    int cash_ = 0;
    bool owed_ = false;  // a flight started and its credit has not happened
    std::vector<engine::Retained<engine::ImageView>> icons_;
    engine::ImageView* plate_ = nullptr;       // "img_bg", in the root's tree
    engine::ImageView* rewardText_ = nullptr;  // "img_txt_reward"
    engine::AtlasText* coinText_ = nullptr;
    engine::AtlasText* cashText_ = nullptr;
    engine::ImageView* coinIcon_ = nullptr;
    engine::ImageView* cashIcon_ = nullptr;
    engine::ImageView* boxIcon_ = nullptr;
    engine::ImageView* keyText_ = nullptr;
    engine::ImageView* light_ = nullptr;
    engine::Button* ok_ = nullptr;
};

}  // namespace ui::window
