// The VIP progress panel of the shop (51) and the VIP window (75): the
// player's VIP level and the next one as badges, the charge total against
// the next level's threshold as a bar and numbers, or the top level's look.
//
//   VipProgressPanel panel;
//   if (!panel.bind(bind, panelWidget)) return false;   // in init
//   panel.drawPlayer();                                 // the player's VIP record
//   panel.drawAnimated(level, percent);                 // a bar animation's step
//
// Nothing is drawn without the player's VIP record (or one without a level
// row): the panel stays as it stands. A level whose threshold is below 1
// shows a full bar. Numbers are computed in 64 bits and kept in the int
// range, whatever the record and the table hold.
#pragma once

#include <cstdint>

#include "ui/widget_binder.h"

struct VipConfig;

namespace engine {
class ImageView;
class LoadingBar;
class Text;
class Widget;
}  // namespace engine

namespace ui::window::Private {

class VipProgressPanel {
public:
    // Looks up the panel's widgets under `panel`; false when one is missing.
    bool bind(WidgetBinder& bind, engine::Widget* panel);

    // The player's level and charge; false (nothing drawn) without them.
    bool drawPlayer();
    // A step of the bar animation: level `level` with the bar at `percent`,
    // the numbers from that level's threshold.
    void drawAnimated(int level, int percent);

    engine::LoadingBar* bar() const { return bar_; }

    // The charge total as a percent of the level's threshold, integer
    // division; 100 for a threshold below 1 and at the top level.
    static int percentOf(const VipConfig& level, int chargeTotal);
    static bool isTopLevel(const VipConfig& level);

private:
    struct Badge {
        engine::ImageView* icon = nullptr;
        engine::Text* level = nullptr;
    };
    static void drawBadge(const Badge& badge, const VipConfig& level);
    // Shows the next level's widgets, or the top level's look.
    void showNext(const VipConfig* next);

    engine::LoadingBar* bar_ = nullptr;
    engine::Widget* maxLevel_ = nullptr;
    engine::Text* current_ = nullptr;
    engine::Text* more_ = nullptr;
    engine::Widget* textLeft_ = nullptr;
    engine::Widget* textRight_ = nullptr;
    engine::Widget* right_ = nullptr;
    Badge leftBadge_;
    Badge rightBadge_;
};

// a * b / c in 64 bits, kept in the int range (c above 0).
int scaledClamped(int64_t a, int64_t b, int64_t c);

}  // namespace ui::window::Private
