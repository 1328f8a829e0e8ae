// ui::window::Notification (window 0): the toast. One line of text on a
// plate for a second (unless the open says otherwise), then the plate fades
// out in 0.5 s and the window closes itself. It takes no touch: touches go
// to the windows below.
//
//   ui::window::open<Notification>(text, true);           // sound function 19
//   ui::window::open<Notification>(text, false, 2.5f, colour);
//
// Every open starts anew: the text, the red colour (or the open's), the
// plate opaque and the full time from this open. A (text, sound, seconds)
// open is accepted and changes nothing. An open the manager refuses still
// counts down, with nothing to show.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "ui/base_window.h"
#include "ui/window/countdown.h"
#include "ui/window_ids.h"

namespace engine {
class ImageView;
class Text;
}  // namespace engine

namespace ui::window {

class Notification : public Private::BaseWindow_4<const char*, bool, float, engine::Color3>,
                     private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::Notification;
    static constexpr const char* FILE_NAME = "ui/Notification.json";
    static inline Notification* instance = nullptr;
    static constexpr int kSoundFunction = 19;
    static constexpr float kSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr engine::Color3 kTextColor{235, 14, 19};

    static Notification* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onExit() override;

    using BaseWindow_4::post;
    // As (text, true).
    bool post(const char* text) override;
    bool post(const char* text, bool sound) override;
    bool post(const char* text, bool sound, float seconds, engine::Color3 color) override;

    float getRemaining() const { return countdown_.remaining(); }
    bool isClosing() const { return countdown_.closing(); }

private:
    void show(const char* text, bool sound, float seconds, const engine::Color3& color);
    void onCountdown(float dt);

    engine::Text* content_ = nullptr;          // in the root's tree
    engine::ImageView* background_ = nullptr;  // in the root's tree
    Private::Countdown countdown_;
    engine::Color3 color_ = kTextColor;
};

}  // namespace ui::window
