// SPDX-License-Identifier: MIT
#pragma once

// The render states a draw's pixels obey, read once per draw, and the
// per-pixel rules they stand for: comparisons, depth quantisation, blending.

#include <algorithm>
#include <cstdint>

#include "platform/d3d/render_states.h"

namespace d3d {

struct FragmentState {
    bool depthTest;
    bool depthWrite;
    D3DCMPFUNC depthFunc;
    bool alphaTest;
    D3DCMPFUNC alphaFunc;
    std::uint32_t alphaRef;  // 0..255
    bool blend;
    D3DBLEND srcBlend;
    D3DBLEND destBlend;
    D3DBLENDOP blendOp;
    std::uint32_t blendFactor;  // A8R8G8B8
    bool targetHasAlpha;        // X8R8G8B8 reads its alpha as 255
};

FragmentState readFragmentState(const RenderStates& states, bool hasDepthBuffer,
                                D3DFORMAT targetFormat);

inline bool passes(D3DCMPFUNC func, std::uint32_t value, std::uint32_t reference) {
    switch (func) {
        case D3DCMP_NEVER:
            return false;
        case D3DCMP_LESS:
            return value < reference;
        case D3DCMP_EQUAL:
            return value == reference;
        case D3DCMP_LESSEQUAL:
            return value <= reference;
        case D3DCMP_GREATER:
            return value > reference;
        case D3DCMP_NOTEQUAL:
            return value != reference;
        case D3DCMP_GREATEREQUAL:
            return value >= reference;
        default:
            return true;  // D3DCMP_ALWAYS and anything unknown
    }
}

// 0..1 depth to the D16 value, rounded to nearest; z must be finite.
inline std::uint16_t quantizeDepth(float z) {
    return static_cast<std::uint16_t>(std::clamp(z, 0.0f, 1.0f) * 65535.0f + 0.5f);
}

// Blends two A8R8G8B8 colours as BLENDOP, SRCBLEND and DESTBLEND say.
std::uint32_t blendColors(const FragmentState& state, std::uint32_t src, std::uint32_t dest);

}  // namespace d3d
