// ui::window::JiaZai (window 53): the busy spinner shown while a request is
// on its way. Its root takes every touch, so no window below gets one; its
// scan picture turns clockwise, one full turn every 2 s, until the window
// closes. Callers close it when the answer comes or fails; it has no
// time-out of its own.
//
//   ui::window::open<JiaZai>(true);    // the screen darkened behind it
//   ui::window::open<JiaZai>(false);   // the screen stays as it is
#pragma once

#include <boost/noncopyable.hpp>

#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class ImageView;
}

namespace ui::window {

class JiaZai : public Private::BaseWindow_1<bool>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JiaZai;
    static constexpr const char* FILE_NAME = "ui/JiaZai.json";
    static inline JiaZai* instance = nullptr;
    static constexpr int kDimOpacity = 150;
    static constexpr float kTurnSeconds = 2.0f;

    static JiaZai* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_1::post;
    bool post(bool dim) override;

private:
    engine::ImageView* scan_ = nullptr;  // in the root's tree
};

}  // namespace ui::window
