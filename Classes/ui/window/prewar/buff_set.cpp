#include "ui/window/prewar/buff_set.h"

#include <cstdint>

#include "engine/ui/layout.h"
#include "game/root/game.h"
#include "ui/prewar_data.h"
#include "ui/widget_binder.h"
#include "ui/window/prewar/zhan_qian.h"
#include "utils/config/config_manager.h"

namespace ui::window::prewar {

BuffSet* BuffSet::create(engine::Layout* root) {
    Private::WidgetBinder bind(root, ZhanQian::FILE_NAME);
    engine::Widget* bg = bind.need<engine::Widget>("img_bg");
    engine::Widget* panel = bind.need<engine::Widget>("msg_buff", bg);
    engine::Widget* button = bind.need<engine::Widget>("img_btnBg", panel);
    engine::Widget* lock = bind.need<engine::Widget>("img_lock", panel);
    if (!bind.ok()) return nullptr;
    auto* buff = new BuffSet();
    buff->autorelease();
    buff->panel_ = panel;
    buff->button_ = button;
    buff->lock_ = lock;
    return buff;
}

bool BuffSet::editing() const {
    return winType_ == ZhanQianWinType::AttackPlan || winType_ == ZhanQianWinType::DefencePlan;
}

void BuffSet::bind(ZhanQian* window, PreTankSet* grid) {
    window_ = window;
    grid_ = grid;
    winType_ = window->getWinType();
    updateBuffShow();
}

void BuffSet::unBind() {
    window_ = nullptr;
    grid_ = nullptr;
}

void BuffSet::show(bool own) {
    if (editing()) return;
    panel_->setVisible(own);
    const int64_t unlock = utils::ConfigManager::getInstance()->getInteger("LineupUnlock");
    if (static_cast<int64_t>(game::Game::getInstance()->getLevel()) < unlock) {
        button_->setVisible(false);
        button_->setTouchEnabled(false);
    } else {
        button_->setVisible(true);
        button_->setTouchEnabled(true);
        lock_->setVisible(false);
    }
}

void BuffSet::updateBuffShow() {
    if (!editing()) return;
    panel_->setVisible(false);
    button_->setTouchEnabled(false);
}

}  // namespace ui::window::prewar
