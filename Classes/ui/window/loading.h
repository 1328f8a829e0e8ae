// Loading (window 1): the fade curtain. A screen-covering picture and a logo
// fade in, the callback runs on its target while the screen is covered
// (1.3 s after the open), and the curtain fades out and closes itself (1.6 s).
// The target is held from the post until the curtain leaves the stage; the
// curtain takes every touch while it is shown. Opening it again while it runs
// starts the timeline afresh with the new target and callback.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/ui/image_view.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace ui::window {

class Loading : public Private::BaseWindow_2<engine::EngineObject*, engine::VoidHandler>,
                private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::Loading;
    static constexpr const char* FILE_NAME = "ui/Loading.json";
    static inline Loading* instance = nullptr;

    static Loading* create() { return Private::createWindow<Loading>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    using BaseWindow_2::post;
    bool post(engine::EngineObject* target, engine::VoidHandler callback) override;

    void onEnter() override;
    void onExit() override;
    void onFadeInFinish();
    void onLoadingFinish();

private:
    engine::Retained<engine::EngineObject> target_;
    engine::VoidHandler callback_ = nullptr;
    engine::ImageView* background_ = nullptr;  // "img_bg", under the root
    engine::ImageView* logo_ = nullptr;        // "img_logo", under the root
};

}  // namespace ui::window
