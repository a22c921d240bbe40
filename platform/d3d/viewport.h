// SPDX-License-Identifier: MIT
#pragma once

// Where a point of normalised device space (x and y in -1..1, y up) lands
// in pixels on a width x height target, y down: the one viewport mapping of
// the draw calls and of the line object.

namespace d3d {

inline float viewportX(float x, float width) { return (x + 1.0f) * 0.5f * width; }
inline float viewportY(float y, float height) { return (1.0f - y) * 0.5f * height; }

}  // namespace d3d
