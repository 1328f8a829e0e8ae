/*
 * Fills the page from the player's use count, cash and the price rows, and colours the two buy
 * buttons by what the cash covers. post runs updateInfo, which sets ready_; until then onButton
 * ignores touches. The prices kept in nextPrice_ and total_ are as old as the last post.
 */
#include "ui/window/yao_qian_shu.h"

#include <string>

#include "assert/sound_engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/root/game.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace ui::window {

// Counts up until the first missing id, so rows 1, 2, 3 and 5 give 3. With no row 1 the result is
// 0.
int YaoQianShu::maxUses() {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    int n = 0;
    while (config->getTransactionConfig(n + 1)) ++n;
    return n;
}

bool YaoQianShu::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    close_ = bind.need<engine::Button>("btn_close");
    one_ = bind.need<engine::Button>("btn_1");
    all_ = bind.need<engine::Button>("btn_2");
    used_ = bind.need<engine::Text>("txt_use");
    left_ = bind.need<engine::Text>("txt_left");
    max_ = bind.need<engine::Text>("txt_max");
    need_ = bind.need<engine::Text>("txt_need");
    gain_ = bind.need<engine::Text>("txt_get");
    if (!bind.ok()) return false;
    for (engine::Button* button : {close_, one_, all_})
        button->addTouchEventListener(this, engine::handler(&YaoQianShu::onButton));
    return true;
}

bool YaoQianShu::post() {
    updateInfo();
    return true;
}

// With 2 of 4 uses made and rows 3 and 4 costing 20 and 30, the next price is 20 and the total 50;
// cash of 40 then whitens the first button only.
void YaoQianShu::updateInfo() {
    const int max = maxUses();
    const int used = game::Game::getInstance()->getTransactionNum();
    max_->setText(std::to_string(max));
    used_->setText(std::to_string(used));
    left_->setText(std::to_string(max - used));
    ready_ = true;
    for (engine::Button* button : {one_, all_}) {
        button->setTouchEnabled(true);
        button->setColor(controls::kPressedGrey);
    }
    nextPrice_ = 0;
    total_ = 0;
    // With no use left both buttons stay grey and both prices stay 0; the cost and yield labels
    // keep their earlier text.
    if (used >= max) return;
    const long long cash = game::Game::getInstance()->getCash();
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (int u = used + 1; u <= max; ++u) {
        const TransactionConfig* row = config->getTransactionConfig(u);
        if (!row) continue;
        if (u == used + 1) {
            nextPrice_ = row->cashCost;
            if (cash >= nextPrice_) one_->setColor(controls::kWhite);
            need_->setText(std::to_string(row->cashCost));
            gain_->setText(std::to_string(row->coinGain));
        }
        total_ += row->cashCost;
    }
    if (cash >= total_) all_->setColor(controls::kWhite);
}

// The close button acts on Began, not on release. The cast relies on this listener being attached
// to buttons only, as init does.
void YaoQianShu::onButton(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!ready_) return;
    auto* button = static_cast<engine::Button*>(sender);
    switch (kind) {
        case engine::TouchEventType::Began:
            button->setColor(controls::kPressedGrey);
            if (button == close_) {
                assert::SoundEngine::getInstance()->playByFunctionId(controls::kCloseSound);
                WindowManager::getInstance()->close(WINDOW_ID);
            } else {
                assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
            }
            return;
        case engine::TouchEventType::Ended:
        case engine::TouchEventType::Canceled: button->setColor(controls::kWhite); return;
        case engine::TouchEventType::Moved: return;
    }
}

}  // namespace ui::window
