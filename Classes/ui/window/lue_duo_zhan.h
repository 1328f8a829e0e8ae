// ui::window::LueDuoZhan (window 73): the robbery hub. The company slots and
// the search slot, the robbery energy with its refill countdown, the build
// list, the company panel (progress, amount, collect or rob) and the banner
// of money collected or robbed.
//
//   ui::window::open<LueDuoZhan>(PveOverData{});      // from the main panel
//   ui::window::open<LueDuoZhan>(over);               // after a robbery: {won, .., .., money}
//
// Opened without robbery money it loads the robbery record behind the busy
// spinner; with it, it shows the robbery banner and draws the slots as they
// stand. Requests go through the robbery manager; the enemy search that
// starts a robbery goes straight to the game client. The window keeps slot
// indexes only and reads the manager's companies again whenever it acts.
#pragma once

#include <span>
#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "game/battles/pve_over_data.h"
#include "game/battles/rob_manager.h"
#include "ui/base_window.h"
#include "ui/window/listeners.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Layout;
class LoadingBar;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class LueDuoZhan : public Private::BaseWindow_1<PveOverData>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::LueDuoZhan;
    static constexpr const char* FILE_NAME = "ui/LueDuoZhan.json";
    static inline LueDuoZhan* instance = nullptr;
    static constexpr const char* kHelpKey = "lueduozhan";
    static constexpr float kTimerSeconds = 0.2f;
    static constexpr float kListOffX = -1300;
    static constexpr float kListInX = -1280;
    static constexpr float kAwayY = 2000;
    static constexpr float kPanelY = 380;
    static constexpr int kKinds = 3;

    static LueDuoZhan* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    using BaseWindow_1::post;
    bool post(PveOverData record) override;
    void onEnter() override;
    void onExit() override;

    // Draws every slot (index -1) or one.
    void updateBtns(int index);
    // Shows the company panel of a slot (the search slot: "RobberyButtonNum" - 1).
    void showCompany(int index);

    int getSearchSlot() const { return buttonNum_ - 1; }
    int getShownIndex() const { return shownIndex_; }
    bool isPanelShown() const { return panelShown_; }
    bool isRewardShown() const { return rewardShown_; }
    bool isHelpShown() const { return helpShown_; }
    size_t getSlotCount() const { return slots_.size(); }

private:
    struct Slot {
        engine::Button* button = nullptr;  // in the root's tree
        engine::ImageView* icon = nullptr;
        engine::ImageView* name = nullptr;
        engine::ImageView* ok = nullptr;
        engine::Widget* label = nullptr;
    };

    static std::span<const Private::Listener> listeners();
    // The record of a slot: the search target for the search slot, else the
    // own company at that index; null when it has no kind or no id.
    const game::battles::RobManager::CompanyData* recordOf(int index) const;
    void drawSlot(int index);
    void updateCompanyTimer();
    void backgroundTap();
    void openBuildList();
    void askBuild();
    void showReward(bool robbed, int money, int cash);
    void hideHelp();
    void tick(float dt);

    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchHelp(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchRecords(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchBuildList(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchBuild(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchSlot(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchSearch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchRob(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchCollect(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchBackground(engine::EngineObject* sender, engine::TouchEventType kind);

    void onRobberyData(engine::EngineObject* message);
    void onOpenCompany(engine::EngineObject* message);
    void onSearchRobbery(engine::EngineObject* message);
    void onRobberyReward(engine::EngineObject* message);

    PveOverData record_;
    int buttonNum_ = 0;
    bool panelShown_ = false;
    int shownIndex_ = -1;
    bool rewardShown_ = false;
    bool helpShown_ = false;
    std::vector<Slot> slots_;
    engine::Widget* energy_ = nullptr;     // in the root's tree
    engine::Widget* energyMax_ = nullptr;  // in the root's tree
    engine::Widget* leftTime_ = nullptr;   // in the root's tree
    engine::Button* close_ = nullptr;      // in the root's tree
    engine::Button* help_ = nullptr;       // in the root's tree
    engine::Button* records_ = nullptr;    // in the root's tree
    engine::Button* build_ = nullptr;      // in the root's tree
    engine::Widget* buildList_ = nullptr;  // "layer2", in the root's tree
    engine::Button* kinds_[kKinds] = {};   // in the root's tree
    engine::Widget* hint_ = nullptr;       // in the root's tree
    engine::Widget* hintCoin_ = nullptr;   // in the root's tree
    engine::Widget* hintCash_ = nullptr;   // in the root's tree
    engine::Widget* hintCashBox_ = nullptr;
    engine::ImageView* hintTitle_ = nullptr;
    engine::Widget* company_ = nullptr;  // "img_company", in the root's tree
    engine::ImageView* kindName_ = nullptr;
    engine::ImageView* kindPicture_ = nullptr;
    engine::Widget* timer_ = nullptr;
    engine::LoadingBar* bar_ = nullptr;
    engine::Text* ladderName_ = nullptr;
    engine::ImageView* ladderIcon_ = nullptr;
    engine::ImageView* robText_ = nullptr;
    engine::Widget* amount_ = nullptr;
    engine::Button* rob_ = nullptr;
    engine::Button* collect_ = nullptr;
    engine::Widget* down_ = nullptr;  // in the root's tree
    engine::Button* search_ = nullptr;
    engine::Widget* light_ = nullptr;
};

}  // namespace ui::window
