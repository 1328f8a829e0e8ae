/*
 * Shows the VIP levels as pages cloned from one template, with a claim button on the pages and a
 * pop-up panel that previews the reward box of the current level. init builds the pages once, and
 * levels_ records which level each page index stands for; the page's tag holds the same level for
 * the way back. onEnter redraws everything from RoleManager and attaches the listeners, and onExit
 * detaches them. A page turn, by arrow or otherwise, comes back through onTurn, which rebuilds the
 * preview and the arrow labels, so the preview is ready before the reward icon is pressed.
 */
#include "ui/window/vip.h"

#include <algorithm>
#include <string>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/lookup.h"
#include "engine/ui/page_view.h"
#include "engine/ui/text.h"
#include "game/role/role_manager.h"
#include "net/protocol/codes.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace ui::window {

namespace {

using game::role::RoleManager;
using net::protocol::game::RewardTypeCode;

constexpr float kFirstScale = 0.75f;
constexpr float kTankScale = 0.75f;
constexpr float kGeneralScale = 0.6f;
constexpr float kMinWidth = 85;
constexpr float kHeight = 200;
constexpr float kGeneralHeight = 220;

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}
utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
// Null when either the record or its vip row is missing, so callers need one test before reading
// data->vip.
const RoleManager::VipData* vipData() {
    const RoleManager::VipData* data = RoleManager::getInstance()->getVipDataPtr();
    return data && data->vip ? data : nullptr;
}
// Gives null both for a missing name and for a widget of another type, because of the
// dynamic_cast.
template <class T>
T* part(engine::Node* parent, const char* name) {
    return dynamic_cast<T*>(engine::seekByNameQuietly(parent, name));
}

// A box cell as a reward icon, or null for a type or an id without a row.
controls::ToolItemIcon* rewardIcon(const IdValueNum& cell) {
    controls::ToolItemIcon* icon = controls::ToolItemIcon::create();
    return icon && icon->updateInfoWithReward(cell, false) ? icon : nullptr;
}

}  // namespace

VIP* VIP::create() { return Private::createWindow<VIP>(); }

bool VIP::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    template_ = bind.need<engine::Layout>("page_sample");
    // The results are dropped on purpose: the lookups let bind.ok() cover the names that
    // updatePage and bindPages later look up in the clones and use without a null test.
    for (const char* name :
         {"font_level", "font_describe", "img_rewadBg", "img_iconBg", "btn_reward"})
        bind.need<engine::Widget>(name, template_);
    panel_ = bind.need<engine::ImageView>("img_bg");
    pages_ = bind.need<engine::PageView>("page_list", panel_);
    left_ = bind.need<engine::ImageView>("img_btnLeft", panel_);
    right_ = bind.need<engine::ImageView>("img_btnRight", panel_);
    leftLabel_ = bind.need<engine::Text>("font_level", left_);
    rightLabel_ = bind.need<engine::Text>("font_level", right_);
    rewardPanel_ = bind.need<engine::ImageView>("img_rewardInfo", panel_);
    rewardText_ = bind.need<engine::Widget>("img_txt", rewardPanel_);
    engine::Widget* closeBg = bind.need<engine::Widget>("img_closeBg", panel_);
    closeButton_ = bind.need<engine::Widget>("btn_close", closeBg);
    engine::Widget* progress = bind.need<engine::Widget>("img_progressBg", panel_);
    chargeButton_ = bind.need<engine::Widget>("img_btnCharge", progress);
    light_ = bind.need<engine::Widget>("img_light", chargeButton_);
    // The order matters: vip_.bind receives progress only once bind.ok() has confirmed the lookups
    // above.
    if (!bind.ok() || !vip_.bind(bind, progress)) return false;
    template_->setVisible(false);
    // The arrows and the pages are built only after the checks, so a failed init leaves no clones
    // behind.
    left_->setTag(kLeftTag);
    right_->setTag(kRightTag);
    buildPages();
    return true;
}

void VIP::buildPages() {
    const auto& rows = config()->getVipCfgList();
    for (const VipConfig* row : rows) {
        auto* page = dynamic_cast<engine::Layout*>(template_->clone());
        if (!page) continue;
        // The template was hidden in init, so its copy is shown explicitly.
        page->setVisible(true);
        // Must come before updatePage, which reads the level back from the tag.
        page->setTag(row->level);
        // Inserting at levels_.size() and appending the level right after keeps page i and
        // levels_[i] in step, even when a failed clone skips a row.
        pages_->insertPage(page, static_cast<int>(levels_.size()));
        levels_.push_back(row->level);
        updatePage(page);
    }
}

// Redraws one page from the level in its tag, so it serves the first build, the refresh on entry
// and the redraw after a claim alike. A level without a config row leaves the page as it is.
void VIP::updatePage(engine::Widget* page) {
    const int level = page->getTag();
    const VipConfig* row = config()->getVipConfig(level);
    if (!row) return;
    part<engine::Text>(page, "font_level")->setText("VIP" + std::to_string(level));
    std::string privileges;
    // The newline goes in front of each text but the first, so the label has no empty last line.
    for (const std::string& key : row->privileges)
        privileges += (privileges.empty() ? "" : "\n") + text(key);
    part<engine::Text>(page, "font_describe")->setText(privileges);

    auto* button = part<engine::Widget>(page, "btn_reward");
    auto* picture = part<engine::ImageView>(button, "img");
    const int status = RoleManager::getInstance()->getVipRewardStatus(level);
    // onReward learns from this tag which level is being claimed.
    button->setTag(level);
    button->setBright(status == RoleManager::REWARD_OPEN);
    // Only an open reward can be pressed; a taken or locked one is dimmed and differs by its
    // picture.
    button->setTouchEnabled(status == RoleManager::REWARD_OPEN);
    if (picture)
        picture->loadTexture(status == RoleManager::REWARD_OPEN    ? kClaimable
                             : status == RoleManager::REWARD_TAKEN ? kTaken
                                                                   : kLocked);
    auto* rewardBg = part<engine::Widget>(page, "img_rewadBg");
    auto* iconBg = part<engine::Widget>(page, "img_iconBg");
    // Level 0 has no reward area. This follows the status code above because it must override the
    // touch setting made there.
    if (level == 0) {
        rewardBg->setVisible(false);
        button->setTouchEnabled(false);
        iconBg->setTouchEnabled(false);
    } else {
        rewardBg->setVisible(true);
        iconBg->setTouchEnabled(true);
    }
}

int VIP::levelOfPage(int index) const {
    // An index outside the pages, as with an empty list, reads as level 0.
    if (index < 0 || index >= static_cast<int>(levels_.size())) return 0;
    return levels_[static_cast<std::size_t>(index)];
}

void VIP::onEnter() {
    // Comes first because it redraws the pages and attaches their own listeners through bindPages;
    // the lines below add those of the fixed widgets.
    updateView();
    closeButton_->addTouchEventListener(this, engine::handler(&VIP::onClose));
    chargeButton_->setTouchEnabled(true);
    chargeButton_->addTouchEventListener(this, engine::handler(&VIP::onCharge));
    left_->addTouchEventListener(this, engine::handler(&VIP::onArrow));
    right_->addTouchEventListener(this, engine::handler(&VIP::onArrow));
    pages_->addEventListener(this, engine::handler(&VIP::onTurn));
    // Clearing old actions first keeps a second entry from stacking another endless fade on the
    // first.
    light_->stopAllActions();
    light_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(0.7f))));
    panel_->stopAllActions();
    // The panel pops up from almost nothing, overshoots to 1.05, dips to 0.97 and settles at 1.0,
    // in 0.3 seconds altogether.
    panel_->setScale(0.01f);
    panel_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.08f, 1.05f),
                                               engine::ScaleTo::create(0.12f, 0.97f),
                                               engine::ScaleTo::create(0.1f, 1.0f)));
}

// Undoes onEnter: preview icons, running actions and listeners all go before the base class
// finishes the exit. A listener added in onEnter needs its counterpart here.
void VIP::onExit() {
    clearRewardIcons();
    rewardPanel_->stopAllActions();
    light_->stopAllActions();
    closeButton_->addTouchEventListener(nullptr, nullptr);
    chargeButton_->addTouchEventListener(nullptr, nullptr);
    left_->addTouchEventListener(nullptr, nullptr);
    right_->addTouchEventListener(nullptr, nullptr);
    pages_->addEventListener(nullptr, nullptr);
    bindPages(false);
    BaseWindow::onExit();
}

// Attaches or, with false, detaches the claim and preview handlers of the pages. The fixed widgets
// are handled in onEnter and onExit instead.
void VIP::bindPages(bool bind) {
    engine::Array* pages = pages_->getPages();
    for (unsigned i = 0; i < pages->count(); ++i) {
        auto* page = static_cast<engine::Widget*>(pages->objectAtIndex(i));
        auto* button = part<engine::Widget>(page, "btn_reward");
        auto* iconBg = part<engine::Widget>(page, "img_iconBg");
        button->addTouchEventListener(bind ? this : nullptr,
                                      bind ? engine::handler(&VIP::onReward) : nullptr);
        iconBg->addTouchEventListener(bind ? this : nullptr,
                                      bind ? engine::handler(&VIP::onIconBg) : nullptr);
    }
}

void VIP::updateView() {
    const RoleManager::VipData* data = vipData();
    // Without VIP data the pages keep their last look and get no handlers from this call.
    if (!data) return;
    const int level = data->vip->level;
    updateRewardMsg(level);
    vip_.drawPlayer();
    engine::Array* pages = pages_->getPages();
    // Claim states may have changed since the pages were built, so they are all redrawn on entry.
    for (unsigned i = 0; i < pages->count(); ++i)
        updatePage(static_cast<engine::Widget*>(pages->objectAtIndex(i)));
    bindPages(true);
    const auto found = std::find(levels_.begin(), levels_.end(), level);
    // Turns the player's level into a page index through levels_; a level that is not listed opens
    // the first page.
    pages_->scrollToPage(found == levels_.end() ? 0 : static_cast<int>(found - levels_.begin()));
    updateBtnStatus();
}

void VIP::updateBtnStatus() {
    const int count = static_cast<int>(levels_.size());
    const int level = levelOfPage(pages_->getCurPageIndex());
    // The wrap takes levels to be numbered 0 to count - 1 without gaps. With 13 levels, level 0
    // shows VIP12 on the left and VIP1 on the right, and level 12 shows VIP11 and VIP0.
    const int previous = level - 1 < 0 ? count - 1 : level - 1;
    const int next = level + 1 > count - 1 ? 0 : level + 1;
    leftLabel_->setText("VIP" + std::to_string(previous));
    rightLabel_->setText("VIP" + std::to_string(next));
    // Brings back the arrows that onArrow hid for the scroll.
    for (engine::Widget* arrow :
         {static_cast<engine::Widget*>(left_), static_cast<engine::Widget*>(right_)}) {
        arrow->setVisible(true);
        arrow->setTouchEnabled(true);
    }
}

void VIP::onArrow(engine::EngineObject* sender, engine::TouchEventType type) {
    if (!controls::pressFeedback(sender, type, kPressSound)) return;
    const int count = static_cast<int>(pages_->getPages()->count());
    if (count == 0) return;
    const int current = pages_->getCurPageIndex();
    const bool back = sender == left_;
    // Wraps at both ends: with 13 pages, back from page 0 goes to 12, and forward from 12 goes to
    // 0.
    const int target =
        back ? (current == 0 ? count - 1 : current - 1) : (current >= count - 1 ? 0 : current + 1);
    // Hidden and disabled until onTurn runs updateBtnStatus, so a second press cannot start
    // another scroll during this one.
    for (engine::Widget* arrow :
         {static_cast<engine::Widget*>(left_), static_cast<engine::Widget*>(right_)}) {
        arrow->setVisible(false);
        arrow->setTouchEnabled(false);
    }
    pages_->scrollToPage(target);
}

// Reads the page from the view rather than from the event, so it works the same however the page
// was turned.
void VIP::onTurn(engine::EngineObject*, engine::PageEvent) {
    updateRewardMsg(levelOfPage(pages_->getCurPageIndex()));
    updateBtnStatus();
}

void VIP::clearRewardIcons() {
    // Removing the icons and emptying the list belong together: an entry left behind would be
    // removed a second time by the next call.
    for (engine::Widget* icon : rewardIcons_) icon->removeFromParentAndCleanup(true);
    rewardIcons_.clear();
}

// Rebuilds the preview panel for one level and leaves it hidden; onIconBg shows it. The first pass
// creates and measures the icons, then the panel is sized, and a second pass places them, since
// the row is centred and its start depends on the total width. A level without a row or a reward
// box ends with an empty panel.
void VIP::updateRewardMsg(int levelNumber) {
    clearRewardIcons();
    rewardPanel_->setVisible(false);
    rewardPanel_->ignoreContentAdaptWithSize(false);
    rewardPanel_->setSize({145, 60});
    rewardText_->setPosition({-145.0f / 2 + 15, 45});
    const VipConfig* level = config()->getVipConfig(levelNumber);
    const MaterialConfig* box = level ? config()->getMaterialConfig(level->reward) : nullptr;
    if (!box) return;

    // Declared outside the loop, so a scale carries over: an item after a general is also drawn at
    // 0.6 until a tank sets 0.75 again.
    float scale = kFirstScale;
    // These vectors run parallel to rewardIcons_, which was just emptied. A cell whose icon cannot
    // be made is skipped before any of them grows, so index i means the same icon in all four.
    std::vector<float> scales;
    std::vector<bool> wide;  // a general or a tank
    std::vector<bool> generals;
    bool anyGeneral = false;
    float sum = 0;
    for (const IdValueNum& cell : box->rewards) {
        controls::ToolItemIcon* icon = rewardIcon(cell);
        if (!icon) continue;
        const RewardTypeCode type = rewardTypeOf(cell);
        const bool general = type == RewardTypeCode::GENERAL;
        const bool tank = type == RewardTypeCode::TANK;
        if (tank) scale = kTankScale;
        if (general) scale = kGeneralScale;
        icon->setScale(scale);
        rewardPanel_->addChild(icon);
        rewardIcons_.push_back(icon);
        scales.push_back(scale);
        wide.push_back(general || tank);
        generals.push_back(general);
        anyGeneral = anyGeneral || general;
        // Must match the placing loop below, which puts the same 5 in front of a general or a
        // tank.
        sum += icon->getContentSize().width * scale + (general || tank ? 5 : 0);
    }
    sum = std::max(sum, kMinWidth);
    const float height = anyGeneral ? kGeneralHeight : kHeight;
    // Without a general the height is 200 and icons sit at 80; with one it is 220, generals sit at
    // 110 and the others at 90.
    const float lowY = static_cast<float>(static_cast<int>(height) / 2 - 20);
    const float midY = static_cast<float>(static_cast<int>(height) / 2);
    // One icon or none: the caption sets the panel's width, and a lone icon stands at x 0, the
    // middle of the panel.
    if (rewardIcons_.size() <= 1) {
        const float width = rewardText_->getContentSize().width + 60;
        rewardPanel_->setSize({width, height});
        rewardText_->setPosition({-width / 2 + 30, height - 15});
        if (!rewardIcons_.empty()) rewardIcons_[0]->setPosition({0, generals[0] ? midY : lowY});
        return;
    }
    const float width = sum + 60;
    rewardPanel_->setSize({width, height});
    rewardText_->setPosition({-width / 2 + 15, height - 15});
    // Walks from the left edge of the centred row. Two plain icons 100 wide at 0.75 give sum 150
    // and start -75, so their centres fall at -37.5 and 37.5.
    float start = -sum / 2;
    for (std::size_t i = 0; i < rewardIcons_.size(); ++i) {
        if (wide[i]) start += 5;
        const float half = rewardIcons_[i]->getContentSize().width * scales[i] / 2;
        const float x = start + half;
        rewardIcons_[i]->setPosition({x, generals[i] ? midY : lowY});
        start = x + half;
    }
}

// Shows the preview only while the icon is held. It need not ask which page was pressed, because
// updateRewardMsg has already filled the panel for the current one.
void VIP::onIconBg(engine::EngineObject* sender, engine::TouchEventType type) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    switch (type) {
        case engine::TouchEventType::Began:
            controls::pressFeedback(sender, type, kPressSound);
            rewardPanel_->setVisible(true);
            // A quick second press may find the last growth still running; it is stopped so that
            // the new one starts cleanly from 0.01.
            rewardPanel_->stopAllActions();
            rewardPanel_->setScale(0.01f);
            rewardPanel_->runAction(engine::ScaleTo::create(0.1f, 1.0f));
            break;
        case engine::TouchEventType::Ended:
        case engine::TouchEventType::Canceled:
            // pressFeedback is called only for Began here, so the release has to restore the
            // colour itself. Canceled does the same, or sliding off the icon would leave the panel
            // open.
            if (node) node->setColor(controls::kWhite);
            rewardPanel_->setVisible(false);
            break;
        case engine::TouchEventType::Moved: break;
    }
}

void VIP::onReward(engine::EngineObject* sender, engine::TouchEventType type) {
    if (!controls::pressFeedback(sender, type, kPressSound)) return;
    auto* button = dynamic_cast<engine::Widget*>(sender);
    if (!button) return;
    const int level = button->getTag();
    RoleManager* role = RoleManager::getInstance();
    // Asks again at the moment of the press, since the button shows the state of its last redraw.
    if (role->getVipRewardStatus(level) != RoleManager::REWARD_OPEN) return;
    const int box = role->getVipReward(level);
    // Only a positive result opens the reward window; the page is redrawn below in either case.
    if (box > 0)
        ui::WindowManager::getInstance()->open(WindowId::LingJiang, box,
                                               text("RewardHintVIP").c_str());
    engine::Array* pages = pages_->getPages();
    // Finds the page by its tag, not by the current index, so the redrawn page is the one whose
    // button was pressed.
    for (unsigned i = 0; i < pages->count(); ++i) {
        auto* page = static_cast<engine::Widget*>(pages->objectAtIndex(i));
        if (page->getTag() == level) updatePage(page);
    }
}

void VIP::onCharge(engine::EngineObject* sender, engine::TouchEventType type) {
    if (!controls::pressFeedback(sender, type, kPressSound)) return;
    // Kept in a local so that, after this window is closed, opening the shop uses none of its
    // members.
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    windows->close(WINDOW_ID);
    windows->open(WindowId::Shop);
}

void VIP::onClose(engine::EngineObject* sender, engine::TouchEventType type) {
    if (!controls::pressFeedback(sender, type, kCloseSound)) return;
    ui::WindowManager::getInstance()->close(WINDOW_ID);
}

}  // namespace ui::window
