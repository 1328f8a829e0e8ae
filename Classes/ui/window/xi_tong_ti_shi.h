// ui::window::XiTongTiShi (window 82): the system notice. A server notice in
// a panel that pops in (0.92 s with its pause), scrolls its text to the left
// when it is wider than its strip (83 px a second, 20 px past its end),
// holds it 3 s, fades out in 0.6 s and closes itself. It takes no touch:
// touches go to the windows below.
//
//   ui::window::open<XiTongTiShi>(text, kind);
//
// The text is shown as it is, of any length; the kind does not change what
// is shown. What shows of the title and the text are their black outlines.
// A (text) open is accepted and changes nothing.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class ImageView;
class Layout;
class Text;
}  // namespace engine

namespace ui::window {

class XiTongTiShi : public Private::BaseWindow_2<const char*, int>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::XiTongTiShi;
    static constexpr const char* FILE_NAME = "ui/XiTongTiShi.json";
    static inline XiTongTiShi* instance = nullptr;
    static constexpr engine::Color3 kTextColor{250, 195, 51};
    static constexpr engine::Color3 kOutlineColor{0, 0, 0};
    static constexpr float kOutlineWidth = 2.0f;
    // Past its end the text scrolls this far, at this many seconds a pixel.
    static constexpr float kScrollMargin = 20;
    static constexpr float kSecondsPerPixel = 0.012f;
    static constexpr float kHoldSeconds = 3.0f;
    static constexpr float kFadeSeconds = 0.6f;

    static XiTongTiShi* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;

    using BaseWindow_2::post;
    bool post(const char* text, int kind) override;

private:
    void onEnterEnd();
    void onMoveEnd();

    engine::ImageView* panel_ = nullptr;  // in the root's tree
    engine::Layout* scroll_ = nullptr;    // in the root's tree
    engine::Text* title_ = nullptr;       // in the root's tree
    engine::Text* text_ = nullptr;        // in the root's tree
};

}  // namespace ui::window
