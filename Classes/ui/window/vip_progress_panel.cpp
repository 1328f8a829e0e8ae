/*
 * Fills the panel's widgets from the VIP table and the player's record. A successful bind has to
 * come before either draw method, because they use the widget pointers unchecked. Both draw paths
 * take the following row from nextLevel and hand it to showNext, where null selects the top
 * level's look. drawPlayer also sets the bar, while drawAnimated leaves it alone and derives its
 * numbers from the percent it is given.
 */
#include "ui/window/vip_progress_panel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "game/role/role_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace ui::window::Private {

namespace {

int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A level is the top one when the table has no row for its number plus one, so a gap in the
// numbers ends the ladder too. The INT32_MAX test keeps that addition from overflowing.
const VipConfig* nextLevel(const VipConfig& level) {
    if (level.level == INT32_MAX) return nullptr;
    return utils::ConfigManager::getInstance()->getVipConfig(level.level + 1);
}

}  // namespace

int scaledClamped(int64_t a, int64_t b, int64_t c) {
    // |a|, |b| stay within 32 bits for every caller, so a * b fits 64.
    return clampToInt(a * b / c);
}

bool VipProgressPanel::bind(WidgetBinder& bind, engine::Widget* panel) {
    bar_ = bind.need<engine::LoadingBar>("bar", panel);
    maxLevel_ = bind.need<engine::Widget>("img_maxLevel", panel);
    current_ = bind.need<engine::Text>("font_curCharge", panel);
    more_ = bind.need<engine::Text>("font_moreCharge", panel);
    textLeft_ = bind.need<engine::Widget>("img_txtleft", panel);
    textRight_ = bind.need<engine::Widget>("img_txtright", panel);
    engine::Widget* left = bind.need<engine::Widget>("img_iconLeft", panel);
    // Both badges have children of the same names, so each pair is looked up under its own parent.
    leftBadge_ = {bind.need<engine::ImageView>("img_icon", left),
                  bind.need<engine::Text>("font_level", left)};
    right_ = bind.need<engine::Widget>("img_iconRight", panel);
    rightBadge_ = {bind.need<engine::ImageView>("img_icon", right_),
                   bind.need<engine::Text>("font_level", right_)};
    return bind.ok();
}

bool VipProgressPanel::isTopLevel(const VipConfig& level) { return nextLevel(level) == nullptr; }

int VipProgressPanel::percentOf(const VipConfig& level, int chargeTotal) {
    // The threshold test has to come before the division, which a threshold of 0 would break. A
    // total of 250 against 300 gives 25000 / 300 = 83; a total above the threshold gives more than
    // 100.
    if (isTopLevel(level) || level.chargeNext < 1) return 100;
    return scaledClamped(chargeTotal, 100, level.chargeNext);
}

void VipProgressPanel::drawBadge(const Badge& badge, const VipConfig& level) {
    badge.level->setText("VIP" + std::to_string(level.level));
    badge.icon->loadTexture(level.icon);
}

void VipProgressPanel::showNext(const VipConfig* next) {
    const bool more = next != nullptr;
    more_->setVisible(more);
    textLeft_->setVisible(more);
    textRight_->setVisible(more);
    right_->setVisible(more);
    maxLevel_->setVisible(!more);
    if (next) drawBadge(rightBadge_, *next);
}

bool VipProgressPanel::drawPlayer() {
    const game::role::RoleManager::VipData* data =
        game::role::RoleManager::getInstance()->getVipDataPtr();
    if (!data || !data->vip) return false;
    const VipConfig& level = *data->vip;
    drawBadge(leftBadge_, level);
    const VipConfig* next = nextLevel(level);
    showNext(next);
    if (!next) {
        bar_->setPercent(100);
        current_->setText(std::to_string(data->chargeTotal));
        return true;
    }
    const int needed = level.chargeNext;
    bar_->setPercent(percentOf(level, data->chargeTotal));
    more_->setText(std::to_string(clampToInt(int64_t{needed} - data->chargeTotal)));
    current_->setText(std::to_string(data->chargeTotal) + "/" + std::to_string(needed));
    // Uses the width of the number just set, so it must follow setText: at position 300 and width
    // 40 the caption goes to 255.
    textLeft_->setPositionX(more_->getPositionX() - more_->getContentSize().width - 5);
    return true;
}

void VipProgressPanel::drawAnimated(int levelNumber, int percent) {
    const VipConfig* level = utils::ConfigManager::getInstance()->getVipConfig(levelNumber);
    const game::role::RoleManager::VipData* data =
        game::role::RoleManager::getInstance()->getVipDataPtr();
    if (!level || !data) return;
    drawBadge(leftBadge_, *level);
    const VipConfig* next = nextLevel(*level);
    showNext(next);
    if (!next) {
        current_->setText(std::to_string(data->chargeTotal));
        return;
    }
    const int64_t needed = level->chargeNext;
    // With a threshold of 300 at 40 percent this shows 60 * 300 / 100 = 180 to go and 120 reached.
    // Each number is cut down separately, so they can add up to one less than the threshold: 333
    // at 50 percent gives 166 and 166.
    more_->setText(std::to_string(scaledClamped(100 - percent, needed, 100)));
    current_->setText(std::to_string(scaledClamped(needed, percent, 100)) + "/" +
                      std::to_string(needed));
    textLeft_->setPositionX(more_->getPositionX() - more_->getContentSize().width - 5);
}

}  // namespace ui::window::Private
