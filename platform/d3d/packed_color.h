#pragma once

// A colour on the 0..1 scale as the device stores it: each component
// saturated and rounded to a byte, packed A8R8G8B8.

#include <cstdint>

#include "platform/d3d/stage.h"

namespace d3d {

// A saturated 0..1 component as a byte, rounded to nearest.
inline std::uint32_t toByte(float v) {
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 1.0f) return 255;
    return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
}

inline std::uint32_t packColor(const Float4& c) {
    return toByte(c.w) << 24 | toByte(c.x) << 16 | toByte(c.y) << 8 | toByte(c.z);
}

}  // namespace d3d
