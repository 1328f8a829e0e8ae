// ui::window::JunTuanRenWu (window 29): the current main-line mission, its
// progress, its coin, cash and experience rewards and its claim. One tab of
// a pair with the daily missions (30), which its tab button opens once the
// player's level reaches "DailyTaskUnlock".
//
//   ui::window::open<JunTuanRenWu>(true);    // pops in, from the main panel
//   ui::window::open<JunTuanRenWu>(false);   // shown at once, from the tab
//
// A claim opens the celebration popup (35), which credits the rewards; the
// follow-up mission arrives through the manager's accept event, on which
// the shown window refills itself. The window keeps the id of the mission
// it shows and looks it up again when the claim is pressed.
#pragma once

#include <span>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/controls/resource_looks.h"
#include "ui/window/help_toggle.h"
#include "ui/window/listeners.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Layout;
class Text;
class Widget;
}  // namespace engine

namespace ui::controls {
class CLoadingBar;
}

namespace ui::window {

class JunTuanRenWu : public Private::BaseWindow_1<bool>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JunTuanRenWu;
    static constexpr const char* FILE_NAME = "ui/JunTuanRenWu.json";
    static inline JunTuanRenWu* instance = nullptr;
    static constexpr const char* kHelpKey = "juntuan";
    static constexpr const char* kBarFrame = "ui/JunTuanRenWu/img_progress.png";
    static constexpr const char* kUnlockSetting = "DailyTaskUnlock";
    // The tutorial's numbers of the buttons.
    static constexpr int kCloseButton = 0;
    static constexpr int kTabButton = 1;
    static constexpr int kClaimButton = 2;
    static constexpr int kCloseSound = 5;
    static constexpr int kPressSound = 4;
    // The head of the bar shows above this percentage only.
    static constexpr int kHeadAbove = 10;
    static constexpr float kCloseSeconds = 0.1f;
    static constexpr engine::Color3 kCoinColour = controls::kCoinText;
    static constexpr engine::Color3 kExpColour = controls::kExpText;
    static constexpr engine::Color3 kCashColour = controls::kCashText;

    static JunTuanRenWu* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    using BaseWindow_1::post;
    bool post(bool popIn) override;
    void onEnter() override;
    void onExit() override;

    // Draws the main-line mission and the two badges from the manager.
    void refresh();
    // The id of the shown mission; 0 when there is none.
    int getShownMission() const { return missionId_; }
    bool isHelpShown() const { return helpPage_.shown(); }
    controls::CLoadingBar* getBar() const { return bar_; }

private:
    static std::span<const Private::Listener> listeners();
    void onAccepted(engine::EngineObject* missionId);
    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchHelp(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchTab(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchReceive(engine::EngineObject* sender, engine::TouchEventType kind);
    void hideHelp();
    void closeToMainPanel();

    bool popIn_ = false;
    Private::HelpToggle helpPage_;
    int missionId_ = 0;
    float progressWidth_ = 0;
    controls::CLoadingBar* bar_ = nullptr;   // in the root's tree
    engine::ImageView* panel_ = nullptr;     // in the root's tree
    engine::Button* close_ = nullptr;        // in the root's tree
    engine::Button* help_ = nullptr;         // in the root's tree
    engine::Button* tab_ = nullptr;          // in the root's tree
    engine::Widget* tabBadge_ = nullptr;     // in the root's tree
    engine::Text* tabNumber_ = nullptr;      // in the root's tree
    engine::Widget* labBadge_ = nullptr;     // in the root's tree
    engine::Text* labNumber_ = nullptr;      // in the root's tree
    engine::Widget* none_ = nullptr;         // in the root's tree
    engine::Widget* stamp_ = nullptr;        // in the root's tree
    engine::Layout* task_ = nullptr;         // in the root's tree
    engine::Button* receive_ = nullptr;      // in the root's tree
    engine::Text* desc_ = nullptr;           // in the root's tree
    engine::Text* name_ = nullptr;           // in the root's tree
    engine::ImageView* progress_ = nullptr;  // in the root's tree
    engine::Widget* head_ = nullptr;         // in the root's tree
    engine::Text* progressText_ = nullptr;   // in the root's tree
    engine::Text* coin_ = nullptr;           // in the root's tree
    engine::Text* exp_ = nullptr;            // in the root's tree
    engine::Text* cash_ = nullptr;           // in the root's tree
};

}  // namespace ui::window
