/*
 * Shows the tank's picture, level bar and main button, and runs the unlocking or upgrading that
 * the button starts. A redraw picks one of four cases: owned at maximum, owned below it, ready to
 * unlock, or locked with its conditions listed. The button carries a tag for the maximum case, and
 * the touch handler combines that tag with a new look at the tank. An upgrade goes through a
 * confirm dialog to onUpCallBack(), while an unlock ends in onUnlockCallback(), which the dialog
 * and the server's event both reach. buttonActive_ blocks the button between opening the unlock
 * dialog and its answer or the next redraw.
 */
#include "ui/window/tan_ke_sheng_ji_upgrade.h"

#include <cstdint>
#include <string>
#include <vector>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/stroke_label.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/jia_zai.h"
#include "ui/window/jie_suo_cheng_gong.h"
#include "ui/window/ren_wu_wan_cheng.h"
#include "ui/window/sheng_ji_que_ren.h"
#include "ui/window/shua_xin_ji_neng.h"
#include "ui/window/tan_ke_jie_suo_que_ren.h"
#include "ui/window/tan_ke_sheng_ji.h"
#include "ui/window/upgrade_type_code.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"

namespace ui::window {

namespace {

namespace proto = net::protocol::game;
using game::tank::TankManager;

constexpr engine::Color3 kBlack{0, 0, 0};
constexpr float kOutline = 2.0f;
constexpr float kLevelGap = 20.0f;
constexpr float kPowerGap = 80.0f;
// The glow and the button's beat while the button invites a touch.
constexpr float kGlowOutSeconds = 1.0f;
constexpr float kGlowInSeconds = 0.7f;
constexpr float kBeatPause = 3.0f;
constexpr float kBeatScale = 1.1f;
constexpr float kBeatSeconds = 0.15f;
// Window 35's kind for a tank's new level.
constexpr int kTankLevelUp = 1;
// The first pool, drawn free when the skill is unlocked.
constexpr int kUnlockPool = 0;

// What upgradeTank's answers show; the upgrade itself opens window 35.
struct UpgradeAnswer {
    int result;
    const char* key;
};
// A result that is not listed here shows no message.
constexpr UpgradeAnswer kUpgradeAnswers[] = {
    {TankManager::UPGRADE_MONEY_SHORT, "Source_Not_Enouth"},
    {TankManager::UPGRADE_MATERIAL_SHORT, "Tool_Not_Enouth"},
    {TankManager::UPGRADE_AT_MAX, "TankJieSuo_IsMaxLevel"},
    {TankManager::UPGRADE_NOT_OWNED, "DataError"},
};

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

TankManager* tanks() { return TankManager::getInstance(); }

// The number itself is stored in the pointer, so nothing is allocated or freed, and the value must
// be read back through userDataOf() and not dereferenced.
void* userData(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
int userDataOf(const engine::Node* node) {
    return static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData()));
}

// Gives the x just past a widget's content: position 100, width 80 and gap 20 give 200. Set the
// widget's text and position first, or the result is based on its old size.
float rightOf(const engine::Widget* widget, float gap) {
    return widget->getPositionX() + widget->getContentSize().width + gap;
}

// The player's balance of a money type the price can be compared with.
bool balanceOf(MoneyType type, unsigned& balance) {
    const game::Game* wallet = game::Game::getInstance();
    switch (type) {
        case MoneyType::Coin: balance = wallet->getCoin(); return true;
        case MoneyType::Industry: balance = wallet->getIndustry(); return true;
        case MoneyType::Cash: balance = wallet->getCash(); return true;
        default: return false;
    }
}

void guide(int button) {
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WindowId::TanKeShengJi), button);
}

engine::NotificationCenter* gameClient() { return net::GameClient::getInstance(); }
// Adding and removing the observer both take the event name from here, so the two cannot differ.
const char* unlockEvent() { return proto::_EMSG_ServerEvent::getName(proto::OnUnlockTank::kId); }

}  // namespace

TanKeShengJiUpgrade::TanKeShengJiUpgrade(engine::Layout* root, TanKeShengJi* owner)
    : TankPage(root, owner) {
    Private::WidgetBinder bind(root, TanKeShengJi::FILE_NAME);
    panel_ = bind.need<engine::Widget>(PANEL);
    picture_ = bind.need<engine::ImageView>("img_upgrade", panel_);
    frame_ = bind.need<engine::ImageView>("img_bg", picture_);
    lock_ = bind.need<engine::ImageView>("lock", picture_);
    name_ = bind.need<engine::Text>("txt_tankName", picture_);
    powerIcon_ = bind.need<engine::Widget>("power_icon", picture_);
    power_ = bind.need<engine::Text>("txt_power", powerIcon_);
    nameBig_ = bind.need<engine::Text>("txt_tankNameBig", picture_);
    typeIcon_ = bind.need<engine::ImageView>("img_sicon", picture_);
    engine::Widget* progress = bind.need<engine::Widget>("img_proBg", picture_);
    button_ = bind.need<engine::Button>("btn_proAdd", progress);
    bar_ = bind.need<engine::LoadingBar>("loading_level", progress);
    levelNum_ = bind.need<engine::Text>("txt_level_num", picture_);
    level_ = bind.need<engine::Text>("txt_level", picture_);
    costBg_ = bind.need<engine::Widget>("bg", button_);
    caption_ = bind.need<engine::ImageView>("img_txt", progress);
    costIcon_ = bind.need<engine::ImageView>("img_costIcon", costBg_);
    cost_ = bind.need<engine::BitmapText>("txt_costNum", costBg_);
    light_ = bind.need<engine::ImageView>("img_light", progress);
    buttonCaption_ = bind.need<engine::ImageView>("img_yanfa", button_);
    condition_ = bind.need<engine::Widget>("img_condition", panel_);
    // "txt_level" also names a label under the picture, so this lookup goes through the condition
    // panel.
    conditionLevel_ = bind.need<engine::Text>("txt_level", condition_);
    levelOk_ = bind.need<engine::Widget>("ok1", condition_);
    previousOk_ = bind.need<engine::Widget>("ok2", condition_);
    skillBg_ = bind.need<engine::Widget>("img_skillBg", panel_);
    skillContent_ = bind.need<engine::Text>("txt_skillContent", skillBg_);
    skillLockBg_ = bind.need<engine::Widget>("lockBg", skillBg_);
    skillLock1_ = bind.need<engine::Widget>("txtlock1", skillLockBg_);
    skillNum_ = bind.need<engine::Widget>("txtNum", skillLock1_);
    skillLock2_ = bind.need<engine::Text>("txtlock2", skillLockBg_);
    skillLock_ = bind.need<engine::Widget>("lock", skillLockBg_);
    skillUnlock_ = bind.need<engine::Button>("btnUnlock", skillBg_);
    skillRefresh_ = bind.need<engine::Button>("btnRefresh", skillBg_);
    line_ = bind.need<engine::Widget>("line", panel_);
    built_ = bind.ok();
    // The setup below uses bound widgets, so it is skipped when one was not found.
    if (!built_) return;
    power_->setVisible(false);
    name_->setVisible(false);
    bar_->setVisible(true);
    // Both skill buttons share one handler, which tells them apart by these tags.
    skillUnlock_->setUserData(userData(kSkillUnlock));
    skillRefresh_->setUserData(userData(kSkillRefresh));
}

void TanKeShengJiUpgrade::bind() {
    button_->addTouchEventListener(this, engine::handler(&TanKeShengJiUpgrade::onBtnUpgrade));
    for (engine::Button* skill : {skillUnlock_, skillRefresh_})
        skill->addTouchEventListener(this, engine::handler(&TanKeShengJiUpgrade::onBtnSkill));
    listenUnlock(true);
}

// Undoes bind(): listeners and the observer hold a pointer to this page, and the two animations
// repeat until stopped. Call it while the bound widgets still exist.
void TanKeShengJiUpgrade::clean() {
    for (engine::Button* button : {button_, skillUnlock_, skillRefresh_})
        button->addTouchEventListener(nullptr, nullptr);
    button_->stopAllActions();
    light_->stopAllActions();
    listenUnlock(false);
}

// A hidden page stops listening, so an unlock event does not open the success window from it.
void TanKeShengJiUpgrade::show(bool on) {
    TankPage::show(on);
    listenUnlock(on);
}

void TanKeShengJiUpgrade::listenUnlock(bool on) {
    if (on)
        gameClient()->addObserver(this, engine::handler(&TanKeShengJiUpgrade::onUnlockCallback),
                                  unlockEvent());
    else
        gameClient()->removeObserver(this, unlockEvent());
}

void TanKeShengJiUpgrade::redraw() {
    updateLevelView();
    updateSkill();
}

// Sets every widget for the case at hand, since the previous draw may have left another case's
// pictures and colours. The defaults come first, then the branch for the case, and the animations
// last.
void TanKeShengJiUpgrade::updateLevelView() {
    if (!owner_) return;
    condition_->setVisible(false);
    owned_ = false;
    // A redraw makes the button usable again, even if an unlock dialog had blocked it.
    buttonActive_ = true;
    const int id = tankId();
    const TankManager::TankData* record = tanks()->getTankDataById(id);
    TankConfig* config = utils::ConfigManager::getInstance()->getTankCfg(id);
    if (!config) return;

    const bool highlighted = config->kind == 1;
    // The highlighted kind wins over ownership, so such a tank has the same frame whether owned or
    // not.
    frame_->loadTexture(highlighted ? HIGHLIGHT_FRAME
                        : record    ? OWNED_FRAME
                                    : NOT_OWNED_FRAME,
                        engine::TextureType::Frame);
    // Empty on purpose: the power shown here counts no bonuses from neighbouring cells.
    std::vector<game::GridAffect> noGrid;
    int level = 0;
    int power = 0;
    levelNum_->setVisible(record != nullptr);
    level_->setVisible(record != nullptr);
    if (record) {
        owned_ = true;
        // A tank not owned keeps level 0 for the bar, although its power is computed below from a
        // level-1 record.
        level = record->level;
        power = tanks()->getTankPower(record, noGrid, -1, nullptr, 1.0f);
    } else {
        TankManager::TankData unowned;
        unowned.id = static_cast<game::RecordId>(-1);
        unowned.userId = 0;
        unowned.tankId = id;
        unowned.level = 1;
        unowned.config = config;
        power = tanks()->getTankPower(&unowned, noGrid, -1, nullptr, 1.0f);
    }

    picture_->loadTexture(config->icon);
    name_->setText(text(config->name));
    nameBig_->setText(text(config->name));
    power_->setText(std::to_string(power));
    // The level caption is placed after the name and the number after the caption, so the name's
    // text must be set before and this order kept.
    level_->setPositionX(rightOf(nameBig_, kLevelGap));
    levelNum_->setPositionX(rightOf(level_, 0));
    name_->setColor(controls::kWhite);
    StrokeLabel::addStrock(name_, kBlack, kOutline);
    StrokeLabel::addStrock(power_, kBlack, kOutline);
    typeIcon_->loadTexture(JieSuoChengGong::typeSign(config->type));

    // A table without a maximum level shows an empty bar.
    const int maxLevel = config->unlockNextLevel;
    // Level 15 of 60 gives 25, and level 1 of 3 gives 33, since the cast drops the fraction. The
    // test also avoids a division by zero.
    bar_->setPercent(maxLevel > 0 ? static_cast<int>(static_cast<float>(level) /
                                                     static_cast<float>(maxLevel) * 100.0f)
                                  : 0);
    levelNum_->setText(std::to_string(level));

    // These defaults suit a button that invites a touch; the cases below change what differs.
    const char* buttonPicture = UPGRADE_BUTTON;
    light_->setVisible(true);
    button_->setTouchEnabled(true);
    caption_->setVisible(false);
    lock_->setVisible(false);
    picture_->setColor(controls::kWhite);
    bool pulse = true;
    // Clears the maximum tag, which would otherwise stay from the tank drawn before and make the
    // button close the window.
    button_->setUserData(userData(0));
    // Uses >=, so a level above the table's maximum is treated as the maximum too.
    if (owned_ && level >= maxLevel) {
        levelNum_->setText("MAX");
        buttonPicture = MAX_BUTTON;
        costIcon_->setVisible(false);
        costBg_->setVisible(false);
        light_->loadTexture(MAX_LIGHT);
        buttonCaption_->setVisible(true);
        buttonCaption_->loadTexture(MAX_CAPTION, engine::TextureType::Frame);
        button_->setUserData(userData(kAtMaximum));
    } else if (owned_) {
        // An owned tank shows no price on the button; touching it opens the confirm dialog for the
        // upgrade.
        costIcon_->setVisible(false);
        costBg_->setVisible(false);
        buttonCaption_->setVisible(true);
        buttonCaption_->loadTexture(UPGRADE_CAPTION, engine::TextureType::Frame);
        light_->loadTexture(LIGHT);
    } else {
        costIcon_->setVisible(true);
        costBg_->setVisible(true);
        caption_->setVisible(true);
        buttonCaption_->setVisible(false);
        const MoneyType type = static_cast<MoneyType>(config->unlockCost.type);
        unsigned balance = 0;
        if (config->unlockCost.type > 0) {
            const float amount = config->unlockCost.value;
            // The price is stored as a float, and the cast drops any fraction from the text.
            cost_->setText(std::to_string(static_cast<long long>(amount)));
            // Other money types keep the coin's icon and no colour.
            const controls::ResourceLook* look = controls::moneyLook(config->unlockCost.type);
            const controls::ResourceLook& coin = controls::lookOf(controls::Resource::Coin);
            costIcon_->loadTexture(look ? look->icon : coin.icon, engine::TextureType::Frame);
            if (look) cost_->setColor(look->color);
            // balanceOf() has to come first, as it fills the balance and returns false for a money
            // type it does not know. With a price of 500 and a balance of 300 the short picture is
            // used, and the button can still be touched.
            if (balanceOf(type, balance) && amount > static_cast<float>(balance))
                buttonPicture = SHORT_BUTTON;
        }
        bar_->setPercent(0);
        if (tanks()->getUserTankState(id) == 2) {
            caption_->loadTexture(UNLOCK_CAPTION);
            light_->loadTexture(LIGHT);
        } else {
            showConditions(*config);
            caption_->setVisible(false);
            light_->setVisible(false);
            // Replaces the short picture that may have been chosen above, so a locked tank looks
            // the same whatever the player can pay.
            buttonPicture = LOCKED_BUTTON;
            button_->setTouchEnabled(false);
            costBg_->setVisible(true);
            lock_->setVisible(true);
            picture_->setColor(kLockedPicture);
            name_->setColor(controls::kPressedGrey);
            power_->setColor(controls::kPressedGrey);
            StrokeLabel::addStrock(name_, kBlack, kOutline);
            StrokeLabel::addStrock(power_, kBlack, kOutline);
            pulse = false;
        }
    }
    // Placed this late because the number's width depends on its final text, which may be "MAX" or
    // digits.
    powerIcon_->setPositionX(rightOf(levelNum_, kPowerGap));
    button_->loadTextureNormal(buttonPicture, engine::TextureType::Frame);
    button_->loadTexturePressed(buttonPicture, engine::TextureType::Frame);

    // A redraw into the locked case leaves no beat of an earlier case running.
    light_->stopAllActions();
    button_->stopAllActions();
    // A beat stopped halfway leaves the button somewhere between 1.0 and 1.1, so the scale is put
    // back.
    button_->setScale(1.0f);
    if (!pulse) return;
    light_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeOut::create(kGlowOutSeconds), engine::FadeIn::create(kGlowInSeconds))));
    // One beat takes 3.3 seconds: a pause of 3, then 0.15 to grow and 0.15 to shrink. The glow's
    // cycle is 1.7 seconds, so the two do not run in step.
    button_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kBeatPause), engine::ScaleTo::create(kBeatSeconds, kBeatScale),
        engine::ScaleTo::create(kBeatSeconds, 1.0f))));
}

void TanKeShengJiUpgrade::showConditions(const TankConfig& config) {
    condition_->setVisible(true);
    conditionLevel_->setText(std::to_string(config.needLevel) + " " + text("Level"));
    // The cast makes this a signed comparison in a wide type, whatever integer type getLevel()
    // returns.
    levelOk_->setVisible(static_cast<long long>(game::Game::getInstance()->getLevel()) >=
                         config.needLevel);
    // Hidden first, so a tank with no tank before it, or whose earlier tank is not owned, shows no
    // mark.
    previousOk_->setVisible(false);
    const TankConfig* previous = utils::ConfigManager::getInstance()->getUnlockFromTank(config.id);
    if (!previous) return;
    const TankManager::TankData* owned = tanks()->getTankDataById(previous->id);
    // The earlier tank must have reached its own maximum: if that is 30, level 29 leaves the mark
    // hidden and level 30 shows it.
    if (owned && owned->level >= previous->unlockNextLevel) previousOk_->setVisible(true);
}

// Puts the skill area in one fixed state for every tank: the lock and its notice are visible, the
// refresh button is hidden and neither button takes a touch.
void TanKeShengJiUpgrade::updateSkill() {
    skillBg_->setVisible(false);
    skillBg_->setVisible(true);
    skillUnlock_->setTouchEnabled(false);
    skillRefresh_->setTouchEnabled(false);
    skillUnlock_->setVisible(true);
    skillUnlock_->setColor(controls::kPressedGrey);
    skillRefresh_->setVisible(false);
    line_->setVisible(false);
    skillLockBg_->setVisible(true);
    skillLock_->setVisible(true);
    skillLock1_->setVisible(false);
    skillLock2_->setVisible(true);
    skillLock2_->setText(text("FunctionCreateing"));
}

void TanKeShengJiUpgrade::onBtnUpgrade(engine::EngineObject* sender, engine::TouchEventType kind) {
    // Tested before the press feedback, so a blocked button gives no sound or visual answer.
    if (!buttonActive_) return;
    if (!controls::pressFeedback(sender, kind)) return;
    const int id = tankId();
    // The tag was set by the last redraw, and at the maximum the button just closes the screen.
    if (userDataOf(button_) == kAtMaximum) {
        WindowManager::getInstance()->close(WindowId::TanKeShengJi);
        return;
    }
    // Nothing is upgraded here; the dialog calls onUpCallBack() to do that.
    if (tanks()->getTankDataById(id)) {
        guide(kGuideUpgrade);
        ui::window::open<ShengJiQueRen>(UpgradeTypeCode::TankLevel, id, this,
                                        engine::handler(&TanKeShengJiUpgrade::onUpCallBack));
        return;
    }
    if (tanks()->getUserTankState(id) == 3) {
        button_->setColor(controls::kPressedGrey);
        const TankConfig* config = utils::ConfigManager::getInstance()->getTankCfg(id);
        const int needLevel = config ? config->needLevel : 0;
        // A player below the needed level is told that level; otherwise the general message is
        // shown.
        if (static_cast<long long>(game::Game::getInstance()->getLevel()) < needLevel)
            controls::toastWith("User_Level_Limit", needLevel);
        else
            controls::toast(text("TankJieSuo_CantUnlock"));
        return;
    }
    // Set before the dialog opens, so a second touch cannot open another one.
    buttonActive_ = false;
    guide(kGuideUnlock);
    ui::window::open<TanKeJieSuoQueRen>(id, this,
                                        engine::handler(&TanKeShengJiUpgrade::onUnlockCallback));
}

void TanKeShengJiUpgrade::onUpCallBack() {
    const int id = tankId();
    // Ownership is checked again, because the tank may have changed while the dialog was open.
    if (!tanks()->getTankDataById(id)) return;
    const int result = tanks()->upgradeTank(id);
    if (result == TankManager::UPGRADE_SENT) {
        // The record is read again after the upgrade call, so the window gets the level stored at
        // this moment, or 0 without a record.
        const TankManager::TankData* record = tanks()->getTankDataById(id);
        ui::window::open<RenWuWanCheng>(kTankLevelUp, id, record ? record->level : 0);
        return;
    }
    for (const UpgradeAnswer& answer : kUpgradeAnswers)
        if (answer.result == result) controls::toast(text(answer.key));
}

// A null object means there was no unlock: the button becomes usable again and nothing else
// happens. Otherwise the confirm window closes before the success window opens, and the owner is
// told last.
void TanKeShengJiUpgrade::onUnlockCallback(engine::EngineObject* object) {
    buttonActive_ = true;
    if (!object) return;
    WindowManager::getInstance()->close(WindowId::TanKeJieSuoQueRen);
    ui::window::open<JieSuoChengGong>(tankId());
    if (owner_) owner_->onUpgrade();
}

void TanKeShengJiUpgrade::onBtnSkill(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    // Only the unlock tag draws a skill directly; any other sender opens the refresh window with
    // the owner as its target.
    if (userDataOf(static_cast<engine::Node*>(sender)) == kSkillUnlock) {
        tanks()->lotteryTankSkill(tankId(), kUnlockPool, true);
        ui::window::open<JiaZai>(false);
    } else {
        ui::window::open<ShuaXinJiNeng>(tankId(), static_cast<engine::EngineObject*>(owner_));
    }
}

}  // namespace ui::window
