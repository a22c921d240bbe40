// SPDX-License-Identifier: MIT
#pragma once

#include "platform/d3d/d3d9.h"

// One colour component on the 0..1 scale as a byte: clamped, then rounded
// half up.
inline DWORD colorByte(float component) {
    if (component >= 1.0f) return 255;
    if (component <= 0.0f) return 0;
    return static_cast<DWORD>(component * 255.0f + 0.5f);
}

// Opaque device colour: bytes A, R, G, B from the most significant down.
inline D3DCOLOR packOpaqueColor(float r, float g, float b) {
    return (255u << 24) | (colorByte(r) << 16) | (colorByte(g) << 8) | colorByte(b);
}
