// A window's help button: the first tap opens the help window (71) with the
// window's help key, the next one (or the help's own close, through the
// window's hide function) closes it again.
//
//   help_.toggle(kHelpKey, this, engine::handler(&Window::hideHelp));  // on the tap
//   help_.hide();                                                      // hideHelp, onExit
#pragma once

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/typed_open.h"
#include "ui/window/jie_mian_jie_shao.h"
#include "ui/window_manager.h"

namespace ui::window::Private {

class HelpToggle {
public:
    void toggle(const char* key, engine::EngineObject* owner, engine::VoidHandler hide) {
        if (shown_) {
            this->hide();
            return;
        }
        shown_ = ui::window::open<JieMianJieShao>(key, owner, hide);
    }
    void hide() {
        if (!shown_) return;
        shown_ = false;
        WindowManager::getInstance()->close(JieMianJieShao::WINDOW_ID);
    }
    bool shown() const { return shown_; }

private:
    bool shown_ = false;
};

}  // namespace ui::window::Private
