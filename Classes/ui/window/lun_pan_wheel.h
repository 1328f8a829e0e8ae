// The conquest wheel's geometry, apart from its widgets: where a stage at an
// angle stands on the arc, how large and how bright it is drawn, and which
// stages fill the ring of nine around the stage shown.
//
// The arc is a circle of radius 400 about (-310, 360); the nine slots stand
// at 60 - 15k degrees (k = 0 at the top), the shown stage in the 0 degree
// slot at (90, 360). Angles are in degrees, upwards positive.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/geometry.h"

struct YuanZhengConfig;

namespace ui::window::wheel {

inline constexpr float kRadius = 400;
inline constexpr engine::Point kCentre{-310, 360};
inline constexpr int kSlots = 9;
inline constexpr int kCentreSlot = 4;
inline constexpr float kSlotStep = 15;
inline constexpr float kTopAngle = 60;

struct Look {
    engine::Point position;
    float scale;
    // Opacity and grey level (the colour is (o, o, o)).
    uint8_t shade;
};

// The angle of slot k (0 to 8).
constexpr float slotAngle(int k) { return kTopAngle - kSlotStep * static_cast<float>(k); }
// A stage at the angle: its place on the arc, its scale 1 - |a / 15 x 0.06|
// and its shade 255 - (1 - scale) x 765, as an integer modulo 256.
Look lookAt(float degrees);
// The angle of a point on the arc (atan of its offset from the centre).
float angleOf(const engine::Point& position);

// The stage in the top slot for the stage C in the centre: C - 4, or C + 11
// when that is below 1.
int firstStage(int centre);
// The stage a wheel built from the manager's progress centres: the smaller
// of the progress and the number of stages.
int centreFromProgress(int progress, int stages);

// The row of a stage number; null when the table has none.
const YuanZhengConfig* findStage(const std::vector<YuanZhengConfig*>& table, int id);
// The ring from the first stage: each next slot the stage its predecessor's
// next id names, as far as the ids reach (at most nine).
std::vector<const YuanZhengConfig*> ringFrom(const std::vector<YuanZhengConfig*>& table, int first);

}  // namespace ui::window::wheel
