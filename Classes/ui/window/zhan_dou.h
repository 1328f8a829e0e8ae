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
// The general cards, the skill display, the battle buff and the enemy's turn
// are hooks here (updateGeneral, updateCDCircle, dealGainstGeneral, ...);
// until they are filled, a battle's commanders act only through the map.
//
// The map lives in the window manager's battle layer until finishBattle,
// which closes this window first; the HUD holds a reference to it while open.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/give_up_offer.h"
#include "ui/window_ids.h"

namespace battlefield {
class _BattleMap;
}
namespace engine {
class BitmapText;
class ColorLayer;
class ImageView;
class Text;
class Widget;
}  // namespace engine
namespace ui::controls {
class CLoadingBar;
}

namespace ui::window {

class ZhanDou : public Private::BaseWindow_1<battlefield::_BattleMap*>,
                public Private::GiveUpOffer,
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

    static ZhanDou* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_1::post;
    bool post(battlefield::_BattleMap* map) override;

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

private:
    // The cards, skills, battle buff, tutorial show and enemy turn of the HUD.
    void updateBattleBuff() {}
    void updateGeneral() {}
    void updateCDCircle() {}
    void showGuideGame() {}
    void dealGainstGeneral() {}
    bool checkGuideGeneral(int) const { return true; }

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
};

}  // namespace ui::window
