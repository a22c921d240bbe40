#include "frame_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gfx/graphics.h"

Pixel project(Vec3 p) {
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &g_graphics.camera.view, &g_graphics.camera.projection);
    const auto& m = viewProjection.m;
    const float cx = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
    const float cy = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
    const float cw = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    return {static_cast<int>(std::floor((cx / cw + 1.0f) * 400.0f)),
            static_cast<int>(std::floor((1.0f - cy / cw) * 300.0f))};
}

std::vector<std::uint32_t> readBackBuffer() {
    std::vector<std::uint32_t> pixels;
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(g_graphics.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), S_OK);
    if (surface == nullptr) return pixels;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), S_OK);
    if (locked.pBits != nullptr) {
        pixels.resize(800 * 600);
        for (int y = 0; y < 600; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(locked.pBits) + y * locked.Pitch);
            std::copy(row, row + 800, pixels.begin() + y * 800);
        }
        surface->UnlockRect();
    }
    surface->Release();
    return pixels;
}
