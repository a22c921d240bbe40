// SPDX-License-Identifier: MIT
#pragma once

// A picture laid over the back buffer after the scene, as a window's own
// overlay would be: our entry, not a Direct3D 9 call. It goes through the
// device with the picture's pixels, as every write of the back buffer does.

#include <cstdint>

#include "platform/d3d/d3d9.h"

namespace d3d {

// width x height premultiplied A8R8G8B8 pixels, row after row.
struct OverlayImage {
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = nullptr;
};

// One premultiplied source pixel over a back pixel: each channel becomes
// source + back * (255 - source alpha) / 255, rounded, at most 255.
std::uint32_t sourceOver(std::uint32_t source, std::uint32_t back);

// Blends the image over the back buffer at (left, top), source over.
// D3DERR_INVALIDCALL outside BeginScene/EndScene, while the back buffer is
// locked, for a device this layer did not make, or for an image that does
// not lie wholly inside the back buffer.
HRESULT BlendOverlay(IDirect3DDevice9* device, int left, int top, const OverlayImage& image);

}  // namespace d3d
