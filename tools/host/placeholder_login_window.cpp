#include "placeholder_login_window.h"

#include "engine/base/log.h"
#include "engine/ui/layout.h"

PlaceholderLoginWindow* PlaceholderLoginWindow::instance = nullptr;

PlaceholderLoginWindow* PlaceholderLoginWindow::create() {
    return ui::window::Private::createWindow<PlaceholderLoginWindow>([] { return engine::Layout::create(); });
}

bool PlaceholderLoginWindow::post(int mode) {
    mode_ = mode;
    return true;
}

void PlaceholderLoginWindow::onEnter() {
    engine::log("host: login window opened (argument %d); the login screen is a placeholder in this build", mode_);
}

void PlaceholderLoginWindow::onExit() { engine::log("host: login window closed"); }
