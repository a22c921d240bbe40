#include "platform/d3d/effect/sprite_stages.h"

#include <immintrin.h>

#include <cmath>

#include "platform/d3d/cpu_features.h"
#include "platform/d3d/effect/stage_math.h"
#include "platform/d3d/packed_color.h"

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

// Distance from the quad's centre, 1 on the inscribed circle, to alpha.
inline float discAlpha(float u, float v, float opacity) {
    const float du = (u - 0.5f) * 2.0f;
    const float dv = (v - 0.5f) * 2.0f;
    const float radius = std::sqrt(du * du + dv * dv);
    return opacity * saturate((1.0f - radius) / (1.0f - kSpriteOpaqueRadius));
}

// The rim is a quarter of the radius wide: dividing by a power of two is
// multiplying by its inverse, to the last bit.
constexpr float kPerRimWidth = 1.0f / (1.0f - kSpriteOpaqueRadius);
static_assert(1.0f - kSpriteOpaqueRadius == 0.25f && kPerRimWidth == 4.0f);

// A row of the disc, several pixels at a time, each lane doing exactly the
// float operations of discAlpha and toByte. On a billboard 1/w is the same at
// every corner, so its step is zero and w is worked out once (exactly what
// each pixel would get).
struct DiscRow {
    const float* base;
    const float* step;
    int first;
    float opacity;
    std::uint32_t rgb;
    SourceAlphaBlend blend;  // read by the loops that blend
};

// The first count lanes of the last, partly covered group of four pixels;
// the other lanes were shaded past the row's end and are dropped.
inline void storePart(__m128i pixels, int count, std::uint32_t* out) {
    std::uint32_t lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), pixels);
    for (int i = 0; i < count; ++i) out[i] = lanes[i];
}

// With kBlend the shaded pixels are blended over what out holds; the last,
// partly covered group goes through a group on the side.
template <bool kConstantW, bool kBlend = false, bool kAlphaTest = false>
void discRowSse2(const DiscRow& row, int count, std::uint32_t* out) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
    const __m128 two = _mm_set1_ps(2.0f), perRim = _mm_set1_ps(kPerRimWidth);
    const __m128 b0 = _mm_set1_ps(row.base[0]), s0 = _mm_set1_ps(row.step[0]);
    const __m128 b1 = _mm_set1_ps(row.base[1]), s1 = _mm_set1_ps(row.step[1]);
    const __m128 b2 = _mm_set1_ps(row.base[2]), s2 = _mm_set1_ps(row.step[2]);
    const __m128 opacity = _mm_set1_ps(row.opacity);
    const __m128i rgb = _mm_set1_epi32(static_cast<int>(row.rgb));
    const __m128 constantW = _mm_div_ps(one, _mm_add_ps(b0, _mm_mul_ps(s0, zero)));
    for (int i = 0; i < count; i += 4) {
        const __m128 at = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(row.first + i), _mm_setr_epi32(0, 1, 2, 3)));
        const __m128 w = kConstantW ? constantW : _mm_div_ps(one, _mm_add_ps(b0, _mm_mul_ps(s0, at)));
        const __m128 u = _mm_mul_ps(_mm_add_ps(b1, _mm_mul_ps(s1, at)), w);
        const __m128 v = _mm_mul_ps(_mm_add_ps(b2, _mm_mul_ps(s2, at)), w);
        const __m128 du = _mm_mul_ps(_mm_sub_ps(u, half), two), dv = _mm_mul_ps(_mm_sub_ps(v, half), two);
        const __m128 radius = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(du, du), _mm_mul_ps(dv, dv)));
        const __m128 t = _mm_mul_ps(_mm_sub_ps(one, radius), perRim);
        // saturate: below 0 gives 0, above 1 gives 1, NaN stays.
        const __m128 above = _mm_cmplt_ps(one, t);
        const __m128 upper = _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, t));
        const __m128 rim = _mm_andnot_ps(_mm_cmplt_ps(t, zero), upper);
        const __m128 alpha = _mm_mul_ps(opacity, rim);
        // toByte: NaN and below gives 0, 1 and above gives 255.
        const __m128 below1 = _mm_cmplt_ps(alpha, one);
        const __m128 capped = _mm_or_ps(_mm_and_ps(below1, alpha), _mm_andnot_ps(below1, one));
        const __m128 byte = _mm_and_ps(_mm_cmpgt_ps(alpha, zero), capped);
        const __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(byte, _mm_set1_ps(255.0f)), half));
        __m128i pixels = _mm_or_si128(_mm_slli_epi32(bytes, 24), rgb);
        if (i + 4 <= count) {
            if constexpr (kBlend) {
                const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
                pixels = blendFour<kAlphaTest>(row.blend, pixels, old);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), pixels);
        } else {
            if constexpr (kBlend) {
                std::uint32_t old[4] = {};
                for (int k = 0; k < count - i; ++k) old[k] = out[i + k];
                pixels = blendFour<kAlphaTest>(row.blend, pixels, _mm_loadu_si128(reinterpret_cast<const __m128i*>(old)));
            }
            storePart(pixels, count - i, out + i);
        }
    }
}

// With kBlend the shaded pixels are blended over what out holds.
template <bool kConstantW, bool kBlend = false, bool kAlphaTest = false>
[[gnu::target("avx2")]] void discRowAvx2(const DiscRow& row, int count, std::uint32_t* out) {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), half = _mm256_set1_ps(0.5f);
    const __m256 two = _mm256_set1_ps(2.0f), perRim = _mm256_set1_ps(kPerRimWidth);
    const __m256 b0 = _mm256_set1_ps(row.base[0]), s0 = _mm256_set1_ps(row.step[0]);
    const __m256 b1 = _mm256_set1_ps(row.base[1]), s1 = _mm256_set1_ps(row.step[1]);
    const __m256 b2 = _mm256_set1_ps(row.base[2]), s2 = _mm256_set1_ps(row.step[2]);
    const __m256 opacity = _mm256_set1_ps(row.opacity);
    const __m256i rgb = _mm256_set1_epi32(static_cast<int>(row.rgb));
    const __m256 constantW = _mm256_div_ps(one, _mm256_add_ps(b0, _mm256_mul_ps(s0, zero)));
    for (int i = 0; i < count; i += 8) {
        const __m256 at = _mm256_cvtepi32_ps(
            _mm256_add_epi32(_mm256_set1_epi32(row.first + i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
        const __m256 w = kConstantW ? constantW : _mm256_div_ps(one, _mm256_add_ps(b0, _mm256_mul_ps(s0, at)));
        const __m256 u = _mm256_mul_ps(_mm256_add_ps(b1, _mm256_mul_ps(s1, at)), w);
        const __m256 v = _mm256_mul_ps(_mm256_add_ps(b2, _mm256_mul_ps(s2, at)), w);
        const __m256 du = _mm256_mul_ps(_mm256_sub_ps(u, half), two), dv = _mm256_mul_ps(_mm256_sub_ps(v, half), two);
        const __m256 radius = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(du, du), _mm256_mul_ps(dv, dv)));
        const __m256 t = _mm256_mul_ps(_mm256_sub_ps(one, radius), perRim);
        const __m256 upper = _mm256_blendv_ps(t, one, _mm256_cmp_ps(one, t, _CMP_LT_OQ));
        const __m256 rim = _mm256_andnot_ps(_mm256_cmp_ps(t, zero, _CMP_LT_OQ), upper);
        const __m256 alpha = _mm256_mul_ps(opacity, rim);
        const __m256 capped = _mm256_blendv_ps(one, alpha, _mm256_cmp_ps(alpha, one, _CMP_LT_OQ));
        const __m256 byte = _mm256_and_ps(_mm256_cmp_ps(alpha, zero, _CMP_GT_OQ), capped);
        const __m256i bytes =
            _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(byte, _mm256_set1_ps(255.0f)), half));
        __m256i pixels = _mm256_or_si256(_mm256_slli_epi32(bytes, 24), rgb);
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        if constexpr (kBlend) {
            const __m256i old = _mm256_maskload_epi32(reinterpret_cast<const int*>(out + i), lanes);
            pixels = blendEight<kAlphaTest>(row.blend, pixels, old);
        }
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), lanes, pixels);
    }
}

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
        using Loop = void (*)(const DiscRow&, int, std::uint32_t*);
        static constexpr Loop kLoops[2][2] = {{discRowSse2<false>, discRowSse2<true>},
                                              {discRowAvx2<false>, discRowAvx2<true>}};
        const DiscColour colour = discColour(context);
        kLoops[useAvx2()][row.step[0] == 0.0f]({row.base, row.step, first, colour.opacity, colour.rgb, {}}, count, out);
    }

    std::optional<BlendedRowLoop> blendedRowLoop(const StageContext& context,
                                                 const SourceAlphaBlend& blend) const override {
        const DiscColour colour = discColour(context);
        const auto run = useAvx2() ? (blend.alphaTest ? blendedRow<true, true> : blendedRow<true, false>)
                                   : (blend.alphaTest ? blendedRow<false, true> : blendedRow<false, false>);
        return BlendedRowLoop{run, blend, colour.opacity, colour.rgb};
    }

private:
    struct DiscColour {
        float opacity;
        std::uint32_t rgb;
    };
    static DiscColour discColour(const StageContext& context) {
        const Float4 colour = saturated(context.constants[kDiffuse]);
        return {colour.w, toByte(colour.x) << 16 | toByte(colour.y) << 8 | toByte(colour.z)};
    }

    template <bool kAvx2, bool kAlphaTest>
    static void blendedRow(const BlendedRowLoop& loop, const VaryingRow& row, int first, int count,
                           std::uint32_t* target) {
        const DiscRow disc{row.base, row.step, first, loop.value, loop.word, loop.blend};
        const bool constantW = row.step[0] == 0.0f;
        if constexpr (kAvx2) {
            (constantW ? discRowAvx2<true, true, kAlphaTest> : discRowAvx2<false, true, kAlphaTest>)(disc, count, target);
        } else {
            (constantW ? discRowSse2<true, true, kAlphaTest> : discRowSse2<false, true, kAlphaTest>)(disc, count, target);
        }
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
