// ui::window::LunPan (window 72): the conquest wheel. The stages of the
// conquest table stand on an arc, the one in play at its centre; beside it
// the enemy of that stage (power, drops, generals, tanks), the box of every
// third stage, the resets left, the reset and the start into the battle
// preparation with the conquest record.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::LunPan);
//
// The panels fly in; on arrival a stage beaten since the last visit is
// stamped (its box claimed first behind the spinner and shown on the reward
// overlay when one is due) and the wheel turns to the next one. The wheel
// turns only under program control, as a vertical drag of 10 px per 0.01 s.
// The conquest manager keeps the stage shown between visits.
#pragma once

#include <span>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "ui/base_window.h"
#include "ui/window/enemy_tips.h"
#include "ui/window/help_toggle.h"
#include "ui/window/listeners.h"
#include "ui/window_ids.h"

struct YuanZhengConfig;

namespace engine {
class AtlasText;
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
class Widget;
enum class TouchEventType;
}  // namespace engine
namespace ui::controls {
class ToolItemIcon;
}

namespace ui::window {

class LunPan : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::LunPan;
    static constexpr const char* FILE_NAME = "ui/LunPan.json";
    static constexpr const char* kHelpKey = "shanjizhan";
    static inline LunPan* instance = nullptr;
    static constexpr int kExitButton = 0;
    // The shown stage once every stage is beaten.
    static constexpr int kAllBeaten = 16;
    static constexpr float kPanelOut = 500;
    static constexpr float kEnemyPanelOut = 1000;
    static constexpr float kTurnTick = 0.01f;
    static constexpr float kTurnStep = 10;
    static constexpr float kEdge = 1.18f;  // radians
    static constexpr float kFadeTick = 0.01f;
    static constexpr int kFadeStep = 5;
    static constexpr int kOverlayOpacity = 220;
    static constexpr const char* kStamp = "ui/common/txt_tiaozhan.png";
    static constexpr const char* kPassedName = "passed";

    static LunPan* create() { return Private::createWindow<LunPan>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    bool post() override;
    void onEnter() override;
    void onExit() override;

    void hideHelp();
    void onResetAnswer(bool ok);

    int getShown() const { return shown_; }
    // The stages on the wheel, as a ring in slot order after a snap.
    const std::vector<engine::ImageView*>& getRing() const { return ring_; }
    // The picture of a stage number; null when it has none.
    engine::ImageView* pictureOf(int stage) const;
    bool isTurning() const { return turning_; }
    bool isResetting() const { return resetting_; }

private:
    static std::span<const Private::Listener> listeners();
    void onRefreshData(engine::EngineObject* message);
    void onRewardData(engine::EngineObject* message);

    void onBtnExit(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnMsg(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnReset(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnStart(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchDrop(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchGeneral(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchOverlay(engine::EngineObject* sender, engine::TouchEventType kind);

    // The wheel.
    void addStages();
    engine::ImageView* createOneStage(const YuanZhengConfig& row, int progress);
    static void addPassedStamp(engine::Widget* picture);
    static void place(engine::Widget* picture, float degrees);
    void clearWheel();
    void onTouchMoved(const engine::Point& point);
    void checkEdge();
    void turnToStage(int stage);
    void onScrollUpdate(float dt);
    void onTouchEnded();
    void onPanelBack();

    // The panels.
    void moveInAnimation();
    void moveOutAnimation();
    void actionFinished();
    void passStageEffect();
    void onStampLanded();
    void onWheelGone();
    void enableButtons(bool on);
    void everyStageBeaten();
    void updateInfo();
    void initRewardsLayer(const std::vector<std::pair<int, int>>& items);
    void onOverlayFade(float dt);

    int shown_ = -1;
    std::vector<engine::ImageView*> pictures_;  // every stage, in bg_list_'s tree
    std::vector<engine::ImageView*> ring_;
    engine::Point last_;
    int direction_ = 0;
    bool turning_ = false;
    bool resetting_ = false;
    int overlayOpacity_ = 0;
    Private::HelpToggle help_;

    engine::Layout* wheel_ = nullptr;  // "bg_list"; widgets in the root's tree
    engine::Point wheelHome_;
    engine::Widget* panels_[4] = {};
    engine::Point panelHomes_[4];
    engine::Button* exit_ = nullptr;
    engine::Button* msg_ = nullptr;
    engine::Button* reset_ = nullptr;
    engine::Button* start_ = nullptr;
    engine::Widget* light_ = nullptr;
    engine::AtlasText* times_ = nullptr;
    engine::Widget* lock_ = nullptr;
    engine::ImageView* box_ = nullptr;
    engine::Widget* select_ = nullptr;
    engine::Widget* generalLayer_ = nullptr;
    engine::Widget* generals_[3] = {};
    engine::Widget* drops_[3] = {};
    engine::ScrollView* tanks_ = nullptr;
    engine::AtlasText* power_ = nullptr;
    engine::Widget* moreTanks_ = nullptr;
    Private::EnemyTips tips_;
    engine::Layout* overlay_ = nullptr;
    engine::Widget* overlayBg_ = nullptr;
};

}  // namespace ui::window
