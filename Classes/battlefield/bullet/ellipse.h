// Where a unit's muzzle flash, dust and smoke stand: the rotation of each of
// the 32 direction frames, and the point at a rotation on an ellipse.
#pragma once

#include "engine/base/geometry.h"

namespace battlefield::bullet {

// Degrees of a direction frame 0 to 31; 0 for any other frame.
float ellpiseIdToRotation(int frame);
// The point at r degrees on the ellipse of semi-axes a (x) and b (y).
engine::Point ellipseRotationToPos(float a, float b, float r);

}  // namespace battlefield::bullet
