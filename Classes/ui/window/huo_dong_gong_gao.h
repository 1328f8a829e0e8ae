// ui::window::HuoDongGongGao (window 84): the event board.
//
//   ui::WindowManager::getInstance()->open(WindowId::HuoDongGongGao);
//
// One button per running campaign, rebuilt on every open and whenever the
// campaign manager's list changes; the first is chosen. A chosen campaign
// shows its description panel (coloured lines) or its mission panel (a
// countdown and one bar per mission with its progress, claim button and up
// to three reward icons). A claim credits the rewards at once; their icons
// only fly to the top bar.
//
// Buttons keep campaign ids and bars mission ids (as their tags) and look the
// records up whenever they act: expiry frees campaigns.
#pragma once

#include <span>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window/listeners.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class HuoDongGongGao : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::HuoDongGongGao;
    static constexpr const char* FILE_NAME = "ui/HuoDongGongGao.json";
    static inline HuoDongGongGao* instance = nullptr;
    // Campaign panel kinds.
    static constexpr int kDescribePanel = 0;
    static constexpr int kMissionPanel = 1;
    static constexpr float kButtonStep = 94;
    static constexpr float kButtonCentre = 42;
    static constexpr float kBarStep = 151;
    static constexpr float kBarCentre = 70.5f;
    static constexpr float kBarTop = 10;
    static constexpr float kLineFontSize = 20;
    static constexpr float kLineX = 5;
    static constexpr float kLineGap = 5;
    static constexpr float kSegmentGap = 15;
    static constexpr float kOutlineWidth = 2;
    static constexpr float kParkedY = -600;
    static constexpr float kParkedX = 2000;
    static constexpr float kEnterTickSeconds = 0.2f;
    static constexpr float kPanelTickSeconds = 0.8f;
    static constexpr int kRewardIcons = 3;
    static constexpr int kFlightZOrder = 100;

    static HuoDongGongGao* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    bool post() override;
    void onEnter() override;
    void onExit() override;

    // The buttons of the last build, in list order.
    const std::vector<engine::Button*>& getButtons() const { return buttons_; }
    // The chosen campaign's id; 0 when none is chosen.
    int getChosen() const { return chosen_; }
    // The description lines and the mission bars now shown, in order.
    std::vector<engine::Text*> getLines() const;
    std::vector<engine::Widget*> getBars() const;
    // The icons flying now.
    const std::vector<engine::Retained<engine::ImageView>>& getFlying() const { return flying_; }

private:
    static std::span<const Private::Listener> listeners();

    void buildList();
    void onListChanged(engine::EngineObject*);
    void choose(engine::Button* button);
    void showPanel(engine::Widget* shown, engine::Widget* hidden);
    void fillDescribe(int campaignId);
    void fillMissions(int campaignId);
    void fillBar(engine::Widget* bar);
    void restartCountdown(float seconds);
    void onCountdown(float dt);
    void claim(engine::Widget* bar);
    float flyReward(engine::Widget* icon, const char* picture, engine::Point target);
    void landFlights();

    void onTouchEvent(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchReward(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);

    std::vector<engine::Button*> buttons_;  // in the list, which owns them
    std::vector<engine::Retained<engine::ImageView>> flying_;
    int chosen_ = 0;

    engine::Widget* panel_ = nullptr;  // widgets in the root's tree
    engine::Button* close_ = nullptr;
    engine::ScrollView* list_ = nullptr;
    engine::Widget* arrow_ = nullptr;
    engine::Widget* light_ = nullptr;
    engine::Widget* missionPanel_ = nullptr;
    engine::ScrollView* missionScroll_ = nullptr;
    engine::Text* missionDates_ = nullptr;
    engine::Text* countdown_ = nullptr;
    engine::ImageView* missionTitle_ = nullptr;
    engine::Widget* describePanel_ = nullptr;
    engine::ScrollView* describeScroll_ = nullptr;
    engine::Text* describeDates_ = nullptr;
    engine::Text* describeTitle_ = nullptr;
    engine::Button* buttonTemplate_ = nullptr;
    engine::Widget* barTemplate_ = nullptr;
};

}  // namespace ui::window
