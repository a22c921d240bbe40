#pragma once

// Clipping of triangles in Direct3D's clip space (-w <= x, y <= w,
// 0 <= z <= w) before the divide by w. Near and far are clipped exactly;
// x and y only against a guard band well outside the screen, so that the
// screen coordinates stay in the rasterizer's fixed-point range and the
// rasterizer's own screen bounds do the rest.

#include "platform/d3d/stage.h"

namespace d3d {

inline constexpr float kGuardBand = 16.0f;  // in units of the half screen
inline constexpr int kMaxClippedVertices = 9;  // a triangle cut by six planes

// The point a fraction t of the way from a to b, in clip space.
inline Float4 lerp(const Float4& a, const Float4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

// Bit i set: the vertex lies outside plane i.
unsigned outcode(const Float4& clip);

// The convex polygon left of the triangle, as a vertex count (0 when
// nothing is) and the vertices in out; varyings interpolate linearly.
int clipTriangle(const StageVertex& a, const StageVertex& b, const StageVertex& c, int varyingCount,
                 StageVertex (&out)[kMaxClippedVertices]);

}  // namespace d3d
