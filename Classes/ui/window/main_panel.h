// ui::window::MainPanel (window 13): the city hub. The player's bars (name,
// level and experience, power, energy with its refill countdown, coins,
// cash, ladder icon, VIP and month card), the scrolling city map whose
// buildings are hit through invisible highlights, the bottom bar, the
// settings drawer, the badges and the last world-chat line.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::MainPanel);
//
// Shown, it listens to the game root and the managers (one table, added at
// enter and removed at exit) and chains the popups that follow the login as
// other windows close: the event announcement (84), the login reward (23),
// the new-player sign-in (56) or the pending PvP reward (46), then the
// tutorial. The chat listeners live from init to destruction, so the last
// line stays current while other windows cover the panel.
//
// Its 43 tagged buttons are one table (main_panel_buttons.cpp): the gate key
// before the feature, the tutorial report, whether the panel closes itself
// first and the window it opens. The scenery's pauses and the lights'
// flicker draw from the screens' generator (rand), never the battle's.
#pragma once

#include <span>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "ui/tutorial_hooks.h"
#include "ui/window/listeners.h"
#include "ui/window_ids.h"

namespace battlefield::bullet {
class Effect;
}

namespace engine {
class Array;
class AtlasText;
class BitmapText;
class Button;
class ImageView;
class Layout;
class Node;
class ScrollView;
class Text;
class Widget;
enum class TouchEventType;
}  // namespace engine

namespace ui::controls {
class CLoadingBar;
}

namespace ui::window {

class MainPanel : public Private::DialogueOwner, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::MainPanel;
    static constexpr const char* FILE_NAME = "ui/MainPanel.json";
    static inline MainPanel* instance = nullptr;

    static constexpr int kButtonCount = 43;
    static constexpr int kHighlightCount = 9;
    // The hidden task highlight, never hit.
    static constexpr int kTaskHighlight = 8;
    static constexpr float kMapWidth = 2560;
    static constexpr float kMapHeight = 720;
    static constexpr float kBarSlide = 100;
    static constexpr float kBottomBarShownX = 338;
    static constexpr float kBottomBarHiddenX = 1280;
    static constexpr float kSetButtonOpenX = 300;
    static constexpr float kSetButtonClosedX = 50;
    static constexpr float kTickSeconds = 0.5f;
    static constexpr float kVipRetrySeconds = 5;
    static constexpr int kLotterySound = 9;
    static constexpr int kMusicFunction = 1;

    static MainPanel* create() { return Private::createWindow<MainPanel>(); }
    MainPanel();
    ~MainPanel() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    bool post() override;
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    void onXinShouDuiHuaCallback() override;
    void onDuiJiangCallback(engine::EngineObject* object);

    void updateInfo();
    void dealScrollEnable();
    void startAction();
    void stopAction();
    // The world point of the cash icon (kind 1) or the coin icon (kind 2);
    // (0, 0) for any other kind.
    engine::Point getIconPos(int kind) const;

    void showBottomButtons(bool shown);
    void showSetButtons(bool open);
    void onTouchButton(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchMap(engine::EngineObject* sender, engine::TouchEventType kind);

    // Event handlers.
    void onCoinUpdate(engine::EngineObject*);
    void onCashUpdate(engine::EngineObject*);
    void onExperienceUpdate(engine::EngineObject*);
    void onPowerUpdate(engine::EngineObject*);
    void onEnergyUpdate(engine::EngineObject*);
    void onLadderUpdate(engine::EngineObject*);
    void onBagUpdate(engine::EngineObject*);
    void onVipData(engine::EngineObject*);
    void onMailData(engine::EngineObject*);
    void onSignData(engine::EngineObject*);
    void onTankData(engine::EngineObject*);
    void onPvpReward(engine::EngineObject* message);
    void onPlayerData(engine::EngineObject*);
    void onMissionCompleteEvent(engine::EngineObject*);
    void onWindowClose(engine::EngineObject* window);
    void onChatClientText(engine::EngineObject* line);
    void onChatClientNotice(engine::EngineObject* notice);
    void onTick(float dt);

    // What tests read.
    engine::Widget* getButton(int tag) const;
    engine::Widget* getHighlight(int tag) const;
    engine::Layout* getMapContent() const { return mapContent_; }
    engine::ScrollView* getScrollMap() const { return scrollMap_; }
    controls::CLoadingBar* getExperienceBar() const { return experienceBar_; }
    bool isBottomShown() const { return bottomShown_; }
    bool isSetOpen() const { return setOpen_; }
    int getBubbleTag() const { return bubbleTag_; }
    int getPendingPvpReward() const { return pvpReward_; }
    bool isNoticePending() const { return noticePending_; }
    engine::Widget* getChosenHighlight() const { return chosen_; }

private:
    struct ButtonRow;
    static std::span<const ButtonRow> buttonRows();
    static std::span<const Private::Listener> listeners();
    static std::span<const Private::Listener> chatListeners();

    bool bindWidgets();
    void runRow(const ButtonRow& row);
    void showBubble(int tag);
    void updateEmailStatus();
    void updateTaskStatus();
    void showName();
    void pulse(engine::Widget* icon);
    void readChatLine(const char* sender, const char* text);

    // The rows' actions.
    void openChat();
    void toggleBottom();
    void openSoldiers();
    void openBag();
    void openShop();
    void openInstances();
    void openCampaigns();
    void openPvp();
    void openPlanEditor();
    void openTankTree();
    void openLottery();
    void openGenerals();
    void openAchievements();
    void openEnergyPurchase();
    void openCoinPurchase();
    void openHelpUrl();
    void openProfile();
    void openRobbery();
    void toggleSettings();
    void switchMusic();
    void switchEffects();
    void openGiftCode();
    void openMailbox();
    void openMainTasks();
    void openSignIn();
    void openActivities();
    void openAnnouncement();

    // Scenery and badges.
    void onActionPlane1();
    void onActionTank1();
    void onActionBomb1();
    void onActionPlane2(engine::Node*);
    void onActionTank2();
    void onActionBomb2();
    void onActionPlane1End(engine::Node*);
    void showPveEffect();
    void showPveEffectCallBack(engine::Node*);
    void mailShack();
    void missionShack();
    void signInShack();
    void firstChargeShack();
    void vipShack();
    void onLightTurnOff(engine::Node* light);
    void wobble(engine::Widget* button, bool active, engine::VoidHandler again);

    controls::CLoadingBar* experienceBar_ = nullptr;  // in img_levelProBg's tree while entered
    engine::Layout* mapContent_ = nullptr;            // in scroll_map's tree
    engine::Retained<engine::Array> buttons_;
    engine::Retained<engine::Array> highlights_;
    bool bottomShown_ = true;
    bool setOpen_ = true;
    engine::Widget* chosen_ = nullptr;
    engine::Point upHome_, downHome_;
    engine::Retained<battlefield::bullet::Effect> bomb1_, bomb2_;
    engine::Point tank1Home_, tank2Home_;
    // The icons' layout scales, which a pulse returns to.
    float coinScale_ = 1, cashScale_ = 1, energyScale_ = 1;
    int bubbleTag_ = 0;
    engine::Retained<battlefield::bullet::Effect> pveEffect_;
    bool noticePending_ = true;
    int pvpReward_ = 0;

    // Widgets in the root's tree.
    engine::Layout* panelUp_ = nullptr;
    engine::Layout* panelDown_ = nullptr;
    engine::Layout* downList_ = nullptr;
    engine::ScrollView* scrollMap_ = nullptr;
    engine::Widget* mapButtons_ = nullptr;
    engine::Widget* girl_ = nullptr;
    engine::AtlasText* power_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::Widget* levelBg_ = nullptr;
    engine::AtlasText* level_ = nullptr;
    engine::Widget* levelProBg_ = nullptr;
    engine::Widget* powerBg_ = nullptr;
    engine::Widget* energyBg_ = nullptr;
    engine::AtlasText* energy_ = nullptr;
    engine::AtlasText* maxEnergy_ = nullptr;
    engine::Widget* energyIcon_ = nullptr;
    engine::Widget* coinBg_ = nullptr;
    engine::AtlasText* coin_ = nullptr;
    engine::Widget* coinIcon_ = nullptr;
    engine::Widget* cashBg_ = nullptr;
    engine::AtlasText* cash_ = nullptr;
    engine::Widget* cashIcon_ = nullptr;
    engine::ImageView* ladder_ = nullptr;
    engine::Widget* describe_ = nullptr;
    engine::Text* describeText_ = nullptr;
    engine::AtlasText* energyAddOnce_ = nullptr;
    engine::BitmapText* leftTime_ = nullptr;
    engine::Button* vip_ = nullptr;
    engine::BitmapText* vipLevel_ = nullptr;
    engine::Button* month_ = nullptr;
    engine::Text* chatName_ = nullptr;
    engine::Text* chatSay_ = nullptr;
    engine::Text* chatDetail_ = nullptr;
    engine::Widget* bagLight_ = nullptr;
    engine::Widget* arrow_ = nullptr;
    engine::Widget* setBg_ = nullptr;
    engine::Widget* lights_[2] = {};
    engine::Widget* tank1_ = nullptr;
    engine::Widget* tank2_ = nullptr;
    engine::Widget* plane1_ = nullptr;
    engine::Widget* plane2_ = nullptr;
    engine::Widget* bombHolder1_ = nullptr;
    engine::Widget* bombHolder2_ = nullptr;
    // The badges: image and count of the tank, reputation, mail and task buttons.
    engine::Widget* tankBadge_ = nullptr;
    engine::Text* tankCount_ = nullptr;
    engine::Widget* reputationBadge_ = nullptr;
    engine::Text* reputationCount_ = nullptr;
    engine::Widget* mailBadge_ = nullptr;
    engine::Text* mailCount_ = nullptr;
    engine::Widget* taskBadge_ = nullptr;
    engine::Text* taskCount_ = nullptr;
};

}  // namespace ui::window
