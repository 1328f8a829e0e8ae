/*
 * Fills a small reward panel and pays out the cash as it does so, then animates the panel in and
 * out. post must come before onEnter: it stops the panel's actions and sets the tiny scale from
 * which onEnter starts growing. The credit does not depend on the icon, so the cash is paid even
 * if none could be created.
 */
#include "ui/window/pvp/pvp_ling_jiang.h"

#include <string>

#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "net/protocol/codes.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/widget_binder.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace ui::window::pvp {

PVPLingJiang* PVPLingJiang::create() { return Private::createWindow<PVPLingJiang>(); }

bool PVPLingJiang::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::ImageView>("img_bg");
    rank_ = bind.need<engine::AtlasText>("txt_num", panel_);
    iconHolder_ = bind.need<engine::Widget>("icon_reward", panel_);
    return bind.ok();
}

bool PVPLingJiang::post(int rewardRowId) {
    getRoot()->setBackgroundColorOpacity(kBackgroundOpacity);
    dropIcon();
    credited_ = 0;
    icon_ = controls::ToolItemIcon::create();
    if (icon_) iconHolder_->addChild(icon_);
    rank_->setStringValue(std::to_string(game::pvp::PvpManager::getInstance()->getPvpRank()));
    if (const PvpRankRewardConfig* row =
            utils::ConfigManager::getInstance()->getPvpRankRewardCfg(rewardRowId)) {
        if (icon_)
            icon_->updateInfoWithProp(net::protocol::game::BagTypeCode::CASH, row->cash, false);
        // A negative cell would wrap in the unsigned credit: only gains count.
        if (row->cash > 0) {
            game::Game::getInstance()->addCash(nonNegative(row->cash));
            credited_ = row->cash;
        }
    }
    panel_->stopAllActions();
    panel_->setScale(0.01f);
    return true;
}

void PVPLingJiang::onEnter() {
    getRoot()->addTouchEventListener(this, engine::handler(&PVPLingJiang::onTouch));
    // Overshoots to 1.05, dips to 0.97 and settles at 1.0, which gives the pop.
    panel_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                               engine::ScaleTo::create(0.12f, 0.97f),
                                               engine::ScaleTo::create(0.1f, 1.0f)));
}

void PVPLingJiang::onTouch(engine::EngineObject*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    // Ends a pop still in progress, which would otherwise fight the shrink over the scale. A
    // further touch also replaces the earlier sequence together with its pending close.
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0.0f),
        engine::CallFunc::create(this, engine::handler(&PVPLingJiang::close))));
}

// Clearing the pointer lets both post and onExit call this, whichever comes first.
void PVPLingJiang::dropIcon() {
    if (!icon_) return;
    icon_->removeFromParentAndCleanup(true);
    icon_ = nullptr;
}

void PVPLingJiang::onExit() {
    // Also cancels a close still waiting at the end of the shrink.
    panel_->stopAllActions();
    dropIcon();
    getRoot()->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

}  // namespace ui::window::pvp
