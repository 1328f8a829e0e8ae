// FatalError (window 34): the blocking message box of a lost connection or a
// fatal server condition. While it is shown the window manager opens no
// other window. Its one button logs out (game::Game::userLogout), which
// closes every window, this one too, and opens the login window: a touch
// that only begins on the button plays the press sound; any later event of
// that touch (moved, ended or cancelled) logs out, once.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace ui::window {

class FatalError : public Private::BaseWindow_1<const char*>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::FatalError;
    static constexpr const char* FILE_NAME = "ui/FatalError.json";
    static inline FatalError* instance = nullptr;

    static FatalError* create() { return Private::createWindow<FatalError>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    using BaseWindow_1::post;
    // The text is the language text already.
    bool post(const char* text) override;

    void onEnter() override;
    void onExit() override;
    void onTouchButton(engine::EngineObject* sender, engine::TouchEventType type);

private:
    engine::ImageView* background_ = nullptr;  // "img_background", under the root
    engine::Text* content_ = nullptr;          // "txt_content", under "img_background"
    engine::Button* back_ = nullptr;           // "btn_back", under "img_background"
    bool loggedOut_ = false;                   // this showing has logged out
};

}  // namespace ui::window
