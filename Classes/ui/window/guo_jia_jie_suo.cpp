/*
 * Asks for confirmation before a country is unlocked and shows the price. post hands the request
 * to the inherited start and fills in the price; after that a touch ends it through accept, which
 * runs the unlock, or through leave.
 */
#include "ui/window/guo_jia_jie_suo.h"

#include <string>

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

GuoJiaJieSuo* GuoJiaJieSuo::create() { return Private::createWindow<GuoJiaJieSuo>(); }

bool GuoJiaJieSuo::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("bg");
    ok_ = bind.need<engine::Button>("btn_ok", panel_);
    price_ = bind.need<engine::AtlasText>("txt", ok_);
    icon_ = bind.need<engine::ImageView>("icon", ok_);
    return bind.ok();
}

// The price depends on how many countries the tank manager counts, not on which one is asked for:
// with a count of 2, every country shows the cost looked up for 2.
bool GuoJiaJieSuo::post(int country, engine::EngineObject* target, engine::IntHandler callback) {
    start(country, target, callback);
    const int count = game::tank::TankManager::getInstance()->getCountryCount();
    const CostBaseAddData cost = utils::ConfigManager::getInstance()->getUnlockCountryCost(count);
    icon_->loadTexture(MONEY_PICTURE);
    price_->setStringValue(std::to_string(cost.price));
    price_->setColor(kPriceColour);
    return true;
}

// The root itself is the cancel control here, so this window needs no cancel button.
void GuoJiaJieSuo::bindHandlers(bool on) {
    getRoot()->addTouchEventListener(on ? this : nullptr,
                                     on ? engine::handler(&GuoJiaJieSuo::onCancel) : nullptr);
    ok_->addTouchEventListener(on ? this : nullptr,
                               on ? engine::handler(&GuoJiaJieSuo::onOk) : nullptr);
}

// isReady is tested before pressFeedback, so a touch that comes while the window is not ready
// gives no press effect and unlocks nothing.
void GuoJiaJieSuo::onOk(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!isReady()) return;
    if (!controls::pressFeedback(sender, kind)) return;
    accept(
        [this] { return game::tank::TankManager::getInstance()->unlockCountry(getCountry(), 0); });
}

void GuoJiaJieSuo::onCancel(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Ended) leave();
}

}  // namespace ui::window
