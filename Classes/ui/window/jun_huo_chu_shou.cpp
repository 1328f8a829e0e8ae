/*
 * Lets the player choose how many units of one bag item to sell and reports what remains to the
 * caller. post looks the item up and keeps its config, the amount buttons change chosen_ and
 * redraw through showAmount, and onConfirm sells, calls the callback and leaves. A null config_
 * marks an item that was not found: the amount buttons then do nothing and confirming just closes.
 * leaving_ covers the closing animation, so the sale cannot be started twice.
 */
#include "ui/window/jun_huo_chu_shou.h"

#include <string>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/bag_kinds.h"
#include "ui/window/succeed_alert.h"
#include "utils/config/economy_tables.h"

namespace ui::window {
namespace {

using game::bag::BagManager;

BagManager* bag() { return BagManager::getInstance(); }

bool ended(engine::TouchEventType kind) { return kind == engine::TouchEventType::Ended; }

}  // namespace

bool JunHuoChuShou::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("bg");
    auto* close = bind.need<engine::Button>("btn_close", panel_);
    auto* confirm = bind.need<engine::Button>("btn_confirm", panel_);
    engine::Widget* numbers = bind.need<engine::Widget>("num_bg", panel_);
    auto* add = bind.need<engine::Button>("num_add", numbers);
    auto* sub = bind.need<engine::Button>("num_sub", numbers);
    auto* max = bind.need<engine::Button>("btn_max", numbers);
    amount_ = bind.need<engine::Text>("text_sell_num", numbers);
    engine::Widget* info = bind.need<engine::Widget>("info", panel_);
    name_ = bind.need<engine::Text>("obj_name", info);
    held_ = bind.need<engine::Text>("obj_number", info);
    price_ =
        bind.need<engine::BitmapText>("fnt_price_0", bind.need<engine::Widget>("price", panel_));
    gain_ =
        bind.need<engine::BitmapText>("fnt_price_0_0", bind.need<engine::Widget>("get", panel_));
    // Checked before any of the widgets is used, so a layout that lacks one fails here and no
    // handler is attached.
    if (!bind.ok()) return false;
    icon_ = controls::ToolItemIcon::create();
    if (!icon_) return false;
    info->addChild(icon_);
    close->addTouchEventListener(this, engine::handler(&JunHuoChuShou::onClose));
    confirm->addTouchEventListener(this, engine::handler(&JunHuoChuShou::onConfirm));
    add->addTouchEventListener(this, engine::handler(&JunHuoChuShou::onAdd));
    sub->addTouchEventListener(this, engine::handler(&JunHuoChuShou::onSub));
    max->addTouchEventListener(this, engine::handler(&JunHuoChuShou::onMax));
    return true;
}

bool JunHuoChuShou::post(int kind, int id, int max, engine::EngineObject* target,
                         engine::IntHandler callback) {
    kind_ = kind;
    id_ = id;
    max_ = max;
    // The state is reset before the lookup, so a failed one cannot leave the previous item's
    // config or amount to be sold.
    chosen_ = 0;
    config_ = nullptr;
    leaving_ = false;
    callback_.set(target, callback);
    ToolConfig* config = nullptr;
    if (kind == bag_kinds::kComponent) {
        if (const BagManager::BagItemComp* component = bag()->getBagCompItem(id))
            config = component->config;
    } else if (const BagManager::BagItem* item = bag()->getBagItem(id, kind)) {
        config = item->config;
    }
    // Not finding the item is no failure: the window stays usable for closing, with chosen_ at 0.
    if (!config) return true;
    config_ = config;
    chosen_ = 1;
    name_->setText(assert::LangHelper::getInstance()->getString(config->name.c_str()));
    held_->setText(std::to_string(unitsHeld()));
    icon_->reset();
    icon_->updateInfo(config, 0, true, false);
    price_->setText(std::to_string(config->sellPrice));
    showAmount();
    return true;
}

// Asks the bag afresh on each call, so it can be used on both sides of a sale. A component counts
// as one unit, and an entry that is no longer there as 0.
int JunHuoChuShou::unitsHeld() const {
    if (kind_ == bag_kinds::kComponent) return bag()->getBagCompItem(id_) ? 1 : 0;
    const BagManager::BagItem* item = bag()->getBagItem(id_, kind_);
    return item ? item->count : 0;
}

void JunHuoChuShou::showAmount() {
    amount_->setText(std::to_string(chosen_) + " / " + std::to_string(max_));
    // Three units at a price of 250 show 750. The cast makes the product a long long, so 100000
    // units at 50000 give 5000000000 instead of overflowing a 32-bit int.
    gain_->setText(
        std::to_string(static_cast<long long>(chosen_) * (config_ ? config_->sellPrice : 0)));
}

void JunHuoChuShou::onEnter() {
    panel_->stopAllActions();
    panel_->setScale(0.01f);
    // The panel takes no touches until the three scale steps, 0.42 s in all, are over and
    // onEntered turns them on again.
    panel_->setTouchEnabled(false);
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.12f, 0.9f),
        engine::ScaleTo::create(0.1f, 1.0f),
        engine::CallFunc::create(this, engine::handler(&JunHuoChuShou::onEntered))));
    BaseWindow::onEnter();
}

void JunHuoChuShou::onEntered() { panel_->setTouchEnabled(true); }

void JunHuoChuShou::onExit() {
    panel_->stopAllActions();
    // Drops the caller's target with the window, so a later call cannot reach it.
    callback_.clear();
    config_ = nullptr;
    BaseWindow::onExit();
}

void JunHuoChuShou::onAdd(engine::EngineObject*, engine::TouchEventType kind) {
    if (!ended(kind) || !config_ || chosen_ >= max_) return;
    ++chosen_;
    showAmount();
}

void JunHuoChuShou::onSub(engine::EngineObject*, engine::TouchEventType kind) {
    // Stops at 1, so this button cannot bring the amount down to an empty sale.
    if (!ended(kind) || !config_ || chosen_ <= 1) return;
    --chosen_;
    showAmount();
}

// Acts on every touch event, so already when touched down.
void JunHuoChuShou::onMax(engine::EngineObject*, engine::TouchEventType) {
    if (!config_) return;
    // A plain assignment, so the several events of one touch all lead to the same amount.
    chosen_ = max_;
    showAmount();
}

void JunHuoChuShou::onConfirm(engine::EngineObject*, engine::TouchEventType kind) {
    if (!ended(kind) || leaving_) return;
    if (config_) {
        // What the stack has left is what the manager's count says after
        // the sale: a refused sale leaves the stack as it was.
        const int before = unitsHeld();
        bag()->sellItem(kind_, id_, chosen_);
        // With 10 held, max_ 10 and 3 chosen, the count falls to 7, sold is 3 and the callback
        // gets 7. A refused sale gives sold 0: the callback gets 10 and no success message opens.
        const int sold = before - unitsHeld();
        callback_.call(max_ - sold);
        if (sold > 0) {
            const std::string done = assert::LangHelper::getInstance()->getString("Sell_Succeed");
            open<SucceedAlert>(done.c_str());
        }
    }
    leave();
}

void JunHuoChuShou::onClose(engine::EngineObject*, engine::TouchEventType kind) {
    if (ended(kind)) leave();
}

void JunHuoChuShou::leave() {
    if (leaving_) return;
    leaving_ = true;
    // Cancels an opening animation still under way, which would otherwise scale the panel up
    // against the shrinking and turn its touches back on. close runs only after the 0.1 s shrink.
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0.0f),
        engine::CallFunc::create(this, engine::handler(&JunHuoChuShou::close))));
}

}  // namespace ui::window
