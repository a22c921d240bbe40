// SPDX-License-Identifier: MIT
#pragma once

// Clipping of triangles in Direct3D's clip space (-w <= x, y <= w,
// 0 <= z <= w) before the divide by w. Near and far are clipped exactly;
// x and y only against a guard band well outside the screen, so that the
// screen coordinates stay in the rasterizer's fixed-point range and the
// rasterizer's own screen bounds do the rest.

#include "platform/d3d/stage.h"

namespace d3d {

inline constexpr float kGuardBand = 16.0f;     // in units of the half screen
inline constexpr int kMaxClippedVertices = 9;  // a triangle cut by six planes

// The point a fraction t of the way from a to b, in clip space.
inline Float4 lerp(const Float4& a, const Float4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t};
}

// The planes of clip space in the order they are clipped against: near
// (z >= 0), far (z <= w), then x and y at guard times the half screen.
enum ClipPlane : int {
    kNearPlane,
    kFarPlane,
    kLeftPlane,
    kRightPlane,
    kBottomPlane,
    kTopPlane,
    kClipPlanes
};

// How far inside the plane the point lies; below 0 outside it.
inline float planeDistance(int plane, const Float4& p, float guard) {
    switch (plane) {
        case kNearPlane:
            return p.z;
        case kFarPlane:
            return p.w - p.z;
        case kLeftPlane:
            return guard * p.w + p.x;
        case kRightPlane:
            return guard * p.w - p.x;
        case kBottomPlane:
            return guard * p.w + p.y;
        default:
            return guard * p.w - p.y;
    }
}

// Bit i set: the vertex lies outside plane i, with the guard band.
unsigned outcode(const Float4& clip);

// The convex polygon left of the triangle, as a vertex count (0 when
// nothing is) and the vertices in out; varyings interpolate linearly.
int clipTriangle(const StageVertex& a, const StageVertex& b, const StageVertex& c, int varyingCount,
                 StageVertex (&out)[kMaxClippedVertices]);

}  // namespace d3d
