// ui::window::ShouChongLi (window 67): the first-recharge gift page: what the
// gift is worth and its rewards, the first eight cells of the box that ini
// "FirstChargeReward" names.
//
//   ui::WindowManager::getInstance()->open(WindowId::ShouChongLi);
//
// Without that box (missing, or without cells) the window cannot be built
// and its open answers false. The reward button only shows the first-charge
// status; it has no action (the gift is granted elsewhere).
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class ShouChongLi : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ShouChongLi;
    static constexpr const char* FILE_NAME = "ui/ShouChongLi.json";
    static inline ShouChongLi* instance = nullptr;
    static constexpr int kCloseSound = 5;
    static constexpr int kMaxCells = 8;
    static constexpr int kTankContainer = 6;
    static constexpr int kGeneralContainer = 7;
    static constexpr float kCellWidth = 115;
    static constexpr float kTankExtra = 100;
    static constexpr float kGeneralExtra = 20;
    static constexpr const char* kClaimPicture = "ui/ShouChongLi/txt_reward.png";
    static constexpr const char* kChargePicture = "ui/ShouChongLi/txt_charge.png";

    static ShouChongLi* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    // The cells drawn, in box order.
    const std::vector<engine::Widget*>& getCells() const { return cells_; }

private:
    bool fillCells();
    void onClose(engine::EngineObject* sender, engine::TouchEventType type);
    void onReward(engine::EngineObject*, engine::TouchEventType) {}

    engine::ImageView* panel_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Button* reward_ = nullptr;
    engine::ImageView* rewardPicture_ = nullptr;
    engine::ScrollView* scroll_ = nullptr;
    engine::Text* worth_ = nullptr;
    std::vector<engine::Widget*> cells_;
};

}  // namespace ui::window
