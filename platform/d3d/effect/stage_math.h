// SPDX-License-Identifier: MIT
#pragma once

// Small vector helpers the built-in stages share.

#include <algorithm>

#include "platform/d3d/stage.h"

namespace d3d::fx {

inline float saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The row vector v times the matrix held one row per register.
inline Float4 timesMatrix(Float4 v, const Float4* rows) {
    return {v.x * rows[0].x + v.y * rows[1].x + v.z * rows[2].x + v.w * rows[3].x,
            v.x * rows[0].y + v.y * rows[1].y + v.z * rows[2].y + v.w * rows[3].y,
            v.x * rows[0].z + v.y * rows[1].z + v.z * rows[2].z + v.w * rows[3].z,
            v.x * rows[0].w + v.y * rows[1].w + v.z * rows[2].w + v.w * rows[3].w};
}

inline Float4 saturated(Float4 c) {
    return {saturate(c.x), saturate(c.y), saturate(c.z), saturate(c.w)};
}

}  // namespace d3d::fx
