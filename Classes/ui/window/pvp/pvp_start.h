// ui::window::pvp::PVPStart (window 36): the VS intro of a ladder battle.
//
//   ui::window::open<PVPStart>(hud, engine::handler(&Hud::onPVPStartCallback));
//
// The player's and the opponent's banners (side badge, step icon, name)
// fly in, clash under the VS sign and the "PVPStartEffect" frame effect,
// then fly off to the corners, and the window closes itself about 5.2 s
// after it entered the stage. When it leaves the stage, however it was
// closed, the callback runs once on the target, which is held from the open
// until then. An id naming no effect plays the intro without it; a step
// without a row shows no icon.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace battlefield::bullet {
class Effect;
}
namespace engine {
class ImageView;
class Layout;
class Node;
class Text;
class Widget;
}  // namespace engine

namespace ui::window::pvp {

class PVPStart : public Private::BaseWindow_2<engine::EngineObject*, engine::VoidHandler>,
                 private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::PVPStart;
    static constexpr const char* FILE_NAME = "ui/PVPStart.json";
    static inline PVPStart* instance = nullptr;
    // How far off the banners start, and how far past their places they fly.
    static constexpr float kOffStage = 500;
    static constexpr float kOvershoot = 120;
    static constexpr int kEffectZ = 9;
    static constexpr engine::Point kMyCorner{75, 676};
    static constexpr engine::Point kEnemyCorner{1200, 676};

    static PVPStart* create();
    ~PVPStart() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_2::post;
    bool post(engine::EngineObject* target, engine::VoidHandler callback) override;

    // The clash's effect while it plays; null before, after, or without one.
    battlefield::bullet::Effect* getEffect() const { return effect_; }

private:
    void onClash();
    void onEffectEnd(engine::Node*);
    void dropEffect();
    void onLeave();

    engine::Widget* bg_ = nullptr;
    engine::Widget* vs_ = nullptr;
    engine::Widget* my_ = nullptr;
    engine::Widget* enemy_ = nullptr;
    engine::ImageView* myIcon_ = nullptr;
    engine::ImageView* myBorder_ = nullptr;
    engine::ImageView* enemyIcon_ = nullptr;
    engine::ImageView* enemyBorder_ = nullptr;
    engine::Text* myName_ = nullptr;
    engine::Text* enemyName_ = nullptr;
    engine::Point myPlace_;  // the banners' layout positions
    engine::Point enemyPlace_;

    engine::Retained<engine::EngineObject> target_;
    engine::VoidHandler callback_ = nullptr;
    battlefield::bullet::Effect* effect_ = nullptr;  // retained while it plays
};

}  // namespace ui::window::pvp
