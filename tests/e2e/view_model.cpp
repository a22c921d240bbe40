// SPDX-License-Identifier: MIT
#include "tests/e2e/view_model.h"

#include <cmath>

namespace {

// Turns a world point into window pixel indices as an orbiting camera would show it. The eye is
// placed from the target, the distance and two angles, perpendicular unit axes are built there,
// and the point's offset along them is divided by its depth.
constexpr double kFieldOfView = 0.75;
constexpr double kWidth = 800, kHeight = 600;

Point3 minus(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 cross(const Point3& a, const Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Point3 unit(const Point3& a) {
    const double length = std::sqrt(dot(a, a));
    return {a.x / length, a.y / length, a.z / length};
}

}  // namespace

ScreenPoint ViewModel::project(const Point3& point) const {
    const Point3 eye{target.x + distance * std::cos(azimuth) * std::cos(elevation),
                     target.y + distance * std::sin(elevation),
                     target.z + distance * std::sin(azimuth) * std::cos(elevation)};
    // A left-handed look-at: forward toward the target, right = up x forward.
    const Point3 forward = unit(minus(target, eye));
    // Forward must not be vertical: the cross product would be zero and unit would divide by zero.
    const Point3 right = unit(cross({0, 1, 0}, forward));
    const Point3 up = cross(forward, right);
    const Point3 relative = minus(point, eye);
    const double depth = dot(forward, relative);
    const double scale = 1.0 / std::tan(kFieldOfView / 2);
    // The field of view is vertical, so only x is divided by 800/600. The target itself gives 0 on
    // both axes and lands at (399.5, 299.5).
    const double ndcX = scale / (kWidth / kHeight) * dot(right, relative) / depth;
    const double ndcY = scale * dot(up, relative) / depth;
    // The viewport maps -1..1 to the pixel edges 0..width; centres sit half a pixel in.
    return {(ndcX + 1) * kWidth / 2 - 0.5, (1 - ndcY) * kHeight / 2 - 0.5};
}
