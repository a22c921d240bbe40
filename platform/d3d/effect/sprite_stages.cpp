// SPDX-License-Identifier: MIT
#include "platform/d3d/effect/sprite_stages.h"

#include <cmath>

#include "platform/d3d/effect/disc_row.h"
#include "platform/d3d/effect/stage_math.h"
#include "platform/d3d/packed_color.h"
#include "platform/simd/cpu_features.h"

namespace d3d::fx {
namespace {

// Constant registers of each stage. The matrix fills four of them, 0 to 3, so the next parameter
// starts at 4; a new one must not overlap that range.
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

// Expands each corner of the unit quad in clip space, after the centre has been projected, which
// is why the quad always faces the viewer.
class SpriteBillboard final : public VertexStage {
public:
    const char* name() const override { return "SpriteBillboard"; }
    std::span<const ParameterBinding> parameters() const override { return kBillboardParameters; }
    int varyingCount() const override { return 1; }

    StageVertex shade(const VertexAttributes& vertex, const StageContext& context) const override {
        const Float4* c = context.constants;
        const Float4 position = c[kParticlePos];
        // The w is set to 1 here, so whatever the effect stores in the fourth component of
        // particlePos has no influence.
        const Float4 centre =
            timesMatrix({position.x, position.y, position.z, 1.0f}, &c[kViewProjection]);
        // With Scale 0.05 the side is 14 pixels. In a viewport 700 wide, a corner at x = 0.5 gets
        // dx = 0.5 * 14 * 2 / 700 = 0.02 times w, which is 7 pixels after the divide.
        const float side = c[kScale].x * kSpritePixelsPerScale;
        // Pixels to clip units: the viewport spans 2 units of x/w and y/w;
        // times w so the divide leaves the offset in pixels.
        const float dx =
            vertex.position.x * side * 2.0f / static_cast<float>(context.viewportWidth) * centre.w;
        const float dy =
            vertex.position.y * side * 2.0f / static_cast<float>(context.viewportHeight) * centre.w;
        StageVertex out{};
        out.clip = {centre.x + dx, centre.y + dy, centre.z, centre.w};
        out.varyings[0] = {vertex.texCoord[0].x, vertex.texCoord[0].y, 0.0f, 0.0f};
        return out;
    }
};

// Distance from the quad's centre, 1 on the inscribed circle, to alpha.
inline float discAlpha(float u, float v, float opacity) {
    // Moves the texture coordinate from 0..1 to -1..1, with the quad's centre at 0.
    const float du = (u - 0.5f) * 2.0f;
    const float dv = (v - 0.5f) * 2.0f;
    const float radius = std::sqrt(du * du + dv * dv);
    // At u = 0.9375, v = 0.5 the radius is 0.875, so the alpha is 0.125 / 0.25 = half the opacity.
    // Inside radius 0.75 the quotient exceeds 1 and in the corners it is negative; saturate
    // handles both ends.
    return opacity * saturate((1.0f - radius) / (1.0f - kSpriteOpaqueRadius));
}

// Offers the same disc in three forms: one pixel, a stored row, and a row loop that blends. All
// take their colour from the saturated Diffuse, so a change to the look has to reach each of them.
class SpriteDisc final : public PixelStage {
public:
    const char* name() const override { return "SpriteDisc"; }
    std::span<const ParameterBinding> parameters() const override { return kDiscParameters; }
    int varyingFloatsRead() const override { return 2; }  // u, v

    Float4 shade(const Float4* varyings, const StageContext& context) const override {
        const Float4 colour = saturated(context.constants[kDiffuse]);
        return {colour.x, colour.y, colour.z, discAlpha(varyings[0].x, varyings[0].y, colour.w)};
    }

    void shadeRow(const VaryingRow& row, int first, int count, const StageContext& context,
                  std::uint32_t* out) const override {
        const DiscColour colour = discColour(context);
        const bool constantW = row.step[0] == 0.0f;
        // The generic lambda is instantiated for each lane type withLanes can pick, and
        // simd::selected() decides which one is used at run time.
        const DiscRowLoop loop = simd::withLanes(
            simd::selected(), [&]<class L>(L) { return storedDiscRow<L>(constantW); });
        const DiscRow disc{row.base,   row.step, first,   colour.opacity,
                           colour.rgb, {},       nullptr, 0.0f};
        loop(disc, count, out);
    }

    // Always supplies a loop. The colour is read from the constants here and carried inside the
    // result, so the loop does not go back to the context for it.
    std::optional<BlendedRowLoop> blendedRowLoop(const StageContext& context,
                                                 const SourceAlphaBlend& blend) const override {
        const DiscColour colour = discColour(context);
        const BlendedDiscRow run = simd::withLanes(
            simd::selected(), [&]<class L>(L) { return blendedDiscRow<L>(blend.alphaTest); });
        // Where the alpha test drops every pixel, once for the draw's rows.
        const float droppedFrom =
            blend.alphaTest && blend.reference > 0 ? droppedFromSquared(blend.reference) : 0.0f;
        return BlendedRowLoop{run, blend, colour.opacity, colour.rgb, nullptr, droppedFrom};
    }

private:
    struct DiscColour {
        float opacity;
        std::uint32_t rgb;
    };
    // Red lands in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Opacity stays a separate
    // float because the alpha varies with the radius. Saturating first keeps out-of-range Diffuse
    // values from reaching toByte.
    static DiscColour discColour(const StageContext& context) {
        const Float4 colour = saturated(context.constants[kDiffuse]);
        return {colour.w, toByte(colour.x) << 16 | toByte(colour.y) << 8 | toByte(colour.z)};
    }
};

}  // namespace

// The stage is built on the first call and every call returns that same object, so callers may
// keep its address.
const VertexStage& spriteBillboardStage() {
    static const SpriteBillboard stage;
    return stage;
}

const PixelStage& spriteDiscStage() {
    static const SpriteDisc stage;
    return stage;
}

}  // namespace d3d::fx
