/*
 * Shows how a robbery battle ended and then hands control back to the window manager. post() boils
 * the record down to won_ and money_, onEnter() plays the sound and drops the title in, and
 * onTitleLanded() brings up the close button. Until then the player cannot leave. onTouchClose()
 * passes the stored map, result and money to finishBattle().
 */
#include "ui/window/lue_duo_jie_suan.h"

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "ui/controls/feedback.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"

namespace ui::window {

LueDuoJieSuan* LueDuoJieSuan::create() { return Private::createWindow<LueDuoJieSuan>(); }

bool LueDuoJieSuan::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    title_ = bind.need<engine::ImageView>("img_title");
    colour_ = bind.need<engine::Widget>("img_color", title_);
    win_ = bind.need<engine::Widget>("img_win");
    close_ = bind.need<engine::Button>("btn_close");
    return bind.ok();
}

bool LueDuoJieSuan::post(battlefield::_BattleMap* map, PveOverData record) {
    map_ = map;
    // One star is enough to win; 0 stars is a defeat.
    won_ = record.stars > 0;
    money_ = record.coin;
    // Stays hidden until onTitleLanded(), so the winner's part does not show before the title.
    win_->setVisible(false);
    return true;
}

void LueDuoJieSuan::onEnter() {
    assert::SoundEngine::getInstance()->playByFunctionId(won_ ? kWinSound : kLoseSound);
    close_->setVisible(false);
    close_->setTouchEnabled(false);
    title_->loadTexture(won_ ? kVictory : kDefeat, engine::TextureType::Frame);
    colour_->setVisible(won_);
    // Clears a title animation left running, so onTitleLanded() is not called by an older one.
    title_->stopAllActions();
    title_->setScale(0.01f);
    title_->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.6f, 1.0f)),
        engine::CallFunc::create(this, engine::handler(&LueDuoJieSuan::onTitleLanded))));
    // The root takes every touch and ignores it.
    getRoot()->setTouchEnabled(true);
    getRoot()->addTouchEventListener(this, engine::handler(&LueDuoJieSuan::onTouchRoot));
    close_->addTouchEventListener(this, engine::handler(&LueDuoJieSuan::onTouchClose));
    BaseWindow::onEnter();
}

void LueDuoJieSuan::onExit() {
    // Stops the pending CallFunc, which would otherwise bring up the close button on a window that
    // has left.
    title_->stopAllActions();
    getRoot()->addTouchEventListener(nullptr, nullptr);
    close_->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

void LueDuoJieSuan::onTitleLanded() {
    win_->setVisible(won_);
    close_->setVisible(true);
    close_->setTouchEnabled(true);
}

void LueDuoJieSuan::onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    // A second tap must not finish the same battle twice.
    close_->setTouchEnabled(false);
    // The manager frees this window on the way out.
    engine::Retained<LueDuoJieSuan> self(this);
    WindowManager::getInstance()->finishBattle(map_, won_ ? 1 : 0, money_, false, -1);
}

}  // namespace ui::window
