// The bobbing pointer of the tutorial overlay (32) and the screen
// introduction (71): four arrow images under one pointer image, one of them
// shown by the step's direction (0 left, 1 up, 2 right, 3 down), the pointer
// moving 40 px out that way and back, for ever.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {
class ImageView;
class Node;
}  // namespace engine

namespace ui::window::Private {

class WidgetBinder;

using GuideArrows = std::array<engine::ImageView*, 4>;

// The arrows "img_iconBg_0" to "img_iconBg_3" under the pointer.
GuideArrows bindArrows(WidgetBinder& bind, engine::Node* pointer);

inline constexpr float kPointerReach = 40;
inline constexpr float kPointerBobSeconds = 0.3f;

// Whether a step's direction names one of the four arrows.
constexpr bool isPointerDirection(int direction) { return direction >= 0 && direction <= 3; }

// Shows arrow i exactly when i is the direction (none outside 0 to 3).
void showArrow(const GuideArrows& arrows, int direction);

// Starts the pointer's endless bob from `rest` towards the direction; a
// direction outside 0 to 3 leaves the pointer still.
void bobPointer(engine::Node* pointer, const engine::Point& rest, int direction);

// The language text of a step's first text key; a single space without one.
std::string firstStepText(const std::vector<std::string>& keys);

}  // namespace ui::window::Private
