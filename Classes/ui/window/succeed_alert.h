// ui::window::SucceedAlert (window 64): the success banner. A text on a
// plate between four tanks and four rings that fly apart as it opens; after
// a second (unless the open says otherwise) the whole window fades out in
// 0.5 s and closes itself. It takes no touch: touches go to the windows
// below.
//
//   ui::window::open<SucceedAlert>(text);                  // sound function 23
//   ui::window::open<SucceedAlert>(text, 2.0f, colour);
//
// The time counts from the open, so it includes the 0.2 s entrance. A text
// alone keeps the text's colour (the layout's, or an earlier open's); a
// (text, seconds) open is accepted and changes nothing.
#pragma once

#include <array>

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

class SucceedAlert : public Private::BaseWindow_3<const char*, float, engine::Color3>,
                     private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::SucceedAlert;
    static constexpr const char* FILE_NAME = "ui/SucceedAlert.json";
    static inline SucceedAlert* instance = nullptr;
    static constexpr int kSoundFunction = 23;
    static constexpr float kSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kFlySeconds = 0.2f;

    static SucceedAlert* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_3::post;
    bool post(const char* text) override;
    bool post(const char* text, float seconds, engine::Color3 color) override;

    float getRemaining() const { return countdown_.remaining(); }
    bool isClosing() const { return countdown_.closing(); }

private:
    // The decorations, in the order they are named and placed.
    enum Piece {
        TankTop,
        TankBottom,
        TankRight,
        TankLeft,
        RingTL,
        RingTR,
        RingBL,
        RingBR,
        kPieces
    };

    void show(const char* text, float seconds);
    void onPlateOpen();
    void onCountdown(float dt);

    engine::Text* text_ = nullptr;         // in the root's tree
    engine::ImageView* textBg_ = nullptr;  // in the root's tree
    std::array<engine::ImageView*, kPieces> pieces_{};
    Private::Countdown countdown_;
};

}  // namespace ui::window
