// ui::window::TanKeJieSuo (window 4): the tank tree. One country's tanks as
// a horizontally scrolling technology tree (placed by layOutTankTree), a tab
// per country that has tanks to show plus a fifth tab of special tanks, the
// wallet, new-tank badges, the unlock panel of a foreign country, a glint
// over a random owned tank, help and, for game masters, a command box.
//
//   ui::window::open<TanKeJieSuo>(0);        // the remembered country
//   ui::window::open<TanKeJieSuo>(country);  // that country, remembered
//
// Every tank is a button into the tank upgrade screen (6); the tree is
// rebuilt when that screen closes, after a country unlock and after an
// exchange. Leaving the tree opens the main panel (13).
//
// The window keeps its nodes in the scroll content and drops them on every
// rebuild; a tank button carries its TankConfig (a configuration record,
// alive for the whole run), never a manager record.
#pragma once

#include <span>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/controls/resource_looks.h"
#include "ui/window/help_toggle.h"
#include "ui/window/listeners.h"
#include "ui/window/tank_tree_layout.h"
#include "ui/window_ids.h"

struct TankConfig;

namespace engine {
class AtlasText;
class Button;
class CheckBox;
class ImageView;
class Layout;
class Node;
class ScrollView;
class TextField;
class Widget;
}  // namespace engine

namespace ui::window {

class TanKeJieSuo : public Private::BaseWindow_1<int>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::TanKeJieSuo;
    static constexpr const char* FILE_NAME = "ui/TanKeJieSuo.json";
    static inline TanKeJieSuo* instance = nullptr;
    static constexpr const char* kHelpKey = "tankeshu";
    static constexpr int kCountries = 5;  // four countries and the special tanks
    static constexpr int kSpecialTab = 5;
    static constexpr float kTabStep = 117;
    static constexpr float kTabBarSlide = 650;
    static constexpr float kTabBarSeconds = 0.15f;
    static constexpr float kScrollLeftSeconds = 0.2f;
    static constexpr float kGmParkedY = 1000;
    static constexpr float kGmShownY = 420;
    static constexpr int kGlintTag = 321;
    // The tutorial's numbers of the buttons.
    static constexpr int kCloseButton = 0;
    static constexpr int kTankButton = 1;
    static constexpr engine::Color3 kCashColour = controls::kCashText;
    static constexpr engine::Color3 kCoinColour = controls::kCoinText;
    static constexpr engine::Color3 kIndustryColour{189, 185, 167};
    static constexpr engine::Color3 kDimmed{140, 140, 140};
    static constexpr engine::Color3 kNoteColour{180, 180, 180};

    static TanKeJieSuo* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    using BaseWindow_1::post;
    bool post(int country) override;
    void onEnter() override;
    void onExit() override;

    // Builds country c's tree (1 to 4, 5 for the special tanks).
    void updateTankView(int c);
    void updateNumbers();
    void onUnlockCountryCallback(int result);
    void onCallback(engine::EngineObject* message);

    int getCountry() const { return country_; }
    float getSavedPercent() const { return savedPercent_; }
    bool isReady() const { return ready_; }
    bool isTabBarShown() const { return tabsShown_; }
    bool isHelpShown() const { return helpPage_.shown(); }
    // The last placement the tree was built from.
    const TankTreeLayout& getPlacement() const { return placement_; }
    // The tank buttons of the shown tree, in the placement's order.
    const std::vector<engine::Button*>& getTankButtons() const { return tankButtons_; }
    engine::Button* tankButtonOf(int tankId) const;
    const std::vector<engine::Button*>& getOwnedButtons() const { return owned_; }
    engine::ScrollView* getScroll() const { return scroll_; }

private:
    static std::span<const Private::Listener> listeners();
    void initCountrys();
    void refreshWallet();
    void updateTankTreeInfo();
    void blinkTank();
    engine::Button* createTankBtn(const TreeTank& placed);
    void createTankExchange(const TreeTank& placed);
    void addContent(engine::Node* node, int z);
    void clearContent();
    void bindTankButton(engine::Widget* button);
    void onWindowClosed(engine::EngineObject* window);
    void onTouchTank(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchUnlockable(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchExchange(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchTab(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTabToggled(engine::EngineObject* sender, engine::CheckEvent event);
    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchCountryBar(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchUnlock(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchHelp(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchTitle(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchGmBox(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchSendGm(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchScroll(engine::EngineObject* sender, engine::ScrollEvent event);
    void hideHelp();
    // A tank or exchange button grows while pressed; true when the touch
    // ended on it and it acts.
    bool pressTank(engine::Widget* button, engine::TouchEventType kind);

    int country_ = 0;
    int homeCountry_ = 0;
    float savedPercent_ = 0;
    bool ready_ = false;
    bool firstBuild_ = false;
    bool entered_ = false;
    bool tabsShown_ = true;
    Private::HelpToggle helpPage_;
    int touchedTank_ = 0;
    TankTreeLayout placement_;
    // Every node placed into the scroll content; the content holds them.
    std::vector<engine::Node*> content_;
    std::vector<engine::Button*> tankButtons_;  // in content_
    std::vector<engine::Button*> owned_;        // in content_, the glint's choice
    // Built while the window is posted, bound once it enters.
    std::vector<engine::Widget*> waitingTanks_;
    std::vector<engine::Widget*> waitingUnlockables_;
    std::vector<engine::Widget*> waitingExchanges_;
    engine::Point tabBarHome_;

    engine::ScrollView* scroll_ = nullptr;  // widgets in the root's tree
    engine::Widget* unlockLayer_ = nullptr;
    engine::Widget* unlocked_ = nullptr;
    engine::Widget* unlockNeed_ = nullptr;
    engine::AtlasText* unlockCost_ = nullptr;
    engine::Widget* unlockButton_ = nullptr;
    engine::Widget* tabBar_ = nullptr;
    engine::CheckBox* tabs_[kCountries] = {};
    engine::Widget* badges_[kCountries] = {};
    engine::Widget* badgeNumbers_[kCountries] = {};
    engine::Button* countryBar_ = nullptr;
    engine::ImageView* countryPicture_ = nullptr;
    engine::Widget* left_ = nullptr;
    engine::Widget* right_ = nullptr;
    engine::Button* help_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::AtlasText* cash_ = nullptr;
    engine::AtlasText* coin_ = nullptr;
    engine::AtlasText* industry_ = nullptr;
    engine::Widget* title_ = nullptr;
    engine::Widget* gmBox_ = nullptr;
    engine::TextField* gmInput_ = nullptr;
    engine::Button* gmSend_ = nullptr;
    engine::Widget* levelPanel_ = nullptr;
    engine::Widget* levelButton_ = nullptr;
};

}  // namespace ui::window
