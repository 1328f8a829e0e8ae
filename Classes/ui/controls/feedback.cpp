/*
 * Shared touch feedback and toasts for the controls. pressFeedback turns each phase of a touch
 * into a sound, a tint and a yes or no for the handler, while toastWith builds its text and passes
 * it to toast, which opens the window.
 */
#include "ui/controls/feedback.h"

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/node.h"
#include "ui/controls/resource_looks.h"
#include "ui/window_manager.h"
#include "utils/string_helpers.h"

namespace ui::controls {

bool pressFeedback(engine::EngineObject* sender, engine::TouchEventType kind, int sound) {
    // The sound and the result do not depend on this cast; a sender that is no node only goes
    // untinted.
    auto* node = dynamic_cast<engine::Node*>(sender);
    switch (kind) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(sound);
            if (node) node->setColor(kPressedGrey);
            return false;
        case engine::TouchEventType::Moved: return false;
        case engine::TouchEventType::Canceled:
            if (node) node->setColor(kWhite);
            return false;
        case engine::TouchEventType::Ended:
            if (node) node->setColor(kWhite);
            return true;
    }
    return false;
}

void toast(const std::string& text) {
    ui::WindowManager::getInstance()->open(ui::WindowId::Notification, text.c_str(), true);
}

void toastWith(const char* key, int value) {
    std::string text = assert::LangHelper::getInstance()->getString(key);
    StringReplace(text, "_", std::to_string(value));
    toast(text);
}

}  // namespace ui::controls
