// SPDX-License-Identifier: MIT
#include "platform/d3d/clipper.h"

#include <utility>

namespace d3d {
namespace {

// Cuts a triangle against the planes of clip space one at a time, each pass reading the polygon
// that the pass before it left. outcode marks the planes a vertex is outside of, and clipTriangle
// skips those that no corner violates. Where an edge crosses a plane, this lerp makes the new
// vertex from the edge's two ends.
StageVertex lerp(const StageVertex& a, const StageVertex& b, float t, int varyingCount) {
    StageVertex v;
    v.clip = lerp(a.clip, b.clip, t);
    for (int i = 0; i < varyingCount; ++i) v.varyings[i] = lerp(a.varyings[i], b.varyings[i], t);
    return v;
}

}  // namespace

unsigned outcode(const Float4& clip) {
    unsigned code = 0;
    for (int plane = 0; plane < kClipPlanes; ++plane) {
        // A NaN coordinate counts as outside, so it never reaches the divide.
        if (!(planeDistance(plane, clip, kGuardBand) >= 0.0f)) code |= 1u << plane;
    }
    return code;
}

int clipTriangle(const StageVertex& a, const StageVertex& b, const StageVertex& c, int varyingCount,
                 StageVertex (&out)[kMaxClippedVertices]) {
    StageVertex scratch[kMaxClippedVertices];
    StageVertex* from = out;
    StageVertex* to = scratch;
    from[0] = a;
    from[1] = b;
    from[2] = c;
    int count = 3;
    const unsigned crossed = outcode(a.clip) | outcode(b.clip) | outcode(c.clip);
    for (int plane = 0; plane < kClipPlanes && count > 0; ++plane) {
        if ((crossed & (1u << plane)) == 0) continue;
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const StageVertex& p = from[i];
            const StageVertex& q = from[(i + 1) % count];
            const float dp = planeDistance(plane, p.clip, kGuardBand);
            const float dq = planeDistance(plane, q.clip, kGuardBand);
            const bool pIn = dp >= 0.0f;
            const bool qIn = dq >= 0.0f;
            if (pIn) to[kept++] = p;
            // One end is inside and the other outside, so dp and dq differ: 3 and -1 give t = 3 /
            // 4. Each plane adds at most one vertex to a convex polygon, hence 3 + 6 = 9 places.
            if (pIn != qIn && kept < kMaxClippedVertices) {
                to[kept++] = lerp(p, q, dp / (dp - dq), varyingCount);
            }
        }
        count = kept;
        std::swap(from, to);
    }
    // An odd number of passes leaves the result in scratch.
    if (from != out) {
        for (int i = 0; i < count; ++i) out[i] = from[i];
    }
    return count;
}

}  // namespace d3d
