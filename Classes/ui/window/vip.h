// ui::window::VIP (window 75): one page per VIP level with its privileges and
// its one-time reward, the player's VIP progress, and a button to the shop.
//
//   ui::WindowManager::getInstance()->open(WindowId::VIP);
//
// The pages are built once, at init, one per row of the VIP table in table
// order; each keeps its level as its tag. Every open refreshes them from the
// player's VIP record (nothing is refreshed or bound without one). Arrows
// turn to the previous and next page, wrapping at both ends; holding a
// page's reward icon shows the level's reward box in a panel laid out from
// the cells; a claimable level's button claims it and shows the box in the
// reward popup (23).
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window/vip_progress_panel.h"
#include "ui/window_ids.h"

namespace engine {
class ImageView;
class Layout;
class PageView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class VIP : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::VIP;
    static constexpr const char* FILE_NAME = "ui/VIP.json";
    static inline VIP* instance = nullptr;
    static constexpr int kPressSound = 4;
    static constexpr int kCloseSound = 5;
    static constexpr int kLeftTag = 1;
    static constexpr int kRightTag = 2;
    static constexpr const char* kClaimable = "ui/common/txt_get_reward.png";
    static constexpr const char* kTaken = "ui/common/txt_already1.png";
    static constexpr const char* kLocked = "ui/VIP/txt_no.png";

    static VIP* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    engine::PageView* getPageView() const { return pages_; }
    engine::ImageView* getRewardPanel() const { return rewardPanel_; }
    // The icons of the reward panel, in box order.
    const std::vector<engine::Widget*>& getRewardIcons() const { return rewardIcons_; }

private:
    void buildPages();
    void updatePage(engine::Widget* page);
    void updateView();
    void updateBtnStatus();
    void updateRewardMsg(int level);
    void clearRewardIcons();
    int levelOfPage(int index) const;
    void bindPages(bool bind);
    void onArrow(engine::EngineObject* sender, engine::TouchEventType type);
    void onTurn(engine::EngineObject*, engine::PageEvent);
    void onIconBg(engine::EngineObject* sender, engine::TouchEventType type);
    void onReward(engine::EngineObject* sender, engine::TouchEventType type);
    void onCharge(engine::EngineObject* sender, engine::TouchEventType type);
    void onClose(engine::EngineObject* sender, engine::TouchEventType type);

    engine::Layout* template_ = nullptr;
    engine::ImageView* panel_ = nullptr;
    engine::PageView* pages_ = nullptr;
    engine::ImageView* left_ = nullptr;
    engine::ImageView* right_ = nullptr;
    engine::Text* leftLabel_ = nullptr;
    engine::Text* rightLabel_ = nullptr;
    engine::ImageView* rewardPanel_ = nullptr;
    engine::Widget* rewardText_ = nullptr;
    engine::Widget* closeButton_ = nullptr;
    engine::Widget* chargeButton_ = nullptr;
    engine::Widget* light_ = nullptr;
    Private::VipProgressPanel vip_;

    std::vector<int> levels_;  // the VIP table's levels, in table order
    std::vector<engine::Widget*> rewardIcons_;
};

}  // namespace ui::window
