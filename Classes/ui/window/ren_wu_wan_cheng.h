// ui::window::RenWuWanCheng (window 35): the "done" popup after a tank
// upgrade, a finished mission, a player level-up or a country unlock or
// upgrade, chosen by its kind (RenWuWanChengWinType).
//
//   ui::window::open<RenWuWanCheng>(RenWuWanCheng::TANK_UPGRADE, tankId, newLevel);
//   ui::window::open<RenWuWanCheng>(RenWuWanCheng::MISSION, missionId, 0);
//   ui::window::open<RenWuWanCheng>(RenWuWanCheng::LEVEL_UP, 1, level);
//
// The panel pops in; taps count once it has settled. A tap closes the popup;
// for a mission and a level-up it first flies the rewards' icons to the top
// bar and credits the rewards when the last lands. A popup that leaves the
// screen before that (closeAll, a battle, another open) credits them at that
// moment, without the flight: every shown reward is credited exactly once.
// A level-up popup, leaving, hands over to what follows a level-up: the
// tutorial of the result window while a battle's windows are up, else the
// unlocked functions' window (81) or the tutorial of the main panel.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/base/values.h"
#include "ui/base_window.h"
#include "ui/tutorial_hooks.h"
#include "ui/window_ids.h"

struct MissionConfig;

namespace engine {
class ImageView;
class Text;
}  // namespace engine

namespace ui::window {

class RenWuWanCheng : public Private::BaseWindow_3<int, int, int>,
                      public Private::WinTypeSource,
                      private boost::noncopyable {
public:
    // RenWuWanChengWinType: the kind, the first argument.
    static constexpr int TANK_UPGRADE = 1;
    static constexpr int TANK = 2;
    static constexpr int COMPONENT = 3;
    static constexpr int MISSION = 4;
    static constexpr int LEVEL_UP = 5;
    static constexpr int COUNTRY_UNLOCK = 6;
    static constexpr int COUNTRY_UPGRADE = 7;

    static constexpr WindowId WINDOW_ID = WindowId::RenWuWanCheng;
    static constexpr const char* FILE_NAME = "ui/RenWuWanCheng.json";
    static inline RenWuWanCheng* instance = nullptr;
    static constexpr int kTapSound = 5;
    static constexpr int kBackgroundOpacity = 200;
    static constexpr int kIconZOrder = 100;
    static constexpr float kIconScale = 0.8f;
    static constexpr float kLevelUpRise = 100.0f;

    static RenWuWanCheng* create();
    ~RenWuWanCheng() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_3::post;
    bool post(int kind, int id, int extra) override;

    int getWinType() const override { return kind_; }
    // The post's id and extra (a tank and its new level for TANK_UPGRADE).
    int getShownId() const { return id_; }
    int getShownExtra() const { return extra_; }
    // The pop-in has ended: taps count.
    bool isReady() const { return ready_; }

    // The icons of the flight under way (empty before the tap and after it).
    engine::Array* getFlyingIcons() const { return icons_.get(); }
    // The seconds from the tap to the last icon's landing.
    float getFlightTime() const { return flightTime_; }

private:
    struct Look;
    void showKind(int id, Look& look);
    void showMission(int id, Look& look);
    void showLevelUp(Look& look);
    void showCountry(int kind, int country);
    void onPopInEnd() { ready_ = true; }
    void onTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void fly();
    void flyIcons(const char* picture, bool frame, int count, engine::Node* from, engine::Point to);
    void onFlightEnd();
    void removeIcons();
    // The rewards shown, the first time only.
    void credit();
    void handOverLevelUp();

    int kind_ = 0;
    int id_ = 0;
    int extra_ = 0;
    bool money_ = false;
    // Shown rewards not credited yet.
    bool owed_ = false;
    bool ready_ = false;
    bool closing_ = false;
    float flightTime_ = 0;
    engine::Point home_;
    const MissionConfig* mission_ = nullptr;  // a configuration row: lives as long as the tables
    engine::Retained<engine::Array> icons_;

    engine::ImageView* panel_ = nullptr;        // in the root's tree
    engine::ImageView* title_ = nullptr;        // in the root's tree
    engine::ImageView* kindPicture_ = nullptr;  // in the root's tree
    engine::Widget* rewards_ = nullptr;         // in the root's tree
    engine::Text* coinNum_ = nullptr;           // in the root's tree
    engine::Text* cashNum_ = nullptr;           // in the root's tree
    engine::Text* expNum_ = nullptr;            // in the root's tree
    engine::Widget* coinFrom_ = nullptr;        // in the root's tree
    engine::Widget* cashFrom_ = nullptr;        // in the root's tree
    engine::Widget* expFrom_ = nullptr;         // in the root's tree
    engine::Widget* upTank_ = nullptr;          // in the root's tree
    engine::ImageView* card_ = nullptr;         // in the root's tree
    engine::ImageView* border_ = nullptr;       // in the root's tree
    engine::Widget* levels_ = nullptr;          // in the root's tree
    engine::Text* levelBefore_ = nullptr;       // in the root's tree
    engine::Text* levelAfter_ = nullptr;        // in the root's tree
    engine::Widget* country_ = nullptr;         // in the root's tree
    engine::Text* countryName_ = nullptr;       // in the root's tree
    engine::Text* countryText_ = nullptr;       // in the root's tree
    engine::Widget* user_ = nullptr;            // in the root's tree
    engine::Text* userCash_ = nullptr;          // in the root's tree
    engine::Text* userEnergy_ = nullptr;        // in the root's tree
    engine::Widget* userFrom_ = nullptr;        // in the root's tree
};

}  // namespace ui::window
