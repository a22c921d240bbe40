// SPDX-License-Identifier: MIT
#include "platform/d3d/effect/clay_stages.h"

#include "platform/d3d/effect/stage_math.h"

namespace d3d::fx {
namespace {

// An index into context.constants, counted in registers of four floats. The matrix fills registers
// 0 to 3, so another vertex constant would have to start at 4.
enum VertexRegister : UINT { kWorldViewProjection = 0 };
// May be 0 as well, since each stage kind has its own constant registers.
enum PixelRegister : UINT { kDiffuse = 0 };

constexpr ParameterBinding kTransformParameters[] = {
    {"g_mWorldViewProjection", ParameterType::Float4x4, kWorldViewProjection},
};

constexpr ParameterBinding kFlatParameters[] = {
    {"Diffuse", ParameterType::Float4, kDiffuse},
};

class ClayTransform final : public VertexStage {
public:
    const char* name() const override { return "ClayTransform"; }
    std::span<const ParameterBinding> parameters() const override { return kTransformParameters; }
    int varyingCount() const override { return 0; }

    StageVertex shade(const VertexAttributes& vertex, const StageContext& context) const override {
        const Float4 p = vertex.position;
        // Value-initialized, so whatever the stage does not write is zero.
        StageVertex out{};
        // The position's own w is ignored: 1 makes the matrix's translation apply in full.
        out.clip = timesMatrix({p.x, p.y, p.z, 1.0f}, &context.constants[kWorldViewProjection]);
        return out;
    }
};

class ClayFlat final : public PixelStage {
public:
    const char* name() const override { return "ClayFlat"; }
    std::span<const ParameterBinding> parameters() const override { return kFlatParameters; }

    Float4 shade(const Float4*, const StageContext& context) const override {
        return saturated(context.constants[kDiffuse]);
    }
};

}  // namespace

const VertexStage& clayTransformStage() {
    // Built on the first call and shared from then on; the stage has no fields, so sharing it
    // carries nothing between draws.
    static const ClayTransform stage;
    return stage;
}

const PixelStage& clayFlatStage() {
    static const ClayFlat stage;
    return stage;
}

}  // namespace d3d::fx
