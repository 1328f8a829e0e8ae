/*
 * Drives a popup that asks for one tank's unlock. post() stores the tank id and the opener's
 * callback, arms ready_ and paints the price from the config table; the wallet check there changes
 * only the looks. onOk() passes the id to the tank manager, whose answer decides between a toast
 * and waiting. onCancel() shrinks the panel through leave() and closes at the end of that action.
 * onExit() stops the animations and gives the callback its null.
 */
#include "ui/window/tan_ke_jie_suo_que_ren.h"

#include <cstdio>
#include <limits>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "game/tank/tank_manager.h"
#include "ui/controls/feedback.h"
#include "ui/widget_binder.h"
#include "ui/window/country_confirm.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"

namespace ui::window {

namespace {

constexpr float kPressScale = 1.05f;
constexpr float kScaleSeconds = 0.1f;

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// "%g" drops trailing zeros, so 1500.0 reads "1500" and 2.5 reads "2.5".
std::string priceText(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

// The price as the wallet counts it; a table value outside the unsigned
// range (or not a number) is held to its ends rather than cast blindly.
unsigned walletAmount(float value) {
    // Written as a negated test so that NaN, which fails every comparison, also ends as 0 along
    // with negatives.
    if (!(value > 0)) return 0;
    // The unsigned maximum rounds up to 4294967296 as a float, so >= stops the first value that
    // would not fit; the next float below it, 4294967040, still casts.
    if (value >= static_cast<float>(std::numeric_limits<unsigned>::max()))
        return std::numeric_limits<unsigned>::max();
    // The fraction is cut off: a price of 99.9 is checked as 99.
    return static_cast<unsigned>(value);
}

}  // namespace

TanKeJieSuoQueRen* TanKeJieSuoQueRen::create() {
    return Private::createWindow<TanKeJieSuoQueRen>();
}

bool TanKeJieSuoQueRen::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("bg");
    ok_ = bind.need<engine::Button>("btn_ok", panel_);
    tank_ = bind.need<engine::ImageView>("img_tankIcon", panel_);
    name_ = bind.need<engine::Text>("txt_tankName", tank_);
    price_ = bind.need<engine::BitmapText>("txt_money", panel_);
    money_ = bind.need<engine::ImageView>("img_moneyIcon", panel_);
    // One check covers the lookups above, and it must come before the first use of a bound pointer
    // below.
    if (!bind.ok()) return false;
    ok_->addTouchEventListener(this, engine::handler(&TanKeJieSuoQueRen::onOk));
    // The root itself listens for the cancel, so the layout needs no close button.
    getRoot()->addTouchEventListener(this, engine::handler(&TanKeJieSuoQueRen::onCancel));
    return true;
}

// Rearms the popup for a new opening before it looks at the table. For an id without a config row
// it still returns true, with the callback held and the widgets as they were.
bool TanKeJieSuoQueRen::post(int tankId, engine::EngineObject* target,
                             engine::ObjectHandler callback) {
    tankId_ = tankId;
    ready_ = true;
    leaving_ = false;
    callback_.set(target, callback);
    const TankConfig* tank = utils::ConfigManager::getInstance()->getTankCfg(tankId);
    if (!tank) return true;
    tank_->loadTexture(tank->icon);
    name_->setText(text(tank->name));
    price_->setText(priceText(tank->unlockCost.value));
    money_->loadTexture(MONEY_PICTURE);
    const bool payable = game::Game::getInstance()->checkMoney(
        MoneyType(tank->unlockCost.type), walletAmount(tank->unlockCost.value));
    // A short wallet turns the button and the price red but leaves OK working; the tank manager
    // gives the refusal when it is pressed.
    const char* picture = payable ? OK_PICTURE : SHORT_PICTURE;
    ok_->loadTextureNormal(picture, engine::TextureType::Frame);
    ok_->loadTexturePressed(picture, engine::TextureType::Frame);
    price_->setColor(payable ? kPriceColour : kShortColour);
    return true;
}

void TanKeJieSuoQueRen::onEnter() {
    BaseWindow::onEnter();
    Private::popIn(panel_, Private::kConfirmPop);
}

// Handles the whole press: Began grows the button by a twentieth, Canceled puts it back and keeps
// OK armed, and only Ended goes on to the request.
void TanKeJieSuoQueRen::onOk(engine::EngineObject*, engine::TouchEventType kind) {
    if (!ready_) return;
    switch (kind) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
            ok_->runAction(engine::ScaleTo::create(kScaleSeconds, kPressScale));
            return;
        case engine::TouchEventType::Moved: return;
        case engine::TouchEventType::Canceled:
            ok_->runAction(engine::ScaleTo::create(kScaleSeconds, 1.0f));
            return;
        case engine::TouchEventType::Ended: break;
    }
    // Cleared before the request so that a second tap cannot send another. It stays cleared after
    // a refusal too, until post() runs again.
    ready_ = false;
    ok_->runAction(engine::ScaleTo::create(kScaleSeconds, 1.0f));
    game::tank::TankManager* tanks = game::tank::TankManager::getInstance();
    switch (tanks->unlockTank(tankId_)) {
        case game::tank::TankManager::UNLOCK_MONEY_SHORT:
            controls::toast(text("Industry_Not_Enouth"));
            break;
        case game::tank::TankManager::UNLOCK_NOT_UNLOCKABLE:
            controls::toast(text("TankJieSuo_CantUnlock"));
            break;
        case game::tank::TankManager::UNLOCK_LEVEL_LOW: {
            const TankConfig* tank = utils::ConfigManager::getInstance()->getTankCfg(tankId_);
            // The toast names the level the tank asks for, or 0 when its config row is not found.
            controls::toastWith("User_Level_Limit", tank ? tank->needLevel : 0);
            break;
        }
        default: break;  // sent: the opener closes the popup on the server's answer
    }
}

// Does not look at ready_, so the player can still dismiss the popup after OK has been used.
void TanKeJieSuoQueRen::onCancel(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Began)
        assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
    else if (kind == engine::TouchEventType::Ended)
        leave();
}

void TanKeJieSuoQueRen::leave() {
    // Further taps during the shrink would restart it and put off the close.
    if (leaving_) return;
    leaving_ = true;
    // The opening pop may still be running, and two scale actions on one panel would work against
    // each other.
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(Private::CountryConfirm::kLeaveSeconds, 0.0f),
        engine::CallFunc::create(this, engine::handler(&TanKeJieSuoQueRen::close))));
}

void TanKeJieSuoQueRen::onExit() {
    panel_->stopAllActions();
    ok_->stopAllActions();
    // Stopping a press animation halfway can leave the button at, say, 1.03, and the next opening
    // would start from there.
    ok_->setScale(1.0f);
    callback_.take(static_cast<engine::EngineObject*>(nullptr));
    BaseWindow::onExit();
}

}  // namespace ui::window
