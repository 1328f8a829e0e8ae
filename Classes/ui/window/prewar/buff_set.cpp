/*
 * Shows the battle buff of the plan chosen in the window, or an empty slot with three pulsing
 * arrows, and opens the buff choice when the button is touched. The widgets are looked up once by
 * create; bind then connects them to a window and starts the arrows, and unBind undoes that. The
 * window type copied in bind decides whether the panel takes part at all, so the other methods
 * rely on bind having run first.
 */
#include "ui/window/prewar/buff_set.h"

#include <cstdint>
#include <string>

#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "game/plan/plan_manager.h"
#include "game/root/game.h"
#include "ui/controls/feedback.h"
#include "ui/prewar_data.h"
#include "ui/widget_binder.h"
#include "ui/window/prewar/zhan_qian.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace ui::window::prewar {

namespace {

std::string buffPicture(int id, const char* suffix) {
    return "ui/icon/battlebuff/" + std::to_string(id) + suffix;
}

}  // namespace

// All lookups come before the one check of the binder, so a layout lacking a widget yields null
// and no half-filled object. The result is autoreleased, so whoever keeps it needs a reference of
// its own.
BuffSet* BuffSet::create(engine::Layout* root) {
    Private::WidgetBinder bind(root, ZhanQian::FILE_NAME);
    engine::Widget* bg = bind.need<engine::Widget>("img_bg");
    engine::Widget* panel = bind.need<engine::Widget>("msg_buff", bg);
    engine::Widget* button = bind.need<engine::Widget>("img_btnBg", panel);
    engine::Widget* lock = bind.need<engine::Widget>("img_lock", panel);
    engine::ImageView* icon = bind.need<engine::ImageView>("img_icon", button);
    engine::ImageView* name = bind.need<engine::ImageView>("img_name", icon);
    engine::Widget* set = bind.need<engine::Widget>("img_set", button);
    engine::Widget* arrows[kArrows] = {};
    for (int i = 0; i < kArrows; ++i)
        arrows[i] = bind.need<engine::Widget>(("arrow" + std::to_string(i + 1)).c_str(), set);
    if (!bind.ok()) return nullptr;
    auto* buff = new BuffSet();
    buff->autorelease();
    buff->panel_ = panel;
    buff->button_ = button;
    buff->lock_ = lock;
    buff->icon_ = icon;
    buff->name_ = name;
    buff->set_ = set;
    for (int i = 0; i < kArrows; ++i) buff->arrows_[i] = arrows[i];
    return buff;
}

bool BuffSet::editing() const {
    return winType_ == ZhanQianWinType::AttackPlan || winType_ == ZhanQianWinType::DefencePlan;
}

// The window, and the type copied from it, must be set before updateBuffShow, which reads both to
// choose between hiding the panel and looking up the plan.
void BuffSet::bind(ZhanQian* window, PreTankSet* grid) {
    window_ = window;
    grid_ = grid;
    winType_ = window->getWinType();
    button_->addTouchEventListener(this, engine::handler(&BuffSet::onBtnSet));
    updateBuffShow();
    for (int i = 0; i < kArrows; ++i) {
        engine::Widget* arrow = arrows_[i];
        // Clears a cycle left from an earlier bind, so that two never run on one arrow; opacity 0
        // is where the first fade-in starts. The second arrow, for example, waits 0.2 s, fades in
        // and out for 0.4 s each and waits 0.2 s again.
        arrow->stopAllActions();
        arrow->setOpacity(0);
        arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(kArrowLead[i]), engine::FadeIn::create(kArrowFade),
            engine::FadeOut::create(kArrowFade), engine::DelayTime::create(kArrowTrail[i]))));
    }
}

void BuffSet::unBind() {
    button_->addTouchEventListener(nullptr, nullptr);
    for (engine::Widget* arrow : arrows_) arrow->stopAllActions();
    // With no window, a late touch is dropped in onBtnSet and updateBuffShow skips the plan. The
    // buff id stays, so getBuff still answers.
    window_ = nullptr;
    grid_ = nullptr;
}

void BuffSet::show(bool own) {
    if (editing()) return;
    panel_->setVisible(own);
    const int64_t unlock = utils::ConfigManager::getInstance()->getInteger("LineupUnlock");
    // The unlock level itself counts as reached: with a value of 10, level 9 hides the button and
    // level 10 shows it.
    if (static_cast<int64_t>(game::Game::getInstance()->getLevel()) < unlock) {
        button_->setVisible(false);
        button_->setTouchEnabled(false);
    } else {
        button_->setVisible(true);
        button_->setTouchEnabled(true);
        lock_->setVisible(false);
    }
}

const BattleBuffConfig* BuffSet::getBuff() const {
    return buffId_ > 0 ? utils::ConfigManager::getInstance()->getBattleBuffCfg(buffId_) : nullptr;
}

void BuffSet::updateBuffShow() {
    // In a plan editor the panel stays hidden, because show returns early there and can't bring it
    // back.
    if (editing()) {
        panel_->setVisible(false);
        button_->setTouchEnabled(false);
        return;
    }
    if (window_) {
        if (const game::plan::Plan* plan =
                game::plan::PlanManager::getInstance()->getPlan(window_->getPlanChoosed(), true))
            buffId_ = plan->buffId;
    }
    const BattleBuffConfig* buff = getBuff();
    // The empty slot and the icon exclude each other. A plan with buff id 0 makes getBuff return
    // null and so shows the empty slot.
    set_->setVisible(!buff);
    icon_->setVisible(buff != nullptr);
    if (!buff) return;
    icon_->loadTexture(buffPicture(buff->id, "_btn.png"));
    name_->loadTexture(buffPicture(buff->id, "_name_small.png"));
}

void BuffSet::onBtnSet(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind) || !window_) return;
    // Both pointers travel as void*, so the receiver has to cast them back to exactly ZhanQian*
    // and PreTankSet*.
    WindowManager::getInstance()->open<void*, void*>(WindowId::ZhenXingBuff, window_, grid_);
}

}  // namespace ui::window::prewar
