// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/d3d/d3d9.h"
#include "sim/vec3.h"

// One corner of a particle quad, as the Sprite effect reads it.
struct QuadVertex {
    float corner[3];
    float normal[3];
    float texCoord[2];
    float quadIndex;
};
static_assert(sizeof(QuadVertex) == 36);

inline constexpr UINT kQuadVertexStride = sizeof(QuadVertex);
inline constexpr UINT kVerticesPerQuad = 4;
inline constexpr UINT kIndicesPerQuad = 6;

// The declaration of QuadVertex, end marker last.
inline constexpr D3DVERTEXELEMENT9 kQuadVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    D3DDECL_END(),
};

// Writes quad q: a unit square centred on the origin in the plane z = 0, as
// two triangles (0, 1, 2) and (3, 2, 1). indices and vertices are the whole
// locked buffers.
void writeQuad(std::uint16_t q, std::uint16_t* indices, QuadVertex* vertices, Vec3 normal);
