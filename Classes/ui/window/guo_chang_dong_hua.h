// ui::window::GuoChangDongHua (window 33): a new player's first screen. It
// plays the story dialogue before the tutorial battle (the GameCfg row named
// by "YinDaoZhanYi"); a tap after the dialogue has closed completes the
// tutorial step and starts that battle (type 3, no plan). Without a
// dialogue it does so on the frame after it opens: the battle start frees
// this window, which must not happen inside its own open.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Text;
}

namespace ui::window {

class GuoChangDongHua : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::GuoChangDongHua;
    static constexpr const char* FILE_NAME = "ui/GuoChangDongHua.json";
    static constexpr const char* TUTORIAL_BATTLE_KEY = "YinDaoZhanYi";
    static constexpr int kTutorialBattle = 3;
    static inline GuoChangDongHua* instance = nullptr;

    static GuoChangDongHua* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    // The story dialogue closed.
    void onDialogueEnd();
    // Completes the step and starts the tutorial battle.
    void startTutorialBattle();

private:
    void onTap(engine::EngineObject* sender, engine::TouchEventType kind);

    engine::Text* hint_ = nullptr;  // in the root's tree
};

}  // namespace ui::window
