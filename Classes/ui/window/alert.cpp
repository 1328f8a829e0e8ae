/*
 * Shows a question and carries one bool from the touch to the callback. post stores the text, the
 * button layout and whom to call; onEnter attaches the touch handlers and pops the plate up. A
 * deciding touch only records result_ and starts the shrinking, whose end calls close. The answer
 * is delivered in onExit alone, so every way of closing that passes through it answers exactly
 * once.
 */
#include "ui/window/alert.h"

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "ui/widget_binder.h"

namespace ui::window {

namespace {

void playSound(int function) { assert::SoundEngine::getInstance()->playByFunctionId(function); }

}  // namespace

Alert* Alert::create() { return Private::createWindow<Alert>(); }

bool Alert::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    plate_ = bind.need<engine::ImageView>("img_bg");
    content_ = bind.need<engine::Text>("txt_content", plate_);
    ok_ = bind.need<engine::Button>("btn_ok", plate_);
    cancel_ = bind.need<engine::Button>("btn_cancel", plate_);
    if (!bind.ok()) return false;
    ok_->setTag(kOkTag);
    // The layout's place is kept because post moves OK to x 0 for one button. With OK laid out at
    // (-90, -60), a one-button open puts it at (0, -60) and a later two-button open back at (-90,
    // -60).
    okPosition_ = ok_->getPosition();
    cancel_->setTag(kCancelTag);
    cancel_->setVisible(false);
    return true;
}

bool Alert::post(const char* text, int mode, engine::EngineObject* target,
                 engine::BoolHandler callback) {
    // A dialog whose open was refused never closes: its target goes here.
    callback_ = callback;
    target_.reset(target);
    content_->setText(text ? text : "");
    const bool twoButtons = mode != kOneButton;
    cancel_->setVisible(twoButtons);
    cancel_->setTouchEnabled(twoButtons);
    ok_->setPosition(twoButtons ? okPosition_ : engine::Point{0, okPosition_.y});
    return true;
}

void Alert::bindHandlers(bool on) {
    for (engine::Button* button : {ok_, cancel_})
        button->addTouchEventListener(on ? this : nullptr,
                                      on ? engine::handler(&Alert::onButton) : nullptr);
    getRoot()->addTouchEventListener(on ? this : nullptr,
                                     on ? engine::handler(&Alert::onBackground) : nullptr);
}

void Alert::onEnter() {
    bindHandlers(true);
    // The plate overshoots to 1.05, dips to 0.97 and settles at 1 after 0.32 s. Setting the start
    // scale also undoes the 0 that leave ends on.
    plate_->setScale(0.01f);
    plate_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.05f),
                                               engine::ScaleTo::create(0.12f, 0.97f),
                                               engine::ScaleTo::create(0.1f, 1.0f)));
}

void Alert::onButton(engine::EngineObject* sender, engine::TouchEventType kind) {
    // The cast holds because bindHandlers attaches this handler to the two buttons only; the root
    // has its own.
    auto* button = static_cast<engine::Button*>(sender);
    switch (kind) {
        case engine::TouchEventType::Began:
            playSound(kPressSound);
            button->setColor(kPressedTint);
            break;
        case engine::TouchEventType::Ended: {
            button->setColor(kReleasedTint);
            game::guide::GuideManager* guide = game::guide::GuideManager::getInstance();
            if (button->getTag() == kOkTag) {
                guide->onWindowBtn(getTag(), kOkTag);
                result_ = true;
            } else if (button->getTag() == kCancelTag) {
                guide->onWindowBtn(getTag(), kCancelTag);
                result_ = false;
            }
            leave();
            break;
        }
        case engine::TouchEventType::Canceled: button->setColor(kReleasedTint); break;
        case engine::TouchEventType::Moved: break;
    }
}

void Alert::onBackground(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Began) {
        playSound(kBackgroundSound);
    } else if (kind == engine::TouchEventType::Ended && cancel_->isVisible()) {
        // The cancel button's visibility, set by post, stands for the two-button mode; the
        // tutorial is not told on this path.
        result_ = false;
        leave();
    }
}

void Alert::leave() {
    plate_->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.0f),
                                 engine::CallFunc::create(this, engine::handler(&Alert::close))));
}

void Alert::onExit() {
    bindHandlers(false);
    const engine::BoolHandler callback = callback_;
    // The callback may open this dialog again, and post would then write both members. They are
    // therefore copied and cleared first, and the local reference keeps the target alive during
    // the call.
    const engine::Retained<engine::EngineObject> target = target_;
    callback_ = nullptr;
    target_.reset();
    if (target && callback) (target.get()->*callback)(result_);
    // post does not touch result_, so without this reset an earlier OK would become the answer of
    // a later dialog closed without a button.
    result_ = false;
    BaseWindow::onExit();
}

}  // namespace ui::window
