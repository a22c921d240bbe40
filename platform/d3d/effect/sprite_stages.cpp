#include "platform/d3d/effect/sprite_stages.h"

#include <cmath>

#include "platform/d3d/effect/stage_math.h"

namespace d3d::fx {
namespace {

enum VertexRegister : UINT { kViewProjection = 0, kParticlePos = 4, kScale = 5 };
enum PixelRegister : UINT { kDiffuse = 0 };

constexpr ParameterBinding kBillboardParameters[] = {
    {"g_mViewProjection", ParameterType::Float4x4, kViewProjection},
    {"particlePos", ParameterType::Float4, kParticlePos},
    {"Scale", ParameterType::Float, kScale},
};

constexpr ParameterBinding kDiscParameters[] = {
    {"Diffuse", ParameterType::Float4, kDiffuse},
};

class SpriteBillboard final : public VertexStage {
public:
    const char* name() const override { return "SpriteBillboard"; }
    std::span<const ParameterBinding> parameters() const override { return kBillboardParameters; }
    int varyingCount() const override { return 1; }

    StageVertex shade(const VertexAttributes& vertex, const StageContext& context) const override {
        const Float4* c = context.constants;
        const Float4 position = c[kParticlePos];
        const Float4 centre = timesMatrix({position.x, position.y, position.z, 1.0f}, &c[kViewProjection]);
        const float side = c[kScale].x * kSpritePixelsPerScale;
        // Pixels to clip units: the viewport spans 2 units of x/w and y/w;
        // times w so the divide leaves the offset in pixels.
        const float dx = vertex.position.x * side * 2.0f / static_cast<float>(context.viewportWidth) * centre.w;
        const float dy = vertex.position.y * side * 2.0f / static_cast<float>(context.viewportHeight) * centre.w;
        StageVertex out{};
        out.clip = {centre.x + dx, centre.y + dy, centre.z, centre.w};
        out.varyings[0] = {vertex.texCoord[0].x, vertex.texCoord[0].y, 0.0f, 0.0f};
        return out;
    }
};

class SpriteDisc final : public PixelStage {
public:
    const char* name() const override { return "SpriteDisc"; }
    std::span<const ParameterBinding> parameters() const override { return kDiscParameters; }

    Float4 shade(const Float4* varyings, const StageContext& context) const override {
        // Distance from the quad's centre, 1 on the inscribed circle.
        const float du = (varyings[0].x - 0.5f) * 2.0f;
        const float dv = (varyings[0].y - 0.5f) * 2.0f;
        const float radius = std::sqrt(du * du + dv * dv);
        const float rim = saturate((1.0f - radius) / (1.0f - kSpriteOpaqueRadius));
        const Float4 colour = saturated(context.constants[kDiffuse]);
        return {colour.x, colour.y, colour.z, colour.w * rim};
    }
};

}  // namespace

const VertexStage& spriteBillboardStage() {
    static const SpriteBillboard stage;
    return stage;
}

const PixelStage& spriteDiscStage() {
    static const SpriteDisc stage;
    return stage;
}

}  // namespace d3d::fx
