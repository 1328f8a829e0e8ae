// ui::window::BeiZhan: the mission panel of the chapter map, not a window of
// its own. Its owner creates it once on its own tree of "ui/BeiZhan.json",
// fills it for a touched mission and attaches it to its root; every road out
// of the panel (back, a sent raid, the start, the owner leaving) passes
// clean(), which detaches it again.
//
//   BeiZhan* panel = BeiZhan::create(LayoutReader::instance().widgetFromFile(BeiZhan::FILE_NAME),
//   this); panel->updateInfo(mission); panel->show();
#pragma once

#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/ui/layout.h"
#include "ui/window/enemy_tips.h"
#include "ui/window_ids.h"

struct GameConfig;
struct GeneralSet;
struct ToolConfig;

namespace engine {
class BitmapText;
class Button;
class ImageView;
class ScrollView;
class Text;
class Widget;
enum class TouchEventType;
}  // namespace engine

namespace ui::controls {
class ToolItemIcon;
}

namespace ui::window {

namespace Private {
class BaseWindow;
}

// The screen a mission panel belongs to: its root takes the panel and its
// start button hands the chosen mission back.
class MissionPanelOwner {
public:
    virtual ~MissionPanelOwner() = default;
    virtual engine::Widget* panelParent() = 0;
    // The window the tutorial is told about when the panel backs out.
    virtual engine::EngineObject* panelWindow() = 0;
    virtual void startGame() = 0;
};

class BeiZhan : public engine::EngineObject, private boost::noncopyable {
public:
    static constexpr const char* FILE_NAME = "ui/BeiZhan.json";
    // The tutorial's numbers of the panel's buttons, sent for the map.
    static constexpr int kGuideWindow = toInt(WindowId::ZhanYi);
    static constexpr int kRaidOnceButton = 3;
    static constexpr int kRaidSeveralButton = 4;
    static constexpr int kBackButton = 5;
    // AlertBuy's kinds: energy, raid coupons, a boss reset.
    static constexpr int kBuyEnergy = 1;
    static constexpr int kBuyCoupons = 2;
    static constexpr int kBuyBossReset = 4;
    static constexpr float kSlide = 720;
    static constexpr float kSlideTime = 0.1f;
    static constexpr int kZOrder = 6;
    // Colours of the exp and coin rows and of a tank button's level.
    static constexpr engine::Color3 kExpTint{96, 175, 241};
    static constexpr engine::Color3 kCoinTint{183, 200, 183};
    static constexpr engine::Color3 kTankLevelTint{251, 218, 138};
    // Enemy tank buttons: the step between them, the first one's x and their y.
    static constexpr float kTankStep = 190;
    static constexpr float kTankFirstX = 100;
    static constexpr float kTankY = 55;
    static constexpr float kTankScale = 0.85f;
    // Chapters above this one are the hard stages'.
    static constexpr int kLastCampaignChapter = 100;

    // Null when the tree is not a layout or lacks a widget.
    static BeiZhan* create(engine::Widget* layout, MissionPanelOwner* owner);
    ~BeiZhan() override;

    void updateInfo(int mission);
    // Attaches and slides in the panel (the chapter map's).
    void show();
    // The hard-stage screen's panel: no boss reset, no energy, exp, coins or
    // description. The text carries nothing.
    void show(const std::string& unused);
    void clean();

    int getMission() const { return mission_; }
    static constexpr int kSlots = 3;  // drops and enemy generals shown
    engine::Widget* getDropSlot(int k) const { return drops_[k]; }
    engine::Widget* getGeneralSlot(int k) const { return generals_[k]; }
    // The runs of the last raid asked for.
    int getRaidRuns() const { return runs_; }
    // The enemy tank buttons of the fill, in order.
    const std::vector<engine::Retained<engine::ImageView>>& getTankButtons() const {
        return tankButtons_;
    }

    void onAlertEnergyCallback(bool ok);
    void onAlertRaidCallback(bool ok);
    void onAlertResetCallBack(bool ok);
    engine::Layout* getRoot() const { return root_.get(); }

private:
    BeiZhan() = default;
    bool init(engine::Layout* root, MissionPanelOwner* owner);

    void onBtnCancel(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnOK(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnRaid(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnReset(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnGenInfo(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnToolInfo(engine::EngineObject* sender, engine::TouchEventType kind);
    void attach(bool bindReset);
    void createTankBtn(int tank, int level, float x);
    void offerReset();
    // Takes out the drop icons and general cards of the last fill.
    void clearFill();
    void fillDrops(const GameConfig& stage);
    void fillGenerals(const GameConfig& stage);
    void fillTanks(const GameConfig& stage);
    void raidSent();

    engine::Retained<engine::Layout> root_;
    MissionPanelOwner* owner_ = nullptr;
    int mission_ = 0;
    int runs_ = 0;
    engine::Point home_;

    engine::ImageView* bg_ = nullptr;  // widgets in root_'s tree
    engine::Button* back_ = nullptr;
    engine::Button* start_ = nullptr;
    engine::Widget* light_ = nullptr;
    engine::Text* description_ = nullptr;
    engine::Text* energy_ = nullptr;
    engine::ImageView* title_ = nullptr;
    engine::ImageView* stars_[5] = {};
    engine::Widget* raid_ = nullptr;
    engine::Text* coupons_ = nullptr;
    engine::Button* raidOnce_ = nullptr;
    engine::Button* raidMax_ = nullptr;
    engine::Text* maxRuns_ = nullptr;
    engine::ImageView* bossBg_ = nullptr;
    engine::BitmapText* bossTries_ = nullptr;
    engine::Button* reset_ = nullptr;
    engine::Widget* drops_[3] = {};
    engine::Widget* generalLayer_ = nullptr;
    engine::Widget* generals_[3] = {};
    engine::Text* expNum_ = nullptr;
    engine::Text* coinNum_ = nullptr;
    engine::Widget* expRow_ = nullptr;
    engine::Widget* coinRow_ = nullptr;
    engine::Widget* energyIcon_ = nullptr;
    engine::ScrollView* tankScroll_ = nullptr;
    engine::Widget* moreTanks_ = nullptr;
    std::vector<engine::Retained<engine::ImageView>> tankButtons_;
    Private::EnemyTips tips_;
};

}  // namespace ui::window
