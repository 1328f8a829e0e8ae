/*
 * Drives one timed message. The post overloads all end in show, the shorter ones with the default
 * time and colour; show resets the plate and restarts the countdown, onCountdown starts the fade
 * once the time is up, and the end of the fade closes the window.
 */
#include "ui/window/notification.h"

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/widget_binder.h"

namespace ui::window {

Notification* Notification::create() { return Private::createWindow<Notification>(); }

bool Notification::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    getRoot()->setTouchEnabled(false);
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    background_ = bind.need<engine::ImageView>("img_background");
    content_ = bind.need<engine::Text>("txt_Content", background_);
    return bind.ok();
}

bool Notification::post(const char* text) { return post(text, true); }

bool Notification::post(const char* text, bool sound) {
    show(text, sound, kSeconds, kTextColor);
    return true;
}

bool Notification::post(const char* text, bool sound, float seconds, engine::Color3 color) {
    show(text, sound, seconds, color);
    return true;
}

void Notification::show(const char* text, bool sound, float seconds, const engine::Color3& color) {
    // A fade left over from an open the manager refused must not resume
    // when this one is shown.
    background_->stopAllActions();
    // A null text is shown as an empty line.
    content_->setText(text ? text : "");
    color_ = color;
    content_->setColor(color_);
    // A finished fade leaves the plate at opacity 0, so it has to be made opaque again.
    background_->setOpacity(255);
    if (sound) assert::SoundEngine::getInstance()->playByFunctionId(kSoundFunction);
    countdown_.restart(this, engine::handler(&Notification::onCountdown), seconds);
}

void Notification::onCountdown(float dt) {
    // Nothing happens until tick returns true; that call starts the fade.
    if (!countdown_.tick(this, engine::handler(&Notification::onCountdown), dt)) return;
    background_->runAction(engine::Sequence::create(
        engine::FadeOut::create(kFadeSeconds),
        engine::CallFunc::create(this, engine::handler(&Notification::close))));
}

void Notification::onExit() {
    // Ends the countdown when the window leaves before its time is up.
    countdown_.stop(this, engine::handler(&Notification::onCountdown));
    BaseWindow::onExit();
}

}  // namespace ui::window
