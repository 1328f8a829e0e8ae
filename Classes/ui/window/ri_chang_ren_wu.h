// ui::window::RiChangRenWu (window 30): the daily missions in two columns
// with their claims, and the day's activity with its five boxes. One tab of
// a pair with the main-line mission (29), which its tab button opens.
//
//   ui::window::open<RiChangRenWu>(true);    // pops in
//   ui::window::open<RiChangRenWu>(false);   // shown at once, from the tab
//
// A claim opens the celebration popup (35); a box at or past its threshold
// and not yet taken opens the reward popup (23) with its box. The window
// refreshes only on post, on its own claims and on its box taps. Items keep
// mission ids (as their tags) and look the mission up when filled or
// claimed.
#pragma once

#include <array>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/controls/resource_looks.h"
#include "ui/window/help_toggle.h"
#include "ui/window_ids.h"

namespace engine {
class AtlasText;
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::controls {
class CLoadingBar;
}

namespace ui::window {

// Where the activity bar ends for `active` points over the five thresholds:
// 84 px per stage and 154 px from one box to the next. Thresholds that are
// not five increasing numbers above 0 give 0.
float activityBarX(int active, const std::array<int, 5>& thresholds);

class RiChangRenWu : public Private::BaseWindow_1<bool>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::RiChangRenWu;
    static constexpr const char* FILE_NAME = "ui/RiChangRenWu.json";
    static inline RiChangRenWu* instance = nullptr;
    static constexpr const char* kHelpKey = "meiri";
    static constexpr const char* kHintKey = "RewardHintActive";
    static constexpr const char* kBigBarFrame = "ui/RiChangRenWu/img_progress_big.png";
    static constexpr const char* kSmallBarFrame = "ui/RiChangRenWu/img_progress_small.png";
    static constexpr const char* kTakenFrame = "ui/common/txt_already1.png";
    static constexpr const char* kOpenFrame = "ui/common/txt_enable.png";
    static constexpr int kBoxes = 5;
    static constexpr float kLeftColumn = 225;
    static constexpr float kRightColumn = 687;
    static constexpr float kRowHeight = 104;
    static constexpr float kMinHeight = 400;
    static constexpr float kSlide = 480;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kCloseSeconds = 0.1f;
    static constexpr float kTurnSeconds = 10;
    // The head of an item's bar shows from this percentage on.
    static constexpr int kHeadFrom = 13;
    static constexpr int kItemZ = 10;
    // The tutorial's numbers of the buttons.
    static constexpr int kCloseButton = 0;
    static constexpr int kTabButton = 1;
    static constexpr int kClaimButton = 2;
    static constexpr int kPressSound = 4;
    static constexpr int kClaimSound = 8;
    static constexpr engine::Color3 kRunningTint{100, 100, 100};
    static constexpr engine::Color3 kCoinColour = controls::kCoinText;
    static constexpr engine::Color3 kCashColour = controls::kCashText;
    static constexpr engine::Color3 kExpColour = controls::kExpText;

    static RiChangRenWu* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    using BaseWindow_1::post;
    bool post(bool popIn) override;
    void onEnter() override;
    void onExit() override;

    void updateActivity();
    void updateBadges();

    // The items in the list, in the manager's order.
    const std::vector<engine::Widget*>& getItems() const { return items_; }
    engine::Widget* itemOf(int missionId) const;
    engine::Widget* getBox(int j) const { return boxes_[static_cast<std::size_t>(j)]; }
    controls::CLoadingBar* getActivityBar() const { return activityBar_; }
    float getUsableWidth() const { return usableWidth_; }
    bool isHelpShown() const { return helpPage_.shown(); }

private:
    void buildList();
    void fillItem(engine::Widget* item);
    void removeItems();
    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchHelp(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchTab(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchReceive(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchBox(engine::EngineObject* sender, engine::TouchEventType kind);
    void hideHelp();
    void closeToMainPanel();

    bool popIn_ = false;
    Private::HelpToggle helpPage_;
    float usableWidth_ = 0;
    engine::Point listHome_;
    std::vector<engine::Widget*> items_;  // in scroll_'s tree
    std::array<engine::Widget*, kBoxes> boxes_{};
    controls::CLoadingBar* activityBar_ = nullptr;  // in the root's tree

    engine::Widget* template_ = nullptr;  // widgets in the root's tree
    engine::Widget* panel_ = nullptr;
    engine::Widget* activeRow_ = nullptr;
    engine::AtlasText* activeNumber_ = nullptr;
    engine::ScrollView* scroll_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Button* tab_ = nullptr;
    engine::Widget* tabBadge_ = nullptr;
    engine::Text* tabNumber_ = nullptr;
    engine::Widget* none_ = nullptr;
    engine::Button* help_ = nullptr;
    engine::Widget* labBadge_ = nullptr;
    engine::Text* labNumber_ = nullptr;
};

}  // namespace ui::window
