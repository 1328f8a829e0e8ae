// ui::window::ZhanYi (window 15): the map of one campaign chapter, its
// mission nodes on three scrolling pictures, in the normal or the hard view
// (the PvE manager's chapter status). An open node fills and shows the
// mission panel; the panel's start checks the energy, plays the stage's story
// once and hands over to the battle preparation (window 14).
//
//   ui::window::open<ZhanYi>(chapter, focusCurrent, mission);
//
// A mission id above 9999 names a hard stage and switches the view; 0 keeps
// the chapter's stored view.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window/bei_zhan.h"
#include "ui/window_ids.h"

struct ChapterConfig;
struct GameConfig;

namespace engine {
class Button;
class ImageView;
class Node;
class ScrollView;
class Widget;
enum class TouchEventType;
}  // namespace engine

namespace ui::window {

class ZhanYi : public Private::BaseWindow_3<int, bool, int>,
               public MissionPanelOwner,
               private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ZhanYi;
    static constexpr const char* FILE_NAME = "ui/ZhanYi.json";
    static inline ZhanYi* instance = nullptr;
    // Tutorial button numbers sent for the map.
    static constexpr int kCloseButton = 0;
    static constexpr int kNodeButton = 1;
    static constexpr int kStartButton = 2;
    static constexpr int kToggleButton = 6;
    // A hard stage is its normal twin's id plus this.
    static constexpr int kHardOffset = 10000;
    static constexpr float kMapHeight = 716;
    static constexpr float kScrollTime = 0.3f;

    static ZhanYi* create() { return Private::createWindow<ZhanYi>(); }
    ~ZhanYi() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    using BaseWindow_3::post;
    bool post(int chapter, bool focus, int mission) override;
    void onEnter() override;
    void onExit() override;

    void updateMissions(bool focus);
    void chooseMission(const engine::Point& point);
    void startGame() override;
    void onAlertEnergyCallback(bool ok);
    void toZhanQian();
    void onDuiHuaCallBack();
    // The confirm dialog of a level-up's new functions; true when it opened.
    bool checkNewFunction();
    void onNewFunctionCallBack(bool ok);
    void onWindowClose(engine::EngineObject* window);

    engine::Widget* panelParent() override { return getRoot(); }
    engine::EngineObject* panelWindow() override { return this; }

    int getChapter() const { return chapter_; }
    int getChosenMission() const { return chosen_; }
    int getRememberedMission() const { return remembered_; }
    BeiZhan* getPanel() const { return panel_.get(); }
    // The mission nodes on the map, in table order.
    const std::vector<engine::ImageView*>& getNodes() const { return nodes_; }
    engine::ImageView* nodeOf(int mission) const;
    engine::Widget* getMap() const { return map_; }
    engine::ImageView* getRings() const { return rings_; }

private:
    void onBtnClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnBoss(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchMission(engine::EngineObject* sender, engine::TouchEventType kind);
    void buildMap(const ChapterConfig& config);
    void removeNodes();
    void showToggles(bool hard);
    void showCircle(int x, int y);
    void showCircleMiddle(engine::Node* ring);
    void stopCircle();
    void openPreparation();

    int chapter_ = 0;
    int chosen_ = 0;
    bool focus_ = false;
    int remembered_ = 0;
    int posted_ = 0;
    engine::Retained<BeiZhan> panel_;
    std::vector<engine::ImageView*> nodes_;  // in map_'s tree
    engine::Point handHome_;

    engine::Button* close_ = nullptr;     // widgets in the root's tree
    engine::ImageView* toggles_[2] = {};  // normal, hard
    engine::ImageView* selected_[2] = {};
    engine::Widget* lights_[2] = {};
    engine::ScrollView* scroll_ = nullptr;
    engine::ImageView* marker_ = nullptr;
    engine::Widget* circle_ = nullptr;
    engine::Widget* hand_ = nullptr;
    engine::Widget* bossLayer_ = nullptr;
    engine::ImageView* titleText_ = nullptr;
    engine::Widget* map_ = nullptr;       // the pictures' container, in the scroll view
    engine::ImageView* rings_ = nullptr;  // the ring indicator, in map_
};

}  // namespace ui::window
