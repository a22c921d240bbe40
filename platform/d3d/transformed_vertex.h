// SPDX-License-Identifier: MIT
#pragma once

// The one pre-transformed vertex the layer draws from memory: screen
// position, 1/w and a colour, as D3DFVF_XYZRHW | D3DFVF_DIFFUSE lays it out.

#include "platform/d3d/d3d9.h"

namespace d3d {

inline constexpr DWORD kTransformedColorFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct TransformedColorVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};

}  // namespace d3d
