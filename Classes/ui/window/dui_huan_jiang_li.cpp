/*
 * Drives a small input dialog from touch handlers that are attached on entering and detached on
 * leaving. A release on OK leads through submit, which cleans the typed text and either shows a
 * toast or sends the code and opens the busy window. The dialog does not close itself after
 * sending; its own way out is the close button, which shrinks the panel first.
 */
#include "ui/window/dui_huan_jiang_li.h"

#include <algorithm>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_field.h"
#include "net/game_client.h"
#include "ui/controls/feedback.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/jia_zai.h"
#include "ui/window/mission_screens.h"

namespace ui::window {

namespace {

using engine::TouchEventType;

void playSound(int function) { assert::SoundEngine::getInstance()->playByFunctionId(function); }

}  // namespace

DuiHuanJiangLi* DuiHuanJiangLi::create() { return Private::createWindow<DuiHuanJiangLi>(); }

bool DuiHuanJiangLi::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::ImageView>("bg");
    ok_ = bind.need<engine::Button>("btn_ok", panel_);
    close_ = bind.need<engine::Button>("btn_close", panel_);
    input_ = bind.need<engine::TextField>("txt_input", panel_);
    inputBg_ = bind.need<engine::Widget>("input_bg", panel_);
    // The widgets are used without null checks from here on, so init has to fail when one is
    // missing.
    if (!bind.ok()) return false;
    inputBg_->setTouchEnabled(true);
    return true;
}

bool DuiHuanJiangLi::post(int kind, engine::EngineObject* target, engine::ObjectHandler callback) {
    kind_ = kind;
    opener_.set(target, callback);
    return true;
}

void DuiHuanJiangLi::onEnter() {
    BaseWindow::onEnter();
    ok_->addTouchEventListener(this, engine::handler(&DuiHuanJiangLi::onTouchOk));
    close_->addTouchEventListener(this, engine::handler(&DuiHuanJiangLi::onTouchClose));
    inputBg_->addTouchEventListener(this, engine::handler(&DuiHuanJiangLi::onTouchInput));
    // The field starts with a single blank, which codeOf strips, so an untouched field still
    // counts as empty.
    input_->setText(" ");
    ok_->stopAllActions();
    ok_->setScale(1.0f);
    // Closing leaves the panel at scale 0, so each entry drops leftover actions and sets the small
    // starting scale before the pop-in.
    panel_->stopAllActions();
    panel_->setScale(0.01f);
    panel_->runAction(Private::missionPopIn());
}

void DuiHuanJiangLi::onExit() {
    ok_->addTouchEventListener(nullptr, nullptr);
    close_->addTouchEventListener(nullptr, nullptr);
    inputBg_->addTouchEventListener(nullptr, nullptr);
    // Gives up the held opener. The null argument is what its callback receives, as no server
    // message belongs to a plain exit.
    opener_.take(nullptr);
    BaseWindow::onExit();
}

// Removes the space character wherever it stands, not just at the ends: " AB 12 " becomes "AB12".
// Tabs and other white space stay.
std::string DuiHuanJiangLi::codeOf(const std::string& typed) {
    std::string code = typed;
    std::erase(code, ' ');
    return code;
}

void DuiHuanJiangLi::onTouchInput(engine::EngineObject*, TouchEventType kind) {
    if (kind == TouchEventType::Ended) input_->attachWithIME();
}

void DuiHuanJiangLi::onTouchOk(engine::EngineObject*, TouchEventType kind) {
    switch (kind) {
        case TouchEventType::Began:
            playSound(controls::kPressSound);
            // Stopping the running scale first keeps a quick press and release from leaving two
            // actions working on the same button.
            ok_->stopAllActions();
            ok_->runAction(engine::ScaleTo::create(kPressSeconds, kPressedScale));
            return;
        case TouchEventType::Canceled:
            ok_->stopAllActions();
            ok_->runAction(engine::ScaleTo::create(kPressSeconds, 1.0f));
            return;
        case TouchEventType::Ended:
            ok_->stopAllActions();
            ok_->runAction(engine::ScaleTo::create(kPressSeconds, 1.0f));
            submit();
            return;
        default: return;
    }
}

// The emptiness test looks at the stripped code, so a text of blanks alone is refused and nothing
// is sent.
void DuiHuanJiangLi::submit() {
    const std::string code = codeOf(input_->getStringValue());
    if (code.empty()) {
        controls::toast(assert::LangHelper::getInstance()->getString(kEmptyCodeKey));
        return;
    }
    // The server judges the code; the encoder refuses a frame above its cap.
    net::GameClient::getInstance()->sendExchangeCode(kind_, code);
    ui::window::open<JiaZai>(false);
}

void DuiHuanJiangLi::onTouchClose(engine::EngineObject*, TouchEventType kind) {
    // Closing starts as soon as the touch begins, unlike OK, which waits for the release. Pressing
    // again during the shrink cancels the earlier sequence together with its pending close call,
    // so only the latest one closes the dialog.
    if (kind != TouchEventType::Began) return;
    playSound(controls::kCloseSound);
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kCloseSeconds, 0.0f),
        engine::CallFunc::create(this, engine::handler(&DuiHuanJiangLi::close))));
}

}  // namespace ui::window
