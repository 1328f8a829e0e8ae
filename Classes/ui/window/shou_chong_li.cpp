/*
 * Shows what the first-recharge box holds, what it is worth, and a button whose picture follows
 * the recharge status. init binds the widgets and has fillCells put the icons into the layout's
 * numbered holders, once for the life of the window. The status is read again in onEnter, so the
 * button is up to date each time the window appears. The listeners live from onEnter to onExit.
 */
#include "ui/window/shou_chong_li.h"

#include <string>

#include "engine/base/log.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/role/role_manager.h"
#include "net/protocol/codes.h"
#include "ui/controls/feedback.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace ui::window {

namespace {

constexpr engine::Color3 kWorthColour{251, 218, 138};

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }

}  // namespace

ShouChongLi* ShouChongLi::create() { return Private::createWindow<ShouChongLi>(); }

bool ShouChongLi::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::ImageView>("img_bg");
    close_ = bind.need<engine::Button>("btn_close", panel_);
    reward_ = bind.need<engine::Button>("btn_reward", panel_);
    rewardPicture_ = bind.need<engine::ImageView>("img_txt", reward_);
    scroll_ = bind.need<engine::ScrollView>("scroll_list", panel_);
    worth_ = bind.need<engine::Text>("font_value", panel_);
    if (!bind.ok()) return false;
    const char* worth = config()->get("FirstChargeWorth");
    // The configuration may have no such entry; the label is then left blank instead of being
    // given a null pointer.
    worth_->setText(worth ? worth : "");
    worth_->setColor(kWorthColour);
    return fillCells();
}

// Returns false, and so fails init, only when the box is absent or empty. A single reward that
// cannot be shown is skipped.
bool ShouChongLi::fillCells() {
    const MaterialConfig* box =
        config()->getMaterialConfig(config()->getInteger("FirstChargeReward"));
    if (!box || box->rewards.empty()) {
        engine::log("first-recharge page: the box of \"FirstChargeReward\" is missing or empty");
        return false;
    }
    // Numbers the holders of the rewards that are neither tank nor general.
    int small = 0;
    float width = 0;
    // The limit counts the rewards looked at, so one that is skipped still uses up a place.
    for (std::size_t i = 0; i < box->rewards.size() && i < kMaxCells; ++i) {
        controls::ToolItemIcon* icon = controls::ToolItemIcon::create();
        if (!icon) continue;
        if (!icon->updateInfoWithReward(box->rewards[i], true)) continue;
        const bool tank = icon->getType() == controls::ToolItemIcon::kTypeTank;
        const bool general = icon->getType() == controls::ToolItemIcon::kTypeGeneral;
        // small moves on only in the last branch: tool, tank, tool gives holder 0, kTankContainer
        // and holder 1. An icon that could not be filled was skipped above and takes no number.
        const int container = tank ? kTankContainer : general ? kGeneralContainer : small++;
        const std::string name = "img_item_" + std::to_string(container);
        engine::Widget* holder = engine::seekByNameQuietly(panel_, name);
        if (!holder) continue;
        icon->setPosition({0, 0});
        holder->addChild(icon);
        cells_.push_back(icon);
        // Added only once the icon sits in its holder, so the scroll width below leaves out
        // skipped rewards. Tanks and generals add an extra for their wider cells.
        width += kCellWidth + (tank ? kTankExtra : 0) + (general ? kGeneralExtra : 0);
    }
    scroll_->setInnerContainerSize({width, scroll_->getSize().height});
    return true;
}

void ShouChongLi::onEnter() {
    close_->addTouchEventListener(this, engine::handler(&ShouChongLi::onClose));
    reward_->addTouchEventListener(this, engine::handler(&ShouChongLi::onReward));
    const int status = game::role::RoleManager::getInstance()->getFirstChargeStatus();
    // Status 0 leaves no button to press. Status 1 shows the claim picture, any other value the
    // recharge picture.
    reward_->setVisible(status != 0);
    reward_->setTouchEnabled(status != 0);
    if (status != 0) rewardPicture_->loadTexture(status == 1 ? kClaimPicture : kChargePicture);
    // A pop still running is stopped before the new one. The scale is not reset first, so the
    // sequence starts from the current size and ends at 1.0.
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                               engine::ScaleTo::create(0.12f, 0.97f),
                                               engine::ScaleTo::create(0.1f, 1.0f)));
}

void ShouChongLi::onExit() {
    close_->addTouchEventListener(nullptr, nullptr);
    reward_->addTouchEventListener(nullptr, nullptr);
    panel_->stopAllActions();
    BaseWindow::onExit();
}

void ShouChongLi::onClose(engine::EngineObject* sender, engine::TouchEventType type) {
    if (!controls::pressFeedback(sender, type, kCloseSound)) return;
    ui::WindowManager::getInstance()->close(WINDOW_ID);
}

}  // namespace ui::window
