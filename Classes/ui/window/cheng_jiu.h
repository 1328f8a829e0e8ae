// ui::window::ChengJiu (window 70): the achievements, every mission of type
// REPUTATION_TASK in any state, in five tabs with badges counting the
// claimable ones.
//
//   ui::window::open<ChengJiu>();
//
// The list is built after the window enters, one item per 0.01 s tick
// behind the busy spinner (53); only once every item exists do the claim
// buttons work and the window hear the manager's accept event, on which an
// accepted follow-up takes its parent's item in place. A claim opens the
// celebration popup (35), which credits the rewards. The chosen tab is kept
// across openings.
//
// Items keep mission ids (as their tags) and look the mission up whenever
// they are filled or claimed.
#pragma once

#include <span>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window/help_toggle.h"
#include "ui/window/listeners.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class Layout;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class ChengJiu : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ChengJiu;
    static constexpr const char* FILE_NAME = "ui/ChengJiu.json";
    static inline ChengJiu* instance = nullptr;
    static constexpr const char* kHelpKey = "chengjiu";
    static constexpr int kTabs = 5;
    static constexpr float kRowHeight = 160;
    static constexpr float kMinHeight = 600;
    static constexpr float kTickSeconds = 0.01f;
    static constexpr float kCloseSeconds = 0.01f;
    static constexpr engine::Point kParked{-2000, -2000};
    static constexpr engine::Color3 kDoneColour{44, 141, 62};
    // The tutorial's numbers of the buttons.
    static constexpr int kCloseButton = 0;
    static constexpr int kTabButton = 1;
    static constexpr int kClaimButton = 2;
    static constexpr int kClaimSound = 8;

    static ChengJiu* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    // One tick of the build: the next item, or, when all exist, the end of
    // the build. True while items are still to come.
    bool buildNextItem();
    void layOutList();
    void updateBadges();

    // The shown missions' ids in list order.
    const std::vector<int>& getListed() const { return listed_; }
    // The items in the scroll view, in list order.
    std::vector<engine::Widget*> getItems() const;
    engine::Widget* itemOf(int missionId) const;
    bool isBuilt() const { return built_; }
    // The chosen tab's tag (1 to 5); 0 before the first layout.
    int getChosenTab() const;
    bool isHelpShown() const { return helpPage_.shown(); }

private:
    static std::span<const Private::Listener> listeners();
    void fillItem(engine::Widget* item);
    void placeEffect(engine::Widget* tab);
    void finishBuild();
    void onTick(float dt);
    void onAccepted(engine::EngineObject* missionId);
    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchHelp(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchTab(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchReward(engine::EngineObject* sender, engine::TouchEventType kind);
    void hideHelp();
    void closeToMainPanel();

    std::vector<int> listed_;  // mission ids, the build's order
    bool built_ = false;
    Private::HelpToggle helpPage_;
    engine::Button* chosen_ = nullptr;  // one of tabs_, kept between openings

    engine::Widget* template_ = nullptr;  // widgets in the root's tree
    engine::Widget* panel_ = nullptr;
    engine::Button* help_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::ScrollView* scroll_ = nullptr;
    engine::Widget* effect_ = nullptr;
    engine::Widget* empty_ = nullptr;
    engine::Button* tabs_[kTabs] = {};
    engine::Widget* badges_[kTabs] = {};
    engine::Text* badgeNumbers_[kTabs] = {};
};

}  // namespace ui::window
