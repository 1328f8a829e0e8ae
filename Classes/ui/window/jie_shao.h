// ui::window::JieShao (window 62): a tutorial introduction picture that pops
// in beside the guide girl. The tutorial opens it for a step that asks for
// it (type 3, window 62), with the picture id; its close button works once
// both entry animations have ended, and closing it during that step
// completes the step and resumes the tutorial on the first open window of
// the battle HUD (16), the tank tree (4) and the main panel (13).
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
}  // namespace engine

namespace ui::window {

class JieShao : public Private::BaseWindow_1<int>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JieShao;
    static constexpr const char* FILE_NAME = "ui/JieShao.json";
    static constexpr const char* PICTURE_PREFIX = "ui/icon/describe/describe_";
    static inline JieShao* instance = nullptr;

    static JieShao* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_1::post;
    bool post(int picture) override;

    void onEnterEnd();
    void onBtnClose(engine::EngineObject* sender, engine::TouchEventType kind);

private:
    engine::ImageView* picture_ = nullptr;  // in the root's tree
    engine::ImageView* girl_ = nullptr;     // in the root's tree
    engine::Button* close_ = nullptr;       // in the root's tree
};

}  // namespace ui::window
