/*
 * Drives the display over a running battle and decides where the battle goes when it ends. post
 * builds the two hit-point bars and resets the state, onEnter waits for the map's start event, and
 * onBattleStart fills names and totals, starts two timers and subscribes to the map. From then on
 * events change the figures while the clock tick counts down time and hands out power points. A
 * stop event or a confirmed surrender reaches gameOver, which records the first outcome and passes
 * it, sometimes after a dialogue, to showResult. Side 1 is the player (blue labels, green bar) and
 * side 2 the enemy (red).
 */
#include "ui/window/zhan_dou.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "battlefield/base_map.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "battlefield/battle_type.h"
#include "battlefield/tank/base_tank.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/draw/color_layer.h"
#include "engine/tiled/tile_map.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/battles/conquest_manager.h"
#include "game/battles/hard_manager.h"
#include "game/battles/pve_over_data.h"
#include "game/battles/rob_manager.h"
#include "game/guide/guide_manager.h"
#include "game/pve/pve_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "ui/controls/c_loading_bar.h"
#include "ui/controls/feedback.h"
#include "ui/stroke_label.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/dui_hua.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"

namespace ui::window {

namespace {

namespace BattleType = battlefield::BattleType;

constexpr engine::Color3 kBlack{0, 0, 0};
constexpr float kOutline = 2;
// Tutorial steps of this window: 1 pauses the map while the overlay is up
// and plays it once the overlay goes; 2 keeps it paused.
constexpr int kOverlayStep = 1;
constexpr int kPausingStep = 2;

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

int iniInt(const char* key) { return utils::ConfigManager::getInstance()->getInteger(key); }

// Returns -1 for null or for an object that is no window.
int windowIdOf(engine::EngineObject* object) {
    auto* window = dynamic_cast<Private::BaseWindow*>(object);
    return window != nullptr ? window->getTag() : -1;
}

// The tutorial's current step while it runs; null otherwise.
const GuideConfig* runningGuideStep() {
    if (!game::guide::GuideManager::getInstance()->isStart()) return nullptr;
    return utils::ConfigManager::getInstance()->getGuideConfig(
        game::Game::getInstance()->getGuide());
}

// A null step gives false, so the result of runningGuideStep can be passed in unchecked.
bool isHudStep(const GuideConfig* step, int type) {
    return step != nullptr && step->windowId == toInt(WindowId::ZhanDou) && step->type == type;
}

// Adds up in 64 bits and caps the result at INT32_MAX, so many strong units cannot wrap the total
// to a negative number. A null array counts as 0. The cast is unchecked: the array must hold tanks
// and nothing else.
int sumOfHitPoints(engine::Array* units) {
    long long sum = 0;
    if (units != nullptr)
        for (engine::EngineObject* o : *units)
            sum += static_cast<battlefield::tank::_BaseTank*>(o)->getHP();
    return sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum);
}

// (event, handler) of the map's events the running HUD follows.
struct MapEvent {
    const char* event;
    engine::ObjectHandler handler;
};
// listenToMap walks this table both to subscribe and to unsubscribe, so a row added here is also
// removed at the end. BATTLE_START is kept out because it is awaited before the others and dropped
// as soon as it fires.
const MapEvent kMapEvents[] = {
    {battlefield::BaseMap::BATTLE_STOP, engine::handler(&ZhanDou::onBattleStop)},
    {battlefield::BaseMap::BATTLE_RED_DAMAGE, engine::handler(&ZhanDou::onBattleRedDamage)},
    {battlefield::BaseMap::BATTLE_BLUE_DAMAGE, engine::handler(&ZhanDou::onBattleBlueDamage)},
    {battlefield::BaseMap::BATTLE_BLUE_MAXHP, engine::handler(&ZhanDou::onBattleBlueHpMax)},
    {battlefield::BaseMap::BATTLE_RED_MAXHP, engine::handler(&ZhanDou::onBattleRedHpMax)},
};

// Reads the number an event carries; null or an object of another type counts as 0.
int valueOf(engine::EngineObject* object) {
    auto* value = dynamic_cast<engine::Integer*>(object);
    return value != nullptr ? value->getValue() : 0;
}

}  // namespace

ZhanDou* ZhanDou::create() { return Private::createWindow<ZhanDou>(); }

bool ZhanDou::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    topBar_ = bind.need<engine::Widget>("img_top_bar");
    ownName_ = bind.need<engine::Text>("txt_name1", topBar_);
    enemyName_ = bind.need<engine::Text>("txt_name2", topBar_);
    ownAvatar_ = bind.need<engine::ImageView>("img_avatar_icon1", topBar_);
    enemyAvatar_ = bind.need<engine::ImageView>("img_avatar_icon2", topBar_);
    ownSide_ = bind.need<engine::ImageView>("icon_side", ownAvatar_);
    enemySide_ = bind.need<engine::ImageView>("icon_side", enemyAvatar_);
    ownChange_ = bind.need<engine::Text>("txt_bar_blue", topBar_);
    enemyChange_ = bind.need<engine::Text>("txt_bar_red", topBar_);
    blueHolder_ = bind.need<engine::Widget>("img_bar_blue", topBar_);
    redHolder_ = bind.need<engine::Widget>("img_bar_red", topBar_);
    blueLight_ = bind.need<engine::ImageView>("img_blueLight", topBar_);
    redLight_ = bind.need<engine::ImageView>("img_redLight", topBar_);
    describe_ = bind.need<engine::ImageView>("img_describe");
    // The result is dropped on purpose: the lookup just makes the layout's "txt" a required
    // widget.
    bind.need<engine::Text>("txt", describe_);
    timer_ = bind.need<engine::BitmapText>("txt_timer");
    ownValue_ = bind.need<engine::Text>("txt_blood_blue_value");
    ownMaxLabel_ = bind.need<engine::Text>("txt_blood_blue_max");
    enemyValue_ = bind.need<engine::Text>("txt_blood_red_value");
    enemyMaxLabel_ = bind.need<engine::Text>("txt_blood_red_max");
    auto* temp1 = bind.need<engine::Text>("txt_temp1");
    auto* temp2 = bind.need<engine::Text>("txt_temp2");
    buttons_ = bind.need<engine::Widget>("panel_buttons");
    for (int k = 0; k < 3; ++k) {
        const std::string name = "button" + std::to_string(k);
        button_[k] = bind.need<engine::Widget>(name.c_str(), buttons_);
    }
    arrowImage_ = bind.need<engine::ImageView>("img_arrow", button_[0]);
    engine::Widget* skillBar = bind.need<engine::Widget>("skill_bar");
    for (int k = 0; k < kMoraleBlocks; ++k) {
        // The blocks are named from 1 in the layout, while the buttons above are named from 0.
        const std::string name = "img_skill_bar_block" + std::to_string(k + 1);
        blocks_[k] = bind.need<engine::Widget>(name.c_str(), skillBar);
    }
    arrow_ = bind.need<engine::Widget>("arrow", skillBar);
    // The cards use the same binder, so one ok() covers their widgets too.
    if (!bindCards(bind) || !bind.ok()) return false;
    // The alarm may be absent from the layout, which is why later uses of alarm_ and alarmTime_
    // test for null.
    alarm_ = bind.optional<engine::Widget>("img_naozhong");
    if (alarm_ != nullptr) alarmTime_ = bind.optional<engine::BitmapText>("left_time", alarm_);

    // The four hit-point labels are hidden but still bound, since setNumber keeps writing to them
    // during the battle.
    for (engine::Text* label : {ownValue_, ownMaxLabel_, enemyValue_, enemyMaxLabel_})
        label->setVisible(false);
    for (engine::Text* label : {temp1, temp2}) {
        StrokeLabel::addStrock(label, kBlack, kOutline);
        label->setVisible(false);
    }
    describe_->setZOrder(100);
    return true;
}

bool ZhanDou::post(battlefield::_BattleMap* map) {
    // The bars are built once per stay on screen: dropBars nulls the pointers on exit, so the next
    // post builds a new pair.
    if (greenBar_ == nullptr) {
        auto makeBar = [this](const char* picture, engine::LoadingBarDirection direction,
                              engine::Widget* holder, engine::Widget* cap) {
            controls::CLoadingBar* bar = controls::CLoadingBar::create();
            // A bar that could not be created stays null, and rollBar and the loops over both bars
            // skip it.
            if (bar == nullptr) return bar;
            bar->loadTexture(picture, engine::TextureType::Frame);
            bar->setDirection(direction);
            // The bar takes over depth, position and anchor of the layout's holder widget, so
            // moving the holder in the layout moves the bar.
            bar->setZOrder(holder->getZOrder());
            bar->setPosition(holder->getPosition());
            bar->setAnchorPoint(holder->getAnchorPoint());
            bar->setPercent(0, false);
            bar->setUserData(cap);
            bar->setDeltaPercent(kBarStep);
            topBar_->addChild(bar, holder->getZOrder());
            return bar;
        };
        greenBar_ = makeBar("ui/ZhanDou/zhandou_bar_green.png", engine::LoadingBarDirection::Left,
                            blueHolder_, blueLight_);
        redBar_ = makeBar("ui/ZhanDou/zhandou_bar_red.png", engine::LoadingBarDirection::Right,
                          redHolder_, redLight_);
    }
    map_ = map;
    // Set and cleared together with map_, here and in onExit.
    mapHold_.reset(map);
    touchAllowed_ = false;
    guideCardShown_ = demoRunning_ = demoWaits_ = false;
    // The clock stays off until onBattleStart; onGiveUp relies on this to refuse a surrender
    // before the battle runs.
    clockRunning_ = false;
    // 0 means undecided; gameOver takes a result only while this is 0.
    outcome_ = 0;
    ownMax_ = ownCurrent_ = enemyMax_ = enemyCurrent_ = 0;
    secondsLeft_ = 0;
    enemyCursor_ = 0;
    cardRefreshAllowed_ = true;
    zoomIndex_ = 1;
    // The change labels start transparent and are made opaque by showDamage when there is a change
    // to show.
    for (engine::Node* node :
         {static_cast<engine::Node*>(ownChange_), static_cast<engine::Node*>(enemyChange_),
          static_cast<engine::Node*>(describe_)})
        node->setOpacity(0);
    // Entry 0 is the arrow's place for no power points, matching the hidden blocks in onEnter.
    arrow_->setPositionX(static_cast<float>(arrowPointX[0]));
    if (alarm_ != nullptr) alarm_->setPositionX(kAlarmRestX);
    resetCards();
    return true;
}

void ZhanDou::onEnter() {
    for (engine::Widget* block : blocks_) block->setVisible(false);
    bindButtons(true);
    buttons_->setPositionX(kPanelClosedX);
    // The rest of the set-up waits for this event, because tank totals and opponent data are read
    // in onBattleStart.
    if (map_ != nullptr)
        map_->addEventListener(battlefield::BaseMap::BATTLE_START, this,
                               engine::handler(&ZhanDou::onBattleStart));
}

void ZhanDou::bindButtons(bool on) {
    for (engine::Widget* button : button_) {
        button->addTouchEventListener(on ? this : nullptr,
                                      on ? engine::handler(&ZhanDou::touchButtonEvent) : nullptr);
        button->setTouchEnabled(on);
    }
}

// Does nothing without a map, so onExit may call it whatever state the window is in.
void ZhanDou::listenToMap(bool on) {
    if (map_ == nullptr) return;
    for (const MapEvent& row : kMapEvents) {
        if (on)
            map_->addEventListener(row.event, this, row.handler);
        else
            map_->removeEventListener(row.event, this);
    }
}

void ZhanDou::setNumber(engine::Text* label, int value) {
    label->setText(std::to_string(value));
    StrokeLabel::addStrock(label, kBlack, kOutline);
}

// The division is done in double, as an integer division would give 0 for any value below the
// maximum. 750 of 1200 gives 62.5, cut to 62.
void ZhanDou::rollBar(controls::CLoadingBar* bar, int current, int maximum) {
    if (bar == nullptr) return;
    // A side without hit points shows an empty bar.
    const int percent =
        maximum > 0 ? static_cast<int>(static_cast<double>(current) / maximum * 100.0) : 0;
    bar->setPercent(percent, true);
}

void ZhanDou::onBattleStart(engine::EngineObject*) {
    if (map_ == nullptr) return;
    updateBattleBuff();
    // Handled once per battle: a second start event would schedule the timers and add the
    // listeners again.
    map_->removeEventListener(battlefield::BaseMap::BATTLE_START, this);
    listenToGenerals(true);
    touchAllowed_ = true;
    demoWaits_ = false;
    if (engine::TileMap* tiles = map_->getTitleMap()) tiles->setScale(ZOOM[zoomIndex_]);

    // Queues the enemy generals by index, written as strings: three generals give "0", "1", "2".
    enemyQueue_.clear();
    battlefield::BattleGeneral* generals = battlefield::BattleGeneral::getInstance();
    for (int k = 0; k < generals->getGainstGeneralSize(); ++k)
        enemyQueue_.push_back(std::to_string(k));

    // Borders and avatars.
    game::pvp::PvpManager* pvp = game::pvp::PvpManager::getInstance();
    const int type = map_->getBattleType();
    char border[64];
    std::snprintf(border, sizeof border, "ui/icon/pvpBorder/img_z_side%d.png", pvp->getPvpBorder());
    ownSide_->loadTexture(border);
    // Stays 0 unless this is a Pvp battle with opponent data, so the other modes load the border
    // picture numbered 0.
    int enemyBorder = 0;
    // The remaining battle types match neither branch and keep the avatar pictures they already
    // have.
    if (type == BattleType::Pve || type == BattleType::Guide) {
        ownAvatar_->loadTexture("ui/ZhanDou/zhandou_avatar1.png");
        enemyAvatar_->loadTexture("ui/ZhanDou/zhandou_avatar2.png");
    } else if (type == BattleType::Pvp) {
        ownAvatar_->loadTexture("ui/ZhanDou/iconAtk.png");
        enemyAvatar_->loadTexture("ui/ZhanDou/iconDef.png");
        // The server's value, only ever as an integer in the picture name.
        if (const auto* opponent = pvp->getPvpData()) enemyBorder = opponent->side;
    }
    std::snprintf(border, sizeof border, "ui/icon/pvpBorder/img_z_side%d.png", enemyBorder);
    enemySide_->loadTexture(border);

    // Names; the opponent's is shown as text only.
    GameConfig* config = map_->getGameConfig();
    ownName_->setText(type == BattleType::Guide
                          ? text(kDefaultName)
                          : std::string(game::Game::getInstance()->getName()));
    // For Pve and Guide the config's name is a language key and is looked up; a Pvp opponent's
    // name is shown as it is.
    if (type == BattleType::Pve || type == BattleType::Guide)
        enemyName_->setText(config != nullptr ? text(config->name.c_str()) : std::string());
    else if (type == BattleType::Pvp)
        enemyName_->setText(pvp->getName());
    else
        enemyName_->setText(text(kDefaultName));

    // Hit-point totals.
    ownMax_ = ownCurrent_ = sumOfHitPoints(map_->getTanks(1));
    // Current and maximum start equal, so damage is counted from full health.
    enemyMax_ = enemyCurrent_ = sumOfHitPoints(map_->getTanks(2));
    setNumber(ownValue_, ownCurrent_);
    setNumber(ownMaxLabel_, ownMax_);
    setNumber(enemyValue_, enemyCurrent_);
    setNumber(enemyMaxLabel_, enemyMax_);

    updateGeneral();
    updateCDCircle();
    updatePower();

    // The slow timer runs the clock, the power points and the enemy generals; the fast one just
    // refreshes the cooldown circles. onBattleStop has to unschedule both.
    scheduler()->schedule(this, engine::handler(&ZhanDou::onTimerUpdate), kClockSeconds, false);
    scheduler()->schedule(this, engine::handler(&ZhanDou::onTick), kTickSeconds, false);
    // Subscribed after the totals are summed, because showDamage and changeMaxHp subtract from
    // them.
    listenToMap(true);
    WindowManager* windows = WindowManager::getInstance();
    windows->addEventListener(WindowManager::OPEN_WINDOW_EVENT, this,
                              engine::handler(&ZhanDou::onWindowOpen));
    windows->addEventListener(WindowManager::CLOSE_WINDOW_EVENT, this,
                              engine::handler(&ZhanDou::onWindowClose));

    clockRunning_ = true;
    // Tells whether the tutorial may react to this window now. It turns false when a start
    // dialogue opens, and onStartDuiHuaCallback then notifies the tutorial instead.
    bool notice = true;
    if (config == nullptr) return;  // the first tick surrenders
    secondsLeft_ = config->timeLimit;
    if (type == BattleType::Pve || type == BattleType::Guide) {
        game::pve::PveManager* pve = game::pve::PveManager::getInstance();
        const game::pve::PveManager::PveData* record = pve->getPveDataById(config->id);
        // A missing record counts as not yet shown, and a Guide battle plays its dialogue whatever
        // the record says.
        const bool shown = record != nullptr && record->dialogue2Shown && type != BattleType::Guide;
        if (!shown) {
            if (!config->startDialogue.empty()) {
                notice = false;
                windows->close(WindowId::JieShao);
                ui::window::open<DuiHua>(config->id, 2, static_cast<engine::EngineObject*>(this),
                                         engine::handler(&ZhanDou::onStartDuiHuaCallback));
                // The battle stands still behind the dialogue until onStartDuiHuaCallback plays it
                // again.
                map_->pause();
            } else {
                showGuideGame();
            }
            if (type == BattleType::Pve) pve->updateChatStaus(config->id, 2);
        }
    } else if (type == BattleType::Pvp) {
        // Held until onPVPStartCallback. While the map is paused onTimerUpdate returns before its
        // clock, so no battle time is lost during the countdown window.
        map_->pause();
        windows->open<engine::EngineObject*, engine::VoidHandler>(
            WindowId::PVPStart, this, engine::handler(&ZhanDou::onPVPStartCallback));
    }
    // Outside Pvp the screen fades in from black and the bars fill at once; in Pvp the filling
    // waits for onPVPStartCallback.
    if (type != BattleType::Pvp) {
        fade_ = engine::ColorLayer::create({0, 0, 0, 255}, 1280, 720);
        if (fade_ != nullptr) {
            getRoot()->addChild(fade_, kFadeZ);
            fade_->runAction(engine::EaseSineIn::create(engine::FadeOut::create(kFadeSeconds)));
        }
        for (controls::CLoadingBar* bar : {greenBar_, redBar_})
            if (bar != nullptr) bar->setPercent(100, true);
    }
    if (notice) {
        game::guide::GuideManager::getInstance()->onWindowOpen(this);
        pauseForGuideStep();
    } else {
        windows->close(WindowId::XinShouYinDao);
    }
}

void ZhanDou::pauseForGuideStep() {
    if (map_ != nullptr && isHudStep(runningGuideStep(), kPausingStep)) map_->pause();
}

// Resumes after the start dialogue, unless the window has left or the battle was decided
// meanwhile. The order matters: pauseForGuideStep comes after play(), which would otherwise undo
// the pause a tutorial step asks for.
void ZhanDou::onStartDuiHuaCallback() {
    if (map_ == nullptr || outcome_ != 0) return;
    map_->play();
    showGuideGame();
    game::guide::GuideManager::getInstance()->onWindowOpen(this);
    pauseForGuideStep();
}

void ZhanDou::onPVPStartCallback() {
    if (map_ == nullptr || outcome_ != 0) return;
    for (controls::CLoadingBar* bar : {greenBar_, redBar_})
        if (bar != nullptr) bar->setPercent(100, true);
    if (greenBar_ != nullptr) {
        // The light runs along the bar, with the bar's x taken as its middle: at x 400 and width
        // 300 it goes from 250 to 550. The red light below runs the other way, from the right end
        // to the left.
        const float x = greenBar_->getPositionX(), half = greenBar_->getSize().width / 2;
        blueLight_->setPositionX(x - half);
        blueLight_->runAction(
            engine::MoveTo::create(kLightSeconds, {x + half, blueLight_->getPositionY()}));
    }
    if (redBar_ != nullptr) {
        const float x = redBar_->getPositionX(), half = redBar_->getSize().width / 2;
        redLight_->setPositionX(x + half);
        redLight_->runAction(
            engine::MoveTo::create(kLightSeconds, {x - half, redLight_->getPositionY()}));
    }
    // Replaces the limit taken from the stage config, and is set before play() so that the first
    // running tick already counts from the Pvp time.
    secondsLeft_ = iniInt(kPvpTimeKey);
    map_->play();
}

void ZhanDou::onTimerUpdate(float) {
    if (map_ == nullptr) return;
    battlefield::BattleGeneral* generals = battlefield::BattleGeneral::getInstance();
    // The alarm is updated before the pause test below, so its number follows the wait time even
    // while the map is paused.
    if (generals->getWaitTime() > 0) {
        if (alarmTime_ != nullptr) {
            char seconds[16];
            std::snprintf(seconds, sizeof seconds, "%02d",
                          static_cast<int>(generals->getWaitTime()));
            alarmTime_->setText(seconds);
        }
    } else if (alarm_ != nullptr) {
        alarm_->setVisible(false);
    }
    if (map_->isPause()) return;
    if (clockRunning_) {
        // The test comes before the display. With 1 second left the clock shows 00:01 and drops to
        // 0, and the next tick surrenders, so 00:00 is not drawn. Returning at once matters
        // because map_ may be null after the surrender.
        if (secondsLeft_ < 1) {
            // The surrender may end the battle and the window with it.
            engine::Retained<ZhanDou> self(this);
            map_->surrender();
            return;
        }
        char clock[32];
        // Minutes and seconds from the total: 90 gives 90 / 60 = 1 and 90 % 60 = 30, shown as
        // 01:30.
        std::snprintf(clock, sizeof clock, "%02d:%02d", secondsLeft_ / 60, secondsLeft_ % 60);
        timer_->setText(clock);
        --secondsLeft_;
    }
    for (int side : {1, 2}) {
        battlefield::GeneralPowerInfo* power = generals->getGeneralPowerInfo(side);
        // A side gains points here up to 9 and then stops counting. Below that, counted rises by
        // one per unpaused tick and buys a point when it reaches the side's tick: with tick 3 a
        // point comes on each third call, and counted starts again at 0.
        if (power->point > 8) continue;
        power->counted += 1;
        if (power->counted >= power->tick) {
            power->point += 1;
            power->counted = 0;
        }
    }
    updatePower();
    dealGainstGeneral();
}

void ZhanDou::onTick(float) { updateCDCircle(); }

// Points are held within 0 to kMoraleBlocks before they serve as an index, so arrowPointX needs
// one entry more than there are blocks. With 3 points the first three blocks show and the arrow
// stands at arrowPointX[3]. The cards are refreshed here as well, unless cardRefreshAllowed_ holds
// them back.
void ZhanDou::updatePower() {
    int points = battlefield::BattleGeneral::getInstance()->getGeneralPowerInfo(1)->point;
    if (points < 0) points = 0;
    if (points > kMoraleBlocks) points = kMoraleBlocks;
    for (int i = 0; i < kMoraleBlocks; ++i) blocks_[i]->setVisible(i < points);
    arrow_->setPositionX(static_cast<float>(arrowPointX[points]));
    if (cardRefreshAllowed_) refreshCards();
}

void ZhanDou::onBattleRedDamage(engine::EngineObject* value) { showDamage(2, valueOf(value)); }
void ZhanDou::onBattleBlueDamage(engine::EngineObject* value) { showDamage(1, valueOf(value)); }
void ZhanDou::onBattleRedHpMax(engine::EngineObject* value) { changeMaxHp(2, valueOf(value)); }
void ZhanDou::onBattleBlueHpMax(engine::EngineObject* value) { changeMaxHp(1, valueOf(value)); }

void ZhanDou::showDamage(int side, int amount) {
    const bool own = side == 1;
    int& current = own ? ownCurrent_ : enemyCurrent_;
    const int maximum = own ? ownMax_ : enemyMax_;
    // A positive amount is damage and a negative one healing. From 300, a hit of 450 stops at 0,
    // while -50 gives 350, which the next line caps at the maximum.
    current = current < amount ? 0 : current - amount;
    if (current > maximum) current = maximum;
    setNumber(own ? ownValue_ : enemyValue_, current);
    rollBar(own ? greenBar_ : redBar_, current, maximum);
    engine::Text* change = own ? ownChange_ : enemyChange_;
    // The amount is widened before its sign is turned, as the smallest int has no positive
    // counterpart in int.
    change->setText(amount >= 1 ? "-" + std::to_string(amount)
                                : "+" + std::to_string(-static_cast<long long>(amount)));
    // A new hit cuts off the animation of the last one. Scale and opacity are then set afresh,
    // because an earlier run may have stopped half grown or ended fully faded.
    change->stopAllActions();
    change->setScale(0);
    change->setOpacity(255);
    change->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.0f),
                                               engine::DelayTime::create(0.3f),
                                               engine::FadeOut::create(0.1f)));
}

// The amount is a reduction, so a negative one raises the maximum. A reduction larger than the
// maximum is ignored, which keeps the maximum from going below 0. The current value is left alone
// and is capped at the new maximum by the next showDamage.
void ZhanDou::changeMaxHp(int side, int amount) {
    if (amount == 0) return;
    const bool own = side == 1;
    int& maximum = own ? ownMax_ : enemyMax_;
    if (maximum < amount) return;
    maximum -= amount;
    setNumber(own ? ownMaxLabel_ : enemyMaxLabel_, maximum);
}

// The mission id has to be past the configured one, not equal to it: with a rule of 5, mission 5
// still refuses and mission 6 allows.
bool ZhanDou::giveUpEnable() {
    return iniInt(kGiveUpRule) < static_cast<long long>(game::Game::getInstance()->getMissionId());
}

void ZhanDou::touchButtonEvent(engine::EngineObject* sender, engine::TouchEventType type) {
    // Buttons are dead before the battle starts, while a demonstration runs, and whenever
    // checkGuideGeneral(-1) refuses.
    if (!touchAllowed_ || demoRunning_ || !checkGuideGeneral(-1)) return;
    controls::pressFeedback(sender, type, kPressSound);
    // The panel acts as the finger lands.
    if (type != engine::TouchEventType::Began) return;
    if (sender == button_[0]) {
        // A slide in progress, found by its tag, blocks another one. So the position below is read
        // with the panel at rest, where it tells open from closed.
        if (!giveUpEnable() || buttons_->getActionByTag(kSlideTag) != nullptr) return;
        const float x = buttons_->getPositionX() != kPanelOpenX ? kPanelOpenX : kPanelClosedX;
        engine::Action* slide = engine::Sequence::create(
            engine::MoveTo::create(kSlideSeconds, {x, kPanelY}),
            engine::CallFunc::create(this, engine::handler(&ZhanDou::onSlideUnlock)));
        // Without the tag the check above would not find the running slide, and quick touches
        // would stack several moves.
        slide->setTag(kSlideTag);
        buttons_->runAction(slide);
    } else if (sender == button_[2]) {
        if (giveUpEnable()) onGiveUp();
    }
}

// Runs at the end of a slide, so the arrow turns when the panel has arrived and not when it is
// touched.
void ZhanDou::onSlideUnlock() { arrowImage_->setFlippedX(!arrowImage_->isFlippedX()); }

void ZhanDou::onGiveUp() {
    // Nothing to give up before the start, after the end or off the screen.
    if (map_ == nullptr || !clockRunning_ || outcome_ != 0 ||
        !WindowManager::getInstance()->isOpen(WINDOW_ID))
        return;
    // Kept in a local so that the text behind c_str() lives until open returns.
    const std::string question = text(kGiveUpText);
    WindowManager::getInstance()
        ->open<const char*, int, engine::EngineObject*, engine::BoolHandler>(
            WindowId::Alert, question.c_str(), 2, this,
            engine::handler(&ZhanDou::surrenderHandler));
}

// The battle may have ended while the question was on screen, so the outcome and the map are
// tested again here.
void ZhanDou::surrenderHandler(bool confirmed) {
    if (!confirmed || outcome_ != 0 || map_ == nullptr) return;
    engine::Retained<ZhanDou> self(this);
    map_->surrender();
    // If surrender() has already brought a nonzero result through onBattleStop, or the window has
    // left and map_ is null, gameOver returns at once and this 2 changes nothing.
    gameOver(2);
}

// Shuts down events, timers and buttons first, then hands the result on. onExit calls it with null
// to get the shutdown alone, since null carries no result and so skips gameOver.
void ZhanDou::onBattleStop(engine::EngineObject* result) {
    listenToMap(false);
    engine::Scheduler* s = scheduler();
    s->unschedule(this, engine::handler(&ZhanDou::onTimerUpdate));
    s->unschedule(this, engine::handler(&ZhanDou::onTick));
    bindButtons(false);
    if (auto* value = dynamic_cast<engine::Integer*>(result)) {
        engine::Retained<ZhanDou> self(this);
        gameOver(value->getValue());
    }
}

// Result 1 is a win and other values are not. In Pve a win with an unseen end dialogue shows that
// dialogue first; a Guide battle takes the same path for any result. A stage without end dialogue,
// or with one already shown, goes straight to showResult.
void ZhanDou::gameOver(int result) {
    if (outcome_ != 0 || map_ == nullptr) return;
    outcome_ = result;
    const int type = map_->getBattleType();
    GameConfig* config = map_->getGameConfig();
    if (type == BattleType::Pve || type == BattleType::Guide) {
        if (config == nullptr) {
            showResult(false);
            return;
        }
        game::pve::PveManager* pve = game::pve::PveManager::getInstance();
        const game::pve::PveManager::PveData* record = pve->getPveDataById(config->id);
        if ((result == 1 || type == BattleType::Guide) &&
            (record == nullptr || !record->dialogue3Shown)) {
            // Copied first, so that nothing is read from config once showResult has handed the
            // battle over.
            const int stage = config->id;
            if (config->endDialogue.empty())
                showResult(result == 1);
            else
                ui::window::open<DuiHua>(stage, 3, static_cast<engine::EngineObject*>(this),
                                         engine::handler(&ZhanDou::onDuiHuaCallback));
            if (type == BattleType::Pve) pve->updateChatStaus(stage, 3);
            return;
        }
    }
    showResult(result == 1);
}

void ZhanDou::onDuiHuaCallback() {
    engine::Retained<ZhanDou> self(this);
    // The dialogue's callback brings no result, so the one stored by gameOver is used.
    showResult(outcome_ == 1);
}

// Pve, Conquest, Robbery and Hard open the JiaZai window and give the result to their manager's
// finish. Pvp and Guide open their result window directly with the map. A battle without config,
// or of an unlisted type, has no result to show and just leaves.
void ZhanDou::showResult(bool win) {
    battlefield::_BattleMap* map = map_;
    if (map == nullptr) return;
    WindowManager* windows = WindowManager::getInstance();
    if (map->getGameConfig() == nullptr) {
        leaveLater();
        return;
    }
    auto spinner = [windows] { windows->open<bool>(WindowId::JiaZai, false); };
    switch (map->getBattleType()) {
        case BattleType::Pve:
            spinner();
            game::pve::PveManager::getInstance()->finish(win);
            break;
        case BattleType::Pvp:
            windows->open<battlefield::_BattleMap*, bool>(WindowId::PVPJieSuan, map, win);
            break;
        case BattleType::Guide: {
            // The tutorial battle passes a result with just the stage id filled in, and the
            // arguments after it are fixed whatever win says.
            PveOverData over;
            over.stageId = map->getGameConfig()->id;
            windows->open<battlefield::_BattleMap*, PveOverData, int, bool>(WindowId::JieSuan, map,
                                                                            over, 1, false);
            break;
        }
        case BattleType::Conquest:
            spinner();
            game::battles::ConquestManager::getInstance()->finish(win);
            break;
        case BattleType::Robbery:
            spinner();
            game::battles::RobManager::getInstance()->finish(win);
            break;
        case BattleType::Hard:
            spinner();
            game::battles::HardManager::getInstance()->finish(win);
            break;
        default: leaveLater(); break;
    }
}

// The end is decided inside the map's own stop post, which must not free the
// map: the battle is left on the next frame instead.
void ZhanDou::leaveLater() {
    scheduler()->scheduleOnce(this, engine::handler(&ZhanDou::onLeave), 0);
}

void ZhanDou::onLeave(float) {
    // The window may have left the screen in the frame between scheduling and this call.
    if (map_ == nullptr) return;
    engine::Retained<ZhanDou> self(this);
    WindowManager::getInstance()->finishBattle(map_, 0, 1, false, -1);
}

void ZhanDou::onWindowOpen(engine::EngineObject* window) {
    const GuideConfig* step = runningGuideStep();
    if (step == nullptr || map_ == nullptr) return;
    const int id = windowIdOf(window);
    if ((id == toInt(WindowId::XinShouYinDao) && isHudStep(step, kOverlayStep)) ||
        id == toInt(WindowId::JieShao))
        map_->pause();
}

// Resumes what onWindowOpen paused. When the tutorial overlay goes, a step of type 1 lets the map
// play again, while kPausingStep leaves it paused; closing JieShao resumes it for any running
// step.
void ZhanDou::onWindowClose(engine::EngineObject* window) {
    const GuideConfig* step = runningGuideStep();
    if (step == nullptr || map_ == nullptr) return;
    const int id = windowIdOf(window);
    const bool overlayDone = id == toInt(WindowId::XinShouYinDao) &&
                             step->windowId == toInt(WINDOW_ID) && step->type != kPausingStep &&
                             map_->isPause();
    if (overlayDone || id == toInt(WindowId::JieShao)) map_->play();
}

// Walks over the addresses of the members so that the pointers themselves become null, which is
// what makes the next post build new bars.
void ZhanDou::dropBars() {
    for (controls::CLoadingBar** bar : {&greenBar_, &redBar_}) {
        if (*bar == nullptr) continue;
        (*bar)->removeAllChildrenWithCleanup(true);
        (*bar)->removeFromParentAndCleanup(true);
        *bar = nullptr;
    }
}

void ZhanDou::onExit() {
    WindowManager* windows = WindowManager::getInstance();
    // Still attached if the window leaves before the battle has started.
    if (map_ != nullptr) map_->removeEventListener(battlefield::BaseMap::BATTLE_START, this);
    listenToMap(false);
    windows->removeEventListener(WindowManager::OPEN_WINDOW_EVENT, this);
    windows->removeEventListener(WindowManager::CLOSE_WINDOW_EVENT, this);
    // An open surrender question would otherwise call back into a window that has left.
    windows->close(WindowId::Alert);
    buttons_->stopAllActions();
    buttons_->setPosition({kPanelClosedX, kPanelY});
    // Stops the timers and unbinds the buttons without deciding an outcome.
    onBattleStop(nullptr);
    // A leave scheduled by leaveLater must not fire after the window has gone.
    scheduler()->unschedule(this, engine::handler(&ZhanDou::onLeave));
    dropBars();
    if (fade_ != nullptr) {
        fade_->removeFromParentAndCleanup(true);
        fade_ = nullptr;
    }
    listenToGenerals(false);
    dropCards();
    enemyQueue_.clear();
    // Cleared after the listeners are gone, since their removal needs the map. Dialogue, countdown
    // and surrender callbacks that arrive later see the null and do nothing.
    map_ = nullptr;
    mapHold_.reset();
    BaseWindow::onExit();
}

}  // namespace ui::window
