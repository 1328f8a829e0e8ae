// The main panel's building, lifecycle, bars, badges, scenery and the popup
// chain; its buttons, map and drawers are main_panel_buttons.cpp.
#include "ui/window/main_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "battlefield/bullet/effect.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/energy/energy_manager.h"
#include "game/guide/guide_manager.h"
#include "game/mail/mail_manager.h"
#include "game/mission/mission_manager.h"
#include "game/notice/notice_manager.h"
#include "game/plan/plan_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/signin/signin_manager.h"
#include "game/tank/tank_manager.h"
#include "net/chat_client.h"
#include "net/game_client.h"
#include "net/protocol/chat/chat_text_body.h"
#include "net/protocol/messages.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/controls/resource_looks.h"
#include "ui/stroke_label.h"
#include "ui/typed_open.h"
#include "ui/window/chat/liao_tian.h"
#include "ui/window/ling_jiang.h"
#include "ui/window/ni_cheng.h"
#include "ui/window/pvp/pvp_ling_jiang.h"
#include "ui/window/ren_wu_wan_cheng.h"
#include "ui/window/xin_shou_yin_dao.h"
#include "ui/window_manager.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"
#include "utils/string_helpers.h"

namespace ui::window {

namespace {

using engine::TouchEventType;
namespace proto = net::protocol::game;

constexpr engine::Color3 kBlack{0, 0, 0};
constexpr engine::Color3 kChatName{0, 128, 128};
constexpr engine::Color3 kChatText{176, 196, 222};
constexpr engine::Color3 kNoticeColor{250, 195, 51};
constexpr engine::Color3 kCoinColor{183, 200, 183};
constexpr engine::Color3 kCashColor{251, 218, 138};
constexpr float kOutline = 2;
// The tag of the 10 s wait before the campaign effect plays again, on the root.
constexpr int kPveAgainTag = 0x5056;
// The tag of an icon's pulse.
constexpr int kPulseTag = 0x5055;
// The mail types whose new mails the mail badge counts.
constexpr int kMailTypes[] = {0, 1, 2, 4, 3};
// Which window 35 shows after a level-up.
constexpr int kLevelUpKind = 5;

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
game::Game* gameRoot() { return game::Game::getInstance(); }
game::guide::GuideManager* guide() { return game::guide::GuideManager::getInstance(); }
WindowManager* windows() { return WindowManager::getInstance(); }
std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

// The getters from here on are stored by address in the listener tables below, so a row holds the
// way to reach a centre instead of a pointer taken when the table was built. Each converts its
// manager to the common NotificationCenter base.
engine::NotificationCenter* gameCentre() { return net::GameClient::getInstance(); }
engine::NotificationCenter* bagCentre() { return game::bag::BagManager::getInstance(); }
engine::NotificationCenter* roleCentre() { return game::role::RoleManager::getInstance(); }
engine::NotificationCenter* planCentre() { return game::plan::PlanManager::getInstance(); }
engine::NotificationCenter* missionCentre() { return game::mission::MissionManager::getInstance(); }
engine::NotificationCenter* tankCentre() { return game::tank::TankManager::getInstance(); }
engine::NotificationCenter* windowCentre() { return WindowManager::getInstance(); }
// The chat centres as they are: init makes both, and a panel destroyed after
// them (the registry's reverse order) has nothing left to leave.
engine::NotificationCenter* chatCentre() { return net::ChatClient::existingInstance(); }
// Uses existingInstance like chatCentre above, so the result can be null once the manager is gone
// and asking for it does not create a new one.
engine::NotificationCenter* noticeCentre() {
    return game::notice::NoticeManager::existingInstance();
}

// Below 1 the badge is hidden and the old number stays in the label, so visibility is what tells
// whether something is pending. missionShack and mailShack rely on that when they decide whether
// to wobble a button.
void showBadge(engine::Widget* badge, engine::Text* number, int count) {
    badge->setVisible(count >= 1);
    if (count >= 1) number->setText(std::to_string(count));
}

// A random non-negative integer of the screens' generator.
int draw() { return std::rand(); }

}  // namespace

// The events followed between onEnter and onExit. Both hand this same table to listen and
// unlisten, so a row added here is joined and left without further edits. Several events share one
// handler: a VIP change from the server and one from RoleManager both end in onVipData.
std::span<const Private::Listener> MainPanel::listeners() {
    using game::Game;
    // Static, because the returned span points into this array and has to stay valid after the
    // call.
    static const Private::Listener rows[] = {
        {&gameCentre, Game::COIN_UPDATE, engine::handler(&MainPanel::onCoinUpdate)},
        {&gameCentre, Game::CASH_UPDATE, engine::handler(&MainPanel::onCashUpdate)},
        {&gameCentre, Game::EXPERIENCE_UPDATE, engine::handler(&MainPanel::onExperienceUpdate)},
        {&gameCentre, Game::ENERGY_UPDATE, engine::handler(&MainPanel::onEnergyUpdate)},
        {&gameCentre, Game::PVP_UPDATE, engine::handler(&MainPanel::onLadderUpdate)},
        {&gameCentre, "SMSG_OnPlayerData", engine::handler(&MainPanel::onPlayerData)},
        {&gameCentre, "SMSG_OnTankData", engine::handler(&MainPanel::onTankData)},
        {&gameCentre, "SMSG_OnUpdateMissionList",
         engine::handler(&MainPanel::onMissionCompleteEvent)},
        {&gameCentre, "SMSG_OnLoadMailTitles", engine::handler(&MainPanel::onMailData)},
        {&gameCentre, "SMSG_OnExchangeCode", engine::handler(&MainPanel::onDuiJiangCallback)},
        {&gameCentre, "SMSG_OnPvpDailyReward", engine::handler(&MainPanel::onPvpReward)},
        {&gameCentre, "SMSG_OnLoadSignInData", engine::handler(&MainPanel::onSignData)},
        {&gameCentre, "SMSG_OnLoadVipData", engine::handler(&MainPanel::onVipData)},
        {&bagCentre, game::bag::BagManager::BAG_UPDATE, engine::handler(&MainPanel::onBagUpdate)},
        {&roleCentre, game::role::RoleManager::VIP_UPDATE, engine::handler(&MainPanel::onVipData)},
        {&planCentre, Game::POWER_UPDATE, engine::handler(&MainPanel::onPowerUpdate)},
        {&missionCentre, game::mission::MissionManager::COMPLETE_MISSION_EVENT,
         engine::handler(&MainPanel::onMissionCompleteEvent)},
        {&tankCentre, game::tank::TankManager::LOOK_TANK_EVENT,
         engine::handler(&MainPanel::onTankData)},
        {&windowCentre, WindowManager::CLOSE_WINDOW_EVENT,
         engine::handler(&MainPanel::onWindowClose)},
    };
    return rows;
}

// Kept apart from listeners() because these rows have a longer life: init joins them and the
// destructor leaves them, so chat lines still arrive between onExit and the next onEnter.
std::span<const Private::Listener> MainPanel::chatListeners() {
    static const Private::Listener rows[] = {
        {&chatCentre, "SMSG_OnText", engine::handler(&MainPanel::onChatClientText)},
        {&chatCentre, "SMSG_OnNotice", engine::handler(&MainPanel::onChatClientNotice)},
        {&noticeCentre, "SMSG_OnNotice", engine::handler(&MainPanel::onChatClientNotice)},
    };
    return rows;
}

MainPanel::MainPanel() = default;

// The counterpart of the listen call in init. onExit must not do this, or the chat line would stop
// following new messages while the panel is covered.
MainPanel::~MainPanel() { Private::unlisten(this, chatListeners()); }

// Runs the one-time setup. If the base class or bindWidgets fails it returns false before a widget
// is touched, since the lines below use the bound pointers without checking them.
bool MainPanel::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    if (!bindWidgets()) return false;
    // The layout's own positions and scales are recorded before any action moves them. onEnter
    // slides the bars back to these homes, stopAction puts the tanks back on theirs, and pulse
    // returns to these scales when it interrupts itself.
    upHome_ = panelUp_->getPosition();
    downHome_ = panelDown_->getPosition();
    tank1Home_ = tank1_->getPosition();
    tank2Home_ = tank2_->getPosition();
    coinScale_ = coinIcon_->getScale();
    cashScale_ = cashIcon_->getScale();
    energyScale_ = energyIcon_->getScale();
    // The chat line stays hidden until the first message or notice; onChatClientText and
    // onChatClientNotice take the name's visibility as the sign that this is still to be done.
    chatName_->setVisible(false);
    chatSay_->setVisible(false);
    chatDetail_->setVisible(false);
    coin_->setColor(kCoinColor);
    cash_->setColor(kCashColor);
    energyAddOnce_->setStringValue(std::to_string(config()->getInteger("EnergyAddOnce")));
    scrollMap_->setInertiaScrollEnabled(false);

    mapContent_ = engine::Layout::create();
    mapContent_->setSize({kMapWidth, kMapHeight});
    mapContent_->setTouchEnabled(true);
    // Four pictures side by side, 640 apart: their centres are at x = 320, 960, 1600 and 2240.
    // Their touch is switched off so that the content layout beneath them, which carries the map's
    // touch listener, gets it.
    for (int k = 0; k < 4; ++k) {
        auto* picture =
            engine::ImageView::create("ui/misc/img_main_bg_0" + std::to_string(k + 1) + ".png");
        picture->setPosition({320 + 640.f * static_cast<float>(k), 360});
        picture->setTouchEnabled(false);
        mapContent_->addChild(picture);
    }
    scrollMap_->setInnerContainerSize(mapContent_->getSize());
    scrollMap_->addChild(mapContent_, -1, 1);

    // Both planes start transparent; flight fades them in and out, and stopAction returns them to
    // this state.
    plane1_->setOpacity(0);
    plane2_->setOpacity(0);
    // Both centres exist before the panel listens: the chat line is current
    // from now on, also while the panel is covered.
    net::ChatClient::getInstance();
    game::notice::NoticeManager::getInstance();
    Private::listen(this, chatListeners());
    return true;
}

// Builds the three effects and links their ends to the scenery loop. onExit drops them again, so
// onEnter's startAction finds them only if this has run since the last exit.
bool MainPanel::post() {
    scrollMap_->scrollToPercentHorizontal(50, 0.001f, false);
    // Effects left from an earlier call are detached from their parents before the pointers are
    // released, so that a repeated call does not stack a second set on the same holders.
    for (auto* effect : {&bomb1_, &bomb2_, &pveEffect_}) {
        if (*effect) (*effect)->removeFromParent();
        effect->reset();
    }
    // The effect's id comes from the config value under the key. The result may be null, which is
    // why each block below tests it and the scenery methods cope with an absent effect.
    const auto make = [](const char* key) {
        EffectData data;
        data.id = config()->getInteger(key);
        return battlefield::bullet::Effect::create(&data);
    };
    if (battlefield::bullet::Effect* fx = make("MainPanelBomb1")) {
        bomb1_.reset(fx);
        // The end of the first bomb starts the second plane, and the end of the second bomb starts
        // the first plane again. These two bindings close the scenery's circle.
        fx->bind(this, engine::handler(&MainPanel::onActionPlane2));
        bombHolder2_->addChild(fx);
    }
    if (battlefield::bullet::Effect* fx = make("MainPanelBomb2")) {
        bomb2_.reset(fx);
        fx->bind(this, engine::handler(&MainPanel::onActionPlane1End));
        bombHolder1_->addChild(fx);
    }
    if (battlefield::bullet::Effect* fx = make("MainpanelPVE")) {
        pveEffect_.reset(fx);
        fx->setAnchorPoint({0.5f, 0.5f});
        fx->setPosition({0, 0});
        fx->bind(this, engine::handler(&MainPanel::showPveEffectCallBack));
        getButton(8)->addChild(fx);
    }
    return true;
}

// Brings the panel to its starting look and starts everything that runs while it is shown; onExit
// takes the listeners, the timer and the scenery down again. Widgets are filled before
// startAction, which depends on the badges.
void MainPanel::onEnter() {
    BaseWindow::onEnter();
    girl_->setVisible(true);
    // The bars are placed kBarSlide outside their homes, the upper one above and the lower one
    // below, and then ease back within 0.3 s. The target is the recorded home, not the current
    // position, so an entry after an interrupted slide still ends in the right place.
    panelUp_->setPosition({upHome_.x, upHome_.y + kBarSlide});
    panelDown_->setPosition({downHome_.x, downHome_.y - kBarSlide});
    panelUp_->runAction(engine::EaseSineOut::create(engine::MoveTo::create(0.3f, upHome_)));
    panelDown_->runAction(engine::EaseSineOut::create(engine::MoveTo::create(0.3f, downHome_)));

    mapButtons_->setOpacity(0);
    chosen_ = nullptr;
    mapContent_->addTouchEventListener(this, engine::handler(&MainPanel::onTouchMap));
    for (int tag = 1; tag <= kButtonCount; ++tag) {
        engine::Widget* button = getButton(tag);
        // Tags 18, 41 and 42 get no listener here and keep their visibility. Tags 20 and 40 are
        // hidden and made untouchable instead of being given a listener.
        if (tag == 18 || tag == 41 || tag == 42) continue;
        if (tag == 20 || tag == 40) {
            button->setVisible(false);
            button->setTouchEnabled(false);
            continue;
        }
        button->addTouchEventListener(this, engine::handler(&MainPanel::onTouchButton));
    }
    for (int tag = 1; tag <= kHighlightCount; ++tag) getHighlight(tag)->setVisible(false);

    // The settings drawer starts closed: its background is moved left by its own width, its button
    // stands at the closed position, and the flag agrees with both.
    setBg_->setPositionX(-setBg_->getContentSize().width);
    getButton(31)->setPositionX(kSetButtonClosedX);
    setOpen_ = false;
    assert::SoundEngine* sound = assert::SoundEngine::getInstance();
    // Buttons 32 and 33 show the two sound switches, 0 and 1: white when enabled, grey when not.
    getButton(32)->setColor(sound->isEnabled(0) ? controls::kWhite : controls::kPressedGrey);
    getButton(33)->setColor(sound->isEnabled(1) ? controls::kWhite : controls::kPressedGrey);

    // One call per light is enough, as onLightTurnOff schedules itself again for the same light
    // until onExit stops its actions.
    for (engine::Widget* light : lights_) onLightTurnOff(light);
    // Must come before startAction: it sets the mail and task badges, and mailShack and
    // missionShack read their visibility to choose between wobbling and waiting. The handlers
    // called with nullptr here ignore their argument, so they serve as plain refreshes.
    updateInfo();
    onVipData(nullptr);
    onBagUpdate(nullptr);
    describe_->setOpacity(0);
    bubbleTag_ = 0;

    Private::listen(this, listeners());
    onTankData(nullptr);
    startAction();
    // A level-up that is still to be shown is presented on entry; onWindowClose makes the same
    // check after the mission windows close.
    if (game::role::RoleManager::getInstance()->isShowUpgrade())
        ui::window::open<RenWuWanCheng>(kLevelUpKind, 1, static_cast<int>(gameRoot()->getLevel()));
    engine::Director::instance()->getScheduler()->schedule(
        this, engine::handler(&MainPanel::onTick), kTickSeconds);
    if (windows()->isOpen(WindowId::JiaZai)) windows()->close(WindowId::JiaZai);
}

// Undoes what onEnter started. The timer and the listeners go first, so that no event reaches the
// panel while its parts are being taken down.
void MainPanel::onExit() {
    engine::Director::instance()->getScheduler()->unschedule(this,
                                                             engine::handler(&MainPanel::onTick));
    Private::unlisten(this, listeners());
    mapContent_->addTouchEventListener(nullptr, nullptr);
    for (engine::Widget* light : lights_) light->stopAllActions();
    for (int tag = 1; tag <= kButtonCount; ++tag) {
        // Colours are reset too, so that a button left grey by a press or by a sound switch does
        // not carry that over; onEnter sets 32 and 33 anew.
        engine::Widget* button = getButton(tag);
        button->setColor(controls::kWhite);
        button->addTouchEventListener(nullptr, nullptr);
    }
    // The bar is built on demand by updateInfo. Clearing the pointer makes the next updateInfo
    // build a new one and lets onExperienceUpdate return early until then.
    if (experienceBar_) {
        experienceBar_->removeAllChildren();
        experienceBar_->removeFromParent();
        experienceBar_ = nullptr;
    }
    // Has to precede the loop below: it stops the effects through their pointers, which are empty
    // after the reset.
    stopAction();
    for (auto* effect : {&bomb1_, &bomb2_, &pveEffect_}) {
        if (*effect) (*effect)->removeFromParent();
        effect->reset();
    }
    BaseWindow::onExit();
}

void MainPanel::onXinShouDuiHuaCallback() { windows()->open(WindowId::NiCheng); }

void MainPanel::onDuiJiangCallback(engine::EngineObject*) {}

// ---- bars -------------------------------------------------------------------

void MainPanel::showName() {
    const std::string name = gameRoot()->getName();
    name_->setText(name.empty() ? text("NoName") : name);
}

// Refreshes the figures, the experience bar and the mail and task badges in one go. It runs on
// entry and again whenever player data arrives, so each step must bear being repeated.
void MainPanel::updateInfo() {
    game::Game* game = gameRoot();
    showName();
    const game::energy::EnergyManager* energy = game::energy::EnergyManager::getInstance();
    energy_->setStringValue(std::to_string(energy->getEnergy()));
    maxEnergy_->setStringValue(std::to_string(energy->getMaxEnergy()));
    level_->setStringValue(std::to_string(game->getLevel()));
    coin_->setStringValue(std::to_string(game->getCoin()));
    cash_->setStringValue(std::to_string(game->getCash()));
    power_->setStringValue(std::to_string(game::plan::PlanManager::getInstance()->getPvePower()));
    dealScrollEnable();
    // Created only when absent, so that repeated player data does not add a second bar to the
    // background. It starts at 0 and gets its real value from onExperienceUpdate below.
    if (!experienceBar_) {
        experienceBar_ = controls::CLoadingBar::create();
        experienceBar_->loadTexture("ui/common/levelProgress.png", engine::TextureType::Frame);
        experienceBar_->setPosition({119, 0});
        experienceBar_->setPercent(0, false);
        levelProBg_->addChild(experienceBar_);
    }
    onExperienceUpdate(nullptr);
    updateEmailStatus();
    updateTaskStatus();
}

// Swells an icon by a tenth and back, three times. With a scale of 0.8 each round goes to 0.88 and
// returns to 0.8, taking 0.1 s, or 0.3 s in all.
void MainPanel::pulse(engine::Widget* icon) {
    // A pulse that comes while one runs starts again from the icon's own
    // scale: taken mid-pulse, the scale would stay enlarged.
    if (icon->getActionByTag(kPulseTag)) {
        icon->stopActionByTag(kPulseTag);
        // The recorded scale is chosen by comparing pointers, and anything that is neither the
        // coin nor the cash icon gets the energy scale. Another icon passed to this method would
        // need its own case here.
        icon->setScale(icon == coinIcon_   ? coinScale_
                       : icon == cashIcon_ ? cashScale_
                                           : energyScale_);
    }
    const float k = icon->getScale();
    engine::Action* once = engine::Sequence::create(
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.05f, 1.1f * k), 0.9f),
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.05f, k), 0.9f));
    engine::Action* pulse = engine::Repeat::create(once, 3);
    pulse->setTag(kPulseTag);
    icon->runAction(pulse);
}

void MainPanel::onCoinUpdate(engine::EngineObject*) {
    // The label itself serves as the memory of the previous amount, so it must be read before it
    // is overwritten. From 500 to 650 the icon pulses; from 500 to 450 only the text changes.
    const long shown = std::atol(coin_->getStringValue().c_str());
    const unsigned now = gameRoot()->getCoin();
    coin_->setStringValue(std::to_string(now));
    if (static_cast<long>(now) > shown) pulse(coinIcon_);
}

void MainPanel::onCashUpdate(engine::EngineObject*) {
    // The same comparison as for the coins: only a gain pulses, while spending or an unchanged
    // amount just rewrites the text.
    const long shown = std::atol(cash_->getStringValue().c_str());
    const unsigned now = gameRoot()->getCash();
    cash_->setStringValue(std::to_string(now));
    if (static_cast<long>(now) > shown) pulse(cashIcon_);
}

// Unlike coins and cash, energy pulses on every update, whether it rose or fell.
void MainPanel::onEnergyUpdate(engine::EngineObject*) {
    energy_->setStringValue(std::to_string(gameRoot()->getEnergy()));
    pulse(energyIcon_);
}

void MainPanel::onExperienceUpdate(engine::EngineObject*) {
    // The bar exists only after updateInfo has built it and until onExit removes it. Outside that
    // span the level text is left alone as well.
    if (!experienceBar_) return;
    const int level = static_cast<int>(gameRoot()->getLevel());
    level_->setStringValue(std::to_string(level));
    const int most = config()->getMaxExperienceByUserLevel(level);
    // The share is computed in double, so the integer division does not lose it, and then cut to a
    // whole percent: 150 of 400 gives 37.5 and shows 37. A level whose maximum is 0 or less gives
    // 0 instead of a division by zero.
    const double percent =
        most > 0 ? static_cast<double>(gameRoot()->getExperience()) / most * 100 : 0;
    experienceBar_->setPercent(static_cast<int>(percent), true);
}

void MainPanel::onPowerUpdate(engine::EngineObject*) {
    power_->setStringValue(std::to_string(game::plan::PlanManager::getInstance()->getPvePower()));
}

void MainPanel::onLadderUpdate(engine::EngineObject*) {
    // Without a table row for the ladder level the previous icon stays.
    const LadderConfig* row =
        config()->getLadderConfig(game::pvp::PvpManager::getInstance()->getLevel());
    if (row) ladder_->loadTexture(row->titleIcon);
}

void MainPanel::onVipData(engine::EngineObject*) {
    const game::role::RoleManager::VipData* data =
        game::role::RoleManager::getInstance()->getVipDataPtr();
    if (data && data->vip) {
        // The name is copied because StringReplace edits it in place and the config row must stay
        // as it is. A name such as vip_3.png becomes vip_3_1.png, the same form as the fallback
        // vip_0_1.png below.
        std::string icon = data->vip->icon;
        StringReplace(icon, ".png", "_1.png");
        vip_->loadTextures(icon, icon, icon, engine::TextureType::File);
        vipLevel_->setText("VIP" + std::to_string(data->vip->level));
        // The month card is lit from one remaining day upwards and grey at zero.
        month_->loadTextureNormal(data->monthCardDays >= 1 ? "ui/MainPanel/month_light.png"
                                                           : "ui/MainPanel/month_gray.png",
                                  engine::TextureType::Frame);
        // Everything after this return is the look without a VIP record: level 0 and a grey month
        // card. vipShack keeps asking until a record is there.
        return;
    }
    vip_->loadTextures("ui/icon/vip/vip_0_1.png", "ui/icon/vip/vip_0_1.png",
                       "ui/icon/vip/vip_0_1.png", engine::TextureType::File);
    vipLevel_->setText("VIP0");
    month_->loadTextureNormal("ui/MainPanel/month_gray.png", engine::TextureType::Frame);
}

// ---- badges -----------------------------------------------------------------

void MainPanel::onTankData(engine::EngineObject*) {
    showBadge(tankBadge_, tankCount_, game::tank::TankManager::getInstance()->getTankNewNum(-1));
}

void MainPanel::updateEmailStatus() {
    const game::mail::MailManager* mail = game::mail::MailManager::getInstance();
    int total = 0;
    // The new mails of all listed types are added up into one badge number, so two in type 0 and
    // one in type 4 show 3.
    for (int type : kMailTypes) total += mail->getMailNewNum(type);
    showBadge(mailBadge_, mailCount_, total);
}

void MainPanel::onMailData(engine::EngineObject*) { updateEmailStatus(); }

// Kinds 0 and 1 share the task badge, while kind 2 has the reputation badge to itself. Only the
// task badge drives the wobble in missionShack.
void MainPanel::updateTaskStatus() {
    const game::mission::MissionManager* missions = game::mission::MissionManager::getInstance();
    showBadge(taskBadge_, taskCount_,
              missions->getCompletedMissionCount(1) + missions->getCompletedMissionCount(0));
    showBadge(reputationBadge_, reputationCount_, missions->getCompletedMissionCount(2));
}

void MainPanel::onMissionCompleteEvent(engine::EngineObject*) { updateTaskStatus(); }

void MainPanel::onBagUpdate(engine::EngineObject*) {
    // Reduced to a yes or no: three new items give 1, none gives 0. The value is never negative,
    // so it always differs from the layout's -1 and the first call sets the light up.
    const int n = std::clamp(game::bag::BagManager::getInstance()->getNewNum(), 0, 1);
    // The light keeps the last count as its tag; the layout's -1 is none yet.
    const int kept = bagLight_->getTag();
    // Leaving here keeps a running fade undisturbed; without it each bag update would start the
    // blinking over.
    if (n == kept) return;
    bagLight_->setTag(n);
    bagLight_->stopAllActions();
    bagLight_->setVisible(n == 1);
    if (n == 1)
        bagLight_->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(0.7f))));
}

// ---- timer and chat ---------------------------------------------------------

void MainPanel::onTick(float) {
    // secondToMinSec writes into both variables. With 125 seconds left the label reads 02:05.
    int minutes = 0, seconds = 0;
    secondToMinSec(
        static_cast<int>(game::energy::EnergyManager::getInstance()->getEnergyAddLeftTime()),
        minutes, seconds);
    // Large enough for two ints of any value: 11 characters each with the sign, the colon and the
    // closing zero make 24.
    char out[24];
    std::snprintf(out, sizeof out, "%02d:%02d", minutes, seconds);
    leftTime_->setText(out);
}

void MainPanel::onChatClientText(engine::EngineObject* object) {
    const auto* line = dynamic_cast<net::ChatClient::Text*>(object);
    if (!line) return;
    // Parsed first, then the filter on the text alone: a masked word can
    // never break the body's form.
    net::protocol::chat::ChatTextBody body;
    net::protocol::chat::ChatTextBody::read(line->text(), body);
    std::string shown = config()->changeChatString(body.text.c_str());
    // A line that is empty after filtering is shown as a single space, so the detail label never
    // gets an empty string.
    if (shown.empty()) shown = " ";
    // Needed for the first line only, as init hid the labels. chatSay_ is handled separately
    // because a notice hides it and the next chat line has to bring it back.
    if (!chatName_->isVisible()) {
        chatName_->setVisible(true);
        chatDetail_->setVisible(true);
    }
    chatSay_->setVisible(true);
    chatName_->setText(line->username());
    chatName_->setColor(kChatName);
    chatDetail_->setText(shown);
    chatDetail_->setColor(kChatText);
    // Placed 2 to the right of the name, which works only after the name's text is set, because
    // the width depends on it. A name at x = 20 that is 60 wide puts it at 82.
    chatSay_->setPositionX(chatName_->getPositionX() + chatName_->getContentSize().width + 2);
    StrokeLabel::addStrock(chatName_, kBlack, kOutline);
}

void MainPanel::onChatClientNotice(engine::EngineObject* notice) {
    int type = 0;
    // The type is an output the call requires; this panel uses just the description.
    const std::string describe = gameRoot()->getNoticeDescribe(notice, type);
    if (!chatName_->isVisible()) {
        chatName_->setVisible(true);
        chatDetail_->setVisible(true);
    }
    // A notice has no speaker, so the part between name and text is hidden and the system's title
    // takes the name's place.
    chatSay_->setVisible(false);
    chatName_->setText(text("NoticeSystem"));
    chatName_->setColor(kNoticeColor);
    chatDetail_->setText(describe);
    chatDetail_->setColor(kNoticeColor);
    StrokeLabel::addStrock(chatName_, kBlack, kOutline);
}

// ---- tutorial, player data and the popup chain ------------------------------

void MainPanel::dealScrollEnable() {
    const GuideConfig* step = config()->getGuideConfig(gameRoot()->getGuide());
    // The map is held only when all of this is true: the current guide step belongs to this
    // window, the guide has started, and the player's level reaches the step's minimum. Otherwise
    // it is free again below.
    if (step && step->windowId == getTag() && guide()->isStart() &&
        static_cast<int>(gameRoot()->getLevel()) >= step->minLevel) {
        // The vertical direction takes sideways dragging away, so the map stays where the step
        // wants it. The position is the step's first parameter in percent, or the middle, 50, when
        // it has none.
        scrollMap_->setDirection(engine::ScrollDirection::Vertical);
        const float percent =
            step->params.empty() ? 50.f : static_cast<float>(std::atof(step->params[0].c_str()));
        scrollMap_->jumpToPercentHorizontal(percent);
        return;
    }
    // Also returns the map to the middle, so any call outside a guide step discards the place the
    // player had scrolled to.
    scrollMap_->setDirection(engine::ScrollDirection::Horizontal);
    scrollMap_->jumpToPercentHorizontal(50);
}

void MainPanel::onPlayerData(engine::EngineObject*) {
    updateInfo();
    // Building the chat window connects the chat client.
    windows()->open(WindowId::LiaoTian);
    windows()->close(WindowId::LiaoTian);
    guide()->onWindowOpen(this);
    // At guide step 0, with the guide started, all windows are closed before the next one opens.
    // closeAll covers this panel too, so nothing after this point should rely on it being shown.
    if (gameRoot()->getGuide() == 0 && guide()->isStart()) {
        windows()->closeAll();
        windows()->open(WindowId::GuoChangDongHua);
    }
}

void MainPanel::onSignData(engine::EngineObject*) {
    // The notice window is offered at most once for each time the flag is set, however often
    // sign-in data arrives.
    if (!noticePending_) return;
    const GuideConfig* step = config()->getGuideConfig(gameRoot()->getGuide());
    // While the guide is at a step of this panel, the method leaves before clearing the flag, so
    // the notice is postponed to later sign-in data instead of lost.
    if (step && step->windowId == getTag()) return;
    noticePending_ = false;
    // The mission must be strictly beyond the configured one: with 5 configured, mission 6 opens
    // the window and mission 5 does not. The flag is already cleared by then, so a player who is
    // too early is not asked again by this flag.
    if (static_cast<int64_t>(config()->getInteger("OpenNoticeNeedMission")) <
        static_cast<int64_t>(gameRoot()->getMissionId()))
        windows()->open(WindowId::HuoDongGongGao);
}

// Only remembers the reward; onWindowClose shows it after the LingJiang window closes, so that the
// two do not overlap.
void MainPanel::onPvpReward(engine::EngineObject* message) {
    if (const auto* reward = dynamic_cast<const proto::OnPvpDailyReward*>(message))
        pvpReward_ = reward->rewardId;
}

// The popup chain: each window that closes decides what comes next, either a refresh, another
// popup or the guide. A window's tag is its WindowId, which is what the switch works on.
void MainPanel::onWindowClose(engine::EngineObject* window) {
    const auto* closed = dynamic_cast<const Private::BaseWindow*>(window);
    if (!closed) return;
    const int w = closed->getTag();
    // Closing a Notification leaves the map alone; any other window sets it anew, since the guide
    // step may have changed meanwhile.
    if (w != toInt(WindowId::Notification)) dealScrollEnable();
    switch (static_cast<WindowId>(w)) {
        case WindowId::NiCheng:
            showName();
            guide()->onWindowOpen(this);
            break;
        case WindowId::ZhenYing:
        case WindowId::Shop: guide()->onWindowOpen(this); break;
        case WindowId::MiShu: girl_->setVisible(true); break;
        case WindowId::JunXianJiangLi:
            if (windows()->isOpen(WindowId::XinShouYinDao))
                if (auto* overlay =
                        dynamic_cast<XinShouYinDao*>(windows()->getWindow(WindowId::XinShouYinDao)))
                    overlay->hideMask(false);
            break;
        case WindowId::YouXiang: updateEmailStatus(); break;
        case WindowId::JunTuanRenWu:
        case WindowId::RiChangRenWu:
        case WindowId::ChengJiu:
            updateTaskStatus();
            // The level-up window takes precedence, and the guide goes on here only when there is
            // none to show.
            if (game::role::RoleManager::getInstance()->isShowUpgrade())
                ui::window::open<RenWuWanCheng>(kLevelUpKind, 1,
                                                static_cast<int>(gameRoot()->getLevel()));
            else
                guide()->onWindowOpen(this);
            break;
        case WindowId::HuoDongGongGao:
            if (gameRoot()->hasLoginReward()) {
                // The flag is dropped before the box is opened, so closing this window again does
                // not grant the login reward twice. The LingJiang window opened below continues
                // the chain in its own case when it closes.
                gameRoot()->activeLoginReward(false);
                const int id = config()->getInteger("LoginRewardID");
                if (id > 0) {
                    gameRoot()->openBox(id);
                    ui::window::open<LingJiang>(id, text("RewardHintLogin").c_str());
                }
            }
            break;
        case WindowId::LingJiang:
            // The order of precedence is the newcomer's sign-in, then a stored PvP reward, then
            // the guide. When the sign-in window goes first, pvpReward_ is kept for a later close
            // of LingJiang.
            if (game::signin::SignInManager::getInstance()->getSignInData().newbieReady) {
                windows()->open(WindowId::XinShouQianDao);
            } else if (pvpReward_ < 1) {
                guide()->onWindowOpen(this);
            } else {
                // The id is copied and the field cleared before the window opens, so the same
                // reward is not shown again and the next close of LingJiang moves on to the guide.
                const int reward = pvpReward_;
                pvpReward_ = 0;
                ui::window::open<pvp::PVPLingJiang>(reward);
            }
            break;
        case WindowId::PVPLingJiang: guide()->onWindowOpen(this); break;
        default: break;
    }
}

// ---- scenery ----------------------------------------------------------------

void MainPanel::startAction() {
    // Stopping first makes a second start harmless: no two scenery loops can run side by side.
    stopAction();
    onActionPlane1();
    showPveEffect();
    missionShack();
    mailShack();
    signInShack();
    firstChargeShack();
    vipShack();
}

// Halts the planes, tanks, effects and the wobble of buttons 36 and 37. The effects may be absent,
// so each pointer is tested.
void MainPanel::stopAction() {
    for (battlefield::bullet::Effect* fx : {bomb1_.get(), bomb2_.get(), pveEffect_.get()}) {
        if (!fx) continue;
        fx->stop();
        fx->setVisible(false);
    }
    // Only the waiting campaign effect is cancelled, by its tag, so other actions on the root go
    // on.
    getRoot()->stopActionByTag(kPveAgainTag);
    for (engine::Widget* plane : {plane1_, plane2_}) {
        plane->stopAllActions();
        plane->setOpacity(0);
    }
    tank1_->stopAllActions();
    // The shake is made of relative moves; stopped halfway it would leave the tank a few points
    // off, and the offsets would add up. Setting the recorded position removes them.
    tank1_->setPosition(tank1Home_);
    tank2_->stopAllActions();
    tank2_->setPosition(tank2Home_);
    getButton(37)->stopAllActions();
    getButton(36)->stopAllActions();
}

namespace {

// A plane's flight: the move together with fade in, stay, fade out.
engine::Action* flight(const engine::Point& to) {
    // Both parts last 4 s: the move takes 4.0 and the fades with the stay 0.5 + 3.0 + 0.5.
    // Changing one without the other would let the plane vanish early or hang at its goal.
    return engine::Spawn::create(
        engine::MoveTo::create(4.0f, to),
        engine::Sequence::create(engine::FadeIn::create(0.5f), engine::DelayTime::create(3.0f),
                                 engine::FadeOut::create(0.5f)));
}

// The three offsets must add up to zero, or the tank would creep away with each round. For the
// first tank x gives -3 + 4 - 1 = 0 and y gives 3 - 4 + 1 = 0.
engine::Action* shake(const engine::Point& a, const engine::Point& b, const engine::Point& c) {
    return engine::Sequence::create(engine::MoveBy::create(0.05f, a),
                                    engine::MoveBy::create(0.05f, b),
                                    engine::MoveBy::create(0.05f, c));
}

}  // namespace

// The first link of an endless circle: plane 1, tank 1, bomb 1, plane 2, tank 2, bomb 2 and back
// here. Each link starts the next when its own action ends, and it hides the bomb that has just
// played.
void MainPanel::onActionPlane1() {
    if (bomb2_) bomb2_->setVisible(false);
    plane1_->setPosition({80, 130});
    plane1_->setOpacity(0);
    plane1_->runAction(engine::Sequence::create(
        flight({750, 130}),
        engine::CallFunc::create(this, engine::handler(&MainPanel::onActionTank1))));
}

// Gives onActionPlane1 the Node parameter that an effect's end callback passes.
void MainPanel::onActionPlane1End(engine::Node*) { onActionPlane1(); }

void MainPanel::onActionTank1() {
    tank1_->runAction(engine::Sequence::create(
        shake({-3, 3}, {4, -4}, {-1, 1}),
        engine::CallFunc::create(this, engine::handler(&MainPanel::onActionBomb1))));
}

void MainPanel::onActionBomb1() {
    // Without the effect there is no end callback to wait for, so the second plane is started
    // directly and the circle is not broken.
    if (!bomb1_) {
        onActionPlane2(nullptr);
        return;
    }
    bomb1_->setVisible(true);
    bomb1_->start(false);
}

void MainPanel::onActionPlane2(engine::Node*) {
    if (bomb1_) bomb1_->setVisible(false);
    plane2_->setPosition({670, 220});
    plane2_->setOpacity(0);
    plane2_->runAction(engine::Sequence::create(
        flight({110, 90}),
        engine::CallFunc::create(this, engine::handler(&MainPanel::onActionTank2))));
}

void MainPanel::onActionTank2() {
    tank2_->runAction(engine::Sequence::create(
        shake({3, -3}, {-4, 4}, {1, -1}),
        engine::CallFunc::create(this, engine::handler(&MainPanel::onActionBomb2))));
}

void MainPanel::onActionBomb2() {
    // The same bridge as in onActionBomb1: a missing effect leads straight back to the first
    // plane.
    if (!bomb2_) {
        onActionPlane1();
        return;
    }
    bomb2_->setVisible(true);
    bomb2_->start(false);
}

void MainPanel::showPveEffect() {
    if (!pveEffect_) return;
    pveEffect_->setVisible(true);
    pveEffect_->start(false);
}

// Called when the campaign effect ends; it hides it and plays it again after 10 s. The wait runs
// on the root under a tag so that stopAction can cancel it.
void MainPanel::showPveEffectCallBack(engine::Node*) {
    if (pveEffect_) pveEffect_->setVisible(false);
    engine::Action* again = engine::Sequence::create(
        engine::DelayTime::create(10.0f),
        engine::CallFunc::create(this, engine::handler(&MainPanel::showPveEffect)));
    again->setTag(kPveAgainTag);
    getRoot()->runAction(again);
}

// Swings a button once and then calls the given method, which calls this one again. The caller's
// condition is thus read afresh every round, and a button whose badge appears starts to move
// without a separate signal.
void MainPanel::wobble(engine::Widget* button, bool active, engine::VoidHandler again) {
    button->stopAllActions();
    // A swing cut off midway would leave the button tilted, and the relative turns below would
    // keep that tilt.
    button->setRotation(0);
    engine::Action* next = engine::CallFunc::create(this, again);
    // An inactive button does not move and checks again after 1 s.
    if (!active) {
        button->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), next));
        return;
    }
    // Between 1.5 and 2.99 s, at random, so that the buttons do not swing in step. A draw of 275
    // leaves 125 after the modulo and gives 2.75 s. The turns before it, 5 - 10 + 10 - 5, end at
    // zero.
    const float pause = 1.5f + static_cast<float>(draw() % 150) / 100;
    button->runAction(engine::Sequence::create(
        engine::RotateBy::create(0.08f, 5), engine::RotateBy::create(0.08f, -10),
        engine::RotateBy::create(0.08f, 10), engine::RotateBy::create(0.08f, -5),
        engine::DelayTime::create(pause), next));
}

void MainPanel::mailShack() {
    wobble(getButton(36), mailBadge_->isVisible(), engine::handler(&MainPanel::mailShack));
}

void MainPanel::missionShack() {
    wobble(getButton(37), taskBadge_->isVisible(), engine::handler(&MainPanel::missionShack));
}

void MainPanel::signInShack() {
    wobble(getButton(38), game::signin::SignInManager::getInstance()->isActive(),
           engine::handler(&MainPanel::signInShack));
}

// The first-recharge button stays hidden: nothing to animate.
void MainPanel::firstChargeShack() {}

void MainPanel::vipShack() {
    // Without a record the look-up itself asks the server for it.
    const game::role::RoleManager::VipData* data =
        game::role::RoleManager::getInstance()->getVipDataPtr();
    // Clears an earlier wait before a new one is set, so at most one retry is pending. Once a
    // record is there the method returns and the asking ends; onVipData does the drawing.
    vip_->stopAllActions();
    if (data && data->vip) return;
    vip_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kVipRetrySeconds),
        engine::CallFunc::create(this, engine::handler(&MainPanel::vipShack))));
}

// Flickers one light twice and repeats for good: the last action passes the light back into this
// method, with new random times each round.
void MainPanel::onLightTurnOff(engine::Node* light) {
    // The first wait is 0.1 to 1.0 s and the rest 5 to 9 s. Draws of 37 and 12, for example, give
    // 0.8 s and 7 s, with 0.3 s of fades in between.
    const float first = static_cast<float>(draw() % 10) / 10 + 0.1f;
    const float rest = static_cast<float>(draw() % 5 + 5);
    light->runAction(engine::Sequence::create(
        engine::DelayTime::create(first), engine::FadeOut::create(0.1f),
        engine::FadeIn::create(0.1f), engine::FadeOut::create(0.05f), engine::FadeIn::create(0.05f),
        engine::DelayTime::create(rest),
        engine::CallFuncN::create(this, engine::handler(&MainPanel::onLightTurnOff))));
}

// The screen position of the cash icon for kind 1 and of the coin icon for kind 2. Any other kind,
// or an icon without a parent, gives (0, 0), which a caller cannot tell from a real position.
engine::Point MainPanel::getIconPos(int kind) const {
    const engine::Widget* icon = kind == 1 ? cashIcon_ : kind == 2 ? coinIcon_ : nullptr;
    if (!icon || !icon->getParent()) return {0, 0};
    // An icon's position is relative to its parent, so the parent has to do the conversion, not
    // the icon.
    return icon->getParent()->convertToWorldSpace(icon->getPosition());
}

}  // namespace ui::window
