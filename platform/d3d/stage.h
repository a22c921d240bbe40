// SPDX-License-Identifier: MIT
#pragma once

// The programmable part of the software pipeline. A vertex stage turns one
// decoded vertex into a clip-space position and a few varyings; a pixel
// stage turns the interpolated varyings into a colour. Effect passes name
// stages by their names; each stage lists the effect parameters it reads and
// the float4 constant registers the effect copies them into.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/d3d/source_alpha_blend.h"
#include "platform/win_types.h"

namespace d3d {

struct Float4 {
    float x, y, z, w;
};

inline constexpr int kMaxVaryings = 4;  // float4 varyings per vertex
inline constexpr int kConstantRegisters = 256;

// One vertex as the declaration decodes it; attributes the declaration
// lacks read (0, 0, 0, 1), and fewer components fill up the same way.
struct VertexAttributes {
    Float4 position;
    Float4 normal;
    Float4 texCoord[2];  // usage index 0 and 1
    Float4 color;
};

struct StageVertex {
    Float4 clip;                    // x, y in -w..w, z in 0..w
    Float4 varyings[kMaxVaryings];  // interpolated perspective-correctly
};

struct StageContext {
    const Float4* constants;  // kConstantRegisters registers
    UINT viewportWidth;
    UINT viewportHeight;
};

enum class ParameterType { Bool, Float, Float2, Float3, Float4, Float4x4 };

// A float4x4 fills four registers, one matrix row each; Bool and Float sit
// in the x of their register (Bool as 0 or 1).
struct ParameterBinding {
    const char* name;
    ParameterType type;
    UINT firstRegister;
};

class VertexStage {
public:
    virtual ~VertexStage() = default;
    virtual const char* name() const = 0;
    virtual std::span<const ParameterBinding> parameters() const = 0;
    virtual int varyingCount() const = 0;
    virtual StageVertex shade(const VertexAttributes& vertex,
                              const StageContext& context) const = 0;
};

// One row of covered pixels as the rasterizer steps it: 1/w and then each
// varying float times 1/w at the row's first pixel, and their change from
// one pixel to the next.
struct VaryingRow {
    const float* base;
    const float* step;
    int floats;  // varying floats after 1/w

    // The perspective-correct varyings of pixel i of the row.
    void read(int i, float* out) const {
        const float at = static_cast<float>(i);
        const float w = 1.0f / (base[0] + step[0] * at);
        for (int k = 0; k < floats; ++k) out[k] = (base[1 + k] + step[1 + k] * at) * w;
    }
};

// Pixels first .. first + count - 1 of a row shaded as the stage's
// shadeRow shades them, each blended into target; the values are what the
// stage worked out from the draw's constants once.
struct BlendedRowLoop {
    void (*run)(const BlendedRowLoop& loop, const VaryingRow& row, int first, int count,
                std::uint32_t* target);
    SourceAlphaBlend blend;
    float value;
    std::uint32_t word;
    // Where the target's memory ends, when the caller knows: the loop may
    // then read pixels past the row up to there and write them back
    // unchanged, so that a short row runs as whole groups.
    const std::uint32_t* targetEnd = nullptr;
    float secondValue = 0.0f;  // another value of the stage's, worked out once
};

class PixelStage {
public:
    virtual ~PixelStage() = default;
    virtual const char* name() const = 0;
    virtual std::span<const ParameterBinding> parameters() const = 0;
    // How many varying floats, from the first, shade() reads: the rest
    // need not be interpolated.
    virtual int varyingFloatsRead() const { return kMaxVaryings * 4; }
    // Colour on the 0..1 scale; the device saturates it and compares the
    // alpha byte with the alpha test's reference.
    virtual Float4 shade(const Float4* varyings, const StageContext& context) const = 0;
    // Pixels first .. first + count - 1 of a row, each as shade() colours it
    // saturated and packed A8R8G8B8. Stages drawn often override it with a
    // loop of their own; this one shades pixel by pixel.
    virtual void shadeRow(const VaryingRow& row, int first, int count, const StageContext& context,
                          std::uint32_t* out) const;
    // For a stage drawn often with the source-alpha blend: a loop bound to
    // one draw's constants and blend that shades a row and blends it into
    // the target in one pass; none from a stage without one.
    virtual std::optional<BlendedRowLoop> blendedRowLoop(const StageContext&,
                                                         const SourceAlphaBlend&) const {
        return std::nullopt;
    }
};

}  // namespace d3d

#include "platform/d3d/packed_color.h"

inline void d3d::PixelStage::shadeRow(const VaryingRow& row, int first, int count,
                                      const StageContext& context, std::uint32_t* out) const {
    Float4 varyings[kMaxVaryings];
    for (int i = 0; i < count; ++i) {
        row.read(first + i, &varyings[0].x);
        out[i] = packColor(shade(varyings, context));
    }
}
