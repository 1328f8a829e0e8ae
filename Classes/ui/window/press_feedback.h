// The campaign screens' press feedback on a button: a sound and grey on the
// touch's start, white again when it ends or is cancelled. True for the end,
// the one kind the caller acts on.
//
//   if (!pressed(button, kind, kPressSound)) return;
#pragma once

#include "assert/sound_engine.h"
#include "engine/base/geometry.h"
#include "engine/ui/widget.h"

namespace ui::window {

inline constexpr engine::Color3 kPressedTint{166, 166, 166};
inline constexpr engine::Color3 kReleasedTint{255, 255, 255};

inline bool pressed(engine::Widget* button, engine::TouchEventType kind, int sound) {
    switch (kind) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(sound);
            button->setColor(kPressedTint);
            return false;
        case engine::TouchEventType::Canceled: button->setColor(kReleasedTint); return false;
        case engine::TouchEventType::Moved: return false;
        case engine::TouchEventType::Ended: button->setColor(kReleasedTint); return true;
    }
    return false;
}

}  // namespace ui::window
