/*
 * Plays a configured dialogue as a small state machine in which ready_ says whether the next line
 * may come and shown_ counts the lines started. post resets that state, onEnter finds the lines
 * and slides the girl in, and the end of each animation sets ready_ again. The first line and
 * every tap go through advance. onExit forgets the lines and releases the callback.
 */
#include "ui/window/xin_shou_dui_hua.h"

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/widget_binder.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace ui::window {

XinShouDuiHua* XinShouDuiHua::create() { return Private::createWindow<XinShouDuiHua>(); }

bool XinShouDuiHua::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Layout>("bg");
    box_ = bind.need<engine::ImageView>("img_bg", panel_);
    girl_ = bind.need<engine::ImageView>("img_girl", panel_);
    text_ = bind.need<engine::Text>("txt_1", box_);
    if (!bind.ok()) return false;
    // Kept as the end of the slide, because onEnter moves the girl away from her layout position.
    girlHome_ = girl_->getPosition();
    return true;
}

bool XinShouDuiHua::post(int dialogueId, engine::EngineObject* target,
                         engine::VoidHandler callback) {
    dialogueId_ = dialogueId;
    callback_.set(target, callback);
    shown_ = 0;
    ready_ = false;
    lines_ = nullptr;
    return true;
}

void XinShouDuiHua::onEnter() {
    BaseWindow::onEnter();
    panel_->addTouchEventListener(this, engine::handler(&XinShouDuiHua::onTap));
    const ChatConfig* chat = utils::ConfigManager::getInstance()->getChatConfig(dialogueId_);
    // lines_ is still null from post here, so a tap before the close does nothing in advance.
    if (!chat) {
        // Nothing to say: leave at once, but not from inside the open.
        getRoot()->runAction(
            engine::CallFunc::create(this, engine::handler(&XinShouDuiHua::close)));
        return;
    }
    lines_ = &chat->lines;
    box_->setScale(0);
    text_->setText("");
    girl_->setPosition({-girl_->getSize().width, girlHome_.y});
    girl_->runAction(engine::Sequence::create(
        engine::MoveTo::create(kGirlSeconds, girlHome_),
        engine::DelayTime::create(kGirlWaitSeconds),
        engine::CallFunc::create(this, engine::handler(&XinShouDuiHua::onGirlIn))));
}

// Shows the first line without waiting for a tap.
void XinShouDuiHua::onGirlIn() {
    ready_ = true;
    advance();
}

void XinShouDuiHua::onTap(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Ended) advance();
}

// Counts first, then shows line shown_ - 1: with three lines, calls one to three show indexes 0 to
// 2 and the fourth closes.
void XinShouDuiHua::advance() {
    if (!ready_ || !lines_) return;
    ++shown_;
    if (static_cast<size_t>(shown_) > lines_->size()) {
        close();
        return;
    }
    box_->stopAllActions();
    box_->setScale(0);
    // Blocks further taps until the pop-in sequence ends in onBoxIn.
    ready_ = false;
    box_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kBoxSeconds, 1.0f),
        engine::RotateTo::create(kBoxTiltSeconds, kBoxTilt),
        engine::RotateTo::create(kBoxTiltSeconds, 0),
        engine::CallFunc::create(this, engine::handler(&XinShouDuiHua::onBoxIn))));
    const ChatInfo& line = (*lines_)[static_cast<size_t>(shown_ - 1)];
    text_->setText(assert::LangHelper::getInstance()->getString(line.text.c_str()));
}

void XinShouDuiHua::onExit() {
    panel_->addTouchEventListener(nullptr, nullptr);
    // Stopped so that a pending onGirlIn or onBoxIn cannot set ready_ again after the exit.
    girl_->stopAllActions();
    box_->stopAllActions();
    lines_ = nullptr;
    ready_ = false;
    callback_.take();
    BaseWindow::onExit();
}

}  // namespace ui::window
