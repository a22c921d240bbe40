#pragma once

// What happens to each covered pixel, in Direct3D's order: depth test,
// pixel colour, alpha test, depth write, blend, write. The states are read
// once per draw into FragmentState.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "platform/d3d/rasterizer.h"
#include "platform/d3d/render_states.h"
#include "platform/d3d/surface.h"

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

FragmentState readFragmentState(const RenderStates& states, bool hasDepthBuffer, D3DFORMAT targetFormat);

inline bool passes(D3DCMPFUNC func, std::uint32_t value, std::uint32_t reference) {
    switch (func) {
        case D3DCMP_NEVER: return false;
        case D3DCMP_LESS: return value < reference;
        case D3DCMP_EQUAL: return value == reference;
        case D3DCMP_LESSEQUAL: return value <= reference;
        case D3DCMP_GREATER: return value > reference;
        case D3DCMP_NOTEQUAL: return value != reference;
        case D3DCMP_GREATEREQUAL: return value >= reference;
        default: return true;  // D3DCMP_ALWAYS and anything unknown
    }
}

// 0..1 depth to the D16 value, rounded to nearest; z must not be NaN.
inline std::uint16_t quantizeDepth(float z) {
    return static_cast<std::uint16_t>(std::clamp(z, 0.0f, 1.0f) * 65535.0f + 0.5f);
}

// A saturated 0..1 component as a byte, rounded to nearest.
inline std::uint32_t toByte(float v) {
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 1.0f) return 255;
    return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
}

inline std::uint32_t packColor(const Float4& c) {
    return toByte(c.w) << 24 | toByte(c.x) << 16 | toByte(c.y) << 8 | toByte(c.z);
}

// Blends two A8R8G8B8 colours as BLENDOP, SRCBLEND and DESTBLEND say.
std::uint32_t blendColors(const FragmentState& state, std::uint32_t src, std::uint32_t dest);

// How a draw colours a pixel: by its pixel stage, or (pre-transformed
// vertices without one) by the interpolated diffuse colour in varying 0.
struct PixelShading {
    const PixelStage* stage;
    StageContext context;

    Float4 shade(const float* varyings) const {
        if (stage != nullptr) return stage->shade(reinterpret_cast<const Float4*>(varyings), context);
        return {varyings[0], varyings[1], varyings[2], varyings[3]};
    }
};

class PixelPipeline {
public:
    PixelPipeline(const FragmentState& state, const PixelShading& shading, ColorPlane& color, DepthPlane* depth)
        : state_(state), shading_(shading), color_(color), depth_(depth) {}

    void pixel(int x, int y, float z, const raster::PixelVaryings& varyings) {
        // The rasterizer's promise; checked in the sanitized and fuzzing builds.
        assert(static_cast<UINT>(x) < color_.width && static_cast<UINT>(y) < color_.height);
        std::uint16_t* depthAt = nullptr;
        std::uint16_t depth = 0;
        if (state_.depthTest) {
            // A depth gradient that overflowed gives no depth to compare: drop the pixel.
            if (!std::isfinite(z)) return;
            depth = quantizeDepth(z);
            depthAt = depth_->row(static_cast<UINT>(y)) + x;
            if (!passes(state_.depthFunc, depth, *depthAt)) return;
        }
        float values[kMaxVaryingFloats];
        varyings.read(values);
        const std::uint32_t src = packColor(shading_.shade(values));
        if (state_.alphaTest && !passes(state_.alphaFunc, src >> 24, state_.alphaRef)) return;
        if (state_.depthWrite) *depthAt = depth;
        std::uint32_t& target = color_.row(static_cast<UINT>(y))[x];
        target = state_.blend ? blendColors(state_, src, target) : src;
    }

private:
    const FragmentState& state_;
    const PixelShading& shading_;
    ColorPlane& color_;
    DepthPlane* depth_;
};

}  // namespace d3d
