#include "ui/window/prewar/lineup_set.h"

#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "ui/widget_binder.h"
#include "ui/window/prewar/zhan_qian.h"

namespace ui::window::prewar {

LineupSet* LineupSet::create(engine::Layout* root) {
    Private::WidgetBinder bind(root, ZhanQian::FILE_NAME);
    engine::Widget* bg = bind.need<engine::Widget>("img_bg");
    engine::Widget* background = bind.need<engine::Widget>("bg_btnLineup", bg);
    engine::Button* lineup = bind.need<engine::Button>("btn_lineup", background);
    engine::Button* reset = bind.need<engine::Button>("btn_reset", background);
    if (!bind.ok()) return nullptr;
    auto* panel = new LineupSet();
    panel->autorelease();
    panel->background_ = background;
    panel->lineupButton_ = lineup;
    panel->resetButton_ = reset;
    return panel;
}

void LineupSet::bind(ZhanQian* window, PreTankSet* grid) {
    window_ = window;
    grid_ = grid;
    winType_ = window->getWinType();
}

void LineupSet::unBind() {
    window_ = nullptr;
    grid_ = nullptr;
}

void LineupSet::show(bool) {
    background_->setVisible(false);
    lineupButton_->setTouchEnabled(false);
    resetButton_->setTouchEnabled(false);
}

}  // namespace ui::window::prewar
