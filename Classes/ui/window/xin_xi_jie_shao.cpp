/*
 * A tap is heard only between onEnter and onExit: the root's listener starts as null, is set to
 * onNext on entry and is taken off again before the base class's exit. Only a finished touch
 * closes the window.
 */
#include "ui/window/xin_xi_jie_shao.h"

#include "engine/ui/layout.h"

namespace ui::window {

XinXiJieShao* XinXiJieShao::create() { return Private::createWindow<XinXiJieShao>(); }

bool XinXiJieShao::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    getRoot()->addTouchEventListener(nullptr, nullptr);
    return true;
}

void XinXiJieShao::onEnter() {
    BaseWindow::onEnter();
    getRoot()->addTouchEventListener(this, engine::handler(&XinXiJieShao::onNext));
}

void XinXiJieShao::onNext(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Ended) close();
}

void XinXiJieShao::onExit() {
    getRoot()->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

}  // namespace ui::window
