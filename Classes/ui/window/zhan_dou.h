// ui::window::ZhanDou (window 16): the HUD over a running battle map. The
// frame: both sides' names, avatars and hit-point bars, the battle clock, the
// morale bar of nine blocks, the give-up slide panel, the fade curtain at
// the start, the reaction to the tutorial's windows over it, and the end of
// the battle, handed to the battle type's manager or result window.
//
//   ui::window::open<ZhanDou>(map);   // by the loading curtain, before runWithMap
//
// Life: post(map) resets the frame; onEnter listens for "Map::BATTLE_START";
// the start sets the totals, the names and the clock and listens to the map,
// the commanders and the window manager; a 1 s tick runs the clock, the
// morale of both sides and the enemy's turn, and stands still while the map
// is paused; the map's stop (or a surrender, or a confirmed give-up) records
// the outcome once and shows the result; onExit undoes all of it.
//
// Below the frame (zhan_dou_cards.cpp): up to three cards of the player's
// generals, fired on release; the skill description and its peek, the
// aiming clock, the history of both sides' skills, the area pictures, the
// forbid animations and the plan's battle buff. The 1 s tick also plays the
// enemy's generals, one attempt per second through a queue ordered by
// cooldown; the tutorial's guided card step and the scripted demonstration of
// the tutorial battle act through the same cards.
//
// The map lives in the window manager's battle layer until finishBattle,
// which closes this window first; the HUD holds a reference to it while open.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/give_up_offer.h"
#include "ui/tutorial_hooks.h"
#include "ui/window_ids.h"

struct GeneralSet;
struct SkillConfig;

namespace battlefield {
class _BattleMap;
}
namespace battlefield::bullet {
class Effect;
}
namespace engine {
class BitmapText;
class ColorLayer;
class ImageView;
class LoadingBar;
class Node;
class Text;
class Widget;
}  // namespace engine
namespace ui::controls {
class CLoadingBar;
}

namespace ui::window {

namespace Private {
class WidgetBinder;
}

class ZhanDou : public Private::BaseWindow_1<battlefield::_BattleMap*>,
                public Private::GiveUpOffer,
                public Private::GuideButtons,
                private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ZhanDou;
    static constexpr const char* FILE_NAME = "ui/ZhanDou.json";
    static inline ZhanDou* instance = nullptr;

    static constexpr std::array<float, 4> ZOOM{0.5f, 1.0f, 2.0f, 3.0f};
    // The morale arrow's x for 0 to 9 morale points.
    static constexpr std::array<int, 10> arrowPointX{80,  143, 207, 270, 333,
                                                     396, 459, 522, 585, 648};
    static constexpr int kMoraleBlocks = 9;
    static constexpr float kClockSeconds = 1.0f;
    static constexpr float kTickSeconds = 0.1f;
    static constexpr int kSlideTag = 1000;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kPanelOpenX = 1048, kPanelClosedX = 1250, kPanelY = 200;
    static constexpr float kFadeSeconds = 5.5f;
    static constexpr int kFadeZ = 10;
    static constexpr float kLightSeconds = 1.5f;
    static constexpr int kBarStep = 4;
    static constexpr int kPressSound = 4;
    static constexpr const char* kGiveUpText = "GiveUp_Sure";
    static constexpr const char* kGiveUpRule = "GiveUpUnlock";
    static constexpr const char* kDefaultName = "UserNameDefault";
    static constexpr const char* kPvpTimeKey = "PVPBattleTime";

    // The cards and what sits around them.
    static constexpr int kCards = 3;
    static constexpr int kWaitPictureTag = 10;
    static constexpr float kPanelRestX = 1600, kPanelShownX = 980, kPeekStartX = 2000;
    static constexpr float kAlarmRestX = 1400, kAlarmShownX = 780;
    static constexpr float kAreaRestX = -200, kAreaShownX = 153;
    static constexpr float kHistoryX = 1190, kHistoryStartX = 1390, kHistoryTop = 615,
                           kHistoryStep = 55;
    static constexpr float kFirstHistorySeconds = 4.1f, kNextHistorySeconds = 4.0f;
    static constexpr int kHistoryZ = 100;
    static constexpr float kPressedScale = 1.05f;
    static constexpr int kLightEffect = 10010;
    static constexpr int kForbidKind = 16, kAreaKind = 14, kPlayerActionKind = 4;
    static constexpr float kOwnBuffX = 220, kOtherBuffX = 1060;
    static constexpr const char* kReadyEffectKey = "GeneralSkillEffect";
    static constexpr const char* kNoTargetText = "NO_Target";
    static constexpr const char* kNotEnoughText = "Power_Not_Enough";

    static ZhanDou* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_1::post;
    bool post(battlefield::_BattleMap* map) override;
    // The battle the HUD shows.
    battlefield::_BattleMap* getMap() const { return map_; }

    void onBattleStart(engine::EngineObject*);
    void onBattleStop(engine::EngineObject* result);
    void onTimerUpdate(float dt);
    void onTick(float dt);
    void onBattleRedDamage(engine::EngineObject* value);
    void onBattleBlueDamage(engine::EngineObject* value);
    void onBattleRedHpMax(engine::EngineObject* value);
    void onBattleBlueHpMax(engine::EngineObject* value);
    // side 1 own, anything else the enemy.
    void showDamage(int side, int amount);
    void changeMaxHp(int side, int amount);
    void updatePower();
    void gameOver(int result);
    void showResult(bool win);
    void onDuiHuaCallback();
    // The give-up question; only with this window open on a started battle
    // that has not ended.
    void onGiveUp() override;
    void surrenderHandler(bool confirmed);
    // The player has passed the campaign stage of ini "GiveUpUnlock".
    static bool giveUpEnable();
    void touchButtonEvent(engine::EngineObject* sender, engine::TouchEventType type);
    void onSlideUnlock();
    void onPVPStartCallback();
    void onStartDuiHuaCallback();
    void onWindowOpen(engine::EngineObject* window);
    void onWindowClose(engine::EngineObject* window);

    // The cards (zhan_dou_cards.cpp).
    void updateGeneral();
    void updateGenerCardInfo(int index, bool ready, bool pressed, bool refresh, bool dropEffect);
    void updateCDCircle();
    void touchGeneralEventNew(engine::EngineObject* card, engine::TouchEventType type);
    void showSkillInfo(GeneralSet* general);
    void hideSkillInfo(engine::Node*);
    void showCheckSkillInfo(GeneralSet* general);
    void showSkillEffectLeftArea(SkillConfig* skill, int level);
    void showSkillFire(engine::EngineObject*);
    void showSkillFireCallback(engine::Node* node);
    void setGenerCardWait(int index, bool wait);
    void onSkillFobid(engine::EngineObject* integer);
    void onSkillFobidImgEnd(engine::Node* picture);
    void onSkillFobidEffectEnd(engine::Node* effect);
    void forbidSkillEffect(bool enemy, engine::Point point);
    void showLight(engine::Node* image);
    void lightEffectCallBack(engine::Node* effect);
    void removeCard(engine::Node* image);
    void createOneSkillHistory(int side, SkillConfig* skill);
    void moveFinishCallback(engine::Node* entry);
    void skillHistoryDisappearCallback(engine::Node* entry);
    void removeHistory(engine::Node* entry);
    void dealGainstGeneral();
    void resetSkillQueue(GeneralSet* general);
    void updateBattleBuff();
    void touchBattleBuff(engine::EngineObject* icon, engine::TouchEventType type);
    void showBattleBuffMsg(bool show);

    // The tutorial in battle.
    void onGuideBtnEnable(bool enable) override;
    void onGuideGeneralSkill(int index);
    // False only for another card than the guided step's (-1: the buttons).
    bool checkGuideGeneral(int index) const;
    void onGuideSkill(int index);
    void showGuideGame();
    void onGuideShowTick(float dt);
    void onGuideShowSkill(int generalId);
    void onGuideChatCallBack();

    // What the frame shows and counts.
    bool isTouchAllowed() const { return touchAllowed_; }
    bool isClockRunning() const { return clockRunning_; }
    int getSecondsLeft() const { return secondsLeft_; }
    int getOutcome() const { return outcome_; }
    int getOwnMax() const { return ownMax_; }
    int getOwnCurrent() const { return ownCurrent_; }
    int getEnemyMax() const { return enemyMax_; }
    int getEnemyCurrent() const { return enemyCurrent_; }
    controls::CLoadingBar* getGreenBar() const { return greenBar_; }
    controls::CLoadingBar* getRedBar() const { return redBar_; }
    engine::ColorLayer* getFadeLayer() const { return fade_; }
    const std::vector<std::string>& getEnemyQueue() const { return enemyQueue_; }
    int getEnemyCursor() const { return enemyCursor_; }
    engine::Widget* getCard(int index) const { return cards_[index]; }
    engine::Widget* getCostWidget(int index) const { return costs_[index]; }
    engine::Widget* getPeekPanel() const { return peek_; }
    const std::vector<engine::Widget*>& getHistory() const { return history_; }
    const std::vector<engine::Widget*>& getAreaImages() const { return areaImages_; }
    bool isCardRefreshAllowed() const { return cardRefreshAllowed_; }
    bool isGuideCardShown() const { return guideCardShown_; }
    bool isDemoRunning() const { return demoRunning_; }
    bool isDemoWaiting() const { return demoWaits_; }
    int getDemoStep() const { return demoStep_; }

private:
    bool bindCards(Private::WidgetBinder& bind);
    void resetCards();
    void dropCards();
    void listenToGenerals(bool on);
    void refreshCards();
    int cardIndex(engine::EngineObject* card) const;
    void fillSkillPanel(engine::Widget* panel, GeneralSet* general, bool action);
    void onAreaShown(engine::Node*);
    void fadeHistory(engine::Node* entry, float delay);

    void listenToMap(bool on);
    void bindButtons(bool on);
    void setNumber(engine::Text* label, int value);
    void rollBar(controls::CLoadingBar* bar, int current, int maximum);
    // The tutorial's step on this window pauses the map (its type 2).
    void pauseForGuideStep();
    void dropBars();
    void leaveLater();
    void onLeave(float);

    battlefield::_BattleMap* map_ = nullptr;
    // Held while the HUD is on it, so that whoever frees the battle first
    // (a shut-down, a manager letting go) leaves the HUD a map to undo.
    engine::Retained<battlefield::_BattleMap> mapHold_;
    bool touchAllowed_ = false;
    bool clockRunning_ = false;
    int secondsLeft_ = 0;
    int outcome_ = 0;
    int ownMax_ = 0, ownCurrent_ = 0, enemyMax_ = 0, enemyCurrent_ = 0;
    int zoomIndex_ = 1;
    bool cardRefreshAllowed_ = true;
    bool guideCardShown_ = false;
    bool demoRunning_ = false;
    bool demoWaits_ = false;
    float demoTime_ = 0;
    int demoStep_ = 1;
    bool historyFading_ = false;
    bool ownBuffShown_ = true;
    int enemyCursor_ = 0;
    std::vector<std::string> enemyQueue_;
    controls::CLoadingBar* greenBar_ = nullptr;  // children of the top bar
    controls::CLoadingBar* redBar_ = nullptr;
    engine::ColorLayer* fade_ = nullptr;  // child of the root

    engine::Widget* topBar_ = nullptr;
    engine::Text* ownName_ = nullptr;
    engine::Text* enemyName_ = nullptr;
    engine::ImageView* ownAvatar_ = nullptr;
    engine::ImageView* enemyAvatar_ = nullptr;
    engine::ImageView* ownSide_ = nullptr;
    engine::ImageView* enemySide_ = nullptr;
    engine::Text* ownChange_ = nullptr;
    engine::Text* enemyChange_ = nullptr;
    engine::Widget* blueHolder_ = nullptr;
    engine::Widget* redHolder_ = nullptr;
    engine::ImageView* blueLight_ = nullptr;
    engine::ImageView* redLight_ = nullptr;
    engine::ImageView* describe_ = nullptr;
    engine::BitmapText* timer_ = nullptr;
    engine::Text* ownValue_ = nullptr;
    engine::Text* ownMaxLabel_ = nullptr;
    engine::Text* enemyValue_ = nullptr;
    engine::Text* enemyMaxLabel_ = nullptr;
    engine::Widget* buttons_ = nullptr;
    std::array<engine::Widget*, 3> button_{};
    engine::ImageView* arrowImage_ = nullptr;  // the slide toggle's arrow
    std::array<engine::Widget*, kMoraleBlocks> blocks_{};
    engine::Widget* arrow_ = nullptr;
    engine::Widget* alarm_ = nullptr;          // optional: the aiming clock
    engine::BitmapText* alarmTime_ = nullptr;  // optional

    std::array<engine::Widget*, kCards> cards_{};
    std::array<engine::Widget*, kCards> costs_{};
    engine::Widget* vipLock_ = nullptr;
    engine::Widget* bottom3_ = nullptr;
    engine::Widget* skillPanel_ = nullptr;
    engine::Widget* peek_ = nullptr;  // the panel's clone, child of the root
    engine::Widget* historyTemplate_ = nullptr;
    engine::Widget* areaStage_ = nullptr;
    engine::Widget* ownSkill_ = nullptr;
    engine::Widget* enemySkill_ = nullptr;
    std::array<engine::Widget*, 2> buffIcon_{};
    std::array<engine::Widget*, 2> buffImage_{};
    engine::Widget* buffPanel_ = nullptr;
    std::vector<engine::Widget*> history_;     // oldest first, children of the root
    std::vector<engine::Widget*> areaImages_;  // children of the area stage
};

}  // namespace ui::window
