// What a control tells the player: the look and sound of a touch on its
// buttons and rows, and refusals as toasts.
#pragma once

#include <string>

#include "engine/base/handlers.h"
#include "engine/base/object.h"

namespace ui::controls {

inline constexpr int kPressSound = 4;

inline constexpr int kCloseSound = 5;

// Grey with the press sound (function 4, or `sound`) when a touch begins,
// white again when it ends or is cancelled. Shows the feedback of `kind` on
// the sender (a node); true when the touch ended on it and the handler acts.
bool pressFeedback(engine::EngineObject* sender, engine::TouchEventType kind,
                   int sound = kPressSound);

// The toast (window 0) with a text.
void toast(const std::string& text);
// The toast with the language text of `key`, its "_" replaced by `value`.
void toastWith(const char* key, int value);

}  // namespace ui::controls
