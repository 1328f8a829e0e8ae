/*
 * Turns a direction frame into degrees and degrees into a point on an ellipse; muzzleOffset in
 * flight.cpp chains the two.
 */
#include "battlefield/bullet/ellipse.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace battlefield::bullet {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr std::array<float, 32> kFrameRotation = {
    0,   5.5, 11.5, 18.5, 27,  38,  51,  69,  90,  110, 128, 141, 152, 160, 168, 174,
    180, 186, 192,  200,  208, 219, 232, 249, 269, 289, 306, 320, 331, 339, 347, 353};

}  // namespace

float ellpiseIdToRotation(int frame) {
    if (frame < 0 || frame >= static_cast<int>(kFrameRotation.size())) return 0;
    return kFrameRotation[static_cast<size_t>(frame)];
}

engine::Point ellipseRotationToPos(float a, float b, float r) {
    double degrees = r;
    if (degrees > 360) degrees -= 360 * std::trunc(degrees / 360);
    if (degrees < 0) degrees += 360;
    // The quarter turn puts x on the sine and y on the cosine: r = 0 gives (a, 0), 90 gives (0,
    // -b) and 270 gives (0, b).
    const double theta = (degrees + 90) * kPi / 180;
    const double s = std::sin(theta), c = std::cos(theta);
    const double a2 = double(a) * a, b2 = double(b) * b;
    const double denominator = b2 * s * s + a2 * c * c;
    if (denominator <= 0) return engine::Point::Zero;
    const double rho = std::sqrt(a2 * b2 / denominator);
    const double x = rho * s;
    double y = std::sqrt(std::max(rho * rho - x * x, 0.0));
    // The root above loses y's sign: up to 180 degrees the point lies below the centre, beyond
    // that above it.
    if (!(degrees + 90 > 270)) y = -y;
    return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace battlefield::bullet
