// ui::window::XinShouYinDao (window 32): the tutorial overlay. It shows one
// tutorial step (a GuideCfg row) over the screen below: four dark strips
// (Mask) around a hole that leaves one control reachable, a bobbing pointer,
// an optional blinking light frame around the hole and the guide girl with
// the step's text.
//
//   ui::window::open<XinShouYinDao>(step, nullptr, nullptr);
//   ui::window::open<XinShouYinDao>(step, this, engine::handler(&ZhanQian::onGuideTap));
//
// Steps of type 2 and 5 end with a tap anywhere (the overlay completes the
// step, calls the opener's callback once, and reopens itself for a following
// tap step on the same window); on other steps the strips take the touches
// and a touch in the hole reaches the screen below. A step without a row is
// refused. Drag steps (type 1) are steered by the battle HUD and the tank
// grid through addHand, onMoveGuideTouchBegin and onMoveGuideTouchCancel;
// hideMask hides and shows the whole overlay.
#pragma once

#include <array>
#include <string>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "engine/ui/widget.h"
#include "ui/base_window.h"
#include "ui/window/guide_pointer.h"
#include "ui/window/held_callback.h"
#include "ui/window_ids.h"

struct GuideConfig;

namespace engine {
class ImageView;
class Layout;
class Text;
}  // namespace engine

namespace ui::window {

// One dark strip of the overlay: a black rectangle of its own size, drawn
// with alpha opacity / 255, that takes the touches landing on it. Its
// position is its top-left corner.
class Mask : public engine::Widget {
public:
    // Autoreleased.
    static Mask* create();
    bool hitTest(const engine::Point& worldPoint) override;
    void draw() override;
    // The alpha of the last draw (0 before the first).
    float drawnAlpha() const { return drawnAlpha_; }

protected:
    Mask();

private:
    float drawnAlpha_ = 0;
};

class XinShouYinDao : public Private::BaseWindow_3<int, engine::EngineObject*, engine::VoidHandler>,
                      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::XinShouYinDao;
    static constexpr const char* FILE_NAME = "ui/XinShouYinDao.json";
    static inline XinShouYinDao* instance = nullptr;

    // Strip tags in the mask layer.
    static constexpr int kTop = 1;
    static constexpr int kLeft = 2;
    static constexpr int kRight = 3;
    static constexpr int kBottom = 4;
    static constexpr int kStripOpacity = 200;
    static constexpr float kScreenWidth = 1280;
    static constexpr float kScreenHeight = 720;
    static constexpr int kHandZ = 100;
    static constexpr int kHandIconZ = -2;
    static constexpr int kHandIconOpacity = 180;
    static constexpr const char* HAND_IMAGE = "battle/hand.png";
    static constexpr float kHandSlideSeconds = 2.0f;
    static constexpr float kHandRestSeconds = 0.5f;
    static constexpr float kLightMargin = 20;
    static constexpr float kLightBlinkSeconds = 0.5f;
    static constexpr float kWobbleSeconds = 0.08f;

    static XinShouYinDao* create();
    ~XinShouYinDao() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_3::post;
    bool post(int guideId, engine::EngineObject* target, engine::VoidHandler callback) override;

    // The hooks of the drag steps; each does nothing unless a drag step
    // (type 1) is held. The points are world coordinates.
    void addHand(std::string icon, engine::Point from, engine::Point to);
    void moveHand();
    void onMoveGuideTouchBegin();
    void onMoveGuideTouchCancel();
    // Hides (true) or shows (false) the strips, pointer, girl, light and
    // the overlay itself, whatever the step.
    void hideMask(bool flag);

    // Builds the strips around a hole: x and y its left and top edges, y
    // measured down from the top of the screen.
    void maskWindow(const engine::Rect& hole);
    void touchRoot(engine::EngineObject* sender, engine::TouchEventType kind);

    int getGuideId() const { return guideId_; }
    const GuideConfig* getStep() const { return step_; }
    engine::Layout* getMaskLayer() const { return maskLayer_; }
    engine::ImageView* getHand() const { return hand_.get(); }

private:
    void setStripOpacity(int opacity);
    bool holdsDragStep() const;

    int guideId_ = 0;
    GuideConfig* step_ = nullptr;  // owned by the configuration; null while closed
    Private::HeldCallback<> callback_;

    // In the root's tree.
    engine::ImageView* light_ = nullptr;
    engine::ImageView* girl_ = nullptr;
    engine::ImageView* box_ = nullptr;
    engine::ImageView* tail_ = nullptr;
    engine::Text* text_ = nullptr;
    engine::ImageView* pointer_ = nullptr;
    Private::GuideArrows arrows_{};
    engine::Layout* maskLayer_ = nullptr;
    engine::Point pointerRest_;

    engine::Retained<engine::ImageView> hand_;  // in the root's tree while it exists
    engine::Point handStart_;
    engine::Point handEnd_;
};

}  // namespace ui::window
