/*
 * Asks for confirmation before a country is raised one level, showing the cost and the names of
 * the current and the next level. post passes the request to start and draws it from the tank
 * manager's level; the buttons then finish it through accept or leave. The upgrade itself runs
 * only inside the function given to accept.
 */
#include "ui/window/guo_jia_sheng_ji.h"

#include <cstdint>
#include <string>

#include "assert/lang_helper.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/tank/tank_manager.h"
#include "ui/controls/feedback.h"
#include "ui/widget_binder.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"

namespace ui::window {

namespace {

// The level's name; the level comes from the server, so the one after it
// is counted wide.
std::string levelName(std::int64_t level) {
    // The number is appended to the key as plain decimal digits, so level 3 looks up LEVEL_KEY
    // followed by "3".
    const std::string key = GuoJiaShengJi::LEVEL_KEY + std::to_string(level);
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

}  // namespace

GuoJiaShengJi* GuoJiaShengJi::create() { return Private::createWindow<GuoJiaShengJi>(); }

bool GuoJiaShengJi::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("bg");
    ok_ = bind.need<engine::Button>("btn_ok", panel_);
    cancel_ = bind.need<engine::Button>("btn_cancel", panel_);
    cost_ = bind.need<engine::AtlasText>("txt_cost", panel_);
    money_ = bind.need<engine::ImageView>("icon_money", panel_);
    level_ = bind.need<engine::Text>("txt_level1", panel_);
    nextLevel_ = bind.need<engine::Text>("txt_level2", panel_);
    return bind.ok();
}

// The cost is looked up by the level the country has now, not the one it would reach: going from 3
// to 4 uses the cost for 3. Any money type other than kCoinType is drawn as cash, in picture and
// colour alike.
bool GuoJiaShengJi::post(int country, engine::EngineObject* target, engine::IntHandler callback) {
    start(country, target, callback);
    const int level = game::tank::TankManager::getInstance()->getCountryLevel(country);
    const CostBaseAddData cost = utils::ConfigManager::getInstance()->getUpgradeCountryCost(level);
    const bool coin = cost.moneyType == kCoinType;
    money_->loadTexture(coin ? COIN_PICTURE : CASH_PICTURE, engine::TextureType::Frame);
    cost_->setStringValue(std::to_string(cost.price));
    cost_->setColor(coin ? kCoinColour : kCashColour);
    level_->setText(levelName(level));
    // Widened before adding: at level 2147483647 an int sum would overflow, while this gives
    // 2147483648.
    nextLevel_->setText(levelName(std::int64_t{level} + 1));
    return true;
}

// Only the two buttons listen; unlike a window that cancels on its root, a tap beside them does
// nothing here.
void GuoJiaShengJi::bindHandlers(bool on) {
    ok_->addTouchEventListener(on ? this : nullptr,
                               on ? engine::handler(&GuoJiaShengJi::onOk) : nullptr);
    cancel_->addTouchEventListener(on ? this : nullptr,
                                   on ? engine::handler(&GuoJiaShengJi::onCancel) : nullptr);
}

void GuoJiaShengJi::onOk(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!isReady()) return;
    if (!controls::pressFeedback(sender, kind)) return;
    accept([this] { return game::tank::TankManager::getInstance()->upgradeCountry(getCountry()); });
}

// Leaves without asking isReady, so cancelling is not held back by that check as onOk is.
void GuoJiaShengJi::onCancel(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (controls::pressFeedback(sender, kind)) leave();
}

}  // namespace ui::window
