/*
 * Plays the results held by PveManager as a chain of animations in which each step starts the next
 * through a callback. onEnter grows the background and ends in onBgOut, which sizes the list and
 * calls showRaidInfo; that adds one row and hands over to onRaidInfoUp, which pops the drops and
 * calls showRaidInfo again. shown_ is the index of the next run, and the chain ends when it
 * reaches the list's size. Only then does ready_ become true, and until that point taps are
 * ignored. onExit removes the cloned rows but keeps the template for further clones.
 */
#include "ui/window/sao_dang.h"

#include <algorithm>
#include <string>

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/battles/pve_over_data.h"
#include "game/guide/guide_manager.h"
#include "game/pve/pve_manager.h"
#include "game/root/game.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace ui::window {
namespace {

constexpr int kCloseSound = 5;
constexpr engine::Color3 kExperienceTint{96, 175, 241};
constexpr engine::Color3 kCoinTint{183, 200, 183};

// Refers to the manager's own list rather than a copy, and showRaidInfo fetches it afresh for
// every row.
const std::vector<PveOverData*>& runs() {
    return game::pve::PveManager::getInstance()->getRaidDataList();
}

}  // namespace

bool SaoDang::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    bg_ = bind.need<engine::ImageView>("img_bg");
    close_ = bind.need<engine::Button>("btn_close", bg_);
    light_ = bind.need<engine::Widget>("light", bg_);
    scroll_ = bind.need<engine::ScrollView>("scroll", bg_);
    template_ = bind.need<engine::Widget>("raid_info", scroll_);
    if (!bind.ok()) return false;
    scroll_->setBounceEnabled(true);
    // The template stays in the scroll view as a hidden pattern; showRaidInfo makes its clones
    // visible itself.
    template_->setVisible(false);
    return true;
}

bool SaoDang::post() {
    ready_ = false;
    return true;
}

void SaoDang::onEnter() {
    WindowManager::getInstance()->close(WindowId::JiaZai);
    // Root and close button share one handler, so a tap on the root closes the window just as the
    // button does.
    getRoot()->addTouchEventListener(this, engine::handler(&SaoDang::onBtnCancel));
    close_->addTouchEventListener(this, engine::handler(&SaoDang::onBtnCancel));
    shown_ = 0;
    bg_->stopAllActions();
    // Starts near zero and overshoots: 0.2 s up to 1.05, 0.12 s back to 0.97, then 0.1 s to 1.0,
    // so the first row is asked for after about 0.42 s.
    bg_->setScale(0.01f);
    bg_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.05f), engine::ScaleTo::create(0.12f, 0.97f),
        engine::ScaleTo::create(0.1f, 1.0f),
        engine::CallFunc::create(this, engine::handler(&SaoDang::onBgOut))));
    BaseWindow::onEnter();
}

void SaoDang::onBgOut() {
    light_->stopAllActions();
    light_->runAction(engine::RepeatForever::create(engine::RotateTo::create(15, 720)));
    // At least the view's height, so short lists stay at the top.
    const float rows = static_cast<float>(runs().size()) * kRowHeight;
    scroll_->setDirection(engine::ScrollDirection::Vertical);
    scroll_->setInnerContainerSize({scroll_->getSize().width, rows});
    shown_ = 0;
    showRaidInfo();
}

void SaoDang::showRaidInfo() {
    const std::vector<PveOverData*>& list = runs();
    // Also the way out for an empty list: the first call lands here and the window can be closed
    // without having shown a row.
    if (static_cast<size_t>(shown_) >= list.size()) {
        // Setting the direction again would jump back to the top.
        if (scroll_->getDirection() != engine::ScrollDirection::Vertical)
            scroll_->setDirection(engine::ScrollDirection::Vertical);
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        const int step = game::Game::getInstance()->getGuide();
        const GuideConfig* guide = config->getGuideConfig(step);
        // The tutorial opens over this window only when the current step's configuration names
        // this window's tag; a step without a configuration opens nothing.
        if (guide && guide->windowId == getTag())
            WindowManager::getInstance()->open<int, engine::EngineObject*, engine::VoidHandler>(
                WindowId::XinShouYinDao, step, nullptr, nullptr);
        ready_ = true;
        return;
    }
    const int i = shown_;
    const PveOverData& run = *list[static_cast<size_t>(i)];
    engine::Widget* row = template_->clone();
    // Bound to the clone, so the names resolve to this row's own widgets and not to the
    // template's.
    Private::WidgetBinder bind(row, FILE_NAME);
    bind.need<engine::Text>("txt_num")->setText(std::to_string(i + 1));
    struct Amount {
        const char* name;
        engine::Color3 tint;
        int value;
    };
    for (const Amount& a : {Amount{"img_exp", kExperienceTint, run.experience},
                            Amount{"img_coin", kCoinTint, run.coin}}) {
        engine::Widget* box = bind.need<engine::Widget>(a.name);
        auto* add = bind.need<engine::Text>("txtadd", box);
        auto* num = bind.need<engine::Text>("num", box);
        if (!add || !num) continue;
        add->setColor(a.tint);
        num->setColor(a.tint);
        num->setText(std::to_string(a.value));
    }
    engine::Widget* none = bind.need<engine::Widget>("img_no");
    none->setVisible(run.items.empty());
    // Only the first kDropSlots items get a slot: of five items the last two are not shown. A
    // slot's visibility records whether it has an item, and onRaidInfoUp relies on it to choose
    // what to animate.
    for (int k = 0; k < kDropSlots; ++k) {
        engine::Widget* slot = bind.need<engine::Widget>(("drop" + std::to_string(k + 1)).c_str());
        slot->setVisible(false);
        if (static_cast<size_t>(k) >= run.items.size()) continue;
        const IdValue& item = run.items[static_cast<size_t>(k)];
        slot->setVisible(true);
        if (ToolConfig* tool = utils::ConfigManager::getInstance()->getToolCfg(item.id)) {
            controls::ToolItemIcon* icon = controls::ToolItemIcon::create();
            icon->updateInfo(tool, item.value, false, false);
            slot->addChild(icon, 1);
        }
        // Kept at scale 0 while the row grows; onRaidInfoUp scales it up afterwards.
        slot->setScale(0);
    }
    // Rows hang from the top of the inner container, whose height is read back because it can
    // exceed what the rows need. With a height of 1000, row 0 is placed at 800, row 1 at 600 and
    // row 4 at 0.
    const float inner = scroll_->getInnerContainerSize().height;
    const float y = inner - kRowHeight * static_cast<float>(i);
    row->setPosition({row->getPositionX(), y - kRowHeight});
    scroll_->addChild(row);
    rows_.push_back(row);
    const float view = scroll_->getSize().height;
    if (list.size() < 3 || inner - view <= 0) {
        // Nothing to scroll (or nothing to divide by): the top.
        scroll_->jumpToTop();
    } else {
        // Brings the new row's lower edge to the bottom of the view. With inner 1000 and view 500,
        // row 2 has y 600, so (-400 + 500) * 100 / 500 gives 20 percent; row 1 gives -20, which
        // the clamp makes 0, and row 4 gives 100.
        const float percent =
            ((y - (i > 0 ? kRowHeight : 0)) * -1 - (view - inner)) * 100 / (inner - view);
        scroll_->scrollToPercentVertical(std::clamp(percent, 0.f, 100.f), 0.1f, false);
    }
    row->setScale(0);
    row->setVisible(true);
    row->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.0f),
        engine::CallFuncN::create(this, engine::handler(&SaoDang::onRaidInfoUp))));
    // Advanced here, so that when the chain returns to showRaidInfo it already names the next run.
    ++shown_;
}

void SaoDang::onRaidInfoUp(engine::Node* row) {
    auto* widget = static_cast<engine::Widget*>(row);
    Private::WidgetBinder bind(widget, FILE_NAME);
    for (int k = 0; k < kDropSlots; ++k) {
        engine::Widget* slot = bind.need<engine::Widget>(("drop" + std::to_string(k + 1)).c_str());
        if (!slot->isVisible()) continue;
        // Slots start 0.25 s apart and take 0.25 s each, so they pop one after another; the third
        // ends at 0.5 + 0.25 = 0.75 s.
        slot->runAction(engine::Sequence::create(engine::DelayTime::create(0.25f * k),
                                                 engine::ScaleTo::create(0.15f, 1.05f),
                                                 engine::ScaleTo::create(0.1f, 1.0f)));
    }
    // The wait is fixed at the time three drops need, so rows with fewer drops keep the same pace.
    row->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.75f),
        engine::CallFunc::create(this, engine::handler(&SaoDang::showRaidInfo))));
}

void SaoDang::onBtnCancel(engine::EngineObject*, engine::TouchEventType kind) {
    if (!ready_ || kind != engine::TouchEventType::Ended) return;
    assert::SoundEngine::getInstance()->playByFunctionId(kCloseSound);
    game::guide::GuideManager::getInstance()->onWindowBtn(getTag(), 0);
    // Cleared before the shrinking starts, so a second tap during those 0.1 s cannot start another
    // close.
    ready_ = false;
    bg_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0),
        engine::CallFunc::create(this, engine::handler(&SaoDang::onShrunk))));
}

void SaoDang::onShrunk() { close(); }

void SaoDang::onExit() {
    getRoot()->addTouchEventListener(nullptr, nullptr);
    close_->addTouchEventListener(nullptr, nullptr);
    // Also drops a callback into this window, onBgOut or onShrunk, that may still be waiting in
    // the background's sequence.
    bg_->stopAllActions();
    light_->stopAllActions();
    for (engine::Widget* row : rows_) {
        row->removeAllChildren();
        row->removeFromParent();
    }
    // The entries are plain pointers to widgets just taken out of the tree, so they must not
    // outlive this loop.
    rows_.clear();
    BaseWindow::onExit();
}

}  // namespace ui::window
