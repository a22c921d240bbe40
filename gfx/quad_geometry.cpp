// SPDX-License-Identifier: MIT
#include "gfx/quad_geometry.h"

namespace {

// Fills one quad's slots in the index and vertex buffers. Both tables go by the same corner
// number, whose bits also give the texture coordinates, so reordering kCorners changes more than
// positions.
constexpr float kCorners[kVerticesPerQuad][2] = {
    {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
constexpr std::uint16_t kCornerOrder[kIndicesPerQuad] = {0, 1, 2, 3, 2, 1};

}  // namespace

void writeQuad(std::uint16_t q, std::uint16_t* indices, QuadVertex* vertices, Vec3 normal) {
    // For q = 2 the vertices start at 8 and the indices at 12, holding 8, 9, 10, 11, 10, 9. Past q
    // = 16383 the 16-bit cast would wrap.
    const unsigned firstVertex = kVerticesPerQuad * q;
    std::uint16_t* quadIndices = indices + kIndicesPerQuad * q;
    for (UINT i = 0; i < kIndicesPerQuad; ++i) {
        quadIndices[i] = static_cast<std::uint16_t>(firstVertex + kCornerOrder[i]);
    }
    for (UINT k = 0; k < kVerticesPerQuad; ++k) {
        QuadVertex& v = vertices[firstVertex + k];
        v.corner[0] = kCorners[k][0];
        v.corner[1] = kCorners[k][1];
        v.corner[2] = 0.0f;
        v.quadIndex = static_cast<float>(q);
        v.texCoord[0] = static_cast<float>((k >> 1) & 1u);
        v.texCoord[1] = static_cast<float>(k & 1u);
        v.normal[0] = normal.x;
        v.normal[1] = normal.y;
        v.normal[2] = normal.z;
    }
}
