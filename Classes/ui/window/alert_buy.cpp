/*
 * Runs one purchase popup from open to answer. post stores the arguments, and updateView fills the
 * widgets and settles buyable_ and reason_ up front, through fillCount for the daily-limited kinds
 * or fillRaid for coupons. A released button goes to leave, which records the choice in confirmed_
 * and shrinks the panel; the end of that animation calls onScaleEnd, which buys or toasts and then
 * closes. onExit hands confirmed_ to the target.
 */
#include "ui/window/alert_buy.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/root/price.h"
#include "net/protocol/codes.h"
#include "ui/controls/feedback.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/succeed_alert.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace ui::window {

namespace {

using net::protocol::game::TradeTypeCode;
using VipData = game::role::RoleManager::VipData;

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

std::string iniText(const char* key) {
    const char* value = utils::ConfigManager::getInstance()->get(key);
    return value ? value : "";
}

}  // namespace

// How a popup of a daily-limited purchase reads its counts and shows itself.
struct AlertBuy::CountLook {
    // Pointers to members let one fillCount serve three kinds: bought is read from VipData, limit
    // from the VipConfig row that VipData::vip points to.
    int VipData::*bought;
    int VipConfig::*limit;
    TradeTypeCode::Code trade;
    const char* titleKey;
    const char* buttonKey;
    const char* itemNumKey;  // ini key of what one purchase gives; null: hidden
    const char* buyItem;     // null: hidden
    const char* icon;
};

// clang-format off
const AlertBuy::CountLook* AlertBuy::countLook(int type) {
    static const AlertBuy::CountLook kEnergy{&VipData::energyBuys, &VipConfig::energyBuys,
        TradeTypeCode::ENERGY, "VIPBuyEnergy", "Buy", "TradeEnergyBase",
        "ui/common/icon_food.png", "ui/AlertBuy/icon_tili.png"};
    static const AlertBuy::CountLook kPvp{&VipData::pvpBuys, &VipConfig::pvpBuys,
        TradeTypeCode::PVP, "VIPBuyPVP", "Buy", "TradePVPBase",
        "ui/AlertBuy/icon_pvp_small.png", "ui/AlertBuy/icon_pvp.png"};
    static const AlertBuy::CountLook kBoss{&VipData::pveBuys, &VipConfig::bossBuys,
        TradeTypeCode::PVE, "VIPBuyPVE", "PVE_Reset", nullptr, nullptr,
        "ui/AlertBuy/icon_chongzhi.png"};
    switch (type) {
        case AlertBuy::ENERGY: return &kEnergy;
        case AlertBuy::PVP: return &kPvp;
        case AlertBuy::PVE: return &kBoss;
        default: return nullptr;
    }
}
// clang-format on

AlertBuy* AlertBuy::create() { return Private::createWindow<AlertBuy>(); }

bool AlertBuy::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::ImageView>("img_bg");
    ok_ = bind.need<engine::Button>("btn_ok", panel_);
    cancel_ = bind.need<engine::Button>("btn_cancel", panel_);
    title_ = bind.need<engine::Text>("font_title", panel_);
    okLabel_ = bind.need<engine::Text>("goumai", panel_);
    times_ = bind.need<engine::Text>("times", panel_);
    timesCaption_ = bind.need<engine::Text>("font_left", panel_);
    icon_ = bind.need<engine::ImageView>("icon", panel_);
    buyItem_ = bind.need<engine::ImageView>("buy_item", panel_);
    price_ = bind.need<engine::Text>("num_gold", panel_);
    itemNum_ = bind.need<engine::Text>("item_num", panel_);
    return bind.ok();
}

// Clears what an earlier popup may have left: a stale leaving_ would make leave ignore the
// buttons, and the fill methods write reason_ but don't empty it. The VIP record is required for
// raid coupons as well, though fillRaid does not read it.
bool AlertBuy::post(int type, int argument, bool showTitle, engine::EngineObject* target,
                    engine::BoolHandler callback) {
    type_ = type;
    argument_ = argument;
    showTitle_ = showTitle;
    target_.reset(target);
    callback_ = callback;
    confirmed_ = false;
    leaving_ = false;
    buyable_ = false;
    reason_.clear();
    const VipData* vip = game::role::RoleManager::getInstance()->getVipDataPtr();
    if (!vip || !vip->vip || !updateView()) {
        // Refused: this popup never shows, so it never calls back.
        target_.reset();
        callback_ = nullptr;
        controls::toast(text("DataError"));
        return false;
    }
    return true;
}

bool AlertBuy::updateView() {
    title_->setVisible(showTitle_);
    if (type_ == RAID) return fillRaid();
    const CountLook* look = countLook(type_);
    return look && fillCount(*look);
}

// The next purchase is priced by trade row bought + 1. With bought 2 and limit 5 the popup reads
// 3/5 and uses row 3. A used-up limit does not refuse the popup: at 5 of 5 it reads 0/5 with the
// price of row 6, and OK toasts the reason.
bool AlertBuy::fillCount(const CountLook& look) {
    const VipData* vip = game::role::RoleManager::getInstance()->getVipDataPtr();
    if (!vip || !vip->vip) return false;
    const int bought = vip->*look.bought;
    const int limit = vip->vip->*look.limit;
    title_->setText(text(look.titleKey));
    okLabel_->setText(text(look.buttonKey));
    times_->setText(std::to_string(int64_t{limit} - bought) + "/" + std::to_string(limit));
    // At the top of int, bought + 1 would overflow, so no row is looked up and the fill fails.
    const TradeConfig* row =
        bought < std::numeric_limits<int>::max() ? game::tradeRow(bought + 1) : nullptr;
    if (!row) return false;
    const ProTypeCost& cost = game::tradeCost(*row, TradeTypeCode(look.trade));
    // The limit is tested before the money, so a player short of both is told about the count.
    if (bought >= limit) {
        buyable_ = false;
        reason_ = "Count_Not_Enouth";
    } else {
        const game::Price price = game::priceOf(cost);
        buyable_ = game::Game::getInstance()->checkMoney(price.type, price.amount);
        if (!buyable_) reason_ = "Cash_Not_Enouth";
    }
    price_->setText(game::priceText(cost));
    itemNum_->setVisible(look.itemNumKey != nullptr);
    if (look.itemNumKey) itemNum_->setText(iniText(look.itemNumKey));
    buyItem_->setVisible(look.buyItem != nullptr);
    if (look.buyItem) buyItem_->loadTexture(look.buyItem);
    times_->setVisible(true);
    timesCaption_->setVisible(true);
    icon_->loadTexture(look.icon);
    return true;
}

// Prices argument_ coupons at RaidCouponCost apiece: 3 coupons at a cost of 10 would show 30. It
// returns true even when the cash is short, as buyable_ and reason_ carry that.
bool AlertBuy::fillRaid() {
    title_->setText(text("Raid_Not_Enouth"));
    okLabel_->setText(text("Buy"));
    times_->setVisible(false);
    timesCaption_->setVisible(false);
    // Widened before multiplying, so the product is not computed in int. The label prints this
    // full value, while the wallet check gets it clamped.
    const int64_t cost =
        int64_t{argument_} * utils::ConfigManager::getInstance()->getInteger("RaidCouponCost");
    // Out of the wallet's range either way: none below 0, never enough above.
    const unsigned wanted =
        cost <= 0
            ? 0u
            : static_cast<unsigned>(std::min<int64_t>(cost, std::numeric_limits<unsigned>::max()));
    buyable_ = game::Game::getInstance()->checkMoney(MoneyType::Cash, wanted);
    if (!buyable_) reason_ = "Cash_Not_Enouth";
    price_->setText(std::to_string(cost));
    itemNum_->setVisible(true);
    itemNum_->setText(std::to_string(argument_));
    buyItem_->setVisible(true);
    buyItem_->loadTexture("ui/BeiZhan/icon_coupon.png");
    icon_->loadTexture("ui/AlertBuy/icon_saodang.png");
    return true;
}

// Wires the buttons and the root to one handler, or unhooks them with nulls. The casts give the
// list a single element type.
void AlertBuy::bindHandlers(bool on) {
    for (engine::Widget* widget :
         {static_cast<engine::Widget*>(ok_), static_cast<engine::Widget*>(cancel_),
          static_cast<engine::Widget*>(getRoot())})
        widget->addTouchEventListener(on ? this : nullptr,
                                      on ? engine::handler(&AlertBuy::onButton) : nullptr);
}

void AlertBuy::onEnter() {
    bindHandlers(true);
    panel_->setScale(0.01f);
    panel_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                               engine::ScaleTo::create(0.12f, 0.97f),
                                               engine::ScaleTo::create(0.1f, 1.0f)));
}

void AlertBuy::onButton(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* widget = static_cast<engine::Widget*>(sender);
    switch (kind) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
            widget->setColor(kPressedTint);
            break;
        case engine::TouchEventType::Ended:
            widget->setColor(kReleasedTint);
            // Any sender other than ok_ means no, the root included.
            if (widget == ok_)
                leave(true, 0.01f);
            else
                leave(false, 0.1f);
            break;
        case engine::TouchEventType::Canceled: widget->setColor(kReleasedTint); break;
        case engine::TouchEventType::Moved: break;
    }
}

// The first call wins: leaving_ keeps a second tap during the shrink from changing confirmed_ or
// queueing another onScaleEnd. The entry animation is stopped first, as it would scale the panel
// against the shrink.
void AlertBuy::leave(bool confirmed, float seconds) {
    if (leaving_) return;
    leaving_ = true;
    confirmed_ = confirmed;
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(seconds, 0.0f),
        engine::CallFunc::create(this, engine::handler(&AlertBuy::onScaleEnd))));
}

bool AlertBuy::buy() {
    game::role::RoleManager* role = game::role::RoleManager::getInstance();
    switch (type_) {
        case ENERGY: return role->buyEnergy();
        case PVP: return role->buyPvp();
        case PVE: return role->buyPve(argument_);
        default: return true;  // raid coupons: the caller buys
    }
}

// The short circuit keeps buy from running when buyable_ was already false at open. confirmed_ is
// lowered before close because onExit reads it as the outcome. An empty reason_ means the check
// passed but buy itself returned false, hence the general DataError.
void AlertBuy::onScaleEnd() {
    if (confirmed_ && (!buyable_ || !buy())) {
        confirmed_ = false;
        controls::toast(text(reason_.empty() ? "DataError" : reason_.c_str()));
    }
    close();
}

// Target, callback and outcome are copied out and the members cleared before the call, so code the
// callback runs finds nothing left here to report. The Retained copy keeps the target alive
// through the call although target_ has let go.
void AlertBuy::onExit() {
    bindHandlers(false);
    panel_->stopAllActions();
    const engine::Retained<engine::EngineObject> target = target_;
    const engine::BoolHandler callback = callback_;
    const bool confirmed = confirmed_;
    target_.reset();
    callback_ = nullptr;
    confirmed_ = false;
    argument_ = 0;
    buyable_ = false;
    if (target) {
        if (callback) (target.get()->*callback)(confirmed);
    } else if (confirmed) {
        open<SucceedAlert>(text("Charge_OK").c_str());
    }
    BaseWindow::onExit();
}

}  // namespace ui::window
