/*
 * Pure geometry and table lookups for a wheel of stages. lookAt turns an angle into position,
 * scale and shade, and angleOf recovers the angle from a position. The ring is gathered by
 * following links between table rows from a first stage.
 */
#include "ui/window/lun_pan_wheel.h"

#include <cmath>
#include <numbers>

#include "utils/config/stage_tables.h"

namespace ui::window::wheel {
namespace {

constexpr float kScaleStep = 0.06f;
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

}  // namespace

Look lookAt(float degrees) {
    const float radians = degrees / kDegrees;
    // Both signs of the angle shrink alike: one slot step off centre gives scale 0.94 and shade
    // 255 - 45.9, cut to 209.
    const float scale = 1 - std::fabs(degrees / kSlotStep * kScaleStep);
    const float shade = 255 - (1 - scale) * 255 * 3;
    return {{kRadius * std::cos(radians) + kCentre.x, kRadius * std::sin(radians) + kCentre.y},
            scale,
            static_cast<uint8_t>(static_cast<int>(shade))};
}

float angleOf(const engine::Point& position) {
    // The quotient is the same on opposite sides of the centre, so this inverts lookAt only
    // between -90 and 90 degrees.
    return std::atan((position.y - kCentre.y) / (position.x - kCentre.x)) * kDegrees;
}

int firstStage(int centre) {
    const int first = centre - kCentreSlot;
    return first < 1 ? centre + 11 : first;
}

int centreFromProgress(int progress, int stages) { return progress < stages ? progress : stages; }

const YuanZhengConfig* findStage(const std::vector<YuanZhengConfig*>& table, int id) {
    for (const YuanZhengConfig* row : table)
        if (row && row->id == id) return row;
    return nullptr;
}

std::vector<const YuanZhengConfig*> ringFrom(const std::vector<YuanZhengConfig*>& table,
                                             int first) {
    // value3 holds the next row's id. An unknown id ends the ring early, and the kSlots cap stops
    // links that loop.
    std::vector<const YuanZhengConfig*> ring;
    for (const YuanZhengConfig* stage = findStage(table, first);
         stage && ring.size() < static_cast<size_t>(kSlots);
         stage = findStage(table, stage->value3))
        ring.push_back(stage);
    return ring;
}

}  // namespace ui::window::wheel
