/*
 * Turns the shop table into touchable articles, carries a purchase from the touch to the credit
 * and runs the VIP bar afterwards. init binds the widgets and builds the items once; post resets
 * the state, onEnter attaches the listeners and slides the panels in, and onExit undoes what is
 * still running. buying_ links the steps: onTouchBuy sets it and refuses further touches until it
 * is 0 again. Packs go through showAlert to onOk or onCancel, the other kinds through the mask and
 * the delayed chargeCallBack. A finished recharge starts the bar, which steps itself until it is
 * done or checkBarAction cuts it short.
 */
#include "ui/window/shop.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/root/price.h"
#include "net/game_client.h"
#include "ui/controls/feedback.h"
#include "ui/controls/fly_icons.h"
#include "ui/controls/resource_looks.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/succeed_alert.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/lexical_cast.h"
#include "utils/string_helpers.h"

namespace ui::window {

namespace {

using engine::TextureType;
using game::role::RoleManager;

constexpr engine::Color3 kWhite{255, 255, 255};
constexpr engine::Color3 kGrey{166, 166, 166};
constexpr engine::Color3 kCoinColour{183, 200, 183};
constexpr engine::Color3 kCashColour{251, 218, 138};
constexpr const char* kCoinIcon = "ui/common/aa_0001.png";
constexpr const char* kCashIcon = "ui/common/aa_0002.png";
constexpr const char* kEnergyIcon = "ui/common/icon_food.png";
constexpr const char* kMoneyIcon = "ui/Shop/icon_rmb.png";
constexpr int kRealMoney = 4;

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}
// A text key's text with ";" as line breaks and "_" as `value`.
std::string described(const std::string& key, int value) {
    std::string out = text(key);
    StringReplace(out, ";", "\n");
    StringReplace(out, "_", std::to_string(value));
    return out;
}
// The event table stores this function's address, so the singleton is looked up when the table is
// used and not when it is built.
engine::NotificationCenter* roleEvents() { return RoleManager::getInstance(); }
game::guide::GuideManager* guide() { return game::guide::GuideManager::getInstance(); }
// Sets x alone: the left widget's x plus its content width, so one at 100 that is 40 wide gives
// 140. The left widget must already have its final text or picture and its final place, which is
// why chains are laid out from left to right.
void placeAfter(engine::Widget* widget, const engine::Widget* before) {
    widget->setPositionX(before->getPositionX() + before->getContentSize().width);
}
// Earlier actions are stopped first, or two sequences would drive the same scale. The widget grows
// from 0.01 past its size to 1.05, dips to 0.97 and settles at 1.0, in 0.42 s altogether.
void popIn(engine::Widget* widget) {
    widget->stopAllActions();
    widget->setScale(0.01f);
    widget->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                               engine::ScaleTo::create(0.12f, 0.97f),
                                               engine::ScaleTo::create(0.1f, 1.0f)));
}

}  // namespace

Shop* Shop::create() { return Private::createWindow<Shop>(); }

// onEnter and onExit both pass this one table, so what is listened to is also what is released.
// The rows are static because the span only points at them and would dangle over a local array.
std::span<const Private::Listening> Shop::events() {
    static const Private::Listening rows[] = {
        {&roleEvents, RoleManager::VIP_UPDATE, engine::handler(&Shop::onVipUpdate)},
    };
    return rows;
}

bool Shop::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    template_ = bind.need<engine::Widget>("img_item");
    // buildItems uses these parts in every clone without a null test, so a missing one has to fail
    // init here. Only their presence is tested: in the layout each must keep the type that
    // buildItems casts it to.
    for (const char* part :
         {"font_title", "font_desc", "img_sign", "img_icon", "atls_costNum", "img_costIcon"})
        bind.need<engine::Widget>(part, template_);
    mask_ = bind.need<engine::Layout>("panel_mask");
    alert_ = bind.need<engine::Layout>("panel_alert");
    plate_ = bind.need<engine::ImageView>("img_bg", alert_);
    ok_ = bind.need<engine::Button>("btn_ok", plate_);
    cancel_ = bind.need<engine::Button>("btn_cancel", plate_);
    costText_ = bind.need<engine::Text>("txt_cost", plate_);
    buyText_ = bind.need<engine::Text>("txt_buy", plate_);
    costIcon_ = bind.need<engine::ImageView>("img_cost", plate_);
    buyIcon_ = bind.need<engine::ImageView>("img_buy", plate_);
    text3_ = bind.need<engine::Widget>("txt3", plate_);
    progress_ = bind.need<engine::Widget>("img_progressBg");
    if (!bind.ok() || !vip_.bind(bind, progress_)) return false;
    // The shop panel is the root's own "img_bg", not the plate's namesake.
    panel_ = dynamic_cast<engine::Widget*>(getRoot()->getChildByName("img_bg"));
    scroll_ =
        panel_ ? dynamic_cast<engine::ScrollView*>(engine::seekByNameQuietly(panel_, "scroll_item"))
               : nullptr;
    // Without panel_ the search above is not made and scroll_ is null too, so this one test covers
    // both.
    if (!scroll_) {
        bind.need<engine::ScrollView>("img_bg/scroll_item");
        return false;
    }
    template_->setVisible(false);
    buildItems();
    return true;
}

// items_ and itemIds_ are parallel: one index names the same article in both, and articleOf and
// updateMonthCard depend on it. A failed clone is skipped before either push, so it leaves neither
// a shift between the lists nor a gap in the row.
void Shop::buildItems() {
    const auto& rows = utils::ConfigManager::getInstance()->getShopItemList();
    for (const ShopItemConfig* row : rows) {
        auto* item = dynamic_cast<engine::Widget*>(template_->clone());
        if (!item) continue;
        std::string title = text(row->title);
        StringReplace(title, "_", std::to_string(row->amount));
        static_cast<engine::Text*>(engine::seekByNameQuietly(item, "font_title"))->setText(title);
        static_cast<engine::Text*>(engine::seekByNameQuietly(item, "font_desc"))
            ->setText(described(row->describe, row->bonus));
        engine::seekByNameQuietly(item, "img_sign")->setVisible(row->hot);
        static_cast<engine::ImageView*>(engine::seekByNameQuietly(item, "img_icon"))
            ->loadTexture(row->icon);
        auto* cost =
            static_cast<engine::AtlasText*>(engine::seekByNameQuietly(item, "atls_costNum"));
        cost->setStringValue(utils::lexical_string_cast(row->price.value));
        auto* costIcon =
            static_cast<engine::ImageView*>(engine::seekByNameQuietly(item, "img_costIcon"));
        switch (static_cast<MoneyType>(row->price.type)) {
            case MoneyType::Coin:
                costIcon->loadTexture(kCoinIcon, TextureType::Frame);
                cost->setColor(kCoinColour);
                break;
            case MoneyType::Cash:
                costIcon->loadTexture(kCashIcon, TextureType::Frame);
                cost->setColor(kCashColour);
                break;
            default:
                // This price type has no case of its own above, so it is compared as a plain
                // number. A type that matches nothing keeps the icon and colour of the template.
                if (row->price.type == kRealMoney) {
                    costIcon->loadTexture(kMoneyIcon);
                    cost->setColor(kWhite);
                }
                break;
        }
        // The count of items so far is the new item's place, and x is the middle of its cell: the
        // first lands at 124, the second at 248 + 124 = 372.
        const auto index = static_cast<float>(items_.size());
        item->setPosition({index * kItemWidth + kItemWidth / 2, kItemY});
        // The template was hidden before it was cloned, so the copy has to be shown explicitly.
        item->setVisible(true);
        item->setTouchEnabled(true);
        scroll_->addChild(item);
        items_.push_back(item);
        itemIds_.push_back(row->id);
    }
    // The width follows the items really built, not the rows of the table: five items give 1240.
    scroll_->setInnerContainerSize(
        {static_cast<float>(items_.size()) * kItemWidth, scroll_->getSize().height});
}

// Compares pointers, so a sender that was no widget arrives as null, matches nothing and yields
// null.
const ShopItemConfig* Shop::articleOf(const engine::Widget* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item)
            return utils::ConfigManager::getInstance()->getShopItemConfig(itemIds_[i]);
    return nullptr;
}

// Null when nothing is being bought. The id can also lack a row, so callers test the result in
// either case.
const ShopItemConfig* Shop::buyingArticle() const {
    return buying_ ? utils::ConfigManager::getInstance()->getShopItemConfig(buying_) : nullptr;
}

// Runs on post, after a month card is bought and on each VIP update. Without VIP data the item
// stays as it is, and only the first month card in the list is refreshed, as the loop returns
// there.
void Shop::updateMonthCard() {
    const RoleManager::VipData* data = RoleManager::getInstance()->getVipDataPtr();
    if (!data || !data->vip) return;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const ShopItemConfig* row =
            utils::ConfigManager::getInstance()->getShopItemConfig(itemIds_[i]);
        if (!row || row->kind != kMonthCard) continue;
        engine::Widget* item = items_[i];
        auto* desc = static_cast<engine::Text*>(engine::seekByNameQuietly(item, "font_desc"));
        if (data->monthCardDays > 0)
            desc->setText(described("ShopMonthCard", data->monthCardDays));
        else
            desc->setText(described(row->describe,
                                    utils::ConfigManager::getInstance()->getInteger("MonthlyDay")));
        // The card can be bought again shortly before it runs out: with 3 days left, or none, it
        // is touchable and white, with 4 it is grey and ignores touches.
        const bool touchable = data->monthCardDays <= kMonthCardTouchableDays;
        item->setTouchEnabled(touchable);
        item->setColor(touchable ? kWhite : kGrey);
        return;
    }
}

bool Shop::post() {
    buying_ = 0;
    showAlert(false);
    mask_->setVisible(false);
    mask_->setTouchEnabled(false);
    vip_.drawPlayer();
    updateMonthCard();
    return true;
}

void Shop::onEnter() {
    Private::listen(this, events());
    getRoot()->setTouchEnabled(true);
    getRoot()->addTouchEventListener(this, engine::handler(&Shop::onRootTouch));
    ok_->addTouchEventListener(this, engine::handler(&Shop::onOk));
    cancel_->addTouchEventListener(this, engine::handler(&Shop::onCancel));
    for (engine::Widget* item : items_)
        item->addTouchEventListener(this, engine::handler(&Shop::onTouchBuy));
    // The closing slide leaves this flag set. Unless it is cleared here, a window shown again
    // would ignore the touch that closes it.
    closing_ = false;
    panel_->stopAllActions();
    progress_->stopAllActions();
    // Both panels are put outside first, so the slide in starts from the same place wherever an
    // interrupted slide left them.
    panel_->setPosition(kPanelOut);
    progress_->setPosition(kProgressOut);
    panel_->runAction(engine::MoveTo::create(kSlideSeconds, kPanelIn));
    progress_->runAction(engine::MoveTo::create(kSlideSeconds, kProgressIn));
}

void Shop::onExit() {
    Private::stopListening(this, events());
    getRoot()->addTouchEventListener(nullptr, nullptr);
    ok_->addTouchEventListener(nullptr, nullptr);
    cancel_->addTouchEventListener(nullptr, nullptr);
    for (engine::Widget* item : items_) item->addTouchEventListener(nullptr, nullptr);
    // A recharge still behind the mask was neither sent nor credited: it is dropped.
    stopCharge();
    buying_ = 0;
    barRunning_ = false;
    barSteps_ = barCounter_ = barLevel_ = 0;
    // Each bar step ends in a call back into this window, so the chain must be cut when the window
    // leaves.
    vip_.bar()->stopAllActions();
    BaseWindow::onExit();
}

// chargePending_ is true only between the scheduling and the callback, so after a settled recharge
// this does nothing. The mask is lifted here because the callback that would have done it no
// longer runs.
void Shop::stopCharge() {
    if (!chargePending_) return;
    chargePending_ = false;
    engine::Director::instance()->getScheduler()->unschedule(
        this, engine::handler(&Shop::chargeCallBack));
    mask_->setVisible(false);
    mask_->setTouchEnabled(false);
}

void Shop::onRootTouch(engine::EngineObject*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    checkBarAction();
    if (closing_) return;
    // Set before the slide starts, so a second touch on the root neither restarts it nor closes
    // the window twice.
    closing_ = true;
    panel_->stopAllActions();
    progress_->stopAllActions();
    // The window is closed by the last action of the panel's sequence, so it stays open until the
    // slide out has ended.
    panel_->runAction(
        engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, kPanelOut),
                                 engine::CallFunc::create(this, engine::handler(&Shop::onClosed))));
    progress_->runAction(engine::MoveTo::create(kSlideSeconds, kProgressOut));
}

void Shop::onClosed() {
    guide()->onWindowBtn(getTag(), kGuideClose);
    ui::WindowManager::getInstance()->close(WINDOW_ID);
}

void Shop::onTouchBuy(engine::EngineObject* sender, engine::TouchEventType type) {
    // Tested before the press feedback: while a purchase is open, the other articles do not react
    // at all.
    if (buying_) return;
    if (!controls::pressFeedback(sender, type, kPressSound)) return;
    checkBarAction();
    const ShopItemConfig* row = articleOf(dynamic_cast<engine::Widget*>(sender));
    if (!row) return;
    // Set before the money test because showAlert and chargeCallBack find their article through
    // it. The refusal below has to reset it, or no article could be touched again.
    buying_ = row->id;
    if (row->kind == kEnergyPack || row->kind == kCoinPack) {
        const game::Price price = game::priceOf(row->price);
        if (!game::Game::getInstance()->checkMoney(price.type, price.amount)) {
            buying_ = 0;
            // The message depends on the currency of the price; one that is neither cash nor coins
            // has no key and gets a blank toast.
            const char* key = price.type == MoneyType::Cash   ? "Cash_Not_Enouth"
                              : price.type == MoneyType::Coin ? "Coin_Not_Enouth"
                                                              : nullptr;
            controls::toast(key ? text(key) : " ");
            return;
        }
        guide()->onWindowBtn(getTag(), kGuideItem);
        showAlert(true);
        guide()->onWindowOpen(this);
        return;
    }
    mask_->setVisible(true);
    mask_->setTouchEnabled(true);
    // Marks the scheduled call as outstanding, so that stopCharge knows there is something to
    // cancel. Every kind that is not a pack comes this way, and chargeCallBack sorts out those it
    // does not settle.
    chargePending_ = true;
    engine::Director::instance()->getScheduler()->scheduleOnce(
        this, engine::handler(&Shop::chargeCallBack), kChargeDelay);
}

// Hiding needs no article and stops after the switches. Showing reads buyingArticle, so buying_
// must be set before the call.
void Shop::showAlert(bool show) {
    alert_->setVisible(show);
    alert_->setTouchEnabled(show);
    ok_->setTouchEnabled(show);
    cancel_->setTouchEnabled(show);
    if (!show) return;
    const ShopItemConfig* row = buyingArticle();
    if (!row) return;
    plate_->stopAllActions();
    // onOk fades the plate out and makes the background transparent. Both are restored here, or
    // the next confirmation would open invisible.
    plate_->setOpacity(255);
    alert_->setBackgroundColorOpacity(220);
    buyText_->setText(std::to_string(row->amount));
    if (row->kind == kEnergyPack) {
        buyText_->setColor(kWhite);
        buyIcon_->loadTexture(kEnergyIcon, TextureType::Frame);
    } else if (row->kind == kCoinPack) {
        buyText_->setColor(kCoinColour);
        buyIcon_->loadTexture(kCoinIcon, TextureType::Frame);
    }
    // The text is set before this, as its width places the icon, and the icon then places text3_.
    // A number at x 100 that is 60 wide puts the icon at 160, and an icon 40 wide puts text3_ at
    // 200.
    placeAfter(buyIcon_, buyText_);
    placeAfter(text3_, buyIcon_);
    costText_->setText(utils::lexical_string_cast(row->price.value));
    if (row->price.type == static_cast<int>(MoneyType::Cash)) {
        costIcon_->loadTexture(kCashIcon, TextureType::Frame);
        costText_->setColor(kCashColour);
    } else if (row->price.type == static_cast<int>(MoneyType::Coin)) {
        costIcon_->loadTexture(kCoinIcon, TextureType::Frame);
        costText_->setColor(kCoinColour);
    }
    placeAfter(costIcon_, costText_);
    popIn(plate_);
}

void Shop::onOk(engine::EngineObject* sender, engine::TouchEventType type) {
    if (!controls::pressFeedback(sender, type, kPressSound)) return;
    checkBarAction();
    if (const ShopItemConfig* row = buyingArticle()) {
        const game::Price price = game::priceOf(row->price);
        game::Game* game = game::Game::getInstance();
        // The balance may have changed since the touch that opened the panel, so the payment rests
        // on this second test.
        if (!game->checkMoney(price.type, price.amount)) {
            controls::toast(text("Cash_Not_Enouth"));
        } else {
            // Only the backdrop disappears now. The panel itself stays up, unseen, until onFlyEnd
            // hides it, since the icons start from its plate.
            alert_->setBackgroundColorOpacity(0);
            net::GameClient::getInstance()->sendBuyThingsByShopID(row->id);
            game->subMoney(price.type, price.amount);
            if (controls::FlyIcons* fly = controls::FlyIcons::create()) {
                getRoot()->addChild(fly, kFlyZOrder);
                fly->bind(this, engine::handler(&Shop::onFlyEnd));
                fly->setData(
                    row->kind == kEnergyPack ? controls::FlyKind::Energy : controls::FlyKind::Coin,
                    row->amount, getRoot(), plate_, buyIcon_);
                fly->startFly();
            }
            plate_->runAction(engine::FadeOut::create(0.2f));
        }
    }
    guide()->onWindowBtn(getTag(), kGuideOk);
    guide()->onWindowOpen(this);
    // From here a further press on OK finds no article, so the same confirmation cannot send or
    // pay twice.
    buying_ = 0;
}

void Shop::onFlyEnd() { showAlert(false); }

void Shop::onCancel(engine::EngineObject* sender, engine::TouchEventType type) {
    if (!controls::pressFeedback(sender, type, kPressSound)) return;
    checkBarAction();
    guide()->onWindowBtn(getTag(), kGuideCancel);
    // Frees the articles for the next touch; nothing has been sent or paid at this point.
    buying_ = 0;
    showAlert(false);
    guide()->onWindowOpen(this);
}

void Shop::chargeCallBack(float) {
    chargePending_ = false;
    mask_->setVisible(false);
    mask_->setTouchEnabled(false);
    // The row is fetched before buying_ is cleared, because buyingArticle reads that field.
    const ShopItemConfig* row = buyingArticle();
    buying_ = 0;
    if (!row || (row->kind != kRecharge && row->kind != kMonthCard)) return;
    RoleManager* role = RoleManager::getInstance();
    const RoleManager::VipData* data = role->getVipDataPtr();
    if (!data || !data->vip) {
        controls::toast(text("DataError"));
        return;
    }
    // Level and percent are copied before onCharge changes the role's data; the bar needs them as
    // its starting point.
    const int oldLevel = data->vip->level;
    const int oldPercent =
        std::clamp(Private::VipProgressPanel::percentOf(*data->vip, data->chargeTotal), 0, 100);
    net::GameClient::getInstance()->sendBuyThingsByShopID(row->id);
    // Only the amount counts towards the VIP level; the bonus goes into the cash below and not
    // into this call.
    role->onCharge(row->amount);
    // The sum is made in 64 bits, so it cannot overflow before it is limited: 2,000,000,000 with a
    // bonus of 500,000,000 becomes 2,147,483,647. A negative sum becomes 0 and is not credited.
    const int64_t cash = std::clamp<int64_t>(int64_t{row->amount} + row->bonus, 0, INT32_MAX);
    if (cash > 0) game::Game::getInstance()->addMoney(MoneyType::Cash, static_cast<unsigned>(cash));
    if (row->kind == kMonthCard) {
        role->buyMonthCard();
        updateMonthCard();
    }
    open<SucceedAlert>(text("Charge_OK").c_str());

    data = role->getVipDataPtr();
    if (!data || !data->vip) return;
    const VipConfig& now = *data->vip;
    int64_t steps = 0;
    // One step is one percent. With no further level to reach, the bar just fills up: from 40 that
    // is 60 steps. Otherwise each level gained counts 100: from level 1 at 80 percent to level 3
    // at 25 percent makes 200 + 25 - 80 = 145.
    if (now.chargeNext < 1)
        steps = 100 - oldPercent;
    else
        steps = (int64_t{now.level} - oldLevel) * 100 +
                Private::scaledClamped(data->chargeTotal, 100, now.chargeNext) - oldPercent;
    // Never more than the table's levels can show.
    const auto levels =
        static_cast<int64_t>(utils::ConfigManager::getInstance()->getVipCfgList().size());
    // A negative count becomes 0, which makes startBarAction draw the final state at once. With
    // ten levels in the table the limit is 1100 steps.
    startBarAction(static_cast<int>(std::clamp<int64_t>(steps, 0, (levels + 1) * 100)), oldPercent,
                   oldLevel);
}

// A run still in progress is stopped first, or two chains would count down the same steps. The
// first step is taken at once, without the delay.
void Shop::startBarAction(int steps, int fromPercent, int fromLevel) {
    vip_.bar()->stopAllActions();
    barRunning_ = true;
    barSteps_ = steps;
    barCounter_ = fromPercent;
    barLevel_ = fromLevel;
    barActionUpdate();
}

// Moves the bar by one percent and schedules itself again until no steps are left; then drawPlayer
// replaces the animated values by the real ones. A run of 145 steps from 80 counts to 225: it
// passes 100 and 200, so the level rises by two and the bar ends at 25.
void Shop::barActionUpdate() {
    if (barSteps_ <= 0) {
        barRunning_ = false;
        barSteps_ = barCounter_ = barLevel_ = 0;
        vip_.drawPlayer();
        return;
    }
    --barSteps_;
    ++barCounter_;
    if (barCounter_ % 100 == 0) {
        const int top =
            static_cast<int>(utils::ConfigManager::getInstance()->getVipCfgList().size()) - 1;
        // The level stops at the table's last index. For an empty table top is -1, and the inner
        // max keeps the limit at 0.
        barLevel_ = std::min(barLevel_ + 1, std::max(top, 0));
    }
    const int percent = barCounter_ % 100;
    vip_.bar()->setPercent(percent);
    vip_.drawAnimated(barLevel_, percent);
    vip_.bar()->runAction(engine::Sequence::create(
        engine::DelayTime::create(kBarStep),
        engine::CallFunc::create(this, engine::handler(&Shop::barActionUpdate))));
}

// Skips to the end of the animation. The recharge was credited before the bar started, so only the
// display is cut short and drawPlayer shows the true state.
void Shop::checkBarAction() {
    if (!barRunning_) return;
    barRunning_ = false;
    barSteps_ = barCounter_ = barLevel_ = 0;
    vip_.bar()->stopAllActions();
    vip_.drawPlayer();
}

void Shop::onVipUpdate(engine::EngineObject*) { updateMonthCard(); }

}  // namespace ui::window
