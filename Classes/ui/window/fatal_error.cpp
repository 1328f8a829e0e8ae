/*
 * Shows a message with a single button whose touch ends in a logout. Entering resets the button
 * and the logout flag, then plays the pop-in; the touch handler uses that flag so that the several
 * events of one touch cause one logout.
 */
#include "ui/window/fatal_error.h"

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "game/root/game.h"
#include "ui/widget_binder.h"

namespace ui::window {
namespace {

constexpr int kPressSound = 5;  // the sound function of close and confirm buttons
constexpr engine::Color3 kPressedTint{166, 166, 166};
constexpr engine::Color3 kReleasedTint{255, 255, 255};

}  // namespace

bool FatalError::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    background_ = bind.need<engine::ImageView>("img_background");
    content_ = bind.need<engine::Text>("txt_content", background_);
    back_ = bind.need<engine::Button>("btn_back", background_);
    return bind.ok();
}

bool FatalError::post(const char* text) {
    // A null text shows as an empty message.
    content_->setText(text ? text : "");
    return true;
}

void FatalError::onEnter() {
    BaseWindow::onEnter();
    loggedOut_ = false;
    back_->setColor(kReleasedTint);
    back_->addTouchEventListener(this, engine::handler(&FatalError::onTouchButton));
    background_->setScale(0.01f);
    // The box overshoots to 1.05, dips to 0.97 and settles at 1, 0.42 s in all.
    background_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                                    engine::ScaleTo::create(0.12f, 0.97f),
                                                    engine::ScaleTo::create(0.1f, 1.0f)));
}

void FatalError::onExit() {
    back_->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

void FatalError::onTouchButton(engine::EngineObject*, engine::TouchEventType type) {
    if (type == engine::TouchEventType::Began) {
        back_->setColor(kPressedTint);
        assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
        return;
    }
    back_->setColor(kReleasedTint);
    if (loggedOut_) return;
    // Set before the logout call, so an event arriving during it is already ignored.
    loggedOut_ = true;
    // The logout closes this window too; the extra reference keeps the object alive until the
    // handler returns.
    engine::Retained<FatalError> hold(this);
    game::Game::getInstance()->userLogout();
}

}  // namespace ui::window
