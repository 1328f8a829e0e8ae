/*
 * Runs a shop grid paid for in PvP money. post builds one cell per good from a hidden template; a
 * short touch on a cell asks for a purchase and a long one shows the good's description. Purchases
 * and refreshes both wait for the answer to an alert, and a refresh brings its new goods through
 * the SHOP_UPDATE event, which rebuilds the grid. items_ and itemTools_ run in parallel, and
 * touched_ is an index into them, so the three are reset together.
 */
#include "ui/window/pvp/pvp_shang_cheng.h"

#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/root/game.h"
#include "game/shop/shop_manager.h"
#include "net/protocol/codes.h"
#include "ui/controls/feedback.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/alert.h"
#include "ui/window/listening.h"
#include "ui/window/succeed_alert.h"
#include "ui/window_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/lexical_cast.h"
#include "utils/string_helpers.h"

namespace ui::window::pvp {

namespace {

using game::shop::ShopManager;
using net::protocol::game::BagTypeCode;

constexpr int kShop = ShopManager::PVP_SHOP;

ShopManager* shops() { return ShopManager::getInstance(); }
std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

engine::NotificationCenter* gameEvents() { return game::Game::getInstance()->eventCentre(); }

// A good's price in PvP money, as the cell writes it.
float priceOf(const ToolConfig* tool) { return tool->shopPrice.value; }
// Compared in double because float holds whole numbers exactly only up to 16777216. A balance of
// 16777217 would be rounded there, while double represents each unsigned value exactly.
bool affordable(float amount, unsigned money) {
    return static_cast<double>(amount) <= static_cast<double>(money);
}

// The icon scale of the item kinds that draw larger than a cell.
float iconScale(BagTypeCode type) {
    if (type == BagTypeCode::GENERAL) return 0.8f;
    if (type == BagTypeCode::PVP_BORDER) return 0.33f;
    return 1.0f;
}

// Gives null when the item has no such text. Callers use the result unchecked, relying on init
// having required the widget in the template that the cells are cloned from.
engine::AtlasText* costOf(engine::Widget* item) {
    return dynamic_cast<engine::AtlasText*>(engine::seekByNameQuietly(item, "cost"));
}

}  // namespace

PVPShangCheng* PVPShangCheng::create() { return Private::createWindow<PVPShangCheng>(); }

// One table serves both onEnter and onExit, so what is listened to and what is dropped stay the
// same. A new event needs only a row here.
std::span<const Private::Listening> PVPShangCheng::events() {
    static const Private::Listening rows[] = {
        {&gameEvents, game::Game::SHOP_UPDATE, engine::handler(&PVPShangCheng::onShopUpdate)},
    };
    return rows;
}

// The three template lookups whose results are dropped check that the parts exist, since later
// code uses them on the clones without testing for null.
bool PVPShangCheng::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    template_ = bind.need<engine::Widget>("item_temp");
    bind.need<engine::AtlasText>("cost", template_);
    bind.need<engine::Widget>("icon", template_);
    bind.need<engine::Widget>("img_sell", template_);
    panel_ = bind.need<engine::ImageView>("bg");
    information_ = bind.need<engine::Widget>("bg_tool", panel_);
    toolName_ = bind.need<engine::Text>("txt_name", information_);
    toolDescribe_ = bind.need<engine::Text>("txt_des", information_);
    closeButton_ = bind.need<engine::Button>("btn_close", panel_);
    refreshButton_ = bind.need<engine::Button>("btn_refresh", panel_);
    refreshPrice_ = bind.need<engine::AtlasText>("txt", refreshButton_);
    grid_ = bind.need<engine::ScrollView>("scroll_view", panel_);
    if (!bind.ok()) return false;
    // The template itself is never shown; initItems makes each clone visible.
    template_->setVisible(false);
    information_->setVisible(false);
    return true;
}

// The limit comes last because setRefreshCost turns the button white and writes a price, which
// would cover the grey button and the "0" of showRefreshLimit.
bool PVPShangCheng::post() {
    setRefreshCost();
    initItems();
    if (!shops()->isLeftRefreshTimes(kShop)) showRefreshLimit();
    return true;
}

void PVPShangCheng::onEnter() {
    closeButton_->addTouchEventListener(this, engine::handler(&PVPShangCheng::onClose));
    refreshButton_->addTouchEventListener(this, engine::handler(&PVPShangCheng::onRefresh));
    Private::listen(this, events());
    panel_->stopAllActions();
    panel_->setScale(0);
    panel_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.05f),
                                               engine::ScaleTo::create(0.12f, 0.97f),
                                               engine::ScaleTo::create(0.1f, 1.0f)));
}

// Undoes onEnter and also ends what may be under way: the hold timer, the animations and the open
// description. The cells go too, so the next post starts from an empty grid.
void PVPShangCheng::onExit() {
    closeButton_->addTouchEventListener(nullptr, nullptr);
    refreshButton_->addTouchEventListener(nullptr, nullptr);
    Private::stopListening(this, events());
    stopHold();
    panel_->stopAllActions();
    information_->stopAllActions();
    information_->setVisible(false);
    removeItems();
    BaseWindow::onExit();
}

// Detaches the cells from this window before removing them. touched_ must be reset as well, or it
// would index into a list that is empty or holds other goods.
void PVPShangCheng::removeItems() {
    for (engine::Widget* item : items_) {
        item->addTouchEventListener(nullptr, nullptr);
        item->removeFromParentAndCleanup(true);
    }
    items_.clear();
    itemTools_.clear();
    touched_ = -1;
}

// Rebuilds the grid from the current shop data. Cells fill row by row: with three columns, index 4
// would fall in column 1 of row 1, both counted from 0. y decreases with the row, so later rows
// lie lower.
void PVPShangCheng::initItems() {
    removeItems();
    const unsigned money = game::Game::getInstance()->getPvpMoney();
    const ShopManager::ShopData* shop = shops()->getShopData(kShop);
    for (std::size_t i = 0; i < shop->goods.size(); ++i) {
        const ShopManager::GoodsData* goods = shop->goods[i];
        auto* item = dynamic_cast<engine::Widget*>(template_->clone());
        // A skipped good leaves the later cells one index behind the shop's list. goodOf compares
        // tool ids for this reason as well.
        if (!item) continue;
        const int column = static_cast<int>(i % kColumns);
        const int row = static_cast<int>(i / kColumns);
        item->setPosition({kFirstCell.x + column * kColumnStep, kFirstCell.y - row * kRowStep});
        item->setVisible(true);
        item->setTouchEnabled(true);
        grid_->addChild(item);

        engine::AtlasText* cost = costOf(item);
        const float price = priceOf(goods->tool);
        cost->setStringValue(utils::lexical_string_cast(price));
        cost->setColor(affordable(price, money) ? kAffordable : kUnaffordable);

        if (controls::ToolItemIcon* icon = controls::ToolItemIcon::create()) {
            icon->updateInfo(goods->tool, goods->tool->shopNum, false, false);
            icon->setScale(iconScale(goods->tool->type));
            engine::seekByNameQuietly(item, "icon")->addChild(icon);
        }
        item->addTouchEventListener(this, engine::handler(&PVPShangCheng::onItemTouch));
        item->setColor(goods->bought ? kGrey : kWhite);
        engine::seekByNameQuietly(item, "img_sell")->setVisible(goods->bought);
        items_.push_back(item);
        itemTools_.push_back(goods->tool->id);
    }
}

// A refresh is paid in cash, unlike the goods, so the colour is judged against getCash rather than
// the PvP money.
void PVPShangCheng::setRefreshCost() {
    const TradeConfig* row = shops()->getRefreshCost(kShop);
    // Without a trade row for the next refresh the price stays as it was.
    if (!row) return;
    const float price = row->refreshCost.value;
    refreshPrice_->setStringValue(utils::lexical_string_cast(price));
    refreshPrice_->setColor(affordable(price, game::Game::getInstance()->getCash())
                                ? kAffordable
                                : kRefreshUnaffordable);
    refreshButton_->setColor(kWhite);
}

void PVPShangCheng::showRefreshLimit() {
    refreshButton_->setColor(kGrey);
    refreshPrice_->setStringValue("0");
}

int PVPShangCheng::indexOf(const engine::Widget* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return static_cast<int>(i);
    return -1;
}

// Finds the shop entry behind a cell and confirms that it still holds the tool the cell was built
// for. An unknown cell, an index past the list or a different tool gives an empty Good, so callers
// must test its tool before using it.
PVPShangCheng::Good PVPShangCheng::goodOf(const engine::Widget* item) const {
    const int index = indexOf(item);
    if (index < 0) return {};
    const ShopManager::ShopData* shop = shops()->getShopData(kShop);
    const auto at = static_cast<std::size_t>(index);
    if (at >= shop->goods.size() || shop->goods[at]->tool->id != itemTools_[at]) return {};
    return {shop->goods[at]->tool, shop->goods[at]->bought};
}

// Began remembers the cell and starts the hold timer; Ended and Canceled both stop it. Whether
// Ended buys depends on the description: if a long press has opened it, the release only hides it.
void PVPShangCheng::onItemTouch(engine::EngineObject* sender, engine::TouchEventType type) {
    auto* item = dynamic_cast<engine::Widget*>(sender);
    if (!item) return;
    switch (type) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
            item->setColor(kGrey);
            touched_ = indexOf(item);
            engine::Director::instance()->getScheduler()->schedule(
                this, engine::handler(&PVPShangCheng::onHold), kHoldTick);
            break;
        case engine::TouchEventType::Moved: break;
        case engine::TouchEventType::Ended:
            stopHold();
            item->setColor(kWhite);
            if (information_->isVisible())
                information_->setVisible(false);
            else
                buy();
            break;
        case engine::TouchEventType::Canceled:
            stopHold();
            item->setColor(kWhite);
            information_->setVisible(false);
            break;
    }
}

void PVPShangCheng::stopHold() {
    engine::Director::instance()->getScheduler()->unschedule(
        this, engine::handler(&PVPShangCheng::onHold));
}

// Runs on each scheduler tick while a cell is pressed. Once the time is up it unschedules itself,
// so one press opens the description a single time.
void PVPShangCheng::onHold(float dt) {
    holdTime_ += dt;
    if (holdTime_ <= kHoldSeconds) return;
    holdTime_ = 0;
    stopHold();
    if (touched_ < 0) return;
    engine::Widget* item = items_[static_cast<std::size_t>(touched_)];
    if (const Good good = goodOf(item); good.tool) {
        showInformation(good.tool);
        information_->setPosition(grid_->getPosition() + item->getPosition());
    }
}

// Stops a growth still running and sets the small scale before showing the panel, so it does not
// flash at its previous size.
void PVPShangCheng::showInformation(const ToolConfig* tool) {
    toolName_->setText(text(tool->name));
    toolDescribe_->setText(game::bag::BagManager::getInstance()->getToolDescribe(tool));
    information_->stopAllActions();
    information_->setScale(0.1f);
    information_->setVisible(true);
    information_->runAction(engine::ScaleTo::create(0.1f, 1.0f));
}

// Only asks; the purchase itself is made in onBuyAnswer. It needs a remembered cell whose good
// still matches the shop, and a good already bought gets a message instead of the question.
void PVPShangCheng::buy() {
    if (touched_ < 0) return;
    engine::Widget* item = items_[static_cast<std::size_t>(touched_)];
    const Good good = goodOf(item);
    if (!good.tool) return;
    if (good.bought) {
        controls::toast(text("Sell_Out"));
        // The release has just turned the cell white, so a sold good is greyed again.
        item->setColor(kGrey);
        return;
    }
    // The id is kept rather than the config pointer or the cell, because the answer comes later
    // and the grid may have been rebuilt by then.
    chosenTool_ = good.tool->id;
    std::string notice = text("BuyItemNotice");
    // The underscore in the notice is the placeholder for the price and the currency's name.
    StringReplace(notice, "_", utils::lexical_string_cast(priceOf(good.tool)) + text("PVPCoin"));
    open<Alert>(notice.c_str(), Alert::kTwoButtons, this,
                engine::handler(&PVPShangCheng::onBuyAnswer));
}

// Buys by the id that buy stored. If a shop update rebuilt the grid while the alert was open,
// touched_ is -1: the purchase still goes ahead, but there is no cell to mark as sold.
void PVPShangCheng::onBuyAnswer(bool ok) {
    if (!ok) return;
    switch (shops()->buyGoods(kShop, chosenTool_)) {
        case ShopManager::DONE: {
            open<SucceedAlert>(text("PVP_Change_OK").c_str());
            if (touched_ >= 0) {
                engine::Widget* item = items_[static_cast<std::size_t>(touched_)];
                item->setColor(kGrey);
                engine::seekByNameQuietly(item, "img_sell")->setVisible(true);
            }
            const unsigned money = game::Game::getInstance()->getPvpMoney();
            const ShopManager::ShopData* shop = shops()->getShopData(kShop);
            // The balance has changed, so each price is coloured anew, including those of other
            // goods that may now be too dear. The loop stops at the shorter list, as cells and
            // goods can differ in number.
            for (std::size_t i = 0; i < items_.size() && i < shop->goods.size(); ++i)
                costOf(items_[i])->setColor(affordable(priceOf(shop->goods[i]->tool), money)
                                                ? kRecolourAffordable
                                                : kRecolourUnaffordable);
            break;
        }
        case ShopManager::MONEY_SHORT: controls::toast(text("Source_Not_Enouth")); break;
        default: controls::toast(text("DataError")); break;
    }
}

void PVPShangCheng::onRefresh(engine::EngineObject* sender, engine::TouchEventType type) {
    if (!controls::pressFeedback(sender, type, kPressSound)) return;
    if (shops()->isLeftRefreshTimes(kShop)) {
        open<Alert>(text("RefreshNotice").c_str(), Alert::kTwoButtons, this,
                    engine::handler(&PVPShangCheng::onRefreshAnswer));
    } else {
        controls::toast(text("Max_Refresh"));
        refreshButton_->setColor(kGrey);
    }
}

// On success the JiaZai window stays up until onShopUpdate closes it; the goods are not rebuilt
// here.
void PVPShangCheng::onRefreshAnswer(bool ok) {
    if (!ok) return;
    switch (shops()->refreshShop(kShop)) {
        case ShopManager::DONE:
            ui::WindowManager::getInstance()->open(WindowId::JiaZai, false);
            break;
        case ShopManager::MONEY_SHORT: controls::toast(text("Cash_Not_Enouth")); break;
        case ShopManager::NO_REFRESH_LEFT: controls::toast(text("Max_Refresh")); break;
        default: controls::toast(text("DataError")); break;
    }
    // Checked after each outcome, since this refresh may have been the last one left.
    if (!shops()->isLeftRefreshTimes(kShop)) showRefreshLimit();
}

// close waits for the end of the shrink, so the panel is still there to be animated.
void PVPShangCheng::onClose(engine::EngineObject* sender, engine::TouchEventType type) {
    if (!controls::pressFeedback(sender, type, kPressSound)) return;
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0.0f),
        engine::CallFunc::create(this, engine::handler(&PVPShangCheng::close))));
}

// Repeats the steps of post in the same order, for the same reason, and then closes the JiaZai
// window that onRefreshAnswer opened. Rebuilding the grid also forgets the touched cell.
void PVPShangCheng::onShopUpdate(engine::EngineObject*) {
    setRefreshCost();
    initItems();
    if (!shops()->isLeftRefreshTimes(kShop)) showRefreshLimit();
    ui::WindowManager::getInstance()->close(WindowId::JiaZai);
}

}  // namespace ui::window::pvp
