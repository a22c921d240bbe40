// SPDX-License-Identifier: MIT
#pragma once

// A colour on the 0..1 scale as the device stores it: each component
// saturated and rounded to a byte, packed A8R8G8B8; and such a colour read
// back.

#include <cstdint>

#include "platform/d3d/stage.h"

namespace d3d {

// A saturated 0..1 component as a byte, rounded to nearest; NaN gives 0.
// Saturated before it is converted, so it needs no branch and runs several
// at a time in a loop.
inline std::uint32_t toByte(float v) {
    const float saturated = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(saturated * 255.0f + 0.5f));
}

// A D3DCOLOR, A8R8G8B8, as red, green, blue and alpha on the 0..1 scale.
inline Float4 unpackColor(std::uint32_t argb) {
    return {(argb >> 16 & 0xFF) / 255.0f, (argb >> 8 & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
            (argb >> 24) / 255.0f};
}

inline std::uint32_t packColor(const Float4& c) {
    return toByte(c.w) << 24 | toByte(c.x) << 16 | toByte(c.y) << 8 | toByte(c.z);
}

}  // namespace d3d
