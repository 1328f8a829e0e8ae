/*
 * Shows a window whose scan picture turns for as long as it is on screen; post sets how dark the
 * backdrop is, onEnter starts the turning and onExit ends it.
 */
#include "ui/window/jia_zai.h"

#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "ui/widget_binder.h"

namespace ui::window {

JiaZai* JiaZai::create() { return Private::createWindow<JiaZai>(); }

bool JiaZai::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    getRoot()->setTouchEnabled(true);
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    engine::ImageView* bg = bind.need<engine::ImageView>("bg");
    scan_ = bind.need<engine::ImageView>("saomiao", bg);
    return bind.ok();
}

bool JiaZai::post(bool dim) {
    // Set in both cases, so an earlier dimmed showing does not carry over.
    getRoot()->setBackgroundColorOpacity(dim ? kDimOpacity : 0);
    return true;
}

void JiaZai::onEnter() {
    // The endless action never finishes by itself, and a second one on top would add to the
    // turning speed.
    scan_->stopAllActions();
    // One turn after another; a rotation to an absolute angle would turn
    // only the first time.
    scan_->runAction(engine::RepeatForever::create(engine::RotateBy::create(kTurnSeconds, 360)));
}

void JiaZai::onExit() {
    scan_->stopAllActions();
    BaseWindow::onExit();
}

}  // namespace ui::window
