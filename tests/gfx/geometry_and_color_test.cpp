// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/color.h"
#include "gfx/graphics.h"
#include "gfx/quad_geometry.h"

namespace {

// Checks quad writing, the vertex layout and colour packing by arithmetic alone, without creating
// a device. All quads are written into vectors that end in a guard entry, and chosen quads are
// then compared with a table of four corners. The other tests pin the byte offsets and the
// rounding.
struct ExpectedVertex {
    float corner[3];
    float texCoord[2];
};
constexpr ExpectedVertex kExpected[4] = {
    {{0.5f, 0.5f, 0}, {0, 0}},
    {{0.5f, -0.5f, 0}, {0, 1}},
    {{-0.5f, 0.5f, 0}, {1, 0}},
    {{-0.5f, -0.5f, 0}, {1, 1}},
};

TEST(QuadGeometry, AllQuadsFillTheBuffersExactly) {
    // One spare entry past each end, to catch writes outside the quads.
    constexpr std::uint16_t kGuard = 0xBEEF;
    std::vector<std::uint16_t> indices(kQuadCount * kIndicesPerQuad + 1, kGuard);
    std::vector<QuadVertex> vertices(kQuadCount * kVerticesPerQuad + 1);
    // The vector starts zeroed, so a stray write of zeros would go unseen; the 0xAB fill makes it
    // show.
    std::memset(vertices.data(), 0xAB, vertices.size() * sizeof(QuadVertex));
    const QuadVertex guardVertex = vertices.back();

    for (int q = 0; q < kQuadCount; ++q) {
        // Each call gets the start of both buffers and finds its own place from q.
        writeQuad(static_cast<std::uint16_t>(q), indices.data(), vertices.data(), {0, 0, -1});
    }

    EXPECT_EQ(indices.back(), kGuard);
    EXPECT_EQ(std::memcmp(&vertices.back(), &guardVertex, sizeof(QuadVertex)), 0);

    const std::vector<std::uint16_t> quad0(indices.begin(), indices.begin() + 6);
    EXPECT_EQ(quad0, (std::vector<std::uint16_t>{0, 1, 2, 3, 2, 1}));
    // Quad 119 starts at index 119 * 6 = 714, and its first vertex is 119 * 4 = 476.
    const std::vector<std::uint16_t> quad119(indices.begin() + 714, indices.begin() + 720);
    EXPECT_EQ(quad119, (std::vector<std::uint16_t>{476, 477, 478, 479, 478, 477}));
    std::uint16_t largest = 0;
    // The bound stops before the guard, which as 48879 would be the largest.
    for (std::size_t i = 0; i + 1 < indices.size(); ++i) largest = std::max(largest, indices[i]);
    EXPECT_EQ(largest, 479);

    for (int q : {0, 57, 119}) {
        for (int k = 0; k < 4; ++k) {
            const QuadVertex& v = vertices[4 * q + k];
            SCOPED_TRACE(testing::Message() << "quad " << q << " vertex " << k);
            for (int c = 0; c < 3; ++c) EXPECT_EQ(v.corner[c], kExpected[k].corner[c]);
            EXPECT_EQ(v.texCoord[0], kExpected[k].texCoord[0]);
            EXPECT_EQ(v.texCoord[1], kExpected[k].texCoord[1]);
            EXPECT_EQ(v.normal[0], 0.0f);
            EXPECT_EQ(v.normal[1], 0.0f);
            EXPECT_EQ(v.normal[2], -1.0f);
            EXPECT_EQ(v.quadIndex, static_cast<float>(q));
        }
    }
}

TEST(QuadGeometry, DeclarationMatchesTheVertexLayout) {
    // 12 bytes of corner, 12 of normal, 8 of texCoord and 4 of quadIndex, with no padding.
    EXPECT_EQ(sizeof(QuadVertex), 36u);
    EXPECT_EQ(offsetof(QuadVertex, normal), 12u);
    EXPECT_EQ(offsetof(QuadVertex, texCoord), 24u);
    EXPECT_EQ(offsetof(QuadVertex, quadIndex), 32u);
    // Element 4 is the end marker, after four real elements.
    const D3DVERTEXELEMENT9& end = kQuadVertexElements[4];
    EXPECT_EQ(end.Stream, 0xFF);
    EXPECT_EQ(end.Type, D3DDECLTYPE_UNUSED);
    EXPECT_EQ(kQuadVertexElements[3].Usage, D3DDECLUSAGE_TEXCOORD);
    EXPECT_EQ(kQuadVertexElements[3].UsageIndex, 1);
    EXPECT_EQ(kQuadVertexElements[3].Type, D3DDECLTYPE_FLOAT1);
}

TEST(ColorPacking, ClampsAndRoundsEachComponent) {
    const float justBelowOne = 0.999f;  // 254.745 after scaling
    struct Case {
        float component;
        DWORD byte;
    } const cases[] = {
        {0.0f, 0},   {1.0f, 255}, {255.0f, 255},       {-3.0f, 0},    {0.5f, 128},
        {0.25f, 64}, {0.001f, 0}, {justBelowOne, 255}, {0.998f, 254},
    };
    // 0.5 * 255 = 127.5 rounds up to 128, while 0.998 * 255 = 254.49 rounds down to 254. Values
    // outside 0 to 1 are clamped first.
    for (const Case& c : cases) EXPECT_EQ(colorByte(c.component), c.byte) << c.component;

    // 255 is clamped to 1 like any component above it, so it means full strength here too.
    EXPECT_EQ(packOpaqueColor(0, 255, 255), 0xFF00FFFFu);  // selected spring
    EXPECT_EQ(packOpaqueColor(255, 0, 0), 0xFFFF0000u);    // other springs
    EXPECT_EQ(packOpaqueColor(0.5f, 0.25f, 1.0f), 0xFF8040FFu);
}

}  // namespace
