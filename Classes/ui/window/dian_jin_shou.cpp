/*
 * Sells coins for the price of the player's next purchase and pays out what the server grants.
 * updatePanView works out the price, onExchange checks it and sends the trade, and onServerBack
 * takes the cost off and keeps the gain in pending_. A touch on the result layer passes that
 * amount to a flight of icons, whose end refreshes the price for another round. waiting_, pending_
 * and flight_ mark how far a purchase has come, and onExit settles whatever is still open.
 */
#include "ui/window/dian_jin_shou.h"

#include <cstdint>
#include <string>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "net/protocol/codes.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "ui/controls/feedback.h"
#include "ui/controls/fly_icons.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace ui::window {

namespace {

namespace proto = net::protocol::game;
using TradeError = proto::TradeErrorCode;

constexpr int kResultLayerOpacity = 180;
constexpr int kFlightZOrder = 200;

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

const char* tradeEvent() { return proto::_EMSG_ServerEvent::getName(proto::OnTrade::kId); }

// The toast of a refusal the server gives; null for the results that say nothing.
const char* refusalKey(TradeError result) {
    // Results without a case give null, and onServerBack then ends the wait without a toast.
    switch (result.code()) {
        case TradeError::ERROR: return "DataError";
        case TradeError::NO_CASH: return "Cash_Not_Enouth";
        case TradeError::NO_COUNT: return "Count_Not_Enouth";
        default: return nullptr;
    }
}

}  // namespace

DianJinShou* DianJinShou::create() { return Private::createWindow<DianJinShou>(); }

DianJinShou::~DianJinShou() {
    // The arrow resets the flight itself, while flight_.reset() elsewhere only drops this window's
    // reference to it.
    if (flight_) flight_->reset();
}

bool DianJinShou::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::ImageView>("img_bg");
    times_ = bind.need<engine::Text>("font_times", panel_);
    change_ = bind.need<engine::Widget>("change", panel_);
    vipHint_ = bind.need<engine::Widget>("alert", panel_);
    priceLabel_ = bind.need<engine::AtlasText>("atls_left", change_);
    coinsLabel_ = bind.need<engine::AtlasText>("atls_right", change_);
    ok_ = bind.need<engine::Button>("btn_ok", change_);
    vipButton_ = bind.need<engine::Button>("btn_chakan", vipHint_);
    result_ = bind.need<engine::Layout>("pan_result");
    board_ = bind.need<engine::ImageView>("bgs", result_);
    resultText_ = bind.need<engine::Text>("font_desc", board_);
    resultAmount_ = bind.need<engine::AtlasText>("atls_num", board_);
    coinIcon_ = bind.need<engine::ImageView>("icon", board_);
    if (!bind.ok()) return false;
    const char* perPurchase = utils::ConfigManager::getInstance()->get("TradeCoinBase");
    // A missing setting leaves the label empty, since a string cannot be built from null.
    coinsLabel_->setStringValue(perPurchase ? perPurchase : "");
    coinsLabel_->setColor(kCoinColour);
    priceLabel_->setColor(kCashColour);
    return true;
}

// Clears the state of an earlier opening, above all closing_, which would otherwise make
// onBackground ignore every touch.
bool DianJinShou::post() {
    closing_ = false;
    pending_ = 0;
    waiting_ = false;
    result_->setVisible(false);
    result_->setTouchEnabled(false);
    updatePanView();
    return true;
}

// Shows either the exchange or the VIP hint, depending on the purchases left. hasPrice_ starts out
// false, so each early return leaves onExchange without a price, and it answers with a toast.
void DianJinShou::updatePanView() {
    hasPrice_ = false;
    const game::role::RoleManager::VipData* vip =
        game::role::RoleManager::getInstance()->getVipDataPtr();
    if (!vip || !vip->vip) return;
    const int bought = vip->coinBuys;
    const int limit = vip->vip->coinBuys;
    // Widened to 64 bits so that the subtraction cannot overflow. With a limit of 10 and 3 bought
    // the label reads "7/10", and the price comes from row 4.
    times_->setText(std::to_string(int64_t{limit} - bought) + "/" + std::to_string(limit));
    const bool more = bought < limit;
    change_->setVisible(more);
    ok_->setEnabled(more);
    vipHint_->setVisible(!more);
    vipButton_->setEnabled(!more);
    if (!more) return;
    // bought < limit, so bought + 1 stays in range.
    const TradeConfig* row = game::tradeRow(bought + 1);
    hasPrice_ = row != nullptr;
    if (!row) return;
    price_ = game::priceOf(row->coinCost);
    priceLabel_->setStringValue(game::priceText(row->coinCost));
}

void DianJinShou::bindHandlers(bool on) {
    struct Binding {
        engine::Widget* widget;
        engine::TouchHandler handler;
    };
    // One table serves both directions, so each handler that is attached on entering is also taken
    // off on leaving.
    const Binding bindings[] = {
        {getRoot(), engine::handler(&DianJinShou::onBackground)},
        {result_, engine::handler(&DianJinShou::onCollect)},
        {vipButton_, engine::handler(&DianJinShou::onVip)},
        {ok_, engine::handler(&DianJinShou::onExchange)},
    };
    for (const Binding& b : bindings)
        b.widget->addTouchEventListener(on ? this : nullptr, on ? b.handler : nullptr);
    net::GameClient* client = net::GameClient::getInstance();
    if (on)
        client->addEventListener(tradeEvent(), this, engine::handler(&DianJinShou::onServerBack));
    else
        client->removeEventListener(tradeEvent(), this);
}

void DianJinShou::onEnter() {
    bindHandlers(true);
    // Starts almost invisible, grows past full size, dips below it and settles at 1.0 after 0.42
    // s.
    panel_->setScale(0.01f);
    panel_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                               engine::ScaleTo::create(0.12f, 0.97f),
                                               engine::ScaleTo::create(0.1f, 1.0f)));
}

void DianJinShou::onExchange(engine::EngineObject* sender, engine::TouchEventType kind) {
    // The feedback runs before waiting_ is tested, so the button still reacts during a request but
    // sends no second one.
    if (!controls::pressFeedback(sender, kind) || waiting_) return;
    if (!hasPrice_) {
        controls::toast(text("DataError"));
        return;
    }
    // A check on this side that spares a request the player cannot pay for; nothing is deducted
    // until the reply.
    if (!game::Game::getInstance()->checkMoney(price_.type, price_.amount)) {
        controls::toast(text("Cash_Not_Enouth"));
        return;
    }
    // Set before the request goes out, since onServerBack drops a reply that finds it false.
    waiting_ = true;
    WindowManager::getInstance()->open(WindowId::JiaZai, false);
    net::GameClient::getInstance()->sendTrade(
        proto::TradeTypeCode(proto::TradeTypeCode::COIN).value(), 0);
}

void DianJinShou::onServerBack(engine::EngineObject* message) {
    const auto* reply = dynamic_cast<const proto::OnTrade*>(message);
    // Trade replies reach every listener of the event, so one that this window did not ask for is
    // passed over.
    if (!reply || !waiting_) return;
    waiting_ = false;
    WindowManager::getInstance()->close(WindowId::JiaZai);
    // Above 0 is a refusal, below 0 ends the wait silently, and 0 is a completed trade.
    if (reply->result > 0) {
        if (const char* key = refusalKey(TradeError(reply->result))) controls::toast(text(key));
        return;
    }
    if (reply->result < 0) return;
    // Takes the amount and currency from the reply, not from price_, so the balance follows what
    // the server charged.
    game::Game::getInstance()->subMoney(static_cast<MoneyType>(reply->costType),
                                        nonNegative(reply->cost));
    game::role::RoleManager::getInstance()->buyCoin(1, reply->crit > 1);
    // Held here and not yet added to the balance; the flight or onExit does that later.
    pending_ = reply->gain > 0 ? reply->gain : 0;
    showResult(reply->crit);
}

void DianJinShou::showResult(int crit) {
    result_->setVisible(true);
    result_->setTouchEnabled(true);
    // onCollect fades the layer out, so its opacity has to be restored for the next result.
    result_->setOpacity(255);
    result_->setBackgroundColorOpacity(kResultLayerOpacity);
    std::string line = text("Change_OK");
    // A crit of 3 adds the hit text and " x3" in its own colour; 1 or less leaves the plain line.
    if (crit > 1) {
        resultText_->setColor(kCritColour);
        line += text("prop_hit") + " x" + std::to_string(crit);
    } else {
        resultText_->setColor(kPlainColour);
    }
    resultText_->setText(line);
    resultAmount_->setStringValue(std::to_string(pending_));
}

void DianJinShou::onCollect(engine::EngineObject*, engine::TouchEventType kind) {
    // A running flight or an empty amount blocks the touch, so one gain cannot start two flights.
    if (kind != engine::TouchEventType::Ended || flight_ || pending_ < 1) return;
    controls::FlyIcons* fly = controls::FlyIcons::create();
    if (!fly) return;
    // Held before it joins the tree, so that onExit and the destructor can reach a flight that is
    // still under way.
    flight_.reset(fly);
    getRoot()->addChild(fly, kFlightZOrder);
    // Must read pending_ before it is set to 0 below; clearing it afterwards keeps onExit from
    // paying the same coins again.
    fly->setData(controls::FlyKind::Coin, pending_, getRoot(), board_, coinIcon_);
    fly->bind(this, engine::handler(&DianJinShou::onShowMoneyEnd));
    // The flight credits the coins now.
    pending_ = 0;
    result_->runAction(engine::FadeOut::create(0.2f));
    result_->setBackgroundColorOpacity(0);
    fly->startFly();
}

// Frees flight_ for the next round and reads the VIP data again, so the count and price match the
// purchase just made.
void DianJinShou::onShowMoneyEnd() {
    flight_.reset();
    result_->setVisible(false);
    result_->setTouchEnabled(false);
    updatePanView();
}

void DianJinShou::onVip(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    WindowManager* windows = WindowManager::getInstance();
    windows->open(WindowId::VIP);
    windows->close(WindowId::DianJinShou);
}

void DianJinShou::onBackground(engine::EngineObject*, engine::TouchEventType kind) {
    // closing_ lets only the first touch start the closing animation; close follows once the panel
    // has shrunk.
    if (kind != engine::TouchEventType::Ended || closing_) return;
    closing_ = true;
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0.0f),
        engine::CallFunc::create(this, engine::handler(&DianJinShou::close))));
}

void DianJinShou::onExit() {
    // Coins the server sold are the player's, whether they flew or not.
    if (flight_) {
        // The local copy keeps the flight alive while it is reset, and flight_ is already empty by
        // then.
        const engine::Retained<controls::FlyIcons> flight = flight_;
        flight_.reset();
        flight->reset();
    }
    // Still positive only when a result was shown but not collected; a started flight has set it
    // to 0.
    if (pending_ > 0) game::Game::getInstance()->addMoney(MoneyType::Coin, nonNegative(pending_));
    pending_ = 0;
    waiting_ = false;
    // Also drops a pending call to close if the window leaves before the panel has shrunk.
    panel_->stopAllActions();
    result_->stopAllActions();
    bindHandlers(false);
    BaseWindow::onExit();
}

}  // namespace ui::window
