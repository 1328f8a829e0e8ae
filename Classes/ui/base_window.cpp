/*
 * Ties a window object to its root layout and turns the layout's stage events into window calls.
 * init must run first: it installs the listener and lists the window with the manager. The
 * listener knows only the id, so each event asks the manager for the window and does nothing when
 * there is none.
 */
#include "ui/base_window.h"

#include "engine/base/log.h"
#include "engine/ui/layout_reader.h"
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
    // Keeps the window alive through both calls, in case one of them drops the last other
    // reference.
    engine::Retained<BaseWindow> hold(window);
    window->onEnter();
    manager->post(WindowManager::OPEN_WINDOW_EVENT, window);
}

void BaseWindow::Listener::onWidgetExit(engine::Widget*) {
    WindowManager* manager = WindowManager::getInstance();
    BaseWindow* window = manager->getWindow(id_);
    if (!window) return;
    engine::Retained<BaseWindow> hold(window);
    // The reverse of entering: observers hear of the close before the window's own onExit runs.
    manager->post(WindowManager::CLOSE_WINDOW_EVENT, window);
    window->onExit();
}

BaseWindow::~BaseWindow() {
    // The layout may outlive the window, so its listener goes, but only if no other has replaced
    // it.
    if (root_ && root_->getWidgetEventListener() == listener_.get())
        root_->setWidgetEventListener(nullptr);
}

bool BaseWindow::init(engine::Layout* layout) {
    if (!layout) return false;
    listener_.reset(Listener::create(getTag()));
    root_.reset(layout);
    root_->setTag(getTag());
    root_->setWidgetEventListener(listener_.get());
    WindowManager::getInstance()->addLiveWindow(this);
    return true;
}

void BaseWindow::close() { WindowManager::getInstance()->close(getTag()); }

engine::Layout* loadWindowLayout(const char* file, int id) {
    engine::Widget* widget = engine::LayoutReader::instance().widgetFromFile(file);
    if (!widget) return nullptr;
    auto* layout = dynamic_cast<engine::Layout*>(widget);
    if (!layout) engine::log("window %d: layout \"%s\" has no Layout at its root", id, file);
    return layout;
}

void forgetWindow(BaseWindow* window) {
    if (WindowManager* manager = WindowManager::getInstance()) manager->removeLiveWindow(window);
}

}  // namespace ui::window::Private
