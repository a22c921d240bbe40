// SPDX-License-Identifier: MIT
// The particle look without a device: where the billboard stage puts the
// quad's corners on the screen, and the disc stage's colour and alpha.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/d3d/effect/effect_linker.h"
#include "platform/d3d/packed_color.h"

namespace {

using d3d::Float4;

constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;

struct ScreenPoint {
    float x, y;
};

ScreenPoint toScreen(Float4 clip) {
    return {(clip.x / clip.w + 1.0f) * 0.5f * kWidth, (1.0f - clip.y / clip.w) * 0.5f * kHeight};
}

class BillboardTest : public ::testing::Test {
protected:
    BillboardTest() {
        // A projection whose w is the depth (z), so the divide shrinks
        // whatever is far: x' = x, y' = y, z' = z / 2, w' = z.
        constants[0] = {1, 0, 0, 0};
        constants[1] = {0, 1, 0, 0};
        constants[2] = {0, 0, 0.5f, 1};
        constants[3] = {0, 0, 0, 0};
        constants[5] = {0.05f, 0, 0, 0};
    }

    Float4 shade(Float4 particle, float cornerX, float cornerY) {
        constants[4] = particle;
        d3d::VertexAttributes vertex{};
        vertex.position = {cornerX, cornerY, 0, 1};
        vertex.texCoord[0] = {0.25f, 0.75f, 0, 1};
        const d3d::StageContext context{constants.data(), kWidth, kHeight};
        const d3d::StageVertex out = stage->shade(vertex, context);
        EXPECT_EQ(out.varyings[0].x, 0.25f);
        EXPECT_EQ(out.varyings[0].y, 0.75f);
        return out.clip;
    }

    const d3d::VertexStage* stage = d3d::fx::findVertexStage("SpriteBillboard");
    std::array<Float4, d3d::kConstantRegisters> constants{};
};

TEST_F(BillboardTest, CornersSitAFixedNumberOfPixelsFromTheCentreAtAnyDepth) {
    ASSERT_NE(stage, nullptr);
    for (float depth : {2.0f, 10.0f, 80.0f}) {
        SCOPED_TRACE(depth);
        const Float4 particle = {0.4f * depth, -0.2f * depth, depth, 1};
        const ScreenPoint centre = toScreen(shade(particle, 0, 0));
        EXPECT_NEAR(centre.x, 560.0f, 1e-3f);
        EXPECT_NEAR(centre.y, 360.0f, 1e-3f);

        const Float4 corner = shade(particle, 0.5f, 0.5f);
        EXPECT_FLOAT_EQ(corner.z / corner.w, 0.5f);  // depth as the centre's
        const ScreenPoint p = toScreen(corner);
        EXPECT_NEAR(p.x - centre.x, 7.0f, 1e-3f);   // 0.05 x 280 px side, half each way
        EXPECT_NEAR(p.y - centre.y, -7.0f, 1e-3f);  // +y of the quad is up on the screen
        const ScreenPoint q = toScreen(shade(particle, -0.5f, -0.5f));
        EXPECT_NEAR(q.x - centre.x, -7.0f, 1e-3f);
        EXPECT_NEAR(q.y - centre.y, 7.0f, 1e-3f);
    }
}

TEST_F(BillboardTest, ScaleSetsTheSide) {
    constants[5] = {0.1f, 0, 0, 0};
    const Float4 particle = {0, 0, 5, 1};
    const ScreenPoint centre = toScreen(shade(particle, 0, 0));
    const ScreenPoint corner = toScreen(shade(particle, 0.5f, -0.5f));
    EXPECT_NEAR(corner.x - centre.x, 14.0f, 1e-3f);
    EXPECT_NEAR(corner.y - centre.y, 14.0f, 1e-3f);
}

class DiscTest : public ::testing::Test {
protected:
    Float4 shadeAtRadius(float radius) {
        // Along the diagonal of the texture square, radius 1 on the rim.
        const float d = radius / (2.0f * std::sqrt(2.0f));
        const Float4 varying[1] = {{0.5f + d, 0.5f - d, 0, 0}};
        const d3d::StageContext context{constants.data(), kWidth, kHeight};
        return stage->shade(varying, context);
    }

    const d3d::PixelStage* stage = d3d::fx::findPixelStage("SpriteDisc");
    std::array<Float4, d3d::kConstantRegisters> constants{};
};

TEST_F(DiscTest, InnerPartIsTheSaturatedColourFullyOpaque) {
    ASSERT_NE(stage, nullptr);
    constants[0] = {255, 255, -3, 1};
    for (float r : {0.0f, 0.5f, 0.74f}) {
        const Float4 c = shadeAtRadius(r);
        EXPECT_EQ(c.x, 1.0f);
        EXPECT_EQ(c.y, 1.0f);
        EXPECT_EQ(c.z, 0.0f);
        EXPECT_EQ(c.w, 1.0f) << r;
    }
    constants[0] = {0.25f, 0.5f, 0.75f, 1};
    const Float4 c = shadeAtRadius(0);
    EXPECT_EQ(c.x, 0.25f);
    EXPECT_EQ(c.y, 0.5f);
    EXPECT_EQ(c.z, 0.75f);
}

TEST_F(DiscTest, AlphaFallsTowardsTheRimAndTheAlphaTestCutsNearIt) {
    constants[0] = {1, 1, 1, 1};
    constexpr float kAlphaRef = 100.0f / 255.0f;
    float previous = 1.0f;
    for (float r = 0.75f; r <= 1.0f; r += 0.025f) {
        const float alpha = shadeAtRadius(r).w;
        EXPECT_LT(alpha, previous + 1e-6f) << r;
        previous = alpha;
    }
    EXPECT_GT(shadeAtRadius(0.88f).w, kAlphaRef);
    EXPECT_LT(shadeAtRadius(0.92f).w, kAlphaRef);
    EXPECT_EQ(shadeAtRadius(1.0f).w, 0.0f);
    EXPECT_EQ(shadeAtRadius(1.4f).w, 0.0f);  // the quad's corners
}

// A row shaded at once gives, pixel for pixel and bit for bit, what shading
// each pixel gives: rows of every length around the SIMD width, 1/w
// constant (billboards) or not, colours saturated or not a number.
struct DiscRowCase {
    const char* what;
    float base[5], step[5];
    Float4 diffuse;
};
const DiscRowCase kDiscRows[] = {
    {"billboard across the centre",
     {0.02f, 0.0f, 0.01f, 0, 0},
     {0.0f, 0.0015f, 0.0f, 0, 0},
     {1, 1, 0, 1}},
    {"billboard near the rim",
     {0.5f, 0.0f, 0.05f, 0, 0},
     {-0.0f, 0.037f, 0.0001f, 0, 0},
     {2, -1, 0.3f, 0.7f}},
    {"1/w changing", {0.5f, 0.01f, 0.25f, 0, 0}, {0.01f, 0.031f, 0.002f, 0, 0}, {1, 1, 1, 1}},
    {"not a number", {0.5f, NAN, 0.25f, 0, 0}, {0.0f, 0.01f, 0.0f, 0, 0}, {NAN, 1, 1, NAN}},
    {"1/w zero", {0.0f, 0.25f, 0.25f, 0, 0}, {0.0f, 0.01f, 0.0f, 0, 0}, {1, 1, 1, 1}},
};

TEST_F(DiscTest, RowShadingMatchesPixelByPixelShading) {
    ASSERT_NE(stage, nullptr);
    const d3d::StageContext context{constants.data(), kWidth, kHeight};
    for (const DiscRowCase& r : kDiscRows) {
        constants[0] = r.diffuse;
        const d3d::VaryingRow row{r.base, r.step, 4};
        for (int first : {0, 3}) {
            for (int count = 1; count <= 19; ++count) {
                std::uint32_t shaded[19];
                stage->shadeRow(row, first, count, context, shaded);
                for (int i = 0; i < count; ++i) {
                    Float4 varying[1];
                    row.read(first + i, &varying[0].x);
                    EXPECT_EQ(shaded[i], d3d::packColor(stage->shade(varying, context)))
                        << r.what << ": pixel " << i << " of " << count << " from " << first;
                }
            }
        }
    }
}

// SRCALPHA / INVSRCALPHA, channel by channel, rounded to nearest; an
// X8R8G8B8 target reads its alpha as 255.
std::uint32_t blendBySourceAlpha(std::uint32_t src, std::uint32_t dest, bool targetHasAlpha) {
    if (!targetHasAlpha) dest |= 0xFF000000u;
    const std::uint32_t a = src >> 24;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t s = src >> shift & 0xFF, d = dest >> shift & 0xFF;
        out |= (s * a + d * (255 - a) + 127) / 255 << shift;
    }
    return out;
}

// Shading and blending in one pass gives what shading the row and then
// blending each pixel gives, and leaves the pixels past the row alone:
// without the alpha test and with it (GREATEREQUAL 100, and 0, which every
// pixel passes), into targets with and without alpha.
TEST_F(DiscTest, RowShadedAndBlendedInOnePassMatchesShadingThenBlending) {
    ASSERT_NE(stage, nullptr);
    const d3d::StageContext context{constants.data(), kWidth, kHeight};
    struct AlphaTest {
        bool enabled;
        std::uint32_t reference;
    };
    for (const AlphaTest test : {AlphaTest{false, 100}, AlphaTest{true, 100}, AlphaTest{true, 0}}) {
        const bool alphaTest = test.enabled;
        for (const bool targetHasAlpha : {false, true}) {
            const d3d::SourceAlphaBlend blend{test.reference, targetHasAlpha ? 0u : 0xFF000000u,
                                              alphaTest};
            for (const DiscRowCase& r : kDiscRows) {
                constants[0] = r.diffuse;
                const d3d::VaryingRow row{r.base, r.step, 4};
                for (int count = 1; count <= 19; ++count) {
                    std::uint32_t shaded[19], target[20], expected[20];
                    for (int i = 0; i < 20; ++i) {
                        target[i] = 0x3C000000u + 0x00071F2Du * static_cast<std::uint32_t>(i);
                    }
                    std::copy(target, target + 20, expected);
                    stage->shadeRow(row, 2, count, context, shaded);
                    for (int i = 0; i < count; ++i) {
                        if (alphaTest && (shaded[i] >> 24) < test.reference) continue;
                        expected[i] = blendBySourceAlpha(shaded[i], target[i], targetHasAlpha);
                    }
                    const std::optional<d3d::BlendedRowLoop> loop =
                        stage->blendedRowLoop(context, blend);
                    ASSERT_TRUE(loop.has_value());
                    loop->run(*loop, row, 2, count, target);
                    for (int i = 0; i < 20; ++i) {
                        EXPECT_EQ(target[i], expected[i])
                            << r.what << ": pixel " << i << " of " << count << ", alpha test "
                            << alphaTest << " at " << test.reference << ", target alpha "
                            << targetHasAlpha;
                    }
                }
            }
        }
    }
}

}  // namespace
