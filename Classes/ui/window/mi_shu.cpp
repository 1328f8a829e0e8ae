/*
 * Plays one entrance in a fixed order: init records where the layout put the image, post hides the
 * close button, and onEnter parks the image to the left and starts a sequence that ends in
 * onGirlOut, which gives the button back. Until then the button cannot close the window.
 */
#include "ui/window/mi_shu.h"

#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "ui/widget_binder.h"

namespace ui::window {

namespace {

constexpr float kSlideSeconds = 0.5f;
constexpr float kSettleSeconds = 0.1f;

}  // namespace

MiShu* MiShu::create() { return Private::createWindow<MiShu>(); }

bool MiShu::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    girl_ = bind.need<engine::ImageView>("img_gril");
    close_ = bind.need<engine::Button>("btn_close");
    if (!bind.ok()) return false;
    // Read before onEnter moves the image, as later its position may be a point in mid-slide.
    home_ = girl_->getPosition();
    close_->addTouchEventListener(this, engine::handler(&MiShu::touchClose));
    return true;
}

bool MiShu::post() {
    close_->setVisible(false);
    close_->setTouchEnabled(false);
    return true;
}

void MiShu::onEnter() {
    BaseWindow::onEnter();
    girl_->setPosition({-girl_->getSize().width, home_.y});
    girl_->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::MoveTo::create(kSlideSeconds, home_)),
        engine::DelayTime::create(kSettleSeconds),
        engine::CallFunc::create(this, engine::handler(&MiShu::onGirlOut))));
}

void MiShu::onGirlOut() {
    close_->setVisible(true);
    close_->setTouchEnabled(true);
}

void MiShu::touchClose(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Ended) close();
}

void MiShu::onExit() {
    // Dropping the sequence here keeps onGirlOut from running on a window that has already left.
    girl_->stopAllActions();
    BaseWindow::onExit();
}

}  // namespace ui::window
