#include "ui/base_window.h"

#include "ui/window_manager.h"

namespace ui::window::Private {

BaseWindow::Listener* BaseWindow::Listener::create(int id) {
    auto* listener = new Listener;
    listener->init(id);
    return engine::autoreleased(listener);
}

bool BaseWindow::Listener::init(int id) {
    id_ = id;
    return true;
}

void BaseWindow::Listener::onWidgetEnter(engine::Widget*) {
    WindowManager* manager = WindowManager::getInstance();
    BaseWindow* window = manager->getWindow(id_);
    if (!window) return;
    engine::Retained<BaseWindow> hold(window);
    window->onEnter();
    manager->post(WindowManager::OPEN_WINDOW_EVENT, window);
}

void BaseWindow::Listener::onWidgetExit(engine::Widget*) {
    WindowManager* manager = WindowManager::getInstance();
    BaseWindow* window = manager->getWindow(id_);
    if (!window) return;
    engine::Retained<BaseWindow> hold(window);
    manager->post(WindowManager::CLOSE_WINDOW_EVENT, window);
    window->onExit();
}

BaseWindow::~BaseWindow() {
    if (root_) {
        if (root_->getWidgetEventListener() == listener_) root_->setWidgetEventListener(nullptr);
        root_->release();
    }
    if (listener_) listener_->release();
}

bool BaseWindow::init(engine::Layout* layout) {
    if (!layout) return false;
    listener_ = Listener::create(getTag());
    listener_->retain();
    root_ = layout;
    root_->retain();
    root_->setTag(getTag());
    root_->setWidgetEventListener(listener_);
    WindowManager::getInstance()->addLiveWindow(this);
    return true;
}

void BaseWindow::close() { WindowManager::getInstance()->close(getTag()); }

void forgetWindow(BaseWindow* window) {
    if (WindowManager* manager = WindowManager::getInstance()) manager->removeLiveWindow(window);
}

}  // namespace ui::window::Private
