/*
 * Runs a callback while the screen is covered. post() stores the target and callback, onEnter()
 * starts the fade in, and the chained actions on background_ lead to onFadeInFinish(), which runs
 * the callback and starts the fade out, and then to onLoadingFinish(), which closes the window.
 * onExit() drops the target and callback.
 */
#include "ui/window/loading.h"

#include "engine/core/action.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"

namespace ui::window {
namespace {

constexpr float kCoverFadeIn = 0.8f;
// Has to stay below kCoverFadeIn + kCoveredWait, 1.0 against 1.3, or the logo would still be
// fading in when its fade out starts.
constexpr float kLogoFadeIn = 1.0f;
constexpr float kCoveredWait = 0.5f;
constexpr float kFadeOut = 0.3f;

}  // namespace

bool Loading::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    getRoot()->setTouchEnabled(true);
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    background_ = bind.need<engine::ImageView>("img_bg");
    logo_ = bind.need<engine::ImageView>("img_logo");
    if (!bind.ok()) return false;
    background_->setOpacity(255);
    return true;
}

bool Loading::post(engine::EngineObject* target, engine::VoidHandler callback) {
    target_.reset(target);
    callback_ = callback;
    return true;
}

void Loading::onEnter() {
    BaseWindow::onEnter();
    // The end of the last showing took the touches off the root.
    getRoot()->setTouchEnabled(true);
    logo_->setOpacity(0);
    logo_->runAction(engine::FadeIn::create(kLogoFadeIn));
    background_->setOpacity(0);
    background_->runAction(engine::Sequence::create(
        engine::FadeIn::create(kCoverFadeIn), engine::DelayTime::create(kCoveredWait),
        engine::CallFunc::create(this, engine::handler(&Loading::onFadeInFinish))));
}

// hold keeps the curtain alive if the callback closes it, since the code below still runs on it.
// The second reference does the same for the target, because onExit() resets target_. Without a
// target or callback the curtain simply fades out.
void Loading::onFadeInFinish() {
    engine::Retained<Loading> hold(this);
    if (target_ && callback_) {
        engine::Retained<engine::EngineObject> target(target_.get());
        (target.get()->*callback_)();
    }
    // The callback may have closed the curtain: nothing more to fade then.
    if (!WindowManager::getInstance()->isOpen(WINDOW_ID)) return;
    logo_->runAction(engine::FadeOut::create(kFadeOut));
    background_->runAction(engine::Sequence::create(
        engine::FadeOut::create(kFadeOut),
        engine::CallFunc::create(this, engine::handler(&Loading::onLoadingFinish))));
}

void Loading::onLoadingFinish() {
    getRoot()->setTouchEnabled(false);
    WindowManager::getInstance()->close(WINDOW_ID);
}

void Loading::onExit() {
    target_.reset();
    callback_ = nullptr;
    BaseWindow::onExit();
}

}  // namespace ui::window
