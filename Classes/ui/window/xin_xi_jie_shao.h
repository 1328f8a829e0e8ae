// ui::window::XinXiJieShao (window 43): a static information page that any
// tap closes.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace ui::window {

class XinXiJieShao : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::XinXiJieShao;
    static constexpr const char* FILE_NAME = "ui/XinXiJieShao.json";
    static inline XinXiJieShao* instance = nullptr;

    static XinXiJieShao* create();

    bool init(engine::Layout* layout) override;
    // Clears the static pointer and nothing else; the object itself is not deleted here.
    void free() override { instance = nullptr; }
    // Accepts the opening at once, as the page has no data to fill in.
    bool post() override { return true; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    // Reacts to Ended alone, so a touch that is cancelled leaves the page open.
    void onNext(engine::EngineObject* sender, engine::TouchEventType kind);
};

}  // namespace ui::window
