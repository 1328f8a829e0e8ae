// ui::window::ShanJiZhan (window 87): the hard stages, a row fought in order.
// Passed stages are stamped, the current one opens the mission panel (its
// hard variant), those ahead are greyed. Below the row: the star total and
// its bar towards the three star boxes (hold one for its rewards), the
// resets left and the reset through the confirm dialog.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::ShanJiZhan);
//
// The screen draws the hard manager's run; without one it asks for it behind
// the busy spinner and draws on "SMSG_OnRefreshHardData". The panel's start
// closes the screen and opens the battle preparation with the hard record.
#pragma once

#include <span>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window/bei_zhan.h"
#include "ui/window/listeners.h"
#include "ui/window_ids.h"

namespace engine {
class AtlasText;
class BitmapText;
class Button;
class ImageView;
class LoadingBar;
class ScrollView;
class Widget;
enum class TouchEventType;
}  // namespace engine

namespace ui::window {

class ShanJiZhan : public Private::BaseWindow,
                   public MissionPanelOwner,
                   private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ShanJiZhan;
    static constexpr const char* FILE_NAME = "ui/ShanJiZhan.json";
    static inline ShanJiZhan* instance = nullptr;
    static constexpr int kBoxes = 3;
    // A box's status: too few stars, claimable, claimed.
    static constexpr int kBoxLocked = 0;
    static constexpr int kBoxClaimable = 1;
    static constexpr int kBoxClaimed = 2;
    static constexpr float kStageStep = 300;
    static constexpr float kFirstStageX = 150;
    static constexpr float kHoldTick = 1.0f / 24;
    static constexpr float kHoldTime = 0.5f;
    static constexpr float kTipWidth = 300;
    static constexpr float kTipFontSize = 20;
    static constexpr const char* kTipImage = "ui/common/bg4.png";
    static constexpr engine::Color3 kTipTitleTint{251, 218, 138};

    static ShanJiZhan* create() { return Private::createWindow<ShanJiZhan>(); }
    ~ShanJiZhan() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    bool post() override;
    void onEnter() override;
    void onExit() override;

    // The mission panel's start: the battle preparation of the chosen stage.
    void startGame() override;
    engine::Widget* panelParent() override { return getRoot(); }
    engine::EngineObject* panelWindow() override { return this; }
    void onSureRefreshCallBack(bool ok);

    int getChosenStage() const { return chosen_; }
    BeiZhan* getPanel() const { return panel_.get(); }
    // The stage clones of the row, in order.
    const std::vector<engine::Widget*>& getStages() const { return stages_; }
    engine::ImageView* getBox(int i) const { return boxes_[i]; }
    // The reward tooltip; null before a box was held.
    engine::ImageView* getTip() const { return tip_; }

private:
    static std::span<const Private::Listener> listeners();
    void redraw();
    void initReward();
    void updateListView();
    void refreshNums();
    void removeStages();
    void onRefreshBack(engine::EngineObject* message);
    void showStageInfo(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchReset(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnMsg(engine::EngineObject*, engine::TouchEventType) {}
    void showRewardInfo(engine::EngineObject* sender, engine::TouchEventType kind);
    void onHoldCout(float dt);
    // Builds the tooltip of the last box touched and grows it in.
    void showInfo();
    void hideTip();
    void releaseBox();
    int boxStatus(int i) const;

    int chosen_ = 0;
    engine::Retained<BeiZhan> panel_;
    std::vector<engine::Widget*> stages_;  // in scroll_'s tree
    int lastBox_ = -1;
    float held_ = 0;
    engine::ImageView* tip_ = nullptr;  // in down_'s tree, made on demand

    engine::Button* close_ = nullptr;  // widgets in the root's tree
    engine::Button* msg_ = nullptr;
    engine::Widget* down_ = nullptr;
    engine::Button* reset_ = nullptr;
    engine::AtlasText* times_ = nullptr;
    engine::AtlasText* stars_ = nullptr;
    engine::LoadingBar* progress_ = nullptr;
    engine::AtlasText* needs_[kBoxes] = {};
    engine::ImageView* boxes_[kBoxes] = {};
    engine::ImageView* boxTexts_[kBoxes] = {};
    engine::Widget* template_ = nullptr;
    engine::ScrollView* scroll_ = nullptr;
};

}  // namespace ui::window
