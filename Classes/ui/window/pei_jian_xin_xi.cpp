/*
 * Shows the component fitted in one tank slot and takes it out in one of two ways, kept for a
 * price or destroyed. post loads the slot, a button stores its mode and opens an Alert, and
 * onCallback sends the request for that mode. The result travels back late: onCallback only sets
 * result_, leave shrinks the panel, finishLeave closes the window, and onExit hands result_ to the
 * opener's callback.
 */
#include "ui/window/pei_jian_xin_xi.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/role/role_manager.h"
#include "game/root/money_type.h"
#include "game/tank/tank_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/alert.h"
#include "ui/window/country_confirm.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/string_helpers.h"

namespace ui::window {

namespace {

using game::tank::TankManager;

constexpr Private::PopStep kPopIn[3] = {{1.05f, 0.15f}, {0.97f, 0.12f}, {1.0f, 0.1f}};

// What unsetComponent's refusals show; a slot found empty shows nothing.
struct Answer {
    int result;
    const char* key;
};
constexpr Answer kUnsetAnswers[] = {
    {TankManager::UNSET_MONEY_SHORT, "Source_Not_Enouth"},
    {TankManager::UNSET_INVALID, "DataError"},
};

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// The number itself is stored in the pointer, which is not an address to follow; intptr_t bridges
// the two widths in both directions.
void* userData(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
int userDataOf(const engine::Node* node) {
    return static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData()));
}

// An amount as a float in its shortest form.
std::string amountText(float amount) {
    // %g drops trailing zeros, so 50.0 prints as 50 and 2.5 stays 2.5.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(amount));
    return buffer;
}

void setLabel(engine::Widget* label, const std::string& value) {
    // The price label is bound as a plain Widget, so its real type is found here; a widget of
    // neither type keeps its text.
    if (auto* bitmap = dynamic_cast<engine::BitmapText*>(label))
        bitmap->setText(value);
    else if (auto* plain = dynamic_cast<engine::Text*>(label))
        plain->setText(value);
}

}  // namespace

PeiJianXinXi* PeiJianXinXi::create() { return Private::createWindow<PeiJianXinXi>(); }

PeiJianXinXi::~PeiJianXinXi() = default;

bool PeiJianXinXi::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    background_ = bind.need<engine::Widget>("img_bg");
    close_ = bind.need<engine::Button>("btn_close", background_);
    keep_ = bind.need<engine::Button>("btn1", background_);
    priceIcon_ = bind.need<engine::ImageView>("icon", keep_);
    price_ = bind.need<engine::Widget>("txt_cost", keep_);
    destroy_ = bind.need<engine::Button>("btn2", background_);
    engine::Widget* iconBox = bind.need<engine::Widget>("img_icon", background_);
    name_ = bind.need<engine::Text>("txt_name", iconBox);
    engine::Widget* details = bind.need<engine::Widget>("img_des", background_);
    const char* labels[] = {"txt_prop1", "txt_prop2", "txt_prop3"};
    const char* marks[] = {"ok_0", "ok_1", "ok_2"};
    for (int i = 0; i < 3; ++i) {
        props_.labels[i] = bind.need<engine::Text>(labels[i], details);
        props_.marks[i] = bind.need<engine::ImageView>(marks[i], details);
    }
    if (!bind.ok()) return false;
    // Made only once the layout has proved complete, so a failed bind creates no icon.
    icon_ = controls::ToolItemIcon::create();
    if (!icon_) return false;
    iconBox->addChild(icon_);
    // onBtnOK serves both buttons and reads the mode back from here.
    keep_->setUserData(userData(kKeep));
    destroy_->setUserData(userData(kDestroy));
    return true;
}

bool PeiJianXinXi::post(int tankId, int slot, engine::EngineObject* target,
                        engine::IntHandler callback) {
    // Clears what a previous open left, above all result_ and leaving_: a stale result_ would fire
    // the new callback on a plain cancel, and a stale leaving_ would make leave do nothing.
    result_ = 0;
    mode_ = 0;
    recordId_ = 0;
    configId_ = 0;
    leaving_ = false;
    callback_.set(target, callback);
    tankId_ = tankId;
    slot_ = slot;
    props_.hide();
    props_.marks[1]->setVisible(false);
    props_.marks[2]->setVisible(false);
    const TankManager::TankData* tank = TankManager::getInstance()->getTankDataById(tankId);
    // An unknown tank counts as having no slots, so inRange also proves that tank is not null
    // before slots is indexed. With 4 slots, 0 to 3 pass and 4 fails.
    const bool inRange = slot >= 0 && static_cast<size_t>(slot) < (tank ? tank->slots.size() : 0);
    const TankManager::ComponentSet* set = inRange ? &tank->slots[slot] : nullptr;
    if (!set || !set->config) {
        // An empty slot is not a failure of post; recordId_ and configId_ simply stay 0.
        tankId_ = 0;
        return true;
    }
    TankComponentConfig& component = *set->config;
    recordId_ = set->id;
    configId_ = component.id;
    icon_->reset();
    icon_->updateInfoWithComp(&component, false);
    name_->setText(text(component.name));
    // A cost type other than Cash is drawn with the coin look.
    const bool cash = static_cast<MoneyType>(component.cost2.type) == MoneyType::Cash;
    const controls::ResourceLook& look =
        controls::lookOf(cash ? controls::Resource::Cash : controls::Resource::Coin);
    priceIcon_->loadTexture(look.icon, engine::TextureType::Frame);
    price_->setColor(look.color);
    setLabel(price_, amountText(component.cost2.value));
    props_.fill(tank->config, component, set->extras);
    return true;
}

void PeiJianXinXi::bindHandlers(bool on) {
    engine::EngineObject* target = on ? this : nullptr;
    // The root shares the close button's handler, so a touch on it closes the window too.
    for (engine::Widget* closing :
         {static_cast<engine::Widget*>(getRoot()), static_cast<engine::Widget*>(close_)})
        closing->addTouchEventListener(target,
                                       on ? engine::handler(&PeiJianXinXi::onCancel) : nullptr);
    for (engine::Button* removal : {keep_, destroy_})
        removal->addTouchEventListener(target,
                                       on ? engine::handler(&PeiJianXinXi::onBtnOK) : nullptr);
}

void PeiJianXinXi::onEnter() {
    BaseWindow::onEnter();
    bindHandlers(true);
    Private::popIn(background_, kPopIn);
}

void PeiJianXinXi::onExit() {
    bindHandlers(false);
    background_->stopAllActions();
    // The callback hears of a request that was sent; after a cancel it is cleared without a call.
    if (result_ > 0)
        callback_.take(result_);
    else
        callback_.clear();
    BaseWindow::onExit();
}

void PeiJianXinXi::onBtnOK(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const int mode = userDataOf(static_cast<engine::Node*>(sender));
    engine::EngineObject* self = this;
    if (mode == kDestroy) {
        // Stored before the Alert opens, because onCallback gets just a yes or no and takes the
        // mode from here.
        mode_ = mode;
        ui::window::open<Alert>(text("UnsetTankCompNotice2").c_str(), Alert::kTwoButtons, self,
                                engine::handler(&PeiJianXinXi::onCallback));
        return;
    }
    if (mode != kKeep) return;
    int level = 0;
    // Destroying has returned above, so the VIP check applies to keeping alone.
    if (!game::role::RoleManager::getInstance()->isVipLevelEnough(VIP_KEY, level)) {
        controls::toastWith("UnsetTankCompNeedVIPLevel", level);
        return;
    }
    // Fetched again by id, as post keeps no pointer to the row.
    const TankComponentConfig* component =
        utils::ConfigManager::getInstance()->getComponentCfg(configId_);
    if (!component) return;
    mode_ = mode;
    std::string price = amountText(component->cost2.value);
    switch (static_cast<MoneyType>(component->cost2.type)) {
        case MoneyType::Cash: price += text("CashName"); break;
        case MoneyType::Coin: price += text("CoinName"); break;
        default: break;
    }
    std::string notice = text("UnsetTankCompNotice1");
    // The "_" in the text stands for the price: an amount of 50 in Cash puts 50 there, followed by
    // the CashName text.
    StringReplace(notice, "_", price);
    ui::window::open<Alert>(notice.c_str(), Alert::kTwoButtons, self,
                            engine::handler(&PeiJianXinXi::onCallback));
}

void PeiJianXinXi::onCallback(bool ok) {
    if (!ok) return;
    const int result = TankManager::getInstance()->unsetComponent(tankId_, slot_, mode_);
    if (result == TankManager::UNSET_SENT) {
        // Has to be set before the window exits, since onExit decides by it whether to call back.
        result_ = 1;
        leave();
        return;
    }
    // A refusal leaves the window open, so the player can try again or cancel.
    for (const Answer& answer : kUnsetAnswers)
        if (answer.result == result) controls::toast(text(answer.key));
}

void PeiJianXinXi::onCancel(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Began) {
        assert::SoundEngine::getInstance()->playByFunctionId(controls::kCloseSound);
        return;
    }
    if (kind == engine::TouchEventType::Ended) leave();
}

void PeiJianXinXi::leave() {
    // A second tap during the shrink would otherwise start the animation afresh and delay the
    // close.
    if (leaving_) return;
    leaving_ = true;
    // A pop-in still running would work against the shrink on the same scale.
    background_->stopAllActions();
    background_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kLeaveSeconds, 0.0f),
        engine::CallFunc::create(this, engine::handler(&PeiJianXinXi::finishLeave))));
}

void PeiJianXinXi::finishLeave() {
    WindowManager* windows = WindowManager::getInstance();
    // The close comes before the tutorial calls, which report the closed window and then pass on
    // TanKeShengJi as the open one.
    windows->close(WINDOW_ID);
    game::guide::GuideManager* guides = game::guide::GuideManager::getInstance();
    guides->onWindowBtn(toInt(WINDOW_ID), kGuideClosed);
    guides->onWindowOpen(windows->getWindow(WindowId::TanKeShengJi));
}

}  // namespace ui::window
