// ui::window::XinShouDuiHua (window 28): the tutorial dialogue. The guide
// girl slides in and speaks the lines of a ChatCfg row one speech box at a
// time; each tap that ends on the panel shows the next line once the box has
// popped in (taps during its animation are ignored), and the tap after the
// last line closes the window.
//
//   ui::window::open<XinShouDuiHua>(1, panel, handler(&MainPanel::onXinShouDuiHuaCallback));
//
// The callback runs once per opening, when the window leaves the screen; the
// target is held until then. A dialogue id without a row closes the window
// on the frame after it opens.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window/held_callback.h"
#include "ui/window_ids.h"

struct ChatInfo;

namespace engine {
class ImageView;
class Layout;
class Text;
}  // namespace engine

namespace ui::window {

class XinShouDuiHua : public Private::BaseWindow_3<int, engine::EngineObject*, engine::VoidHandler>,
                      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::XinShouDuiHua;
    static constexpr const char* FILE_NAME = "ui/XinShouDuiHua.json";
    static inline XinShouDuiHua* instance = nullptr;
    static constexpr float kGirlSeconds = 0.3f;
    static constexpr float kGirlWaitSeconds = 0.1f;
    static constexpr float kBoxSeconds = 0.3f;
    static constexpr float kBoxTiltSeconds = 0.05f;
    static constexpr float kBoxTilt = 3;

    static XinShouDuiHua* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_3::post;
    bool post(int dialogueId, engine::EngineObject* target, engine::VoidHandler callback) override;

    // Shows the next line, or closes after the last; only when ready.
    void advance();
    int getLinesShown() const { return shown_; }
    bool isReady() const { return ready_; }

private:
    void onGirlIn();
    void onBoxIn() { ready_ = true; }
    void onTap(engine::EngineObject* sender, engine::TouchEventType kind);

    int dialogueId_ = 0;
    int shown_ = 0;
    bool ready_ = false;
    const std::vector<ChatInfo>* lines_ = nullptr;  // owned by the configuration
    Private::HeldCallback<> callback_;

    // In the root's tree.
    engine::Layout* panel_ = nullptr;
    engine::ImageView* box_ = nullptr;
    engine::ImageView* girl_ = nullptr;
    engine::Text* text_ = nullptr;
    engine::Point girlHome_;
};

}  // namespace ui::window
