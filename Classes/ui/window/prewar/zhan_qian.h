// ui::window::prewar::ZhanQian (window 14): the battle preparation. Every
// battle but the tutorial's starts here, and it doubles as the plan editor.
// Opened with a PrewarData record, copied whole by post (the opener may free
// its own):
//
//   PrewarData prewar = PrewarData::campaignStage(chapter, stage, mission, focus);
//   ui::window::open<prewar::ZhanQian>(&prewar);
//
// The start runs a fixed chain of checks, spends a campaign stage's energy
// after a short count-down and either starts the battle through the window
// manager (campaign and PvP) or sends the start request of conquest,
// robbery and hard stages and starts on the server's accepting reply, only
// the reply of that battle type and only once. A start that goes ahead and
// then fails gives the window its touches back. A PvP attack warns after
// 90 s and gives up after 120 s, until the start goes ahead.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/general_slot_hooks.h"
#include "ui/prewar_data.h"
#include "ui/tutorial_hooks.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
enum class TouchEventType;
}  // namespace engine

namespace ui::controls {
class GeneralMiniCard;
}

namespace ui::window::prewar {

class PreTankSet;

class ZhanQian : public Private::BaseWindow_1<void*>,
                 public Private::GeneralShowOwner,
                 public Private::GuideTargetSign,
                 private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ZhanQian;
    static constexpr const char* FILE_NAME = "ui/ZhanQian.json";
    static inline ZhanQian* instance = nullptr;
    // Tutorial button numbers.
    static constexpr int kCloseButton = 0;
    static constexpr int kStartButton = 1;
    static constexpr int kGeneralButton = 2;
    static constexpr int kLockedCardButton = 11;
    static constexpr int kChangeButton = 13;
    // The captain maximum the tank list checks against.
    static constexpr int kMaxCaptain = 100000;
    static constexpr int kGeneralSlots = 3;
    static constexpr float kPvpWarningAfter = 90;
    static constexpr float kPvpStopAfter = 120;
    static constexpr float kCostTick = 0.07f;

    static ZhanQian* create();
    ~ZhanQian() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;
    using BaseWindow_1::post;
    bool post(void* data) override;

    int getPlanChoosed() const { return prewarData_.planChoosed; }
    int getGameId() const { return prewarData_.gameId; }
    int getWinType() const { return prewarData_.winType; }
    int getBattleType() const { return prewarData_.battleType; }
    const PrewarData& getPrewarData() const { return prewarData_; }
    int getMaxCaptain() const { return kMaxCaptain; }
    PreTankSet* getPreTankSetView() const { return preTankSet_.get(); }
    // A mode battle's start request was sent and its reply has not come.
    bool awaitingStartReply() const { return awaitedStart_ != 0; }
    const std::vector<controls::GeneralMiniCard*>& getGeneralList() const { return cards_; }
    // The enemy general panels, cloned from "general_info".
    const std::vector<engine::Widget*>& getEnemyGeneralInfos() const { return enemyInfos_; }
    bool isActive() const { return active_; }
    int getPvpWarningStage() const { return pvpWarningStage_; }

    void updateGeneralShow() override;
    void updatePlanShow();
    void updateMsgShow(bool full);
    void showGeneral(bool own);
    // The whole window stops taking touches while true.
    void addMask(bool on);
    void addGuideTargetSign() override;

    // Callbacks of the windows this one opens.
    void generalCallBack(std::vector<unsigned long> ids);
    void startGame(bool go);
    void onAlertEnergyCallback(bool bought);
    void powerGuideCallBack();
    void warningCallBack(bool answer);
    void hideInfo();
    // Listeners, while entered: the start replies and the window events.
    void onServerStart(engine::EngineObject* message);
    void onEventWinClose(engine::EngineObject* window);
    void onEventWinOpen(engine::EngineObject* window);

private:
    struct EnemyGeneral {
        int configId;
        int skillLevel;
    };

    void onCloseTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onShowInfo(engine::EngineObject* sender, engine::TouchEventType kind);
    void onStartTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnChange(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCardTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onSetGeneralTouch();
    void onCloseWindow();
    void startSequence();
    // After the checks, or the tanks-left question's yes.
    void goAhead();
    void showPowerAction();
    void powerMoveInEnd();
    void onPowerCost(float dt);
    void onActionEndStartGame();
    void onPVPTick(float dt);
    void stopPvpTimer();
    // A start that went ahead and failed: the window takes touches again.
    void restore();
    // The editors' save; the banner only when the plan went out.
    void showSaveBanner();
    void sendPvpCancel();
    void showEnemyGenerals(const std::vector<EnemyGeneral>& generals);
    bool guideStepOfType5() const;

    PrewarData prewarData_{0, 0, 1, 0, 0, 0, 0, false};
    bool active_ = false;
    float pvpElapsed_ = 0;
    int pvpWarningStage_ = 0;
    bool pvpTimer_ = false;
    int maxCaptain_ = 0;
    bool infoShown_ = false;
    bool closeAfterSave_ = false;
    // The battle type whose start reply is awaited; 0 when none is.
    int awaitedStart_ = 0;

    std::vector<controls::GeneralMiniCard*> cards_;  // in the slots' trees, retained below
    std::vector<engine::Retained<controls::GeneralMiniCard>> heldCards_;
    std::vector<engine::Widget*> enemyInfos_;  // in "msg_general"'s tree
    engine::Retained<PreTankSet> preTankSet_;

    engine::Widget* mask_ = nullptr;  // widgets in the root's tree
    engine::Button* close_ = nullptr;
    engine::Button* help_ = nullptr;
    engine::Button* change_ = nullptr;
    engine::ImageView* changeText_ = nullptr;
    engine::Widget* changeBg_ = nullptr;
    engine::Button* start_ = nullptr;
    engine::Widget* startLight_ = nullptr;
    engine::Widget* generalLayer_ = nullptr;
    engine::Widget* vipLock_ = nullptr;
    engine::Widget* against_ = nullptr;
    engine::Widget* enemyPower_ = nullptr;
    engine::Widget* power_ = nullptr;
    engine::Text* captain_ = nullptr;
    engine::Widget* enemyPanel_ = nullptr;
    engine::Widget* powerCost_ = nullptr;
    engine::Text* have_ = nullptr;
    engine::Text* need_ = nullptr;
};

}  // namespace ui::window::prewar
